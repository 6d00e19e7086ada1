// CViewerPage: the photo viewer tab. A folder tree with a preview below it on the left, the thumbnails of the
// folder on the right and a row of buttons at the bottom; pictures open in the editor, full screen or on the
// print page, are deleted, turned and shown with their information.
#pragma once

#include <sys/stat.h>

#include <string>

#include "controls/EventListener.h"
#include "controls/FolderTree.h"
#include "controls/ImageInfoDlg.h"
#include "controls/LabelCtrl.h"
#include "controls/PictureCtrl.h"
#include "controls/SkinButton.h"
#include "controls/SplitterBar.h"
#include "controls/TabPage.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

inline constexpr UINT IDD_VIEWER = 339;

class CViewerPage : public CDialog, public ITabPage, public IEventListener {
public:
    enum : int {
        kFileSizeId = 1835,
        kPixelSizeId = 1345,
        kOpenFolderId = 1126,
        kFavouritesId = 1192,
        kRefreshId = 1617,
        kShowTreeId = 1704,
        kHideTreeId = 1702,
        kTreeId = 1698,
        kThumbnailsId = 1005,
        kPathId = 1598,
        kSliderId = 1620,
        kFullScreenId = 1699,
        kFullScreenEditableId = 1701,
        kInfoId = 1700,
        kDeleteId = 1154,
        kPrintId = 1310,
        kRotateRightId = 1157,
        kRotateLeftId = 1161,
        kPreviewId = 1783,
        kVerticalSplitterId = 99991,
        kHorizontalSplitterId = 99992,
    };
    // File commands of the two turn buttons.
    static constexpr int kRotateLeftCode = 13;
    static constexpr int kRotateRightCode = 15;
    // The preview picture's largest side.
    static constexpr double kPreviewSize = 400.0;

    explicit CViewerPage(CWnd* parent = nullptr);
    ~CViewerPage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override;
    bool CanClose() override { return true; }
    void OnExit() override {}

    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    void OpenFileInEditor(int index);
    void ShowFullScreen(int start);
    void ShowFullScreenEditable(int index);
    void Refresh(bool flush);
    void Layout();
    void UpdateControls();
    void UpdatePreview();
    void DeleteSelection();
    bool IsInfoWindowOpen() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    // The page passes the focus it is given to the thumbnails, so their keys work as soon as it shows.
    void OnSetFocus(CWnd* oldWindow) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

    CStatic fileSizeLabel;
    CStatic pixelSizeLabel;
    CSkinButton openFolderButton;
    CSkinButton favouritesButton;
    CSkinButton refreshButton;
    CSkinButton showTreeButton;
    CSkinButton hideTreeButton;
    CFolderTreeCtrl folderTree;
    CThumbnailView thumbnailView;
    CLabelCtrl pathLabel;
    CSliderCtrl sizeSlider;
    CSkinButton fullScreenButton;
    CSkinButton fullScreenEditableButton;
    CSkinButton infoButton;
    CSkinButton deleteButton;
    CSkinButton printButton;
    CSkinButton rotateRightButton;
    CSkinButton rotateLeftButton;
    CPictureCtrl preview;
    CSplitterBar verticalSplitter;
    CSplitterBar horizontalSplitter;
    std::string currentDisplayPath;
    std::string currentFolderPath;
    CThumbnailModel thumbnailModel;
    CImageInfoDlg imageInfo;
    bool treeInitialised = false;
    bool treeShown = true;
    int treeWidth = 252;
    int previewHeight = 200;
    struct stat lastPreviewStat {};
    // How many times the preview picture was loaded (tests see whether it was reloaded).
    int previewLoads = 0;

private:
    void SetUpButton(CSkinButton& button, UINT bitmap, const std::string& tipKey,
                     int type = CSkinButton::HotTrack);
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnFolderTreeChanged();
    void OnRefreshMenu();
    void OnFavourites();
    void OnOpenFolder();
    void OnHideTree();
    void OnShowTree();
    void OnPrint();
    void OnInfo();
    void OnRotateLeft();
    void OnRotateRight();
    void OnFullScreenButton();
    void OnFullScreenEditableButton();
    void ApplyFileCommand(int code);
    void ShowImageInfo();
    void SelectShown(const std::string& last);
    void StorePanelLayout();
    bool ViewHasFocus() const;
    bool PreviewHasRoom() const;
};
