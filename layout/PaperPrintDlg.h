// CPaperPrintDlg: the printable-paper tool window. The user picks a paper kind
// from a list of pictures, sets the calendar's year and month, the line style,
// the line spacing and the colours where the kind uses them, looks at the page
// at a zoom, chooses a printer and prints copies (into a PDF file where no
// printer exists).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/ImageCombo.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "controls/ToolTipButton.h"
#include "layout/PaperPreview.h"
#include "layout/PrinterSettings.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"
#include "platform/window/ToolTip.h"
#include "services/EventListener.h"

class CPaperPrintDlg : public CDialog, public IEventListener {
public:
    static constexpr UINT IDD = 404;
    enum : int {
        kPreviewId = 2025,
        kKindListId = 1306,
        kZoomSliderId = 1247,
        kZoomTextId = 2066,
        kPrinterNameId = 1561,
        kPaperNameId = 1562,
        kPaperSizeId = 1563,
        kPrinterLabelId = 1564,
        kPaperLabelId = 1565,
        kSizeLabelId = 1567,
        kOptionsLabelId = 1358,
        kYearListId = 2026,
        kMonthListId = 2027,
        kLineStyleListId = 1022,
        kDensityListId = 2028,
        kSchemeListId = 1023,
        kPrintId = 1310,
        kSetupId = 1560,
        kYearLabelId = 2030,
        kMonthLabelId = 2031,
        kLineStyleLabelId = 2032,
        kDensityLabelId = 2033,
        kSchemeLabelId = 2034,
        kZoomLabelId = 2035,
    };
    // The kinds in the list's order: list position i shows kind kKindOrder[i].
    static const std::vector<int> kKindOrder;
    // The year list shows this many years, starting this many before the model's
    // year.
    static constexpr int kYearCount = 10;
    static constexpr int kYearsBefore = 5;
    // Pictures of the kind list, and of the density and colour lists.
    static constexpr int kKindPicture = 40;
    static constexpr int kDensityWidth = 82, kDensityHeight = 40;
    static constexpr int kSwatchWidth = 40, kSwatchHeight = 15;

    CPaperPrintDlg();
    ~CPaperPrintDlg() override;

    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    CPaperPreview& GetPreview() { return preview; }
    CPrinterSettings& GetPrinterSettings() { return printerSettings; }
    int GetBaseYear() const { return baseYear; }
    // The line-spacing sample of density 0..2: n + 1 upright and n - 3 level grey
    // lines for n = 9, 6, 3.
    static CImageBuffer MakeDensitySample(int density);
    // A sketch of `kind` on a small sheet of its orientation, for the kind list.
    CImageBuffer MakeKindPicture(int kind);

    CThumbnailView kindList;
    CSliderCtrl zoomSlider;
    CStatic zoomText;
    CStatic printerName;
    CStatic paperName;
    CStatic paperSize;
    CComboBox yearList;
    CComboBox monthList;
    CImageCombo lineStyleList;
    CImageCombo densityList;
    CImageCombo schemeList;
    CToolTipButton printButton;
    CToolTipButton setupButton;
    // One tool per kind cell (id: list position + 1) naming the kind.
    CToolTipCtrl kindTips;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

private:
    void InitControls();
    void UpdateControls();
    // Stacks the shown option rows from the top of the options group, fits the
    // group to them and moves the controls below up or down with it.
    void LayOutOptions();
    void UpdateKindTipRects();
    void OnPrint();
    void OnSetup();
    void OnYearChanged();
    void OnMonthChanged();
    void OnLineStyleChanged();
    void OnDensityChanged();
    void OnSchemeChanged();
    void RepaintPreview();

    CPaperPreview preview;
    CPrinterSettings printerSettings;
    CThumbnailModel kindModel;
    int baseYear = 0;
};

// Shows the printable-paper window, making it on the desktop the first time;
// later calls bring it to the front.
CPaperPrintDlg* ShowPaperPrintWindow();
// The one window object, null before the first show.
CPaperPrintDlg* GetPaperPrintWindow();
void DestroyPaperPrintWindow();
