// CPrintPage: the controls' set-up and texts, the value controls, the enabling and the layout.
#include <algorithm>
#include <cmath>

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/SizePresets.h"
#include "layout/PrintDialogs.h"
#include "layout/PrintPage.h"

// Fills the controls, carries values between them, the settings and the canvas, and places them in
// the window. SetTexts must fill the lists before ShowCanvasValues selects rows in them. After
// that a handler reads its control, stores the value in the canvas and for some values in the
// settings, and usually calls UpdateControls, which derives enabling, visibility and texts from
// one snapshot of the state. Relayout places the panel, strip, canvas and right column, then has
// LayoutTabArea arrange the controls within the tab. UpdateControls, OnGapEdited and Relayout do
// nothing until m_initialised is set.
static_assert(kPrintFactorMin == CPrintCanvas::kMinPhotoFactor &&
                  kPrintFactorMax == CPrintCanvas::kMaxPhotoFactor,
              "the slider spans the canvas's photo factor");

namespace {

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The skin buttons: bitmap and tool tip.
struct SkinRow {
    int id;
    int bitmap;
    const char* tip;
};
constexpr SkinRow kSkinRows[] = {
    {kPrintDeleteId, 237, "Print.Tip.Delete"},
    {kPrintRemoveAllId, 226, "Print.Tip.RemoveAll"},
    {kPrintCopyMenuId, 187, "Print.Tip.CopyMenu"},
    {kPrintTextureId, 185, "Print.Tip.Texture"},
};

// The buttons with a caption: text, the fixed suffix after it, and the tool tip (none when null).
struct CaptionRow {
    int id;
    const char* caption;
    const char* suffix;
    const char* tip;
};
constexpr CaptionRow kCaptionRows[] = {
    {kPrintAddMenuId, "Print.Button.Add", "", "Print.Tip.Add"},
    {kPrintPrintId, "Print.Button.Print", "...", "Print.Tip.Print"},
    {kPrintSetupId, "Print.Button.Setup", "...", "Print.Tip.Setup"},
    {kPrintWebId, "Print.Button.Web", "", "Print.Tip.Web"},
    {kPrintTone101Id, "Print.Menu.Tone101", "", "Print.Tip.Tone101"},
    {kPrintTone102Id, "Print.Menu.Tone102", "", "Print.Tip.Tone102"},
    {kPrintResetAllId, "Print.Button.ResetAll", "", "Print.Tip.ResetAll"},
    {kPrintFactorResetId, "Print.Button.FactorReset", "", nullptr},
};

// Captions without a tool tip. Unlike the caption rows, these are set whatever class the control
// has. The suffix holds text that is not translated, such as the unit after the gap label.
struct LabelRow {
    int id;
    const char* key;
    const char* suffix;
};
constexpr LabelRow kLabelRows[] = {
    {kPrintPortraitId, "Print.Portrait", ""},
    {kPrintLandscapeId, "Print.Landscape", ""},
    {kPrintCellSizeLabelId, "Print.Label.CellSize", ""},
    {kPrintRowsLabelId, "Print.Label.Rows", ""},
    {kPrintColumnsLabelId, "Print.Label.Columns", ""},
    {kPrintCaptionLabelId, "Print.Label.Caption", ""},
    {kPrintGapLabelId, "Print.Label.Gap", " (mm):"},
    {kPrintFit0Id, "Print.Fit.0", ""},
    {kPrintFit1Id, "Print.Fit.1", ""},
    {kPrintFit2Id, "Print.Fit.2", ""},
    {kPrintAlignLabelId, "Print.Label.Alignment", ""},
    {kPrintBordersId, "Print.CellBorders", ""},
    {kPrintPhotoFlagId, "Print.PhotoFlag", ""},
    {kPrintFactorLabelId, "Print.Label.Factor", ""},
    {kPrintPrinterLabelId, "Print.Label.Printer", ""},
    {kPrintPaperLabelId, "Print.Label.Paper", ""},
    {kPrintAreaLabelId, "Print.Label.Area", ""},
};

// The last fit radio's text is the same in every language: it names the resolution it prints at.
constexpr char kFit4Text[] = "Print at its resolution (dpi)";
constexpr char kCellSizeFormat[] = "%d x %d mm";
// Both numbers are shown counting from 1, although the canvas counts its pages from 0.
constexpr char kPageFormat[] = "%d / %d";
// OnDpiChanged reads the value back out of this text, so the number has to stay in front: "300
// dpi" is read as 300.
constexpr char kDpiFormat[] = "%d dpi";
constexpr char kCaptionFormat[] = "%d pt";
constexpr char kFactorFormat[] = "%.2f";

// The position in this table is the alignment value itself, since OnAlignmentChanged passes the
// chosen row straight to the canvas. Reordering the keys would change what each row does.
constexpr const char* kAlignmentKeys[9] = {
    "Print.Align.0", "Print.Align.1", "Print.Align.2", "Print.Align.3", "Print.Align.4",
    "Print.Align.5", "Print.Align.6", "Print.Align.7", "Print.Align.8",
};

}  // namespace

