// The batch rename tool window: its template, the naming controls and their settings, the file list, and the
// rename and undo buttons with their questions and messages.
#include "batch/BatchRenameDlg.h"

#include <algorithm>

#include "batch/BatchProcessWindows.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "controls/ToolWindow.h"
#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/PhotoOpenDlg.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CBatchRenameDlg;

// These ids serve only the template and the text table in OnInitDialog; the ids that come from the
// class are also bound to members or handled in the message map.
constexpr int kGroupId = 1739;
constexpr int kKindLabelId = 1741;
constexpr int kPrefixLabelId = 1742;
constexpr int kSuffixLabelId = 1743;
constexpr int kDateSourceLabelId = 1744;
constexpr int kDateStyleLabelId = 1745;
constexpr int kTimeStyleLabelId = 1746;
constexpr int kCounterLabelId = 1747;
constexpr int kDigitsLabelId = 1748;
constexpr UINT kHelpBitmap = 184;
// The digits list offers 1 to this many digits, so its row is one less than the digit count.
constexpr int kDigitsCount = 4;
// A renaming or undo message names this many files at most, then says how many more there are.
constexpr std::size_t kNamedFailures = 12;

// SS_CENTERIMAGE centres a label vertically, in line with the box of the same height beside it.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE;
// CBS_DROPDOWNLIST lets the user choose but not type, so the selected row number is all that needs
// reading.
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT makes the spin button write its position into the edit box, and UDS_NOTHOUSANDS
// keeps that as plain digits, 1000 without a separator, for the number to be read back.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
// Windows clears the other radio buttons of the same group by itself. The group begins at the
// WS_GROUP of the first date button and ends before the next control with WS_GROUP, the help
// button.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;

