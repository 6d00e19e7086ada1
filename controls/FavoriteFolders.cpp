// CFavoriteFolders and its organise dialog.
#include "controls/FavoriteFolders.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "platform/system/FileSystem.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

#include <algorithm>
#include <sstream>

namespace {

CFavoriteFolders* instance = nullptr;

constexpr char kTrimSet[] = " \t\r\n\f\v";
constexpr char kNoticeSeparator[] = "\n\n";
constexpr std::int64_t kMaxFileBytes = 16 * 1024 * 1024;

std::string Text(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

const DialogTemplate kTemplate{
    .id = CFavoriteFoldersDlg::IDD,
    .caption = "Favourite Folders",
    .cx = 300,
    .cy = 170,
    .controls =
        {
            {"SysListView32", CFavoriteFoldersDlg::kListId, "", 7, 7, 218, 156,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
            {"BUTTON", CFavoriteFoldersDlg::kMoveUpId, "Move Up", 232, 7, 61, 14, WS_TABSTOP},
            {"BUTTON", CFavoriteFoldersDlg::kMoveDownId, "Move Down", 232, 25, 61, 14, WS_TABSTOP},
            {"BUTTON", CFavoriteFoldersDlg::kRemoveId, "Remove", 232, 49, 61, 14, WS_TABSTOP},
            {"BUTTON", CFavoriteFoldersDlg::kRemoveAllId, "Remove All", 232, 67, 61, 14, WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 232, 131, 61, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 232, 149, 61, 14, WS_TABSTOP},
        },
};

}  // namespace

// With create false this only looks and may give null. The file is read on creation; the result of
// Load is not tested, since a failed read simply leaves the new list empty.
CFavoriteFolders* CFavoriteFolders::GetInstance(bool create) {
    if (!instance && create) {
        instance = new CFavoriteFolders();
        instance->Load();
    }
    return instance;
}

CFavoriteFolders::CFavoriteFolders() : CRegisteredSingleton(3) {}

CFavoriteFolders::~CFavoriteFolders() {
    // Clearing the pointer lets a later GetInstance(true) build a new object and read the file
    // again instead of returning a destroyed one.
    if (instance == this)
        instance = nullptr;
}

std::string CFavoriteFolders::GetFilePath() {
    return JoinPath(GetAppDataFolder(), kFileName);
}

bool CFavoriteFolders::Load() {
    std::string bytes;
    // A failed read returns before the clear, so the list in memory stays as it was.
    if (!platform::ReadWholeFile(GetFilePath(), &bytes, kMaxFileBytes))
        return false;
    favorites.clear();
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        // Trimming also takes off the carriage return that getline leaves when lines end in CRLF;
        // lines that are blank after it are dropped.
        std::string folder = Trim(line, kTrimSet);
        if (!folder.empty())
            favorites.push_back(std::move(folder));
    }
    return true;
}

bool CFavoriteFolders::Save() const {
    std::string bytes;
    for (const std::string& folder : favorites)
        bytes += folder + "\n";
    // The folder may not exist yet on a first save, so it is made before the write.
    const std::string folder = GetAppDataFolder();
    if (folder.empty() || !platform::MakeFolders(folder))
        return false;
    return platform::WriteFileAtomically(GetFilePath(), bytes);
}

bool CFavoriteFolders::Contains(const std::string& folder) const {
    return std::find(favorites.begin(), favorites.end(), folder) != favorites.end();
}

// A label is appended only the first time, so a page keeps its place, and with it its menu
// command, however often it reports a new folder.
void CFavoriteFolders::SetPageFolder(const std::string& label, const std::string& folder) {
    if (std::find(pageLabels.begin(), pageLabels.end(), label) == pageLabels.end())
        pageLabels.push_back(label);
    pageFolders[label] = folder;
}

std::string CFavoriteFolders::FolderOfCommand(int command) const {
    // Undoes the numbering of ShowMenu: kFirstFavoriteCommand + 2 gives index 2, the third
    // favourite. The last test leaves numbers from kFirstPageCommand up to the page labels.
    const int favoriteIndex = command - kFirstFavoriteCommand;
    if (favoriteIndex >= 0 && favoriteIndex < static_cast<int>(favorites.size()) &&
        command < kFirstPageCommand) {
        return favorites[favoriteIndex];
    }
    const int labelIndex = command - kFirstPageCommand;
    if (labelIndex >= 0 && labelIndex < static_cast<int>(pageLabels.size())) {
        const auto found = pageFolders.find(pageLabels[labelIndex]);
        return found == pageFolders.end() ? std::string() : found->second;
    }
    return {};
}

std::string CFavoriteFolders::ShowMenu(CWnd* owner, const std::string& currentFolder) {
    CPopupMenuBuilder menu;
    menu.AddItem(kAddCommand, Text("Favorites.Add", "Add Current Folder"),
                 !currentFolder.empty() && !Contains(currentFolder));
    menu.AddItem(kOrganizeCommand, Text("Favorites.Organize", "Organise Favourites..."), !favorites.empty());
    if (!favorites.empty()) {
        menu.AddSeparator();
        for (std::size_t i = 0; i < favorites.size(); ++i) {
            // The number carries only the index, so FolderOfCommand later returns the stored path,
            // not the display text.
            menu.AddItem(kFirstFavoriteCommand + static_cast<int>(i), GetDisplayPath(favorites[i]), true,
                         favorites[i] == currentFolder);
        }
    }
    if (!pageLabels.empty()) {
        menu.AddSeparator();
        menu.BeginSubmenu(Text("Favorites.PageFolders", "Folders of Other Pages"));
        for (std::size_t i = 0; i < pageLabels.size(); ++i)
            menu.AddItem(kFirstPageCommand + static_cast<int>(i), pageLabels[i], true, false);
        menu.EndSubmenu();
    }

    const int command = menu.TrackAtCursor(owner, true);
    // Add and Organise are finished here and return an empty string, so the caller gets a folder
    // only when one was picked.
    if (command == kAddCommand) {
        if (!Contains(currentFolder)) {
            Add(currentFolder);
            ShowMessage(Text("Favorites.Added", "The folder was added to your favourites."));
        } else {
            ShowMessage(Text("Favorites.AlreadyThere", "This folder is already a favourite:") +
                        kNoticeSeparator + currentFolder);
        }
        return {};
    }
    if (command == kOrganizeCommand) {
        CFavoriteFoldersDlg dlg(nullptr);
        dlg.DoModal();
        return {};
    }
    // A number that matches no favourite or page gives an empty string.
    return FolderOfCommand(command);
}

// ---- Organise dialog ---------------------------------------------------------------------------

CFavoriteFoldersDlg::CFavoriteFoldersDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

void CFavoriteFoldersDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kListId, list);
}

