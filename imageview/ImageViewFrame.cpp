// CImageView: the frame around or over the picture, on the screen and in every rendered picture.
#include "imageview/ImageView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "imaging/ImageError.h"

namespace {

// The screen layer is made at the zoom, or at the picture's own size above 100 %, but never larger than
// this many pixels: larger zooms scale it.
constexpr double kMaxLayerPixels = 16.0 * 1024 * 1024;

}  // namespace

void CImageView::SetFrameRenderer(const IFrameRenderer* renderer) {
    frameRenderer = renderer;
    if (!frameRenderer && frame) {
        frame = nullptr;
        AfterFrameChange();
    }
}

void CImageView::SetFrame(const CFrameCatalogItem* item) {
    const CFrameCatalogItem* kept = item && frameRenderer && frameRenderer->CanDraw(*item) ? item : nullptr;
    if (kept == frame)
        return;
    frame = kept;
    AfterFrameChange();
}

void CImageView::SetFrameSize(int size) {
    size = std::clamp(size, kMinFrameSize, kMaxFrameSize);
    if (size == frameSize)
        return;
    frameSize = size;
    AfterFrameChange();
}

void CImageView::AfterFrameChange() {
    frameLayer = QImage();
    layerFrame = nullptr;
    UpdateLayout();
    Redraw();
    ReportChange();
}

bool CImageView::FrameChangedSinceSave() const {
    return frame != savedFrame || (frame && frameSize != savedFrameSize);
}

void CImageView::MarkFrameSaved() {
    savedFrame = frame;
    savedFrameSize = frameSize;
}

RECT CImageView::FrameMargins() const {
    if (!frame || !frameRenderer || document.Width() <= 0 || document.Height() <= 0)
        return RECT{};
    const SIZE framed = frameRenderer->FramedSize(*frame, document.Width(), document.Height(), frameSize);
    return frameRenderer->Edges(*frame, framed.cx, framed.cy, frameSize);
}

bool CImageView::GetFramedSize(CSize& out) const {
    if (!HasImage())
        return false;
    const int width = GetImage().GetWidth(), height = GetImage().GetHeight();
    if (!frame || !frameRenderer) {
        out = CSize(width, height);
        return true;
    }
    const SIZE framed = frameRenderer->FramedSize(*frame, width, height, frameSize);
    out = CSize(framed.cx, framed.cy);
    return true;
}

bool CImageView::RenderToImage(CImageBuffer& out, int extend, int colour) const {
    CImageBuffer rendered;
    if (!RenderPicture(rendered, extend, colour))
        return false;
    if (frame && frameRenderer) {
        const SIZE size =
            frameRenderer->FramedSize(*frame, rendered.GetWidth(), rendered.GetHeight(), frameSize);
        if (size.cx > 65535 || size.cy > 65535)
            return imaging::Fail("view", "the framed picture is too large", "");
        CImageBuffer framed;
        if (!frameRenderer->Render(*frame, rendered, int(size.cx), int(size.cy), frameSize, framed))
            return imaging::Fail("view", "the frame could not be drawn", "");
        rendered.Swap(framed);
    }
    out.Swap(rendered);
    return true;
}

// The frame is drawn over the shown picture from a layer made once per frame, frame size and zoomed size; the
// picture under it is painted as always, so previews written into the picture show through at once.
void CImageView::PaintFrame(QPainter& painter, const QRect& area) {
    if (!frame || !frameRenderer || !HasImage())
        return;
    const int zoomedWidth = zoom.ZoomedWidth(), zoomedHeight = zoom.ZoomedHeight();
    const double pictureWidth = document.Width(), pictureHeight = document.Height();
    if (zoomedWidth <= 0 || zoomedHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return;
    // The photo size the layer is made for: the zoomed picture's own pixels where that is small enough.
    QSize photo(zoomedWidth, zoomedHeight);
    const double limit = std::min(1.0, std::sqrt(kMaxLayerPixels / (pictureWidth * pictureHeight)));
    if (zoom.Factor() > limit)
        photo = QSize(std::max(1, int(std::lround(pictureWidth * limit))),
                      std::max(1, int(std::lround(pictureHeight * limit))));
    if (frameLayer.isNull() || layerFrame != frame || layerScale != frameSize || layerSize != photo) {
        const SIZE framed = frameRenderer->FramedSize(*frame, photo.width(), photo.height(), frameSize);
        CImageBuffer layer;
        if (!frameRenderer->RenderLayer(*frame, int(framed.cx), int(framed.cy), frameSize, layer))
            return;
        frameLayer = layer.WrapAsQImage().copy();
        layerFrame = frame;
        layerScale = frameSize;
        layerSize = photo;
    }
    const RECT edges = frameRenderer->Edges(*frame, frameLayer.width(), frameLayer.height(), frameSize);
    const double sx = double(zoomedWidth) / photo.width(), sy = double(zoomedHeight) / photo.height();
    const QRectF target(zoom.transform.originX - edges.left * sx, zoom.transform.originY - edges.top * sy,
                        frameLayer.width() * sx, frameLayer.height() * sy);
    if (!target.intersects(QRectF(area)))
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom.Factor() <= 2.0);
    if (photo == QSize(zoomedWidth, zoomedHeight))
        painter.drawImage(QPointF(target.left(), target.top()), frameLayer);
    else
        painter.drawImage(target, frameLayer);
    painter.restore();
}
