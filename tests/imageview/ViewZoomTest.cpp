// CViewZoom: the fit factor, the zoom steps and their ends, the point kept under the anchor, and the scroll
// position that never leaves a gap beside a picture larger than the window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imageview/ViewZoom.h"

namespace {

// The fit is the smaller of the two ratios, held between the smallest step and 1. For 4000 x 3000
// in 800 x 650, 0.2 beats 0.217; the result is 800 x 600 and leaves (650 - 600) / 2 = 25 rows
// above.
TEST(ViewZoomTest, FitFactorsShrinkLargePicturesAndNeverEnlarge) {
    const struct {
        int pw, ph, cw, ch;
        double fit;
        double originX, originY;
    } cases[] = {
        {4000, 3000, 800, 650, 0.2, 0, 25},       // landscape, the width decides
        {3000, 4000, 800, 600, 0.15, 175, 0},     // portrait, the height decides
        {200, 100, 800, 600, 1.0, 300, 250},      // small: actual pixels, centred
        {800, 600, 800, 600, 1.0, 0, 0},          // exactly the window
        {100000, 100, 500, 500, 0.01, 0, 249.5},  // below the smallest step: the smallest step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " in " + std::to_string(c.cw) + "x" +
                     std::to_string(c.ch));
        EXPECT_NEAR(CViewZoom::FitFactor(c.pw, c.ph, c.cw, c.ch), c.fit, 1e-9);
        CViewZoom zoom;
        zoom.SetClient(c.cw, c.ch);
        zoom.SetPicture(c.pw, c.ph);
        EXPECT_TRUE(zoom.IsFit());
        EXPECT_NEAR(zoom.transform.scale, c.fit, 1e-9);
        // The tolerance lets the origin be rounded to a whole pixel, as in the last case with
        // 249.5.
        EXPECT_NEAR(zoom.transform.originX, c.originX, 0.51);
        EXPECT_NEAR(zoom.transform.originY, c.originY, 0.51);
        // A picture held at the smallest step can still be larger than the window: 100000 x 0.01
        // is 1000 in a width of 500, so it has to scroll.
        if (c.fit > CViewZoom::MinFactor()) {
            EXPECT_EQ(zoom.MaxScrollX(), 0);
            EXPECT_EQ(zoom.MaxScrollY(), 0);
        }
    }
    // An empty client area must give a usable factor and not zero.
    EXPECT_EQ(CViewZoom::FitFactor(4000, 3000, 0, 0), 1.0) << "no window yet";
}

// The next level is looked up with a little slack. 0.33333334f is slightly above 1/3, so a strict
// comparison would give 1/3 as the level below, and zooming out would seem to stand still.
TEST(ViewZoomTest, StepsGoToTheNextLevelAndStopAtTheEnds) {
    const struct {
        double from;
        double above, below;
    } cases[] = {
        {0.25, 1.0 / 3, 0.20},    {0.2667, 1.0 / 3, 0.25},  // a fit factor between two steps
        {0.33333334f, 0.5, 0.25},                           // a step that came back through a float
        {1.0, 1.5, 0.75},         {16.0, 16.0, 12.0},       // the top end stays
        {0.01, 0.02, 0.01},                                 // the bottom end stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_NEAR(CViewZoom::LevelAbove(c.from), c.above, 1e-9);
        EXPECT_NEAR(CViewZoom::LevelBelow(c.from), c.below, 1e-9);
    }
    EXPECT_EQ(CViewZoom::Clamp(40.0), CViewZoom::MaxFactor());
    EXPECT_EQ(CViewZoom::Clamp(0.0001), CViewZoom::MinFactor());
    // NaN fails every comparison, so limiting by minimum and maximum alone would let it through.
    EXPECT_EQ(CViewZoom::Clamp(std::nan("")), 1.0);
}

TEST(ViewZoomTest, PercentTextsNameTheSteps) {
    EXPECT_EQ(CViewZoom::PercentText(0.25), "25%");
    EXPECT_EQ(CViewZoom::PercentText(1.0 / 3), "33%");
    EXPECT_EQ(CViewZoom::PercentText(2.0 / 3), "67%");
    // Small factors keep a decimal that whole percentages would lose, while 1/3 is rounded to 33%.
    EXPECT_EQ(CViewZoom::PercentText(0.025), "2.5%");
    EXPECT_EQ(CViewZoom::PercentText(16), "1600%");
    // The names in the table of levels must be what PercentText makes of their factors, so a step
    // reads the same from either source.
    for (const ZoomLevel& level : CViewZoom::Levels())
        EXPECT_EQ(CViewZoom::PercentText(level.factor), level.name);
}

