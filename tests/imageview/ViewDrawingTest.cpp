// Drawing into pixels: strokes, the soft brush and the highlighter, the eraser, flood fill, shapes and the
// automatic contrast, on small pictures.
#include "imageview/ViewDrawing.h"

#include <gtest/gtest.h>

#include "imaging/ImageBuffer.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;

CImageBuffer Blank(int w, int h, std::uint32_t argb = kWhite) {
    CImageBuffer picture(w, h);
    picture.Fill(argb);
    return picture;
}

// The tests on black, white and grey read this one channel as the brightness, since the three
// channels are equal there.
int Red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
int Green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}

TEST(DrawStrokeTest, TheLineHasItsColourAlongItAndNothingAway) {
    CImageBuffer picture = Blank(40, 20);
    // The stroke is given as colour and width. At 3 pixels wide it reaches 1.5 pixels from its
    // path, so neither row 3 nor column 1, which lies 4 pixels before the start, may be touched.
    DrawStroke(picture, {{5, 10}, {35, 10}}, {kRed, 3.0});
    EXPECT_EQ(picture.GetPixel(20, 10), kRed);
    EXPECT_EQ(picture.GetPixel(20, 3), kWhite);
    EXPECT_EQ(picture.GetPixel(1, 10), kWhite);
}

TEST(DrawStrokeTest, AHalfOpaqueStrokeDoesNotDarkenWhereItCrossesItself) {
    CImageBuffer picture = Blank(40, 40);
    // The path runs across, then diagonally, then down through (20, 20), which is covered twice.
    // Blending each segment by itself would darken white to about 127 and then to about 63. The
    // stroke must therefore be blended as one shape.
    DrawStroke(picture, {{5, 20}, {35, 20}, {20, 5}, {20, 35}}, {0x80000000, 3.0});
    const std::uint32_t single = picture.GetPixel(10, 20);
    EXPECT_NE(single, kWhite);
    EXPECT_EQ(picture.GetPixel(20, 20), single);
}

TEST(BrushTest, StrongerKindsCoverMoreAndTheHighlighterMultiplies) {
    // Starts above the highest channel value so that the first strength has something to be
    // compared with. Each later strength must leave the centre darker than the one before.
    int previous = 256;
    for (int strength = 0; strength < 3; ++strength) {
        CImageBuffer picture = Blank(40, 40);
        DrawBrushStroke(picture, {{5, 20}, {35, 20}}, {kBlack, 12.0}, strength, 20);
        const int centre = Red(picture.GetPixel(20, 20));
        EXPECT_LT(centre, previous) << strength;
        // A 12-pixel brush has a radius of 6, so row 25 lies near the rim.
        previous = centre;
        // The soft edge: lighter towards the rim than at the centre.
        EXPECT_GT(Red(picture.GetPixel(20, 25)), centre) << strength;
    }
    // After the loop this holds the centre of the strongest kind, which must be almost black.
    EXPECT_LT(previous, 8);
    CImageBuffer halves = Blank(40, 40);
    for (int y = 20; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            halves.SetPixel(x, y, 0xFF404040);
        }
    }
    // Kind 3 is the highlighter and multiplies each channel: 0x40 times 0xFF over 255 stays 0x40,
    // and times 0 becomes 0. Grey thus turns dark yellow instead of being covered.
    DrawBrushStroke(halves, {{20, 5}, {20, 35}}, {0xFFFFFF00, 8.0}, 3, 0);
    EXPECT_EQ(halves.GetPixel(20, 10), 0xFFFFFF00u);  // white times yellow
    EXPECT_EQ(halves.GetPixel(20, 30), 0xFF404000u);  // grey times yellow
}

TEST(EraseStrokeTest, PaintsTheSourceBackUnderTheStrokeOnly) {
    const CImageBuffer source = Blank(30, 30, 0xFF00FF00);
    CImageBuffer picture = Blank(30, 30, kRed);
    EraseStroke(picture, source, {{15, 2}, {15, 28}}, 6.0);
    EXPECT_EQ(picture.GetPixel(15, 15), 0xFF00FF00u);
    EXPECT_EQ(picture.GetPixel(3, 15), kRed);
    // A smaller source leaves what lies outside it.
    CImageBuffer wide = Blank(60, 30, kRed);
    // The stroke runs to x = 58 but the source ends at column 29. Pixel (45, 15) is under the
    // stroke and still keeps its red.
    EraseStroke(wide, source, {{2, 15}, {58, 15}}, 6.0);
    EXPECT_EQ(wide.GetPixel(10, 15), 0xFF00FF00u);
    EXPECT_EQ(wide.GetPixel(45, 15), kRed);
}

