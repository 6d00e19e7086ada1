// The colour-button filters: neutral values give the input byte for byte, every setting keeps size and alpha
// and repeats itself, and each look puts its colour where it belongs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ImagingTestSupport.h"

using imaging_test::ExpectVisibleSetting;
using imaging_test::FlatPicture;
using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;
using imaging_test::PositionPicture;
using imaging_test::SmallFixtures;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kSepia = 0xFFC09060u;

using Setting = imaging_test::OpSetting;

int Channel(std::uint32_t argb, int shift) {
    return int(argb >> shift & 0xFF);
}

TEST(ColourFiltersTest, NeutralValuesGiveTheInputByteForByte) {
    const std::vector<Setting> neutral = {
        {"Filter55 amount 0", [](CImageBuffer& i) { return i.Filter55(0, 0.0f, kRed); }},
        {"Filter55 mode 1, amount 0", [](CImageBuffer& i) { return i.Filter55(1, 0.0f, kRed); }},
        {"Filter8 amount 0", [](CImageBuffer& i) { return i.Filter8(2, kRed, 0.0f, 0); }},
        {"Filter8 multiply by white", [](CImageBuffer& i) { return i.Filter8(1, kWhite, 1.0f, 0); }},
    };
    for (const Setting& s : neutral) {
        for (const auto& [name, fixture] : SmallFixtures()) {
            SCOPED_TRACE(std::string(s.name) + " on " + name);
            CImageBuffer image = fixture;
            ASSERT_TRUE(s.op(image));
            EXPECT_TRUE(ImagesNear(image, fixture, 0, std::string("colour-neutral-") + s.name));
        }
    }
}

// Defaults and the ends of each range; each must change the photo, keep its size and alpha and repeat itself.
TEST(ColourFiltersTest, EverySettingKeepsSizeAndAlphaAndRepeatsItself) {
    const std::vector<Setting> settings = {
        {"Filter70 defaults", [](CImageBuffer& i) { return i.Filter70(0.5f, 1.2f, 0.0f, kWhite); }},
        {"Filter70 0.1, 1, -0.5, sepia",
         [](CImageBuffer& i) { return i.Filter70(0.1f, 1.0f, -0.5f, kSepia); }},
        {"Filter70 1, 2, 0.5, red", [](CImageBuffer& i) { return i.Filter70(1.0f, 2.0f, 0.5f, kRed); }},
        {"Filter55 0, 0.5, white", [](CImageBuffer& i) { return i.Filter55(0, 0.5f, kWhite); }},
        {"Filter55 1, -0.99, red", [](CImageBuffer& i) { return i.Filter55(1, -0.99f, kRed); }},
        {"Filter8 overlay 0.5", [](CImageBuffer& i) { return i.Filter8(2, kWhite, 0.5f, 0); }},
        {"Filter8 multiply 1.8", [](CImageBuffer& i) { return i.Filter8(1, kSepia, 1.8f, 0); }},
        {"Filter8 screen 0.3 all over", [](CImageBuffer& i) { return i.Filter8(0, kRed, 0.3f, 0); }},
        {"Filter8 soft light edges 1024", [](CImageBuffer& i) { return i.Filter8(3, kRed, 1.0f, 1024); }},
        {"Filter56 defaults", [](CImageBuffer& i) { return i.Filter56(4, 4, 8, 16, kWhite, 0); }},
        {"Filter56 1, 1, 1, 0, dots", [](CImageBuffer& i) { return i.Filter56(1, 1, 1, 0, kRed, 1); }},
        {"Filter56 16, 16, 32, 64, rows",
         [](CImageBuffer& i) { return i.Filter56(16, 16, 32, 64, kRed, 2); }},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        ExpectVisibleSetting(s);
    }
}

TEST(ColourFiltersTest, UnknownModesFailAndLeaveThePicture) {
    const CImageBuffer photo = PhotoPicture(16, 12);
    for (int mode : {-1, 2}) {
        CImageBuffer image = photo;
        EXPECT_FALSE(image.Filter55(mode, 0.5f, kRed));
        EXPECT_EQ(MaxDifference(image, photo), 0);
    }
    for (int mode : {-1, 4}) {
        CImageBuffer image = photo;
        EXPECT_FALSE(image.Filter8(mode, kRed, 0.5f, 0));
        EXPECT_EQ(MaxDifference(image, photo), 0);
    }
}

