// The printable-paper window: its template, the kind list and option lists,
// zoom, printer setup and printing.
#include "layout/PaperPrintDlg.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ToolWindow.h"
#include "editor/DashPatternLibrary.h"
#include "layout/PrintDialogs.h"
#include "platform/draw/Gdiplus.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CPaperPrintDlg;

constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kValue = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS;
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kPictureList = WS_TABSTOP | CImageCombo::kStyle;

const DialogTemplate kPaperPrintTemplate{
    .id = CPaperPrintDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .caption = "Printable Paper",
    .cx = 524,
    .cy = 300,
    .controls =
        {
            {CThumbnailView::kClassName, D::kKindListId, "", 7, 7, 66, 286, WS_TABSTOP | WS_BORDER},
            {CPaperPreview::kClassName, D::kPreviewId, "", 79, 7, 300, 286, WS_TABSTOP | WS_BORDER},
            {"STATIC", D::kPrinterLabelId, "Printer:", 387, 7, 130, 9, kLabel},
            {"STATIC", D::kPrinterNameId, "", 387, 16, 130, 9, kValue},
            {"STATIC", D::kPaperLabelId, "Paper:", 387, 29, 130, 9, kLabel},
            {"STATIC", D::kPaperNameId, "", 387, 38, 130, 9, kValue},
            {"STATIC", D::kSizeLabelId, "Printable area:", 387, 51, 130, 9, kLabel},
            {"STATIC", D::kPaperSizeId, "", 387, 60, 130, 9, kValue},
            {"BUTTON", D::kSetupId, "Printer setup...", 387, 74, 130, 16, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", D::kOptionsLabelId, "Options", 387, 97, 130, 102, BS_GROUPBOX},
            {"STATIC", D::kYearLabelId, "Year:", 394, 110, 44, 13, kLabel},
            {"COMBOBOX", D::kYearListId, "", 440, 110, 70, 14, kList},
            {"STATIC", D::kMonthLabelId, "Month:", 394, 127, 44, 13, kLabel},
            {"COMBOBOX", D::kMonthListId, "", 440, 127, 70, 14, kList},
            {"STATIC", D::kLineStyleLabelId, "Line style:", 394, 144, 44, 13, kLabel},
            {"COMBOBOX", D::kLineStyleListId, "", 440, 144, 70, 14, kPictureList},
            {"STATIC", D::kSchemeLabelId, "Colours:", 394, 161, 44, 13, kLabel},
            {"COMBOBOX", D::kSchemeListId, "", 440, 161, 70, 14, kPictureList},
            {"STATIC", D::kDensityLabelId, "Line spacing:", 394, 178, 44, 13, kLabel},
            {"COMBOBOX", D::kDensityListId, "", 440, 178, 70, 14, kPictureList},
            {"STATIC", D::kZoomLabelId, "Zoom:", 387, 208, 60, 9, kLabel},
            {"STATIC", D::kZoomTextId, "", 457, 208, 60, 9, SS_RIGHT | SS_CENTERIMAGE},
            {"msctls_trackbar32", D::kZoomSliderId, "", 383, 218, 138, 15,
             WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
            {"BUTTON", D::kPrintId, "Print...", 387, 245, 130, 18, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", IDCANCEL, "Close", 447, 280, 70, 13, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

// Opens the dialogs that follow a button with these.
constexpr char kDialogSuffix[] = "...";
constexpr char kZoomFormat[] = "%d %%";

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The line-spacing pictures: n = 9, 6 and 3 for densities 0, 1 and 2.
constexpr int kDensityLines[3] = {9, 6, 3};

}  // namespace

const std::vector<int> CPaperPrintDlg::kKindOrder = {
    paper::kRuled,        paper::kGrid,          paper::kDots,         paper::kBoxes,
    paper::kMusic,        paper::kMonthCalendar, paper::kYearCalendar, paper::kYearPlanner,
    paper::kMonthColumns, paper::kMonthTracker,  paper::kWeekPlanner,  paper::kWeekTable,
    paper::kWeekdayRows,  paper::kWeekdayLists,  paper::kHourPlanner,
};

CPaperPrintDlg::CPaperPrintDlg() : CDialog(kPaperPrintTemplate, nullptr) {
    CThumbnailView::RegisterWindowClass();
    CPaperPreview::RegisterWindowClass();
}

CPaperPrintDlg::~CPaperPrintDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CPaperPrintDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, preview);
    DDX_Control(dx, kKindListId, kindList);
    DDX_Control(dx, kZoomSliderId, zoomSlider);
    DDX_Control(dx, kZoomTextId, zoomText);
    DDX_Control(dx, kPrinterNameId, printerName);
    DDX_Control(dx, kPaperNameId, paperName);
    DDX_Control(dx, kPaperSizeId, paperSize);
    DDX_Control(dx, kYearListId, yearList);
    DDX_Control(dx, kMonthListId, monthList);
    DDX_Control(dx, kLineStyleListId, lineStyleList);
    DDX_Control(dx, kDensityListId, densityList);
    DDX_Control(dx, kSchemeListId, schemeList);
    DDX_Control(dx, kPrintId, printButton);
    DDX_Control(dx, kSetupId, setupButton);
}

const MessageMap* CPaperPrintDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kPrintId, &D::OnPrint),
                                    on::BnClicked(kSetupId, &D::OnSetup),
                                    on::CbnSelChange(kYearListId, &D::OnYearChanged),
                                    on::CbnSelChange(kMonthListId, &D::OnMonthChanged),
                                    on::CbnSelChange(kLineStyleListId, &D::OnLineStyleChanged),
                                    on::CbnSelChange(kDensityListId, &D::OnDensityChanged),
                                    on::CbnSelChange(kSchemeListId, &D::OnSchemeChanged),
                                });
    return &map;
}

