// Blurs and sharpening of the two-slider filters: the shared Gaussian and box kernels, zoom, lens, median,
// motion and surface blur, the unsharp mask, soft focus and noise reduction.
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

// Columns per strip of the vertical passes: a strip's rows stay in the cache while its passes run.
constexpr int kStripPixels = 32;
// Rows per band of the operations that slide a window down the picture; a band pays the window's start once.
constexpr int kBandRows = 48;

// Clamping comes before the added half, so the cast rounds to the nearest level and cannot wrap:
// 254.5 becomes 255, and 300 is cut to 255, then 255.5 truncates to 255.
inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f);
}

// One pass of a separable blur: a box of radius k + f (the outermost pair weighted f), or a symmetric kernel
// (weights[0] the centre).
struct Pass {
    bool box = true;
    int k = 0;
    double f = 0;
    std::vector<float> weights;
    // How far from the centre a pass reads. A box touches the pair at k + 1 even when f is 0,
    // because that pixel is also the next to enter the running sum, so padding must cover k + 1.
    int Reach() const { return box ? k + 1 : int(weights.size()) - 1; }
};

// Splits a fractional radius into whole pixels and the weight of the outermost pair: 2.5 gives k =
// 2 and f = 0.5, a total width of 5 + 2 * 0.5 = 6. The radius must not be negative; callers skip
// such passes.
Pass BoxPass(double radius) {
    Pass p;
    p.k = int(std::floor(radius));
    p.f = radius - p.k;
    return p;
}

// Samples the bell curve out to three sigma and keeps one half of it, as the other half mirrors
// it. Sigma 1 gives reach 3 and four weights.
Pass KernelPass(double sigma) {
    Pass p;
    p.box = false;
    const int reach = std::max(1, int(std::ceil(3 * sigma)));
    p.weights.resize(reach + 1);
    double total = 0;
    for (int i = 0; i <= reach; ++i) {
        p.weights[i] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
        // Side weights count twice because a stored weight serves a pixel on both sides of the
        // centre.
        total += (i == 0 ? 1 : 2) * p.weights[i];
    }
    // Scaling the full kernel to a sum of 1 keeps flat areas at their level.
    for (float& w : p.weights)
        w = float(w / total);
    return p;
}

// Three box passes whose variances add up to sigma squared (integer widths, the smaller ones first).
std::vector<Pass> GaussianPasses(double sigma) {
    // Small sigmas take the true kernel: box widths move in steps of two pixels, too coarse to
    // match a narrow blur.
    if (sigma < kDirectSigma)
        return {KernelPass(sigma)};
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    // Only odd widths have a whole-number radius, so an even one drops to the odd width below.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // The count of passes that take the lower width. For sigma 10 the ideal is sqrt(401) = 20.02,
    // so lower is 19 and upper 21; the formula gives -120 / -80 = 1.5, rounded to 2. The widths
    // are then 19, 19 and 21, with radii 9, 9 and 10.
    const int m = int(
        std::lround((12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3 * n) / (-4.0 * lower - 4)));
    std::vector<Pass> passes;
    for (int i = 0; i < n; ++i)
        passes.push_back(BoxPass(((i < m ? lower : upper) - 1) / 2));
    return passes;
}

// One pass along a padded line of pixels (four floats each): in holds `pad` repeated pixels on each side of
// `count` pixels; out receives count pixels.
void LinePass(const float* in, float* out, int count, int pad, const Pass& p) {
    constexpr int lanes = 4;
    // The first real pixel. Negative offsets from here run into the left padding, so pad must be
    // at least p.Reach().
    const float* centre = in + std::size_t(pad) * lanes;
    if (p.box) {
        // One over the total weight. With k = 1 and f = 0.5 that is 1/4, so a lone 100 two pixels
        // away adds 0.5 * 100 / 4 = 12.5.
        const float inv = 1.0f / float(2 * p.k + 1 + 2 * p.f);
        const float f = float(p.f);
        // The channels side by side: four running sums that do not wait for each other.
        float sum[4] = {0, 0, 0, 0};
        // Fills the sum for pixel 0, which covers pixels -k to k.
        for (int j = -p.k; j <= p.k; ++j)
            for (int c = 0; c < lanes; ++c)
                sum[c] += centre[j * lanes + c];
        const std::ptrdiff_t ahead = std::ptrdiff_t(p.k + 1) * lanes, behind = std::ptrdiff_t(p.k) * lanes;
        // On entry to a step, sum covers x - k to x + k without the fractional pair. The output is
        // taken first; only then does x + k + 1 enter and x - k leave, ready for the next pixel.
        // The cost per pixel does not depend on the radius.
        for (int x = 0; x < count; ++x) {
            const float* e = centre + std::ptrdiff_t(x) * lanes;
            float* o = out + std::size_t(x) * lanes;
            for (int c = 0; c < lanes; ++c) {
                o[c] = (sum[c] + f * (e[c - ahead] + e[c + ahead])) * inv;
                sum[c] += e[c + ahead] - e[c - behind];
            }
        }
        return;
    }
    // n counts floats, not pixels, so the loops below treat the four channels as one flat run.
    const int reach = int(p.weights.size()) - 1, n = count * lanes;
    for (int x = 0; x < n; ++x)
        out[x] = p.weights[0] * centre[x];
    // The kernel offset is the outer loop, so the inner one is a plain walk over memory that
    // vectorizes well. Both sides share a weight because the kernel is symmetric.
    for (int i = 1; i <= reach; ++i) {
        const float wi = p.weights[i];
        const float *a = centre - i * lanes, *b = centre + i * lanes;
        for (int x = 0; x < n; ++x)
            out[x] += wi * (a[x] + b[x]);
    }
}

