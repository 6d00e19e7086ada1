// CPageLayoutPage: the page-layout tab. The photo-browser side panel at the left, the page-layout canvas in the
// middle over a row with the view scale and the background texture, and a column at the right with the
// commands, the page size, spacing, rounding, background colour, the frame and effect buttons and the list of
// templates. The page is saved as a picture or a project, opened from a project, copied, shown full screen or
// handed to the editor.
//
// The page's files: PageLayoutPage.cpp (template, set-up, the page protocol, events, keys, layout, handler
// table) and PageLayoutPageCommands.cpp (commands and menus).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/SkinButton.h"
#include "controls/TabPage.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "controls/ToolTipButton.h"
#include "layout/PageLayoutCanvas.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

class CImageBuffer;

inline constexpr UINT IDD_PAGE_LAYOUT = 324;

enum PageLayoutPageControl : int {
    kPageLayoutCanvasId = 1621,
    kPageLayoutTemplatesId = 1306,
    kPageLayoutFileMenuId = 1703,
    kPageLayoutSaveId = 1313,
    kPageLayoutEditorId = 1315,
    kPageLayoutFullScreenId = 1701,
    kPageLayoutSizeLabelId = 1355,
    kPageLayoutSizeMenuId = 2024,
    kPageLayoutSpacingLabelId = 1661,
    kPageLayoutSpacingId = 1662,
    kPageLayoutSpacingSpinId = 1663,
    kPageLayoutRoundingLabelId = 1324,
    kPageLayoutRoundingId = 1500,
    kPageLayoutRoundingSpinId = 1504,
    kPageLayoutColourLabelId = 1624,
    kPageLayoutColourId = 1623,
    kPageLayoutFavouriteFrameId = 1849,
    kPageLayoutFrameId = 1037,
    kPageLayoutEffectsId = 1034,
    kPageLayoutViewLabelId = 1358,
    kPageLayoutViewSliderId = 1247,
    kPageLayoutViewTextId = 2066,
    kPageLayoutTextureId = 1538,
};

// What the page needs of the program around it: the full-screen viewer. Unset, nothing is shown full screen.
struct PageLayoutShellFunctions {
    std::function<void(const CImageBuffer& picture)> showFullScreen;
};
void SetPageLayoutShellFunctions(PageLayoutShellFunctions functions);

class CPageLayoutPage : public CDialog, public ITabPage, public IEventListener {
public:
    // File menu items.
    enum : int { kOpenProjectItem = 1, kSaveProjectItem = 2, kCopyItem = 3, kFullScreenItem = 4 };
    // Page-size menu items: zoom presets are 1..N in their order, ratios 101..109.
    enum : int { kCustomSizeItem = 1000, kActualSizeItem = 1001, kCustomRatioItem = 1002, kFirstRatioItem = 101 };
    static constexpr int kColumnWidth = 180;
    static constexpr int kRowHeight = 20;
    static constexpr int kThumbnailSide = 42;
    static constexpr int kTemplateColumns = 2;

    explicit CPageLayoutPage(CWnd* parent = nullptr);
    ~CPageLayoutPage() override;

    // The zoom presets in percent, with `current` put in its place when it is missing and at most 300.
    static std::vector<int> MakeZoomPresets(int current);
    // The view-scale presets, with `current` put in its place when it is missing and at most 100.
    static std::vector<int> MakeViewPresets(int current);
    // The ratios a:b of the page-size menu (vertical factor b / a), in menu order.
    struct Ratio {
        int a;
        int b;
    };
    static const std::vector<Ratio>& GetRatios();

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override {}
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override {}
    bool CanClose() override { return true; }
    void OnExit() override {}

    // IEventListener
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    void UpdateControls();
    void SelectTemplate(int index);
    std::string GetWorkFolder();
    void CopyPage();
    void ShowFullScreen();
    void SendToEditor();
    // As a picture (the image save prompt) or as a project (the layout save prompt).
    void SavePage(bool asPicture);
    // Loads a project into the canvas and the controls; a failure is said in a message naming the cause.
    bool OpenProject(const std::string& path);
    void ShowFileMenu();
    void ShowPageSizeMenu();
    void ShowViewMenu();
    void ShowTextureMenu();
    // Runs a page-size menu item as if chosen.
    void RunPageSizeItem(int id, const std::vector<int>& zoomPresets);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    CPhotoBrowserPanel m_panel;
    CPageLayoutCanvas m_canvas;
    CThumbnailModel m_templateModel;
    CThumbnailView m_templateList;
    CSkinButton m_fileMenuButton, m_fullScreenButton, m_favouriteFrameButton, m_textureButton;
    CToolTipButton m_saveButton, m_editorButton, m_sizeButton, m_frameButton, m_effectsButton;
    CEdit m_spacingEdit, m_roundingEdit;
    CSpinButtonCtrl m_spacingSpin, m_roundingSpin;
    CColorButton m_colourButton;
    CSliderCtrl m_viewSlider;
    CStatic m_viewText;
    std::string m_lastProjectPath;

private:
    void SetUpControls();
    void Layout();
    void StorePanelLayout();
    void StorePageValues();
    void ShowPageValues();
    void FillTemplateList();
    void FitTemplateCells();

    void OnSpacingEdited();
    void OnRoundingEdited();
    void OnSpacingFocusLost();
    void OnRoundingFocusLost();
    LRESULT OnColourChanged(WPARAM id, LPARAM);
    void OnCommandClicked(UINT id);
    void OnViewTextClicked();

    bool m_initialised = false;
    bool m_listFilled = false;
};
