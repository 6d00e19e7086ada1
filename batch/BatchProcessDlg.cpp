// CBatchProcessDlg: its template and layout, the list, the two modes' pairs, the run and the worker's loop.
#include "batch/BatchProcessDlg.h"

#include <algorithm>

#include "batch/BatchProcessOptionsDlg.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "controls/ToolWindow.h"
#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/TextureBrushes.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CBatchProcessDlg;
// ES_NUMBER keeps typing to digits, so no minus sign can be typed; the range itself is enforced
// when settingsControl takes the pair, not by the edit.
constexpr DWORD kPairEdit = WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_RIGHT;
// UDS_SETBUDDYINT makes the spin write its position into its edit. UDS_NOTHOUSANDS keeps 1000 from
// showing as "1,000", since GetWindowInt reads the text back as a plain integer. There is no
// UDS_AUTOBUDDY because OnInitDialog pairs each spin with its edit.
constexpr DWORD kPairSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// Positions are set by LayOut; the template gives the order (the tab below the preview, the preview below
// the mode controls) and the first size.
const DialogTemplate kBatchProcessTemplate{
    .id = D::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    .caption = "Batch Processing",
    .cx = 430,
    .cy = 250,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"STATIC", D::kListLabelId, "Photos:", 0, 0, 10, 8, SS_LEFT},
            {CFileListCtrl::kClassName, D::kFileListId, "", 0, 0, 10, 10, WS_TABSTOP | WS_BORDER},
            {"BUTTON", D::kAddId, "Add...", 0, 0, 10, 10, WS_TABSTOP},
            {"BUTTON", D::kRemoveId, "Remove", 0, 0, 10, 10, WS_TABSTOP},
            {"BUTTON", D::kRemoveAllId, "Remove all", 0, 0, 10, 10, WS_TABSTOP},
            {"SysTabControl32", D::kTabId, "", 0, 0, 10, 10, WS_TABSTOP},
            {CBatchProcessSettings::kClassName, D::kSettingsId, "", 0, 0, 10, 10, 0},
            {"STATIC", D::kColumnsLabelId, "Columns", 0, 0, 10, 8, SS_LEFT},
            {"EDIT", D::kColumnsEditId, "", 0, 0, 10, 10, kPairEdit},
            {"msctls_updown32", D::kColumnsSpinId, "", 0, 0, 10, 10, kPairSpin},
            {"STATIC", D::kRowsLabelId, "Rows", 0, 0, 10, 8, SS_LEFT},
            {"EDIT", D::kRowsEditId, "", 0, 0, 10, 10, kPairEdit},
            {"msctls_updown32", D::kRowsSpinId, "", 0, 0, 10, 10, kPairSpin},
            {"STATIC", D::kCountHeaderId, "Tile size", 0, 0, 10, 8, SS_LEFT},
            {"STATIC", D::kCountDerivedId, "", 0, 0, 10, 8, SS_LEFT},
            {"STATIC", D::kTileWidthLabelId, "Tile width", 0, 0, 10, 8, SS_LEFT},
            {"EDIT", D::kTileWidthEditId, "", 0, 0, 10, 10, kPairEdit},
            {"msctls_updown32", D::kTileWidthSpinId, "", 0, 0, 10, 10, kPairSpin},
            {"STATIC", D::kTileHeightLabelId, "Tile height", 0, 0, 10, 8, SS_LEFT},
            {"EDIT", D::kTileHeightEditId, "", 0, 0, 10, 10, kPairEdit},
            {"msctls_updown32", D::kTileHeightSpinId, "", 0, 0, 10, 10, kPairSpin},
            {"STATIC", D::kSizeHeaderId, "Tiles", 0, 0, 10, 8, SS_LEFT},
            {"STATIC", D::kSizeDerivedId, "", 0, 0, 10, 8, SS_LEFT},
            {"BUTTON", D::kHelpId, "", 0, 0, 10, 10, WS_TABSTOP},
            {"BUTTON", D::kOpenFolderId, "", 0, 0, 10, 10, WS_TABSTOP},
            {"STATIC", D::kPictureSizeId, "", 0, 0, 10, 8, SS_LEFT},
            {"STATIC", D::kStatusId, "", 0, 0, 10, 8, SS_LEFT},
            {"BUTTON", D::kStartId, "Start...", 0, 0, 10, 10, WS_TABSTOP | BS_DEFPUSHBUTTON},
        },
};

