// The slider-and-choice filter dialogs and the quick-look list.
#include "effects/ChoiceFilterDlgs.h"

#include <exception>
#include <string>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "effects/DialogParts.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "imaging/ops/Presets.h"
#include "platform/window/Input.h"

namespace choice {

// The choice is the index in the direction box, so the cases follow the order of kDirectionKeys: 0
// sets both flags, 1 the first alone. Everything else, including the -1 of an empty selection,
// sets the second alone, so the flags are never both zero.
Flags FlagsOfChoice(int choice) {
    if (choice == 0)
        return {1, 1};
    if (choice == 1)
        return {1, 0};
    return {0, 1};
}

// The list is stored row by row, with the columns running fastest. With three columns, index 7 is
// row 2, column 1. The index must not be negative; UpdatePreview checks that before calling.
ListEntry EntryOfIndex(int index) {
    return {index / kListColumns, index % kListColumns};
}

// The clamp keeps the table lookup in bounds: a negative row gives the first group, one past the
// end gives the last.
int RowParameter(int row) {
    return imaging::kEffectPresetGroups[Clamp(row, 0, kListRows - 1)];
}

}  // namespace choice

namespace {

using dialogparts::AddComboRow;
using dialogparts::AddSliderRow;
using dialogparts::RangeLabel;
using dialogparts::SetSlider;
using dialogparts::SetStandardTexts;

// The three direction texts; the colour dialogs' graduated filter names its modes with the last two.
const char* const kDirectionKeys[3] = {"Effects.Direction.Both", "Effects.Direction.Horizontal",
                                       "Effects.Direction.Vertical"};

// The order in which the texts are added fixes the indices that FlagsOfChoice interprets. Entry 0
// is selected, which matches the two flags the dialogs set to 1 at the start.
void FillDirections(CComboBox& box) {
    box.ResetContent();
    for (const char* key : kDirectionKeys)
        box.AddString(EffectText(key));
    box.SetCurSel(0);
}

// ---- templates

const DialogTemplate& Filter41Template() {
    using D = CFilter41Dlg;
    // Built on first use and kept for later dialogs, like the other templates here. Each row
    // helper returns the y for the next row, so a row can be inserted without moving the ones
    // below by hand.
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Frosted Glass", .cx = 250};
        int y = AddSliderRow(made, D::kLabel1Id, D::kSlider1Id, D::kValue1TextId, 7);
        y = AddSliderRow(made, D::kLabel2Id, D::kSlider2Id, D::kValue2TextId, y);
        y = AddComboRow(made, D::kChoiceLabelId, D::kChoiceId, y);
        dialogparts::AddButtonRow(made, y + 4, 0, true);
        return made;
    }();
    return t;
}

const DialogTemplate& Filter45Template() {
    using D = CFilter45Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Engraving", .cx = 250};
        // A single slider row and the direction box. The captions here are only placeholders,
        // since OnInitDialog sets the texts that are shown.
        int y = AddSliderRow(made, D::kLabelId, D::kSliderId, D::kValueTextId, 7);
        y = AddComboRow(made, D::kChoiceLabelId, D::kChoiceId, y);
        dialogparts::AddButtonRow(made, y + 4, 0, true);
        return made;
    }();
    return t;
}

const DialogTemplate& Filter46Template() {
    using D = CFilter46Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Glowing Edges", .cx = 250};
        int y = AddSliderRow(made, D::kLabel1Id, D::kSlider1Id, D::kValue1TextId, 7);
        y = AddSliderRow(made, D::kLabel2Id, D::kSlider2Id, D::kValue2TextId, y);
        // This box is added directly, so y isn't moved on for it. The 18 added below covers its
        // height of 10 and leaves a gap of 8 above the buttons.
        made.controls.push_back({"BUTTON", D::kNeonId, "", 7, y, 236, 10, WS_TABSTOP | BS_AUTOCHECKBOX});
        dialogparts::AddButtonRow(made, y + 18, 0, true);
        return made;
    }();
    return t;
}

const DialogTemplate& Filter59Template() {
    using D = CFilter59Dlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Soft Glow", .cx = 250};
        int y = AddSliderRow(made, D::kLabelId, D::kSliderId, D::kValueTextId, 7);
        y = AddComboRow(made, D::kChoiceLabelId, D::kChoiceId, y);
        dialogparts::AddButtonRow(made, y + 4, 0, true);
        return made;
    }();
    return t;
}

