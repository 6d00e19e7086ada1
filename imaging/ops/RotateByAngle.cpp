// Rotation by any angle: each target pixel samples the source at its turned position (bilinear or
// Catmull-Rom), with the uncovered corners filled by a colour, the nearest edge, a mirror image or a repeat
// of the picture.
#include <algorithm>
#include <cmath>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging::ops {

namespace {

// Turns a picture by any angle by walking the target and looking back into the source. RotateImage
// hands exact quarter turns to TurnImage where the size permits; otherwise it sizes a target and
// fills its rows in parallel, taking each pixel centre back through the inverse turn. A shared,
// read-only Sampler mixes the neighbouring pixels there as premultiplied Lanes, sends indices
// outside the picture through Wrap, and leaves Pack to make a straight pixel again. The source
// must stay unchanged until the rows are done, so the target is swapped in last.
int Wrap(int i, int n, CornerFill fill) {
    if (i >= 0 && i < n)
        return i;
    switch (fill) {
        case CornerFill::Tile: {
            // The remainder of a negative index is negative in C++, so it is lifted by n: with n =
            // 4, i = -1 gives -1 and then 3, and i = 5 gives 1.
            const int m = i % n;
            return m < 0 ? m + n : m;
        }
        case CornerFill::Mirror: {
            // The mirrored picture repeats every 2n with the edge pixel doubled: for n = 4, i = 4
            // gives 3, i = 5 gives 2, and i = -1 becomes 7 and then 0.
            const int period = 2 * n;
            int m = i % period;
            if (m < 0)
                m += period;
            return m < n ? m : period - 1 - m;
        }
        default:
            // The colour fill lands here too, so border samples in RotateImage mix the picture's
            // own nearest edge before the fill colour is blended in.
            return std::clamp(i, 0, n - 1);
    }
}

// Four lanes of premultiplied B, G, R, A: SSE2 where the target has it, plain floats elsewhere.
#if defined(__SSE2__)
struct Lanes {
    __m128 v;
    static Lanes Zero() { return {_mm_setzero_ps()}; }
    static Lanes Of(float b, float g, float r, float a) { return {_mm_setr_ps(b, g, r, a)}; }
    // A straight BGRA pixel, premultiplied.
    static Lanes Pixel(std::uint32_t p) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
        const __m128 f = _mm_cvtepi32_ps(wide);
        const __m128 alpha = _mm_shuffle_ps(f, f, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 colourMask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
        const __m128 oneInAlpha = _mm_setr_ps(0, 0, 0, 1);
        // With the alpha lane replaced by 1, a single multiply by alpha gives B*A, G*A, R*A and A.
        // For 0x80FF0000 the red lane is 255 * 128 = 32640 and the alpha lane 128.
        return {_mm_mul_ps(_mm_or_ps(_mm_and_ps(f, colourMask), oneInAlpha), alpha)};
    }
    void AddScaled(Lanes x, float w) { v = _mm_add_ps(v, _mm_mul_ps(x.v, _mm_set1_ps(w))); }
    Lanes Scaled(float w) const { return {_mm_mul_ps(v, _mm_set1_ps(w))}; }
    float Alpha() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
    // Back to a straight pixel.
    std::uint32_t Pack() const {
        const float a = std::clamp(Alpha(), 0.0f, 255.0f);
        // An alpha that would round to 0 gives a fully clear pixel, which also keeps the division
        // below away from zero.
        if (a < 0.5f)
            return 0;
        __m128 c = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(1.0f / a)), _mm_set1_ps(0.5f));
        c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        const __m128i i = _mm_cvttps_epi32(c);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
        // The fourth byte holds alpha divided by itself, not the alpha, so it is masked off and
        // the rounded alpha put in its place.
        const std::uint32_t colour = std::uint32_t(_mm_cvtsi128_si32(bytes)) & 0x00FFFFFFu;
        return colour | (static_cast<std::uint32_t>(a + 0.5f) << 24);
    }
};
#else
struct Lanes {
    float v[4];
    static Lanes Zero() { return {{0, 0, 0, 0}}; }
    static Lanes Of(float b, float g, float r, float a) { return {{b, g, r, a}}; }
    static Lanes Pixel(std::uint32_t p) {
        const float a = float(p >> 24);
        return {{float(p & 0xFF) * a, float((p >> 8) & 0xFF) * a, float((p >> 16) & 0xFF) * a, a}};
    }
    void AddScaled(Lanes x, float w) {
        for (int k = 0; k < 4; ++k)
            v[k] += x.v[k] * w;
    }
    Lanes Scaled(float w) const { return {{v[0] * w, v[1] * w, v[2] * w, v[3] * w}}; }
    float Alpha() const { return v[3]; }
    std::uint32_t Pack() const {
        const float a = std::clamp(v[3], 0.0f, 255.0f);
        if (a < 0.5f)
            return 0;
        std::uint32_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<std::uint32_t>(std::clamp(v[k] / a + 0.5f, 0.0f, 255.0f));
        return (static_cast<std::uint32_t>(a + 0.5f) << 24) | (c[2] << 16) | (c[1] << 8) | c[0];
    }
};
#endif

