// CDC: lines, shapes, fills, pixels and gradients, with the platform's pixel conventions.
#include "platform/draw/DC.h"

#include "platform/draw/DCEngine.h"
#include "platform/draw/SystemLook.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

using namespace platform::draw::detail;

namespace {

// Finds the smallest box around the points, then widens it by margin on all four sides. The QRect
// corners are inclusive, so points with x from 2 to 5 and a margin of 3 give columns -1 to 8, ten
// in all. An empty list gives a null rectangle.
QRect BoundsOf(const std::vector<QPoint>& points, int margin) {
    if (points.empty())
        return QRect();
    int l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (const QPoint& p : points) {
        l = std::min(l, p.x()), r = std::max(r, p.x());
        t = std::min(t, p.y()), b = std::max(b, p.y());
    }
    return QRect(QPoint(l - margin, t - margin), QPoint(r + margin, b + margin));
}

// Only the OPAQUE background mode yields a colour for the gaps of a patterned pen. In other modes
// the empty optional tells CosmeticLine that there is no gap colour.
std::optional<QRgb> GapColor(const DCData& d) {
    if (d.state.bkMode == OPAQUE)
        return RgbOf(d.state.bkColor);
    return std::nullopt;
}

// Decides between the two outline methods: up to one device pixel goes through CosmeticLine,
// anything wider through StrokePath. Rectangle tests the same limit itself and must stay in step
// with it.
bool ThinPen(const DCData& d) {
    return PenDeviceWidth(d) <= 1;
}

// The outline of connected device points with the selected pen; thin pens draw every pixel once, exclusive
// of the last point unless the outline is closed.
void Outline(const DCData& d, Canvas& c, const std::vector<QPoint>& pts, bool closed) {
    if (PenIsNull(d) || pts.size() < 2)
        return;
    if (ThinPen(d)) {
        const std::vector<int> pattern = PenPattern(d);
        // A pen with an empty pattern has no gaps, so the background mode is not consulted for it.
        const std::optional<QRgb> gap = pattern.empty() ? std::nullopt : GapColor(d);
        // The phase is declared outside the loop and handed to each segment, the closing one
        // included, so that one count serves the whole outline instead of restarting at each
        // corner.
        int phase = 0;
        const QRgb color = PenColor(d);
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            CosmeticLine(c, pts[i], pts[i + 1], color, pattern, phase, gap);
        if (closed)
            CosmeticLine(c, pts.back(), pts.front(), color, pattern, phase, gap);
        return;
    }
    QPainterPath path;
    // A device point names a pixel, while a path coordinate names a position on the grid between
    // pixels. Adding a half puts the path through the pixel's centre: pixel (3, 4) becomes (3.5,
    // 4.5), and a wide stroke spreads evenly around it.
    path.moveTo(pts[0] + QPointF(0.5, 0.5));
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i] + QPointF(0.5, 0.5));
    if (closed)
        path.closeSubpath();
    StrokePath(d, c, path);
}

// Fills with the brush selected in the DC; a brush that paints nothing returns early. The save and
// restore keep the brush origin from leaking into whatever is drawn next in the same layer.
void FillPath(const DCData& d, Canvas& c, const QPainterPath& path) {
    const Paint paint = BrushPaint(d);
    if (paint.none)
        return;
    QPainter& p = c.Painter();
    p.save();
    p.setBrushOrigin(paint.origin);
    p.fillPath(path, paint.ToBrush());
    p.restore();
}

// A shape's box in device pixels, and the ellipse box through the pixel centres of its edge.
struct ShapeBox {
    QRect pixels;
    QRectF centres;
};

// Maps the logical box to device pixels and derives the inner box from it. For pixels 10 to 19,
// width 10, centres runs from 10.5 to 19.5, width 9, so a one pixel stroke on it covers the
// outermost pixels and goes no further.
ShapeBox BoxOf(const DCData& d, int left, int top, int right, int bottom) {
    ShapeBox b;
    b.pixels = d.ToDevice(left, top, right, bottom);
    b.centres =
        QRectF(b.pixels.left() + 0.5, b.pixels.top() + 0.5, b.pixels.width() - 1.0, b.pixels.height() - 1.0);
    return b;
}