const DialogTemplate& EffectListTemplate() {
    using D = CEffectListDlg;
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Quick Looks", .cx = 200};
        // LBS_NOTIFY is what makes the list report a new selection; without it the preview
        // wouldn't follow. There is no sorting style, and there must be none: EntryOfIndex relies
        // on entries staying in the order they were added. The list ends at 157, 6 above the
        // buttons.
        made.controls.push_back(
            {"LISTBOX", D::kListId, "", 7, 7, 186, 150, WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY});
        dialogparts::AddButtonRow(made, 163, 0, true);
        return made;
    }();
    return t;
}

}  // namespace

// ---- CFilter41Dlg

CFilter41Dlg::CFilter41Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Filter41Template(), parent) {}

// Ties each control id in the template to its member. An id used here but absent from the template
// would leave its member without a window.
void CFilter41Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kChoiceId, choiceBox);
    DDX_Control(dx, kValue2TextId, value2Text);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kValue1TextId, value1Text);
    DDX_Control(dx, kSlider1Id, slider1);
}

BOOL CFilter41Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    // Has to come before UpdatePreview. An empty box reports -1, which FlagsOfChoice would turn
    // into the second flag alone instead of both.
    FillDirections(choiceBox);
    // The dialog opens with fixed defaults, not with stored settings. The members are set first,
    // then copied to the sliders, and UpdatePreview reads them back from there.
    value1 = value2 = kDefault;
    a = b = 1;
    SetSlider(slider1, kLow, kHigh, value1);
    SetSlider(slider2, kLow, kHigh, value2);
    SetStandardTexts(this, FilterKey(41, "Caption"));
    SetWindowTextStr(GetDlgItem(kLabel1Id), RangeLabel(FilterKey(41, "Label1"), kLow, kHigh));
    SetWindowTextStr(GetDlgItem(kLabel2Id), RangeLabel("Effects.Size", kLow, kHigh));
    SetWindowTextStr(GetDlgItem(kChoiceLabelId), EffectText("Effects.Direction"));
    // Comes after the ranges, positions and choice are in place because it takes its input from
    // the controls. It also writes the first value texts, so it is needed even when there is no
    // view to preview in.
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Brings members and texts up to date without filtering, so it can be used during a drag as well
// as at the start of UpdatePreview.
void CFilter41Dlg::ReadValues() {
    value1 = slider1.GetPos();
    value2 = slider2.GetPos();
    SetWindowTextStr(&value1Text, IntToString(value1));
    SetWindowTextStr(&value2Text, IntToString(value2));
}

// Sliders and direction are read before the check for a view, so the members match the controls
// even when nothing can be previewed. In that case the preview box is only greyed out.
void CFilter41Dlg::UpdatePreview() {
    ReadValues();
    const choice::Flags flags = choice::FlagsOfChoice(choiceBox.GetCurSel());
    a = flags.a;
    b = flags.b;
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    // The filter call is handed over as a function that reads the members when it runs, so they
    // must be up to date before this line.
    PreviewResult([&] { resultImage.Filter41(value1, value2, a, b); });
}

// The helper gets two callbacks, the full preview and the cheap reread. When it returns false, the
// message goes on to the base class.
void CFilter41Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::HandleSliderScroll(
            code, bar, {&slider1, &slider2}, [this] { UpdatePreview(); }, [this] { ReadValues(); }))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

// The map is built once, and it is given the base class's map to link to. A new control that
// should react to the user needs its entry here.
const MessageMap* CFilter41Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::CbnSelChange(kChoiceId, &CFilter41Dlg::OnChoiceChanged),
                                    on::BnClicked(kPreviewId, &CFilter41Dlg::OnPreviewBoxClicked),
                                });
    return &map;
}

// ---- CFilter45Dlg

CFilter45Dlg::CFilter45Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Filter45Template(), parent) {}

void CFilter45Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kChoiceId, choiceBox);
    DDX_Control(dx, kValueTextId, valueText);
    DDX_Control(dx, kSliderId, slider);
}

