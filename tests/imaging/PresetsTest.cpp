// The menus' one-click effects: each changes a photo while keeping its size and alpha, gives the same bytes
// twice, refuses an empty picture and a group or variant it does not have, moves the picture the way its
// caption says, and the stronger variant of a three moves it further.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "imaging/ImageBuffer.h"
#include "imaging/ops/Presets.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace {

using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;
using imaging_test::SameAlpha;
using Effect = std::function<bool(CImageBuffer&)>;

// An effect edits the buffer it is given and returns false when it refuses. The name goes into
// SCOPED_TRACE, so a failure inside a loop over many effects tells which one failed.
struct Named {
    std::string name;
    Effect effect;
};

// Every effect of the menus, each variant.
std::vector<Named> AllEffects() {
    // The lambdas below run long after these loops end, so they capture the loop variables by
    // value; captured by reference, they would read variables that no longer exist.
    std::vector<Named> all;
    // The presets take the variant before the group, while ApplyFilter64 below takes the group
    // before the variant. Both are plain ints, so a swap would compile and test the wrong effect.
    for (int group : imaging::kEffectPresetGroups)
        for (int variant = 0; variant < 3; ++variant)
            all.push_back({"preset " + std::to_string(group) + "/" + std::to_string(variant),
                           [=](CImageBuffer& i) { return imaging::ApplyEffectPreset(i, variant, group); }});
    for (int group = 0; group < 2; ++group)
        for (int variant = 0; variant < 3; ++variant)
            all.push_back({"filter 64 " + std::to_string(group) + "/" + std::to_string(variant),
                           [=](CImageBuffer& i) { return imaging::ApplyFilter64(i, group, variant); }});
    for (int variant = 0; variant < 3; ++variant)
        all.push_back({"auto contrast " + std::to_string(variant),
                       [=](CImageBuffer& i) { return imaging::ApplyAdjustVariant(i, variant); }});
    // Three groups, three strengths and two directions give 18 entries, named for example "grouped
    // 2 20 up".
    for (int group = 2; group <= 4; ++group)
        for (int strength : {20, 40, 60})
            for (bool down : {false, true})
                all.push_back(
                    {"grouped " + std::to_string(group) + " " + std::to_string(strength) +
                         (down ? " down" : " up"),
                     [=](CImageBuffer& i) { return imaging::ApplyGroupedAdjust(i, group, strength, down); }});
    // These four need no argument but the picture, so the functions themselves go into the table
    // without a lambda.
    all.push_back({"auto colour", imaging::ApplyAutoColor});
    all.push_back({"auto levels", imaging::ApplyAutoLevels});
    all.push_back({"negative", imaging::ApplyNegative});
    all.push_back({"enhance", imaging::ApplyEnhance});
    all.push_back({"quick lighter", [](CImageBuffer& i) { return imaging::ApplyQuickAdjust(i, 5, 10); }});
    all.push_back({"quick darker", [](CImageBuffer& i) { return imaging::ApplyQuickAdjust(i, -5, 10); }});
    // Level 0 is listed on purpose: it is the mildest setting and not "off", so it too must change
    // the photo visibly.
    for (float level : {0.0f, imaging::kLevelEffectMedium, imaging::kLevelEffectHigh}) {
        all.push_back({"level A " + std::to_string(level),
                       [=](CImageBuffer& i) { return imaging::ApplyLevelEffectA(i, level); }});
        all.push_back({"level B " + std::to_string(level),
                       [=](CImageBuffer& i) { return imaging::ApplyLevelEffectB(i, level); }});
    }
    // 25 and 200 are accepted, while the refusal test below tries 24 and 201, so the two tests
    // together pin both ends of the range.
    for (int amount : {25, 50, 200})
        for (bool first : {true, false})
            all.push_back({"soften " + std::to_string(amount) + (first ? "" : " focus"),
                           [=](CImageBuffer& i) { return imaging::ApplyAmountEffect(i, amount, first); }});
    all.push_back({"cartoon", [](CImageBuffer& i) { return imaging::ApplyCartoon(i, false); }});
    all.push_back({"comic", [](CImageBuffer& i) { return imaging::ApplyCartoon(i, true); }});
    return all;
}

