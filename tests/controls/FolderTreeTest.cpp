// The folder tree in a private home: the places under the root, lazy filling, selection by file-system and
// display path, new, rename and delete by keys and menu, and dropped pictures copied or moved.
#include "ControlsTestSupport.h"

#include "../support/TempHome.h"

#include "common/Files.h"
#include "common/Paths.h"
#include "controls/FolderTree.h"
#include "platform/system/FileSystem.h"
#include "platform/system/FolderScan.h"
#include "platform/window/DragDrop.h"
#include "services/SingletonRegistry.h"

#include <deque>

namespace {

// Drives a real folder-tree control over folders made in a temporary home and checks what the user
// would see and what happened on disk. SetUp fills the home, resets process-wide state and builds
// the root; each test then selects a folder by path, sends keys, clicks or drops, and compares the
// tree with the file system. Message boxes and menus are answered through scoped hooks, so one
// must be in place before the key that raises them. Handles come from the helpers, which move the
// selection. The closing test stands apart and feeds mount-table text straight to the parser.
class FolderTreeTest : public ControlTest {
protected:
    // Order matters here: the mount table and the folders have to be in place before InitRoot
    // builds the places, and the page has to be open before the tree is created as its child. The
    // question handler is process-wide, so it is cleared in case an earlier test stopped before
    // restoring it.
    void SetUp() override {
        CSingletonRegistry::DestroyAll();  // texts of earlier tests are not this test's
        platform::testing::SetMountInfoPath(home.Write("mountinfo", ""));
        SetFileQuestionHandler(nullptr);
        for (const char* folder : {"Desktop", "Documents/letters", "Pictures/2023", "Pictures/2024/summer",
                                   "Pictures/9", "Pictures/10", "Pictures/.thumbnails", "other"})
            platform::MakeFolders(home.Path(folder));
        home.Write("Pictures/loose.jpg", "jpeg");
        home.Write("Pictures/2024/summer/beach.jpg", "jpeg");
        ASSERT_TRUE(page.Open(360, 480));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                RECT{0, 0, 340, 460}, &page, 1698));
        tree.InitRoot();
    }
    // The child window goes before its parent page. The mount-table override is dropped as well,
    // because it names a file inside this test's temporary home.
    void TearDown() override {
        tree.DestroyWindow();
        page.DestroyWindow();
        platform::testing::SetMountInfoPath("");
        CSingletonRegistry::DestroyAll();
        ControlTest::TearDown();
    }
    // Reports just the items the control holds now and opens nothing, so a folder that has not
    // been filled yet gives an empty list even when it has sub-folders on disk.
    std::vector<std::string> ChildTexts(HTREEITEM item) const {
        std::vector<std::string> texts;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            texts.push_back(tree.GetItemText(child));
        return texts;
    }
    // Works by selecting, so a call changes the selection and may fill and open folders on the
    // way. The comparison is exact: a path with a trailing slash selects the folder but yields
    // nullptr here, since the selected path comes back without the slash.
    HTREEITEM Find(const std::string& path) {
        tree.SelectFolder(path);
        return tree.GetSelectedPath() == path ? tree.GetSelectedItem() : nullptr;
    }
    // Scrolls the item into view before asking for its rectangle, and TRUE limits that rectangle
    // to the label text. The point holds only until the tree scrolls or its items move, so take it
    // right before the click.
    POINT LabelCentre(HTREEITEM item) {
        tree.EnsureVisible(item);
        RECT r{};
        EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Answers message boxes, recording their texts.
    ModalAnswer AnswerBoxes(const ModalRequest& r) {
        // Texts pile up in messages until the caller clears it, which lets a test prove that
        // exactly one box appeared, or none. Other modal requests run as usual.
        if (r.kind == ModalKind::MessageBox) {
            messages.push_back(r.text);
            return ModalAnswer::Answer(IDOK);
        }
        return ModalAnswer::Normal();
    }

    // Members are destroyed in reverse order, so the tree goes before its page and the temporary
    // home outlives both.
    TempHome home;
    CommandRecorder page;
    CFolderTreeCtrl tree;
    std::vector<std::string> messages;
};