// The eight controls of each mode, in the order LayOut places them: label, edit, spin of row 1 and 2,
// then the header and the derived text of row 3.
constexpr int kModeControls[2][8] = {
    {D::kColumnsLabelId, D::kColumnsEditId, D::kColumnsSpinId, D::kRowsLabelId, D::kRowsEditId,
     D::kRowsSpinId, D::kCountHeaderId, D::kCountDerivedId},
    {D::kTileWidthLabelId, D::kTileWidthEditId, D::kTileWidthSpinId, D::kTileHeightLabelId,
     D::kTileHeightEditId, D::kTileHeightSpinId, D::kSizeHeaderId, D::kSizeDerivedId},
};

// Layout in pixels.
constexpr int kGap = 6;
constexpr int kListWidth = 210;
constexpr int kButtonHeight = 23;
// 23 + 2 * 6 = 35 pixels: one row of buttons with a gap above and below.
constexpr int kBottomStrip = kButtonHeight + 2 * kGap;
constexpr int kLabelHeight = 16;
constexpr int kSpinWidth = 16;

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

std::string PairText(int a, int b) {
    return FormatString("%d x %d", a, b);
}

}  // namespace

// Both custom window classes are registered here because the template names them, and creating a
// dialog fails on an unknown class. The progress window gets no parent yet; StartRun passes this
// dialog when it creates it.
CBatchProcessDlg::CBatchProcessDlg() : CDialog(kBatchProcessTemplate, nullptr), progress(nullptr) {
    CFileListCtrl::RegisterWindowClass();
    CBatchProcessSettings::RegisterWindowClass();
}

// RunProcessing uses this object from the worker's thread, so the thread has to end before the
// members are destroyed.
CBatchProcessDlg::~CBatchProcessDlg() {
    worker.Stop();
}

// Ties the control members to the template's controls. Until this has run the members have no
// window handle, which is why OnSize tests the tab before it lays anything out.
void CBatchProcessDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kTabId, tab);
    DDX_Control(dx, kColumnsEditId, columnsEdit);
    DDX_Control(dx, kRowsEditId, rowsEdit);
    DDX_Control(dx, kColumnsSpinId, columnsSpin);
    DDX_Control(dx, kRowsSpinId, rowsSpin);
    DDX_Control(dx, kTileWidthEditId, tileWidthEdit);
    DDX_Control(dx, kTileHeightEditId, tileHeightEdit);
    DDX_Control(dx, kTileWidthSpinId, tileWidthSpin);
    DDX_Control(dx, kTileHeightSpinId, tileHeightSpin);
    DDX_Control(dx, kSettingsId, settingsControl);
    DDX_Control(dx, kFileListId, fileList);
    DDX_Control(dx, kHelpId, helpButton);
    DDX_Control(dx, kOpenFolderId, openFolderButton);
}

