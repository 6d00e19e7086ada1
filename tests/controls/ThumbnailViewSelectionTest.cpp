// CThumbnailView: the selection rules for clicks and keys, the rubber band, reordering by dragging, rename by
// a caption click, and the events each sends.
#include "ThumbnailViewTestSupport.h"

#include <QColor>
#include <QImage>

namespace {

using viewtest::ThumbnailViewTest;
using Sel = std::vector<int>;
constexpr const char* kChanged = CThumbnailView::kSelectionChanged;

// A 3-column grid of `count` items without captions: cell i covers content x 15 + 105c .. 105 + 105c.
class ThumbnailViewSelectionTest : public ThumbnailViewTest {
protected:
    // ASSERT_EQ inside a helper returns from the helper alone, so after a failure here the calling
    // test still runs on. The item numbers in the tables rest on three columns: at a pitch of 105
    // pixels, a view 400 wide fits three beside a scroll bar.
    void Grid(int count, int height = 400) {
        MakeView(400, height);
        Fill(count);
        ASSERT_EQ(view.GetColumns(), 3);
    }
};

// The order inside a selection is part of the check. The first entry is the anchor that Shift
// extends from, and Ctrl appends at the end. Shift+click on 2 with {5} selected gives {5, 2, 3,
// 4}: the anchor, then the rest of the range ascending. With {5, 1} and a click on 7, item 1 drops
// out, because the range is built anew from anchor 5.
TEST_F(ThumbnailViewSelectionTest, ClicksFollowTheSelectionRules) {
    enum class Where { Item, Empty };
    struct Case {
        const char* name;
        Sel start;
        bool single;
        Where where;
        // Not read when the click goes to empty space.
        int item;
        wintest::Button button;
        UINT modifiers;
        Sel expected;
        int changes;  // SelectionChanged events
    };
    using wintest::Button;
    // A click on empty space is a rubber band of no size, which is why it clears {1, 2} with one
    // event. A zero in the last column goes with the rows whose selection ends as it began.
    const Case cases[] = {
        {"click selects one", {}, false, Where::Item, 4, Button::Left, wintest::kNone, {4}, 1},
        {"click on the only selected item", {4}, false, Where::Item, 4, Button::Left, wintest::kNone, {4}, 0},
        {"click replaces a group", {1, 2}, false, Where::Item, 5, Button::Left, wintest::kNone, {5}, 1},
        {"ctrl adds", {4}, false, Where::Item, 2, Button::Left, wintest::kCtrl, {4, 2}, 1},
        {"ctrl on a selected item removes it",
         {4, 2},
         false,
         Where::Item,
         4,
         Button::Left,
         wintest::kCtrl,
         {2},
         1},
        {"ctrl and shift change nothing",
         {4},
         false,
         Where::Item,
         7,
         Button::Left,
         wintest::kCtrl | wintest::kShift,
         {4},
         0},
        {"shift before the anchor",
         {5},
         false,
         Where::Item,
         2,
         Button::Left,
         wintest::kShift,
         {5, 2, 3, 4},
         1},
        {"shift keeps only the anchor",
         {5, 1},
         false,
         Where::Item,
         7,
         Button::Left,
         wintest::kShift,
         {5, 6, 7},
         1},
        {"shift without a selection", {}, false, Where::Item, 3, Button::Left, wintest::kShift, {3}, 1},
        {"empty space clears by the band",
         {1, 2},
         false,
         Where::Empty,
         0,
         Button::Left,
         wintest::kNone,
         {},
         1},
        {"single: click selects", {}, true, Where::Item, 3, Button::Left, wintest::kNone, {3}, 1},
        {"single: same item again", {3}, true, Where::Item, 3, Button::Left, wintest::kNone, {3}, 0},
        {"single: ctrl still selects one", {3}, true, Where::Item, 5, Button::Left, wintest::kCtrl, {5}, 1},
        {"single: empty space clears", {3}, true, Where::Empty, 0, Button::Left, wintest::kNone, {}, 1},
        {"right click on an unselected item",
         {1, 2},
         false,
         Where::Item,
         6,
         Button::Right,
         wintest::kNone,
         {6},
         1},
        {"right click keeps a group",
         {1, 2},
         false,
         Where::Item,
         2,
         Button::Right,
         wintest::kNone,
         {1, 2},
         0},
        {"right click with ctrl does nothing",
         {1},
         false,
         Where::Item,
         6,
         Button::Right,
         wintest::kCtrl,
         {1},
         0},
        {"right click on empty space", {1}, false, Where::Empty, 0, Button::Right, wintest::kNone, {1}, 0},
    };
    Grid(9);
    // The right-click rows are about the selection, so the context menu is kept out of them.
    view.contextMenuEnabled = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.singleSelect = c.single;
        Select(c.start);
        // Drops what the previous row's click sent; the counts below are for one click.
        events.events.clear();
        // Cell 0 starts at (15, 15), so (5, 5) lies in the margin. Nine items are 330 pixels high
        // and the view is 400, so nothing is scrolled and content and client points agree.
        const POINT at = c.where == Where::Item ? Centre(c.item) : POINT{5, 5};
        wintest::Click(&view, at, c.button, c.modifiers);
        EXPECT_EQ(Selection(), c.expected);
        EXPECT_EQ(events.Count(kChanged), c.changes);
        // Neighbouring rows may click the same spot, as the first two do on item 4, and two such
        // single clicks must not be taken for a double click.
        EXPECT_EQ(events.Count(CThumbnailView::kItemDoubleClicked), 0);
        EXPECT_FALSE(view.IsRubberBandActive());
    }
}