// Follows one folder through its states: announced with a button but unread, filled by the first
// opening, then read again at a later opening because its contents changed on disk.
TEST_F(FolderTreeTest, RootShowsThePlacesAndFoldersFillWhenFirstOpened) {
    const HTREEITEM root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetItemText(root), "Computer");
    // The empty mount table from SetUp keeps the machine's own disks out of this exact list. The
    // folder "other" is missing because it is no place of its own; it is reached through Home.
    EXPECT_EQ(ChildTexts(root),
              (std::vector<std::string>{"Home", "Desktop", "Documents", "Pictures", "File System"}));

    HTREEITEM pictures = nullptr;
    // The item is found by walking the root's children instead of calling Find, because Find
    // selects the folder and would fill it before the unread state could be checked.
    for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) {
        if (tree.GetItemText(child) == "Pictures")
            pictures = child;
    }
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(tree.GetItemPath(pictures), home.Path("Pictures"));
    // The button and the child items are separate facts: the tree claims children here while the
    // next check finds none loaded.
    EXPECT_TRUE(tree.ItemHasChildren(pictures));
    EXPECT_EQ(tree.GetChildItem(pictures), nullptr) << "nothing is read before the folder is opened";

    tree.Expand(pictures, TVE_EXPAND);
    // Natural order compares digit runs as numbers, so 9 comes before 10; plain text order would
    // give 10, 2023, 2024, 9. The file loose.jpg and the folder .thumbnails must both be absent.
    EXPECT_EQ(ChildTexts(pictures), (std::vector<std::string>{"9", "10", "2023", "2024"}))
        << "folders only, hidden ones left out, in natural order";
    HTREEITEM leaf = tree.GetChildItem(pictures);
    EXPECT_FALSE(tree.ItemHasChildren(leaf)) << "a folder without sub-folders shows no button";

    // A folder made outside the program shows at the next opening of its parent.
    platform::MakeFolders(home.Path("Pictures/2025"));
    // The folder has to be closed first, otherwise the click below would not count as a new
    // opening.
    tree.Expand(pictures, TVE_COLLAPSE);
    // The stamp is set explicitly so that the parent's times differ from those of the first
    // reading. Two changes made within moments of each other might otherwise carry the same time.
    const std::int64_t later = 4102444800LL * 1000000000LL;
    ASSERT_TRUE(platform::SetPathTimes(home.Path("Pictures"), &later, &later));
    wintest::Click(&tree, LabelCentre(pictures));  // a click on the label opens the item
    EXPECT_EQ(ChildTexts(pictures), (std::vector<std::string>{"9", "10", "2023", "2024", "2025"}));
}

// Builds the root a second time, now with files, on a tree that SetUp already filled without them.
// The old items have to be replaced, not added to.
TEST_F(FolderTreeTest, WithFilesEveryFolderOpensAndRefreshesKeepNoStaleNodes) {
    tree.InitRoot(true);
    const HTREEITEM pictures = Find(home.Path("Pictures"));
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(ChildTexts(pictures), (std::vector<std::string>{"9", "10", "2023", "2024", "loose.jpg"}))
        << "folders first, then the files";
    // Unlike the folders-only tree, this mode expects a button on the empty folder 9 too; files
    // get none.
    for (HTREEITEM child = tree.GetChildItem(pictures); child; child = tree.GetNextSiblingItem(child)) {
        const bool folder = tree.GetNode(child)->kind == CFolderTreeCtrl::NodeKind::Folder;
        EXPECT_EQ(tree.ItemHasChildren(child), folder) << tree.GetItemText(child);
    }
    ASSERT_NE(Find(home.Path("Pictures/2024/summer")), nullptr);
    // Each round refreshes from the root and then looks the deep path up again instead of reusing
    // a handle from before. Three rounds make leftovers add up.
    for (int i = 0; i < 3; ++i) {
        tree.RefreshItem(tree.GetRoot());
        ASSERT_NE(Find(home.Path("Pictures/2024/summer/beach.jpg")), nullptr) << "files are selectable too";
    }
    // One node belongs to each item. If a refresh dropped items but kept their nodes, the node
    // count would be the larger of the two.
    EXPECT_EQ(tree.GetNodeCount(), tree.GetCount());
}

