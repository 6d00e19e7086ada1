// CSplitterBar: drags clamped by the pane minimums, the event it reports, and the outline it leaves behind.
#include "ControlsTestSupport.h"

#include "controls/SplitterBar.h"
#include "platform/window/Paint.h"

#include <optional>

namespace {

// The two lists grow in step, so events[i] and arguments[i] describe the same call. The sender is
// ignored because the fixture has a single bar.
struct Recorded : IEventListener {
    std::vector<std::string> events;
    std::vector<std::string> arguments;
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override {
        events.push_back(event);
        arguments.push_back(argument);
    }
};

// Tests call Make first, then send mouse input at points built by Along and read what the listener
// recorded. Window objects and listener are members reused from case to case, so a looping test
// must destroy the windows and empty the listener before calling Make again.
class SplitterBarTest : public ControlTest {
protected:
    // A 400 x 200 client area with a 6-pixel bar at `at` (x for a vertical bar, y for a horizontal one).
    void Make(bool vertical, int at, int minBefore, int minAfter) {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "panes", WS_POPUP | WS_VISIBLE, RECT{30, 30, 430, 230}, nullptr, 0));
        // The bar spans the full client area across its direction of travel. What is left for the
        // pane after it is 400 - at - 6 when vertical and 200 - at - 6 when horizontal; the
        // expected clamps below rest on this.
        const RECT rect = vertical ? RECT{at, 0, at + 6, 200} : RECT{0, at, 400, at + 6};
        ASSERT_TRUE(bar.Create(&parent, rect, 99991));
        bar.SetLayout(vertical, minBefore, minAfter);
        bar.listener = &listener;
        wintest::RunUntilIdle();
    }

public:
    // Points are relative to the bar's own client area, and 3 is the middle of its 6-pixel
    // thickness, so Along(0) presses the centre and Along(-60) gives x = -57, well outside the
    // window. It reads bar.vertical, so the layout must be set first.
    POINT Along(int distance) const {
        return bar.vertical ? POINT{3 + distance, 50} : POINT{50, 3 + distance};
    }

    CWnd parent;
    CSplitterBar bar;
    Recorded listener;
};

TEST_F(SplitterBarTest, DragsAreClampedByThePaneMinimums) {
    struct Case {
        const char* name;
        bool vertical;
        int at;
        int minBefore;
        int minAfter;
        std::vector<int> moves;       // pointer distances from the press, in order
        std::optional<int> reported;  // the SplitterMoved argument, none for no event
    };
    // With the bar at 294 the right pane has 400 - 294 - 6 = 100 pixels, so a minimum of 60 allows
    // a move of 40. At 369 it has just 25: moving by -20 gives 45, still under 60 and refused,
    // while -40 gives 65 and is accepted. For the horizontal bar at 100 the limits are 94 - 50 =
    // 44 down and 100 - 20 = 80 up.
    const Case cases[] = {
        {"press and release", true, 200, 50, 60, {}, std::nullopt},
        {"back where it started", true, 200, 50, 60, {30, 0}, std::nullopt},
        {"free move left", true, 200, 50, 60, {-30}, -30},
        {"right pane held at its minimum", true, 294, 0, 60, {70}, 40},
        {"left pane held at its minimum", true, 100, 50, 0, {-80}, -50},
        {"exactly to the minimum", true, 294, 0, 60, {40}, 40},
        {"a pane already too small refuses worse", true, 369, 0, 60, {10, -20}, std::nullopt},
        {"and keeps the last accepted move", true, 369, 0, 60, {-40, -20}, -40},
        {"horizontal bar held at the bottom", false, 100, 20, 50, {90}, 44},
        {"horizontal bar held at the top", false, 100, 20, 50, {-95}, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.vertical, c.at, c.minBefore, c.minAfter);
        wintest::MouseDown(&bar, Along(0));
        EXPECT_TRUE(bar.IsDragging());
        for (int move : c.moves)
            wintest::MouseMove(&bar, Along(move));
        // The release lands on the last move's point, so it adds no movement of its own to the
        // sequence under test.
        wintest::MouseUp(&bar, Along(c.moves.empty() ? 0 : c.moves.back()));
        EXPECT_FALSE(bar.IsDragging());
        if (c.reported) {
            EXPECT_EQ(listener.events, std::vector<std::string>{CSplitterBar::kMovedEvent});
            EXPECT_EQ(listener.arguments, std::vector<std::string>{std::to_string(*c.reported)});
        } else {
            EXPECT_TRUE(listener.events.empty());
        }
        // The bar never moves itself.
        RECT rect;
        // The window rectangle comes in screen coordinates and has to be converted before it can
        // be compared with the position given to Make.
        bar.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        EXPECT_EQ(c.vertical ? rect.left : rect.top, c.at);
        bar.DestroyWindow();
        parent.DestroyWindow();
        // Assigning an empty value clears the lists but keeps the object's address, the one Make
        // hands to the bar.
        listener = {};
    }
}

