// The batch editor's one-click adjustments: fill light, highlight recovery, brightness steps, a colour grade,
// a warm-cool shift and clarity (effects and parameters in README.md).
#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

using Table = std::array<std::uint8_t, 256>;

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

std::uint8_t Round(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// The picture's blue, green and red bytes through their tables, alpha kept.
void ApplyTables(CImageBuffer& image, const Table& tb, const Table& tg, const Table& tr) {
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w / 4 + 1, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = image.GetRow(y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = row[x];
                row[x] = (p & 0xFF000000u) | std::uint32_t(tr[(p >> 16) & 0xFF]) << 16 |
                         std::uint32_t(tg[(p >> 8) & 0xFF]) << 8 | tb[p & 0xFF];
            }
        }
    });
}

// Each pixel's colour scaled by gain[luma] / 4096, so the luma follows a curve and the hue stays.
void ApplyLumaGain(CImageBuffer& image, const std::array<int, 256>& gain) {
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = image.GetRow(y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = row[x];
                const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
                const int k = gain[LumaOf(b, g, r)];
                const int nb = std::min((b * k + 2048) >> 12, 255);
                const int ng = std::min((g * k + 2048) >> 12, 255);
                const int nr = std::min((r * k + 2048) >> 12, 255);
                row[x] =
                    (p & 0xFF000000u) | std::uint32_t(nr) << 16 | std::uint32_t(ng) << 8 | std::uint32_t(nb);
            }
        }
    });
}

// The gains that move luma L (0..1) to curve(L).
template <class Curve>
std::array<int, 256> LumaGains(Curve&& curve) {
    std::array<int, 256> gain{};
    gain[0] = 4096;
    for (int v = 1; v < 256; ++v) {
        const double l = v / 255.0;
        gain[v] = static_cast<int>(std::lround(4096.0 * std::clamp(curve(l), 0.0, 1.0) / l));
    }
    return gain;
}

// The strengths of the three-step adjustments: x 0 is the light one, 1 the strong one.
double Strength(float x) {
    return 0.35 + 0.65 * std::clamp(double(x), 0.0, 1.0);
}

// Fill light: the shadows and lower midtones lifted along the luma, the colours' hue kept.
bool FillLight(CImageBuffer& image, float x) {
    if (!image.IsValid())
        return Empty("fill light");
    const double s = Strength(x);
    ApplyLumaGain(image, LumaGains([s](double l) { return l + s * 1.0 * l * (1 - l) * (1 - l); }));
    return true;
}

// Highlight recovery: the bright tones pulled down along the luma, white itself kept.
bool RecoverHighlights(CImageBuffer& image, float x) {
    if (!image.IsValid())
        return Empty("highlight recovery");
    const double s = Strength(x);
    ApplyLumaGain(image, LumaGains([s](double l) { return l - s * 1.5 * l * l * l * (1 - l); }));
    return true;
}

// Brightness in steps: the tone curve 1 - (1 - v)^(1 + d / 200) up, v^(1 + d / 200) down; black and white
// kept.
bool BrightnessStep(CImageBuffer& image, int amount, bool up) {
    if (!image.IsValid())
        return Empty("brightness step");
    if (amount <= 0)
        return true;
    const double e = 1.0 + std::min(amount, 400) / 200.0;
    Table t;
    for (int v = 0; v < 256; ++v) {
        const double n = v / 255.0;
        t[v] = Round(255.0 * (up ? 1.0 - std::pow(1.0 - n, e) : std::pow(n, e)));
    }
    ApplyTables(image, t, t, t);
    return true;
}