void CPrintPage::SetUpControls() {
    for (const SkinRow& row : kSkinRows)
        CSkinButton::SetUpPictureButton(GetDlgItem(row.id), CSkinButton::HotTrack, row.bitmap, Text(row.tip));
    m_gapSpin.SetBuddy(&m_gapEdit);
    // The same limits are applied again in OnGapEdited, because the spin's range does not restrict
    // what is typed.
    m_gapSpin.SetRange32(0, kMaxGap);
    // Three characters are enough for the largest gap, 100, but still let 999 through.
    m_gapEdit.SetLimitText(3);
    // The slider works in whole steps; PrintFactorFromPosition and PrintPositionFromFactor convert
    // between a step and the photo factor.
    m_factorSlider.SetRange(0, kPrintFactorSteps);
    m_printButton.SetPicture(ControlBitmaps::kButtonPrinter);
    for (CSeparatorStatic& line : m_lines)
        SetWindowTextStr(&line, "");
    SetWindowTextStr(&m_tabFrame, "");
}

// Lists and tabs are emptied before they are filled, so a second call does not double their rows.
// Emptying a combo also drops its selection, so the values have to be shown again afterwards.
void CPrintPage::SetTexts() {
    for (const CaptionRow& row : kCaptionRows) {
        // The cast gives null both for a missing control and for one of another class, and such a
        // row is skipped.
        auto* button = dynamic_cast<CToolTipButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        SetWindowTextStr(button, Text(row.caption) + row.suffix);
        if (row.tip)
            button->SetToolTipText(Text(row.tip).c_str(), true);
    }
    for (const LabelRow& row : kLabelRows)
        SetWindowTextStr(GetDlgItem(row.id), Text(row.key) + row.suffix);
    SetWindowTextStr(&m_fitButtons[3], kFit4Text);

    m_layoutTabs.DeleteAllItems();
    // Tab 0 stands for layout mode 0 and tab 1 for the other mode; OnLayoutTabChanged and
    // UpdateControls rely on this order.
    m_layoutTabs.InsertItem(0, Text("Print.Tab.CellSize").c_str());
    m_layoutTabs.InsertItem(1, Text("Print.Tab.Grid").c_str());

    m_rowsCombo.ResetContent();
    m_columnsCombo.ResetContent();
    // Row i holds the number i + 1, so readers add 1 to the selection and writers subtract 1:
    // three rows are selected as index 2.
    for (int n = 1; n <= kMaxGrid; ++n) {
        m_rowsCombo.AddString(IntToString(n).c_str());
        m_columnsCombo.AddString(IntToString(n).c_str());
    }
    m_sizeCombo.ResetContent();
    const CPrintSizeTable* sizes = CPrintSizeTable::GetInstance(true);
    // The combo keeps the order of the size table, because OnSizeChosen uses the selected row as
    // the table's row.
    for (int row = 0; row < sizes->GetCount(); ++row)
        m_sizeCombo.AddString(sizes->GetName(row).c_str());
    m_captionCombo.ResetContent();
    for (int row = 0; row < PrintCaptionRowCount(); ++row) {
        // A size of 0 points means no caption and gets words instead of "0 pt".
        const int points = PrintCaptionSize(row);
        m_captionCombo.AddString(points == 0 ? Text("Print.NoCaption").c_str()
                                             : FormatString(kCaptionFormat, points).c_str());
    }
    m_alignCombo.ResetContent();
    for (const char* key : kAlignmentKeys)
        m_alignCombo.AddString(Text(key).c_str());
}