BOOL CFilter45Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    FillDirections(choiceBox);
    // Value and flags start at the same state as the controls: the default slider position and the
    // direction entry for both.
    value = kDefault;
    a = b = 1;
    SetSlider(slider, kLow, kHigh, value);
    SetStandardTexts(this, FilterKey(45, "Caption"));
    SetWindowTextStr(GetDlgItem(kLabelId), RangeLabel("Effects.Size", kLow, kHigh));
    SetWindowTextStr(GetDlgItem(kChoiceLabelId), EffectText("Effects.Direction"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter45Dlg::ReadValues() {
    value = slider.GetPos();
    SetWindowTextStr(&valueText, IntToString(value));
}

// The direction isn't kept as an index but split into two flags on each update. Choosing the
// second entry, index 1, calls Filter45 with value, 1 and 0; the third calls it with value, 0 and
// 1.
void CFilter45Dlg::UpdatePreview() {
    ReadValues();
    const choice::Flags flags = choice::FlagsOfChoice(choiceBox.GetCurSel());
    a = flags.a;
    b = flags.b;
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewResult([&] { resultImage.Filter45(value, a, b); });
}

// The same split as in the two-slider dialogs: one callback filters, the other just updates the
// number beside the slider.
void CFilter45Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::HandleSliderScroll(
            code, bar, {&slider}, [this] { UpdatePreview(); }, [this] { ReadValues(); }))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

const MessageMap* CFilter45Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::CbnSelChange(kChoiceId, &CFilter45Dlg::OnChoiceChanged),
                                    on::BnClicked(kPreviewId, &CFilter45Dlg::OnPreviewBoxClicked),
                                });
    return &map;
}

// ---- CFilter46Dlg

CFilter46Dlg::CFilter46Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Filter46Template(), parent) {}

void CFilter46Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kNeonId, neonBox);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kValue2TextId, value2Text);
    DDX_Control(dx, kValue1TextId, value1Text);
    DDX_Control(dx, kSlider2Id, slider2);
    DDX_Control(dx, kSlider1Id, slider1);
}

BOOL CFilter46Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    // Setting the check by code sends no click, so OnNeonClicked doesn't run and the flag has to
    // be reset along with the box.
    flag = false;
    neonBox.SetCheck(BST_UNCHECKED);
    value1 = kDefault1;
    value2 = kDefault2;
    // The two sliders have separate ranges and defaults, and the labels below quote the same
    // constants, so a changed limit shows up in the text as well.
    SetSlider(slider1, kLow1, kHigh1, value1);
    SetSlider(slider2, kLow2, kHigh2, value2);
    SetStandardTexts(this, FilterKey(46, "Caption"));
    SetWindowTextStr(GetDlgItem(kLabel1Id), RangeLabel(FilterKey(46, "Label1"), kLow1, kHigh1));
    SetWindowTextStr(GetDlgItem(kLabel2Id), RangeLabel(FilterKey(46, "Label2"), kLow2, kHigh2));
    SetWindowTextStr(&neonBox, EffectText(FilterKey(46, "Neon")));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter46Dlg::ReadValues() {
    value1 = slider1.GetPos();
    value2 = slider2.GetPos();
    SetWindowTextStr(&value1Text, IntToString(value1));
    SetWindowTextStr(&value2Text, IntToString(value2));
}

// Unlike the sliders, `flag` isn't read again here; it holds what OnNeonClicked last stored. The
// last argument of the filter is a constant with no control behind it.
void CFilter46Dlg::UpdatePreview() {
    ReadValues();
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewResult([&] { resultImage.Filter46(flag, value1, value2, kMode); });
}

// The box has already changed its own state when the click arrives, so GetCheck gives the new one.
// The flag must be stored before the preview, which uses it.
void CFilter46Dlg::OnNeonClicked() {
    flag = neonBox.GetCheck() == BST_CHECKED;
    UpdatePreview();
}

void CFilter46Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::HandleSliderScroll(
            code, bar, {&slider1, &slider2}, [this] { UpdatePreview(); }, [this] { ReadValues(); }))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

const MessageMap* CFilter46Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kNeonId, &CFilter46Dlg::OnNeonClicked),
                                    on::BnClicked(kPreviewId, &CFilter46Dlg::OnPreviewBoxClicked),
                                });
    return &map;
}

// ---- CFilter59Dlg

CFilter59Dlg::CFilter59Dlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Filter59Template(), parent) {}

void CFilter59Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kValueTextId, valueText);
    DDX_Control(dx, kSliderId, slider);
    DDX_Control(dx, kChoiceId, choiceBox);
}

BOOL CFilter59Dlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    // The two blends are the second and third modes of the colour-layer dialog's list.
    choiceBox.ResetContent();
    // The order matters: UpdatePreview treats index 1 as the second blend and passes it to the
    // filter as true.
    choiceBox.AddString(EffectText("Effects.Blend.Screen"));
    choiceBox.AddString(EffectText("Effects.Blend.Overlay"));
    choiceBox.SetCurSel(0);
    // Set together with the box's first entry and the slider position, so members and controls
    // agree before the first preview.
    value = kDefault;
    choice = 0;
    SetSlider(slider, kLow, kHigh, value);
    SetStandardTexts(this, FilterKey(59, "Caption"));
    SetWindowTextStr(GetDlgItem(kLabelId), RangeLabel(FilterKey(59, "Label1"), kLow, kHigh));
    SetWindowTextStr(GetDlgItem(kChoiceLabelId), EffectText("Effects.Blend"));
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

