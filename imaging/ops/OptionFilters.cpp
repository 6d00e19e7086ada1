// The image options (ten looks that can be combined at one strength), the spotlight around a picked point
// and the sparkle of rays at a point.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

// The edges must differ, since their difference is the divisor, but they may be given in falling
// order, as Graduated does: with edges 0.5 and 0, a v of 0.25 gives 0.5 and a v of 0 gives 1.
inline float SmoothStep(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A well-mixed 64-bit step (splitmix64): the same numbers on every platform for the same seed.
inline std::uint64_t Mix(std::uint64_t z) {
    // The constant is added first because the steps below turn 0 into 0. Grain passes the key 0
    // for the top left pixel, and Sparkle starts from state 0 when its seed is 0.
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Calls pixel(px, x, y) for every pixel of the picture, rows in parallel; px points at B, G, R, A.
template <class Pixel>
void ForEachPixel(CImageBuffer& image, Pixel&& pixel) {
    const int w = image.GetWidth();
    // Several threads call the same pixel object, so it may write through px but must not change
    // anything it has captured.
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* row = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x)
                pixel(row + x * 4, x, y);
        }
    });
}

// Distance from the centre on the ellipse that fits the picture: 0 in the middle, 1 at the corners.
struct EllipseDistance {
    // Members are initialised in the order declared here, so cx and cy must stay ahead of ix and
    // iy, which are computed from them. ix and iy are reciprocals of the half extents, floored at
    // 0.5 so that a picture one pixel wide or high causes no division by zero.
    float cx, cy, ix, iy;
    explicit EllipseDistance(const CImageBuffer& image)
        : cx((image.GetWidth() - 1) * 0.5f),
          cy((image.GetHeight() - 1) * 0.5f),
          ix(1.0f / std::max(cx, 0.5f)),
          iy(1.0f / std::max(cy, 0.5f)) {}
    float operator()(int x, int y) const {
        const float dx = (x - cx) * ix, dy = (y - cy) * iy;
        return std::sqrt((dx * dx + dy * dy) * 0.5f);
    }
};

// Nothing changes up to a distance of 0.3, and the corners lose the full strength. At s = 1 that
// is half of their level; the cap of 0.9, reached at s = 1.8, keeps them from going black.
void Vignette(CImageBuffer& image, float s) {
    const EllipseDistance rho(image);
    const float strength = std::min(0.9f, 0.5f * s);
    ForEachPixel(image, [&](std::uint8_t* px, int x, int y) {
        const float t = strength * SmoothStep(0.3f, 1.0f, rho(x, y));
        for (int c = 0; c < 3; ++c)
            px[c] = ToByte(px[c] * (1.0f - t));
    });
}

// Cross-processed film: red and green in a contrast curve, blue's range squeezed (bluish shadows, yellow
// highlights), mixed in by s. Built as three tables once per call.
void CrossProcess(CImageBuffer& image, float s) {
    const float k = std::min(1.0f, 0.8f * s);
    std::uint8_t table[3][256];
    for (int v = 0; v < 256; ++v) {
        const float t = v / 255.0f;
        const float curve = t * t * (3 - 2 * t);  // an S through mid grey
        // The order is blue, green, red. Black maps to 48, 6, 0 and white to about 206, 261, 255,
        // where ToByte cuts the 261. At k = 0.8 a blue of 0 becomes 38 and one of 255 becomes 216.
        const float looks[3] = {48 + 0.62f * v, 255 * (0.3f * t + 0.7f * curve) + 6,
                                255 * (0.15f * t + 0.85f * curve)};
        for (int c = 0; c < 3; ++c)
            table[c][v] = ToByte(v + (looks[c] - v) * k);
    }
    ForEachPixel(image, [&](std::uint8_t* px, int, int) {
        for (int c = 0; c < 3; ++c)
            px[c] = table[c][px[c]];
    });
}

// Levels added to blue, green and red, times s.
void Shift(CImageBuffer& image, float s, float db, float dg, float dr) {
    const float d[3] = {db * s, dg * s, dr * s};
    ForEachPixel(image, [&](std::uint8_t* px, int, int) {
        for (int c = 0; c < 3; ++c)
            px[c] = ToByte(px[c] + d[c]);
    });
}

// Mono grain fixed by the pixel's place, so a preview and the full run agree where they overlap.
void Grain(CImageBuffer& image, float s) {
    const float amplitude = 14.0f * s;
    ForEachPixel(image, [&](std::uint8_t* px, int x, int y) {
        // y fills the upper half of the key and x the lower, so no two pixels share a key.
        const std::uint64_t h = Mix((static_cast<std::uint64_t>(y) << 32) ^ static_cast<std::uint32_t>(x));
        // The sum of two uniform values: a soft triangle between -1 and 1.
        const float n = ((h & 0xFFFF) + ((h >> 16) & 0xFFFF)) / 65535.0f - 1.0f;
        for (int c = 0; c < 3; ++c)
            px[c] = ToByte(px[c] + n * amplitude);
    });
}

