// Favourite folders: the file read and written whole line by line, the menu's items and choices answered
// through the modal hook, and the organise dialog driven on the offscreen platform.
#include "ControlsTestSupport.h"

#include "../support/TempHome.h"

#include "common/Paths.h"
#include "controls/FavoriteFolders.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Menu.h"
#include "services/SingletonRegistry.h"

#include <deque>

namespace {

// Checks the favourite folders store against its file, then through its popup menu and its
// organise dialog. The store is one shared instance reached through GetInstance, so steps of a
// test pass state to each other through it, and DestroyAll is what makes the next access read the
// file again. RunMenu and OrganiseDialog::Run put a modal hook in place before anything opens, so
// menus, message boxes and dialogs are answered from code. The tests then compare what the hook
// recorded with what the store holds afterwards.
class FavoriteFoldersTest : public ControlTest {
protected:
    // Texts and stores of earlier tests are not this test's.
    void SetUp() override { CSingletonRegistry::DestroyAll(); }
    // The registry is emptied while the temporary home still exists, since members such as home
    // are destroyed only after TearDown.
    void TearDown() override {
        CSingletonRegistry::DestroyAll();
        ControlTest::TearDown();
    }
    // The folder is made first because a fresh home need not have it. A store that already exists
    // does not notice the new bytes, so a caller that wants them loaded calls DestroyAll
    // beforehand. A failed ASSERT leaves only this helper, not the test that called it.
    void WriteFile(const std::string& bytes) {
        platform::MakeFolders(GetAppDataFolder());
        ASSERT_TRUE(platform::WriteFileAtomically(CFavoriteFolders::GetFilePath(), bytes));
    }
    // Passes 1 << 20, that is 1048576 bytes, as the read limit. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    static std::string ReadFile() {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(CFavoriteFolders::GetFilePath(), &bytes, 1 << 20));
        return bytes;
    }
    // Creates the store when there is none, which loads the file. With a store already in place it
    // gives the list in memory instead, saved or not.
    static std::vector<std::string> Items() {
        std::vector<std::string> items;
        CFavoriteFolders::GetInstance(true)->GetItems(items);
        return items;
    }
    // Constructed with the fixture, before SetUp runs, and destroyed after TearDown, so it spans
    // every use of the store in a test.
    TempHome home;
};