BOOL CPaperPrintDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    InitControls();
    UpdateControls();
    return TRUE;
}

CImageBuffer CPaperPrintDlg::MakeDensitySample(int density) {
    const int n = kDensityLines[std::clamp(density, 0, 2)];
    CImageBuffer sample;
    sample.Create(kDensityWidth, kDensityHeight);
    sample.Fill(0xFFFFFFFF);
    QImage surface = sample.WrapAsQImage();
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    for (int i = 0; i <= n; ++i) {
        const double x = 0.5 + i * (kDensityWidth - 1.0) / n;
        painter.drawLine(QPointF(x, 0), QPointF(x, kDensityHeight));
    }
    for (int i = 0; i < n - 3; ++i) {
        const double y = (i + 1) * double(kDensityHeight) / (n - 2);
        painter.drawLine(QPointF(0, y), QPointF(kDensityWidth, y));
    }
    return sample;
}

CImageBuffer CPaperPrintDlg::MakeKindPicture(int kind) {
    // The kind on a small sheet of the program's own, so the pictures need no
    // files.
    constexpr int kSheet = kKindPicture - 6;
    constexpr float kPageMM = 190;
    CImageBuffer picture;
    picture.Create(kKindPicture, kKindPicture);
    picture.Fill(0xFFFFFFFF);
    std::unique_ptr<IPaperRenderer> renderer = paper::CreateRenderer(kind, &preview.GetModel());
    if (!renderer)
        return picture;
    const bool landscape = renderer->GetOrientation() == IPaperRenderer::kLandscape;
    const float w = landscape ? kPageMM * 1.414f : kPageMM, h = landscape ? kPageMM : kPageMM * 1.414f;
    const float scale = kSheet / std::max(w, h);
    QImage surface = picture.WrapAsQImage();
    Gdiplus::Graphics g(&surface);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const float left = (kKindPicture - w * scale) / 2, top = (kKindPicture - h * scale) / 2;
    Gdiplus::Pen frame(Gdiplus::Color(0xFFA0A0A0u), 1);
    g.DrawRectangle(&frame, left - 0.5f, top - 0.5f, w * scale + 1, h * scale + 1);
    g.TranslateTransform(left, top);
    g.ScaleTransform(scale, scale);
    CPaperModel& model = preview.GetModel();
    model.SetPageSize(w, h);
    CGraphicsPaperSurface paperSurface(g, model.GetFontFamily());
    renderer->Draw(paperSurface);
    return picture;
}