// In the first case anchor (50, 60) with scroll (100, 200) lies on picture point (150, 260). At
// 2.0 that point is at (300, 520), so the new scroll must be (250, 460). All the cases leave
// enough room for such a position.
TEST(ViewZoomTest, TheAnchorKeepsItsPicturePointWhereThereIsRoom) {
    const struct {
        double from, to;
        int scrollX, scrollY;
        QPointF anchor;
    } cases[] = {
        {1.0, 2.0, 100, 200, {50, 60}},
        {1.0, 1.5, 300, 300, {390, 290}},
        {2.0, 1.0, 900, 700, {200, 150}},
        {0.5, 4.0, 0, 0, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        CViewZoom zoom;
        zoom.SetClient(400, 300);
        zoom.SetPicture(1000, 1000);
        // Leaves the fit and sets the starting factor. Its anchor doesn't matter, as ScrollTo sets
        // the position right after.
        zoom.ZoomAt(c.from, {0, 0});
        zoom.ScrollTo(c.scrollX, c.scrollY);
        const QPointF under = zoom.transform.ToPicture(c.anchor);
        zoom.ZoomAt(c.to, c.anchor);
        EXPECT_FALSE(zoom.IsFit());
        EXPECT_NEAR(zoom.Factor(), c.to, 1e-9);
        const QPointF now = zoom.transform.ToWindow(under);
        // One pixel of tolerance, since scroll positions are whole pixels.
        EXPECT_NEAR(now.x(), c.anchor.x(), 1.0);
        EXPECT_NEAR(now.y(), c.anchor.y(), 1.0);
    }
}

// The limit is the zoomed size less the window: 1000 x 800 in 400 x 300 allows 0 to 600 and 0 to
// 500, and at 4.0 up to 3600 and 2900. A direction in which the picture fits has the single
// position 0.
TEST(ViewZoomTest, TheScrollPositionLeavesNoGapBesideALargerPicture) {
    const struct {
        int pw, ph;
        double factor;
        int x, y;
        int wantX, wantY;
    } cases[] = {
        {1000, 800, 1.0, -50, 99999, 0, 500},  // 1000 x 800 in 400 x 300
        {1000, 800, 1.0, 99999, -3, 600, 0},
        {1000, 800, 0.35, 40, 40, 0, 0},         // 350 x 280 fits: centred, no scrolling
        {1000, 100, 1.0, 99999, 99999, 600, 0},  // wider only
        {1000, 800, 4.0, 3700, 2950, 3600, 2900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.factor));
        CViewZoom zoom;
        zoom.SetClient(400, 300);
        zoom.SetPicture(c.pw, c.ph);
        // The factor must be set before scrolling, because it decides how far the position may go.
        zoom.ZoomAt(c.factor, zoom.ClientCentre());
        zoom.ScrollTo(c.x, c.y);
        EXPECT_EQ(zoom.ScrollX(), c.wantX);
        EXPECT_EQ(zoom.ScrollY(), c.wantY);
        // The picture's right edge in window coordinates. A larger picture must reach past both
        // sides of the window, so its left edge is at most 0 and this at least 400.
        const double right = zoom.transform.originX + zoom.ZoomedWidth();
        const double bottom = zoom.transform.originY + zoom.ZoomedHeight();
        if (zoom.ZoomedWidth() > 400) {
            EXPECT_LE(zoom.transform.originX, 0);
            EXPECT_GE(right, 400);
        } else {
            // Centred means equal gaps: 350 pixels in 400 start at 25 and end at 375, which leaves
            // 25 on the right.
            EXPECT_NEAR(zoom.transform.originX, 400 - right, 1.0) << "centred";
        }
        if (zoom.ZoomedHeight() > 300) {
            EXPECT_LE(zoom.transform.originY, 0);
            EXPECT_GE(bottom, 300);
        } else {
            EXPECT_NEAR(zoom.transform.originY, 300 - bottom, 1.0) << "centred";
        }
    }
}

TEST(ViewZoomTest, FitModeFollowsTheWindowUntilAZoomLeavesIt) {
    CViewZoom zoom;
    // The picture comes before the window here, the reverse of the other tests; the fit must come
    // out right in either order.
    zoom.SetPicture(2000, 1000);
    zoom.SetClient(1000, 1000);
    EXPECT_NEAR(zoom.Factor(), 0.5, 1e-9);
    zoom.SetClient(500, 1000);
    EXPECT_NEAR(zoom.Factor(), 0.25, 1e-9);
    // An explicit zoom ends the fit, so the next SetClient must leave the factor alone.
    zoom.ZoomAt(1.0, zoom.ClientCentre());
    zoom.SetClient(1000, 1000);
    EXPECT_NEAR(zoom.Factor(), 1.0, 1e-9) << "a chosen zoom stays when the window changes";
    // Works the factor out at once for the present window, 1000 / 2000, without waiting for
    // another change of size.
    zoom.SetFit(true);
    EXPECT_NEAR(zoom.Factor(), 0.5, 1e-9);
}

}  // namespace