// A folder is shown under its nearest place: Pictures/2024 hangs under Pictures although Pictures
// is itself in the home, while "other" has only Home above it. Display paths match without regard
// to case, as the COMPUTER/pictures row shows.
TEST_F(FolderTreeTest, SelectsByFileSystemPathOrByDisplayPath) {
    const struct Case {
        std::string path;
        std::string selected;  // empty: the selection does not change
        std::string display;
    } cases[] = {
        {home.Path("Pictures/2024/summer"), home.Path("Pictures/2024/summer"),
         "Computer/Pictures/2024/summer"},
        {home.Path("Pictures/2023/"), home.Path("Pictures/2023"), "Computer/Pictures/2023"},
        {home.Path("Documents/letters"), home.Path("Documents/letters"), "Computer/Documents/letters"},
        {home.Path("other"), home.Path("other"), "Computer/Home/other"},
        {"COMPUTER/pictures/2024", home.Path("Pictures/2024"), "Computer/Pictures/2024"},
        {"Computer/Pictures/nothing", "", ""},
        {home.Path("Pictures/.thumbnails"), "", ""},
        {home.Path("no/such/folder"), "", ""},
        {"Pictures/2024", "", ""},  // not the root's text: read as a path, which names nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starting from the root makes a failed look-up visible: the selection must still be the
        // root, not a folder left from the previous row or a parent reached halfway.
        tree.SelectItem(tree.GetRoot());
        tree.SelectFolder(c.path);
        if (c.selected.empty()) {
            EXPECT_EQ(tree.GetSelectedItem(), tree.GetRoot());
            continue;
        }
        EXPECT_EQ(tree.GetSelectedPath(), c.selected);
        std::string display;
        tree.GetSelectedDisplayPath(display);
        EXPECT_EQ(display, c.display);
        // Selecting a folder also opens it; one without sub-folders has nothing to open, hence the
        // second half of the condition.
        EXPECT_TRUE(tree.GetItemState(tree.GetSelectedItem(), TVIS_EXPANDED) ||
                    !tree.ItemHasChildren(tree.GetSelectedItem()));
    }
    tree.SelectSpecialFolder(CSIDL_MYPICTURES);
    EXPECT_EQ(tree.GetSelectedPath(), home.Path("Pictures"));
}

// The four rows cover a free name, a name in use, a name that would climb out of the folder, and
// the unchanged name. After a refusal the folder keeps its old name and stays selected.
TEST_F(FolderTreeTest, RenameByF2NeverReplacesAndNeverLeavesTheFolder) {
    const struct Case {
        const char* typed;
        const char* folderAfter;  // relative to Pictures
        const char* message;      // null: none
    } cases[] = {
        {"2022", "2022", nullptr},
        {"2024", "2023", "The folder could not be renamed.\n\n2024 already exists."},
        {"../moved", "2023",
         "The folder could not be renamed.\n\n../moved is not a name a file or folder can have."},
        {"2023", "2023", nullptr},  // the same name does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // The first row turns 2023 into 2022, so the folder is made again for the next row. It
        // appears behind the tree's back, and Find must still reach it.
        platform::MakeFolders(home.Path("Pictures/2023"));
        ScopedModalHook hook([&](const ModalRequest& r) { return AnswerBoxes(r); });
        ASSERT_NE(Find(home.Path("Pictures/2023")), nullptr);
        wintest::PressKey(VK_F2, wintest::kNone, &tree);
        CEdit* edit = tree.GetEditControl();
        ASSERT_NE(edit, nullptr);
        // The editor opens holding the present name; emptying it makes the typed text the whole
        // new name.
        edit->SetWindowText("");
        wintest::TypeText(edit, c.typed);
        wintest::PressKey(VK_RETURN, wintest::kNone, edit);
        EXPECT_EQ(tree.GetEditControl(), nullptr);
        // Comparing the full list catches a missing box and a second one alike.
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_TRUE(FolderExists(home.Path(std::string("Pictures/") + c.folderAfter)));
        EXPECT_TRUE(FolderExists(home.Path("Pictures/2024/summer"))) << "the other folder is untouched";
        // This is where Pictures/../moved would end up if the typed text were joined to the path
        // unchecked.
        EXPECT_FALSE(FolderExists(home.Path("moved")));
        EXPECT_EQ(tree.GetSelectedPath(), home.Path(std::string("Pictures/") + c.folderAfter));
        // Clears the result of the first row. In the other rows there is no 2022 to remove, and
        // the result is ignored.
        platform::RemovePath(home.Path("Pictures/2022"));
    }
}

