// Monitors: the nearest-monitor rule over a screen list the test sets, and the metrics drawn from it.
#include "WindowTestSupport.h"

#include "platform/window/Monitors.h"

namespace {

// Each test gets a desktop of two screens through SetScreensForTesting, and TearDown clears it
// again, so the expected numbers do not depend on the real screens. The tests turn a point, a
// rectangle or a window into a monitor handle, and Index reduces that handle to a number: 0 for
// the screen whose left edge is x = 0, 1 for the other, -1 when GetMonitorInfo refuses it. The
// second screen starts where the first ends, at x = 1920, and is 56 pixels shorter.
class WindowMonitorTest : public WindowTest {
protected:
    void SetUp() override {
        SetScreensForTesting({
            {RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
            {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}, false},
        });
    }
    void TearDown() override {
        ClearScreensForTesting();
        WindowTest::TearDown();
    }
    static int Index(HMONITOR m) {
        MONITORINFO info;
        // A null handle makes this call fail, which is how a MONITOR_DEFAULTTONULL miss turns into
        // -1.
        if (!GetMonitorInfo(m, &info))
            return -1;
        return info.rcMonitor.left == 0 ? 0 : 1;
    }
};

TEST_F(WindowMonitorTest, NearestMonitorOfPointsAndRectangles) {
    struct PointCase {
        POINT p;
        DWORD flags;
        int monitor;
    };
    // Right and bottom edges are exclusive, so x = 1919 is the last column of the first screen.
    // (2500, 1050) lies on neither screen: it is just below the second, which ends at 1024, and
    // about 580 pixels from the first.
    const PointCase points[] = {
        {{100, 100}, MONITOR_DEFAULTTONEAREST, 0},   {{2000, 10}, MONITOR_DEFAULTTONEAREST, 1},
        {{-50, 500}, MONITOR_DEFAULTTONEAREST, 0},   {{5000, 500}, MONITOR_DEFAULTTONEAREST, 1},
        {{2500, 1050}, MONITOR_DEFAULTTONEAREST, 1}, {{5000, 500}, MONITOR_DEFAULTTOPRIMARY, 0},
        {{5000, 500}, MONITOR_DEFAULTTONULL, -1},    {{1919, 0}, MONITOR_DEFAULTTONULL, 0},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(Index(MonitorFromPoint(c.p, c.flags)), c.monitor) << c.p.x << "," << c.p.y;
    }
    struct RectCase {
        RECT r;
        DWORD flags;
        int monitor;
    };
    // The larger overlap wins. 1800..2100 has 120 columns on the first screen and 180 on the
    // second, so it gives 1; 1700..2000 has 220 and 80, so it gives 0. The rectangle at 4000
    // touches neither, and then the flag decides.
    const RectCase rects[] = {
        {{1800, 0, 2100, 100}, MONITOR_DEFAULTTONEAREST, 1},
        {{1700, 0, 2000, 100}, MONITOR_DEFAULTTONEAREST, 0},
        {{4000, 0, 4100, 100}, MONITOR_DEFAULTTONEAREST, 1},
        {{4000, 0, 4100, 100}, MONITOR_DEFAULTTONULL, -1},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(Index(MonitorFromRect(&c.r, c.flags)), c.monitor) << c.r.left;
    }
}

TEST_F(WindowMonitorTest, MonitorInfoAndMetricsComeFromTheScreens) {
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcWork, (RECT{0, 0, 1920, 1040}));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_FALSE(GetMonitorInfo(nullptr, &info));
    MONITORINFO small;
    // The calls above leave cbSize as the struct starts it; a size too small for the struct must
    // be refused even with a good handle.
    small.cbSize = 4;
    EXPECT_FALSE(GetMonitorInfo(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST), &small));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
    // The virtual screen is the box around both screens: 1920 + 1280 wide and as high as the
    // taller one, 1080.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1080);
    // A window finds the monitor it mostly covers.
    CWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 2000, 100, 300, 200));
    EXPECT_EQ(Index(MonitorFromWindow(&w, MONITOR_DEFAULTTONEAREST)), 1);
}

}  // namespace
