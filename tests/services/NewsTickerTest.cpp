// The news ticker: items enter at the right edge and scroll by the configured step, wrap round after the last
// one, stop when asked, and a click on an item hands its link on.
#include "services/NewsTicker.h"

#include "platform/window/Testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a real ticker window inside a small popup, mostly by calling Step directly so that
// positions do not depend on the clock. The offset is the left edge of the first item: it starts
// at 300, the width of the ticker, and falls by the configured step until the strip wraps. A click
// is reported twice, to the link opener, which fills opened, and to this listener, which fills
// events. Items must be added and the ticker started before positions mean anything.
class Listener : public IEventListener {
public:
    std::vector<std::pair<std::string, std::string>> events;
    void OnEvent(CWnd*, const std::string& event, const std::string& argument) override {
        events.emplace_back(event, argument);
    }
};

class NewsTickerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 40), nullptr, 0));
        ASSERT_TRUE(ticker.Create(&parent, RECT{0, 0, 300, 24}, 1785));
        ticker.SetListener(&listener);
        ticker.SetLinkOpener([this](const std::string& link) {
            opened.push_back(link);
            return true;
        });
    }
    void TearDown() override {
        // The ticker goes first because it is a child of parent, and destroying a parent window
        // destroys its children with it.
        ticker.DestroyWindow();
        parent.DestroyWindow();
    }
    // Steps until the first item's left edge is at `x`.
    void ScrollTo(int x) {
        // Ends at the first offset that is not above x: with a step of 2, ScrollTo(10) lands on
        // 10, but ScrollTo(5) on 4. x must be reached before the strip wraps, otherwise the offset
        // jumps back to 300 and the loop does not end.
        while (ticker.GetOffset() > x)
            ticker.Step();
    }
    CWnd parent;
    CNewsTicker ticker;
    Listener listener;
    std::vector<std::string> opened;
};

TEST_F(NewsTickerTest, ItemsEnterAtTheRightEdgeScrollByTheStepAndWrapRound) {
    ticker.Configure(1000, 50, 3);
    ticker.AddItem("First news", "https://a.example/1", "1 Dec", "");
    ticker.AddItem("Second", "https://a.example/2", "", "new");
    ticker.Start(true);
    EXPECT_EQ(ticker.GetOffset(), 300);
    ticker.Step();
    EXPECT_EQ(ticker.GetOffset(), 297);

    // The 100 is two gaps of 50, one after each item, the last included.
    const int total = ticker.GetItem(0).width + ticker.GetItem(1).width + 100;
    ASSERT_GT(ticker.GetItem(0).width, 0);
    ASSERT_GT(ticker.GetItem(1).width, ticker.GetItem(1).title.size());  // measured in pixels
    int previous = ticker.GetOffset();
    int lowest = previous;
    // The bound makes a ticker that never wraps fail the test instead of hanging it.
    for (int steps = 0; steps < 10000; ++steps) {
        ticker.Step();
        // The offset only grows when the strip wraps, so lowest is left holding the last position
        // before that.
        if (ticker.GetOffset() > previous)
            break;
        previous = lowest = ticker.GetOffset();
    }
    // Once the last item has gone past the left edge the first comes in again at the right.
    EXPECT_EQ(ticker.GetOffset(), 300);
    // lowest + total is where the strip ends, gap included. It was still right of 0 and at most
    // one step of 3 away, so the next step had to wrap: an end at 2 would have gone to -1.
    EXPECT_GT(lowest + total, 0);
    EXPECT_LE(lowest + total, 3);
}

TEST_F(NewsTickerTest, TheTimerScrollsOnlyWhileRunning) {
    ticker.Configure(10, 50, 1);
    ticker.AddItem("News", "https://a.example/", "", "");
    ticker.Start(true);
    // Getting from 300 to below 295 takes six steps of 1, so a single tick is not enough to pass.
    ASSERT_TRUE(wintest::RunUntil([&] { return ticker.GetOffset() < 295; }));
    ticker.Stop();
    const int stopped = ticker.GetOffset();
    // Long enough for several ticks at the interval of 10, had the timer gone on.
    wintest::RunFor(80);
    EXPECT_EQ(ticker.GetOffset(), stopped);
    // Start(false) goes on from where it stood.
    ticker.Start(false);
    EXPECT_EQ(ticker.GetOffset(), stopped);
    ASSERT_TRUE(wintest::RunUntil([&] { return ticker.GetOffset() < stopped; }));
}

TEST_F(NewsTickerTest, AClickOnAnItemHandsOnItsLinkAndAClickBesideDoesNothing) {
    ticker.Configure(1000, 50, 2);
    ticker.AddItem("One", "https://a.example/one", "", "");
    ticker.AddItem("Two", "https://a.example/two", "", "");
    ticker.Start(true);
    ScrollTo(10);
    const int left = ticker.GetOffset();
    const int firstWidth = ticker.GetItem(0).width;
    ticker.UpdateWindow();

    wintest::Click(&ticker, POINT{left + firstWidth / 2, 12});
    // 25 is half the gap of 50; the next click passes the whole gap and lands 2 pixels inside the
    // second item.
    wintest::Click(&ticker, POINT{left + firstWidth + 25, 12});  // the gap
    wintest::Click(&ticker, POINT{left + firstWidth + 50 + 2, 12});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/one", "https://a.example/two"}));
    // Three clicks but two events: the one in the gap reported nothing.
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0],
              (std::pair<std::string, std::string>(CNewsTicker::ItemClickedEvent, "https://a.example/one")));
}

TEST_F(NewsTickerTest, PaintsTheVisibleItemsAndClearEmptiesTheStrip) {
    ticker.Configure(1000, 50, 2);
    ticker.AddItem("Painted news", "https://a.example/", "", "");
    ticker.Start(true);
    ScrollTo(5);
    ticker.Invalidate();
    ticker.UpdateWindow();
    // Counts pixels darker than mid grey, which text leaves on the strip and an empty strip does
    // not.
    auto darkPixels = [&] {
        const QImage shot = wintest::Grab(&ticker);
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(darkPixels(), 20);

    ticker.Clear();
    EXPECT_EQ(ticker.GetItemCount(), 0);
    // No Invalidate call comes before this one, unlike the first painting: emptying the strip is
    // up to Clear.
    ticker.UpdateWindow();
    EXPECT_EQ(darkPixels(), 0);
    EXPECT_EQ(ticker.HitTest(10), -1);
}

}  // namespace
