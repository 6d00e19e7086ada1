// CNoticeDlg: its template, its texts, the check box and the stored silence.
#include "shell/NoticeDlg.h"

#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "platform/window/MessageMap.h"

#include <charconv>
#include <ctime>

namespace {

// The texts here are only placeholders: OnInitDialog replaces the caption and every control's text
// by id, so a control added here needs a line there too.
const DialogTemplate kNoticeTemplate{
    .id = CNoticeDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Update",
    .cx = 240,
    .cy = 96,
    .controls =
        {
            {"STATIC", CNoticeDlg::IDC_NOTICE_TEXT, "", 10, 10, 220, 24, SS_LEFT},
            {"STATIC", CNoticeDlg::IDC_NOTICE_HINT, "", 10, 38, 220, 16, SS_LEFT},
            {"BUTTON", CNoticeDlg::IDC_DONT_SHOW, "", 10, 58, 220, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", IDOK, "OK", 126, 76, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 180, 76, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

// A function-local static exists from its first use, whatever the start-up order. It is returned
// by reference so the test setter can replace it; empty means the system clock.
std::function<std::int64_t()>& NoticeClock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

std::string NoticeTimePath() {
    return JoinPath(GetAppDataFolder(), "notice-silence.txt");
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

// 0 stands for "not silenced" and also covers a file that cannot be read or does not hold a plain
// number, so a damaged file lets the notice appear again.
std::int64_t GetNoticeSuppressedUntil() {
    std::string bytes;
    if (!platform::ReadWholeFile(NoticeTimePath(), &bytes, 64))
        return 0;
    std::int64_t value = 0;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r' || end[-1] == ' '))
        --end;
    const auto [rest, error] = std::from_chars(begin, end, value);
    // The whole text must be the number: "1700000000\n" is accepted once the line end is trimmed,
    // while "12 34", an empty text or a number too large for 64 bits gives 0.
    if (error != std::errc() || rest != end)
        return 0;
    return value;
}

// Takes the moment the silence ends, not its length. The folder is made first because the file is
// written into it; the result tells whether the write succeeded.
bool SetNoticeSuppressedUntil(std::int64_t seconds) {
    platform::MakeFolders(GetAppDataFolder());
    return platform::WriteFileAtomically(NoticeTimePath(), std::to_string(seconds) + "\n");
}

std::int64_t GetNoticeTime() {
    if (NoticeClock())
        return NoticeClock()();
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Passing an empty function brings the system clock back.
void SetNoticeTimeForTesting(std::function<std::int64_t()> clock) {
    NoticeClock() = std::move(clock);
}

CNoticeDlg::CNoticeDlg(CWnd* parent) : CDialog(kNoticeTemplate, parent) {}

const MessageMap* CNoticeDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(IDC_DONT_SHOW, &CNoticeDlg::OnDontShowClicked),
                                });
    return &map;
}

// Binds the member to the check box; the click, OK and Cancel handlers all read its state through
// it.
void CNoticeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_DONT_SHOW, dontShowBox);
}

BOOL CNoticeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Text("Shell.Notice.Title").c_str());
    SetDlgItemText(IDOK, Text("Shell.Notice.OK").c_str());
    SetDlgItemText(IDCANCEL, Text("Control.Dialog.Cancel").c_str());
    SetDlgItemText(IDC_NOTICE_TEXT, Text("Shell.Notice.Text").c_str());
    SetDlgItemText(IDC_NOTICE_HINT, Text("Shell.Notice.Hint").c_str());
    SetDlgItemText(IDC_DONT_SHOW, Text("Shell.Notice.DontShow").c_str());
    return TRUE;
}

// With the box ticked only Cancel remains, since "don't show" and OK exclude each other; clearing
// it enables OK again.
void CNoticeDlg::OnDontShowClicked() {
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(dontShowBox.GetCheck() != BST_CHECKED);
}

void CNoticeDlg::OnOK() {
    // Covers an OK that arrives although the button is disabled: the silence is stored and the
    // caller gets IDCANCEL, so IDOK always means the box was clear.
    if (dontShowBox.GetCheck() == BST_CHECKED) {
        Suppress();
        EndDialog(IDCANCEL);
        return;
    }
    CDialog::OnOK();
}

// Stores the silence before the dialog ends. Cancelling with the box clear stores nothing, so the
// notice may come back.
void CNoticeDlg::OnCancel() {
    if (dontShowBox.GetCheck() == BST_CHECKED)
        Suppress();
    CDialog::OnCancel();
}

// Counts from the present moment, so silencing again replaces the old end time rather than adding
// to it.
void CNoticeDlg::Suppress() {
    SetNoticeSuppressedUntil(GetNoticeTime() + kNoticeSilenceSeconds);
}
