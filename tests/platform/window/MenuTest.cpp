// Popup menus: the menu structure, tracking by keys, clicks and the test hook, owner-drawn items and the
// placement inside the work area.
#include "WindowTestSupport.h"

#include "platform/window/Menu.h"
#include "platform/window/Monitors.h"

#include "platform/draw/DC.h"

#include <QImage>

namespace {

// These tests put a six-item popup menu through a modal hook, which either answers in the menu's
// place or runs a driver while the menu is really shown. The fixture fixes the screen size and
// builds the owner and the menu before each test. Track installs the hook and starts tracking; the
// driver then sends keys and clicks, and the outcome comes back as TrackPopupMenu's result or as a
// command posted to the owner. A posted command is seen only after the message loop has run. The
// owner's records pile up during a test, so a test that checks twice clears them in between.
constexpr UINT kOpen = 100, kSave = 101, kGrey = 102, kClose = 103, kSubA = 200, kSubB = 201;

// The owner of the menus: records the menu messages and draws owner-drawn items in a colour per item.
class OwnerWnd : public CWnd {
public:
    std::vector<UINT> commands;
    std::vector<UINT> initPopups;
    std::vector<UINT> selected;  // WM_MENUSELECT's item codes
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    bool drawItems = true;

    // Both records are made before the message goes on to the base class, so recording does not
    // replace the default handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITMENUPOPUP)
            initPopups.push_back(LOWORD(static_cast<std::uintptr_t>(lParam)));
        if (message == WM_MENUSELECT)
            selected.push_back(HIWORD(wParam) == MF_MENU_CLOSED ? 0xFFFF : LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The base class is not called: TRUE reports the command as handled, and only the id in the
    // low word is kept.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) override {
        if (!drawItems)
            return CWnd::OnMeasureItem(id, item);
        // The copy is taken before the size is filled in, so it holds what the menu sent and not
        // the 60 by 30 reply.
        measured.push_back(*item);
        item->itemWidth = 60;
        item->itemHeight = 30;
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override {
        if (!drawItems)
            return CWnd::OnDrawItem(id, item);
        // The copy keeps the hDC pointer as well, but the tests only compare it with null after
        // the drawing is over.
        drawn.push_back(*item);
        // The colour depends on the selection alone, so one pixel of the grabbed menu tells
        // whether an item was last painted as selected.
        const COLORREF colour = (item->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255);
        item->hDC->FillSolidRect(&item->rcItem, colour);
    }
};

// A menu object that measures and draws its own owner-drawn items (reached through the owner's default).
class PictureMenu : public CMenu {
public:
    int measures = 0;
    int draws = 0;
    // The height is taken from the item's own data, so an item appended with 40 must come out 40
    // pixels high. This shows that the data reaches the menu object unchanged.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override {
        ++measures;
        item->itemWidth = 50;
        item->itemHeight = static_cast<UINT>(item->itemData);
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        ++draws;
        item->hDC->FillSolidRect(&item->rcItem, RGB(0, 200, 0));
    }
};

class MenuTest : public WindowTest {
protected:
    void SetUp() override {
        // A single monitor with 40 pixels taken off its bottom: the work area ends at 984 while
        // the screen ends at 1024. The placement tests rely on these numbers, whatever the real
        // screen is.
        SetScreensForTesting({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}, true}});
        ASSERT_TRUE(CreateTopLevel(owner, 100, 100, 400, 300));
        // Open, Save, separator, a greyed item, a submenu with two items, Close.
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(sub.CreatePopupMenu());
        sub.AppendMenu(MF_STRING, kSubA, "Sub &A");
        sub.AppendMenu(MF_STRING, kSubB, "Sub &B");
        menu.AppendMenu(MF_STRING, kOpen, "&Open\tCtrl+O");
        menu.AppendMenu(MF_STRING | MF_CHECKED, kSave, "&Save");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, kGrey, "&Greyed");
        // The submenu's handle travels in the id parameter. It lands at position 4, which many
        // tests use directly, so adding an item before it would shift them all.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "Mo&re");
        menu.AppendMenu(MF_STRING, kClose, "&Close");
        // Without the detach, the end of `sub` would destroy a menu that `menu` also destroys.
        sub.Detach();  // the menu owns it now
    }
    void TearDown() override {
        // One test has already destroyed the menu by the time this runs, so the call is then made
        // on an object without a handle.
        menu.DestroyMenu();
        owner.DestroyWindow();
        ClearScreensForTesting();
        WindowTest::TearDown();
    }
    // Clicks item `position` of `m` while it is shown.
    static void ClickItem(HMENU m, UINT position, wintest::Button button = wintest::Button::Left) {
        // The item's rectangle comes in screen coordinates, while the click is given in client
        // coordinates of the popup's window, hence the conversion of the centre point.
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(nullptr, m, position, &r));
        CWnd* window = GetMenuWindow(m);
        // A failed assertion leaves only this helper. The driver that called it goes on with its
        // next step.
        ASSERT_NE(window, nullptr);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        window->ScreenToClient(&p);
        wintest::Click(window, p, button);
    }
    // Moves the mouse to the item's centre without a button. The menu must be shown, as its window
    // is used directly.
    static void HoverItem(HMENU m, UINT position) {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(nullptr, m, position, &r));
        CWnd* window = GetMenuWindow(m);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        window->ScreenToClient(&p);
        wintest::MouseMove(window, p);
    }
    // Shows `menu` and runs `driver` while tracking is in progress. The result is the chosen id,
    // or 0 when dismissed, with TPM_RETURNCMD; without that flag it is TRUE or FALSE. The hook
    // lasts only for this call.
    UINT Track(std::function<void()> driver, UINT flags = TPM_RETURNCMD, int x = 200, int y = 200) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            // Any other kind of modal request takes its normal course, so the driver runs for the
            // popup menu only.
            if (r.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven(driver);
        });
        return static_cast<UINT>(menu.TrackPopupMenu(flags, x, y, &owner));
    }

    OwnerWnd owner;
    CMenu menu;
    CMenu sub;
};