const MessageMap* CFavoriteFoldersDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kMoveUpId, &CFavoriteFoldersDlg::OnMoveUp),
                                    on::BnClicked(kMoveDownId, &CFavoriteFoldersDlg::OnMoveDown),
                                    on::BnClicked(kRemoveId, &CFavoriteFoldersDlg::OnRemove),
                                    on::BnClicked(kRemoveAllId, &CFavoriteFoldersDlg::OnRemoveAll),
                                    on::Notify(LVN_ITEMCHANGED, kListId, &CFavoriteFoldersDlg::OnListChanged),
                                });
    return &map;
}

BOOL CFavoriteFoldersDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which binds list to its control; the calls on list below
    // need that done.
    CDialog::OnInitDialog();
    RECT client{};
    list.GetClientRect(&client);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, Text("Favorites.Folder", "Folder"), LVCFMT_LEFT, client.right - client.left - 30);
    list.DeleteAllItems();
    std::vector<std::string> items;
    // From here the dialog works on the rows of the list control alone; the favourites stay
    // untouched until OnOK.
    CFavoriteFolders::GetInstance(true)->GetItems(items);
    for (const std::string& item : items)
        list.InsertItem(list.GetItemCount(), item);

    SetWindowText(Text("Favorites.Title", "Favourite Folders"));
    SetWindowTextStr(GetDlgItem(IDOK), Text("Dialog.OK", "OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Dialog.Cancel", "Cancel"));
    SetWindowTextStr(GetDlgItem(kMoveUpId), Text("Favorites.MoveUp", "Move Up"));
    SetWindowTextStr(GetDlgItem(kMoveDownId), Text("Favorites.MoveDown", "Move Down"));
    SetWindowTextStr(GetDlgItem(kRemoveId), Text("Favorites.Remove", "Remove"));
    SetWindowTextStr(GetDlgItem(kRemoveAllId), Text("Favorites.RemoveAll", "Remove All"));
    UpdateButtons();
    return TRUE;
}

