// CBatchProcessOptionsDlg: its template, the folder choice, the format list and the quality slider.
#include "batch/BatchProcessOptionsDlg.h"

#include <algorithm>

#include "batch/BatchSaveOptionsDlg.h"
#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/MessageMap.h"

// Asks for output folder, format and JPEG quality before a batch run and works out where the
// results go and with which extension. OnInitDialog brings the kept values into range and fills
// the controls; from then on each handler stores its choice at once, in the two statics or in the
// application settings, so Cancel does not bring old values back. The handlers that change what is
// enabled or shown finish in UpdateControls, which derives it all from that shared state.
// GetOutputFolder and GetOutputExtension read no control and so do not need the window.
int CBatchProcessOptionsDlg::folderMode = 0;
int CBatchProcessOptionsDlg::formatIndex = 0;

namespace {

using D = CBatchProcessOptionsDlg;
constexpr int kFolderGroupId = 1447;
constexpr int kFormatLabelId = 1437;
constexpr int kQualityLabelId = 1138;
constexpr UINT kBrowseFlags = 518;  // own folders only, with an edit box and the new dialog style

// The texts here stand only until OnInitDialog replaces them with translated ones. WS_GROUP on the
// first radio button and again on Browse bounds the group in which the automatic radio buttons
// clear each other. SS_NOPREFIX keeps an ampersand in a folder name from being taken as a shortcut
// mark.
const DialogTemplate kOptionsTemplate{
    .id = D::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "Start",
    .cx = 250,
    .cy = 128,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"BUTTON", kFolderGroupId, "Output folder", 7, 7, 236, 60, BS_GROUPBOX},
            {"BUTTON", D::kSubfolderRadioId, "A sub-folder beside the first file", 14, 19, 222, 10,
             WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
            {"STATIC", D::kSubfolderLabelId, "", 26, 30, 210, 8, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS},
            {"BUTTON", D::kChosenFolderRadioId, "This folder:", 14, 41, 150, 10, BS_AUTORADIOBUTTON},
            {"BUTTON", D::kBrowseId, "Browse...", 186, 39, 50, 14, WS_TABSTOP | WS_GROUP},
            {"STATIC", D::kChosenFolderLabelId, "", 26, 53, 210, 8, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS},
            {"STATIC", kFormatLabelId, "Format:", 7, 75, 50, 8, SS_LEFT},
            {"COMBOBOX", D::kFormatListId, "", 60, 73, 90, 14, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
            {"STATIC", kQualityLabelId, "JPEG quality:", 7, 93, 50, 8, SS_LEFT},
            {"msctls_trackbar32", D::kQualitySliderId, "", 58, 90, 156, 14, WS_TABSTOP | TBS_HORZ},
            {"STATIC", D::kQualityNumberId, "", 218, 93, 25, 8, SS_LEFT},
            {"BUTTON", IDOK, "Start", 139, 107, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 193, 107, 50, 14, WS_TABSTOP},
        },
};

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

CBatchProcessOptionsDlg::CBatchProcessOptionsDlg(const std::string& first, CWnd* parent)
    : CDialog(kOptionsTemplate, parent), firstFile(first) {}

std::string CBatchProcessOptionsDlg::GetOutputFolder() const {
    // Tests firstFile itself, since folderMode may still be 0 when no dialog has been opened to
    // force it to 1.
    if (firstFile.empty() || folderMode == 1)
        return Settings().BatchProcessOutputFolder;
    return JoinPath(GetFolderPart(firstFile), GetBatchOutputSubfolderName());
}

std::string CBatchProcessOptionsDlg::GetOutputExtension() const {
    if (formatIndex < 1 || formatIndex > 4)
        return {};
    // Index 1 takes kFormatNames[0] and gives "jpg", index 4 gives "tif"; there is no leading dot.
    return MakeLower(kFormatNames[formatIndex - 1]);
}

void CBatchProcessOptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kQualityNumberId, qualityNumber);
    DDX_Control(dx, kQualitySliderId, qualitySlider);
    DDX_Control(dx, kFormatListId, formatList);
    DDX_Control(dx, kBrowseId, browseButton);
    DDX_Control(dx, kChosenFolderLabelId, chosenFolderLabel);
    DDX_Control(dx, kSubfolderLabelId, subfolderLabel);
    DDX_Control(dx, kSubfolderRadioId, subfolderRadio);
    DDX_Control(dx, kChosenFolderRadioId, chosenFolderRadio);
}

