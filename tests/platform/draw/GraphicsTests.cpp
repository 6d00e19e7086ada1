// GDI+ Graphics: page units, transforms, clipping, alpha, smoothing, pens, brushes and surfaces.
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"

#include "DrawTestSupport.h"

#include <vector>

namespace {

using namespace Gdiplus;
using drawtest::DrawTest;
using drawtest::Px;

// Draws small shapes through a Graphics and checks the pixels that result. Most tests fill an
// image with one colour, draw with a contrasting brush or pen, and then compare the bounding box
// of the ink, a colour count or single pixels with numbers worked out by hand. Page unit, world
// transform, clip and surface origin all act between the coordinates passed in and the pixels
// touched, and each has a test that makes its effect visible. Calls with bad arguments are
// expected to return a status.
class GraphicsTest : public DrawTest {};

TEST_F(GraphicsTest, PageUnitsScaleByTheSurfaceResolution) {
    struct UnitCase {
        Unit unit;
        double dpi;
        REAL size;
        int pixels;
    };
    // Sizes become pixels through the resolution: 10 mm at 254 dpi is 100, 2 inches at 50 dpi is
    // 100, 36 points at 144 dpi is 72, and 60 document units of 1/300 inch at 300 dpi is 60. Pixel
    // and display units ignore the resolution.
    const UnitCase cases[] = {
        {UnitMillimeter, 254, 10, 100}, {UnitInch, 50, 2, 100},   {UnitPoint, 144, 36, 72},
        {UnitDocument, 300, 60, 60},    {UnitPixel, 254, 30, 30}, {UnitDisplay, 254, 30, 30},
    };
    for (const UnitCase& c : cases) {
        QImage image = drawtest::SetDpi(drawtest::Filled(120, 120, 0xFFFFFFFF), c.dpi);
        Graphics g(&image);
        EXPECT_FLOAT_EQ(g.GetDpiX(), static_cast<REAL>(c.dpi));
        ASSERT_EQ(g.SetPageUnit(c.unit), Ok);
        SolidBrush black(Color(255, 0, 0, 0));
        ASSERT_EQ(g.FillRectangle(&black, 0.0f, 0.0f, c.size, c.size), Ok);
        EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(0, 0, c.pixels, c.pixels)) << "unit " << c.unit;
        // The box gives only the extent; the count shows that the square is solid and has no
        // blended edge pixels.
        EXPECT_EQ(drawtest::CountColor(image, 0xFF000000), c.pixels * c.pixels) << "unit " << c.unit;
        drawtest::SaveIfFailed(image, "page-unit");
    }
    QImage image = drawtest::Filled(10, 10, 0xFFFFFFFF);
    Graphics g(&image);
    EXPECT_EQ(g.SetPageUnit(UnitWorld), InvalidParameter);
    EXPECT_EQ(g.SetPageScale(0), InvalidParameter);
    g.SetPageUnit(UnitPixel);
    g.SetPageScale(2);
    SolidBrush black(Color::Black);
    // A page scale of 2 doubles position and size alike, from (1, 1, 2, 2) to (2, 2, 4, 4).
    g.FillRectangle(&black, 1, 1, 2, 2);
    EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(2, 2, 4, 4));
}

TEST_F(GraphicsTest, WorldTransformsMoveDrawing) {
    QImage image = drawtest::Filled(40, 40, 0xFFFFFFFF);
    Graphics g(&image);
    g.SetPageUnit(UnitPixel);
    g.TranslateTransform(30, 0);
    g.RotateTransform(90);  // prepended: rotate first, then move
    SolidBrush black(Color::Black);
    g.FillRectangle(&black, 0, 0, 10, 5);
    // The turn sends (x, y) to (-y, x) and the move adds 30, giving (30 - y, x). Width 10 and
    // height 5 thus become columns 25 to 29 and rows 0 to 9.
    EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(25, 0, 5, 10));
    PointF p(10, 0);
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    EXPECT_NEAR(p.X, 30, 1e-4);
    EXPECT_NEAR(p.Y, 10, 1e-4);
}

