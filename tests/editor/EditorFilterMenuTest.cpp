// The filter menu of button 1034 with a recording view: its layout (entries without their dialog left out,
// no separator at an edge or doubled), the frame pictures' submenu with none, one and several pictures, the
// one-click entries' view calls, and each dialog entry: the dialog it opens, its commit test and its commit
// with the values the dialog was given; Cancel commits nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "effects/Filter11Dlg.h"
#include "effects/Filter42Dlg.h"
#include "effects/Filter48Dlg.h"
#include "effects/Filter52Dlg.h"
#include "effects/Filter62Dlg.h"
#include "effects/OneRowFilterDlg.h"
#include "platform/window/Input.h"
#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;

// The picture options' submenu with its presets, and the overlay pictures' for `overlays` files.
std::string ListSubmenus(std::size_t overlays) {
    std::string text = "[Picture options: 74 |";
    // The bound is inclusive, so there is one id more than GetPresetCount gives: a count of 3
    // lists four.
    for (int i = 0; i <= GetPresetCount(); ++i)
        text += " " + std::to_string(P::kOptionPresetFirstId + i);
    text += "] [Overlay pictures: 72";
    // Without overlay files the separator would be the submenu's last row, and the menu drops
    // separators at an edge.
    if (overlays)
        text += " |";
    for (std::size_t i = 0; i < overlays; ++i)
        text += " " + std::to_string(P::kOverlayFirstId + int(i));
    return text + "]";
}

// The layout with `frames` the frame pictures' submenu and an empty overlay folder.
std::string FilterLayout(const std::string& frames, std::size_t overlays = 0) {
    // The ids stand in the order the menu shows them, which isn't numeric: 8 comes before 7, and
    // 35 between 9 and 10. A bracket holds a submenu with its title, and "|" is a separator.
    return "[Quick looks: 13 | 14 15 16 | 17 18 19 | 20 21 22 | 23 24 25 | 26 27 28 | 29 30 31] " +
           ListSubmenus(overlays) + " 6 8 7 9 35 10 11 " + frames +
           " | 32 33 34 36 37 38 39 | [Artistic: 47 48 40 41 45 49 50 46 42 44 43] "
           "[Colour and light: 55 56 57 58 59 60 61 62 63] [Motion blur: 52 53 54] "
           "[Grain and solarise: 64 65 66 | 67 68 69] 70 | 12 [Auto contrast (in the background): 3 4 5]";
}

// The frame pictures' submenu for `count` pictures.
std::string FramesSubmenu(std::size_t count) {
    // Two pictures give their two ids, then "| 76]"; none gives "76]" alone, as a separator would
    // then stand at the edge.
    std::string text = "[Frame pictures: ";
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(P::kFramePictureFirstId + int(i)) + " ";
    return text + (count ? "| 76]" : "76]");
}

TEST_F(EffectMenuTest, TheFilterMenuShowsTheEntriesThatWorkInTheirOrder) {
    OpenEffects();
    // Opens the menu and closes it without a choice, which still fills in layout. It has to come
    // first, because the expected text below takes its counts from the lists the page holds once
    // the menu has been built.
    Choose(P::kEffect2Id, 0);
    EXPECT_EQ(layout, FilterLayout(FramesSubmenu(page->framePictures.size()), page->overlayFiles.size()));
    EXPECT_FALSE(page->overlayFiles.empty()) << "the program's own overlay pictures";
    EXPECT_TRUE(effects->Changes().empty()) << "a closed menu changes nothing";
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    EXPECT_TRUE(page->IsCommandBuilt(P::kEffect2Id));
    EXPECT_TRUE(Enabled(P::kEffect2Id));

    Choose(P::kEffect2Id, 33);
    EXPECT_EQ(captions, "Gaussian Blur...") << "a two-slider entry takes its dialog's caption";
    Choose(P::kEffect2Id, 14);
    EXPECT_EQ(captions, "Sepia, light");
}

