// CBatchSaveOptionsDlg: template 297, the controls from the settings, the enabling rules with the sample
// name, and the handlers that store each change at once.
#include "batch/BatchSaveOptionsDlg.h"

#include <algorithm>
#include <vector>

#include "batch/FileNamePattern.h"
#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/SettingsTable.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/SizePresets.h"
#include "platform/draw/GdiDefs.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CBatchSaveOptionsDlg;

std::string Tr(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Labels and group boxes that only carry translated texts.
constexpr int kFolderGroupId = 2101;
constexpr int kNamesGroupId = 2102;
constexpr int kFormatGroupId = 2103;
constexpr int kKindLabelId = 2104;
constexpr int kPrefixLabelId = 2105;
constexpr int kSuffixLabelId = 2106;
constexpr int kDateStyleLabelId = 2107;
constexpr int kTimeStyleLabelId = 2108;
constexpr int kDigitsLabelId = 2109;
constexpr int kDateSourceLabelId = 2110;
constexpr int kFormatLabelId = 2111;
constexpr int kQualityLabelId = 2112;

// The stored quality is clamped to this range before it is shown: a stored 50 puts the slider at
// 70. Clamping changes only the display, because the setting is written when the slider moves.
constexpr int kMinQuality = 70;
constexpr int kMaxQuality = 100;
constexpr int kMaxCounterStart = 32767;
// The digits list has one row per number from 1 to this one, so row n - 1 stands for n digits.
// OnInitDialog subtracts 1 to select the row and OnDigitsChanged adds it back.
constexpr int kMaxDigits = 4;
// The folder browser: file-system folders only, with a status text and the new-folder button.
constexpr UINT kBrowseFlags = 518;
constexpr char kBlanks[] = " \t";

constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
// With CBS_DROPDOWNLIST the user can only pick a row, so the row index can serve as the stored
// value. The resolution list is the exception: it uses CBS_DROPDOWN to allow typing and is
// therefore read as text.
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_AUTOBUDDY takes the control just before it in window order as its partner, so the spin must
// stay directly after the counter edit in the template. UDS_SETBUDDYINT writes each new number
// into that edit, and UDS_NOTHOUSANDS keeps separators out of it (1000, not 1,000), so the text
// can be read back as an integer.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// The path labels: one line, centred up and down, '&' shown as it is.
constexpr UINT kPathFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS;

// Two columns of labelled rows in the names group: labels at 26 and 176, controls at 88 and 230.
const DialogTemplate kTemplate{
    .id = D::IDD,
    .caption = "Batch Save Options",
    .cx = 330,
    .cy = 332,
    .controls =
        {
            {"BUTTON", kFolderGroupId, "", 7, 7, 316, 66, BS_GROUPBOX},
            {"BUTTON", D::kFirstFolderRadioId, "", 14, 19, 300, 10, kRadio | WS_GROUP},
            {"STATIC", D::kFirstFolderLabelId, "", 26, 30, 290, 9, kLabel},
            {"BUTTON", D::kEachFolderRadioId, "", 14, 42, 300, 10, kRadio},
            {"BUTTON", D::kChosenFolderRadioId, "", 14, 55, 70, 10, kRadio},
            {"STATIC", D::kOutputFolderLabelId, "", 88, 55, 174, 9, kLabel},
            {"BUTTON", D::kBrowseId, "", 266, 53, 50, 14, WS_TABSTOP | WS_GROUP},

            {"BUTTON", kNamesGroupId, "", 7, 79, 316, 148, BS_GROUPBOX},
            {"BUTTON", D::kKeepNamesRadioId, "", 14, 91, 150, 10, kRadio | WS_GROUP},
            {"BUTTON", D::kRenameRadioId, "", 14, 103, 150, 10, kRadio},
            {"STATIC", kKindLabelId, "", 26, 119, 58, 9, kLabel},
            {"COMBOBOX", D::kKindListId, "", 88, 117, 228, 14, kList | WS_GROUP},
            {"STATIC", kPrefixLabelId, "", 26, 135, 58, 9, kLabel},
            {"EDIT", D::kPrefixEditId, "", 88, 133, 80, 14, kEdit},
            {"STATIC", kSuffixLabelId, "", 176, 135, 50, 9, kLabel},
            {"EDIT", D::kSuffixEditId, "", 230, 133, 86, 14, kEdit},
            {"STATIC", D::kSeparatorLabelId, "", 26, 151, 58, 9, kLabel},
            {"COMBOBOX", D::kSeparatorListId, "", 88, 149, 80, 14, kList},
            {"STATIC", D::kCounterLabelId, "", 176, 151, 50, 9, kLabel},
            {"EDIT", D::kCounterEditId, "", 230, 149, 50, 14, kEdit | ES_NUMBER},
            {"msctls_updown32", D::kCounterSpinId, "", 280, 149, 10, 14, kSpin},
            {"STATIC", kDateStyleLabelId, "", 26, 167, 58, 9, kLabel},
            {"COMBOBOX", D::kDateStyleListId, "", 88, 165, 80, 14, kList},
            {"STATIC", kDigitsLabelId, "", 176, 167, 50, 9, kLabel},
            {"COMBOBOX", D::kDigitsListId, "", 230, 165, 50, 14, kList},
            {"STATIC", kTimeStyleLabelId, "", 26, 183, 58, 9, kLabel},
            {"COMBOBOX", D::kTimeStyleListId, "", 88, 181, 80, 14, kList},
            {"STATIC", kDateSourceLabelId, "", 26, 198, 58, 9, kLabel},
            {"BUTTON", D::kDateNowRadioId, "", 88, 197, 70, 10, kRadio | WS_GROUP},
            {"BUTTON", D::kDateCreatedRadioId, "", 160, 197, 74, 10, kRadio},
            {"BUTTON", D::kDateRecordedRadioId, "", 236, 197, 80, 10, kRadio},
            {"STATIC", D::kPreviewId, "", 14, 212, 302, 9, kLabel | SS_ENDELLIPSIS},

            {"BUTTON", kFormatGroupId, "", 7, 233, 316, 72, BS_GROUPBOX},
            {"STATIC", kFormatLabelId, "", 14, 247, 48, 9, kLabel},
            {"COMBOBOX", D::kFormatListId, "", 64, 245, 104, 14, kList | WS_GROUP},
            {"STATIC", kQualityLabelId, "", 176, 247, 52, 9, kLabel},
            {"msctls_trackbar32", D::kQualitySliderId, "", 228, 244, 70, 14,
             WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"STATIC", D::kQualityNumberId, "", 300, 247, 16, 9, kLabel},
            {"BUTTON", D::kKeepMetadataCheckId, "", 14, 263, 300, 10, kCheck},
            {"BUTTON", D::kKeepDateCheckId, "", 14, 276, 300, 10, kCheck},
            {"BUTTON", D::kSetResolutionCheckId, "", 14, 290, 150, 10, kCheck},
            {"COMBOBOX", D::kResolutionListId, "", 166, 288, 60, 14,
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},

            {"BUTTON", IDOK, "OK", 219, 311, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP},
            {"BUTTON", IDCANCEL, "Cancel", 273, 311, 50, 14, WS_TABSTOP},
        },
};

void SetItemText(CWnd* dialog, int id, const std::string& text) {
    SetWindowTextStr(dialog->GetDlgItem(id), text);
}

// An id without a control is passed over, so the loops in UpdateControls need no checks of their
// own.
void EnableItem(CWnd* dialog, int id, bool enable) {
    if (CWnd* item = dialog->GetDlgItem(id))
        item->EnableWindow(enable ? TRUE : FALSE);
}

// Row i shows text(i), so the row index is the value the change handlers store. A stored value
// outside the list selects the nearest row: with 5 rows, 9 selects row 4 and -1 selects row 0.
// count must be at least 1, since std::clamp needs its upper bound not below its lower one.
// Selecting a row from code sends no CBN_SELCHANGE, so filling a list runs no handler.
void FillList(CComboBox& list, int count, std::string (*text)(int), int selected) {
    list.ResetContent();
    for (int i = 0; i < count; ++i)
        list.AddString(text(i));
    list.SetCurSel(std::clamp(selected, 0, count - 1));
}

// Returns the shared settings object by reference, so an assignment through it changes the
// settings at once. That is why OnOK has only the resolution left to store.
CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

}  // namespace

