// The tab control from a template, driven by mouse and keys: the parent hears TCN_SELCHANGING (which it may
// refuse) before the change and TCN_SELCHANGE after it, never for SetCurSel.
#include "ControlsTestSupport.h"

#include "platform/window/ControlsTab.h"

namespace {

using TabControlTest = WindowTest;

constexpr int kTabs = 1015;

// Each caller builds the template twice, once for the dialog's constructor and once for
// CreateIndirect, so both must pass the same style.
DialogTemplate TabTemplate(DWORD style = 0) {
    return OneControl(WC_TABCONTROL, kTabs, style, 180, 100);
}

// Holds a live dialog whose tab control has four tabs at indexes 0 to 3, so CentreOf(2) aims at
// "crop". The names and the null tabs pointer are initialised before the constructor body runs,
// which is why the body can use them.
struct TabDialog {
    explicit TabDialog(DWORD style = 0) : dlg(TabTemplate(style)) {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. A failed lookup therefore has to be caught by the test itself, as the
        // first test does with its null check.
        EXPECT_TRUE(dlg.CreateIndirect(TabTemplate(style)));
        tabs = static_cast<CTabCtrl*>(dlg.GetDlgItem(kTabs));
        // Each index equals the number of tabs already present, so every insert appends and the
        // order of the names is kept.
        for (int i = 0; i < 4; ++i)
            tabs->InsertItem(i, names[i]);
        wintest::RunUntilIdle();
    }
    ~TabDialog() { dlg.DestroyWindow(); }
    // Halves the sums of the opposite edges: a tab spanning 10 to 50 across and 0 to 20 down gives
    // (30, 10). The rectangle is asked for anew on every call, so the point stays right after the
    // selection or the style changes.
    POINT CentreOf(int item) const {
        RECT r;
        EXPECT_TRUE(tabs->GetItemRect(item, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    const char* names[4] = {"home", "objects", "crop", "drawing"};
    RecordingDialog dlg;
    CTabCtrl* tabs = nullptr;
};

TEST_F(TabControlTest, ClickAsksThenTellsAndSetCurSelIsSilent) {
    TabDialog t;
    ASSERT_NE(t.tabs, nullptr);
    EXPECT_EQ(t.tabs->GetCurSel(), 0);  // the first tab inserted is selected
    // -2 is neither a tab index nor the -1 that means no selection, so a notification that never
    // arrives fails the checks below.
    int selectionWhileAsked = -2;
    int selectionWhenTold = -2;
    // Reads the selection while the notification is still being handled, which is how the test
    // tells "before" from "after". Returning 0 lets the change go ahead.
    t.dlg.notifyAnswer = [&](NMHDR* h) -> LRESULT {
        if (h->code == TCN_SELCHANGING)
            selectionWhileAsked = t.tabs->GetCurSel();
        if (h->code == TCN_SELCHANGE)
            selectionWhenTold = t.tabs->GetCurSel();
        EXPECT_EQ(h->hwndFrom, static_cast<HWND>(t.tabs));
        return 0;
    };
    wintest::Click(t.tabs, t.CentreOf(2));
    // The whole list is compared, so an extra, missing or swapped notification fails too.
    EXPECT_EQ(t.dlg.Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(t.dlg.heard.front().id, kTabs);
    EXPECT_EQ(selectionWhileAsked, 0);
    EXPECT_EQ(selectionWhenTold, 2);
    // A click on the selected tab changes nothing and says nothing.
    t.dlg.heard.clear();
    wintest::Click(t.tabs, t.CentreOf(2));
    EXPECT_TRUE(t.dlg.Codes(WM_NOTIFY).empty());
    // SetCurSel returns the previous selection, here the 2 left by the click.
    EXPECT_EQ(t.tabs->SetCurSel(1), 2);
    EXPECT_EQ(t.tabs->GetCurSel(), 1);
    EXPECT_TRUE(t.dlg.Codes(WM_NOTIFY).empty());
    // Only 0 to 3 exist. An index out of range returns -1 and leaves tab 1 selected instead of
    // clearing the selection.
    EXPECT_EQ(t.tabs->SetCurSel(9), -1);
    EXPECT_EQ(t.tabs->GetCurSel(), 1);
}

TEST_F(TabControlTest, ParentRefusesTheChange) {
    TabDialog t;
    // A nonzero answer to TCN_SELCHANGING refuses the change; other notifications get 0.
    t.dlg.notifyAnswer = [](NMHDR* h) -> LRESULT { return h->code == TCN_SELCHANGING ? TRUE : 0; };
    wintest::Click(t.tabs, t.CentreOf(3));
    EXPECT_EQ(t.tabs->GetCurSel(), 0);
    // After a refusal TCN_SELCHANGE must not follow, since nothing changed.
    EXPECT_EQ(t.dlg.Codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING}));
}

TEST_F(TabControlTest, ArrowKeysMoveTheSelectionWithinTheTabs) {
    TabDialog t;
    // PressKey is given no target window below, so the control needs the focus first.
    t.tabs->SetFocus();
    struct Case {
        UINT vk;
        int selection;
        bool changed;
    };
    // The rows build on each other, starting from tab 0: Left stays at 0, three Rights reach 3, a
    // fourth Right stays there because the selection does not wrap, and Left goes back to 2.
    // Reordering the rows breaks the expected values.
    const Case cases[] = {
        {VK_LEFT, 0, false}, {VK_RIGHT, 1, true},  {VK_RIGHT, 2, true},
        {VK_RIGHT, 3, true}, {VK_RIGHT, 3, false}, {VK_LEFT, 2, true},
    };
    for (const Case& c : cases) {
        // Clearing first means each row is judged by its own key alone, without what setting the
        // focus or an earlier row caused.
        t.dlg.heard.clear();
        wintest::PressKey(c.vk);
        EXPECT_EQ(t.tabs->GetCurSel(), c.selection) << c.vk;
        // TCN_KEYDOWN is expected for every key, even at either end, and comes before the pair
        // that reports a change.
        std::vector<UINT> expected{TCN_KEYDOWN};
        if (c.changed)
            expected.insert(expected.end(), {TCN_SELCHANGING, TCN_SELCHANGE});
        EXPECT_EQ(t.dlg.Codes(WM_NOTIFY), expected) << c.vk;
    }
}

TEST_F(TabControlTest, InsertAndDeleteKeepTheSelectionOnItsTab) {
    TabDialog t;
    t.tabs->SetCurSel(2);
    struct Case {
        const char* what;
        std::function<void(CTabCtrl*)> act;
        int selection;
        int count;
    };
    // These rows also run on one control, starting with tab 2 of four selected. Inserting at 0
    // shifts the selection to 3, and deleting 0 brings it back to 2. Deleting the selected tab
    // leaves -1 rather than picking a neighbour, and the first tab put into an emptied control is
    // selected again.
    const Case cases[] = {
        {"insert before", [](CTabCtrl* c) { c->InsertItem(0, "new"); }, 3, 5},
        {"insert past the end appends", [](CTabCtrl* c) { EXPECT_EQ(c->InsertItem(99, "last"), 5); }, 3, 6},
        {"delete before", [](CTabCtrl* c) { EXPECT_TRUE(c->DeleteItem(0)); }, 2, 5},
        {"delete after", [](CTabCtrl* c) { EXPECT_TRUE(c->DeleteItem(4)); }, 2, 4},
        {"delete out of range", [](CTabCtrl* c) { EXPECT_FALSE(c->DeleteItem(7)); }, 2, 4},
        {"delete the selected", [](CTabCtrl* c) { EXPECT_TRUE(c->DeleteItem(2)); }, -1, 3},
        {"delete all", [](CTabCtrl* c) { EXPECT_TRUE(c->DeleteAllItems()); }, -1, 0},
        {"first of an empty control", [](CTabCtrl* c) { c->InsertItem(0, "again"); }, 0, 1},
    };
    for (const Case& c : cases) {
        c.act(t.tabs);
        EXPECT_EQ(t.tabs->GetCurSel(), c.selection) << c.what;
        EXPECT_EQ(t.tabs->GetItemCount(), c.count) << c.what;
    }
    // The parent hears nothing across all the steps, not even when the selected tab is deleted.
    EXPECT_TRUE(t.dlg.Codes(WM_NOTIFY).empty());
}

TEST_F(TabControlTest, ItemsKeepTextAndDataAndTruncateIntoSmallBuffers) {
    TabDialog t;
    TCITEM set;
    // The mask names the members that count, so both the number and the text are set in one call.
    set.mask = TCIF_PARAM | TCIF_TEXT;
    set.lParam = 77;
    set.pszText = const_cast<LPSTR>("renamed");
    ASSERT_TRUE(t.tabs->SetItem(1, &set));
    char buffer[5] = "????";
    TCITEM get;
    get.mask = TCIF_PARAM | TCIF_TEXT;
    get.pszText = buffer;
    // The size includes the terminator: 5 bytes hold four characters and a null, so "renamed"
    // comes back as "rena".
    get.cchTextMax = sizeof(buffer);
    ASSERT_TRUE(t.tabs->GetItem(1, &get));
    EXPECT_EQ(get.lParam, 77);
    EXPECT_STREQ(buffer, "rena");
    EXPECT_FALSE(t.tabs->GetItem(4, &get));
    EXPECT_FALSE(t.tabs->GetItem(-1, &get));
    // A negative index is refused, whereas one past the end, such as 99 in the test above,
    // appends.
    EXPECT_EQ(t.tabs->InsertItem(-1, "bad"), -1);
}

TEST_F(TabControlTest, DisplayAreaLiesBelowTheTabsAndAdjustsBack) {
    for (DWORD style : {TCS_TABS, TCS_BOTTOM}) {
        TabDialog t(style);
        RECT client;
        t.tabs->GetClientRect(&client);
        // AdjustRect changes the rectangle in place, so the client rectangle is kept apart for the
        // comparisons.
        RECT display = client;
        t.tabs->AdjustRect(FALSE, &display);
        RECT tab;
        ASSERT_TRUE(t.tabs->GetItemRect(0, &tab));
        EXPECT_GT(display.left, client.left);
        EXPECT_LT(display.right, client.right);
        if (style == TCS_BOTTOM) {
            EXPECT_LE(display.bottom, tab.top);
        } else {
            EXPECT_GE(display.top, tab.bottom);
        }
        EXPECT_LE(display.bottom, client.bottom);
        EXPECT_GE(display.top, client.top);
        // FALSE turned the outer rectangle into the display area; TRUE must undo that exactly, on
        // all four sides.
        RECT window = display;
        t.tabs->AdjustRect(TRUE, &window);
        EXPECT_EQ(window.left, client.left);
        EXPECT_EQ(window.top, client.top);
        EXPECT_EQ(window.right, client.right);
        EXPECT_EQ(window.bottom, client.bottom);
        // The tabs sit side by side, each found by a hit test at its centre.
        for (int i = 0; i < 4; ++i) {
            TCHITTESTINFO hit;
            hit.pt = t.CentreOf(i);
            EXPECT_EQ(t.tabs->HitTest(&hit), i);
            EXPECT_EQ(hit.flags, TCHT_ONITEM);
        }
        TCHITTESTINFO miss;
        // The middle of the display area belongs to no tab, so the hit test gives -1.
        miss.pt = POINT{(display.left + display.right) / 2, (display.top + display.bottom) / 2};
        EXPECT_EQ(t.tabs->HitTest(&miss), -1);
        EXPECT_EQ(miss.flags, TCHT_NOWHERE);
    }
}

TEST_F(TabControlTest, EmptyControlStillHasADisplayArea) {
    // TabDialog would insert four tabs, so this test makes its own dialog and has to destroy it at
    // the end.
    RecordingDialog dlg(TabTemplate());
    ASSERT_TRUE(dlg.CreateIndirect(TabTemplate()));
    auto* tabs = static_cast<CTabCtrl*>(dlg.GetDlgItem(kTabs));
    EXPECT_EQ(tabs->GetCurSel(), -1);
    RECT empty{0, 0, 200, 100};
    tabs->AdjustRect(FALSE, &empty);
    tabs->InsertItem(0, "one");
    RECT filled{0, 0, 200, 100};
    tabs->AdjustRect(FALSE, &filled);
    // The room for the tab row is reserved even without tabs, so a page laid out early does not
    // move when the first tab arrives.
    EXPECT_EQ(empty.top, filled.top);
    EXPECT_GT(empty.top, 0);
    RECT r;
    EXPECT_FALSE(tabs->GetItemRect(1, &r));
    dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(TabControlTest, ClickTakesTheFocusUnlessFocusNever) {
    for (DWORD style : {TCS_TABS, TCS_FOCUSNEVER}) {
        TabDialog t(style);
        t.dlg.SetActiveWindow();
        wintest::Click(t.tabs, t.CentreOf(1));
        EXPECT_EQ(t.tabs->GetCurSel(), 1) << style;
        // Both styles select the clicked tab; only the focus differs.
        EXPECT_EQ(CWnd::GetFocus() == t.tabs, style != TCS_FOCUSNEVER) << style;
    }
}

}  // namespace
