// The hue, lightness and saturation conversions on their 0..255 scale, at the points the tint dialogs use:
// the hue strips (saturation 255 at lightness 128 and 200, and the tint's own saturation), greys and the
// primaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "imaging/Hls.h"

namespace {

int HueDistance(int a, int b) {
    const int d = std::abs(a - b) % 255;
    return std::min(d, 255 - d);
}

}  // namespace

TEST(HlsTest, HueStripColoursComeBackToTheirValues) {
    struct Strip {
        int saturation, lightness, hueTolerance, saturationTolerance;
    };
    for (const Strip& strip :
         {Strip{255, 128, 1, 0}, Strip{255, 200, 1, 1}, Strip{128, 128, 1, 1}, Strip{40, 128, 4, 1}}) {
        for (int hue = 0; hue < 255; ++hue) {
            SCOPED_TRACE(testing::Message()
                         << "hue " << hue << " s " << strip.saturation << " l " << strip.lightness);
            int h, l, s;
            ColorToHls(HlsToColor(hue, strip.lightness, strip.saturation), h, l, s);
            EXPECT_LE(HueDistance(h, hue), strip.hueTolerance);
            EXPECT_NEAR(l, strip.lightness, 1);
            EXPECT_NEAR(s, strip.saturation, strip.saturationTolerance);
            EXPECT_GE(h, 0);
            EXPECT_LT(h, 255);
        }
    }
}

TEST(HlsTest, GreysPrimariesAndThePaintingOrder) {
    for (int level : {0, 1, 127, 128, 200, 255}) {
        for (int hue : {0, 100, 254}) {
            EXPECT_EQ(HlsToColor(hue, level, 0), 0xFF000000u | std::uint32_t(level) * 0x010101u);
        }
        int h, l, s;
        ColorToHls(std::uint32_t(level) * 0x010101u, h, l, s);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(l, level);
        EXPECT_EQ(s, 0);
    }
    struct Primary {
        std::uint32_t rgb;
        int hue;
    };
    for (const Primary& p : {Primary{0xFF0000u, 0}, Primary{0xFFFF00u, 43}, Primary{0x00FF00u, 85},
                             Primary{0x00FFFFu, 128}, Primary{0x0000FFu, 170}, Primary{0xFF00FFu, 213}}) {
        int h, l, s;
        ColorToHls(p.rgb, h, l, s);
        EXPECT_EQ(h, p.hue) << std::hex << p.rgb;
        EXPECT_EQ(l, 128);
        EXPECT_EQ(s, 255);
    }
    // Alpha is ignored on the way in and opaque on the way out; 255 is red again.
    int h, l, s;
    ColorToHls(0x12FF0000u, h, l, s);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(HlsToColor(255, 128, 255), HlsToColor(0, 128, 255));
    // The painting colour is the same colour with red and blue exchanged.
    for (int hue : {0, 30, 90, 175, 240}) {
        const std::uint32_t argb = HlsToColor(hue, 200, 255);
        EXPECT_EQ(HlsToRgb(hue, 255, 200),
                  COLORREF(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF)));
    }
}
