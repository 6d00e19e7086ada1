// Rotation by any angle: each target pixel samples the source at its turned position (bilinear or
// Catmull-Rom), with the uncovered corners filled by a colour, the nearest edge, a mirror image or a repeat
// of the picture.
#include <algorithm>
#include <cmath>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

int Wrap(int i, int n, CornerFill fill) {
    if (i >= 0 && i < n)
        return i;
    switch (fill) {
        case CornerFill::Tile: {
            const int m = i % n;
            return m < 0 ? m + n : m;
        }
        case CornerFill::Mirror: {
            const int period = 2 * n;
            int m = i % period;
            if (m < 0)
                m += period;
            return m < n ? m : period - 1 - m;
        }
        default:
            return std::clamp(i, 0, n - 1);
    }
}

float CubicWeight(float x) {
    x = std::fabs(x);
    if (x < 1)
        return (1.5f * x - 2.5f) * x * x + 1;
    if (x < 2)
        return ((-0.5f * x + 2.5f) * x - 4) * x + 2;
    return 0;
}

struct Sampler {
    const CImageBuffer& image;
    CornerFill fill;
    bool bicubic;

    // Premultiplied B, G, R, A at a source position in pixel-centre coordinates.
    void Sample(float sx, float sy, float out[4]) const {
        const int w = image.GetWidth(), h = image.GetHeight();
        const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
        const float fx = sx - x0, fy = sy - y0;
        out[0] = out[1] = out[2] = out[3] = 0;
        if (!bicubic) {
            const float wx[2] = {1 - fx, fx}, wy[2] = {1 - fy, fy};
            for (int j = 0; j < 2; ++j) {
                const std::uint32_t* row = image.GetRow(Wrap(y0 + j, h, fill));
                for (int i = 0; i < 2; ++i)
                    Add(row[Wrap(x0 + i, w, fill)], wx[i] * wy[j], out);
            }
            return;
        }
        float wx[4], wy[4];
        for (int i = 0; i < 4; ++i) {
            wx[i] = CubicWeight(fx - (i - 1));
            wy[i] = CubicWeight(fy - (i - 1));
        }
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t* row = image.GetRow(Wrap(y0 + j - 1, h, fill));
            for (int i = 0; i < 4; ++i)
                Add(row[Wrap(x0 + i - 1, w, fill)], wx[i] * wy[j], out);
        }
    }

    static void Add(std::uint32_t p, float weight, float out[4]) {
        const float a = float(p >> 24) * weight;
        out[0] += float(p & 0xFF) * a;
        out[1] += float((p >> 8) & 0xFF) * a;
        out[2] += float((p >> 16) & 0xFF) * a;
        out[3] += a;
    }
};

std::uint32_t Pack(const float premultiplied[4]) {
    const float a = std::clamp(premultiplied[3], 0.0f, 255.0f);
    if (a < 0.5f)
        return 0;
    std::uint32_t c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<std::uint32_t>(std::clamp(premultiplied[k] / a + 0.5f, 0.0f, 255.0f));
    return (static_cast<std::uint32_t>(a + 0.5f) << 24) | (c[2] << 16) | (c[1] << 8) | c[0];
}

}  // namespace

bool RotateImage(CImageBuffer& image, const RotateParams& p) {
    if (!image.IsValid())
        return Fail("rotate", "empty picture", "");
    double degrees = std::fmod(p.degrees, 360.0);
    if (degrees < 0)
        degrees += 360;
    // Exact quarter turns keep every pixel.
    if (degrees == 0)
        return true;
    if (!p.keepSize || image.GetWidth() == image.GetHeight()) {
        if (degrees == 90)
            return TurnImage(image, Turn::Rotate90);
        if (degrees == 270)
            return TurnImage(image, Turn::Rotate270);
    }
    if (degrees == 180)
        return TurnImage(image, Turn::Rotate180);

    const double radians = degrees * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const int w = image.GetWidth(), h = image.GetHeight();
    int outWidth = w, outHeight = h;
    if (!p.keepSize) {
        outWidth = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6));
        outHeight = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6));
    }
    if (!IsImageSizeAllowed(outWidth, outHeight))
        return Fail("rotate", "the turned picture is too large", "");
    CImageBuffer target;
    if (!target.CreateUninitialized(outWidth, outHeight))
        return false;

    const Sampler sampler{image, p.fill, p.bicubic};
    const bool colourFill = p.fill == CornerFill::Colour;
    const float fillA = float(p.colour >> 24);
    const float fill[4] = {float(p.colour & 0xFF) * fillA, float((p.colour >> 8) & 0xFF) * fillA,
                           float((p.colour >> 16) & 0xFF) * fillA, fillA};
    const double cxOut = outWidth / 2.0, cyOut = outHeight / 2.0, cxIn = w / 2.0, cyIn = h / 2.0;
    ParallelRows(outHeight, std::int64_t(outWidth) * (p.bicubic ? 16 : 4), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = target.GetRow(y);
            const double dy = y + 0.5 - cyOut;
            for (int x = 0; x < outWidth; ++x) {
                const double dx = x + 0.5 - cxOut;
                // Source position of this pixel's centre, in edge coordinates (0..w).
                const double u = c * dx + s * dy + cxIn;
                const double v = -s * dx + c * dy + cyIn;
                float colour[4];
                if (colourFill) {
                    const double coverX = std::clamp(std::min(u, w - u) + 0.5, 0.0, 1.0);
                    const double coverY = std::clamp(std::min(v, h - v) + 0.5, 0.0, 1.0);
                    double cover = coverX * coverY;
                    if (!p.antialias)
                        cover = cover >= 0.5 ? 1 : 0;
                    if (cover <= 0) {
                        row[x] = p.colour;
                        continue;
                    }
                    sampler.Sample(float(u - 0.5), float(v - 0.5), colour);
                    if (cover < 1) {
                        for (int k = 0; k < 4; ++k)
                            colour[k] = float(colour[k] * cover + fill[k] * (1 - cover));
                    }
                } else {
                    sampler.Sample(float(u - 0.5), float(v - 0.5), colour);
                }
                row[x] = Pack(colour);
            }
        }
    });
    image.Swap(target);
    return true;
}

}  // namespace imaging::ops
