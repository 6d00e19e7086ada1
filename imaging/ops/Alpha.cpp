// Premultiplying, unpremultiplying and flattening alpha.
#include <algorithm>

#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

// Converts pixels in place between straight and alpha-scaled colour, or blends them over a solid
// background, with rows shared out in parallel. Nothing here records which form a picture is in,
// so the caller must keep track: scaling twice darkens translucent pixels, and FlattenOnto expects
// straight colour because it multiplies by alpha itself. Rounding to bytes makes the round trip
// lossy at low alpha.
void Premultiply(CImageBuffer& image) {
    ParallelRows(image.GetHeight(), image.GetWidth(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* p = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
                const int a = p[3];
                if (a == 255)
                    continue;
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
            }
        }
    });
}

void Unpremultiply(CImageBuffer& image) {
    ParallelRows(image.GetHeight(), image.GetWidth(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* p = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
                const int a = p[3];
                if (a == 255)
                    continue;
                // Alpha 0 would divide by zero below, and no colour can be recovered from it.
                if (a == 0) {
                    p[0] = p[1] = p[2] = 0;
                    continue;
                }
                // Adding a / 2 rounds to nearest; the cap catches colour above its alpha, as 100
                // at alpha 50 gives 510, stored as 255.
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
            }
        }
    });
}

void FlattenOnto(CImageBuffer& image, std::uint32_t rgb) {
    // Blue first, to match the pixel's byte order.
    const int back[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
    ParallelRows(image.GetHeight(), image.GetWidth(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* p = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
                const int a = p[3];
                if (a != 255) {
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<std::uint8_t>((p[c] * a + back[c] * (255 - a) + 127) / 255);
                }
                p[3] = 255;
            }
        }
    });
}

}  // namespace imaging::ops