TEST_F(FavoriteFoldersTest, TheFileIsReadWholeLineByLineAndWrittenBackAsRead) {
    // 9 + 300 + 1 + 300 gives 610 characters. The folder is not created here: an entry is kept as
    // text, whether or not it exists.
    const std::string longPath = "/home/me/" + std::string(300, 'p') + "/" + std::string(300, 'q');
    const struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> items;
    } cases[] = {
        {"blank lines and surrounding blanks",
         "\n  /home/me/Photos  \n\n\t/srv/pictures\t\n   \n",
         {"/home/me/Photos", "/srv/pictures"}},
        {"a path far longer than 259 characters stays one entry",
         longPath + "\n/short\n",
         {longPath, "/short"}},
        {"line ends of another system and no end at the last line", "/a\r\n/b c\r\n/d", {"/a", "/b c", "/d"}},
        {"inner blanks belong to the name", "/my photos/2024 summer\n", {"/my photos/2024 summer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended with a loaded store. Without this, GetInstance would return that
        // one and the new file would not be read.
        CSingletonRegistry::DestroyAll();
        WriteFile(c.file);
        EXPECT_EQ(Items(), c.items) << "GetInstance loads the file";

        // Saving writes a regular form: one line feed after each item, the last included. So
        // "/a\r\n/b c\r\n/d" comes back as "/a\n/b c\n/d\n".
        std::string expected;
        for (const std::string& item : c.items)
            expected += item + "\n";
        ASSERT_TRUE(CFavoriteFolders::GetInstance(true)->Save());
        EXPECT_EQ(ReadFile(), expected);
        // Drops the list in memory, so the comparison below can only be met from the saved file.
        CSingletonRegistry::DestroyAll();
        EXPECT_EQ(Items(), c.items) << "what was saved reads back the same";
    }
}

TEST_F(FavoriteFoldersTest, AMissingFileLeavesTheListAndAnUnwritableFolderFailsTheSave) {
    CFavoriteFolders* store = CFavoriteFolders::GetInstance(true);
    EXPECT_EQ(store->level, 3);
    EXPECT_EQ(CFavoriteFolders::GetInstance(false), store);
    store->SetItems({"/kept"});
    // No file has been written in this test. Load reports that with false and must not clear the
    // list on the way, which the next check shows.
    EXPECT_FALSE(store->Load());
    EXPECT_EQ(Items(), std::vector<std::string>{"/kept"});

    // The data folder's place is taken by a file: nothing can be written there.
    home.Write(".local/share/Orvenly", "not a folder");
    EXPECT_FALSE(store->Save());
    CSingletonRegistry::DestroyAll();
    // With false, GetInstance only looks the store up. It gives null once the registry is empty,
    // where true would create a new one.
    EXPECT_EQ(CFavoriteFolders::GetInstance(false), nullptr);
}

// The menu as the hook sees it, and what one answer does.
struct MenuRun {
    std::string items;                         // the menu's description, one item per line
    std::vector<std::pair<int, UINT>> states;  // (command, MF_ state) of the root's items
    // Text of each message box shown while the menu's answer was carried out.
    std::vector<std::string> messages;
    // What ShowMenu returned: the chosen folder, or an empty string for a command it handled
    // itself and for no choice.
    std::string chosen;
};

// Opens the menu for the folder `current` and answers it with the command `answer`; 0 stands for
// closing it without a choice. Items and states are copied inside the hook, while the menu is
// being shown. Message boxes get OK and dialogs get Cancel, so the call returns without a user.
MenuRun RunMenu(const std::string& current, int answer) {
    MenuRun run;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::PopupMenu) {
            run.items = r.text;
            HMENU menu = static_cast<HMENU>(const_cast<void*>(r.object));
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const UINT id = GetMenuItemID(menu, i);
                // A separator has id 0 and an item that opens a submenu reports -1. Neither can be
                // looked up by command, so both are left out of the states.
                if (id != 0 && id != static_cast<UINT>(-1))
                    run.states.push_back({static_cast<int>(id), GetMenuState(menu, id, MF_BYCOMMAND)});
            }
            return ModalAnswer::Answer(answer);
        }
        if (r.kind == ModalKind::MessageBox) {
            run.messages.push_back(r.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (r.kind == ModalKind::Dialog)
            return ModalAnswer::Answer(IDCANCEL);
        return ModalAnswer::Normal();
    });
    run.chosen = CFavoriteFolders::GetInstance(true)->ShowMenu(nullptr, current);
    return run;
}

// An absent command is reported as a test failure, so EXPECT_FALSE(Enabled(...)) cannot pass just
// because the item is not in the menu.
bool Enabled(const MenuRun& run, int command) {
    for (const auto& [id, state] : run.states) {
        if (id == command)
            return !(state & (MF_GRAYED | MF_DISABLED));
    }
    ADD_FAILURE() << "no item " << command;
    return false;
}

// Unlike Enabled, an absent command simply counts as unchecked and adds no failure.
bool Checked(const MenuRun& run, int command) {
    for (const auto& [id, state] : run.states) {
        if (id == command)
            return (state & MF_CHECKED) != 0;
    }
    return false;
}