TEST(FloodFillTest, FillsTheConnectedRegionWithinTheTolerance) {
    // A black ring splits the picture; inside it, a pale grey spot 10 levels off white.
    auto fixture = [] {
        CImageBuffer p = Blank(30, 30);
        // The ring is one pixel thick with its corners set, so it also stops a fill that would
        // step diagonally. The inside runs from 6 to 24.
        for (int i = 5; i <= 25; ++i) {
            p.SetPixel(i, 5, kBlack);
            p.SetPixel(i, 25, kBlack);
            p.SetPixel(5, i, kBlack);
            p.SetPixel(25, i, kBlack);
        }
        p.SetPixel(15, 15, 0xFFF5F5F5);
        return p;
    };
    // After a fill from (x, y), the points in filled must have the new colour and those in kept
    // must not. Tolerance is in per cent of the channel range: 10 gives 25 levels, which takes in
    // the spot 10 levels away but not the black ring.
    struct Case {
        int x, y, tolerance;
        QPoint filled[2];
        QPoint kept[2];
    };
    const Case cases[] = {
        {10, 10, 0, {{10, 10}, {24, 24}}, {{2, 2}, {15, 15}}},  // the spot is not white enough at 0
        {10, 10, 10, {{10, 10}, {15, 15}}, {{2, 2}, {5, 10}}},  // 10 % reaches 25 levels
        {2, 2, 0, {{2, 2}, {29, 29}}, {{10, 10}, {5, 5}}},      // outside the ring
        {5, 5, 0, {{5, 5}, {25, 25}}, {{10, 10}, {2, 2}}},      // the ring itself
    };
    for (const Case& c : cases) {
        CImageBuffer p = fixture();
        ASSERT_TRUE(FloodFill(p, c.x, c.y, kRed, c.tolerance));
        for (QPoint q : c.filled) {
            EXPECT_EQ(p.GetPixel(q.x(), q.y()), kRed) << c.x << "," << c.y << " at " << q.x() << "," << q.y();
        }
        for (QPoint q : c.kept) {
            EXPECT_NE(p.GetPixel(q.x(), q.y()), kRed) << c.x << "," << c.y << " at " << q.x() << "," << q.y();
        }
    }
    CImageBuffer p = fixture();
    // Column 30 is one past the last, so a seed outside the picture is refused.
    EXPECT_FALSE(FloodFill(p, 30, 3, kRed, 0));
    // Filling with the seed's own colour ends.
    EXPECT_TRUE(FloodFill(p, 2, 2, kWhite, 40));
}

TEST(DrawShapeTest, TheStylesFillAndOutline) {
    struct Case {
        int style;
        std::uint32_t centre;
        bool edgeDark;
    };
    // Style 0 draws the outline alone, style 1 fills with the stroke's colour, and style 2 fills
    // at half strength, so black over white gives about 0x80.
    const Case cases[] = {{0, kWhite, true}, {1, kBlack, true}, {2, 0xFF808080, true}};
    for (const Case& c : cases) {
        CImageBuffer picture = Blank(40, 40);
        QPainterPath path;
        path.addRect(10, 10, 20, 20);
        DrawShape(picture, path, true, {kBlack, 2.0}, c.style);
        EXPECT_NEAR(Red(picture.GetPixel(20, 20)), Red(c.centre), 1) << c.style;
        // The 2-pixel outline is centred on x = 10 and covers columns 9 and 10. It stays dark in
        // style 2 as well, where the inside is half as strong.
        EXPECT_EQ(Red(picture.GetPixel(10, 20)) < 40, c.edgeDark) << c.style;
        EXPECT_EQ(picture.GetPixel(3, 3), kWhite);
    }
}

TEST(DrawnShapePathTest, ShapesLieInTheDraggedBoxAndTheCentreVariantDoublesIt) {
    // Runs over the whole range of kinds, so a shape added between the two constants is checked
    // too.
    for (int kind = kDrawnShapeFirst; kind <= kDrawnShapeLast; ++kind) {
        const QPainterPath corners = DrawnShapePath(kind, {10, 10}, {50, 40}, 0, 2.0, 10);
        ASSERT_FALSE(corners.isEmpty()) << kind;
        // Arrow heads may stand out of the box by their size.
        const QRectF box = IsLineShape(kind) ? QRectF(0, 0, 60, 50) : QRectF(10, 10, 40, 30);
        // The small allowance absorbs floating-point rounding of the curves.
        EXPECT_TRUE(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(corners.boundingRect())) << kind;
        if (!IsLineShape(kind)) {
            // Variant 2 takes the first point as the centre. From (30, 25) to (50, 40) is 20 by
            // 15, doubled to the box from (10, 10) to (50, 40), the same box as above.
            const QRectF centred = DrawnShapePath(kind, {30, 25}, {50, 40}, 2, 2.0, 10).boundingRect();
            EXPECT_NEAR(centred.left(), 10, 0.5) << kind;
            EXPECT_NEAR(centred.bottom(), 40, 0.5) << kind;
        }
    }
    EXPECT_TRUE(DrawnShapePath(0, {0, 0}, {5, 5}, 0, 2.0, 0).isEmpty());
}

TEST(AutoContrastTest, StretchesEachChannelToTheFullRange) {
    CImageBuffer picture(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Red and green run from 50 to 200 and must be stretched to 0 to 255. Blue is 100
            // throughout, so its range is empty and offers nothing to divide by.
            const int v = 50 + (x * 150) / 9;
            picture.SetPixel(x, y, 0xFF000000u | (v << 16) | (v << 8) | 100);
        }
    }
    ASSERT_TRUE(AutoContrast(picture));
    EXPECT_EQ(Red(picture.GetPixel(0, 0)), 0);
    EXPECT_EQ(Red(picture.GetPixel(9, 0)), 255);
    EXPECT_EQ(Green(picture.GetPixel(9, 5)), 255);
    EXPECT_EQ(picture.GetPixel(0, 0) >> 24, 0xFFu);
    CImageBuffer full(2, 1);
    full.SetPixel(0, 0, 0xFF000000);
    full.SetPixel(1, 0, 0xFFFFFFFF);
    // Black and white already use the full range, so nothing changes and the call returns false.
    EXPECT_FALSE(AutoContrast(full));
}

}  // namespace
