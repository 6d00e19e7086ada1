// GDI+ paths and regions over QPainterPath.
#include "platform/draw/GdiplusPath.h"

#include "platform/draw/DCEngine.h"
#include "platform/draw/GdiplusGraphics.h"
#include "platform/draw/GdiplusPen.h"
#include "platform/draw/GdiplusTextEngine.h"

#include <QPainterPathStroker>

#include <cmath>

namespace Gdiplus {

namespace detail {

// Builds GDI+ figures and areas on QPainterPath and answers bounds, hit-test and comparison
// queries from them. In GraphicsPath, lines, arcs and curves go through Continue, while shapes and
// text go through AddClosed; figureOpen_ carries from call to call whether the next segment joins
// the last point. Region set operations end in CombineAreas, which keeps the path and the infinite
// flag in step, with the large rectangle returned here standing in for the plane. Arguments
// rejected through SetStatus leave their status in lastStatus_ until GetLastStatus reads and
// resets it.
QPainterPath InfinitePath() {
    QPainterPath p;
    p.addRect(QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0));
    return p;
}

void CombineAreas(QPainterPath& area, bool& infinite, const QPainterPath& other, bool otherInfinite,
                  CombineMode mode) {
    // Both operands are copied before area is written, so other may refer to the same path as
    // area, as when a region is combined with itself.
    const QPainterPath a = infinite ? InfinitePath() : area;
    const QPainterPath b = otherInfinite ? InfinitePath() : other;
    switch (mode) {
        case CombineModeReplace:
            area = b;
            infinite = otherInfinite;
            return;
        case CombineModeIntersect:
            // The plane is neutral here: an infinite area becomes other, and when only other is
            // infinite the area stays as it is.
            if (infinite) {
                area = b;
                infinite = otherInfinite;
            } else if (!otherInfinite) {
                area = a.intersected(b);
            }
            return;
        case CombineModeUnion:
            if (infinite || otherInfinite) {
                area = InfinitePath();
                infinite = true;
            } else {
                area = a.united(b);
            }
            return;
        case CombineModeXor:
            area = a.united(b).subtracted(a.intersected(b));
            infinite = false;
            return;
        case CombineModeExclude:
            area = otherInfinite ? QPainterPath() : a.subtracted(b);
            infinite = false;
            return;
        case CombineModeComplement:
            // The reverse of Exclude: what other covers outside the old area, so an infinite old
            // area leaves nothing.
            area = infinite ? QPainterPath() : b.subtracted(a);
            infinite = false;
            return;
    }
}

// Turns each pair of neighbouring points into one cubic whose control points follow the chords
// between the points around it. With moveFirst false the path must already stand at p[0], because
// cubicTo starts from the current position.
void AddCardinal(QPainterPath& path, const QPointF* p, int n, qreal tension, bool closed, bool moveFirst) {
    if (n < 2)
        return;
    auto at = [&](int i) {
        // A closed spline wraps around: with n = 4, index -1 gives ((-1 % 4) + 4) % 4 = 3. The
        // added n is needed because % keeps the negative sign.
        if (closed)
            return p[((i % n) + n) % n];
        // An open spline repeats its end points, so the first and last segments take their
        // direction from the only chord they have.
        return p[std::clamp(i, 0, n - 1)];
    };
    if (moveFirst)
        path.moveTo(p[0]);
    // For an open curve through (0,0), (6,0), (12,6) with tension 0.5, f is 1/6. The first segment
    // gets control points (0,0) + (6,0)/6 = (1,0) and (6,0) - (12,6)/6 = (4,-1). Tension 0 puts
    // the control points on the end points, which gives a straight line.
    const qreal f = tension / 3.0;
    // A closed curve has one segment more, leading from the last point back to the first.
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        path.cubicTo(p1 + f * (p2 - p0), p2 - f * (p3 - p1), p2);
    }
    if (closed)
        path.closeSubpath();
}

