// GDI+ Graphics: drawing images, with source rectangles, parallelograms, interpolation and image attributes.
#include "platform/draw/GdiplusGraphics.h"

#include <QPainter>

#include <cmath>

namespace Gdiplus {

namespace {

// Draws pictures onto a Graphics surface, whole or in part, into rectangles or parallelograms. The
// DrawImage overloads check their arguments, widen integers to REAL and work out a missing
// destination size, then meet in the PointF overload with a source rectangle, which turns source
// units into image pixels and calls DrawImageCore. There one matrix from image pixels to device
// pixels is built, the pixels are copied first where attributes or self-drawing demand it, and the
// painting goes through Run. Scaling down in a high quality mode takes a separate path that
// resamples before painting.
int Wrap(int v, int n, bool flip) {
    // The remainder in C++ keeps the sign of v, so n is added and the remainder taken again: with
    // n = 4, v = -1 gives -1, then 3, the last pixel of the tile on the left.
    if (!flip)
        return ((v % n) + n) % n;
    // A flipped tile repeats every two widths, forwards and then backwards. With n = 4, v = 5
    // gives m = 5 and result 7 - 5 = 2, while v = -1 gives m = 7 and result 0, so the edge pixel
    // appears twice in a row.
    const int period = 2 * n;
    int m = ((v % period) + period) % period;
    return m < n ? m : period - 1 - m;
}

// The pixels of image over area (image coordinates), with what lies outside the image filled as the wrap mode
// says, as straight ARGB.
QImage SourceArea(const QImage& image, const QRect& area, WrapMode wrap, const Color& outside) {
    const QRect bounds = image.rect();
    // An area wholly inside the image needs no wrapping, so the wrap mode plays no part here.
    if (bounds.contains(area))
        return image.copy(area).convertToFormat(QImage::Format_ARGB32);
    QImage out(area.size(), QImage::Format_ARGB32);
    // Clamping fills the result with the outside colour and lays the overlapping part of the image
    // over it. With no overlap the plain fill is the result.
    if (wrap == WrapModeClamp) {
        out.fill(outside.GetValue());
        const QRect inside = area & bounds;
        if (!inside.isEmpty()) {
            const QImage part = image.copy(inside).convertToFormat(QImage::Format_ARGB32);
            // Rows are placed by their distance from the area's corner, at 4 bytes a pixel. An
            // area starting at (-2, -3) puts the image's first pixel in column 2 of row 3.
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(out.scanLine(inside.top() - area.top() + y) + (inside.left() - area.left()) * 4,
                            part.constScanLine(y), static_cast<size_t>(part.width()) * 4);
        }
        return out;
    }
    // The loops below read pixels as QRgb, so the format has to be fixed before a scan line is
    // cast.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const bool fx = wrap == WrapModeTileFlipX || wrap == WrapModeTileFlipXY;
    const bool fy = wrap == WrapModeTileFlipY || wrap == WrapModeTileFlipXY;
    // Tiling looks up each output pixel separately. The row is wrapped once per line and the
    // column once per pixel, each with its own flip flag.
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* in =
            reinterpret_cast<const QRgb*>(src.constScanLine(Wrap(area.top() + y, src.height(), fy)));
        for (int x = 0; x < area.width(); ++x)
            row[x] = in[Wrap(area.left() + x, src.width(), fx)];
    }
    return out;
}

QPointF PF(const PointF& p) {
    return QPointF(p.X, p.Y);
}

}  // namespace

// Measures source units at the image's own resolution, not the surface's: one inch of a 300 dpi
// image is 300 source pixels whatever it is drawn on. Passing false for the printer makes
// UnitDisplay count as one pixel.
REAL Graphics::SourceUnitPixels(const Image* image, Unit unit, bool horizontal) const {
    return PixelsPerUnitAt(unit, horizontal ? image->GetHorizontalResolution() : image->GetVerticalResolution(),
                           false);
}

