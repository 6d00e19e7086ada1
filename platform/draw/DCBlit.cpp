// CDC: block transfers with raster operations, stretching, colour-keyed copies and alpha blending.
#include "platform/draw/DC.h"

#include "platform/draw/DCEngine.h"

#include <algorithm>
#include <cmath>

using namespace platform::draw::detail;

namespace {

// A transfer rectangle in device pixels, normalised, with the mirroring its signs asked for.
struct DeviceSpan {
    QRect rect;
    bool mirrorX = false;
    bool mirrorY = false;
};

// Both corners go through the DC's mapping, so a negative extent and a mapping that flips an axis
// are handled alike. In MM_TEXT with zero origins, x = 10 and w = -3 give a = 10 and b = 7, so l =
// 8 and r = 11: the pixels 8 to 10. An extent that maps to zero pixels gives an empty rectangle,
// which the callers test for.
DeviceSpan SpanOf(const DCData& d, int x, int y, int w, int h) {
    const QPoint a = d.ToDevice(x, y), b = d.ToDevice(x + w, y + h);
    DeviceSpan s;
    s.mirrorX = b.x() < a.x();
    s.mirrorY = b.y() < a.y();
    // A negative extent covers the pixels from the start back, the start pixel included.
    const int l = s.mirrorX ? b.x() + 1 : a.x(), r = s.mirrorX ? a.x() + 1 : b.x();
    const int t = s.mirrorY ? b.y() + 1 : a.y(), bo = s.mirrorY ? a.y() + 1 : b.y();
    s.rect = QRect(QPoint(l, t), QPoint(r - 1, bo - 1));
    return s;
}

// The source pixels of a transfer, stretched to the destination size as the stretch mode says and turned
// into the destination's colour kind. Pixels whose source lies outside the source surface are invalid.
class StretchedSource {
public:
    // Only the part of the destination that can show (visible) is sampled.
    StretchedSource(const DCData& dst, const DCData& src, const DeviceSpan& to, const DeviceSpan& from,
                    int mode, const QRect& visible)
        : to_(to.rect & visible) {
        // Leaving the constructor before pixels_ is created keeps it null, and that is how Ok()
        // reports failure.
        const QImage* image = SourceImage(src);
        if (!image)
            return;
        const QRect bounds(0, 0, image->width(), image->height());
        const int fullW = to.rect.width(), fullH = to.rect.height();
        const int sw = from.rect.width(), sh = from.rect.height();
        if (fullW <= 0 || fullH <= 0 || sw <= 0 || sh <= 0)
            return;
        if (to_.isEmpty()) {
            // Nothing shows: a valid, empty sampling.
            pixels_ = QImage(1, 1, QImage::Format_ARGB32);
            // One pixel marked as having no source keeps Ok() true while At() finds nothing, so a
            // fully clipped transfer counts as a success.
            valid_.assign(1, 0);
            to_ = QRect(to.rect.topLeft(), QSize(1, 1));
            return;
        }
        const int dw = to_.width(), dh = to_.height();
        const int offsetX = to_.left() - to.rect.left(), offsetY = to_.top() - to.rect.top();
        // Two mirrored sides cancel out; the sampling is reversed only when exactly one of them is
        // mirrored.
        const bool mirrorX = to.mirrorX != from.mirrorX, mirrorY = to.mirrorY != from.mirrorY;
        // Source block of each shown destination column and row.
        auto blocks = [](int dn, int first, int count, int sn, int start, bool mirror, int lo, int hi) {
            // Each destination index i of dn covers the source range [i * sn / dn, (i + 1) * sn /
            // dn), widened to whole pixels. Shrinking 4 to 2 gives [0,2) and [2,4); enlarging 2 to
            // 4 gives [0,1), [0,1), [1,2), [1,2). Counting from first in the full size keeps the
            // sampling the same however much of the destination is clipped away.
            std::vector<std::pair<int, int>> out(static_cast<size_t>(count));
            for (int j = 0; j < count; ++j) {
                const int i = first + j;
                const double u0 = static_cast<double>(i) * sn / dn, u1 = static_cast<double>(i + 1) * sn / dn;
                // The small tolerances absorb division error, so a bound that should be exactly 2
                // does not pull in a neighbouring pixel. A block is at least one pixel wide, which
                // matters when enlarging.
                int a = static_cast<int>(std::floor(u0 + 1e-9));
                int b = std::max(a + 1, static_cast<int>(std::ceil(u1 - 1e-9)));
                if (mirror) {
                    // Reflects the block within the source extent: with sn = 4, [0,1) becomes
                    // [3,4).
                    const int na = sn - b, nb = sn - a;
                    a = na, b = nb;
                }
                // A block wholly outside the source ends up with a >= b, which the pixel loop
                // takes as having no source.
                a = std::max(a + start, lo), b = std::min(b + start, hi);
                out[static_cast<size_t>(j)] = {a, b};
            }
            return out;
        };
        const auto cols =
            blocks(fullW, offsetX, dw, sw, from.rect.left(), mirrorX, bounds.left(), bounds.right() + 1);
        const auto rows =
            blocks(fullH, offsetY, dh, sh, from.rect.top(), mirrorY, bounds.top(), bounds.bottom() + 1);

        const bool srcMono = src.Monochrome(), dstMono = dst.Monochrome();
        const QRgb back = RgbOf(dst.state.bkColor), fore = RgbOf(dst.state.textColor);
        // The colour-to-monochrome test uses the source DC's background colour, while
        // monochrome-to-colour above uses the destination DC's two colours.
        const QRgb key = RgbOf(src.state.bkColor) & 0xFFFFFF;
        hasAlpha_ = image->hasAlphaChannel() && !srcMono;
        const bool premultiplied = image->format() == QImage::Format_ARGB32_Premultiplied;
        pixels_ = QImage(dw, dh, QImage::Format_ARGB32);
        valid_.assign(static_cast<size_t>(dw) * dh, 0);
        const QImage src32 = image->format() == QImage::Format_RGB32 ||
                                     image->format() == QImage::Format_ARGB32 || premultiplied
                                 ? *image
                                 : image->convertToFormat(QImage::Format_ARGB32);
        // Returns straight, not premultiplied, colour so that averaging and key comparison work on
        // real colour values. The top byte of an RGB32 pixel carries no meaning, hence it is
        // forced to opaque.
        auto read = [&](int x, int y) {
            QRgb v = reinterpret_cast<const QRgb*>(src32.constScanLine(y))[x];
            if (premultiplied)
                v = qUnpremultiply(v);
            if (src32.format() == QImage::Format_RGB32)
                v |= 0xFF000000u;
            return v;
        };
        for (int j = 0; j < dh; ++j) {
            const auto [y0, y1] = rows[static_cast<size_t>(j)];
            auto* out = reinterpret_cast<QRgb*>(pixels_.scanLine(j));
            for (int i = 0; i < dw; ++i) {
                const auto [x0, x1] = cols[static_cast<size_t>(i)];
                // valid_ stays 0 here, so At() returns false and the destination pixel is left
                // alone.
                if (x0 >= x1 || y0 >= y1)
                    continue;
                QRgb v;
                const bool block = (x1 - x0) > 1 || (y1 - y0) > 1;
                if (!block || mode == COLORONCOLOR) {
                    // Takes the middle pixel, the lower one when the count is even: [0,4) picks 1,
                    // and a single-pixel block [5,6) picks 5.
                    v = read((x0 + x1 - 1) / 2, (y0 + y1 - 1) / 2);
                } else if (mode == HALFTONE) {
                    // Averages the four channels separately, rounding down. n is at least 1,
                    // because empty blocks were skipped above.
                    unsigned long sum[4] = {0, 0, 0, 0}, n = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const QRgb p = read(x, y);
                            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p),
                                ++n;
                        }
                    v = qRgba(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                              static_cast<int>(sum[2] / n), static_cast<int>(sum[3] / n));
                } else {
                    // BLACKONWHITE keeps black (AND of the block), WHITEONBLACK keeps white (OR).
                    std::uint32_t acc = mode == WHITEONBLACK ? 0u : 0xFFFFFFFFu;
                    // Every mode other than COLORONCOLOR, HALFTONE and WHITEONBLACK takes the AND
                    // path. The operation covers all 32 bits, alpha included.
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            acc = mode == WHITEONBLACK ? acc | read(x, y) : acc & read(x, y);
                    v = acc;
                }
                if (srcMono && !dstMono) {
                    // Black source pixels take the destination's text colour and the others its
                    // background colour.
                    v = (v & 0xFFFFFF) ? back : fore;
                } else if (!srcMono && dstMono) {
                    v = (v & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
                }
                out[i] = v;
                valid_[static_cast<size_t>(j) * dw + i] = 1;
            }
        }
    }

