// The level-preset and channel-preset tables and the two operations they feed: ApplyTwoFactors sharpens
// and ApplyChannelOp glows, mists or darkens, each neutral where it says and growing with its presets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "ImagingTestSupport.h"
#include "common/ToolScales.h"
#include "imaging/PresetTables.h"

using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;

namespace {

// Truncation drops a whole step when a product lands just under a whole number, so presets have to
// survive the trip to a position and back. The level preset test checks this by dividing the
// position by kScale again.
int Position(float value) {
    return int(value * kScale);  // truncated, as the dialogs and menus read a preset
}

// The multiplication copies v into all three colour bytes: 40, or 28 hex, becomes 282828. The
// value must lie within 0 to 255, or it would carry into the next byte.
std::uint32_t Grey(int v, int a = 255) {
    return std::uint32_t(a) << 24 | std::uint32_t(v) * 0x010101u;
}

int Red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}

// Dark on the left, light on the right, with a coloured tint (red above green above blue).
CImageBuffer ColourEdge(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At width 40 the columns 0 to 19 are dark and 20 to 39 light. With the tint the light
            // side is 200, 180, 170, which leaves red 55 levels before it clips.
            const int v = x < w / 2 ? 70 : 170;
            image.SetPixel(x, y, 0xFF000000u | std::uint32_t(v + 30) << 16 | std::uint32_t(v + 10) << 8 |
                                     std::uint32_t(v));
        }
    return image;
}

// Only red is compared, and absolute differences are summed so that lighter and darker pixels do
// not cancel out. The loops follow a, so b must be at least as large, and a must not be empty
// because its area is the divisor.
double MeanDifference(const CImageBuffer& a, const CImageBuffer& b) {
    double sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            sum += std::abs(Red(a.GetPixel(x, y)) - Red(b.GetPixel(x, y)));
    return sum / (a.GetWidth() * a.GetHeight());
}

TEST(PresetTablesTest, LevelPresetsAreSliderPositionsFromLightToStrong) {
    for (int i = imaging::kLevelPresetFirst; i <= imaging::kLevelPresetLast; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(Position(imaging::GetLevelPresetA(i)), 1);
        EXPECT_LE(Position(imaging::GetLevelPresetA(i)), 80);
        EXPECT_GE(Position(imaging::GetLevelPresetB(i)), 1);
        EXPECT_LE(Position(imaging::GetLevelPresetB(i)), 50);
        // The truncated position is the value itself: no preset loses a step to float rounding.
        EXPECT_FLOAT_EQ(Position(imaging::GetLevelPresetA(i)) / kScale, imaging::GetLevelPresetA(i));
        EXPECT_FLOAT_EQ(Position(imaging::GetLevelPresetB(i)) / kScale, imaging::GetLevelPresetB(i));
        // The first preset has no predecessor; the index below it is held to the first one and
        // would compare equal. A must rise at each step, while B may repeat.
        if (i > imaging::kLevelPresetFirst) {
            EXPECT_GT(imaging::GetLevelPresetA(i), imaging::GetLevelPresetA(i - 1));
            EXPECT_GE(imaging::GetLevelPresetB(i), imaging::GetLevelPresetB(i - 1));
        }
    }
}

TEST(PresetTablesTest, ChannelPresetsFitTheGlowRangesAndAnIndexOutsideIsHeldToAnEnd) {
    for (int i = imaging::kChannelPresetFirst; i <= imaging::kChannelPresetLast; ++i) {
        SCOPED_TRACE(i);
        // A and C are whole numbers used as they are, whereas B is a scaled value and goes through
        // Position first.
        EXPECT_GE(imaging::GetPresetValueA(i), 30);
        EXPECT_LE(imaging::GetPresetValueA(i), 100);
        EXPECT_GE(Position(imaging::GetPresetValueB(i)), 0);
        EXPECT_LE(Position(imaging::GetPresetValueB(i)), 80);
        EXPECT_GE(imaging::GetPresetValueC(i), 0);
        EXPECT_LE(imaging::GetPresetValueC(i), 100);
    }
    // An index beyond either end gives the nearest preset, so the getters need no range check from
    // their callers.
    EXPECT_EQ(imaging::GetPresetValueA(-3), imaging::GetPresetValueA(imaging::kChannelPresetFirst));
    EXPECT_EQ(imaging::GetPresetValueC(99), imaging::GetPresetValueC(imaging::kChannelPresetLast));
    EXPECT_EQ(imaging::GetLevelPresetA(99), imaging::GetLevelPresetA(imaging::kLevelPresetLast));
    EXPECT_EQ(imaging::GetLevelPresetB(-1), imaging::GetLevelPresetB(imaging::kLevelPresetFirst));
}

