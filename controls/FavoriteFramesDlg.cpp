// CFavoriteFramesDlg: template, list handling and the moves.
#include "controls/FavoriteFramesDlg.h"

#include "common/TranslationTable.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/TextureBrushes.h"
#include "platform/window/MessageMap.h"

#include <algorithm>

namespace {

// Edits a working copy of the favourites: OnInitDialog takes the names from the store, the buttons
// change the copy, and OnOK hands it back, so the store keeps its list until then. Each list
// control shows display names, while a vector holds the catalogue names behind them. Row i of a
// control stands for element i of its vector, so a handler that adds, removes or moves rows must
// do the same to both. Selection changes arrive as LVN_ITEMCHANGED and refresh the buttons and the
// preview.
constexpr int kAvailableList = 1597;
constexpr int kAddButton = 1307;
constexpr int kRemoveButton = 1308;
constexpr int kDownButton = 1344;
constexpr int kUpButton = 1343;
constexpr int kFavoritesList = 1596;
constexpr int kPreview = 1783;
constexpr int kAvailableLabel = 1904;
constexpr int kFavoritesLabel = 1905;
// Without LVS_SINGLESEL several rows can be selected at once, and LVS_SHOWSELALWAYS keeps them
// marked while a button has the focus.
constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP;

// OnInitDialog replaces the English texts with translated ones. The control ids must match those
// in DoDataExchange and the message map.
const DialogTemplate kTemplate{
    .id = CFavoriteFramesDlg::IDD,
    .caption = "Favourite Frames",
    .cx = 330,
    .cy = 214,
    .controls =
        {
            {"STATIC", kAvailableLabel, "Frames:", 7, 7, 124, 8, SS_LEFT},
            {"SysListView32", kAvailableList, "", 7, 18, 124, 146, kListStyle},
            {"BUTTON", kAddButton, "Add >", 137, 30, 56, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {"BUTTON", kRemoveButton, "< Remove", 137, 48, 56, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {CPictureCtrl::kClassName, kPreview, "", 137, 74, 56, 56, WS_BORDER},
            {"STATIC", kFavoritesLabel, "Favourite frames:", 199, 7, 124, 8, SS_LEFT},
            {"SysListView32", kFavoritesList, "", 199, 18, 124, 146, kListStyle},
            {"BUTTON", kUpButton, "Move up", 199, 168, 60, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {"BUTTON", kDownButton, "Move down", 263, 168, 60, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {"BUTTON", IDOK, "OK", 219, 193, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 273, 193, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The rows come out in ascending order, since each search goes on below the last hit. Callers rely
// on this: front() is the topmost selected row and back() the lowest. Starting at -1 lets row 0 be
// found.
std::vector<int> SelectedRows(const CListCtrl& list) {
    std::vector<int> rows;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    return rows;
}

void SetupColumn(CListCtrl& list, const std::string& heading) {
    RECT client;
    list.GetClientRect(&client);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The column is 30 pixels narrower than the list but at least 20: a client width of 200 gives
    // 170, and one of 40 gives 20.
    list.InsertColumn(0, heading, LVCFMT_LEFT, std::max<int>(20, client.right - client.left - 30));
}

void FillList(CListCtrl& list, const std::vector<std::string>& names) {
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    // Clearing the rows also drops the selection, so callers have to refresh the buttons
    // afterwards.
    list.DeleteAllItems();
    for (const std::string& name : names)
        list.InsertItem(list.GetItemCount(), catalog->GetDisplayName(name));
}

// Swaps the texts and selection states of two rows.
void SwapRows(CListCtrl& list, int a, int b) {
    // Texts and states of both rows are read before the first write, which would otherwise
    // overwrite what the other row needs.
    const std::string textA = list.GetItemText(a, 0), textB = list.GetItemText(b, 0);
    // The mask limits the swap to selection and focus; other state bits stay with their row.
    const UINT mask = LVIS_SELECTED | LVIS_FOCUSED;
    const UINT stateA = list.GetItemState(a, mask), stateB = list.GetItemState(b, mask);
    list.SetItemText(a, 0, textB);
    list.SetItemText(b, 0, textA);
    list.SetItemState(a, stateB, mask);
    list.SetItemState(b, stateA, mask);
}

// The selected rows move one place up (or down) with their selection; nothing when one is at that end.
void ListMoveSelectedUp(CListCtrl& list) {
    const std::vector<int> rows = SelectedRows(list);
    if (rows.empty() || rows.front() == 0)
        return;
    // Top to bottom, so that neighbours move as a block. With rows 1 and 2 of A B C D selected,
    // the swaps give B A C D and then B C A D. In the other order C would jump two places and B
    // would end up lower.
    for (int row : rows)
        SwapRows(list, row - 1, row);
}

void ListMoveSelectedDown(CListCtrl& list) {
    std::vector<int> rows = SelectedRows(list);
    if (rows.empty() || rows.back() + 1 >= list.GetItemCount())
        return;
    // Bottom to top, the mirror of moving up: with rows 1 and 2 of A B C D selected, the swaps
    // give A B D C and then A D B C.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        SwapRows(list, *it, *it + 1);
}

}  // namespace

bool MoveNamesUp(std::vector<std::string>& names, std::vector<int>& indices) {
    // A sorted copy lets the caller pass the indices in any order and get them back in that order.
    // The indices must be distinct, because a repeated one would undo its own swap.
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, the first and last index are enough to check the whole set, including indices
    // beyond the end. The check comes before any swap, so a refused move leaves both vectors as
    // they were.
    if (sorted.empty() || sorted.front() <= 0 || sorted.back() >= static_cast<int>(names.size()))
        return false;
    for (int d : sorted)
        std::swap(names[static_cast<size_t>(d - 1)], names[static_cast<size_t>(d)]);
    for (int& i : indices)
        --i;
    return true;
}

bool MoveNamesDown(std::vector<std::string>& names, std::vector<int>& indices) {
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty() || sorted.front() < 0 || sorted.back() + 1 >= static_cast<int>(names.size()))
        return false;
    // Highest index first, so that an entry already moved is not picked up again by its
    // neighbour's swap.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        std::swap(names[static_cast<size_t>(*it)], names[static_cast<size_t>(*it + 1)]);
    for (int& i : indices)
        ++i;
    return true;
}

CFavoriteFramesDlg::CFavoriteFramesDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CFavoriteFramesDlg::~CFavoriteFramesDlg() = default;

void CFavoriteFramesDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kAvailableList, availableList);
    DDX_Control(dx, kAddButton, addButton);
    DDX_Control(dx, kRemoveButton, removeButton);
    DDX_Control(dx, kDownButton, downButton);
    DDX_Control(dx, kUpButton, upButton);
    DDX_Control(dx, kFavoritesList, favoritesList);
    DDX_Control(dx, kPreview, preview);
}

const MessageMap* CFavoriteFramesDlg::GetMessageMap() const {
    // Static because the caller gets a pointer to it, which must stay valid after the return.
    // Messages not listed here go on to the base class map.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::BnClicked(kAddButton, &CFavoriteFramesDlg::OnAdd),
            on::BnClicked(kRemoveButton, &CFavoriteFramesDlg::OnRemove),
            on::BnClicked(kUpButton, &CFavoriteFramesDlg::OnMoveUp),
            on::BnClicked(kDownButton, &CFavoriteFramesDlg::OnMoveDown),
            on::Notify(LVN_ITEMCHANGED, kAvailableList, &CFavoriteFramesDlg::OnAvailableChanged),
            on::Notify(LVN_ITEMCHANGED, kFavoritesList, &CFavoriteFramesDlg::OnFavoritesChanged),
        });
    return &map;
}

BOOL CFavoriteFramesDlg::OnInitDialog() {
    // Must come first: it runs DoDataExchange, which attaches the control members used below.
    CDialog::OnInitDialog();
    const std::string heading = Text("Frames.Organizer.Column");
    SetupColumn(availableList, heading);
    SetupColumn(favoritesList, heading);
    CFavoriteFrames::GetInstance(true)->GetItems(favoriteNames);
    FillList(favoritesList, favoriteNames);
    // Needs favoriteNames already filled, since it leaves those frames out of the left list.
    RefillAvailable();
    preview.SetBackgroundBrush(CTextureBrushes::GetInstance(true)->GetBrush(0));
    SetWindowText(Text("Frames.Organizer.Caption"));
    SetDlgItemText(IDOK, Text("Frames.Dialog.OK"));
    SetDlgItemText(IDCANCEL, Text("Frames.Dialog.Cancel"));
    addButton.SetWindowText(Text("Frames.Organizer.Add"));
    removeButton.SetWindowText(Text("Frames.Organizer.Remove"));
    upButton.SetWindowText(Text("Frames.Organizer.Up"));
    downButton.SetWindowText(Text("Frames.Organizer.Down"));
    SetDlgItemText(kAvailableLabel, Text("Frames.Organizer.Available"));
    SetDlgItemText(kFavoritesLabel, Text("Frames.Organizer.Favorites"));
    UpdateButtons();
    return TRUE;
}

// Rebuilds the left list from the catalogue instead of patching it, so a frame taken out of the
// favourites returns to its catalogue position. A favourite that the catalogue no longer has does
// not reappear there.
void CFavoriteFramesDlg::RefillAvailable() {
    availableNames.clear();
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    for (int i = 0; i < catalog->GetCount(); ++i) {
        const CFrameCatalogItem* item = catalog->GetItem(i);
        if (item->kind == CFrameCatalogItem::NoFrame)
            continue;
        if (std::find(favoriteNames.begin(), favoriteNames.end(), item->path) == favoriteNames.end())
            availableNames.push_back(item->path);
    }
    FillList(availableList, availableNames);
}

void CFavoriteFramesDlg::UpdateButtons() {
    const std::vector<int> rows = SelectedRows(favoritesList);
    // The same limits as in MoveNamesUp and MoveNamesDown: with rows 0 and 2 selected, moving up
    // is off although row 2 alone could move.
    upButton.EnableWindow(!rows.empty() && rows.front() > 0);
    downButton.EnableWindow(!rows.empty() && rows.back() + 1 < favoritesList.GetItemCount());
    removeButton.EnableWindow(!rows.empty());
    addButton.EnableWindow(availableList.GetSelectedCount() > 0);
}

void CFavoriteFramesDlg::ShowPreview(const CListCtrl& list, const std::vector<std::string>& names) {
    const std::vector<int> rows = SelectedRows(list);
    // With several rows selected the topmost one is shown. A row without a name behind it clears
    // the picture instead of reading past the vector.
    if (rows.empty() || rows.front() >= static_cast<int>(names.size())) {
        preview.ClearImage();
        return;
    }
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    const CFrameCatalogItem* item =
        catalog->GetItem(catalog->FindByName(names[static_cast<size_t>(rows.front())]));
    if (item)
        preview.SetImage(item->picture, CPictureCtrl::FitInside, 1);
    else
        preview.ClearImage();
}

void CFavoriteFramesDlg::OnAdd() {
    const std::vector<int> rows = SelectedRows(availableList);
    std::vector<std::string> moved;
    // The names are collected top to bottom before anything is deleted, so they join the
    // favourites in the order in which they were listed.
    for (int row : rows) {
        if (row < static_cast<int>(availableNames.size()))
            moved.push_back(availableNames[static_cast<size_t>(row)]);
    }
    // Deleting from the bottom keeps the remaining row numbers valid. For rows 1 and 3, row 3 goes
    // first; if row 1 went first, the old row 3 would have become row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        availableList.DeleteItem(*it);
        if (*it < static_cast<int>(availableNames.size()))
            availableNames.erase(availableNames.begin() + *it);
    }
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    for (const std::string& name : moved) {
        favoriteNames.push_back(name);
        favoritesList.InsertItem(favoritesList.GetItemCount(), catalog->GetDisplayName(name));
    }
    UpdateButtons();
    // The selected rows on the left are gone, so the clicked button has just been disabled. Moving
    // the focus to the list keeps the keyboard usable.
    favoritesList.SetFocus();
}

void CFavoriteFramesDlg::OnRemove() {
    const std::vector<int> rows = SelectedRows(favoritesList);
    // Bottom to top as in OnAdd, so that earlier deletions do not shift the rows still to be
    // deleted.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        favoritesList.DeleteItem(*it);
        if (*it < static_cast<int>(favoriteNames.size()))
            favoriteNames.erase(favoriteNames.begin() + *it);
    }
    RefillAvailable();
    UpdateButtons();
    favoritesList.SetFocus();
}

