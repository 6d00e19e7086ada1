// CCombinePage: the controls' set-up and texts, the value controls, the enabling and the layout.
#include <algorithm>

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "layout/CombinePage.h"
#include "layout/FixedSizeDlg.h"

namespace {

// The string is returned by value, so a Text(...).c_str() passed straight to a call lives until
// that call has returned, but the pointer must not be kept.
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
    {kCombinePictureMenuId, 187, "Combine.Tip.PictureMenu"},
    {kCombineTextureId, 185, "Combine.Tip.Texture"},
    {kCombineFullScreenId, 171, "Combine.Tip.FullScreen"},
    {kCombineRemoveSelectedId, 237, "Combine.Tip.RemoveSelected"},
    {kCombineRemoveAllId, 226, "Combine.Tip.RemoveAll"},
    {kCombineFavouriteFrameId, 169, "Combine.Tip.FavouriteFrame"},
};

// The buttons with a caption and their tool tips.
struct CaptionRow {
    int id;
    const char* caption;
    const char* tip;
};
// SetTexts skips a row whose id does not give a CToolTipButton, so a button added here has to be
// of that class to receive its caption.
constexpr CaptionRow kCaptionRows[] = {
    {kCombineAddMenuId, "Combine.Button.Add", "Combine.Tip.Add"},
    {kCombineSaveId, "Combine.Button.Save", "Combine.Tip.Save"},
    {kCombineEditorId, "Combine.Button.Editor", "Combine.Tip.Editor"},
    {kCombineChooseFrameId, "Combine.Button.Frame", "Combine.Tip.Frame"},
};

struct LabelRow {
    int id;
    const char* key;
};
constexpr LabelRow kLabelRows[] = {
    {kCombinePictureSizeLabelId, "Combine.Label.PictureSize"},
    {kCombineCellSizeLabelId, "Combine.Label.CellSize"},
    {kCombineScaleLabelId, "Combine.Label.Scale"},
    {kCombineMarginLabelId, "Combine.Label.Margin"},
    {kCombineGapLabelId, "Combine.Label.Gap"},
    {kCombineBorderLabelId, "Combine.Label.Border"},
    {kCombineBackColourLabelId, "Combine.Label.Background"},
    {kCombineCaptionHeightLabelId, "Combine.Label.CaptionHeight"},
    {kCombineCaptionColourLabelId, "Combine.Label.CaptionColour"},
    {kCombineHAlignLabelId, "Combine.Label.HAlign"},
    {kCombineVAlignLabelId, "Combine.Label.VAlign"},
    {kCombineColumnsLabelId, "Combine.Label.Columns"},
    {kCombineZoomLabelId, "Combine.Label.Zoom"},
    {kCombineFit0Id, "Combine.Fit.0"},
    {kCombineFit1Id, "Combine.Fit.1"},
    {kCombineFit2Id, "Combine.Fit.2"},
    {kCombineFit3Id, "Combine.Fit.3"},
};

// The number edits: id, spin, lower and upper bound.
struct NumberRow {
    int id;
    int spin;
    int low;
    int high;
};
// The order margin, gap, border, caption height is fixed. ShowCanvasValues and UpdateControls pair
// row i with entry i of their local values arrays, so a row moved here has to be moved there too.
constexpr NumberRow kNumberRows[] = {
    {kCombineMarginId, kCombineMarginSpinId, 0, CCombinePage::kMaxSpacing},
    {kCombineGapId, kCombineGapSpinId, CCombinePage::kMinGap, CCombinePage::kMaxSpacing},
    {kCombineBorderId, kCombineBorderSpinId, 0, CCombinePage::kMaxSpacing},
    {kCombineCaptionHeightId, kCombineCaptionHeightSpinId, 0, CCombinePage::kMaxSpacing},
};

