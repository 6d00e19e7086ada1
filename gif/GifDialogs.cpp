// CFrameDelayDlg and CGifSizeDlg: their templates and the checks of OK.
#include "gif/GifDialogs.h"

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageBox.h"

namespace {

// Both dialogs are built from templates in memory and hand their answer back in public members.
// The constructor stores the caller's values, OnInitDialog puts them and the translated texts into
// the controls, and OnOK writes the typed numbers back only once they pass the range check. After
// a cancel the members therefore still hold what the constructor was given.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kNumber = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// There is no UDS_AUTOBUDDY, so the spin has no partner until OnInitDialog calls SetBuddy.
// UDS_NOTHOUSANDS keeps separators out of the edit: 3000 is written as 3000, not 3,000.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;

using DD = CFrameDelayDlg;
using SD = CGifSizeDlg;

// WS_GROUP on the first radio button opens the group and on OK closes it, so the two choices
// exclude each other and the arrow keys stay between them. The captions are replaced by translated
// texts in OnInitDialog.
const DialogTemplate kDelayTemplate{
    .id = CFrameDelayDlg::IDD,
    .caption = "Frame Delay",
    .cx = 200,
    .cy = 98,
    .controls =
        {
            {"STATIC", DD::kLabelId, "Delay:", 7, 9, 60, 12, kLabel},
            {"EDIT", DD::kEditId, "", 70, 9, 48, 12, kNumber},
            {"msctls_updown32", DD::kSpinId, "", 118, 9, 10, 12, kSpin},
            {"STATIC", DD::kUnitId, "1/100 s", 132, 9, 61, 12, kLabel},
            {"BUTTON", DD::kSelectedId, "Selected frames", 7, 30, 186, 12, kRadio | WS_GROUP},
            {"BUTTON", DD::kAllId, "All frames", 7, 46, 186, 12, kRadio},
            {"BUTTON", IDOK, "OK", 89, 77, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP},
            {"BUTTON", IDCANCEL, "Cancel", 143, 77, 50, 14, WS_TABSTOP},
        },
};

const DialogTemplate kSizeTemplate{
    .id = CGifSizeDlg::IDD,
    .caption = "Output Size",
    .cx = 160,
    .cy = 74,
    .controls =
        {
            {"STATIC", SD::kWidthLabelId, "Width:", 7, 9, 60, 12, kLabel},
            {"EDIT", SD::kWidthId, "", 70, 9, 50, 12, kNumber},
            {"STATIC", SD::kHeightLabelId, "Height:", 7, 27, 60, 12, kLabel},
            {"EDIT", SD::kHeightId, "", 70, 27, 50, 12, kNumber},
            {"BUTTON", IDOK, "OK", 49, 53, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 103, 53, 50, 14, WS_TABSTOP},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

void SetItemText(CDialog& dialog, int id, const char* key) {
    SetWindowTextStr(dialog.GetDlgItem(id), Text(key));
}

}  // namespace

// Only kSelectedProposed starts selectedOnly as true; the delay is stored unchecked.
CFrameDelayDlg::CFrameDelayDlg(int delay, int mode, CWnd* parent)
    : CDialog(kDelayTemplate, parent), delay(delay), selectedOnly(mode == kSelectedProposed), mode(mode) {}

void CFrameDelayDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSpinId, spin);
    DDX_Control(dx, kEditId, edit);
}

BOOL CFrameDelayDlg::OnInitDialog() {
    // The base call stays first: spin and edit must be attached through DoDataExchange before they
    // are used below.
    CDialog::OnInitDialog();
    SetWindowText(Text("GifMaker.Delay.Title"));
    SetItemText(*this, IDOK, "Control.Dialog.OK");
    SetItemText(*this, IDCANCEL, "Control.Dialog.Cancel");
    SetItemText(*this, kLabelId, "GifMaker.Delay.Label");
    SetItemText(*this, kUnitId, "GifMaker.Delay.Unit");
    SetItemText(*this, kSelectedId, "GifMaker.Delay.Selected");
    SetItemText(*this, kAllId, "GifMaker.Delay.All");
    spin.SetBuddy(&edit);
    // The range must precede the position, which the control clamps: under a new spin's default
    // range of 0 to 100, a delay of 500 would become 100.
    spin.SetRange32(kMinDelay, kMaxDelay);
    spin.SetPos32(delay);
    SetWindowInt(&edit, delay);
    // In kNoSelection mode this choice is disabled and the next line checks the other, so OK can
    // only answer with all frames.
    GetDlgItem(kSelectedId)->EnableWindow(mode != kNoSelection);
    CheckRadioButton(kSelectedId, kAllId, mode == kSelectedProposed ? kSelectedId : kAllId);
    return TRUE;
}

void CFrameDelayDlg::OnOK() {
    // The edit is read, not the spin's position, so a typed 3001 is seen as typed and refused
    // instead of being clamped to 3000.
    const int typed = GetWindowInt(&edit);
    const bool selected = IsDlgButtonChecked(kSelectedId) == BST_CHECKED;
    if (!IsDelayAccepted(typed)) {
        AfxMessageBox(FormatString(Text("GifMaker.Delay.OutOfRange"), kMinDelay, kMaxDelay),
                      MB_OK | MB_ICONEXCLAMATION);
        edit.SetFocus();
        return;
    }
    delay = typed;
    selectedOnly = selected;
    EndDialog(IDOK);
}

CGifSizeDlg::SizeCheck CGifSizeDlg::CheckSize(int width, int height) {
    // One bad side is enough to refuse the pair: 2048 x 1 is accepted, 2049 x 1 is too large.
    if (width < kMinSide || height < kMinSide)
        return SizeCheck::TooSmall;
    if (width > kMaxSide || height > kMaxSide)
        return SizeCheck::TooLarge;
    return SizeCheck::Accepted;
}

CGifSizeDlg::CGifSizeDlg(int width, int height, CWnd* parent)
    : CDialog(kSizeTemplate, parent), width(width), height(height) {}

void CGifSizeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kWidthId, widthEdit);
    DDX_Control(dx, kHeightId, heightEdit);
}

BOOL CGifSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("GifMaker.Size.Title"));
    SetItemText(*this, IDOK, "Control.Dialog.OK");
    SetItemText(*this, IDCANCEL, "Control.Dialog.Cancel");
    SetItemText(*this, kWidthLabelId, "GifMaker.Size.Width");
    SetItemText(*this, kHeightLabelId, "GifMaker.Size.Height");
    SetWindowInt(&widthEdit, width);
    SetWindowInt(&heightEdit, height);
    return TRUE;
}

void CGifSizeDlg::OnOK() {
    const int typedWidth = GetWindowInt(&widthEdit);
    const int typedHeight = GetWindowInt(&heightEdit);
    // The refusing cases return without EndDialog, which leaves the dialog open with the typed
    // text in place.
    switch (CheckSize(typedWidth, typedHeight)) {
        case SizeCheck::TooSmall:
            AfxMessageBox(FormatString(Text("GifMaker.Size.TooSmall"), kMinSide), MB_OK | MB_ICONEXCLAMATION);
            return;
        case SizeCheck::TooLarge:
            AfxMessageBox(FormatString(Text("GifMaker.Size.TooLarge"), kMaxSide), MB_OK | MB_ICONEXCLAMATION);
            return;
        case SizeCheck::Accepted:
            break;
    }
    // Both sides change together or not at all: typing 640 x 3000 leaves the old width too.
    width = typedWidth;
    height = typedHeight;
    EndDialog(IDOK);
}
