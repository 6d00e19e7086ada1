// The adjustments that work on a pixel's hue, lightness and saturation: tint and photo filter, hue tint, the
// saturation and brightness curves, and the two-colour threshold with the level it starts from.
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "imaging/Hls.h"
#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

inline std::uint8_t Round(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

template <class F>
void ForEachPixel(CImageBuffer& image, int cost, F&& f) {
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), std::int64_t(w) * cost, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4)
                f(px);
        }
    });
}

// Colourise: every pixel takes the hue and saturation, keeping its own lightness, mixed in by strength.
void Colourise(CImageBuffer& image, int hue, int saturation, double strength) {
    // Indexed by max + min of a pixel, twice its lightness.
    std::array<std::array<double, 3>, 511> tone;
    for (int i = 0; i < 511; ++i) {
        double r, g, b;
        UnitHlsToRgb(hue / 255.0, i / 510.0, saturation / 255.0, r, g, b);
        tone[i] = {b * 255, g * 255, r * 255};
    }
    ForEachPixel(image, 2, [&](std::uint8_t* px) {
        const auto& t = tone[std::max({px[0], px[1], px[2]}) + std::min({px[0], px[1], px[2]})];
        for (int c = 0; c < 3; ++c)
            px[c] = Round(px[c] + strength * (t[c] - px[c]));
    });
}

// Photo filter: the picture seen through a glass of the colour (hue, saturation, lightness one half), each
// pixel's luma put back afterwards, mixed in by strength.
void PhotoFilter(CImageBuffer& image, int hue, int saturation, double strength) {
    double r, g, b;
    UnitHlsToRgb(hue / 255.0, 0.5, saturation / 255.0, r, g, b);
    const double glass[3] = {b, g, r};
    ForEachPixel(image, 3, [&](std::uint8_t* px) {
        const double luma = LumaOf(px[0], px[1], px[2]);
        double m[3];
        for (int c = 0; c < 3; ++c)
            m[c] = px[c] * glass[c];
        const double d = luma - (29 * m[0] + 150 * m[1] + 77 * m[2]) / 256;
        double hi = 0, lo = 255;
        for (double& v : m) {
            v += d;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        // Back into 0..255 towards the luma, so that the hue stays.
        double k = 1;
        if (hi > 255 && hi > luma)
            k = std::min(k, (255 - luma) / (hi - luma));
        if (lo < 0 && lo < luma)
            k = std::min(k, luma / (luma - lo));
        for (int c = 0; c < 3; ++c)
            px[c] = Round(px[c] + strength * (luma + (m[c] - luma) * k - px[c]));
    });
}

// Every pixel's hue turned to hue (0..1), its lightness and saturation kept, mixed in by strength; greys
// stay.
void ReplaceHue(CImageBuffer& image, double hue, double strength) {
    ForEachPixel(image, 4, [&](std::uint8_t* px) {
        if (px[0] == px[1] && px[1] == px[2])
            return;
        double h, l, s, out[3];
        UnitRgbToHls(px[2] / 255.0, px[1] / 255.0, px[0] / 255.0, h, l, s);
        UnitHlsToRgb(hue, l, s, out[2], out[1], out[0]);
        for (int c = 0; c < 3; ++c)
            px[c] = Round(px[c] + strength * (out[c] * 255 - px[c]));
    });
}

bool IsIdentity(const std::uint8_t* t) {
    for (int v = 0; v < 256; ++v) {
        if (t[v] != v)
            return false;
    }
    return true;
}

// The saturation (max - min over max) and the value (max) of each pixel through their tables; the hue stays.
// Greys have no hue, so they take no saturation.
void SaturationValueCurves(CImageBuffer& image, const std::uint8_t* saturation, const std::uint8_t* value) {
    static const std::array<std::uint8_t, 256> identity = [] {
        std::array<std::uint8_t, 256> t;
        for (int v = 0; v < 256; ++v)
            t[v] = std::uint8_t(v);
        return t;
    }();
    const std::uint8_t* ts = saturation ? saturation : identity.data();
    const std::uint8_t* tv = value ? value : identity.data();
    ForEachPixel(image, 3, [&](std::uint8_t* px) {
        const int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
        const int v2 = tv[hi];
        if (hi == lo) {
            px[0] = px[1] = px[2] = std::uint8_t(v2);
            return;
        }
        const int s = (255 * (hi - lo) + hi / 2) / hi;
        const int s2 = ts[s];
        if (s2 == s && v2 == hi)
            return;
        // A channel's distance below the maximum scales with value times saturation.
        const double k = double(v2) * s2 / (double(hi) * s);
        for (int c = 0; c < 3; ++c)
            px[c] = Round(v2 - (hi - px[c]) * k);
    });
}

// Luma histogram, counted row-parallel.
std::array<std::int64_t, 256> LumaCounts(const CImageBuffer& image) {
    std::array<std::int64_t, 256> all{};
    std::mutex lock;
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        std::array<std::int64_t, 256> local{};
        for (int y = first; y < last; ++y) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4)
                ++local[LumaOf(px[0], px[1], px[2])];
        }
        std::lock_guard<std::mutex> guard(lock);
        for (int v = 0; v < 256; ++v)
            all[v] += local[v];
    });
    return all;
}