// The number of a number edit: thousands separators and blanks dropped, within the bounds.
int ReadNumber(CWnd* edit, int low, int high) {
    const std::string digits = RemoveChars(edit->GetWindowText(), ", ");
    return std::clamp(StringToInt(digits), low, high);
}

// The order of the keys matters: the entry's index is the number handed to the canvas. Emptying
// the list first lets the texts be set again without doubling the entries, but it also drops the
// selection, which ShowCanvasValues or UpdateControls has to restore.
void FillCombo(CComboBox& combo, std::initializer_list<const char*> keys) {
    combo.ResetContent();
    for (const char* key : keys)
        combo.AddString(Text(key).c_str());
}

}  // namespace

// Needs the dialog's controls to exist already. The ranges are set here so that the later SetPos
// and SetPos32 calls in ShowCanvasValues are not cut to a control's default range.
void CCombinePage::SetUpControls() {
    for (const SkinRow& row : kSkinRows)
        CSkinButton::SetUpPictureButton(GetDlgItem(row.id), CSkinButton::HotTrack, row.bitmap, Text(row.tip));
    for (const NumberRow& row : kNumberRows) {
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(row.spin));
        spin->SetBuddy(GetDlgItem(row.id));
        spin->SetRange32(row.low, row.high);
    }
    m_scaleSlider.SetRange(10, 300);
    m_zoomSlider.SetRange(10, 100);
    // The limit applies to what the user types or pastes; text set by the program, such as the
    // number with its translated percent suffix, is not shortened by it.
    m_scaleEdit.SetLimitText(5);
    for (CSeparatorStatic& line : m_lines)
        SetWindowTextStr(&line, "");
    SetWindowTextStr(&m_settingsBack, "");
}

void CCombinePage::SetTexts() {
    for (const CaptionRow& row : kCaptionRows) {
        // A missing control and one of another class both give null here, so either is passed over
        // instead of being called through a wrong type.
        auto* button = dynamic_cast<CToolTipButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        SetWindowTextStr(button, Text(row.caption));
        button->SetToolTipText(Text(row.tip).c_str(), true);
    }
    for (const LabelRow& row : kLabelRows)
        SetWindowTextStr(GetDlgItem(row.id), Text(row.key));
    // The tabs are rebuilt from nothing, so a second call replaces the texts. Their indices are
    // the canvas's mode numbers: OnModeChanged passes the selected index on unchanged.
    m_modeTabs.DeleteAllItems();
    m_modeTabs.InsertItem(0, Text("Combine.Mode.Stack").c_str());
    m_modeTabs.InsertItem(1, Text("Combine.Mode.Strip").c_str());
    m_modeTabs.InsertItem(2, Text("Combine.Mode.Grid").c_str());
    FillCombo(m_sizeRuleCombo,
              {"Combine.Rule.0", "Combine.Rule.1", "Combine.Rule.2", "Combine.Rule.3", "Combine.Rule.4"});
    FillCombo(m_hAlignCombo, {"Combine.Align.Left", "Combine.Align.Centre", "Combine.Align.Right"});
    FillCombo(m_vAlignCombo, {"Combine.Align.Top", "Combine.Align.Middle", "Combine.Align.Bottom"});
    m_columnsCombo.ResetContent();
    // Entry 0 is "1", so the index is one less than the number of columns; the code that reads or
    // sets this combo converts between the two.
    for (int k = 1; k <= kMaxColumns; ++k)
        m_columnsCombo.AddString(IntToString(k).c_str());
}

