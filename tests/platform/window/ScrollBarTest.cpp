// Window scroll bars: outside the client area, moved only by the window, hidden when the page covers the
// range.
#include "WindowTestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace {

using WindowScrollBarTest = WindowTest;

// Logs scroll codes and sizes, and plays two kinds of window: with follow off it ignores the
// user's action, with follow on it moves its own thumb. When following, it acts on SB_LINEDOWN and
// SB_THUMBPOSITION alone; other codes are logged without effect.
class CScrolled : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> scrolls;  // (code, position)
    std::vector<SIZE> sizes;
    bool follow = false;
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override {
        // Logged before the follow check, so both modes leave the same kind of record.
        scrolls.emplace_back(code, pos);
        if (!follow)
            return;
        if (code == SB_LINEDOWN)
            SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + 1);
        if (code == SB_THUMBPOSITION)
            SetScrollPos(SB_VERT, static_cast<int>(pos));
    }
    void OnSize(UINT, int cx, int cy) override { sizes.push_back(SIZE{cx, cy}); }
    // Finds the vertical bar among the widget's children, or gives null if there is none. The
    // window's widget keeps ownership of it.
    QScrollBar* Bar() const {
        for (QScrollBar* bar : GetWidget()->findChildren<QScrollBar*>()) {
            if (bar->orientation() == Qt::Vertical)
                return bar;
        }
        return nullptr;
    }
};

int Extent() {
    // The bar's width depends on the style, so the expected client widths are worked out from it
    // instead of written as numbers.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

TEST_F(WindowScrollBarTest, BarTakesItsWidthFromTheClientArea) {
    CScrolled w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                           RECT{0, 0, 200, 100}, nullptr, 0));
    RECT client;
    w.GetClientRect(&client);
    EXPECT_EQ(client.right, 200 - Extent());
    EXPECT_EQ(client.bottom, 100);
    ASSERT_FALSE(w.sizes.empty());
    // The very first size the window hears must already leave out the bar; a layout done from it
    // would otherwise be too wide.
    EXPECT_EQ(w.sizes.front().cx, 200 - Extent());
    // The page covers the range: the bar goes and the client area grows, with a WM_SIZE.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 49;
    // The range 0..49 has 50 positions and the page shows 50, so there is nothing left to scroll.
    info.nPage = 50;
    w.SetScrollInfo(SB_VERT, &info);
    w.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(w.sizes.back().cx, 200);
    EXPECT_FALSE(w.GetStyle() & WS_VSCROLL);
    // Asked to stay, it stays disabled.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMax = 99;
    info.nPage = 10;
    // A page of 10 in 0..99 needs scrolling again, which brings the bar back before the next step
    // makes it useless.
    w.SetScrollInfo(SB_VERT, &info);
    // 0..5 is six positions, fewer than the page of 10. SIF_DISABLENOSCROLL turns what would hide
    // the bar into disabling it.
    info.nMax = 5;
    w.SetScrollInfo(SB_VERT, &info);
    ASSERT_NE(w.Bar(), nullptr);
    EXPECT_TRUE(w.Bar()->isVisible());
    EXPECT_FALSE(w.Bar()->isEnabled());
    w.ShowScrollBar(SB_VERT, FALSE);
    EXPECT_FALSE(w.GetStyle() & WS_VSCROLL);
    w.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
}

TEST_F(WindowScrollBarTest, PositionStopsAtMaxMinusPagePlusOne) {
    CScrolled w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                           RECT{0, 0, 200, 100}, nullptr, 0));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95;
    // Returns the position after clamping: 95 is cut to 99 - 10 + 1 = 90.
    EXPECT_EQ(w.SetScrollInfo(SB_VERT, &info), 90);
    EXPECT_EQ(w.GetScrollLimit(SB_VERT), 90);
    // Unlike SetScrollInfo above, this returns the previous position, 90, while -4 itself is
    // stored as 0.
    EXPECT_EQ(w.SetScrollPos(SB_VERT, -4), 90);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 0);
    SCROLLINFO read;
    read.fMask = SIF_ALL;
    ASSERT_TRUE(w.GetScrollInfo(SB_VERT, &read));
    EXPECT_EQ(read.nMax, 99);
    EXPECT_EQ(read.nPage, 10u);
    EXPECT_EQ(read.nPos, 0);
}

TEST_F(WindowScrollBarTest, UserActionsAreMessagesAndTheThumbFollowsOnlyTheWindow) {
    CScrolled w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                           RECT{0, 0, 200, 100}, nullptr, 0));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 10;
    w.SetScrollInfo(SB_VERT, &info);
    QScrollBar* bar = w.Bar();
    ASSERT_NE(bar, nullptr);
    // A window that ignores the message keeps its thumb where it was.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // Qt's bar moves itself when an action is triggered, so a value of 10 after both actions means
    // that it was put back.
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 10);
    EXPECT_EQ(bar->value(), 10);
    // One that follows moves it.
    w.follow = true;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 11);
    EXPECT_EQ(bar->sliderPosition(), 11);
    // Dragging the thumb: track positions, then the final position and the end.
    bar->setSliderDown(true);
    bar->setSliderPosition(40);
    SCROLLINFO track;
    track.fMask = SIF_TRACKPOS;
    // CScrolled does not act on SB_THUMBTRACK, so during the drag the 40 is read from nTrackPos;
    // its own position follows at the release, with SB_THUMBPOSITION.
    w.GetScrollInfo(SB_VERT, &track);
    EXPECT_EQ(track.nTrackPos, 40);
    bar->setSliderDown(false);
    // The first two entries come from the actions that were ignored, the third from the one that
    // was followed. The thumb codes carry a position; the others carry 0.
    const std::vector<std::pair<UINT, UINT>> expected{{SB_LINEDOWN, 0},       {SB_PAGEUP, 0},
                                                      {SB_LINEDOWN, 0},       {SB_THUMBTRACK, 40},
                                                      {SB_THUMBPOSITION, 40}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(w.scrolls, expected);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 40);
    // A drag the window does not follow snaps back.
    w.follow = false;
    bar->setSliderDown(true);
    bar->setSliderPosition(70);
    bar->setSliderDown(false);
    // The release reports 70, but nobody sets it, so both the window's position and Qt's two
    // values have to return to 40.
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 40);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(bar->sliderPosition(), 40);
}

TEST_F(WindowScrollBarTest, ClicksOnTheBarAreNotClientMouseMessages) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL,
                           RECT{0, 0, 200, 100}, nullptr, 0));
    // Half the bar's width in from the right edge of the window, so the click hits the middle of
    // the bar, outside the client area.
    wintest::Click(&w, POINT{200 - Extent() / 2, 50});
    EXPECT_TRUE(w.seen.empty());
    wintest::Click(&w, POINT{20, 50});
    // The same recorder does hear a click inside the client area, so the empty list above is not
    // just a window that gets no mouse input.
    EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

}  // namespace
