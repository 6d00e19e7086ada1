// CImageOptionsDlg: template 354, the option samples, the value menu and the preview.
#include "effects/ImageOptionsDlg.h"

#include <algorithm>
#include <exception>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Input.h"

namespace {

using D = CImageOptionsDlg;

// These are dialog units. Five buttons of 46 with four gaps of 3 take 242, so from the left margin
// of 7 a full row ends at 249, inside the dialog's width of 261.
constexpr int kToggleWidth = 46;
constexpr int kToggleHeight = 42;
constexpr int kToggleGap = 3;
constexpr int kColumns = 5;
constexpr int kValueRow = 117;
constexpr int kButtonsTop = 152;

// The template is built on the first call and then shared by every later dialog, so it must hold
// nothing that belongs to one dialog.
const DialogTemplate& Template() {
    static const DialogTemplate t = [] {
        DialogTemplate made{.id = D::IDD, .caption = "Picture Options", .cx = 261, .cy = kButtonsTop + 21};
        for (int i = 0; i < kImageOptionCount; ++i) {
            // Option 7 falls in column 2 of the second row: x is 7 + 2 * 49 = 105 and y is 7 + 45
            // = 52. Its bottom edge at 94 stays above the flag box, whose top is fixed at 100.
            const int x = 7 + (i % kColumns) * (kToggleWidth + kToggleGap);
            const int y = 7 + (i / kColumns) * (kToggleHeight + kToggleGap);
            // An automatic check box changes its own state before it reports the click, so the
            // handler can read the new state at once. BS_PUSHLIKE makes it look like a button that
            // stays down, and BS_BITMAP lets it show the sample.
            made.controls.push_back({"BUTTON", D::kFirstToggleId + i, "", x, y, kToggleWidth, kToggleHeight,
                                     WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP});
        }
        made.controls.push_back({"BUTTON", D::kFlagId, "", 7, 100, 240, 10, WS_TABSTOP | BS_AUTOCHECKBOX});
        made.controls.push_back({"STATIC", D::kValueLabelId, "", 7, kValueRow + 4, 60, 9, SS_LEFT});
        made.controls.push_back({"msctls_trackbar32", D::kSliderId, "", 68, kValueRow, 146, 16,
                                 WS_TABSTOP | TBS_HORZ | TBS_NOTICKS});
        // A click on the value opens the value menu.
        made.controls.push_back(
            {"STATIC", D::kValueTextId, "", 216, kValueRow + 4, 38, 9, SS_RIGHT | SS_NOTIFY});
        made.controls.push_back({"STATIC", D::kHintId, "", 7, kValueRow + 20, 247, 9, SS_LEFT});
        made.controls.push_back({"BUTTON", CImageToolDlg::kPreviewId, "", 7, kButtonsTop + 2, 74, 10,
                                 WS_TABSTOP | BS_AUTOCHECKBOX});
        made.controls.push_back({"BUTTON", D::kResetId, "", 96, kButtonsTop, 50, 14, WS_TABSTOP});
        made.controls.push_back(
            {"BUTTON", IDOK, "OK", 150, kButtonsTop, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
        made.controls.push_back({"BUTTON", IDCANCEL, "Cancel", 204, kButtonsTop, 50, 14, WS_TABSTOP});
        return made;
    }();
    return t;
}

std::string ValueText(int value) {
    return FormatString(EffectText("Effects.PercentFormat"), value);
}

}  // namespace

// Toggles, the flag, Reset, the value menu and the end of a slider movement all lead to
// UpdatePreview. It reads the controls into the public members, rebuilds resultImage from
// sourceImage, shows it and sets the buttons, so the opener finds members that match the controls.
CImageOptionsDlg::CImageOptionsDlg(CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, Template(), parent) {}

bool CImageOptionsDlg::HasEffect() {
    return !chosenOptions.empty() && value > 0;
}

int CImageOptionsDlg::GetSelectedOptions(std::vector<int>& out) const {
    out = chosenOptions;
    return static_cast<int>(out.size());
}

// Inserting at the lower bound keeps the list sorted: 70 gives 30, 50, 70, 100, 150, 200, while
// 100 is already present and adds nothing. The menu therefore has an entry to mark as current.
std::vector<int> CImageOptionsDlg::MenuValues(int current) {
    std::vector<int> values{30, 50, 100, 150, 200};
    if (std::find(values.begin(), values.end(), current) == values.end())
        values.insert(std::lower_bound(values.begin(), values.end(), current), current);
    return values;
}

void CImageOptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kFlagId, flagBox);
    for (int i = kImageOptionCount - 1; i >= 0; --i)
        DDX_Control(dx, kFirstToggleId + i, toggles[i]);
    DDX_Control(dx, kValueTextId, valueText);
    DDX_Control(dx, kSliderId, slider);
    DDX_Control(dx, kPreviewId, previewBox);
}