// Every control shows the canvas's value.
void CCombinePage::ShowCanvasValues() {
    m_modeTabs.SetCurSel(m_canvas.GetMode());
    m_sizeRuleCombo.SetCurSel(m_canvas.GetSizeRule());
    m_hAlignCombo.SetCurSel(m_canvas.GetHAlign());
    m_vAlignCombo.SetCurSel(m_canvas.GetVAlign());
    // Clamping comes before the subtraction, so a column count of 0 selects entry 0 rather than
    // clearing the selection with -1; 3 columns select entry 2.
    m_columnsCombo.SetCurSel(std::clamp(m_canvas.GetColumns(), 1, kMaxColumns) - 1);
    for (int i = 0; i < 4; ++i)
        m_fitButtons[i].SetCheck(i == m_canvas.GetFitMode() ? BST_CHECKED : BST_UNCHECKED);
    const int values[4] = {m_canvas.GetMargin(), m_canvas.GetGap(), m_canvas.GetBorderWidth(),
                           m_canvas.GetCaptionHeight()};
    for (int i = 0; i < 4; ++i) {
        // The spin comes first and the edit last, so the edit ends up with the text written here
        // whatever the spin has put into it.
        static_cast<CSpinButtonCtrl*>(GetDlgItem(kNumberRows[i].spin))->SetPos32(values[i]);
        SetWindowInt(GetDlgItem(kNumberRows[i].id), values[i]);
    }
    m_backColourButton.SetColor(m_canvas.GetBackgroundColor());
    m_captionColourButton.SetColor(m_canvas.GetTextColor());
    m_scaleSlider.SetPos(m_canvas.GetScale());
    m_zoomSlider.SetPos(m_canvas.GetZoom());
}

// Gathers the canvas's settings, the strip's number of items and its selection into one snapshot,
// so that every enabling decision in a single update rests on the same state.
CombineControlState CCombinePage::GetControlState() const {
    CombineControlState s;
    s.ok = m_canvas.CanRender();
    s.mode = m_canvas.GetMode();
    s.sizeRule = m_canvas.GetSizeRule();
    s.fitMode = m_canvas.GetFitMode();
    s.captionHeight = m_canvas.GetCaptionHeight();
    s.itemCount = m_stripModel.GetCount();
    s.selectedCount = m_strip.GetSelectedCount();
    return s;
}