// The base call comes first because it attaches the control members used below. After that
// settingsControl gets its starting values, the spins get their ranges, and only then
// UpdateControls copies the values into the edits, so no starting number is written to an edit
// here.
BOOL CBatchProcessDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RegisterBatchToolBitmaps();
    RECT client{};
    fileList.GetClientRect(&client);
    fileList.InsertColumn(0, Text("Process.ColumnName"), LVCFMT_LEFT, -1);
    fileList.SetReceiver(this);

    settingsControl.SetBackground(CTextureBrushes::GetInstance(true)->GetBrush(0));
    // Both modes keep a pair of their own, so each gets a start value: 3 x 3 tiles by count and
    // 300 x 300 by size. settingsControl owns these values and the edits just show them.
    settingsControl.SetCountPair(3, 3);
    settingsControl.SetSizePair(300, 300);
    settingsControl.SetMode(0);
    settingsControl.SetFileReceiver(this);
    tab.InsertItem(0, Text("Process.TabCount").c_str());
    tab.InsertItem(1, Text("Process.TabSize").c_str());
    // Selecting a tab from code sends no TCN_SELCHANGE, so OnTabChanged does not run and the mode
    // has to be set separately, as done above.
    tab.SetCurSel(settingsControl.GetMode());
    SetWindowTextStr(GetDlgItem(kStatusId), "");

    const struct {
        CSpinButtonCtrl* spin;
        CEdit* edit;
        int lower, upper;
    } spins[] = {
        {&columnsSpin, &columnsEdit, TileSettings::kMinCount, TileSettings::kMaxCount},
        {&rowsSpin, &rowsEdit, TileSettings::kMinCount, TileSettings::kMaxCount},
        {&tileWidthSpin, &tileWidthEdit, TileSettings::kMinSize, TileSettings::kMaxSize},
        {&tileHeightSpin, &tileHeightEdit, TileSettings::kMinSize, TileSettings::kMaxSize},
    };
    // The ranges must be set before UpdateControls sets positions, because a spin clamps a
    // position to its current range, which starts out as 0 to 100. Five characters cap a typed
    // value at 99999, well inside an int.
    for (const auto& entry : spins) {
        entry.spin->SetBuddy(entry.edit);
        entry.spin->SetRange32(entry.lower, entry.upper);
        entry.edit->SetLimitText(5);
    }
    const struct {
        CSkinButton* button;
        UINT bitmap;
        const char* tip;
    } skinButtons[] = {
        {&helpButton, kToolHelpBitmap, "Process.HelpTip"},
        {&openFolderButton, kToolFolderBitmap, "Process.FolderTip"},
    };
    for (const auto& entry : skinButtons) {
        entry.button->SetButtonType(CSkinButton::HotTrack);
        entry.button->SetTextStyle(CSkinButton::NoText);
        entry.button->SetImage(static_cast<int>(entry.bitmap), 0xFF00FF);
        entry.button->SetToolTipText(Text(entry.tip).c_str());
    }

    SetWindowTextStr(this, Text("Process.Caption"));
    const struct {
        int id;
        const char* key;
        bool suffix;
    } texts[] = {
        {kListLabelId, "Process.ListLabel", false},     {kAddId, "Process.Add", false},
        {kRemoveId, "Process.Remove", false},           {kRemoveAllId, "Process.RemoveAll", false},
        {kStartId, "Process.StartButton", false},       {kColumnsLabelId, "Process.Columns", true},
        {kRowsLabelId, "Process.Rows", true},           {kCountHeaderId, "Process.TileSize", true},
        {kTileWidthLabelId, "Process.TileWidth", true}, {kTileHeightLabelId, "Process.TileHeight", true},
        {kSizeHeaderId, "Process.Tiles", true},
    };
    // The colon is added here rather than kept in the translations; the labels in front of a value
    // get one, the buttons and the list label do not.
    for (const auto& entry : texts)
        SetWindowTextStr(GetDlgItem(entry.id), Text(entry.key) + (entry.suffix ? ":" : ""));
    UpdateControls();
    GetClientRect(&client);
    // Size messages that came before the controls were attached were ignored by OnSize, so the
    // first layout is done here from the current client size.
    LayOut(client.right, client.bottom);
    return TRUE;
}

const MessageMap* CBatchProcessDlg::GetMessageMap() const {
    // Built once, on the first call, and chained to the base map, so messages not listed here
    // still reach CDialog. Each ControlRange entry covers a single id but passes that id to the
    // handler, which lets one handler serve all four edits. The two registered messages come from
    // the worker.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::BnClicked(kAddId, &D::OnAdd),
            on::BnClicked(kRemoveId, &D::OnRemove),
            on::BnClicked(kRemoveAllId, &D::OnRemoveAll),
            on::BnClicked(kStartId, &D::OnStart),
            on::BnClicked(kHelpId, &D::OnHelp),
            on::BnClicked(kOpenFolderId, &D::OnOpenFolder),
            on::Notify(TCN_SELCHANGE, kTabId, &D::OnTabChanged),
            on::Notify(LVN_ITEMCHANGED, kFileListId, &D::OnListChanged),
            on::ControlRange(EN_CHANGE, kColumnsEditId, kColumnsEditId, &D::OnPairEdited),
            on::ControlRange(EN_CHANGE, kRowsEditId, kRowsEditId, &D::OnPairEdited),
            on::ControlRange(EN_CHANGE, kTileWidthEditId, kTileWidthEditId, &D::OnPairEdited),
            on::ControlRange(EN_CHANGE, kTileHeightEditId, kTileHeightEditId, &D::OnPairEdited),
            on::ControlRange(EN_KILLFOCUS, kColumnsEditId, kColumnsEditId, &D::OnPairEditLeft),
            on::ControlRange(EN_KILLFOCUS, kRowsEditId, kRowsEditId, &D::OnPairEditLeft),
            on::ControlRange(EN_KILLFOCUS, kTileWidthEditId, kTileWidthEditId, &D::OnPairEditLeft),
            on::ControlRange(EN_KILLFOCUS, kTileHeightEditId, kTileHeightEditId, &D::OnPairEditLeft),
            on::Registered(GetBatchWorkerCallMessage(), &D::OnWorkerCall),
            on::Registered(GetBatchWorkerDoneMessage(), &D::OnWorkerDone),
        });
    return &map;
}

// ---- Layout -----------------------------------------------------------------------------------------

void CBatchProcessDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimized window reports 0 x 0, which would squash the controls for nothing. The handle
    // test covers sizes that arrive while the dialog is still being created.
    if (cx > 0 && cy > 0 && tab.GetSafeHwnd())
        LayOut(cx, cy);
}

