// What each family of the two-slider filters does to a small reference picture: blurs spread and keep the
// total, sharpening raises an edge, the median removes a speck, the colour looks move colours the stated way,
// the lens looks darken or blur where they should, the artistic ones make cells, levels and reliefs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/ops/Operations.h"

using imaging_test::FlatPicture;
using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;

namespace {

// The levels are not masked, so each must lie within 0 to 255; a larger one would spill into the
// next channel. The casts come before the shifts because 255 << 24 does not fit a signed int.
std::uint32_t Argb(int r, int g, int b, int a = 255) {
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}
int Red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
int Green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
int Blue(std::uint32_t p) {
    return p & 0xFF;
}

// A white pixel at the centre of a black square.
CImageBuffer Spot(int size) {
    CImageBuffer image = FlatPicture(size, size, Argb(0, 0, 0));
    // An odd size puts the spot exactly in the middle: 31 / 2 is 15, with 15 pixels on either
    // side.
    image.SetPixel(size / 2, size / 2, Argb(255, 255, 255));
    return image;
}

// Adds up the red channel alone, which is enough for the grey pictures it is used on.
double Total(const CImageBuffer& image) {
    double sum = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            sum += Red(image.GetPixel(x, y));
    return sum;
}

// Black on the left half, white on the right.
CImageBuffer Edge(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, x < w / 2 ? Argb(60, 60, 60) : Argb(190, 190, 190));
    return image;
}

TEST(FiltersEffectTest, BlursSpreadABlockSymmetricallyAndKeepItsTotal) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as lambdas without captures convert to it. The two
        // flags beside it say along which axes the blur must spread.
        bool (*op)(CImageBuffer&);
        bool horizontal, vertical;
    };
    const Case cases[] = {
        {"Gaussian, box passes", [](CImageBuffer& i) { return i.Filter33(7); }, true, true},
        {"Gaussian, direct kernel", [](CImageBuffer& i) { return i.ApplyFloatStep(1.2f, 0); }, true, true},
        {"motion both ways", [](CImageBuffer& i) { return i.Filter52(9, 5); }, true, true},
        {"motion along the rows", [](CImageBuffer& i) { return i.Filter52Single(true, 9); }, true, false},
        {"motion down the columns", [](CImageBuffer& i) { return i.Filter52Single(false, 9); }, false, true},
    };
    // A white block of 3 x 3 at the centre of a black square.
    CImageBuffer block = FlatPicture(41, 41, Argb(0, 0, 0));
    for (int y = 19; y <= 21; ++y)
        for (int x = 19; x <= 21; ++x)
            block.SetPixel(x, y, Argb(255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageBuffer image = block;
        ASSERT_TRUE(c.op(image));
        // Nine white pixels make a total of 2295, so rounding may shift the sum by about 46.
        EXPECT_NEAR(Total(image), Total(block), Total(block) * 0.02);
        EXPECT_LT(Red(image.GetPixel(20, 20)), 255);
        // Columns 17 and 23 lie three pixels either side of the centre and two outside the block.
        // Equal levels there show that the blur does not drag the picture to one side.
        EXPECT_EQ(Red(image.GetPixel(17, 20)), Red(image.GetPixel(23, 20)));
        EXPECT_EQ(Red(image.GetPixel(20, 17)), Red(image.GetPixel(20, 23)));
        // The same two points tell the directions apart: a blur along the rows must leave the
        // pixel below the block black, and one down the columns the pixel beside it.
        EXPECT_EQ(Red(image.GetPixel(23, 20)) > 0, c.horizontal);
        EXPECT_EQ(Red(image.GetPixel(20, 23)) > 0, c.vertical);
        EXPECT_EQ(Red(image.GetPixel(0, 0)), 0);
    }
}

// The direct kernel and the box passes meet where one takes over from the other.
TEST(FiltersEffectTest, GaussianKernelsAgreeAcrossTheirBoundary) {
    const CImageBuffer photo = PhotoPicture(60, 40);
    CImageBuffer below = photo, above = photo;
    // The two widths differ by just 0.02, so nearly all of the difference measured comes from the
    // change of method. Four levels are allowed for it.
    imaging::ops::GaussianBlurImage(below, imaging::ops::kDirectSigma - 0.01);
    imaging::ops::GaussianBlurImage(above, imaging::ops::kDirectSigma + 0.01);
    EXPECT_TRUE(ImagesNear(below, above, 4, "gaussian-boundary"));
}

