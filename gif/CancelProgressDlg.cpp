// CCancelProgressDlg: the template, the texts, the bar and the cancelled flag.
#include "gif/CancelProgressDlg.h"

#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/Application.h"

namespace {

constexpr DWORD kLine = SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS;

const DialogTemplate kTemplate{
    .id = CCancelProgressDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Saving GIF",
    .cx = 240,
    .cy = 66,
    .controls =
        {
            {"STATIC", CCancelProgressDlg::kFirstLineId, "", 7, 7, 226, 9, kLine},
            {"STATIC", CCancelProgressDlg::kSecondLineId, "", 7, 19, 226, 9, kLine},
            {"msctls_progress32", CCancelProgressDlg::kBarId, "", 7, 31, 226, 9, WS_BORDER},
            // Not the default button: a stray Enter does not stop the export.
            {"BUTTON", IDCANCEL, "Cancel", 183, 45, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

CCancelProgressDlg::CCancelProgressDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

// A window that is still open is destroyed here, while the control members exist; C++ destructs
// those only after this body has run.
CCancelProgressDlg::~CCancelProgressDlg() {
    if (IsWindow(GetSafeHwnd()))
        DestroyWindow();
}

void CCancelProgressDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDCANCEL, cancelButton);
    DDX_Control(dx, kFirstLineId, firstLine);
    DDX_Control(dx, kSecondLineId, secondLine);
    DDX_Control(dx, kBarId, bar);
}

// The base call comes first because the texts below go through the members that DoDataExchange
// binds to their controls.
BOOL CCancelProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextStr(&firstLine, "");
    SetWindowTextStr(&secondLine, "");
    SetWindowTextStr(&cancelButton, CTranslationTable::GetInstance(true)->GetText("Control.Dialog.Cancel"));
    return TRUE;
}

void CCancelProgressDlg::SetTitle(const std::string& text) {
    if (IsWindow(GetSafeHwnd()))
        SetWindowText(text);
}

void CCancelProgressDlg::SetMessage(const std::string& text) {
    SetWindowTextStr(&secondLine, text);
}

// The flag is cleared before the window check, so a run without a window also starts uncancelled.
void CCancelProgressDlg::SetRange(int n) {
    cancelled.store(false);
    if (!IsWindow(GetSafeHwnd()))
        return;
    cancelButton.EnableWindow(TRUE);
    // The 32-bit range: an export of more than 21845 pictures still fills the bar exactly.
    bar.SetRange32(0, n < 0 ? 0 : n);
    // The bar goes back to its start, so a second run does not begin at the last position of the
    // first.
    bar.SetPos(0);
}

void CCancelProgressDlg::SetPos(int position) {
    if (IsWindow(GetSafeHwnd()))
        bar.SetPos(position);
}

bool CCancelProgressDlg::PumpMessages() {
    // The pump must run before the flag is read: a click on Cancel that is still waiting in the
    // queue reaches OnCancel here and counts at once.
    const bool quitting = !PumpWaitingMessages();
    return cancelled.load() || quitting;
}

void CCancelProgressDlg::OnCancel() {
    // exchange returns the old value, so a second Cancel or Esc in the same run ends here and the
    // listener hears one event; SetRange arms it again.
    if (cancelled.exchange(true))
        return;
    if (IsWindow(cancelButton.GetSafeHwnd()))
        cancelButton.EnableWindow(FALSE);
    if (listener)
        listener->OnEvent(this, kCancelEvent, "");
}
