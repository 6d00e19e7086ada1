// CCombinePage: the combine tab. The photo-browser side panel at the left, a strip of the photos being
// combined over the combine canvas, the settings column at the right and a status row under the canvas.
// Strip item i is canvas item i: every command that adds, removes or reorders photos does it to both, and
// the selection lives in the strip. The page owns the photo pool behind the canvas.
//
// The page's files: CombinePage.cpp (template, set-up, the page protocol, events, keys, handler table),
// CombinePageControls.cpp (value controls, enabling, layout), CombinePageCommands.cpp (commands and menus),
// CombinePageRules.cpp (what needs no window).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/SeparatorStatic.h"
#include "controls/SkinButton.h"
#include "controls/TabPage.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "controls/ToolTipButton.h"
#include "layout/CombineCanvas.h"
#include "layout/CombinePageRules.h"
#include "layout/PhotoPool.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/ControlsTab.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

class CImageBuffer;
class CFrameCatalogItem;

inline constexpr UINT IDD_COMBINE = 292;

// What the page needs of the program around it: the full-screen viewer. The shell sets it when it makes
// the page; unset, nothing is shown full screen.
struct CombineShellFunctions {
    std::function<void(const CImageBuffer& picture)> showFullScreen;
};
void SetCombineShellFunctions(CombineShellFunctions functions);

class CCombinePage : public CDialog, public ITabPage, public IEventListener {
public:
    // Commands of the menus and keys without a control of their own.
    enum : UINT {
        kAddPhotosCommand = 1,
        kPasteCommand = 2,
        kAddBlankCommand = 3,
        kCopyPictureCommand = 32101,
        kShowFullScreenCommand = 32102,
        kMoveUpCommand = 32103,
        kMoveDownCommand = 32104,
    };
    // Photo menu items.
    enum : int {
        kPhotoRemove = 1,
        kPhotoMoveUp = 2,
        kPhotoMoveDown = 3,
        kPhotoCopy = 4,
        kPhotoRevert = 10,
        kPhotoTurnLeft = 11,
        kPhotoTurnRight = 12,
        kPhotoAdjust3 = 13,
        kPhotoAdjust4 = 14,
        kPhotoAdjust2 = 15,
        kPhotoTone2 = 16,
        kPhotoTone1 = 17,
        kPhotoTone3 = 18,
        kPhotoChooseFrame = 200,
    };
    // A blank photo: its size and colour (white as a colour value, whose top byte is 0).
    static constexpr int kBlankSide = 128;
    static constexpr COLORREF kBlankColour = 0x00FFFFFF;
    // Value ranges of the number edits.
    static constexpr int kMaxSpacing = 256;
    static constexpr int kMinGap = -40;
    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 1000;
    static constexpr int kMaxColumns = 36;
    // Strip cells and the layout's fixed sizes, in pixels.
    static constexpr int kStripCell = 60;
    static constexpr int kStripHeight = 90;
    static constexpr int kSettingsWidth = 180;
    static constexpr int kStatusHeight = 20;

    explicit CCombinePage(CWnd* parent = nullptr);
    ~CCombinePage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override {}
    bool CanClose() override { return true; }
    void OnExit() override {}

    // IEventListener
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    // Adds paths (or pool keys) to the canvas and the strip; the number added.
    int AddPhotos(const std::vector<std::string>& files);
    void RunCommand(UINT id);
    void UpdateControls();
    CombineControlState GetControlState() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction: the pool outlives the canvas that points into it.
    CPhotoPool m_pool;
    CPhotoBrowserPanel m_panel;
    CCombineCanvas m_canvas;
    CThumbnailModel m_stripModel;
    CThumbnailView m_strip;
    CTabCtrl m_modeTabs;
    CComboBox m_sizeRuleCombo, m_hAlignCombo, m_vAlignCombo, m_columnsCombo;
    CButton m_fitButtons[4];
    CEdit m_marginEdit, m_gapEdit, m_borderEdit, m_captionHeightEdit, m_nameEdit, m_scaleEdit;
    CSpinButtonCtrl m_marginSpin, m_gapSpin, m_borderSpin, m_captionHeightSpin;
    CColorButton m_backColourButton, m_captionColourButton;
    CSliderCtrl m_scaleSlider, m_zoomSlider;
    CToolTipButton m_addButton, m_saveButton, m_editorButton, m_chooseFrameButton;
    CSkinButton m_pictureMenuButton, m_textureButton, m_fullScreenButton, m_removeSelectedButton,
        m_removeAllButton, m_favouriteFrameButton;
    CStatic m_pictureSizeText, m_cellSizeText, m_zoomText, m_settingsBack;
    CSeparatorStatic m_lines[4];
    // The photos the frame picker works on while it is open.
    std::vector<int> m_frameIndices;

private:
    void SetUpControls();
    void SetTexts();
    void ShowCanvasValues();
    void Layout();
    void LayoutSettings();
    void StorePanelLayout();
    bool FocusInValueEdit() const;
    std::vector<int> StripSelection() const;
    void AppendStripItem(int canvasIndex, const std::string& label);
    void AddGenerated(CPoolPhoto* entry);

    // Value controls.
    void OnModeChanged(NMHDR* header, LRESULT* result);
    void OnComboChanged(UINT id);
    void OnFitClicked(UINT id);
    void OnNumberEdited(UINT id);
    void OnNameEdited();
    void OnScaleEdited();
    void OnScaleEditFocusLost();
    LRESULT OnColourChanged(WPARAM id, LPARAM);
    void OnCommandClicked(UINT id);
    void OnZoomTextClicked();

    // Commands.
    void AddPhotosWithDialog();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelection(bool up, bool fromKey);
    void Save();
    void SendToEditor();
    void ShowFullScreen();
    void ChooseFrame(std::vector<int> indices);
    void ChooseFavouriteFrameForAll();
    void ShowZoomPresets();
    void ShowBackgroundMenu();
    void ShowAddMenu();
    void ShowPictureMenu();
    void ShowPhotoMenu();
    void SetFrameByName(const std::vector<int>& indices, const std::string& name);
    void ChooseSizeRule(int rule);
    void SetZoomEverywhere(int zoom);

    bool m_initialised = false;
};