// The order of the rows is also the Tab order, so a new control belongs where the user should
// reach it. The captions are placeholders that the text table in OnInitDialog replaces.
const DialogTemplate kBatchRenameTemplate{
    .id = CBatchRenameDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .caption = "Batch Rename",
    .cx = 380,
    .cy = 316,
    .controls =
        {
            {CFileListCtrl::kClassName, D::kFileListId, "", 7, 7, 366, 130, WS_TABSTOP | WS_BORDER},
            {"BUTTON", D::kAddId, "Add...", 7, 142, 64, 14, kButton},
            {"BUTTON", D::kRemoveId, "Remove", 75, 142, 64, 14, kButton},
            {"BUTTON", D::kRemoveAllId, "Remove all", 143, 142, 64, 14, kButton},
            {"BUTTON", kGroupId, "Naming", 7, 162, 366, 100, BS_GROUPBOX},
            {"STATIC", kKindLabelId, "Name parts:", 15, 175, 54, 14, kLabel},
            {"COMBOBOX", D::kKindListId, "", 72, 175, 110, 14, kList},
            {"STATIC", kPrefixLabelId, "Prefix:", 15, 192, 54, 14, kLabel},
            {"EDIT", D::kPrefixId, "", 72, 192, 110, 14, kEdit},
            {"STATIC", kSuffixLabelId, "Suffix:", 15, 209, 54, 14, kLabel},
            {"EDIT", D::kSuffixId, "", 72, 209, 110, 14, kEdit},
            {"STATIC", D::kSeparatorLabelId, "Separator:", 15, 226, 54, 14, kLabel},
            {"COMBOBOX", D::kSeparatorListId, "", 72, 226, 110, 14, kList},
            {"STATIC", kDateStyleLabelId, "Date:", 196, 175, 58, 14, kLabel},
            {"COMBOBOX", D::kDateStyleListId, "", 257, 175, 108, 14, kList},
            {"STATIC", kTimeStyleLabelId, "Time:", 196, 192, 58, 14, kLabel},
            {"COMBOBOX", D::kTimeStyleListId, "", 257, 192, 108, 14, kList},
            {"STATIC", kCounterLabelId, "Start number:", 196, 209, 58, 14, kLabel},
            {"EDIT", D::kCounterStartId, "", 257, 209, 44, 14, kEdit | ES_NUMBER},
            {"msctls_updown32", D::kCounterSpinId, "", 301, 209, 10, 14, kSpin},
            {"STATIC", kDigitsLabelId, "Digits:", 196, 226, 58, 14, kLabel},
            {"COMBOBOX", D::kDigitsListId, "", 257, 226, 54, 14, kList},
            {"STATIC", kDateSourceLabelId, "Date from:", 15, 245, 54, 12, kLabel},
            {"BUTTON", D::kDateNowId, "Today", 72, 245, 80, 12, kRadio | WS_GROUP},
            {"BUTTON", D::kDateCreatedId, "File created", 157, 245, 95, 12, kRadio},
            {"BUTTON", D::kDateRecordedId, "Date taken", 257, 245, 108, 12, kRadio},
            {"STATIC", D::kPreviewId, "", 7, 266, 366, 20, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", D::kHelpId, "", 7, 294, 16, 16, WS_TABSTOP | BS_OWNERDRAW | WS_GROUP},
            {"BUTTON", D::kRenameId, "Rename", 207, 295, 54, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", D::kUndoId, "Undo", 265, 295, 54, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", IDCANCEL, "Close", 323, 295, 50, 14, kButton},
        },
};

// Passed to RegisterExitActionOnce, so that showing the window again does not register its
// destruction a second time.
bool firstShow = true;

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Rows are added in index order, because the handlers store the selected row number as the
// setting. count must be at least 1, or the range given to clamp would be reversed.
void FillList(CComboBox& list, int count, std::string (*text)(int), int selection) {
    list.ResetContent();
    for (int i = 0; i < count; ++i)
        list.AddString(text(i));
    // A stored number outside the list still selects a row: with 5 rows, 9 selects row 4 and -1
    // selects row 0.
    list.SetCurSel(std::clamp(selection, 0, count - 1));
}

// The failed files of a renaming or an undo, one a line with the reason, at most kNamedFailures of them.
std::string ListFailures(const RenameOutcome& outcome) {
    std::string lines;
    // With 15 failures, 12 are named and the last line speaks of the 3 others.
    const std::size_t named = std::min(outcome.failures.size(), kNamedFailures);
    for (std::size_t i = 0; i < named; ++i) {
        const RenameOutcome::Failure& failure = outcome.failures[i];
        // The line break comes before each line, so the result can be appended directly to the
        // headline of the message.
        lines += '\n';
        // RenameAll leaves the reason empty for a file it did not try to move.
        lines += failure.reason.empty()
                     ? failure.name
                     : FormatString(Text("BatchRename.FailureLine"), failure.name, failure.reason);
    }
    if (outcome.failures.size() > named)
        lines += '\n' + FormatString(Text("BatchRename.MoreFailures"),
                                     static_cast<int>(outcome.failures.size() - named));
    return lines;
}

}  // namespace

// The naming itself is done by renameList; the window feeds it options and shows its items. Row n
// of the file list must show item n of renameList, because selected rows are passed on as item
// indices. A method that changes one has to bring the other into line.
CBatchRenameDlg::CBatchRenameDlg() : CDialog(kBatchRenameTemplate, nullptr) {}

CBatchRenameDlg::~CBatchRenameDlg() = default;

// Labels and date buttons without a member are reached through GetDlgItem instead.
void CBatchRenameDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSeparatorLabelId, separatorLabel);
    DDX_Control(dx, kSeparatorListId, separatorList);
    DDX_Control(dx, kDateStyleListId, dateStyleList);
    DDX_Control(dx, kTimeStyleListId, timeStyleList);
    DDX_Control(dx, kDigitsListId, digitsList);
    DDX_Control(dx, kCounterSpinId, counterSpin);
    DDX_Control(dx, kCounterStartId, counterStartEdit);
    DDX_Control(dx, kRenameId, renameButton);
    DDX_Control(dx, kUndoId, undoButton);
    DDX_Control(dx, kPreviewId, preview);
    DDX_Control(dx, kKindListId, kindList);
    DDX_Control(dx, kSuffixId, suffixEdit);
    DDX_Control(dx, kPrefixId, prefixEdit);
    DDX_Control(dx, kHelpId, helpButton);
    DDX_Control(dx, kRemoveAllId, removeAllButton);
    DDX_Control(dx, kRemoveId, removeButton);
    DDX_Control(dx, kFileListId, fileList);
}