void CFilter59Dlg::ReadValues() {
    value = slider.GetPos();
    SetWindowTextStr(&valueText, IntToString(value));
}

void CFilter59Dlg::UpdatePreview() {
    ReadValues();
    // Only index 1 counts as the second blend. An empty selection, reported as -1, falls back to
    // 0, so `choice` is 0 or 1 from here on.
    choice = choiceBox.GetCurSel() == 1 ? 1 : 0;
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewResult([&] { resultImage.Filter59(value, choice == 1); });
}

// Only the slider is handled here; a change of blend arrives through the message map.
void CFilter59Dlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!dialogparts::HandleSliderScroll(
            code, bar, {&slider}, [this] { UpdatePreview(); }, [this] { ReadValues(); }))
        CImageToolDlg::OnHScroll(code, pos, bar);
}

void CFilter59Dlg::OnDestroy() {
    // Whatever ends the dialog the view gets its picture back; after IDOK the opener commits the result.
    CImageToolDlg::OnDestroy();
    RestoreOwnerImage();
}

const MessageMap* CFilter59Dlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::CbnSelChange(kChoiceId, &CFilter59Dlg::OnChoiceChanged),
                                    on::BnClicked(kPreviewId, &CFilter59Dlg::OnPreviewBoxClicked),
                                });
    return &map;
}

// ---- CEffectListDlg

namespace {

// The position of a name is the row that RowParameter looks up in kEffectPresetGroups, so this
// order has to match that table. Moving a name alone would label one look with the name of
// another.
const char* const kRowKeys[choice::kListRows] = {"Effects.Looks.Sepia",     "Effects.Looks.Mono",
                                                 "Effects.Looks.Cyanotype", "Effects.Looks.Warm",
                                                 "Effects.Looks.Cool",      "Effects.Looks.Faded"};
// The column number goes to ApplyPreset unchanged as the variant, so these names must stay in the
// order of the variants.
const char* const kColumnKeys[choice::kListColumns] = {"Effects.Looks.Light", "Effects.Looks.Medium",
                                                       "Effects.Looks.Strong"};
constexpr char kEntrySeparator[] = ", ";

}  // namespace

CEffectListDlg::CEffectListDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, EffectListTemplate(), parent) {}

void CEffectListDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kListId, list);
    DDX_Control(dx, kPreviewId, previewBox);
}

BOOL CEffectListDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    list.ResetContent();
    // Rows outside and columns inside give each text the index r * kListColumns + c, which is what
    // EntryOfIndex takes apart again. Swapping the loops would pair the texts with the wrong
    // looks.
    for (int r = 0; r < choice::kListRows; ++r)
        for (int c = 0; c < choice::kListColumns; ++c)
            list.AddString(EffectText(kRowKeys[r]) + kEntrySeparator + EffectText(kColumnKeys[c]));
    // The clamp covers a stored index outside the list, including the -1 that OnOK saves when
    // nothing is selected; that opens on the first entry. Selecting by code sends no notification,
    // so the preview is started explicitly below.
    list.SetCurSel(Clamp(CAppSettings::GetInstance(true)->EffectListIndex, 0, choice::kListEntries - 1));
    SetStandardTexts(this, "Effects.Looks.Caption");
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Works straight from the list's selection. With three columns, index 13 is row 4, column 1, so
// variant becomes 1 and parameter the fifth group's value. With no selection it leaves the last
// variant, parameter and preview as they were.
void CEffectListDlg::UpdatePreview() {
    const int e = list.GetCurSel();
    if (e < 0)
        return;
    const choice::ListEntry entry = choice::EntryOfIndex(e);
    variant = entry.column;
    parameter = choice::RowParameter(entry.row);
    if (!ownerView) {
        previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewResult([&] { resultImage.ApplyPreset(variant, parameter); });
}

void CEffectListDlg::OnOK() {
    // Read before the base class handles OK, while the list window is sure to exist. The choice is
    // remembered only on this path, not when the dialog is cancelled.
    CAppSettings::GetInstance(true)->EffectListIndex = list.GetCurSel();
    CImageToolDlg::OnOK();
}

// The selection entry depends on the list's LBS_NOTIFY style in the template. As in the other
// dialogs, the base class's map is passed along with the new entries.
const MessageMap* CEffectListDlg::GetMessageMap() const {
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::LbnSelChange(kListId, &CEffectListDlg::OnSelectionChanged),
                                    on::BnClicked(kPreviewId, &CEffectListDlg::OnPreviewBoxClicked),
                                });
    return &map;
}
