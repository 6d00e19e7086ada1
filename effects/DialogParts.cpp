// The filter dialogs' shared template rows and texts.
#include "effects/DialogParts.h"

#include "common/Text.h"
#include "common/WindowText.h"
#include "effects/EffectsText.h"
#include "effects/ImageToolDlg.h"

namespace dialogparts {

// The row's parts are offset from y: slider at y + 11, box at y + 12, next row at y + 33. A row at
// 7 puts them at 18 and 19 and returns 40. The box ends at 243, leaving a margin of 7 in a 250
// wide dialog.
int AddSliderRow(DialogTemplate& t, int labelId, int sliderId, int editId, int y, DWORD editStyle) {
    t.controls.push_back({"STATIC", labelId, "", 7, y, 236, 9, SS_LEFT});
    t.controls.push_back({"msctls_trackbar32", sliderId, "", 3, y + 11, 193, 16, kSliderStyle});
    t.controls.push_back({"EDIT", editId, "", 200, y + 12, 43, 13, editStyle});
    return y + 33;
}

// The label sits 3 units below the list's top so that its text lines up with the text inside the
// taller box.
int AddComboRow(DialogTemplate& t, int labelId, int comboId, int y) {
    t.controls.push_back({"STATIC", labelId, "", 7, y + 3, 80, 9, SS_LEFT});
    t.controls.push_back({"COMBOBOX", comboId, "", 90, y, 153, 14, kComboStyle});
    return y + 20;
}

// Needs t.cx set beforehand, because the buttons are placed from the right edge: a width of 250
// puts them at 85, 139 and 193.
void AddButtonRow(DialogTemplate& t, int y, int leftButtonId, bool previewBox, int previewWidth) {
    if (previewBox)
        t.controls.push_back({"BUTTON", CImageToolDlg::kPreviewId, "", 7, y + 2, previewWidth, 10,
                              WS_TABSTOP | BS_AUTOCHECKBOX});
    if (leftButtonId)
        t.controls.push_back({"BUTTON", leftButtonId, "", t.cx - 165, y, 50, 14, WS_TABSTOP});
    t.controls.push_back({"BUTTON", IDOK, "OK", t.cx - 111, y, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON});
    t.controls.push_back({"BUTTON", IDCANCEL, "Cancel", t.cx - 57, y, 50, 14, WS_TABSTOP});
    // 14 units of button and a bottom margin of 7.
    t.cy = y + 21;
}

void SetStandardTexts(CWnd* dialog, const std::string& captionKey) {
    dialog->SetWindowText(EffectText(captionKey));
    SetWindowTextStr(dialog->GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(dialog->GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    // A template built without the preview box has no such control, so the lookup may give null
    // here; OK and Cancel are expected to exist.
    if (CWnd* box = dialog->GetDlgItem(CImageToolDlg::kPreviewId))
        SetWindowTextStr(box, EffectText("Effects.Preview"));
}

std::string RangeLabel(const std::string& key, int low, int high) {
    return EffectText(key) + FormatString(EffectText("Effects.RangeFormat"), low, high);
}

// The range goes first because a slider limits a position to the range it has at that moment; -2
// would otherwise be cut to the old lower end.
void SetSlider(CSliderCtrl& slider, int low, int high, int position) {
    slider.SetRange(low, high, TRUE);
    slider.SetPos(position);
}

// A slider's scroll message hands over the slider itself typed as a scroll bar, so the pointer is
// only compared by address and not used as a CScrollBar.
bool IsScrollFrom(CScrollBar* bar, std::initializer_list<CWnd*> controls) {
    for (CWnd* c : controls)
        if (reinterpret_cast<CWnd*>(bar) == c)
            return true;
    return false;
}

bool HandleSliderScroll(UINT code, CScrollBar* bar, std::initializer_list<CWnd*> sliders,
                        const std::function<void()>& update, const std::function<void()>& read) {
    if (!IsScrollFrom(bar, sliders))
        return false;
    if (code == TB_ENDTRACK)
        update();
    else if (HasFocus(reinterpret_cast<CWnd*>(bar)))
        read();
    // True even when neither callback ran, as for a slider without focus in mid-scroll: the
    // message was still this dialog's own.
    return true;
}

}  // namespace dialogparts