void Sepia(CImageBuffer& image, float s) {
    const float k = std::min(1.0f, 0.65f * s);
    ForEachPixel(image, [&](std::uint8_t* px, int, int) {
        const float l = static_cast<float>(LumaOf(px[0], px[1], px[2]));
        // The tone comes from luma alone, so the pixel's own colour survives only through the
        // share 1 - k. At s = 1 a grey of 128 comes out as 110, 130, 147 in blue, green and red.
        const float tone[3] = {l * 0.78f, l * 0.96f + 8, l * 1.07f + 20};
        for (int c = 0; c < 3; ++c)
            px[c] = ToByte(px[c] + (tone[c] - px[c]) * k);
    });
}

// A band of `width` pixels along every edge, `inset` pixels in from it, in one colour.
void Frame(CImageBuffer& image, int inset, int width, std::uint8_t level) {
    const int w = image.GetWidth(), h = image.GetHeight();
    ForEachPixel(image, [&](std::uint8_t* px, int x, int y) {
        // edge is 0 on the outermost pixels and grows inwards. With inset 30 and width 12 the
        // rings 30 to 41 are coloured; a picture too small to have a ring at inset stays as it is.
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        if (edge >= inset && edge < inset + width)
            px[0] = px[1] = px[2] = level;
    });
}

void ScanLines(CImageBuffer& image, float s) {
    const int period = std::max(3, std::min(image.GetWidth(), image.GetHeight()) / 240);
    // A third of the period is dark, and at least one row: a shorter side of 2160 gives a period
    // of 9 with 3 dark rows.
    const int dark = std::max(1, period / 3);
    const float shade = 1.0f - std::min(0.7f, 0.3f * s);
    ForEachPixel(image, [&](std::uint8_t* px, int, int y) {
        if (y % period < dark)
            for (int c = 0; c < 3; ++c)
                px[c] = ToByte(px[c] * shade);
    });
}

// A graduated filter: the top half darkened and cooled towards the top edge, as a sky filter does.
void Graduated(CImageBuffer& image, float s) {
    const float h = static_cast<float>(std::max(1, image.GetHeight() - 1));
    const float strength = std::min(0.85f, 0.45f * s);
    ForEachPixel(image, [&](std::uint8_t* px, int, int y) {
        const float t = strength * SmoothStep(0.5f, 0.0f, y / h);
        if (t <= 0)
            return;
        // Blue loses least and red most, which makes the cooler tone: at s = 1 the top row keeps
        // 0.685 of its blue, 0.6175 of its green and 0.55 of its red.
        px[0] = ToByte(px[0] * (1.0f - 0.7f * t));
        px[1] = ToByte(px[1] * (1.0f - 0.85f * t));
        px[2] = ToByte(px[2] * (1.0f - t));
    });
}

struct SparkleParams {
    int x = 0;
    int y = 0;
    int rays = 10;
    int size = 1;
    int glow = 20;  // the core's radius in percent of the size
    std::uint32_t argb = 0xFFFFFFFF;
    bool ring = false;
    int seed = 0;
};

bool ImageOption(CImageBuffer& image, int index, int value) {
    if (!image.IsValid())
        return Fail("options", "empty picture", "");
    if (index < 0 || index >= kImageOptionCount)
        return Fail("options", "unknown option", "");
    const float s = std::clamp(value, 0, 400) / 100.0f;
    if (s <= 0)
        return true;
    const int shorter = std::min(image.GetWidth(), image.GetHeight());
    switch (index) {
        case 0:
            Vignette(image, s);
            break;
        case 1:
            CrossProcess(image, s);
            break;
        case 2:
            Shift(image, s, -20, 4, 20);
            break;
        case 3:
            Shift(image, s, 22, 2, -18);
            break;
        case 4:
            Grain(image, s);
            break;
        case 5:
            Sepia(image, s);
            break;
        case 6:
            Frame(image, 0, std::max(1, static_cast<int>(std::lround(shorter * 0.05f * s))), 255);
            break;
        case 7:
            // The inset follows the picture's size alone; only the line's width follows s. For a
            // shorter side of 1000 at s = 1 the line covers rings 30 to 41, within the white
            // border of case 6, which covers rings 0 to 49.
            Frame(image, std::max(1, static_cast<int>(std::lround(shorter * 0.03f))),
                  std::max(1, static_cast<int>(std::lround(shorter * 0.012f * s))), 0);
            break;
        case 8:
            ScanLines(image, s);
            break;
        default:
            Graduated(image, s);
            break;
    }
    return true;
}

