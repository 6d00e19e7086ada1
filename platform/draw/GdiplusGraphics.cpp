// GDI+ Graphics: surfaces, rendering state, page and world transforms, clipping, and shapes.
#include "platform/draw/GdiplusGraphics.h"

#include "platform/draw/DC.h"
#include "platform/draw/DCEngine.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace Gdiplus {

namespace {

// Binds a Graphics object to a surface and keeps the state that its drawing uses. The constructors
// choose device, painter and resolution; the setters check their values and store them in state_,
// which Save and Restore copy as a whole. Clip areas are turned into device coordinates when set,
// so later transform changes do not move them. Stroke, Fill and Clear hand a small drawing
// function to Run, which obtains a painter, applies clips, hints and transform afresh, and then
// calls it.
REAL DpiOfDevice(const QPaintDevice* device, bool horizontal) {
    if (!device)
        return 96;
    if (device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        const int dpm = horizontal ? image->dotsPerMeterX() : image->dotsPerMeterY();
        if (dpm > 0) {
            // An image stores whole dots per metre, so common values come back slightly off: 96
            // dpi is stored as 3780, which gives 96.012. Anything within 0.05 of a whole number is
            // rounded to it, others keep their fraction.
            const double dpi = dpm * 0.0254;
            return static_cast<REAL>(std::abs(dpi - std::round(dpi)) < 0.05 ? std::round(dpi) : dpi);
        }
        return 96;
    }
    const int dpi = horizontal ? device->logicalDpiX() : device->logicalDpiY();
    // A device that reports no usable resolution is treated as 96 dpi.
    return dpi > 0 ? static_cast<REAL>(dpi) : 96;
}

// Paged devices, such as Qt's PDF writer, count as printers too, which changes the size of
// UnitDisplay.
bool IsPrinter(const QPaintDevice* device) {
    return device && (device->devType() == QInternal::Printer ||
                      dynamic_cast<const QPagedPaintDevice*>(device) != nullptr);
}

QPainterPath RectPath(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath p;
    p.addRect(QRectF(x, y, w, h));
    return p;
}

QPointF Q(const PointF& p) {
    return QPointF(p.X, p.Y);
}

RectF ToRectF(const QRectF& r) {
    return RectF(static_cast<REAL>(r.x()), static_cast<REAL>(r.y()), static_cast<REAL>(r.width()),
                 static_cast<REAL>(r.height()));
}

// Rounds outwards so that the whole area stays covered: 1.2 to 3.4 becomes x = 1 with width 3.
Rect ToRect(const QRectF& r) {
    const QRect a = r.toAlignedRect();
    return Rect(a.x(), a.y(), a.width(), a.height());
}

}  // namespace

// ---- surfaces

