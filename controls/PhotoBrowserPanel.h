// CPhotoBrowserPanel: the side panel of the editing pages. A folder tree over the thumbnails of the chosen
// folder, a row of small buttons and a size slider at the bottom, a splitter at its right edge for its width
// and two thin strips that collapse it to 10 pixels and expand it again. It remembers the page's folder,
// thumbnail size and layout under the page's name and tells the page what happens through IEventListener.
#pragma once

#include "controls/EventListener.h"
#include "controls/FolderTree.h"
#include "controls/SkinButton.h"
#include "controls/SplitterBar.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

#include <string>

inline constexpr UINT IDD_PHOTO_BROWSER_PANEL = 340;

// How the panel shows photos full screen: the model's files from `start`, offering the open-in-editor request
// when `allowEdit`; returns the path shown last ("" when nothing was shown) and sets *editRequested when the
// user asked to edit it. The viewer lives above controls/, so the program sets it at start (the shell's
// ShowFilesFullScreenEx has this shape); while it is unset the panel shows nothing full screen.
using PanelFullScreenFunction = std::string (*)(CThumbnailModel& model, CThumbnailView& view, int start,
                                                bool allowEdit, bool* editRequested);
void SetPanelFullScreenFunction(PanelFullScreenFunction show);

// Where each control of the panel goes for a client size, a tree height and the navigation option.
struct PhotoBrowserPanelLayout {
    RECT tree{};
    RECT heightSplitter{};
    RECT view{};
    RECT buttons[7]{};  // buttons 0 .. 6 (open folder, favourites, next, previous, refresh, expand, collapse)
    RECT slider{};
    RECT widthSplitter{};
};
PhotoBrowserPanelLayout ComputePhotoBrowserPanelLayout(int width, int height, int treeHeight,
                                                       bool showNavigationButtons);

class CPhotoBrowserPanel : public CDialog, public IEventListener {
public:
    // Control ids of buttons 0 .. 6, then the other controls.
    enum : int {
        kOpenFolderId = 1126,
        kFavoritesId = 1192,
        kNextId = 1536,
        kPreviousId = 1535,
        kRefreshId = 1617,
        kExpandId = 1704,
        kCollapseId = 1702,
        kTreeId = 1698,
        kThumbnailsId = 1005,
        kSliderId = 1620,
        kWidthSplitterId = 99991,
        kHeightSplitterId = 99992,
    };
    static constexpr int kButtonIds[7] = {kOpenFolderId, kFavoritesId, kNextId,    kPreviousId,
                                          kRefreshId,    kExpandId,    kCollapseId};

    // Events to the listener; the thumbnail view's OpenRequested, SelectionChanged and ItemDoubleClicked and
    // the width splitter's SplitterMoved are passed on under their own names.
    static constexpr char kPanelCollapsed[] = "PanelCollapsed";
    static constexpr char kPanelExpanded[] = "PanelExpanded";
    static constexpr char kTreeHeightChanged[] = "TreeHeightChanged";
    static constexpr char kOpenFolderRequested[] = "OpenFolderRequested";

    static constexpr int kCollapsedWidth = 10;
    static constexpr int kMinCellSize = 35;
    static constexpr int kMaxCellSize = 90;
    static constexpr int kThumbnailSize = 90;
    // Refresh menu commands.
    enum { kRefreshCommand = 1, kRefreshFlushCommand = 2 };

    explicit CPhotoBrowserPanel(CWnd* parent = nullptr);
    ~CPhotoBrowserPanel() override;

    // Registers the bitmaps of the panel's buttons from the program folder; once some loaded, later calls do
    // nothing. Returns how many loaded.
    static int RegisterBitmaps();

    // ---- Layout --------------------------------------------------------------------------------------
    void GetLayout(int& width, int& treeHeight, bool& shown) const;
    void SetLayout(int width, int treeHeight, bool shown);
    // Makes the panel a shown child of `page` at that layout, below the page's other children. The page sets
    // pageName and listener first.
    void CreateOnPage(CWnd* page, int width, int treeHeight, bool shown);
    // The width the page leaves for the panel: 10 when collapsed, else the width within the parent's client
    // width.
    int GetWidth() const;
    // The page's record of the settings store (by pageName), read into the panel or written from it;
    // false for a page that keeps no side-panel record.
    bool LoadLayoutFromSettings();
    bool StoreLayoutInSettings() const;

    // ---- Folders and files -------------------------------------------------------------------------
    // Once the window exists and the page set pageName: fills the tree and selects the page's last folder.
    void InitFolderTree();
    void Refresh(bool flushCache);
    void RefreshTree();
    void GetCurrentFolder(std::string& out) const;
    void GetSelectedFile(std::string& out) const;
    void UpdateThumbnail(const std::string& path);
    int OpenFolderInShell();

    // ---- Actions of the buttons and keys ------------------------------------------------------------
    void ShowFavoritesMenu();
    void OpenFolder();
    void ShowRefreshMenu();
    void SelectPrevious();
    void SelectNext();
    void Collapse();
    void Expand();
    // Full screen from `start` (clamped to the list); with `editRequest` the viewer offers to open the photo
    // in the editor, and a photo the user asks to edit goes to the editor's document sink.
    void ShowFullScreen(bool editRequest, int start);

    // ---- Windows ------------------------------------------------------------------------------------
    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    void Layout();
    void UpdateControls();

    CSkinButton buttons[7];
    CFolderTreeCtrl folderTree;
    CThumbnailView thumbnailView;
    CSliderCtrl sizeSlider;
    bool treeInitialised = false;
    bool lockWidth = false;
    bool showNavigationButtons = false;
    bool shown = true;
    CSplitterBar widthSplitter;
    CSplitterBar heightSplitter;
    int width = 193;
    int treeHeight = 280;
    std::string pageName;
    std::string currentDisplayPath;
    std::string currentFolderPath;
    CThumbnailModel thumbnailModel;
    IEventListener* listener = nullptr;
    bool openFolderByEvent = false;

private:
    void Send(const char* eventName, const std::string& argument = {});
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnFolderChanged();
    void OnWidthSplitterMoved(const std::string& argument);
    void OnHeightSplitterMoved(const std::string& argument);
    void SetUpButton(CSkinButton& button, int bitmap, const char* tipKey, int type);
    void SelectShown(const std::string& path);
    bool ViewHasFocus() const;
    bool TreeHasFocus() const;
    bool TreeEditHasFocus() const;

    bool treeRefreshing = false;
};