// Places everything from the client size: a list column of fixed width on the left, the tab and
// preview taking the rest, and a strip of buttons at the bottom. For 800 x 500, bottom is 465, the
// list runs from 24 to 436, its buttons start at 442 and the tab starts at x = 222 with a width of
// 572.
void CBatchProcessDlg::LayOut(int cx, int cy) {
    // Skips an id without a control, and turns the negative sizes that a very small window gives
    // into 0.
    auto place = [this](int id, int x, int y, int width, int height) {
        if (CWnd* control = GetDlgItem(id))
            control->MoveWindow(x, y, std::max(0, width), std::max(0, height));
    };
    const int bottom = cy - kBottomStrip;
    const int buttonTop = bottom + kGap;

    // The list column.
    place(kListLabelId, kGap, kGap, kListWidth, kLabelHeight);
    const int listTop = kGap + kLabelHeight + 2;
    const int listButtonsTop = bottom - kButtonHeight;
    place(kFileListId, kGap, listTop, kListWidth, listButtonsTop - kGap - listTop);
    // (210 - 12) / 3 = 66 pixels for each button. The last one takes whatever remains of the
    // column, so a rounded division still ends flush with the list.
    const int third = (kListWidth - 2 * kGap) / 3;
    place(kAddId, kGap, listButtonsTop, third, kButtonHeight);
    place(kRemoveId, kGap + third + kGap, listButtonsTop, third, kButtonHeight);
    place(kRemoveAllId, kGap + 2 * (third + kGap), listButtonsTop, kListWidth - 2 * (third + kGap),
          kButtonHeight);
    if (fileList.GetSafeHwnd()) {
        RECT listClient{};
        // Read after the list has been moved, so the column follows the new width; a visible
        // vertical scroll bar is already left out of the client area.
        fileList.GetClientRect(&listClient);
        fileList.SetColumnWidth(0, std::max<int>(40, listClient.right - 2));
    }

    // The tab with the preview filling its display area, the modes' rows over the preview's corner.
    const int tabLeft = kGap + kListWidth + kGap;
    place(kTabId, tabLeft, kGap, cx - tabLeft - kGap, bottom - kGap);
    // AdjustRect turns the tab's window rectangle into its display area. It is worked out from an
    // origin of 0, 0 and then shifted by the tab's position, because the preview is a child of the
    // dialog, not of the tab, and needs dialog coordinates.
    RECT area{0, 0, cx - tabLeft - kGap, bottom - kGap};
    tab.AdjustRect(FALSE, &area);
    area.left += tabLeft;
    area.right += tabLeft;
    area.top += kGap;
    area.bottom += kGap;
    place(kSettingsId, area.left, area.top, area.right - area.left, area.bottom - area.top);
    const int x = area.left, y = area.top;
    // Both modes' controls go to the same places; UpdateControls shows one set and hides the
    // other. row * 3 picks the label of row 0 (index 0) or row 1 (index 3), with its edit and spin
    // right after it. The value column is 80 pixels wide: 64 for the edit and 16 for the spin.
    for (const auto& controls : kModeControls) {
        const int rows[3] = {y + 6, y + 31, y + 56};
        for (int row = 0; row < 2; ++row) {
            place(controls[row * 3], x + 3, rows[row] + 2, 95, kLabelHeight);
            // The edit and its spin share the value column.
            place(controls[row * 3 + 1], x + 103, rows[row], 80 - kSpinWidth, 20);
            place(controls[row * 3 + 2], x + 103 + 80 - kSpinWidth, rows[row], kSpinWidth, 20);
        }
        place(controls[6], x + 3, rows[2] + 2, 95, kLabelHeight);
        place(controls[7], x + 103, rows[2] + 2, 160, kLabelHeight);
    }
    // y equals area.top, so the band is 76 pixels high. The third row's text ends at 56 + 2 + 16 =
    // 74, just inside it. Moving the rows means changing this sum too.
    settingsControl.SetTopBand(y + 56 + 20 - area.top);

    // The bottom strip.
    place(kHelpId, kGap, buttonTop, 24, kButtonHeight);
    place(kOpenFolderId, kGap + 28, buttonTop, 24, kButtonHeight);
    place(kPictureSizeId, tabLeft, buttonTop + 4, 160, kLabelHeight);
    // The 110 pixels held back keep the text clear of the Start button, which needs 96 plus the
    // gap of 6.
    place(kStatusId, tabLeft + 166, buttonTop + 4, std::max(0, cx - tabLeft - 166 - 110), kLabelHeight);
    place(kStartId, cx - kGap - 96, buttonTop, 96, kButtonHeight);
}