void CFavoriteFramesDlg::OnMoveUp() {
    std::vector<int> rows = SelectedRows(favoritesList);
    // The names move first, and the rows follow only if they did. Both functions refuse a
    // selection that touches the top, so the control and the vector stay in step. The row function
    // reads the selection afresh, because `rows` already holds the new positions.
    if (MoveNamesUp(favoriteNames, rows))
        ListMoveSelectedUp(favoritesList);
    UpdateButtons();
    favoritesList.SetFocus();
}

void CFavoriteFramesDlg::OnMoveDown() {
    std::vector<int> rows = SelectedRows(favoritesList);
    // Works as in OnMoveUp, with the last row as the limit.
    if (MoveNamesDown(favoriteNames, rows))
        ListMoveSelectedDown(favoritesList);
    UpdateButtons();
    favoritesList.SetFocus();
}

// Also runs for changes made by the program, so one move can call it several times while rows are
// half swapped. The handlers therefore call UpdateButtons again at their end.
void CFavoriteFramesDlg::OnAvailableChanged(NMHDR*, LRESULT* result) {
    UpdateButtons();
    ShowPreview(availableList, availableNames);
    *result = 0;
}

void CFavoriteFramesDlg::OnFavoritesChanged(NMHDR*, LRESULT* result) {
    UpdateButtons();
    ShowPreview(favoritesList, favoriteNames);
    *result = 0;
}

void CFavoriteFramesDlg::OnOK() {
    // Replaces the store's whole list, in memory only, before the base class closes the dialog.
    CFavoriteFrames::GetInstance(true)->SetItems(favoriteNames);
    CDialog::OnOK();
}