Graphics::Graphics(HDC dc) {
    // On failure no surface is set and the status is left in lastStatus_, since a constructor
    // cannot return one.
    if (!dc || !dc->GetSafeHdc() || !dc->Data()->HasSurface()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    const platform::draw::detail::DCData& d = *dc->Data();
    if (d.memory)
        keepSurface_ = d.state.bitmapSurface;
    // Must come before the resolution and printer lines below: SetSurface fills the same fields
    // from the device, and the DC's own values are meant to replace them.
    SetSurface(d.Device(), d.painter);
    // The DC's clip and origin carry over.
    baseClip_ = d.EffectiveClip();
    // The device position of the DC's logical point (0, 0). PageToDevice adds it after scaling, so
    // it is counted in pixels.
    deviceOffset_ = QPointF(d.ToDevice(0, 0));
    dpiX_ = static_cast<REAL>(d.DpiX());
    dpiY_ = static_cast<REAL>(d.DpiY());
    printer_ = d.Printer();
}

Graphics::Graphics(Image* image) {
    if (!image || !image->GetQImage()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    // Remembered so that DrawImageCore can notice an image being drawn onto itself and read from a
    // copy.
    targetImage_ = image;
    SetSurface(image->GetQImage(), nullptr);
    // The image's own resolution replaces the one that SetSurface worked out from the pixels.
    dpiX_ = image->GetHorizontalResolution();
    dpiY_ = image->GetVerticalResolution();
}

Graphics::Graphics(QImage* image) {
    if (!image || image->isNull()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    SetSurface(image, nullptr);
}

Graphics::Graphics(QPainter* painter) {
    // A painter that has not begun has no device to take size and resolution from.
    if (!painter || !painter->isActive() || !painter->device()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    SetSurface(painter->device(), painter);
}

Graphics::~Graphics() = default;

// Stores plain pointers, so the device and a passed painter have to outlive this object. A null
// painter leaves it to Run to open one on the device.
void Graphics::SetSurface(QPaintDevice* device, QPainter* painter) {
    device_ = device;
    painter_ = painter;
    dpiX_ = DpiOfDevice(device, true);
    dpiY_ = DpiOfDevice(device, false);
    printer_ = IsPrinter(device);
}

// ---- rendering state

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    // The range check relies on the order of the enumerators. A refused value leaves the state as
    // it was, as in the setters that follow.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return SetStatus(InvalidParameter);
    state_.smoothing = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return SetStatus(InvalidParameter);
    state_.interpolation = mode;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return SetStatus(InvalidParameter);
    state_.pixelOffset = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return SetStatus(InvalidParameter);
    state_.compositing = mode;
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality quality) {
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return SetStatus(InvalidParameter);
    state_.compositingQuality = quality;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(InvalidParameter);
    state_.textHint = hint;
    return Ok;
}

Status Graphics::SetTextContrast(UINT contrast) {
    if (contrast > 12)
        return SetStatus(InvalidParameter);
    state_.textContrast = contrast;
    return Ok;
}

// Reaches the brushes through Context when they are turned into Qt brushes.
Status Graphics::SetRenderingOrigin(INT x, INT y) {
    state_.renderingOrigin = QPointF(x, y);
    return Ok;
}

Status Graphics::GetRenderingOrigin(INT* x, INT* y) const {
    if (!x || !y)
        return SetStatus(InvalidParameter);
    *x = static_cast<INT>(state_.renderingOrigin.x());
    *y = static_cast<INT>(state_.renderingOrigin.y());
    return Ok;
}

// ---- transforms

REAL Graphics::PixelsPerUnit(Unit unit, bool horizontal) const {
    return PixelsPerUnitAt(unit, horizontal ? dpiX_ : dpiY_, printer_);
}

// Pixels covered by one unit at the given resolution: at 96 dpi a point is 1.333 pixels and a
// millimetre about 3.78. UnitDisplay means a hundredth of an inch on a printer and one pixel
// elsewhere. World and pixel units fall to the default of 1.
REAL Graphics::PixelsPerUnitAt(Unit unit, REAL dpi, bool printer) {
    switch (unit) {
        case UnitDisplay:
            return printer ? dpi / 100.0f : 1.0f;
        case UnitPoint:
            return dpi / 72.0f;
        case UnitInch:
            return dpi;
        case UnitDocument:
            return dpi / 300.0f;
        case UnitMillimeter:
            return dpi / 25.4f;
        default:
            return 1.0f;
    }
}

// The offset is added last and is not scaled: x = 2 inches at 96 dpi with an offset of 10 lands at
// 202.
QTransform Graphics::PageToDevice() const {
    return QTransform::fromScale(PixelsPerUnit(state_.pageUnit, true) * state_.pageScale,
                                 PixelsPerUnit(state_.pageUnit, false) * state_.pageScale) *
           QTransform::fromTranslate(deviceOffset_.x(), deviceOffset_.y());
}

QTransform Graphics::WorldToDevice() const {
    return state_.world * PageToDevice();
}

Status Graphics::SetPageUnit(Unit unit) {
    // UnitWorld lies below UnitDisplay and is refused, as a page cannot be measured in world
    // units.
    if (unit < UnitDisplay || unit > UnitMillimeter)
        return SetStatus(InvalidParameter);
    state_.pageUnit = unit;
    return Ok;
}

Status Graphics::SetPageScale(REAL scale) {
    // Written as a negation so that NaN is refused too. Zero must not get in, because text and
    // image sizes are divided by the scale.
    if (!(scale > 0) || scale > 1e9f)
        return SetStatus(InvalidParameter);
    state_.pageScale = scale;
    return Ok;
}

Status Graphics::SetTransform(const Matrix* matrix) {
    if (!matrix)
        return SetStatus(InvalidParameter);
    state_.world = matrix->Transform();
    return Ok;
}

Status Graphics::GetTransform(Matrix* matrix) const {
    if (!matrix)
        return SetStatus(InvalidParameter);
    matrix->SetTransform(state_.world);
    return Ok;
}

Status Graphics::ResetTransform() {
    // Only the world transform is reset; page unit and page scale stay.
    state_.world.reset();
    return Ok;
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    if (!matrix || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return SetStatus(InvalidParameter);
    // With Qt's order the left factor acts first on a point. For a world that moves by 10 and a
    // new matrix that scales by 2, x = 3 becomes 16 when prepended (scaled, then moved) and 26
    // when appended.
    state_.world =
        order == MatrixOrderPrepend ? matrix->Transform() * state_.world : state_.world * matrix->Transform();
    return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    Matrix m(1, 0, 0, 1, dx, dy);
    return MultiplyTransform(&m, order);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    Matrix m(sx, 0, 0, sy, 0, 0);
    return MultiplyTransform(&m, order);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
    // The angle is in degrees, and a positive one turns clockwise on a surface whose y axis points
    // down.
    Matrix m(QTransform().rotate(angle));
    return MultiplyTransform(&m, order);
}

// Rewrites the points in place, going by way of device coordinates.
Status Graphics::TransformPoints(CoordinateSpace to, CoordinateSpace from, PointF* points, INT count) const {
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    auto toDevice = [&](CoordinateSpace s) {
        switch (s) {
            case CoordinateSpaceWorld:
                return WorldToDevice();
            case CoordinateSpacePage:
                return PageToDevice();
            default:
                return QTransform();
        }
    };
    // From the source space to the device and back out into the target space. For a transform that
    // cannot be inverted Qt returns the identity, so the points then stay in device coordinates.
    const QTransform t = toDevice(from) * toDevice(to).inverted();
    for (INT i = 0; i < count; ++i) {
        const QPointF p = t.map(Q(points[i]));
        points[i] = PointF(static_cast<REAL>(p.x()), static_cast<REAL>(p.y()));
    }
    return Ok;
}

Status Graphics::TransformPoints(CoordinateSpace to, CoordinateSpace from, Point* points, INT count) const {
    // A negative count would make an invalid range for the vector below.
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    const Status s = TransformPoints(to, from, f.data(), count);
    // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and -2.5 becomes
    // -3.
    for (INT i = 0; i < count; ++i)
        points[i] = Point(static_cast<INT>(std::lround(f[i].X)), static_cast<INT>(std::lround(f[i].Y)));
    return s;
}

// ---- clipping

QRectF Graphics::DeviceBounds() const {
    return device_ ? QRectF(0, 0, device_->width(), device_->height()) : QRectF();
}

// Expects the area in device coordinates. The path and the infinite flag describe the clip
// together, so both are handed over for updating.
Status Graphics::CombineClip(const QPainterPath& area, bool infinite, CombineMode mode) {
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    detail::CombineAreas(state_.clip, state_.clipInfinite, area, infinite, mode);
    return Ok;
}

Status Graphics::SetClip(const Graphics* g, CombineMode mode) {
    if (!g)
        return SetStatus(InvalidParameter);
    // The other object's clip is already in device coordinates and is taken over without a
    // transform, even if the two objects have different ones.
    return CombineClip(g->state_.clip, g->state_.clipInfinite, mode);
}

Status Graphics::SetClip(const RectF& r, CombineMode mode) {
    // Mapped as a path, not as a rectangle, so a rotated world gives a rotated clip instead of its
    // bounding box.
    return CombineClip(WorldToDevice().map(RectPath(r.X, r.Y, r.Width, r.Height)), false, mode);
}

Status Graphics::SetClip(const Rect& r, CombineMode mode) {
    return CombineClip(WorldToDevice().map(RectPath(r.X, r.Y, r.Width, r.Height)), false, mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    if (!path)
        return SetStatus(InvalidParameter);
    return CombineClip(WorldToDevice().map(path->Path()), false, mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode) {
    if (!region)
        return SetStatus(InvalidParameter);
    // An unbounded region is passed on as a flag with an empty path, since there is no outline to
    // transform.
    if (region->Infinite())
        return CombineClip(QPainterPath(), true, mode);
    return CombineClip(WorldToDevice().map(region->Path()), false, mode);
}

Status Graphics::SetClip(HRGN region, CombineMode mode) {
    if (!region || !region->GetSafeHandle())
        return SetStatus(InvalidParameter);
    // A region handle counts in device pixels, so the world and page transforms are left out.
    QPainterPath p;
    p.addRegion(region->GetRegion());
    return CombineClip(p, false, mode);
}

Status Graphics::IntersectClip(const RectF& r) {
    return SetClip(r, CombineModeIntersect);
}
Status Graphics::IntersectClip(const Rect& r) {
    return SetClip(r, CombineModeIntersect);
}
Status Graphics::IntersectClip(const Region* region) {
    return SetClip(region, CombineModeIntersect);
}
Status Graphics::ExcludeClip(const RectF& r) {
    return SetClip(r, CombineModeExclude);
}
Status Graphics::ExcludeClip(const Rect& r) {
    return SetClip(r, CombineModeExclude);
}
Status Graphics::ExcludeClip(const Region* region) {
    return SetClip(region, CombineModeExclude);
}

// Removes the clip set through this object; baseClip_, taken from the DC, still limits the
// drawing.
Status Graphics::ResetClip() {
    state_.clip = QPainterPath();
    state_.clipInfinite = true;
    return Ok;
}

Status Graphics::TranslateClip(REAL dx, REAL dy) {
    if (state_.clipInfinite)
        return Ok;
    const QTransform t = WorldToDevice();
    // Subtracting the mapped origin leaves a pure distance. With a scale of 2 and an offset of 10,
    // dx = 5 gives 20 - 10 = 10 pixels.
    const QPointF v = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
    state_.clip.translate(v);
    return Ok;
}

Status Graphics::GetClip(Region* region) const {
    if (!region)
        return SetStatus(InvalidParameter);
    if (state_.clipInfinite) {
        region->MakeInfinite();
    } else {
        // The stored clip goes back through the inverse, so the caller gets it in the world
        // coordinates of the present transform.
        region->Combine(WorldToDevice().inverted().map(state_.clip), false, CombineModeReplace);
    }
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    // An infinite clip has no path of its own, so a substitute area supplies the bounds.
    const QPainterPath area = state_.clipInfinite ? detail::InfinitePath() : state_.clip;
    *rect = ToRectF(WorldToDevice().inverted().map(area).boundingRect());
    return Ok;
}

Status Graphics::GetClipBounds(Rect* rect) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    RectF f;
    GetClipBounds(&f);
    *rect = ToRect(QRectF(f.X, f.Y, f.Width, f.Height));
    return Ok;
}

// Intersects the surface, the DC's clip and the clip set here, and returns the box around the rest
// in world coordinates. Under a rotation that box can be larger than the visible area.
Status Graphics::GetVisibleClipBounds(RectF* rect) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    QPainterPath visible;
    visible.addRect(DeviceBounds());
    if (baseClip_) {
        QPainterPath base;
        base.addRegion(*baseClip_);
        visible = visible.intersected(base);
    }
    if (!state_.clipInfinite)
        visible = visible.intersected(state_.clip);
    *rect = ToRectF(WorldToDevice().inverted().map(visible).boundingRect());
    return Ok;
}

Status Graphics::GetVisibleClipBounds(Rect* rect) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    RectF f;
    GetVisibleClipBounds(&f);
    *rect = ToRect(QRectF(f.X, f.Y, f.Width, f.Height));
    return Ok;
}

BOOL Graphics::IsClipEmpty() const {
    // The bounding box is tested as well, because a rectangle of zero width leaves a path that has
    // elements but covers nothing.
    return !state_.clipInfinite && (state_.clip.isEmpty() || state_.clip.boundingRect().isEmpty());
}

BOOL Graphics::IsVisibleClipEmpty() const {
    RectF r;
    GetVisibleClipBounds(&r);
    return r.IsEmptyArea();
}

BOOL Graphics::IsVisible(REAL x, REAL y) const {
    const QPointF p = WorldToDevice().map(QPointF(x, y));
    if (!DeviceBounds().contains(p))
        return FALSE;
    // The region is made of whole pixels, so the point is brought down to the pixel that holds it:
    // 4.7 lies in pixel 4, where rounding would ask about pixel 5.
    if (baseClip_ && !baseClip_->contains(
                         QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())))))
        return FALSE;
    return state_.clipInfinite || state_.clip.contains(p);
}

