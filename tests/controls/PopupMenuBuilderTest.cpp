// CPopupMenuBuilder: menus built in display order, the chosen id, placement beside an anchor over injected
// work areas, and the picture items drawn by CImageMenu.
#include "ControlsTestSupport.h"

#include "controls/ControlBitmaps.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SizePresets.h"

#include "common/TranslationTable.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/Monitors.h"

#include <functional>

namespace {

// The owner of the menus; owner-drawn items reach their CImageMenu through its default handling.
class MenuOwner : public CWnd {};

// Builds menus and runs them for real inside a modal loop. A test fills a builder and passes a
// driver to TrackDriven, which runs it while the menu is open; the driver clicks or presses
// Escape, and the chosen id comes back as the return value.
class PopupMenuBuilderTest : public ControlTest {
protected:
    void SetUp() override {
        // Injected screens make placement independent of the real monitors. The work area ends at
        // 984, 40 pixels above the bottom of the screen.
        SetScreensForTesting({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}, true}});
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{100, 100, 500, 400}, nullptr, 0));
    }
    void TearDown() override {
        owner.DestroyWindow();
        ClearScreensForTesting();
        ControlTest::TearDown();
    }
    // Tracks with a driver that runs inside the menu loop, handed the root menu's handle.
    int TrackDriven(CPopupMenuBuilder& builder, std::function<void(HMENU)> driver, CWnd* anchor = nullptr) {
        // The handle is read before tracking starts, and is null when the builder has no root
        // menu.
        HMENU root = builder.GetRootMenu() ? builder.GetRootMenu()->m_hMenu : nullptr;
        // The hook stays installed until this function returns, so it covers the whole Track call.
        // Requests other than popup menus take their normal course.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] { driver(root); });
        });
        return anchor ? builder.TrackBeside(anchor, &owner, true) : builder.TrackAtCursor(&owner, true);
    }
    // Works only while the menu is open, since it needs the menu's window. The item's rectangle is
    // in screen coordinates, so its centre is converted to that window's client coordinates before
    // the click. A failed assertion leaves this helper, not the calling test.
    static void ClickItem(HMENU menu, UINT position) {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, position, &r));
        CWnd* window = GetMenuWindow(menu);
        ASSERT_NE(window, nullptr);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        window->ScreenToClient(&p);
        wintest::Click(window, p);
    }

    MenuOwner owner;
};