// Fills the controls from the settings, then names the files and shows them. When the window is
// first made, initialised is still false meanwhile, so change notices from the controls being
// filled do not reach the naming.
BOOL CBatchRenameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CAppSettings& settings = Settings();

    RECT client{};
    fileList.GetClientRect(&client);
    // Room for the vertical scroll bar.
    const int columnWidth = (client.right - client.left - 30) / 2;
    fileList.AddColumn(Text("BatchRename.ColumnName"), columnWidth);
    fileList.AddColumn(Text("BatchRename.ColumnNewName"), columnWidth);
    fileList.SetReceiver(this);

    FillList(kindList, GetNamingKindCount(), &GetNamingKindText, settings.RenamePatternKind);
    FillList(separatorList, GetNameSeparatorCount(), &GetNameSeparatorText, settings.RenamePatternSeparator);
    FillList(dateStyleList, GetDateTimeStyleCount(), &GetDateStyleText, settings.RenamePatternDateStyle);
    FillList(timeStyleList, GetDateTimeStyleCount(), &GetTimeStyleText, settings.RenamePatternTimeStyle);
    digitsList.ResetContent();
    for (int digits = 1; digits <= kDigitsCount; ++digits)
        digitsList.AddString(FormatString(Text("Batch.SaveOptions.DigitsItem"), digits));
    // The setting holds the number of digits while rows count from 0, so 3 selects row 2; a stored
    // 0 or 9 is first brought to 1 or 4.
    digitsList.SetCurSel(std::clamp(settings.RenamePatternCounterDigits, 1, kDigitsCount) - 1);

    // Trimmed as in OnPrefixChanged, so the member has no leading blanks whichever way it was set.
    // The suffix keeps its own.
    prefix = TrimLeft(settings.GetRenamePrefix(), " \t");
    suffix = settings.GetRenameSuffix();
    SetWindowTextStr(&prefixEdit, prefix);
    SetWindowTextStr(&suffixEdit, suffix);
    const int source = std::clamp(settings.RenamePatternSource, 0, 2);
    // Relies on the three date ids being consecutive in the order today, created, recorded, as do
    // the reading of the choice and OnDateSource.
    CheckRadioButton(kDateNowId, kDateRecordedId, kDateNowId + source);
    // The spin button writes its position into its buddy: the start text goes in once it is set up.
    counterSpin.SetBuddy(&counterStartEdit);
    counterSpin.SetRange32(0, CBatchRenameList::kCounterMax);
    // The start number does not come from the settings: a newly made window begins with this text
    // again.
    SetWindowTextStr(&counterStartEdit, kCounterStartText);

    // Beside Close they look like push buttons.
    renameButton.SetButtonType(CSkinButton::Push);
    undoButton.SetButtonType(CSkinButton::Push);
    renameButton.SetToolTipText(Text("BatchRename.RenameTip").c_str());
    undoButton.SetToolTipText(Text("BatchRename.UndoTip").c_str());
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetToolTipText(Text("BatchRename.HelpTip").c_str());
    CBitmap helpPicture;
    // The local bitmap only tests whether the resource can be loaded; the button is given the id,
    // not this object.
    if (helpPicture.LoadBitmap(kHelpBitmap)) {
        helpButton.SetTextStyle(CSkinButton::NoText);
        helpButton.SetImage(static_cast<int>(kHelpBitmap), 0xFF00FF);
    } else {
        // Without the picture the button still says what it is.
        helpButton.SetTextStyle(CSkinButton::CentredText);
        SetWindowTextStr(&helpButton, "?");
    }

    // Each id here must exist in the template. The help button and the preview are missing on
    // purpose of layout: their texts are set elsewhere, from the picture test above and from
    // UpdatePreview.
    static const struct {
        int id;
        const char* key;
    } kTexts[] = {
        {kAddId, "BatchRename.Add"},
        {kRemoveId, "BatchRename.Remove"},
        {kRemoveAllId, "BatchRename.RemoveAll"},
        {kGroupId, "BatchRename.Naming"},
        {kKindLabelId, "Batch.SaveOptions.Kind"},
        {kPrefixLabelId, "Batch.SaveOptions.Prefix"},
        {kSuffixLabelId, "Batch.SaveOptions.Suffix"},
        {kSeparatorLabelId, "Batch.SaveOptions.Separator"},
        {kDateStyleLabelId, "Batch.SaveOptions.DateStyle"},
        {kTimeStyleLabelId, "Batch.SaveOptions.TimeStyle"},
        {kCounterLabelId, "Batch.SaveOptions.CounterStart"},
        {kDigitsLabelId, "Batch.SaveOptions.Digits"},
        {kDateSourceLabelId, "Batch.SaveOptions.DateSource"},
        {kDateNowId, "Batch.SaveOptions.DateNow"},
        {kDateCreatedId, "Batch.SaveOptions.DateCreated"},
        {kDateRecordedId, "Batch.SaveOptions.DateRecorded"},
        {kRenameId, "BatchRename.Rename"},
        {kUndoId, "BatchRename.Undo"},
        {IDCANCEL, "BatchRename.Close"},
    };
    SetWindowTextStr(this, Text("BatchRename.Caption"));
    for (const auto& entry : kTexts)
        SetWindowTextStr(GetDlgItem(entry.id), Text(entry.key));

    // Goes to the list directly, because RefreshNames of this class does nothing until initialised
    // is set.
    renameList.SetOptions(ReadOptions());
    // A window made again (after its destruction) shows the files still listed.
    FillRows();
    // Set only after the rows are in, so the notices they cause are ignored at first set-up; the
    // one UpdateControls call below then covers them all.
    initialised = true;
    UpdateControls();
    return TRUE;
}

