// CFavoriteFrames: the file read with the catalogue as a filter (whole lines, however long), the round trip,
// the frame menu items, the choice resolution and the favourites popup, answered through the modal hook.
#include "FrameCatalogFixture.h"

#include "controls/FavoriteFrames.h"
#include "controls/PopupMenuBuilder.h"
#include "platform/window/MessageBox.h"

#include <functional>
#include <vector>

namespace {

// Checks the favourite frames store: loading and saving its file, building menu items, turning a
// menu command into a frame name, and running the favourites popup. The catalogue made in SetUp
// knows amber, gold and wood, and loading drops lines that name no frame in it, while SetItems and
// Add take other names as they come. Tests use "silver" as such a name. All of them reach the one
// shared store through Store(), and the popup tests answer each modal window through a hook.
class FavoriteFramesTest : public FrameCatalogFixture {
protected:
    void SetUp() override {
        FrameCatalogFixture::SetUp();
        AddBorderFrame("amber", "Amber");
        AddBorderFrame("gold", "Gold");
        AddBorderFrame("wood", "Wood");
        // The texts must be added before WriteLanguage, which writes the language file out. Later
        // checks look for these exact words.
        languageText +=
            "Frames.AddCurrent=Add current\nFrames.Organize=Organise\n"
            "Frames.MissingFavorite=Gone. Remove?\nFrames.Added=Added:\n"
            "Frames.AlreadyFavorite=Already there:\n";
        WriteLanguage();
    }
    std::string DataFile() const { return home.Path(".local/share/Orvenly/") + kFavoriteFramesFileName; }
    // Takes the path relative to the home, as home.Write expects, whereas DataFile gives the full
    // path for reading.
    void WriteFavorites(const std::string& text) const {
        home.Write(std::string(".local/share/Orvenly/") + kFavoriteFramesFileName, text);
    }
    // The first call in a test creates the store and so loads the file; later calls return the
    // same object and do not read again.
    CFavoriteFrames& Store() { return *CFavoriteFrames::GetInstance(true); }
};

TEST_F(FavoriteFramesTest, LoadKeepsWholeTrimmedLinesTheCatalogueKnows) {
    // The line is 518 + 4 = 522 characters long. A reader that cut it after 518 characters would
    // take the rest for the frame "wood", so the case expects gold alone.
    const std::string longLine = std::string(518, 'x') + "wood";  // a tail naming a frame is no entry
    // Names are compared with case, so "Wood" is dropped while "wood" stays. An empty file is a
    // successful load that gives an empty list, unlike a missing one.
    const struct {
        const char* label;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"plain", "wood\ngold\n", {"wood", "gold"}},
        {"blanks and spaces", "\n  gold \t\n\n\r\n wood\r\n", {"gold", "wood"}},
        {"no final newline", "amber\ngold", {"amber", "gold"}},
        {"unknown and case", "Wood\nsilver\nwood\n", {"wood"}},
        {"long line", longLine + "\ngold\n", {"gold"}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFavorites(c.text);
        CFavoriteFrames& store = Store();
        // All cases share one store, so Load is called explicitly. The leftover name shows that a
        // load replaces the list, also when the file is empty.
        store.names = {"leftover"};
        EXPECT_TRUE(store.Load());
        EXPECT_EQ(store.names, c.names);
    }
}

TEST_F(FavoriteFramesTest, MissingFileLeavesTheListAndGetInstanceLoadsOnce) {
    // Asked before anything has created the store: with false, GetInstance gives null and does not
    // make one.
    EXPECT_EQ(CFavoriteFrames::GetInstance(false), nullptr);
    CFavoriteFrames& store = Store();
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.level, 3);
    store.names = {"gold"};
    // There is no file in this test. Load returns false and leaves the names alone.
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.names, std::vector<std::string>{"gold"});
    EXPECT_EQ(CFavoriteFrames::GetInstance(true), &store);
}

