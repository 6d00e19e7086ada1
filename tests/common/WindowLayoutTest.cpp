// Window geometry: anchors, flow layout, placement on the monitors' work areas over injected screens, and
// the GDI+ start and shutdown.
#include "common/GdiplusStart.h"
#include "common/WindowLayout.h"

#include "platform/window/Input.h"
#include "platform/window/LayeredWindows.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two monitors side by side: the primary one with a 40-pixel panel at the bottom.
const std::vector<ScreenInfo> kScreens = {
    {RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
    {RECT{1920, 0, 3200, 1024}, RECT{1920, 24, 3200, 1024}, false},
};

// Each test gets the two injected monitors and a popup window of 400 by 300 on the primary one.
// The screens are set before the window is made and cleared only after it is destroyed.
class WindowLayoutTest : public ::testing::Test {
protected:
    // The application object has to exist before any window is created, and one serves the whole
    // suite.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        SetScreensForTesting(kScreens);
        ASSERT_TRUE(
            window.CreateEx(0, nullptr, "layout", WS_POPUP | WS_VISIBLE, RECT{10, 10, 410, 310}, nullptr, 0));
    }
    void TearDown() override {
        window.DestroyWindow();
        ClearScreensForTesting();
        wintest::RunUntilIdle();
    }
    RECT Rect() {
        RECT r;
        window.GetWindowRect(&r);
        return r;
    }
    // Also puts the window back at (10, 10) on the primary monitor, so a case does not start where
    // the last one ended.
    void Resize(int width, int height) { window.MoveWindow(10, 10, width, height, TRUE); }
    CWnd window;
};

TEST_F(WindowLayoutTest, AnchorsResolveAgainstTheParentSize) {
    struct Case {
        CLayoutAnchor anchor;
        RECT at300x200;
        RECT at500x400;
    };
    // The last four numbers say how each edge is read: 0 from the near edge, 2 from the far edge,
    // and 1 on the right or bottom as a size added to the left or top. In the last row with a 300
    // by 200 parent, left is 300 - 90 = 210, top 200 - 40 = 160, right 210 + 80 = 290 and bottom
    // 200 - 5 = 195.
    const Case cases[] = {
        {{10, 20, 110, 60, 0, 0, 0, 0}, {10, 20, 110, 60}, {10, 20, 110, 60}},         // fixed
        {{10, 20, -10, 60, 0, 0, 2, 0}, {10, 20, 290, 60}, {10, 20, 490, 60}},         // right edge 10 inside
        {{10, 20, 80, 30, 1, 1, 1, 1}, {10, 20, 90, 50}, {10, 20, 90, 50}},            // sizes
        {{-90, -40, 80, -5, 2, 2, 1, 2}, {210, 160, 290, 195}, {410, 360, 490, 395}},  // from the far edges
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.anchor.GetRect(300, 200), c.at300x200);
        EXPECT_EQ(c.anchor.GetRect(500, 400), c.at500x400);
    }
}

TEST_F(WindowLayoutTest, FlowLayoutFillsColumnsAndRows) {
    struct Item {
        int width, height;
        RECT expected;
    };
    struct Case {
        const char* name;
        // The arguments are the starting point, the horizontal and vertical gaps, the items per
        // column, the items per row, and whether lines advance rightwards or downwards (true) or
        // the other way.
        CFlowLayout layout;
        std::vector<Item> items;
        // The position the layout reports once all items are placed, which is where the next one
        // would go.
        POINT after;
    };
    // A new line starts beyond the largest item of the line before. In the first case the widest
    // is 30, so the second column begins at 5 + 30 + 4 = 39. With false the start is the far edge:
    // growing leftwards, the first item spans 100 - 20 = 80 to 100 and the next column ends at 100
    // - 30 - 4 = 66. With both counts 0 the position does not move, so each item lands on the
    // start.
    const Case cases[] = {
        {"columns of three",
         CFlowLayout(5, 10, 4, 2, 3, 0, true),
         {{20, 10, {5, 10, 25, 20}},
          {30, 10, {5, 22, 35, 32}},
          {25, 10, {5, 34, 30, 44}},
          {10, 10, {39, 10, 49, 20}}},  // the widest (30) plus the gap
         {39, 22}},
        {"rows of two",
         CFlowLayout(0, 0, 3, 5, 0, 2, true),
         {{10, 8, {0, 0, 10, 8}}, {10, 12, {13, 0, 23, 12}}, {10, 4, {0, 17, 10, 21}}},
         {13, 17}},
        {"columns growing leftwards",
         CFlowLayout(100, 0, 4, 2, 2, 0, false),
         {{20, 10, {80, 0, 100, 10}}, {30, 10, {70, 12, 100, 22}}, {10, 10, {56, 0, 66, 10}}},
         {66, 12}},
        {"rows growing upwards",
         CFlowLayout(0, 100, 3, 5, 0, 2, false),
         {{10, 8, {0, 92, 10, 100}}, {10, 12, {13, 88, 23, 100}}, {10, 4, {0, 79, 10, 83}}},
         {13, 83}},
        {"no line length",
         CFlowLayout(7, 8, 1, 1, 0, 0, false),
         {{5, 5, {7, 8, 12, 13}}, {5, 5, {7, 8, 12, 13}}},
         {7, 8}},
    };
    // Taken by value because PlaceNext advances the layout, and the table is const.
    for (Case c : cases) {
        for (const Item& item : c.items)
            EXPECT_EQ(c.layout.PlaceNext(item.width, item.height), item.expected) << c.name;
        EXPECT_EQ(c.layout.GetPosition().x, c.after.x) << c.name;
        EXPECT_EQ(c.layout.GetPosition().y, c.after.y) << c.name;
    }
}

