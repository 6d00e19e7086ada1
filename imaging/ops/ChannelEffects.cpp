// Detail and glow effects of the preset, channel and centre-weighted dialogs: the two-factor sharpening
// (ApplyTwoFactors), the glow, mist and dark-glow kinds of ApplyChannelOp, and the named colour steps.
#include <algorithm>
#include <cmath>
#include <string>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/PresetTables.h"
#include "imaging/Progress.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

// A two-factor radius of 1 is a blur of this many pixels; a channel strength of 1 likewise.
constexpr double kTwoFactorRadiusUnit = 2.0;
constexpr double kChannelRadiusUnit = 3.0;
// Mode 2 holds the added detail softly below this many levels, so edges get no bright or dark halo.
constexpr float kHaloLimit = 48.0f;

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

inline float Luma(const std::uint8_t* p) {
    return 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
}

// A copy of the picture blurred by sigma pixels, counting its rows on progress.
bool BlurredCopy(const CImageBuffer& image, double sigma, CImageBuffer& out, RowProgress& progress) {
    if (!out.CopyFrom(image))
        return Fail("channel effect", "out of memory", "");
    return GaussianBlurImage(out, sigma, true, &progress);
}

}  // namespace

// Sharpening by the detail above a Gaussian of radius x 2 pixels, raised by amount: mode 0 on each colour
// channel, mode 1 on the luma only (colours stay clean), mode 2 on the luma with the detail held softly
// below kHaloLimit levels (local contrast without halos).
bool TwoFactorDetail(CImageBuffer& image, float amount, float radius, int mode) {
    if (!image.IsValid())
        return Fail("two-factor detail", "empty picture", "");
    if (mode < 0 || mode > 2)
        return Fail("two-factor detail", "unknown mode", std::to_string(mode));
    amount = std::min(amount, 10.0f);
    radius = std::min(radius, 50.0f);
    if (!(amount > 0) || !(radius > 0))
        return true;
    RowProgress progress(BlurProgressUnits(image) + image.GetHeight());
    CImageBuffer blurred;
    if (!BlurredCopy(image, radius * kTwoFactorRadiusUnit, blurred, progress))
        return false;
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w * 2, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* b = reinterpret_cast<const std::uint8_t*>(blurred.GetRow(y));
            for (int x = 0; x < w; ++x, px += 4, b += 4) {
                if (mode == 0) {
                    for (int c = 0; c < 3; ++c)
                        px[c] = ToByte(px[c] + amount * (float(px[c]) - b[c]));
                    continue;
                }
                float d = amount * (Luma(px) - Luma(b));
                if (mode == 2)
                    d = d / (1.0f + std::fabs(d) / kHaloLimit);
                for (int c = 0; c < 3; ++c)
                    px[c] = ToByte(px[c] + d);
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// The blur of the picture (strength x 3 pixels) as a layer over it, at amount percent:
// glow: the layer darkened to brightness percent and screened on (bright parts shine into their
// surroundings); mist: the picture moved brightness percent of the way to the layer, then amount percent
// of the way (at most half) towards white; dark glow: the layer's shadows at brightness percent, multiplied
// on (dark parts spread). Glow and dark glow at amount 0, and mist at brightness and amount 0, change
// nothing.
bool ChannelGlow(CImageBuffer& image, int kind, int brightness, float strength, int amount) {
    if (!image.IsValid())
        return Fail("channel effect", "empty picture", "");
    if (kind != kChannelGlow && kind != kChannelMist && kind != kChannelDarkGlow)
        return Fail("channel effect", "unknown kind", std::to_string(kind));
    const float level = std::clamp(brightness, 0, 100) / 100.0f;
    const float share = std::clamp(amount, 0, 100) / 100.0f;
    if (share <= 0 && (kind != kChannelMist || level <= 0))
        return true;
    const double sigma = std::clamp(double(strength), 0.0, 40.0) * kChannelRadiusUnit;
    RowProgress progress(BlurProgressUnits(image) + image.GetHeight());
    CImageBuffer layer;
    if (!BlurredCopy(image, sigma, layer, progress))
        return false;
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w * 3, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* l = reinterpret_cast<const std::uint8_t*>(layer.GetRow(y));
            for (int i = 0; i < w * 4; ++i) {
                if ((i & 3) == 3)
                    continue;
                const float p = px[i], q = l[i];
                float v;
                if (kind == kChannelGlow) {
                    const float glow = q * level;
                    v = p + share * (255.0f - (255.0f - p) * (255.0f - glow) / 255.0f - p);
                } else if (kind == kChannelMist) {
                    const float soft = p + level * (q - p);
                    v = soft + 0.5f * share * (255.0f - soft);
                } else {
                    const float shade = 255.0f - (255.0f - q) * level;
                    v = p + share * (p * shade / 255.0f - p);
                }
                px[i] = ToByte(v);
            }
        }
        progress.Add(last - first);
    });
    return true;
}

}  // namespace imaging::ops

bool CImageBuffer::ApplyTwoFactors(float amount, float radius, int mode) {
    return imaging::ops::TwoFactorDetail(*this, amount, radius, mode);
}

bool CImageBuffer::ApplyChannelOp(int kind, int value, float strength, int amount) {
    return imaging::ops::ChannelGlow(*this, kind, value, strength, amount);
}
