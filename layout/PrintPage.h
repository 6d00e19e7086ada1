// CPrintPage: the print tab, a contact-sheet printer. The photo-browser side panel at the left, a strip of
// the photos over the print canvas, which previews one sheet, a page row under the canvas, and the printer
// and layout column at the right. Strip item i is canvas item i: every command that adds, removes or
// reorders photos does it to both, and the selection lives in the strip. The page owns the photo pool
// behind the canvas and its own printer settings, and publishes itself as the print sink, so the editor and
// the viewer send it pictures and files.
//
// The page's files: PrintPage.cpp (template, set-up, the page protocol, the sink, events, keys, handler
// table), PrintPageControls.cpp (value controls, enabling, layout), PrintPageCommands.cpp (commands, menus,
// printing), PrintPageRules.cpp (what needs no window).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/DocumentSinks.h"
#include "controls/EventListener.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/SeparatorStatic.h"
#include "controls/SkinButton.h"
#include "controls/TabPage.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "controls/ToolTipButton.h"
#include "layout/PhotoPool.h"
#include "layout/PrintCanvas.h"
#include "layout/PrintPageRules.h"
#include "layout/PrinterSettings.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/ControlsTab.h"
#include "platform/window/Dialog.h"

class CImageBuffer;

inline constexpr UINT IDD_PRINT = 308;

// What the page needs of the program around it: selecting a page of the main window by name, and the
// regional web page. The shell sets them when it makes the page; unset, nothing happens.
struct PrintShellFunctions {
    std::function<void(CWnd* mainWindow, const std::string& pageName)> selectPage;
    std::function<void()> openRegionalWebPage;
};
void SetPrintShellFunctions(PrintShellFunctions functions);

class CPrintPage : public CDialog, public ITabPage, public IEventListener, public IPrintSink {
public:
    // Commands of the menus and keys without a control of their own.
    enum : UINT {
        kAddPhotosCommand = 1,
        kPasteCommand = 2,
        kCopyCommand = 32101,
        kMoveUpCommand = 32102,
        kMoveDownCommand = 32103,
    };
    // Photo menu items.
    enum : int {
        kPhotoDelete = 1,
        kPhotoMoveUp = 2,
        kPhotoMoveDown = 3,
        kPhotoCopy = 4,
        kPhotoReset = 10,
        kPhotoAdjust3 = 13,
        kPhotoAdjust4 = 14,
        kPhotoAdjust2 = 15,
        kPhotoTone102 = 16,
        kPhotoTone101 = 17,
        kPhotoTone103 = 18,
    };
    static constexpr int kMaxGap = 100;
    static constexpr int kMaxGrid = 24;
    // Strip cells and the layout's fixed sizes, in pixels.
    static constexpr int kStripCell = 60;
    static constexpr int kStripHeight = 90;
    static constexpr int kColumnWidth = 220;
    static constexpr int kRowHeight = 20;

    explicit CPrintPage(CWnd* parent = nullptr);
    ~CPrintPage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override {}
    bool CanClose() override { return true; }
    void OnExit() override {}

    // IPrintSink: the page selects itself, then takes the picture or the files.
    bool AddImage(const CImageBuffer& image, const std::string& name) override;
    bool AddFiles(const std::vector<std::string>& files) override;

    // IEventListener
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    // Adds every path (or pool key) `times` times in a row to the canvas and the strip; the number added.
    int AddFilesTimes(const std::vector<std::string>& files, int times);
    // Pools the picture (a copy) and adds it `times` times; the number added.
    int AddImageTimes(const CImageBuffer& image, const std::string& name, int times);
    int PasteTimes(int times);
    void RunCommand(UINT id);
    void UpdateControls();
    PrintControlState GetControlState() const;
    // The printer the page prints on.
    CPrinterSettings& GetPrinterSettings() { return m_printer; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction: the pool outlives the canvas that points into it.
    CPhotoPool m_pool;
    CPrinterSettings m_printer;
    CPhotoBrowserPanel m_panel;
    CPrintCanvas m_canvas;
    CThumbnailModel m_stripModel;
    CThumbnailView m_strip;
    CTabCtrl m_layoutTabs;
    CComboBox m_sizeCombo, m_rowsCombo, m_columnsCombo, m_captionCombo, m_alignCombo, m_dpiCombo;
    CButton m_portraitButton, m_landscapeButton, m_fitButtons[4], m_bordersCheck, m_photoFlagCheck;
    CEdit m_gapEdit;
    CSpinButtonCtrl m_gapSpin;
    CSliderCtrl m_factorSlider;
    CToolTipButton m_addButton, m_printButton, m_setupButton, m_webButton, m_tone101Button, m_tone102Button,
        m_resetAllButton, m_factorResetButton;
    CSkinButton m_deleteButton, m_removeAllButton, m_copyMenuButton, m_textureButton;
    CStatic m_cellSizeText, m_perPageText, m_factorText, m_printerText, m_paperText, m_areaText, m_pageText,
        m_tabFrame;
    CButton m_previousButton, m_nextButton;
    CSeparatorStatic m_lines[4];

private:
    void SetUpControls();
    void SetTexts();
    void ShowCanvasValues();
    void Relayout();
    void LayoutTabArea();
    void StorePanelLayout();
    void SelectThisPage();
    std::vector<int> StripSelection() const;
    void SyncSelection();
    void AppendStripItem(int canvasIndex, const std::string& path);
    void ShowAddedItems(int added, const std::string& path);
    int AddEntryTimes(CPoolPhoto* entry, int times);
    void RefreshStripThumbnails(const std::vector<int>& indices);

    // Value controls.
    void OnLayoutTabChanged(NMHDR* header, LRESULT* result);
    void OnSizeChosen();
    void OnOrientationClicked(UINT id);
    void OnGridChanged(UINT id);
    void OnCaptionChanged();
    void OnGapEdited();
    void OnFitClicked(UINT id);
    void OnAlignmentChanged();
    void OnDpiChanged();
    void OnCheckClicked(UINT id);
    void OnCommandClicked(UINT id);
    void ApplyOrientation();
    void ToggleOrientation();
    void ShowFactor(int position);

    // Commands.
    void AddPhotosWithDialog();
    void PasteWithDialog();
    void CopySelected();
    void DeleteSelected();
    void RemoveAll();
    void MoveSelection(bool up, bool fromKey);
    void ApplyCommand(const std::vector<int>& indices, const char* command);
    std::vector<int> AllItems() const;
    void RunPrinterSetup();
    void Print();
    void ShowAddMenu();
    void ShowCopyMenu();
    void ShowBackgroundMenu();
    void ShowPhotoMenu();

    bool m_initialised = false;
};