TEST_F(PopupMenuBuilderTest, ItemsGoIntoTheCurrentMenuInDisplayOrder) {
    CPopupMenuBuilder builder;
    builder.AddItem(1, "Open");
    builder.AddItem(2, "Greyed", false);
    builder.AddSeparator();
    builder.BeginSubmenu("More");
    builder.AddItem(3, "Inner", true, true);
    builder.BeginSubmenu("Deeper", false);
    builder.AddItem(4, "Deepest");
    builder.EndSubmenu();
    builder.EndSubmenu();
    builder.EndSubmenu();  // unbalanced: ignored at the root
    // Landing at root index 4 shows that the extra EndSubmenu left the root as the current menu.
    builder.AddItem(5, "Last");
    builder.AddImageItem(6, CImageBuffer());  // an empty picture adds nothing

    CMenu* root = builder.GetRootMenu();
    ASSERT_NE(root, nullptr);
    // The five are Open, Greyed, the separator, More and Last. Items of the submenus count in
    // their own menus, and the empty picture is not counted.
    ASSERT_EQ(root->GetMenuItemCount(), 5);
    EXPECT_EQ(root->GetMenuItemID(0), 1u);
    // Here 2 is the command id of "Greyed"; as a position it would be the separator.
    EXPECT_TRUE(root->GetMenuState(2, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(root->GetMenuItemID(2), 0u) << "separator";
    EXPECT_EQ(root->GetMenuItemID(4), 5u);
    CMenu* more = root->GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->GetMenuState(3, MF_BYCOMMAND) & MF_CHECKED);
    // "Deeper" is looked up by position, after "Inner" at 0, because it was added without a
    // command id.
    EXPECT_TRUE(more->GetMenuState(1, MF_BYPOSITION) & MF_GRAYED) << "the disabled submenu";
}

TEST_F(PopupMenuBuilderTest, TheChosenIdComesBackAndCancellingGivesZero) {
    CPopupMenuBuilder builder;
    builder.AddItem(10, "First");
    builder.AddItem(11, "Second");
    // ClickItem takes a position, so 1 is the second item, whose id is 11.
    EXPECT_EQ(TrackDriven(builder, [](HMENU root) { ClickItem(root, 1); }), 11);
    CPopupMenuBuilder again;
    again.AddItem(10, "First");
    EXPECT_EQ(TrackDriven(again, [](HMENU) { wintest::PressKey(VK_ESCAPE); }), 0);
    CPopupMenuBuilder empty;
    // No hook is installed for these two calls, so an empty builder has to return zero without any
    // driver to close a menu.
    EXPECT_EQ(empty.TrackAtCursor(&owner), 0);
    EXPECT_EQ(empty.TrackBeside(&owner, &owner), 0);
}

TEST_F(PopupMenuBuilderTest, ADisabledSubmenuCannotBeOpened) {
    CPopupMenuBuilder builder;
    builder.BeginSubmenu("Locked", false);
    builder.AddItem(20, "Inside");
    builder.EndSubmenu();
    builder.AddItem(21, "Outside");
    // The submenu's handle is taken before tracking so the driver can ask whether it has a window,
    // which is how an open menu is recognised.
    HMENU inner = builder.GetRootMenu()->GetSubMenu(0)->m_hMenu;
    // Starts as true so that the test fails if the driver never runs.
    bool opened = true;
    const int chosen = TrackDriven(builder, [&](HMENU root) {
        ClickItem(root, 0);
        wintest::RunUntilIdle();
        opened = GetMenuWindow(inner) != nullptr;
        // If the submenu did open, the first Escape would close it and the second the root, so
        // tracking ends in either case.
        wintest::PressKey(VK_ESCAPE);
        wintest::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(opened);
    EXPECT_EQ(chosen, 0);
}

// The expected point is the menu corner named by the alignment flags. With `beside` false the menu
// hangs below or rises above the anchor's bottom edge; with `beside` true and room below, it
// starts at the anchor's top right corner.
TEST_F(PopupMenuBuilderTest, PlacementBesideAnAnchor) {
    const RECT work{0, 0, 1000, 800};
    struct Case {
        const char* name;
        RECT anchor;
        bool beside;
        POINT point;
        UINT flags;
    };
    // The two threshold cases have 1000 - 890 = 110 and 1000 - 891 = 109 pixels to the right, and
    // one pixel flips the side. Menus that drop below follow another rule: with 700 pixels on the
    // left and 200 on the right, the menu already ends at the anchor's right edge.
    const Case cases[] = {
        {"bottom-right corner opens up and to the left",
         {900, 760, 950, 790},
         false,
         {900, 790},
         TPM_RIGHTALIGN | TPM_BOTTOMALIGN},
        {"near the top drops below at the anchor's left",
         {100, 20, 180, 40},
         false,
         {100, 40},
         TPM_LEFTALIGN | TPM_TOPALIGN},
        {"an anchor starting left of the work area",
         {-30, 20, 60, 40},
         false,
         {0, 40},
         TPM_LEFTALIGN | TPM_TOPALIGN},
        {"more room left drops below ending at the anchor's right",
         {700, 20, 800, 40},
         false,
         {800, 40},
         TPM_RIGHTALIGN | TPM_TOPALIGN},
        {"an anchor past the right edge ends at the work area",
         {900, 20, 1040, 40},
         false,
         {1000, 40},
         TPM_RIGHTALIGN | TPM_TOPALIGN},
        {"exactly 110 pixels to the right stays right",
         {800, 700, 890, 790},
         false,
         {890, 790},
         TPM_LEFTALIGN | TPM_BOTTOMALIGN},
        {"109 pixels to the right goes left",
         {800, 700, 891, 790},
         false,
         {800, 790},
         TPM_RIGHTALIGN | TPM_BOTTOMALIGN},
        {"beside, below the middle", {100, 100, 150, 130}, true, {150, 100}, TPM_LEFTALIGN | TPM_TOPALIGN},
        {"beside, low on the right",
         {920, 700, 960, 730},
         true,
         {920, 730},
         TPM_RIGHTALIGN | TPM_BOTTOMALIGN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PlaceBeside takes plain rectangles, so these cases need neither a window nor a monitor.
        const auto placed = CPopupMenuBuilder::PlaceBeside(c.anchor, work, c.beside);
        EXPECT_EQ(placed.point.x, c.point.x);
        EXPECT_EQ(placed.point.y, c.point.y);
        EXPECT_EQ(placed.flags, c.flags);
    }
}

// The layout set here replaces the fixture's single screen, and TearDown clears it. The anchor
// lies wholly on the second monitor, and its 80 pixels on the right are under the 110 that keep a
// menu on that side.
TEST_F(PopupMenuBuilderTest, TrackBesideUsesTheWorkAreaOfTheAnchorsMonitor) {
    // Two monitors; the second's work area leaves a task bar at its bottom.
    SetScreensForTesting({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}, true},
                          {RECT{1280, 0, 2560, 1024}, RECT{1280, 0, 2560, 900}, false}});
    CWnd anchor;
    ASSERT_TRUE(
        anchor.CreateEx(0, nullptr, "anchor", WS_POPUP | WS_VISIBLE, RECT{2400, 840, 2480, 870}, nullptr, 0));
    CPopupMenuBuilder builder;
    builder.AddItem(1, "One");
    builder.AddItem(2, "Two");
    RECT menuRect{};
    TrackDriven(
        builder,
        [&](HMENU root) {
            // The window exists only while the menu is open, so its rectangle is read before
            // Escape closes it.
            GetMenuWindow(root)->GetWindowRect(&menuRect);
            wintest::PressKey(VK_ESCAPE);
        },
        &anchor);
    // Less room below (30) than above on that monitor, 80 to the right: up and to the left.
    EXPECT_EQ(menuRect.right, 2400);
    EXPECT_EQ(menuRect.bottom, 870);
}

TEST_F(PopupMenuBuilderTest, PictureItemsAreMeasuredAndDrawnByTheirMenu) {
    // The test's check mark is transparent except for a black line in row 8, columns 4 to 11.
    // Centred on an item it crosses the middle, which lets single pixels show whether it was
    // drawn.
    QImage mark(16, 16, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    for (int i = 4; i < 12; ++i)
        mark.setPixelColor(i, 8, QColor(0, 0, 0));
    RegisterBitmapResource(ControlBitmaps::kMenuCheck, mark);
    CImageBuffer picture(30, 20);
    // The wrapper shares the buffer's pixels, so filling this temporary image colours the picture
    // itself.
    picture.WrapAsQImage().fill(QColor(0, 160, 0));
    CPopupMenuBuilder builder;
    builder.AddImageItem(31, picture);
    builder.AddImageItem(32, picture, true, true);
    picture.WrapAsQImage().fill(QColor(255, 0, 0));  // the menu keeps its own copy
    HMENU root = builder.GetRootMenu()->m_hMenu;
    QImage shot;
    RECT first{}, second{};
    const int chosen = TrackDriven(builder, [&](HMENU) {
        ASSERT_TRUE(GetMenuItemRect(nullptr, root, 0, &first));
        ASSERT_TRUE(GetMenuItemRect(nullptr, root, 1, &second));
        CWnd* window = GetMenuWindow(root);
        POINT p{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
        window->ScreenToClient(&p);
        // Moving without clicking selects the item and leaves the menu open, so the highlight can
        // be captured.
        wintest::MouseMove(window, p);  // selects the first item
        // Pending paint work must finish before the grab, or the picture could show the menu
        // before the selection.
        wintest::RunUntilIdle();
        shot = wintest::Grab(window);
        // Item rectangles are in screen coordinates while the grabbed image starts at the client
        // corner. Subtracting that corner's screen position makes them usable as pixel positions
        // in the image.
        CPoint origin(0, 0);
        window->ClientToScreen(&origin);
        OffsetRect(&first, -origin.x, -origin.y);
        OffsetRect(&second, -origin.x, -origin.y);
        wintest::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(chosen, 0);
    // The menu may be wider than the 30 pixel picture, but the height must be exactly the
    // picture's 20.
    EXPECT_EQ(first.right - first.left >= 30, true);
    EXPECT_EQ(first.bottom - first.top, 20);
    const POINT c1{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    const POINT c2{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    // Five pixels below the centre avoids the black line of the check mark, so the picture's own
    // colour shows in both items.
    EXPECT_EQ(shot.pixelColor(c1.x, c1.y + 5), QColor(0, 160, 0));
    EXPECT_EQ(shot.pixelColor(first.left, first.top), SysColour(COLOR_HIGHLIGHT)) << "selected outline";
    EXPECT_EQ(shot.pixelColor(c2.x, c2.y + 5), QColor(0, 160, 0));
    EXPECT_EQ(shot.pixelColor(c2.x, c2.y), QColor(0, 0, 0)) << "the check mark over the picture";
    // The first item was added unchecked, so no line may cross its centre.
    EXPECT_NE(shot.pixelColor(c1.x, c1.y), QColor(0, 0, 0));
}

// ---- Size presets -------------------------------------------------------------------------------

TEST_F(PopupMenuBuilderTest, BuildDpiListMergesTheCurrentValue) {
    const std::vector<int> standard{72,  96,  100, 120, 144, 150, 170, 180,
                                    200, 240, 300, 350, 400, 500, 600, 1200};
    struct Case {
        int current;
        int index;
        int insertedAt;  // -1 when nothing is inserted
    };
    // A value already listed gives its own index, as 300 gives 10. A new one goes in before the
    // next larger: 110 falls between 100 and 120, at index 3. 10240 is the largest accepted;
    // 10241, zero and negatives leave the list alone and give index 0.
    const Case cases[] = {{72, 0, -1},    {300, 10, -1}, {1200, 15, -1}, {110, 3, 3},
                          {50, 0, 0},     {97, 2, 2},    {2400, 16, 16}, {10240, 16, 16},
                          {10241, 0, -1}, {0, 0, -1},    {-5, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        std::vector<int> list;
        EXPECT_EQ(BuildDpiList(list, c.current), c.index);
        std::vector<int> expected = standard;
        if (c.insertedAt >= 0)
            expected.insert(expected.begin() + c.insertedAt, c.current);
        EXPECT_EQ(list, expected);
    }
}

TEST_F(PopupMenuBuilderTest, LimitedPresetsDisableTheLimitAndAboveAndCheckTheCurrent) {
    const int first = GetSizePresetValue(kSizePresetFirstId);
    const int third = GetSizePresetValue(kSizePresetFirstId + 2);
    struct Case {
        int limit;
        int enabled;  // entries enabled from the start of the table
    };
    const int count = GetSizePresetCount();
    // Only entries strictly below the limit stay enabled: a limit equal to the third value leaves
    // two, one more leaves three, and the first value leaves none. Zero and negative limits mean
    // no limit.
    for (const Case& c :
         {Case{0, count}, Case{-1, count}, Case{third, 2}, Case{third + 1, 3}, Case{first, 0}}) {
        SCOPED_TRACE(c.limit);
        CPopupMenuBuilder builder;
        AppendSizePresetItemsLimited(builder, third, c.limit);
        CMenu* root = builder.GetRootMenu();
        ASSERT_EQ(root->GetMenuItemCount(), count);
        for (int i = 0; i < count; ++i) {
            const UINT state = root->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            EXPECT_EQ((state & MF_GRAYED) == 0, i < c.enabled) << i;
            // The current value stays checked even when the limit greys it, as with the limits
            // `third` and `first`.
            EXPECT_EQ((state & MF_CHECKED) != 0, i == 2) << i;
        }
    }
}

TEST_F(PopupMenuBuilderTest, PresetCommandsFollowTheTableInUse) {
    CTranslationTable* table = CTranslationTable::GetInstance(true);
    struct Case {
        bool supplement;
        int count;
    };
    for (const Case& c : {Case{false, 14}, Case{true, 18}}) {
        SCOPED_TRACE(c.supplement);
        // This flag decides which table is in use. Ids run from kSizePresetFirstId, so the id at
        // offset 14 is invalid with 14 entries and valid with 18.
        table->supplementLoaded = c.supplement;
        EXPECT_EQ(GetSizePresetCount(), c.count);
        EXPECT_GT(GetSizePresetValue(kSizePresetFirstId + c.count - 1), 0);
        EXPECT_EQ(GetSizePresetValue(kSizePresetFirstId + c.count), 0);
        EXPECT_EQ(GetSizePresetValue(kSizePresetFirstId - 1), 0);
        // The last command is a valid choice; the one after it is not, even when a hook answers it.
        for (const int answer : {kSizePresetFirstId + c.count - 1, kSizePresetFirstId + c.count}) {
            ScopedModalHook hook([&](const ModalRequest& r) { return ModalAnswer::Answer(answer); });
            // No preset is negative here, so a remaining -7 shows that the variable was not
            // written.
            int value = -7;
            const bool chosen = RunSizePresetMenu(value, &owner, &owner);
            EXPECT_EQ(chosen, answer < kSizePresetFirstId + c.count) << answer;
            EXPECT_EQ(value, chosen ? GetSizePresetValue(answer) : -7) << "written only when chosen";
        }
    }
    // The table is a shared instance, so the flag is put back for the tests that follow.
    table->supplementLoaded = false;
}

TEST_F(PopupMenuBuilderTest, ALimitedPresetMenuGivesBackTheChosenValue) {
    const int count = GetSizePresetCount();
    ScopedModalHook hook([&](const ModalRequest& r) {
        // The builder lives inside the called function, so the menu handle comes from the request.
        // Position 1 holds the second preset, which is enabled because the limit is zero.
        return ModalAnswer::Driven([&] { ClickItem(static_cast<HMENU>(const_cast<void*>(r.object)), 1); });
    });
    int value = 0;
    ASSERT_TRUE(RunSizePresetMenuLimited(value, 0, 0, &owner, &owner));
    EXPECT_EQ(value, GetSizePresetValue(kSizePresetFirstId + 1));
    EXPECT_GT(count, 1);
}

}  // namespace