// floor() without the library call that a baseline x86-64 build makes of it.
inline int Floor(float x) {
    // The cast truncates toward zero, so a negative fraction comes out one too high: -0.25 casts
    // to 0, and 0 > -0.25 takes it to -1, while -2.0 stays -2. The value must fit an int.
    const int i = static_cast<int>(x);
    return i - (float(i) > x ? 1 : 0);
}

// Holds a reference, so the picture must outlive the sampler and keep its pixels while rows are
// being sampled. Sample changes no state, which lets the parallel rows share one instance.
struct Sampler {
    const CImageBuffer& image;
    CornerFill fill;
    bool bicubic;

    // The source at a position in pixel-centre coordinates. Inside the picture the taps are read straight;
    // near and beyond the edges each tap's index is wrapped by the fill.
    Lanes Sample(float sx, float sy) const {
        const int w = image.GetWidth(), h = image.GetHeight();
        const int x0 = Floor(sx), y0 = Floor(sy);
        const float fx = sx - float(x0), fy = sy - float(y0);
        Lanes out = Lanes::Zero();
        if (!bicubic) {
            int ix[2] = {x0, x0 + 1}, iy[2] = {y0, y0 + 1};
            const float wx[2] = {1 - fx, fx}, wy[2] = {1 - fy, fy};
            // Rows may be addressed directly only when both taps on each axis lie inside. On the
            // last column x0 + 1 equals w, so even a position exactly on that pixel goes through
            // Wrap.
            if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h) {
                for (int k = 0; k < 2; ++k) {
                    ix[k] = Wrap(ix[k], w, fill);
                    iy[k] = Wrap(iy[k], h, fill);
                }
            }
#if defined(__SSE2__)
            else if (Lanes fast;
                     OpaqueBilinear(image.GetRow(y0) + x0, image.GetRow(y0 + 1) + x0, wx, wy, fast)) {
                return fast;
            }
#endif
            // General path, also for wrapped taps and taps with transparency: mixing premultiplied
            // values keeps the colour of a clear pixel from bleeding into its neighbours.
            for (int j = 0; j < 2; ++j) {
                const std::uint32_t* row = image.GetRow(iy[j]);
                Lanes line = Lanes::Pixel(row[ix[0]]).Scaled(wx[0]);
                line.AddScaled(Lanes::Pixel(row[ix[1]]), wx[1]);
                out.AddScaled(line, wy[j]);
            }
            return out;
        }
        int ix[4] = {x0 - 1, x0, x0 + 1, x0 + 2}, iy[4] = {y0 - 1, y0, y0 + 1, y0 + 2};
        float wx[4], wy[4];
        CubicWeights(fx, wx);
        CubicWeights(fy, wy);
        // The four taps reach from x0 - 1 to x0 + 2, so the direct path needs one spare pixel
        // before the position and two after it.
        if (x0 < 1 || y0 < 1 || x0 + 2 >= w || y0 + 2 >= h) {
            for (int k = 0; k < 4; ++k) {
                ix[k] = Wrap(ix[k], w, fill);
                iy[k] = Wrap(iy[k], h, fill);
            }
        }
#if defined(__SSE2__)
        else {
            const std::uint32_t* rows[4] = {image.GetRow(y0 - 1) + x0 - 1, image.GetRow(y0) + x0 - 1,
                                            image.GetRow(y0 + 1) + x0 - 1, image.GetRow(y0 + 2) + x0 - 1};
            if (Lanes fast; OpaqueBicubic(rows, wx, wy, fast))
                return fast;
        }
#endif
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t* row = image.GetRow(iy[j]);
            Lanes line = Lanes::Pixel(row[ix[0]]).Scaled(wx[0]);
            for (int i = 1; i < 4; ++i)
                line.AddScaled(Lanes::Pixel(row[ix[i]]), wx[i]);
            out.AddScaled(line, wy[j]);
        }
        return out;
    }

