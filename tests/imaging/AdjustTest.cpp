// The adjustments of the tone, curves, tint and colour dialogs: neutral values give the input byte for byte,
// every setting keeps size and alpha and repeats itself, tiny pictures and range ends work, empty pictures
// fail, and one reference per family.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/Hls.h"

using imaging_test::ExpectKeepsSizeAndAlphaAndRepeats;
using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;

namespace {

using Op = std::function<bool(CImageBuffer&)>;
using Setting = imaging_test::OpSetting;

using Lut = std::array<std::uint8_t, 256>;

// Calls f once for each level 0 to 255 and clamps the result before narrowing it to a byte.
// Without the clamp a curve that overshoots would wrap: doubling 200 gives 400, which would be
// stored as 144 instead of 255.
Lut MakeLut(const std::function<int(int)>& f) {
    Lut t;
    for (int v = 0; v < 256; ++v)
        t[v] = std::uint8_t(std::clamp(f(v), 0, 255));
    return t;
}

// The four tables live at namespace scope, so the captureless lambdas in the setting lists can use
// them and their data() pointers stay valid for the whole run.
const Lut kIdentity = MakeLut([](int v) { return v; });
const Lut kInvert = MakeLut([](int v) { return 255 - v; });
const Lut kZero = MakeLut([](int) { return 0; });
// Integer arithmetic keeps this curve inside the range without clamping: 0 gives 60, 0x20 gives
// 84, 0xC0 gives 204 and 255 gives 251. Several expected values further down are read from it.
const Lut kLift = MakeLut([](int v) { return 60 + v * 3 / 4; });

// Takes the lists by value so that callers can write them in braces. The count comes from kinds
// alone, so amounts must hold at least as many entries.
bool Multi(CImageBuffer& i, std::vector<int> kinds, std::vector<int> amounts) {
    return i.AdjustMulti(int(kinds.size()), kinds.data(), amounts.data());
}

// Settings that must leave every byte alone. The list is a function-local static, built on the
// first call, so references and pointers to it stay valid. The cancelling entry adds 20 to each
// channel and then -20 through the fourth argument, which acts on all three, so the sum is 0.
const std::vector<Setting>& NeutralSettings() {
    static const std::vector<Setting> settings = {
        {"Adjust 2, 0", [](CImageBuffer& i) { return i.Adjust(2, 0, 1); }},
        {"Adjust 3, 0", [](CImageBuffer& i) { return i.Adjust(3, 0, 1); }},
        {"Adjust 4, 0", [](CImageBuffer& i) { return i.Adjust(4, 0, 0); }},
        {"ApplyFirstFactor 1", [](CImageBuffer& i) { return i.ApplyFirstFactor(1.0f); }},
        {"ApplyFactor 1", [](CImageBuffer& i) { return i.ApplyFactor(1.0f); }},
        {"ApplyPair 0, 0", [](CImageBuffer& i) { return i.ApplyPair(0, 0); }},
        {"OffsetChannels 0", [](CImageBuffer& i) { return i.OffsetChannels(0, 0, 0, 0, 0); }},
        {"OffsetChannels cancelling", [](CImageBuffer& i) { return i.OffsetChannels(20, 20, 20, -20, 0); }},
        {"BalanceColors 0", [](CImageBuffer& i) { return i.BalanceColors(0, 0, 0); }},
        {"Tint strength 0", [](CImageBuffer& i) { return i.Tint(40, 255, 0.0f, 0); }},
        {"Tint mode 1 strength 0", [](CImageBuffer& i) { return i.Tint(40, 255, 0.0f, 1); }},
        {"HueTint 0", [](CImageBuffer& i) { return i.HueTint(175, 0); }},
        {"ApplyCurves identity",
         [](CImageBuffer& i) { return i.ApplyCurves(kIdentity.data(), kIdentity.data(), kIdentity.data()); }},
        {"ApplyToneCurves identity",
         [](CImageBuffer& i) { return i.ApplyToneCurves(0, kIdentity.data(), kIdentity.data()); }},
        {"ApplyToneCurves none", [](CImageBuffer& i) { return i.ApplyToneCurves(0, nullptr, nullptr); }},
    };
    return settings;
}

// Each operation at the ends of its range and in between.
const std::vector<Setting>& RangeSettings() {
    // The names are more than labels here: LargePicturesMatchTheirRowsAlone skips the entries
    // whose name starts with "Adjust". A new setting that measures the whole picture needs that
    // prefix, and one that works pixel by pixel must not have it.
    static const std::vector<Setting> settings = {
        {"Adjust 2, 100", [](CImageBuffer& i) { return i.Adjust(2, 100, 1); }},
        {"Adjust 3, 50", [](CImageBuffer& i) { return i.Adjust(3, 50, 1); }},
        {"Adjust 4, 100", [](CImageBuffer& i) { return i.Adjust(4, 100, 0); }},
        {"AdjustMulti 4, 3, 2",
         [](CImageBuffer& i) {
             // The one entry that passes several kinds in a single call, all at full amount.
             return Multi(i, {4, 3, 2}, {100, 100, 100});
         }},
        {"ApplyFirstFactor 0.1", [](CImageBuffer& i) { return i.ApplyFirstFactor(0.1f); }},
        {"ApplyFirstFactor 5", [](CImageBuffer& i) { return i.ApplyFirstFactor(5.0f); }},
        {"ApplyFactor 0.1", [](CImageBuffer& i) { return i.ApplyFactor(0.1f); }},
        {"ApplyFactor 4", [](CImageBuffer& i) { return i.ApplyFactor(4.0f); }},
        {"ApplyPair -100, 100", [](CImageBuffer& i) { return i.ApplyPair(-100, 100); }},
        {"ApplyPair 100, -100", [](CImageBuffer& i) { return i.ApplyPair(100, -100); }},
        {"ApplyPair 300, 300 (beyond)", [](CImageBuffer& i) { return i.ApplyPair(300, 300); }},
        {"OffsetChannels 128, -255, 255",
         [](CImageBuffer& i) { return i.OffsetChannels(128, -255, 255, 0, 0); }},
        {"OffsetChannels -127, 0, 0, 40",
         [](CImageBuffer& i) { return i.OffsetChannels(-127, 0, 0, 40, 0); }},
        {"BalanceColors 255, -255, 255", [](CImageBuffer& i) { return i.BalanceColors(255, -255, 255); }},
        {"Effect266 128 black", [](CImageBuffer& i) { return i.Effect266(128, 0xFF000000u); }},
        {"Effect266 255 red", [](CImageBuffer& i) { return i.Effect266(255, 0xFFFF0000u); }},
        {"Tint 0, 128, 0.5", [](CImageBuffer& i) { return i.Tint(0, 128, 0.5f, 0); }},
        {"Tint 255, 255, 1", [](CImageBuffer& i) { return i.Tint(255, 255, 1.0f, 0); }},
        {"Tint mode 1 72, 255, 0.3", [](CImageBuffer& i) { return i.Tint(72, 255, 0.3f, 1); }},
        {"HueTint 175, 50", [](CImageBuffer& i) { return i.HueTint(175, 50); }},
        {"HueTint 0, 100", [](CImageBuffer& i) { return i.HueTint(0, 100); }},
        {"ApplyCurves invert",
         [](CImageBuffer& i) { return i.ApplyCurves(kInvert.data(), kLift.data(), kZero.data()); }},
        {"ApplyToneCurves saturation",
         [](CImageBuffer& i) { return i.ApplyToneCurves(0, kLift.data(), nullptr); }},
        {"ApplyToneCurves value",
         [](CImageBuffer& i) { return i.ApplyToneCurves(0, nullptr, kInvert.data()); }},
        {"ApplyToneCurves both",
         [](CImageBuffer& i) { return i.ApplyToneCurves(0, kZero.data(), kLift.data()); }},
    };
    return settings;
}

// Red grows along x and green along y, with blue fixed at 0x30 and alpha at 0x80. The 2 x 3
// fixture gets red 0 and 255 across and green 0, 127 and 255 down. The max(1, ...) keeps a picture
// one pixel wide or high from dividing by zero.
CImageBuffer Gradient(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y,
                           0x80000000u | std::uint32_t(x * 255 / std::max(1, w - 1)) << 16 |
                               std::uint32_t(y * 255 / std::max(1, h - 1)) << 8 | 0x30u);
    return image;
}