// Here the last entry of a selection is the item the keys move from, and the first is the anchor
// for Shift. With {7, 6}, Shift+Up goes from 6 to 3 and the range grows to {7, 6, 5, 4, 3}, so the
// next key would go on from 3. A plain key leaves one item selected: {0, 4} and Right give {5}.
TEST_F(ThumbnailViewSelectionTest, KeysMoveTheCurrentItem) {
    struct Case {
        const char* name;
        Sel start;
        bool single;
        UINT key;
        UINT modifiers;
        Sel expected;
    };
    // 8 items: rows 0 1 2 / 3 4 5 / 6 7; three rows fit.
    const Case cases[] = {
        {"right at the end of a row", {2}, false, VK_RIGHT, wintest::kNone, {3}},
        {"right on the last item", {7}, false, VK_RIGHT, wintest::kNone, {7}},
        {"left at the start of a row", {3}, false, VK_LEFT, wintest::kNone, {2}},
        {"left on the first item", {0}, false, VK_LEFT, wintest::kNone, {0}},
        {"down onto a missing item", {5}, false, VK_DOWN, wintest::kNone, {5}},
        {"down", {4}, false, VK_DOWN, wintest::kNone, {7}},
        {"up in the first row", {1}, false, VK_UP, wintest::kNone, {1}},
        {"page down past the end", {0}, false, VK_NEXT, wintest::kNone, {7}},
        {"page up", {7}, false, VK_PRIOR, wintest::kNone, {1}},
        {"home", {5}, false, VK_HOME, wintest::kNone, {0}},
        {"end", {0}, false, VK_END, wintest::kNone, {7}},
        {"the last entry is the current item", {0, 4}, false, VK_RIGHT, wintest::kNone, {5}},
        {"shift extends from the anchor", {5}, false, VK_RIGHT, wintest::kShift, {5, 6}},
        {"shift back past the anchor", {4}, false, VK_LEFT, wintest::kShift, {4, 3}},
        {"shift keeps the anchor first", {7, 6}, false, VK_UP, wintest::kShift, {7, 6, 5, 4, 3}},
        {"single: shift moves only", {5}, true, VK_RIGHT, wintest::kShift, {6}},
        {"no selection starts at the first item", {}, false, VK_END, wintest::kNone, {0}},
        {"ctrl+A selects everything", {3}, false, 'A', wintest::kCtrl, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"ctrl+A in a single-selection view", {3}, true, 'A', wintest::kCtrl, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"A alone does nothing", {3}, false, 'A', wintest::kNone, {3}},
    };
    Grid(8);
    // The paging rows depend on the three visible rows. Page down from 0 ends on the last item, 7,
    // and not on 6 in its own column, while page up from 7 keeps the column and ends on 1.
    ASSERT_EQ(view.GetRows(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.singleSelect = c.single;
        Select(c.start);
        events.events.clear();
        wintest::PressKey(c.key, c.modifiers, &view);
        EXPECT_EQ(Selection(), c.expected);
        // One event goes out when the key changed the selection and none when it did not, as for
        // Right on the last item. The comparison includes the order of the entries.
        EXPECT_EQ(events.Count(kChanged), Selection() != c.start ? 1 : 0);
    }
    // Ctrl+A again on everything sends nothing.
    Select({0, 1, 2, 3, 4, 5, 6, 7});
    // Clears the events of the table's last rows, because the check below expects no event of any
    // kind.
    events.events.clear();
    wintest::PressKey('A', wintest::kCtrl, &view);
    EXPECT_TRUE(events.events.empty());
}

// With the grid filled column by column, Up and Down step by one item and Left and Right by a
// whole column of two. Down from 1 stays put at the foot of its column instead of going on to 2,
// unlike Right at the end of a row in the vertical layout. Right from 5 would need item 7, which
// does not exist.
TEST_F(ThumbnailViewSelectionTest, KeysInTheHorizontalLayout) {
    MakeView(400, 300);
    Fill(7);
    view.SetHorizontal();
    wintest::RunUntilIdle();
    // The table assumes two rows; another number would give the same keys other targets.
    ASSERT_EQ(view.GetRows(), 2);
    struct Case {
        Sel start;
        UINT key;
        Sel expected;
    };
    // Columns of two: 0 2 4 6 over 1 3 5.
    const Case cases[] = {
        {{0}, VK_DOWN, {1}},  {{1}, VK_DOWN, {1}},  {{1}, VK_RIGHT, {3}}, {{0}, VK_LEFT, {0}},
        {{5}, VK_RIGHT, {5}}, {{4}, VK_RIGHT, {6}}, {{3}, VK_UP, {2}},    {{6}, VK_HOME, {0}},
    };
    for (const Case& c : cases) {
        // The rows have no name, so a failure is labelled by its first selected item and key code.
        // This needs a start selection that is not empty.
        SCOPED_TRACE(std::to_string(c.start.front()) + " key " + std::to_string(c.key));
        Select(c.start);
        wintest::PressKey(c.key, wintest::kNone, &view);
        EXPECT_EQ(Selection(), c.expected);
    }
}

// Both directions start at item 0 when nothing is selected. Otherwise the step goes from the last
// entry and leaves one item: {1, 2} and next give {3}. At the ends it wraps, from 3 to 0 and from
// 0 to 3.
TEST_F(ThumbnailViewSelectionTest, PreviousAndNextWrapAround) {
    Grid(4);
    struct Case {
        Sel start;
        bool next;
        Sel expected;
    };
    const Case cases[] = {
        {{}, true, {0}},   {{}, false, {0}},    {{3}, true, {0}},
        {{0}, false, {3}}, {{1, 2}, true, {3}}, {{1}, false, {0}},
    };
    for (const Case& c : cases) {
        Select(c.start);
        events.events.clear();
        EXPECT_TRUE(c.next ? view.SelectNext() : view.SelectPrevious());
        EXPECT_EQ(Selection(), c.expected);
        EXPECT_EQ(events.Count(kChanged), 1);
    }
    // An empty model leaves nothing to go to, and the return value says so.
    model.RemoveAll();
    EXPECT_FALSE(view.SelectNext());
}

// A band takes a cell once it reaches more than a tenth into it, here 9 of 90 pixels, from
// whichever side it comes. Cell 0 ends at 105, so a band from x 100 to 110 touches its last 5
// pixels and takes nothing. With Ctrl the cells in the band are toggled against the selection at
// the press: {0, 8} and a band over 0 and 1 give {8, 1}.
TEST_F(ThumbnailViewSelectionTest, TheRubberBandSelectsCellsItReachesPastTheirFirstTenth) {
    struct Case {
        const char* name;
        Sel start;
        POINT from, to;  // content points
        UINT modifiers;
        Sel expected;
    };
    // Cell 4 starts at (120, 120); its first tenth ends at 129.
    const Case cases[] = {
        {"two rows and two columns", {}, {5, 5}, {165, 165}, wintest::kNone, {0, 1, 3, 4}},
        {"only the first tenth of the next cell", {}, {5, 5}, {125, 125}, wintest::kNone, {0}},
        {"just past the first tenth", {}, {5, 5}, {130, 130}, wintest::kNone, {0, 1, 3, 4}},
        {"dragged up and left", {}, {320, 320}, {110, 110}, wintest::kNone, {4, 5, 7, 8}},
        {"the outer tenth of a cell is not enough", {}, {100, 5}, {110, 50}, wintest::kNone, {}},
        {"a new band replaces the selection", {8}, {5, 5}, {50, 50}, wintest::kNone, {0}},
        {"ctrl toggles against the earlier selection", {0, 8}, {5, 5}, {165, 50}, wintest::kCtrl, {8, 1}},
        {"shift adds to the earlier selection", {8}, {5, 5}, {165, 50}, wintest::kShift, {8, 0, 1}},
    };
    Grid(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.start);
        events.events.clear();
        // The starting points lie outside the cells: (5, 5) in the margin, (320, 320) past the end
        // of cell 8 at 315, and (100, 5) above the first row. A press on a cell would select it
        // instead of starting a band.
        wintest::MouseDown(&view, Client(c.from.x, c.from.y), wintest::Button::Left, c.modifiers);
        EXPECT_TRUE(view.IsRubberBandActive());
        wintest::MouseMove(&view, Client(c.to.x, c.to.y), c.modifiers);
        wintest::MouseUp(&view, Client(c.to.x, c.to.y), wintest::Button::Left, c.modifiers);
        EXPECT_FALSE(view.IsRubberBandActive());
        EXPECT_EQ(Selection(), c.expected);
        // The end of a band sends its event even if nothing changed: the row about the outer tenth
        // begins and ends with an empty selection and still counts one.
        EXPECT_EQ(events.Count(kChanged), 1);
    }
}