#if defined(__SSE2__)
    // Opaque taps need no premultiplying: each row of taps is summed in integers (weights in 1/16384, two
    // pixels a multiply-add), the rows in floats. False when a tap is not opaque.
    static constexpr float kWeightScale = 16384;

    // The weights in 1/16384 as 16-bit pairs: (w0, w1) in every 32-bit lane of `first`, (w2, w3) of `second`.
    static void PairWeights(__m128 weights, __m128i& first, __m128i& second) {
        // A weight of 1.0 becomes 16384, which fits a signed 16-bit lane; with a scale of 32768 it
        // would not. Negative cubic weights keep their sign.
        const __m128i fixed = _mm_cvtps_epi32(_mm_mul_ps(weights, _mm_set1_ps(kWeightScale)));
        const __m128i packed = _mm_packs_epi32(fixed, fixed);
        first = _mm_shuffle_epi32(packed, _MM_SHUFFLE(0, 0, 0, 0));
        second = _mm_shuffle_epi32(packed, _MM_SHUFFLE(1, 1, 1, 1));
    }
    // b0 b1 g0 g1 r0 r1 a0 a1 of the two pixels in the low half of `v`, as 16-bit lanes.
    static __m128i Interleave(__m128i v) {
        const __m128i wide = _mm_unpacklo_epi8(v, _mm_setzero_si128());
        return _mm_unpacklo_epi16(wide, _mm_unpackhi_epi64(wide, wide));
    }
    static bool AllOpaque(__m128i v) {
        // Every fourth bit of the byte mask stands for an alpha byte, so 0x8888 tests four alphas
        // and ignores the colours.
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
    }
    // The premultiplied result of row sums in 1/16384 with the rows' float weights.
    static Lanes FromRowSums(const __m128i* sums, const float* wy, int count) {
        __m128 out = _mm_mul_ps(_mm_cvtepi32_ps(sums[0]), _mm_set1_ps(wy[0]));
        for (int j = 1; j < count; ++j)
            out = _mm_add_ps(out, _mm_mul_ps(_mm_cvtepi32_ps(sums[j]), _mm_set1_ps(wy[j])));
        // Colour times 255 and alpha 255, as the premultiplied lanes of an opaque pixel.
        const float c = 255.0f / kWeightScale, a = 1.0f / kWeightScale;
        // A blue of 200 in all taps sums to 200 * 16384 and leaves as 200 * 255 = 51000, the value
        // Lanes::Pixel gives for an opaque pixel.
        return {_mm_mul_ps(out, _mm_setr_ps(c, c, c, a))};
    }
    static bool OpaqueBicubic(const std::uint32_t* const rows[4], const float wx[4], const float wy[4],
                              Lanes& out) {
        __m128i v[4];
        __m128i all = _mm_set1_epi8(-1);
        for (int j = 0; j < 4; ++j) {
            v[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j]));
            all = _mm_and_si128(all, v[j]);
        }
        if (!AllOpaque(all))
            return false;
        __m128i w01, w23;
        PairWeights(_mm_loadu_ps(wx), w01, w23);
        __m128i sums[4];
        for (int j = 0; j < 4; ++j)
            sums[j] = _mm_add_epi32(_mm_madd_epi16(Interleave(v[j]), w01),
                                    _mm_madd_epi16(Interleave(_mm_unpackhi_epi64(v[j], v[j])), w23));
        out = FromRowSums(sums, wy, 4);
        return true;
    }
    static bool OpaqueBilinear(const std::uint32_t* row0, const std::uint32_t* row1, const float wx[2],
                               const float wy[2], Lanes& out) {
        const __m128i v0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0));
        const __m128i v1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1));
        if (!AllOpaque(_mm_unpacklo_epi64(_mm_and_si128(v0, v1), _mm_and_si128(v0, v1))))
            return false;
        __m128i w01, unused;
        PairWeights(_mm_setr_ps(wx[0], wx[1], 0, 0), w01, unused);
        const __m128i sums[2] = {_mm_madd_epi16(Interleave(v0), w01), _mm_madd_epi16(Interleave(v1), w01)};
        out = FromRowSums(sums, wy, 2);
        return true;
    }