TEST_F(FavoriteFoldersTest, MenuOffersAddOrganiseFavouritesAndPageFolders) {
    CFavoriteFolders* store = CFavoriteFolders::GetInstance(true);

    // The hook returns the add command although its item is greyed, so this also shows that
    // ShowMenu itself refuses to add an empty folder.
    MenuRun empty = RunMenu("", CFavoriteFolders::kAddCommand);
    EXPECT_FALSE(Enabled(empty, CFavoriteFolders::kAddCommand)) << "nothing to add without a folder";
    EXPECT_FALSE(Enabled(empty, CFavoriteFolders::kOrganizeCommand));
    // Separators appear as '-' in the description, so the labels of this menu must not contain
    // that character for the check to hold.
    EXPECT_EQ(empty.items.find('-'), std::string::npos) << "no separator without favourites:\n"
                                                        << empty.items;
    EXPECT_EQ(empty.chosen, "");
    EXPECT_TRUE(Items().empty()) << "a disabled add does nothing";

    // Adding is handled inside ShowMenu: the list grows, one message box tells of it, and the
    // returned choice stays empty.
    MenuRun added = RunMenu("/photos/2024", CFavoriteFolders::kAddCommand);
    EXPECT_EQ(added.chosen, "");
    EXPECT_EQ(Items(), std::vector<std::string>{"/photos/2024"});
    ASSERT_EQ(added.messages.size(), 1u);

    store->Add("/photos/2023");
    // Viewer is set twice. The later folder replaces the earlier one, so the menu has one Viewer
    // label and its command gives /viewer/last.
    store->SetPageFolder("Editor", "/gone/folder");
    store->SetPageFolder("Viewer", "/viewer/first");
    store->SetPageFolder("Viewer", "/viewer/last");
    // Favourite commands count up in list order. The list is now /photos/2024, /photos/2023, so
    // the first command carries the check mark of the current folder and the second returns
    // /photos/2023.
    MenuRun full = RunMenu("/photos/2024", CFavoriteFolders::kFirstFavoriteCommand + 1);
    EXPECT_FALSE(Enabled(full, CFavoriteFolders::kAddCommand)) << "the current folder is a favourite";
    EXPECT_TRUE(Enabled(full, CFavoriteFolders::kOrganizeCommand));
    EXPECT_TRUE(Checked(full, CFavoriteFolders::kFirstFavoriteCommand));
    EXPECT_FALSE(Checked(full, CFavoriteFolders::kFirstFavoriteCommand + 1));
    EXPECT_EQ(full.chosen, "/photos/2023");
    EXPECT_NE(full.items.find("  Editor\n  Viewer\n"), std::string::npos) << "labels once each, in order:\n"
                                                                          << full.items;

    EXPECT_EQ(RunMenu("/x", CFavoriteFolders::kFirstPageCommand).chosen, "/gone/folder")
        << "a page's folder comes back even when it no longer exists";
    // Page commands count up in the order the labels were first set: Editor is 0, Viewer is 1.
    EXPECT_EQ(RunMenu("/x", CFavoriteFolders::kFirstPageCommand + 1).chosen, "/viewer/last");
    EXPECT_EQ(RunMenu("/x", 0).chosen, "") << "nothing chosen";
}

// The organise dialog edits a copy: OK hands the rows back, Cancel leaves the store.
class OrganiseDialog : public FavoriteFoldersTest {
protected:
    // Runs the dialog with `driver`; the message boxes it asks are answered from `answers`.
    INT_PTR Run(const std::function<void(CFavoriteFoldersDlg&, CListCtrl&)>& driver,
                std::deque<int> answers = {}) {
        // Declared before the hook because the hook's lambdas refer to it, and it has to outlive
        // them.
        CFavoriteFoldersDlg dlg(nullptr);
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox) {
                questions.push_back(r.text);
                // Each message box takes one answer from the front. Once they are used up, further
                // boxes get Cancel.
                const int a = answers.empty() ? IDCANCEL : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return ModalAnswer::Answer(a);
            }
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                // The list is looked up inside the driven callback, when the dialog's controls
                // exist; before DoModal there is no window to ask.
                auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CFavoriteFoldersDlg::kListId));
                driver(dlg, *list);
            });
        });
        // Run adds no closing click of its own, so a driver has to end with a click on OK or
        // Cancel.
        return dlg.DoModal();
    }
    // Row -1 addresses all rows, so the old selection is cleared first and exactly the given rows
    // end up selected. An empty list therefore deselects everything.
    static void Select(CListCtrl& list, std::initializer_list<int> rows) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    static bool IsEnabled(CFavoriteFoldersDlg& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); }
    std::vector<std::string> questions;
};

