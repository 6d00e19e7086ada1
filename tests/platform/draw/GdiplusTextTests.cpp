// GDI+ text and paths: measured strings hold their ink, alignment, wrapping and trimming, fonts in physical
// units, glyph outlines, and regions.
#include "platform/draw/Gdiplus.h"

#include "DrawTestSupport.h"

#include <memory>

namespace {

using namespace Gdiplus;
using drawtest::DrawTest;

// Checks text layout, fonts, glyph outlines, paths and regions. The fixture gives each test a
// fresh family and a font of 16 pixels, so line widths and heights do not depend on the surface
// resolution. Layout tests compare the measured box with the ink found on the image, or read the
// line count from the measurement alone. Tolerances are used where glyph shapes matter, while the
// path and region tests work with exact numbers.
class GdiplusText : public DrawTest {
protected:
    // The base set-up runs first, and the family must exist before the font that is built from it.
    void SetUp() override {
        DrawTest::SetUp();
        family = std::make_unique<FontFamily>("Arial");
        font = std::make_unique<Font>(family.get(), 16.0f, FontStyleRegular, UnitPixel);
    }
    // Members are destroyed in reverse order, so the font goes before its family.
    std::unique_ptr<FontFamily> family;
    std::unique_ptr<Font> font;
    SolidBrush black{Color::Black};
};

TEST_F(GdiplusText, MeasuredBoxHoldsTheInkAndCentres) {
    QImage image = drawtest::Filled(300, 100, 0xFFFFFFFF);
    Graphics g(&image);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    const RectF box(0, 0, 300, 100);
    RectF measured;
    // Measuring and drawing get the same text, box and format, otherwise the two results could not
    // be compared. The length -1 means up to the terminating zero.
    ASSERT_EQ(g.MeasureString("Centred text", -1, font.get(), box, &centred, &measured), Ok);
    ASSERT_EQ(g.DrawString("Centred text", -1, font.get(), box, &centred, &black), Ok);
    const QRect ink = drawtest::InkBox(image, 0xFFFFFFFF);
    // One pixel of slack on each side allows for smoothed glyph edges.
    EXPECT_GE(ink.left(), measured.X - 1);
    EXPECT_LE(ink.right(), measured.GetRight() + 1);
    EXPECT_GE(ink.top(), measured.Y - 1);
    EXPECT_LE(ink.bottom(), measured.GetBottom() + 1);
    EXPECT_NEAR(measured.X + measured.Width / 2, 150, 0.6);
    // The ink gets a wider tolerance than the box, because the blank space beside the first and
    // last glyph need not be equal.
    EXPECT_NEAR(ink.center().x(), 150, 3);
    EXPECT_NEAR(ink.center().y(), 50, 4);
    drawtest::SaveIfFailed(image, "string-centre");
}

TEST_F(GdiplusText, TheDefaultFormatPadsAndTheTypographicOneDoesNot) {
    QImage image = drawtest::Filled(4, 4, 0xFFFFFFFF);
    Graphics g(&image);
    RectF plain, typographic;
    g.MeasureString("Padding", -1, font.get(), PointF(0, 0), StringFormat::GenericDefault(), &plain);
    g.MeasureString("Padding", -1, font.get(), PointF(0, 0), StringFormat::GenericTypographic(),
                    &typographic);
    // The default format adds a third of the em in total, 16 / 3 = 5.33 pixels, and adds it to the
    // width only.
    EXPECT_NEAR(plain.Width - typographic.Width, 16.0f / 3, 0.01);
    EXPECT_FLOAT_EQ(plain.Height, typographic.Height);
}

TEST_F(GdiplusText, WrappingTrimmingAndLineLimits) {
    QImage image = drawtest::Filled(4, 4, 0xFFFFFFFF);
    Graphics g(&image);
    const char* text = "one two three four five six seven";
    struct WrapCase {
        const char* name;
        INT flags;
        StringTrimming trimming;
        REAL height;
        INT lines;
    };
    // A height of 0 sets no limit. At 30 pixels one line of the 16-pixel font fits and the second
    // is cut off, so it counts in the third case and is dropped under the line limit in the
    // fourth.
    const WrapCase cases[] = {
        {"wraps", 0, StringTrimmingNone, 0, 4},
        {"no wrap keeps one line", StringFormatFlagsNoWrap, StringTrimmingNone, 0, 1},
        {"a short box shows the partial line too", 0, StringTrimmingNone, 30, 2},
        {"line limit shows whole lines only", StringFormatFlagsLineLimit, StringTrimmingNone, 30, 1},
    };
    for (const WrapCase& c : cases) {
        StringFormat format(c.flags);
        format.SetTrimming(c.trimming);
        RectF box;
        INT fitted = 0, lines = 0;
        ASSERT_EQ(
            g.MeasureString(text, -1, font.get(), RectF(0, 0, 110, c.height), &format, &box, &fitted, &lines),
            Ok);
        EXPECT_EQ(lines, c.lines) << c.name;
        // Without wrapping, the single line may be wider than the box, so the width is checked
        // only for the wrapped cases.
        if (!(c.flags & StringFormatFlagsNoWrap)) {
            EXPECT_LE(box.Width, 110.5f) << c.name;
        }
    }
    // An ellipsis keeps a long line inside its box.
    QImage cell = drawtest::Filled(200, 30, 0xFFFFFFFF);
    Graphics gc(&cell);
    StringFormat ellipsis(StringFormatFlagsNoWrap);
    ellipsis.SetTrimming(StringTrimmingEllipsisCharacter);
    gc.DrawString(text, -1, font.get(), RectF(10, 0, 100, 30), &ellipsis, &black);
    const QRect ink = drawtest::InkBox(cell, 0xFFFFFFFF);
    // The box runs from x = 10 to x = 110; the lower bound on the width makes sure that the text
    // was shortened rather than dropped.
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.right(), 110);
    EXPECT_GT(ink.width(), 60);
}

