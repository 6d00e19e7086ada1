// The streaming box reduction behind the decoders' reduced loads.
#include "imaging/formats/BoxReducer.h"

#include <algorithm>
#include <new>

#include "imaging/ImageError.h"
#include "imaging/formats/Codecs.h"

namespace imaging {

// Shrinks a picture by a whole factor while its pixels arrive, without holding the full-size
// picture. FactorFor picks the factor, Start sizes the sums, Add gathers pixels in whatever order
// a decoder delivers them, and Finish divides the sums into the output and releases them. Colours
// are weighted by alpha throughout, so transparent pixels do not tint their block.
int BoxReducer::FactorFor(int width, int height, int boxWidth, int boxHeight, bool turned) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return 1;
    int fitWidth = 0, fitHeight = 0;
    FitInside(turned ? height : width, turned ? width : height, boxWidth, boxHeight, &fitWidth, &fitHeight);
    if (turned)
        std::swap(fitWidth, fitHeight);
    // Rounds down, so the reduced picture still covers the fitted size: 4000 x 3000 fitted to 1500
    // x 1125 gives 2, not 3.
    return std::max(1, std::min(width / fitWidth, height / fitHeight));
}

bool BoxReducer::Start(int width, int height, int factor) {
    width_ = width;
    height_ = height;
    factor_ = std::max(factor, 1);
    // Rounds up to keep a partial last block: width 10 with factor 4 gives 3 columns.
    outWidth_ = (width + factor_ - 1) / factor_;
    outHeight_ = (height + factor_ - 1) / factor_;
    try {
        // Four sums per output pixel: alpha, then blue, green and red, each multiplied by alpha.
        sums_.assign(std::size_t(outWidth_) * outHeight_ * 4, 0);
        columnOffset_.resize(std::size_t(width));
    } catch (const std::bad_alloc&) {
        sums_.clear();
        columnOffset_.clear();
        return false;
    }
    for (int x = 0; x < width; ++x)
        columnOffset_[x] = (x / factor_) * 4;
    return true;
}

void BoxReducer::Add(int y, int x, int step, const std::uint32_t* pixels, int count) {
    if (y < 0 || y >= height_)
        return;
    std::uint64_t* row = sums_.data() + std::size_t(y / factor_) * outWidth_ * 4;
    if (step == 1 && x >= 0) {
        // Contiguous pixels: each block's share of the row is summed on its own first.
        const int end = std::min(count, width_ - x);
        for (int i = 0; i < end;) {
            const int block = (x + i) / factor_;
            // Stops at the block's edge or the end of the run: from x = 3 with factor 4, the first
            // block takes one pixel.
            const int stop = std::min(end, (block + 1) * factor_ - x);
            std::uint64_t a = 0, b = 0, g = 0, r = 0;
            for (; i < stop; ++i) {
                const std::uint32_t p = pixels[i], pa = p >> 24;
                a += pa;
                b += (p & 0xFF) * pa;
                g += ((p >> 8) & 0xFF) * pa;
                r += ((p >> 16) & 0xFF) * pa;
            }
            std::uint64_t* s = row + std::size_t(block) * 4;
            s[0] += a;
            s[1] += b;
            s[2] += g;
            s[3] += r;
        }
        return;
    }
    for (int i = 0; i < count; ++i, x += step) {
        if (x >= width_)
            break;
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        // A transparent pixel would add zero to every sum; Finish still counts it in the block's
        // area.
        if (a == 0 || x < 0)
            continue;
        std::uint64_t* s = row + columnOffset_[x];
        s[0] += a;
        s[1] += (p & 0xFF) * a;
        s[2] += ((p >> 8) & 0xFF) * a;
        s[3] += ((p >> 16) & 0xFF) * a;
    }
}

bool BoxReducer::Finish(CImageBuffer& out) {
    if (!out.CreateUninitialized(outWidth_, outHeight_))
        return false;
    for (int oy = 0; oy < outHeight_; ++oy) {
        const std::uint64_t rows = std::min(factor_, height_ - oy * factor_);
        const std::uint64_t* s = sums_.data() + std::size_t(oy) * outWidth_ * 4;
        std::uint32_t* dst = out.GetRow(oy);
        for (int ox = 0; ox < outWidth_; ++ox, s += 4) {
            // Blocks at the right and bottom edges cover fewer pixels, so the real count is the
            // divisor for alpha.
            const std::uint64_t n = rows * std::uint64_t(std::min(factor_, width_ - ox * factor_));
            const std::uint64_t a = s[0];
            if (a == 0) {
                dst[ox] = 0;
                continue;
            }
            // Divides by the alpha sum, rounding to nearest. Blue 200 at alpha 255 beside a
            // transparent pixel stays 200, while alpha becomes (255 + 1) / 2 = 128.
            const auto channel = [a](std::uint64_t sum) { return std::uint32_t((sum + a / 2) / a); };
            dst[ox] = (std::uint32_t((a + n / 2) / n) << 24) | (channel(s[3]) << 16) | (channel(s[2]) << 8) |
                      channel(s[1]);
        }
    }
    sums_ = {};
    columnOffset_ = {};
    return true;
}

}  // namespace imaging
