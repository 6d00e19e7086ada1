// Artistic filters of the two-slider dialogs: mosaic, emboss, posterize, pencil sketch, oil paint and
// watercolour.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/Progress.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

constexpr int kBandRows = 48;

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

// The luma of every pixel, row after row.
std::vector<std::uint8_t> LumaPlane(const CImageBuffer& image) {
    const int w = image.GetWidth();
    std::vector<std::uint8_t> plane(std::size_t(w) * image.GetHeight());
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
            std::uint8_t* out = plane.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                out[x] = std::uint8_t(LumaOf(px[x * 4], px[x * 4 + 1], px[x * 4 + 2]));
        }
    });
    return plane;
}

}  // namespace

// Mosaic: square cells from the top left corner, each in the mean colour of its pixels (the cells cut by the
// right and bottom edges average what they hold).
bool Mosaic(CImageBuffer& image, int cell) {
    if (!image.IsValid())
        return Empty("mosaic");
    if (cell <= 1)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    const int cellRows = (h + cell - 1) / cell;
    ParallelRows(cellRows, std::int64_t(w) * cell, [&](int first, int last) {
        for (int cy = first; cy < last; ++cy) {
            const int y0 = cy * cell, y1 = std::min(h, y0 + cell);
            for (int x0 = 0; x0 < w; x0 += cell) {
                const int x1 = std::min(w, x0 + cell);
                std::uint64_t sum[3] = {0, 0, 0};
                for (int y = y0; y < y1; ++y) {
                    const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y));
                    for (int x = x0; x < x1; ++x)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += px[x * 4 + c];
                }
                const std::uint64_t n = std::uint64_t(x1 - x0) * (y1 - y0);
                std::uint8_t mean[3];
                for (int c = 0; c < 3; ++c)
                    mean[c] = std::uint8_t((sum[c] + n / 2) / n);
                for (int y = y0; y < y1; ++y) {
                    auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
                    for (int x = x0; x < x1; ++x)
                        std::memcpy(px + x * 4, mean, 3);
                }
            }
        }
    });
    return true;
}

// Emboss: the slope of the luma towards a light from the top left, on a grey of 128 + 6 per step of shift,
// raised `depth` times; colour keeps `colour` (0..1) of each pixel's own difference from its luma.
bool Emboss(CImageBuffer& image, float colour, int depth, int shift) {
    if (!image.IsValid())
        return Empty("emboss");
    const int w = image.GetWidth(), h = image.GetHeight();
    const std::vector<std::uint8_t> luma = LumaPlane(image);
    const float gain = float(std::clamp(depth, 1, 3));
    const float grey = 128.0f + 6.0f * std::clamp(shift, -10, 10);
    const float keep = std::clamp(colour, 0.0f, 1.0f);
    const auto at = [&](int x, int y) {
        return float(luma[std::size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]);
    };
    ParallelRows(h, std::int64_t(w) * 8, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x) {
                const float slope = at(x + 1, y + 1) - at(x - 1, y - 1) +
                                    0.5f * (at(x + 1, y) - at(x - 1, y) + at(x, y + 1) - at(x, y - 1));
                const float base = grey + gain * slope;
                const float l = at(x, y);
                for (int c = 0; c < 3; ++c)
                    px[x * 4 + c] = ToByte(base + keep * (px[x * 4 + c] - l));
            }
        }
    });
    return true;
}

// Posterize: each colour channel cut into `levels` equal bands, each band shown at its middle level (so the
// bands of 3 are 42, 127 and 213: no channel is pushed to pure black or white).
bool Posterize(CImageBuffer& image, int levels) {
    if (!image.IsValid())
        return Empty("posterize");
    levels = std::max(levels, 2);
    if (levels >= 256)
        return true;
    std::array<std::uint8_t, 256> table;
    // The lower half rounded down and the upper half mirrored from it, so the levels are symmetric.
    const auto lower = [levels](int band) { return ((2 * band + 1) * 255 + levels - 1) / (2 * levels); };
    for (int v = 0; v < 256; ++v) {
        const int band = v * levels / 256;
        table[v] = std::uint8_t(2 * band < levels ? lower(band) : 255 - lower(levels - 1 - band));
    }
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x) {
                px[x * 4] = table[px[x * 4]];
                px[x * 4 + 1] = table[px[x * 4 + 1]];
                px[x * 4 + 2] = table[px[x * 4 + 2]];
            }
        }
    });
    return true;
}