const MessageMap* CBatchRenameDlg::GetMessageMap() const {
    // The two list notices depend on different data behind the same header type, so each has its
    // own handler. The date buttons share one, which is told the id that was pressed.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::BnClicked(kAddId, &CBatchRenameDlg::OnAdd),
            on::BnClicked(kRemoveId, &CBatchRenameDlg::OnRemove),
            on::BnClicked(kRemoveAllId, &CBatchRenameDlg::OnRemoveAll),
            on::BnClicked(kRenameId, &CBatchRenameDlg::OnRename),
            on::BnClicked(kUndoId, &CBatchRenameDlg::OnUndo),
            on::BnClicked(kHelpId, &CBatchRenameDlg::OnHelp),
            on::EnChange(kPrefixId, &CBatchRenameDlg::OnPrefixChanged),
            on::EnChange(kSuffixId, &CBatchRenameDlg::OnSuffixChanged),
            on::EnChange(kCounterStartId, &CBatchRenameDlg::OnCounterStartChanged),
            on::CbnSelChange(kKindListId, &CBatchRenameDlg::OnKindChanged),
            on::CbnSelChange(kSeparatorListId, &CBatchRenameDlg::OnSeparatorChanged),
            on::CbnSelChange(kDateStyleListId, &CBatchRenameDlg::OnDateStyleChanged),
            on::CbnSelChange(kTimeStyleListId, &CBatchRenameDlg::OnTimeStyleChanged),
            on::CbnSelChange(kDigitsListId, &CBatchRenameDlg::OnDigitsChanged),
            on::CommandRange(kDateNowId, kDateRecordedId, &CBatchRenameDlg::OnDateSource),
            on::Notify(LVN_ITEMCHANGED, kFileListId, &CBatchRenameDlg::OnListChanged),
            on::Notify(LVN_KEYDOWN, kFileListId, &CBatchRenameDlg::OnListKey),
        });
    return &map;
}