// The sizes are compared first because memcmp reads a's byte count from both buffers; with a
// smaller b it would run past the end.
bool SameBytes(const CImageBuffer& a, const CImageBuffer& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetBits(), b.GetBits(), a.GetByteCount()) == 0;
}

// Mean luma, its spread and the mean colourfulness (largest minus smallest channel).
struct Stats {
    // All three are on the 0 to 255 scale of a channel. The spread is the standard deviation of
    // the luma, and a purely grey picture has chroma 0.
    double luma = 0, spread = 0, chroma = 0;
};
// One pass gathers the sum and the sum of squares, from which both mean and spread follow. The
// picture needs at least one pixel, as every result is divided by the pixel count.
Stats Measure(const CImageBuffer& image) {
    double sum = 0, squares = 0, chroma = 0;
    const double n = double(image.GetWidth()) * image.GetHeight();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint32_t p = image.GetPixel(x, y);
            // Pixels are 0xAARRGGBB. Alpha is left out, so a clear pixel counts as much as an
            // opaque one.
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // The weights add up to 1, so a grey of value v has luma v.
            const double l = 0.299 * r + 0.587 * g + 0.114 * b;
            sum += l;
            squares += l * l;
            // A pixel of 200, 120, 90 adds 110; a grey one adds nothing.
            chroma += std::max({r, g, b}) - std::min({r, g, b});
        }
    const double mean = sum / n;
    // The variance is the mean of the squares minus the squared mean: lumas 0 and 100 give 5000 -
    // 2500, a spread of 50. For a flat picture rounding can leave a tiny negative number, whose
    // root would be NaN, hence the max with 0.
    return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean)), chroma / n};
}

// The effect works on a copy, so the same source can serve several calls. EXPECT_TRUE is used
// because the ASSERT macros return without a value and do not compile in a function that returns
// Stats.
Stats After(const Effect& effect, const CImageBuffer& source) {
    CImageBuffer work(source);
    EXPECT_TRUE(effect(work));
    return Measure(work);
}

TEST(PresetsTest, EveryEffectChangesAPhotoKeepsItsShapeAndRepeatsItsBytes) {
    // Width and height differ, so an effect that swapped them would be caught.
    const CImageBuffer photo = PhotoPicture(48, 32, true);
    for (const Named& e : AllEffects()) {
        SCOPED_TRACE(e.name);
        // Both runs start from the same photo, so any state carried from one run to the next would
        // show as different bytes.
        CImageBuffer once(photo), twice(photo);
        // A refusal here ends the whole test, as the comparisons after it would mean nothing; the
        // EXPECT checks let the remaining effects run.
        ASSERT_TRUE(e.effect(once));
        ASSERT_TRUE(e.effect(twice));
        EXPECT_EQ(once.GetWidth(), 48);
        EXPECT_EQ(once.GetHeight(), 32);
        // The limit is well above a rounding step, so an effect that merely shifts values by one
        // or two counts as doing nothing.
        EXPECT_GT(MaxDifference(once, photo), 8) << "not neutral";
        EXPECT_TRUE(SameAlpha(once, photo));
        EXPECT_TRUE(SameBytes(once, twice));

        // A default-constructed buffer holds no picture, and each effect has to report that by
        // returning false.
        CImageBuffer empty;
        EXPECT_FALSE(e.effect(empty));
    }
}