// Pencil sketch: the luma divided by its own blur (a colour dodge of the inverted blur), so flat areas turn
// to white paper and edges to strokes, darkened by a cube curve and shaded a little by the luma. The stroke
// width follows the picture's size.
bool PencilSketch(CImageBuffer& image) {
    if (!image.IsValid())
        return Empty("pencil sketch");
    const int w = image.GetWidth(), h = image.GetHeight();
    const std::vector<std::uint8_t> luma = LumaPlane(image);
    CImageBuffer blurred(w, h);
    if (!blurred.IsValid())
        return false;
    RowProgress progress(BlurProgressUnits(image) + h);
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = blurred.GetRow(y);
            const std::uint8_t* l = luma.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                row[x] = 0xFF000000u | std::uint32_t(l[x]) * 0x010101u;
        }
    });
    GaussianBlurImage(blurred, std::clamp(std::min(w, h) / 300.0, 2.0, 8.0), true, &progress);
    ParallelRows(h, w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* b = reinterpret_cast<const std::uint8_t*>(blurred.GetRow(y));
            const std::uint8_t* l = luma.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                const float dodge = std::min(1.0f, float(l[x]) / std::max<float>(1.0f, b[x * 4]));
                const float tone = dodge * dodge * dodge * (0.7f + 0.3f * l[x] / 255.0f);
                const std::uint8_t v = ToByte(255.0f * tone);
                px[x * 4] = px[x * 4 + 1] = px[x * 4 + 2] = v;
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// Oil paint: over a square of the radius, the luma is sorted into 20 bins and each pixel takes the mean
// colour of the fullest bin, so areas of one tone merge into strokes. Histograms slide along each row.
bool OilPaint(CImageBuffer& image, int radius) {
    if (!image.IsValid())
        return Empty("oil paint");
    if (radius <= 0)
        return true;
    constexpr int kBins = 20;
    const int w = image.GetWidth(), h = image.GetHeight(), r = radius;
    const CImageBuffer source = image;
    RowProgress progress(h);
    ParallelRows(h, std::int64_t(w) * (2 * r + 1) * 8, [&](int first, int last) {
        std::vector<const std::uint8_t*> rows(2 * r + 1);
        for (int y = first; y < last; ++y) {
            for (int j = 0; j < 2 * r + 1; ++j)
                rows[j] =
                    reinterpret_cast<const std::uint8_t*>(source.GetRow(std::clamp(y - r + j, 0, h - 1)));
            std::array<int, kBins> count{};
            std::array<std::array<int, 3>, kBins> sum{};
            const auto column = [&](int x, int delta) {
                const int cx = std::clamp(x, 0, w - 1) * 4;
                for (const std::uint8_t* row : rows) {
                    const std::uint8_t* p = row + cx;
                    const int bin = LumaOf(p[0], p[1], p[2]) * kBins / 256;
                    count[bin] += delta;
                    sum[bin][0] += delta * p[0];
                    sum[bin][1] += delta * p[1];
                    sum[bin][2] += delta * p[2];
                }
            };
            for (int x = -r; x <= r; ++x)
                column(x, 1);
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x) {
                if (x > 0) {
                    column(x - r - 1, -1);
                    column(x + r, 1);
                }
                int best = 0;
                for (int b = 1; b < kBins; ++b)
                    if (count[b] > count[best])
                        best = b;
                for (int c = 0; c < 3; ++c)
                    px[x * 4 + c] = std::uint8_t((sum[best][c] + count[best] / 2) / count[best]);
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// Watercolour: a Kuwahara filter (each pixel takes the mean colour of the calmest of the four squares of the
// radius that meet at it), then pigment gathering at the edges: each pixel darkened by the luma slope around
// it. Column sums slide down each band of rows; the sums wrap at 32 bits, which their differences survive.
bool Watercolour(CImageBuffer& image, int radius) {
    if (!image.IsValid())
        return Empty("watercolour");
    if (radius <= 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight(), q = radius;
    const int padded = w + 2 * q;
    const float inv = 1.0f / float((q + 1) * (q + 1));
    const CImageBuffer source = image;
    RowProgress progress(2 * h);
    // Five values per pixel: B, G, R, luma, luma squared.
    const auto values = [&](int x, int y, std::uint32_t out[5]) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(source.GetRow(std::clamp(y, 0, h - 1))) +
                        std::clamp(x, 0, w - 1) * 4;
        const std::uint32_t l = std::uint32_t(LumaOf(p[0], p[1], p[2]));
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = l;
        out[4] = l * l;
    };
    ParallelRows((h + kBandRows - 1) / kBandRows, std::int64_t(kBandRows) * w * 20,
                 [&](int firstBand, int lastBand) {
                     const int first = firstBand * kBandRows, last = std::min(h, lastBand * kBandRows);
                     std::vector<std::uint32_t> up(std::size_t(padded) * 5, 0), down(up.size(), 0);
                     std::vector<std::uint32_t> preUp((std::size_t(padded) + 1) * 5), preDown(preUp.size());
                     std::uint32_t v[5], o[5];
                     for (int i = 0; i < padded; ++i) {
                         for (int j = 0; j <= q; ++j) {
                             values(i - q, first - j, v);
                             values(i - q, first + j, o);
                             for (int k = 0; k < 5; ++k) {
                                 up[i * 5 + k] += v[k];
                                 down[i * 5 + k] += o[k];
                             }
                         }
                     }
                     for (int y = first; y < last; ++y) {
                         if (y > first) {
                             for (int i = 0; i < padded; ++i) {
                                 values(i - q, y, v);
                                 values(i - q, y - q - 1, o);
                                 for (int k = 0; k < 5; ++k)
                                     up[i * 5 + k] += v[k] - o[k];
                                 values(i - q, y + q, v);
                                 values(i - q, y - 1, o);
                                 for (int k = 0; k < 5; ++k)
                                     down[i * 5 + k] += v[k] - o[k];
                             }
                         }
                         for (int k = 0; k < 5; ++k)
                             preUp[k] = preDown[k] = 0;
                         for (int i = 0; i < padded; ++i) {
                             for (int k = 0; k < 5; ++k) {
                                 preUp[(i + 1) * 5 + k] = preUp[i * 5 + k] + up[i * 5 + k];
                                 preDown[(i + 1) * 5 + k] = preDown[i * 5 + k] + down[i * 5 + k];
                             }
                         }
                         auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
                         for (int x = 0; x < w; ++x) {
                             // Padded column of x is x + q; the left squares span x - q .. x, the right x ..
                             // x + q.
                             const int spans[2][2] = {{x, x + q + 1}, {x + q, x + 2 * q + 1}};
                             float bestVariance = 1e30f;
                             float best[3] = {0, 0, 0};
                             for (const auto* pre : {preUp.data(), preDown.data()}) {
                                 for (const auto& s : spans) {
                                     std::uint32_t sum[5];
                                     for (int k = 0; k < 5; ++k)
                                         sum[k] = pre[s[1] * 5 + k] - pre[s[0] * 5 + k];
                                     const float mean = sum[3] * inv;
                                     const float variance = sum[4] * inv - mean * mean;
                                     if (variance < bestVariance) {
                                         bestVariance = variance;
                                         for (int c = 0; c < 3; ++c)
                                             best[c] = sum[c] * inv;
                                     }
                                 }
                             }
                             for (int c = 0; c < 3; ++c)
                                 px[x * 4 + c] = ToByte(best[c]);
                         }
                         progress.Add(1);
                     }
                 });
    const std::vector<std::uint8_t> luma = LumaPlane(image);
    const auto at = [&](int x, int y) {
        return int(luma[std::size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]);
    };
    ParallelRows(h, std::int64_t(w) * 6, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x) {
                const int slope =
                    std::abs(at(x + 1, y) - at(x - 1, y)) + std::abs(at(x, y + 1) - at(x, y - 1));
                const float shade = 1.0f - std::min(0.35f, slope * (0.6f / 255.0f));
                for (int c = 0; c < 3; ++c)
                    px[x * 4 + c] = ToByte(px[x * 4 + c] * shade);
            }
        }
        progress.Add(last - first);
    });
    return true;
}

}  // namespace imaging::ops

using namespace imaging::ops;

bool CImageBuffer::Filter40(int size) {
    return Mosaic(*this, std::min(size, 24));
}

bool CImageBuffer::Filter42(float base, int level, int shift) {
    return Emboss(*this, base, level, shift);
}

bool CImageBuffer::ApplyLevel(int levels) {
    return Posterize(*this, levels);
}

bool CImageBuffer::PrepareFilter48() {
    return PencilSketch(*this);
}

bool CImageBuffer::Filter49(int level) {
    return OilPaint(*this, std::clamp(level, 0, 10));
}

bool CImageBuffer::Filter50(int level) {
    return Watercolour(*this, std::clamp(level, 1, 18) - 1);
}
