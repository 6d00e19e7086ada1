// GDI+ Graphics: lines, rectangles, ellipses, arcs, pies, polygons, curves, Beziers, paths and regions.
#include "platform/draw/GdiplusGraphics.h"

#include <QPainter>

namespace Gdiplus {

namespace {

// Turns each shape call into a painter path in world coordinates and passes it to Stroke for
// outlines or Fill for interiors. The integer overloads convert their arguments and join the
// floating-point ones, or build the same path themselves. Pies, closed curves and Bezier runs are
// built by a temporary GraphicsPath, whose refusal is reported as InvalidParameter. Point and
// rectangle arrays are checked before they are read, while pens and brushes are mostly passed on
// as they come. The single rectangle and the ellipse are the shapes that pass true as Stroke's
// last argument.
QPainterPath RectPath(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath p;
    p.addRect(QRectF(x, y, w, h));
    return p;
}

// Reads count entries with no check of its own, so callers must first rule out a null array. A
// count of zero or less gives an empty list.
std::vector<QPointF> Points(const PointF* points, INT count) {
    std::vector<QPointF> v;
    for (INT i = 0; i < count; ++i)
        v.emplace_back(points[i].X, points[i].Y);
    return v;
}

}  // namespace

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    QPainterPath p;
    p.moveTo(x1, y1);
    p.lineTo(x2, y2);
    return Stroke(pen, p, false);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                    static_cast<REAL>(y2));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    // Two points are the least that make a line, and the check also guarantees that v[0] exists
    // below.
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    const std::vector<QPointF> v = Points(points, count);
    QPainterPath path;
    path.moveTo(v[0]);
    for (size_t i = 1; i < v.size(); ++i)
        path.lineTo(v[i]);
    return Stroke(pen, path, false);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    // The range constructor converts each Point to a PointF. The check above must come first,
    // since a null array or negative count would make the range invalid.
    std::vector<PointF> f(points, points + count);
    return DrawLines(pen, f.data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    // A negative size draws nothing and still counts as success. A zero width or height goes on to
    // Stroke, so a flat rectangle can still show as a line.
    if (w < 0 || h < 0)
        return Ok;
    return Stroke(pen, RectPath(x, y, w, h), true);
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
    return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                         static_cast<REAL>(h));
}

Status Graphics::DrawRectangles(const Pen* pen, const RectF* rects, INT count) {
    if (!rects || count < 1)
        return SetStatus(InvalidParameter);
    // All rectangles go into one path and are stroked in a single call.
    QPainterPath p;
    for (INT i = 0; i < count; ++i)
        p.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    return Stroke(pen, p, false);
}

Status Graphics::DrawRectangles(const Pen* pen, const Rect* rects, INT count) {
    if (!rects || count < 1)
        return SetStatus(InvalidParameter);
    // The integer fields go straight into QRectF, so no temporary RectF array is needed.
    QPainterPath p;
    for (INT i = 0; i < count; ++i)
        p.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    return Stroke(pen, p, false);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    // An empty rectangle has nothing to fill and succeeds, but a null brush is still reported,
    // because Fill is not reached to deal with it. Unlike DrawRectangle, a zero size stops here.
    if (w <= 0 || h <= 0)
        return brush ? Ok : SetStatus(InvalidParameter);
    return Fill(brush, RectPath(x, y, w, h));
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
    return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                         static_cast<REAL>(h));
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, INT count) {
    if (!rects || count < 1)
        return SetStatus(InvalidParameter);
    QPainterPath p;
    // Winding keeps overlaps filled. With Qt's default odd-even rule, rectangles spanning 0 to 10
    // and 5 to 15 would leave a hole from 5 to 10, where the count is two.
    p.setFillRule(Qt::WindingFill);
    for (INT i = 0; i < count; ++i)
        p.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    return Fill(brush, p);
}