// ---- The list ---------------------------------------------------------------------------------------

void CBatchProcessDlg::AddFiles(CWnd*, const std::vector<std::string>& paths) {
    // An empty drop or choice leaves the selection and the focus as they were.
    if (paths.empty())
        return;
    AddFiles(paths);
    UpdateControls();
    fileList.SetFocus();
}

// Replaces the selection with the newly added rows. Paths already listed are not selected again,
// so if all of them are duplicates no row stays selected and the preview is emptied.
void CBatchProcessDlg::AddFiles(const std::vector<std::string>& paths) {
    CWaitCursor wait;
    // The preview follows the selection once the rows are in, not at every row selected on the way.
    addingFiles = true;
    ListClearSelection(&fileList);
    for (const std::string& path : paths)
        AddFile(path);
    addingFiles = false;
    UpdatePreviewPath();
}

// Row n of the list stands for files[n], so both must grow together. The path is stored before the
// row is selected, because selecting sends a change notice that looks the path up by row.
// Duplicates are found by exact text, so the same path in different letter case counts as another
// file.
bool CBatchProcessDlg::AddFile(const std::string& path) {
    if (std::find(files.begin(), files.end(), path) != files.end())
        return false;
    files.push_back(path);
    ListSelectItem(&fileList, ListAddItem(&fileList, GetFileNamePart(path)));
    return true;
}

void CBatchProcessDlg::RemoveSelectedRows() {
    // Gets both the list and the vector, since rows and paths must be removed in step.
    DeleteSelectedFileRows(fileList, files);
    // Comes before UpdateControls, which shows the picture size and derived pairs of whatever
    // settingsControl holds by then.
    UpdatePreviewPath();
    UpdateControls();
}

void CBatchProcessDlg::RemoveAllRows() {
    ListDeleteAll(&fileList);
    files.clear();
    // Cleared along with the control's source; a leftover path here would make UpdatePreviewPath
    // take the same photo, added again, for one already shown.
    previewPath.clear();
    settingsControl.SetSourcePath("");
    UpdateControls();
}

void CBatchProcessDlg::OnRemove() {
    RemoveSelectedRows();
}

void CBatchProcessDlg::OnRemoveAll() {
    RemoveAllRows();
}

void CBatchProcessDlg::OnAdd() {
    CMainWindowStandIn standInForDialog(this);
    CAppSettings& settings = Settings();
    CPhotoOpenDlg dialog(settings.GetLastFolder(BatchProcessName), settings.UseSystemFileDialog, this);
    if (dialog.DoModal() == IDOK && !dialog.result.empty())
        AddFiles(this, dialog.result);
    // The folder is remembered whatever button closed the dialog, so browsing and then cancelling
    // still moves the next start folder.
    std::string folder;
    dialog.GetFolderPath(folder);
    if (!folder.empty())
        settings.SetLastFolder(BatchProcessName, folder);
}

// Keyboard shortcuts for the list, ignored during a run: Insert adds photos, Delete removes the
// selected rows and Ctrl+Delete removes all of them.
BOOL CBatchProcessDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && !running) {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        if (msg->wParam == VK_INSERT) {
            OnAdd();
            return TRUE;
        }
        // Limited to the list, so that Delete in a number edit still deletes a digit.
        if (msg->wParam == VK_DELETE && msg->hwnd == &fileList) {
            if (ctrl)
                RemoveAllRows();
            else
                RemoveSelectedRows();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CBatchProcessDlg::OnListChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // The list sends this notice for every item state change, often several for one click.
    // UpdatePreviewPath drops the ones that leave the previewed path the same.
    UpdatePreviewPath();
    UpdateControls();
}

void CBatchProcessDlg::UpdatePreviewPath() {
    if (addingFiles)
        return;
    // With several rows selected, the first one is previewed. The bounds test covers notices that
    // arrive while the list and files are briefly out of step, as when RemoveAllRows empties the
    // list first.
    const int row = ListGetNextSelected(&fileList, -1);
    const std::string path = row >= 0 && row < static_cast<int>(files.size()) ? files[row] : std::string();
    if (path == previewPath)
        return;
    previewPath = path;
    settingsControl.SetSourcePath(path);
}

// ---- The modes --------------------------------------------------------------------------------------

void CBatchProcessDlg::OnTabChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // The tab index is the mode number: 0 sets the tile count, 1 the tile size. Each mode's pair
    // stays in settingsControl, so switching back finds the old values.
    settingsControl.SetMode(tab.GetCurSel());
    UpdateControls();
}