void CPaperPrintDlg::InitControls() {
    CPaperModel& model = preview.GetModel();

    kindModel.mode = 1;
    kindModel.showInfo = false;
    kindModel.SetThumbnailSize(kKindPicture, kKindPicture);
    kindList.cellWidth = kKindPicture;
    kindList.cellHeight = kKindPicture;
    kindList.showCaptions = false;
    kindList.contextMenuEnabled = false;
    kindList.listener = this;
    kindModel.AttachView(&kindList);
    {
        CWaitCursor wait;
        for (int kind : kKindOrder) {
            CImageBuffer picture = MakeKindPicture(kind);
            kindModel.AppendFile("", &picture, true);
        }
    }
    preview.SetPaperMetrics(printerSettings.GetPrintableWidthMM(), printerSettings.GetPrintableHeightMM(),
                            printerSettings.GetPrintableWidthPx(), printerSettings.GetPrintableHeightPx());
    preview.SetListener(this);
    kindModel.SelectItem(0);

    zoomSlider.SetRange(CPaperPreview::kMinZoom, CPaperPreview::kMaxZoom);
    const int zoom = preview.GetFitZoom();
    zoomSlider.SetPos(zoom);
    preview.SetZoom(zoom);

    baseYear = model.GetYear() - kYearsBefore;
    for (int i = 0; i < kYearCount; ++i)
        yearList.AddString(std::to_string(baseYear + i));
    yearList.SetCurSel(kYearsBefore);
    for (int m = 1; m <= 12; ++m)
        monthList.AddString(paper::MonthName(m));
    monthList.SetCurSel(model.GetMonth() - 1);

    CDashPatternLibrary* styles = CDashPatternLibrary::GetInstance(true);
    lineStyleList.Init(true);
    lineStyleList.SetItemSize(styles->GetSampleWidth(), styles->GetSampleHeight());
    for (int i = 0; i < CPaperModel::LineStyleCount(); ++i)
        if (const CImageBuffer* sample = styles->GetItemOrNull(i))
            lineStyleList.AddItem(Text(("Paper.LineStyle" + std::to_string(i)).c_str()), *sample);
    lineStyleList.SetCurSel(model.GetLineStyle());

    schemeList.Init(true);
    schemeList.SetItemSize(kSwatchWidth, kSwatchHeight);
    const std::vector<Gdiplus::ARGB>& swatches = model.GetSchemeSwatches();
    for (size_t i = 0; i < swatches.size(); ++i) {
        CImageBuffer swatch;
        swatch.Create(kSwatchWidth, kSwatchHeight);
        swatch.Fill(swatches[i]);
        schemeList.AddItem(Text(("Paper.Scheme" + std::to_string(i)).c_str()), swatch);
    }
    schemeList.SetCurSel(model.GetColourScheme());

    densityList.Init(true);
    densityList.SetItemSize(kDensityWidth, kDensityHeight);
    for (int density = 0; density < 3; ++density)
        densityList.AddItem(Text(("Paper.Density" + std::to_string(density)).c_str()),
                            MakeDensitySample(density));
    densityList.SetCurSel(model.GetDensity());

    SetWindowTextStr(this, Text("Paper.Title"));
    printButton.SetWindowText((Text("Paper.Print") + kDialogSuffix).c_str());
    setupButton.SetWindowText((Text("Paper.PrinterSetup") + kDialogSuffix).c_str());
    const struct {
        int id;
        const char* key;
    } labels[] = {{kPrinterLabelId, "Paper.PrinterLabel"},
                  {kPaperLabelId, "Paper.PaperLabel"},
                  {kSizeLabelId, "Paper.SizeLabel"},
                  {kOptionsLabelId, "Paper.OptionsLabel"},
                  {kYearLabelId, "Paper.YearLabel"},
                  {kMonthLabelId, "Paper.MonthLabel"},
                  {kLineStyleLabelId, "Paper.LineStyleLabel"},
                  {kDensityLabelId, "Paper.DensityLabel"},
                  {kSchemeLabelId, "Paper.SchemeLabel"},
                  {kZoomLabelId, "Paper.ZoomLabel"},
                  {IDCANCEL, "Paper.Close"}};
    for (const auto& label : labels)
        SetWindowTextStr(GetDlgItem(label.id), Text(label.key));
}

void CPaperPrintDlg::UpdateControls() {
    SetWindowTextStr(&printerName, printerSettings.GetPrinterName());
    SetWindowTextStr(&paperName, printerSettings.GetPaperName());
    SetWindowTextStr(&paperSize, printerSettings.FormatPaperSize());
    SetWindowTextStr(&zoomText, FormatString(kZoomFormat, preview.GetZoom()));
    const IPaperRenderer* renderer = preview.GetRenderer();
    const bool year = renderer && renderer->UsesYear();
    const bool month = renderer && renderer->UsesMonth();
    for (auto [list, label, used] :
         {std::tuple{&yearList, kYearLabelId, year}, std::tuple{&monthList, kMonthLabelId, month}}) {
        list->EnableWindow(used);
        list->ShowWindow(used ? SW_SHOW : SW_HIDE);
        if (CWnd* text = GetDlgItem(label))
            text->ShowWindow(used ? SW_SHOW : SW_HIDE);
    }
    lineStyleList.EnableWindow(renderer && renderer->UsesLineStyle());
    densityList.EnableWindow(renderer && renderer->UsesDensity());
    schemeList.EnableWindow(renderer && renderer->UsesColourScheme());
}

