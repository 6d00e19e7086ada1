/*
 * Converts colours between red, green, blue and hue, lightness, saturation. The two Unit functions
 * do the arithmetic on fractions; the integer functions divide by 255, go through them and round
 * back with ToByte. No state is kept between calls.
 */
#include "imaging/Hls.h"

#include <algorithm>
#include <cmath>

namespace {

// Callers pass h shifted by a third at most, so one wrap either way brings it into 0..1. The
// channel then rises from m1 to m2, holds, falls and stays at m1.
double HueToChannel(double m1, double m2, double h) {
    if (h < 0)
        h += 1;
    if (h > 1)
        h -= 1;
    if (h < 1.0 / 6)
        return m1 + (m2 - m1) * 6 * h;
    if (h < 0.5)
        return m2;
    if (h < 2.0 / 3)
        return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

int ToByte(double v) {
    return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
}

void HlsToChannels(int hue, int lightness, int saturation, int& r, int& g, int& b) {
    double rf, gf, bf;
    UnitHlsToRgb(std::clamp(hue, 0, 255) / 255.0, std::clamp(lightness, 0, 255) / 255.0,
                 std::clamp(saturation, 0, 255) / 255.0, rf, gf, bf);
    r = ToByte(rf);
    g = ToByte(gf);
    b = ToByte(bf);
}

}  // namespace

void UnitHlsToRgb(double hue, double lightness, double saturation, double& r, double& g, double& b) {
    const double l = std::clamp(lightness, 0.0, 1.0), s = std::clamp(saturation, 0.0, 1.0);
    if (s <= 0) {
        r = g = b = l;
        return;
    }
    const double h = hue - std::floor(hue);
    // m2 is the highest channel and m1 the lowest, with l midway: l = 0.25 and s = 1 give 0.5 and
    // 0.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    r = HueToChannel(m1, m2, h + 1.0 / 3);
    g = HueToChannel(m1, m2, h);
    b = HueToChannel(m1, m2, h - 1.0 / 3);
}

void UnitRgbToHls(double r, double g, double b, double& hue, double& lightness, double& saturation) {
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    lightness = (hi + lo) / 2;
    const double d = hi - lo;
    // Greys leave here, which also keeps black and white from dividing by zero below.
    if (d < 1e-12) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = lightness <= 0.5 ? d / (hi + lo) : d / (2 - hi - lo);
    double h;
    if (hi == r)
        h = (g - b) / d;
    else if (hi == g)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    // Red highest with blue above green comes out negative: (1, 0, 0.5) gives -0.5 / 6, wrapped to
    // about 0.917.
    hue = h < 0 ? h + 1 : h;
}

std::uint32_t HlsToColor(int hue, int lightness, int saturation) {
    int r, g, b;
    HlsToChannels(hue, lightness, saturation, r, g, b);
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

void ColorToHls(std::uint32_t rgb, int& hue, int& lightness, int& saturation) {
    double h, l, s;
    UnitRgbToHls(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, h, l, s);
    lightness = ToByte(l);
    saturation = ToByte(s);
    // The scale closes on itself: a hue that rounds to 255 is red again, like 0.
    hue = ToByte(h) % 255;
}

// Saturation comes before lightness here, the reverse of HlsToColor.
COLORREF HlsToRgb(int hue, int saturation, int lightness) {
    int r, g, b;
    HlsToChannels(hue, lightness, saturation, r, g, b);
    return RGB(r, g, b);
}