BOOL CBatchProcessOptionsDlg::OnInitDialog() {
    // Has to run first: it leads to DoDataExchange, which ties the control members used below to
    // their windows.
    CDialog::OnInitDialog();
    // The entry for the source's own format goes in first so that a list row equals formatIndex:
    // row 0 here, rows 1 to 4 for kFormatNames. The list has no CBS_SORT style, which would break
    // that match.
    formatList.AddString(Text("Process.SameFormat").c_str());
    for (const char* name : kFormatNames)
        formatList.AddString(name);
    formatIndex = std::clamp(formatIndex, 0, 4);
    formatList.SetCurSel(formatIndex);
    CAppSettings& settings = Settings();
    // The clamped value is written back to the settings, so a stored 50 becomes 70 even if the
    // slider is never touched.
    settings.BatchProcessQuality = std::clamp(settings.BatchProcessQuality, kMinQuality, kMaxQuality);
    qualitySlider.SetRange(kMinQuality, kMaxQuality);
    qualitySlider.SetPos(settings.BatchProcessQuality);
    if (firstFile.empty()) {
        // With no first file there is no place for a sub-folder. The mode is static, so it stays 1
        // for later dialogs too until the other radio button is clicked.
        folderMode = 1;
        subfolderRadio.EnableWindow(FALSE);
    }
    subfolderRadio.SetCheck(folderMode == 0 ? BST_CHECKED : BST_UNCHECKED);
    chosenFolderRadio.SetCheck(folderMode == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (!firstFile.empty())
        SetWindowTextStr(&subfolderLabel,
                         GetDisplayPath(JoinPath(GetFolderPart(firstFile), GetBatchOutputSubfolderName())));
    SetWindowTextStr(&chosenFolderLabel, GetDisplayPath(settings.BatchProcessOutputFolder));

    const std::string start = Text("Process.Start");
    SetWindowTextStr(this, start);
    SetWindowTextStr(GetDlgItem(IDOK), start);
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Process.Cancel"));
    SetWindowTextStr(GetDlgItem(kFolderGroupId), Text("Process.OutputFolder"));
    SetWindowTextStr(&subfolderRadio, Text("Process.Subfolder"));
    SetWindowTextStr(&chosenFolderRadio, Text("Process.ChosenFolder"));
    SetWindowTextStr(&browseButton, Text("Process.Browse"));
    SetWindowTextStr(GetDlgItem(kFormatLabelId), Text("Process.Format"));
    SetWindowTextStr(GetDlgItem(kQualityLabelId), Text("Process.Quality"));
    // Comes last because it reads the slider position, folderMode and formatIndex set above.
    UpdateControls();
    return TRUE;
}

const MessageMap* CBatchProcessOptionsDlg::GetMessageMap() const {
    // Built once, on the first call, and shared by all instances. The slider has no entry because
    // its changes arrive through OnHScroll.
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kSubfolderRadioId, &D::OnSubfolderRadio),
                                    on::BnClicked(kChosenFolderRadioId, &D::OnChosenFolderRadio),
                                    on::CbnSelChange(kFormatListId, &D::OnFormatChanged),
                                    on::BnClicked(kBrowseId, &D::OnBrowse),
                                });
    return &map;
}

void CBatchProcessOptionsDlg::UpdateControls() {
    SetWindowInt(&qualityNumber, qualitySlider.GetPos());
    subfolderLabel.EnableWindow(folderMode == 0);
    chosenFolderLabel.EnableWindow(folderMode == 1);
    browseButton.EnableWindow(folderMode == 1);
    // Format 0 keeps each source's format, which may be JPEG, so the quality stays adjustable
    // there as well as for format 1. PNG, BMP and TIF disable it.
    const bool jpegQuality = formatIndex == 0 || formatIndex == 1;
    qualitySlider.EnableWindow(jpegQuality);
    qualityNumber.EnableWindow(jpegQuality);
}

void CBatchProcessOptionsDlg::OnSubfolderRadio() {
    // The button checks itself and clears its partner, so only the mode has to be stored.
    folderMode = 0;
    UpdateControls();
}

void CBatchProcessOptionsDlg::OnChosenFolderRadio() {
    folderMode = 1;
    UpdateControls();
}

void CBatchProcessOptionsDlg::OnFormatChanged() {
    // GetCurSel gives -1 when nothing is selected; that counts as 0, the source's own format.
    formatIndex = std::max(0, formatList.GetCurSel());
    UpdateControls();
}

void CBatchProcessOptionsDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // A trackbar reports through WM_HSCROLL, so the slider arrives here as a CScrollBar pointer;
    // only its address is compared. The value is read from the slider because `position` is filled
    // in only for thumb drags, not for keys or page clicks.
    if (reinterpret_cast<CWnd*>(bar) == &qualitySlider)
        Settings().BatchProcessQuality = qualitySlider.GetPos();
    UpdateControls();
    CDialog::OnHScroll(code, position, bar);
}

void CBatchProcessOptionsDlg::OnBrowse() {
    std::string chosen;
    CAppSettings& settings = Settings();
    // A false result leaves both the setting and the label as they were. After a choice only the
    // label changes, as no control's enabled state depends on the path.
    if (!BrowseForFolder(this, settings.BatchProcessOutputFolder, chosen, kBrowseFlags,
                         Text("Process.BrowseTitle")))
        return;
    settings.BatchProcessOutputFolder = chosen;
    SetWindowTextStr(&chosenFolderLabel, GetDisplayPath(chosen));
}
