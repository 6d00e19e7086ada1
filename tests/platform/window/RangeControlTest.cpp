// Slider, up-down, progress bar and scroll bar control, driven by mouse and keys; the parent hears the
// platform's codes in the platform's order.
#include "ControlsTestSupport.h"

#include "platform/window/ControlsRange.h"

#include <QProgressBar>
#include <QScrollBar>

#include <algorithm>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

using RangeControlTest = WindowTest;

constexpr int kSlider = 1620;

// Asks the current style where the thumb is, since its size and place differ between styles. The
// option is filled by hand because QSlider's own initStyleOption is protected.
QRect ThumbOf(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // Qt counts a vertical slider with its minimum at the bottom as upside down. Vertical and not
    // inverted gives false != true, so true; horizontal and not inverted gives false.
    option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    option.tickPosition = slider->tickPosition();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

TEST_F(RangeControlTest, SliderDragTracksThenReportsPositionAndEnd) {
    RecordingDialog dlg(OneControl(TRACKBAR_CLASS, kSlider, TBS_HORZ | TBS_NOTICKS, 150, 20));
    ASSERT_TRUE(dlg.CreateIndirect(OneControl(TRACKBAR_CLASS, kSlider, TBS_HORZ | TBS_NOTICKS, 150, 20)));
    auto* slider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(kSlider));
    ASSERT_NE(slider, nullptr);
    slider->SetRange(-100, 100);
    // Starting at the low end puts the thumb at the far left, so the drag to the right crosses the
    // whole range.
    slider->SetPos(-100);
    wintest::RunUntilIdle();
    const QRect thumb = ThumbOf(static_cast<QSlider*>(slider->GetWidget()));
    RECT client;
    slider->GetClientRect(&client);
    const POINT from{thumb.center().x(), thumb.center().y()};
    // Two pixels inside the right edge is further than the thumb's centre can go, so the position
    // must stop at the maximum, 100.
    const POINT to{client.right - 2, thumb.center().y()};
    wintest::Drag(slider, from, to, 4);
    const auto scrolls = dlg.Scrolls();
    // At least one track report, the final position and the end. The checks below index size() - 2
    // and rely on this.
    ASSERT_GE(scrolls.size(), 3u);
    // Covers all but the last two reports. Written as i + 2 < size() because size() is unsigned
    // and subtracting from it could wrap.
    for (std::size_t i = 0; i + 2 < scrolls.size(); ++i)
        EXPECT_EQ(scrolls[i].first, TB_THUMBTRACK) << i;
    EXPECT_EQ(scrolls[scrolls.size() - 2].first, TB_THUMBPOSITION);
    EXPECT_EQ(scrolls.back().first, TB_ENDTRACK);
    // Each report carries a position the slider already has; the last one is the end of the range.
    EXPECT_EQ(scrolls[scrolls.size() - 2].second, slider->GetPos());
    EXPECT_EQ(slider->GetPos(), 100);
    EXPECT_EQ(dlg.heard.front().message, WM_HSCROLL);
    EXPECT_EQ(dlg.heard.front().id, kSlider);
    dlg.DestroyWindow();
}

