// The paper model's clamped styles and pens, the preview's millimetre arithmetic (margins, scrolling,
// fitting, turning) and the preview window scrolled, wheeled and panned on the offscreen platform.
#include <gtest/gtest.h>

#include <QImage>

#include <ctime>
#include <string>

#include "layout/PaperKinds.h"
#include "layout/PaperModel.h"
#include "layout/PaperPreview.h"
#include "platform/draw/Gdiplus.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"

using namespace paper;

namespace {

Gdiplus::ARGB ColourOf(const Gdiplus::Pen* pen) {
    Gdiplus::Color c;
    pen->GetColor(&c);
    return c.GetValue();
}

}  // namespace

TEST(PaperModel, StartsWithTodayAndTheDefaultStyles) {
    const CPaperModel model;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(model.GetYear(), local.tm_year + 1900);
    EXPECT_EQ(model.GetMonth(), local.tm_mon + 1);
    EXPECT_EQ(model.GetDensity(), 2);
    EXPECT_EQ(model.GetLineStyle(), 0);
    EXPECT_EQ(model.GetColourScheme(), CPaperModel::kDefaultScheme);
    EXPECT_EQ(model.GetSchemeSwatches().size(), size_t(CPaperModel::kSchemeCount));
    ASSERT_NE(model.GetFontFamily(), nullptr);
    EXPECT_TRUE(model.GetFontFamily()->IsAvailable());
}

TEST(PaperModel, ColourSchemesAreClampedAndReachEveryPen) {
    CPaperModel model;
    struct Case {
        int asked, used;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{9, 5}}) {
        SCOPED_TRACE(c.asked);
        model.SetColourScheme(c.asked);
        EXPECT_EQ(model.GetColourScheme(), c.used);
        EXPECT_EQ(model.GetColour(0), model.GetSchemeSwatches()[c.used]);
        for (const Gdiplus::Pen* pen : {model.GetLinePen(), model.GetBoldPen(), model.GetDotPen(),
                                        model.GetStylePen(), model.GetBoldStylePen()})
            EXPECT_EQ(ColourOf(pen), model.GetColour(0));
        EXPECT_EQ(ColourOf(model.GetAccentPen()), model.GetColour(3));
        EXPECT_EQ(ColourOf(model.GetBoldAccentPen()), model.GetColour(3));
    }
    // The schemes differ in what they draw with.
    model.SetColourScheme(1);
    const Gdiplus::ARGB blue = model.GetColour(0);
    model.SetColourScheme(2);
    EXPECT_NE(model.GetColour(0), blue);
}

TEST(PaperModel, LineStylesAreClampedToTheLibrary) {
    CPaperModel model;
    const int last = CPaperModel::LineStyleCount() - 1;
    ASSERT_GT(last, 0);
    struct Case {
        int asked, used;
    };
    for (const Case& c : {Case{-2, 0}, Case{0, 0}, Case{1, 1}, Case{last, last}, Case{last + 40, last}}) {
        SCOPED_TRACE(c.asked);
        model.SetLineStyle(c.asked);
        EXPECT_EQ(model.GetLineStyle(), c.used);
        const size_t dashes = CPaperModel::LineStylePattern(c.used).size();
        EXPECT_EQ(size_t(model.GetStylePen()->GetDashPatternCount()), dashes);
        EXPECT_EQ(size_t(model.GetBoldStylePen()->GetDashPatternCount()), dashes);
        // The plain pens never take the style.
        EXPECT_EQ(model.GetLinePen()->GetDashPatternCount(), 0);
        EXPECT_EQ(model.GetDotPen()->GetDashPatternCount(), 2);
    }
    EXPECT_TRUE(CPaperModel::LineStylePattern(0).empty());
    EXPECT_FLOAT_EQ(model.GetBoldStylePen()->GetWidth(), model.GetThickWidth());
    EXPECT_FLOAT_EQ(model.GetStylePen()->GetWidth(), model.GetThinWidth());
}

TEST(PaperPreviewArithmetic, MarginsAndScreenUnitsFollowTheZoom) {
    EXPECT_EQ(PageMargin(100), 4);
    EXPECT_EQ(PageMargin(50), 8);
    EXPECT_EQ(PageMargin(10), 40);
    EXPECT_EQ(PixelsToPaper(96, 100, 96), 25);  // an inch
    EXPECT_EQ(PixelsToPaper(96, 50, 96), 51);
    EXPECT_EQ(PixelsToPaper(0, 100, 96), 0);  // at least one pixel's worth, rounded
    EXPECT_EQ(PixelOffsetToPaper(-96, 100, 96), -25);
    EXPECT_EQ(PixelOffsetToPaper(0, 100, 96), 0);
}