void CPaperPrintDlg::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (sender != &kindList || event != CThumbnailView::kSelectionChanged)
        return;
    const int position = kindList.GetFirstSelected();
    if (position < 0 || position >= static_cast<int>(kKindOrder.size()))
        return;
    const int kind = kKindOrder[position];
    if (kind == preview.GetPaperKind())
        return;
    preview.SetPaperKind(kind);
    UpdateControls();
}

void CPaperPrintDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (bar && reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID() == kZoomSliderId) {
        preview.SetZoom(zoomSlider.GetPos());
        UpdateControls();
        if (code == TB_ENDTRACK)
            preview.SetFocus();
        return;
    }
    CDialog::OnHScroll(code, pos, bar);
}

void CPaperPrintDlg::RepaintPreview() {
    preview.Invalidate(FALSE);
}

void CPaperPrintDlg::OnYearChanged() {
    const int row = yearList.GetCurSel();
    if (row < 0)
        return;
    preview.GetModel().SetYear(baseYear + row);
    RepaintPreview();
}

void CPaperPrintDlg::OnMonthChanged() {
    const int row = monthList.GetCurSel();
    if (row < 0)
        return;
    preview.GetModel().SetMonth(row + 1);
    RepaintPreview();
}

void CPaperPrintDlg::OnLineStyleChanged() {
    preview.GetModel().SetLineStyle(lineStyleList.GetCurSel());
    RepaintPreview();
}

void CPaperPrintDlg::OnDensityChanged() {
    preview.GetModel().SetDensity(std::clamp(densityList.GetCurSel(), 0, 2));
    RepaintPreview();
}

void CPaperPrintDlg::OnSchemeChanged() {
    preview.GetModel().SetColourScheme(schemeList.GetCurSel());
    RepaintPreview();
}

void CPaperPrintDlg::OnPrint() {
    CPrintRangeDlg range(1, this);
    if (range.DoModal() != IDOK) {
        preview.SetFocus();
        return;
    }
    std::string outputFile;
    if (printerSettings.IsPdfOnly()) {
        CMainWindowStandIn standIn(this);
        const std::string filter = Text("Paper.PdfFilter");
        CFileDialog dialog(FALSE, "pdf", "paper.pdf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(),
                           this);
        if (dialog.DoModal() != IDOK) {
            preview.SetFocus();
            return;
        }
        outputFile = dialog.GetPathName();
        if (GetFileExt(outputFile).empty())
            outputFile += ".pdf";
    }
    std::string reason;
    {
        CWaitCursor wait;
        if (preview.Print(printerSettings, range.copies, outputFile, reason)) {
            preview.SetFocus();
            return;
        }
    }
    CMainWindowStandIn standIn(this);
    AfxMessageBox(FormatString(Text("Paper.PrintFailed"), reason), MB_OK | MB_ICONEXCLAMATION);
    preview.SetFocus();
}

void CPaperPrintDlg::OnSetup() {
    {
        CMainWindowStandIn standIn(this);
        if (printerSettings.RunPrinterSetup(this)) {
            preview.SetPaperMetrics(
                printerSettings.GetPrintableWidthMM(), printerSettings.GetPrintableHeightMM(),
                printerSettings.GetPrintableWidthPx(), printerSettings.GetPrintableHeightPx());
            const int zoom = preview.GetFitZoom();
            zoomSlider.SetPos(zoom);
            preview.SetZoom(zoom);
        }
    }
    UpdateControls();
    preview.SetFocus();
}

void CPaperPrintDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

CPaperPrintDlg* GetPaperPrintWindow() {
    return CToolWindow<CPaperPrintDlg>::Get();
}

void DestroyPaperPrintWindow() {
    CToolWindow<CPaperPrintDlg>::Destroy();
}

CPaperPrintDlg* ShowPaperPrintWindow() {
    return CToolWindow<CPaperPrintDlg>::Show();
}