TEST_F(RangeControlTest, SliderKeysStepLinesAndPagesAndEndTheChangeOnRelease) {
    RecordingDialog dlg(OneControl(TRACKBAR_CLASS, kSlider, TBS_VERT, 20, 100));
    ASSERT_TRUE(dlg.CreateIndirect(OneControl(TRACKBAR_CLASS, kSlider, TBS_VERT, 20, 100)));
    auto* slider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(kSlider));
    slider->SetRange(0, 50);
    slider->SetLineSize(2);
    slider->SetPageSize(10);
    slider->SetPos(20);
    struct Case {
        UINT vk;
        UINT code;
        int pos;
    };
    // The rows run in order, each from the position the previous one left: 20, 22, 20, 22, 32, 22,
    // 50, 50, 0, 0. Page down at 50 and left at 0 move nothing, yet the key must still be
    // reported.
    const Case cases[] = {
        {VK_DOWN, TB_LINEDOWN, 22}, {VK_UP, TB_LINEUP, 20},    {VK_RIGHT, TB_LINEDOWN, 22},
        {VK_NEXT, TB_PAGEDOWN, 32}, {VK_PRIOR, TB_PAGEUP, 22}, {VK_END, TB_BOTTOM, 50},
        {VK_NEXT, TB_PAGEDOWN, 50}, {VK_HOME, TB_TOP, 0},      {VK_LEFT, TB_LINEUP, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each key, so that front() below is this key's own message.
        dlg.heard.clear();
        wintest::PressKey(c.vk, wintest::kNone, slider);
        // Key codes carry 0 as their position, unlike the thumb codes; the handler has to ask the
        // slider. TB_ENDTRACK comes from the release half of the key press.
        const std::vector<std::pair<UINT, int>> want = {{c.code, 0}, {TB_ENDTRACK, 0}};
        EXPECT_EQ(dlg.Scrolls(), want) << c.vk;
        EXPECT_EQ(dlg.heard.front().message, WM_VSCROLL);
        EXPECT_EQ(slider->GetPos(), c.pos) << c.vk;
    }
    dlg.DestroyWindow();
}

TEST_F(RangeControlTest, SliderClampsAndReportsNothingForTheProgramsChanges) {
    RecordingDialog dlg(OneControl(TRACKBAR_CLASS, kSlider, 0));
    ASSERT_TRUE(dlg.CreateIndirect(OneControl(TRACKBAR_CLASS, kSlider, 0)));
    auto* slider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(kSlider));
    slider->SetRange(-127, 128);
    int lo = 0, hi = 0;
    slider->GetRange(lo, hi);
    EXPECT_EQ(lo, -127);
    EXPECT_EQ(hi, 128);
    slider->SetPos(500);
    EXPECT_EQ(slider->GetPos(), 128);
    slider->SetPos(-500);
    EXPECT_EQ(slider->GetPos(), -127);
    // The message must give back the negative position with its sign, the same value as GetPos.
    EXPECT_EQ(dlg.SendDlgItemMessage(kSlider, TBM_GETPOS), -127);
    // SetRange and SetPos are the program's own changes. If they were reported, a handler that
    // sets the position would be called for its own work.
    EXPECT_TRUE(dlg.heard.empty());
    dlg.DestroyWindow();
}

DialogTemplate SpinTemplate(DWORD spinStyle) {
    DialogTemplate t = OneControl("EDIT", 1001, WS_BORDER, 60, 14);
    // The spin comes after the edit because UDS_AUTOBUDDY takes the control just before it as the
    // buddy.
    t.controls.push_back({UPDOWN_CLASS, 1002, "", 70, 10, 10, 14, spinStyle});
    return t;
}

QPoint ArrowPoint(CWnd* spin, bool up) {
    RECT r;
    spin->GetClientRect(&r);
    // Two pixels in from the top or bottom edge, so the point stays in the wanted arrow whatever
    // the exact split between the two halves.
    return QPoint(r.right / 2, up ? 2 : r.bottom - 3);
}