// Takes the top left, top right and bottom left corners in world coordinates and src in image
// pixels; the fourth corner follows from the other three.
Status Graphics::DrawImageCore(Image* image, const QPointF destination[3], QRectF src,
                               const ImageAttributes* attributes, DrawImageAbort abort, void* abortData) {
    if (!image || !image->GetQImage())
        return SetStatus(InvalidParameter);
    if (!device_)
        return SetStatus(InvalidParameter);
    // The callback is asked once, before any pixel is touched, so a drawing that has begun runs to
    // its end.
    if (abort && abort(abortData))
        return SetStatus(Aborted);
    // An empty source is a success with nothing drawn. Leaving here also keeps the divisions by
    // the source width and height further down from dividing by zero.
    if (src.width() == 0 || src.height() == 0)
        return Ok;
    QPointF p0 = destination[0], p1 = destination[1], p2 = destination[2];
    // Negative source extents mirror the picture.
    if (src.width() < 0) {
        // The rectangle is made positive and the left and right corners change places, so the
        // picture is mirrored by the geometry. Corners (0,0), (8,0), (0,6) become (8,0), (0,0),
        // (8,6). The new corners are computed in full before the old ones are overwritten.
        src = QRectF(src.x() + src.width(), src.y(), -src.width(), src.height());
        const QPointF q0 = p1, q1 = p0, q2 = p2 + (p1 - p0);
        p0 = q0, p1 = q1, p2 = q2;
    }
    if (src.height() < 0) {
        // Same exchange between top and bottom: (0,0), (8,0), (0,6) become (0,6), (8,6), (0,0). It
        // works on the corners left by the step above, so with both extents negative the picture
        // turns by 180 degrees.
        src = QRectF(src.x(), src.y() + src.height(), src.width(), -src.height());
        const QPointF q0 = p2, q2 = p0, q1 = p1 + (p2 - p0);
        p0 = q0, p1 = q1, p2 = q2;
    }

    const QImage* picture = image->GetQImage();
    QImage prepared;
    QPointF origin(0, 0);  // image coordinates of prepared's top-left pixel
    // Rounded outwards to whole pixels, so partly covered edge pixels are included: x from 1.5 to
    // 3.5 gives columns 1 to 3.
    const QRect covered = src.toAlignedRect();
    if (attributes) {
        // SourceArea returns a separate image, so the attributes change these pixels and leave the
        // caller's picture as it was.
        prepared = SourceArea(*picture, covered, attributes->GetWrapMode(), attributes->GetWrapColor());
        attributes->Apply(prepared);
        origin = covered.topLeft();
    } else if (device_ == picture || (targetImage_ && targetImage_->GetQImage() == picture)) {
        // Drawing an image onto itself reads a copy.
        const QRect part = covered & picture->rect();
        // A source that misses the picture altogether leaves nothing to copy or draw.
        if (part.isEmpty())
            return Ok;
        prepared = picture->copy(part);
        origin = part.topLeft();
    }
    // A null prepared means that neither branch above ran and the picture is read directly.
    const QImage& pixels = prepared.isNull() ? *picture : prepared;
    // The source rectangle moves along with the copied part: for src.x() = 1.5 and an origin at 1,
    // reading starts at 0.5.
    const QRectF source = src.translated(-origin);

    // Carries the unit square onto the parallelogram: (0,0) goes to p0, (1,0) to p1 and (0,1) to
    // p2.
    const QTransform unitToWorld(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), p0.x(),
                                 p0.y());
    const QTransform sourceToUnit = QTransform::fromTranslate(-src.x(), -src.y()) *
                                    QTransform::fromScale(1.0 / src.width(), 1.0 / src.height());
    // Qt applies the left factor first, so a pixel passes through the unit square, then the world,
    // then the device.
    const QTransform imageToDevice = sourceToUnit * unitToWorld * WorldToDevice();

    const bool highQuality = state_.interpolation == InterpolationModeHighQuality ||
                             state_.interpolation == InterpolationModeHighQualityBilinear ||
                             state_.interpolation == InterpolationModeHighQualityBicubic ||
                             state_.interpolation == InterpolationModeBicubic;
    // Turned or sheared pictures, quarter turns included, take the general path at the end, since
    // the scaled copy can only be placed upright.
    const bool axisAligned = imageToDevice.m12() == 0 && imageToDevice.m21() == 0;
    if (highQuality && axisAligned &&
        (std::abs(imageToDevice.m11()) < 1 || std::abs(imageToDevice.m22()) < 1)) {
        // Shrinking: average the source with Qt's smooth scaling, then place it pixel for pixel.
        const QRectF deviceRect = imageToDevice.mapRect(src);
        // A very small picture still gets one pixel each way; a width of 0.3 would otherwise round
        // to 0 and scale to nothing.
        const QSize size(std::max(1, static_cast<int>(std::lround(deviceRect.width()))),
                         std::max(1, static_cast<int>(std::lround(deviceRect.height()))));
        const QRect whole = source.toAlignedRect() & pixels.rect();
        if (whole.isEmpty())
            return Ok;
        QImage scaled = pixels.copy(whole).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // mapRect returns a rectangle of positive size and the scaling knows no direction, so
        // mirroring has to be restored from the signs of the matrix.
        if (imageToDevice.m11() < 0 || imageToDevice.m22() < 0)
            scaled = scaled.mirrored(imageToDevice.m11() < 0, imageToDevice.m22() < 0);
        return Run(Kind::Image, [&](QPainter& p) {
            // deviceRect is already in device pixels; the world transform set by Run would be
            // applied a second time.
            p.setTransform(QTransform());
            p.drawImage(deviceRect, scaled);
        });
    }
    return Run(Kind::Image, [&](QPainter& p) {
        // Replaces the transform set by Run, which imageToDevice already contains. The target is
        // then simply src in image coordinates.
        p.setTransform(imageToDevice);
        p.drawImage(src, pixels, source);
    });
}