TEST_F(WindowLayoutTest, MoveWindowOntoMonitorKeepsTheWindowInsideTheWorkArea) {
    struct Case {
        const char* name;
        SIZE size;
        POINT to;
        POINT expected;
    };
    // On the right and bottom the window ends one pixel inside the work area: 1920 - 1 - 400 =
    // 1519 and 1040 - 1 - 300 = 739. The left and top limits win over these, so a window of 2000
    // by 1200 goes to (0, 0) instead of a negative position. The target decides the monitor: the
    // window starts on the primary one, yet (3100, 1000) is fitted to the second.
    const Case cases[] = {
        {"inside", {400, 300}, {100, 100}, {100, 100}},
        {"near the right edge ends one pixel inside", {400, 300}, {1800, 100}, {1519, 100}},
        {"near the bottom above the panel", {400, 300}, {100, 900}, {100, 739}},
        {"left of the monitor is pulled back", {400, 300}, {-200, 100}, {0, 100}},
        {"above the monitor is pulled back", {400, 300}, {100, -50}, {100, 0}},
        {"the second monitor's corner", {400, 300}, {3100, 1000}, {2799, 723}},
        {"the second monitor's top edge", {400, 300}, {2500, 5}, {2500, 24}},
        {"larger than the work area keeps its caption", {2000, 1200}, {50, 50}, {0, 0}},
    };
    for (const Case& c : cases) {
        Resize(c.size.cx, c.size.cy);
        ASSERT_TRUE(MoveWindowOntoMonitor(&window, c.to.x, c.to.y)) << c.name;
        const RECT r = Rect();
        EXPECT_EQ(r.left, c.expected.x) << c.name;
        EXPECT_EQ(r.top, c.expected.y) << c.name;
        EXPECT_EQ(r.right - r.left, c.size.cx) << c.name;
    }
    // Without monitors nothing moves.
    SetScreensForTesting({});
    // The return value alone would not show that the window stayed where it was.
    const RECT before = Rect();
    EXPECT_FALSE(MoveWindowOntoMonitor(&window, 500, 500));
    EXPECT_EQ(Rect(), before);
}

