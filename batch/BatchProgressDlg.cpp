// The batch progress window, the overwrite question and the file-name prompt: templates 296, 300 and 377.
#include "batch/BatchProgressDlg.h"

#include <algorithm>

#include "batch/FileNamePattern.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

// Holds three dialogs used around a batch: a progress window, an overwrite question and a
// file-name prompt. The progress window is driven from outside: SetRanges begins a batch, SetTexts
// and SetPositions show its state, and PumpMessages lets a Cancel click through and reports it.
// The two others leave their results in members, which the caller reads after the dialog has
// ended. Captions in the templates are replaced by translated texts when each window is set up.
std::string Tr(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// SS_NOPREFIX shows an ampersand in a file name as it is instead of underlining the next letter;
// SS_PATHELLIPSIS shortens a long path in its middle, so the file name stays readable.
constexpr DWORD kLine = SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS;
constexpr DWORD kPush = WS_TABSTOP;

const DialogTemplate kProgressTemplate{
    .id = CBatchProgressDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Batch Processing",
    .cx = 260,
    .cy = 80,
    .controls =
        {
            {"STATIC", CBatchProgressDlg::kFirstLineId, "", 7, 7, 246, 9, kLine},
            {"STATIC", CBatchProgressDlg::kSecondLineId, "", 7, 19, 246, 9, kLine},
            {"msctls_progress32", CBatchProgressDlg::kStepBarId, "", 7, 32, 246, 9, WS_BORDER},
            {"msctls_progress32", CBatchProgressDlg::kFileBarId, "", 7, 45, 246, 9, WS_BORDER},
            {"STATIC", CBatchProgressDlg::kThirdLineId, "", 7, 62, 180, 9, kLine},
            // Not the default button: a stray Enter does not stop a long batch.
            {"BUTTON", IDCANCEL, "Cancel", 203, 59, 50, 14, kPush},
        },
};

// The buttons are 50 wide with gaps of 4, and the last ends at 193 + 50 = 243, which leaves the
// same margin of 7 as on the left.
const DialogTemplate kQuestionTemplate{
    .id = CMessageDlg::IDD,
    .caption = "File Exists",
    .cx = 250,
    .cy = 84,
    .controls =
        {
            {"STATIC", CMessageDlg::kQuestionId, "", 7, 7, 236, 9, SS_LEFT | SS_NOPREFIX},
            {"STATIC", CMessageDlg::kTextId, "", 7, 19, 236, 18, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", CMessageDlg::kApplyToAllId, "", 7, 43, 236, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", IDYES, "Yes", 85, 63, 50, 14, kPush | BS_DEFPUSHBUTTON},
            {"BUTTON", IDNO, "No", 139, 63, 50, 14, kPush},
            {"BUTTON", IDCANCEL, "Cancel", 193, 63, 50, 14, kPush},
        },
};

const DialogTemplate kFileNameTemplate{
    .id = CFileNameDlg::IDD,
    .caption = "File Name",
    .cx = 250,
    .cy = 49,
    .controls =
        {
            {"STATIC", CFileNameDlg::kPromptId, "", 7, 10, 40, 9, SS_LEFT | SS_NOPREFIX},
            {"EDIT", CFileNameDlg::kNameEditId, "", 50, 7, 193, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"BUTTON", IDOK, "OK", 139, 28, 50, 14, kPush | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 193, 28, 50, 14, kPush},
        },
};

// For controls that have no member of their own; the id must be one in the dialog's template.
void SetItemText(CWnd* dialog, int id, const std::string& text) {
    SetWindowTextStr(dialog->GetDlgItem(id), text);
}

}  // namespace

// The translated text must take two numbers in this order, position before count.
std::string FormatFileCounterText(int position, int count) {
    return FormatString(Tr("Batch.Progress.Counter"), position, count);
}

// ---- CBatchProgressDlg --------------------------------------------------------------------------

CBatchProgressDlg::CBatchProgressDlg(CWnd* parent) : CDialog(kProgressTemplate, parent) {}