// The first-folder label is built with this name. The run gets its sub-folder name as a parameter,
// so it must be given this same name for the label to show where the files really go.
std::string GetBatchOutputSubfolderName() {
    return kFixedOutputFolderName;
}

// Only the folder part of firstFile is used, for the label that shows where the first mode writes.
// The two path labels get their drawing format here, before DoDataExchange binds them to their
// windows.
CBatchSaveOptionsDlg::CBatchSaveOptionsDlg(const std::string& firstFile, CWnd* parent)
    : CDialog(kTemplate, parent),
      firstFolderLabel(kPathFormat),
      outputFolderLabel(kPathFormat),
      firstFile(firstFile) {}

// Binds the members to the template's controls and moves no values: those go from the settings to
// the controls in OnInitDialog and back in the handlers. A member used anywhere in this class
// needs its line here, or it has no window behind it.
void CBatchSaveOptionsDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kKeepDateCheckId, keepDateCheck);
    DDX_Control(dx, kKeepMetadataCheckId, keepMetadataCheck);
    DDX_Control(dx, kEachFolderRadioId, eachFolderRadio);
    DDX_Control(dx, kSeparatorLabelId, separatorLabel);
    DDX_Control(dx, kSeparatorListId, separatorList);
    DDX_Control(dx, kDateStyleListId, dateStyleList);
    DDX_Control(dx, kTimeStyleListId, timeStyleList);
    DDX_Control(dx, kDigitsListId, digitsList);
    DDX_Control(dx, kCounterSpinId, counterSpin);
    DDX_Control(dx, kCounterEditId, counterEdit);
    DDX_Control(dx, kCounterLabelId, counterLabel);
    DDX_Control(dx, kPreviewId, preview);
    DDX_Control(dx, kKindListId, kindList);
    DDX_Control(dx, kSuffixEditId, suffixEdit);
    DDX_Control(dx, kPrefixEditId, prefixEdit);
    DDX_Control(dx, kRenameRadioId, renameRadio);
    DDX_Control(dx, kKeepNamesRadioId, keepNamesRadio);
    DDX_Control(dx, kFirstFolderLabelId, firstFolderLabel);
    DDX_Control(dx, kOutputFolderLabelId, outputFolderLabel);
    DDX_Control(dx, kBrowseId, browseButton);
    DDX_Control(dx, kChosenFolderRadioId, chosenFolderRadio);
    DDX_Control(dx, kFirstFolderRadioId, firstFolderRadio);
    DDX_Control(dx, kQualityNumberId, qualityNumber);
    DDX_Control(dx, kQualitySliderId, qualitySlider);
    DDX_Control(dx, kFormatListId, formatList);
    DDX_Control(dx, kSetResolutionCheckId, setResolutionCheck);
    DDX_Control(dx, kResolutionListId, resolutionList);
}