// Every control shows the canvas's value; the page's own choices (gap, caption size, orientation) come from
// the settings and go to the canvas here.
void CPrintPage::ShowCanvasValues() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    m_layoutTabs.SetCurSel(m_canvas.GetLayoutMode() != 0 ? 1 : 0);

    const CPrintSizeTable* sizes = CPrintSizeTable::GetInstance(true);
    // The default size goes in as the table gives it, and ApplyOrientation turns it further down.
    // The size must therefore be set before that call.
    m_canvas.SetSizePresetIndex(CPrintSizeTable::kDefaultRow);
    m_canvas.SetCellSize(sizes->GetWidth(CPrintSizeTable::kDefaultRow),
                         sizes->GetHeight(CPrintSizeTable::kDefaultRow));

    // A stored gap outside 0 to 100 is brought into range before the canvas, the spin and the edit
    // receive it, so the three agree.
    const int gap = std::clamp(settings->PrintValue2, 0, kMaxGap);
    m_canvas.SetGap(gap);
    m_gapSpin.SetPos32(gap);
    SetWindowInt(&m_gapEdit, gap);

    // The stored value is a size in points, not a row. It is turned into a row and back, so the
    // canvas gets a size that the list really offers.
    const int captionRow = PrintCaptionRowFor(settings->PrintValue3);
    m_captionCombo.SetCurSel(captionRow);
    m_canvas.SetCaptionSize(PrintCaptionSize(captionRow));

    ApplyOrientation();

    m_sizeCombo.SetCurSel(m_canvas.GetSizePresetIndex());
    // The clamp affects only the row shown: a canvas grid of 30 rows would select index 23, the
    // entry 24, and keep its 30.
    m_rowsCombo.SetCurSel(std::clamp(m_canvas.GetRows(), 1, kMaxGrid) - 1);
    m_columnsCombo.SetCurSel(std::clamp(m_canvas.GetColumns(), 1, kMaxGrid) - 1);
    m_alignCombo.SetCurSel(std::clamp(m_canvas.GetAlignment(), 0, 8));
    // The result is a control id, not an index, so it is compared with the ids of the four radios
    // and at most the matching one is checked.
    const int radio = PrintFitRadioFor(m_canvas.GetFitMode());
    for (int i = 0; i < 4; ++i)
        m_fitButtons[i].SetCheck(kPrintFitIds[i] == radio ? BST_CHECKED : BST_UNCHECKED);

    std::vector<int> dpis;
    // The list depends on the canvas's present resolution, so it is built here and not in
    // SetTexts. The return value is the row to select.
    const int current = BuildDpiList(dpis, m_canvas.GetPrintDpi());
    m_dpiCombo.ResetContent();
    for (int dpi : dpis)
        m_dpiCombo.AddString(FormatString(kDpiFormat, dpi).c_str());
    m_dpiCombo.SetCurSel(current);

    m_bordersCheck.SetCheck(m_canvas.GetShowCellBorders() ? BST_CHECKED : BST_UNCHECKED);
    m_photoFlagCheck.SetCheck(m_canvas.GetPhotoFlag() ? BST_CHECKED : BST_UNCHECKED);
    m_factorSlider.SetPos(PrintPositionFromFactor(m_canvas.GetPhotoFactor()));
}

// Collects what the enabling rules need, so that those rules work on plain values without a
// window. The photo count and the selection come from the strip, the rest from the canvas.
PrintControlState CPrintPage::GetControlState() const {
    PrintControlState s;
    s.layoutMode = m_canvas.GetLayoutMode();
    s.fitMode = m_canvas.GetFitMode();
    s.itemCount = m_stripModel.GetCount();
    s.selectedCount = m_strip.GetSelectedCount();
    s.anyWorkingImage = m_canvas.HasAnyWorkingImage();
    // The factor comes from a conversion of slider steps, so it may miss 1.0 by a rounding error.
    // A value of 1.00005 still counts as neutral, 1.01 does not.
    s.factorIsNeutral = std::fabs(m_canvas.GetPhotoFactor() - 1.0f) < 1e-4f;
    s.currentPage = m_canvas.GetCurrentPage();
    s.pageCount = m_canvas.GetPageCount();
    return s;
}