// Passes both numbers of the pair even when one changed. The edits are not rewritten here, so a
// half-typed number is left alone until the edit loses the focus.
void CBatchProcessDlg::ReadPair(int mode) {
    if (mode == 0)
        settingsControl.SetCountPair(GetWindowInt(&columnsEdit), GetWindowInt(&rowsEdit));
    else
        settingsControl.SetSizePair(GetWindowInt(&tileWidthEdit), GetWindowInt(&tileHeightEdit));
}

void CBatchProcessDlg::OnPairEdited(UINT id) {
    CWnd* edit = GetDlgItem(static_cast<int>(id));
    // EN_CHANGE also comes when code sets the text. UpdateControls fills the edits one after
    // another, and without this test filling the first would read the second's old number back
    // into settingsControl.
    if (!HasFocus(edit))
        return;
    const int mode = id == kColumnsEditId || id == kRowsEditId ? 0 : 1;
    ReadPair(mode);
    UpdateDerivedText(mode);
}

void CBatchProcessDlg::OnPairEditLeft(UINT) {
    // A typed value outside the spin's range shows as the value the control took.
    UpdateControls();
}

// Handles the arrow clicks of the spins. A click may leave the focus elsewhere, and then
// OnPairEdited ignores the new text, so the pair is read here as well.
void CBatchProcessDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
    // For a spin, the control passed with the message is the spin itself, not a scroll bar; it is
    // used just to tell which pair changed.
    CWnd* spin = reinterpret_cast<CWnd*>(bar);
    const int mode = spin == &columnsSpin || spin == &rowsSpin           ? 0
                     : spin == &tileWidthSpin || spin == &tileHeightSpin ? 1
                                                                         : -1;
    if (mode < 0) {
        CDialog::OnVScroll(code, position, bar);
        return;
    }
    ReadPair(mode);
    UpdateDerivedText(mode);
}

// Shows what the other mode would give: the tile size in count mode, the number of tiles in size
// mode. Without a picture there is nothing to work it out from, so the text is emptied.
void CBatchProcessDlg::UpdateDerivedText(int mode) {
    std::string text;
    if (settingsControl.HasPicture()) {
        int a = 0, b = 0;
        if (mode == 0)
            settingsControl.GetDerivedCountPair(a, b);
        else
            settingsControl.GetDerivedSizePair(a, b);
        text = PairText(a, b);
    }
    SetWindowTextStr(GetDlgItem(mode == 0 ? kCountDerivedId : kSizeDerivedId), text);
}

// Brings the whole window in line with settingsControl and the list. Call it after any change to
// the rows, selection, mode or output folder; it may be repeated freely, as it copies state to the
// controls and changes no pair.
void CBatchProcessDlg::UpdateControls() {
    const int mode = settingsControl.GetMode();
    const bool hasRows = ListGetItemCount(&fileList) > 0;
    for (int m = 0; m < 2; ++m) {
        for (int id : kModeControls[m]) {
            if (CWnd* control = GetDlgItem(id)) {
                control->ShowWindow(m == mode ? SW_SHOW : SW_HIDE);
                control->EnableWindow(hasRows);
            }
        }
    }
    int a = 0, b = 0;
    // Both pairs are refreshed, not just the visible one, so the hidden tab is up to date when it
    // is switched to.
    settingsControl.GetCountPair(a, b);
    columnsSpin.SetPos32(a);
    rowsSpin.SetPos32(b);
    SetWindowInt(&columnsEdit, a);
    SetWindowInt(&rowsEdit, b);
    settingsControl.GetSizePair(a, b);
    tileWidthSpin.SetPos32(a);
    tileHeightSpin.SetPos32(b);
    SetWindowInt(&tileWidthEdit, a);
    SetWindowInt(&tileHeightEdit, b);
    UpdateDerivedText(0);
    UpdateDerivedText(1);
    SetWindowTextStr(GetDlgItem(kPictureSizeId),
                     settingsControl.HasPicture()
                         ? FormatString(Text("Process.PictureSize"), settingsControl.GetPictureWidth(),
                                        settingsControl.GetPictureHeight())
                         : std::string());
    // Removing needs a selected row, while removing all and starting need just a non-empty list.
    if (CWnd* remove = GetDlgItem(kRemoveId))
        remove->EnableWindow(hasRows && ListGetNextSelected(&fileList, -1) >= 0);
    if (CWnd* removeAll = GetDlgItem(kRemoveAllId))
        removeAll->EnableWindow(hasRows);
    if (CWnd* start = GetDlgItem(kStartId))
        start->EnableWindow(hasRows);
    // An empty folder means either that no run was set up yet or that tiles go beside each source;
    // in both cases there is no single folder to open.
    openFolderButton.EnableWindow(!outputFolder.empty());
}