// The steps build on each other: each block works on the menu as the block before left it, so
// their order matters.
TEST_F(MenuTest, ItemsAreEditedByCommandAndByPosition) {
    EXPECT_EQ(menu.GetMenuItemCount(), 6);
    EXPECT_EQ(menu.GetMenuItemID(0), kOpen);
    EXPECT_EQ(menu.GetMenuItemID(2), 0u);                     // separator
    EXPECT_EQ(menu.GetMenuItemID(4), static_cast<UINT>(-1));  // submenu
    // A position past the end gives the same -1 as a submenu, so the id alone does not tell the
    // two apart.
    EXPECT_EQ(menu.GetMenuItemID(9), static_cast<UINT>(-1));
    std::string text;
    menu.GetMenuString(kSubB, text, MF_BYCOMMAND);  // found through the submenu
    EXPECT_EQ(text, "Sub &B");
    char small[4];
    // Four bytes hold three characters and the terminator, so the text is cut to "&Op". The result
    // counts the characters without the terminator.
    EXPECT_EQ(menu.GetMenuString(0, small, sizeof small, MF_BYPOSITION), 3);
    EXPECT_STREQ(small, "&Op");

    // The result is the state before the call. Save was appended checked, so unchecking it returns
    // MF_CHECKED.
    EXPECT_EQ(menu.CheckMenuItem(kSave, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(kSave, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.EnableMenuItem(kGrey, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    // An unknown id gives -1, which differs from 0, the former state of an enabled item.
    EXPECT_EQ(menu.EnableMenuItem(999, MF_GRAYED), static_cast<UINT>(-1));
    // For a submenu the item count sits above the low byte of the state, so shifting by 8 leaves
    // 2.
    EXPECT_EQ(menu.GetMenuState(4, MF_BYPOSITION) >> 8, 2u);  // the submenu's item count

    ASSERT_TRUE(menu.CheckMenuRadioItem(kOpen, kSave, kOpen, MF_BYCOMMAND));
    EXPECT_NE(menu.GetMenuState(kOpen, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(kSave, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // The new item goes in front of Close, which was at position 5. It takes that position and
    // Close moves to 6.
    ASSERT_TRUE(menu.InsertMenu(kClose, MF_BYCOMMAND | MF_STRING, 150, "Before close"));
    EXPECT_EQ(menu.GetMenuItemID(5), 150u);
    // The item is changed in place: the id turns from 150 into 151 and the position stays 5.
    ASSERT_TRUE(menu.ModifyMenu(150, MF_BYCOMMAND | MF_STRING, 151, "Changed"));
    EXPECT_EQ(menu.GetMenuItemID(5), 151u);

    // RemoveMenu keeps the submenu alive, DeleteMenu destroys it.
    HMENU popup = menu.GetSubMenu(4)->m_hMenu;
    // The handle had to be read first, because after the removal position 4 belongs to another
    // item.
    ASSERT_TRUE(menu.RemoveMenu(4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(popup));
    // Appending the popup again makes the menu its owner once more, which is why the deletion that
    // follows destroys it.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Again"));
    ASSERT_TRUE(menu.DeleteMenu(static_cast<UINT>(menu.GetMenuItemCount() - 1), MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(popup));

    // A menu cannot hold itself, and dead handles answer as dead.
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(menu.m_hMenu), "Self"));
    // The free function is used here, so no CMenu object holds this handle and it can be queried
    // after its end.
    HMENU dead = ::CreatePopupMenu();
    ::DestroyMenu(dead);
    EXPECT_EQ(GetMenuItemCount(dead), -1);
    EXPECT_FALSE(AppendMenu(dead, MF_STRING, 1, "x"));
    EXPECT_EQ(GetSubMenu(dead, 0), nullptr);
}

TEST_F(MenuTest, DestroyingAMenuDestroysItsSubmenus) {
    // The handle is fetched while the menu still exists, since a destroyed menu can no longer be
    // asked for its submenu.
    HMENU popup = GetSubMenu(menu, 4);
    ASSERT_TRUE(IsMenu(popup));
    ASSERT_TRUE(menu.DestroyMenu());
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_EQ(menu.m_hMenu, nullptr);

    // The object's end destroys its menu unless it was detached.
    HMENU kept = nullptr;
    // Three handles outlive the block below. `kept` is detached, `gone` still belongs to its
    // object, and `inner` is reached only as the submenu of `gone`.
    HMENU gone = nullptr;
    HMENU inner = ::CreatePopupMenu();
    {
        CMenu a, b;
        a.CreatePopupMenu();
        b.CreatePopupMenu();
        b.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Inner");
        // Detach takes the handle away from `a`, whereas the next line merely copies the one `b`
        // still owns.
        kept = a.Detach();
        gone = b.m_hMenu;
    }
    EXPECT_TRUE(IsMenu(kept));
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(IsMenu(inner));
    ::DestroyMenu(kept);
}

TEST_F(MenuTest, TheHookAnswersWithACommand) {
    // `answer` is the id the hook gives in place of a user. `returned` is an id with TPM_RETURNCMD
    // and a truth value otherwise, and `posted` lists the commands the owner receives once the
    // loop runs.
    struct Case {
        UINT flags;
        INT_PTR answer;
        BOOL returned;
        std::vector<UINT> posted;
    };
    const Case cases[] = {
        {TPM_RETURNCMD, kSubA, kSubA, {}},      // an item of the submenu
        {TPM_RETURNCMD, kGrey, 0, {}},          // a greyed item cannot be chosen
        {TPM_RETURNCMD, 4242, 0, {}},           // nor one the menu does not hold
        {TPM_LEFTALIGN, kSave, TRUE, {kSave}},  // posted to the owner
        {TPM_NONOTIFY, kSave, TRUE, {}},        // chosen, but nothing posted
        {TPM_LEFTALIGN, 0, FALSE, {}},          // dismissed
    };
    for (const Case& c : cases) {
        // The owner lives through the whole table, so commands of the case before must go.
        owner.commands.clear();
        std::string description;
        ScopedModalHook hook([&](const ModalRequest& r) {
            description = r.text;
            EXPECT_EQ(r.kind, ModalKind::PopupMenu);
            EXPECT_EQ(r.window, &owner);
            EXPECT_EQ(r.type, c.flags);
            return ModalAnswer::Answer(c.answer);
        });
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 10, 10, &owner), c.returned) << c.answer;
        // A posted command reaches the owner only through the loop. Comparing before this call
        // would find the list empty.
        wintest::RunUntilIdle();
        EXPECT_EQ(owner.commands, c.posted) << c.answer;
        // The hook's text has one line per item, with a dash for the separator and two spaces
        // before the items of the submenu.
        EXPECT_EQ(description, "&Open\tCtrl+O\n&Save\n-\n&Greyed\nMo&re\n  Sub &A\n  Sub &B\n&Close\n");
    }
}

TEST_F(MenuTest, KeysNavigateAndChoose) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        UINT result;
    };
    // With nothing highlighted, Down starts at the first item and Up at the last. For "into the
    // submenu", Up reaches Close, Up reaches More, Right opens it with Sub A highlighted, Down
    // moves to Sub B and Enter returns 201. In the last case Esc leaves More highlighted in the
    // parent, so Down and Enter choose Close.
    const Case cases[] = {
        {"down enter", {VK_DOWN, VK_RETURN}, kOpen},
        {"skips the separator", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 0},  // lands on the greyed item
        {"up wraps to the end", {VK_UP, VK_RETURN}, kClose},
        {"into the submenu", {VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, kSubB},
        {"left closes the submenu", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, kClose},
        {"esc dismisses", {VK_DOWN, VK_ESCAPE}, 0},
        {"esc closes only the submenu", {VK_END, VK_UP, VK_RETURN, VK_ESCAPE, VK_DOWN, VK_RETURN}, kClose},
    };
    for (const Case& c : cases) {
        bool stillOpenAfterKeys = false;
        const UINT result = Track([&] {
            for (UINT vk : c.keys)
                wintest::PressKey(vk);
            // The menu's window is null once a choice or Esc has ended the tracking, so the extra
            // Esc is sent only to a menu that is still up.
            stillOpenAfterKeys = GetMenuWindow(menu) != nullptr;
            if (stillOpenAfterKeys)
                wintest::PressKey(VK_ESCAPE);  // a greyed Enter leaves the menu open
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(GetMenuWindow(menu), nullptr) << c.name;
    }
}

// A single letter is enough: S chooses Save at once, while r opens the submenu and b then chooses
// inside it.
TEST_F(MenuTest, MnemonicsChooseAndOpen) {
    EXPECT_EQ(Track([] { wintest::PressKey('S'); }), kSave);
    EXPECT_EQ(Track([] {
                  // The focus is asked for again before each letter, as the submenu opens between
                  // the two.
                  wintest::TypeText(CWnd::GetFocus(), "r");
                  wintest::TypeText(CWnd::GetFocus(), "b");
              }),
              kSubB);
}

TEST_F(MenuTest, ClicksChooseThroughTheRealEventPath) {
    EXPECT_EQ(Track([&] { ClickItem(menu, 1); }), kSave);
    // The right button chooses only with TPM_RIGHTBUTTON.
    EXPECT_EQ(Track([&] { ClickItem(menu, 0, wintest::Button::Right); }, TPM_RETURNCMD | TPM_RIGHTBUTTON),
              kOpen);
    // Without the flag the right click leaves the menu open, so Esc is needed to end the tracking,
    // and the result is 0.
    EXPECT_EQ(Track([&] {
                  ClickItem(menu, 0, wintest::Button::Right);
                  EXPECT_NE(GetMenuWindow(menu), nullptr);
                  wintest::PressKey(VK_ESCAPE);
              }),
              0u);
    // A greyed item and a separator do nothing; a click outside dismisses.
    EXPECT_EQ(Track([&] {
                  ClickItem(menu, 3);
                  ClickItem(menu, 2);
                  EXPECT_NE(GetMenuWindow(menu), nullptr);
                  // The point lies near the owner's bottom right corner, away from the menu opened
                  // at (200, 200).
                  wintest::Click(&owner, POINT{390, 290});
              }),
              0u);
    // Hovering the popup item opens the submenu, whose item is clicked.
    HMENU popup = GetSubMenu(menu, 4);
    EXPECT_EQ(Track([&] {
                  HoverItem(menu, 4);
                  // The submenu has a window only after the hover has opened it, and ClickItem
                  // needs that window.
                  ASSERT_NE(GetMenuWindow(popup), nullptr);
                  ClickItem(popup, 0);
              }),
              kSubA);
}

TEST_F(MenuTest, AGreyedSubmenuCannotBeOpened) {
    // The item is addressed by position because a submenu has no command id to look for.
    menu.EnableMenuItem(4, MF_BYPOSITION | MF_GRAYED);
    HMENU popup = GetSubMenu(menu, 4);
    // Starts as true so that the test fails if the driver never runs.
    bool opened = true;
    EXPECT_EQ(Track([&] {
                  // Hover, click, Right and Enter are each tried on the greyed item. None may open
                  // it or end the tracking, so the final Esc still finds the menu open.
                  HoverItem(menu, 4);
                  ClickItem(menu, 4);
                  wintest::PressKey(VK_RIGHT);
                  wintest::PressKey(VK_RETURN);
                  opened = GetMenuWindow(popup) != nullptr;
                  wintest::PressKey(VK_ESCAPE);
              }),
              0u);
    EXPECT_FALSE(opened);
    // Nor can the hook choose through it.
    ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Answer(kSubA); });
    // The same answer returns the submenu's item when its parent is enabled, so the 0 comes from
    // the greyed parent.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
}

TEST_F(MenuTest, WithoutReturnCmdTheChoiceIsPosted) {
    owner.initPopups.clear();
    owner.selected.clear();
    // Without TPM_RETURNCMD the result only says that something was chosen. End highlights Close,
    // Up moves to More, Right opens it on Sub A and Enter chooses that.
    const BOOL chosen = static_cast<BOOL>(Track(
        [&] {
            wintest::PressKey(VK_END);
            wintest::PressKey(VK_UP);
            wintest::PressKey(VK_RIGHT);
            wintest::PressKey(VK_RETURN);
        },
        TPM_LEFTALIGN));
    EXPECT_EQ(chosen, TRUE);
    EXPECT_TRUE(owner.commands.empty());  // posted, not sent
    wintest::RunUntilIdle();
    EXPECT_EQ(owner.commands, std::vector<UINT>{kSubA});
    EXPECT_EQ(owner.initPopups, (std::vector<UINT>{0, 4}));  // the root, then the submenu at position 4
    ASSERT_FALSE(owner.selected.empty());
    // End was the first key, so Close is the first item reported.
    EXPECT_EQ(owner.selected.front(), kClose);
    EXPECT_EQ(owner.selected.back(), 0xFFFFu);  // the menu closed

    // TPM_NONOTIFY: no messages at all.
    owner.initPopups.clear();
    owner.selected.clear();
    // Esc alone is enough here, since merely opening the root menu would otherwise be reported to
    // the owner.
    Track([] { wintest::PressKey(VK_ESCAPE); }, TPM_NONOTIFY | TPM_RETURNCMD);
    EXPECT_TRUE(owner.initPopups.empty());
    EXPECT_TRUE(owner.selected.empty());
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    CMenu pictures;
    ASSERT_TRUE(pictures.CreatePopupMenu());
    // The items carry the addresses of these elements, and the test later compares the address
    // itself, not the number stored there.
    static const int data[3] = {1, 2, 3};
    pictures.AppendMenu(MF_OWNERDRAW, 300, &data[0]);
    pictures.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 301, &data[1]);
    pictures.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 302, &data[2]);
    owner.measured.clear();
    owner.drawn.clear();
    QImage shown;
    RECT second{};
    // Track works on the fixture's `menu` only, so a test with a menu of its own installs its own
    // hook.
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            wintest::PressKey(VK_DOWN);
            wintest::PressKey(VK_DOWN);
            // The loop runs before the grab so that the repaint after the two keys is in the
            // picture.
            wintest::RunUntilIdle();
            CWnd* window = GetMenuWindow(pictures);
            shown = wintest::Grab(window);
            GetMenuItemRect(nullptr, pictures, 1, &second);
            // The rectangle is turned from screen into window coordinates while the window exists,
            // so that it can address pixels of the grabbed image.
            window->ScreenToClient(&second);
            wintest::PressKey(VK_DOWN);
            wintest::PressKey(VK_RETURN);
        });
    });
    EXPECT_EQ(pictures.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner), 302);

    // Three items give three records, so each was measured once.
    ASSERT_EQ(owner.measured.size(), 3u);
    EXPECT_EQ(owner.measured[1].CtlType, ODT_MENU);
    EXPECT_EQ(owner.measured[1].itemID, 301u);
    EXPECT_EQ(owner.measured[1].itemData, reinterpret_cast<ULONG_PTR>(&data[1]));
    EXPECT_EQ(second.bottom - second.top, 30);  // the measured height
    EXPECT_GE(second.right - second.left, 60);

    // The states the owner was told, item by item, and what the menu then showed.
    auto statesOf = [&](UINT id) {
        // An item is drawn several times as the highlight moves, so the states of all its drawings
        // are combined. Item 301 is drawn selected only after the second Down.
        UINT all = 0;
        for (const DRAWITEMSTRUCT& d : owner.drawn)
            if (d.itemID == id) {
                EXPECT_EQ(d.CtlType, ODT_MENU);
                EXPECT_NE(d.hDC, nullptr);
                all |= d.itemState;
            }
        return all;
    };
    EXPECT_NE(statesOf(301) & ODS_GRAYED, 0u);
    EXPECT_NE(statesOf(301) & ODS_SELECTED, 0u);  // the greyed item can be highlighted by keys
    EXPECT_NE(statesOf(302) & ODS_CHECKED, 0u);
    // As the states are combined, this shows that no drawing of item 300 was greyed or checked.
    EXPECT_EQ(statesOf(300) & (ODS_GRAYED | ODS_CHECKED), 0u);
    ASSERT_FALSE(shown.isNull());
    const QPoint inSecond((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    // Five pixels above the second item's top lies inside the first item, which is 30 high. It
    // must be blue again although the first Down had highlighted it.
    const QPoint inFirst(inSecond.x(), second.top - 5);
    EXPECT_EQ(shown.pixelColor(inSecond), QColor(255, 0, 0));  // selected
    EXPECT_EQ(shown.pixelColor(inFirst), QColor(0, 0, 255));
    pictures.DestroyMenu();
}

TEST_F(MenuTest, TheOwnersDefaultHandsOwnerDrawingToTheMenuObject) {
    // The owner now passes both requests to its base class, which has to find the menu object by
    // itself.
    owner.drawItems = false;
    PictureMenu pictures;
    ASSERT_TRUE(pictures.CreatePopupMenu());
    // The pointer is only a carrier for the number 24, which MeasureItem turns into the height. It
    // is never followed.
    pictures.AppendMenu(MF_OWNERDRAW, 310, reinterpret_cast<const void*>(std::uintptr_t{24}));
    pictures.AppendMenu(MF_OWNERDRAW, 311, reinterpret_cast<const void*>(std::uintptr_t{40}));
    RECT r{};
    QImage shown;
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            wintest::RunUntilIdle();
            GetMenuItemRect(nullptr, pictures, 1, &r);
            CWnd* window = GetMenuWindow(pictures);
            shown = wintest::Grab(window);
            window->ScreenToClient(&r);
            wintest::PressKey(VK_ESCAPE);
        });
    });
    EXPECT_EQ(pictures.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner), 0);
    // Measuring happens once for each of the two items, while drawing may repeat, hence the exact
    // count here and the lower bound below.
    EXPECT_EQ(pictures.measures, 2);
    EXPECT_GE(pictures.draws, 2);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_EQ(shown.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2), QColor(0, 200, 0));
    pictures.DestroyMenu();
}