// Collects the options from the controls and the two text members. It depends on the lists being
// filled, since without a selection GetCurSel gives -1.
RenameOptions CBatchRenameDlg::ReadOptions() const {
    RenameOptions options;
    options.kind = kindList.GetCurSel();
    options.separator = separatorList.GetCurSel();
    options.dateStyle = dateStyleList.GetCurSel();
    options.timeStyle = timeStyleList.GetCurSel();
    options.digits = digitsList.GetCurSel() + 1;
    // The ids give 0, 1 and 2, the numbers ReadDates tests for. With no button checked the
    // difference is negative and max turns it into 0, today.
    options.dateSource = std::max(0, GetCheckedRadioButton(kDateNowId, kDateRecordedId) - kDateNowId);
    // A typed 99999 becomes 32767. The cast is there because GetWindowInt takes a pointer to a
    // non-const control, while this method only reads.
    options.counterStart =
        std::clamp(GetWindowInt(const_cast<CEdit*>(&counterStartEdit)), 0, CBatchRenameList::kCounterMax);
    // Taken from the member and not from the edit box, which may still show leading blanks.
    options.prefix = prefix;
    options.suffix = suffix;
    return options;
}

// The common end of the option handlers: names every file again, then updates the second column,
// the buttons and the preview.
void CBatchRenameDlg::RefreshNames() {
    if (!initialised)
        return;
    renameList.SetOptions(ReadOptions());
    const std::vector<CRenameItem>& items = renameList.GetItems();
    // Only the new names change, so the rows are kept, and with them the user's selection and
    // scroll position.
    for (int row = 0; row < static_cast<int>(items.size()); ++row)
        ListSetItemText(&fileList, row, 1, items[row].newName);
    UpdateControls();
}

// Builds all rows again from renameList, for when items have left or moved. The selection is lost
// with the old rows.
void CBatchRenameDlg::FillRows() {
    ListDeleteAll(&fileList);
    for (const CRenameItem& item : renameList.GetItems()) {
        const int row = ListAddItem(&fileList, GetFileNamePart(item.path));
        ListSetItemText(&fileList, row, 1, item.newName);
    }
}

// The sender is not needed; the buttons are refreshed here because the other overload leaves that
// to its caller.
void CBatchRenameDlg::AddFiles(CWnd*, const std::vector<std::string>& files) {
    AddFiles(files);
    UpdateControls();
}

// Adds the files one by one, so that a row is made exactly for those the list accepted; duplicates
// and paths that are no files are passed over.
void CBatchRenameDlg::AddFiles(const std::vector<std::string>& files) {
    CWaitCursor wait;
    // With the old selection gone, the newly added files alone are selected at the end.
    ListClearSelection(&fileList);
    for (const std::string& path : files) {
        if (renameList.AddFiles({path}) == 0)
            continue;
        // An accepted file is put at the end of the list, so back() is the one just added.
        const CRenameItem& item = renameList.GetItems().back();
        const int row = ListAddItem(&fileList, GetFileNamePart(item.path));
        ListSetItemText(&fileList, row, 1, item.newName);
        ListSelectItem(&fileList, row);
    }
}

void CBatchRenameDlg::OnAdd() {
    CMainWindowStandIn standIn(this);
    CAppSettings& settings = Settings();
    CPhotoOpenDlg dialog(settings.GetRenameFolder(), settings.UseSystemFileDialog, this);
    const INT_PTR answer = dialog.DoModal();
    std::string folder;
    dialog.GetFolderPath(folder);
    // The folder is remembered after Cancel too; an empty one leaves the stored folder alone.
    if (!folder.empty())
        settings.RenameFolder = folder;
    if (answer == IDOK)
        AddFiles(dialog.result);
    UpdateControls();
}

void CBatchRenameDlg::OnRemove() {
    std::vector<int> rows;
    // Starting from -1 finds the first selected row, and each row found is the starting point for
    // the next; a negative result ends the search.
    for (int row = ListGetNextSelected(&fileList, -1); row >= 0; row = ListGetNextSelected(&fileList, row))
        rows.push_back(row);
    // The Delete key also comes here and can be pressed with nothing selected.
    if (rows.empty())
        return;
    renameList.RemoveItems(rows);
    // All rows are made again because the others are renumbered: when the second of files 1, 2 and
    // 3 goes, the third gets counter 2.
    FillRows();
    UpdateControls();
}

void CBatchRenameDlg::OnRemoveAll() {
    renameList.RemoveAll();
    ListDeleteAll(&fileList);
    // Undo can stay enabled here, since emptying the list does not drop the undo pairs.
    UpdateControls();
}