bool ImageOptions(CImageBuffer& image, const std::vector<int>& indexes, int value, bool gentle) {
    if (!image.IsValid())
        return Fail("options", "empty picture", "");
    // All indexes are checked before the first look runs, so an unknown one leaves the picture
    // unchanged.
    for (int i : indexes)
        if (i < 0 || i >= kImageOptionCount)
            return Fail("options", "unknown option", "");
    if (indexes.empty() || value <= 0)
        return true;
    std::vector<int> order(indexes);
    // Sorting makes the result independent of the order in the caller's list, and dropping
    // duplicates keeps a look from being laid on twice: {7, 0, 7} runs as 0, then 7. It also fixes
    // what covers what: the black line is drawn after the white border and stays visible on it.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    CImageBuffer original;
    if (gentle && !original.CopyFrom(image))
        return Fail("options", "out of memory", "");
    // The result can be ignored: ImageOption refuses only an empty picture or an unknown index,
    // and both are ruled out above.
    for (int i : order)
        ImageOption(image, i, value);
    if (gentle) {
        const int w = image.GetWidth();
        ParallelRows(image.GetHeight(), w, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
                const auto* o = reinterpret_cast<const std::uint8_t*>(original.GetRow(y));
                // The gentle form is the rounded mean of the picture before and after the looks,
                // so 100 and 201 give 151. Byte 3 of a pixel is alpha and is skipped.
                for (int i = 0; i < w * 4; ++i)
                    if ((i & 3) != 3)
                        px[i] = static_cast<std::uint8_t>((px[i] + o[i] + 1) >> 1);
            }
        });
    }
    return true;
}

bool Spotlight(CImageBuffer& image, float cx, float cy, float amount, float radius) {
    if (!image.IsValid())
        return Fail("spotlight", "empty picture", "");
    if (!(amount > 0))
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    const float strength = std::min(amount, 1.0f);
    const float diagonal = std::sqrt(float(w) * w + float(h) * h);
    const float px0 = std::clamp(cx, 0.0f, 1.0f) * (w - 1), py0 = std::clamp(cy, 0.0f, 1.0f) * (h - 1);
    // radius is a share of the diagonal. A picture of 4000 by 3000 has a diagonal of 5000, so a
    // radius of 0.2 leaves a circle of 1000 pixels untouched, and the darkening reaches its full
    // strength at 2250 pixels.
    const float inner = std::clamp(radius, 0.0f, 0.5f);
    const float outer = inner + 0.25f;
    const float scale = 1.0f / diagonal;
    ForEachPixel(image, [&](std::uint8_t* px, int x, int y) {
        const float dx = (x - px0) * scale, dy = (y - py0) * scale;
        const float t = strength * SmoothStep(inner, outer, std::sqrt(dx * dx + dy * dy));
        if (t <= 0)
            return;
        for (int c = 0; c < 3; ++c)
            px[c] = ToByte(px[c] * (1.0f - t));
    });
    return true;
}