// Builds fresh pictures on each call, so a test can't pass on pixels changed by an earlier one.
// Between them they cover a single pixel, a picture without any colour, sizes below 4 and partial
// alpha.
std::vector<std::pair<const char*, CImageBuffer>> Fixtures() {
    CImageBuffer one(1, 1);
    one.SetPixel(0, 0, 0xC0804020u);
    CImageBuffer grey(3, 2);
    grey.Fill(0xFF808080u);
    return {{"1x1", one},
            {"3x2 grey", grey},
            {"2x3 gradient", Gradient(2, 3)},
            {"40x30 photo with alpha", PhotoPicture(40, 30, true)}};
}

CImageBuffer Solid(std::uint32_t argb, int w = 4, int h = 3) {
    CImageBuffer image(w, h);
    image.Fill(argb);
    return image;
}

// Pixels are packed as 0xAARRGGBB, so red sits in bits 16 to 23, green in 8 to 15 and blue in the
// lowest byte.
int Red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
int Green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
int Blue(std::uint32_t p) {
    return p & 0xFF;
}

// The pixel at (0, 0) after op on a picture of one colour.
std::uint32_t After(std::uint32_t argb, const Op& op) {
    CImageBuffer image = Solid(argb);
    // ASSERT_TRUE can't be used in a function that returns a value, so a failing op is recorded
    // and the pixel is returned all the same. The checks in the caller may then fail as well.
    EXPECT_TRUE(op(image));
    return image.GetPixel(0, 0);
}