int CBatchRenameDlg::Ask(const std::string& text, UINT type) {
    return AfxMessageBox(text, type);
}

// Checks, asks, renames and reports, in that order. Nothing on disk changes before the user has
// said yes.
void CBatchRenameDlg::OnRename() {
    if (!renameList.CanRename())
        return;
    CMainWindowStandIn standIn(this);
    // Checked before the question, so the user is not asked to confirm a renaming that cannot
    // start.
    const CBatchRenameList::TargetCheck check = renameList.CheckTargets();
    if (check.problem != CBatchRenameList::TargetCheck::Ok) {
        // Ok is ruled out above, so what remains after Exists and Shared is NoName.
        const char* key = check.problem == CBatchRenameList::TargetCheck::Exists   ? "BatchRename.Exists"
                          : check.problem == CBatchRenameList::TargetCheck::Shared ? "BatchRename.Shared"
                                                                                   : "BatchRename.NoName";
        Ask(FormatString(Text(key), check.name), MB_OK | MB_ICONWARNING);
        return;
    }
    const int count = static_cast<int>(renameList.GetItems().size());
    if (Ask(FormatString(Text("BatchRename.Confirm"), count), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RenameOutcome outcome;
    {
        // The block ends the wait cursor before the message box opens.
        CWaitCursor wait;
        outcome = renameList.RenameAll();
    }
    // RenameAll took the moved files off its list, so the rows now show just those that were not
    // renamed.
    FillRows();
    UpdateControls();
    if (outcome.failures.empty())
        Ask(Text("BatchRename.Done"), MB_OK | MB_ICONINFORMATION);
    else
        Ask(FormatString(Text("BatchRename.Remaining"), static_cast<int>(outcome.failures.size())) +
                ListFailures(outcome),
            MB_OK | MB_ICONWARNING);
}

void CBatchRenameDlg::OnUndo() {
    if (!renameList.CanUndo())
        return;
    CMainWindowStandIn standIn(this);
    // Counted before Undo, which drops the pairs; the question and the failure message both need
    // the number.
    const int pairs = static_cast<int>(renameList.GetUndoSources().size());
    if (Ask(FormatString(Text("BatchRename.UndoConfirm"), pairs), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RenameOutcome outcome;
    {
        CWaitCursor wait;
        outcome = renameList.Undo();
    }
    // Restored files appear after the ones still listed, with new names for those positions.
    FillRows();
    UpdateControls();
    if (outcome.failures.empty())
        Ask(Text("BatchRename.UndoDone"), MB_OK | MB_ICONINFORMATION);
    else
        Ask(FormatString(Text("BatchRename.UndoFailed"), static_cast<int>(outcome.failures.size()), pairs) +
                ListFailures(outcome),
            MB_OK | MB_ICONWARNING);
}

void CBatchRenameDlg::OnHelp() {
    OpenLink(Settings().GetWebPageUrl(BatchRenameName), 0);
}

void CBatchRenameDlg::OnCancel() {
    // Hidden, not destroyed, so the list, the options and the undo are there when the window is
    // shown again.
    ShowWindow(SW_HIDE);
}

void CBatchRenameDlg::OnPrefixChanged() {
    // The trimmed text is not written back into the edit box, which would disturb the caret while
    // the user types.
    prefix = TrimLeft(GetWindowTextStr(&prefixEdit), " \t");
    Settings().RenameText1 = prefix;
    // Comes after the member is set, because ReadOptions takes the prefix from there.
    RefreshNames();
}

void CBatchRenameDlg::OnSuffixChanged() {
    // Leading blanks stay part of the suffix.
    suffix = GetWindowTextStr(&suffixEdit);
    Settings().RenameText2 = suffix;
    RefreshNames();
}

// Also runs when the spin button is used, since it writes into this edit box. Unlike the other
// options, the start number is not stored in the settings.
void CBatchRenameDlg::OnCounterStartChanged() {
    RefreshNames();
}

void CBatchRenameDlg::OnKindChanged() {
    Settings().RenamePatternKind = kindList.GetCurSel();
    // Ends in UpdateControls, which enables only the controls the new kind uses.
    RefreshNames();
}

void CBatchRenameDlg::OnSeparatorChanged() {
    Settings().RenamePatternSeparator = separatorList.GetCurSel();
    RefreshNames();
}

void CBatchRenameDlg::OnDateStyleChanged() {
    Settings().RenamePatternDateStyle = dateStyleList.GetCurSel();
    RefreshNames();
}

void CBatchRenameDlg::OnTimeStyleChanged() {
    Settings().RenamePatternTimeStyle = timeStyleList.GetCurSel();
    RefreshNames();
}

void CBatchRenameDlg::OnDigitsChanged() {
    // Stored as the number of digits, not as the row: row 2 is saved as 3, matching how
    // OnInitDialog reads it.
    Settings().RenamePatternCounterDigits = digitsList.GetCurSel() + 1;
    RefreshNames();
}

void CBatchRenameDlg::OnDateSource(UINT id) {
    // The created button gives 1 and the recorded one 2, the same numbers ReadOptions derives.
    Settings().RenamePatternSource = static_cast<int>(id) - kDateNowId;
    RefreshNames();
}

void CBatchRenameDlg::OnListChanged(NMHDR*, LRESULT*) {
    // Rows can be added while the window is still being set up.
    if (initialised)
        UpdateControls();
}

void CBatchRenameDlg::OnListKey(NMHDR* header, LRESULT*) {
    // The cast fits because the message map sends only LVN_KEYDOWN here, and that notice carries
    // this structure.
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_DELETE)
        OnRemove();
}

// Works everything out afresh from the rows, renameList and the chosen kind, so it can be called
// after any change and in any state of the buttons.
void CBatchRenameDlg::UpdateControls() {
    const bool hasRows = ListGetItemCount(&fileList) > 0;
    // Needs a selected row, while removing all needs only a row.
    removeButton.EnableWindow(ListGetNextSelected(&fileList, -1) >= 0);
    removeAllButton.EnableWindow(hasRows);
    renameButton.EnableWindow(renameList.CanRename());
    undoButton.EnableWindow(renameList.CanUndo());

    // A kind without a counter disables the start number, its spin button and the digits; the
    // date, time and separator controls follow the kind in the same way. Their values are kept for
    // when they are used again.
    const NamingKindParts uses = GetNamingKindParts(kindList.GetCurSel());
    counterStartEdit.EnableWindow(uses.counter);
    counterSpin.EnableWindow(uses.counter);
    digitsList.EnableWindow(uses.counter);
    // Walks through the ids, so no other control may get an id between the first and the last date
    // button.
    for (int id = kDateNowId; id <= kDateRecordedId; ++id)
        GetDlgItem(id)->EnableWindow(uses.date);
    dateStyleList.EnableWindow(uses.date);
    timeStyleList.EnableWindow(uses.time);
    separatorList.EnableWindow(uses.separator);
    UpdatePreview();
}

void CBatchRenameDlg::UpdatePreview() {
    const std::string name = renameList.GetSampleName(kBatchSampleFileName);
    // An empty sample name means that the options give no usable name, so the message about
    // forbidden characters takes its place.
    const std::string text = name.empty()
                                 ? FormatForbiddenCharsMessage()
                                 : FormatString(Text("Batch.SaveOptions.Sample"), kBatchSampleFileName, name);
    // Set only when it differs, so the preview does not flicker at each selection change.
    if (GetWindowTextStr(&preview) != text)
        SetWindowTextStr(&preview, text);
}

CBatchRenameDlg* GetBatchRenameWindow() {
    // Made at the first call and kept until the program ends, so the files and undo pairs outlive
    // the window they are shown in.
    static CBatchRenameDlg window;
    return &window;
}

void DestroyBatchRenameWindow() {
    CBatchRenameDlg* window = GetBatchRenameWindow();
    // The window may never have been made, or may be gone already.
    if (IsWindow(window))
        window->DestroyWindow();
}

void ShowBatchRenameWindow() {
    // Registered before the window can exist, so a window that was shown is also destroyed at
    // exit.
    RegisterExitActionOnce(firstShow, DestroyBatchRenameWindow);
    ShowOrCreateToolWindow(GetBatchRenameWindow(), CBatchRenameDlg::IDD);
}