TEST_F(FavoriteFramesTest, SaveThenLoadGivesTheListBackAndDropsVanishedNames) {
    CFavoriteFrames& store = Store();
    store.SetItems({"wood", "amber", "gold"});
    store.Add("silver");  // not in the catalogue: written, but gone at the next load
    ASSERT_TRUE(store.Save());
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(DataFile(), &text, 1 << 20));
    // The file follows the list order and includes silver, so the catalogue filter is applied on
    // loading, not on saving.
    EXPECT_EQ(text, "wood\namber\ngold\nsilver\n");

    // Without this, Store() would return the object that still holds silver in memory, and the
    // file would not be read.
    CSingletonRegistry::DestroyAll();
    WriteLanguage();
    EXPECT_EQ(Store().GetItems(), (std::vector<std::string>{"wood", "amber", "gold"}));
}

TEST_F(FavoriteFramesTest, SaveFailsWhenTheDataFolderCannotBeMade) {
    // A plain file takes the folder's name, so the folder cannot be created and Save has to report
    // false.
    home.Write(".local/share/Orvenly", "a file where the folder should be");
    CFavoriteFrames& store = Store();
    store.SetItems({"wood"});
    EXPECT_FALSE(store.Save());
}

TEST_F(FavoriteFramesTest, MenuItemsFollowTheListAndTheCurrentName) {
    // 2300 is the entry for no frame, and favourites count up from 2301 in list order, shown by
    // caption. The separator appears only when there are favourites. When the current name is not
    // in the list, as "wood" is not in the first case, nothing is checked.
    const struct {
        std::vector<std::string> names;
        std::string current;
        std::string menu;
    } cases[] = {
        {{}, "wood", "2300 No frame\n"},
        {{}, kNoFrameMarker, "2300 No frame [checked]\n"},
        {{"wood", "amber"}, "amber", "2300 No frame\n-\n2301 Wood\n2302 Amber [checked]\n"},
        {{"gold"}, kNoFrameMarker, "2300 No frame [checked]\n-\n2301 Gold\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        CFavoriteFrames& store = Store();
        store.SetItems(c.names);
        CPopupMenuBuilder menu;
        store.AppendMenuItems(menu, c.current);
        EXPECT_EQ(DescribeMenu(menu.GetRootMenu()), c.menu);
    }
}

TEST_F(FavoriteFramesTest, MenuChoicesResolveToNames) {
    CFavoriteFrames& store = Store();
    store.SetItems({"wood", "gold"});
    // A favourite's index is its id less 2301: 2302 gives index 1, gold. With two favourites 2303
    // is one past the end, and it resolves to an empty string just as ids below 2300 do.
    const struct {
        int id;
        std::string name;
    } cases[] = {
        {2300, kNoFrameMarker}, {2301, "wood"}, {2302, "gold"}, {2303, ""}, {2299, ""}, {1, ""}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(store.ResolveMenuChoice(c.id), c.name);
    }
    // Resolving a choice, valid or not, leaves the list as it was.
    EXPECT_EQ(store.GetCount(), 2);
}

TEST_F(FavoriteFramesTest, AVanishedFavoriteIsOfferedForRemoval) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        CFavoriteFrames& store = Store();
        // Sets the list anew for each answer, because the same store serves both passes and the
        // Yes pass removes an entry.
        store.SetItems({"wood", "silver", "gold"});
        std::string asked;
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::MessageBox)
                return ModalAnswer::Normal();
            asked = r.text;
            // The low four bits of the type hold the set of buttons; the mask leaves out icon and
            // other flags.
            EXPECT_EQ(r.type & 0xF, MB_YESNO);
            return ModalAnswer::Answer(answer);
        });
        // 2302 is index 1, silver, which the catalogue does not know. No frame is chosen whichever
        // way the question is answered; only the list differs, as the check on `kept` shows.
        EXPECT_EQ(store.ResolveMenuChoice(2302), "");
        EXPECT_NE(asked.find("Gone. Remove?"), std::string::npos);
        EXPECT_NE(asked.find("silver"), std::string::npos);
        const std::vector<std::string> kept = answer == IDYES
                                                  ? std::vector<std::string>{"wood", "gold"}
                                                  : std::vector<std::string>{"wood", "silver", "gold"};
        EXPECT_EQ(store.GetItems(), kept);
    }
}