// Extra room around a shape for its pen. A stroke centred on a straight edge reaches outward by
// half its width, so the full width plus two leaves slack; a pen of width 1 gives 3.
int Margin(const DCData& d) {
    return PenDeviceWidth(d) + 2;
}

// Fills and outlines a closed path in one layer, so each pixel is combined once.
BOOL DrawClosedShape(DCData& d, const QPainterPath& path, const QRect& box) {
    return RenderLayer(d, box.adjusted(-Margin(d), -Margin(d), Margin(d), Margin(d)), d.state.rop2,
                       [&](Canvas& c) {
                           // The fill has to come first. The path runs through the centres of the
                           // edge pixels, so the fill also reaches into them, and the pen must end
                           // up on top.
                           FillPath(d, c, path);
                           StrokePath(d, c, path);
                       });
}

// Gives the angle, in degrees, at which Qt places a point on the ellipse. Offsets are divided by
// the half axes first, turning the ellipse into a unit circle: with half axes 20 and 10, the
// offset (20, -10) gives 45 degrees, not the 26.6 seen on the screen. Device y grows downward,
// hence the minus sign. The 1e-9 floor prevents division by zero for a box one pixel wide or high.
double ParametricAngle(const QRectF& e, QPointF p) {
    const double a = std::max(e.width() / 2.0, 1e-9), b = std::max(e.height() / 2.0, 1e-9);
    const QPointF c = e.center();
    return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180.0 / M_PI;
}

// Start and sweep of an arc in Qt's degrees (counterclockwise on the screen).
std::pair<double, double> ArcAngles(const DCData& d, const QRectF& e, int xs, int ys, int xe, int ye) {
    const QPoint s = d.ToDevice(xs, ys), en = d.ToDevice(xe, ye);
    const double a0 = ParametricAngle(e, s + QPointF(0.5, 0.5));
    const double a1 = ParametricAngle(e, en + QPointF(0.5, 0.5));
    // Both angles lie between -180 and 180, so adding 720 keeps the operand of fmod positive and
    // the result in 0 up to 360. From 170 to -170 the sum is 380 and the sweep 20.
    double sweep = std::fmod(a1 - a0 + 720.0, 360.0);
    // Clockwise travel covers the rest of the circle with a negative sign, so a sweep of 20
    // becomes -340. Equal start and end angles mean the full ellipse in both directions, not an
    // empty arc.
    if (d.state.arcDirection == AD_CLOCKWISE) {
        sweep = sweep == 0.0 ? -360.0 : sweep - 360.0;
    } else if (sweep == 0.0) {
        sweep = 360.0;
    }
    return {a0, sweep};
}

// Converts a region from logical to device units. MM_TEXT needs only a shift, which keeps the
// region's rectangles as they are. Other modes scale and shift: with a scale of 2 and an origin at
// 5, logical x 10 lands on 25.
QRegion RegionToDevice(const DCData& d, const QRegion& logical) {
    if (d.state.mapMode == MM_TEXT) {
        const QPoint o = d.ToDevice(0, 0);
        return logical.translated(o);
    }
    const QPointF o = d.ToDeviceF(0, 0);
    return QTransform(d.ScaleX(), 0, 0, d.ScaleY(), o.x(), o.y()).map(logical);
}

// A brush handle may be a system colour index plus one, as the platform allows.
const CBrush* ResolveBrush(const CBrush* brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // This test must come before the pointer is used, because a small value is an index and not an
    // address. A value of 16 selects system colour 15; zero is left alone and stays a null brush.
    if (value > 0 && value <= static_cast<std::uintptr_t>(COLOR_MENUBAR + 1))
        return GetSysColorBrush(static_cast<int>(value) - 1);
    return brush;
}

