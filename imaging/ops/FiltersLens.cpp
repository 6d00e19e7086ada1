// Lens looks of the two-slider filters: a vignette and a tilt-shift miniature.
#include <algorithm>
#include <cmath>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

inline float SmoothStep(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

// Vignette: the picture darkened towards its corners on an ellipse that fits it, by `percent` at the corners
// and not at all within a quarter of the way out from the centre.
bool Vignette(CImageBuffer& image, int percent) {
    if (!image.IsValid())
        return Fail("vignette", "empty picture", "");
    if (percent <= 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    const float strength = std::min(percent, 100) / 100.0f;
    const float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
    const float ix = 1.0f / std::max(cx, 0.5f), iy = 1.0f / std::max(cy, 0.5f);
    ParallelRows(h, w * 2, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const float dy = (y - cy) * iy;
            for (int x = 0; x < w; ++x) {
                const float dx = (x - cx) * ix;
                const float rho = std::sqrt((dx * dx + dy * dy) * 0.5f);
                const float shade = 1.0f - strength * SmoothStep(0.25f, 1.0f, rho);
                for (int c = 0; c < 3; ++c)
                    px[x * 4 + c] = ToByte(px[x * 4 + c] * shade);
            }
        }
    });
    return true;
}

// Tilt-shift: a sharp horizontal band of `band` percent of the height across the middle, the picture blurring
// above and below it over a fifth of the height, up to a Gaussian of (blur - 1) x 0.75 pixels.
bool TiltShift(CImageBuffer& image, int band, int blur) {
    if (!image.IsValid())
        return Fail("tilt-shift", "empty picture", "");
    if (blur <= 1)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    CImageBuffer blurred = image;
    if (!blurred.IsValid())
        return false;
    RowProgress progress(BlurProgressUnits(image) + h);
    GaussianBlurImage(blurred, (blur - 1) * 0.75, true, &progress);
    const float cy = (h - 1) * 0.5f;
    const float half = std::clamp(band, 0, 100) / 100.0f * h * 0.5f;
    const float ramp = std::max(1.0f, h * 0.2f);
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const float t = SmoothStep(0.0f, 1.0f, (std::fabs(y - cy) - half) / ramp);
            if (t <= 0)
                continue;
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* b = reinterpret_cast<const std::uint8_t*>(blurred.GetRow(y));
            for (int i = 0; i < w * 4; ++i) {
                if ((i & 3) != 3)
                    px[i] = ToByte(px[i] + t * (float(b[i]) - px[i]));
            }
        }
        progress.Add(last - first);
    });
    return true;
}

}  // namespace imaging::ops

bool CImageBuffer::Filter61(int value) {
    return imaging::ops::Vignette(*this, std::clamp(value, 0, 60));
}

bool CImageBuffer::Filter62(int first, int second) {
    return imaging::ops::TiltShift(*this, std::clamp(first, 1, 50), std::min(second, 50));
}