BOOL Graphics::IsVisible(const RectF& r) const {
    const QPainterPath area = WorldToDevice().map(RectPath(r.X, r.Y, r.Width, r.Height));
    QPainterPath visible;
    visible.addRect(DeviceBounds());
    if (!state_.clipInfinite)
        visible = visible.intersected(state_.clip);
    if (baseClip_) {
        QPainterPath base;
        base.addRegion(*baseClip_);
        visible = visible.intersected(base);
    }
    // True as soon as some part of the rectangle is visible; it need not lie wholly inside.
    return visible.intersects(area);
}

BOOL Graphics::IsVisible(const Rect& r) const {
    return IsVisible(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                           static_cast<REAL>(r.Height)));
}

GraphicsState Graphics::Save() {
    // Tokens count upwards and are not handed out again by this object, so an old one cannot match
    // a later save.
    const GraphicsState token = nextState_++;
    saved_.emplace_back(token, state_);
    return token;
}

Status Graphics::Restore(GraphicsState token) {
    for (size_t i = 0; i < saved_.size(); ++i) {
        if (saved_[i].first == token) {
            // Copied before the list is cut, which destroys this entry. The saves made after it go
            // too: with tokens 1, 2 and 3, restoring 2 leaves only 1, and a later Restore(3)
            // fails.
            state_ = saved_[i].second;
            saved_.resize(i);
            return Ok;
        }
    }
    return SetStatus(InvalidParameter);
}