// The selection follows the band while it is dragged, but the event waits for the release. Esc can
// therefore put the old selection back without a listener having heard of the one in between.
TEST_F(ThumbnailViewSelectionTest, EscDuringTheBandRestoresTheSelectionWithoutAnEvent) {
    Grid(9);
    Select({7});
    wintest::MouseDown(&view, POINT{5, 5});
    wintest::MouseMove(&view, POINT{165, 165});
    EXPECT_EQ(Selection(), (Sel{0, 1, 3, 4}));
    wintest::PressKey(VK_ESCAPE, wintest::kNone, &view);
    EXPECT_FALSE(view.IsRubberBandActive());
    EXPECT_EQ(Selection(), Sel{7});
    // The button is still down after Esc. Its release belongs to a band that has ended and must
    // neither select nor send anything.
    wintest::MouseUp(&view, POINT{165, 165});
    EXPECT_EQ(Selection(), Sel{7});
    EXPECT_EQ(events.Count(kChanged), 0);
}

TEST_F(ThumbnailViewSelectionTest, TheBandAutoScrollsWhileThePointerIsOutside) {
    // Thirty items make ten rows, 1065 pixels of content in a window of 300, so there is enough
    // left to scroll.
    Grid(30, 300);
    wintest::MouseDown(&view, POINT{5, 5});
    // The pointer moves once and then rests at 340, so the scrolling that follows has to come from
    // the view itself while messages are run.
    wintest::MouseMove(&view, POINT{50, 340});
    // 40 pixels below the window scroll 40 pixels every 100 ms.
    ASSERT_TRUE(wintest::RunUntil([&] { return view.GetScrollY() >= 100; }, 3000));
    // Whole steps of 40 give 40, 80, 120, and the wait ends at the first position of 100 or more.
    // The end of the content, at 765, is too far away to cut a step short.
    EXPECT_EQ(view.GetScrollY() % 40, 0);
    // At a scroll position of 120 this release is at content y 419. Item 9 starts at 330, so the
    // band reaches well past its first 9 pixels.
    wintest::MouseUp(&view, POINT{50, 299});
    // Item 9 lay below the window when the band started.
    EXPECT_TRUE(view.IsSelected(9));
    // Item 0 ends at 105 and has scrolled out of the window by now. It stays selected because the
    // band's start is held in content coordinates and not in client ones.
    EXPECT_TRUE(view.IsSelected(0));
}