TEST_F(WindowLayoutTest, RestoreWindowRectKeepsTheSavedRectangleOnScreen) {
    struct Case {
        const char* name;
        RECT saved;
        RECT expected;
    };
    // Unlike MoveWindowOntoMonitor there is no spare pixel: 3200 - 400 = 2800 and 1040 - 300 =
    // 740. The size is kept even when it exceeds the work area, as 2150 by 1230 shows, and a
    // window lying across both monitors is not pulled onto one of them.
    const Case cases[] = {
        {"inside", {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"larger than the work area", {-50, -30, 2100, 1200}, {0, 0, 2150, 1230}},
        {"past the right of the second monitor", {3000, 100, 3400, 400}, {2800, 100, 3200, 400}},
        {"spanning both monitors", {1800, 100, 2200, 400}, {1800, 100, 2200, 400}},
        {"below the panel", {100, 1000, 500, 1300}, {100, 740, 500, 1040}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RestoreWindowRect(&window, c.saved.left, c.saved.top, c.saved.right - c.saved.left,
                                      c.saved.bottom - c.saved.top, false))
            << c.name;
        EXPECT_EQ(Rect(), c.expected) << c.name;
    }
    SetScreensForTesting({});
    EXPECT_FALSE(RestoreWindowRect(&window, 0, 0, 100, 100, false));
}

// The frame opens on the second monitor, whose work area starts at (1920, 24), so an answer that
// assumed the origin of the primary monitor would be noticed.
TEST_F(WindowLayoutTest, PlacementOfAMaximisedWindow) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{2000, 100, 2400, 400}, nullptr, 0));
    RECT normal;
    frame.GetWindowRect(&normal);
    POINT position;
    SIZE size;
    // Starts as true so that the check below proves the function writes it.
    bool maximized = true;
    ASSERT_TRUE(GetWindowPlacementInfo(&frame, position, size, maximized));
    EXPECT_FALSE(maximized);
    EXPECT_EQ(position.x, normal.left);
    EXPECT_EQ(size.cx, normal.right - normal.left);
    EXPECT_EQ(GetMaximizedOverhang(&frame).cx, 0);

    frame.ShowWindow(SW_MAXIMIZE);
    // Lets the pending window events run, so that the new state and rectangle are in place before
    // they are read.
    wintest::RunUntilIdle();
    ASSERT_TRUE(frame.IsZoomed());
    ASSERT_TRUE(GetWindowPlacementInfo(&frame, position, size, maximized));
    EXPECT_TRUE(maximized);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(&frame, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(position.x, info.rcWork.left);  // the work-area origin, not the frame's corner
    EXPECT_EQ(position.y, info.rcWork.top);
    RECT r;
    frame.GetWindowRect(&r);
    // The overhang is how far the maximised frame reaches past the work area. A frame starting at
    // 1912 on a work area starting at 1920 would give 8.
    const SIZE overhang = GetMaximizedOverhang(&frame);
    EXPECT_EQ(overhang.cx, info.rcWork.left - r.left);
    EXPECT_EQ(overhang.cy, info.rcWork.top - r.top);
    // The overhang is taken off on each side: added to left, subtracted from bottom.
    const RECT screen = GetWindowScreenRect(&frame);
    EXPECT_EQ(screen.left, r.left + overhang.cx);
    EXPECT_EQ(screen.bottom, r.bottom - overhang.cy);
    frame.DestroyWindow();
}

TEST_F(WindowLayoutTest, FullMonitorTopmostAndWindowSizes) {
    window.MoveWindow(2100, 100, 300, 200, TRUE);
    EXPECT_EQ(GetWindowWidth(&window), 300);
    EXPECT_EQ(GetWindowHeight(&window), 200);
    ASSERT_TRUE(FitWindowToMonitor(&window));
    EXPECT_EQ(Rect(), (RECT{1920, 0, 3200, 1024}));  // the monitor, not the work area
    SetTopmost(&window, true);
    EXPECT_NE(window.GetExStyle() & WS_EX_TOPMOST, 0u);
    SetTopmost(&window, false);
    EXPECT_EQ(window.GetExStyle() & WS_EX_TOPMOST, 0u);

    // Without a window the result is the rectangle around all monitors: 3200 is the second one's
    // right edge and 1080 the first one's height. With a single screen it shrinks to that screen.
    EXPECT_EQ(GetWindowScreenRect(nullptr), (RECT{0, 0, 3200, 1080}));  // the virtual screen
    SetScreensForTesting({kScreens[0]});
    EXPECT_EQ(GetWindowScreenRect(nullptr), (RECT{0, 0, 1920, 1080}));
}

TEST_F(WindowLayoutTest, PostInitDialogMakesTheDialogTranslucent) {
    struct Case {
        int percent;
        int alpha;
    };
    // Alpha is the percentage of 255, rounded: 90 gives 229.5 and so 230, 65 gives 165.75 and so
    // 166. The values of 0 and below and the one above 100 leave the dialog opaque. 5 gives 51,
    // which is 20 percent, so a very small value does not make the dialog almost invisible.
    const Case cases[] = {{90, 230}, {65, 166}, {100, 255}, {150, 255}, {0, 255}, {-5, 255}, {5, 51}};
    for (const Case& c : cases) {
        PostInitDialog(&window, c.percent);
        BYTE alpha = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(&window, nullptr, &alpha, nullptr));
        EXPECT_EQ(alpha, c.alpha) << c.percent;
    }
    // A child passes the call to its dialog.
    CWnd child;
    // The loop left the dialog at 51, so reading 230 afterwards shows that the call on the child
    // reached it.
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &window, 5));
    PostInitDialog(&child, 90);
    BYTE alpha = 0;
    GetLayeredWindowAttributes(&window, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 230);
}