BOOL CImageOptionsDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < kImageOptionCount; ++i) {
        // Each sample starts as an opaque square in the dialog's face colour, so its untouched
        // parts blend with the button around it.
        CImageBuffer sample;
        sample.ResizeCanvas(kSampleSize, kSampleSize, ColorRefToArgb(face, 255));
        ApplyImageOption(sample, i, kStartValue, 0);
        if (CBitmap* bitmap = sample.CreateHBitmap()) {
            toggles[i].SetBitmap(bitmap);
            // A button does not take ownership of the bitmap it shows, so each one is kept here
            // until OnDestroy deletes it. An option whose bitmap could not be made just gets no
            // picture.
            samples_.push_back(bitmap);
        }
    }
    slider.SetRange(kLowPosition, kHighPosition, TRUE);
    value = kStartValue;
    // The slider counts in tens: position 10 stands for 100, and its range of 3 to 20 covers 30 to
    // 200.
    slider.SetPos(value / kStep);
    flagBox.SetCheck(BST_UNCHECKED);

    SetWindowText(EffectText("Effects.ImageOptions.Caption"));
    SetWindowTextStr(GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    SetWindowTextStr(&previewBox, EffectText("Effects.Preview"));
    SetWindowTextStr(GetDlgItem(kResetId), EffectText("Effects.Reset"));
    SetWindowTextStr(GetDlgItem(kValueLabelId), EffectText("Effects.ImageOptions.Value"));
    SetWindowTextStr(&flagBox, EffectText("Effects.ImageOptions.Gentle"));
    SetWindowTextStr(GetDlgItem(kHintId), EffectText("Effects.ImageOptions.Hint"));
    // The slider and the check boxes must be set before this, because the first preview reads
    // them. With no option ticked it shows the plain source and leaves OK and Reset disabled.
    UpdatePreview();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Kept apart from UpdatePreview so that a drag can refresh the number without computing a picture.
void CImageOptionsDlg::ReadValue() {
    value = slider.GetPos() * kStep;
    SetWindowTextStr(&valueText, ValueText(value));
}

void CImageOptionsDlg::UpdatePreview() {
    ReadValue();
    // The list is rebuilt from the buttons each time. Walking them by index is what makes the
    // chosen options ascending.
    chosenOptions.clear();
    for (int i = 0; i < kImageOptionCount; ++i)
        if (toggles[i].GetCheck() == BST_CHECKED)
            chosenOptions.push_back(i);
    optionFlag = flagBox.GetCheck() == BST_CHECKED;
    if (ownerView) {
        CWaitCursor wait;
        try {
            resultImage.CopyFrom(sourceImage);
            if (!chosenOptions.empty())
                ApplyImageOptions(resultImage, chosenOptions, value, optionFlag);
        } catch (const std::exception&) {
            // An operation that throws may leave resultImage partly changed, so the plain source
            // replaces it before anything is shown.
            resultImage.CopyFrom(sourceImage);
        }
        ShowOnOwner(resultImage);
        // The view now shows the result even if the user had cleared the box, so the tick is set
        // to agree with it.
        previewBox.SetCheck(BST_CHECKED);
    } else {
        // Without a view there is nothing to preview, but the values have been read all the same,
        // so the dialog still works as a picker.
        previewBox.EnableWindow(FALSE);
    }
    UpdateButtons();
}

void CImageOptionsDlg::UpdateButtons() {
    // Unticking the last option empties chosenOptions, which disables both buttons again.
    const BOOL enable = HasEffect() ? TRUE : FALSE;
    GetDlgItem(IDOK)->EnableWindow(enable);
    GetDlgItem(kResetId)->EnableWindow(enable);
}

void CImageOptionsDlg::ShowValueMenu() {
    const std::vector<int> values = MenuValues(value);
    CPopupMenuBuilder menu;
    // Item numbers start at 1, so an answer of 0 falls outside the range tested below and changes
    // nothing.
    for (std::size_t i = 0; i < values.size(); ++i)
        menu.AddItem(static_cast<int>(i) + 1, ValueText(values[i]), true, values[i] == value);
    const int chosen = menu.TrackAtCursor(this);
    if (chosen < 1 || chosen > static_cast<int>(values.size()))
        return;
    // The fixed entries are multiples of 10, as is a value read from the slider, so the division
    // is exact: 150 becomes position 15.
    slider.SetPos(values[chosen - 1] / kStep);
    UpdatePreview();
}

void CImageOptionsDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) != &slider) {
        CImageToolDlg::OnHScroll(code, pos, bar);
        return;
    }
    // TB_ENDTRACK arrives once when a drag or key press ends, so the picture is computed once per
    // movement while the other codes only update the number.
    if (code == TB_ENDTRACK)
        UpdatePreview();
    else
        ReadValue();
}