// Turns a brush passed by the caller into a Paint, as opposed to BrushPaint(d), which uses the
// selected one. A null brush or one without a handle gives a default Paint.
Paint PaintOfBrush(const DCData& d, const CBrush* brush) {
    brush = ResolveBrush(brush);
    if (!brush || !brush->GetSafeHandle())
        return Paint();
    // The stock DC brush is recognised by its pointer, since its colour is kept in the DC's state
    // and not in the brush's own data.
    if (brush == GetStockObject(DC_BRUSH))
        return Paint::Solid(RgbOf(d.state.dcBrushColor));
    return BrushPaint(d, brush->GetData());
}

}  // namespace

// ---- lines

CPoint CDC::GetCurrentPosition() const {
    return CPoint(d_->state.currentPos);
}

// Stores the position in logical units and returns the previous one. It is mapped to the device
// only when a line is drawn, so a change of mapping in between affects where that line starts.
CPoint CDC::MoveTo(int x, int y) {
    return CPoint(std::exchange(d_->state.currentPos, POINT{x, y}));
}

BOOL CDC::LineTo(int x, int y) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    // The start must be read before the next statement overwrites the current position. The
    // position then moves to the new end even when a null pen draws nothing or rendering fails.
    const std::vector<QPoint> pts = {d.ToDevice(d.state.currentPos), d.ToDevice(x, y)};
    d.state.currentPos = POINT{x, y};
    if (PenIsNull(d))
        return TRUE;
    return RenderLayer(d, BoundsOf(pts, Margin(d)), d.state.rop2,
                       [&](Canvas& c) { Outline(d, c, pts, false); });
}

// Draws through the given points without reading or moving the current position; PolylineTo adds
// that behaviour on top. At least two points are required, even with a null pen.
BOOL CDC::Polyline(const POINT* points, int count) {
    if (!m_hDC || !points || count < 2)
        return FALSE;
    DCData& d = *d_;
    std::vector<QPoint> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back(d.ToDevice(points[i]));
    if (PenIsNull(d))
        return TRUE;
    return RenderLayer(d, BoundsOf(pts, Margin(d)), d.state.rop2,
                       [&](Canvas& c) { Outline(d, c, pts, false); });
}

BOOL CDC::PolylineTo(const POINT* points, int count) {
    if (!m_hDC || !points || count < 1)
        return FALSE;
    // The current position becomes the first point, so a single point from the caller is enough to
    // form a line.
    std::vector<POINT> all = {d_->state.currentPos};
    all.insert(all.end(), points, points + count);
    const BOOL ok = Polyline(all.data(), static_cast<int>(all.size()));
    // The position moves to the last point whatever Polyline returned.
    d_->state.currentPos = points[count - 1];
    return ok;
}

