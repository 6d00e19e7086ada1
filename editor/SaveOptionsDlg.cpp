// CSaveOptionsDlg: the template, the initial state from the settings, the three exits and the option
// handlers. The settings change on an exit, and the output folder as soon as one is chosen.
#include "editor/SaveOptionsDlg.h"
#include "editor/EditorText.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/SizePresets.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CSaveOptionsDlg;

// SS_CENTERIMAGE centres the text vertically in the control, so a label lines up with the button
// or slider beside it.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// SS_PATHELLIPSIS replaces the middle of a path that is too long with dots, so the file name at
// its end stays readable.
constexpr DWORD kPath = SS_LEFT | SS_CENTERIMAGE | SS_PATHELLIPSIS;
// Auto check boxes toggle themselves before the click is reported, so a handler that asks
// Checked() gets the new state.
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_TABSTOP;
// Follows the labels 1813, 1814 and 1815.
constexpr char kLabelSeparator[] = ":";
// The folder browser: file-system folders only, with a status text and no new-folder button.
constexpr UINT kBrowseFlags = 0x206;

// Positions are in dialog units and the list order is also the tab order. There is no IDOK button:
// the in-place button is the default one, and Enter still arrives as OnOK. Most captions are empty
// because OnInitDialog fills them with translated text. The combo box's height of 120 includes its
// dropped list.
const DialogTemplate kTemplate{
    .id = CSaveOptionsDlg::IDD,
    .caption = "Save with Options",
    .cx = 324,
    .cy = 226,
    .controls =
        {
            {"STATIC", D::kInPlaceLabelId, "", 7, 7, 222, 10, kLabel},
            {"STATIC", D::kFolderLabelId, "", 15, 19, 50, 10, kLabel},
            {"STATIC", D::kFolderTextId, "", 68, 19, 161, 10, kPath},
            {"STATIC", D::kFileLabelId, "", 15, 31, 50, 10, kLabel},
            {"STATIC", D::kFileTextId, "", 68, 31, 161, 10, kPath},
            {"BUTTON", D::kInPlaceId, "", 237, 17, 80, 14, kPush | BS_DEFPUSHBUTTON},

            {"STATIC", D::kSaveAsLabelId, "", 7, 49, 222, 10, kLabel},
            {"STATIC", D::kSaveAsNoteId, "", 15, 61, 214, 10, kLabel},
            {"BUTTON", D::kSaveAsId, "", 237, 53, 80, 14, kPush},

            {"STATIC", D::kOutputLabelId, "", 7, 79, 222, 10, kLabel},
            {"BUTTON", D::kOutputBrowseId, "...", 15, 91, 50, 12, kPush},
            {"STATIC", D::kOutputFolderTextId, "", 68, 92, 161, 10, kPath},
            {"STATIC", D::kOutputFileLabelId, "", 15, 105, 50, 10, kLabel},
            {"STATIC", D::kOutputFileTextId, "", 68, 105, 161, 10, kPath},
            {"BUTTON", D::kOutputId, "", 237, 91, 80, 14, kPush},

            {"BUTTON", D::kOption1Id, "", 7, 126, 310, 10, kCheck},
            {"BUTTON", D::kKeepMetadataId, "", 7, 139, 310, 10, kCheck},
            {"BUTTON", D::kKeepTimesId, "", 7, 152, 310, 10, kCheck},
            {"BUTTON", D::kResolutionOnId, "", 7, 166, 150, 10, kCheck},
            {"COMBOBOX", D::kResolutionId, "", 160, 164, 60, 120,
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
            {"BUTTON", D::kFixedQualityId, "", 7, 183, 150, 10, kCheck},
            {"STATIC", D::kQualityTextId, "", 160, 183, 20, 10, kLabel},
            {"msctls_trackbar32", D::kQualityId, "", 182, 180, 135, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},

            {"BUTTON", D::kDefaultsId, "", 7, 205, 80, 14, kPush},
            {"BUTTON", IDCANCEL, "Cancel", 267, 205, 50, 14, kPush},
        },
};

void SetText(CWnd* dialog, int id, const std::string& text) {
    SetWindowTextStr(dialog->GetDlgItem(id), text);
}

}  // namespace

// Only stores its arguments. The controls do not exist yet, so everything that touches them waits
// for OnInitDialog.
CSaveOptionsDlg::CSaveOptionsDlg(const std::string& path, bool inPlaceAllowed, bool hasFile,
                                 int currentResolution, CWnd* parent)
    : CDialog(kTemplate, parent),
      path(path),
      inPlaceAllowed(inPlaceAllowed),
      hasFile(hasFile),
      currentResolution(currentResolution) {}

// Ties the two controls that are used through member objects; the others are reached by their id.
void CSaveOptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kResolutionId, resolutionCombo);
    DDX_Control(dx, kQualityId, qualitySlider);
}