void Hls(std::uint32_t p, int& h, int& l, int& s) {
    ColorToHls(p, h, l, s);
}

// Hue is a circle of 255 steps on which 0 and 255 are the same place, so the shorter way round
// counts. For 250 and 3 the plain difference is 247 and the result is 8; for 0 and 255 it is 0.
int HueDistance(int a, int b) {
    const int d = std::abs(a - b) % 255;
    return std::min(d, 255 - d);
}

}  // namespace

TEST(AdjustTest, NeutralValuesGiveTheInputByteForByte) {
    for (const Setting& s : NeutralSettings()) {
        for (const auto& [name, fixture] : Fixtures()) {
            SCOPED_TRACE(std::string(s.name) + " on " + name);
            // The operation works in place, so it runs on a copy and the fixture stays untouched
            // for the comparison, which allows no difference at all.
            CImageBuffer image = fixture;
            ASSERT_TRUE(s.op(image));
            EXPECT_TRUE(ImagesNear(image, fixture, 0, std::string("adjust-neutral-") + s.name + "-" + name));
        }
    }
}

TEST(AdjustTest, EverySettingKeepsSizeAndAlphaAndRepeatsItself) {
    for (const Setting& s : RangeSettings()) {
        for (const auto& [name, fixture] : Fixtures()) {
            SCOPED_TRACE(std::string(s.name) + " on " + name);
            ExpectKeepsSizeAndAlphaAndRepeats(s, fixture);
        }
    }
}

// The checks of size, alpha and repetition would also pass for an operation that does nothing and
// returns true. This test rules that out by asking for at least one changed channel in the photo.
TEST(AdjustTest, EverySettingChangesAPhoto) {
    const CImageBuffer photo = PhotoPicture(64, 48);
    for (const Setting& s : RangeSettings()) {
        SCOPED_TRACE(s.name);
        CImageBuffer image = photo;
        ASSERT_TRUE(s.op(image));
        EXPECT_GT(MaxDifference(image, photo), 0);
    }
}

// A picture large enough to be split across threads gives the same bytes as its rows one by one. The
// automatic adjustments measure the whole picture, so they are left out.
TEST(AdjustTest, LargePicturesMatchTheirRowsAlone) {
    const CImageBuffer photo = PhotoPicture(700, 600, true);
    for (const Setting& s : RangeSettings()) {
        // rfind with start position 0 can only match at the beginning, so this is a starts-with
        // test. It drops the three Adjust entries and AdjustMulti but keeps ApplyPair and the
        // other names that merely begin with A.
        if (std::string(s.name).rfind("Adjust", 0) == 0)
            continue;
        SCOPED_TRACE(s.name);
        CImageBuffer whole = photo;
        ASSERT_TRUE(s.op(whole));
        // The first, a middle and the last row. A row processed alone has no neighbours and sits
        // at y 0, so a result that depended on other rows, on y or on where the work is split
        // would differ here.
        for (int y : {0, 299, 599}) {
            CImageBuffer row(700, 1);
            // GetRow is used as a pointer to whole pixels, so 700 elements cover the full width,
            // alpha included.
            std::copy(photo.GetRow(y), photo.GetRow(y) + 700, row.GetRow(0));
            ASSERT_TRUE(s.op(row));
            ASSERT_TRUE(std::equal(row.GetRow(0), row.GetRow(0) + 700, whole.GetRow(y))) << "row " << y;
        }
    }
}