#endif

    // Catmull-Rom weights of the taps at -1, 0, 1, 2 for a fraction t in [0, 1).
    static void CubicWeights(float t, float out[4]) {
        const float t2 = t * t;
        // The four weights add up to 1, so a flat area keeps its value: t = 0 gives 0, 1, 0, 0 and
        // t = 0.5 gives -0.0625, 0.5625, 0.5625, -0.0625.
        out[0] = ((-0.5f * t + 1.0f) * t - 0.5f) * t;
        out[1] = (1.5f * t - 2.5f) * t2 + 1.0f;
        out[2] = ((-1.5f * t + 2.0f) * t + 0.5f) * t;
        out[3] = (0.5f * t - 0.5f) * t2;
    }
};

}  // namespace

bool RotateImage(CImageBuffer& image, const RotateParams& p) {
    if (!image.IsValid())
        return Fail("rotate", "empty picture", "");
    if (!std::isfinite(p.degrees))
        return Fail("rotate", "the angle is not a number", "");
    // Brings the angle into one turn, so -90 becomes 270 and 450 becomes 90, and the exact
    // comparisons below catch them.
    double degrees = std::fmod(p.degrees, 360.0);
    if (degrees < 0)
        degrees += 360;
    // Exact quarter turns keep every pixel.
    if (degrees == 0)
        return true;
    // A quarter turn swaps the sides, so with keepSize it can be exact only on a square picture;
    // others go on to the sampled path. A half turn keeps the size and is tested outside this
    // condition.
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
        // The bounding box of the turned picture: 400 x 300 at 45 degrees gives 700 * 0.7071 =
        // 494.97, so 495 on both sides. The small subtraction stops rounding noise from adding a
        // row or column to a sum that is really a whole number.
        outWidth = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6));
        outHeight = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6));
    }
    if (!IsImageSizeAllowed(outWidth, outHeight))
        return Fail("rotate", "the turned picture is too large", "");
    CImageBuffer target;
    // The pixels may start undefined because the loop below writes each of them. A failure up to
    // here leaves the picture as it was.
    if (!target.CreateUninitialized(outWidth, outHeight))
        return false;

    const Sampler sampler{image, p.fill, p.bicubic};
    const bool colourFill = p.fill == CornerFill::Colour;
    const float fillA = float(p.colour >> 24);
    const Lanes fill = Lanes::Of(float(p.colour & 0xFF) * fillA, float((p.colour >> 8) & 0xFF) * fillA,
                                 float((p.colour >> 16) & 0xFF) * fillA, fillA);
    const double cxOut = outWidth / 2.0, cyOut = outHeight / 2.0, cxIn = w / 2.0, cyIn = h / 2.0;
    ParallelRows(outHeight, std::int64_t(outWidth) * (p.bicubic ? 16 : 4), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint32_t* row = target.GetRow(y);
            const double dy = y + 0.5 - cyOut;
            // Source position of the row's first pixel centre, in edge coordinates (0..w); each pixel to the
            // right adds (c, -s).
            const double dx0 = 0.5 - cxOut;
            // The inverse turn about the two centres. At 90 degrees c = 0 and s = 1, so u follows
            // dy and v follows -dx: the target's top left reads the source's bottom left, a
            // clockwise turn.
            const double u0 = c * dx0 + s * dy + cxIn;
            const double v0 = -s * dx0 + c * dy + cyIn;
            for (int x = 0; x < outWidth; ++x) {
                const double u = u0 + c * x;
                const double v = v0 - s * x;
                if (colourFill) {
                    // Coverage is the distance to the nearer edge plus a half, held to 0..1: 0.5
                    // inside gives 1, on the edge 0.5, 0.5 outside 0. At a corner both factors
                    // count, so 0.5 * 0.5 = 0.25.
                    const double coverX = std::clamp(std::min(u, w - u) + 0.5, 0.0, 1.0);
                    const double coverY = std::clamp(std::min(v, h - v) + 0.5, 0.0, 1.0);
                    double cover = coverX * coverY;
                    if (!p.antialias)
                        cover = cover >= 0.5 ? 1 : 0;
                    if (cover <= 0) {
                        row[x] = p.colour;
                        continue;
                    }
                    // Sample counts from pixel centres, so the centre of the first pixel, at u =
                    // 0.5, becomes 0.
                    Lanes colour = sampler.Sample(float(u - 0.5), float(v - 0.5));
                    if (cover < 1) {
                        colour = colour.Scaled(float(cover));
                        colour.AddScaled(fill, float(1 - cover));
                    }
                    row[x] = colour.Pack();
                } else {
                    row[x] = sampler.Sample(float(u - 0.5), float(v - 0.5)).Pack();
                }
            }
        }
    });
    image.Swap(target);
    return true;
}

}  // namespace imaging::ops
