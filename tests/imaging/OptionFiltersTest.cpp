// The image options, the spotlight and the sparkle: neutral settings give the input byte for byte, every
// setting keeps size and alpha and gives the same bytes twice, each option shows on a flat sample, the
// sparkle depends on its seed alone, and the spotlight's parameters are relative to the picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"

using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;

namespace {

using Op = std::function<bool(CImageBuffer&)>;

// One row of the two tables below. The op changes the picture in place and returns whether it
// succeeded; the name goes into the failure message, because one assertion in a loop serves many
// rows.
struct Setting {
    std::string name;
    Op op;
};

// The point and the size are worked out from the picture, so one call fits any dimensions. On a
// 120 by 80 picture the light sits at 40,40, and 60 percent gives a size of 48.
bool Sparkle(CImageBuffer& i, int seed, int rays = 10, int sizePercent = 50, bool flag = false,
             std::uint32_t argb = 0xFFFFFFFF) {
    // Without the floor of 1, small pictures would round down to size 0, which NeutralSettings
    // lists as changing nothing: 50 percent of a 1 by 1 picture is 0. It also means the empty
    // picture in the failure test is refused for being empty and not for a zero size.
    const int size = std::max(1, sizePercent * std::min(i.GetWidth(), i.GetHeight()) / 100);
    return i.Filter35(i.GetWidth() / 3, i.GetHeight() / 2, rays, size, 20, argb, flag, seed, 0, 0);
}

// Settings that have nothing to do. Each must still return true, which separates "no change
// wanted" from a refusal such as an unknown option index.
std::vector<Setting> NeutralSettings() {
    return {
        {"no option", [](CImageBuffer& i) { return ApplyImageOptions(i, {}, 100, false); }},
        {"no option, flag", [](CImageBuffer& i) { return ApplyImageOptions(i, {}, 200, true); }},
        {"Filter7 amount 0", [](CImageBuffer& i) { return i.Filter7(0.2f, 0.7f, 0.0f, 0.3f, 0); }},
        {"Filter35 alpha 0", [](CImageBuffer& i) { return Sparkle(i, 7, 10, 50, false, 0x00FFFFFF); }},
        {"Filter35 size 0",
         [](CImageBuffer& i) { return i.Filter35(3, 3, 10, 0, 20, 0xFFFFFFFF, true, 1, 0, 0); }},
        {"Filter35 point far outside",
         [](CImageBuffer& i) { return i.Filter35(-5000, 9000, 10, 40, 20, 0xFFFFFFFF, true, 1, 0, 0); }},
    };
}

// Settings that do change pixels, taken at the middle and near the ends of their ranges. They are
// run on pictures as small as 1 by 1, so they also exercise the edges of the filters.
std::vector<Setting> RangeSettings() {
    std::vector<Setting> settings;
    for (int i = 0; i < kImageOptionCount; ++i)
        for (int value : {30, 100, 200}) {
            // The lambda copies i and value, because it runs long after both loop variables are
            // gone.
            settings.push_back({"option " + std::to_string(i) + " at " + std::to_string(value),
                                [=](CImageBuffer& p) { return ApplyImageOption(p, i, value, 0); }});
        }
    // The indices are written out here, and the failure test takes 10 as unknown, so both places
    // need changing when an option is added.
    settings.push_back({"all options, flag", [](CImageBuffer& p) {
                            return ApplyImageOptions(p, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 200, true);
                        }});
    settings.push_back(
        {"Filter7 default", [](CImageBuffer& p) { return p.Filter7(0.5f, 0.5f, 0.3f, 0.3f, 0); }});
    // The first two numbers are the point as shares of width and height, so this one lies in a
    // corner, at full amount.
    settings.push_back(
        {"Filter7 ends", [](CImageBuffer& p) { return p.Filter7(0.0f, 1.0f, 1.0f, 0.0f, 0); }});
    settings.push_back(
        {"Filter7 wide", [](CImageBuffer& p) { return p.Filter7(1.0f, 0.0f, 1.0f, 0.5f, 0); }});
    settings.push_back({"Filter35 default", [](CImageBuffer& p) { return Sparkle(p, 1234); }});
    // One percent rounds to 0 on all the sizes tested, so this row runs at the floor of size 1.
    settings.push_back({"Filter35 2 rays, 1 %", [](CImageBuffer& p) { return Sparkle(p, 1, 2, 1); }});
    // A negative seed must work too, and the size exceeds the picture: on 41 by 29 it is 58.
    settings.push_back(
        {"Filter35 60 rays, 200 %, ring", [](CImageBuffer& p) { return Sparkle(p, -3, 60, 200, true); }});
    return settings;
}

// A picture in the program's button-face grey, as the options dialog draws its samples.
CImageBuffer Sample() {
    CImageBuffer sample(60, 60);
    // F0 is 240, so an option that lightens can raise a channel by 15 at most. The thresholds of
    // 12 and 8 used on this sample have to fit into that.
    sample.Fill(0xFFF0F0F0);
    return sample;
}

TEST(OptionFiltersTest, NeutralSettingsLeaveThePictureByteForByte) {
    for (const Setting& s : NeutralSettings()) {
        for (bool alpha : {false, true}) {
            CImageBuffer picture = PhotoPicture(23, 17, alpha);
            // The op works in place, so the comparison needs a copy taken beforehand.
            const CImageBuffer before = picture;
            EXPECT_TRUE(s.op(picture)) << s.name;
            EXPECT_EQ(MaxDifference(picture, before), 0) << s.name;
        }
    }
}

TEST(OptionFiltersTest, EverySettingKeepsSizeAndAlphaAndRepeatsItsBytes) {
    for (const Setting& s : RangeSettings()) {
        // A single pixel has no neighbours and a width of 2 leaves hardly any, which is where a
        // filter that reads around a pixel goes out of bounds first.
        for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 9}, std::pair{41, 29}}) {
            const CImageBuffer source = PhotoPicture(w, h, true);
            // Both runs start from the same pixels, so state left behind by the first call would
            // show as a difference.
            CImageBuffer first = source, second = source;
            ASSERT_TRUE(s.op(first)) << s.name;
            ASSERT_TRUE(s.op(second)) << s.name;
            // The size is asserted before the pixel loop, which reads the result using the
            // source's width and height.
            ASSERT_EQ(first.GetWidth(), w) << s.name;
            ASSERT_EQ(first.GetHeight(), h) << s.name;
            EXPECT_EQ(MaxDifference(first, second), 0) << s.name;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(first.GetPixel(x, y) >> 24, source.GetPixel(x, y) >> 24) << s.name;
        }
    }
}