TEST_F(RangeControlTest, SpinStepsItsBuddyAndCanBeRefused) {
    const DialogTemplate t = SpinTemplate(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(1002));
    CWnd* edit = dlg.GetDlgItem(1001);
    EXPECT_EQ(spin->GetBuddy(), edit);
    // Aligned inside the buddy's right edge.
    RECT er, sr;
    edit->GetWindowRect(&er);
    spin->GetWindowRect(&sr);
    // The buddy gives up the width the spin needs, so the edit ends exactly where the spin begins.
    EXPECT_EQ(er.right, sr.left);
    spin->SetRange32(-20, 20);
    // One below the top: the first click reaches 20, and the second meets the limit.
    spin->SetPos32(19);
    EXPECT_EQ(edit->GetWindowText(), "19");

    const QPoint up = ArrowPoint(spin, true);
    dlg.heard.clear();
    wintest::Click(spin, POINT{up.x(), up.y()});
    EXPECT_EQ(edit->GetWindowText(), "20");
    // UDN_DELTAPOS first, then the buddy's text (its EN_CHANGE), then the scroll message with the position.
    ASSERT_GE(dlg.heard.size(), 3u);
    EXPECT_EQ(dlg.heard[0].message, WM_NOTIFY);
    EXPECT_EQ(dlg.heard[0].code, UDN_DELTAPOS);
    // Searched for instead of indexed, since other messages may come between.
    const auto change = std::find(dlg.heard.begin(), dlg.heard.end(), Heard{WM_COMMAND, 1001, EN_CHANGE, 0});
    const auto scroll =
        std::find(dlg.heard.begin(), dlg.heard.end(), Heard{WM_VSCROLL, 1002, SB_THUMBPOSITION, 20});
    // Both must be found before they are compared: a missing scroll message would be end(), and
    // change < end() would pass anyway.
    ASSERT_NE(change, dlg.heard.end());
    ASSERT_NE(scroll, dlg.heard.end());
    EXPECT_LT(change, scroll);
    // At the top without UDS_WRAP it stays.
    wintest::Click(spin, POINT{up.x(), up.y()});
    EXPECT_EQ(spin->GetPos32(), 20);

    // A parent that refuses the change keeps the position and the buddy's text.
    dlg.notifyAnswer = [](NMHDR* h) -> LRESULT { return h->code == UDN_DELTAPOS ? TRUE : FALSE; };
    const QPoint down = ArrowPoint(spin, false);
    dlg.heard.clear();
    // The parent is asked before anything changes, so TRUE for UDN_DELTAPOS has to cancel the step
    // as a whole: position, text and the scroll message with the position.
    wintest::Click(spin, POINT{down.x(), down.y()});
    EXPECT_EQ(spin->GetPos32(), 20);
    EXPECT_EQ(edit->GetWindowText(), "20");
    EXPECT_TRUE(dlg.Scrolls().empty() || dlg.Scrolls().front().first == SB_ENDSCROLL);
    // Without this reset the key press below would be refused as well.
    dlg.notifyAnswer = nullptr;

    // The arrow keys in the buddy step it too.
    wintest::PressKey(VK_DOWN, wintest::kNone, edit);
    // One step down from 20. UDS_ARROWKEYS in the template is what lets keys typed in the edit
    // reach the spin.
    EXPECT_EQ(edit->GetWindowText(), "19");
    dlg.DestroyWindow();
}

TEST_F(RangeControlTest, SpinReadsItsBuddyAndFormatsThousands) {
    const DialogTemplate t = SpinTemplate(UDS_AUTOBUDDY | UDS_SETBUDDYINT);
    RecordingDialog dlg(t);
    ASSERT_TRUE(dlg.CreateIndirect(t));
    auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(1002));
    CWnd* edit = dlg.GetDlgItem(1001);
    spin->SetRange32(1, 32767);
    spin->SetPos32(12345);
    // The thousands separator is the default; UDS_NOTHOUSANDS would turn it off.
    EXPECT_EQ(edit->GetWindowText(), "12,345");
    struct Case {
        const char* typed;
        int pos;
        BOOL error;
    };
    // The order matters: "1,000" leaves 1000 as the last good position. "abc" is not a number and
    // "99999" is above 32767, so both report an error and give back that 1000.
    const Case cases[] = {
        {"42", 42, FALSE}, {"1,000", 1000, FALSE}, {"abc", 1000, TRUE}, {"99999", 1000, TRUE}};
    for (const Case& c : cases) {
        edit->SetWindowText(c.typed);
        // Starts as neither TRUE nor FALSE, so a call that fails to write it is caught.
        BOOL error = -1;
        EXPECT_EQ(spin->GetPos32(&error), c.pos) << c.typed;
        EXPECT_EQ(error, c.error) << c.typed;
    }
    // The edit still holds "99999" from the last case, which is why this read has an error to
    // report.
    EXPECT_NE(HIWORD(static_cast<DWORD>(spin->GetPos())), 0)
        << "16-bit form reports the error in its high word";
    // Reversed range: the up arrow moves towards the upper value, here the smaller one.
    spin->SetRange(10, 0);
    // The range now has 10 as its lower end and 0 as its upper, so one step up goes from 5 to 4.
    spin->SetPos(5);
    const QPoint up = ArrowPoint(spin, true);
    wintest::Click(spin, POINT{up.x(), up.y()});
    EXPECT_EQ(spin->GetPos32(), 4);
    dlg.DestroyWindow();
}