// Keeps the physical size: 300 pixels at 300 dpi cover 96 pixels on a 96 dpi surface, or 1 unit
// when the page unit is the inch.
Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image || !image->GetQImage())
        return SetStatus(InvalidParameter);
    // The physical size: pixels at the image's resolution seen at this surface's, in page units.
    const REAL w = image->GetWidth() * dpiX_ / image->GetHorizontalResolution() /
                   (PixelsPerUnit(state_.pageUnit, true) * state_.pageScale);
    const REAL h = image->GetHeight() * dpiY_ / image->GetVerticalResolution() /
                   (PixelsPerUnit(state_.pageUnit, false) * state_.pageScale);
    return DrawImage(image, RectF(x, y, w, h), 0.0f, 0.0f, static_cast<REAL>(image->GetWidth()),
                     static_cast<REAL>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

// The size given here stretches the whole image, so its resolution has no influence.
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
    if (!image || !image->GetQImage())
        return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, w, h), 0.0f, 0.0f, static_cast<REAL>(image->GetWidth()),
                     static_cast<REAL>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) {
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                     static_cast<REAL>(h));
}

Status Graphics::DrawImage(Image* image, const PointF* destination, INT count) {
    if (!image || !image->GetQImage() || !destination)
        return SetStatus(InvalidParameter);
    // Four points are told apart from other wrong counts by their own status.
    if (count == 4)
        return SetStatus(NotImplemented);
    if (count != 3)
        return SetStatus(InvalidParameter);
    return DrawImage(image, destination, count, 0.0f, 0.0f, static_cast<REAL>(image->GetWidth()),
                     static_cast<REAL>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Point* destination, INT count) {
    // The count has to be positive before it is used as a pointer range for the vector.
    if (!destination || count < 1)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(destination, destination + count);
    return DrawImage(image, f.data(), count);
}

// The drawn size is the physical size of the source part. One inch of a 300 dpi image gives 300
// source pixels, then 96 pixels on a 96 dpi surface, then page units. The source values are passed
// on unconverted, because the PointF overload applies the unit itself.
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcW, REAL srcH,
                           Unit srcUnit) {
    if (!image || !image->GetQImage())
        return SetStatus(InvalidParameter);
    const REAL ux = SourceUnitPixels(image, srcUnit, true), uy = SourceUnitPixels(image, srcUnit, false);
    const REAL w = srcW * ux * dpiX_ / image->GetHorizontalResolution() /
                   (PixelsPerUnit(state_.pageUnit, true) * state_.pageScale);
    const REAL h = srcH * uy * dpiY_ / image->GetVerticalResolution() /
                   (PixelsPerUnit(state_.pageUnit, false) * state_.pageScale);
    return DrawImage(image, RectF(x, y, w, h), srcX, srcY, srcW, srcH, srcUnit);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcW, INT srcH, Unit srcUnit) {
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(srcX),
                     static_cast<REAL>(srcY), static_cast<REAL>(srcW), static_cast<REAL>(srcH), srcUnit);
}

