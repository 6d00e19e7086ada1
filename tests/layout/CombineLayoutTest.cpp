// The combine canvas's arithmetic: layouts of the three modes under the five size rules, cell placement,
// scrolling and reordering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/CombineLayout.h"
#include "platform/window/Messages.h"

using namespace combine;

namespace {

// Edges in the order of RECT. Right and bottom are exclusive, so {0, 0, 176, 132} is 176 wide and
// 132 high.
struct R {
    LONG l, t, r, b;
};

// Rectangles are compared as text, so that a failure prints all four edges of both sides.
std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Everything but mode and rule keeps the defaults of LayoutParams, and the expected numbers of the
// cases rest on them. A changed default, such as the fixed width behind the 176 of the first case,
// breaks cases that never name that field.
LayoutParams Params(int mode, int rule) {
    LayoutParams p;
    p.mode = mode;
    p.sizeRule = rule;
    return p;
}

// The picture size includes the margins. A stack has no common cell height and a strip no common
// cell width, so that field is 0 there.
struct LayoutCase {
    const char* name;
    LayoutParams params;
    std::vector<SIZE> photos;
    std::vector<R> rects;  // empty: not checked
    int pictureWidth;
    int pictureHeight;
    int cellWidth;
    int cellHeight;
};

std::vector<LayoutCase> LayoutCases() {
    std::vector<LayoutCase> cases;
    auto add = [&](const char* name, LayoutParams p, std::vector<SIZE> photos, std::vector<R> rects, int pw,
                   int ph, int cw, int ch) { cases.push_back({name, p, std::move(photos), std::move(rects), pw, ph, cw, ch}); };

    // The height follows the photo's proportions: 300 * 176 / 400 = 132.
    add("stack fixed width", Params(kStack, kFixedSize), {{400, 300}}, {{0, 0, 176, 132}}, 176, 132, 176, 0);
    {
        // Under own sizes the widest photo sets the column. The photo 100 wide starts at 10 + (300
        // - 100) / 2 = 110, and the height is 10 + 50 + 100 + 10 = 170.
        LayoutParams p = Params(kStack, kOwnSize);
        p.margin = 10;
        add("stack own size centred", p, {{100, 50}, {300, 100}}, {{110, 10, 210, 60}, {10, 60, 310, 160}}, 320,
            170, 300, 0);
        // The same margin applies, and the narrow photo now ends where the wide one does: 10 + 300
        // - 100 = 210.
        p.hAlign = kAlignEnd;
        add("stack own size right", p, {{100, 50}, {300, 100}}, {{210, 10, 310, 60}, {10, 60, 310, 160}}, 320,
            170, 300, 0);
    }
    {
        // The photo 200 wide shrinks to 100 x 50. The next one starts after the caption and the
        // gap, 50 + 10 + 5 = 65. The last photo has a caption but no gap after it: 165 + 10 = 175.
        LayoutParams p = Params(kStack, kSmallest);
        p.gap = 5;
        p.captionHeight = 10;
        add("stack smallest, gap and captions", p, {{200, 100}, {100, 100}}, {{0, 0, 100, 50}, {0, 65, 100, 165}},
            100, 175, 100, 0);
        // Gap and captions carry over from the case above, here and in the next one. The second
        // photo grows to 200 x 200 and starts at 100 + 10 + 5 = 115.
        p.sizeRule = kLargest;
        add("stack largest", p, {{200, 100}, {100, 100}}, {{0, 0, 200, 100}, {0, 115, 200, 315}}, 200, 325, 200,
            0);
        p.sizeRule = kFirstPhoto;
        add("stack first photo", p, {{100, 100}, {200, 100}}, {{0, 0, 100, 100}, {0, 115, 100, 165}}, 100, 175,
            100, 0);
    }
    {
        // Photos in a strip stand side by side, so their captions share one band: 100 + 20 = 120,
        // not 140.
        LayoutParams p = Params(kStrip, kLargest);
        p.captionHeight = 20;
        add("strip caption counted once", p, {{100, 50}, {50, 100}}, {{0, 0, 200, 100}, {200, 0, 250, 100}}, 250,
            120, 0, 100);
        // Starting again from fresh parameters drops the caption height of 20. The photo 50 high
        // ends at the bottom of the tallest one, so its top is 4 + 100 - 50 = 54.
        p = Params(kStrip, kOwnSize);
        p.vAlign = kAlignEnd;
        p.margin = 4;
        add("strip own size bottom", p, {{30, 50}, {20, 100}}, {{4, 54, 34, 104}, {34, 4, 54, 104}}, 58, 108, 0,
            100);
        p = Params(kStrip, kFixedSize);
        p.fixedHeight = 0;
        add("strip fixed height 0 is 1", p, {{30, 10}}, {{0, 0, 3, 1}}, 3, 1, 0, 1);
        // The rectangles may overlap and even turn negative: the second starts at 10 - 40 = -30.
        // Only the picture size is held at 1 or more, since 10 + 10 - 40 would be -20.
        p = Params(kStrip, kSmallest);
        p.gap = -40;
        add("strip negative gap", p, {{10, 10}, {10, 10}}, {{0, 0, 10, 10}, {-30, 0, -20, 10}}, 1, 10, 0, 10);
    }
    {
        // The rectangles are the cells, so the 80 x 10 photo still gets 40 x 30. Columns are 40 +
        // 2 = 42 apart and rows 30 + 6 + 2 = 38, which puts the fifth photo at 3 + 2 * 38 = 79.
        LayoutParams p = Params(kGrid, kFirstPhoto);
        p.columns = 2;
        p.margin = 3;
        p.gap = 2;
        p.captionHeight = 6;
        add("grid 5 in 2 columns", p, {{40, 30}, {10, 10}, {10, 10}, {10, 10}, {80, 10}},
            {{3, 3, 43, 33}, {45, 3, 85, 33}, {3, 41, 43, 71}, {45, 41, 85, 71}, {3, 79, 43, 109}}, 88, 118, 40,
            30);
        // Five photos fill five columns at most, so the width is 5 * 10 = 50 and not 36 * 10.
        p = Params(kGrid, kFirstPhoto);
        p.columns = 36;
        add("grid columns capped by count", p, {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}}, {}, 50, 10, 10,
            10);
        // Both photos cover 200 pixels. The first of equals gives the cell its shape, here 20 x
        // 10, under the largest rule and the smallest alike.
        p = Params(kGrid, kLargest);
        add("grid largest area tie keeps first", p, {{20, 10}, {10, 20}}, {{0, 0, 20, 10}, {20, 0, 40, 10}}, 40,
            10, 20, 10);
        p.sizeRule = kSmallest;
        add("grid smallest area tie keeps first", p, {{20, 10}, {10, 20}, {30, 30}}, {}, 40, 20, 20, 10);
        // The cell is 20 x 30, a size neither photo has. The first photo is centred in height, (30
        // - 10) / 2 = 10, the second in width, 20 + (20 - 10) / 2 = 25.
        p.sizeRule = kOwnSize;
        add("grid own size: widest and tallest apart, photos aligned", p, {{20, 10}, {10, 30}},
            {{0, 10, 20, 20}, {25, 0, 35, 30}}, 40, 30, 20, 30);
        p = Params(kGrid, kFixedSize);
        p.fixedWidth = 15;
        p.fixedHeight = 0;
        p.gap = -40;
        add("grid fixed, negative gap", p, {{5, 5}, {5, 5}}, {{0, 0, 15, 1}, {-25, 0, -10, 1}}, 1, 1, 15, 1);
    }
    {
        // One percent of 50 is half a pixel, and a photo must keep at least one pixel a side. In
        // the next case 1.5 becomes 2 and 2.5 becomes 3, so halves round up.
        LayoutParams p = Params(kStack, kOwnSize);
        p.scale = 1;
        add("scale 1 never gives 0", p, {{50, 50}}, {{0, 0, 1, 1}}, 1, 1, 1, 0);
        p.scale = 50;
        add("scale rounds to nearest", p, {{3, 5}}, {{0, 0, 2, 3}}, 2, 3, 2, 0);
    }
    return cases;
}

}  // namespace