TEST(PaperPreviewArithmetic, ScrollCodesStayWithinTheMargins) {
    // 200 mm of paper, 100 mm visible at 100 %: positions -4 .. 104.
    struct Case {
        int code, thumb, count, from, to;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 0, 1, 0, 10},         {SB_LINEDOWN, 0, 2, 0, 20},   {SB_LINEUP, 0, 1, 5, -4},
        {SB_LINEUP, 0, 1, 50, 40},          {SB_LINEDOWN, 0, 40, 0, 104}, {SB_PAGEDOWN, 0, 1, 50, 104},
        {SB_PAGEDOWN, 0, 1, 0, 100},        {SB_PAGEUP, 0, 1, 50, -4},    {SB_THUMBTRACK, 60, 1, 0, 60},
        {SB_THUMBPOSITION, 500, 1, 0, 104}, {SB_TOP, 0, 1, 50, -4},       {SB_BOTTOM, 0, 1, 50, 104},
        {SB_ENDSCROLL, 0, 1, 33, 33},       {SB_LINEDOWN, 0, 0, 0, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollAxis(c.code, c.thumb, c.count, c.from, 200, 100, 100), c.to)
            << "code " << c.code << " from " << c.from;
    // Zoomed out to 50 %, the margin is 8 mm.
    EXPECT_EQ(ScrollAxis(SB_TOP, 0, 1, 50, 200, 100, 50), -8);
    EXPECT_EQ(ScrollAxis(SB_BOTTOM, 0, 1, 50, 200, 100, 50), 108);
}

TEST(PaperPreviewArithmetic, ClampingCentresSmallPagesAndBoundsLargeOnes) {
    struct Case {
        int scroll, paper, visible, zoom, expected;
    };
    for (const Case& c :
         {Case{-20, 200, 100, 100, -4}, Case{500, 200, 100, 100, 104}, Case{30, 200, 100, 100, 30},
          Case{0, 50, 100, 100, -25}, Case{80, 50, 100, 100, -25}, Case{-30, 200, 100, 50, -8}}) {
        EXPECT_EQ(ClampScroll(c.scroll, c.paper, c.visible, c.zoom), c.expected)
            << c.scroll << " " << c.paper << " " << c.visible;
    }
    // A page within 8 mm of the view's size still scrolls; a page smaller than that is centred.
    EXPECT_TRUE(NeedsScrollBar(96, 100, 100));
    EXPECT_FALSE(NeedsScrollBar(92, 100, 100));
    EXPECT_EQ(CentreScroll(50, 100, 100), -25);
    EXPECT_EQ(CentreScroll(200, 100, 100), -4);
}

TEST(PaperPreviewArithmetic, FitZoomAndTurning) {
    EXPECT_EQ(FitZoom(600, 190, 100, 96), 75);    // 150 mm for 190 + 8
    EXPECT_EQ(FitZoom(1200, 190, 100, 96), 100);  // never enlarged
    EXPECT_EQ(FitZoom(40, 1000, 100, 96), CPaperPreview::kMinZoom);

    struct Case {
        int orientation;
        float w, h;
        bool turned;
    };
    for (const Case& c :
         {Case{IPaperRenderer::kLandscape, 190, 277, true}, Case{IPaperRenderer::kLandscape, 277, 190, false},
          Case{IPaperRenderer::kPortrait, 277, 190, true}, Case{IPaperRenderer::kPortrait, 190, 277, false},
          Case{IPaperRenderer::kEither, 190, 277, false}, Case{IPaperRenderer::kLandscape, 200, 200, false}})
        EXPECT_EQ(TurnsPage(c.orientation, c.w, c.h), c.turned) << c.orientation << " " << c.w << "x" << c.h;
}

TEST(PaperPreviewDrawing, APortraitKindIsTurnedOntoLandscapePaper) {
    wintest::EnsureApplication();
    // Four pixels a millimetre: A4 landscape's printable area, with music staves (a portrait kind).
    QImage image(277 * 4, 190 * 4, QImage::Format_ARGB32);
    image.setDotsPerMeterX(4000);
    image.setDotsPerMeterY(4000);
    image.fill(Qt::white);
    CPaperPreview preview;
    preview.SetPaperKind(kMusic);
    {
        Gdiplus::Graphics g(&image);
        g.SetPageUnit(Gdiplus::UnitMillimeter);
        preview.DrawPage(g, 277, 190);
    }
    EXPECT_FLOAT_EQ(preview.GetModel().GetWidth(), 190);
    EXPECT_FLOAT_EQ(preview.GetModel().GetHeight(), 277);
    // The first staff line (20 mm from the turned page's top) runs down the paper at x = 277 - 20.
    auto inked = [&](int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); };
    int down = 0, across = 0;
    for (int y = 15 * 4; y < 175 * 4; ++y)
        down += inked(257 * 4, y) || inked(257 * 4 - 1, y) || inked(257 * 4 + 1, y);
    for (int x = 0; x < 277 * 4; ++x)
        across += inked(x, 20 * 4);
    EXPECT_GT(down, 150 * 4);
    EXPECT_LT(across, 100 * 4);

    // The same kind on portrait paper is drawn as it is.
    {
        Gdiplus::Graphics g(&image);
        g.SetPageUnit(Gdiplus::UnitMillimeter);
        preview.DrawPage(g, 190, 277);
    }
    EXPECT_FLOAT_EQ(preview.GetModel().GetWidth(), 190);
}

