// Tone and colour looks of the two-slider filters: sepia, cyanotype and black and white, blend modes, the HDR
// look, black and white through a colour filter, vibrance and saturation, contrast and colour temperature.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/Progress.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

// Calls f(b, g, r) on the colour bytes of every pixel, row-parallel; alpha is not touched.
template <class F>
void ForEachPixel(CImageBuffer& image, F&& f) {
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4)
                f(px[0], px[1], px[2]);
        }
    });
}

void ApplyTable(CImageBuffer& image, const std::array<std::uint8_t, 256>& table) {
    ForEachPixel(image, [&](std::uint8_t& b, std::uint8_t& g, std::uint8_t& r) {
        b = table[b];
        g = table[g];
        r = table[r];
    });
}

struct Rgb {
    float r, g, b;
};

// A monochrome look: the luma mapped through three colours for black, mid grey and white.
bool Monochrome(CImageBuffer& image, Rgb dark, Rgb mid, Rgb light) {
    if (!image.IsValid())
        return Empty("tone effect");
    std::array<std::array<std::uint8_t, 3>, 256> table;
    for (int v = 0; v < 256; ++v) {
        const float t = v / 255.0f;
        const Rgb& a = t < 0.5f ? dark : mid;
        const Rgb& b = t < 0.5f ? mid : light;
        const float k = t < 0.5f ? 2 * t : 2 * t - 1;
        table[v] = {ToByte(a.b + k * (b.b - a.b)), ToByte(a.g + k * (b.g - a.g)),
                    ToByte(a.r + k * (b.r - a.r))};
    }
    ForEachPixel(image, [&](std::uint8_t& b, std::uint8_t& g, std::uint8_t& r) {
        const auto& out = table[LumaOf(b, g, r)];
        b = out[0];
        g = out[1];
        r = out[2];
    });
    return true;
}

// Luma of float R, G, B with the weights of LumaOf.
inline float Lum(float r, float g, float b) {
    return (77 * r + 150 * g + 29 * b) / 256.0f;
}

// The colour (r, g, b) moved to luma l, its hue and saturation kept, brought back into 0..255 towards l.
inline void SetLum(float& r, float& g, float& b, float l) {
    const float d = l - Lum(r, g, b);
    r += d;
    g += d;
    b += d;
    const float n = std::min({r, g, b}), x = std::max({r, g, b});
    if (n < 0) {
        r = l + (r - l) * l / (l - n);
        g = l + (g - l) * l / (l - n);
        b = l + (b - l) * l / (l - n);
    }
    if (x > 255) {
        r = l + (r - l) * (255 - l) / (x - l);
        g = l + (g - l) * (255 - l) / (x - l);
        b = l + (b - l) * (255 - l) / (x - l);
    }
}

// Linear sRGB of the white of a black body at kelvin (Planckian locus after Kim et al.), scaled to green 1.
std::array<double, 3> BlackBodyWhite(double kelvin) {
    const double t = kelvin, t2 = t * t, t3 = t2 * t;
    const double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                               : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x, x3 = x2 * x;
    const double y = t <= 2222   ? -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683
                     : t <= 4000 ? -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867
                                 : 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
    const double X = x / y, Y = 1.0, Z = (1 - x - y) / y;
    const double r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
    const double g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
    const double b = 0.0557 * X - 0.2040 * Y + 1.0570 * Z;
    return {r / g, 1.0, b / g};
}

double ToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double FromLinear(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace

bool BlendImages(CImageBuffer& base, const CImageBuffer& layer, BlendMode mode, int amount) {
    if (!base.IsValid() || !layer.IsValid())
        return Empty("blend");
    if (base.GetWidth() != layer.GetWidth() || base.GetHeight() != layer.GetHeight())
        return Fail("blend", "the pictures differ in size", "");
    const auto blend = [mode](float a, float l) {
        switch (mode) {
            case BlendMode::Multiply:
                return a * l / 255;
            case BlendMode::Screen:
                return 255 - (255 - a) * (255 - l) / 255;
            case BlendMode::Overlay:
                return a < 128 ? 2 * a * l / 255 : 255 - 2 * (255 - a) * (255 - l) / 255;
            default:
                return l;
        }
    };
    switch (mode) {
        case BlendMode::Multiply:
        case BlendMode::Screen:
        case BlendMode::Overlay:
        case BlendMode::Normal:
        case BlendMode::Luminosity:
            break;
        default:
            return Fail("blend", "unknown blend mode", "");
    }
    const float share = std::clamp(amount, 0, 100) / 100.0f;
    if (share == 0)
        return true;
    const int w = base.GetWidth();
    ParallelRows(base.GetHeight(), w * 2, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(base.GetRow(y));
            const auto* lp = reinterpret_cast<const std::uint8_t*>(layer.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4, lp += 4) {
                float b[3];
                if (mode == BlendMode::Luminosity) {
                    float r = px[2], g = px[1], bl = px[0];
                    SetLum(r, g, bl, Lum(lp[2], lp[1], lp[0]));
                    b[0] = bl;
                    b[1] = g;
                    b[2] = r;
                } else {
                    for (int c = 0; c < 3; ++c)
                        b[c] = blend(px[c], lp[c]);
                }
                for (int c = 0; c < 3; ++c)
                    px[c] = ToByte(px[c] + share * (b[c] - px[c]));
            }
        }
    });
    return true;
}

// HDR look: the luma split into a broad base (a blur over a hundredth of the picture's longer side) and its
// detail; the base is flattened and the detail raised as amount grows, and the luma's change is added to each
// colour channel.
bool HdrLook(CImageBuffer& image, float amount) {
    if (!image.IsValid())
        return Empty("hdr look");
    if (!(amount > 0))
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    CImageBuffer base(w, h);
    if (!base.IsValid())
        return false;
    RowProgress progress(2 * h + BlurProgressUnits(base));
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
            std::uint32_t* out = base.GetRow(y);
            for (int x = 0; x < w; ++x)
                out[x] =
                    0xFF000000u | std::uint32_t(LumaOf(px[x * 4], px[x * 4 + 1], px[x * 4 + 2])) * 0x010101u;
        }
        progress.Add(last - first);
    });
    GaussianBlurImage(base, std::max(2.0, std::max(w, h) / 100.0), true, &progress);
    const float flatten = 1.0f / (1.0f + 0.08f * amount), raise = 1.0f + 0.35f * amount;
    ParallelRows(h, w * 2, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* b = reinterpret_cast<const std::uint8_t*>(base.GetRow(y));
            for (int x = 0; x < w; ++x) {
                const float l = float(LumaOf(px[x * 4], px[x * 4 + 1], px[x * 4 + 2]));
                const float broad = b[x * 4];
                const float target = 128 + (broad - 128) * flatten + (l - broad) * raise;
                const float d = target - l;
                for (int c = 0; c < 3; ++c)
                    px[x * 4 + c] = ToByte(px[x * 4 + c] + d);
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// Black and white through a colour filter: 0 plain luma, 1..12 a filter of hue (filter - 1) x 30 degrees
// (1 red, 3 yellow, 5 green, 9 blue) that lightens its own colour and darkens the opposite one.
bool FilteredMonochrome(CImageBuffer& image, int filter) {
    if (!image.IsValid())
        return Empty("black and white");
    float wr = 77, wg = 150, wb = 29;
    if (filter >= 1 && filter <= 12) {
        const float hue = (filter - 1) * 30.0f / 60.0f;
        const auto channel = [hue](float n) {
            const float k = std::fmod(n + hue, 6.0f);
            return 1.0f - std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
        };
        const float fr = channel(5), fg = channel(3), fb = channel(1);
        wr *= 0.25f + 1.75f * fr;
        wg *= 0.25f + 1.75f * fg;
        wb *= 0.25f + 1.75f * fb;
    }
    const float total = wr + wg + wb;
    const int ir = int(std::lround(wr / total * 4096)), ig = int(std::lround(wg / total * 4096));
    const int ib = 4096 - ir - ig;
    ForEachPixel(image, [&](std::uint8_t& b, std::uint8_t& g, std::uint8_t& r) {
        const std::uint8_t v = std::uint8_t((ir * r + ig * g + ib * b + 2048) >> 12);
        b = g = r = v;
    });
    return true;
}

// Colour intensity: vibrance (amount 0..1 raises the saturation of dull colours most and leaves vivid ones
// nearly as they are) or saturation (amount in percent, 100 as it is, 0 grey).
bool ColourIntensity(CImageBuffer& image, bool vibrance, float amount) {
    if (!image.IsValid())
        return Empty("saturation");
    amount = vibrance ? std::clamp(amount, 0.0f, 1.0f) : std::clamp(amount, 0.0f, 500.0f);
    if ((vibrance && amount == 0) || (!vibrance && amount == 100))
        return true;
    ForEachPixel(image, [&](std::uint8_t& b, std::uint8_t& g, std::uint8_t& r) {
        const float l = float(LumaOf(b, g, r));
        const float factor =
            vibrance ? 1.0f + 1.2f * amount * (1.0f - (std::max({r, g, b}) - std::min({r, g, b})) / 255.0f)
                     : amount / 100.0f;
        b = ToByte(l + (b - l) * factor);
        g = ToByte(l + (g - l) * factor);
        r = ToByte(l + (r - l) * factor);
    });
    return true;
}

// Contrast: levels moved away from mid grey by percent.
bool RaiseContrast(CImageBuffer& image, int percent) {
    if (!image.IsValid())
        return Empty("contrast");
    if (percent == 0)
        return true;
    std::array<std::uint8_t, 256> table;
    const float factor = 1.0f + percent / 100.0f;
    for (int v = 0; v < 256; ++v)
        table[v] = ToByte(128 + (v - 128) * factor);
    ApplyTable(image, table);
    return true;
}

// Colour temperature as a white balance: kelvin is the light the photo was taken in, so the picture's colours
// are scaled in linear light by the white of 6500 K over the white of kelvin (lower values make it bluer,
// higher ones warmer), the gains normalised to keep the luma of grey.
bool ColourTemperature(CImageBuffer& image, int kelvin) {
    if (!image.IsValid())
        return Empty("colour temperature");
    kelvin = std::clamp(kelvin, 1667, 25000);
    if (kelvin == 6500)
        return true;
    const auto neutral = BlackBodyWhite(6500), light = BlackBodyWhite(kelvin);
    double gain[3];
    for (int c = 0; c < 3; ++c)
        gain[c] = neutral[c] / light[c];
    const double norm = 0.2126 * gain[0] + 0.7152 * gain[1] + 0.0722 * gain[2];
    std::array<std::array<std::uint8_t, 256>, 3> table;
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            const double out = FromLinear(std::min(1.0, ToLinear(v / 255.0) * gain[c] / norm));
            table[c][v] = std::uint8_t(std::lround(out * 255));
        }
    }
    ForEachPixel(image, [&](std::uint8_t& b, std::uint8_t& g, std::uint8_t& r) {
        r = table[0][r];
        g = table[1][g];
        b = table[2][b];
    });
    return true;
}

}  // namespace imaging::ops

