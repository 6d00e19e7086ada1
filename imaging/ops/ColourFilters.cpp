// Filters of the colour-button dialogs: toned print, graduated colour filter, colour layer in a blend mode and
// tile mosaic with grout.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

// The colour channels of 0xAARRGGBB in the pixels' byte order B, G, R.
struct Colour {
    float c[3];
    explicit Colour(std::uint32_t argb) : c{float(argb & 0xFF), float(argb >> 8 & 0xFF), float(argb >> 16 & 0xFF)} {}
};

inline float Luma(const float* bgr) {
    return (29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2]) / 256.0f;
}

inline float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Toned print: the picture in black and white, its contrast times `contrast` about mid grey and its levels
// raised by `brightness` of the range, then toned in the colour's hue at each grey's own lightness; `tone`
// 0..1 is how much of the colour goes in (a white colour gives a plain black and white print).
bool TonedPrint(CImageBuffer& image, float tone, float contrast, float brightness, std::uint32_t argb) {
    if (!image.IsValid())
        return Empty("toned print");
    tone = std::clamp(tone, 0.0f, 1.0f);
    contrast = std::clamp(contrast, 0.0f, 4.0f);
    brightness = std::clamp(brightness, -1.0f, 1.0f);
    const Colour colour(argb);
    const float colourLuma = Luma(colour.c);
    // One table of 256 greys: the grey after contrast and brightness, and its toned colour.
    std::uint8_t table[256][3];
    for (int v = 0; v < 256; ++v) {
        const float g = std::clamp(((v / 255.0f - 0.5f) * contrast + 0.5f + brightness) * 255.0f, 0.0f, 255.0f);
        float t[3];
        for (int k = 0; k < 3; ++k)
            t[k] = colour.c[k] + g - colourLuma;
        // Back into range towards the grey, keeping the hue.
        const float lo = std::min({t[0], t[1], t[2]}), hi = std::max({t[0], t[1], t[2]});
        float scale = 1.0f;
        if (lo < 0)
            scale = std::min(scale, g / (g - lo));
        if (hi > 255)
            scale = std::min(scale, (255 - g) / (hi - g));
        for (int k = 0; k < 3; ++k)
            table[v][k] = ToByte(g + tone * (g + (t[k] - g) * scale - g));
    }
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4) {
                const auto& out = table[LumaOf(px[0], px[1], px[2])];
                px[0] = out[0];
                px[1] = out[1];
                px[2] = out[2];
            }
        }
    });
    return true;
}

// Graduated colour filter: the colour laid over the picture from one edge, fading out by three quarters of
// the way across. Mode 0 fades down from the top (up from the bottom for a negative amount), mode 1 from the
// left (from the right); |amount| up to 0.99 is the colour's share at the edge, 0 leaves the picture.
bool GraduatedFilter(CImageBuffer& image, int mode, float amount, std::uint32_t argb) {
    if (!image.IsValid())
        return Empty("graduated filter");
    if (mode != 0 && mode != 1)
        return Fail("graduated filter", "unknown mode", "");
    amount = std::clamp(amount, -0.99f, 0.99f);
    if (amount == 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    const int extent = mode == 0 ? h : w;
    const float strength = std::abs(amount);
    std::vector<float> weight(extent);
    for (int i = 0; i < extent; ++i) {
        const float t = extent > 1 ? float(amount > 0 ? i : extent - 1 - i) / float(extent - 1) : 0.0f;
        weight[i] = strength * (1.0f - Smooth(t / 0.75f));
    }
    const Colour colour(argb);
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4) {
                const float k = weight[mode == 0 ? y : x];
                for (int c = 0; c < 3; ++c)
                    px[c] = ToByte(px[c] + (colour.c[c] - px[c]) * k);
            }
        }
    });
    return true;
}

// One channel of the colour layer (both 0..1) blended over the base in a mode: 0 screen, 1 multiply,
// 2 overlay, 3 soft light.
inline float BlendChannel(int mode, float base, float layer) {
    switch (mode) {
    case 0:
        return 1 - (1 - base) * (1 - layer);
    case 1:
        return base * layer;
    case 2:
        return base < 0.5f ? 2 * base * layer : 1 - 2 * (1 - base) * (1 - layer);
    default:
        return layer < 0.5f ? base - (1 - 2 * layer) * base * (1 - base)
                            : base + (2 * layer - 1) * (std::sqrt(base) - base);
    }
}