// The common last step of most handlers here. It reads everything back from the canvas instead of
// trusting the control that changed, so a handler must store its value in the canvas before
// calling this.
void CCombinePage::UpdateControls() {
    // Change messages can arrive while the dialog is still being built, when the controls and the
    // canvas are not ready to be queried.
    if (!m_initialised)
        return;
    const CombineControlState s = GetControlState();
    for (int id : CombineGovernedControls()) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            continue;
        control->EnableWindow(IsCombineControlEnabled(id, s));
        // The mode alone decides visibility, so a grid-only row is hidden outside the grid even
        // while the layout has failed; the other governed controls stay visible and are merely
        // greyed.
        control->ShowWindow(IsCombineControlShown(id, s.mode) ? SW_SHOW : SW_HIDE);
    }
    // Stays empty when nothing can be rendered, which clears the size left from an earlier layout.
    // Mode 0 prints the width alone, mode 1 the height alone, and the grid both.
    std::string cell;
    if (s.ok) {
        const int w = m_canvas.GetCellWidth();
        const int h = m_canvas.GetCellHeight();
        if (s.mode == 0)
            cell = FormatString(Text("Combine.CellWidth"), w);
        else if (s.mode == 1)
            cell = FormatString(Text("Combine.CellHeight"), h);
        else
            cell = FormatString(Text("Combine.CellSize"), w, h);
    }
    SetWindowTextStr(&m_cellSizeText, cell);
    // Rewriting the text during typing would move the caret and put the suffix back after each
    // key. OnScaleEditFocusLost writes the full text once the user leaves.
    if (!HasFocus(&m_scaleEdit))
        SetWindowTextStr(&m_scaleEdit, IntToString(m_canvas.GetScale()) + Text("Combine.PercentSuffix"));
    SetWindowTextStr(&m_pictureSizeText, FormatString(Text("Combine.PictureSize"), m_canvas.GetPictureWidth(),
                                                      m_canvas.GetPictureHeight()));
    SetWindowTextStr(&m_zoomText, IntToString(m_canvas.GetZoom()) + Text("Combine.PercentSuffix"));
    // The choices show the canvas's values (setting them sends no notification).
    if (m_modeTabs.GetCurSel() != s.mode)
        m_modeTabs.SetCurSel(s.mode);
    // While the list is open its selection follows the user's highlight, so it must not be pulled
    // back to the stored rule.
    if (!m_sizeRuleCombo.GetDroppedState() && m_sizeRuleCombo.GetCurSel() != s.sizeRule)
        m_sizeRuleCombo.SetCurSel(s.sizeRule);
    m_hAlignCombo.SetCurSel(m_canvas.GetHAlign());
    m_vAlignCombo.SetCurSel(m_canvas.GetVAlign());
    m_columnsCombo.SetCurSel(std::clamp(m_canvas.GetColumns(), 1, kMaxColumns) - 1);
    for (int i = 0; i < 4; ++i)
        m_fitButtons[i].SetCheck(i == s.fitMode ? BST_CHECKED : BST_UNCHECKED);
    // The number edits show the canvas's values unless the user is typing in them.
    const int values[4] = {m_canvas.GetMargin(), m_canvas.GetGap(), m_canvas.GetBorderWidth(),
                           m_canvas.GetCaptionHeight()};
    for (int i = 0; i < 4; ++i) {
        CWnd* edit = GetDlgItem(kNumberRows[i].id);
        CWnd* spin = GetDlgItem(kNumberRows[i].spin);
        // The spin's focus counts as well, since its arrows change the edit. The comparison avoids
        // a needless rewrite, which would send another change message.
        if (!HasFocus(edit) && !HasFocus(spin) && GetWindowInt(edit) != values[i])
            SetWindowInt(edit, values[i]);
    }
    // With several photos selected the edit shows the name of the first one, the same one
    // OnNameEdited writes to. A negative index means there is none, and the edit is emptied.
    const int first = m_strip.GetFirstSelected();
    if (!HasFocus(&m_nameEdit))
        SetWindowTextStr(&m_nameEdit, s.selectedCount > 0 && first >= 0 ? m_canvas.GetItemName(first) : "");
}

// ---- Value controls -----------------------------------------------------------------------------------

void CCombinePage::OnModeChanged(NMHDR*, LRESULT* result) {
    m_canvas.SetMode(m_modeTabs.GetCurSel());
    UpdateControls();
    if (result)
        *result = 0;
}

// Rule 0 is the one that needs extra input. Its size is stored before the rule is switched, so the
// canvas already has the dimensions when the rule takes effect.
void CCombinePage::ChooseSizeRule(int rule) {
    if (rule == 0) {
        CFixedSizeDlg dialog(m_canvas.GetFixedWidth(), m_canvas.GetFixedHeight(), this);
        if (dialog.DoModal() != IDOK) {
            // The combo already shows the new choice when the dialog opens, so cancelling has to
            // put back the rule the canvas still uses. Neither the size nor the rule has changed
            // at this point.
            m_sizeRuleCombo.SetCurSel(m_canvas.GetSizeRule());
            return;
        }
        m_canvas.SetFixedSize(dialog.GetWidth(), dialog.GetHeight());
    }
    m_canvas.SetSizeRule(rule);
}

void CCombinePage::OnComboChanged(UINT id) {
    switch (id) {
        case kCombineSizeRuleId:
            ChooseSizeRule(m_sizeRuleCombo.GetCurSel());
            break;
        case kCombineHAlignId:
            m_canvas.SetHAlign(m_hAlignCombo.GetCurSel());
            break;
        case kCombineVAlignId:
            m_canvas.SetVAlign(m_vAlignCombo.GetCurSel());
            break;
        case kCombineColumnsId:
            m_canvas.SetColumns(m_columnsCombo.GetCurSel() + 1);
            break;
        default:
            return;
    }
    UpdateControls();
}