TEST(AdjustTest, EmptyPicturesAndBadParametersFail) {
    // Pointers to the two static lists let one loop walk both without copying them.
    for (const auto* list : {&NeutralSettings(), &RangeSettings()}) {
        for (const Setting& s : *list) {
            SCOPED_TRACE(s.name);
            CImageBuffer empty;
            // A message left by the setting before would satisfy the check below, so the error is
            // cleared first. The operation has to set its own.
            ClearImageError();
            EXPECT_FALSE(s.op(empty));
            EXPECT_FALSE(LastImageError().empty());
        }
    }
    CImageBuffer image = PhotoPicture(8, 8);
    const CImageBuffer before = image;
    // 4 is a known kind and 9 is not, so with a count of 2 the first entry is good and the second
    // bad.
    const int kinds[] = {4, 9}, amounts[] = {50, 50};
    EXPECT_FALSE(image.Adjust(5, 50, 1));
    EXPECT_FALSE(image.AdjustMulti(0, kinds, amounts));
    // The arrays hold two entries, so this call has to be refused without reading beyond them.
    EXPECT_FALSE(image.AdjustMulti(4, kinds, amounts));
    // One bad kind fails the whole call. Together with the comparison below this means that the
    // good kind 4 must not have been applied before the 9 is found.
    EXPECT_FALSE(image.AdjustMulti(2, kinds, amounts));
    EXPECT_FALSE(image.AdjustMulti(1, nullptr, amounts));
    EXPECT_FALSE(image.ApplyFactor(0.0f));
    EXPECT_FALSE(image.ApplyFirstFactor(-1.0f));
    EXPECT_FALSE(image.Tint(0, 255, 0.5f, 2));
    // One comparison after all the refused calls is enough, since each of them worked on the same
    // picture and any change would still show.
    EXPECT_TRUE(ImagesNear(image, before, 0, "adjust-failed"));
    // A picture without pixels has no levels to split, and the estimate falls back to the middle,
    // 128.
    EXPECT_DOUBLE_EQ(CImageBuffer().GetLevelEstimate(), 128.0);
}

// The automatic stretches: a dull grey ramp is spread to the whole scale (by half at amount 50); a picture
// with a red cast gets its red spread on its own by the per-channel stretch, while the luma stretch spreads
// all three channels alike; the colour strength moves colours from grey and leaves greys be.
TEST(AdjustTest, AutomaticAdjustmentsSpreadTheLevels) {
    // The ramp runs from 64 at the left to 191 at the right. Multiplying by 0x010101 copies the
    // level into all three channels.
    CImageBuffer dull(128, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 128; ++x)
            dull.SetPixel(x, y, 0xFF000000u | std::uint32_t(64 + x) * 0x010101u);
    CImageBuffer full = dull;
    ASSERT_TRUE(full.Adjust(2, 100, 1));
    // The ends are allowed to miss 0 and 255 by 2, which leaves room for rounding in the stretch.
    EXPECT_LE(Red(full.GetPixel(0, 0)), 2);
    EXPECT_GE(Red(full.GetPixel(127, 0)), 253);
    CImageBuffer half = dull;
    ASSERT_TRUE(half.Adjust(2, 50, 1));
    // At full amount 64 goes to about 0, so at amount 50 it should stop half way, at 32.
    EXPECT_NEAR(Red(half.GetPixel(0, 0)), 32, 2);

    // Red covers only 100 to 163 while green and blue already cover 0 to 255. A stretch per
    // channel therefore has work to do in red alone.
    CImageBuffer cast(256, 2);
    for (int x = 0; x < 256; ++x) {
        cast.SetPixel(x, 0, 0xFF000000u | std::uint32_t(100 + x / 4) << 16 | std::uint32_t(x) << 8 | x);
        cast.SetPixel(x, 1, cast.GetPixel(x, 0));
    }
    CImageBuffer levels = cast;
    ASSERT_TRUE(levels.Adjust(3, 100, 1));
    EXPECT_LE(Red(levels.GetPixel(0, 0)), 2);
    EXPECT_GE(Red(levels.GetPixel(255, 0)), 253);
    // Green already fills the scale, so its middle must stay where it is while red is spread.
    EXPECT_NEAR(Green(levels.GetPixel(128, 0)), 128, 2);
    CImageBuffer contrast = cast;
    ASSERT_TRUE(contrast.Adjust(2, 100, 1));
    // With the luma weights 77, 150 and 29 used further down, the luma here runs from about 30 to
    // 227. Spreading that range puts red 100 near 90, whereas spreading red on its own would put
    // it near 0. The limit of 60 tells the two apart.
    EXPECT_GT(Red(contrast.GetPixel(0, 0)), 60);

    const std::uint32_t muted = After(0xFF8C7A70u, [](CImageBuffer& i) { return i.Adjust(4, 100, 1); });
    // Red and blue start 28 apart (0x8C - 0x70), and a stronger colour must widen that gap.
    EXPECT_GT(Red(muted) - Blue(muted), 0x8C - 0x70);
    EXPECT_EQ(After(0xFF808080u, [](CImageBuffer& i) { return i.Adjust(4, 100, 1); }), 0xFF808080u);
}