TEST(FiltersEffectTest, ALensBlurOpensASpotIntoAFlatDisc) {
    CImageBuffer image = Spot(31);
    ASSERT_TRUE(image.Filter34(6));
    // A Gaussian would fall off from the centre, while a disc has the same level four pixels out
    // as in the middle.
    const int inside = Red(image.GetPixel(15 + 4, 15)), centre = Red(image.GetPixel(15, 15));
    EXPECT_GT(centre, 0);
    EXPECT_EQ(inside, centre);
    EXPECT_EQ(Red(image.GetPixel(15 + 8, 15)), 0);
    // Five across and five down is about 7.1 pixels from the centre. That is inside a square
    // reaching 6 pixels each way but outside a circle of radius 6, so this check tells a disc from
    // a box.
    EXPECT_EQ(Red(image.GetPixel(15 + 5, 15 + 5)), 0);
}

TEST(FiltersEffectTest, AZoomBlurStreaksAwayFromTheCentre) {
    CImageBuffer image = FlatPicture(41, 41, Argb(0, 0, 0));
    // The spot lies 15 pixels right of the centre on the same row, so its streak must run along
    // that row. The pixel further out lights up, while the one three rows below and the centre
    // itself stay black.
    image.SetPixel(35, 20, Argb(255, 255, 255));
    ASSERT_TRUE(image.Filter32(60));
    EXPECT_GT(Red(image.GetPixel(37, 20)), 0);
    EXPECT_EQ(Red(image.GetPixel(35, 23)), 0);
    EXPECT_EQ(Red(image.GetPixel(20, 20)), 0);
}