// The threshold that best splits the luma histogram in two (the largest variance between the two classes,
// levels up to it in the dark class); the mean for a picture of one level.
double SplitLevel(const std::array<std::int64_t, 256>& counts) {
    double total = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        total += double(counts[v]);
        sum += double(v) * counts[v];
    }
    if (total <= 0)
        return 128;
    double dark = 0, darkSum = 0, best = -1;
    int level = -1;
    for (int t = 0; t < 255; ++t) {
        dark += double(counts[t]);
        darkSum += double(t) * counts[t];
        const double light = total - dark;
        if (dark <= 0 || light <= 0)
            continue;
        const double d = darkSum / dark - (sum - darkSum) / light;
        const double between = dark * light * d * d;
        if (between > best) {
            best = between;
            level = t;
        }
    }
    return level < 0 ? sum / total : double(level);
}

}  // namespace

}  // namespace imaging::ops

using namespace imaging::ops;

bool CImageBuffer::Tint(int hue, int saturation, float strength, int mode) {
    if (!IsValid())
        return Empty("tint");
    if (mode != 0 && mode != 1)
        return imaging::Fail("tint", "unknown mode", "");
    const double share = std::isfinite(strength) ? std::clamp(double(strength), 0.0, 1.0) : 0.0;
    if (share == 0)
        return true;
    hue = std::clamp(hue, 0, 255);
    saturation = std::clamp(saturation, 0, 255);
    if (mode == 0)
        Colourise(*this, hue, saturation, share);
    else
        PhotoFilter(*this, hue, saturation, share);
    return true;
}

bool CImageBuffer::HueTint(int hue, int strength) {
    if (!IsValid())
        return Empty("hue tint");
    strength = std::clamp(strength, 0, 100);
    if (strength == 0)
        return true;
    ReplaceHue(*this, std::clamp(hue, 0, 255) / 255.0, strength / 100.0);
    return true;
}

bool CImageBuffer::ApplyToneCurves(int, const std::uint8_t* tableA, const std::uint8_t* tableB) {
    if (!IsValid())
        return Empty("tone curves");
    const std::uint8_t* saturation = tableA && !IsIdentity(tableA) ? tableA : nullptr;
    const std::uint8_t* value = tableB && !IsIdentity(tableB) ? tableB : nullptr;
    if (saturation || value)
        SaturationValueCurves(*this, saturation, value);
    return true;
}

double CImageBuffer::GetLevelEstimate() const {
    if (!IsValid())
        return 128.0;
    return SplitLevel(LumaCounts(*this));
}

bool CImageBuffer::Effect266(int level, std::uint32_t argb) {
    if (!IsValid())
        return Empty("threshold");
    level = std::clamp(level, 0, 255);
    const std::uint8_t ink[3] = {std::uint8_t(argb), std::uint8_t(argb >> 8), std::uint8_t(argb >> 16)};
    ForEachPixel(*this, 1, [&](std::uint8_t* px) {
        const bool dark = LumaOf(px[0], px[1], px[2]) <= level;
        for (int c = 0; c < 3; ++c)
            px[c] = dark ? ink[c] : 255;
    });
    return true;
}