// Runs the passes along each row in floats and rounds to bytes once after the last pass, so
// rounding errors do not pile up between passes. A row depends on no other row, which lets the
// work be split by rows and done in place.
void BlurRows(CImageBuffer& image, const std::vector<Pass>& passes, bool keepAlpha,
              RowProgress* progress = nullptr) {
    if (passes.empty())
        return;
    const int w = image.GetWidth();
    // One padding, wide enough for the furthest-reaching pass, serves them all.
    int pad = 0;
    for (const Pass& p : passes)
        pad = std::max(pad, p.Reach());
    ParallelRows(image.GetHeight(), std::int64_t(w) * 4 * int(passes.size()), [&](int first, int last) {
        std::vector<float> ext(std::size_t(w + 2 * pad) * 4), line(std::size_t(w) * 4);
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int i = 0; i < w * 4; ++i)
                line[i] = px[i];
            for (const Pass& p : passes) {
                // The padded copy is rebuilt before each pass, since the pass before has changed
                // the edge pixels that are repeated. It also keeps input and output apart, as the
                // box pass still needs input pixels whose output is already written.
                std::memcpy(ext.data() + std::size_t(pad) * 4, line.data(), line.size() * sizeof(float));
                for (int i = 0; i < pad; ++i) {
                    std::memcpy(&ext[std::size_t(i) * 4], &line[0], 4 * sizeof(float));
                    std::memcpy(&ext[std::size_t(pad + w + i) * 4], &line[std::size_t(w - 1) * 4],
                                4 * sizeof(float));
                }
                LinePass(ext.data(), line.data(), w, pad, p);
            }
            for (int i = 0; i < w * 4; ++i) {
                // Byte 3 of a pixel is alpha. It goes through the passes with the colours, and
                // keepAlpha only stops the result from being stored.
                if (!keepAlpha || (i & 3) != 3)
                    px[i] = ToByte(line[i]);
            }
        }
        if (progress)
            progress->Add(last - first);
    });
}

// One vertical pass over a strip held as `height` rows of `lanes` floats, rows clamped at the ends.
void StripPass(const float* in, float* out, int height, int lanes, const Pass& p, std::vector<float>& sums) {
    // Clamping the row index repeats the first and last rows, so this pass needs no padding,
    // unlike LinePass. Input and output must be different buffers, because rows above y are read
    // again after their output is written.
    const auto row = [&](int y) { return in + std::size_t(std::clamp(y, 0, height - 1)) * lanes; };
    if (p.box) {
        const float inv = 1.0f / float(2 * p.k + 1 + 2 * p.f);
        const float f = float(p.f);
        // The caller's vector is reused between passes to avoid allocations; assign clears what
        // the previous pass or strip left in it.
        sums.assign(lanes, 0.0f);
        for (int j = -p.k; j <= p.k; ++j) {
            const float* r = row(j);
            for (int i = 0; i < lanes; ++i)
                sums[i] += r[i];
        }
        for (int y = 0; y < height; ++y) {
            // The row at y + k + 1 has two jobs: weighted by f it is the lower outer edge for this
            // row, and at full weight it enters the sum for the next. The row at y - k leaves at
            // the same time.
            const float *above = row(y - p.k - 1), *below = row(y + p.k + 1), *leaving = row(y - p.k);
            float* o = out + std::size_t(y) * lanes;
            for (int i = 0; i < lanes; ++i) {
                o[i] = (sums[i] + f * (above[i] + below[i])) * inv;
                sums[i] += below[i] - leaving[i];
            }
        }
        return;
    }
    const int reach = int(p.weights.size()) - 1;
    for (int y = 0; y < height; ++y) {
        float* o = out + std::size_t(y) * lanes;
        const float* c = row(y);
        for (int i = 0; i < lanes; ++i)
            o[i] = p.weights[0] * c[i];
        for (int k = 1; k <= reach; ++k) {
            const float *a = row(y - k), *b = row(y + k);
            const float wk = p.weights[k];
            for (int i = 0; i < lanes; ++i)
                o[i] += wk * (a[i] + b[i]);
        }
    }
}