TEST(FiltersEffectTest, SharpeningRaisesAnEdgesContrast) {
    const CImageBuffer edge = Edge(30, 6);
    struct Case {
        const char* name;
        bool (*op)(CImageBuffer&);
    };
    const Case cases[] = {{"sharpen", [](CImageBuffer& i) { return i.Filter37(3); }},
                          {"HDR look", [](CImageBuffer& i) { return i.Filter11(4.0f); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageBuffer image = edge;
        ASSERT_TRUE(c.op(image));
        // Columns 14 and 15 meet at the edge. The dark side has to drop below its 60 and the
        // bright side rise above its 190, which a filter that merely kept the edge would not do.
        EXPECT_LT(Red(image.GetPixel(14, 3)), 60);
        EXPECT_GT(Red(image.GetPixel(15, 3)), 190);
    }
}

TEST(FiltersEffectTest, SmoothingRemovesSpecksAndKeepsEdges) {
    CImageBuffer speckled = Edge(30, 20);
    // One bright speck in the dark half and one dark speck in the bright half, both on row 10 and
    // well away from the edge between columns 14 and 15.
    speckled.SetPixel(5, 10, Argb(255, 255, 255));
    speckled.SetPixel(24, 10, Argb(0, 0, 0));
    struct Case {
        const char* name;
        bool (*op)(CImageBuffer&);
        int speck;  // the largest level left of the speck
    };
    const Case cases[] = {
        {"median", [](CImageBuffer& i) { return i.Filter36(3); }, 0},
        {"oil paint", [](CImageBuffer& i) { return i.Filter49(2); }, 0},
        // Each of the four squares holds the pixel itself, so a speck is spread, not removed.
        {"watercolour", [](CImageBuffer& i) { return i.Filter50(3); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageBuffer image = speckled;
        ASSERT_TRUE(c.op(image));
        // Measures how far the pixel is from its surroundings. The bright speck starts at 255
        // against 60; with a limit of 0 it must be gone, and with 40 it may remain at up to 100.
        EXPECT_LE(std::abs(Red(image.GetPixel(5, 10)) - 60), c.speck);
        EXPECT_LE(std::abs(Red(image.GetPixel(24, 10)) - 190), c.speck);
        // Away from the speck the edge stays as sharp as it was.
        EXPECT_LE(Red(image.GetPixel(13, 2)), 62);
        // Columns 13 and 16 are each one pixel away from the edge. The bright side may lose up to
        // 15 levels, the dark side may gain 2.
        EXPECT_GE(Red(image.GetPixel(16, 2)), 175);
    }
}

// The sliding median against sorting every window of a noisy picture, for odd and even sides (an even side
// reaches one pixel further right and down than left and up; the lower of the two middle values is taken).
TEST(FiltersEffectTest, TheMedianIsTheMiddleOfEachWindow) {
    CImageBuffer noisy(13, 11);
    // A fixed seed gives the same noise on every run, so a failure can be repeated. The unsigned
    // arithmetic below wraps around by definition.
    std::uint32_t seed = 7;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Skips the lowest eight bits, which repeat after few steps in a generator of this
            // kind.
            noisy.SetPixel(x, y, 0xFF000000u | (seed >> 8 & 0xFFFFFFu));
        }
    // A side of 20 is larger than the whole 13 x 11 picture, so each window there hangs over the
    // border and the sliding update is tested against repeated edge pixels.
    for (int side : {2, 3, 4, 7, 20}) {
        SCOPED_TRACE(side);
        CImageBuffer image = noisy;
        ASSERT_TRUE(image.Filter36(side));
        // A side of 3 reaches 1 pixel both ways. A side of 4 reaches 1 to the left and up and 2 to
        // the right and down.
        const int lo = (side - 1) / 2, hi = side / 2;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x)
                for (int shift : {0, 8, 16}) {
                    std::vector<int> values;
                    // The loops run over the window without clamping and the lookup clamps, so
                    // border pixels are counted as often as the window overhangs them. Each window
                    // thus always has side x side values.
                    for (int j = y - lo; j <= y + hi; ++j)
                        for (int i = x - lo; i <= x + hi; ++i)
                            values.push_back(
                                noisy.GetPixel(std::clamp(i, 0, 12), std::clamp(j, 0, 10)) >> shift & 0xFF);
                    std::sort(values.begin(), values.end());
                    // Nine values give index 4, the true middle. The four values of side 2 give
                    // index 1, the lower of the middle two.
                    ASSERT_EQ(int(image.GetPixel(x, y) >> shift & 0xFF), values[(values.size() - 1) / 2])
                        << "at " << x << ", " << y;
                }
    }
}

TEST(FiltersEffectTest, NoiseReductionAndSurfaceBlurCalmNoiseAndKeepTheEdge) {
    CImageBuffer image = Edge(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // The remainder runs from 0 to 8, so n runs from -4 to 4 and the noise reaches 8
            // levels to either side of the base. No level leaves the range of 0 to 255.
            const int base = x < 20 ? 60 : 190, n = ((x * 7 + y * 13) % 9) - 4;
            image.SetPixel(x, y, Argb(base + 2 * n, base + 2 * n, base + 2 * n));
        }
    // The gap between the lowest and highest level in a patch of the dark half, clear of the
    // border and of the edge at column 20. It is 16 before the filter, so less than 8 must remain.
    const auto spread = [](const CImageBuffer& i) {
        int low = 255, high = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 2; x < 16; ++x) {
                low = std::min(low, Red(i.GetPixel(x, y)));
                high = std::max(high, Red(i.GetPixel(x, y)));
            }
        return high - low;
    };
    // The unary plus turns each lambda into a function pointer, which gives both list entries the
    // same type; without it the loop would not compile.
    for (const auto op : {+[](CImageBuffer& i) { return i.Filter12(4.0f, 0); },
                          +[](CImageBuffer& i) { return i.Filter39(4, 2); }}) {
        CImageBuffer reduced = image;
        ASSERT_TRUE(op(reduced));
        EXPECT_LT(spread(reduced), spread(image) / 2);
        // Columns 19 and 20 touch across the edge. The limits leave some room for remaining noise
        // but would catch a filter that averages both sides together.
        EXPECT_LT(Red(reduced.GetPixel(19, 10)), 80);
        EXPECT_GT(Red(reduced.GetPixel(20, 10)), 170);
    }
    // Detail kept in percent: all of it gives the input back.
    CImageBuffer kept = image;
    ASSERT_TRUE(kept.Filter12(4.0f, 100));
    EXPECT_TRUE(ImagesNear(kept, image, 1, "noise-detail-100"));
}

TEST(FiltersEffectTest, SoftFocusGlowsIntoTheDarkSideOfAnEdge) {
    const CImageBuffer edge = Edge(40, 8);
    CImageBuffer image = edge;
    ASSERT_TRUE(image.Filter38(3));
    // Column 18 is two pixels into the dark half. Columns 2 and 30 are far from the edge at 20 and
    // must keep their levels exactly, so the filter may not brighten flat areas.
    EXPECT_GT(Red(image.GetPixel(18, 4)), 60);
    EXPECT_EQ(Red(image.GetPixel(2, 4)), 60);
    EXPECT_EQ(Red(image.GetPixel(30, 4)), 190);
}

TEST(FiltersEffectTest, MosaicCellsTakeTheirMeanColour) {
    CImageBuffer image = PhotoPicture(10, 7);
    const CImageBuffer before = image;
    ASSERT_TRUE(image.Filter40(4));
    int sum = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += Red(before.GetPixel(x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Red(image.GetPixel(x, y)), (sum + 8) / 16);
    // The cut cell at the bottom right is one colour too.
    EXPECT_EQ(image.GetPixel(8, 4), image.GetPixel(9, 6));
}

TEST(FiltersEffectTest, PosterizeKeepsOnlyTheLevelsAsked) {
    for (int levels : {2, 3, 9}) {
        SCOPED_TRACE(levels);
        // One row holding each of the 256 levels once, so the set below collects all output levels
        // the filter can produce for grey.
        CImageBuffer image(256, 1);
        for (int x = 0; x < 256; ++x)
            image.SetPixel(x, 0, Argb(x, x, x));
        ASSERT_TRUE(image.ApplyLevel(levels));
        std::set<int> seen;
        for (int x = 0; x < 256; ++x)
            seen.insert(Red(image.GetPixel(x, 0)));
        EXPECT_EQ(int(seen.size()), levels);
        // Each band at its middle: the levels mirror each other about mid grey.
        EXPECT_NEAR(*seen.begin(), 255.0 / (2 * levels), 0.5);
        // With two levels the bands are centred on 63.75 and 191.25, stored as 64 and 191, which
        // add up to 255.
        EXPECT_EQ(*seen.begin() + *seen.rbegin(), 255);
    }
}

TEST(FiltersEffectTest, EmbossLightsTheEdgeFacingTheLight) {
    CImageBuffer flat = FlatPicture(9, 9, Argb(100, 150, 200));
    ASSERT_TRUE(flat.Filter42(0.0f, 1, -2));
    // A flat picture has no relief, so its colour disappears and one grey is left. The last
    // argument shifts that grey: -2 gives 116 here, while 0 gives 128 in the square below.
    EXPECT_EQ(flat.GetPixel(4, 4), Argb(116, 116, 116));
    // A bright square: its top left side is lit, its bottom right side in shade.
    CImageBuffer square = FlatPicture(20, 20, Argb(50, 50, 50));
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            square.SetPixel(x, y, Argb(200, 200, 200));
    ASSERT_TRUE(square.Filter42(0.0f, 2, 0));
    // The square covers 6 to 13 both ways, so these are its outer corners towards and away from
    // the light. The point at 10, 10 is far enough inside to count as flat.
    EXPECT_GT(Red(square.GetPixel(6, 6)), 200);
    EXPECT_LT(Red(square.GetPixel(13, 13)), 60);
    EXPECT_EQ(Red(square.GetPixel(10, 10)), 128);
}

TEST(FiltersEffectTest, APencilSketchIsPaperWithStrokesAtTheEdges) {
    CImageBuffer image = Edge(40, 10);
    ASSERT_TRUE(image.PrepareFilter48());
    // Column 35 is well clear of the edge at column 20, so it shows bare paper, which must be a
    // light grey without a tint.
    const std::uint32_t paper = image.GetPixel(35, 5);
    EXPECT_EQ(Red(paper), Blue(paper));
    EXPECT_GT(Red(paper), 220);
    // Both columns lie on the dark side of the edge, so the difference of more than 40 levels
    // comes from the stroke and not from the tone of the picture.
    EXPECT_LT(Red(image.GetPixel(19, 5)), Red(image.GetPixel(3, 5)) - 40);
}

TEST(FiltersEffectTest, BlendModes) {
    const CImageBuffer base = PhotoPicture(12, 9, true);
    CImageBuffer other = PhotoPicture(12, 9);
    // Turned upside down so that the two pictures differ at the same position; otherwise a blend
    // that ignored one of them could pass.
    other.Rotate180();
    CImageBuffer white = FlatPicture(12, 9, Argb(255, 255, 255));

    CImageBuffer normal = base;
    ASSERT_TRUE(normal.CombineWith(other, 4, 100));
    for (int x = 0; x < 12; ++x) {
        // At the full amount the colour comes wholly from the other picture, but the alpha stays
        // that of the base, as the next check shows.
        EXPECT_EQ(normal.GetPixel(x, 5) & 0xFFFFFF, other.GetPixel(x, 5) & 0xFFFFFF);
        EXPECT_EQ(normal.GetPixel(x, 5) >> 24, base.GetPixel(x, 5) >> 24);
    }
    CImageBuffer multiplied = base;
    ASSERT_TRUE(multiplied.CombineWith(white, 1, 100));
    // White is the neutral partner for multiplying, so nothing may change, not even by rounding.
    // For screening it is the opposite: the result is white whatever the base.
    EXPECT_TRUE(ImagesNear(multiplied, base, 0, "multiply-white"));
    CImageBuffer screened = base;
    ASSERT_TRUE(screened.CombineWith(white, 2, 100));
    EXPECT_EQ(screened.GetPixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    // Luminosity: the other's luma with the base's colour.
    CImageBuffer lum = base;
    ASSERT_TRUE(lum.CombineWith(other, 14, 100));
    for (int x = 0; x < 12; ++x) {
        const std::uint32_t p = lum.GetPixel(x, 6), o = other.GetPixel(x, 6);
        // LumaOf takes its channels in the order blue, green, red. Two levels are allowed for
        // rounding when the luma is carried over to another colour.
        EXPECT_NEAR(imaging::ops::LumaOf(Blue(p), Green(p), Red(p)),
                    imaging::ops::LumaOf(Blue(o), Green(o), Red(o)), 2);
    }
    // Half the amount lands half way.
    CImageBuffer half = FlatPicture(2, 1, Argb(0, 100, 200));
    ASSERT_TRUE(half.CombineWith(FlatPicture(2, 1, Argb(200, 100, 0)), 4, 50));
    // Between 0 and 200 and between 200 and 0 the middle is 100 in both cases, and the green of
    // 100 has nowhere to go.
    EXPECT_EQ(half.GetPixel(1, 0), Argb(100, 100, 100));
}

TEST(FiltersEffectTest, ColourLooks) {
    const std::uint32_t grey = Argb(128, 128, 128), sky = Argb(70, 120, 220), leaf = Argb(60, 170, 50),
                        brick = Argb(190, 70, 50);
    // Runs a filter on a single pixel and returns its new colour. EXPECT is used because the
    // ASSERT macros return without a value, which a function that returns a colour does not allow.
    const auto apply = [](std::uint32_t colour, auto op) {
        CImageBuffer image = FlatPicture(1, 1, colour);
        EXPECT_TRUE(op(image));
        return image.GetPixel(0, 0);
    };
    // Sepia warm, cyanotype cool, black and white grey.
    const std::uint32_t sepia = apply(grey, [](CImageBuffer& i) { return i.ToneEffect101(); });
    EXPECT_GT(Red(sepia), Blue(sepia) + 40);
    const std::uint32_t cyan = apply(grey, [](CImageBuffer& i) { return i.ToneEffect102(); });
    EXPECT_GT(Blue(cyan), Red(cyan) + 40);
    const std::uint32_t mono = apply(sky, [](CImageBuffer& i) { return i.ToneEffect103(); });
    EXPECT_EQ(Red(mono), Blue(mono));
    // The arguments are the blue, green and red of the sky colour defined above, so black and
    // white has to mean the plain luma.
    EXPECT_EQ(Red(mono), imaging::ops::LumaOf(220, 120, 70));

    // A red filter darkens the sky and lightens the brick; a blue one does the opposite.
    const auto level = [&](std::uint32_t colour, int filter) {
        return Red(apply(colour, [filter](CImageBuffer& i) { return i.Filter57(filter); }));
    };
    EXPECT_LT(level(sky, 1), level(sky, 0));
    EXPECT_GT(level(brick, 1), level(brick, 0));
    EXPECT_GT(level(sky, 9), level(sky, 1));
    EXPECT_GT(level(leaf, 5), level(leaf, 0));
    // A neutral grey has to keep its level behind a coloured filter, so the channel weights must
    // add up to one.
    EXPECT_EQ(level(grey, 3), 128);

    // Saturation 0 greys, 200 doubles the distance from grey; vibrance raises dull colours more.
    const std::uint32_t none = apply(brick, [](CImageBuffer& i) { return i.Filter58(2, 0, 0.0f); });
    EXPECT_EQ(Red(none), Green(none));
    const std::uint32_t twice =
        apply(Argb(140, 120, 100), [](CImageBuffer& i) { return i.Filter58(2, 0, 200.0f); });
    // Red and blue start 40 levels apart, and 200 percent doubles that to 80.
    EXPECT_NEAR(Red(twice) - Blue(twice), 80, 2);
    const auto gain = [&](std::uint32_t colour) {
        const std::uint32_t out = apply(colour, [](CImageBuffer& i) { return i.Filter58(0, 0, 1.0f); });
        // The ratio of the red-blue distance after the filter to that before it, so red and blue
        // of the input must differ. The dull colour starts at 40 and the strong one at 160, and
        // the dull one must grow by the larger factor.
        return double(Red(out) - Blue(out)) / (Red(colour) - Blue(colour));
    };
    EXPECT_GT(gain(Argb(140, 120, 100)), gain(Argb(200, 120, 40)));

    // Contrast moves levels away from mid grey.
    CImageBuffer ramp(3, 1);
    ramp.SetPixel(0, 0, Argb(60, 60, 60));
    ramp.SetPixel(1, 0, Argb(128, 128, 128));
    ramp.SetPixel(2, 0, Argb(200, 200, 200));
    ASSERT_TRUE(ramp.Filter60(50));
    // A contrast of 50 lengthens the distance from 128 by half: 60 is 68 below and goes to 102
    // below, which is 26; 200 is 72 above and goes to 108 above, which is 236.
    EXPECT_EQ(Red(ramp.GetPixel(0, 0)), 26);
    EXPECT_EQ(Red(ramp.GetPixel(1, 0)), 128);
    EXPECT_EQ(Red(ramp.GetPixel(2, 0)), 236);
}

TEST(FiltersEffectTest, ColourTemperatureIsTheLightThePhotoWasTakenIn) {
    struct Case {
        int kelvin;
        // Warm light has a low colour temperature, so correcting for it shifts the picture towards
        // blue. Above the neutral 6500 the correction goes towards red.
        bool bluer;
    };
    for (const Case c : {Case{3000, true}, Case{5000, true}, Case{9000, false}, Case{15000, false}}) {
        SCOPED_TRACE(c.kelvin);
        CImageBuffer image = FlatPicture(2, 2, Argb(150, 150, 150));
        ASSERT_TRUE(image.SetColorTemperature(c.kelvin));
        const std::uint32_t p = image.GetPixel(0, 0);
        if (c.bluer)
            EXPECT_GT(Blue(p), Red(p) + 5);
        else
            EXPECT_GT(Red(p), Blue(p) + 5);
        // The shift should change the tint and hardly the brightness, so the luma may move by at
        // most 6 levels.
        EXPECT_NEAR(imaging::ops::LumaOf(Blue(p), Green(p), Red(p)), 150, 6);
    }
    // Further from 6500 moves further.
    CImageBuffer near = FlatPicture(1, 1, Argb(150, 150, 150)), far = near;
    near.SetColorTemperature(5500);
    far.SetColorTemperature(3000);
    // 3000 is 3500 away from neutral and 5500 is 1000 away, so the blue excess must be larger for
    // the first.
    EXPECT_GT(Blue(far.GetPixel(0, 0)) - Red(far.GetPixel(0, 0)),
              Blue(near.GetPixel(0, 0)) - Red(near.GetPixel(0, 0)));
}

TEST(FiltersEffectTest, AVignetteDarkensTheCornersOnly) {
    CImageBuffer image = FlatPicture(41, 31, Argb(200, 200, 200));
    ASSERT_TRUE(image.Filter61(50));
    EXPECT_EQ(Red(image.GetPixel(20, 15)), 200);
    // An amount of 50 takes half of the light away in the corner, so 200 falls to 100, while the
    // exact centre at 20, 15 stays untouched.
    EXPECT_NEAR(Red(image.GetPixel(0, 0)), 100, 1);
    EXPECT_EQ(image.GetPixel(0, 0), image.GetPixel(40, 30));
    EXPECT_LT(Red(image.GetPixel(0, 15)), 200);
    // The middle of the left side is nearer to the centre than the corner is, so it must lie
    // between the two levels: the shading grows with the distance.
    EXPECT_GT(Red(image.GetPixel(0, 15)), Red(image.GetPixel(0, 0)));
}

TEST(FiltersEffectTest, TiltShiftKeepsTheBandSharpAndBlursAboveAndBelow) {
    CImageBuffer image(40, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetPixel(x, y, x % 2 ? Argb(255, 255, 255) : Argb(0, 0, 0));
    const CImageBuffer before = image;
    ASSERT_TRUE(image.Filter62(20, 9));
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(image.GetPixel(x, 30), before.GetPixel(x, 30));
    // Black and white in equal parts average to about 128. Column 10 was black and column 11
    // white, so both kinds of stripe have to arrive at the same grey, at the top and at the
    // bottom.
    EXPECT_NEAR(Red(image.GetPixel(10, 0)), 128, 10);
    EXPECT_NEAR(Red(image.GetPixel(11, 59)), 128, 10);
}

}  // namespace