// The block is taken out and put back at the drop position, which is named by the old indices.
// Dropped before item 1, {3, 4} gives the order 0 3 4 1 2 5 and is then selected as {1, 2}. Over
// item 4, or on the left part of item 5, the position is the block's own, so nothing moves and no
// event is sent.
TEST_F(ThumbnailViewSelectionTest, DraggingABlockReordersTheItems) {
    struct Case {
        const char* name;
        POINT to;  // content point of the release
        // Old indices in their new order.
        std::vector<int> order;
        Sel selection;
    };
    // Six items in two rows; the block is 3, 4.
    const Case cases[] = {
        {"before item 1", {145, 60}, {0, 3, 4, 1, 2, 5}, {1, 2}},
        {"before item 0", {20, 60}, {3, 4, 0, 1, 2, 5}, {0, 1}},
        {"after the last item", {312, 165}, {0, 1, 2, 5, 3, 4}, {4, 5}},
        {"onto itself", {145, 165}, {0, 1, 2, 3, 4, 5}, {3, 4}},
        {"just after itself", {250, 165}, {0, 1, 2, 3, 4, 5}, {3, 4}},
        {"the gap between two rows", {145, 110}, {0, 1, 2, 3, 4, 5}, {3, 4}},
    };
    MakeView(400, 400);
    view.dragEnabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful drop changes the model, so each row starts from a fresh list.
        model.RemoveAll();
        Fill(6);
        const std::vector<std::string> before = Paths();
        Select({3, 4});
        events.events.clear();
        // The press is on a selected item, so with dragging enabled it starts to track the whole
        // block at once, before the pointer has moved.
        wintest::MouseDown(&view, Centre(3));
        EXPECT_TRUE(view.IsReorderTracking());
        wintest::MouseMove(&view, Client(c.to.x - 3, c.to.y));
        wintest::MouseMove(&view, Client(c.to.x, c.to.y));
        wintest::MouseUp(&view, Client(c.to.x, c.to.y));
        EXPECT_FALSE(view.IsReorderTracking());
        std::vector<std::string> expected;
        for (int i : c.order)
            expected.push_back(before[i]);
        EXPECT_EQ(Paths(), expected);
        std::vector<int> sorted;
        // Sorted, because this test is about where the block ends up and not about the order in
        // which its items were selected.
        view.GetSortedSelection(sorted);
        EXPECT_EQ(sorted, c.selection);
        const bool moved = expected != before;
        EXPECT_EQ(events.Count(CThumbnailView::kItemsMoved), moved ? 1 : 0);
        if (moved) {
            std::vector<int> lastMoved;
            view.GetLastMovedItems(lastMoved);
            // The last moved items are reported by their indices before the move, while the
            // selection above already holds the new ones.
            EXPECT_EQ(lastMoved, (Sel{3, 4}));
        }
    }
}