// The map is built on the first call and then shared by all instances of the dialog; messages it
// does not list go on to CDialog's map. The three date source radios share one ranged entry, which
// hands the handler the clicked id. OnHScroll, OnVScroll and OnOK have no entry here.
const MessageMap* CBatchSaveOptionsDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::CbnSelChange(kFormatListId, &D::OnFormatChanged),
            on::BnClicked(kFirstFolderRadioId, &D::OnFolderModeClicked),
            on::BnClicked(kEachFolderRadioId, &D::OnFolderModeClicked),
            on::BnClicked(kChosenFolderRadioId, &D::OnFolderModeClicked),
            on::BnClicked(kKeepNamesRadioId, &D::OnRenameClicked),
            on::BnClicked(kRenameRadioId, &D::OnRenameClicked),
            on::CbnSelChange(kKindListId, &D::OnKindChanged),
            on::CbnSelChange(kSeparatorListId, &D::OnSeparatorChanged),
            on::CbnSelChange(kDateStyleListId, &D::OnDateStyleChanged),
            on::CbnSelChange(kTimeStyleListId, &D::OnTimeStyleChanged),
            on::ControlRange(BN_CLICKED, kDateNowRadioId, kDateRecordedRadioId, &D::OnDateSourceClicked),
            on::EnChange(kPrefixEditId, &D::OnPrefixChanged),
            on::EnChange(kSuffixEditId, &D::OnSuffixChanged),
            on::EnChange(kCounterEditId, &D::OnCounterChanged),
            on::CbnSelChange(kDigitsListId, &D::OnDigitsChanged),
            on::BnClicked(kKeepMetadataCheckId, &D::OnKeepMetadataClicked),
            on::BnClicked(kKeepDateCheckId, &D::OnKeepDateClicked),
            on::BnClicked(kSetResolutionCheckId, &D::OnSetResolutionClicked),
            on::BnClicked(kBrowseId, &D::OnBrowse),
        });
    return &map;
}

