// The slider-and-choice filters: neutral values give the input byte for byte, every setting keeps size and
// alpha and repeats itself, the direction flags act in their own direction only, and the looks do what they
// are for on pictures made to show it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/ops/Presets.h"

using imaging_test::ExpectVisibleSetting;
using imaging_test::FlatPicture;
using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;
using imaging_test::PositionPicture;
using imaging_test::SmallFixtures;

namespace {

using Setting = imaging_test::OpSetting;

TEST(ChoiceFiltersTest, NeutralValuesGiveTheInputByteForByte) {
    const std::vector<Setting> neutral = {
        {"Filter41 size 1", [](CImageBuffer& i) { return i.Filter41(5, 1, 1, 1); }},
        {"Filter41 no direction", [](CImageBuffer& i) { return i.Filter41(5, 8, 0, 0); }},
        {"Filter45 size 1", [](CImageBuffer& i) { return i.Filter45(1, 1, 0); }},
        {"Filter45 below the range", [](CImageBuffer& i) { return i.Filter45(-3, 1, 1); }},
    };
    for (const Setting& s : neutral) {
        for (const auto& [name, fixture] : SmallFixtures()) {
            SCOPED_TRACE(std::string(s.name) + " on " + name);
            CImageBuffer image = fixture;
            ASSERT_TRUE(s.op(image));
            EXPECT_TRUE(ImagesNear(image, fixture, 0, std::string("choice-neutral-") + s.name));
        }
    }
}

// Defaults and the ends of each range; each must change the photo, keep its size and alpha and repeat itself.
TEST(ChoiceFiltersTest, EverySettingKeepsSizeAndAlphaAndRepeatsItself) {
    const std::vector<Setting> settings = {
        {"Filter41 5, 5, both", [](CImageBuffer& i) { return i.Filter41(5, 5, 1, 1); }},
        {"Filter41 1, 12, horizontal", [](CImageBuffer& i) { return i.Filter41(1, 12, 1, 0); }},
        {"Filter41 12, 4, vertical", [](CImageBuffer& i) { return i.Filter41(12, 4, 0, 1); }},
        {"Filter45 5, both", [](CImageBuffer& i) { return i.Filter45(5, 1, 1); }},
        {"Filter45 2, horizontal", [](CImageBuffer& i) { return i.Filter45(2, 1, 0); }},
        {"Filter45 12, vertical", [](CImageBuffer& i) { return i.Filter45(12, 0, 1); }},
        {"Filter46 drawing 3, 4", [](CImageBuffer& i) { return i.Filter46(false, 3, 4, 2); }},
        {"Filter46 neon 8, 1", [](CImageBuffer& i) { return i.Filter46(true, 8, 1, 2); }},
        {"Filter46 grey 2, 5", [](CImageBuffer& i) { return i.Filter46(false, 2, 5, 0); }},
        {"Filter59 20 screen", [](CImageBuffer& i) { return i.Filter59(20, false); }},
        {"Filter59 2 overlay", [](CImageBuffer& i) { return i.Filter59(2, true); }},
        {"Filter59 40 overlay", [](CImageBuffer& i) { return i.Filter59(40, true); }},
        {"ApplyPreset 0, sepia", [](CImageBuffer& i) { return i.ApplyPreset(0, -1); }},
        {"ApplyPreset 2, faded", [](CImageBuffer& i) { return i.ApplyPreset(2, 5); }},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        ExpectVisibleSetting(s);
    }
}

// Every pixel of the glass comes from the picture, moved only along the chosen direction: on a picture whose
// pixels name their place, a horizontal glass keeps every row's own y, a vertical one every column's x.
TEST(ChoiceFiltersTest, FrostedGlassMovesPixelsOnlyInItsDirections) {
    const CImageBuffer source = PositionPicture(60, 50);
    struct Case {
        int a, b;
        bool keepsY, keepsX;
    };
    for (const Case& c : {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{1, 1, false, false}}) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << ", b " << c.b);
        CImageBuffer image = source;
        ASSERT_TRUE(image.Filter41(1, 12, c.a, c.b));
        bool movedX = false, movedY = false;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 60; ++x) {
                const std::uint32_t p = image.GetPixel(x, y);
                const int fromX = int(p >> 16 & 0xFF), fromY = int(p >> 8 & 0xFF);
                ASSERT_LE(std::abs(fromX - x), 11);
                ASSERT_LE(std::abs(fromY - y), 11);
                movedX |= fromX != x;
                movedY |= fromY != y;
            }
        }
        EXPECT_EQ(movedY, !c.keepsY);
        EXPECT_EQ(movedX, !c.keepsX);
    }
}

// Horizontal lines on a flat grey picture: every row is one shade, and rows of ink alternate with paper at
// the period; vertical lines the same across the columns.
TEST(ChoiceFiltersTest, EngravingDrawsLinesAtItsPeriod) {
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        CImageBuffer image = FlatPicture(24, 24, 0xFF808080u);
        ASSERT_TRUE(image.Filter45(6, horizontal ? 1 : 0, horizontal ? 0 : 1));
        auto at = [&](int along, int across) {
            return horizontal ? image.GetPixel(along, across) : image.GetPixel(across, along);
        };
        for (int across = 0; across < 24; ++across) {
            for (int along = 1; along < 24; ++along)
                ASSERT_EQ(at(along, across), at(0, across));
            EXPECT_EQ(at(0, across), at(0, across % 6));
        }
        // The middle of each band is ink, its edge paper.
        EXPECT_LT(at(0, 3) & 0xFF, 0x40u);
        EXPECT_GT(at(0, 0) & 0xFF, 0xC0u);
    }
}

// A flat picture has no edges: the drawing is white paper and the neon picture black; a step from black to
// white draws a line where the step is and nowhere far from it.
TEST(ChoiceFiltersTest, EdgesAppearOnlyAtSteps) {
    for (bool neon : {false, true}) {
        SCOPED_TRACE(neon ? "neon" : "drawing");
        CImageBuffer flat = FlatPicture(20, 10, 0xFF6080A0u);
        ASSERT_TRUE(flat.Filter46(neon, 3, 4, 0));
        EXPECT_EQ(flat.GetPixel(10, 5), neon ? 0xFF000000u : 0xFFFFFFFFu);

        CImageBuffer step = FlatPicture(20, 10, 0xFF000000u);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                step.SetPixel(x, y, 0xFFFFFFFFu);
        ASSERT_TRUE(step.Filter46(neon, 2, 4, 0));
        const int atStep = int(step.GetPixel(10, 5) & 0xFF), far = int(step.GetPixel(2, 5) & 0xFF);
        EXPECT_EQ(far, neon ? 0 : 255);
        EXPECT_GT(std::abs(atStep - far), 128);
    }
}

// The list's entries apply the menu's quick looks: column c, row parameter g is the look (c, g).
TEST(ChoiceFiltersTest, PresetIsTheMenusQuickLook) {
    const CImageBuffer photo = PhotoPicture(32, 24);
    for (int group : imaging::kEffectPresetGroups) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", group " << group);
            CImageBuffer listed = photo, direct = photo;
            ASSERT_TRUE(listed.ApplyPreset(column, group));
            ASSERT_TRUE(imaging::ApplyEffectPreset(direct, column, group));
            EXPECT_EQ(MaxDifference(listed, direct), 0);
        }
    }
    CImageBuffer image = photo;
    EXPECT_FALSE(image.ApplyPreset(3, 1));
    EXPECT_FALSE(image.ApplyPreset(0, 7));
}

}  // namespace