// The gap runs from 105, where cell 0 ends, to 120, where cell 1 starts, and the bar takes columns
// 111 and 112 in its middle. The cell covers rows 15 to 104, so rows 16 and 104 test the bar's
// ends and row 110 the space below it.
TEST_F(ThumbnailViewSelectionTest, TheInsertionMarkerShowsWhereTheBlockWillGo) {
    MakeView(400, 400);
    view.dragEnabled = true;
    Fill(6);
    Select({3, 4});
    wintest::MouseDown(&view, Centre(3));
    wintest::MouseMove(&view, POINT{140, 60});  // before item 1
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&view);
    // A bar two pixels wide in the gap before cell 1, as tall as the cell.
    for (int x : {111, 112})
        for (int y : {16, 60, 104})
            EXPECT_EQ(shot.pixelColor(x, y), QColor(0, 0, 0)) << x << "," << y;
    EXPECT_NE(shot.pixelColor(110, 60), QColor(0, 0, 0));
    EXPECT_NE(shot.pixelColor(111, 110), QColor(0, 0, 0));
    wintest::MouseUp(&view, POINT{140, 60});
    wintest::RunUntilIdle();
    // The release does the move, and the marker has to be gone from the next painting.
    EXPECT_NE(wintest::Grab(&view).pixelColor(111, 60), QColor(0, 0, 0));
}

