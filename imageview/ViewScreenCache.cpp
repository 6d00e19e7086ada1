// The screen copy of the picture and how the picture is drawn at each zoom.
#include "imageview/ViewScreenCache.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QRect>

#include "imaging/ops/Operations.h"

namespace {

// Opaque pixels go out as RGB32, which the window's backing image takes without blending.
QImage Wrap(const CImageBuffer& picture, bool opaque) {
    if (!picture.IsValid())
        return QImage();
    return QImage(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), picture.GetStride(),
                  opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

}  // namespace

bool CViewScreenCache::IsOpaque(const CImageBuffer& picture, std::uint64_t serial) {
    if (!opaqueKnown || opaqueSerial != serial) {
        opaque = !picture.HasTransparency();
        opaqueSerial = serial;
        opaqueKnown = true;
    }
    return opaque;
}

bool CViewScreenCache::IsMadeFor(std::uint64_t serial, int zoomedWidth, int zoomedHeight) const {
    return copyMade && copySerial == serial && copy.width() == zoomedWidth && copy.height() == zoomedHeight;
}

void CViewScreenCache::Clear() {
    copy = QImage();
    copyMade = false;
    opaqueKnown = false;
}

void CViewScreenCache::KnowOpaque(std::uint64_t serial) {
    opaque = true;
    opaqueKnown = true;
    opaqueSerial = serial;
}

void CViewScreenCache::Prepare(const CImageBuffer& picture, std::uint64_t serial, int zoomedWidth,
                               int zoomedHeight) {
    if (!picture.IsValid() || zoomedWidth >= picture.GetWidth() || zoomedWidth <= 0 || zoomedHeight <= 0) {
        copy = QImage();
        copyMade = false;
        return;
    }
    if (IsMadeFor(serial, zoomedWidth, zoomedHeight))
        return;
    CImageBuffer reduced;
    if (!imaging::ops::ResampleImage(picture, reduced,
                                     {zoomedWidth, zoomedHeight, imaging::ops::ResampleFilter::Lanczos3})) {
        copy = QImage();
        copyMade = false;
        return;
    }
    const bool opaquePicture = IsOpaque(picture, serial);
    // The copy owns its pixels; premultiplied pixels blend fastest onto the backing image.
    copy = reduced.WrapAsQImage().convertToFormat(opaquePicture ? QImage::Format_RGB32
                                                                : QImage::Format_ARGB32_Premultiplied);
    copySerial = serial;
    copyMade = !copy.isNull();
}

bool CViewScreenCache::IsPending(const CImageBuffer& picture, std::uint64_t serial, int zoomedWidth,
                                 int zoomedHeight) const {
    return picture.IsValid() && zoomedWidth < picture.GetWidth() &&
           !IsMadeFor(serial, zoomedWidth, zoomedHeight);
}

bool CViewScreenCache::Draw(QPainter& painter, const CImageBuffer& picture, std::uint64_t serial,
                            const ViewTransform& transform, int zoomedWidth, int zoomedHeight,
                            const QRect& visible, bool allowStandIn) {
    if (!picture.IsValid())
        return true;
    const QRect target(static_cast<int>(std::lround(transform.originX)),
                       static_cast<int>(std::lround(transform.originY)), zoomedWidth, zoomedHeight);
    const QRect shown = target.intersected(visible);
    if (shown.isEmpty())
        return true;
    if (zoomedWidth < picture.GetWidth()) {
        if (allowStandIn && copyMade && copySerial == serial &&
            !IsMadeFor(serial, zoomedWidth, zoomedHeight)) {
            painter.save();
            painter.setClipRect(shown, Qt::IntersectClip);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(target, copy);
            painter.restore();
            return false;
        }
        Prepare(picture, serial, zoomedWidth, zoomedHeight);
        if (copyMade) {
            painter.drawImage(shown.topLeft(), copy, shown.translated(-target.topLeft()));
            return true;
        }
    }
    const QImage source = Wrap(picture, IsOpaque(picture, serial));
    if (zoomedWidth == picture.GetWidth() && zoomedHeight == picture.GetHeight()) {
        painter.drawImage(shown.topLeft(), source, shown.translated(-target.topLeft()));
        return true;
    }
    // Zoomed in (or a copy that could not be made): only the picture pixels under the visible part, widened
    // to whole pixels so they land where the transform puts them.
    const double scale = transform.scale;
    const int left = std::max(0, static_cast<int>(std::floor((shown.left() - transform.originX) / scale)));
    const int top = std::max(0, static_cast<int>(std::floor((shown.top() - transform.originY) / scale)));
    const int right = std::min(picture.GetWidth(),
                               static_cast<int>(std::ceil((shown.right() + 1 - transform.originX) / scale)));
    const int bottom = std::min(
        picture.GetHeight(), static_cast<int>(std::ceil((shown.bottom() + 1 - transform.originY) / scale)));
    if (right <= left || bottom <= top)
        return true;
    const QRectF from(left, top, right - left, bottom - top);
    const QRectF to(transform.originX + left * scale, transform.originY + top * scale, (right - left) * scale,
                    (bottom - top) * scale);
    painter.save();
    painter.setClipRect(shown, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale <= 2.0);
    painter.drawImage(to, source, from);
    painter.restore();
    return true;
}