CBatchProgressDlg::~CBatchProgressDlg() {
    // The owner may have destroyed the window already. Destroying it here, in the body, happens
    // while the control members still exist.
    if (IsWindow(GetSafeHwnd()))
        DestroyWindow();
}

void CBatchProgressDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDCANCEL, cancelButton);
    DDX_Control(dx, kThirdLineId, thirdLine);
    DDX_Control(dx, kSecondLineId, secondLine);
    DDX_Control(dx, kFirstLineId, firstLine);
    DDX_Control(dx, kFileBarId, fileBar);
    DDX_Control(dx, kStepBarId, stepBar);
}

BOOL CBatchProgressDlg::OnInitDialog() {
    // The base call comes first because the control members used below are bound to their windows
    // during it, through DoDataExchange.
    CDialog::OnInitDialog();
    SetWindowText(Tr("Batch.Progress.Caption"));
    cancelButton.SetWindowText(Tr("Batch.Progress.Cancel"));
    SetTexts("", "", "");
    return TRUE;
}

void CBatchProgressDlg::SetTexts(const std::string& first, const std::string& second,
                                 const std::string& third) {
    // Without a window there are no bound controls, so the texts are dropped and not kept for
    // later.
    if (!IsWindow(GetSafeHwnd()))
        return;
    // Only changed lines are set, so a batch that repeats a line each step does not make it flicker.
    const std::pair<CStatic*, const std::string*> lines[] = {
        {&firstLine, &first}, {&secondLine, &second}, {&thirdLine, &third}};
    for (const auto& [line, text] : lines)
        if (GetWindowTextStr(line) != *text)
            SetWindowTextStr(line, *text);
}

void CBatchProgressDlg::SetRanges(int stepMax, int fileMax) {
    // Reset even when there is no window. A batch that skipped this call would see the Cancel of
    // the one before and stop at once.
    cancelled.store(false);
    if (!IsWindow(GetSafeHwnd()))
        return;
    cancelButton.EnableWindow(TRUE);
    // A stepMax of 70000 becomes 65535 and a negative one 0. Positions are not scaled to match, so
    // steps past 65535 just show a full bar.
    stepBar.SetRange32(0, std::clamp(stepMax, 0, 0xFFFF));
    fileBar.SetRange32(0, std::clamp(fileMax, 0, 0xFFFF));
}

void CBatchProgressDlg::SetPositions(int step, int file) {
    if (!IsWindow(GetSafeHwnd()))
        return;
    stepBar.SetPos(step);
    fileBar.SetPos(file);
}

// Call this regularly from a batch that runs on the user-interface thread: the click on Cancel is
// only handled while messages are pumped. The flag is read after the pumping, so a click among the
// waiting messages counts in the same call.
bool CBatchProgressDlg::PumpMessages() {
    // A pending quit (the program closing) stops the batch as Cancel does.
    const bool quitting = !PumpWaitingMessages();
    // A quit is reported by this return value but not stored in the flag, so IsCancelled does not
    // show it.
    return cancelled.load() || quitting;
}

// Does not call the base class, which would end the dialog; the owner takes the window down once
// the batch has stopped.
void CBatchProgressDlg::OnCancel() {
    // exchange gives the old value, so a second Cancel, such as Esc after the button, returns here
    // and the listener is told once per batch.
    if (cancelled.exchange(true))
        return;
    if (IsWindow(cancelButton.GetSafeHwnd()))
        cancelButton.EnableWindow(FALSE);
    if (listener)
        listener->OnEvent(this, kStopEvent, "");
}

// ---- CMessageDlg --------------------------------------------------------------------------------

CMessageDlg::CMessageDlg(const std::string& text, CWnd* parent)
    : CDialog(kQuestionTemplate, parent), text(text) {}

void CMessageDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kApplyToAllId, applyToAllCheck);
    DDX_Control(dx, kTextId, textLabel);
}