BOOL CDC::PolyBezier(const POINT* points, int count) {
    // One starting point is followed by groups of three: two control points and an end point,
    // which also starts the next curve. Valid counts are therefore 4, 7, 10 and so on; 7 points
    // make two curves.
    if (!m_hDC || !points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    DCData& d = *d_;
    QPainterPath path;
    auto at = [&](int i) { return d.ToDevice(points[i]) + QPointF(0.5, 0.5); };
    path.moveTo(at(0));
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(at(i), at(i + 1), at(i + 2));
    // The path's bounds are fractional, so they are rounded outward to whole pixels before the
    // pen's margin is added.
    const QRect box = path.boundingRect().toAlignedRect();
    return RenderLayer(d, box.adjusted(-Margin(d), -Margin(d), Margin(d), Margin(d)), d.state.rop2,
                       [&](Canvas& c) { StrokePath(d, c, path); });
}

// ---- shapes

BOOL CDC::Polygon(const POINT* points, int count) {
    // A polygon is a PolyPolygon with one ring, with the address of count serving as a one-element
    // array of counts.
    return PolyPolygon(points, &count, 1);
}

// The rings lie one after another in points, and counts holds their lengths. With counts 4 and 3,
// the second ring starts at index 4. A ring of fewer than two points makes the call fail before
// anything is rendered, so no partial figure appears.
BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
    if (!m_hDC || !points || !counts || polygons < 1)
        return FALSE;
    DCData& d = *d_;
    std::vector<std::vector<QPoint>> rings;
    std::vector<QPoint> all;
    QPainterPath path;
    // The rule decides what overlapping rings do: with the odd-even fill a ring inside another
    // cuts a hole, while with the winding fill that depends on the directions of the rings.
    path.setFillRule(d.state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2)
            return FALSE;
        std::vector<QPoint> ring;
        QPolygonF poly;
        for (int k = 0; k < counts[i]; ++k) {
            ring.push_back(d.ToDevice(points[at + k]));
            // The fill polygon uses the whole device coordinates, without the half pixel that
            // Outline adds for wide pens.
            poly << QPointF(ring.back());
        }
        at += counts[i];
        path.addPolygon(poly);
        path.closeSubpath();
        all.insert(all.end(), ring.begin(), ring.end());
        rings.push_back(std::move(ring));
    }
    // All rings are filled as one path, so that the fill rule can relate them to each other, and
    // are then outlined one by one, so that no line connects separate rings.
    return RenderLayer(d, BoundsOf(all, Margin(d)), d.state.rop2, [&](Canvas& c) {
        FillPath(d, c, path);
        for (const auto& ring : rings)
            Outline(d, c, ring, true);
    });
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const QRect r = d.ToDevice(left, top, right, bottom);
    // An empty box counts as success with nothing to draw.
    if (r.width() <= 0 || r.height() <= 0)
        return TRUE;
    const Paint brush = BrushPaint(d);
    if (PenIsNull(d)) {
        // Without a pen the filled area is one pixel narrower and shorter.
        return RenderRegion(d, QRegion(r.adjusted(0, 0, -1, -1)), brush, d.state.rop2);
    }
    const int w = PenDeviceWidth(d);
    return RenderLayer(d, r.adjusted(-w, -w, w, w), d.state.rop2, [&](Canvas& c) {
        if (w <= 1) {
            // For a thin pen the brush is kept off the frame: a box of 10 by 6 pixels gets an 8 by
            // 4 fill. With two or fewer pixels in either direction the frame takes up everything
            // and no interior is left.
            if (!brush.none && r.width() > 2 && r.height() > 2) {
                QPainter& p = c.Painter();
                p.setBrushOrigin(brush.origin);
                p.fillRect(r.adjusted(1, 1, -1, -1), brush.ToBrush());
            }
            // The corners of a QRect are its last pixels, not the edges past them, so the line
            // runs on the box's outermost rows and columns.
            Outline(d, c, {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
            return;
        }
        QPainterPath path;
        // An inside frame pen moves its path inward by half its width so that the stroke stays
        // within the box. For pixels 10 to 19 and a width of 4, the path runs from 12 to 18 and
        // the stroke covers 10 to 20. Other wide pens are centred on the edge pixels and spill
        // outside, which is why the layer is enlarged by w.
        if ((d.state.penData.style & PS_STYLE_MASK) == PS_INSIDEFRAME) {
            path.addRect(QRectF(r.left() + w / 2.0, r.top() + w / 2.0, r.width() - w, r.height() - w));
        } else {
            path.addRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1.0, r.height() - 1.0));
        }
        FillPath(d, c, path);
        StrokePath(d, c, path);
    });
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const ShapeBox b = BoxOf(d, left, top, right, bottom);
    if (b.pixels.isEmpty())
        return TRUE;
    // The caller gives the full size of the corner ellipse, so it is halved to a radius and capped
    // at half the box. In a box 10 pixels wide, a corner width of 30 device pixels gives 15, cut
    // to 4.5.
    const double rx = std::min(d.DeviceLength(ellipseWidth, true) / 2.0, b.centres.width() / 2.0);
    const double ry = std::min(d.DeviceLength(ellipseHeight, false) / 2.0, b.centres.height() / 2.0);
    QPainterPath path;
    path.addRoundedRect(b.centres, rx, ry);
    return DrawClosedShape(d, path, b.pixels);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const ShapeBox b = BoxOf(d, left, top, right, bottom);
    if (b.pixels.isEmpty())
        return TRUE;
    QPainterPath path;
    path.addEllipse(b.centres);
    return DrawClosedShape(d, path, b.pixels);
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const ShapeBox b = BoxOf(d, left, top, right, bottom);
    // An arc has no interior, so without a pen there is nothing to draw and the call succeeds. Pie
    // and Chord go on in that case, because their fill is still wanted.
    if (b.pixels.isEmpty() || PenIsNull(d))
        return TRUE;
    // The start and end points need not lie on the ellipse; only their direction from its centre
    // counts.
    const auto [start, sweep] = ArcAngles(d, b.centres, xStart, yStart, xEnd, yEnd);
    QPainterPath path;
    // Without this move, arcTo would add a straight line from the path's initial position to the
    // start of the arc.
    path.arcMoveTo(b.centres, start);
    path.arcTo(b.centres, start, sweep);
    return RenderLayer(d, b.pixels.adjusted(-Margin(d), -Margin(d), Margin(d), Margin(d)), d.state.rop2,
                       [&](Canvas& c) { StrokePath(d, c, path); });
}