Status Graphics::FillRectangles(const Brush* brush, const Rect* rects, INT count) {
    if (!rects || count < 1)
        return SetStatus(InvalidParameter);
    QPainterPath p;
    // The same rule as in the RectF overload, so that overlapping rectangles do not cancel each
    // other.
    p.setFillRule(Qt::WindingFill);
    for (INT i = 0; i < count; ++i)
        p.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    return Fill(brush, p);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    QPainterPath p;
    p.addEllipse(QRectF(x, y, w, h));
    return Stroke(pen, p, true);
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
    return DrawEllipse(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                       static_cast<REAL>(h));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    QPainterPath p;
    p.addEllipse(QRectF(x, y, w, h));
    return Fill(brush, p);
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
    return FillEllipse(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                       static_cast<REAL>(h));
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle) {
    // Rejects NaN along with zero and negative sizes, before ArcAngles works on the rectangle.
    if (!(w > 0) || !(h > 0))
        return SetStatus(InvalidParameter);
    const QRectF r(x, y, w, h);
    // Qt measures arc angles counter-clockwise in degrees from three o'clock, so the caller's
    // angles are converted before they reach the path.
    const auto [start, sweep] = detail::ArcAngles(r, startAngle, sweepAngle);
    QPainterPath p;
    // The path must first move to the arc's start; arcTo alone would join the path's current
    // point, the origin, to the arc with a straight line.
    p.arcMoveTo(r, start);
    p.arcTo(r, start, sweep);
    return Stroke(pen, p, false);
}

Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle) {
    return DrawArc(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                   static_cast<REAL>(h), startAngle, sweepAngle);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle) {
    GraphicsPath path;
    // AddPie does the checking and builds the outline, so DrawPie and FillPie accept the same
    // input and use the same shape.
    if (path.AddPie(x, y, w, h, startAngle, sweepAngle) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(pen, path.Path(), false);
}

Status Graphics::DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle) {
    return DrawPie(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                   static_cast<REAL>(h), startAngle, sweepAngle);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                         REAL sweepAngle) {
    GraphicsPath path;
    if (path.AddPie(x, y, w, h, startAngle, sweepAngle) != Ok)
        return SetStatus(InvalidParameter);
    return Fill(brush, path.Path());
}

Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle) {
    return FillPie(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                   static_cast<REAL>(h), startAngle, sweepAngle);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    QPainterPath p;
    const std::vector<QPointF> v = Points(points, count);
    p.addPolygon(QPolygonF(QList<QPointF>(v.begin(), v.end())));
    // addPolygon leaves the outline open. Closing adds the edge from the last point to the first
    // and gives that corner a join instead of two caps.
    p.closeSubpath();
    return Stroke(pen, p, false);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    return DrawPolygon(pen, f.data(), count);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    QPainterPath p;
    // The rule matters where the outline crosses itself: in a five-pointed star drawn in one
    // stroke, winding fills the centre and odd-even leaves it empty.
    p.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const std::vector<QPointF> v = Points(points, count);
    p.addPolygon(QPolygonF(QList<QPointF>(v.begin(), v.end())));
    p.closeSubpath();
    return Fill(brush, p);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    // Converted to floating point so that the fill rule and closing are handled in one place.
    std::vector<PointF> f(points, points + count);
    return FillPolygon(brush, f.data(), count, mode);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
    // A curve of count points has count - 1 segments. A single point asks for 0 segments, which
    // the general overload rejects together with a null array.
    return DrawCurve(pen, points, count, 0, count - 1, tension);
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    return DrawCurve(pen, f.data(), count, tension);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT segments,
                           REAL tension) {
    // The asked range must lie within the curve: five points have segments 0 to 3, so offset 1
    // with 3 segments is accepted and with 4 is not.
    if (!points || count < 2 || offset < 0 || segments < 1 || offset + segments > count - 1)
        return SetStatus(InvalidParameter);
    // The whole curve's tangents, drawn only along the asked segments.
    QPainterPath whole;
    // A tangent depends on neighbouring points, so passing only the asked points would bend the
    // ends of the part differently from the full curve.
    const std::vector<QPointF> v = Points(points, count);
    detail::AddCardinal(whole, v.data(), count, tension, false, true);
    QPainterPath part;
    // Segment number offset starts at the point with the same index, so the part begins there.
    part.moveTo(v[static_cast<size_t>(offset)]);
    for (int i = 0; i < whole.elementCount(); ++i) {
        // Each segment is three elements after the first move: two controls and an end point.
        const int segment = (i - 1) / 3;
        // Passes only the first control point of a wanted segment. For five distinct points,
        // offset 1 and 2 segments, i = 4 and i = 7 pass; i = 1 lies before the range and i = 10
        // after it.
        if (i == 0 || segment < offset || segment >= offset + segments || (i - 1) % 3 != 0)
            continue;
        // The two elements after i are the second control and the end point; the filter above lets
        // i stop only where a group of three begins.
        const QPainterPath::Element c1 = whole.elementAt(i), c2 = whole.elementAt(i + 1),
                                    end = whole.elementAt(i + 2);
        part.cubicTo(QPointF(c1.x, c1.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y));
    }
    return Stroke(pen, part, false);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
    GraphicsPath path;
    // The array and count go to AddClosedCurve unchecked, and any refusal there becomes
    // InvalidParameter here.
    if (path.AddClosedCurve(points, count, tension) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(pen, path.Path(), false);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension) {
    GraphicsPath path;
    if (path.AddClosedCurve(points, count, tension) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(pen, path.Path(), false);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode mode,
                                 REAL tension) {
    // The fill mode is given to the path at construction and reaches Fill with it.
    GraphicsPath path(mode);
    if (path.AddClosedCurve(points, count, tension) != Ok)
        return SetStatus(InvalidParameter);
    return Fill(brush, path.Path());
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode mode,
                                 REAL tension) {
    GraphicsPath path(mode);
    if (path.AddClosedCurve(points, count, tension) != Ok)
        return SetStatus(InvalidParameter);
    return Fill(brush, path.Path());
}

Status Graphics::DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                            REAL y4) {
    QPainterPath p;
    p.moveTo(x1, y1);
    // The first and last pairs are the ends, and the middle two are control points that the curve
    // generally does not touch.
    p.cubicTo(x2, y2, x3, y3, x4, y4);
    return Stroke(pen, p, false);
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, INT count) {
    GraphicsPath path;
    // AddBeziers decides which point counts are acceptable; nothing is stroked when it refuses.
    if (path.AddBeziers(points, count) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(pen, path.Path(), false);
}

Status Graphics::DrawBeziers(const Pen* pen, const Point* points, INT count) {
    GraphicsPath path;
    if (path.AddBeziers(points, count) != Ok)
        return SetStatus(InvalidParameter);
    return Stroke(pen, path.Path(), false);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (!path)
        return SetStatus(InvalidParameter);
    return Stroke(pen, path->Path(), false);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!path)
        return SetStatus(InvalidParameter);
    // The path is filled by its own fill rule, which is why no mode is passed here.
    return Fill(brush, path->Path());
}

Status Graphics::FillRegion(const Brush* brush, const Region* region) {
    if (!region)
        return SetStatus(InvalidParameter);
    // An infinite region has no outline to fill, so a device rectangle stands in for it, mapped
    // back to world units because Fill takes world coordinates. For a 100 by 50 surface it runs
    // from -1 to 101 and from -1 to 51, a pixel beyond each edge so that the borders are fully
    // covered.
    return Fill(brush, region->Infinite()
                           ? WorldToDevice().inverted().map(
                                 RectPath(-1, -1, DeviceBounds().width() + 2, DeviceBounds().height() + 2))
                           : region->Path());
}

}  // namespace Gdiplus