// The vertical counterpart of BlurRows: a strip is loaded into floats, goes through the passes and
// is rounded back once. Strips share no columns, so they can be worked on in parallel and in
// place.
void BlurColumns(CImageBuffer& image, const std::vector<Pass>& passes, bool keepAlpha,
                 RowProgress* progress = nullptr) {
    if (passes.empty())
        return;
    const int w = image.GetWidth(), h = image.GetHeight();
    // Rounds up so that a narrow remainder gets its own strip: a width of 70 gives three strips,
    // the last of 6 pixels.
    const int strips = (w + kStripPixels - 1) / kStripPixels;
    ParallelRows(strips, std::int64_t(h) * kStripPixels * 4 * int(passes.size()), [&](int first, int last) {
        std::vector<float> a(std::size_t(h) * kStripPixels * 4), b(a.size());
        std::vector<float> sums;
        for (int s = first; s < last; ++s) {
            const int x0 = s * kStripPixels, lanes = std::min(kStripPixels, w - x0) * 4;
            for (int y = 0; y < h; ++y) {
                const auto* px = reinterpret_cast<const std::uint8_t*>(image.GetRow(y) + x0);
                // Rows are packed at the strip's real width, so a narrow last strip uses only part
                // of the buffer. StripPass relies on the same spacing.
                float* r = a.data() + std::size_t(y) * lanes;
                for (int i = 0; i < lanes; ++i)
                    r[i] = px[i];
            }
            for (const Pass& p : passes) {
                StripPass(a.data(), b.data(), h, lanes, p, sums);
                // After the swap a holds the newest result, whatever the number of passes, so the
                // store below can read from a.
                a.swap(b);
            }
            for (int y = 0; y < h; ++y) {
                auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y) + x0);
                const float* r = a.data() + std::size_t(y) * lanes;
                for (int i = 0; i < lanes; ++i) {
                    if (!keepAlpha || (i & 3) != 3)
                        px[i] = ToByte(r[i]);
                }
            }
        }
        if (progress)
            progress->Add(last - first);
    });
}

// The bands of kBandRows rows of a picture, for ParallelRows.
int BandCount(int height) {
    // Rounds up, so the last band may be short: 100 rows make bands of 48, 48 and 4. Users must
    // cut the last band off at the height.
    return (height + kBandRows - 1) / kBandRows;
}

// Adds amount times the difference between the picture and its blur (blurred) to the picture's colours.
void AddDetail(CImageBuffer& image, const CImageBuffer& blurred, float amount, RowProgress& progress) {
    // Works byte by byte and skips alpha. With amount 1, a level of 100 over a blur of 90 becomes
    // 110, while 250 over 230 would be 270 and is clamped to 255. Both pictures must have the same
    // size.
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* b = reinterpret_cast<const std::uint8_t*>(blurred.GetRow(y));
            for (int i = 0; i < w * 4; ++i) {
                if ((i & 3) != 3)
                    px[i] = ToByte(px[i] + amount * (float(px[i]) - b[i]));
            }
        }
        progress.Add(last - first);
    });
}

bool Empty(const char* what) {
    return Fail(what, "empty picture", "");
}

}  // namespace

// The units one GaussianBlurImage run reports: a unit per row from BlurRows and one per strip from
// BlurColumns. A picture 100 wide and 50 high gives 50 + 4 = 54. A change to how either function
// reports must be matched here.
int BlurProgressUnits(const CImageBuffer& image) {
    return image.GetHeight() + (image.GetWidth() + kStripPixels - 1) / kStripPixels;
}

// Blurs along the rows, then down the columns, which together equal a two-dimensional blur.
// Between the two the picture is stored as bytes, so it is rounded twice in total.
bool GaussianBlurImage(CImageBuffer& image, double sigma, bool keepAlpha, RowProgress* progress) {
    if (!image.IsValid())
        return Empty("gaussian blur");
    // Written as a negation so that NaN also leaves the picture unchanged, as zero and negative
    // values do.
    if (!(sigma > 0))
        return true;
    // Beyond the picture's own size a larger sigma changes nothing more that one could see.
    sigma = std::min(sigma, 2.0 * std::max(image.GetWidth(), image.GetHeight()) + 1);
    const std::vector<Pass> passes = GaussianPasses(sigma);
    BlurRows(image, passes, keepAlpha, progress);
    BlurColumns(image, passes, keepAlpha, progress);
    return true;
}