TEST_F(MenuTest, PlacementStaysInsideTheWorkArea) {
    // Work area (0, 0, 1280, 984).
    struct Case {
        const char* name;
        UINT flags;
        POINT at;
        bool checkLeft;
        int left;  // expected left edge, or right edge when !checkLeft
        bool checkTop;
        int top;  // expected top edge, or bottom edge when !checkTop
    };
    // A menu that does not fit flips around its point before it is merely pushed back: at x 1270
    // its right edge lands on 1270, not on 1280. A point beyond the work area is brought to its
    // border, so (5000, 5000) ends with the right edge at 1280 and the bottom at 984.
    const Case cases[] = {
        {"plain", TPM_LEFTALIGN | TPM_TOPALIGN, {200, 200}, true, 200, true, 200},
        {"right edge flips left", TPM_LEFTALIGN, {1270, 200}, false, 1270, true, 200},
        {"bottom edge flips up", TPM_TOPALIGN, {200, 980}, true, 200, false, 980},
        {"right aligned", TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {600, 600}, false, 600, false, 600},
        {"right aligned at the left edge flips right", TPM_RIGHTALIGN, {10, 200}, true, 10, true, 200},
        {"beyond the monitor is clamped", TPM_LEFTALIGN, {-300, -300}, true, 0, true, 0},
        {"past the bottom right corner", TPM_LEFTALIGN, {5000, 5000}, false, 1280, false, 984},
    };
    for (const Case& c : cases) {
        RECT frame{};
        Track(
            [&] {
                // The frame is read inside the driver because the window is gone when Track
                // returns.
                GetMenuWindow(menu)->GetWindowRect(&frame);
                wintest::PressKey(VK_ESCAPE);
            },
            c.flags | TPM_RETURNCMD, c.at.x, c.at.y);
        EXPECT_EQ(c.checkLeft ? frame.left : frame.right, c.left) << c.name;
        EXPECT_EQ(c.checkTop ? frame.top : frame.bottom, c.top) << c.name;
        EXPECT_GE(frame.left, 0) << c.name;
        EXPECT_LE(frame.bottom, 984) << c.name;
    }
}

