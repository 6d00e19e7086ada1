// CRenameDlg: the name edit, the file's facts and the checks before the rename.
#include "controls/RenameDlg.h"

#include "common/FileErrors.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "services/ControlTextTable.h"
#include "services/FileOperation.h"

#include <ctime>

namespace {

// The captions have ids of their own so that OnInitDialog can replace the template's English words
// with those of the text table.
constexpr int kNameCaptionId = 1897;
constexpr int kExtensionCaptionId = 1898;
constexpr int kSizeCaptionId = 1790;
constexpr int kCreatedCaptionId = 1899;
constexpr int kModifiedCaptionId = 1900;
constexpr int kAccessedCaptionId = 1901;

// Hands the table the English wording before asking for the text, so each call carries its own
// default.
std::string Text(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

// Positions and sizes are in dialog units. SS_NOPREFIX on the value labels keeps an "&" in a
// file's extension visible instead of turning it into an underline.
const DialogTemplate kTemplate{
    .id = CRenameDlg::IDD,
    .caption = "Rename",
    .cx = 240,
    .cy = 126,
    .controls =
        {
            {"STATIC", kNameCaptionId, "Name:", 7, 9, 58, 8, SS_LEFT},
            {"EDIT", CRenameDlg::kNameEditId, "", 68, 7, 165, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"STATIC", kExtensionCaptionId, "Extension:", 7, 27, 58, 8, SS_LEFT},
            {"STATIC", CRenameDlg::kExtensionId, "", 68, 27, 165, 8, SS_LEFT | SS_NOPREFIX},
            {"STATIC", kSizeCaptionId, "Size:", 7, 41, 58, 8, SS_LEFT},
            {"STATIC", CRenameDlg::kFileSizeId, "", 68, 41, 165, 8, SS_LEFT | SS_NOPREFIX},
            {"STATIC", kCreatedCaptionId, "Created:", 7, 55, 58, 8, SS_LEFT},
            {"STATIC", CRenameDlg::kCreatedId, "", 68, 55, 165, 8, SS_LEFT | SS_NOPREFIX},
            {"STATIC", kModifiedCaptionId, "Modified:", 7, 69, 58, 8, SS_LEFT},
            {"STATIC", CRenameDlg::kModifiedId, "", 68, 69, 165, 8, SS_LEFT | SS_NOPREFIX},
            {"STATIC", kAccessedCaptionId, "Last opened:", 7, 83, 58, 8, SS_LEFT},
            {"STATIC", CRenameDlg::kAccessedId, "", 68, 83, 165, 8, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", IDOK, "OK", 129, 105, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 183, 105, 50, 14, WS_TABSTOP},
        },
};

}  // namespace

// Reads the file's facts once, before the dialog opens. They count only if the path is a regular
// file and both queries succeed; otherwise the size and time labels stay blank, though a rename
// can still be tried.
CRenameDlg::CRenameDlg(const std::string& path, CWnd* parent) : CDialog(kTemplate, parent), oldPath(path) {
    platform::PathStatus status;
    platform::PathTimes times;
    fileOk =
        platform::GetPathStatus(oldPath, &status) && status.isFile && platform::GetPathTimes(oldPath, &times);
    if (fileOk) {
        size = status.size;
        created = times.birth;
        accessed = times.access;
        modified = times.modification;
    }
}

// The extension is carried over from the old path, so the user edits only the part before it:
// "/a/photo.jpg" with "cat" gives "/a/cat.jpg", and typing "cat.jpg" gives "/a/cat.jpg.jpg".
std::string CRenameDlg::TargetPath(const std::string& path, const std::string& name) {
    const std::string extension = GetFileExt(path);
    // A file without extension keeps having none (no trailing dot on Linux).
    return JoinPath(GetFolderPart(path), extension.empty() ? name : name + "." + extension);
}

CRenameDlg::Refusal CRenameDlg::CheckName(const std::string& path, const std::string& name) {
    if (name.empty())
        return Refusal::Empty;
    // The bare name is tested before the extension is added, since "." with "jpg" would become
    // "..jpg" and no longer look like a reserved name.
    if (!IsValidFileName(name))
        return Refusal::BadName;
    const std::string target = TargetPath(path, name);
    // This has to come before the existence test: the file being renamed is itself at that path
    // and would be reported as a clash.
    if (target == path)
        return Refusal::Unchanged;
    // With the extension added it is a different string, so the complete name is tested as well.
    if (!IsValidFileName(GetFileNamePart(target)))
        return Refusal::BadName;
    if (platform::PathExists(target))
        return Refusal::Exists;
    return Refusal::None;
}

std::string CRenameDlg::SizeText(std::int64_t bytes) {
    return FormatByteSize(bytes) + " (" + FormatWithThousands(bytes) + " " + Text("Rename.Bytes", "bytes") +
           ")";
}

std::string CRenameDlg::TimeText(std::optional<std::int64_t> nanoseconds) {
    // Not every file system records a creation time, so a missing value gets words of its own
    // instead of a false date.
    if (!nanoseconds)
        return Text("Rename.Unknown", "not recorded");
    // Whole seconds only: 1700000000500000000 nanoseconds become 1700000000 seconds, and the half
    // second is dropped.
    std::time_t seconds = static_cast<std::time_t>(*nanoseconds / 1000000000);
    std::tm local{};
    char buffer[64] = {};
    // strftime returns 0 when the text does not fit the buffer; that and a failed conversion both
    // give an empty text.
    if (!localtime_r(&seconds, &local) ||
        std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local) == 0)
        return {};
    return buffer;
}

void CRenameDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kAccessedId, accessedLabel);
    DDX_Control(dx, kModifiedId, modifiedLabel);
    DDX_Control(dx, kCreatedId, createdLabel);
    DDX_Control(dx, kFileSizeId, fileSizeLabel);
    DDX_Control(dx, kExtensionId, extensionLabel);
    DDX_Control(dx, kNameEditId, nameEdit);
}