BOOL CDC::Arc(LPCRECT rect, POINT start, POINT end) {
    return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const ShapeBox b = BoxOf(d, left, top, right, bottom);
    if (b.pixels.isEmpty())
        return TRUE;
    const auto [start, sweep] = ArcAngles(d, b.centres, xStart, yStart, xEnd, yEnd);
    QPainterPath path;
    // Starting at the centre makes arcTo add the first radius on its way to the arc; closing the
    // path adds the second.
    path.moveTo(b.centres.center());
    path.arcTo(b.centres, start, sweep);
    path.closeSubpath();
    return DrawClosedShape(d, path, b.pixels);
}

BOOL CDC::Pie(LPCRECT rect, POINT start, POINT end) {
    return Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!m_hDC)
        return FALSE;
    DCData& d = *d_;
    const ShapeBox b = BoxOf(d, left, top, right, bottom);
    if (b.pixels.isEmpty())
        return TRUE;
    const auto [start, sweep] = ArcAngles(d, b.centres, xStart, yStart, xEnd, yEnd);
    QPainterPath path;
    path.arcMoveTo(b.centres, start);
    path.arcTo(b.centres, start, sweep);
    // The path began on the arc itself, so closing it draws the straight line from the arc's end
    // back to its start.
    path.closeSubpath();
    return DrawClosedShape(d, path, b.pixels);
}