bool BoxBlurImage(CImageBuffer& image, double rx, double ry, bool keepAlpha) {
    if (!image.IsValid())
        return Empty("box blur");
    // The cap also bounds the row padding, which grows with the radius. A 100 by 50 picture has a
    // limit of 201.
    const double most = 2.0 * std::max(image.GetWidth(), image.GetHeight()) + 1;
    // The axes are independent: a radius of zero or less skips its direction, so a blur can run
    // one way only.
    if (rx > 0)
        BlurRows(image, {BoxPass(std::min(rx, most))}, keepAlpha);
    if (ry > 0)
        BlurColumns(image, {BoxPass(std::min(ry, most))}, keepAlpha);
    return true;
}

// Zoom blur: each pixel averaged along its line to the centre over a length that grows to `length` pixels at
// the corners. Up to three passes of eight samples, each over an eighth of the one before, fill the gaps.
bool ZoomBlur(CImageBuffer& image, int length) {
    if (!image.IsValid())
        return Empty("zoom blur");
    if (length <= 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    // The centre lies between pixels when a side is even: a width of 4 gives 1.5. The lower limit
    // of 1 on reach keeps a single-pixel picture from dividing by zero.
    const float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
    const float reach = std::max(1.0f, std::hypot(cx, cy));
    // Passes over 1, 1/8 and 1/64 of the length, the last while its samples are still more than a pixel and
    // a bit apart.
    int passes = 1;
    // Length 16 gives a span of exactly 2 and stays at one pass; 17 gets two and 129 gets three.
    for (float span = length / 8.0f; span > 2.0f && passes < 3; span /= 8)
        ++passes;
    RowProgress progress(h * passes);
    CImageBuffer source;
    float span = float(length);
    for (int pass = 0; pass < passes; ++pass, span /= 8) {
        // Each pass samples the result of the pass before, so a fresh copy is needed every time.
        // If a later copy fails, the picture keeps the passes already done.
        if (!source.CopyFrom(image))
            return false;
        // Positions in 1/16 pixel; each sample is bilinear between four pixels, red and blue computed side by
        // side in one 32-bit word (weights sum to 256, so each half stays below 65536).
        const float scale = std::min(1.0f, span / reach) / 7.0f;
        constexpr std::uint32_t kRedBlue = 0x00FF00FFu;
        ParallelRows(h, std::int64_t(w) * 24, [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                std::uint32_t* out = image.GetRow(y);
                // The rows and vertical weights of the eight samples are the same along a row.
                const float dy = y - cy;
                const std::uint32_t *top[8], *bottom[8];
                std::uint32_t down[8];
                float k[8];
                for (int t = 0; t < 8; ++t) {
                    k[t] = 1.0f - scale * t;
                    // The upper four-bit shift later gives the row and the low four bits the
                    // weight of the row below it; the clamp keeps both inside the picture.
                    const int sy = std::clamp(int((cy + dy * k[t]) * 16), 0, (h - 1) * 16);
                    top[t] = source.GetRow(sy >> 4);
                    bottom[t] = source.GetRow(std::min((sy >> 4) + 1, h - 1));
                    down[t] = std::uint32_t(sy & 15);
                }
                for (int x = 0; x < w; ++x) {
                    const float dx = x - cx;
                    std::uint32_t redBlue = 0, green = 0;
                    for (int t = 0; t < 8; ++t) {
                        const int sx = std::clamp(int((cx + dx * k[t]) * 16), 0, (w - 1) * 16);
                        const int x0 = sx >> 4, x1 = std::min(x0 + 1, w - 1);
                        const std::uint32_t fx = std::uint32_t(sx & 15), fy = down[t];
                        const std::uint32_t p00 = top[t][x0], p01 = top[t][x1], p10 = bottom[t][x0],
                                            p11 = bottom[t][x1];
                        const std::uint32_t w00 = (16 - fx) * (16 - fy), w01 = fx * (16 - fy);
                        const std::uint32_t w10 = (16 - fx) * fy, w11 = fx * fy;
                        // A half reaches at most 255 * 256 = 65280, so blue does not carry into
                        // red. The mask removes red's fraction bits, which the shift drops into
                        // the lower half. Eight samples add up to 2040 at most, so the halves stay
                        // apart in the sum too.
                        redBlue += (((p00 & kRedBlue) * w00 + (p01 & kRedBlue) * w01 +
                                     (p10 & kRedBlue) * w10 + (p11 & kRedBlue) * w11) >>
                                    8) &
                                   kRedBlue;
                        green += (((p00 >> 8) & 0xFF) * w00 + ((p01 >> 8) & 0xFF) * w01 +
                                  ((p10 >> 8) & 0xFF) * w10 + ((p11 >> 8) & 0xFF) * w11) >>
                                 8;
                    }
                    // Adding 4 before the shift rounds the division by eight: 2040 becomes 2044 >>
                    // 3 = 255.
                    const std::uint32_t blue = ((redBlue & 0xFFFF) + 4) >> 3,
                                        red = ((redBlue >> 16) + 4) >> 3;
                    // Alpha comes from the pixel itself and is not blurred.
                    out[x] = (out[x] & 0xFF000000u) | std::min(red, 255u) << 16 |
                             std::min((green + 4) >> 3, 255u) << 8 | std::min(blue, 255u);
                }
            }
            progress.Add(last - first);
        });
    }
    return true;
}