TEST_F(GraphicsTest, ClipStaysWhereItWasSetAndSaveRestores) {
    QImage image = drawtest::Filled(40, 40, 0xFFFFFFFF);
    Graphics g(&image);
    g.SetPageUnit(UnitPixel);
    g.SetClip(Rect(10, 10, 20, 20));
    g.ExcludeClip(Rect(15, 15, 5, 5));
    // The state is taken after both clip changes, so it holds the square together with its hole.
    const GraphicsState saved = g.Save();
    g.TranslateTransform(100, 100);  // the clip does not move with the transform
    g.ResetTransform();
    EXPECT_TRUE(g.IsVisible(10, 10));
    EXPECT_FALSE(g.IsVisible(16, 16));
    EXPECT_FALSE(g.IsVisible(30, 30));
    RectF bounds;
    g.GetClipBounds(&bounds);
    // The hole lies inside the square and does not shrink the bounds.
    EXPECT_TRUE(bounds.Equals(RectF(10, 10, 20, 20)));
    SolidBrush black(Color::Black);
    g.FillRectangle(&black, 0, 0, 40, 40);
    // The fill covers the whole image, so the black area is the clip itself: 20 * 20 less 5 * 5.
    EXPECT_EQ(drawtest::CountColor(image, 0xFF000000), 400 - 25);
    g.ResetClip();
    // The new clip contains (0, 0) and the saved one does not, which makes the restore visible.
    g.SetClip(Rect(0, 0, 1, 1));
    EXPECT_EQ(g.Restore(saved), Ok);
    EXPECT_FALSE(g.IsVisible(0, 0)) << "restore brings the saved clip back";
    EXPECT_EQ(g.Restore(saved), InvalidParameter) << "a state restores once";
    g.ResetClip();
    EXPECT_TRUE(g.IsVisible(0, 0));
}

TEST_F(GraphicsTest, AGraphicsOnADCKeepsItsClipAndOrigin) {
    QImage image = drawtest::Filled(40, 40, 0xFFFFFFFF);
    CDC dc(&image);
    // The clip is set before the origin moves, so it stays at device columns 0 to 19. The fill
    // then starts at (5, 5), would reach column 34 and is cut to 15 columns.
    dc.IntersectClipRect(0, 0, 20, 40);
    dc.SetViewportOrg(5, 5);
    Graphics g(&dc);
    g.SetPageUnit(UnitPixel);
    SolidBrush black(Color::Black);
    g.FillRectangle(&black, 0, 0, 30, 10);
    EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(5, 5, 15, 10));
    // A memory DC's bitmap is the surface.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 8, 8);
    // The bitmap has to be selected before the Graphics is made, as that is how the memory DC gets
    // its surface.
    mem.SelectObject(&bitmap);
    Graphics onBitmap(&mem);
    EXPECT_EQ(onBitmap.Clear(Color(255, 0, 0, 255)), Ok);
    EXPECT_EQ(Px(*bitmap.GetImage(), 7, 7), 0x0000FFu);
    // A DC without a surface gives a Graphics that reports the error on creation and again on use.
    CDC none;
    Graphics nothing(&none);
    EXPECT_EQ(nothing.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(nothing.Clear(Color::White), InvalidParameter);
}

TEST_F(GraphicsTest, AlphaBlendsOverBothTargetKinds) {
    SolidBrush halfRed(Color(0x80, 255, 0, 0));
    QImage rgb = drawtest::Filled(4, 4, 0xFFFFFFFF);
    {
        Graphics g(&rgb);
        g.FillRectangle(&halfRed, 0, 0, 4, 4);
    }
    EXPECT_EQ(qRed(rgb.pixel(1, 1)), 255);
    // Alpha 0x80 leaves 127 / 255 of the white, so green falls to about 127 while red stays at
    // 255.
    EXPECT_NEAR(qGreen(rgb.pixel(1, 1)), 127, 1);
    EXPECT_EQ(qAlpha(rgb.pixel(1, 1)), 255);
    QImage argb = drawtest::Filled(4, 4, 0x00000000, QImage::Format_ARGB32);
    {
        Graphics g(&argb);
        g.FillRectangle(&halfRed, 0, 0, 4, 4);
        // From here on the source replaces the target instead of blending, so only pixel (0, 0)
        // changes, to the weak alpha 0x10.
        g.SetCompositingMode(CompositingModeSourceCopy);
        SolidBrush clear(Color(0x10, 0, 0, 255));
        g.FillRectangle(&clear, 0, 0, 1, 1);
    }
    EXPECT_EQ(argb.pixel(2, 2), 0x80FF0000u) << "straight colour, alpha kept";
    EXPECT_EQ(qAlpha(argb.pixel(0, 0)), 0x10) << "a source copy replaces alpha too";
}