TEST_F(OrganiseDialog, ButtonsFollowTheSelectionAndOkHandsTheRowsBack) {
    CFavoriteFolders::GetInstance(true)->SetItems({"/a", "/b", "/c", "/d"});
    const INT_PTR result = Run([&](CFavoriteFoldersDlg& dlg, CListCtrl& list) {
        EXPECT_EQ(dlg.GetRows(), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
        // A move needs room for the whole selection. Rows 0 and 2 cannot go up because 0 is the
        // top, but can go down because 2 is not the last row; rows 1 and 3 are the reverse.
        const struct Case {
            std::initializer_list<int> rows;
            bool up, down, remove;
        } cases[] = {
            {{}, false, false, false},
            {{0, 2}, false, true, true},  // the top row blocks moving up, even with another row free
            {{1, 3}, true, false, true},
            {{1, 2}, true, true, true},
        };
        for (const Case& c : cases) {
            Select(list, c.rows);
            EXPECT_EQ(IsEnabled(dlg, CFavoriteFoldersDlg::kMoveUpId), c.up);
            EXPECT_EQ(IsEnabled(dlg, CFavoriteFoldersDlg::kMoveDownId), c.down);
            EXPECT_EQ(IsEnabled(dlg, CFavoriteFoldersDlg::kRemoveId), c.remove);
            EXPECT_TRUE(IsEnabled(dlg, CFavoriteFoldersDlg::kRemoveAllId));
        }
        // Rows 1 and 2 are /b and /c. Moving them up passes /a below them and leaves them selected
        // at rows 0 and 1.
        Select(list, {1, 2});
        wintest::Click(dlg.GetDlgItem(CFavoriteFoldersDlg::kMoveUpId));
        EXPECT_EQ(dlg.GetRows(), (std::vector<std::string>{"/b", "/c", "/a", "/d"}));
        EXPECT_FALSE(IsEnabled(dlg, CFavoriteFoldersDlg::kMoveUpId)) << "the moved rows reached the top";
        // The selection travels with the rows, so two clicks move the same pair: /a /b /c /d after
        // the first, /a /d /b /c after the second.
        wintest::Click(dlg.GetDlgItem(CFavoriteFoldersDlg::kMoveDownId));
        wintest::Click(dlg.GetDlgItem(CFavoriteFoldersDlg::kMoveDownId));
        EXPECT_EQ(dlg.GetRows(), (std::vector<std::string>{"/a", "/d", "/b", "/c"}));
        Select(list, {0, 3});
        wintest::Click(dlg.GetDlgItem(CFavoriteFoldersDlg::kRemoveId));
        EXPECT_EQ(dlg.GetRows(), (std::vector<std::string>{"/d", "/b"}));
        // Removing leaves nothing selected, so the button that was just clicked is disabled again.
        EXPECT_FALSE(IsEnabled(dlg, CFavoriteFoldersDlg::kRemoveId));
        wintest::Click(dlg.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Items(), (std::vector<std::string>{"/d", "/b"}));
    EXPECT_TRUE(questions.empty()) << "removing rows asks nothing";
}

TEST_F(OrganiseDialog, RemoveAllAsksAndCancelLeavesTheStore) {
    CFavoriteFolders::GetInstance(true)->SetItems({"/a", "/b"});
    const INT_PTR result = Run(
        [&](CFavoriteFoldersDlg& dlg, CListCtrl&) {
            CWnd* removeAll = dlg.GetDlgItem(CFavoriteFoldersDlg::kRemoveAllId);
            // The three clicks use up the answers in order: No, Cancel, Yes. Only the last one
            // empties the list.
            wintest::Click(removeAll);
            EXPECT_EQ(dlg.GetRows().size(), 2u) << "No keeps the rows";
            wintest::Click(removeAll);
            EXPECT_EQ(dlg.GetRows().size(), 2u) << "Cancel keeps the rows";
            wintest::Click(removeAll);
            EXPECT_TRUE(dlg.GetRows().empty());
            EXPECT_FALSE(IsEnabled(dlg, CFavoriteFoldersDlg::kRemoveAllId));
            wintest::Click(dlg.GetDlgItem(IDCANCEL));
        },
        {IDNO, IDCANCEL, IDYES});
    EXPECT_EQ(result, IDCANCEL);
    // Each click asked exactly once.
    EXPECT_EQ(questions.size(), 3u);
    // The dialog had no rows left when it was cancelled, yet the store keeps both folders.
    EXPECT_EQ(Items(), (std::vector<std::string>{"/a", "/b"}));
}

}  // namespace