    bool Ok() const { return !pixels_.isNull(); }
    bool HasAlpha() const { return hasAlpha_; }
    // Takes destination device coordinates, not source ones. On false, *out is not written.
    bool At(int x, int y, QRgb* out) const {
        const int i = x - to_.left(), j = y - to_.top();
        if (i < 0 || j < 0 || i >= pixels_.width() || j >= pixels_.height())
            return false;
        if (!valid_[static_cast<size_t>(j) * pixels_.width() + i])
            return false;
        *out = reinterpret_cast<const QRgb*>(pixels_.constScanLine(j))[i];
        return true;
    }

    // A DC that draws through a long-lived painter, or on something other than a QImage, cannot be
    // read as a source. The devType() test is what makes the static_cast below valid.
    static const QImage* SourceImage(const DCData& src) {
        if (src.painter)
            return nullptr;
        QPaintDevice* dev = src.Device();
        if (!dev || dev->devType() != QInternal::Image)
            return nullptr;
        const auto* image = static_cast<const QImage*>(dev);
        return image->isNull() ? nullptr : image;
    }

private:
    // The sampled part of the destination; its top-left corner is pixel (0, 0) of pixels_ and
    // valid_.
    QRect to_;
    QImage pixels_;
    // Row by row, one flag per pixel of pixels_. It is kept apart because any pixel value, zero
    // included, can be a real colour.
    std::vector<std::uint8_t> valid_;
    bool hasAlpha_ = false;
};

}  // namespace

