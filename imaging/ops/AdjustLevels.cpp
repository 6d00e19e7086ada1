// The adjustments that map each colour channel through a table: the automatic levels and contrast (with the
// automatic colour strength beside them), gamma, exposure, brightness and contrast, channel offsets, the
// three colour balances and the curves.
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

using Table = std::array<std::uint8_t, 256>;
// Tables of blue, green and red, in the pixels' byte order.
using Tables = std::array<Table, 3>;

// The share of pixels the automatic stretches let go dark or light at each end.
constexpr double kClipShare = 0.005;
// The automatic stretches widen a narrower range about its middle so that no level gains more than this.
constexpr int kMaxStretchGain = 8;
// The automatic colour strength aims the picture's mean chroma (max - min of a pixel) at kTargetChroma, with
// a gain held within kMinColourGain .. kMaxColourGain.
constexpr double kTargetChroma = 64.0;
constexpr double kMinColourGain = 1.15;
constexpr double kMaxColourGain = 2.0;

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

std::uint8_t Round(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

Table Identity() {
    Table t;
    for (int v = 0; v < 256; ++v)
        t[v] = static_cast<std::uint8_t>(v);
    return t;
}

bool IsIdentity(const Table& t) {
    return t == Identity();
}

template <class F>
Table MakeTable(F&& f) {
    Table t;
    for (int v = 0; v < 256; ++v)
        t[v] = Round(f(double(v)));
    return t;
}

// The picture's colour bytes through the three tables, alpha kept; a pixel is one 32-bit load and store.
void ApplyTables(CImageBuffer& image, const Tables& t) {
    if (IsIdentity(t[0]) && IsIdentity(t[1]) && IsIdentity(t[2]))
        return;
    const int w = image.GetWidth();
    const std::uint8_t* tb = t[0].data();
    const std::uint8_t* tg = t[1].data();
    const std::uint8_t* tr = t[2].data();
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

void ApplyTable(CImageBuffer& image, const Table& t) {
    ApplyTables(image, {t, t, t});
}

// Histograms of blue, green, red and luma, counted row-parallel (integer sums, so the same in any order).
struct Histograms {
    std::array<std::array<std::int64_t, 256>, 4> counts{};
    std::int64_t pixels = 0;
    double chromaSum = 0;
};

Histograms Count(const CImageBuffer& image) {
    Histograms all;
    std::mutex lock;
    const int w = image.GetWidth();
    std::int64_t chroma = 0;
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        std::array<std::array<std::int64_t, 256>, 4> local{};
        std::int64_t localChroma = 0;
        for (int y = first; y < last; ++y) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4) {
                ++local[0][px[0]];
                ++local[1][px[1]];
                ++local[2][px[2]];
                ++local[3][LumaOf(px[0], px[1], px[2])];
                localChroma += std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]});
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        for (int c = 0; c < 4; ++c) {
            for (int v = 0; v < 256; ++v)
                all.counts[c][v] += local[c][v];
        }
        chroma += localChroma;
    });
    all.pixels = std::int64_t(w) * image.GetHeight();
    all.chromaSum = double(chroma);
    return all;
}

// The stretch of one histogram's range (less kClipShare at each end) onto 0..255, mixed with the levels as
// they are by share 0..1.
Table Stretch(const std::array<std::int64_t, 256>& counts, std::int64_t pixels, double share) {
    const std::int64_t clip = std::int64_t(pixels * kClipShare);
    int lo = 0, hi = 255;
    for (std::int64_t sum = 0; lo < 255 && (sum += counts[lo]) <= clip;)
        ++lo;
    for (std::int64_t sum = 0; hi > 0 && (sum += counts[hi]) <= clip;)
        --hi;
    if (hi <= lo)
        return Identity();
    double low = lo, high = hi;
    if (high - low < 255.0 / kMaxStretchGain) {
        const double mid = (low + high) / 2, half = 255.0 / kMaxStretchGain / 2;
        low = std::max(0.0, mid - half);
        high = std::min(255.0, low + 2 * half);
        low = high - 2 * half;
    }
    return MakeTable([&](double v) { return v + share * ((v - low) * 255 / (high - low) - v); });
}

// One step of an automatic adjustment, measured on the picture it is given.
struct AutoStep {
    bool tables = false;  // else a colour gain
    Tables t;
    double gain = 1;
};

AutoStep Measure(int kind, int amount, const Histograms& h) {
    AutoStep step;
    const double share = std::clamp(amount, 0, 100) / 100.0;
    if (kind == 2) {  // contrast: the luma's range, one table for the three channels
        step.tables = true;
        const Table t = Stretch(h.counts[3], h.pixels, share);
        step.t = {t, t, t};
    } else if (kind == 3) {  // levels: each channel's own range, which also takes out a colour cast
        step.tables = true;
        for (int c = 0; c < 3; ++c)
            step.t[c] = Stretch(h.counts[c], h.pixels, share);
    } else {  // colour strength
        const double mean = h.pixels > 0 ? h.chromaSum / h.pixels : 0;
        const double full =
            mean > 0 ? std::clamp(kTargetChroma / mean, kMinColourGain, kMaxColourGain) : kMaxColourGain;
        step.gain = 1 + (full - 1) * share;
    }
    return step;
}

// Moves a pixel's colour away from its luma by gain; where a channel would leave 0..255, the whole move is
// shortened so that the hue stays.
inline void StrengthenColour(std::uint8_t* px, double gain) {
    const double l = LumaOf(px[0], px[1], px[2]);
    double d[3], k = gain;
    for (int c = 0; c < 3; ++c) {
        d[c] = px[c] - l;
        const double v = l + d[c] * k;
        if (v > 255)
            k = std::min(k, (255 - l) / d[c]);
        else if (v < 0)
            k = std::min(k, -l / d[c]);
    }
    for (int c = 0; c < 3; ++c)
        px[c] = Round(l + d[c] * k);
}