// ---- painting

BrushContext Graphics::Context() const {
    return BrushContext{WorldToDevice(), state_.renderingOrigin};
}

// Common frame for painting. The draw function receives a painter with the state applied and may
// replace the transform, as images and text do. The brush is needed only for its coverage.
Status Graphics::Run(Kind kind, const std::function<void(QPainter&)>& draw, const Brush* brush) {
    if (!device_)
        return SetStatus(InvalidParameter);
    platform::draw::detail::ScopedPainter painter(device_, painter_);
    // Qt allows one active painter on a device at a time, so a surface being painted elsewhere
    // ends up here.
    if (!painter.IsActive())
        return SetStatus(ObjectBusy);
    QPainter& p = *painter;
    // Both clips are in device coordinates and have to be set before the world transform, which
    // would otherwise move them.
    if (baseClip_)
        p.setClipRegion(*baseClip_);
    // Intersects only when a base clip was just set; without one the path becomes the whole clip.
    if (!state_.clipInfinite)
        p.setClipPath(state_.clip, baseClip_ ? Qt::IntersectClip : Qt::ReplaceClip);

    const bool smooth = state_.smoothing == SmoothingModeHighQuality ||
                        state_.smoothing == SmoothingModeAntiAlias ||
                        state_.smoothing == SmoothingModeAntiAlias8x8;
    QTransform t = WorldToDevice();
    bool antialias = false;
    if (kind == Kind::Vector) {
        // The half pixel is appended after the whole transform, so it stays half a device pixel at
        // any scale: a line at device x = 3 is centred on 3.5, the middle of its pixel, and does
        // not blur over two columns.
        antialias = smooth;
        // Pixel centres lie on whole coordinates unless the offset mode says half.
        if (smooth && state_.pixelOffset != PixelOffsetModeHalf &&
            state_.pixelOffset != PixelOffsetModeHighQuality)
            t *= QTransform::fromTranslate(0.5, 0.5);
    } else if (kind == Kind::Image) {
        // Upright pictures keep hard edges; smoothing matters only where the world transform turns
        // or shears them.
        antialias = smooth && (t.m12() != 0 || t.m21() != 0);
    }
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform,
                    state_.interpolation != InterpolationModeNearestNeighbor);
    const bool textSmooth = state_.textHint != TextRenderingHintSingleBitPerPixel &&
                            state_.textHint != TextRenderingHintSingleBitPerPixelGridFit;
    p.setRenderHint(QPainter::TextAntialiasing, textSmooth);
    // SourceCopy overwrites the target with its alpha included, where SourceOver blends.
    p.setCompositionMode(state_.compositing == CompositingModeSourceCopy
                             ? QPainter::CompositionMode_Source
                             : QPainter::CompositionMode_SourceOver);
    p.setTransform(t);
    QPainterPath coverage;
    // Set after the transform, so the coverage is read in world coordinates, unlike the two clips
    // above. A brush that returns false adds no limit.
    if (brush && brush->Coverage(&coverage))
        p.setClipPath(coverage, Qt::IntersectClip);
    draw(p);
    return Ok;
}