TEST_F(GraphicsTest, SmoothingDecidesEdgeCoverage) {
    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        QImage image = drawtest::Filled(20, 20, 0xFFFFFFFF);
        Graphics g(&image);
        g.SetSmoothingMode(mode);
        SolidBrush black(Color::Black);
        g.FillEllipse(&black, 2, 2, 16, 16);
        int partial = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int v = qRed(image.pixel(x, y));
                // A value strictly between black and white can only come from a partly covered
                // edge pixel.
                partial += v != 0 && v != 255;
            }
        if (mode == SmoothingModeNone) {
            EXPECT_EQ(partial, 0);
        } else {
            EXPECT_GT(partial, 10);
        }
        // The rectangle of a one-pixel pen covers width + 1 pixels, aliased.
        QImage frame = drawtest::Filled(20, 20, 0xFFFFFFFF);
        Graphics f(&frame);
        Pen pen(Color::Black, 1);
        f.DrawRectangle(&pen, 2, 2, 10, 5);
        if (mode == SmoothingModeNone) {
            // The outline runs along x = 2 and x = 12 and along y = 2 and y = 7, which makes 11
            // columns and 6 rows.
            EXPECT_EQ(drawtest::InkBox(frame, 0xFFFFFFFF), QRect(2, 2, 11, 6));
        }
    }
}

TEST_F(GraphicsTest, DashesFollowThePenWidth) {
    struct DashCase {
        const char* name;
        REAL width;
        std::vector<REAL> pattern;
        DashStyle style;
        int period;
        int on;
    };
    // Pattern entries are multiples of the pen width. The dash style is 3 on and 1 off, so width 2
    // gives 6 black pixels in a period of 8; {1, 1} at width 3 gives 3 in 6.
    const DashCase cases[] = {
        {"dash", 2, {}, DashStyleDash, 8, 6},
        {"dot", 1, {}, DashStyleDot, 2, 1},
        {"custom {1, 1} of width 3", 3, {1, 1}, DashStyleCustom, 6, 3},
        {"custom {4, 2}", 1, {4, 2}, DashStyleCustom, 6, 4},
    };
    for (const DashCase& c : cases) {
        QImage image = drawtest::Filled(64, 9, 0xFFFFFFFF);
        Graphics g(&image);
        Pen pen(Color::Black, c.width);
        // An empty pattern means a built-in style. Setting a pattern switches the pen to the
        // custom style by itself, which the check below relies on.
        if (c.pattern.empty()) {
            pen.SetDashStyle(c.style);
        } else {
            ASSERT_EQ(pen.SetDashPattern(c.pattern.data(), static_cast<INT>(c.pattern.size())), Ok);
        }
        EXPECT_EQ(pen.GetDashStyle(), c.style);
        // y = 4.5 is the middle of pixel row 4, the row that is sampled.
        g.DrawLine(&pen, 0.0f, 4.5f, 64.0f, 4.5f);
        int on = 0;
        for (int x = 0; x < c.period; ++x)
            on += Px(image, x, 4) == 0;
        EXPECT_EQ(on, c.on) << c.name;
        // The highest index read is 39 + 8 = 47, well inside the 64 pixels.
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(Px(image, x, 4), Px(image, x + c.period, 4)) << c.name << " at " << x;
        drawtest::SaveIfFailed(image, std::string("dash-") + c.name);
    }
    Pen pen(Color::Black);
    // A dash entry of zero length is refused.
    const REAL bad[] = {1, 0};
    EXPECT_EQ(pen.SetDashPattern(bad, 2), InvalidParameter);
}