TEST_F(WindowLayoutTest, NullWindowsAreHarmless) {
    // The outputs start as nonzero and true, so the checks show that they are reset even when the
    // call fails.
    POINT position{1, 1};
    SIZE size{1, 1};
    bool maximized = true;
    EXPECT_FALSE(MoveWindowOntoMonitor(nullptr, 0, 0));
    EXPECT_FALSE(RestoreWindowRect(nullptr, 0, 0, 10, 10, true));
    EXPECT_FALSE(GetWindowPlacementInfo(nullptr, position, size, maximized));
    EXPECT_EQ(position.x, 0);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(GetMaximizedOverhang(nullptr).cx, 0);
    EXPECT_FALSE(FitWindowToMonitor(nullptr));
    // These three calls return nothing to check; getting past them is the test.
    SetTopmost(nullptr, true);
    ForceForegroundWindow(nullptr);
    PostInitDialog(nullptr, 90);
    EXPECT_EQ(GetWindowWidth(nullptr), 0);
    EXPECT_EQ(GetWindowHeight(nullptr), 0);
    CWnd never;  // an object whose window was never made
    EXPECT_FALSE(MoveWindowOntoMonitor(&never, 0, 0));
    EXPECT_EQ(GetWindowWidth(&never), 0);
}

TEST_F(WindowLayoutTest, PointAndRectangleHelpers) {
    // The corners come in any order, and the smaller coordinate of each axis becomes left or top.
    EXPECT_EQ(NormalizeRect(50, 5, 10, 40), (RECT{10, 5, 50, 40}));
    EXPECT_EQ(NegatePoint(3, -4).x, -3);
    EXPECT_EQ(NegatePoint(3, -4).y, 4);
    EXPECT_TRUE(IsZeroPoint(0, 0));
    EXPECT_FALSE(IsZeroPoint(0, 1));
    struct Case {
        int x1, y1, x2, y2;
        std::int64_t distance;
    };
    // Rounded to the nearest whole number: the root of 2 is 1.41 and gives 1, the root of 8 is
    // 2.83 and gives 3. For the distance of 80000 the square is 6400000000, too large for a 32-bit
    // int.
    const Case cases[] = {
        {0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {0, 0, 1, 2, 2}, {0, 0, 2, 2, 3}, {-40000, 0, 40000, 0, 80000},
        {5, 5, 5, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundedDistance(c.x1, c.y1, c.x2, c.y2), c.distance);
}

TEST_F(WindowLayoutTest, CursorFromResource) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(RegisterCursorResource(4711, picture, 1, 2));
    SetCursorFromResource(4711);
    // Handles are compared, so this also relies on LoadCursor giving the same handle for the same
    // number each time.
    EXPECT_EQ(GetCursor(), LoadCursor(AfxGetInstanceHandle(), 4711));
    const HCURSOR before = GetCursor();
    SetCursorFromResource(4712);  // no such cursor: nothing changes
    EXPECT_EQ(GetCursor(), before);
}

// The token is a global of the process, so the test ends with a shutdown and leaves nothing
// started for others.
TEST(GdiplusStart, OneTokenForTheProcess) {
    ASSERT_EQ(StartGdiplus(), Gdiplus::Ok);
    const ULONG_PTR token = gdiplusToken;
    EXPECT_NE(token, 0u);
    EXPECT_EQ(StartGdiplus(), Gdiplus::Ok);
    EXPECT_EQ(gdiplusToken, token);  // a second start keeps the first token
    // One shutdown is enough after two starts, because starts are not counted.
    ShutdownGdiplus();
    EXPECT_EQ(gdiplusToken, 0u);
    ShutdownGdiplus();  // harmless
    // Starting again after a shutdown must work too.
    ASSERT_EQ(StartGdiplus(), Gdiplus::Ok);
    ShutdownGdiplus();
}

}  // namespace
