#include "imaging/Hls.h"

#include <algorithm>
#include <cmath>

namespace {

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
    const double h = std::clamp(hue, 0, 255) / 255.0;
    const double l = std::clamp(lightness, 0, 255) / 255.0;
    const double s = std::clamp(saturation, 0, 255) / 255.0;
    if (s <= 0) {
        r = g = b = ToByte(l);
        return;
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    r = ToByte(HueToChannel(m1, m2, h + 1.0 / 3));
    g = ToByte(HueToChannel(m1, m2, h));
    b = ToByte(HueToChannel(m1, m2, h - 1.0 / 3));
}

}  // namespace

std::uint32_t HlsToColor(int hue, int lightness, int saturation) {
    int r, g, b;
    HlsToChannels(hue, lightness, saturation, r, g, b);
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

void ColorToHls(std::uint32_t rgb, int& hue, int& lightness, int& saturation) {
    const double r = ((rgb >> 16) & 0xFF) / 255.0;
    const double g = ((rgb >> 8) & 0xFF) / 255.0;
    const double b = (rgb & 0xFF) / 255.0;
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    const double l = (hi + lo) / 2;
    lightness = ToByte(l);
    if (hi - lo < 1e-12) {
        hue = 0;
        saturation = 0;
        return;
    }
    const double d = hi - lo;
    const double s = l <= 0.5 ? d / (hi + lo) : d / (2 - hi - lo);
    double h;
    if (hi == r)
        h = (g - b) / d;
    else if (hi == g)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    if (h < 0)
        h += 1;
    hue = ToByte(h) % 256;
    saturation = ToByte(s);
}

COLORREF HlsToRgb(int hue, int saturation, int lightness) {
    int r, g, b;
    HlsToChannels(hue, lightness, saturation, r, g, b);
    return RGB(r, g, b);
}