TEST_F(GraphicsTest, GradientsRunFromEndToEnd) {
    QImage image = drawtest::Filled(100, 20, 0xFFFFFFFF);
    Graphics g(&image);
    LinearGradientBrush ramp(Rect(0, 0, 100, 20), Color(255, 255, 0, 0), Color(255, 0, 0, 255),
                             LinearGradientModeHorizontal);
    g.FillRectangle(&ramp, 0, 0, 100, 20);
    // The first and last pixel centres lie slightly inside the ramp, so the end colours are met
    // only nearly.
    EXPECT_GE(qRed(image.pixel(0, 10)), 250);
    EXPECT_LE(qBlue(image.pixel(0, 10)), 5);
    EXPECT_GE(qBlue(image.pixel(99, 10)), 250);
    EXPECT_LE(qRed(image.pixel(99, 10)), 5);
    // Red may stay level or fall from left to right, but must not rise.
    for (int x = 1; x < 100; ++x)
        EXPECT_LE(qRed(image.pixel(x, 10)), qRed(image.pixel(x - 1, 10)));
    // Interpolation colours put green in the middle.
    const Color colors[3] = {Color(255, 255, 0, 0), Color(255, 0, 255, 0), Color(255, 0, 0, 255)};
    // Positions run from 0 to 1 along the ramp; 0.5 of 100 pixels puts pure green at x = 50.
    const REAL positions[3] = {0, 0.5f, 1};
    ASSERT_EQ(ramp.SetInterpolationColors(colors, positions, 3), Ok);
    g.FillRectangle(&ramp, 0, 0, 100, 20);
    EXPECT_GE(qGreen(image.pixel(50, 10)), 240);
    // A single colour is no ramp, and this brush does not accept clamping.
    EXPECT_EQ(ramp.SetInterpolationColors(colors, positions, 1), InvalidParameter);
    EXPECT_EQ(ramp.SetWrapMode(WrapModeClamp), InvalidParameter);
    // Vertical.
    LinearGradientBrush down(PointF(0, 0), PointF(0, 20), Color(255, 0, 0, 0), Color(255, 255, 255, 255));
    g.FillRectangle(&down, 0, 0, 10, 20);
    EXPECT_LE(qRed(image.pixel(5, 0)), 10);
    EXPECT_GE(qRed(image.pixel(5, 19)), 240);
    // The colour changes only along the line between the two points, so pixels in one row are
    // equal.
    EXPECT_EQ(image.pixel(0, 7), image.pixel(9, 7));
}

TEST_F(GraphicsTest, HatchesStayOnTheDeviceGrid) {
    auto paint = [](REAL dx) {
        QImage image = drawtest::Filled(16, 16, 0xFFFFFFFF);
        Graphics g(&image);
        g.TranslateTransform(dx, 0);
        HatchBrush hatch(HatchStyleDiagonalCross, Color(255, 0x5C, 0xDE, 0xDE), Color(255, 0x20, 0x20, 0x20));
        // Filling from -dx cancels the translation, so both calls paint the same 16 x 16 device
        // pixels and only a shifted pattern could make them differ.
        g.FillRectangle(&hatch, -dx, 0.0f, 16.0f, 16.0f);
        return image;
    };
    const QImage a = paint(0), b = paint(3);
    EXPECT_EQ(a, b) << "a world transform does not move the pattern";
    EXPECT_GT(drawtest::CountColor(a, 0xFF5CDEDE), 0);
    EXPECT_GT(drawtest::CountColor(a, 0xFF202020), 0);
    // The two colours together fill all 16 * 16 pixels, so the hatch has no blended pixels.
    EXPECT_EQ(drawtest::CountColor(a, 0xFF5CDEDE) + drawtest::CountColor(a, 0xFF202020), 256);
    for (int s = HatchStyleMin; s <= HatchStyleMax; ++s)
        ASSERT_NE(HatchBrush::Pattern(static_cast<HatchStyle>(s)), nullptr);
}