BOOL CDC::Chord(LPCRECT rect, POINT start, POINT end) {
    return Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

// ---- fills

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (!m_hDC || !rect)
        return;
    // Paints with the brush given and not the selected one, and always copies, whatever raster
    // operation is set in the DC.
    RenderRegion(*d_, QRegion(d_->ToDevice(rect->left, rect->top, rect->right, rect->bottom)),
                 PaintOfBrush(*d_, brush), R2_COPYPEN);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (!rect)
        return;
    // The colour stays behind as the DC's background colour, so text drawn later in OPAQUE mode
    // uses it. It is set even when there is no device handle to draw on.
    SetBkColor(color);
    if (!m_hDC)
        return;
    RenderRegion(*d_, QRegion(d_->ToDevice(rect->left, rect->top, rect->right, rect->bottom)),
                 Paint::Solid(RgbOf(color)), R2_COPYPEN);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (!m_hDC || !rect)
        return;
    const QRect r = d_->ToDevice(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    // The frame is one logical unit thick, measured separately on each axis, but at least one
    // device pixel so that it does not vanish when the mapping shrinks the drawing.
    const int tx = std::max(1, d_->DeviceLength(1, true)), ty = std::max(1, d_->DeviceLength(1, false));
    // Subtracting the inner box leaves the frame. If the box is too small to have an interior,
    // nothing is subtracted and all of it is painted.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(tx, ty, -tx, -ty));
    RenderRegion(*d_, frame, PaintOfBrush(*d_, brush), R2_COPYPEN);
}

void CDC::InvertRect(LPCRECT rect) {
    if (!m_hDC || !rect)
        return;
    // R2_NOT inverts what is already there and takes no account of the source colour, so black
    // only marks the area. A second call on the same rectangle restores it.
    RenderRegion(*d_, QRegion(d_->ToDevice(rect->left, rect->top, rect->right, rect->bottom)),
                 Paint::Solid(0xFF000000u), R2_NOT);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect)
        return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

// Draws four strips one logical unit thick. Right and bottom pass a size of -1: with x 0 and cx 10
// the RECT goes from 10 back to 9, so ToDevice has to cope with reversed edges. These two strips
// span the full height and width and come last, which gives the top right and bottom left corners
// the bottomRight colour. That colour also remains as the background colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    if (!m_hDC || !rect)
        return;
    const QRect r = d_->ToDevice(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return;
    // The frame is one device pixel thick in any mapping mode, unlike that of FrameRect.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    // Every other pixel, in a checkerboard fixed to the device.
    static const std::shared_ptr<const QImage> dots = [] {
        auto tile = std::make_shared<QImage>(2, 2, QImage::Format_ARGB32);
        // The XOR flips the destination under the white pixels and leaves it unchanged under the
        // zero ones. Drawing the same rectangle twice therefore removes it.
        tile->setPixel(0, 0, 0xFFFFFFFFu);
        tile->setPixel(1, 0, 0u);
        tile->setPixel(0, 1, 0u);
        tile->setPixel(1, 1, 0xFFFFFFFFu);
        return tile;
    }();
    Paint paint;
    paint.none = false;
    paint.tile = dots;
    RenderRegion(*d_, frame, paint, R2_XORPEN);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
    if (!m_hDC || !region || !region->GetSafeHandle())
        return FALSE;
    return RenderRegion(*d_, RegionToDevice(*d_, region->GetRegion()), PaintOfBrush(*d_, brush), R2_COPYPEN);
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    if (!m_hDC || !region || !region->GetSafeHandle())
        return FALSE;
    const QRegion r = RegionToDevice(*d_, region->GetRegion());
    const int w = std::max(1, d_->DeviceLength(width, true)),
              h = std::max(1, d_->DeviceLength(height, false));
    // A pixel is interior when the pixels w to its left and right and h above and below it also
    // belong to the region. For a row from 0 to 9 and a w of 2, the shifted copies leave 2 to 7,
    // so 0, 1, 8 and 9 form the frame.
    const QRegion inner =
        r & r.translated(w, 0) & r.translated(-w, 0) & r.translated(0, h) & r.translated(0, -h);
    return RenderRegion(*d_, r - inner, PaintOfBrush(*d_, brush), R2_COPYPEN);
}

BOOL CDC::InvertRgn(CRgn* region) {
    if (!m_hDC || !region || !region->GetSafeHandle())
        return FALSE;
    return RenderRegion(*d_, RegionToDevice(*d_, region->GetRegion()), Paint::Solid(0xFF000000u), R2_NOT);
}

BOOL CDC::PaintRgn(CRgn* region) {
    if (!m_hDC || !region || !region->GetSafeHandle())
        return FALSE;
    // Unlike FillRgn, this uses the selected brush and honours the DC's raster operation.
    return RenderRegion(*d_, RegionToDevice(*d_, region->GetRegion()), BrushPaint(*d_), d_->state.rop2);
}

// ---- gradients

BOOL CDC::GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
    if (!m_hDC || !vertices || !mesh || vertexCount == 0)
        return FALSE;
    DCData& d = *d_;
    // A vertex in device pixels, with its red, green and blue on a scale of 0 to 255.
    struct V {
        QPointF p;
        double c[3];
    };
    auto vertex = [&](ULONG i) {
        V v;
        v.p = QPointF(d.ToDevice(vertices[i].x, vertices[i].y));
        // Vertex channels have 16 bits; the upper 8 are kept, so 0xFF00 becomes 255. The vertex's
        // alpha is not read.
        v.c[0] = vertices[i].Red >> 8;
        v.c[1] = vertices[i].Green >> 8;
        v.c[2] = vertices[i].Blue >> 8;
        return v;
    };
    // Blends two colours channel by channel and cuts off the fraction. The clamp keeps t from
    // pushing a channel past either end colour.
    auto mix = [](const double* a, const double* b, double t) {
        t = std::clamp(t, 0.0, 1.0);
        return qRgb(static_cast<int>(a[0] + (b[0] - a[0]) * t), static_cast<int>(a[1] + (b[1] - a[1]) * t),
                    static_cast<int>(a[2] + (b[2] - a[2]) * t));
    };
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        // All indices are checked before the first rectangle is drawn, so a bad one fails the call
        // without leaving part of the mesh painted.
        for (ULONG i = 0; i < meshCount; ++i) {
            if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
                return FALSE;
        }
        for (ULONG i = 0; i < meshCount; ++i) {
            const V a = vertex(rects[i].UpperLeft), b = vertex(rects[i].LowerRight);
            // A QRect built from two points includes both, so the last column and row are dropped:
            // vertices at (0, 0) and (10, 5) cover 10 by 5 pixels.
            const QRect box = QRect(a.p.toPoint(), b.p.toPoint()).normalized().adjusted(0, 0, -1, -1);
            if (box.isEmpty())
                continue;
            const bool horizontal = mode == GRADIENT_FILL_RECT_H;
            // These keep the order of the vertices although the box was normalized. If the first
            // vertex is on the far side, span is negative and its colour still appears at its own
            // end: from 100 to 0, position 25 gives -75 / -100, or 0.75.
            const double from = horizontal ? a.p.x() : a.p.y(), to = horizontal ? b.p.x() : b.p.y();
            const double span = to - from;
            RenderLayer(d, box, R2_COPYPEN, [&](Canvas& c) {
                const QRect shown = box & c.Bounds();
                for (int y = shown.top(); y <= shown.bottom(); ++y) {
                    // In a vertical gradient a whole row has one colour and is written as a single
                    // run; a horizontal one changes at each pixel.
                    if (!horizontal) {
                        c.Run(shown.left(), y, shown.width(),
                              mix(a.c, b.c, span != 0 ? (y - from) / span : 0));
                        continue;
                    }
                    for (int x = shown.left(); x <= shown.right(); ++x)
                        c.Run(x, y, 1, mix(a.c, b.c, span != 0 ? (x - from) / span : 0));
                }
            });
        }
        return TRUE;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            if (tris[i].Vertex1 >= vertexCount || tris[i].Vertex2 >= vertexCount ||
                tris[i].Vertex3 >= vertexCount)
                return FALSE;
        }
        for (ULONG i = 0; i < meshCount; ++i) {
            const V v[3] = {vertex(tris[i].Vertex1), vertex(tris[i].Vertex2), vertex(tris[i].Vertex3)};
            // Twice the signed area of the triangle; the sign depends on the order of the
            // vertices. Zero means that they lie on one line, and skipping that case avoids the
            // division by zero below.
            const double area = (v[1].p.x() - v[0].p.x()) * (v[2].p.y() - v[0].p.y()) -
                                (v[2].p.x() - v[0].p.x()) * (v[1].p.y() - v[0].p.y());
            if (area == 0)
                continue;
            QPolygonF poly;
            for (const V& x : v)
                poly << x.p;
            const QRect box = poly.boundingRect().toAlignedRect();
            RenderLayer(d, box, R2_COPYPEN, [&](Canvas& c) {
                const QRect shown = box & c.Bounds();
                for (int y = shown.top(); y <= shown.bottom(); ++y) {
                    for (int x = shown.left(); x <= shown.right(); ++x) {
                        const double px = x + 0.5, py = y + 0.5;
                        double w[3];
                        for (int k = 0; k < 3; ++k) {
                            const QPointF& p1 = v[(k + 1) % 3].p;
                            const QPointF& p2 = v[(k + 2) % 3].p;
                            // Each weight is 1 at its own vertex and 0 on the opposite edge, and
                            // the three add up to 1. Dividing by the signed area makes them
                            // positive inside for either vertex order. For (0, 0), (10, 0), (0,
                            // 10) the area is 100, and the centre of pixel (2, 3) gets 0.4, 0.25
                            // and 0.35.
                            w[k] = ((p2.x() - p1.x()) * (py - p1.y()) - (px - p1.x()) * (p2.y() - p1.y())) /
                                   area;
                        }
                        // A weight of zero is accepted, so pixel centres exactly on an edge are
                        // painted and neighbouring triangles leave no seam.
                        if (w[0] < 0 || w[1] < 0 || w[2] < 0)
                            continue;
                        double col[3];
                        for (int ch = 0; ch < 3; ++ch)
                            col[ch] = w[0] * v[0].c[ch] + w[1] * v[1].c[ch] + w[2] * v[2].c[ch];
                        c.Run(x, y, 1,
                              qRgb(static_cast<int>(col[0]), static_cast<int>(col[1]),
                                   static_cast<int>(col[2])));
                    }
                }
            });
        }
        return TRUE;
    }
    return FALSE;
}