// Row numbers come out in ascending order. UpdateButtons takes the first and last as the top and
// bottom of the selection, and OnRemove relies on the order to delete backwards.
std::vector<int> CFavoriteFoldersDlg::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (list.GetItemState(i, LVIS_SELECTED))
            rows.push_back(i);
    }
    return rows;
}

std::vector<std::string> CFavoriteFoldersDlg::GetRows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back(list.GetItemText(i, 0));
    return rows;
}

void CFavoriteFoldersDlg::UpdateButtons() {
    const std::vector<int> selected = SelectedRows();
    const int count = list.GetItemCount();
    const bool any = !selected.empty();
    // The topmost selected row decides Move Up and the lowest decides Move Down: with rows 0 and 3
    // of 5 selected, Move Up is off and Move Down is on.
    if (CWnd* w = GetDlgItem(kMoveUpId))
        w->EnableWindow(any && selected.front() > 0);
    if (CWnd* w = GetDlgItem(kMoveDownId))
        w->EnableWindow(any && selected.back() + 1 < count);
    if (CWnd* w = GetDlgItem(kRemoveId))
        w->EnableWindow(any);
    if (CWnd* w = GetDlgItem(kRemoveAllId))
        w->EnableWindow(count > 0);
}

// Each selected row changes place with its unselected neighbour; a row at the edge, or behind a
// selected row that cannot move, stays.
void CFavoriteFoldersDlg::MoveSelected(int step) {
    std::vector<std::string> texts = GetRows();
    // Elements are char because std::swap needs real element references, which vector<bool> does
    // not give.
    std::vector<char> selected(texts.size(), 0);
    for (int row : SelectedRows())
        selected[row] = 1;
    const int count = static_cast<int>(texts.size());
    if (step < 0) {
        // Going from the top down, a moved row lands above the index being visited, so it moves
        // one place only. With A B C D and B, C selected, i = 1 gives B A C D and i = 2 gives B C
        // A D. With A and B selected nothing moves: A is at the edge and blocks B.
        for (int i = 1; i < count; ++i) {
            if (selected[i] && !selected[i - 1]) {
                std::swap(texts[i], texts[i - 1]);
                std::swap(selected[i], selected[i - 1]);
            }
        }
    } else {
        // Mirrored, from the bottom up, so a row moved down is not met again. With A B C D and B,
        // C selected, i = 2 gives A B D C and i = 1 gives A D B C.
        for (int i = count - 2; i >= 0; --i) {
            if (selected[i] && !selected[i + 1]) {
                std::swap(texts[i], texts[i + 1]);
                std::swap(selected[i], selected[i + 1]);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        list.SetItemText(i, 0, texts[i]);
        // Written for unselected rows too, since their old marks are still in the control; the
        // mask leaves other item states alone.
        list.SetItemState(i, selected[i] ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

void CFavoriteFoldersDlg::OnMoveUp() {
    MoveSelected(-1);
    UpdateButtons();
    list.SetFocus();
}

void CFavoriteFoldersDlg::OnMoveDown() {
    MoveSelected(1);
    UpdateButtons();
    list.SetFocus();
}

void CFavoriteFoldersDlg::OnRemove() {
    const std::vector<int> selected = SelectedRows();
    // From the last row back, since a deletion shifts the rows below it: with 1 and 3 selected,
    // deleting 1 first would turn row 3 into row 2.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        list.DeleteItem(*row);
    UpdateButtons();
    list.SetFocus();
}

void CFavoriteFoldersDlg::OnRemoveAll() {
    // No and Cancel both keep the rows. Yes empties only the list control, so cancelling the
    // dialog afterwards still keeps the favourites.
    if (AfxMessageBox(Text("Favorites.AskRemoveAll", "Remove every favourite folder?"),
                      MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
        list.DeleteAllItems();
        UpdateButtons();
    }
    list.SetFocus();
}

void CFavoriteFoldersDlg::OnListChanged(NMHDR*, LRESULT* result) {
    // Selecting by mouse or keyboard reaches the dialog only through this notification.
    UpdateButtons();
    if (result)
        *result = 0;
}

// The only place where the dialog changes the favourites: the rows replace the list in their
// present order.
void CFavoriteFoldersDlg::OnOK() {
    CFavoriteFolders::GetInstance(true)->SetItems(GetRows());
    CDialog::OnOK();
}