TEST_F(GraphicsTest, TextureBrushesTileOrClamp) {
    Bitmap tile(2, 2, PixelFormat32bppARGB);
    tile.SetPixel(0, 0, Color::Red);
    tile.SetPixel(1, 0, Color::Blue);
    tile.SetPixel(0, 1, Color::Blue);
    tile.SetPixel(1, 1, Color::Red);
    // The tile is a checkerboard that is red where x + y is even, so repeated copies keep that
    // rule: (5, 0) is blue and (7, 7) is red.
    TextureBrush brush(&tile, WrapModeTile);
    QImage image = drawtest::Filled(8, 8, 0xFFFFFFFF);
    Graphics g(&image);
    g.FillRectangle(&brush, 0, 0, 8, 8);
    EXPECT_EQ(Px(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(Px(image, 5, 0), 0x0000FFu);
    EXPECT_EQ(Px(image, 7, 7), 0xFF0000u);
    brush.TranslateTransform(1, 0);
    g.FillRectangle(&brush, 0, 0, 8, 8);
    EXPECT_EQ(Px(image, 0, 0), 0x0000FFu) << "the texture moves with its transform";
    // The image is wiped because a clamped texture paints nothing outside its one tile, and old
    // pixels would count as ink.
    image.fill(0xFFFFFFFF);
    TextureBrush once(&tile, WrapModeClamp);
    g.FillRectangle(&once, 0, 0, 8, 8);
    EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(0, 0, 2, 2));
    // Flipping every other tile gives the top row red, blue, blue, red, where plain tiling would
    // have red at x = 2.
    TextureBrush mirrored(&tile, WrapModeTileFlipX);
    g.FillRectangle(&mirrored, 0, 0, 8, 8);
    EXPECT_EQ(Px(image, 2, 0), 0x0000FFu) << "mirrored copies follow each tile";
    EXPECT_EQ(Px(image, 3, 0), 0xFF0000u);
}

TEST_F(GraphicsTest, CurvesPassThroughTheirPoints) {
    QImage image = drawtest::Filled(60, 60, 0xFFFFFFFF);
    Graphics g(&image);
    Pen pen(Color::Black, 1);
    const PointF points[] = {PointF(5, 50), PointF(30, 5), PointF(55, 50)};
    ASSERT_EQ(g.DrawCurve(&pen, points, 3), Ok);
    for (const PointF& p : points) {
        // A 3 x 3 window tolerates a line that passes a pixel beside the exact point.
        const QRect around(static_cast<int>(p.X) - 1, static_cast<int>(p.Y) - 1, 3, 3);
        EXPECT_TRUE(drawtest::InkBox(image.copy(around), 0xFFFFFFFF).isValid()) << p.X << ", " << p.Y;
    }
    // With tension the curve bows out beyond the straight line between the first two points; without it,
    // it is that line.
    auto heightAtQuarter = [&](REAL tension) {
        // Walks the path in 2000 steps and returns the y of the sample whose x is closest to 17.5,
        // half way between the first two points at x = 5 and x = 30.
        GraphicsPath curve;
        curve.AddCurve(points, 3, tension);
        qreal best = 1e9, y = 0;
        for (int i = 0; i <= 2000; ++i) {
            const QPointF p = curve.Path().pointAtPercent(i / 2000.0);
            if (std::abs(p.x() - 17.5) < best)
                best = std::abs(p.x() - 17.5), y = p.y();
        }
        return y;
    };
    // The straight line from (5, 50) to (30, 5) is at y = 27.5 there. Smaller y is higher up, so
    // the bowed curve must lie more than 2 below that value.
    EXPECT_NEAR(heightAtQuarter(0.0f), 27.5, 0.5);
    EXPECT_LT(heightAtQuarter(0.5f), 27.5 - 2);
    EXPECT_EQ(g.DrawCurve(&pen, points, 1), InvalidParameter);
    // A chain of Bezier curves takes one start point and three more for each curve, so 4 or 7
    // points would do and 3 do not.
    EXPECT_EQ(g.DrawBeziers(&pen, points, 3), InvalidParameter);
    drawtest::SaveIfFailed(image, "curve");
}

}  // namespace