// The keys are pressed with the home and "/" really selected, so the refusal has to come before
// the disk is touched. The selection staying put shows that Delete did not move on to a parent
// either.
TEST_F(FolderTreeTest, PlacesAndTheRootAreNeverRenamedOrTrashed) {
    for (const std::string& path : {home.Path("Pictures"), home.root, std::string("/")}) {
        SCOPED_TRACE(path);
        ASSERT_NE(Find(path), nullptr);
        wintest::PressKey(VK_F2, wintest::kNone, &tree);
        EXPECT_EQ(tree.GetEditControl(), nullptr) << "editing is refused";
        wintest::PressKey(VK_DELETE, wintest::kNone, &tree);
        EXPECT_TRUE(FolderExists(path));
        EXPECT_EQ(tree.GetSelectedPath(), path);
    }
    tree.SelectItem(tree.GetRoot());
    wintest::PressKey(VK_F2, wintest::kNone, &tree);
    EXPECT_EQ(tree.GetEditControl(), nullptr);
}

TEST_F(FolderTreeTest, DeleteSendsTheFolderToTheTrashAndSelectsItsParent) {
    // A file inside lets the trash check prove that the folder went there with its contents, not
    // as an empty shell.
    home.Write("Pictures/2023/old.jpg", "jpeg");
    const HTREEITEM item = Find(home.Path("Pictures/2023"));
    ASSERT_NE(item, nullptr);
    // The parent is fetched before the key press, because the deleted item's handle can no longer
    // be asked afterwards.
    const HTREEITEM parent = tree.GetParentItem(item);
    wintest::PressKey(VK_DELETE, wintest::kNone, &tree);
    EXPECT_FALSE(platform::PathExists(home.Path("Pictures/2023")));
    EXPECT_TRUE(platform::PathExists(home.Path(".local/share/Trash/files/2023/old.jpg"))) << "in the trash";
    EXPECT_EQ(tree.GetSelectedItem(), parent);
    EXPECT_EQ(ChildTexts(parent), (std::vector<std::string>{"9", "10", "2024"}));

    // A refused question keeps the folder.
    SetFileQuestionHandler(
        [](FileQuestion, CWnd*, const std::vector<std::string>&) { return FileAnswer::No; });
    // The handler answers No, so this Delete must stop at the question and leave folder 9 on disk.
    ASSERT_NE(Find(home.Path("Pictures/9")), nullptr);
    wintest::PressKey(VK_DELETE, wintest::kNone, &tree);
    EXPECT_TRUE(FolderExists(home.Path("Pictures/9")));
    SetFileQuestionHandler(nullptr);
}

