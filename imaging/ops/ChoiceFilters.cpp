// Filters of the slider-and-choice dialogs: frosted glass, line engraving, glowing edges, soft glow and the
// quick-look list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"
#include "imaging/ops/Presets.h"

namespace imaging::ops {

namespace {

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

// A fixed pseudo-random value in -1..1 for a lattice point and a channel (an integer hash, no state), so the
// same picture always gets the same grain.
inline float LatticeNoise(int x, int y, std::uint32_t channel) {
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ channel * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
}

inline float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise: the lattice values of cells `cell` pixels wide, blended smoothly between the corners.
inline float CellNoise(int x, int y, int cell, std::uint32_t channel) {
    if (cell <= 1)
        return LatticeNoise(x, y, channel);
    const int cx = x / cell, cy = y / cell;
    const float fx = Smooth(float(x - cx * cell) / cell), fy = Smooth(float(y - cy * cell) / cell);
    const float a = LatticeNoise(cx, cy, channel), b = LatticeNoise(cx + 1, cy, channel);
    const float c = LatticeNoise(cx, cy + 1, channel), d = LatticeNoise(cx + 1, cy + 1, channel);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Frosted glass: every pixel is taken from a neighbour up to size - 1 pixels away, horizontally and/or
// vertically, its alpha kept; grain is the size of the glass's ripples (1: fine frost, 12: broad waves).
bool FrostedGlass(CImageBuffer& image, int grain, int size, bool horizontal, bool vertical) {
    if (!image.IsValid())
        return Empty("frosted glass");
    const int reach = std::clamp(size, 1, 12) - 1;
    if (reach == 0 || (!horizontal && !vertical))
        return true;
    const int cell = std::clamp(grain, 1, 12);
    const CImageBuffer source = image;
    const int w = image.GetWidth(), h = image.GetHeight();
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* out = image.GetRow(y);
            for (int x = 0; x < w; ++x) {
                const int dx = horizontal ? int(std::lround(reach * CellNoise(x, y, cell, 1))) : 0;
                const int dy = vertical ? int(std::lround(reach * CellNoise(x, y, cell, 2))) : 0;
                const std::uint32_t from = source.GetRow(std::clamp(y + dy, 0, h - 1))[std::clamp(x + dx, 0, w - 1)];
                out[x] = (from & 0x00FFFFFFu) | (out[x] & 0xFF000000u);
            }
        }
    });
    return true;
}

// The share of a pixel covered by a line through the middle of each band of `period` pixels, as thick as
// `width` (0..1) of the band; t is the pixel's place in its band.
inline float LineCover(int t, int period, float width) {
    const float offset = std::abs((t + 0.5f) / period - 0.5f);
    return std::clamp((width * 0.5f - offset) * period + 0.5f, 0.0f, 1.0f);
}

// Line engraving: lines every `size` pixels, thicker where the picture is darker, in a dark shade of the
// picture's own colour on a light shade of it; both directions give a cross-hatch.
bool Engrave(CImageBuffer& image, int size, bool horizontal, bool vertical) {
    if (!image.IsValid())
        return Empty("engraving");
    const int period = std::clamp(size, 1, 12);
    if (period <= 1 || (!horizontal && !vertical))
        return true;
    const bool both = horizontal && vertical;
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4) {
                const float dark = 1.0f - LumaOf(px[0], px[1], px[2]) / 255.0f;
                float cover;
                if (both) {
                    // The second set of lines crosses the first only in the darker half.
                    cover = std::max(LineCover(y % period, period, std::min(1.0f, dark * 1.4f)),
                                     LineCover(x % period, period, std::max(0.0f, dark * 1.6f - 0.6f)));
                } else {
                    cover = LineCover(horizontal ? y % period : x % period, period, dark);
                }
                for (int c = 0; c < 3; ++c) {
                    const float paper = 0.3f * px[c] + 0.7f * 255.0f, ink = 0.25f * px[c];
                    px[c] = ToByte(paper + (ink - paper) * cover);
                }
            }
        }
    });
    return true;
}

// Glowing edges: the outlines of the picture (Sobel on the luma smoothed over `width` pixels), `strength`
// 1..5 times amplified. A drawing (dark lines on white) or, with neon, lit lines on black; mode 2 draws them
// in the picture's colours, every other mode in grey.
bool Edges(CImageBuffer& image, bool neon, int width, int strength, int mode) {
    if (!image.IsValid())
        return Empty("edges");
    const int w = image.GetWidth(), h = image.GetHeight();
    CImageBuffer luma = image;
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(luma.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4)
                px[0] = px[1] = px[2] = std::uint8_t(LumaOf(px[0], px[1], px[2]));
        }
    });
    GaussianBlurImage(luma, 0.35 * std::clamp(width, 1, 8), false);
    const float gain = 2.0f * std::clamp(strength, 1, 5) / 1020.0f;
    const bool colour = mode == 2;
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto* up = reinterpret_cast<const std::uint8_t*>(luma.GetRow(std::max(y - 1, 0)));
            const auto* mid = reinterpret_cast<const std::uint8_t*>(luma.GetRow(y));
            const auto* down = reinterpret_cast<const std::uint8_t*>(luma.GetRow(std::min(y + 1, h - 1)));
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4) {
                const int l = 4 * std::max(x - 1, 0), c = 4 * x, r = 4 * std::min(x + 1, w - 1);
                const int gx = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
                const int gy = (down[l] + 2 * down[c] + down[r]) - (up[l] + 2 * up[c] + up[r]);
                const float e = std::min(1.0f, std::sqrt(float(gx * gx + gy * gy)) * gain);
                const int grey = LumaOf(px[0], px[1], px[2]);
                for (int k = 0; k < 3; ++k) {
                    const float tone = colour ? px[k] : grey;
                    if (neon)
                        px[k] = ToByte(e * (colour ? 1.5f * tone + 40.0f : 255.0f));
                    else if (colour)
                        px[k] = ToByte((0.25f * tone + 0.75f * 255.0f) * (1 - e) + 0.3f * tone * e);
                    else
                        px[k] = ToByte(255.0f * (1 - e));
                }
            }
        }
    });
    return true;
}

// Soft glow: a blur of radius `size` laid over the picture, in screen mode (a bright haze) or in overlay mode
// (deeper colours and contrast).
bool SoftGlow(CImageBuffer& image, int size, bool overlay) {
    if (!image.IsValid())
        return Empty("soft glow");
    CImageBuffer glow = image;
    GaussianBlurImage(glow, std::clamp(size, 2, 40) * 0.5);
    return BlendImages(image, glow, overlay ? BlendMode::Overlay : BlendMode::Screen, overlay ? 70 : 60);
}

}  // namespace

}  // namespace imaging::ops

using namespace imaging::ops;

bool CImageBuffer::Filter41(int grain, int size, int a, int b) {
    return FrostedGlass(*this, grain, size, a != 0, b != 0);
}

bool CImageBuffer::Filter45(int size, int a, int b) {
    return Engrave(*this, size, a != 0, b != 0);
}

bool CImageBuffer::Filter46(bool neon, int width, int strength, int mode) {
    return Edges(*this, neon, width, strength, mode);
}

bool CImageBuffer::Filter59(int size, bool overlay) {
    return SoftGlow(*this, size, overlay);
}

bool CImageBuffer::ApplyPreset(int column, int rowParam) {
    return imaging::ApplyEffectPreset(*this, column, rowParam);
}