void CImageOptionsDlg::OnContextMenu(CWnd* window, CPoint point) {
    if (window == &slider || window == &valueText) {
        ShowValueMenu();
        return;
    }
    CImageToolDlg::OnContextMenu(window, point);
}

void CImageOptionsDlg::OnToggle(UINT) {
    UpdatePreview();
}

// Setting a check state or a slider position from code sends no click or scroll message, so one
// explicit preview at the end covers all the changes.
void CImageOptionsDlg::OnReset() {
    for (CButton& toggle : toggles)
        toggle.SetCheck(BST_UNCHECKED);
    slider.SetPos(kStartValue / kStep);
    flagBox.SetCheck(BST_UNCHECKED);
    UpdatePreview();
}

void CImageOptionsDlg::OnDestroy() {
    CImageToolDlg::OnDestroy();
    // The view gets its own picture back however the dialog ended, IDOK included. This also clears
    // the note that the view was changed, so DoModal does not restore a second time.
    RestoreOwnerImage();
    for (CBitmap* bitmap : samples_)
        DeleteObject(bitmap);
    // Emptied so that the list holds no deleted bitmaps if the dialog is opened again.
    samples_.clear();
}

// The value text can report clicks only because its template style includes SS_NOTIFY.
const MessageMap* CImageOptionsDlg::GetMessageMap() const {
    static const MessageMap map(
        CImageToolDlg::GetMessageMap(),
        {
            on::ControlRange(BN_CLICKED, kFirstToggleId, kLastToggleId, &CImageOptionsDlg::OnToggle),
            on::BnClicked(kFlagId, &CImageOptionsDlg::OnFlagClicked),
            on::BnClicked(kResetId, &CImageOptionsDlg::OnReset),
            on::BnClicked(kPreviewId, &CImageOptionsDlg::OnPreviewBoxClicked),
            on::StnClicked(kValueTextId, &CImageOptionsDlg::ShowValueMenu),
        });
    return &map;
}
