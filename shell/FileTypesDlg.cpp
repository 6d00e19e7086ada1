// CFileTypesDlg: its template, the registered groups and the registration on OK.
#include "shell/FileTypesDlg.h"

#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "imaging/ImageFormat.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Input.h"
#include "services/FileTypeWriter.h"

namespace {

const DialogTemplate kFileTypesTemplate{
    .id = CFileTypesDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "File Types",
    .cx = 220,
    .cy = 122,
    .controls =
        {
            {"STATIC", CFileTypesDlg::IDC_EXPLANATION, "", 10, 10, 200, 20, SS_LEFT},
            {"BUTTON", CFileTypesDlg::IDC_JPEG_GROUP, "JPEG (*.jpg, *.jpeg, *.jpe)", 16, 36, 190, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", CFileTypesDlg::IDC_GROUP_2, "BMP (*.bmp)", 16, 50, 190, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", CFileTypesDlg::IDC_GIF_GROUP, "GIF (*.gif)", 16, 64, 190, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", CFileTypesDlg::IDC_GROUP_4, "PNG (*.png)", 16, 78, 190, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", IDOK, "OK", 106, 100, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 160, 100, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

const std::vector<CFileTypesDlg::Group>& CFileTypesDlg::Groups() {
    // The order inside a group matters: OnInitDialog asks about the front extension alone, and
    // OnOK registers the extensions from front to back. The second value is the number that OnOK
    // hands to the writer with each extension of the group.
    static const std::vector<Group> groups = {
        {IDC_JPEG_GROUP, 1, {CanonicalExtension(ImageFileFormat::Jpeg), "jpeg", "jpe"}},
        {IDC_GROUP_2, 2, {CanonicalExtension(ImageFileFormat::Bmp)}},
        {IDC_GIF_GROUP, 3, {CanonicalExtension(ImageFileFormat::Gif)}},
        {IDC_GROUP_4, 4, {CanonicalExtension(ImageFileFormat::Png)}},
    };
    return groups;
}

CFileTypesDlg::CFileTypesDlg(CWnd* parent) : CDialog(kFileTypesTemplate, parent) {}

BOOL CFileTypesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const Group& group : Groups()) {
        // The front extension stands for its whole group: when "jpg" is registered under this
        // entry but "jpe" is not, the JPEG box still shows as checked, and OK then registers all
        // three.
        if (CFileTypeWriter::IsRegistered(group.extensions.front(), kEntryId)) {
            CheckDlgButton(group.boxId, BST_CHECKED);
            // Disabling the box keeps its check mark, so the user can't clear it and OnOK still
            // finds the group checked. This dialog therefore only adds registrations and offers no
            // way to take one back.
            if (CWnd* box = GetDlgItem(group.boxId))
                box->EnableWindow(FALSE);
        }
    }
    // The translated texts replace the template's captions for the title, the two buttons and the
    // explanation, which is empty in the template. The group boxes keep their template captions.
    SetWindowText(Text("Shell.FileTypes.Title"));
    SetDlgItemText(IDOK, Text("Control.Dialog.OK"));
    SetDlgItemText(IDCANCEL, Text("Control.Dialog.Cancel"));
    SetDlgItemText(IDC_EXPLANATION, Text("Shell.FileTypes.Explanation"));
    return TRUE;
}

void CFileTypesDlg::OnOK() {
    CWaitCursor wait;
    {
        // The inner block ends the writer's life before CDialog::OnOK closes the dialog.
        CFileTypeWriter writer;
        CTranslationTable* texts = CTranslationTable::GetInstance(true);
        // The entry's names, comment and icon are handed over before the first Register call, so
        // the writer has them by the time it deals with an extension.
        writer.SetDisplayName(texts->GetProgramTitle());
        writer.SetGenericName(texts->GetText("Shell.FileTypes.EntryGenericName"));
        writer.SetComment(texts->GetText("Shell.FileTypes.EntryComment"));
        // The program folder's own icon, so the entry has one whether or not the program was installed.
        const std::string icon = JoinPath(JoinPath(GetModuleFolder(), "icons"), "orvenly-256.png");
        // When the icon file is missing, SetIcon is skipped and the registration goes on without
        // it.
        if (platform::PathExists(icon))
            writer.SetIcon(icon);
        const std::string program = GetModulePath();
        bool registered = false;
        for (const Group& group : Groups()) {
            if (IsDlgButtonChecked(group.boxId) != BST_CHECKED)
                continue;
            for (const std::string& extension : group.extensions) {
                // With only the JPEG box checked, this runs three times, for the three JPEG
                // extensions, each with number 1.
                writer.Register(extension, program, kEntryId, group.number);
                registered = true;
            }
        }
        // One notification follows the whole batch instead of one for each extension. With no box
        // checked nothing is announced, and the dialog still closes as OK.
        if (registered)
            writer.NotifyShell();
    }
    CDialog::OnOK();
}
