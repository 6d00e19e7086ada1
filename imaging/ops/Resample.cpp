// Resampling: a separable convolution with fixed-point weights (Lanczos-3, bicubic, bilinear, box), run
// horizontally then vertically, each pass row-parallel. Large reductions first average whole blocks of
// pixels, which leaves the filter a factor between 2 and 4: the result is as clean and the work a fraction.
// Pictures with transparency are filtered premultiplied so transparent pixels lend no colour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

namespace imaging::ops {

namespace {

// An opaque white sum is 255 * 16384 = 4,177,920, so 32-bit sums leave ample room for the negative
// weights of the sharper filters and the larger positive ones that balance them.
constexpr int kBits = 14;  // weights of one output pixel sum to 1 << kBits

// The filter plan for one axis, computed once per pass and then only read, so all the rows of that
// pass can share it. Output i reads source indices first[i] up to first[i] + count[i] - 1, with
// its weights starting at i * stride.
struct Taps {
    std::vector<int> first;             // first source index of each output index
    std::vector<int> count;             // taps of each output index
    std::vector<std::int32_t> weights;  // `stride` entries per output index
    int stride = 0;
};

double Sinc(double x) {
    // Sinc is 1 in the limit at 0, where the division below would be 0 / 0.
    if (x == 0)
        return 1;
    x *= M_PI;
    return std::sin(x) / x;
}

// Half the width of each kernel, in source pixels at scale 1. It must match the range where Kernel
// is non-zero: a smaller value would cut taps off, a larger one would only add zero weights.
double Support(ResampleFilter f) {
    switch (f) {
        case ResampleFilter::Area:
            return 0.5;
        case ResampleFilter::Bilinear:
            return 1;
        case ResampleFilter::Bicubic:
            return 2;
        default:
            return 3;
    }
}

double Kernel(ResampleFilter f, double x) {
    x = std::fabs(x);
    switch (f) {
        case ResampleFilter::Area:
            // A pixel centre exactly on the border of two output pixels counts half for each.
            // Going from 3 pixels to 2, the middle one sits at 0.5 for both outputs, so output 0
            // takes 2/3 of pixel 0 and 1/3 of pixel 1.
            return x < 0.5 ? 1 : (x == 0.5 ? 0.5 : 0);
        case ResampleFilter::Bilinear:
            return x < 1 ? 1 - x : 0;
        case ResampleFilter::Bicubic: {
            // Catmull-Rom (a = -0.5): sharp without visible ringing.
            const double a = -0.5;
            if (x < 1)
                return ((a + 2) * x - (a + 3)) * x * x + 1;
            // This outer piece is negative, for example -0.0625 at x = 1.5. Such weights sharpen
            // edges but can push a sum below 0 or above 255, hence the clamping in both passes.
            if (x < 2)
                return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
            return 0;
        }
        default:
            return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
    }
}

// Works out, for each output pixel, which source pixels it reads and their fixed-point weights.
// Bilinear from 4 to 8 pixels, output 1: the centre is 1.5 * 0.5 = 0.75, source pixels 0 and 1 lie
// 0.25 and 0.75 away, and the weights become 12288 and 4096.
Taps ComputeTaps(int inSize, int outSize, ResampleFilter filter) {
    Taps t;
    const double scale = double(inSize) / outSize;
    // When shrinking, the kernel is stretched by the scale so that no source pixel is skipped,
    // which would alias. When enlarging it keeps its own width and interpolates between
    // neighbours.
    const double filterScale = std::max(scale, 1.0);
    const double support = Support(filter) * filterScale;
    t.stride = static_cast<int>(std::ceil(support)) * 2 + 2;
    t.first.resize(outSize);
    t.count.resize(outSize);
    t.weights.assign(std::size_t(outSize) * t.stride, 0);
    std::vector<double> w(t.stride);
    for (int i = 0; i < outSize; ++i) {
        // Positions are measured between pixel centres, hence the half here and in the kernel
        // argument. Without it the result would shift against the source.
        const double centre = (i + 0.5) * scale;
        int lo = std::max(0, static_cast<int>(std::floor(centre - support)));
        int hi = std::min(inSize, static_cast<int>(std::ceil(centre + support)));
        // Keeps the taps within the stride slots that both w and the weights table have for each
        // output.
        hi = std::min(hi, lo + t.stride);
        double sum = 0;
        for (int j = lo; j < hi; ++j) {
            w[j - lo] = Kernel(filter, (j + 0.5 - centre) / filterScale);
            sum += w[j - lo];
        }
        // Also guards the division by sum below. The single tap gets 1 / 1, so it carries the full
        // weight of 16384.
        if (sum == 0) {
            // Only possible at the far edges of a tiny source: take the nearest pixel.
            lo = std::clamp(static_cast<int>(centre), 0, inSize - 1);
            hi = lo + 1;
            w[0] = sum = 1;
        }
        std::int32_t* fixed = t.weights.data() + std::size_t(i) * t.stride;
        std::int32_t total = 0;
        int largest = 0;
        for (int j = 0; j < hi - lo; ++j) {
            fixed[j] = static_cast<std::int32_t>(std::lround(w[j] / sum * (1 << kBits)));
            total += fixed[j];
            if (fixed[j] > fixed[largest])
                largest = j;
        }
        // Rounding each weight can leave the total slightly off, so the largest one, where it
        // shows least, absorbs the difference. Three equal taps round to 5461 each, 16383 in all,
        // and the first becomes 5462. A flat area therefore keeps its exact value.
        fixed[largest] += (1 << kBits) - total;
        t.first[i] = lo;
        t.count[i] = hi - lo;
    }
    return t;
}

inline std::uint8_t Clamp8(std::int32_t v) {
    v = (v + (1 << (kBits - 1))) >> kBits;
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The two kernels get an AVX2 build beside the baseline one, chosen when the program starts.
#if defined(__GNUC__) && defined(__x86_64__)
#define IMAGING_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define IMAGING_KERNEL
#endif

using Lanes = std::int32_t __attribute__((vector_size(16)));
using Bytes4 = std::uint8_t __attribute__((vector_size(4)));

// One row: each output pixel is the weighted sum of its taps, the four channels side by side in one vector.
IMAGING_KERNEL void HorizontalRow(const std::uint8_t* src, std::uint8_t* dst, int outWidth, const Taps& t) {
    for (int x = 0; x < outWidth; ++x) {
        const std::int32_t* w = t.weights.data() + std::size_t(x) * t.stride;
        const std::uint8_t* p = src + std::size_t(t.first[x]) * 4;
        // Starting at half a unit makes the shift below round to nearest instead of down.
        Lanes acc = {1 << (kBits - 1), 1 << (kBits - 1), 1 << (kBits - 1), 1 << (kBits - 1)};
        for (int k = 0, n = t.count[x]; k < n; ++k, p += 4) {
            Bytes4 b;
            std::memcpy(&b, p, 4);
            // The bytes are widened to 32 bits before the multiplication, since a product with a
            // weight would not fit in 8.
            acc += __builtin_convertvector(b, Lanes) * w[k];
        }
        acc >>= kBits;
        for (int c = 0; c < 4; ++c)
            dst[x * 4 + c] = static_cast<std::uint8_t>(acc[c] < 0 ? 0 : (acc[c] > 255 ? 255 : acc[c]));
    }
}

// Needs out to have the height of in and the width t was computed for. Each output row depends
// only on the same source row, so rows can run in any order.
void Horizontal(const CImageBuffer& in, CImageBuffer& out, const Taps& t) {
    const int outWidth = out.GetWidth();
    ParallelRows(in.GetHeight(), std::int64_t(outWidth) * t.stride, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            HorizontalRow(reinterpret_cast<const std::uint8_t*>(in.GetRow(y)),
                          reinterpret_cast<std::uint8_t*>(out.GetRow(y)), outWidth, t);
        }
    });
}

// One output row from its source rows, in column chunks that keep the sums in the first-level cache.
IMAGING_KERNEL void VerticalRow(const CImageBuffer& in, std::uint8_t* dst, int bytes, const std::int32_t* w,
                                int first, int count, std::int32_t* acc) {
    // Counted in bytes, so 512 pixels at a time. The acc buffer that Vertical passes in must hold
    // at least this many entries; change both together.
    constexpr int kChunk = 2048;
    for (int start = 0; start < bytes; start += kChunk) {
        const int n = std::min(kChunk, bytes - start);
        for (int i = 0; i < n; ++i)
            acc[i] = 1 << (kBits - 1);
        // Goes through the source rows one at a time over the whole chunk, so the inner loop is a
        // plain run over adjacent bytes that vectorises well. All four channels get the same
        // weight, so pixel borders don't matter here.
        for (int k = 0; k < count; ++k) {
            const auto* src = reinterpret_cast<const std::uint8_t*>(in.GetRow(first + k)) + start;
            const std::int32_t weight = w[k];
            for (int i = 0; i < n; ++i)
                acc[i] += weight * src[i];
        }
        for (int i = 0; i < n; ++i) {
            const std::int32_t v = acc[i] >> kBits;
            dst[start + i] = static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

// Needs out to have the width of in and the height t was computed for. Unlike the horizontal pass,
// an output row reads several source rows, so in and out must be different pictures.
void Vertical(const CImageBuffer& in, CImageBuffer& out, const Taps& t) {
    const int bytes = out.GetWidth() * 4;
    ParallelRows(out.GetHeight(), std::int64_t(out.GetWidth()) * t.stride, [&](int first, int last) {
        // Allocated inside the row range, so ranges running in parallel never share their sums.
        std::vector<std::int32_t> acc(2048);
        for (int y = first; y < last; ++y) {
            VerticalRow(in, reinterpret_cast<std::uint8_t*>(out.GetRow(y)), bytes,
                        t.weights.data() + std::size_t(y) * t.stride, t.first[y], t.count[y], acc.data());
        }
    });
}

// Averages blocks of fx x fy pixels (the last block of a row or column may be smaller).
bool ReduceBlocks(const CImageBuffer& in, CImageBuffer& out, int fx, int fy) {
    // Rounds up so that leftover pixels get a block of their own: a width of 10 with fx = 4 gives
    // 3 blocks, the last 2 pixels wide.
    const int w = (in.GetWidth() + fx - 1) / fx, h = (in.GetHeight() + fy - 1) / fy;
    if (!out.CreateUninitialized(w, h))
        return false;
    const int inWidth = in.GetWidth(), inHeight = in.GetHeight();
    ParallelRows(h, std::int64_t(inWidth) * fy, [&](int first, int last) {
        // One running sum per column and channel. The rows of a block are added up here first,
        // then each block only has to add its fx column sums.
        std::vector<std::uint32_t> sums(std::size_t(inWidth) * 4);
        for (int y = first; y < last; ++y) {
            const int y0 = y * fy, y1 = std::min(inHeight, y0 + fy);
            std::fill(sums.begin(), sums.end(), 0u);
            for (int sy = y0; sy < y1; ++sy) {
                const auto* src = reinterpret_cast<const std::uint8_t*>(in.GetRow(sy));
                for (int i = 0; i < inWidth * 4; ++i)
                    sums[i] += src[i];
            }
            auto* dst = reinterpret_cast<std::uint8_t*>(out.GetRow(y));
            for (int x = 0; x < w; ++x) {
                const int x0 = x * fx, x1 = std::min(inWidth, x0 + fx);
                // The real number of pixels in the block, so smaller blocks at the right and
                // bottom edges are not darkened.
                const std::uint32_t n = std::uint32_t(x1 - x0) * (y1 - y0);
                std::uint32_t c[4] = {0, 0, 0, 0};
                for (int sx = x0; sx < x1; ++sx) {
                    for (int k = 0; k < 4; ++k)
                        c[k] += sums[sx * 4 + k];
                }
                for (int k = 0; k < 4; ++k)
                    dst[x * 4 + k] = static_cast<std::uint8_t>((c[k] + n / 2) / n);
            }
        }
    });
    return true;
}

// Copies whole pixels without mixing any, so it needs no premultiplying. From 5 columns to 2, the
// sampled positions 1.25 and 3.75 pick columns 1 and 3.
bool Nearest(const CImageBuffer& in, CImageBuffer& out, int width, int height) {
    if (!out.CreateUninitialized(width, height))
        return false;
    // The source column of each output column is the same for all rows, so it is computed once.
    std::vector<int> xs(width);
    for (int x = 0; x < width; ++x)
        xs[x] = std::min(in.GetWidth() - 1, int((x + 0.5) * in.GetWidth() / width));
    ParallelRows(height, width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint32_t* src =
                in.GetRow(std::min(in.GetHeight() - 1, int((y + 0.5) * in.GetHeight() / height)));
            std::uint32_t* dst = out.GetRow(y);
            for (int x = 0; x < width; ++x)
                dst[x] = src[xs[x]];
        }
    });
    return true;
}

}  // namespace

// Any number not listed, 2 included, gives Lanczos3 rather than an error.
ResampleFilter FilterForMethod(int method) {
    switch (method) {
        case 0:
            return ResampleFilter::Nearest;
        case 1:
            return ResampleFilter::Bilinear;
        case 3:
            return ResampleFilter::Area;
        case 4:
            return ResampleFilter::Bicubic;
        default:
            return ResampleFilter::Lanczos3;
    }
}

// Picks the cheapest route to the new size: a plain copy, nearest pixel, or block reduction
// followed by up to two filter passes. The target is cleared before the source is read, so they
// must be different pictures.
bool ResampleImage(const CImageBuffer& source, CImageBuffer& target, const ResampleParams& params) {
    target.Clear();
    if (!source.IsValid())
        return Fail("resize", "empty picture", "");
    const int width = params.width, height = params.height;
    // Checked before anything is allocated or divided by the new size.
    if (!IsImageSizeAllowed(width, height)) {
        return Fail(
            "resize",
            "size " + std::to_string(width) + " x " + std::to_string(height) + " is outside the limit", "");
    }
    if (width == source.GetWidth() && height == source.GetHeight())
        return target.CopyFrom(source);
    if (params.filter == ResampleFilter::Nearest)
        return Nearest(source, target, width, height);

    const bool alpha = source.HasTransparency();
    CImageBuffer premultiplied;
    const CImageBuffer* in = &source;
    if (alpha) {
        if (!premultiplied.CopyFrom(source))
            return false;
        // Done on a copy because the source must stay unchanged, and before any averaging, block
        // reduction included.
        Premultiply(premultiplied);
        in = &premultiplied;
    }
    // Each axis is decided on its own, and blocks start only at a fourfold reduction. From 4000 to
    // 300, 4000 / 300 / 2 gives blocks of 6, which leaves 667 pixels and a factor of about 2.2 for
    // the filter. From 1000 to 251 the result is 1, so the filter does it all.
    const int fx = std::max(1, source.GetWidth() / width / 2);
    const int fy = std::max(1, source.GetHeight() / height / 2);
    CImageBuffer reduced;
    if (fx > 1 || fy > 1) {
        if (!ReduceBlocks(*in, reduced, fx, fy))
            return false;
        in = &reduced;
        // No longer needed once the blocks are averaged; dropping intermediates early keeps peak
        // memory down.
        premultiplied.Clear();
    }
    // The vertical pass vectorises best; done first, it also leaves the horizontal pass fewer rows when the
    // height shrinks.
    CImageBuffer tall;
    if (in->GetHeight() != height) {
        if (!tall.CreateUninitialized(in->GetWidth(), height))
            return false;
        // The taps come from the current height, which block reduction may have changed, not from
        // the source's.
        Vertical(*in, tall, ComputeTaps(in->GetHeight(), height, params.filter));
        in = &tall;
        reduced.Clear();
        premultiplied.Clear();
    }
    CImageBuffer result;
    if (in->GetWidth() != width) {
        if (!result.CreateUninitialized(width, height))
            return false;
        Horizontal(*in, result, ComputeTaps(in->GetWidth(), width, params.filter));
    } else if (in == &tall) {
        // The width already fits, so the vertical result is taken over without a copy.
        result.Swap(tall);
    } else if (in == &reduced) {
        result.Swap(reduced);
    } else if (!result.CopyFrom(*in)) {
        return false;
    }
    // Must follow the last pass, since both filter premultiplied colours.
    if (alpha)
        Unpremultiply(result);
    // The target receives the picture only after every step has succeeded, so a failed pass never
    // leaves it half filled.
    target.Swap(result);
    return true;
}

}  // namespace imaging::ops