TEST_F(SplitterBarTest, TheOutlineShowsOverThePanesAndGoesWhenTheDragEnds) {
    struct Case {
        const char* name;
        std::function<void(SplitterBarTest&)> end;
    };
    // Escape, lost focus and lost capture must all cancel the drag without an event; the release
    // is the one ending that reports.
    const Case cases[] = {
        {"release", [](SplitterBarTest& t) { wintest::MouseUp(&t.bar, t.Along(-60)); }},
        {"escape", [](SplitterBarTest& t) { wintest::PressKey(VK_ESCAPE, wintest::kNone, &t.bar); }},
        {"focus lost", [](SplitterBarTest& t) { t.parent.SetFocus(); }},
        {"capture lost", [](SplitterBarTest& t) { ReleaseCapture(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(true, 200, 0, 0);
        // A pane window under the drag line, in a colour of its own.
        CWnd pane;
        ASSERT_TRUE(
            pane.CreateEx(0, nullptr, "pane", WS_CHILD | WS_VISIBLE, RECT{100, 0, 190, 200}, &parent, 5));
        wintest::RunUntilIdle();
        {
            // The colour is painted straight onto the pane after the pending paints have run, so
            // that the window's first paint cannot cover it. The inner scope gives the device
            // context back before the screen is grabbed.
            CClientDC dc(&pane);
            dc.FillSolidRect(0, 0, 90, 200, RGB(0, 0, 160));
        }
        wintest::RunUntilIdle();
        const QImage before = wintest::Grab(&parent);
        // Confirms that the sample point really shows the pane, since the later comparisons would
        // mean little otherwise.
        ASSERT_EQ(QColor(before.pixel(143, 100)), QColor(0, 0, 160));
        wintest::MouseDown(&bar, Along(0));
        // The bar covers x 200 to 206, so the outline should cover 140 to 146. The samples are 143
        // inside it, 120 on the pane beside it and 203 on the bar.
        wintest::MouseMove(&bar, Along(-60));
        wintest::RunUntilIdle();
        const QImage during = wintest::Grab(&parent);
        // The inverted outline sits 60 pixels left of the bar, over the pane, and only there.
        EXPECT_NE(during.pixel(143, 100), before.pixel(143, 100));
        EXPECT_EQ(during.pixel(120, 100), before.pixel(120, 100));
        EXPECT_EQ(during.pixel(203, 100), before.pixel(203, 100));
        c.end(*this);
        wintest::RunUntilIdle();
        EXPECT_FALSE(bar.IsDragging());
        EXPECT_EQ(wintest::Grab(&parent), before) << "the screen is as it was";
        // For the three cancelled drags this is the first release; for the first case it is a
        // second one, which must not add another event.
        wintest::MouseUp(&bar, Along(-60));
        EXPECT_EQ(listener.events.size(), c.name == std::string("release") ? 1U : 0U)
            << "only a release reports, and a release after the end reports nothing";
        pane.DestroyWindow();
        bar.DestroyWindow();
        parent.DestroyWindow();
        listener = {};
    }
}

TEST_F(SplitterBarTest, TheCursorFollowsTheDirection) {
    Make(false, 100, 0, 0);
    wintest::MouseMove(&bar, Along(0));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
    bar.SetLayout(true, 0, 0);
    // The layout flips but the window stays 400 wide and 6 high, so Along(0), now {3, 50}, would
    // miss it; {2, 3} is inside.
    wintest::MouseMove(&bar, POINT{2, 3});
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
}

}  // namespace