TEST_F(GdiplusText, VerticalTextRunsDown) {
    QImage image = drawtest::Filled(60, 200, 0xFFFFFFFF);
    Graphics g(&image);
    StringFormat vertical(StringFormatFlagsDirectionVertical);
    g.DrawString("Downwards", -1, font.get(), RectF(0, 0, 60, 200), &vertical, &black);
    const QRect ink = drawtest::InkBox(image, 0xFFFFFFFF);
    // Horizontal text would be much wider than high, so this ratio shows the direction.
    EXPECT_GT(ink.height(), 2 * ink.width());
    drawtest::SaveIfFailed(image, "vertical");
}

TEST_F(GdiplusText, FontSizesInPhysicalUnits) {
    QImage image = drawtest::SetDpi(drawtest::Filled(4, 4, 0xFFFFFFFF), 254);
    Graphics g(&image);
    Font points(family.get(), 36, FontStyleRegular, UnitPoint);  // half an inch: 127 pixels at 254 dpi
    EXPECT_NEAR(points.EmPixels(g.GetDpiY()), 127, 0.01);
    g.SetPageUnit(UnitMillimeter);
    // At 254 dpi a millimetre is 10 pixels, so the 127 pixels of the em are 12.7 page units.
    EXPECT_NEAR(g.EmInWorldUnits(&points), 12.7, 0.01);
    Font millimetres(family.get(), 5, FontStyleRegular, UnitMillimeter);
    EXPECT_NEAR(g.EmInWorldUnits(&millimetres), 5, 1e-4);
    EXPECT_GT(millimetres.GetHeight(&g), 5);
    EXPECT_LT(millimetres.GetHeight(&g), 7);
    Font bad(family.get(), 0);
    EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
    // A font that failed to build makes drawing fail with a status.
    EXPECT_EQ(g.DrawString("x", -1, &bad, PointF(0, 0), &black), InvalidParameter);
    char name[LF_FACESIZE];
    family->GetFamilyName(name);
    // The family was requested as Arial and reports the face that it resolved to.
    EXPECT_STREQ(name, "DejaVu Sans");
    EXPECT_GT(family->GetEmHeight(FontStyleRegular), 0);
    EXPECT_GT(family->GetLineSpacing(FontStyleRegular), family->GetEmHeight(FontStyleRegular));
}