void CCombinePage::OnFitClicked(UINT id) {
    // The mode is the position in this array, not a difference of ids, because the ids have a gap:
    // the last is 1552 and the first 1548, which would give 4 instead of 3.
    const int fitIds[4] = {kCombineFit0Id, kCombineFit1Id, kCombineFit2Id, kCombineFit3Id};
    const auto at = std::find(std::begin(fitIds), std::end(fitIds), static_cast<int>(id));
    if (at == std::end(fitIds))
        return;
    m_canvas.SetFitMode(static_cast<int>(at - std::begin(fitIds)));
    UpdateControls();
}

// Only what the user types counts: the program's own texts (and the spins' echo) come without the focus.
void CCombinePage::OnNumberEdited(UINT id) {
    CWnd* edit = GetDlgItem(id);
    CWnd* spin = nullptr;
    for (const NumberRow& row : kNumberRows) {
        if (row.id != static_cast<int>(id))
            continue;
        spin = GetDlgItem(row.spin);
        if (!HasFocus(edit) && !HasFocus(spin))
            return;
        // The bounds come from the matching row, so the edit and its spin share one range.
        // UpdateControls leaves the focused edit's text as typed, even when the value was clamped.
        const int value = ReadNumber(edit, row.low, row.high);
        if (id == kCombineMarginId)
            m_canvas.SetMargin(value);
        else if (id == kCombineGapId)
            m_canvas.SetGap(value);
        else if (id == kCombineBorderId)
            m_canvas.SetBorderWidth(value);
        else
            m_canvas.SetCaptionHeight(value);
        UpdateControls();
        return;
    }
}

void CCombinePage::OnNameEdited() {
    // UpdateControls also writes this edit when the selection changes. Without the focus test that
    // text would come back here as if the user had typed it.
    if (!HasFocus(&m_nameEdit))
        return;
    const int first = m_strip.GetFirstSelected();
    if (first >= 0)
        m_canvas.SetItemName(first, m_nameEdit.GetWindowText());
}

void CCombinePage::OnScaleEdited() {
    if (!HasFocus(&m_scaleEdit))
        return;
    const std::string digits = RemoveChars(m_scaleEdit.GetWindowText(), ", %");
    const int value = StringToInt(digits);
    // A value out of range is ignored, not clamped, so the picture does not jump to a bound while
    // a number is half typed. The percent sign is stripped beforehand, so "150%" counts as 150.
    if (digits.empty() || value < kMinScale || value > kMaxScale)
        return;
    m_canvas.SetScale(value);
    // UpdateControls does not move the sliders, so the thumb has to be brought to the typed value
    // here.
    m_scaleSlider.SetPos(value);
    UpdateControls();
}

// Replaces whatever was left in the edit, including an empty or rejected entry, with the scale the
// canvas really uses.
void CCombinePage::OnScaleEditFocusLost() {
    SetWindowTextStr(&m_scaleEdit, IntToString(m_canvas.GetScale()) + Text("Combine.PercentSuffix"));
}

// The buttons' ids arrive in the message's first parameter. No UpdateControls is needed, since no
// enabling rule or text depends on the colours.
LRESULT CCombinePage::OnColourChanged(WPARAM id, LPARAM) {
    if (id == kCombineBackColourId)
        m_canvas.SetBackgroundColor(m_backColourButton.GetColor());
    else if (id == kCombineCaptionColourId)
        m_canvas.SetTextColor(m_captionColourButton.GetColor());
    return 0;
}

// The sliders follow the thumb while it is dragged (only the focused slider: the program's own SetPos
// sends nothing) and at the end of every change.
void CCombinePage::OnHScroll(UINT code, UINT, CScrollBar* bar) {
    // MFC hands a slider over through the scroll bar parameter. The pointer is used as a plain
    // CWnd, for the focus test and for comparing addresses, and no CScrollBar member may be called
    // on it.
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    const bool take = code == TB_ENDTRACK || (code == TB_THUMBTRACK && HasFocus(slider));
    if (!take)
        return;
    if (slider == &m_scaleSlider) {
        m_canvas.SetScale(m_scaleSlider.GetPos());
        UpdateControls();
    } else if (slider == &m_zoomSlider) {
        m_canvas.SetZoom(m_zoomSlider.GetPos());
        UpdateControls();
    }
}

