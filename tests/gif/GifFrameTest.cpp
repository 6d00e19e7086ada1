// Frames and output settings: the 800-pixel cap on loading, the delay a frame takes, the output size per mode
// and scale, its upper bound, the automatic size over a frame list and the large-output threshold.
#include <gtest/gtest.h>

#include "common/AppSettings.h"
#include "tests/gif/GifTestSupport.h"

namespace {

using giftest::SolidPicture;

// One load: the size of the source picture, whether the cap is lifted, and the size the frame must
// hold afterwards.
struct LoadCase {
    int width, height;
    bool keepFullSize;
    int expectedWidth, expectedHeight;
};

class GifFrameLoad : public ::testing::TestWithParam<LoadCase> {};

// The longer side is brought down to 800 and the other follows in proportion. For 801 x 600 the
// height becomes 600 * 800 / 801 = 599.25, so 599; for 600 x 1000 the width becomes 600 * 800 /
// 1000 = 480.
TEST_P(GifFrameLoad, ScalesLargePicturesToFit800UnlessAKeyIsHeld) {
    const LoadCase& c = GetParam();
    auto settings = giftest::MakeSettings(100, 100);
    CGifFrame frame(settings.get());
    ASSERT_TRUE(frame.Load(SolidPicture(c.width, c.height, 0xFF808080), "a.png", 0, c.keepFullSize));
    EXPECT_EQ(frame.GetPicture().GetWidth(), c.expectedWidth);
    EXPECT_EQ(frame.GetPicture().GetHeight(), c.expectedHeight);
    EXPECT_EQ(frame.GetPath(), "a.png");
}

// 800 x 800 sits exactly on the cap and must stay untouched. The last two cases repeat sizes above
// the cap with keepFullSize set, so nothing but that flag can explain the different result.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GifFrameLoad,
    ::testing::Values(LoadCase{801, 600, false, 800, 599}, LoadCase{600, 1000, false, 480, 800},
                      LoadCase{1000, 1000, false, 800, 800}, LoadCase{800, 800, false, 800, 800},
                      LoadCase{1000, 1000, true, 1000, 1000}, LoadCase{801, 600, true, 801, 600}));

TEST(GifFrame, RefusesAnEmptyPictureAndStaysAsItWas) {
    auto settings = giftest::MakeSettings(100, 100);
    CGifFrame frame(settings.get());
    ASSERT_TRUE(frame.Load(SolidPicture(4, 3, 0xFF102030), "first.png", 9, false));
    // A width of 0 makes the picture empty even though its height is 10. The call also brings
    // another path and a delay of 0, so a load that changed the frame before refusing would show
    // up in the path or turn the delay 9 into something else.
    EXPECT_FALSE(frame.Load(CImageBuffer(0, 10), "second.png", 0, false));
    EXPECT_EQ(frame.GetPath(), "first.png");
    EXPECT_EQ(frame.GetPicture().GetWidth(), 4);
    EXPECT_EQ(frame.GetDelay(), 9);
}

// A picture delay of 0 means the source gave none. The frame then asks its owner for the default,
// and without an owner it falls back on its own constant, so a null owner is a valid argument.
TEST(GifFrame, TakesTheSourceDelayElseTheDefault) {
    auto settings = giftest::MakeSettings(100, 100);  // default delay 50
    struct {
        CGifOutputSettings* owner;
        int pictureDelay;
        int expected;
    } cases[] = {{settings.get(), 7, 7}, {settings.get(), 0, 50}, {nullptr, 0, CGifFrame::kOwnerlessDelay}};
    for (const auto& c : cases) {
        CGifFrame frame(c.owner);
        ASSERT_TRUE(frame.Load(SolidPicture(2, 2, 0xFF000000), "", c.pictureDelay, false));
        EXPECT_EQ(frame.GetDelay(), c.expected) << c.pictureDelay;
    }
}

TEST(GifFrame, ReplacingOrTurningThePictureDropsTheCache) {
    auto settings = giftest::MakeSettings(100, 100);
    CGifFrame frame(settings.get());
    ASSERT_TRUE(frame.Load(SolidPicture(4, 2, 0xFF000000), "", 0, false));
    ASSERT_TRUE(frame.EnsureCache(8, 4));
    // A quarter turn swaps the sides of the 4 x 2 picture, and the cached 8 x 4 rendering no
    // longer matches it. A cache width of 0 stands for no cache.
    frame.Rotate(true);
    EXPECT_EQ(frame.GetCacheWidth(), 0);
    EXPECT_EQ(frame.GetPicture().GetWidth(), 2);
    // The cache is built again first; otherwise the check after the reload would pass on the state
    // the rotation left behind.
    ASSERT_TRUE(frame.EnsureCache(8, 4));
    ASSERT_TRUE(frame.Load(SolidPicture(4, 2, 0xFF000000), "", 0, false));
    EXPECT_EQ(frame.GetCacheWidth(), 0);
}

struct OutputCase {
    int mode;
    int baseWidth, baseHeight;
    int percent;
    int expectedWidth, expectedHeight;
};

class GifOutputSize : public ::testing::TestWithParam<OutputCase> {};