using namespace imaging::ops;

bool CImageBuffer::Filter11(float amount) {
    return HdrLook(*this, std::min(amount, 8.0f));
}

bool CImageBuffer::ToneEffect101() {
    return Monochrome(*this, {0, 0, 0}, {158, 118, 80}, {255, 247, 230});
}

bool CImageBuffer::ToneEffect102() {
    return Monochrome(*this, {8, 24, 56}, {70, 120, 170}, {235, 245, 255});
}

bool CImageBuffer::ToneEffect103() {
    return Monochrome(*this, {0, 0, 0}, {127.5f, 127.5f, 127.5f}, {255, 255, 255});
}

bool CImageBuffer::CombineWith(const CImageBuffer& other, int mode, int amount) {
    return BlendImages(*this, other, BlendMode(mode), amount);
}

bool CImageBuffer::Filter57(int value) {
    return FilteredMonochrome(*this, value);
}

bool CImageBuffer::Filter58(int mode, int, float amount) {
    if (mode != 0 && mode != 2) {
        if (!IsValid())
            return imaging::Fail("saturation", "empty picture", "");
        return imaging::Fail("saturation", "unknown mode", "");
    }
    return ColourIntensity(*this, mode == 0, amount);
}

bool CImageBuffer::Filter60(int value) {
    return RaiseContrast(*this, std::clamp(value, 0, 60));
}

bool CImageBuffer::SetColorTemperature(int kelvin) {
    return ColourTemperature(*this, kelvin);
}