// The base call comes first because it binds the control members that everything below uses. The
// controls are then filled from the settings, and UpdateControls runs once at the end, when all of
// them hold their values.
BOOL CBatchSaveOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CAppSettings& s = Settings();

    FillList(kindList, GetNamingKindCount(), GetNamingKindText, s.NamePatternKind);
    FillList(separatorList, GetNameSeparatorCount(), GetNameSeparatorText, s.NamePatternSeparator);
    FillList(dateStyleList, GetDateTimeStyleCount(), GetDateStyleText, s.NamePatternDateStyle);
    FillList(timeStyleList, GetDateTimeStyleCount(), GetTimeStyleText, s.NamePatternTimeStyle);

    // An up-down control without a range of its own runs from 100 down to 0, which would turn the
    // arrows round and stop at 100. The same limits are applied to the number shown and, in
    // OnCounterChanged, to the number stored.
    counterSpin.SetRange32(0, kMaxCounterStart);
    SetWindowInt(&counterEdit, std::clamp(s.NamePatternCounterStart, 0, kMaxCounterStart));
    digitsList.ResetContent();
    for (int n = 1; n <= kMaxDigits; ++n)
        digitsList.AddString(FormatString(Tr("Batch.SaveOptions.DigitsItem"), n));
    // Stored digits 3 select row 2; a stored 0 is raised to 1 and selects row 0.
    digitsList.SetCurSel(std::clamp(s.NamePatternCounterDigits, 1, kMaxDigits) - 1);

    // Row 0 keeps each file's own format and rows 1 to 4 are the output format numbers, so the row
    // is stored and passed to BuildOutputFileName as it is. The rows must stay in this order.
    formatList.ResetContent();
    formatList.AddString(Tr("Batch.SaveOptions.KeepFormat"));
    for (int format = 1; format <= 4; ++format)
        formatList.AddString(GetOutputFormatName(format));
    formatList.SetCurSel(std::clamp(s.BatchSaveChoice5, 0, 4));

    qualitySlider.SetRange(kMinQuality, kMaxQuality);
    qualitySlider.SetPos(std::clamp(s.BatchJpegQuality, kMinQuality, kMaxQuality));

    // The stored mode 0, 1 or 2 picks the radio by its place in this array, and
    // OnFolderModeClicked makes the same assignment in reverse. CheckRadioButton clears every id
    // between the first and last it is given, so the id of the middle radio must lie between
    // theirs.
    const int folderIds[] = {kFirstFolderRadioId, kEachFolderRadioId, kChosenFolderRadioId};
    CheckRadioButton(kFirstFolderRadioId, kChosenFolderRadioId,
                     folderIds[std::clamp(s.BatchSaveChoice2A, 0, 2)]);
    // For a first file C:\Photos\a.jpg this shows the output sub-folder inside C:\Photos. It is
    // set only once, since neither the file nor the sub-folder name changes while the dialog is
    // open.
    firstFolderLabel.SetText(
        GetDisplayPath(JoinPath(GetFolderPart(firstFile), GetBatchOutputSubfolderName())));
    outputFolderLabel.SetText(GetDisplayPath(s.OutputFolder));

    CheckRadioButton(kKeepNamesRadioId, kRenameRadioId,
                     s.BatchSaveChoice2B ? kRenameRadioId : kKeepNamesRadioId);
    SetWindowTextStr(&prefixEdit, s.NamePatternText1);
    SetWindowTextStr(&suffixEdit, s.NamePatternText2);
    keepMetadataCheck.SetCheck(s.BatchSaveFlagA ? BST_CHECKED : BST_UNCHECKED);
    keepDateCheck.SetCheck(s.BatchSaveFlagB ? BST_CHECKED : BST_UNCHECKED);
    setResolutionCheck.SetCheck(s.BatchSaveFlagC ? BST_CHECKED : BST_UNCHECKED);

    std::vector<int> resolutions;
    // One call both fills the vector with the resolutions to offer and returns the row to select
    // for the stored one, so the rows must be added in the vector's order.
    const int selected = BuildDpiList(resolutions, s.BatchSaveNumber);
    resolutionList.ResetContent();
    for (int dpi : resolutions)
        resolutionList.AddString(IntToString(dpi));
    resolutionList.SetCurSel(selected);

    // This order must agree with the ids: OnDateSourceClicked stores the clicked id minus
    // kDateNowRadioId. The three ids therefore have to be consecutive, with created one above now
    // (stored as 1) and recorded two above (stored as 2).
    const int sourceIds[] = {kDateNowRadioId, kDateCreatedRadioId, kDateRecordedRadioId};
    CheckRadioButton(kDateNowRadioId, kDateRecordedRadioId, sourceIds[std::clamp(s.NamePatternSource, 0, 2)]);

    SetWindowText(Tr("Batch.SaveOptions.Caption"));
    // The template leaves nearly all captions empty, so a new label, radio or check box stays
    // blank until it gets a row here. The captions of OK and Cancel in the template are replaced
    // as well.
    const std::pair<int, const char*> texts[] = {
        {kFolderGroupId, "Batch.SaveOptions.FolderGroup"},
        {kFirstFolderRadioId, "Batch.SaveOptions.FirstFolder"},
        {kEachFolderRadioId, "Batch.SaveOptions.EachFolder"},
        {kChosenFolderRadioId, "Batch.SaveOptions.ChosenFolder"},
        {kBrowseId, "Batch.SaveOptions.Browse"},
        {kNamesGroupId, "Batch.SaveOptions.NamesGroup"},
        {kKeepNamesRadioId, "Batch.SaveOptions.KeepNames"},
        {kRenameRadioId, "Batch.SaveOptions.Rename"},
        {kKindLabelId, "Batch.SaveOptions.Kind"},
        {kPrefixLabelId, "Batch.SaveOptions.Prefix"},
        {kSuffixLabelId, "Batch.SaveOptions.Suffix"},
        {kSeparatorLabelId, "Batch.SaveOptions.Separator"},
        {kCounterLabelId, "Batch.SaveOptions.CounterStart"},
        {kDateStyleLabelId, "Batch.SaveOptions.DateStyle"},
        {kDigitsLabelId, "Batch.SaveOptions.Digits"},
        {kTimeStyleLabelId, "Batch.SaveOptions.TimeStyle"},
        {kDateSourceLabelId, "Batch.SaveOptions.DateSource"},
        {kDateNowRadioId, "Batch.SaveOptions.DateNow"},
        {kDateCreatedRadioId, "Batch.SaveOptions.DateCreated"},
        {kDateRecordedRadioId, "Batch.SaveOptions.DateRecorded"},
        {kFormatGroupId, "Batch.SaveOptions.FormatGroup"},
        {kFormatLabelId, "Batch.SaveOptions.Format"},
        {kQualityLabelId, "Batch.SaveOptions.Quality"},
        {kKeepMetadataCheckId, "Batch.SaveOptions.KeepMetadata"},
        {kKeepDateCheckId, "Batch.SaveOptions.KeepDate"},
        {kSetResolutionCheckId, "Batch.SaveOptions.SetResolution"},
        {IDOK, "Control.Dialog.OK"},
        {IDCANCEL, "Control.Dialog.Cancel"},
    };
    for (const auto& [id, key] : texts)
        SetItemText(this, id, Tr(key));

    // Writing text into the edits above already sent EN_CHANGE. Until this flag is set, the edit
    // handlers and UpdateControls return at once, so that nothing is stored or composed from a
    // half-filled dialog.
    initialised = true;
    UpdateControls();
    return TRUE;
}