// Lens blur: the mean over a disc of the radius, taken on squared levels so that highlights open into bright
// discs as they do through a lens. Row prefix sums of the disc's rows are kept in a ring per band.
bool LensBlur(CImageBuffer& image, int radius) {
    if (!image.IsValid())
        return Empty("lens blur");
    if (radius <= 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight(), r = radius;
    std::vector<int> span(2 * r + 1);
    std::int64_t count = 0;
    for (int dy = -r; dy <= r; ++dy) {
        // Half the width of the disc's row at dy; the extra 0.5 rounds the outline. Radius 2 gives
        // 1, 2, 2, 2, 1, so rows of 3, 5, 5, 5 and 3 pixels, 21 in all. No half width exceeds r,
        // which the side margins of the prefix rows depend on.
        span[dy + r] = int(std::floor(std::sqrt((r + 0.5) * (r + 0.5) - dy * dy)));
        count += 2 * span[dy + r] + 1;
    }
    // Rows are overwritten while rows below still need their old levels, so reads go to this copy.
    const CImageBuffer source = image;
    // The width with r repeated pixels on both sides, plus one for the leading zero of the prefix
    // sums.
    const int stride = w + 2 * r + 1;
    const float inv = 1.0f / float(count);
    RowProgress progress(h);
    ParallelRows(BandCount(h), std::int64_t(kBandRows) * w * (2 * r + 1), [&](int firstBand, int lastBand) {
        const int ringRows = 2 * r + 1;
        std::vector<std::uint32_t> ring(std::size_t(ringRows) * 3 * stride);
        std::vector<std::uint32_t> sums(w);
        // Maps a picture row to its ring slot. The second modulo handles rows above the picture:
        // with five slots, row -1 goes to slot 4.
        const auto prefixRow = [&](int j) {
            return ring.data() + std::size_t((j % ringRows + ringRows) % ringRows) * 3 * stride;
        };
        const auto fill = [&](int j) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(source.GetRow(std::clamp(j, 0, h - 1)));
            std::uint32_t* pre = prefixRow(j);
            for (int c = 0; c < 3; ++c) {
                std::uint32_t* p = pre + std::size_t(c) * stride;
                p[0] = 0;
                for (int i = 0; i < stride - 1; ++i) {
                    const int x = std::clamp(i - r, 0, w - 1);
                    const std::uint32_t v = px[x * 4 + c];
                    // A prefix sum may wrap on a very wide row, but unsigned subtraction still
                    // gives the right difference as long as the disc's own total fits 32 bits. At
                    // radius 60 that is roughly 11,500 * 65025, or 748 million.
                    p[i + 1] = p[i] + v * v;
                }
            }
        };
        const int first = firstBand * kBandRows, last = std::min(h, lastBand * kBandRows);
        // Loads all but the last row of the first disc; the loop below adds that one.
        for (int j = first - r; j < first + r; ++j)
            fill(j);
        for (int y = first; y < last; ++y) {
            // Row y + r takes the slot of y - r - 1, which has just left the disc, so the ring
            // holds exactly the 2r + 1 rows needed.
            fill(y + r);
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int c = 0; c < 3; ++c) {
                std::fill(sums.begin(), sums.end(), 0u);
                for (int j = 0; j < 2 * r + 1; ++j) {
                    // Moved by r, p[x] is the sum of everything left of pixel x. The difference
                    // below therefore covers x - span to x + span, both ends included.
                    const std::uint32_t* p = prefixRow(y - r + j) + std::size_t(c) * stride + r;
                    const std::uint32_t *add = p + span[j] + 1, *sub = p - span[j];
                    for (int x = 0; x < w; ++x)
                        sums[x] += add[x] - sub[x];
                }
                // The root undoes the squaring. With radius 2, a lone 255 on black gives
                // sqrt(65025 / 21), about 56, where a plain mean would give 12.
                for (int x = 0; x < w; ++x)
                    px[x * 4 + c] = ToByte(std::sqrt(float(sums[x]) * inv));
            }
            progress.Add(1);
        }
    });
    return true;
}