// Converts angles measured on the screen into the parametric angles that Qt uses for ellipses.
// Callers check beforehand that width and height are positive.
std::pair<qreal, qreal> ArcAngles(const QRectF& r, qreal start, qreal sweep) {
    const qreal a = r.width() / 2, b = r.height() / 2;
    auto parametric = [&](qreal degrees) {
        const qreal t = degrees * M_PI / 180.0;
        // Stretches the angle by the ratio of the half axes. For a 200 by 100 box, a = 100 and b =
        // 50, so 45 degrees becomes atan2(2, 1), about 63.4 degrees; on a circle the angle keeps
        // its direction.
        return std::atan2(a * std::sin(t), b * std::cos(t)) * 180.0 / M_PI;
    };
    const qreal p0 = parametric(start);
    qreal span;
    // A sweep of a full turn or more is cut to one turn. It needs its own case because start and
    // end would meet at the same angle for 360 and give a span of 0.
    if (std::abs(sweep) >= 360) {
        span = sweep > 0 ? 360 : -360;
    } else {
        // atan2 returns values between -180 and 180, so the difference can be off by a turn. On a
        // circle, start 90 and sweep 180 give -90 - 90 = -180; the loop below adds 360 to reach
        // 180. The sign of sweep decides which way to correct.
        span = parametric(start + sweep) - p0;
        if (sweep > 0) {
            while (span < 0)
                span += 360;
        } else if (sweep < 0) {
            while (span > 0)
                span -= 360;
        } else {
            span = 0;
        }
    }
    // Qt counts counterclockwise on the screen, the platform clockwise.
    return {-p0, -span};
}

}  // namespace detail

namespace {

QPointF Q(const PointF& p) {
    return QPointF(p.X, p.Y);
}
QPointF Q(const Point& p) {
    return QPointF(p.X, p.Y);
}

QPainterPath RectPath(const RectF& r) {
    QPainterPath p;
    p.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
    return p;
}

QPainterPath RectPath(const Rect& r) {
    QPainterPath p;
    p.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
    return p;
}

// Narrows Qt's double coordinates to REAL, so bounds may lose precision on the way out.
RectF Bounds(const QRectF& r) {
    return RectF(static_cast<REAL>(r.x()), static_cast<REAL>(r.y()), static_cast<REAL>(r.width()),
                 static_cast<REAL>(r.height()));
}

// Returns the area the pen would cover along the path, as a path to be filled.
QPainterPath Stroke(const QPainterPath& path, const Pen& pen) {
    QPainterPathStroker s(pen.ToQPen(BrushContext{}));
    // Replaces the width taken from the QPen. The floor of 0.001 keeps the width positive, so a
    // pen of width 0 still gives a very thin outline.
    s.setWidth(std::max<qreal>(pen.GetWidth(), 1e-3));
    return s.createStroke(path);
}

}  // namespace

// ---- GraphicsPath

GraphicsPath::GraphicsPath(FillMode fillMode) {
    path_.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

// The caller owns the new path. The open-figure state is copied too, so that the next line joins
// or starts a figure just as it would on the source; the last status is not copied.
GraphicsPath* GraphicsPath::Clone() const {
    auto* p = new GraphicsPath(GetFillMode());
    p->path_ = path_;
    p->figureOpen_ = figureOpen_;
    return p;
}

Status GraphicsPath::Reset() {
    // A fresh QPainterPath starts with the odd-even rule, so the current rule is saved and put
    // back.
    const Qt::FillRule rule = path_.fillRule();
    path_ = QPainterPath();
    path_.setFillRule(rule);
    figureOpen_ = false;
    return Ok;
}

FillMode GraphicsPath::GetFillMode() const {
    return path_.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    if (mode != FillModeAlternate && mode != FillModeWinding)
        return SetStatus(InvalidParameter);
    path_.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Ok;
}

// Only clears the flag and adds no element; the last figure stays unclosed, and the moveTo comes
// with the next Continue.
Status GraphicsPath::StartFigure() {
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    // Without an open figure there is nothing to close, so a repeated call or one right after a
    // shape adds nothing.
    if (figureOpen_)
        path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    return CloseFigure();
}

void GraphicsPath::Continue(const QPointF& p) {
    if (figureOpen_) {
        // A segment that starts where the last one ended adds no extra point: AddLine(0,0,10,0)
        // followed by AddLine(10,0,10,10) stores three points, not four.
        if (path_.currentPosition() != p)
            path_.lineTo(p);
    } else {
        path_.moveTo(p);
        figureOpen_ = true;
    }
}

// Appends a finished shape as figures of its own. Clearing the flag makes the next line start with
// a moveTo instead of joining the shape.
void GraphicsPath::AddClosed(const QPainterPath& shape) {
    path_.addPath(shape);
    figureOpen_ = false;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    Continue(QPointF(x1, y1));
    path_.lineTo(x2, y2);
    return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
    // The casts select the REAL overload; without them this call would resolve to itself and
    // recurse.
    return AddLine(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                   static_cast<REAL>(y2));
}

Status GraphicsPath::AddLines(const PointF* points, INT count) {
    // A single point is accepted: it starts a figure, or extends the open one by a line to it.
    if (!points || count < 1)
        return SetStatus(InvalidParameter);
    Continue(Q(points[0]));
    for (INT i = 1; i < count; ++i)
        path_.lineTo(Q(points[i]));
    return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
    if (!points || count < 1)
        return SetStatus(InvalidParameter);
    Continue(Q(points[0]));
    for (INT i = 1; i < count; ++i)
        path_.lineTo(Q(points[i]));
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(w > 0) || !(h > 0))
        return SetStatus(InvalidParameter);
    const QRectF r(x, y, w, h);
    const auto [start, sweep] = detail::ArcAngles(r, startAngle, sweepAngle);
    // A scratch path finds where the arc begins on the ellipse. Continue then moves or draws a
    // line there, because arcTo alone would connect from the current position even when a new
    // figure should start.
    QPainterPath arc;
    arc.arcMoveTo(r, start);
    Continue(arc.currentPosition());
    path_.arcTo(r, start, sweep);
    return Ok;
}