// Leading spaces and tabs are dropped and trailing ones kept: "  Trip " becomes "Trip ". The
// stored setting, the sample and the check in OnOK all take the prefix from here, so they agree.
// The cast is needed because the text helper takes a non-const window.
std::string CBatchSaveOptionsDlg::TypedPrefix() const {
    return TrimLeft(GetWindowTextStr(const_cast<CEdit*>(&prefixEdit)), kBlanks);
}

// The one place that decides what is enabled, shown and written as the sample; it can be called at
// any time and stores nothing. Handlers must store their change before they call it, because part
// of the sample is read from the settings and not from the controls.
void CBatchSaveOptionsDlg::UpdateControls() {
    if (!initialised)
        return;
    const CAppSettings& s = Settings();
    SetWindowInt(&qualityNumber, qualitySlider.GetPos());

    firstFolderLabel.EnableWindow(firstFolderRadio.GetCheck() == BST_CHECKED);
    const bool chosen = chosenFolderRadio.GetCheck() == BST_CHECKED;
    browseButton.EnableWindow(chosen);
    outputFolderLabel.EnableWindow(chosen);

    const int format = formatList.GetCurSel();
    // Row 0 counts too: when each file keeps its format, JPEG files may be among the results and
    // need a quality.
    const bool jpegQuality = format == 0 || format == 1;
    qualitySlider.EnableWindow(jpegQuality);
    qualityNumber.EnableWindow(jpegQuality);
    EnableItem(this, kQualityLabelId, jpegQuality);

    const bool rename = renameRadio.GetCheck() == BST_CHECKED;
    const int kind = kindList.GetCurSel();
    // Tells which pieces the chosen kind of name is made of. A control is enabled only when
    // renaming is on and its piece is used: for a kind with a counter but no date, the counter and
    // digits controls are live while the date ones are grey. With renaming off, all the groups
    // below are grey.
    const NamingKindParts parts = GetNamingKindParts(kind);
    for (int id : {kKindListId, kKindLabelId, kPrefixEditId, kPrefixLabelId, kSuffixEditId, kSuffixLabelId})
        EnableItem(this, id, rename);
    for (int id : {kCounterEditId, kCounterSpinId, kCounterLabelId, kDigitsListId, kDigitsLabelId})
        EnableItem(this, id, rename && parts.counter);
    for (int id : {kDateNowRadioId, kDateCreatedRadioId, kDateRecordedRadioId, kDateSourceLabelId,
                   kDateStyleListId, kDateStyleLabelId})
        EnableItem(this, id, rename && parts.date);
    for (int id : {kTimeStyleListId, kTimeStyleLabelId})
        EnableItem(this, id, rename && parts.time);
    for (int id : {kSeparatorListId, kSeparatorLabelId})
        EnableItem(this, id, rename && parts.separator);

    // Format, renaming, kind, prefix and suffix come from the controls, while source, separator,
    // styles and counter come from the settings. The counter is thus the clamped one: after 40000
    // is typed, the sample is built with 32767.
    const std::string sample = BuildOutputFileName(
        kBatchSampleFileName, format, rename, kind, s.NamePatternSource, s.NamePatternSeparator,
        s.NamePatternDateStyle, s.NamePatternTimeStyle, TypedPrefix(), GetWindowTextStr(&suffixEdit),
        s.NamePatternCounterStart, s.NamePatternCounterDigits);
    // An empty name means that the prefix or suffix holds a forbidden character. The message takes
    // the sample's place, so the user sees it while typing; only OnOK refuses to close.
    const std::string text = sample.empty()
                                 ? FormatForbiddenCharsMessage()
                                 : FormatString(Tr("Batch.SaveOptions.Sample"), kBatchSampleFileName, sample);
    // This runs at every keystroke and slider step, so the text is written only when it differs,
    // which avoids needless repainting.
    if (GetWindowTextStr(&preview) != text)
        SetWindowTextStr(&preview, text);

    // The list is hidden rather than greyed. Its text can still be read while hidden, and OnOK
    // does so in either state.
    resolutionList.ShowWindow(setResolutionCheck.GetCheck() == BST_CHECKED ? SW_SHOW : SW_HIDE);
}