// ---- pixels

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    if (!m_hDC)
        return CLR_INVALID;
    DCData& d = *d_;
    const QPoint p = d.ToDevice(x, y);
    // The direct write below indexes the scan line with p and has no bounds check of its own, so
    // it depends on the clip lying within the image.
    if (!d.EffectiveClip().contains(p))
        return CLR_INVALID;
    QRgb value = RgbOf(color);
    if (d.Monochrome())
        value = MonoOf(value);
    // A raster target is written directly as a 32-bit pixel; other devices go through a painter
    // that fills a single pixel.
    if (QImage* image = d.RasterImage()) {
        reinterpret_cast<QRgb*>(image->scanLine(p.y()))[p.x()] = value;
    } else {
        ScopedPainter painter(d.Device(), d.painter);
        if (!painter.IsActive())
            return CLR_INVALID;
        painter->fillRect(QRect(p, QSize(1, 1)), QColor::fromRgba(value));
    }
    // Returns the colour after any reduction to monochrome, which may differ from the one asked
    // for.
    return ColorRefOf(value);
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_hDC)
        return CLR_INVALID;
    const QPoint p = d_->ToDevice(x, y);
    QImage* image = d_->RasterImage();
    // Only a raster target can be read back; other devices, like points outside the clip, give
    // CLR_INVALID.
    if (!image || !d_->EffectiveClip().contains(p))
        return CLR_INVALID;
    QRgb v = reinterpret_cast<const QRgb*>(image->constScanLine(p.y()))[p.x()];
    // Premultiplied channels are scaled down by alpha and must be restored: at alpha 128 a stored
    // 64 stands for about 128. Alpha 255 needs no change, and alpha 0 has no colour to recover.
    if (image->format() == QImage::Format_ARGB32_Premultiplied && qAlpha(v) != 255 && qAlpha(v) != 0)
        v = qUnpremultiply(v);
    return ColorRefOf(v);
}