// The favourites popup: what it offers for a current name, and what each answer does.
class FavoriteFramesMenuTest : public FavoriteFramesTest {
protected:
    void SetUp() override {
        FavoriteFramesTest::SetUp();
        // The popup needs an owner with a real window. When this assertion fails in SetUp, the
        // test body is not run.
        ASSERT_TRUE(owner.Open(300, 200));
    }
    void TearDown() override {
        // The window goes before the base class tears down what it was opened on.
        owner.DestroyWindow();
        FavoriteFramesTest::TearDown();
    }
    // Shows the menu, answering it with `id`; `menuText` receives its description, `messages` every box.
    std::string Show(const std::string& current, int id) {
        // Message boxes get OK and dialogs Cancel, so ShowMenu returns whichever command `id`
        // leads to. The hook lasts only for this one call.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu) {
                // The menu is described here, while it is being shown.
                menuText = DescribeMenu(CMenu::FromHandle(static_cast<HMENU>(const_cast<void*>(r.object))));
                return ModalAnswer::Answer(id);
            }
            if (r.kind == ModalKind::MessageBox) {
                messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            }
            if (r.kind == ModalKind::Dialog) {
                dialogs.push_back(r.window);
                return ModalAnswer::Answer(IDCANCEL);
            }
            return ModalAnswer::Normal();
        });
        return Store().ShowMenu(&owner, current);
    }
    CommandRecorder owner;
    // Replaced by each Show, whereas messages and dialogs keep growing through a test.
    std::string menuText;
    std::vector<std::string> messages;
    std::vector<CWnd*> dialogs;
};

TEST_F(FavoriteFramesMenuTest, AddIsOfferedOnlyForAFrameNotYetInTheList) {
    Store().SetItems({"gold"});
    // Add needs a frame that the catalogue knows and the list lacks: gold is already listed,
    // silver is unknown, and neither the marker for no frame nor an empty name is a frame.
    const struct {
        std::string current;
        bool addEnabled;
    } cases[] = {{"wood", true}, {"gold", false}, {kNoFrameMarker, false}, {"", false}, {"silver", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(Show(c.current, 0), "");
        const std::string addLine = "1 Add current" + std::string(c.addEnabled ? "" : " [greyed]") + "\n";
        // Cuts the description before the entry 2300, leaving the head of the menu. For wood that
        // is "1 Add current\n2 Organise\n-\n".
        EXPECT_EQ(menuText.substr(0, menuText.find("2300")), addLine + "2 Organise\n-\n");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FavoriteFramesMenuTest, EachAnswerDoesItsPart) {
    Store().SetItems({"gold"});
    // The steps build on each other: this one appends wood, and the choices below count on the
    // list being gold, wood.
    EXPECT_EQ(Show("wood", CFavoriteFrames::kAddCurrentCommand), "");
    EXPECT_EQ(Store().GetItems(), (std::vector<std::string>{"gold", "wood"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Added:"), std::string::npos);
    EXPECT_NE(messages[0].find("Wood"), std::string::npos);

    // Offset 1 is the second favourite, wood. Offset 2 further down is past the two entries and
    // gives an empty string.
    EXPECT_EQ(Show("gold", kFirstFavoriteFrameCommand + 1), "wood");
    EXPECT_EQ(Show("gold", kNoFrameCommand), kNoFrameMarker);
    EXPECT_EQ(Show("gold", kFirstFavoriteFrameCommand + 2), "") << "past the list";

    EXPECT_EQ(Show("gold", CFavoriteFrames::kOrganizeCommand), "");
    ASSERT_EQ(dialogs.size(), 1u) << "the organiser ran";
    EXPECT_EQ(Store().GetCount(), 2) << "cancelled: unchanged";
}

}  // namespace