// Median over a square of side pixels, by sliding histograms: each channel keeps its median and the count of
// window values below it, and walks from the last median to the new one (a step or two on a photo).
bool MedianFilter(CImageBuffer& image, int side) {
    if (!image.IsValid())
        return Empty("median");
    if (side <= 1)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight();
    // An even side has no middle pixel, so its window reaches one further right and down: side 4
    // covers -1 to 2.
    const int lo = (side - 1) / 2, hi = side / 2;
    // The zero-based position of the median in sorted order: 4 of 9 values for side 3, and the
    // lower of the two middle ones for an even side.
    const int rank = (side * side - 1) / 2;
    const CImageBuffer source = image;
    RowProgress progress(h);
    ParallelRows(h, std::int64_t(w) * side * 6, [&](int first, int last) {
        std::vector<const std::uint8_t*> rows(side);
        for (int y = first; y < last; ++y) {
            for (int j = 0; j < side; ++j)
                rows[j] =
                    reinterpret_cast<const std::uint8_t*>(source.GetRow(std::clamp(y - lo + j, 0, h - 1)));
            // The histograms start afresh on each row. A count can reach side squared, which 16
            // bits hold up to a side of 255.
            std::array<std::array<std::uint16_t, 256>, 3> count{};
            int median[3] = {0, 0, 0}, below[3] = {0, 0, 0};
            // Adds or removes one column of the window and keeps below in step with the current
            // median. Clamping is the same both ways, so an edge column counted several times is
            // removed as many times.
            const auto column = [&](int x, int delta) {
                const int cx = std::clamp(x, 0, w - 1) * 4;
                for (int j = 0; j < side; ++j) {
                    for (int c = 0; c < 3; ++c) {
                        const std::uint8_t v = rows[j][cx + c];
                        count[c][v] = std::uint16_t(count[c][v] + delta);
                        below[c] += v < median[c] ? delta : 0;
                    }
                }
            };
            for (int x = -lo; x <= hi; ++x)
                column(x, 1);
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x) {
                if (x > 0) {
                    column(x - lo - 1, -1);
                    column(x + hi, 1);
                }
                for (int c = 0; c < 3; ++c) {
                    int& m = median[c];
                    int& b = below[c];
                    // b is the number of window values under m. The two loops stop when b <= rank
                    // < b + count[m], which makes m the value at that rank. The window holds more
                    // than rank values, so the upward walk ends by level 255.
                    while (b > rank)
                        b -= count[c][--m];
                    while (b + count[c][m] <= rank)
                        b += count[c][m++];
                    px[x * 4 + c] = std::uint8_t(m);
                }
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// Unsharp mask: the picture plus amount times its difference from a Gaussian blur.
bool UnsharpMask(CImageBuffer& image, double sigma, float amount) {
    if (!image.IsValid())
        return Empty("sharpen");
    if (!(sigma > 0) || amount == 0)
        return true;
    // The blur runs on a copy, so the original levels are still there to compare with, and a
    // failed copy leaves the picture untouched.
    CImageBuffer blurred = image;
    if (!blurred.IsValid())
        return false;
    // One total covers both stages: the blur's units and one per row for AddDetail.
    RowProgress progress(BlurProgressUnits(image) + image.GetHeight());
    GaussianBlurImage(blurred, sigma, true, &progress);
    AddDetail(image, blurred, amount, progress);
    return true;
}

// Soft focus: a sharp picture with a glow of its own blur over the darker side of each edge.
bool SoftFocus(CImageBuffer& image, double sigma) {
    if (!image.IsValid())
        return Empty("soft focus");
    if (!(sigma > 0))
        return true;
    CImageBuffer blurred = image;
    if (!blurred.IsValid())
        return false;
    RowProgress progress(BlurProgressUnits(image) + image.GetHeight());
    GaussianBlurImage(blurred, sigma, true, &progress);
    const int w = image.GetWidth();
    ParallelRows(image.GetHeight(), w, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            const auto* b = reinterpret_cast<const std::uint8_t*>(blurred.GetRow(y));
            for (int i = 0; i < w * 4; ++i) {
                if ((i & 3) != 3)
                    px[i] = ToByte(0.55f * px[i] + 0.45f * std::max(px[i], b[i]));
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// Surface blur: a mean over the radius in which neighbours count less the more their level differs from the
// pixel's (none beyond 2.5 times the threshold), so flat areas smooth and edges stay. Run along the rows,
// then down the columns.
bool SurfaceBlur(CImageBuffer& image, int radius, int threshold) {
    if (!image.IsValid())
        return Empty("surface blur");
    if (radius <= 0 || threshold <= 0)
        return true;
    const int w = image.GetWidth(), h = image.GetHeight(), r = radius;
    // The weight falls in a straight line to zero. With threshold 20, a difference of 25 counts
    // half and one of 50 or more not at all.
    const float falloff = 1.0f / (2.5f * threshold);
    RowProgress progress(2 * h);
    // Adds one neighbour per lane to the running sums, with each channel weighted by its own
    // difference. The caller clears both arrays for every row.
    const auto accumulate = [&](const std::uint8_t* centre, const std::uint8_t* neighbour, int lanes,
                                float* acc, float* weight) {
        for (int i = 0; i < lanes; ++i) {
            const float v = neighbour[i];
            const float wgt = std::max(0.0f, 1.0f - std::fabs(v - centre[i]) * falloff);
            acc[i] += wgt * v;
            weight[i] += wgt;
        }
    };
    ParallelRows(h, std::int64_t(w) * (2 * r + 1) * 4, [&](int first, int last) {
        // Holds the row's original bytes with its ends repeated, so writing the result back does
        // not disturb the input.
        std::vector<std::uint8_t> ext(std::size_t(w + 2 * r) * 4);
        std::vector<float> acc(std::size_t(w) * 4), weight(acc.size());
        for (int y = first; y < last; ++y) {
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int i = 0; i < w + 2 * r; ++i)
                std::memcpy(&ext[std::size_t(i) * 4], px + std::clamp(i - r, 0, w - 1) * 4, 4);
            std::fill(acc.begin(), acc.end(), 0.0f);
            std::fill(weight.begin(), weight.end(), 0.0f);
            const std::uint8_t* centre = ext.data() + std::size_t(r) * 4;
            // The offset is the outer loop, so a whole row is handled per neighbour. Offset 0 has
            // weight 1, which keeps the later division from meeting zero.
            for (int d = -r; d <= r; ++d)
                accumulate(centre, centre + d * 4, w * 4, acc.data(), weight.data());
            for (int i = 0; i < w * 4; ++i) {
                if ((i & 3) != 3)
                    px[i] = ToByte(acc[i] / weight[i]);
            }
        }
        progress.Add(last - first);
    });
    // The vertical pass starts from the row result: both the levels and the centres it compares
    // with are already smoothed across.
    const CImageBuffer across = image;
    ParallelRows(h, std::int64_t(w) * (2 * r + 1) * 4, [&](int first, int last) {
        std::vector<float> acc(std::size_t(w) * 4), weight(acc.size());
        for (int y = first; y < last; ++y) {
            const auto* centre = reinterpret_cast<const std::uint8_t*>(across.GetRow(y));
            std::fill(acc.begin(), acc.end(), 0.0f);
            std::fill(weight.begin(), weight.end(), 0.0f);
            for (int d = -r; d <= r; ++d) {
                const auto* n =
                    reinterpret_cast<const std::uint8_t*>(across.GetRow(std::clamp(y + d, 0, h - 1)));
                accumulate(centre, n, w * 4, acc.data(), weight.data());
            }
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int i = 0; i < w * 4; ++i) {
                if ((i & 3) != 3)
                    px[i] = ToByte(acc[i] / weight[i]);
            }
        }
        progress.Add(last - first);
    });
    return true;
}

// Noise reduction: a bilateral filter over 7 x 7 pixels whose level tolerance grows with strength, with
// `detail` percent of the difference to the original put back so that fine texture survives.
bool ReduceNoise(CImageBuffer& image, float strength, int detail) {
    if (!image.IsValid())
        return Empty("noise reduction");
    if (!(strength > 0))
        return true;
    constexpr int r = 3;
    const int w = image.GetWidth(), h = image.GetHeight();
    // The tolerance is four levels per unit of strength. keep is the share of the original
    // difference that is put back.
    const float sigmaR = 4.0f * strength, keep = std::clamp(detail, 0, 100) / 100.0f;
    // Indexed by the sum of three channel differences, 0 to 765, so no exponential is needed per
    // pixel. At strength 1 a mean difference of 4 levels weighs exp(-0.5), about 0.61.
    std::array<float, 766> range;
    for (int d = 0; d < 766; ++d) {
        const float m = d / 3.0f;
        range[d] = std::exp(-m * m / (2 * sigmaR * sigmaR));
    }
    // Weights by distance with a sigma of 1.5 pixels: 1 at the centre, about 0.02 in the corners.
    std::array<float, (2 * r + 1) * (2 * r + 1)> space;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            space[(dy + r) * (2 * r + 1) + dx + r] = std::exp(-(dx * dx + dy * dy) / (2 * 1.5f * 1.5f));
    const CImageBuffer source = image;
    RowProgress progress(h);
    ParallelRows(h, std::int64_t(w) * 49 * 3, [&](int first, int last) {
        std::vector<std::uint8_t> ext(std::size_t(2 * r + 1) * (w + 2 * r) * 4);
        std::vector<float> acc(std::size_t(w) * 3), weight(w);
        const std::size_t extStride = std::size_t(w + 2 * r) * 4;
        for (int y = first; y < last; ++y) {
            // Gathers the seven rows around y with their edges repeated, so the loops below need
            // no bounds checks.
            for (int j = 0; j < 2 * r + 1; ++j) {
                const auto* row =
                    reinterpret_cast<const std::uint8_t*>(source.GetRow(std::clamp(y - r + j, 0, h - 1)));
                for (int i = 0; i < w + 2 * r; ++i)
                    std::memcpy(&ext[j * extStride + std::size_t(i) * 4],
                                row + std::clamp(i - r, 0, w - 1) * 4, 4);
            }
            std::fill(acc.begin(), acc.end(), 0.0f);
            std::fill(weight.begin(), weight.end(), 0.0f);
            // The pixel at x = 0 of the middle row, past the left margin.
            const std::uint8_t* centre = ext.data() + r * extStride + std::size_t(r) * 4;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const std::uint8_t* n = ext.data() + (r + dy) * extStride + std::size_t(r + dx) * 4;
                    const float s = space[(dy + r) * (2 * r + 1) + dx + r];
                    for (int x = 0; x < w; ++x) {
                        const std::uint8_t* a = centre + x * 4;
                        const std::uint8_t* b = n + x * 4;
                        // One weight for the three colours together, so they are averaged over the
                        // same neighbours and no colour fringes appear at edges.
                        const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                        const float wgt = s * range[d];
                        acc[x * 3] += wgt * b[0];
                        acc[x * 3 + 1] += wgt * b[1];
                        acc[x * 3 + 2] += wgt * b[2];
                        weight[x] += wgt;
                    }
                }
            }
            auto* px = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // The centre pixel has weight 1, so the divisor is at least 1.
                    const float smooth = acc[x * 3 + c] / weight[x];
                    // px still holds the original here, as its row is written just this once. With
                    // detail 50, a smooth level of 100 and an original of 120 give 110; detail 100
                    // returns the original.
                    px[x * 4 + c] = ToByte(smooth + keep * (px[x * 4 + c] - smooth));
                }
            }
        }
        progress.Add(last - first);
    });
    return true;
}

}  // namespace imaging::ops