// ---- The window ---------------------------------------------------------------------------------

class PaperPreviewWindowTest : public ::testing::Test {
protected:
    // The preview (a member) makes its cursors when it is made, so the application comes first.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "paper", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{40, 40, 440, 340}, nullptr, 0));
        ASSERT_TRUE(preview.CreateEx(0, CPaperPreview::kClassName, "", WS_CHILD | WS_VISIBLE,
                                     RECT{0, 0, 400, 300}, &owner, 2025));
        preview.SetPaperMetrics(190, 277, 2244, 3272);
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        if (GetCapture())
            ReleaseCapture();
        preview.DestroyWindow();
        owner.DestroyWindow();
        wintest::RunUntilIdle();
    }
    int MaxScrollY() const {
        RECT client{};
        preview.GetClientRect(&client);
        return 277 + 4 - PixelsToPaper(client.bottom, preview.GetZoom(), 96);
    }

    CWnd owner;
    CPaperPreview preview;
};

TEST_F(PaperPreviewWindowTest, ALargePageStartsAtItsMarginWithScrollBarsOverIt) {
    EXPECT_EQ(preview.GetScrollX(), -4);
    EXPECT_EQ(preview.GetScrollY(), -4);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ASSERT_TRUE(preview.GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(info.nMin, -4);
    EXPECT_EQ(info.nMax, 277 + 4 - 1);
    EXPECT_EQ(info.nMax - int(info.nPage) + 1, MaxScrollY());
}

TEST_F(PaperPreviewWindowTest, TheWheelScrollsTenMillimetresANotch) {
    wintest::Wheel(&preview, POINT{50, 50}, -2);
    EXPECT_EQ(preview.GetScrollY(), 16);
    wintest::Wheel(&preview, POINT{50, 50}, 1);
    EXPECT_EQ(preview.GetScrollY(), 6);
    wintest::Wheel(&preview, POINT{50, 50}, 3);
    EXPECT_EQ(preview.GetScrollY(), -4);
}

TEST_F(PaperPreviewWindowTest, PanningStopsAtTheMarginsAndCentresASmallPage) {
    // Dragging the page down and right would show more than the margin above and left of it.
    wintest::Drag(&preview, POINT{20, 20}, POINT{390, 290});
    EXPECT_EQ(preview.GetScrollX(), -4);
    EXPECT_EQ(preview.GetScrollY(), -4);
    EXPECT_FALSE(preview.IsDragging());
    EXPECT_EQ(preview.GetCursorId(), CPaperPreview::kCursorPan);
    // Up and left, further than the page is long: the bottom margin is the end.
    for (int i = 0; i < 4; ++i)
        wintest::Drag(&preview, POINT{390, 290}, POINT{10, 10});
    EXPECT_EQ(preview.GetScrollY(), MaxScrollY());

    // Escape ends a drag that is under way.
    wintest::MouseDown(&preview, POINT{100, 100});
    EXPECT_TRUE(preview.IsDragging());
    EXPECT_EQ(preview.GetCursorId(), CPaperPreview::kCursorPanning);
    wintest::PressKey(VK_ESCAPE, wintest::kNone, &preview);
    EXPECT_FALSE(preview.IsDragging());
    wintest::MouseUp(&preview, POINT{100, 100});

    // A page smaller than the view sits in its middle and does not move.
    preview.SetPaperMetrics(40, 30, 400, 300);
    const int x = preview.GetScrollX(), y = preview.GetScrollY();
    EXPECT_LT(x, 0);
    EXPECT_LT(y, 0);
    wintest::Drag(&preview, POINT{20, 20}, POINT{200, 200});
    EXPECT_EQ(preview.GetScrollX(), x);
    EXPECT_EQ(preview.GetScrollY(), y);
    wintest::Wheel(&preview, POINT{50, 50}, -1);
    EXPECT_EQ(preview.GetScrollY(), y);
}

TEST_F(PaperPreviewWindowTest, ZoomingOutWidensTheMargin) {
    preview.SetZoom(50);
    preview.ScrollVertically(SB_TOP, 0, 1);
    EXPECT_EQ(preview.GetScrollY(), -8);
    preview.SetZoom(5);
    EXPECT_EQ(preview.GetZoom(), CPaperPreview::kMinZoom);
    preview.SetZoom(250);
    EXPECT_EQ(preview.GetZoom(), CPaperPreview::kMaxZoom);
    // At the fit zoom the page's width and its border need no horizontal scrolling; a little closer they do.
    const int fit = preview.GetFitZoom();
    RECT client{};
    preview.GetClientRect(&client);
    EXPECT_FALSE(NeedsScrollBar(190, PixelsToPaper(client.right, fit, 96), fit));
    EXPECT_TRUE(NeedsScrollBar(190, PixelsToPaper(client.right, fit + 10, 96), fit + 10));
}
