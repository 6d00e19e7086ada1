// CJobProgressDlg: template 382, the percent rules and the main window's enabling.
#include "effects/JobProgressDlg.h"

#include <cstdint>

#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "imageview/ImageView.h"
#include "platform/window/Application.h"

namespace {

// Turns a background job's progress messages into the position of a bar, and blocks input to the
// main window while the bar is up. OnInitDialog prepares the bar and disables the main window, and
// OnDestroy gives the input back; disabledMain_ is the link between the two. Each report arrives
// through the message map at OnProgress, which asks PercentFor for the position.
const DialogTemplate kTemplate{
    .id = CJobProgressDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    .caption = "Working",
    .cx = 180,
    .cy = 28,
    .controls =
        {
            {"msctls_progress32", CJobProgressDlg::kBarId, "", 7, 7, 166, 14, WS_BORDER},
        },
};

}  // namespace

CJobProgressDlg::CJobProgressDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CJobProgressDlg::~CJobProgressDlg() {
    // The window must go here: once this destructor has finished, virtual calls no longer reach
    // this class's OnDestroy, and the main window would stay disabled.
    if (IsWindow(GetSafeHwnd()))
        DestroyWindow();
}

int CJobProgressDlg::PercentFor(int total, int done) {
    if (total == -1)
        return done == 1 ? 100 : 0;
    if (total <= 0)
        return 0;
    // The product is formed in 64 bits because 30,000,000 done times 100 already exceeds an int. 1
    // of 3 gives 33.
    const std::int64_t percent = static_cast<std::int64_t>(done) * 100 / total;
    return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

void CJobProgressDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kBarId, bar);
}

BOOL CJobProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(CTranslationTable::GetInstance(true)->GetText("Effects.Progress.Caption"));
    bar.SetRange(0, 100);
    bar.SetPos(0);
    CWnd* main = AfxGetMainWnd();
    // A main window that is already disabled is not recorded, so OnDestroy cannot enable it while
    // something else still holds it.
    if (main && main != this && IsWindow(main->GetSafeHwnd()) && main->IsWindowEnabled()) {
        main->EnableWindow(FALSE);
        disabledMain_ = main;
    }
    return TRUE;
}

void CJobProgressDlg::OnDestroy() {
    // The main window may have been destroyed first, hence the handle check.
    if (disabledMain_ && IsWindow(disabledMain_->GetSafeHwnd()))
        disabledMain_->EnableWindow(TRUE);
    disabledMain_ = nullptr;
    CDialog::OnDestroy();
}

void CJobProgressDlg::CenterOver(CWnd* window) {
    if (!window || !IsWindow(GetSafeHwnd()))
        return;
    // Left plus right is twice the middle: a target from 100 to 500 and a width of 200 give (600 -
    // 200) / 2 = 200.
    RECT v{};
    RECT p{};
    window->GetWindowRect(&v);
    GetWindowRect(&p);
    MoveWindowOntoMonitor(this, (v.left + v.right - (p.right - p.left)) / 2,
                          (v.top + v.bottom - (p.bottom - p.top)) / 2);
}

LRESULT CJobProgressDlg::OnProgress(WPARAM total, LPARAM done) {
    // WPARAM is unsigned; going through the signed LPARAM brings -1 back as -1.
    const int t = static_cast<int>(static_cast<LPARAM>(total));
    const int d = static_cast<int>(done);
    if (t == -1 && d == 0)
        bar.SetRange(0, 100);
    bar.SetPos(PercentFor(t, d));
    return 0;
}

const MessageMap* CJobProgressDlg::GetMessageMap() const {
    static const UINT progress = GetViewProgressMessage();
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::Registered(progress, &CJobProgressDlg::OnProgress),
                                });
    return &map;
}