// For zoom changes that do not come from the slider: the canvas, the thumb and the text beside it
// are brought to the same value.
void CCombinePage::SetZoomEverywhere(int zoom) {
    m_canvas.SetZoom(zoom);
    m_zoomSlider.SetPos(zoom);
    UpdateControls();
}

// ---- Layout -------------------------------------------------------------------------------------------

void CCombinePage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (cx > 0 && cy > 0)
        Layout();
}

void CCombinePage::Layout() {
    // WM_SIZE already arrives while the dialog is being created, before there are child windows to
    // move.
    if (!m_initialised || !m_strip.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    if (W <= 0 || H <= 0)
        return;
    const int P = m_panel.GetSafeHwnd() ? m_panel.GetWidth() : 0;
    // X is the left edge of the settings column, which is kept at the right border. In a narrow
    // window it stops at P + 4, so the column runs off the right side instead of covering the
    // panel.
    const int X = std::max(P + 4, W - kSettingsWidth);
    if (m_panel.GetSafeHwnd())
        m_panel.MoveWindow(0, 0, P, H);
    m_strip.MoveWindow(P + 4, 0, X - 5 - (P + 4), kStripHeight);
    m_canvas.MoveWindow(P + 4, kStripHeight + 5, X - 5 - (P + 4), std::max(1, H - 22 - (kStripHeight + 5)));

    const int y = H - kStatusHeight;
    // Centres the zoom row in the space right of the panel. With W = 1000 and P = 200 the spare
    // half is (1000 - 200 - 498) / 2 = 151, so d = 355; with no spare room the row starts at P +
    // 4.
    const int d = P + 4 + std::max(0, (W - P - 498) / 2);
    GetDlgItem(kCombineZoomLabelId)->MoveWindow(d, y, 120, kStatusHeight);
    m_zoomSlider.MoveWindow(d + 125, y, 90, kStatusHeight);
    m_zoomText.MoveWindow(d + 220, y, 40, kStatusHeight);
    m_textureButton.MoveWindow(d + 265, y, 20, 20);
    m_fullScreenButton.MoveWindow(d + 287, y, 20, 20);

    const int columnX = X + 5;
    // Starting at X + 5, this width ends the buttons at W - 44, two pixels before the small
    // buttons at W - 42. The lower limit of 1 keeps the width positive in a narrow window.
    const int buttonWidth = std::max(1, W - X - 49);
    m_addButton.MoveWindow(columnX, 0, buttonWidth, 25);
    m_saveButton.MoveWindow(columnX, 27, buttonWidth, 25);
    m_editorButton.MoveWindow(columnX, 54, buttonWidth, 25);
    const int smallX = std::max(W - 42, X + 5);
    m_removeSelectedButton.MoveWindow(smallX, 0, 20, 20);
    m_pictureMenuButton.MoveWindow(smallX, 27, 20, 20);
    m_removeAllButton.MoveWindow(std::max(W - 20, X + 5), 0, 20, 20);

    // The tab control has to be moved before LayoutSettings runs, because that function reads the
    // tab's new rectangle to place the rows.
    m_modeTabs.MoveWindow(X, 94, kSettingsWidth, std::max(1, H - 22 - 94));
    LayoutSettings();
    Invalidate();
}

// The settings rows inside the tab's display area.
void CCombinePage::LayoutSettings() {
    CRect area;
    m_modeTabs.GetWindowRect(&area);
    // GetWindowRect gives screen coordinates while MoveWindow on a child expects the dialog's own;
    // AdjustRect then shrinks the tab's rectangle to the part below its headers.
    ScreenToClient(&area);
    m_modeTabs.AdjustRect(FALSE, &area);
    m_settingsBack.MoveWindow(area.left, area.top, area.Width(), area.Height());
    const int x = area.left + 3;
    const int top = area.top;
    // The rows are laid out for an area of kRowsHeight; a shorter area draws them closer together.
    constexpr int kRowsHeight = 545;
    // An area 438 high gives (438 - 2) / 545 = 0.8, so the row at 259 moves to 207. The factor
    // never exceeds 1, so a tall area leaves the rows at their full spacing, and it never falls
    // below 0.5.
    const double squeeze = std::min(1.0, std::max(0.5, (area.Height() - 2) / double(kRowsHeight)));
    // Only the vertical offset is scaled; widths, heights and horizontal offsets stay as given.
    // The control is used without a null check, so each id placed must exist in the dialog.
    auto place = [&](int id, int dx, int dy, int w, int h = 20) {
        dy = static_cast<int>(dy * squeeze + 0.5);
        GetDlgItem(id)->MoveWindow(x + dx, top + dy, w, h);
    };
    place(kCombinePictureSizeLabelId, 0, 6, 60);
    place(kCombinePictureSizeId, 63, 6, 97);
    place(kCombineCellSizeLabelId, 0, 38, 60);
    place(kCombineCellSizeId, 63, 38, 97);
    place(kCombineSizeRuleId, 0, 60, 160);
    place(kCombineScaleSliderId, 60, 87, 100);
    place(kCombineScaleLabelId, 0, 109, 110);
    place(kCombineScaleEditId, 113, 109, 47);
    place(kCombineLine1Id, 0, 131, 160, 10);
    // Each row holds the label, the edit and their shared vertical offset before scaling.
    const int rows[3][3] = {{kCombineMarginLabelId, kCombineMarginId, 146},
                            {kCombineGapLabelId, kCombineGapId, 168},
                            {kCombineBorderLabelId, kCombineBorderId, 190}};
    for (const auto& row : rows) {
        place(row[0], 0, row[2], 110);
        place(row[1], 113, row[2], 47);
    }
    place(kCombineBackColourLabelId, 0, 212, 110);
    place(kCombineBackColourId, 113, 212, 47);
    place(kCombineFavouriteFrameId, 88, 234, 20, 20);
    place(kCombineChooseFrameId, 113, 234, 47);
    place(kCombineCaptionHeightLabelId, 0, 259, 110);
    place(kCombineCaptionHeightId, 113, 259, 47);
    place(kCombineCaptionColourLabelId, 0, 281, 110);
    place(kCombineCaptionColourId, 113, 281, 47);
    place(kCombineNameId, 0, 303, 160);
    place(kCombineLine2Id, 0, 325, 160, 10);
    const int fitIds[4] = {kCombineFit0Id, kCombineFit1Id, kCombineFit2Id, kCombineFit3Id};
    // The offsets are 340, 362, 384 and 406; the last button ends at 426 before scaling, just
    // above the alignment row at 433.
    for (int i = 0; i < 4; ++i)
        place(fitIds[i], 0, 340 + 22 * i, 165);
    place(kCombineHAlignLabelId, 0, 433, 90);
    place(kCombineHAlignId, 93, 433, 67);
    place(kCombineVAlignLabelId, 0, 458, 90);
    place(kCombineVAlignId, 93, 458, 67);
    place(kCombineLine3Id, 0, 483, 160, 10);
    place(kCombineColumnsLabelId, 0, 498, 90);
    place(kCombineColumnsId, 93, 498, 67);
    place(kCombineLine4Id, 0, 523, 160, 10);
    // The spins sit at the right edge of their moved edits again.
    for (const NumberRow& row : kNumberRows)
        static_cast<CSpinButtonCtrl*>(GetDlgItem(row.spin))->SetBuddy(GetDlgItem(row.id));
}