TEST_F(MenuTest, ExclusionRectangleAndSubmenusNearTheEdge) {
    TPMPARAMS params;
    // The point (200, 200) lies inside this rectangle, so the menu has to move. With TPM_VERTICAL
    // it goes down to 250 and keeps its left edge; without it, it goes right to 400 instead.
    params.rcExclude = RECT{150, 150, 400, 250};
    RECT frame{};
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            GetMenuWindow(menu)->GetWindowRect(&frame);
            wintest::PressKey(VK_ESCAPE);
        });
    });
    menu.TrackPopupMenuEx(TPM_RETURNCMD | TPM_VERTICAL, 200, 200, &owner, &params);
    EXPECT_EQ(frame.top, 250);  // below the excluded band
    EXPECT_EQ(frame.left, 200);
    menu.TrackPopupMenuEx(TPM_RETURNCMD, 200, 200, &owner, &params);
    EXPECT_EQ(frame.left, 400);  // beside it
    ClearModalHook();

    // A submenu opened near the right edge opens to the left of its parent.
    RECT parent{}, child{};
    Track(
        [&] {
            wintest::PressKey(VK_UP);
            wintest::PressKey(VK_UP);
            wintest::PressKey(VK_RIGHT);
            GetMenuWindow(menu)->GetWindowRect(&parent);
            CWnd* subWindow = GetMenuWindow(GetSubMenu(menu, 4));
            ASSERT_NE(subWindow, nullptr);
            subWindow->GetWindowRect(&child);
            // The first Esc closes only the submenu and the second one the root.
            wintest::PressKey(VK_ESCAPE);
            wintest::PressKey(VK_ESCAPE);
        },
        TPM_RETURNCMD, 1275, 100);
    // Opened at x 1275, the root flips and leaves just a few pixels to its right, so the submenu's
    // right edge meets the root's left edge.
    EXPECT_EQ(child.right, parent.left);
    EXPECT_GE(child.left, 0);
}

TEST_F(MenuTest, AnEmptyMenuShowsNothing) {
    CMenu empty;
    ASSERT_TRUE(empty.CreatePopupMenu());
    bool asked = false;
    ScopedModalHook hook([&](const ModalRequest&) {
        asked = true;
        return ModalAnswer::Answer(1);
    });
    // The hook would have answered 1, so the 0 shows that it was never consulted for an empty
    // menu.
    EXPECT_EQ(empty.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
    EXPECT_FALSE(asked);
    empty.DestroyMenu();
    // An object without a menu gives the same 0 as an empty one.
    EXPECT_EQ(empty.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
}

}  // namespace
