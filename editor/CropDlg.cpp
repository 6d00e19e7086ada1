// CCropDlg: the template, the placement presets and the handlers.
#include "editor/CropDlg.h"

#include <cstdlib>

#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "editor/EditorText.h"
#include "editor/ResizeDlg.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CCropDlg;

// Edits a picture object's opacity, placement and size. The constructor parses the record into
// values, the handlers change values and call Apply to update the view, and BuildRecord turns
// values back into a record. Setting a box from code raises the same change notice as typing, so
// the edit handlers check the focus or compare with the stored number first. When the record
// cannot be parsed, readable stays false: the controls are disabled, Apply does nothing and the
// record is returned as it came.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_AUTOBUDDY ties a spin control to the control just before it, so each one must directly
// follow its edit box in the template.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

const DialogTemplate kTemplate{
    .id = CCropDlg::IDD,
    .caption = "Picture",
    .cx = 216,
    .cy = 131,
    .controls =
        {
            {"STATIC", D::kLevelLabelId, "Opacity:", 7, 8, 80, 14, kLabel},
            {"msctls_trackbar32", D::kLevelSliderId, "", 88, 7, 86, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"EDIT", D::kLevelEditId, "", 176, 9, 33, 12, kNumber},
            {"BUTTON", D::kPlacementGroupId, "Placement", 7, 29, 202, 72, BS_GROUPBOX},
            {"STATIC", D::kPresetLabelId, "Preset:", 14, 43, 70, 14, kLabel},
            {"COMBOBOX", D::kPresetId, "", 88, 43, 114, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
            {"STATIC", D::kValue1LabelId, "Width:", 14, 62, 70, 14, kLabel},
            {"EDIT", D::kValue1EditId, "", 88, 63, 44, 12, kNumber},
            {"msctls_updown32", D::kValue1SpinId, "", 132, 63, 10, 12, kSpin},
            {"STATIC", D::kValue2LabelId, "Height:", 14, 80, 70, 14, kLabel},
            {"EDIT", D::kValue2EditId, "", 88, 81, 44, 12, kNumber},
            {"msctls_updown32", D::kValue2SpinId, "", 132, 81, 10, 12, kSpin},
            {"BUTTON", D::kResizeId, "Resize...", 7, 110, 64, 14, WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 105, 110, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 159, 110, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

CCropDlg::CCropDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent)
    : CObjectDialog(kTemplate, Protocol{ObjectKind::kPicture, true, false, true}, record, view, x, y,
                    parent) {
    readable = ParsePictureRecord(record, values);
}

std::string CCropDlg::FormatSettings() const {
    return BuildPictureRecord(values);
}

std::string CCropDlg::BuildRecord() const {
    return readable ? FormatSettings() : GetInitialRecord();
}

// Only binds the controls to their members; the handlers move the numbers between the controls and
// values.
void CCropDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kLevelEditId, levelEdit);
    DDX_Control(dx, kResizeId, resizeButton);
    DDX_Control(dx, kValue1SpinId, value1Spin);
    DDX_Control(dx, kValue2SpinId, value2Spin);
    DDX_Control(dx, kValue2EditId, value2Edit);
    DDX_Control(dx, kValue1EditId, value1Edit);
    DDX_Control(dx, kPresetId, presetList);
    DDX_Control(dx, kLevelSliderId, levelSlider);
}

const MessageMap* CCropDlg::GetMessageMap() const {
    // Built at the first call and shared by all dialogs of this class; the base map is passed in
    // so that its handlers keep working.
    static const MessageMap map(CObjectDialog::GetMessageMap(),
                                {
                                    on::EnChange(kLevelEditId, &CCropDlg::OnLevelEdited),
                                    on::CbnSelChange(kPresetId, &CCropDlg::OnPresetSelected),
                                    on::EnChange(kValue1EditId, &CCropDlg::OnValue1Edited),
                                    on::EnChange(kValue2EditId, &CCropDlg::OnValue2Edited),
                                    on::BnClicked(kResizeId, &CCropDlg::OnResize),
                                });
    return &map;
}

BOOL CCropDlg::OnInitDialog() {
    CObjectDialog::OnInitDialog();
    // The range comes before the position, because a trackbar limits the position to its current
    // range.
    levelSlider.SetRange(kMinLevel, kMaxLevel, FALSE);
    levelSlider.SetPos(values.level);
    SetWindowInt(&levelEdit, values.level);
    // An up-down control starts with the range 100 to 0, in which its up arrow counts down. This
    // range also admits negative numbers.
    value1Spin.SetRange32(-kSpinRange, kSpinRange);
    value2Spin.SetRange32(-kSpinRange, kSpinRange);
    for (int i = 0; i < kTextBoxPresetCount; ++i)
        presetList.AddString(Text(("Editor.Crop.Preset" + std::to_string(i)).c_str()));
    // The values show the size the preset gives the object now, unless the record carries them.
    if (!values.presetPlacement && view && readable) {
        CSize picture;
        if (view->GetImageSize(picture)) {
            const CRect placed =
                view->ComputeCropRect(picture.cx, picture.cy, Rect(), values.presetIndex, 0, 0);
            // Only the two numbers are filled in; the placed rectangle in values stays as the
            // record gave it.
            values.presetValue1 = placed.Width();
            values.presetValue2 = placed.Height();
        }
    }
    presetList.SetCurSel(values.presetIndex);
    SetWindowInt(&value1Edit, values.presetValue1);
    SetWindowInt(&value2Edit, values.presetValue2);

    SetWindowText(Text("Editor.Crop.Caption"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    SetWindowTextStr(
        GetDlgItem(kLevelLabelId),
        Text("Editor.Crop.Level") + FormatString(Text("Effects.RangeFormat"), kMinLevel, kMaxLevel));
    SetWindowTextStr(&resizeButton, Text("Editor.Crop.Resize"));
    SetWindowTextStr(GetDlgItem(kPlacementGroupId), Text("Editor.Crop.Placement"));
    SetWindowTextStr(GetDlgItem(kPresetLabelId), Text("Editor.Crop.Preset"));
    SetWindowTextStr(GetDlgItem(kValue1LabelId), Text("Editor.Crop.Width"));
    SetWindowTextStr(GetDlgItem(kValue2LabelId), Text("Editor.Crop.Height"));
    // A record that could not be read stays as it came: nothing here may change it.
    if (!readable)
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            if (child->GetDlgCtrlID() != IDOK && child->GetDlgCtrlID() != IDCANCEL)
                child->EnableWindow(FALSE);
    FinishInitDialog();
    return TRUE;
}

CRect CCropDlg::Rect() const {
    return CRect(values.left, values.top, values.right, values.bottom);
}

void CCropDlg::SetRect(const CRect& rect) {
    values.left = rect.left;
    values.top = rect.top;
    values.right = rect.right;
    values.bottom = rect.bottom;
    // The edges may be swapped, but the stored size is never negative: left 200 and right 50 give
    // a width of 150.
    values.width = std::abs(rect.Width());
    values.height = std::abs(rect.Height());
}

void CCropDlg::Apply() {
    // The handlers can run while the dialog is still being filled, and there may be no view to
    // update.
    if (!IsInitialised() || !view || !readable)
        return;
    CWaitCursor wait;
    ApplyToView();
}

void CCropDlg::ReadLevel() {
    // The level is stored before the text is set: the change notice then finds the typed number
    // equal to values.level and OnLevelEdited returns.
    values.level = levelSlider.GetPos();
    SetWindowInt(&levelEdit, values.level);
}

void CCropDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // Other scroll controls are left to the base class.
    if (reinterpret_cast<CWnd*>(bar) != &levelSlider) {
        CObjectDialog::OnHScroll(code, position, bar);
        return;
    }
    // The end of a drag or key press is always taken; other notices count only while the slider
    // has the focus.
    if (code != TB_ENDTRACK && !HasFocus(&levelSlider))
        return;
    ReadLevel();
    Apply();
}

void CCropDlg::OnLevelEdited() {
    const int typed = GetWindowInt(&levelEdit);
    // A number outside the range is ignored but left in the box, so the user can go on typing
    // while the last valid level stays in force.
    if (typed < kMinLevel || typed > kMaxLevel || typed == values.level)
        return;
    values.level = typed;
    levelSlider.SetPos(typed);
    Apply();
}

void CCropDlg::PlaceByPreset() {
    // With presetPlacement set, the rectangle is not derived from the preset, so the preset's
    // numbers must not move it.
    if (values.presetPlacement || !view)
        return;
    CSize picture;
    if (!view->GetImageSize(picture))
        return;
    SetRect(view->ComputeCropRect(picture.cx, picture.cy, Rect(), values.presetIndex, values.presetValue1,
                                  values.presetValue2));
}

void CCropDlg::OnPresetSelected() {
    const int index = presetList.GetCurSel();
    // The list has no selection.
    if (index < 0)
        return;
    values.presetIndex = index;
    // The old preset's numbers mean nothing to the new one, so it starts from 0 and 0, as in
    // OnInitDialog. The notices raised by the two boxes are ignored, since neither has the focus.
    values.presetValue1 = values.presetValue2 = 0;
    SetWindowInt(&value1Edit, 0);
    SetWindowInt(&value2Edit, 0);
    PlaceByPreset();
    Apply();
}

void CCropDlg::OnValueEdited(CEdit& edit, int& value) {
    // Lets only the user's typing through, not the texts set by OnInitDialog and OnPresetSelected.
    if (!HasFocus(&edit))
        return;
    value = GetWindowInt(&edit);
    // A typed size is the width-and-height preset's; the other presets take theirs from the picture.
    if (!values.presetPlacement && values.presetIndex != kTextBoxTyped) {
        values.presetIndex = kTextBoxTyped;
        presetList.SetCurSel(kTextBoxTyped);
        // Both boxes are read, so the untouched one keeps the number it shows: with 300 and 200 on
        // display, changing the first to 350 gives 350 and 200.
        values.presetValue1 = GetWindowInt(&value1Edit);
        values.presetValue2 = GetWindowInt(&value2Edit);
    }
    PlaceByPreset();
    Apply();
}

void CCropDlg::OnResize() {
    const int width = std::abs(values.right - values.left);
    const int height = std::abs(values.bottom - values.top);
    // The current size stands in as the source size when there is no view to ask.
    CSize source(width, height);
    if (view)
        view->GetCropSourceSize(source);
    CResizeDlg dialog(source.cx, source.cy, width, height, x, y, nullptr);
    // Nothing has been written to values yet, so leaving here changes nothing.
    if (dialog.DoModal() != IDOK || !dialog.IsSizeChanged())
        return;
    const auto [w, h] = dialog.GetNewSize();
    // The top left corner stays in place: with left 40 and a new width of 150, right becomes 190.
    // The edges and the stored size are set together so that they agree.
    values.right = values.left + w;
    values.width = w;
    values.bottom = values.top + h;
    values.height = h;
    Apply();
}