// Yes and No need entries of their own; what is not listed goes on to the base map. The map is
// built at the first call and shared by all instances.
const MessageMap* CMessageDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(), {
                                                              on::BnClicked(IDYES, &CMessageDlg::OnYes),
                                                              on::BnClicked(IDNO, &CMessageDlg::OnNo),
                                                          });
    return &map;
}

BOOL CMessageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Tr("Batch.Overwrite.Caption"));
    SetWindowTextStr(&textLabel, text);
    SetItemText(this, kQuestionId, Tr("Batch.Overwrite.Question"));
    SetItemText(this, kApplyToAllId, Tr("Batch.Overwrite.ApplyToAll"));
    SetItemText(this, IDYES, Tr("Batch.Overwrite.Yes"));
    SetItemText(this, IDNO, Tr("Batch.Overwrite.No"));
    SetItemText(this, IDCANCEL, Tr("Batch.Overwrite.Cancel"));
    return TRUE;
}

// The check box is read before EndDialog, while its window still exists; the caller finds both
// answers in the members.
void CMessageDlg::Answer(bool yes, int result) {
    answerYes = yes;
    applyToAll = applyToAllCheck.GetCheck() == BST_CHECKED;
    EndDialog(result);
}

void CMessageDlg::OnYes() {
    Answer(true, IDOK);
}

void CMessageDlg::OnNo() {
    // No also ends with IDOK, because it is an answer the batch continues with; answerYes tells it
    // from Yes.
    Answer(false, IDOK);
}

void CMessageDlg::OnCancel() {
    Answer(false, IDCANCEL);
}

// ---- CFileNameDlg -------------------------------------------------------------------------------

CFileNameDlg::CFileNameDlg(const std::string& folder, const std::string& name, const std::string& extension,
                           CWnd* parent)
    : CDialog(kFileNameTemplate, parent), folder(folder), name(name), extension(extension) {}

void CFileNameDlg::SetTitle(const std::string& value) {
    // Kept for OnInitDialog too, so a title set before the window exists is not lost.
    title = value;
    if (IsWindow(GetSafeHwnd()))
        SetWindowText(title);
}

void CFileNameDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kNameEditId, nameEdit);
}

BOOL CFileNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(title.empty() ? Tr("Batch.FileName.Caption") : title);
    SetWindowTextStr(&nameEdit, name);
    // The whole suggested name is selected, so typing replaces it.
    nameEdit.SetSel(0, -1);
    SetItemText(this, kPromptId, Tr("Batch.FileName.Prompt"));
    SetItemText(this, IDOK, Tr("Control.Dialog.OK"));
    SetItemText(this, IDCANCEL, Tr("Control.Dialog.Cancel"));
    return TRUE;
}

// Each return without EndDialog keeps the dialog open for another try.
void CFileNameDlg::OnOK() {
    const std::string typed = GetWindowTextStr(&nameEdit);
    if (typed.empty())
        return;
    if (!IsValidFileName(typed)) {
        AfxMessageBox(FormatForbiddenCharsMessage(), MB_OK | MB_ICONWARNING);
        nameEdit.SetFocus();
        return;
    }
    // The name trip with the extension jpg becomes trip.jpg in the folder; with an empty extension
    // it stays trip, without a trailing full stop.
    const std::string candidate =
        JoinPath(folder, extension.empty() ? typed : FormatString("%s.%s", typed, extension));
    if (confirmOverwrite && platform::PathExists(candidate)) {
        const int answer =
            AfxMessageBox(FormatString(Tr("Batch.FileName.Exists"), GetFileNamePart(candidate)),
                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDNO) {
            nameEdit.SetFocus();
            nameEdit.SetSel(0, -1);
            return;
        }
        // Whatever is neither Yes nor No ends the prompt as its own Cancel does, leaving path and
        // name as they were.
        if (answer != IDYES) {
            EndDialog(IDCANCEL);
            return;
        }
    }
    // Assigned only once the name has passed every check, so a refused attempt never shows in
    // GetPath.
    path = candidate;
    name = typed;
    EndDialog(IDOK);
}