// A white tone is a plain black and white print; a coloured one keeps each grey's lightness in its hue, with
// black and white staying black and white.
TEST(ColourFiltersTest, TonedPrintKeepsTheGreysLightness) {
    CImageBuffer grey = PhotoPicture(32, 24);
    ASSERT_TRUE(grey.Filter70(1.0f, 1.0f, 0.0f, kWhite));
    for (int x = 0; x < 32; x += 5) {
        const std::uint32_t p = grey.GetPixel(x, 20);
        EXPECT_EQ(Channel(p, 0), Channel(p, 8));
        EXPECT_EQ(Channel(p, 8), Channel(p, 16));
    }
    CImageBuffer ramp(3, 1);
    ramp.SetPixel(0, 0, 0xFF000000u);
    ramp.SetPixel(1, 0, 0xFF808080u);
    ramp.SetPixel(2, 0, 0xFFFFFFFFu);
    ASSERT_TRUE(ramp.Filter70(1.0f, 1.0f, 0.0f, kSepia));
    EXPECT_EQ(ramp.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(ramp.GetPixel(2, 0), 0xFFFFFFFFu);
    const std::uint32_t mid = ramp.GetPixel(1, 0);
    EXPECT_GT(Channel(mid, 16), Channel(mid, 0) + 30);  // warm: more red than blue
    const int luma = (77 * Channel(mid, 16) + 150 * Channel(mid, 8) + 29 * Channel(mid, 0)) >> 8;
    EXPECT_NEAR(luma, 128, 3);
}

// The graduated filter is strongest at its edge and gone by three quarters of the way: mode 0 from the top
// (from the bottom for a negative amount), mode 1 from the left (from the right).
TEST(ColourFiltersTest, GraduatedFilterFadesFromItsEdge) {
    struct Case {
        int mode;
        float amount;
        int strongX, strongY, clearX, clearY;
    };
    for (const Case& c : {Case{0, 0.8f, 20, 0, 20, 39}, Case{0, -0.8f, 20, 39, 20, 0},
                          Case{1, 0.8f, 0, 20, 39, 20}, Case{1, -0.8f, 39, 20, 0, 20}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", amount " << c.amount);
        CImageBuffer image = FlatPicture(40, 40, 0xFF000000u);
        ASSERT_TRUE(image.Filter55(c.mode, c.amount, kRed));
        EXPECT_EQ(Channel(image.GetPixel(c.strongX, c.strongY), 16), 204);  // 0.8 of the red
        EXPECT_EQ(image.GetPixel(c.clearX, c.clearY), 0xFF000000u);
        EXPECT_EQ(Channel(image.GetPixel(c.strongX, c.strongY), 8), 0);
    }
}

// The colour layer's blend modes on mid grey, and the edge width: with a width only the border takes colour.
TEST(ColourFiltersTest, ColourLayerBlendsInItsModeAndAlongTheEdges) {
    struct Case {
        int mode;
        int red, blue;  // of grey 0x80 under the colour 0xFF0000 at amount 1
    };
    for (const Case& c : {Case{0, 255, 128}, Case{1, 128, 0}, Case{2, 255, 0}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CImageBuffer image = FlatPicture(4, 4, 0xFF808080u);
        ASSERT_TRUE(image.Filter8(c.mode, kRed, 1.0f, 0));
        EXPECT_NEAR(Channel(image.GetPixel(1, 1), 16), c.red, 1);
        EXPECT_NEAR(Channel(image.GetPixel(1, 1), 0), c.blue, 1);
    }
    CImageBuffer framed = FlatPicture(60, 60, 0xFF808080u);
    ASSERT_TRUE(framed.Filter8(1, 0xFF000000u, 1.0f, 10));
    EXPECT_EQ(Channel(framed.GetPixel(0, 30), 8), 0);
    EXPECT_EQ(framed.GetPixel(30, 30), 0xFF808080u);
    EXPECT_EQ(framed.GetPixel(12, 30), 0xFF808080u);
    EXPECT_LT(Channel(framed.GetPixel(4, 30), 8), 0x80);
}

// Tiles are flat cells in the mean colour set in grout: on a flat picture with no grout every pixel keeps
// the (quantised) colour; with grout the cell edges take the grout colour and the middles the tile's.
TEST(ColourFiltersTest, TileMosaicSetsFlatTilesInGrout) {
    CImageBuffer flat = FlatPicture(16, 16, 0xFF808080u);
    ASSERT_TRUE(flat.Filter56(4, 4, 32, 0, kRed, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(flat.GetPixel(x, y), flat.GetPixel(0, 0));
    EXPECT_NEAR(Channel(flat.GetPixel(0, 0), 8), 0x80, 4);

    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        CImageBuffer image = FlatPicture(32, 32, 0xFF000000u);
        ASSERT_TRUE(image.Filter56(8, 8, 8, 48, kWhite, style));
        EXPECT_EQ(image.GetPixel(4, 4), 0xFF000000u);  // a tile's middle
        EXPECT_EQ(image.GetPixel(4, 0), 0xFFFFFFFFu);  // its top edge is grout
        EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);  // and its corner
    }
    // Cell width and height are the second and first values.
    CImageBuffer stripes(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            stripes.SetPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    ASSERT_TRUE(stripes.Filter56(1, 2, 32, 0, kRed, 0));
    EXPECT_EQ(stripes.GetPixel(0, 0), stripes.GetPixel(1, 0));
    EXPECT_NEAR(Channel(stripes.GetPixel(0, 0), 8), 128, 4);
}

}  // namespace