TEST(EffectMenuRowsTest, RowsLeftOutTakeTheirSubmenuAndSeparatorsAtAnEdgeWithThem) {
    using Row = P::EffectMenuRow;
    // The last value false marks a row as left out. On a submenu's opening row it takes everything
    // up to the matching end with it.
    const Row item{Row::Item, 1, "a"}, gone{Row::Item, 2, "b", false}, sep{Row::Separator},
        sub{Row::Submenu, 0, "s"}, goneSub{Row::Submenu, 0, "t", false}, end{Row::EndSubmenu};
    const Row item3{Row::Item, 3, "c"};
    // Writes the remaining rows in the same short form as the layouts: ids, "|" and brackets.
    const auto ids = [](const std::vector<Row>& rows) {
        std::string text;
        for (const Row& r : rows)
            text += r.kind == Row::Item        ? std::to_string(r.id)
                    : r.kind == Row::Separator ? "|"
                    : r.kind == Row::Submenu   ? "["
                                               : "]";
        return text;
    };
    // The order of the steps matters in the case of the emptied submenu. Its only row goes, so the
    // submenu goes, and only then do the separators on both sides meet and become one: "1|3". In
    // the case before it both rows with id 3 vanish with their submenu, which leaves the two items
    // as "11".
    const struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* shown;
    } cases[] = {
        {"kept as they are", {item, sep, item3}, "1|3"},
        {"an item left out", {item, gone, sep, item3}, "1|3"},
        {"a separator left at the end", {item, sep, gone}, "1"},
        {"a separator left at the start", {gone, sep, item}, "1"},
        {"two separators meet", {item, sep, gone, sep, item3}, "1|3"},
        {"a submenu left out with its rows", {item, goneSub, item3, sep, item3, end, item}, "11"},
        {"a submenu left empty", {item, sep, sub, gone, end, sep, item3}, "1|3"},
        {"a separator at a submenu's edges", {sub, sep, item, sep, end}, "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(P::VisibleMenuRows(c.rows)), c.shown);
    }
}

TEST_F(EffectMenuTest, TheFramePicturesSubmenuListsThePicturesOfItsFolder) {
    const std::string folder = P::FramePictureFolder();
    const std::filesystem::path made = std::filesystem::path(folder).parent_path();
    // The test deletes this folder in every round and at the end, so it must stop here if the
    // folder held anything before.
    ASSERT_FALSE(std::filesystem::exists(made)) << "the program folder has no frame pictures of its own";
    const struct Case {
        const char* name;
        std::vector<std::string> files;  // a name ending in "/" is a folder
        // A set, because the order of the listing isn't checked here, only which names are in it.
        std::set<std::string> listed;
    } cases[] = {
        {"no folder", {}, {}},
        {"no picture", {"notes.txt", "frame.png/"}, {}},
        {"one picture", {"gold.png", "notes.txt"}, {"gold.png"}},
        {"several, any letter case",
         {"a.PNG", "b.jpg", "c.Jpeg", "d.bmp", "e.gif", "f.tif"},
         {"a.PNG", "b.jpg", "c.Jpeg", "d.bmp", "e.gif"}},
    };
    OpenEffects();
    // A folder that isn't there leaves the overlay submenu empty, so FilterLayout can use its
    // default of 0.
    page->overlayFolder = home.Path("no-overlays");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(made);
        if (!c.files.empty())
            std::filesystem::create_directories(folder);
        // "frame.png/" makes a folder with a picture's name, which must not be listed. The files
        // hold a single letter, so the listing can only go by name and kind; f.tif stays out
        // because of its ending.
        for (const std::string& name : c.files) {
            if (name.back() == '/')
                std::filesystem::create_directories(JoinPath(folder, name.substr(0, name.size() - 1)));
            else
                std::ofstream(JoinPath(folder, name)) << "x";
        }
        Choose(P::kEffect2Id, 0);
        EXPECT_EQ(layout, FilterLayout(FramesSubmenu(c.listed.size())));
        EXPECT_EQ(std::set<std::string>(page->framePictures.begin(), page->framePictures.end()), c.listed);

        // Each picture entry applies its own file; an id past the list does nothing.
        view->calls.clear();
        // The bound is inclusive on purpose: the last id lies one past the list and must add no
        // call. With an empty list it is the only one tried.
        for (std::size_t i = 0; i <= c.listed.size(); ++i)
            Choose(P::kEffect2Id, P::kFramePictureFirstId + int(i));
        std::vector<std::string> expectedCalls;
        // Follows the page's own order, since entry i has to apply file i of that list.
        for (const std::string& name : page->framePictures)
            expectedCalls.push_back("ApplyPictureFile[" + name + "](100,1) 0x0");
        EXPECT_EQ(effects->Changes(), expectedCalls);
    }
    std::filesystem::remove_all(made);
}