BOOL CRenameDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which ties the label and edit members to their controls,
    // so it must come before they are filled.
    CDialog::OnInitDialog();
    // Only the name without its extension is offered for editing, matching what TargetPath
    // expects.
    nameEdit.SetWindowText(GetFileTitlePart(oldPath));
    extensionLabel.SetWindowText(GetFileExt(oldPath));
    if (fileOk) {
        fileSizeLabel.SetWindowText(SizeText(size));
        createdLabel.SetWindowText(TimeText(created));
        modifiedLabel.SetWindowText(TimeText(modified));
        accessedLabel.SetWindowText(TimeText(accessed));
    }
    SetWindowText(Text("Rename.Title", "Rename"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Dialog.OK", "OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Dialog.Cancel", "Cancel"));
    SetWindowTextStr(GetDlgItem(kNameCaptionId), Text("Rename.Name", "Name:"));
    SetWindowTextStr(GetDlgItem(kExtensionCaptionId), Text("Rename.Extension", "Extension:"));
    SetWindowTextStr(GetDlgItem(kSizeCaptionId), Text("Rename.Size", "Size:"));
    SetWindowTextStr(GetDlgItem(kCreatedCaptionId), Text("Rename.Created", "Created:"));
    SetWindowTextStr(GetDlgItem(kModifiedCaptionId), Text("Rename.Modified", "Modified:"));
    SetWindowTextStr(GetDlgItem(kAccessedCaptionId), Text("Rename.Accessed", "Last opened:"));
    nameEdit.SetFocus();
    nameEdit.SetSel(0, -1);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // focus itself.
    return FALSE;
}

// Leaves the dialog open with the whole name selected, so the user can type a new one straight
// over it.
void CRenameDlg::Refuse(const std::string& message) {
    ShowMessage(message);
    nameEdit.SetFocus();
    nameEdit.SetSel(0, -1);
}

// Only a name that passes every check reaches the rename; the refusals return first. An empty name
// just leaves the dialog open, without a message.
void CRenameDlg::OnOK() {
    const std::string name = nameEdit.GetWindowText();
    switch (CheckName(oldPath, name)) {
        case Refusal::Empty:
            return;
        case Refusal::Unchanged:
            // Nothing was renamed, so the caller gets the same result as for Cancel and `newPath`
            // is not set.
            End(IDCANCEL);
            return;
        case Refusal::BadName:
            Refuse(Text("Rename.BadName", "A file name cannot contain \"/\" and cannot be \".\" or \"..\".") +
                   "\n\n" + name);
            return;
        case Refusal::Exists:
            Refuse(FormatString(Text("Rename.Exists", "There is already a file named %s in this folder."),
                                GetFileNamePart(TargetPath(oldPath, name))));
            return;
        case Refusal::None:
            break;
    }
    const std::string target = TargetPath(oldPath, name);
    CFileOperation operation;
    // The rename can still fail after CheckName, for example when the folder is not writable, so
    // the failure is shown and the dialog stays open for another try.
    if (!operation.Rename(oldPath, target)) {
        Refuse(FileFailureMessage(Text("Rename.Failed", "The file could not be renamed."), operation,
                                  GetFileNamePart(oldPath), GetFileNamePart(target)));
        return;
    }
    // Set only after the rename succeeded and before the dialog closes, so it is ready for the
    // caller when IDOK comes back.
    newPath = target;
    End(IDOK);
}

void CRenameDlg::OnCancel() {
    End(IDCANCEL);
}

// OnOK and OnCancel both close the dialog through here, so `ended` is set whichever way it
// finishes.
void CRenameDlg::End(int result) {
    ended = true;
    EndDialog(result);
}