// One entry of AdjustMulti is the same as Adjust.
TEST(AdjustTest, AdjustMultiOfOneIsAdjust) {
    // AdjustMulti has no counterpart to the third argument of Adjust, so this also fixes that it
    // behaves like Adjust with 1 there.
    const CImageBuffer photo = PhotoPicture(64, 48);
    for (int kind : {2, 3, 4}) {
        SCOPED_TRACE(kind);
        CImageBuffer a = photo, b = photo;
        ASSERT_TRUE(a.Adjust(kind, 60, 1));
        ASSERT_TRUE(Multi(b, {kind}, {60}));
        EXPECT_EQ(MaxDifference(a, b), 0);
    }
}

// Reference levels of the table adjustments on single colours.
TEST(AdjustTest, TableAdjustmentsMoveLevelsTheRightWay) {
    // One operation on a picture of a single opaque colour. The tolerance applies to each channel
    // separately; 0 is used where the result is exact and 1 where rounding may go either way.
    struct Case {
        const char* name;
        std::uint32_t in;
        Op op;
        int red, green, blue, tolerance;
    };
    // Some values worked out: gamma 2 gives 255 * sqrt(128 / 255), about 180.7. Contrast -100
    // keeps a quarter of the distance from 128, so 0 becomes 96 and 255 becomes 160. Balance moves
    // mid grey by half the amount, so -100 takes 128 to 78, but leaves black and white alone. The
    // threshold includes its own level: at 64, 0x40 takes the colour and 0x41 turns white.
    const std::vector<Case> cases = {
        {"gamma 2 lifts mid grey", 0xFF808080u, [](CImageBuffer& i) { return i.ApplyFirstFactor(2.0f); }, 180,
         180, 180, 1},
        {"gamma keeps white", 0xFFFFFFFFu, [](CImageBuffer& i) { return i.ApplyFirstFactor(0.3f); }, 255, 255,
         255, 0},
        {"gamma keeps black", 0xFF000000u, [](CImageBuffer& i) { return i.ApplyFirstFactor(4.0f); }, 0, 0, 0,
         0},
        {"exposure 2 in linear light", 0xFF808080u, [](CImageBuffer& i) { return i.ApplyFactor(2.0f); }, 175,
         175, 175, 1},
        {"exposure 0.5", 0xFF808080u, [](CImageBuffer& i) { return i.ApplyFactor(0.5f); }, 92, 92, 92, 1},
        {"exposure clips white", 0xFFC0C0C0u, [](CImageBuffer& i) { return i.ApplyFactor(4.0f); }, 255, 255,
         255, 0},
        {"brightness +100", 0xFF102030u, [](CImageBuffer& i) { return i.ApplyPair(100, 0); }, 144, 160, 176,
         1},
        {"contrast +100 darkens dark", 0xFF606060u, [](CImageBuffer& i) { return i.ApplyPair(0, 100); }, 2, 2,
         2, 0},
        {"contrast -100 flattens", 0xFF00FF80u, [](CImageBuffer& i) { return i.ApplyPair(0, -100); }, 96, 160,
         128, 1},
        {"offsets", 0xFF808080u, [](CImageBuffer& i) { return i.OffsetChannels(10, -20, 30, 0, 0); }, 138,
         108, 158, 0},
        {"offsets clamp", 0xFF808080u, [](CImageBuffer& i) { return i.OffsetChannels(200, -200, 0, 0, 0); },
         255, 0, 128, 0},
        {"offset of all channels", 0xFF808080u,
         [](CImageBuffer& i) { return i.OffsetChannels(0, 0, 0, -28, 0); }, 100, 100, 100, 0},
        {"balance towards red", 0xFF808080u, [](CImageBuffer& i) { return i.BalanceColors(255, 0, 0); }, 255,
         128, 128, 0},
        {"balance towards magenta", 0xFF808080u, [](CImageBuffer& i) { return i.BalanceColors(0, -128, 0); },
         128, 64, 128, 1},
        {"balance towards yellow", 0xFF808080u, [](CImageBuffer& i) { return i.BalanceColors(0, 0, -100); },
         128, 128, 78, 1},
        {"balance keeps black", 0xFF000000u, [](CImageBuffer& i) { return i.BalanceColors(255, 255, 255); },
         0, 0, 0, 0},
        {"balance keeps white", 0xFFFFFFFFu,
         [](CImageBuffer& i) { return i.BalanceColors(-255, -255, -255); }, 255, 255, 255, 0},
        {"curves per channel", 0xFF102030u,
         [](CImageBuffer& i) { return i.ApplyCurves(kInvert.data(), kLift.data(), kZero.data()); }, 0xEF, 84,
         0, 0},
        {"threshold below the level takes the colour", 0xFF404040u,
         [](CImageBuffer& i) { return i.Effect266(64, 0xFF102030u); }, 0x10, 0x20, 0x30, 0},
        {"threshold above the level is white", 0xFF414141u,
         [](CImageBuffer& i) { return i.Effect266(64, 0xFF102030u); }, 255, 255, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t p = After(c.in, c.op);
        EXPECT_NEAR(Red(p), c.red, c.tolerance);
        EXPECT_NEAR(Green(p), c.green, c.tolerance);
        EXPECT_NEAR(Blue(p), c.blue, c.tolerance);
        EXPECT_EQ(p >> 24, 0xFFu);
    }
}

// The tints keep a grey's lightness (colourise) or luma (photo filter) and give it the hue asked for; the hue
// tint turns a colour's hue and keeps its lightness and saturation, and leaves greys grey.
TEST(AdjustTest, TintsKeepLightnessAndTakeTheHue) {
    for (int hue : {0, 40, 85, 128, 170, 220}) {
        SCOPED_TRACE(hue);
        int h, l, s;
        // At strength 1 the tint replaces the grey's hue and saturation altogether, so the second
        // argument, 200, can be read back as the saturation. The small tolerances cover the
        // rounding to 8-bit channels and back.
        Hls(After(0xFF808080u, [hue](CImageBuffer& i) { return i.Tint(hue, 200, 1.0f, 0); }), h, l, s);
        EXPECT_LE(HueDistance(h, hue), 1);
        EXPECT_NEAR(l, 128, 1);
        EXPECT_NEAR(s, 200, 2);

        const std::uint32_t filtered =
            After(0xFF808080u, [hue](CImageBuffer& i) { return i.Tint(hue, 255, 0.3f, 1); });
        // The weights add up to 256, so a grey of 128 has a luma of exactly 128 before the filter,
        // and the filtered colour must stay within 2 of it.
        EXPECT_NEAR((77 * Red(filtered) + 150 * Green(filtered) + 29 * Blue(filtered)) / 256, 128, 2);
        Hls(filtered, h, l, s);
        // At strength 0.3 the channels lie close together, so rounding one of them by a single
        // step turns the hue further than in a strong colour. Hence 3 instead of 1.
        EXPECT_LE(HueDistance(h, hue), 3);
        // A grey has no meaningful hue, so the hue check counts only if some saturation is
        // present.
        EXPECT_GT(s, 10);

        const std::uint32_t turned =
            After(0xFF3060A0u, [hue](CImageBuffer& i) { return i.HueTint(hue, 100); });
        int h0, l0, s0;
        // Lightness and saturation of the source are the reference for the turned colour. Its hue
        // is not compared, because that is what the operation replaces.
        Hls(0xFF3060A0u, h0, l0, s0);
        Hls(turned, h, l, s);
        EXPECT_LE(HueDistance(h, hue), 1);
        EXPECT_NEAR(l, l0, 1);
        EXPECT_NEAR(s, s0, 2);
        EXPECT_EQ(After(0xFF777777u, [hue](CImageBuffer& i) { return i.HueTint(hue, 100); }), 0xFF777777u);
    }
    // Half the strength lands half way.
    const std::uint32_t half = After(0xFF808080u, [](CImageBuffer& i) { return i.Tint(0, 255, 0.5f, 0); });
    // The full tint at hue 0 is pure red, 255, 0, 0. Half way from grey 128 lies red 191 and green
    // 64.
    EXPECT_NEAR(Red(half), (0x80 + 255) / 2, 1);
    EXPECT_NEAR(Green(half), 0x80 / 2, 1);
}

// The curves of the second and third modes: saturation and value (the largest channel), hue kept.
TEST(AdjustTest, ToneCurvesWorkOnSaturationAndValue) {
    const std::uint32_t colour = 0xFFC06030u;
    int h0, l0, s0;
    Hls(colour, h0, l0, s0);
    // No saturation: the grey of the colour's value.
    EXPECT_EQ(After(colour, [](CImageBuffer& i) { return i.ApplyToneCurves(0, kZero.data(), nullptr); }),
              0xFFC0C0C0u);
    // The value through a lifting curve: the largest channel follows the table, the hue stays.
    const std::uint32_t lifted =
        After(colour, [](CImageBuffer& i) { return i.ApplyToneCurves(0, nullptr, kLift.data()); });
    // Red is the largest channel of 0xC06030, so it is the value and must equal the table entry
    // exactly: 60 + 192 * 3 / 4 = 204.
    EXPECT_EQ(Red(lifted), kLift[0xC0]);
    int h, l, s;
    Hls(lifted, h, l, s);
    EXPECT_LE(HueDistance(h, h0), 1);
    // Greys take the value curve only.
    EXPECT_EQ(After(0xFF404040u,
                    [](CImageBuffer& i) { return i.ApplyToneCurves(0, kLift.data(), kInvert.data()); }),
              0xFFBFBFBFu);
    // A saturation curve that doubles: the smallest channel moves away from the largest.
    const Lut twice = MakeLut([](int v) { return 2 * v; });
    // The table is local, so this lambda has to capture it, unlike those that use the namespace
    // tables. Its entries reach the clamp from 128 on. Only the saturation goes through it, so the
    // largest channel must stay at exactly 0xC0.
    const std::uint32_t vivid =
        After(colour, [&](CImageBuffer& i) { return i.ApplyToneCurves(0, twice.data(), nullptr); });
    EXPECT_EQ(Red(vivid), 0xC0);
    EXPECT_LT(Blue(vivid), 0x30);
}

// The level the threshold dialog starts from splits a picture of two levels between them, and is the level of
// a picture of one.
TEST(AdjustTest, LevelEstimateSplitsTheLevels) {
    CImageBuffer two(10, 10);
    // Three of the ten columns are dark (0x28, level 40) and seven light (0xC8, level 200), so the
    // split has to work with groups of unequal size.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            two.SetPixel(x, y, x < 3 ? 0xFF282828u : 0xFFC8C8C8u);
    const double level = two.GetLevelEstimate();
    // Because the threshold counts its own level as dark, 40 is still a valid split, but 200 would
    // put both groups on the dark side. That is why one bound is inclusive and the other is not.
    EXPECT_GE(level, 40);
    EXPECT_LT(level, 200);
    CImageBuffer after = two;
    // The estimate is a double and the threshold takes an int, so it is rounded to the nearest
    // level first.
    ASSERT_TRUE(after.Effect266(int(level + 0.5), 0xFF000000u));
    EXPECT_EQ(after.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(after.GetPixel(9, 9), 0xFFFFFFFFu);
    // 0x5A is 90, and with a single level in the picture the estimate has to be exactly that.
    EXPECT_DOUBLE_EQ(Solid(0xFF5A5A5Au).GetLevelEstimate(), 90.0);
}
