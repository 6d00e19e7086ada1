// The frame strip's model: clicks, Ctrl and Shift, keys, the rubber band, drag drops and moves, and the
// scroll offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif/FrameStripModel.h"
#include "platform/window/Messages.h"

namespace {

using Indices = std::vector<int>;

// Builds a model in a known state. The count is set before the selection, because the selected
// indices refer to those frames. The order of the selection is kept and matters in many tests.
CFrameStripModel Strip(int count, Indices selection = {}) {
    CFrameStripModel model;
    model.SetCount(count);
    model.SetSelection(std::move(selection));
    return model;
}

// The letters of six frames after applying an order: shows where each frame went.
std::string Arranged(const Indices& order, int count) {
    // Frame i gets the letter i places after a, so the result reads like the strip from left to
    // right.
    std::vector<char> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(static_cast<char>('a' + i));
    ApplyFrameOrder(frames, order);
    return std::string(frames.begin(), frames.end());
}

TEST(FrameStripModelTest, DropsMoveTheSelectionOrAreRefusedWhereNothingWouldMove) {
    const FrameStripGeometry geometry;
    const int cell = geometry.CellWidth();
    // A drop index names the gap before a frame, counted before anything moves. Dropping 2 and 3
    // at 5 takes out c and d and puts them before f: abecdf, with the selection now at 3 and 4.
    // Gaps 2, 3 and 4 touch the selected run itself, so nothing would move. A gapped selection is
    // gathered in strip order: 4 and 1 dropped at 3 put b and e before d.
    const struct Case {
        Indices selection;
        int dropColumn;
        int dropIndex;       // what the drag shows at that column
        std::string result;  // frames after the drop, empty when refused
        Indices selectionAfter;
    } cases[] = {
        {{2, 3}, 6, 6, "abefcd", {4, 5}},
        {{2, 3}, 2, -1, "", {2, 3}},
        {{2, 3}, 3, -1, "", {2, 3}},
        {{2, 3}, 4, -1, "", {2, 3}},
        {{2, 3}, 0, 0, "cdabef", {0, 1}},
        {{2, 3}, 5, 5, "abecdf", {3, 4}},
        // A gapped selection: the run that starts at its lowest frame decides what is a no-op.
        {{4, 1}, 0, 0, "beacdf", {0, 1}},
        {{4, 1}, 2, -1, "", {4, 1}},
        {{4, 1}, 3, 3, "acbedf", {2, 3}},
        // Beyond the last column clamps to the end.
        {{0}, 40, 6, "bcdefa", {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drop at column " << c.dropColumn);
        CFrameStripModel model = Strip(6, c.selection);
        // The point is the middle of the column's cell, so the case does not depend on the cell's
        // exact width.
        const int drop = model.GetDropIndex(c.dropColumn * cell + cell / 2, geometry);
        EXPECT_EQ(drop, c.dropIndex);
        // A refused drop is passed on as -1. It gives an empty order and leaves the selection as
        // it was, including its order.
        const Indices order = model.MoveSelectionTo(drop);
        EXPECT_EQ(order.empty() ? std::string() : Arranged(order, 6), c.result);
        EXPECT_EQ(model.GetSelection(), c.selectionAfter);
    }
}

TEST(FrameStripModelTest, MovingEverythingOrNothingIsRefused) {
    // With every frame selected there is no other frame to move past, so any gap gives the same
    // strip.
    CFrameStripModel all = Strip(3, {0, 1, 2});
    EXPECT_TRUE(all.MoveSelectionTo(0).empty());
    CFrameStripModel none = Strip(3);
    EXPECT_TRUE(none.MoveSelectionTo(3).empty());
    CFrameStripModel one = Strip(3, {1});
    // Three frames have the gaps 0 to 3, so 4 is out of range and is refused rather than clamped.
    EXPECT_TRUE(one.MoveSelectionTo(4).empty());
}

TEST(FrameStripModelTest, ClicksWithCtrlAndShiftBuildTheSelectionInOrder) {
    // The selection keeps the order in which frames were added, and its first entry is the anchor
    // for Shift. From 4 and 7, Shift on 1 runs from 4 down to 1 and drops 7. Ctrl appends a new
    // frame at the end or takes out one that is already there.
    const struct Case {
        const char* name;
        Indices before;
        char how;  // 'c' Ctrl, 's' Shift, 'o' plain click
        int frame;
        Indices after;
    } cases[] = {
        {"Ctrl adds", {5}, 'c', 2, {5, 2}},
        {"Ctrl removes", {5, 2}, 'c', 5, {2}},
        {"Shift towards the left", {4, 7}, 's', 1, {4, 3, 2, 1}},
        {"Shift towards the right", {4, 7}, 's', 6, {4, 5, 6}},
        {"Shift with nothing selected", {}, 's', 3, {3}},
        {"plain click", {1, 2}, 'o', 6, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameStripModel model = Strip(8, c.before);
        if (c.how == 'c')
            model.ToggleSelection(c.frame);
        else if (c.how == 's')
            model.SelectRange(c.frame);
        else
            model.SelectOnly(c.frame);
        EXPECT_EQ(model.GetSelection(), c.after);
    }
}

TEST(FrameStripModelTest, InsertingGoesBeforeTheFirstSelectedFrame) {
    CFrameStripModel model = Strip(6);
    // Frame 5 is selected before 2, so it is the first one although 2 lies further left. The
    // insert position follows the order of selection and not the place in the strip.
    model.ToggleSelection(5);
    model.ToggleSelection(2);
    EXPECT_EQ(model.InsertPosition(false), 5);
    EXPECT_EQ(model.InsertPosition(true), 6);
    model.Insert(model.InsertPosition(false), 2);
    EXPECT_EQ(model.GetCount(), 8);
    // The two new frames take the places 5 and 6 and become the selection.
    EXPECT_EQ(model.GetSelection(), (Indices{5, 6}));
    // Without a selection there is no frame to insert before, and the answer is -1.
    EXPECT_EQ(Strip(6).InsertPosition(false), -1);
}

TEST(FrameStripModelTest, KeysWrapAndReportWhetherTheyChangedAnything) {
    const struct Case {
        const char* key;
        // Each case holds the method its key calls, so one loop can run them all.
        bool (CFrameStripModel::*select)();
        Indices before;
        Indices after;
        // False means the selection was already what the key asks for. First with 0 and 3 selected
        // still counts as a change, since 3 is dropped. Next from 3 and 1 starts at 3, the first
        // in selection order. Select all keeps 4 in front and adds the others in rising order.
        bool changed;
    } cases[] = {
        {"previous from 0", &CFrameStripModel::SelectPrevious, {0}, {5}, true},
        {"next from the last", &CFrameStripModel::SelectNext, {5}, {0}, true},
        {"next with nothing", &CFrameStripModel::SelectNext, {}, {0}, true},
        {"next from the first of two", &CFrameStripModel::SelectNext, {3, 1}, {4}, true},
        {"first when first alone", &CFrameStripModel::SelectFirst, {0}, {0}, false},
        {"first from two", &CFrameStripModel::SelectFirst, {0, 3}, {0}, true},
        {"last", &CFrameStripModel::SelectLast, {2}, {5}, true},
        {"all", &CFrameStripModel::SelectAll, {4}, {4, 0, 1, 2, 3, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CFrameStripModel model = Strip(6, c.before);
        EXPECT_EQ((model.*c.select)(), c.changed);
        EXPECT_EQ(model.GetSelection(), c.after);
    }
    // With no frames there is nothing to wrap to, so the keys report no change.
    CFrameStripModel empty;
    EXPECT_FALSE(empty.SelectPrevious());
    EXPECT_FALSE(empty.SelectAll());
}

TEST(FrameStripModelTest, MovesStopAtTheEdgesAndKeepTheSelectionOnTheMovedFrames) {
    CFrameStripModel model = Strip(5, {1, 3});
    // Each selected frame changes places with its left neighbour: b passes a and d passes c.
    EXPECT_EQ(Arranged(model.MoveSelectedLeft(), 5), "badce");
    EXPECT_EQ(model.GetSelection(), (Indices{0, 2}));
    // One selected frame at the edge stops the whole move, even though frame 2 would still have
    // room.
    EXPECT_FALSE(model.CanMoveLeft());
    EXPECT_TRUE(model.MoveSelectedLeft().empty());
    CFrameStripModel right = Strip(5, {4, 2});
    // Frame 4 is already the last, so frame 2 may not move on its own either.
    EXPECT_FALSE(right.CanMoveRight());
    right.SetSelection({3, 2});
    // Neighbouring frames move as a block: c and d both pass e. The selection follows them in its
    // own order, so 3 and 2 become 4 and 3.
    EXPECT_EQ(Arranged(right.MoveSelectedRight(), 5), "abecd");
    EXPECT_EQ(right.GetSelection(), (Indices{4, 3}));
}

TEST(FrameStripModelTest, DeletionTakesTheHighestFirstAndShrinksTheList) {
    CFrameStripModel model = Strip(6, {1, 4, 2});
    // The highest index comes first so that removing one frame does not shift those still to be
    // removed. The call also lowers the model's own count, from 6 to 3, and clears the selection.
    EXPECT_EQ(model.TakeSelectedForDeletion(), (Indices{4, 2, 1}));
    EXPECT_EQ(model.GetCount(), 3);
    EXPECT_FALSE(model.HasSelection());
    model.SetSelection({2, 0});
    // Lowering the count drops selected frames that no longer exist: 2 goes and 0 stays.
    model.SetCount(2);
    EXPECT_EQ(model.GetSelection(), (Indices{0}));
}

TEST(FrameStripModelTest, TheBandTakesFramesWhoseMiddleItReaches) {
    const FrameStripGeometry geometry;  // 96 wide thumbnails, a tenth is 9 pixels
    const int cell = geometry.CellWidth();
    const int m = FrameStripGeometry::kMargin;
    // The band starts with the frame under the press, even from the gap beside it, and runs
    // towards the pointer. The frame it ends in counts only once the pointer is past the outer
    // tenth on the side it enters: 5 pixels into frame 2 are too few, 9 are enough. From the
    // right, the last 5 pixels of frame 1 are too few in the same way. Points outside the strip
    // are held to the first or last frame.
    const struct Case {
        const char* name;
        int pressX;
        int bandX;
        Indices band;
    } cases[] = {
        {"gap of 0 to the first tenth of 2", 1, 2 * cell + m + 5, {0, 1}},
        {"gap of 0 into the middle of 2", 1, 2 * cell + m + 9, {0, 1, 2}},
        {"inside one thumbnail", m + 20, m + 60, {0}},
        {"leftwards from 3 to the end of 1", 3 * cell + 50, cell + m + 96 - 5, {3, 2}},
        {"leftwards into the middle of 1", 3 * cell + 50, cell + 50, {3, 2, 1}},
        {"past the last frame", 4 * cell + 50, 9 * cell, {4, 5}},
        {"from a negative x", -30, m + 20, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Strip(6).GetBandIndices(c.pressX, c.bandX, geometry), c.band);
    }
}

TEST(FrameStripModelTest, BandWithCtrlTogglesAndWithShiftAdds) {
    // The selection from before the drag is passed in on each call, and the band is combined with
    // that and not with the current one. So the band can grow and shrink without leaving traces:
    // the Shift call below gives 1, 4, 3 although the model held 1, 3 just before.
    const Indices saved{1, 4};
    const Indices band{3, 4};
    CFrameStripModel model = Strip(6, saved);
    model.ApplyBand(saved, band, true, false);
    // Ctrl adds 3 and takes out 4, which was selected before.
    EXPECT_EQ(model.GetSelection(), (Indices{1, 3}));
    model.ApplyBand(saved, band, false, true);
    // Shift adds 3 at the end; 4 is in both lists and appears once.
    EXPECT_EQ(model.GetSelection(), (Indices{1, 4, 3}));
    model.ApplyBand(saved, band, false, false);
    EXPECT_EQ(model.GetSelection(), band);
}

TEST(FrameStripModelTest, TheDelayIconIsTwelvePixelsAtTheLabelRow) {
    const FrameStripGeometry geometry{.thumbWidth = 82, .thumbHeight = 82};
    const int m = FrameStripGeometry::kMargin;
    const int top = geometry.IconTop();
    EXPECT_TRUE(geometry.OnDelayIcon(m, top));
    // The icon repeats in each cell, and 11 is its last pixel in both directions. The 12th,
    // checked next, lies outside.
    EXPECT_TRUE(geometry.OnDelayIcon(geometry.CellWidth() + m + 11, top + 11));
    EXPECT_FALSE(geometry.OnDelayIcon(m + 12, top));
    EXPECT_FALSE(geometry.OnDelayIcon(m - 1, top));
    EXPECT_FALSE(geometry.OnDelayIcon(m, top + 12));
    EXPECT_FALSE(geometry.OnDelayIcon(m, top - 1));
}

TEST(FrameStripScrollTest, OffsetsStayWithinTheContent) {
    const int cell = 104;
    // 10 frames: content 1044 wide in a 500 wide window.
    const int content = 4 + 10 * cell;
    // Frame 9 ends at 1040, and the view moves just far enough to show that edge: 540, which is
    // less than the largest offset.
    EXPECT_EQ(framescroll::ToSelection(0, 500, content, 9, cell), 10 * cell - 500);
    // A frame left of the view is brought to its left edge, 208.
    EXPECT_EQ(framescroll::ToSelection(800, 500, content, 2, cell), 2 * cell);
    // Frame 4 spans 416 to 520 and is already inside 300 to 800, so nothing moves.
    EXPECT_EQ(framescroll::ToSelection(300, 500, content, 4, cell), 300);
    // Without a selected frame the offset is only held to its range, from 900 to 544.
    EXPECT_EQ(framescroll::ToSelection(900, 500, content, -1, cell), content - 500);
    // A window wider than the content has nothing to scroll.
    EXPECT_EQ(framescroll::ToSelection(300, 2000, content, 9, cell), 0);

    // The offset changes by as far as the pointer is outside the window: 50 less 80 would be
    // negative and stops at 0.
    EXPECT_EQ(framescroll::AutoScroll(50, -80, 500, content), 0);
    EXPECT_EQ(framescroll::AutoScroll(100, -30, 500, content), 70);
    EXPECT_EQ(framescroll::AutoScroll(500, 600, 500, content), content - 500);
    // 530 is 30 beyond the right edge of 500, so 100 becomes 130.
    EXPECT_EQ(framescroll::AutoScroll(100, 530, 500, content), 130);
    EXPECT_EQ(framescroll::AutoScroll(0, 600, 2000, content), 0);

    // A line step is one cell and a page step is the window width: 600 less 500 is 100, while 500
    // plus 104 goes past the end and stops at 544.
    const struct Case {
        UINT code;
        int from;
        int to;
    } codes[] = {
        {SB_LINELEFT, 50, 0},         {SB_LINERIGHT, 500, content - 500},
        {SB_PAGELEFT, 600, 100},      {SB_PAGERIGHT, 0, 500},
        {SB_THUMBTRACK, 0, 321},      {SB_LEFT, 300, 0},
        {SB_RIGHT, 0, content - 500},
    };
    // The thumb position 321 is passed with each code, but only the thumb code takes it as the new
    // offset.
    for (const Case& c : codes)
        EXPECT_EQ(framescroll::ForScrollCode(c.from, c.code, 321, 500, content, cell), c.to) << c.code;
}

}  // namespace