TEST(CombineLayout, ModesAndRules) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        const LayoutResult r = LayoutPhotos(c.params, c.photos);
        ASSERT_FALSE(r.failed);
        EXPECT_EQ(r.pictureWidth, c.pictureWidth);
        EXPECT_EQ(r.pictureHeight, c.pictureHeight);
        EXPECT_EQ(r.cellWidth, c.cellWidth);
        EXPECT_EQ(r.cellHeight, c.cellHeight);
        // This must stop the test on a mismatch, because the loop below indexes the result by the
        // case's rectangles.
        ASSERT_EQ(r.rects.size(), c.photos.size());
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(Show(r.rects[i]), Show(RECT{c.rects[i].l, c.rects[i].t, c.rects[i].r, c.rects[i].b}))
                << "photo " << i;
    }
}

// A zero size alone does not tell a failure from an empty list: with no photos the layout
// succeeds, while one photo with an empty side fails the whole layout. Callers have to look at the
// failed flag.
TEST(CombineLayout, FailuresGiveAnEmptyPicture) {
    const struct {
        const char* name;
        LayoutParams params;
        std::vector<SIZE> photos;
        bool failed;
    } cases[] = {
        {"no photos", Params(kGrid, kSmallest), {}, false},
        {"a photo without picture", Params(kStack, kSmallest), {{10, 10}, {0, 0}}, true},
        {"an empty side", Params(kStrip, kOwnSize), {{10, 0}}, true},
        // 40 photos of 40000 pixels at 1000 % would wrap 32 bits: the layout refuses instead.
        {"beyond the largest picture", [] {
             LayoutParams p = Params(kStrip, kOwnSize);
             p.scale = 1000;
             return p;
         }(),
         std::vector<SIZE>(40, SIZE{40000, 30000}), true},
        {"grid of huge cells", [] {
             // All 36 photos fall into one row, 36 * 400000 = 14400000 pixels wide.
             LayoutParams p = Params(kGrid, kOwnSize);
             p.columns = 36;
             p.scale = 1000;
             return p;
         }(),
         std::vector<SIZE>(36, SIZE{40000, 40000}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutResult r = LayoutPhotos(c.params, c.photos);
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(r.pictureWidth, 0);
        EXPECT_EQ(r.pictureHeight, 0);
    }
}

TEST(CombineLayout, PhotoInCell) {
    const RECT cell{10, 20, 110, 70};  // 100 x 50
    // The alignment counts the nine places row by row: 0 is left top, 2 right top, 4 the centre, 6
    // left bottom and 8 right bottom. Fitting inside moves the destination; a 40 x 40 photo
    // becomes 50 x 50 and starts at 10 + 25 = 35. Covering moves the source instead: the 2:1 cell
    // takes 40 x 20 of that photo, from row 10 when centred and from row 20 at the bottom.
    const struct {
        const char* name;
        int w, h, fit, align;
        R destination;
        R source;
    } cases[] = {
        {"stretch fills the cell", 40, 40, kFitStretch, 4, {10, 20, 110, 70}, {0, 0, 40, 40}},
        {"inside, centred", 40, 40, kFitInside, 4, {35, 20, 85, 70}, {0, 0, 40, 40}},
        {"inside, left top", 40, 40, kFitInside, 0, {10, 20, 60, 70}, {0, 0, 40, 40}},
        {"inside, right bottom", 400, 100, kFitInside, 8, {10, 45, 110, 70}, {0, 0, 400, 100}},
        {"cover crops the middle", 40, 40, kFitCover, 4, {10, 20, 110, 70}, {0, 10, 40, 30}},
        {"cover crops by the alignment", 40, 40, kFitCover, 6, {10, 20, 110, 70}, {0, 20, 40, 40}},
        {"cover of a wide photo", 400, 100, kFitCover, 2, {10, 20, 110, 70}, {200, 0, 400, 100}},
        {"no enlarging keeps a small photo", 20, 10, kFitInsideNoEnlarge, 4, {50, 40, 70, 50}, {0, 0, 20, 10}},
        {"no enlarging still reduces", 400, 100, kFitInsideNoEnlarge, 4, {10, 32, 110, 57}, {0, 0, 400, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellPlacement p = PlacePhotoInCell(c.w, c.h, cell, c.fit, c.align);
        EXPECT_EQ(Show(p.destination),
                  Show(RECT{c.destination.l, c.destination.t, c.destination.r, c.destination.b}));
        EXPECT_EQ(Show(p.source), Show(RECT{c.source.l, c.source.t, c.source.r, c.source.b}));
    }
}

TEST(CombineScroll, Steps) {
    // Window 400 wide at zoom 50: 800 picture pixels visible, margins 30 and 60; picture 5000 wide.
    const ScrollAxis axis{400, 50, 5000};
    EXPECT_EQ(axis.View(), 800);
    EXPECT_EQ(axis.Smallest(), -30);
    EXPECT_EQ(axis.Largest(), 5000 + 30 - 800);
    // Positions are in picture pixels, so a line of 32 window pixels is 64 at zoom 50, and a page
    // is the whole view of 800. Results are held between -30 and 4230: a page down from 4000 would
    // give 4800 and stops at 4230.
    const struct {
        const char* name;
        int from, code, track, lines, to;
    } cases[] = {
        {"one wheel notch is 64 pixels at 50 %", 100, SB_LINEDOWN, 0, 1, 164},
        {"line up stops at the start", 10, SB_LINEUP, 0, 1, -30},
        {"lines beyond 32 count as 32", 0, SB_LINEDOWN, 0, 100, 32 * 64},
        {"lines below 1 count as 1", 0, SB_LINEDOWN, 0, 0, 64},
        {"page down", 1000, SB_PAGEDOWN, 0, 1, 1800},
        {"page down stops at the end", 4000, SB_PAGEDOWN, 0, 1, 4230},
        {"page up", 1000, SB_PAGEUP, 0, 1, 200},
        {"left end", 500, SB_TOP, 0, 1, -30},
        {"right end", 500, SB_BOTTOM, 0, 1, 4230},
        {"thumb", 0, SB_THUMBTRACK, 700, 1, 700},
        // The thumb cannot take the view past the end the other ways of scrolling stop at.
        {"thumb past the end", 0, SB_THUMBTRACK, 9000, 1, 4230},
        {"thumb before the start", 0, SB_THUMBPOSITION, -500, 1, -30},
        {"unknown code", 77, SB_ENDSCROLL, 0, 1, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(axis.Scroll(c.from, c.code, c.track, c.lines), c.to);
    }
}

TEST(CombineScroll, ClampResetAndBars) {
    // At zoom 100 the room at each end is 15 pixels. A picture of 380 fits into 400, but 380 + 30
    // does not, so it gets a bar and may move from -15 to -5, while Reset still centres it at (380
    // - 400) / 2 = -10. A picture that fits with its room stays centred whatever position is asked
    // for.
    const struct {
        const char* name;
        ScrollAxis axis;
        int position;
        int clamped;
        int reset;
        bool bar;
    } cases[] = {
        {"fits: centred", {400, 100, 300}, 55, -50, -50, false},
        {"fits only without the room: bar", {400, 100, 380}, 500, 15 + 380 - 400, -10, true},
        {"large picture: within the range", {400, 100, 1000}, -100, -15, 0, true},
        {"zoom 200 halves the view", {400, 200, 1000}, 5000, 1000 + 8 - 200, 0, true},
        {"empty picture", {400, 100, 0}, 30, -200, -200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.axis.Clamp(c.position), c.clamped);
        EXPECT_EQ(c.axis.Reset(), c.reset);
        const ScrollBarSettings s = GetScrollBarSettings(c.axis, c.position);
        EXPECT_EQ(s.shown, c.bar);
        if (s.shown) {
            // The thumb's last position (maximum - page + 1) is the clamp's end, not one past it.
            EXPECT_EQ(s.minimum, c.axis.Smallest());
            EXPECT_EQ(s.maximum - s.page + 1, c.axis.Largest());
        }
    }
}

TEST(CombineMoves, Reorder) {
    const std::vector<int> start{0, 1, 2, 3, 4, 5};
    // The target is an index into the list before the move. For {0, 4} to 3, item 0 lies below the
    // target, so the two go in at index 2 of what remains: 1, 2, then 0, 4, then 3, 5. A block
    // that cannot move stops the whole selection: with 0 and 3 selected, 3 does not go up either.
    const struct {
        const char* name;
        int kind;  // 0 up, 1 down, 2 to
        std::vector<int> list;
        int target;
        std::vector<int> result;
        bool changed;
    } cases[] = {
        {"up", 0, {2, 4}, 0, {0, 2, 1, 4, 3, 5}, true},
        {"up, neighbours move as a block", 0, {1, 2}, 0, {1, 2, 0, 3, 4, 5}, true},
        {"up with the first one selected does nothing", 0, {0, 3}, 0, start, false},
        {"up, an unsorted list", 0, {4, 2, 4}, 0, {0, 2, 1, 4, 3, 5}, true},
        {"down", 1, {1, 3}, 0, {0, 2, 1, 4, 3, 5}, true},
        {"down, neighbours as a block", 1, {3, 4}, 0, {0, 1, 2, 5, 3, 4}, true},
        {"down with the last one selected does nothing", 1, {2, 5}, 0, start, false},
        {"to the front", 2, {3, 5}, 0, {3, 5, 0, 1, 2, 4}, true},
        {"to the end", 2, {0, 2}, 6, {1, 3, 4, 5, 0, 2}, true},
        {"to the middle, some below the target", 2, {0, 4}, 3, {1, 2, 0, 4, 3, 5}, true},
        {"to a target beyond the end", 2, {1}, 99, {0, 2, 3, 4, 5, 1}, true},
        {"to where they are", 2, {2, 3}, 2, start, false},
        {"out of range indices are ignored", 2, {-1, 9}, 0, start, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a fresh copy, so its result does not depend on the cases before it.
        std::vector<int> items = start;
        bool changed = false;
        if (c.kind == 0)
            changed = MoveItemsUp(items, c.list);
        else if (c.kind == 1)
            changed = MoveItemsDown(items, c.list);
        else
            changed = MoveItemsTo(items, c.list, c.target);
        EXPECT_EQ(items, c.result);
        EXPECT_EQ(changed, c.changed);
    }
}