TEST(PresetTablesTest, EachPresetChangesAPhotoMoreThanTheOneBefore) {
    const CImageBuffer photo = PhotoPicture(64, 48);
    double before = 0;
    for (int i = imaging::kLevelPresetFirst; i <= imaging::kLevelPresetLast; ++i) {
        // Each preset starts from the untouched photo; working on the previous result would add
        // the changes up and make the growth meaningless.
        CImageBuffer image = photo;
        ASSERT_TRUE(image.ApplyTwoFactors(imaging::GetLevelPresetA(i), imaging::GetLevelPresetB(i), 2));
        const double change = MeanDifference(image, photo);
        // Since before starts at 0, the first preset also has to change something.
        EXPECT_GT(change, before) << "level preset " << i;
        before = change;
    }
    // The two operations are measured separately, so the last level preset must not become the bar
    // for the first channel preset.
    before = 0;
    for (int i = imaging::kChannelPresetFirst; i <= imaging::kChannelPresetLast; ++i) {
        CImageBuffer image = photo;
        ASSERT_TRUE(image.ApplyChannelOp(imaging::kChannelGlow, imaging::GetPresetValueA(i),
                                         imaging::GetPresetValueB(i), imaging::GetPresetValueC(i)));
        const double change = MeanDifference(image, photo);
        EXPECT_GT(change, before) << "channel preset " << i;
        before = change;
    }
}

TEST(PresetTablesTest, NeutralValuesLeaveThePictureAndBadArgumentsFail) {
    const CImageBuffer photo = PhotoPicture(40, 30, true);
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        bool (*op)(CImageBuffer&);
        bool succeeds;
    };
    // Two factors are neutral as soon as either of them is 0, and glow when its brightness or its
    // amount is. Mist needs both at 0, because each has an effect of its own, as the mist and haze
    // checks at the end show.
    const Case cases[] = {
        {"two factors, amount 0", [](CImageBuffer& i) { return i.ApplyTwoFactors(0, 3, 2); }, true},
        {"two factors, radius 0", [](CImageBuffer& i) { return i.ApplyTwoFactors(4, 0, 0); }, true},
        {"two factors, mode 3", [](CImageBuffer& i) { return i.ApplyTwoFactors(4, 3, 3); }, false},
        {"glow, amount 0", [](CImageBuffer& i) { return i.ApplyChannelOp(3, 80, 5, 0); }, true},
        {"dark glow, amount 0", [](CImageBuffer& i) { return i.ApplyChannelOp(5, 80, 5, 0); }, true},
        {"mist, value and amount 0", [](CImageBuffer& i) { return i.ApplyChannelOp(4, 0, 5, 0); }, true},
        {"glow, brightness 0", [](CImageBuffer& i) { return i.ApplyChannelOp(3, 0, 5, 100); }, true},
        {"unknown kind", [](CImageBuffer& i) { return i.ApplyChannelOp(2, 80, 5, 50); }, false},
    };
    for (const Case& c : cases) {
        CImageBuffer image = photo;
        EXPECT_EQ(c.op(image), c.succeeds) << c.name;
        // This holds for the refused rows too: a bad mode or kind must be rejected before any
        // pixel is written.
        EXPECT_EQ(MaxDifference(image, photo), 0) << c.name;
    }
    CImageBuffer empty;
    // Mode 0 and kind 3 are both accepted elsewhere, so these calls can fail only because the
    // picture is empty.
    EXPECT_FALSE(empty.ApplyTwoFactors(1, 1, 0));
    EXPECT_FALSE(empty.ApplyChannelOp(3, 50, 1, 50));
}