TEST_F(ThumbnailViewSelectionTest, AClickWithoutMovingKeepsTheGroup) {
    MakeView(400, 400);
    view.dragEnabled = true;
    Fill(6);
    // On an item of a group: the group stays, so that it can still be dragged.
    Select({3, 4});
    wintest::Click(&view, Centre(4));
    EXPECT_EQ(Selection(), (Sel{3, 4}));
    EXPECT_EQ(events.Count(kChanged), 0);
    // The press did start a reorder, but a release on the same spot drops the block on itself,
    // which is no move.
    EXPECT_EQ(events.Count(CThumbnailView::kItemsMoved), 0);
    // On an unselected item: the press selects it alone, with one event.
    events.events.clear();
    wintest::Click(&view, Centre(1));
    EXPECT_EQ(Selection(), Sel{1});
    EXPECT_EQ(events.Count(kChanged), 1);
    // Without dragging, one event.
    view.dragEnabled = false;
    events.events.clear();
    wintest::Click(&view, Centre(2));
    EXPECT_EQ(events.Count(kChanged), 1);
}

TEST_F(ThumbnailViewSelectionTest, EscDuringAReorderMovesNothing) {
    MakeView(400, 400);
    view.dragEnabled = true;
    Fill(6);
    const std::vector<std::string> before = Paths();
    Select({3, 4});
    wintest::MouseDown(&view, Centre(3));
    // This point is over item 0. Dropped on either side of it the block would move, so the
    // unchanged paths below show that Esc took effect.
    wintest::MouseMove(&view, POINT{40, 60});
    wintest::PressKey(VK_ESCAPE, wintest::kNone, &view);
    EXPECT_FALSE(view.IsReorderTracking());
    // The late release must not drop the block after the reorder was cancelled.
    wintest::MouseUp(&view, POINT{40, 60});
    EXPECT_EQ(Paths(), before);
    EXPECT_EQ(events.Count(CThumbnailView::kItemsMoved), 0);
}