using namespace imaging::ops;

// The mode is used as the percentage of detail to put back; ReduceNoise limits it to 0 to 100.
bool CImageBuffer::Filter12(float amount, int mode) {
    return ReduceNoise(*this, amount, mode);
}

// Only the upper end is limited here, since ZoomBlur leaves the picture alone at zero or below.
bool CImageBuffer::Filter32(int value) {
    return ZoomBlur(*this, std::min(value, 255));
}

bool CImageBuffer::Filter33(int size) {
    // Size 1 or less gives a sigma of zero or below and changes nothing; 60 and above give 29.5.
    return GaussianBlurImage(*this, (std::min(size, 60) - 1) * 0.5);
}

bool CImageBuffer::Filter34(int size) {
    // The upper limit keeps the squared sums of LensBlur within 32 bits.
    return LensBlur(*this, std::clamp(size, 0, 60));
}

bool CImageBuffer::Filter36(int size) {
    // Sizes up to 1 change nothing. The limit of 20 means at most 400 values per window, well
    // within the histogram's 16-bit counts.
    return MedianFilter(*this, std::min(size, 20));
}

bool CImageBuffer::Filter37(int size) {
    // The strength is fixed at 1, so size sets only how wide the sharpened edges are: 5 gives
    // sigma 3, and 8 or more 4.8.
    return UnsharpMask(*this, std::min(size, 8) * 0.6, 1.0f);
}