void CPrintPage::UpdateControls() {
    if (!m_initialised)
        return;
    // One snapshot serves the whole pass, so controls that depend on the same value cannot
    // disagree.
    const PrintControlState s = GetControlState();
    const bool web = CTranslationTable::GetInstance(true)->supplementLoaded;
    for (int id : PrintGovernedControls()) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            continue;
        control->EnableWindow(IsPrintControlEnabled(id, s));
        // Visibility is essential to the layout: LayoutTabArea puts the cell size controls and the
        // grid controls in the same place, and the layout mode decides which of them are seen.
        control->ShowWindow(IsPrintControlShown(id, s.layoutMode, web) ? SW_SHOW : SW_HIDE);
    }
    SetWindowTextStr(&m_cellSizeText, FormatString(kCellSizeFormat, m_canvas.GetEffectiveCellWidth(),
                                                   m_canvas.GetEffectiveCellHeight()));
    SetWindowTextStr(&m_perPageText, FormatString(Text("Print.PerPage"), m_canvas.GetPhotosPerPage()));
    SetWindowTextStr(&m_printerText, m_printer.GetPrinterName());
    SetWindowTextStr(&m_paperText, m_printer.GetPaperName());
    SetWindowTextStr(&m_areaText, m_printer.FormatPaperSize());
    SetWindowTextStr(&m_factorText, FormatString(kFactorFormat, m_canvas.GetPhotoFactor()));
    SetWindowTextStr(&m_pageText, FormatString(kPageFormat, s.currentPage + 1, s.pageCount));
    // The tab is set only when it differs from the canvas's mode. Selecting it from code sends no
    // change notification, so OnLayoutTabChanged is not entered again.
    if (m_layoutTabs.GetCurSel() != (s.layoutMode != 0 ? 1 : 0))
        m_layoutTabs.SetCurSel(s.layoutMode != 0 ? 1 : 0);
}

// ---- Value controls -----------------------------------------------------------------------------------

void CPrintPage::OnLayoutTabChanged(NMHDR*, LRESULT* result) {
    m_canvas.SetLayoutMode(m_layoutTabs.GetCurSel() != 0 ? 1 : 0);
    UpdateControls();
    m_canvas.SetFocus();
    if (result)
        *result = 0;
}

void CPrintPage::OnSizeChosen() {
    const int row = m_sizeCombo.GetCurSel();
    const CPrintSizeTable* sizes = CPrintSizeTable::GetInstance(true);
    if (row < 0 || row >= sizes->GetCount())
        return;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    const bool portrait = settings->PrintFlag1;
    int width = sizes->GetWidth(row);
    int height = sizes->GetHeight(row);
    // A table row with a zero side has no fixed size and asks the user for one. The other rows are
    // turned to the chosen orientation.
    if (width != 0 && height != 0) {
        std::tie(width, height) = OrientPrintCell(portrait, width, height);
    } else {
        CCellSizeDlg dialog(nullptr);
        if (dialog.DoModal() != IDOK) {
            // The combo already shows the cancelled choice, so it is put back to the preset that
            // the canvas still uses.
            m_sizeCombo.SetCurSel(m_canvas.GetSizePresetIndex());
            return;
        }
        width = dialog.GetWidth();
        height = dialog.GetHeight();
        // A typed size is kept as entered; if it does not fit the orientation, the setting and the
        // radios change instead. ApplyOrientation would not do here, because it works on the
        // canvas's cell, which still has the old size.
        if (PrintSizeFlipsOrientation(portrait, width, height)) {
            settings->PrintFlag1 = !portrait;
            m_portraitButton.SetCheck(settings->PrintFlag1 ? BST_CHECKED : BST_UNCHECKED);
            m_landscapeButton.SetCheck(settings->PrintFlag1 ? BST_UNCHECKED : BST_CHECKED);
        }
    }
    m_canvas.SetSizePresetIndex(row);
    m_canvas.SetCellSize(width, height);
    UpdateControls();
    m_canvas.SetFocus();
}

// Brings the radios and the canvas's cell into line with the stored orientation. The canvas is
// touched only when the turned size differs, so a second call with the same setting changes
// nothing.
void CPrintPage::ApplyOrientation() {
    const bool portrait = CAppSettings::GetInstance(true)->PrintFlag1;
    m_portraitButton.SetCheck(portrait ? BST_CHECKED : BST_UNCHECKED);
    m_landscapeButton.SetCheck(portrait ? BST_UNCHECKED : BST_CHECKED);
    const int w = m_canvas.GetCellWidth();
    const int h = m_canvas.GetCellHeight();
    const auto [ow, oh] = OrientPrintCell(portrait, w, h);
    if (ow != w || oh != h) {
        m_canvas.SetCellSize(ow, oh);
        UpdateControls();
    }
}