// The extents are equal in logical units only: if the two DCs map differently, the device sizes
// differ and the transfer still stretches.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

// Maps the destination, samples the whole visible source into memory, then lets RenderRop3 combine
// source, brush and destination pixel by pixel.
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const std::uint8_t code = Rop3Code(rop);
    const DeviceSpan to = SpanOf(d, x, y, width, height);
    if (to.rect.isEmpty())
        return TRUE;
    // Operations without a source, such as PATCOPY, ignore the source DC, which may then be null.
    if (!Rop3UsesSource(code))
        return RenderRop3(d, to.rect, rop, nullptr, false);
    if (!source || !source->GetSafeHdc())
        return FALSE;
    const DCData& s = *source->d_;
    // Copy before writing: the source may be this very surface.
    const StretchedSource sampled(d, s, to, SpanOf(s, xSrc, ySrc, srcWidth, srcHeight), d.state.stretchMode,
                                  d.EffectiveClip().boundingRect());
    if (!sampled.Ok())
        return FALSE;
    // The sampler returns false where the source has no pixel, and RenderRop3 leaves those
    // destination pixels as they were.
    return RenderRop3(
        d, to.rect, rop, [&](int px, int py, QRgb* out) { return sampled.At(px, py, out); },
        sampled.HasAlpha());
}