// ---- The run ----------------------------------------------------------------------------------------

std::string CBatchProcessDlg::OutputPathOf(const std::string& source, const std::string& folder,
                                           const std::string& extension) {
    // For C:\pics\sea.jpg with folder D:\out and extension png the result is D:\out\sea_tile.png.
    // The joining text already ends in a dot, so the extension is passed without one. The result
    // is a base that TilePaths and WriteTiles work from. In a shared folder, two sources with the
    // same title get the same base.
    const std::string outFolder =
        folder.empty() ? JoinPath(GetFolderPart(source), GetBatchOutputSubfolderName()) : folder;
    const std::string outExtension = extension.empty() ? GetFileExt(source) : extension;
    return JoinPath(outFolder, GetFileTitlePart(source) + kJoiningText + outExtension);
}

void CBatchProcessDlg::OnStart() {
    if (running || files.empty())
        return;
    CMainWindowStandIn standInForDialog(this);
    // The first photo of the list is handed to the options. Cancelling leaves the folder and
    // extension of the last run unchanged.
    CBatchProcessOptionsDlg options(files.front(), this);
    if (options.DoModal() != IDOK)
        return;
    outputFolder = options.GetOutputFolder();
    outputExtension = options.GetOutputExtension();
    StartRun();
}

bool CBatchProcessDlg::StartRun() {
    if (running || files.empty())
        return false;
    // Makes sure an earlier thread is finished before the worker is started again.
    worker.Stop();
    // The progress window and its fresh cancel flag exist before the worker can look at them.
    if (!progress.Create(CBatchProgressDlg::IDD, this))
        return false;
    progress.ShowWindow(SW_SHOW);
    progress.SetRanges(kStepRange, static_cast<int>(files.size()));
    progress.SetPositions(0, 1);
    progress.SetListener(this);
    // Both flags are reset before Start, because the worker's loop reads cancelRequested before
    // its first file and a leftover true would end the run at once.
    cancelRequested = false;
    stoppedByQuestion = false;

    // The job is a copy of all the run needs, captured by value, so the worker reads no list or
    // setting that the UI thread could change meanwhile.
    Job job;
    job.files = files;
    job.folder = outputFolder;
    job.extension = outputExtension;
    job.settings = settingsControl.GetTileSettings();
    job.quality = Settings().BatchProcessQuality;
    // If the thread can't start, the progress window is taken down again and the dialog stays
    // enabled, as nothing else has been changed yet.
    if (!worker.Start([this, job](CBatchProcessWorker& w) { RunProcessing(w, job); }, this)) {
        progress.DestroyWindow();
        return false;
    }
    // Kept in a member rather than a local because the run outlasts this function; OnWorkerDone or
    // OnDestroy releases it.
    standIn = std::make_unique<CMainWindowStandIn>(this);
    EnableWindow(FALSE);
    running = true;
    // Needed for the folder button too, since outputFolder may have just changed.
    UpdateControls();
    return true;
}

void CBatchProcessDlg::OnEvent(CWnd*, const std::string& eventName, const std::string&) {
    if (eventName == CBatchProgressDlg::kStopEvent)
        cancelRequested = true;
}