TEST_F(EffectMenuTest, TheOneClickEntriesCallTheirViewOperationOnce) {
    // From 17 on the ids run in threes: the first argument is (id - 17) % 3 and the second (id -
    // 17) / 3 + 1, so 24 gives (1,3) and 31 gives (2,5). 14 to 16 use -1 as the second. 64 to 69
    // split the same way from 64, with the group first: 67 gives (1,0).
    const struct Case {
        int id;
        const char* call;  // null: nothing
    } cases[] = {
        {14, "ApplyEffectPreset(0,-1) 0x0"},
        {16, "ApplyEffectPreset(2,-1) 0x0"},
        {17, "ApplyEffectPreset(0,1) 0x0"},
        {22, "ApplyEffectPreset(2,2) 0x0"},
        {24, "ApplyEffectPreset(1,3) 0x0"},
        {26, "ApplyEffectPreset(0,4) 0x0"},
        {31, "ApplyEffectPreset(2,5) 0x0"},
        {64, "ApplyFilter64(0,0)"},
        {66, "ApplyFilter64(0,2)"},
        {67, "ApplyFilter64(1,0)"},
        {69, "ApplyFilter64(1,2)"},
        {300, "ApplyFilter74Preset(0)"},
        {0, nullptr},
        {200, nullptr},  // no overlay picture
    };
    OpenEffects();
    page->overlayFolder = home.Path("no-overlays");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->calls.clear();
        Choose(P::kEffect2Id, c.id);
        EXPECT_EQ(effects->Changes(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(dialogType, nullptr);
        // A count left above 0 would mean that the wait cursor was switched on and not off again.
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EffectMenuTest, EachDialogEntryCommitsItsValuesOnlyPastItsTest) {
    // Pairs around a limit show the commit test: 33 commits nothing at 1 but does at 2. Several
    // entries share an operation and differ only in arguments: 58 turns 50 into 0.5, while 63
    // passes 150 as it is through the same call. 62 commits its second row first, so 30 and 6
    // become (6,30). 52, 53 and 54 share one dialog type, where 53 uses the first row and 54 the
    // second.
    const struct Case {
        int id;
        const std::type_info& type;
        const char* first;   // typed into row 1; null leaves it
        const char* second;  // typed into row 2
        int end;
        const char* call;  // null: nothing committed
    } cases[] = {
        {33, typeid(CFilter33Dlg), "1", nullptr, IDOK, nullptr},
        {33, typeid(CFilter33Dlg), "2", nullptr, IDOK, "CommitFilter33(2) 20x10"},
        {33, typeid(CFilter33Dlg), "5", nullptr, IDCANCEL, nullptr},
        {32, typeid(CFilter32Dlg), "0", nullptr, IDOK, nullptr},
        {32, typeid(CFilter32Dlg), "9", nullptr, IDOK, "CommitFilter32(9) 20x10"},
        {36, typeid(CFilter36Dlg), "3", nullptr, IDOK, "CommitFilter35() 20x10"},
        {37, typeid(CFilter37Dlg), "2", nullptr, IDOK, "CommitFilter37(2) 20x10"},
        {38, typeid(CFilter38Dlg), "4", nullptr, IDOK, "CommitFilter38(4) 20x10"},
        {40, typeid(CFilter40Dlg), "1", nullptr, IDOK, nullptr},
        {40, typeid(CFilter40Dlg), "4", nullptr, IDOK, "CommitFilter40(4) 20x10"},
        {42, typeid(CFilter42Dlg), nullptr, nullptr, IDOK, "CommitFilter42() 20x10"},
        {47, typeid(CFilter47Dlg), "3", nullptr, IDOK, "CommitFilter35() 20x10"},
        {48, typeid(CFilter48Dlg), nullptr, nullptr, IDOK, "CommitFilter35() 20x10"},
        {57, typeid(CFilter57Dlg), "0", nullptr, IDOK, "CommitFilter57(0) 20x10"},
        {58, typeid(CFilter58Dlg), "0", nullptr, IDOK, nullptr},
        {58, typeid(CFilter58Dlg), "50", nullptr, IDOK, "CommitFilter58(0,0,0.5) 20x10"},
        {60, typeid(CFilter60Dlg), "12", nullptr, IDOK, "CommitFilter60(12) 20x10"},
        {61, typeid(CFilter61Dlg), "20", nullptr, IDOK, "CommitFilter61(20) 20x10"},
        {63, typeid(CFilter63Dlg), "150", nullptr, IDOK, "CommitFilter58(2,0,150) 20x10"},
        {62, typeid(CFilter62Dlg), "30", "1", IDOK, nullptr},
        {62, typeid(CFilter62Dlg), "30", "6", IDOK, "CommitFilter62(6,30) 20x10"},
        {52, typeid(CFilter52Dlg), "10", "20", IDOK, "CommitFilter52(10,20) 20x10"},
        {52, typeid(CFilter52Dlg), "2", "2", IDOK, nullptr},
        {53, typeid(CFilter52Dlg), "12", nullptr, IDOK, "CommitFilter53(1,12) 20x10"},
        {54, typeid(CFilter52Dlg), nullptr, "14", IDOK, "CommitFilter53(0,14) 20x10"},
        {34, typeid(CFilter34Dlg), "5", nullptr, IDOK, "CommitFilter34(5) 20x10"},
        {39, typeid(CFilter39Dlg), "6", nullptr, IDOK, "CommitFilter39(6,2) 20x10"},
        {49, typeid(CFilter49Dlg), "3", nullptr, IDOK, "CommitFilter49(3) 20x10"},
        {50, typeid(CFilter50Dlg), "1", nullptr, IDOK, nullptr},
        {50, typeid(CFilter50Dlg), "4", nullptr, IDOK, "CommitFilter50(4) 20x10"},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.first ? std::string(" ") + c.first : "") +
                     (c.second ? std::string(" ") + c.second : ""));
        view->calls.clear();
        Choose(P::kEffect2Id, c.id, [&](CDialog& dialog) {
            // A cast to a reference throws if the entry opened some other kind of dialog, so the
            // steps can't go on with the wrong one.
            auto& slider = dynamic_cast<CSliderFilterDlg&>(dialog);
            // Waits for the preview started on opening, so that it can't overlap with the one the
            // typed value sets off.
            WaitForPreview(slider);
            if (c.first)
                TypeInto(&slider.edit1, c.first);
            if (c.second)
                TypeInto(&slider.edit2, c.second);
            ClickAndWait(slider, c.end);
        });
        // Stops before the next line reads through the pointer, which is null when no dialog came
        // up.
        ASSERT_NE(dialogType, nullptr);
        EXPECT_EQ(*dialogType, c.type);
        EXPECT_EQ(effects->Changes(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EffectMenuTest, TheAmountFiltersCommitTheirScaledAmount) {
    OpenEffects();
    for (int id : {11, 12}) {
        SCOPED_TRACE(id);
        view->calls.clear();
        float amount = 0;
        Choose(P::kEffect2Id, id, [&](CDialog& dialog) {
            auto& filter = dynamic_cast<CFilter11Dlg&>(dialog);
            // Read while the dialog is open, as it is gone after the click. The cast to float
            // keeps the fraction, which a division of whole numbers would cut off.
            amount = filter.value1 / float(CFilter11Dlg::kScale);
            ClickAndWait(filter, IDOK);
        });
        // %g drops trailing zeros, so 0.50 is written as 0.5.
        char expected[64];
        if (id == 11)
            std::snprintf(expected, sizeof expected, "CommitFilter11(%g) 20x10", amount);
        else
            std::snprintf(expected, sizeof expected, "CommitFilter12(%g,20) 20x10", amount);
        // An amount of 0 would let the comparison below pass without showing that a real value was
        // carried over.
        EXPECT_GT(amount, 0);
        EXPECT_EQ(effects->Changes(), std::vector<std::string>{expected});
    }
}

// The editor with its filter menu open and the artistic submenu shown, as one picture of the screen.
TEST_F(EffectMenuTest, ScreenshotOfTheFilterMenu) {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    OpenEffects();
    page->toolTabs.SetCurSel(P::HomeTab);
    // Selecting a tab from code doesn't by itself tell the page, so the matching panel is chosen
    // separately.
    page->SelectToolPanel(P::HomeTab);
    // Lets outstanding painting finish before the menu opens over the page and the picture is
    // taken.
    wintest::RunUntilIdle();
    bool saved = false;
    int menus = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        HMENU menu = static_cast<HMENU>(const_cast<void*>(request.object));
        // The steps run while the menu is open; menu is copied because it is a local of the hook.
        return ModalAnswer::Driven([&, menu] {
            // The artistic submenu's place, wherever the entries before it put it.
            UINT artistic = 0;
            // Found by its caption, since its position shifts with the entries left out above it.
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char title[128] = {};
                GetMenuString(menu, i, title, sizeof title, MF_BYPOSITION);
                if (GetSubMenu(menu, i) && std::string(title) == "Artistic")
                    artistic = UINT(i);
            }
            menus = HoverAndShootMenus(menu, artistic, shots + "/editor-filter-menu.png", saved);
            // Closes the menu, without which the Press below would not come back.
            EndMenu();
        });
    });
    Press(P::kEffect2Id);
    EXPECT_TRUE(saved);
    EXPECT_GE(menus, 2) << "the menu and its open submenu";
}

}  // namespace