Status Graphics::DrawImage(Image* image, const RectF& d, REAL srcX, REAL srcY, REAL srcW, REAL srcH,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort abort,
                           void* abortData) {
    // A negative width or height puts the second or third corner on the other side of the first,
    // which mirrors the picture.
    const PointF corners[3] = {PointF(d.X, d.Y), PointF(d.X + d.Width, d.Y), PointF(d.X, d.Y + d.Height)};
    return DrawImage(image, corners, 3, srcX, srcY, srcW, srcH, srcUnit, attributes, abort, abortData);
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcX, INT srcY, INT srcW, INT srcH, Unit srcUnit,
                           const ImageAttributes* attributes, DrawImageAbort abort, void* abortData) {
    return DrawImage(image,
                     RectF(static_cast<REAL>(d.X), static_cast<REAL>(d.Y), static_cast<REAL>(d.Width),
                           static_cast<REAL>(d.Height)),
                     static_cast<REAL>(srcX), static_cast<REAL>(srcY), static_cast<REAL>(srcW),
                     static_cast<REAL>(srcH), srcUnit, attributes, abort, abortData);
}

Status Graphics::DrawImage(Image* image, const PointF* destination, INT count, REAL srcX, REAL srcY,
                           REAL srcW, REAL srcH, Unit srcUnit, const ImageAttributes* attributes,
                           DrawImageAbort abort, void* abortData) {
    if (!image || !image->GetQImage() || !destination)
        return SetStatus(InvalidParameter);
    if (count == 4)
        return SetStatus(NotImplemented);
    if (count != 3)
        return SetStatus(InvalidParameter);
    // The only place where source units become pixels; callers must hand over srcX to srcH still
    // in srcUnit.
    const REAL ux = SourceUnitPixels(image, srcUnit, true), uy = SourceUnitPixels(image, srcUnit, false);
    const QPointF corners[3] = {PF(destination[0]), PF(destination[1]), PF(destination[2])};
    return DrawImageCore(image, corners, QRectF(srcX * ux, srcY * uy, srcW * ux, srcH * uy), attributes,
                         abort, abortData);
}

Status Graphics::DrawImage(Image* image, const Point* destination, INT count, INT srcX, INT srcY, INT srcW,
                           INT srcH, Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort abort,
                           void* abortData) {
    if (!destination || count < 1)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(destination, destination + count);
    return DrawImage(image, f.data(), count, static_cast<REAL>(srcX), static_cast<REAL>(srcY),
                     static_cast<REAL>(srcW), static_cast<REAL>(srcH), srcUnit, attributes, abort, abortData);
}

Status Graphics::DrawImage(Image* image, const RectF& d, const RectF& s, Unit srcUnit,
                           const ImageAttributes* attributes) {
    return DrawImage(image, d, s.X, s.Y, s.Width, s.Height, srcUnit, attributes);
}

}  // namespace Gdiplus