bool CImageBuffer::Filter38(int value) {
    // The value is the sigma itself, up to 24.
    return SoftFocus(*this, std::min(value, 24));
}

bool CImageBuffer::Filter39(int size, int variant) {
    // Neighbours stop counting at 2.5 times these, so at differences of 30, 50 and 75 levels. The
    // clamp on variant keeps the index inside the table.
    static constexpr int kThresholds[] = {12, 20, 30};
    return SurfaceBlur(*this, std::clamp(size, 0, 24), kThresholds[std::clamp(variant, 0, 2)]);
}

// The amount is the sigma and the second argument is ignored. The only upper limit is the one
// GaussianBlurImage derives from the picture size.
bool CImageBuffer::ApplyFloatStep(float amount, int) {
    return GaussianBlurImage(*this, amount);
}

bool CImageBuffer::Filter52(int first, int second) {
    // Half of the size less two, so 5 gives radius 1.5 and a box 4 pixels wide, while 120 gives
    // 59. A size of 2 or less leaves its direction unblurred.
    return BoxBlurImage(*this, (std::min(first, 120) - 2) * 0.5, (std::min(second, 120) - 2) * 0.5);
}

bool CImageBuffer::Filter52Single(bool firstRow, int value) {
    const double radius = (std::min(value, 120) - 2) * 0.5;
    // The radius of 0 switches the other direction off in BoxBlurImage.
    return BoxBlurImage(*this, firstRow ? radius : 0, firstRow ? 0 : radius);
}