// The map is built on the first call and shared by all instances, which works because it holds
// member pointers and no object. The first three option boxes have no entry: nothing reacts to
// them, and Accept reads their state at the end.
const MessageMap* CSaveOptionsDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kInPlaceId, &CSaveOptionsDlg::OnInPlace),
                                    on::BnClicked(kSaveAsId, &CSaveOptionsDlg::OnSaveAs),
                                    on::BnClicked(kOutputId, &CSaveOptionsDlg::OnOutput),
                                    on::BnClicked(kOutputBrowseId, &CSaveOptionsDlg::OnBrowse),
                                    on::BnClicked(kResolutionOnId, &CSaveOptionsDlg::OnResolutionOn),
                                    on::BnClicked(kFixedQualityId, &CSaveOptionsDlg::OnFixedQuality),
                                    on::BnClicked(kDefaultsId, &CSaveOptionsDlg::OnDefaults),
                                });
    return &map;
}

// Fills the controls from the constructor's arguments and the settings, without changing any
// setting. The base call comes first because the code below needs the combo box and the slider to
// be attached.
BOOL CSaveOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CAppSettings* settings = CAppSettings::GetInstance(true);

    SetText(this, kFolderTextId, GetDisplayPath(GetFolderPart(path)));
    SetText(this, kFileTextId, GetFileNamePart(path));
    SetText(this, kOutputFileTextId, GetFileNamePart(path));
    SetText(this, kOutputFolderTextId, GetDisplayPath(settings->OutputFolder));
    // A disabled button sends no clicks, so these two loops are what closes the in-place and
    // output exits. "Save as" and Cancel are left enabled in every case.
    for (int id : {kInPlaceId, kInPlaceLabelId, kFolderLabelId, kFolderTextId, kFileLabelId, kFileTextId})
        GetDlgItem(id)->EnableWindow(inPlaceAllowed);
    for (int id : {kOutputId, kOutputLabelId, kOutputBrowseId, kOutputFolderTextId, kOutputFileLabelId,
                   kOutputFileTextId})
        GetDlgItem(id)->EnableWindow(hasFile);

    CheckDlgButton(kOption1Id, settings->SaveOptionA ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kKeepMetadataId, settings->SaveOptionB ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kKeepTimesId, settings->SaveOptionC ? BST_CHECKED : BST_UNCHECKED);
    // Writing a resolution is not remembered: the box starts empty each time, and chosenResolution
    // stays -1 unless the user ticks it.
    CheckDlgButton(kResolutionOnId, BST_UNCHECKED);

    std::vector<int> resolutions;
    // The returned index refers to the order of the list just built. The combo box has no sort
    // style, so its entries keep that order and the index can be used for the selection below.
    const int selected = BuildDpiList(resolutions, currentResolution);
    for (int dpi : resolutions)
        resolutionCombo.AddString(IntToString(dpi));
    resolutionCombo.SetCurSel(selected);
    resolutionCombo.ShowWindow(SW_HIDE);

    CheckDlgButton(kFixedQualityId, settings->SaveOptionD ? BST_CHECKED : BST_UNCHECKED);
    qualitySlider.SetRange(kMinQuality, kMaxQuality);
    // A stored quality outside the slider's range is shown at the nearest end: 50 appears as 70,
    // while 85 stays 85. The setting keeps its old value unless Accept replaces it.
    qualitySlider.SetPos(std::clamp(settings->JpegQuality, kMinQuality, kMaxQuality));
    // Setting a check box from code sends no click, so OnFixedQuality does not run here and the
    // first visibility has to be set by hand.
    qualitySlider.ShowWindow(settings->SaveOptionD ? SW_SHOW : SW_HIDE);
    GetDlgItem(kQualityTextId)->ShowWindow(settings->SaveOptionD ? SW_SHOW : SW_HIDE);

    SetWindowText(Text("Editor.SaveOptions.Title"));
    SetText(this, kInPlaceId, Text("Editor.SaveOptions.InPlace"));
    SetText(this, kOutputId, Text("Editor.SaveOptions.Output"));
    SetText(this, kSaveAsId, Text("Editor.SaveOptions.SaveAs"));
    SetText(this, kInPlaceLabelId, Text("Editor.SaveOptions.InPlaceLabel"));
    SetText(this, kOutputLabelId, Text("Editor.SaveOptions.OutputLabel"));
    SetText(this, kSaveAsLabelId, Text("Editor.SaveOptions.SaveAsLabel"));
    SetText(this, kSaveAsNoteId, Text("Editor.SaveOptions.SaveAsNote"));
    SetText(this, kOption1Id, Text("Editor.SaveOptions.Follow"));
    SetText(this, kKeepMetadataId, Text("Editor.SaveOptions.KeepMetadata"));
    SetText(this, kKeepTimesId, Text("Editor.SaveOptions.KeepTimes"));
    SetText(this, kResolutionOnId, Text("Editor.SaveOptions.Resolution"));
    SetText(this, kFixedQualityId, Text("Editor.SaveOptions.FixedQuality"));
    SetText(this, kDefaultsId, Text("Editor.SaveOptions.Defaults"));
    SetText(this, kFolderLabelId, Text("Editor.SaveOptions.Folder") + kLabelSeparator);
    SetText(this, kFileLabelId, Text("Editor.SaveOptions.FileName") + kLabelSeparator);
    SetText(this, kOutputFileLabelId, Text("Editor.SaveOptions.FileName") + kLabelSeparator);
    SetText(this, IDCANCEL, Text("Control.Dialog.Cancel"));
    GetDlgItem(kDefaultsId)->ShowWindow(SW_HIDE);
    // Has to follow SetPos above, because the number is read back from the slider.
    UpdateQualityText();
    // TRUE lets the system give the focus to the first control that can take it.
    return TRUE;
}