TEST(PresetsTest, GroupsAndVariantsOutsideTheMenusAreRefused) {
    const CImageBuffer photo = PhotoPicture(8, 8);
    // Most entries lie just past values the other tests use: variant 3 after 0 to 2, group 5 after
    // 2 to 4. NaN has its own entry because it compares false with everything, so a check for
    // "below 0 or above 1" alone would let it through.
    const Named cases[] = {
        {"preset group 0", [](CImageBuffer& i) { return imaging::ApplyEffectPreset(i, 0, 0); }},
        {"preset variant 3", [](CImageBuffer& i) { return imaging::ApplyEffectPreset(i, 3, 1); }},
        {"filter 64 group 2", [](CImageBuffer& i) { return imaging::ApplyFilter64(i, 2, 0); }},
        {"auto contrast -1", [](CImageBuffer& i) { return imaging::ApplyAdjustVariant(i, -1); }},
        {"grouped group 5", [](CImageBuffer& i) { return imaging::ApplyGroupedAdjust(i, 5, 20, false); }},
        {"grouped strength 0", [](CImageBuffer& i) { return imaging::ApplyGroupedAdjust(i, 4, 0, false); }},
        {"quick adjust of nothing", [](CImageBuffer& i) { return imaging::ApplyQuickAdjust(i, 0, 0); }},
        {"level below 0", [](CImageBuffer& i) { return imaging::ApplyLevelEffectA(i, -0.1f); }},
        {"level above 1", [](CImageBuffer& i) { return imaging::ApplyLevelEffectB(i, 1.5f); }},
        {"level not a number", [](CImageBuffer& i) { return imaging::ApplyLevelEffectA(i, std::nanf("")); }},
        {"soften 24", [](CImageBuffer& i) { return imaging::ApplyAmountEffect(i, 24, true); }},
        {"soften 201", [](CImageBuffer& i) { return imaging::ApplyAmountEffect(i, 201, false); }},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh copy, and the byte comparison after the call catches an effect
        // that starts editing before it checks its arguments.
        CImageBuffer work(photo);
        EXPECT_FALSE(c.effect(work));
        EXPECT_TRUE(SameBytes(work, photo)) << "a refusal leaves the picture";
    }
}

