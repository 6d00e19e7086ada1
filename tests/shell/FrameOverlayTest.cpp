// The ring around a picked window: its shape, and one window moved and reshaped for every rectangle.
#include "shell/FrameOverlay.h"

#include <gtest/gtest.h>

#include "platform/system/ScreenAccessFake.h"

namespace {

using platform::ScreenRect;

// Whether any part covers the point.
bool Covered(const std::vector<ScreenRect>& parts, int x, int y) {
    for (const ScreenRect& part : parts)
        if (part.Contains(x, y))
            return true;
    return false;
}

TEST(FrameOverlayRing, CoversExactlyTheBandInsideTheRectangle) {
    // The sizes sit around twice the thickness: 9 wide leaves a hole one pixel wide, 8 by 8 leaves
    // none, and 5 by 3 is smaller than the band itself. The second rectangle has negative
    // coordinates, as a screen left of or above the main one does.
    const struct {
        ScreenRect outer;
        int thickness;
    } cases[] = {
        {{10, 20, 110, 70}, 4}, {{-50, -30, 50, 30}, 4}, {{0, 0, 9, 40}, 4},
        {{0, 0, 8, 8}, 4},      {{0, 0, 5, 3}, 4},       {{0, 0, 30, 20}, 1},
    };
    for (const auto& c : cases) {
        const std::vector<ScreenRect> parts = platform::OutlineRectangles(c.outer, c.thickness);
        // Adding the part areas counts an overlapped pixel twice, which the point-by-point check
        // cannot notice. For 100 by 50 with thickness 4 the ring is 5000 - 92 * 42 = 1136 pixels.
        int area = 0;
        for (const ScreenRect& part : parts)
            area += part.Width() * part.Height();
        int expected = 0;
        // Scans one pixel beyond each side. Right and bottom are exclusive, so `x == right` is
        // already outside and must not be covered.
        for (int y = c.outer.top - 1; y <= c.outer.bottom; ++y)
            for (int x = c.outer.left - 1; x <= c.outer.right; ++x) {
                const bool inside = c.outer.Contains(x, y);
                // For the 9 wide case this is x >= 4 and x < 5, so just column 4; for 8 wide it is
                // x >= 4 and x < 4, which no pixel meets, and the ring fills the whole rectangle.
                const bool inHole = x >= c.outer.left + c.thickness && x < c.outer.right - c.thickness &&
                                    y >= c.outer.top + c.thickness && y < c.outer.bottom - c.thickness;
                const bool ring = inside && !inHole;
                expected += ring ? 1 : 0;
                EXPECT_EQ(Covered(parts, x, y), ring)
                    << c.outer.left << "," << c.outer.top << " at " << x << "," << y;
            }
        // The parts never overlap.
        EXPECT_EQ(area, expected);
    }
    // A rectangle without width gives no parts at all, rather than parts of zero size.
    EXPECT_TRUE(platform::OutlineRectangles({5, 5, 5, 40}, 4).empty());
}

TEST(FrameOverlay, ShowingAgainMovesAndReshapesTheSameWindow) {
    platform::ScopedFakeScreen screen;
    ShowFrameOverlay(RECT{10, 10, 110, 90});
    ASSERT_EQ(screen->outlines.size(), 1u);
    // The id is kept because the count alone would also be 1 if the window had been destroyed and
    // made anew.
    const platform::OutlineId first = screen->outlines.begin()->first;
    ShowFrameOverlay(RECT{60, 40, 260, 100});
    ASSERT_EQ(screen->outlines.size(), 1u);
    const auto& ring = screen->outlines.begin()->second;
    EXPECT_EQ(screen->outlines.begin()->first, first);
    EXPECT_EQ(ring.outer, (ScreenRect{60, 40, 260, 100}));
    EXPECT_EQ(ring.thickness, 4);
    EXPECT_EQ(ring.rgb, 0x3C803Cu);
    EXPECT_TRUE(ring.shown);

    HideFrameOverlay();
    // Hiding keeps the window, so its entry is still there to look at; destroying is what removes
    // it.
    EXPECT_FALSE(screen->outlines.begin()->second.shown);
    DestroyFrameOverlay();
    EXPECT_TRUE(screen->outlines.empty());
    EXPECT_FALSE(GetFrameOverlay()->Exists());
    // Hiding and destroying without a window do nothing.
    HideFrameOverlay();
    DestroyFrameOverlay();
    ShowFrameOverlay(RECT{0, 0, 20, 20});
    EXPECT_EQ(screen->ShownOutlines(), 1);
    DestroyFrameOverlay();
}

TEST(FrameOverlay, WithoutAScreenNothingIsMade) {
    platform::ScopedFakeScreen screen;
    // Has to be set before the first show, since that is when the window would be made.
    screen->available = false;
    ShowFrameOverlay(RECT{10, 10, 110, 90});
    EXPECT_FALSE(GetFrameOverlay()->Exists());
    EXPECT_TRUE(screen->outlines.empty());
}

}  // namespace