Status GraphicsPath::AddArc(const RectF& r, REAL startAngle, REAL sweepAngle) {
    return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(const Rect& r, REAL startAngle, REAL sweepAngle) {
    return AddArc(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                  static_cast<REAL>(r.Height), startAngle, sweepAngle);
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4) {
    Continue(Q(p1));
    path_.cubicTo(Q(p2), Q(p3), Q(p4));
    return Ok;
}

Status GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
    return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count) {
    // One start point plus three for each segment, so 4, 7, 10 and so on. Seven points give two
    // cubics, starting at indices 1 and 4.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return SetStatus(InvalidParameter);
    Continue(Q(points[0]));
    for (INT i = 1; i + 2 < count; i += 3)
        path_.cubicTo(Q(points[i]), Q(points[i + 1]), Q(points[i + 2]));
    return Ok;
}

Status GraphicsPath::AddBeziers(const Point* points, INT count) {
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    return AddBeziers(f.data(), count);
}

Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    std::vector<QPointF> q;
    for (INT i = 0; i < count; ++i)
        q.push_back(Q(points[i]));
    // Handles the start point here, so AddCardinal is told not to move: the curve can then join
    // the open figure.
    Continue(q[0]);
    detail::AddCardinal(path_, q.data(), count, tension, false, false);
    return Ok;
}

Status GraphicsPath::AddCurve(const Point* points, INT count, REAL tension) {
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    return AddCurve(f.data(), count, tension);
}

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension) {
    if (!points || count < 3)
        return SetStatus(InvalidParameter);
    std::vector<QPointF> q;
    for (INT i = 0; i < count; ++i)
        q.push_back(Q(points[i]));
    QPainterPath shape;
    // Built in a separate path with its own moveTo, so the curve never connects to an open figure.
    detail::AddCardinal(shape, q.data(), count, tension, true, true);
    AddClosed(shape);
    return Ok;
}

Status GraphicsPath::AddClosedCurve(const Point* points, INT count, REAL tension) {
    if (!points || count < 3)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    return AddClosedCurve(f.data(), count, tension);
}

Status GraphicsPath::AddRectangle(const RectF& r) {
    QPainterPath shape;
    shape.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
    AddClosed(shape);
    return Ok;
}

Status GraphicsPath::AddRectangle(const Rect& r) {
    return AddRectangle(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                              static_cast<REAL>(r.Height)));
}

Status GraphicsPath::AddRectangles(const RectF* rects, INT count) {
    if (!rects || count < 1)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i)
        AddRectangle(rects[i]);
    return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
    QPainterPath shape;
    shape.addEllipse(QRectF(x, y, w, h));
    AddClosed(shape);
    return Ok;
}

Status GraphicsPath::AddEllipse(const Rect& r) {
    return AddEllipse(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                      static_cast<REAL>(r.Height));
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle) {
    if (!(w > 0) || !(h > 0))
        return SetStatus(InvalidParameter);
    const QRectF r(x, y, w, h);
    const auto [start, sweep] = detail::ArcAngles(r, startAngle, sweepAngle);
    QPainterPath shape;
    // From the centre, arcTo first draws the radius to the start of the arc, and closing the
    // subpath draws the second radius back.
    shape.moveTo(r.center());
    shape.arcTo(r, start, sweep);
    shape.closeSubpath();
    AddClosed(shape);
    return Ok;
}