void CBatchSaveOptionsDlg::OnFormatChanged() {
    Settings().BatchSaveChoice5 = formatList.GetCurSel();
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // A trackbar sends WM_HSCROLL with its own window in bar, so the pointer is only compared and
    // never used as a scroll bar. A null bar is taken for the slider as well. The position is
    // asked of the control because pos carries it only for the thumb codes, not for keys or clicks
    // on the track.
    if (reinterpret_cast<CWnd*>(bar) == &qualitySlider || bar == nullptr) {
        Settings().BatchJpegQuality = qualitySlider.GetPos();
        UpdateControls();
        return;
    }
    CDialog::OnHScroll(code, pos, bar);
}

// The counter's spin is a vertical up-down control, so its clicks arrive here. Nothing is stored:
// the spin changes the edit's text, and OnCounterChanged stores the number from there.
void CBatchSaveOptionsDlg::OnVScroll(UINT, UINT, CScrollBar*) {
    UpdateControls();
}

// Serves all three folder radios. They are automatic radio buttons, so their check marks are
// already updated when the click arrives, and the mode can be read from them: 0 for the first
// folder, 1 for each file's own, otherwise 2.
void CBatchSaveOptionsDlg::OnFolderModeClicked() {
    Settings().BatchSaveChoice2A = firstFolderRadio.GetCheck() == BST_CHECKED  ? 0
                                   : eachFolderRadio.GetCheck() == BST_CHECKED ? 1
                                                                               : 2;
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnRenameClicked() {
    Settings().BatchSaveChoice2B = keepNamesRadio.GetCheck() == BST_CHECKED ? 0 : 1;
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnKindChanged() {
    Settings().NamePatternKind = kindList.GetCurSel();
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnSeparatorChanged() {
    Settings().NamePatternSeparator = separatorList.GetCurSel();
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnDateStyleChanged() {
    Settings().NamePatternDateStyle = dateStyleList.GetCurSel();
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnTimeStyleChanged() {
    Settings().NamePatternTimeStyle = timeStyleList.GetCurSel();
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnDateSourceClicked(UINT id) {
    Settings().NamePatternSource = static_cast<int>(id) - kDateNowRadioId;
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnPrefixChanged() {
    // EN_CHANGE also comes when code sets the text, as OnInitDialog does. UpdateControls writes to
    // none of the edits, so calling it from here cannot start a loop.
    if (!initialised)
        return;
    Settings().NamePatternText1 = TypedPrefix();
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnSuffixChanged() {
    if (!initialised)
        return;
    // Unlike the prefix, the suffix keeps its leading blanks: it follows other text in the name,
    // where a space can be wanted.
    Settings().NamePatternText2 = GetWindowTextStr(&suffixEdit);
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnCounterChanged() {
    if (!initialised)
        return;
    // Only the stored number is clamped. The edit keeps what was typed, since rewriting it would
    // send EN_CHANGE again and disturb the caret in the middle of typing.
    Settings().NamePatternCounterStart = std::clamp(GetWindowInt(&counterEdit), 0, kMaxCounterStart);
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnDigitsChanged() {
    Settings().NamePatternCounterDigits = digitsList.GetCurSel() + 1;
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnKeepMetadataClicked() {
    Settings().BatchSaveFlagA = keepMetadataCheck.GetCheck() == BST_CHECKED;
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnKeepDateClicked() {
    Settings().BatchSaveFlagB = keepDateCheck.GetCheck() == BST_CHECKED;
    UpdateControls();
}

void CBatchSaveOptionsDlg::OnSetResolutionClicked() {
    const bool on = setResolutionCheck.GetCheck() == BST_CHECKED;
    Settings().BatchSaveFlagC = on;
    // This must come before the focus change: it makes the resolution list visible, and a hidden
    // control cannot take the focus.
    UpdateControls();
    if (on)
        GotoDlgCtrl(&resolutionList);
}

void CBatchSaveOptionsDlg::OnBrowse() {
    CAppSettings& s = Settings();
    std::string picked;
    // The browser opens at the current output folder and returns its choice in a separate string,
    // so cancelling leaves the setting and the label as they were.
    if (!BrowseForFolder(this, s.OutputFolder, picked, kBrowseFlags, Tr("Batch.SaveOptions.BrowseTitle")))
        return;
    s.OutputFolder = picked;
    // UpdateControls enables or greys this label but does not set its text, so the new path has to
    // be shown here.
    outputFolderLabel.SetText(GetDisplayPath(picked));
    UpdateControls();
}

// Returns true for a usable text. Otherwise it shows the message first and moves the focus to the
// edit once the box is closed; the caller must then leave the dialog open.
bool CBatchSaveOptionsDlg::CheckNamePart(const std::string& text, CWnd* edit) {
    if (IsValidNamePart(text))
        return true;
    AfxMessageBox(FormatForbiddenCharsMessage(), MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(edit);
    return false;
}

void CBatchSaveOptionsDlg::OnOK() {
    // The resolution can be typed as well as picked and has no change handler, so it is read here.
    // A number below 1 is stored as 0, and 300 is stored as 300. This happens before the name
    // checks, so the value is kept even when one of them stops the dialog from closing.
    const int resolution = StringToInt(GetWindowTextStr(&resolutionList));
    Settings().BatchSaveNumber = resolution < 1 ? 0 : resolution;
    // When the names are kept, the prefix and suffix are not used and their edits are grey, so a
    // forbidden character left in them must not block OK.
    if (keepNamesRadio.GetCheck() == BST_CHECKED) {
        EndDialog(IDOK);
        return;
    }
    // The suffix is checked only when the prefix has passed, so the user gets one message at a
    // time and the focus lands on the first edit to correct.
    if (!CheckNamePart(TypedPrefix(), &prefixEdit) ||
        !CheckNamePart(GetWindowTextStr(&suffixEdit), &suffixEdit))
        return;
    EndDialog(IDOK);
}