// There is no source DC here, so an operation that needs one is refused instead of reaching
// RenderRop3 with a null sampler.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (!m_hDC || Rop3UsesSource(Rop3Code(rop)))
        return FALSE;
    const DeviceSpan to = SpanOf(*d_, x, y, width, height);
    if (to.rect.isEmpty())
        return TRUE;
    return RenderRop3(*d_, to.rect, rop, nullptr, false);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, UINT transparent) {
    if (!m_hDC || !source || !source->GetSafeHdc())
        return FALSE;
    // Unlike StretchBlt, negative extents are refused, so mirroring can come only from the mapping
    // of the DCs.
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return FALSE;
    DCData& d = *d_;
    const DCData& s = *source->d_;
    const DeviceSpan to = SpanOf(d, x, y, width, height);
    if (to.rect.isEmpty())
        return TRUE;
    // COLORONCOLOR picks existing pixels whatever the DC's stretch mode. An average would mix the
    // key colour with its neighbours and no longer match it.
    const StretchedSource sampled(d, s, to, SpanOf(s, xSrc, ySrc, srcWidth, srcHeight), COLORONCOLOR,
                                  d.EffectiveClip().boundingRect());
    if (!sampled.Ok())
        return FALSE;
    const QRgb key = RgbOf(transparent) & 0xFFFFFF;
    return RenderLayer(d, to.rect, R2_COPYPEN, [&](Canvas& c) {
        const QRect shown = to.rect & c.Bounds();
        for (int py = shown.top(); py <= shown.bottom(); ++py) {
            for (int px = shown.left(); px <= shown.right(); ++px) {
                QRgb v;
                // Alpha is left out of the comparison, then set to opaque because RenderLayer
                // ignores layer pixels with zero alpha. Key-coloured pixels are not written, so
                // the destination shows through.
                if (sampled.At(px, py, &v) && (v & 0xFFFFFF) != key)
                    c.Pixel(px, py, v | 0xFF000000u);
            }
        }
    });
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, BLENDFUNCTION blend) {
    if (!m_hDC || !source || !source->GetSafeHdc() || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return FALSE;
    DCData& d = *d_;
    const DCData& s = *source->d_;
    const DeviceSpan to = SpanOf(d, x, y, width, height);
    // Mapped before the destination is tested, so a source rectangle that reaches outside its
    // surface fails even when there is nothing to draw.
    const DeviceSpan from = SpanOf(s, xSrc, ySrc, srcWidth, srcHeight);
    // The source rectangle must lie inside the source surface.
    if (!s.Bounds().contains(from.rect) && !from.rect.isEmpty())
        return FALSE;
    if (to.rect.isEmpty())
        return TRUE;
    const StretchedSource sampled(d, s, to, from, d.state.stretchMode == HALFTONE ? HALFTONE : COLORONCOLOR,
                                  d.EffectiveClip().boundingRect());
    if (!sampled.Ok())
        return FALSE;
    // Per-pixel alpha needs both the caller's flag and a source image that has alpha; otherwise
    // each pixel counts as opaque and only the constant applies.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0 && sampled.HasAlpha();
    const unsigned constant = blend.SourceConstantAlpha;
    return RenderLayer(
        d, to.rect, R2_COPYPEN,
        [&](Canvas& c) {
            const QRect shown = to.rect & c.Bounds();
            for (int py = shown.top(); py <= shown.bottom(); ++py) {
                for (int px = shown.left(); px <= shown.right(); ++px) {
                    QRgb v;
                    if (!sampled.At(px, py, &v))
                        continue;
                    // Product of the two alphas, scaled back to 0..255 with rounding: 128 with a
                    // constant of 128 gives (16384 + 127) / 255 = 64, and a constant of 255 leaves
                    // 128 unchanged.
                    const unsigned a = ((perPixel ? qAlpha(v) : 255u) * constant + 127) / 255;
                    if (a == 0)
                        continue;
                    // The sampled colour is straight and Canvas::Pixel expects it premultiplied.
                    // The true passed to RenderLayer below makes it mix partial alpha instead of
                    // cutting it off at half.
                    c.Pixel(px, py, qPremultiply(qRgba(qRed(v), qGreen(v), qBlue(v), static_cast<int>(a))));
                }
            }
        },
        true);
}