// Colour grade: the shadows toned towards teal and the highlights towards orange, at 40, 70 and 100 %.
bool ColourGrade(CImageBuffer& image, int level) {
    if (!image.IsValid())
        return Empty("colour grade");
    if (level < 0)
        return true;
    static constexpr double kShares[] = {0.4, 0.7, 1.0};
    const double s = kShares[std::min(level, 2)];
    // Levels added at black (teal) and at white (orange), in blue, green, red order, fading to the middle.
    static constexpr double kShadow[] = {18, 5, -20};
    static constexpr double kLight[] = {-22, 4, 20};
    std::array<std::array<int, 3>, 256> add{};
    for (int v = 0; v < 256; ++v) {
        const double l = v / 255.0, dark = (1 - l) * (1 - l) * l * 4, light = l * l * (1 - l) * 4;
        for (int c = 0; c < 3; ++c)
            add[v][c] = static_cast<int>(std::lround(s * (kShadow[c] * dark + kLight[c] * light)));
    }
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = image.GetRow(y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = row[x];
                const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
                const auto& a = add[LumaOf(b, g, r)];
                const int nb = std::clamp(b + a[0], 0, 255);
                const int ng = std::clamp(g + a[1], 0, 255);
                const int nr = std::clamp(r + a[2], 0, 255);
                row[x] =
                    (p & 0xFF000000u) | std::uint32_t(nr) << 16 | std::uint32_t(ng) << 8 | std::uint32_t(nb);
            }
        }
    });
    return true;
}

// Warm-cool shift: red scaled by 1 + a / 1000 and blue by 1 - a / 1000 (a below 0 cooler, above 0 warmer).
bool WarmCoolShift(CImageBuffer& image, int amount) {
    if (!image.IsValid())
        return Empty("warm-cool shift");
    amount = std::clamp(amount, -500, 500);
    if (amount == 0)
        return true;
    Table tb, tg, tr;
    for (int v = 0; v < 256; ++v) {
        tb[v] = Round(v * (1.0 - amount / 1000.0));
        tg[v] = static_cast<std::uint8_t>(v);
        tr[v] = Round(v * (1.0 + amount / 1000.0));
    }
    ApplyTables(image, tb, tg, tr);
    return true;
}

// Clarity: the luma's detail above a broad blur (sigma n / 200 of the shorter side) raised by 40 %, held
// softly below 40 levels so edges gain no halos.
bool Clarity(CImageBuffer& image, int level) {
    if (!image.IsValid())
        return Empty("clarity");
    if (level <= 0)
        return true;
    level = std::min(level, 10);
    const int w = image.GetWidth(), h = image.GetHeight();
    const double sigma = std::max(2.0, std::min(w, h) * level / 200.0);
    CImageBuffer blurred(image);
    if (!blurred.IsValid())
        return Fail("clarity", "out of memory", "");
    GaussianBlurImage(blurred, sigma, true);
    // The added levels for each detail -255..255: 0.4 d, rolled off towards +-40.
    std::array<int, 511> boost{};
    for (int d = -255; d <= 255; ++d)
        boost[d + 255] = static_cast<int>(std::lround(40.0 * std::tanh(0.4 * d / 40.0)));
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = image.GetRow(y);
            const std::uint32_t* soft = blurred.GetRow(y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = row[x], q = soft[x];
                const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
                const int d = LumaOf(b, g, r) - LumaOf(q & 0xFF, (q >> 8) & 0xFF, (q >> 16) & 0xFF);
                const int a = boost[d + 255];
                row[x] = (p & 0xFF000000u) | std::uint32_t(std::clamp(r + a, 0, 255)) << 16 |
                         std::uint32_t(std::clamp(g + a, 0, 255)) << 8 |
                         std::uint32_t(std::clamp(b + a, 0, 255));
            }
        }
    });
    return true;
}

}  // namespace
}  // namespace imaging::ops

bool CImageBuffer::StrengthA(float amount) {
    return imaging::ops::FillLight(*this, amount);
}

bool CImageBuffer::StrengthB(float amount) {
    return imaging::ops::RecoverHighlights(*this, amount);
}

bool CImageBuffer::StepAmount(int amount, bool up) {
    return imaging::ops::BrightnessStep(*this, amount, up);
}

bool CImageBuffer::GradeLevel(int level) {
    return imaging::ops::ColourGrade(*this, level);
}

bool CImageBuffer::Shift(int amount, int) {
    return imaging::ops::WarmCoolShift(*this, amount);
}

bool CImageBuffer::LevelStep(int level) {
    return imaging::ops::Clarity(*this, level);
}