bool Sparkle(CImageBuffer& image, const SparkleParams& p) {
    if (!image.IsValid())
        return Fail("sparkle", "empty picture", "");
    const int alpha = static_cast<int>((p.argb >> 24) & 0xFF);
    if (p.size <= 0 || alpha == 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    const int rays = std::clamp(p.rays, 2, 60);
    const float size = static_cast<float>(p.size);

    // Each ray: an angle near its even place and a length; random from the seed only.
    std::uint64_t state =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.seed)) * 0x2545F4914F6CDD1Dull;
    auto next = [&state] {
        // The shift leaves 53 bits, which a double holds exactly, and the factor is 2 to the power
        // -53, so the result is at least 0 and below 1.
        state = Mix(state);
        return (state >> 11) * (1.0 / 9007199254740992.0);
    };
    const double turn = 6.283185307179586;
    const double start = next() * turn;
    std::vector<float> angle(rays), length(rays);
    for (int k = 0; k < rays; ++k) {
        // The order of the draws is part of the picture: an extra call of next would change the
        // rays of a given seed. The jitter is at most 0.3 of the spacing either way, so 10 rays,
        // 36 degrees apart, stay at least 14.4 degrees from each other.
        angle[k] = static_cast<float>(start + (k + (next() - 0.5) * 0.6) * turn / rays);
        const double r = next();
        length[k] = size * static_cast<float>(0.3 + 0.7 * r);
    }
    // The rays by angle: in each of the table's bins, the strongest ray's weight and its length.
    constexpr int kBins = 4096;
    const float halfWidth = std::min(0.045f, 1.1f / rays);
    std::vector<float> binWeight(kBins, 0.0f), binLength(kBins, 0.0f);
    for (int b = 0; b < kBins; ++b) {
        const float a = static_cast<float>((b + 0.5) * turn / kBins);
        for (int k = 0; k < rays; ++k) {
            // remainder folds the difference into half a turn either way, so a ray just below a
            // full turn is close to a bin just above 0.
            const float d = std::fabs(std::remainder(a - angle[k], static_cast<float>(turn)));
            const float wgt = std::exp(-(d * d) / (2 * halfWidth * halfWidth * 0.25f));
            if (wgt > binWeight[b]) {
                binWeight[b] = wgt;
                binLength[b] = length[k];
            }
        }
    }

    const float core = std::max(1.0f, size * std::clamp(p.glow, 1, 100) / 100.0f);
    const float invCore2 = 1.0f / (core * core);
    const float opacity = alpha / 255.0f;
    const float light[3] = {static_cast<float>(p.argb & 0xFF), static_cast<float>((p.argb >> 8) & 0xFF),
                            static_cast<float>((p.argb >> 16) & 0xFF)};
    // At three core radii the glow is down to exp(-9), about 0.0001, which is below the cut-off
    // for t, so the box loses nothing visible.
    const float reach = std::max(size, core * 3.0f);
    const int x0 = std::max(0, static_cast<int>(std::floor(p.x - reach)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(p.x + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(p.y - reach)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(p.y + reach)));
    if (x0 > x1 || y0 > y1)
        return true;
    const float binScale = static_cast<float>(kBins / turn);
    ParallelRows(y1 - y0 + 1, x1 - x0 + 1, [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            const int y = y0 + row;
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const float dy = static_cast<float>(y - p.y);
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x - p.x);
                const float r2 = dx * dx + dy * dy;
                float intensity = std::exp(-r2 * invCore2);
                if (r2 < size * size) {
                    float a = std::atan2(dy, dx);
                    if (a < 0)
                        a += static_cast<float>(turn);
                    // Rounding can bring an angle just under a full turn to kBins itself; the min
                    // keeps the index inside the table.
                    const int b = std::min(kBins - 1, static_cast<int>(a * binScale));
                    // Bins far from any ray can keep a length of 0, so the floor of 1 prevents a
                    // division by zero.
                    const float fall = 1.0f - std::sqrt(r2) / std::max(binLength[b], 1.0f);
                    if (fall > 0)
                        intensity = std::max(intensity, binWeight[b] * fall * fall);
                }
                if (p.ring) {
                    const float ringDistance = (std::sqrt(r2) - size * 0.6f) / std::max(1.5f, size * 0.02f);
                    intensity = std::max(intensity, 0.45f * std::exp(-ringDistance * ringDistance));
                }
                const float t = std::min(1.0f, intensity) * opacity;
                // Below 1/512 the change is less than half a level for any colour and would be
                // rounded away.
                if (t < 1.0f / 512)
                    continue;
                // Screen blend towards the light's colour: it only brightens.
                std::uint8_t* q = px + x * 4;
                for (int c = 0; c < 3; ++c)
                    q[c] = ToByte(q[c] + (255.0f - q[c]) * (light[c] / 255.0f) * t);
            }
        }
    });
    return true;
}

}  // namespace

}  // namespace imaging::ops

// Calling ImageOptions rather than ImageOption gives a single look the averaging with the original
// when flag is not 0.
bool ApplyImageOption(CImageBuffer& image, int index, int value, int flag) {
    std::vector<int> one{index};
    return imaging::ops::ImageOptions(image, one, value, flag != 0);
}

bool ApplyImageOptions(CImageBuffer& image, const std::vector<int>& indexes, int value, bool flag) {
    return imaging::ops::ImageOptions(image, indexes, value, flag);
}

bool CImageBuffer::Filter7(float centreX, float centreY, float amount, float radius, int) {
    return imaging::ops::Spotlight(*this, centreX, centreY, amount, radius);
}

bool CImageBuffer::Filter35(int x, int y, int rays, int size, int glow, std::uint32_t argb, bool flag,
                            int seed, int, int) {
    imaging::ops::SparkleParams p;
    p.x = x;
    p.y = y;
    p.rays = rays;
    p.size = size;
    p.glow = glow;
    p.argb = argb;
    p.ring = flag;
    p.seed = seed;
    return imaging::ops::Sparkle(*this, p);
}