TEST(PresetsTest, EachAdjustmentMovesThePictureAsItsCaptionSaysAndStrongerGoesFurther) {
    const CImageBuffer photo = PhotoPicture(40, 30);
    const Stats base = Measure(photo);
    struct Case {
        const char* name;
        // A pointer to member selects which of the three statistics this case watches, so one loop
        // can serve all captions.
        double Stats::*measure;
        int direction;                                   // +1 raises the measure, -1 lowers it
        std::function<bool(CImageBuffer&, int)> effect;  // by step 0, 1, 2
    };
    // The lambdas turn steps 0, 1, 2 into each function's own scale: 20, 40, 60 for grouped
    // strengths, 5, 10, 15 for quick adjustments and 0, 0.5, 1 for levels.
    const Case cases[] = {
        {"brighter", &Stats::luma, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyGroupedAdjust(i, 4, 20 * (s + 1), false); }},
        {"darker", &Stats::luma, -1,
         [](CImageBuffer& i, int s) { return imaging::ApplyGroupedAdjust(i, 4, 20 * (s + 1), true); }},
        {"more contrast", &Stats::spread, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyGroupedAdjust(i, 3, 20 * (s + 1), false); }},
        {"less contrast", &Stats::spread, -1,
         [](CImageBuffer& i, int s) { return imaging::ApplyGroupedAdjust(i, 3, 20 * (s + 1), true); }},
        {"more saturation", &Stats::chroma, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyGroupedAdjust(i, 2, 20 * (s + 1), false); }},
        {"less saturation", &Stats::chroma, -1,
         [](CImageBuffer& i, int s) { return imaging::ApplyGroupedAdjust(i, 2, 20 * (s + 1), true); }},
        {"auto contrast", &Stats::spread, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyAdjustVariant(i, s); }},
        {"black and white", &Stats::chroma, -1,
         [](CImageBuffer& i, int s) { return imaging::ApplyEffectPreset(i, s, 1); }},
        {"faded film", &Stats::spread, -1,
         [](CImageBuffer& i, int s) { return imaging::ApplyEffectPreset(i, s, 5); }},
        {"quick lighter", &Stats::luma, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyQuickAdjust(i, 5 * (s + 1), 10); }},
        {"quick darker", &Stats::luma, -1,
         [](CImageBuffer& i, int s) { return imaging::ApplyQuickAdjust(i, -5 * (s + 1), 10); }},
        {"level A: brighter", &Stats::luma, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyLevelEffectA(i, s * 0.5f); }},
        {"level B: more contrast", &Stats::spread, +1,
         [](CImageBuffer& i, int s) { return imaging::ApplyLevelEffectB(i, s * 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chain starts at the untouched photo, so step 0 has to move the measure too, and each
        // later step has to beat the one before it.
        double previous = base.*c.measure;
        for (int step = 0; step < 3; ++step) {
            // Every step is applied to the original photo, not to the previous result; otherwise
            // repeating one weak effect would look like growing strength.
            const double now = After([&](CImageBuffer& i) { return c.effect(i, step); }, photo).*c.measure;
            // Multiplying by the direction lets one test serve both ways: luma falling from 100 to
            // 90 gives -1 * -10 = 10. As chroma cannot go below 0, the first two black and white
            // variants must still keep some colour.
            EXPECT_GT(c.direction * (now - previous), 0.5) << "step " << step;
            previous = now;
        }
    }
}

TEST(PresetsTest, TheColourCorrectionsDoWhatTheySay) {
    // A dull, blue-tinged picture in the middle of the range.
    CImageBuffer dull(16, 16);
    // Red runs from 90 to 150 across, green from 90 to 150 down and blue from 140 to 170 across,
    // so the means are 120, 120 and 155.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            dull.SetPixel(x, y, 0xFF000000u | (90 + 4 * x) << 16 | (90 + 4 * y) << 8 | (140 + 2 * x));
    CImageBuffer balanced(dull), levelled(dull), negative(dull);
    ASSERT_TRUE(imaging::ApplyAutoColor(balanced));
    ASSERT_TRUE(imaging::ApplyAutoLevels(levelled));
    ASSERT_TRUE(imaging::ApplyNegative(negative));
    // The blue cast: how far the blue channel's mean lies above the red and green ones.
    const auto cast = [](const CImageBuffer& image) {
        // Channels are indexed from the low byte up: 0 is blue, 1 green, 2 red.
        double sum[3] = {};
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += (image.GetPixel(x, y) >> (8 * c)) & 255;
        // Blue's mean minus the average of the other two: (310 - 120 - 120) / 2 = 35 for the dull
        // picture, which is why the check below asks for more than 30.
        return (2 * sum[0] - sum[1] - sum[2]) / 2 / (image.GetWidth() * image.GetHeight());
    };
    EXPECT_GT(cast(dull), 30);
    EXPECT_LT(std::abs(cast(balanced)), 2) << "the blue cast goes";
    // Red and green use 60 levels and blue 30, so stretching them to 255 has ample room to pass
    // the factor of 1.5.
    EXPECT_GT(Measure(levelled).spread, Measure(dull).spread * 1.5) << "each channel spans the range";
    // At (3, 5) the dull picture holds 90 + 12 = 102, 90 + 20 = 110 and 140 + 6 = 146; the alpha
    // stays 255.
    EXPECT_EQ(negative.GetPixel(3, 5), 0xFF000000u | (255 - 102) << 16 | (255 - 110) << 8 | (255 - 146));
    ASSERT_TRUE(imaging::ApplyNegative(negative));
    EXPECT_TRUE(SameBytes(negative, dull)) << "twice is the picture again";
}

TEST(PresetsTest, APictureDrawnOverShowsThroughItsOwnAlphaAndTheOpacity) {
    CImageBuffer photo(2, 1), layer(2, 1);
    photo.Fill(0xFF000000);
    layer.SetPixel(0, 0, 0xFFFFFFFF);  // opaque white
    // The clear pixel still carries white in its colour bytes, so a blend that ignored alpha would
    // turn the photo white there.
    layer.SetPixel(1, 0, 0x00FFFFFF);  // clear
    CImageBuffer full(photo), half(photo);
    ASSERT_TRUE(imaging::DrawPictureOver(full, layer, 100));
    ASSERT_TRUE(imaging::DrawPictureOver(half, layer, 50));
    EXPECT_EQ(full.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(full.GetPixel(1, 0), 0xFF000000u);
    // White at half opacity over black is 127.5 in each channel, rounded up to 128, which is 0x80;
    // the result stays opaque.
    EXPECT_EQ(half.GetPixel(0, 0), 0xFF808080u);
    CImageBuffer other(3, 1);
    EXPECT_FALSE(imaging::DrawPictureOver(full, other, 100)) << "another size is refused";
}

}  // namespace