TEST_F(GdiplusText, GlyphOutlinesFitAndFill) {
    // The recipe of a symbol cell: outline one character, measure, scale into 28 x 28, fill.
    GraphicsPath path(FillModeWinding);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    ASSERT_EQ(path.AddString("W", -1, family.get(), FontStyleRegular, 100, RectF(0, 0, 200, 200), &centred),
              Ok);
    Pen one(Color::Black, 1);
    RectF bounds, tight;
    path.GetBounds(&bounds, nullptr, &one);
    path.GetBounds(&tight);
    EXPECT_GT(bounds.Width, 40);
    // A pen of width 1 adds half a unit on each side, about 1 in total.
    EXPECT_GE(bounds.Width, tight.Width + 0.9f) << "the pen widens the bounds";
    // 24 is the cell of 28 less a margin of 2 on each side. The smaller ratio is used for both
    // axes, so the glyph keeps its proportions and fits both ways.
    const REAL s = std::min(24 / bounds.Width, 24 / bounds.Height);
    Matrix m;
    // Appending makes the steps run as written: move the bounds to the origin, scale, then add the
    // margin. Prepending would scale the margin as well.
    m.Translate(-bounds.X, -bounds.Y, MatrixOrderAppend);
    m.Scale(s, s, MatrixOrderAppend);
    m.Translate(2, 2, MatrixOrderAppend);
    path.Transform(&m);
    Bitmap cell(28, 28, PixelFormat32bppARGB);
    Graphics g(&cell);
    SolidBrush white(Color::White);
    // The ink search treats opaque white as empty, so the cell is painted white before the glyph.
    g.FillRectangle(&white, 0, 0, 28, 28);
    g.FillPath(&black, &path);
    const QRect ink = drawtest::InkBox(*cell.GetQImage(), 0xFFFFFFFF);
    EXPECT_GE(ink.left(), 1);
    EXPECT_LE(ink.right(), 26);
    EXPECT_GT(ink.width(), 18);
    // Either test is enough, since the point near the bottom centre may fall between two strokes
    // of the letter.
    EXPECT_TRUE(path.IsVisible(ink.center().x() + 0.5f, static_cast<REAL>(ink.bottom()) - 1.0f) ||
                drawtest::CountColor(*cell.GetQImage(), 0xFF000000) > 50);
    drawtest::SaveIfFailed(*cell.GetQImage(), "glyph-cell");
}

TEST_F(GdiplusText, PathsAndRegions) {
    GraphicsPath path;
    // The second line starts at (10, 10), so a joining edge from (10, 0) is added; closing the
    // figure adds the left side and makes a 10 x 10 square.
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 10, 0, 10);  // connects to the previous line
    path.CloseFigure();
    EXPECT_TRUE(path.IsVisible(5.0f, 5.0f));
    path.StartFigure();
    path.AddRectangle(RectF(20, 20, 5, 5));
    RectF b;
    path.GetBounds(&b);
    EXPECT_TRUE(b.Equals(RectF(0, 0, 25, 25)));
    EXPECT_EQ(path.AddBeziers(static_cast<const PointF*>(nullptr), 4), InvalidParameter);

    Region r(Rect(0, 0, 10, 10));
    r.Union(Rect(20, 0, 10, 10));
    EXPECT_TRUE(r.IsVisible(25, 5));
    EXPECT_FALSE(r.IsVisible(15, 5));
    // Along x the region goes from 0-10 and 20-30 to 5-10 and 20-30. The Xor with 0-30 then flips
    // it to 0-5 and 10-20.
    r.Exclude(Rect(0, 0, 5, 10));
    EXPECT_FALSE(r.IsVisible(2, 5));
    r.Xor(Rect(0, 0, 30, 10));
    EXPECT_TRUE(r.IsVisible(2, 5));
    EXPECT_TRUE(r.IsVisible(15, 5));
    EXPECT_FALSE(r.IsVisible(25, 5));
    Region infinite;
    EXPECT_TRUE(infinite.IsInfinite());
    // A default region covers everything, so intersecting it leaves just the rectangle.
    infinite.Intersect(Rect(0, 0, 4, 4));
    EXPECT_FALSE(infinite.IsInfinite());
    RectF bounds;
    infinite.GetBounds(&bounds);
    EXPECT_TRUE(bounds.Equals(RectF(0, 0, 4, 4)));
    Region empty(Rect(0, 0, 4, 4));
    empty.Exclude(&infinite);
    EXPECT_TRUE(empty.IsEmpty());
    // The handle is the caller's to delete. Its right edge is outside: x = 3 is in, x = 4 is out.
    HRGN h = infinite.GetHRGN();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(::PtInRegion(h, 3, 3));
    EXPECT_FALSE(::PtInRegion(h, 4, 3));
    ::DeleteObject(h);

    // Filling a region and clipping to one.
    QImage image = drawtest::Filled(30, 10, 0xFFFFFFFF);
    Graphics g(&image);
    SolidBrush blackBrush(Color::Black);
    g.FillRegion(&blackBrush, &r);
    // The region left after the Xor is 5 x 10 plus 10 x 10 pixels.
    EXPECT_EQ(drawtest::CountColor(image, 0xFF000000), 50 + 100);
}

}  // namespace