TEST(PresetTablesTest, TwoFactorModesSharpenAnEdgeTheirOwnWay) {
    const CImageBuffer edge = ColourEdge(40, 8);
    auto channels = [](std::uint32_t p) {
        return std::array<int, 3>{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    };
    // One entry per mode, filled in the loop and compared after it.
    int overshoot[3] = {};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        CImageBuffer image = edge;
        ASSERT_TRUE(image.ApplyTwoFactors(8.0f, 1.5f, mode));
        // Columns 19 and 20 are the two pixels that meet at the edge, where sharpening acts most.
        const auto dark = channels(image.GetPixel(19, 4)), light = channels(image.GetPixel(20, 4));
        // Darker on the dark side of the edge, lighter on the light side; far away nothing moves.
        EXPECT_LT(dark[2], 70);
        EXPECT_GT(light[2], 170);
        // Columns 0 and 39 are 19 pixels from the edge, well beyond what a radius of 1.5 reaches,
        // and flat areas must stay as they are.
        EXPECT_EQ(image.GetPixel(0, 4), edge.GetPixel(0, 4));
        EXPECT_EQ(image.GetPixel(39, 4), edge.GetPixel(39, 4));
        overshoot[mode] = light[2] - 170;
        if (mode > 0) {
            // The luma modes move every channel alike, so the tint stays where nothing clips.
            CImageBuffer gentle = edge;
            // An amount of 8 could push red from 200 to its limit of 255 and shrink the gap to
            // blue. At 0.5 the light side keeps its gaps of 30 and 10, give or take a rounding
            // step.
            ASSERT_TRUE(gentle.ApplyTwoFactors(0.5f, 1.5f, mode));
            const auto moved = channels(gentle.GetPixel(20, 4));
            EXPECT_GT(moved[2], 170);
            EXPECT_NEAR(moved[0] - moved[2], 30, 1);
            EXPECT_NEAR(moved[1] - moved[2], 10, 1);
        }
    }
    // Mode 2 limits how far it overshoots: blue may rise from 170 to 218 at most even at amount 8,
    // while mode 1 must go further on the same edge.
    EXPECT_LE(overshoot[2], 48);
    EXPECT_GT(overshoot[1], overshoot[2]);
}

TEST(PresetTablesTest, GlowLightensDarkGlowDarkensAndMistSoftens) {
    // A light square on a dark ground: the glow spreads light out of it, the dark glow shadow into it.
    CImageBuffer square(40, 40);
    square.Fill(Grey(40));
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            square.SetPixel(x, y, Grey(220, 200));
    struct Case {
        int kind;
        int lighter, darker;  // which pixels may move which way: 1 some, 0 none
    };
    // Kind 3 may only lighten and kind 5 only darken. A single pixel moving the other way fails
    // the test.
    const Case cases[] = {{3, 1, 0}, {5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CImageBuffer image = square;
        ASSERT_TRUE(image.ApplyChannelOp(c.kind, 90, 2.0f, 100));
        int lighter = 0, darker = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int was = Red(square.GetPixel(x, y)), now = Red(image.GetPixel(x, y));
                // The comparison yields 0 or 1, so the sums count the pixels that moved each way.
                lighter += now > was;
                darker += now < was;
                EXPECT_EQ(image.GetPixel(x, y) >> 24, square.GetPixel(x, y) >> 24);
            }
        EXPECT_EQ(lighter > 0, c.lighter == 1);
        EXPECT_EQ(darker > 0, c.darker == 1);
    }
    CImageBuffer mist = square;
    // With the last argument at 0 there is no whitening, so the softening is seen alone. Columns
    // 15 and 14 lie on either side of the square's left edge.
    ASSERT_TRUE(mist.ApplyChannelOp(4, 100, 2.0f, 0));
    EXPECT_LT(Red(mist.GetPixel(15, 20)), 220);  // the square's edge softened into the ground
    EXPECT_GT(Red(mist.GetPixel(14, 20)), 40);
    CImageBuffer haze = square;
    // Now the softening is off and the whitening is full. The corner should reach 40 + 107 = 147,
    // so even the largest amount keeps half of the picture.
    ASSERT_TRUE(haze.ApplyChannelOp(4, 0, 2.0f, 100));
    EXPECT_NEAR(Red(haze.GetPixel(0, 0)), 40 + (255 - 40) / 2, 1);  // halfway to white
    // The same call on a fresh copy must repeat the mist byte for byte.
    CImageBuffer again = square;
    ASSERT_TRUE(again.ApplyChannelOp(4, 100, 2.0f, 0));
    EXPECT_EQ(MaxDifference(again, mist), 0);
}

}  // namespace