TEST_F(RangeControlTest, ProgressClampsOffsetsAndWrapsOnStep) {
    RecordingDialog dlg(OneControl(PROGRESS_CLASS, 1674, 0));
    ASSERT_TRUE(dlg.CreateIndirect(OneControl(PROGRESS_CLASS, 1674, 0)));
    auto* bar = static_cast<CProgressCtrl*>(dlg.GetDlgItem(1674));
    bar->SetRange32(0, 100);
    // SetPos returns the position before the call, here 0, while the new one is cut from 150 to
    // 100.
    EXPECT_EQ(bar->SetPos(150), 0);
    EXPECT_EQ(bar->GetPos(), 100);
    bar->SetPos(10);
    // Also returns the old position. 10 - 30 is -20, which stops at the minimum instead of
    // wrapping.
    EXPECT_EQ(bar->OffsetPos(-30), 10);
    EXPECT_EQ(bar->GetPos(), 0);
    bar->SetStep(40);
    bar->SetPos(80);
    EXPECT_EQ(bar->StepIt(), 80);
    // Stepping wraps where setting clamps: 80 + 40 passes 100 by 20, and the bar goes on from the
    // start at 20.
    EXPECT_EQ(bar->GetPos(), 20);
    int lo = -1, hi = -1;
    bar->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // An empty range is an empty bar, not Qt's busy indicator.
    bar->SetRange(5, 5);
    auto* q = qobject_cast<QProgressBar*>(bar->GetWidget());
    // The control was given 5 to 5, but the Qt widget under it must keep a range that is not
    // empty.
    EXPECT_LT(q->minimum(), q->maximum());
    dlg.DestroyWindow();
}

TEST_F(RangeControlTest, ScrollBarControlMovesOnlyWhenTheProgramSays) {
    RecordingDialog dlg(OneControl("SCROLLBAR", 1500, SBS_VERT, 10, 100));
    ASSERT_TRUE(dlg.CreateIndirect(OneControl("SCROLLBAR", 1500, SBS_VERT, 10, 100)));
    auto* bar = static_cast<CScrollBar*>(dlg.GetDlgItem(1500));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    // Above the last reachable position: with a page of 10 and a maximum of 99, the thumb stops at
    // 99 - 10 + 1 = 90.
    info.nPos = 95;
    bar->SetScrollInfo(&info);
    EXPECT_EQ(bar->GetScrollPos(), 90) << "max - page + 1";
    EXPECT_EQ(bar->GetScrollLimit(), 90);
    bar->SetScrollPos(0);
    RECT r;
    bar->GetClientRect(&r);
    auto* q = qobject_cast<QScrollBar*>(bar->GetWidget());
    // A click low in the shaft pages down; the thumb stays until the program moves it.
    dlg.heard.clear();
    // The thumb is at the top, at position 0, so this point is below it in the shaft; it also has
    // to stay clear of the arrow at the bottom for SB_PAGEDOWN to be the code.
    wintest::Click(bar, POINT{r.right / 2, r.bottom - 25});
    const std::vector<std::pair<UINT, int>> want = {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(dlg.Scrolls(), want);
    EXPECT_EQ(dlg.heard.front().id, 1500);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    // Qt pages a scroll bar by itself on such a click, so the widget's value is checked as well as
    // the control's position.
    EXPECT_EQ(q->value(), 0);
    // Keys give the line and end codes.
    dlg.heard.clear();
    wintest::PressKey(VK_DOWN, wintest::kNone, bar);
    const std::vector<std::pair<UINT, int>> keys = {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}};
    // The key press and its release give one code each, and the line code carries no position.
    EXPECT_EQ(dlg.Scrolls(), keys);
    dlg.DestroyWindow();
}

}  // namespace