// Insert adds a temporary child and opens its editor at once; the folder is made on disk only when
// a valid name is confirmed. Escape and refused names must both remove the child again.
TEST_F(FolderTreeTest, InsertMakesANewFolderAndEscapeTakesTheTemporaryItemBack) {
    const struct Case {
        const char* what;
        const char* parent;   // relative to the home
        const char* typed;    // null: Escape
        const char* made;     // relative to the home, or null
        const char* message;  // null: none
    } cases[] = {
        {"escape on a folder without sub-folders", "Pictures/2023", nullptr, nullptr, nullptr},
        {"escape on a folder with sub-folders", "Pictures/2024", nullptr, nullptr, nullptr},
        {"a plain name", "Pictures/2023", "trip", "Pictures/2023/trip", nullptr},
        {"a name with a separator", "Pictures/2024", "a/b", nullptr,
         "The folder could not be created.\n\na/b is not a name a file or folder can have."},
        {"a name that exists", "Pictures/2024", "summer", nullptr,
         "The folder could not be created.\n\nsummer already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        ScopedModalHook hook([&](const ModalRequest& r) { return AnswerBoxes(r); });
        const HTREEITEM parent = Find(home.Path(c.parent));
        ASSERT_NE(parent, nullptr);
        // Both facts are recorded before the key. Pictures/2023 starts without a button, gains one
        // child for the edit, and must lose the button again; Pictures/2024 must keep its own.
        const bool hadButton = tree.ItemHasChildren(parent);
        const std::vector<std::string> before = ChildTexts(parent);

        wintest::PressKey(VK_INSERT, wintest::kNone, &tree);
        CEdit* edit = tree.GetEditControl();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(ChildTexts(parent).size(), before.size() + 1) << "the temporary item is there";
        if (c.typed) {
            edit->SetWindowText("");
            wintest::TypeText(edit, c.typed);
            wintest::PressKey(VK_RETURN, wintest::kNone, edit);
        } else {
            wintest::PressKey(VK_ESCAPE, wintest::kNone, edit);
        }
        // Lets work posted by the end of the edit finish, so that the checks see the final tree.
        wintest::RunUntilIdle();
        EXPECT_EQ(tree.GetEditControl(), nullptr);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (c.made) {
            EXPECT_TRUE(FolderExists(home.Path(c.made)));
            EXPECT_EQ(tree.GetSelectedPath(), home.Path(c.made));
            // Takes the new folder off the disk again, so the rows do not build on each other
            // there.
            platform::RemovePath(home.Path(c.made));
        } else {
            EXPECT_EQ(ChildTexts(parent), before);
            EXPECT_EQ(tree.ItemHasChildren(parent), hadButton) << "the expand button is as it was";
        }
        // For "a/b" neither level may be made: a folder "a" would mean the name was split at the
        // separator before it was refused.
        EXPECT_FALSE(FolderExists(home.Path("Pictures/2024/a")));
    }
}

TEST_F(FolderTreeTest, TheMenuActsThroughTheKeys) {
    const HTREEITEM item = Find(home.Path("Pictures/2024"));
    ASSERT_NE(item, nullptr);
    // Moves the selection away first, so that only the right click can bring it back to the item.
    tree.SelectItem(tree.GetRoot());
    std::string menuText;
    ScopedModalHook hook([&](const ModalRequest& r) {
        // Plays the user: it keeps the menu's text for the check and picks Rename. Other modal
        // requests run normally.
        if (r.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        menuText = r.text;
        return ModalAnswer::Answer(CFolderTreeCtrl::kCmdRename);
    });
    wintest::Click(&tree, LabelCentre(item), wintest::Button::Right);
    EXPECT_EQ(tree.GetSelectedItem(), item) << "the item under the pointer is selected";
    EXPECT_EQ(menuText, "New Folder\tIns\nDelete\tDel\nRename\tF2\nRefresh\tF5\n");
    // The chosen command arrives as a posted key, so the editor exists only after the queue has
    // run.
    wintest::RunUntilIdle();
    ASSERT_NE(tree.GetEditControl(), nullptr) << "the posted F2 starts the rename";
    EXPECT_EQ(tree.GetEditControl()->GetWindowText(), "2024");
    wintest::PressKey(VK_ESCAPE, wintest::kNone, tree.GetEditControl());

    tree.menuEnabled = false;
    // Emptied so that the text of the first menu cannot pass for a second one.
    menuText.clear();
    wintest::Click(&tree, LabelCentre(item), wintest::Button::Right);
    EXPECT_EQ(menuText, "");
    // The two switches are independent: the menu is already off here, yet Insert needs this one to
    // be silenced.
    tree.keysEnabled = false;
    wintest::PressKey(VK_INSERT, wintest::kNone, &tree);
    EXPECT_EQ(tree.GetEditControl(), nullptr);
}

// One unsuitable file refuses the whole drop. In the refused rows that are not empty, the first
// file is acceptable by itself, as the top row shows, so the refusal must come from the second.
TEST_F(FolderTreeTest, DropsOfPicturesAreAcceptedOnlyWhole) {
    const std::string target = home.Path("Pictures/2023");
    const std::string outside = home.Write("other/a.jpg", "jpeg a");
    const std::string second = home.Write("other/b.png", "png b");
    const std::string inside = home.Write("Pictures/2023/c.jpg", "jpeg c");
    const std::string text = home.Write("other/notes.txt", "text");
    const struct Case {
        const char* what;
        std::vector<std::string> files;
        bool accepted;
    } cases[] = {
        {"pictures from elsewhere", {outside, second}, true},
        {"one is in the folder already", {outside, inside}, false},
        {"a folder among them", {outside, home.Path("other")}, false},
        {"a file that is no picture", {outside, text}, false},
        {"a file that is gone", {outside, home.Path("other/gone.jpg")}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CFolderTreeCtrl::AcceptsDrop(c.files, target), c.accepted);
    }

    const HTREEITEM item = Find(target);
    ASSERT_NE(item, nullptr);
    // Ctrl copies, Alt does nothing, and no key moves. sourceStays is false only for the move,
    // which is what tells it from a copy on disk.
    const struct Drop {
        DWORD keys;
        DROPEFFECT effect;
        bool sourceStays;
    } drops[] = {
        {MK_CONTROL, DROPEFFECT_COPY, true},
        {MK_ALT, DROPEFFECT_NONE, true},
        {0, DROPEFFECT_MOVE, false},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(testing::Message() << "keys " << d.keys);
        // Removes the copy left by the previous pass. Without this the Alt pass would find a.jpg
        // in the target and fail, though nothing had been dropped.
        platform::RemovePath(JoinPath(target, "a.jpg"));
        if (!platform::PathExists(outside))
            home.Write("other/a.jpg", "jpeg a");
        COleDataSource source;
        source.CacheFiles({outside});
        const POINT at = LabelCentre(item);
        // DoDragDrop does not return until the drag ends, so the drop is made from inside the
        // hook. The hook refers to locals of this pass and must not outlive it.
        ScopedModalHook hook([&](const ModalRequest&) { return DropOn(&tree, at, d.keys); });
        EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &page), d.effect);
        EXPECT_EQ(platform::PathExists(JoinPath(target, "a.jpg")), d.effect != DROPEFFECT_NONE);
        EXPECT_EQ(platform::PathExists(outside), d.sourceStays);
        EXPECT_EQ(tree.GetDropHilightItem(), nullptr) << "the highlight goes with the drag";
    }
}