// The steps in order, one pass over the picture.
void ApplySteps(CImageBuffer& image, const std::vector<AutoStep>& steps) {
    if (steps.size() == 1 && steps[0].tables) {
        ApplyTables(image, steps[0].t);
        return;
    }
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w * 4, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4) {
                for (const AutoStep& s : steps) {
                    if (s.tables) {
                        for (int c = 0; c < 3; ++c)
                            px[c] = s.t[c][px[c]];
                    } else if (s.gain != 1) {
                        StrengthenColour(px, s.gain);
                    }
                }
            }
        }
    });
}

bool KnownKind(int kind) {
    return kind >= 2 && kind <= 4;
}

// sRGB levels to linear light and back, on 0..1.
double ToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double FromLinear(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

bool BadFactor(const char* what, float factor) {
    if (!std::isfinite(factor) || factor <= 0)
        return !Fail(what, "the factor is not a positive number", "");
    return false;
}

}  // namespace

}  // namespace imaging::ops

using namespace imaging::ops;

bool CImageBuffer::Adjust(int kind, int amount, int) {
    if (!IsValid())
        return Empty("adjust");
    if (!KnownKind(kind))
        return imaging::Fail("adjust", "unknown kind", "");
    if (amount <= 0)
        return true;
    ApplySteps(*this, {Measure(kind, amount, Count(*this))});
    return true;
}

bool CImageBuffer::AdjustMulti(int count, const int* kinds, const int* amounts) {
    if (!IsValid())
        return Empty("adjust");
    if (count < 1 || count > 3 || !kinds || !amounts)
        return imaging::Fail("adjust", "one to three adjustments expected", "");
    for (int i = 0; i < count; ++i) {
        if (!KnownKind(kinds[i]))
            return imaging::Fail("adjust", "unknown kind", "");
    }
    // Every step is measured on the picture as it came, so the steps do not undo one another's stretches.
    const Histograms h = Count(*this);
    std::vector<AutoStep> steps;
    for (int i = 0; i < count; ++i) {
        if (amounts[i] > 0)
            steps.push_back(Measure(kinds[i], amounts[i], h));
    }
    if (!steps.empty())
        ApplySteps(*this, steps);
    return true;
}

bool CImageBuffer::ApplyFirstFactor(float factor) {
    if (!IsValid())
        return Empty("gamma");
    if (BadFactor("gamma", factor))
        return false;
    if (factor == 1.0f)
        return true;
    const double g = 1.0 / std::clamp(double(factor), 0.05, 20.0);
    ApplyTable(*this, MakeTable([&](double v) { return 255 * std::pow(v / 255, g); }));
    return true;
}

bool CImageBuffer::ApplyFactor(float factor) {
    if (!IsValid())
        return Empty("exposure");
    if (BadFactor("exposure", factor))
        return false;
    if (factor == 1.0f)
        return true;
    const double f = std::clamp(double(factor), 0.01, 100.0);
    ApplyTable(*this,
               MakeTable([&](double v) { return 255 * FromLinear(std::min(1.0, ToLinear(v / 255) * f)); }));
    return true;
}

bool CImageBuffer::ApplyPair(int a, int b) {
    if (!IsValid())
        return Empty("brightness and contrast");
    a = std::clamp(a, -100, 100);
    b = std::clamp(b, -100, 100);
    if (a == 0 && b == 0)
        return true;
    // Contrast is a slope about mid grey from 1/4 to 4; brightness moves every level by up to half the scale.
    const double slope = std::pow(4.0, b / 100.0), shift = a * 1.275;
    ApplyTable(*this, MakeTable([&](double v) { return (v - 127.5) * slope + 127.5 + shift; }));
    return true;
}

bool CImageBuffer::OffsetChannels(int s1, int s2, int s3, int s4, int) {
    if (!IsValid())
        return Empty("channel offset");
    const int all = std::clamp(s4, -255, 255);
    const int red = std::clamp(s1, -255, 255) + all, green = std::clamp(s2, -255, 255) + all,
              blue = std::clamp(s3, -255, 255) + all;
    if (red == 0 && green == 0 && blue == 0)
        return true;
    const auto offset = [](int d) { return MakeTable([d](double v) { return v + d; }); };
    ApplyTables(*this, {offset(blue), offset(green), offset(red)});
    return true;
}

bool CImageBuffer::BalanceColors(int a, int b, int c) {
    if (!IsValid())
        return Empty("colour balance");
    a = std::clamp(a, -255, 255);
    b = std::clamp(b, -255, 255);
    c = std::clamp(c, -255, 255);
    if (a == 0 && b == 0 && c == 0)
        return true;
    // Each balance moves the midtones of its channel by up to half the scale and leaves black and white be:
    // cyan to red on red, magenta to green on green, yellow to blue on blue.
    const auto balance = [](int s) {
        return MakeTable([s](double v) { return v + s * 2.0 * v * (255 - v) / (255.0 * 255.0); });
    };
    ApplyTables(*this, {balance(c), balance(b), balance(a)});
    return true;
}

bool CImageBuffer::ApplyCurves(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
    if (!IsValid())
        return Empty("curves");
    const auto table = [](const std::uint8_t* t) {
        Table out = Identity();
        if (t)
            std::copy(t, t + 256, out.begin());
        return out;
    };
    ApplyTables(*this, {table(blue), table(green), table(red)});
    return true;
}