// Colour layer: the colour blended over the picture in a mode (0 screen, 1 multiply, 2 overlay, 3 soft
// light) by `amount` (1 the plain blend, above 1 stronger still); with a width, only along the edges,
// fading inwards over `width` pixels.
bool ColourLayer(CImageBuffer& image, int mode, std::uint32_t argb, float amount, int width) {
    if (!image.IsValid())
        return Empty("colour layer");
    if (mode < 0 || mode > 3)
        return Fail("colour layer", "unknown mode", "");
    amount = std::clamp(amount, 0.0f, 2.0f);
    width = std::clamp(width, 0, 1024);
    if (amount == 0)
        return true;
    const Colour colour(argb);
    // The blended level of each base level and channel, before the amount.
    float blended[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            blended[c][v] = 255.0f * BlendChannel(mode, v / 255.0f, colour.c[c] / 255.0f);
    const int w = image.GetWidth(), h = image.GetHeight();
    auto edgeWeight = [&](int distance) {
        return width == 0 ? 1.0f : 1.0f - Smooth(float(distance) / float(width));
    };
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const int dy = std::min(y, h - 1 - y);
            for (int x = 0; x < w; ++x, px += 4) {
                const float k = amount * edgeWeight(std::min({dy, x, w - 1 - x}));
                if (k <= 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    px[c] = ToByte(px[c] + (blended[c][px[c]] - px[c]) * k);
            }
        }
    });
    return true;
}

// Tile mosaic: cells of cellWidth x cellHeight pixels, each one flat colour (the cell's mean, in levels + 1
// steps a channel), set in grout of the colour; grout 0..64 is its width in 64ths of a half cell. Style 0
// square tiles, 1 round tiles, 2 rows of strips.
bool TileMosaic(CImageBuffer& image, int cellHeight, int cellWidth, int levels, int grout, std::uint32_t argb,
                int style) {
    if (!image.IsValid())
        return Empty("tile mosaic");
    const int cw = std::clamp(cellWidth, 1, 16), ch = std::clamp(cellHeight, 1, 16);
    const int steps = std::clamp(levels, 1, 32);
    const float gap = 0.7f * std::clamp(grout, 0, 64) / 64.0f;  // of a half cell
    style = std::clamp(style, 0, 2);
    const Colour colour(argb);
    const int w = image.GetWidth(), h = image.GetHeight();
    const int cols = (w + cw - 1) / cw;
    std::uint8_t quantised[256];
    for (int v = 0; v < 256; ++v)
        quantised[v] = std::uint8_t(std::lround(std::round(v / 255.0 * steps) * 255.0 / steps));
    const int bandRows = (h + ch - 1) / ch;
    ParallelRows(bandRows, std::int64_t(w) * ch, [&](int firstBand, int lastBand) {
        std::vector<std::uint8_t> means(std::size_t(cols) * 3);
        for (int band = firstBand; band < lastBand; ++band) {
            const int y0 = band * ch, y1 = std::min(h, y0 + ch);
            for (int cx = 0; cx < cols; ++cx) {
                const int x0 = cx * cw, x1 = std::min(w, x0 + cw);
                std::uint32_t sum[3] = {0, 0, 0};
                for (int y = y0; y < y1; ++y) {
                    const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y)) + 4 * x0;
                    for (int x = x0; x < x1; ++x, px += 4)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += px[c];
                }
                const std::uint32_t n = std::uint32_t((y1 - y0) * (x1 - x0));
                for (int c = 0; c < 3; ++c)
                    means[std::size_t(cx) * 3 + c] = quantised[(sum[c] + n / 2) / n];
            }
            for (int y = y0; y < y1; ++y) {
                auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
                // The place in the cell from -0.5 to 0.5, and the pixel's size in cell units.
                const float v = (y - y0 + 0.5f) / ch - 0.5f;
                for (int x = 0; x < w; ++x, px += 4) {
                    const int cx = x / cw;
                    const float u = (x - cx * cw + 0.5f) / cw - 0.5f;
                    const float edge = 0.5f - 0.5f * gap;
                    float inside;  // distance inside the tile's outline, in cell units
                    if (style == 0)
                        inside = edge - std::max(std::abs(u), std::abs(v));
                    else if (style == 1)
                        inside = edge - std::sqrt(u * u + v * v);
                    else
                        inside = edge - std::abs(v);
                    const float pixel = 1.0f / float(style == 2 ? ch : std::min(cw, ch));
                    const float cover = gap == 0 && style != 1 ? 1.0f : std::clamp(inside / pixel + 0.5f, 0.0f, 1.0f);
                    for (int c = 0; c < 3; ++c)
                        px[c] = ToByte(colour.c[c] + (means[std::size_t(cx) * 3 + c] - colour.c[c]) * cover);
                }
            }
        }
    });
    return true;
}

}  // namespace

}  // namespace imaging::ops

using namespace imaging::ops;

bool CImageBuffer::Filter70(float tone, float contrast, float brightness, std::uint32_t argb) {
    return TonedPrint(*this, tone, contrast, brightness, argb);
}

bool CImageBuffer::Filter55(int mode, float amount, std::uint32_t argb) {
    return GraduatedFilter(*this, mode, amount, argb);
}

bool CImageBuffer::Filter8(int mode, std::uint32_t argb, float amount, int count) {
    return ColourLayer(*this, mode, argb, amount, count);
}

bool CImageBuffer::Filter56(int cellHeight, int cellWidth, int levels, int grout, std::uint32_t argb,
                            int style) {
    return TileMosaic(*this, cellHeight, cellWidth, levels, grout, argb, style);
}