Status GraphicsPath::AddPie(const RectF& r, REAL startAngle, REAL sweepAngle) {
    return AddPie(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    if (!points || count < 3)
        return SetStatus(InvalidParameter);
    QPolygonF poly;
    for (INT i = 0; i < count; ++i)
        poly << Q(points[i]);
    QPainterPath shape;
    shape.addPolygon(poly);
    // addPolygon leaves the outline open when the last point differs from the first, so the
    // closing edge is added here.
    shape.closeSubpath();
    AddClosed(shape);
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
    if (!points || count < 3)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f(points, points + count);
    return AddPolygon(f.data(), count);
}

Status GraphicsPath::AddPath(const GraphicsPath* path, BOOL connect) {
    if (!path)
        return SetStatus(InvalidParameter);
    // connectPath draws a line from the last point to the start of the added path, which needs an
    // open figure here and at least one element there. Otherwise the figures stay separate.
    if (connect && figureOpen_ && path->path_.elementCount() > 0) {
        path_.connectPath(path->path_);
    } else {
        path_.addPath(path->path_);
    }
    // The last figure is now the one from the added path, so its state decides whether the next
    // segment joins.
    figureOpen_ = path->figureOpen_;
    return Ok;
}

Status GraphicsPath::AddString(const char* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const RectF& layoutRect, const StringFormat* format) {
    // The size test also rejects NaN and keeps the division by emSize below defined.
    if (!text || !family || !family->IsAvailable() || !(emSize > 0))
        return SetStatus(InvalidParameter);
    // Outlines from a large font are exact enough at any scale.
    const detail::LaidString laid = detail::LayoutString(detail::Utf8(text, length), family->Family(), style,
                                                         emSize, 1024.0 / emSize, layoutRect, format, false);
    QPainterPath glyphs;
    for (size_t i = 0; i < laid.text.lines.size(); ++i) {
        QPainterPath line;
        // Each line is outlined with its baseline at the origin, then placed by the transform
        // below.
        line.addText(QPointF(0, 0), laid.font, laid.text.lines[i].text);
        // Qt applies these factors from left to right: scale the outlines by the layout's factor,
        // move them to the line's baseline, then apply the layout's frame. Another order would
        // scale or turn the baseline offsets as well.
        const QTransform place = QTransform::fromScale(laid.scale, laid.scale) *
                                 QTransform::fromTranslate(laid.baselines[i].x(), laid.baselines[i].y()) *
                                 laid.frame;
        glyphs.addPath(place.map(line));
    }
    AddClosed(glyphs);
    return Ok;
}

Status GraphicsPath::AddString(const char* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const PointF& origin, const StringFormat* format) {
    return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::AddString(const char* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const Rect& r, const StringFormat* format) {
    return AddString(text, length, family, style, emSize,
                     RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                           static_cast<REAL>(r.Height)),
                     format);
}

Status GraphicsPath::Transform(const Matrix* matrix) {
    if (!matrix)
        return SetStatus(InvalidParameter);
    // The fill rule is saved and set again, so it does not depend on what the mapped path carries.
    const Qt::FillRule rule = path_.fillRule();
    path_ = matrix->Transform().map(path_);
    path_.setFillRule(rule);
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
    if (!bounds)
        return SetStatus(InvalidParameter);
    // The matrix is applied before the pen, so the pen width is not scaled: a rectangle 10 wide,
    // doubled and drawn with a pen 4 wide, measures 20 + 4 = 24.
    QPainterPath p = matrix ? matrix->Transform().map(path_) : path_;
    if (pen)
        p = p.united(Stroke(p, *pen));
    *bounds = Bounds(p.boundingRect());
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
    if (!bounds)
        return SetStatus(InvalidParameter);
    RectF f;
    GetBounds(&f, matrix, pen);
    // Rounds outward to whole units so that nothing is cut off: x = 0.4 with width 10.2 reaches
    // 10.6 and becomes x = 0, width 11.
    const QRect r = QRectF(f.X, f.Y, f.Width, f.Height).toAlignedRect();
    *bounds = Rect(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* point) const {
    // Qt reports (0,0) as the position of an empty path, so that case is refused instead of
    // returned as a point.
    if (!point || path_.elementCount() == 0)
        return SetStatus(InvalidParameter);
    const QPointF p = path_.currentPosition();
    *point = PointF(static_cast<REAL>(p.x()), static_cast<REAL>(p.y()));
    return Ok;
}

INT GraphicsPath::GetPointCount() const {
    // Counts Qt's elements: a move or a line is one, a cubic is three, so a lone Bezier segment
    // gives 4.
    return static_cast<INT>(path_.elementCount());
}

// Tests the filled area under the current fill rule; the Graphics argument is ignored.
BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics*) const {
    return path_.contains(QPointF(x, y));
}

BOOL GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics*) const {
    if (!pen)
        return FALSE;
    return Stroke(path_, *pen).contains(QPointF(x, y));
}

Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix, REAL) {
    if (!pen)
        return SetStatus(InvalidParameter);
    // As in GetBounds, the transform comes before the stroke, so the pen keeps its width. The
    // flatness argument is ignored.
    QPainterPath p = matrix ? matrix->Transform().map(path_) : path_;
    path_ = Stroke(p, *pen);
    // Stroke outlines can overlap themselves, and the odd-even rule would turn such overlaps into
    // holes. This replaces the path's former fill mode.
    path_.setFillRule(Qt::WindingFill);
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::Flatten(const Matrix* matrix, REAL) {
    QPainterPath p = matrix ? matrix->Transform().map(path_) : path_;
    QPainterPath flat;
    flat.setFillRule(path_.fillRule());
    // Each subpath becomes a polygon of its own, so separate figures stay unconnected. The fill
    // rule is carried over, and the flatness argument has no effect.
    for (const QPolygonF& poly : p.toSubpathPolygons())
        flat.addPolygon(poly);
    path_ = flat;
    return Ok;
}

Status GraphicsPath::Reverse() {
    const Qt::FillRule rule = path_.fillRule();
    path_ = path_.toReversed();
    path_.setFillRule(rule);
    return Ok;
}

// ---- Region

Region::Region() : path_(detail::InfinitePath()) {}

// infinite_ is true by default, so constructors for a finite area must clear it.
Region::Region(const RectF& r) : infinite_(false) {
    path_.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
}

Region::Region(const Rect& r) : infinite_(false) {
    path_.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
}

// A null path leaves an empty region with InvalidParameter as its status. Otherwise the path is
// taken over with its fill rule, which decides what counts as inside.
Region::Region(const GraphicsPath* path) : infinite_(false) {
    if (!path) {
        lastStatus_ = InvalidParameter;
        return;
    }
    path_ = path->Path();
}

Region::Region(HRGN region) : infinite_(false) {
    if (!region || !region->GetSafeHandle()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    path_.addRegion(region->GetRegion());
}

Region* Region::Clone() const {
    auto* r = new Region();
    r->path_ = path_;
    r->infinite_ = infinite_;
    return r;
}

Status Region::MakeInfinite() {
    path_ = detail::InfinitePath();
    infinite_ = true;
    return Ok;
}

Status Region::MakeEmpty() {
    path_ = QPainterPath();
    infinite_ = false;
    return Ok;
}

Status Region::CombineWith(const QPainterPath& other, bool otherInfinite, CombineMode mode) {
    Combine(other, otherInfinite, mode);
    return Ok;
}

void Region::Combine(const QPainterPath& other, bool otherInfinite, CombineMode mode) {
    detail::CombineAreas(path_, infinite_, other, otherInfinite, mode);
}

Status Region::Intersect(const RectF& r) {
    return CombineWith(RectPath(r), false, CombineModeIntersect);
}
Status Region::Intersect(const Rect& r) {
    return CombineWith(RectPath(r), false, CombineModeIntersect);
}
// In this and the other set operations that take a pointer, null leaves the area unchanged and
// records InvalidParameter.
Status Region::Intersect(const GraphicsPath* p) {
    return p ? CombineWith(p->Path(), false, CombineModeIntersect) : SetStatus(InvalidParameter);
}
Status Region::Intersect(const Region* r) {
    return r ? CombineWith(r->path_, r->infinite_, CombineModeIntersect) : SetStatus(InvalidParameter);
}
Status Region::Union(const RectF& r) {
    return CombineWith(RectPath(r), false, CombineModeUnion);
}
Status Region::Union(const Rect& r) {
    return CombineWith(RectPath(r), false, CombineModeUnion);
}
Status Region::Union(const GraphicsPath* p) {
    return p ? CombineWith(p->Path(), false, CombineModeUnion) : SetStatus(InvalidParameter);
}
Status Region::Union(const Region* r) {
    return r ? CombineWith(r->path_, r->infinite_, CombineModeUnion) : SetStatus(InvalidParameter);
}
Status Region::Xor(const RectF& r) {
    return CombineWith(RectPath(r), false, CombineModeXor);
}
Status Region::Xor(const Rect& r) {
    return CombineWith(RectPath(r), false, CombineModeXor);
}
Status Region::Xor(const GraphicsPath* p) {
    return p ? CombineWith(p->Path(), false, CombineModeXor) : SetStatus(InvalidParameter);
}
Status Region::Xor(const Region* r) {
    return r ? CombineWith(r->path_, r->infinite_, CombineModeXor) : SetStatus(InvalidParameter);
}
// Exclude keeps what this region has outside the argument; Complement below keeps what the
// argument has outside this region.
Status Region::Exclude(const RectF& r) {
    return CombineWith(RectPath(r), false, CombineModeExclude);
}
Status Region::Exclude(const Rect& r) {
    return CombineWith(RectPath(r), false, CombineModeExclude);
}
Status Region::Exclude(const GraphicsPath* p) {
    return p ? CombineWith(p->Path(), false, CombineModeExclude) : SetStatus(InvalidParameter);
}
Status Region::Exclude(const Region* r) {
    return r ? CombineWith(r->path_, r->infinite_, CombineModeExclude) : SetStatus(InvalidParameter);
}
Status Region::Complement(const RectF& r) {
    return CombineWith(RectPath(r), false, CombineModeComplement);
}
Status Region::Complement(const Rect& r) {
    return CombineWith(RectPath(r), false, CombineModeComplement);
}
Status Region::Complement(const GraphicsPath* p) {
    return p ? CombineWith(p->Path(), false, CombineModeComplement) : SetStatus(InvalidParameter);
}
Status Region::Complement(const Region* r) {
    return r ? CombineWith(r->path_, r->infinite_, CombineModeComplement) : SetStatus(InvalidParameter);
}

Status Region::Translate(REAL dx, REAL dy) {
    if (!infinite_)
        path_.translate(dx, dy);
    return Ok;
}

Status Region::Transform(const Matrix* matrix) {
    if (!matrix)
        return SetStatus(InvalidParameter);
    if (!infinite_)
        path_ = matrix->Transform().map(path_);
    return Ok;
}

Status Region::GetBounds(RectF* rect, const Graphics*) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = Bounds(path_.boundingRect());
    return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics* graphics) const {
    if (!rect)
        return SetStatus(InvalidParameter);
    RectF f;
    GetBounds(&f, graphics);
    const QRect r = QRectF(f.X, f.Y, f.Width, f.Height).toAlignedRect();
    *rect = Rect(r.x(), r.y(), r.width(), r.height());
    return Ok;
}

HRGN Region::GetHRGN(const Graphics*) const {
    if (infinite_)
        return nullptr;
    auto rgn = std::make_unique<CRgn>();
    rgn->CreateFromRegion(platform::draw::detail::PixelRegionOfPath(path_));
    // The CRgn is held by unique_ptr until it is filled; release() then hands ownership on through
    // the returned handle.
    return static_cast<HRGN>(platform::draw::detail::MarkHeapObject(rgn.release()));
}

BOOL Region::IsEmpty(const Graphics*) const {
    if (infinite_)
        return FALSE;
    // Runs the quick tests first: no elements, then a bounding box without width or height.
    // simplified() comes last, as it must work out the geometry to find a path that encloses
    // nothing.
    return path_.isEmpty() || path_.boundingRect().isEmpty() || path_.simplified().isEmpty();
}

BOOL Region::IsVisible(REAL x, REAL y, const Graphics*) const {
    return infinite_ || path_.contains(QPointF(x, y));
}

BOOL Region::IsVisible(const RectF& r, const Graphics*) const {
    // True as soon as the rectangle overlaps the area; it need not lie wholly inside.
    return infinite_ || path_.intersects(QRectF(r.X, r.Y, r.Width, r.Height));
}

BOOL Region::IsVisible(const Rect& r, const Graphics*) const {
    return infinite_ || path_.intersects(QRectF(r.X, r.Y, r.Width, r.Height));
}

BOOL Region::Equals(const Region* region, const Graphics*) const {
    if (!region)
        return FALSE;
    if (infinite_ || region->infinite_)
        return infinite_ == region->infinite_;
    // Both differences must be empty. One is not enough: a 10 by 10 square minus a 20 by 20 square
    // around it leaves nothing, though the two areas differ.
    return path_.subtracted(region->path_).isEmpty() && region->path_.subtracted(path_).isEmpty();
}

}  // namespace Gdiplus