void CPrintPage::ToggleOrientation() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The setting is switched first because ApplyOrientation reads it from there.
    settings->PrintFlag1 = !settings->PrintFlag1;
    ApplyOrientation();
}

void CPrintPage::OnOrientationClicked(UINT id) {
    const bool portrait = CAppSettings::GetInstance(true)->PrintFlag1;
    CButton& clicked = id == kPrintPortraitId ? m_portraitButton : m_landscapeButton;
    if (clicked.GetCheck() != BST_CHECKED)
        return;
    // Clicking the radio that already matches the setting must not toggle it. With portrait
    // stored, a click on portrait compares true with true and does nothing, while a click on
    // landscape toggles.
    if ((id == kPrintPortraitId) != portrait)
        ToggleOrientation();
}

// Only the side whose combo changed is read from its control; the other comes from the canvas,
// which takes both at once.
void CPrintPage::OnGridChanged(UINT id) {
    if (id == kPrintRowsId)
        m_canvas.SetGrid(m_rowsCombo.GetCurSel() + 1, m_canvas.GetColumns());
    else
        m_canvas.SetGrid(m_canvas.GetRows(), m_columnsCombo.GetCurSel() + 1);
    UpdateControls();
    m_canvas.SetFocus();
}

void CPrintPage::OnCaptionChanged() {
    const int size = PrintCaptionSize(m_captionCombo.GetCurSel());
    // The setting keeps the points, not the row, so it stays valid if the list of sizes changes;
    // ShowCanvasValues finds the row again.
    CAppSettings::GetInstance(true)->PrintValue3 = size;
    m_canvas.SetCaptionSize(size);
    UpdateControls();
}

void CPrintPage::OnGapEdited() {
    // Filling the edit during set-up also raises a change notification, which must not write to
    // the settings.
    if (!m_initialised)
        return;
    // A typed 250 reaches the settings and the canvas as 100.
    const int gap = std::clamp(GetWindowInt(&m_gapEdit), 0, kMaxGap);
    CAppSettings::GetInstance(true)->PrintValue2 = gap;
    m_canvas.SetGap(gap);
    UpdateControls();
}

void CPrintPage::OnFitClicked(UINT id) {
    // The ids and the fit modes are parallel tables: the position of the clicked id picks the
    // mode.
    for (int i = 0; i < 4; ++i) {
        if (kPrintFitIds[i] == static_cast<int>(id)) {
            m_canvas.SetFitMode(kPrintFitModes[i]);
            UpdateControls();
            return;
        }
    }
}

void CPrintPage::OnAlignmentChanged() {
    // No refresh follows, since neither the control state nor the texts depend on the alignment.
    m_canvas.SetAlignment(m_alignCombo.GetCurSel());
}

void CPrintPage::OnDpiChanged() {
    const int row = m_dpiCombo.GetCurSel();
    if (row < 0)
        return;
    m_canvas.SetPrintDpi(StringToInt(m_dpiCombo.GetLBText(row)));
    UpdateControls();
}

void CPrintPage::OnCheckClicked(UINT id) {
    if (id == kPrintBordersId)
        m_canvas.SetShowCellBorders(m_bordersCheck.GetCheck() == BST_CHECKED);
    else if (id == kPrintPhotoFlagId)
        m_canvas.SetPhotoFlag(m_photoFlagCheck.GetCheck() == BST_CHECKED);
    UpdateControls();
}

// Changes only the text, so it can run during a drag without the canvas laying out its photos
// again.
void CPrintPage::ShowFactor(int position) {
    SetWindowTextStr(&m_factorText, FormatString(kFactorFormat, PrintFactorFromPosition(position)));
}

// The value follows the thumb while it is dragged; the canvas takes it at the end of every change.
void CPrintPage::OnHScroll(UINT code, UINT, CScrollBar* bar) {
    // A slider reports through the scroll message with its own window in the scroll bar parameter.
    // The pointer is only compared, never used as a scroll bar.
    if (reinterpret_cast<CWnd*>(bar) != &m_factorSlider)
        return;
    m_canvas.SetFocus();
    if (code == TB_THUMBTRACK) {
        ShowFactor(m_factorSlider.GetPos());
        return;
    }
    ShowFactor(m_factorSlider.GetPos());
    m_canvas.SetPhotoFactor(PrintFactorFromPosition(m_factorSlider.GetPos()));
    UpdateControls();
}