// Of nine lines three remain. The system root, proc, tmpfs and the portal mount are no user
// volumes, the last line does not parse, and /mnt/backup/inner is left out, being mounted below
// the backup volume (its parent is 31).
TEST(MountInfoTest, UserVolumesAreTheMediaOtherDisksAndShares) {
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "24 22 0:20 / /run rw - tmpfs tmpfs rw\n"
        "30 24 8:17 / /run/media/me/USB\\040STICK rw shared:5 - vfat /dev/sdb1 rw\n"
        "31 22 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
        "32 22 0:40 / /srv/share rw - nfs4 server:/photos rw\n"
        "33 22 0:41 / /home/me/.cache/doc rw - fuse.portal portal rw\n"
        "34 31 8:34 / /mnt/backup/inner rw - ext4 /dev/sdc2 rw\n"
        "garbage line\n";
    const std::vector<platform::MountedVolume> volumes =
        platform::UserVolumesOf(platform::ParseMountInfo(text));
    ASSERT_EQ(volumes.size(), 3u);
    // The table writes a space as the octal escape \040, which must be decoded before the path can
    // be used. Results keep the order of the table.
    EXPECT_EQ(volumes[0].mountPoint, "/run/media/me/USB STICK");
    EXPECT_TRUE(volumes[0].removable);
    EXPECT_EQ(volumes[1].mountPoint, "/mnt/backup");
    EXPECT_FALSE(volumes[1].removable || volumes[1].network);
    EXPECT_EQ(volumes[2].mountPoint, "/srv/share");
    EXPECT_TRUE(volumes[2].network);
}

}  // namespace