// Runs on the worker's thread, so it touches windows just through PostToUiThread and
// CallOnUiThread. For each source it loads the photo, looks for tiles already on disk, asks if
// there are some, then writes the new ones.
void CBatchProcessDlg::RunProcessing(CBatchProcessWorker& worker, const Job& job) {
    const int count = static_cast<int>(job.files.size());
    // One object for the whole run, outside the loop, so what it keeps from one answer still holds
    // for later files.
    COverwriteRule overwrite;
    for (int i = 0; i < count && !cancelRequested && !worker.IsStopping(); ++i) {
        const std::string& source = job.files[i];
        const std::string output = OutputPathOf(source, job.folder, job.extension);
        const std::string folder = GetFolderPart(output);
        const std::string name = GetFileNamePart(source);
        // The values are captured by copy because the call may run after this pass of the loop has
        // ended. By then the progress window may be gone as well, hence the IsWindow test.
        worker.PostToUiThread([this, i, count, name, folder] {
            if (IsWindow(&progress)) {
                progress.SetTexts(name, GetDisplayPath(folder), FormatFileCounterText(i + 1, count));
                // The first number is the step within the file, 0 at the start, 40 once loaded and
                // 100 when written; the second is the file's number counted from 1.
                progress.SetPositions(0, i + 1);
            }
        });
        CImageBuffer picture;
        // A photo that can't be loaded is skipped and the run goes on with the next one.
        if (!picture.LoadFromFile(source, nullptr, 1))
            continue;
        worker.PostToUiThread([this, i] {
            if (IsWindow(&progress))
                progress.SetPositions(40, i + 1);
        });
        const TileGrid grid = ComputeTileGrid(picture.GetWidth(), picture.GetHeight(), job.settings);
        std::string existing;
        // The first tile found is enough, as the question is asked once for a source and not for
        // each of its tiles.
        for (const std::string& tile : TilePaths(output, grid)) {
            if (FileExists(tile)) {
                existing = tile;
                break;
            }
        }
        if (!existing.empty()) {
            bool stop = false;
            const std::string shown = GetFileNamePart(existing);
            const bool replace = overwrite.MayReplace(
                [&] {
                    // The worker waits here for the answer while the question is shown on the UI
                    // thread. The answer travels as an int and is cast back.
                    return static_cast<OverwriteAnswer>(worker.CallOnUiThread(
                        [this, shown] {
                            return static_cast<int>(AskOverwrite(
                                shown, IsWindow(&progress) ? static_cast<CWnd*>(&progress) : this));
                        },
                        static_cast<int>(OverwriteAnswer::Stop)));
                },
                stop);
            if (stop) {
                // Kept apart from cancelRequested so that OnWorkerDone reports an interrupted run
                // although Cancel was not pressed.
                stoppedByQuestion = true;
                break;
            }
            // Declining skips the whole source, including tiles that do not exist yet.
            if (!replace)
                continue;
        }
        // Done for each source, because without a common folder the target depends on where the
        // source lies. Coming after the load, it makes no folder for an unreadable photo.
        CreateFolder(folder);
        WriteTiles(picture, job.settings, output, job.quality);
        worker.PostToUiThread([this, i] {
            if (IsWindow(&progress))
                progress.SetPositions(kStepRange, i + 1);
        });
    }
}

LRESULT CBatchProcessDlg::OnWorkerCall(WPARAM, LPARAM) {
    // Carries out on the UI thread the calls that RunProcessing handed over; progress updates and
    // the overwrite question both depend on this message being handled.
    worker.RunPendingCalls();
    return 0;
}

LRESULT CBatchProcessDlg::OnWorkerDone(WPARAM, LPARAM) {
    worker.Stop();  // the thread has ended; this joins it
    running = false;
    UpdateControls();
    // Enabled again before the progress window goes, since Windows would otherwise pass activation
    // to another window while this one is disabled.
    EnableWindow(TRUE);
    // Read before the progress window is destroyed, as it asks that window for its own cancel
    // state.
    const bool interrupted = progress.IsCancelled() || cancelRequested || stoppedByQuestion;
    if (IsWindow(&progress))
        progress.DestroyWindow();
    ShowMessage(Text(interrupted ? "Process.Interrupted" : "Process.Finished"));
    standIn.reset();
    return 0;
}

void CBatchProcessDlg::OnOpenFolder() {
    if (outputFolder.empty())
        return;
    // The folder can be missing even after a run: it is created when the first photo has been
    // loaded, and it may have been deleted since.
    if (FolderExists(outputFolder))
        OpenInShell(outputFolder);
    else
        ShowMessage(Text("Process.FolderMissing") + "\n" + GetDisplayPath(outputFolder));
}

void CBatchProcessDlg::OnHelp() {
    OpenLink(Settings().GetWebPageUrl(BatchProcessName));
}

// ---- Life -------------------------------------------------------------------------------------------

void CBatchProcessDlg::OnCancel() {
    // Closing just hides the window, so the list and the settings are there at the next show.
    // During a run the request is ignored.
    if (!running)
        ShowWindow(SW_HIDE);
}

void CBatchProcessDlg::OnDestroy() {
    // Set before Stop, so the loop ends at its next check instead of working through the rest of
    // the list while Stop waits for the thread. The progress window is destroyed after that, when
    // the worker no longer needs it.
    cancelRequested = true;
    worker.Stop();
    if (IsWindow(&progress))
        progress.DestroyWindow();
    standIn.reset();
    running = false;
    CDialog::OnDestroy();
}

// This function and the two below go through the same CToolWindow type, which keeps the window
// object they share.
CBatchProcessDlg* GetBatchProcessWindow() {
    return CToolWindow<CBatchProcessDlg>::Get();
}

void DestroyBatchProcessWindow() {
    CToolWindow<CBatchProcessDlg>::Destroy();
}

CBatchProcessDlg* ShowBatchProcessWindow() {
    return CToolWindow<CBatchProcessDlg>::Show();
}