TEST_P(GifOutputSize, ScalesRoundsAndBounds) {
    const OutputCase& c = GetParam();
    // The record starts at 128 x 96, a size no case expects, so a base size that was not taken
    // over makes the test fail.
    CGifOutputSettings settings(c.mode, 128, 96, 50, 2, 4, RGB(255, 255, 255), false);
    if (c.mode == CGifOutputSettings::kSizeCustom)
        settings.SetCustomSize(c.baseWidth, c.baseHeight);
    else
        settings.SetAutoSize(c.baseWidth, c.baseHeight);
    settings.SetScalePercent(c.percent);
    EXPECT_EQ(settings.GetOutputWidth(), c.expectedWidth);
    EXPECT_EQ(settings.GetOutputHeight(), c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GifOutputSize,
    ::testing::Values(OutputCase{0, 4, 5, 10, 1, 1},          // 0.4 rounds to 0, raised to 1; 0.5 rounds up
                      OutputCase{1, 640, 480, 50, 320, 240},  // scaled
                      OutputCase{3, 300, 200, 10, 300, 200},  // the custom size ignores the percent
                      OutputCase{0, 800, 600, 1000, 2048, 1536},  // the bound keeps the proportions
                      OutputCase{0, 30000, 10, 1000, 2048, 1}));

TEST(GifOutputSettings, AutomaticSizeFollowsTheModeOverTheFrames) {
    auto settings = giftest::MakeSettings(100, 100);
    std::vector<std::unique_ptr<CGifFrame>> frames;
    giftest::AddFrame(frames, settings.get(), SolidPicture(100, 300, 0xFF000000), 0, 0);
    giftest::AddFrame(frames, settings.get(), SolidPicture(200, 50, 0xFF000000), 0, 0);
    // Largest and smallest take width and height separately over the frames. With 100 x 300 and
    // 200 x 50 the largest is 200 x 300, a size neither frame has.
    struct {
        int mode;
        bool changed;
        int width, height;
    } cases[] = {{CGifOutputSettings::kSizeFirst, true, 100, 300},
                 {CGifOutputSettings::kSizeLargest, true, 200, 300},
                 {CGifOutputSettings::kSizeSmallest, true, 100, 50}};
    for (const auto& c : cases) {
        settings->SetSizeMode(c.mode);
        // The cases depend on their order: the update reports a change against the size the
        // previous case left, the first one against 100 x 100.
        EXPECT_EQ(settings->UpdateAutoSize(frames), c.changed);
        EXPECT_EQ(settings->GetBaseWidth(), c.width) << c.mode;
        EXPECT_EQ(settings->GetBaseHeight(), c.height) << c.mode;
    }
    // The custom mode and an empty list keep the base size.
    settings->SetSizeMode(CGifOutputSettings::kSizeCustom);
    EXPECT_FALSE(settings->UpdateAutoSize(frames));
    settings->SetSizeMode(CGifOutputSettings::kSizeFirst);
    EXPECT_FALSE(settings->UpdateAutoSize({}));
    EXPECT_EQ(settings->GetBaseWidth(), 100);
}

TEST(GifOutputSettings, LargeOutputStartsAbove640By480) {
    // 480 x 640 has the same 307200 pixels as 640 x 480 and does not count as large, while one
    // more column, 641 x 480, does.
    struct {
        int width, height;
        bool large;
    } cases[] = {{640, 480, false}, {641, 480, true}, {480, 640, false}, {2048, 2048, true}};
    for (const auto& c : cases)
        EXPECT_EQ(giftest::MakeSettings(c.width, c.height)->IsLargeOutput(), c.large) << c.width;
}

TEST(GifOutputSettings, SettersWriteTheStoreExceptScaleAndAutoSize) {
    CAppSettings* store = CAppSettings::GetInstance(true);
    CGifOutputSettings settings;
    settings.SetSizeMode(2);
    settings.SetCustomSize(320, 240);
    settings.SetDefaultDelay(35);
    settings.SetFitMode(1);
    settings.SetAnchor(8);
    settings.SetBackgroundColor(RGB(1, 2, 3));
    // These two calls come after the custom size on purpose: had they reached the store, GifWidth
    // and GifHeight would read 999 instead of 320 and 240.
    settings.SetAutoSize(999, 999);
    settings.SetScalePercent(300);
    EXPECT_EQ(store->GifSizeMode, 2);
    EXPECT_EQ(store->GifWidth, 320);
    EXPECT_EQ(store->GifHeight, 240);
    EXPECT_EQ(store->GifValue3, 35);
    EXPECT_EQ(store->GifFitMode, 1);
    EXPECT_EQ(store->GifValue4, 8);
    EXPECT_EQ(store->GifBackColor, RGB(1, 2, 3));
    // A new record reads them back; base size and percent start afresh.
    CGifOutputSettings again;
    EXPECT_EQ(again.GetSizeMode(), 2);
    EXPECT_EQ(again.GetBaseWidth(), 320);
    EXPECT_EQ(again.GetScalePercent(), 100);
    EXPECT_EQ(again.GetDefaultDelay(), 35);
    EXPECT_EQ(again.GetAnchor(), 8);
    EXPECT_EQ(again.GetBackgroundColor(), RGB(1, 2, 3));
}

}  // namespace
