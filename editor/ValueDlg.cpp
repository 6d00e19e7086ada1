// CValueDlg: the template, the texts of each mode and the range check of OK.
#include "editor/ValueDlg.h"
#include "editor/EditorText.h"

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageBox.h"

namespace {

using D = CValueDlg;

const DialogTemplate kTemplate{
    .id = CValueDlg::IDD,
    .caption = "Resize",
    .cx = 200,
    .cy = 92,
    .controls =
        {
            {"STATIC", D::kLabelId, "", 7, 9, 100, 10, SS_LEFT},
            {"EDIT", D::kValueId, "", 110, 7, 83, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"STATIC", D::kNoteId, "", 7, 27, 186, 18, SS_LEFT},
            {"STATIC", D::kHintId, "", 7, 47, 186, 18, SS_LEFT},
            {"BUTTON", IDOK, "OK", 89, 71, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 143, 71, 50, 14, WS_TABSTOP},
        },
};

// Changes ASCII letters only; the bytes of multi-byte characters fail both comparisons and pass
// through unchanged, so translated words stay intact.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// By mode: the side asked for, the side that follows, and the caption (the resize menu's item).
struct ModeTexts {
    const char* name;
    const char* other;
    const char* title;
};
// Indexed directly by the dialog's mode, so the rows must stay in the order of CValueDlg::Mode.
constexpr ModeTexts kModes[] = {
    {"Editor.Resize.WidthWord", "Editor.Resize.HeightWord", "Editor.Resize.ByWidth"},
    {"Editor.Resize.HeightWord", "Editor.Resize.WidthWord", "Editor.Resize.ByHeight"},
    {"Editor.Resize.LongSideWord", "Editor.Resize.ShortSideWord", "Editor.Resize.ByLongSide"},
};

}  // namespace

// A mode outside the enum falls back to kWidth, which keeps the index into kModes valid in
// OnInitDialog.
CValueDlg::CValueDlg(int mode, int value, int minimum, int maximum, CWnd* parent)
    : CDialog(kTemplate, parent),
      mode(mode >= kWidth && mode <= kLongSide ? mode : kWidth),
      initialValue(value),
      value(value),
      minimum(minimum),
      maximum(maximum) {}

void CValueDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kValueId, valueEdit);
}

BOOL CValueDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const ModeTexts& texts = kModes[mode];
    const std::string name = Text(texts.name);
    const std::string other = Text(texts.other);
    SetWindowTextStr(GetDlgItem(kLabelId), name + " (" + Text("Editor.Value.Unit") + "):");
    SetWindowTextStr(GetDlgItem(kNoteId), Text("Editor.Value.Note"));
    // The format takes the side that follows first and the side asked for second, so a translation
    // has to keep its placeholders in that order. The lowered temporary lives until the call ends,
    // which is long enough for its c_str().
    SetWindowTextStr(GetDlgItem(kHintId),
                     FormatString(Text("Editor.Value.Hint"), other.c_str(), Lower(name).c_str()));
    SetWindowInt(&valueEdit, initialValue);
    SetWindowText(Text(texts.title));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Control.Dialog.Cancel"));
    return TRUE;
}

// The typed number goes into value before it is checked, so value can hold a refused number while
// the dialog is still open.
void CValueDlg::OnOK() {
    value = GetWindowInt(&valueEdit);
    std::string message;
    // A negative bound switches its own check off. With minimum 1 and maximum -1, 0 is refused as
    // too small while 50000 passes.
    if (minimum >= 0 && value < minimum)
        message = FormatString(Text("Editor.Value.TooSmall"), minimum);
    else if (maximum >= 0 && value > maximum)
        message = FormatString(Text("Editor.Value.TooLarge"), maximum);
    if (message.empty()) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    // Selecting the whole text lets the next typed digit replace the refused number.
    valueEdit.SetSel(0, -1);
    valueEdit.SetFocus();
}