TEST(OptionFiltersTest, EmptyPicturesAndUnknownOptionsFail) {
    const Op failing[] = {
        [](CImageBuffer& i) { return ApplyImageOption(i, 0, 100, 0); },
        [](CImageBuffer& i) { return i.Filter7(0.5f, 0.5f, 0.3f, 0.3f, 0); },
        [](CImageBuffer& i) { return Sparkle(i, 1); },
    };
    for (const Op& op : failing) {
        CImageBuffer empty;
        EXPECT_FALSE(op(empty));
    }
    // The second list opens with a known index. If indices were checked only while applying,
    // option 2 would already be in the picture when 10 is reached.
    for (const std::vector<int>& bad : {std::vector<int>{-1}, std::vector<int>{2, 10}}) {
        CImageBuffer picture = PhotoPicture(8, 8);
        const CImageBuffer before = picture;
        EXPECT_FALSE(ApplyImageOptions(picture, bad, 100, false));
        EXPECT_EQ(MaxDifference(picture, before), 0) << "nothing applied before the bad index was seen";
    }
}

TEST(OptionFiltersTest, EachOptionShowsOnTheFlatSampleAndDiffersFromTheOthers) {
    std::vector<CImageBuffer> samples;
    for (int i = 0; i < kImageOptionCount; ++i) {
        CImageBuffer sample = Sample();
        ASSERT_TRUE(ApplyImageOption(sample, i, 100, 0));
        EXPECT_GE(MaxDifference(sample, Sample()), 12) << "option " << i << " hardly shows on its button";
        // Comparing with the earlier samples alone covers each pair once. The sample is stored
        // after this loop, so it is not compared with itself, and its place in the vector is its
        // option index.
        for (int j = 0; j < i; ++j)
            EXPECT_GT(MaxDifference(sample, samples[j]), 8) << "options " << j << " and " << i;
        samples.push_back(sample);
    }
}

