// COptionsDlg: its template, the check boxes and their settings, and the home page's launcher effect.
#include "shell/OptionsDlg.h"

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "controls/ControlBitmaps.h"
#include "platform/window/Application.h"
#include "platform/window/MessageMap.h"
#include "shell/FileTypesDlg.h"
#include "shell/MainDlg.h"
#include "shell/WebPages.h"

namespace {

// Shows the settings store's switches as check boxes and writes them back only when the dialog is
// accepted. A single table ties each box to its settings member and caption, and filling,
// resetting and storing all loop over it. Until StoreSwitches runs, edits live only in the boxes,
// so Cancel needs no undo. The file-type button also stores, then leaves a flag that makes DoModal
// open the second dialog once this one has ended. A changed launcher effect is reported at once to
// the home page's listener.
const DialogTemplate kOptionsTemplate{
    .id = COptionsDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Options",
    .cx = 280,
    .cy = 124,
    .controls =
        {
            {"BUTTON", COptionsDlg::IDC_DOUBLE_CLICK_FULL_SCREEN, "", 10, 10, 236, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", COptionsDlg::IDC_RESIZE_OPTION, "", 10, 24, 236, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", COptionsDlg::IDC_SYSTEM_FILE_DIALOG, "", 10, 38, 236, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", COptionsDlg::IDC_THUMBNAIL_CACHE, "", 10, 52, 236, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", COptionsDlg::IDC_LAUNCHER_EFFECT, "", 10, 66, 236, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", COptionsDlg::IDC_HELP_BUTTON, "", 256, 8, 16, 16, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", COptionsDlg::IDC_DEFAULTS, "", 10, 84, 80, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {"BUTTON", COptionsDlg::IDC_FILE_TYPES, "", 96, 84, 80, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {"BUTTON", IDOK, "OK", 166, 104, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 220, 104, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

// One row per check box: the control, the settings member it mirrors (as a pointer to member, so
// loops can read and write it) and the translation key of its caption.
struct Switch {
    int id;
    bool CAppSettings::*flag;
    const char* key;
};
// A new switch needs a row here and a box with the same id in the template. Without a case in
// DefaultOf its default is on.
const Switch kSwitches[] = {
    {COptionsDlg::IDC_DOUBLE_CLICK_FULL_SCREEN, &CAppSettings::ViewerDoubleClickFullScreen,
     "Shell.Options.DoubleClickFullScreen"},
    {COptionsDlg::IDC_RESIZE_OPTION, &CAppSettings::ResizeOptionFlag, "Shell.Options.SmoothResize"},
    {COptionsDlg::IDC_SYSTEM_FILE_DIALOG, &CAppSettings::UseSystemFileDialog,
     "Shell.Options.SystemFileDialog"},
    {COptionsDlg::IDC_THUMBNAIL_CACHE, &CAppSettings::UseThumbnailCache, "Shell.Options.ThumbnailCache"},
    {COptionsDlg::IDC_LAUNCHER_EFFECT, &CAppSettings::LauncherEffects, "Shell.Options.LauncherEffect"},
};

// Only the exceptions are listed; the other switches default to on. The system file dialog's
// default depends on the platform: ticked when IsVistaOrLater() is true, clear otherwise.
bool DefaultOf(int id) {
    switch (id) {
        case COptionsDlg::IDC_RESIZE_OPTION:
            return false;
        case COptionsDlg::IDC_SYSTEM_FILE_DIALOG:
            return IsVistaOrLater();
        default:
            return true;
    }
}

// Returns a reference to the one stored function, so the setter assigns through it and the finder
// reads the same object. It is empty until a test sets it.
std::function<IEventListener*()>& HomePageLookup() {
    static std::function<IEventListener*()> lookup;
    return lookup;
}

// The home page's listener, through the main window's page registry.
IEventListener* FindHomePageListener() {
    if (HomePageLookup())
        return HomePageLookup()();
    auto* mainDialog = dynamic_cast<CMainDlg*>(AfxGetMainWnd());
    if (!mainDialog)
        return nullptr;
    // A dynamic_cast of a null pointer gives null, so a page without a window and a page that is
    // no listener both end as "no listener", which StoreSwitches accepts.
    return dynamic_cast<IEventListener*>(mainDialog->GetPageWindow(HomePageName));
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

void ShowOptionsDialog() {
    COptionsDlg dialog(nullptr);
    dialog.DoModal();
}

void COptionsDlg::SetHomePageLookupForTesting(std::function<IEventListener*()> lookup) {
    HomePageLookup() = std::move(lookup);
}

COptionsDlg::COptionsDlg(CWnd* parent) : CDialog(kOptionsTemplate, parent) {}

const MessageMap* COptionsDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(IDC_DEFAULTS, &COptionsDlg::OnDefaults),
                                    on::BnClicked(IDC_HELP_BUTTON, &COptionsDlg::OnHelp),
                                    on::BnClicked(IDC_FILE_TYPES, &COptionsDlg::OnFileTypes),
                                });
    return &map;
}

void COptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_HELP_BUTTON, helpButton);
}

INT_PTR COptionsDlg::DoModal() {
    // Cleared on each run, so a request left from an earlier run of the same object can't open the
    // file-type dialog again.
    fileTypesRequested = false;
    const INT_PTR result = CDialog::DoModal();
    // The flag is read only after the base DoModal has returned, so the two dialogs run one after
    // the other and are never nested. The caller still gets the first dialog's result.
    if (fileTypesRequested) {
        CFileTypesDlg fileTypes(nullptr);
        fileTypes.DoModal();
    }
    return result;
}

BOOL COptionsDlg::OnInitDialog() {
    // The base call comes first because helpButton must be bound to its control before it is set
    // up below.
    CDialog::OnInitDialog();
    // The bitmap has to exist before SetImage asks for it by id.
    ControlBitmaps::EnsureHelpBitmap();
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::NoText);
    helpButton.SetToolTipText(Text("Shell.Options.HelpTip").c_str());
    helpButton.SetImage(kHelpBitmap, 0xFF00FF);

    const CAppSettings& settings = *CAppSettings::GetInstance(true);
    for (const Switch& s : kSwitches) {
        CheckDlgButton(s.id, settings.*(s.flag) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(s.id, Text(s.key));
    }
    SetWindowText(Text("Shell.Tool.options"));
    SetDlgItemText(IDC_DEFAULTS, Text("Shell.Options.Defaults"));
    SetDlgItemText(IDC_FILE_TYPES, Text("Shell.FileTypes.Title"));
    SetDlgItemText(IDOK, Text("Control.Dialog.OK"));
    SetDlgItemText(IDCANCEL, Text("Control.Dialog.Cancel"));
    return TRUE;
}

// Changes the ticks only. The settings keep their values until OK or the file-type button stores
// them, so Cancel still discards a reset.
void COptionsDlg::OnDefaults() {
    for (const Switch& s : kSwitches)
        CheckDlgButton(s.id, DefaultOf(s.id) ? BST_CHECKED : BST_UNCHECKED);
}

void COptionsDlg::OnHelp() {
    OpenWebPage(CAppSettings::GetInstance(true)->GetWebPageUrl(OptionsCommand));
}

void COptionsDlg::OnFileTypes() {
    // What is ticked is kept, as OK would; the file-type dialog follows when this one has gone.
    StoreSwitches();
    fileTypesRequested = true;
    EndDialog(IDOK);
}

void COptionsDlg::OnOK() {
    StoreSwitches();
    CDialog::OnOK();
}

void COptionsDlg::StoreSwitches() {
    CAppSettings& settings = *CAppSettings::GetInstance(true);
    // Taken before the loop overwrites the member; afterwards the old value would be lost and a
    // change could not be detected.
    const bool effectBefore = settings.LauncherEffects;
    for (const Switch& s : kSwitches)
        settings.*(s.flag) = IsDlgButtonChecked(s.id) == BST_CHECKED;
    // The listener hears only of a real change: on to off or off to on sends one event, while OK
    // with the box untouched sends none.
    if (settings.LauncherEffects != effectBefore) {
        if (IEventListener* home = FindHomePageListener())
            home->OnEvent(this, LauncherEffectCommand, "");
    }
}