// In a single column the items follow each other downwards, so the gaps between rows are drop
// places, unlike in the grid. The index is where the block would be inserted, counted in the list
// as it is: with five items, 5 means after the last one. The selected item 3 starts at y 330 and
// item 4 at 435, so 330 and 440 both mean the block's present place and give -1.
TEST_F(ThumbnailViewSelectionTest, DropPositionsOfASingleColumn) {
    MakeView(120, 600);
    view.dragEnabled = true;
    Fill(5);
    ASSERT_EQ(view.GetColumns(), 1);
    Select({3});
    struct Case {
        int y;
        int index, column, row;
    };
    const Case cases[] = {
        {5, 0, 0, 0},       // the gap above item 0
        {60, 0, 0, 0},      // inside item 0
        {110, 1, 0, 1},     // the gap below item 0, between rows, is a place here
        {330, -1, -1, -1},  // the block's own place
        {440, -1, -1, -1},  // just after the block
        {1000, 5, 0, 5},    // beyond the end: after the last item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // Neither 7 is an expected value, so the call has to write both, also when it finds no
        // place.
        int column = 7, row = 7;
        EXPECT_EQ(view.GetDropPosition(20, c.y, column, row), c.index);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    Select({0, 1, 2, 3, 4});
    int column, row;
    EXPECT_EQ(view.GetDropPosition(20, 5, column, row), -1);  // everything selected
}

// A selection that already touches the end it should move towards, or is empty, is refused with
// false. A move changes the indices but not which items are selected, so no change event is sent.
TEST_F(ThumbnailViewSelectionTest, MoveSelectionUpAndDownFollowTheItems) {
    Grid(5);
    Select({2, 3});
    EXPECT_TRUE(view.MoveSelectionUp());
    EXPECT_EQ(Selection(), (Sel{1, 2}));
    Select({0, 1});
    EXPECT_FALSE(view.MoveSelectionUp());
    Select({4});
    EXPECT_FALSE(view.MoveSelectionDown());
    Select({});
    EXPECT_FALSE(view.MoveSelectionDown());
    EXPECT_EQ(events.Count(kChanged), 0);
}

TEST_F(ThumbnailViewSelectionTest, ACaptionClickOnTheOnlySelectedItemAsksForARename) {
    MakeView(400, 400, true);
    Fill(4);
    // Halfway down the caption band of item 2, which begins right below the thumbnail area.
    const int captionY = view.GetCellRect(2).top + view.cellHeight + view.GetCaptionHeight() / 2;
    const POINT caption{Centre(2).x, captionY};
    struct Case {
        const char* name;
        Sel start;
        POINT at;
        bool listener;
        int renames;
    };
    // What counts is the selection before the click. A click on the caption of an unselected item
    // selects it alone, but that same click does not ask for a rename.
    const Case cases[] = {
        {"caption of the only selected item", {2}, caption, true, 1},
        {"caption of an item in a group", {1, 2}, caption, true, 0},
        {"the thumbnail of the selected item", {2}, Centre(2), true, 0},
        {"caption of an unselected item", {1}, caption, true, 0},
        {"no listener", {2}, caption, false, 0},
    };
    viewtest::EventRecorder* recorder = &events;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.start);
        events.events.clear();
        // Set after the selection is in place. Without a listener the recorder hears nothing, and
        // the click has to do without one.
        view.listener = c.listener ? recorder : nullptr;
        wintest::Click(&view, c.at);
        EXPECT_EQ(events.Count(CThumbnailView::kRenameRequested), c.renames);
    }
}

TEST_F(ThumbnailViewSelectionTest, ADoubleClickIsReported) {
    Grid(3);
    wintest::DoubleClick(&view, Centre(1));
    EXPECT_EQ(events.Count(CThumbnailView::kItemDoubleClicked), 1);
    // A double click in the margin is reported too, so the count goes on to 2. A listener cannot
    // conclude from the event that an item was hit.
    wintest::DoubleClick(&view, POINT{5, 5});
    EXPECT_EQ(events.Count(CThumbnailView::kItemDoubleClicked), 2);
}

}  // namespace