TEST(OptionFiltersTest, OptionsApplyInIndexOrderOnceAndTheFlagHalvesTheChange) {
    const CImageBuffer source = PhotoPicture(31, 21);
    CImageBuffer ordered = source, shuffled = source, repeated = source;
    ASSERT_TRUE(ApplyImageOptions(ordered, {0, 4, 6}, 150, false));
    ASSERT_TRUE(ApplyImageOptions(shuffled, {6, 0, 4}, 150, false));
    // Index 6 appears twice; applying it a second time would move the result away from the ordered
    // one.
    ASSERT_TRUE(ApplyImageOptions(repeated, {4, 6, 0, 6}, 150, false));
    EXPECT_TRUE(ImagesNear(shuffled, ordered, 0, "options-shuffled"));
    EXPECT_TRUE(ImagesNear(repeated, ordered, 0, "options-repeated"));

    CImageBuffer gentle = source;
    ASSERT_TRUE(ApplyImageOptions(gentle, {0, 4, 6}, 150, true));
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x)
            for (int s = 0; s < 24; s += 8) {
                // Shifts 0, 8 and 16 pick blue, green and red; alpha is left out because it does
                // not change.
                const int o = (source.GetPixel(x, y) >> s) & 0xFF, f = (ordered.GetPixel(x, y) >> s) & 0xFF,
                          g = (gentle.GetPixel(x, y) >> s) & 0xFF;
                // The tolerance accepts either rounding of a half: a source of 100 and a full
                // result of 151 average 125.5, so 125 and 126 both pass.
                ASSERT_NEAR(g, (o + f) / 2.0, 0.5) << x << "," << y;
            }

    // A stronger value changes the picture more.
    CImageBuffer weak = source, strong = source;
    ApplyImageOption(weak, 0, 30, 0);
    ApplyImageOption(strong, 0, 200, 0);
    EXPECT_LT(MaxDifference(weak, source), MaxDifference(strong, source));
}

TEST(OptionFiltersTest, TheSparkleDependsOnItsSeedAloneAndOnlyBrightens) {
    const CImageBuffer source = PhotoPicture(120, 80);
    CImageBuffer a = source, b = source, c = source;
    ASSERT_TRUE(Sparkle(a, 42, 12, 60));
    ASSERT_TRUE(Sparkle(b, 42, 12, 60));
    ASSERT_TRUE(Sparkle(c, 43, 12, 60));
    EXPECT_EQ(MaxDifference(a, b), 0);
    EXPECT_GT(MaxDifference(a, c), 20) << "another seed gives other rays";
    EXPECT_GT(MaxDifference(a, source), 100);
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x)
            for (int s = 0; s < 24; s += 8)
                ASSERT_GE((a.GetPixel(x, y) >> s) & 0xFF, (source.GetPixel(x, y) >> s) & 0xFF)
                    << x << "," << y;
    // A coloured light brightens only its own channels: pure red leaves green and blue alone.
    CImageBuffer red = source;
    // Same seed, rays and size as the white light above, so only the colour differs. The mask FFFF
    // keeps green and blue.
    ASSERT_TRUE(Sparkle(red, 42, 12, 60, false, 0xFFFF0000));
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x)
            ASSERT_EQ(red.GetPixel(x, y) & 0xFFFF, source.GetPixel(x, y) & 0xFFFF) << x << "," << y;
}

TEST(OptionFiltersTest, TheSpotlightSparesItsPointAndFollowsThePictureScale) {
    CImageBuffer grey(200, 100);
    grey.Fill(0xFF808080);
    CImageBuffer lit = grey;
    // On 200 by 100 the shares 0.25 and 0.5 put the point at 50,50, the pixel checked next.
    ASSERT_TRUE(lit.Filter7(0.25f, 0.5f, 0.8f, 0.1f, 0));
    EXPECT_EQ(lit.GetPixel(50, 50), 0xFF808080u) << "the picked point keeps its level";
    EXPECT_LT(lit.GetPixel(199, 0) & 0xFF, 0x40u) << "the far corner is darkened";
    // Both pixels share the point's row, 149 and 70 columns away, so distance alone separates
    // them.
    EXPECT_LT(lit.GetPixel(199, 50) & 0xFF, lit.GetPixel(120, 50) & 0xFF) << "darker further away";

    // The same parameters on a quarter-size copy darken the same places alike (the thumbnail preview).
    CImageBuffer small(50, 25);
    small.Fill(0xFF808080);
    ASSERT_TRUE(small.Filter7(0.25f, 0.5f, 0.8f, 0.1f, 0));
    for (auto [x, y] : {std::pair{10, 10}, std::pair{30, 5}, std::pair{45, 20}, std::pair{0, 0}}) {
        // Each small pixel stands for a 4 by 4 block, and adding 2 reads near its middle: 10,10 is
        // compared with 42,42. The shade varies within a block, hence the tolerance.
        const int full = lit.GetPixel(x * 4 + 2, y * 4 + 2) & 0xFF, thumb = small.GetPixel(x, y) & 0xFF;
        EXPECT_NEAR(thumb, full, 6) << x << "," << y;
    }
}

}  // namespace