// Reads the slider itself instead of a stored copy, so the number and the thumb cannot disagree.
void CSaveOptionsDlg::UpdateQualityText() {
    SetWindowInt(GetDlgItem(kQualityTextId), qualitySlider.GetPos());
}

// Runs for every kind of scroll notification, so the number follows the thumb during a drag. The
// setting waits for Accept.
void CSaveOptionsDlg::OnHScroll(UINT, UINT, CScrollBar*) {
    UpdateQualityText();
}

void CSaveOptionsDlg::OnInPlace() {
    Accept(0);
}

void CSaveOptionsDlg::OnSaveAs() {
    Accept(1);
}

// The folder is not part of the result: OnBrowse has already put it into the settings.
void CSaveOptionsDlg::OnOutput() {
    Accept(2);
}

// Enter presses the default button, saving in place, which a disabled group does not offer.
void CSaveOptionsDlg::OnOK() {
    // Without permission nothing is called, not even the base class, so Enter leaves the dialog
    // open.
    if (inPlaceAllowed)
        Accept(0);
}

// The common end of all three exits. It must read the controls before EndDialog, while they still
// hold the user's choices. Cancel does not come through here, so the options and the quality then
// keep their old values.
void CSaveOptionsDlg::Accept(int mode) {
    exitMode = mode;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->SaveOptionA = Checked(kOption1Id);
    settings->SaveOptionB = Checked(kKeepMetadataId);
    settings->SaveOptionC = Checked(kKeepTimesId);
    settings->SaveOptionD = Checked(kFixedQualityId);
    if (Checked(kResolutionOnId)) {
        // Takes the combo box's text, so a typed number counts as well as a listed one. atoi reads
        // leading digits: "300 dpi" gives 300, while "abc" or an empty text gives 0 and leaves
        // chosenResolution at -1.
        const int typed = std::atoi(GetWindowTextStr(&resolutionCombo).c_str());
        if (typed > 0)
            chosenResolution = typed;
    }
    // With the box clear the stored quality survives: if it was 85 and the slider was moved to 92
    // before the box was cleared, 85 remains.
    if (Checked(kFixedQualityId))
        settings->JpegQuality = qualitySlider.GetPos();
    EndDialog(IDOK);
}

// The choice goes into a separate string, so a cancelled browser leaves the setting and the text
// as they were. A chosen folder is stored at once, and cancelling the dialog afterwards does not
// take it back.
void CSaveOptionsDlg::OnBrowse() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    std::string chosen;
    if (!BrowseForFolder(this, settings->OutputFolder, chosen, kBrowseFlags,
                         Text("Editor.SaveOptions.BrowseTitle")))
        return;
    settings->OutputFolder = chosen;
    SetText(this, kOutputFolderTextId, GetDisplayPath(chosen));
}

// Clearing the box only hides the combo box; its text remains and returns with the next tick.
// Accept tests the box, so a hidden number is not used.
void CSaveOptionsDlg::OnResolutionOn() {
    const bool on = Checked(kResolutionOnId);
    resolutionCombo.ShowWindow(on ? SW_SHOW : SW_HIDE);
    if (on)
        resolutionCombo.SetFocus();
}

// The slider keeps its position while hidden, so ticking the box again brings back the same
// quality.
void CSaveOptionsDlg::OnFixedQuality() {
    const int show = Checked(kFixedQualityId) ? SW_SHOW : SW_HIDE;
    qualitySlider.ShowWindow(show);
    GetDlgItem(kQualityTextId)->ShowWindow(show);
}

void CSaveOptionsDlg::OnDefaults() {
    CheckDlgButton(kOption1Id, BST_CHECKED);
    CheckDlgButton(kKeepMetadataId, BST_CHECKED);
    CheckDlgButton(kKeepTimesId, BST_UNCHECKED);
}