// ---- Layout -------------------------------------------------------------------------------------------

void CPrintPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a size of zero, and the old layout is kept for that time.
    if (cx > 0 && cy > 0)
        Relayout();
}

void CPrintPage::Relayout() {
    // Size messages can arrive while the dialog is still being created, before there are controls
    // to move.
    if (!m_initialised || !m_strip.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    const int pw = m_panel.GetSafeHwnd() ? m_panel.GetWidth() : 0;
    if (m_panel.GetSafeHwnd())
        m_panel.MoveWindow(0, 0, pw, h);
    const int x0 = pw + 4;
    const int xr = std::max(x0, w - kColumnWidth);
    // In a client area 1000 wide and 700 high with a panel of 200, x0 is 204, xr is 780 and the
    // middle is 571 wide. The canvas then runs from 95 to 678, and the page row starts at 680. In
    // a window too narrow for the column, the width stays at least 1.
    const int middle = std::max(1, xr - 5 - x0);
    m_strip.MoveWindow(x0, 0, middle, kStripHeight);
    m_canvas.MoveWindow(x0, kStripHeight + 5, middle, std::max(1, h - 22 - (kStripHeight + 5)));

    // The page row under the canvas, centred.
    const int y = h - kRowHeight;
    // The sum is 160: button, gap, page text, gap, button, a wider gap and the texture button. The
    // offsets 24, 108 and 140 below follow from the same parts, so they must change together.
    const int rowWidth = 20 + 4 + 80 + 4 + 20 + 12 + 20;
    const int rx = x0 + std::max(0, (middle - rowWidth) / 2);
    m_previousButton.MoveWindow(rx, y, 20, kRowHeight);
    m_pageText.MoveWindow(rx + 24, y, 80, kRowHeight);
    m_nextButton.MoveWindow(rx + 108, y, 20, kRowHeight);
    m_textureButton.MoveWindow(rx + 140, y, 20, kRowHeight);

    // The right column.
    const int cx = xr + 2;
    const int cw = std::max(1, w - cx - 4);
    // The 48 pixels hold two small buttons of 20 with their gaps. With a column of 214 the wide
    // buttons get 166, and the last small one ends at 212.
    const int wide = std::max(1, cw - 48);
    m_addButton.MoveWindow(cx, 0, wide, 25);
    m_deleteButton.MoveWindow(cx + wide + 4, 2, 20, 20);
    m_removeAllButton.MoveWindow(cx + wide + 26, 2, 20, 20);
    m_printButton.MoveWindow(cx, 28, wide, 25);
    m_copyMenuButton.MoveWindow(cx + wide + 4, 30, 20, 20);
    m_setupButton.MoveWindow(cx, 56, wide, 25);
    const int rows[3][2] = {{kPrintPrinterLabelId, kPrintPrinterId},
                            {kPrintPaperLabelId, kPrintPaperId},
                            {kPrintAreaLabelId, kPrintAreaId}};
    // The label and value pairs start at 84, 106 and 128, so the last ends at 148, above the tab
    // at 157.
    for (int i = 0; i < 3; ++i) {
        GetDlgItem(rows[i][0])->MoveWindow(cx, 84 + 22 * i, 55, kRowHeight);
        GetDlgItem(rows[i][1])->MoveWindow(cx + 57, 84 + 22 * i, std::max(1, cw - 57), kRowHeight);
    }
    const bool web = CTranslationTable::GetInstance(true)->supplementLoaded;
    // The tab gives up a row at the bottom only when the web button is shown. At a height of 700
    // it ends at 654 with the button and at 678 without it.
    const int tabBottom = web ? h - 22 - kRowHeight - 4 : h - 22;
    m_layoutTabs.MoveWindow(cx, 157, cw, std::max(1, tabBottom - 157));
    m_webButton.MoveWindow(cx, h - kRowHeight - 2, cw, kRowHeight);
    // This reads the tab's rectangle, so the tab must have been moved before.
    LayoutTabArea();
    UpdateControls();
    Invalidate(TRUE);
}

// The layout controls inside the tab's display area, in rows 24 pixels apart.
void CPrintPage::LayoutTabArea() {
    CRect area;
    // The rectangle arrives in screen coordinates and is converted to the page's own, in which the
    // controls are placed. AdjustRect then cuts it down to the area below the tab headers.
    m_layoutTabs.GetWindowRect(&area);
    ScreenToClient(&area);
    m_layoutTabs.AdjustRect(FALSE, &area);
    m_tabFrame.MoveWindow(area.left, area.top, area.Width(), area.Height());
    const int x = area.left + 4;
    const int width = std::max(1, area.Width() - 8);
    const int labelWidth = 90;
    const int valueX = labelWidth + 4;
    const int valueWidth = std::max(1, width - valueX);
    // The rows are laid out for kRowsHeight; a shorter area draws them closer together.
    constexpr int kRowsHeight = 18 * 24 + 4 * 10 + 4;
    // The full height is 18 rows of 24, four separators of 10 and a top margin of 4, together 476.
    // An area 400 high gives 396 / 476, about 0.83. The factor never exceeds 1, so a tall area
    // does not spread the rows, and never falls below 0.7.
    const double squeeze = std::min(1.0, std::max(0.7, (area.Height() - 4) / double(kRowsHeight)));
    int dy = 4;
    // Scales only the position, not the control's height, and rounds to the nearest pixel: at 0.83
    // an offset of 28 becomes 23.
    auto at = [&] { return area.top + static_cast<int>(dy * squeeze + 0.5); };
    // Puts a control at the current row without moving on, so several calls can share a row until
    // row() or line() advances it. The id must belong to a control of the dialog.
    auto place = [&](int id, int dx, int w, int hh = kRowHeight) {
        GetDlgItem(id)->MoveWindow(x + dx, at(), w, hh);
    };
    auto row = [&] { dy += 24; };
    auto line = [&](int id) {
        place(id, 0, width, 10);
        dy += 10;
    };
    // The fixed cell size and the grid share the top two rows.
    place(kPrintSizeComboId, 0, width);
    // No row() comes between the size combo and these, so they lie on top of each other; the same
    // holds for the orientation radios and the columns below.
    place(kPrintRowsLabelId, 0, labelWidth);
    place(kPrintRowsId, valueX, valueWidth);
    row();
    place(kPrintPortraitId, 0, width / 2);
    // The second half takes what the first leaves, so an odd width loses no pixel: 201 splits into
    // 100 and 101.
    place(kPrintLandscapeId, width / 2, width - width / 2);
    place(kPrintColumnsLabelId, 0, labelWidth);
    place(kPrintColumnsId, valueX, valueWidth);
    row();
    place(kPrintCellSizeLabelId, 0, labelWidth);
    place(kPrintCellSizeId, valueX, valueWidth);
    row();
    place(kPrintPerPageId, 0, width);
    row();
    line(kPrintLine1Id);
    place(kPrintCaptionLabelId, 0, labelWidth);
    place(kPrintCaptionId, valueX, valueWidth);
    row();
    place(kPrintGapLabelId, 0, labelWidth);
    place(kPrintGapId, valueX, std::min(valueWidth, 60));
    row();
    line(kPrintLine2Id);
    for (int id : kPrintFitIds) {
        place(id, 0, width);
        row();
    }
    place(kPrintAlignLabelId, 0, labelWidth);
    place(kPrintAlignId, valueX, valueWidth);
    row();
    place(kPrintDpiId, valueX, valueWidth);
    row();
    line(kPrintLine3Id);
    place(kPrintBordersId, 0, width);
    row();
    place(kPrintPhotoFlagId, 0, width);
    row();
    // The row is divided from its right end: the reset button takes the last 46 pixels, the value
    // 36 before it after a gap of 4, and the label the rest.
    place(kPrintFactorLabelId, 0, width - 90);
    place(kPrintFactorValueId, width - 86, 36);
    place(kPrintFactorResetId, width - 46, 46);
    row();
    place(kPrintFactorSliderId, 0, width);
    row();
    line(kPrintLine4Id);
    // The two halves leave 4 pixels between them: at a width of 200 they cover 0 to 98 and 102 to
    // 200.
    place(kPrintTone101Id, 0, width / 2 - 2, 22);
    place(kPrintTone102Id, width / 2 + 2, width - width / 2 - 2, 22);
    row();
    place(kPrintResetAllId, 0, width, 22);
    // The spin sits at the right edge of its moved edit again.
    m_gapSpin.SetBuddy(&m_gapEdit);
}