Status Graphics::Stroke(const Pen* pen, const QPainterPath& path, bool closedShape) {
    if (!pen)
        return SetStatus(InvalidParameter);
    QPainterPath shape = path;
    // Open paths have no inside, so inset alignment is ignored for them and the pen stays centred
    // on the line.
    if (closedShape && pen->GetAlignment() == PenAlignmentInset && pen->GetWidth() > 0) {
        // An inset pen stays inside the shape: stroke a copy shrunk by half the width.
        const QRectF box = path.boundingRect();
        const qreal half = pen->GetWidth() / 2.0;
        // A shape no wider or higher than the pen would shrink to nothing or turn inside out, so
        // it is stroked at full size.
        if (box.width() > 2 * half && box.height() > 2 * half) {
            // Scales about the centre of the box. For a 100 by 50 box and a pen of width 10 the
            // factors are 0.9 and 0.8, giving 90 by 40, and the outer edge of the stroke falls
            // back on 100 by 50.
            const QTransform shrink = QTransform::fromTranslate(-box.center().x(), -box.center().y()) *
                                      QTransform::fromScale((box.width() - 2 * half) / box.width(),
                                                            (box.height() - 2 * half) / box.height()) *
                                      QTransform::fromTranslate(box.center().x(), box.center().y());
            shape = shrink.map(path);
        }
    }
    const QPen qpen = pen->ToQPen(Context());
    return Run(Kind::Vector, [&](QPainter& p) { p.strokePath(shape, qpen); });
}

Status Graphics::Fill(const Brush* brush, const QPainterPath& path) {
    if (!brush)
        return SetStatus(InvalidParameter);
    // The brush is used twice: converted here for the paint, and passed to Run for its coverage.
    const QBrush qbrush = brush->ToQBrush(Context());
    return Run(
        Kind::Vector, [&](QPainter& p) { p.fillPath(path, qbrush); }, brush);
}

Status Graphics::Clear(const Color& color) {
    // Painted as an image to avoid the half pixel shift of vector shapes, which would blur the
    // edges. The clips set by Run still hold, so only the visible area is cleared.
    return Run(Kind::Image, [&](QPainter& p) {
        // DeviceBounds is in device pixels, so the world transform has to go first.
        p.resetTransform();
        // Replaces the pixels whatever the compositing mode, so clearing with a transparent colour
        // makes them transparent instead of changing nothing.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(DeviceBounds(), QColor::fromRgba(color.GetValue()));
    });
}

}  // namespace Gdiplus
