// GDI+ paths (figures of lines, arcs, Bezier and cardinal curves, shapes and text outlines) and regions
// (areas made from rectangles and paths by union, intersection, exclusion and xor; a region may be infinite).
#pragma once

#include "platform/draw/GdiplusMatrix.h"
#include "platform/draw/GdiplusText.h"

#include <QPainterPath>

namespace Gdiplus {

class Graphics;
class Pen;

class GraphicsPath : public GdiplusBase {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;

    GraphicsPath* Clone() const;
    Status Reset();
    FillMode GetFillMode() const;
    Status SetFillMode(FillMode mode);
    // Starts a new figure: the next addition does not connect to the last point.
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    // Lines, arcs, curves and Beziers continue the current figure; shapes are closed figures of their own.
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& p1, const PointF& p2) { return AddLine(p1.X, p1.Y, p2.X, p2.Y); }
    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLine(const Point& p1, const Point& p2) { return AddLine(p1.X, p1.Y, p2.X, p2.Y); }
    Status AddLines(const PointF* points, INT count);
    Status AddLines(const Point* points, INT count);
    // Angles in degrees, clockwise from the x axis.
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status AddBeziers(const PointF* points, INT count);
    Status AddBeziers(const Point* points, INT count);
    // Cardinal splines through the points; tension 0 gives straight lines.
    Status AddCurve(const PointF* points, INT count, REAL tension = 0.5f);
    Status AddCurve(const Point* points, INT count, REAL tension = 0.5f);
    Status AddClosedCurve(const PointF* points, INT count, REAL tension = 0.5f);
    Status AddClosedCurve(const Point* points, INT count, REAL tension = 0.5f);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect);
    Status AddRectangles(const RectF* rects, INT count);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }
    Status AddEllipse(const Rect& rect);
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddPolygon(const PointF* points, INT count);
    Status AddPolygon(const Point* points, INT count);
    Status AddPath(const GraphicsPath* path, BOOL connect);
    // The outlines of a UTF-8 string (length in bytes, -1 for all) with an em size in world units.
    Status AddString(const char* text, INT length, const FontFamily* family, INT style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);
    Status AddString(const char* text, INT length, const FontFamily* family, INT style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const char* text, INT length, const FontFamily* family, INT style, REAL emSize,
                     const Rect& layoutRect, const StringFormat* format);

    Status Transform(const Matrix* matrix);
    // The bounds of the path transformed by matrix, widened by what pen draws when given.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetLastPoint(PointF* point) const;
    INT GetPointCount() const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* graphics = nullptr) const;
    BOOL IsVisible(const PointF& p, const Graphics* graphics = nullptr) const {
        return IsVisible(p.X, p.Y, graphics);
    }
    BOOL IsVisible(INT x, INT y, const Graphics* graphics = nullptr) const {
        return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y), graphics);
    }
    BOOL IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* graphics = nullptr) const;
    // Replaces the path with the outline that pen would draw along it.
    Status Widen(const Pen* pen, const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    Status Reverse();
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use.
    const QPainterPath& Path() const { return path_; }
    void SetPath(const QPainterPath& path) { path_ = path; }

private:
    Status SetStatus(Status s) const { return lastStatus_ = s; }
    // Moves to p when a new figure starts, else draws a line to p.
    void Continue(const QPointF& p);
    void AddClosed(const QPainterPath& shape);
    QPainterPath path_;
    bool figureOpen_ = false;
    mutable Status lastStatus_ = Ok;
};

class Region : public GdiplusBase {
public:
    Region();  // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    explicit Region(HRGN region);
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    static Region* FromHRGN(HRGN region) { return new Region(region); }

    Region* Clone() const;
    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const RectF& rect);
    Status Intersect(const Rect& rect);
    Status Intersect(const GraphicsPath* path);
    Status Intersect(const Region* region);
    Status Union(const RectF& rect);
    Status Union(const Rect& rect);
    Status Union(const GraphicsPath* path);
    Status Union(const Region* region);
    Status Xor(const RectF& rect);
    Status Xor(const Rect& rect);
    Status Xor(const GraphicsPath* path);
    Status Xor(const Region* region);
    Status Exclude(const RectF& rect);
    Status Exclude(const Rect& rect);
    Status Exclude(const GraphicsPath* path);
    Status Exclude(const Region* region);
    Status Complement(const RectF& rect);
    Status Complement(const Rect& rect);
    Status Complement(const GraphicsPath* path);
    Status Complement(const Region* region);
    Status Translate(REAL dx, REAL dy);
    Status Translate(INT dx, INT dy) { return Translate(static_cast<REAL>(dx), static_cast<REAL>(dy)); }
    Status Transform(const Matrix* matrix);
    Status GetBounds(RectF* rect, const Graphics* graphics = nullptr) const;
    Status GetBounds(Rect* rect, const Graphics* graphics = nullptr) const;
    // A GDI region of the pixels the region covers, for DeleteObject; null for an infinite region.
    HRGN GetHRGN(const Graphics* graphics = nullptr) const;
    BOOL IsEmpty(const Graphics* graphics = nullptr) const;
    BOOL IsInfinite(const Graphics* graphics = nullptr) const { return infinite_; }
    BOOL IsVisible(REAL x, REAL y, const Graphics* graphics = nullptr) const;
    BOOL IsVisible(const PointF& p, const Graphics* graphics = nullptr) const {
        return IsVisible(p.X, p.Y, graphics);
    }
    BOOL IsVisible(INT x, INT y, const Graphics* graphics = nullptr) const {
        return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y), graphics);
    }
    BOOL IsVisible(const RectF& rect, const Graphics* graphics = nullptr) const;
    BOOL IsVisible(const Rect& rect, const Graphics* graphics = nullptr) const;
    BOOL Equals(const Region* region, const Graphics* graphics = nullptr) const;
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use: the area (the path is the infinite plane's stand-in when infinite).
    const QPainterPath& Path() const { return path_; }
    bool Infinite() const { return infinite_; }
    void Combine(const QPainterPath& other, bool otherInfinite, CombineMode mode);

private:
    Status SetStatus(Status s) const { return lastStatus_ = s; }
    Status CombineWith(const QPainterPath& other, bool otherInfinite, CombineMode mode);
    QPainterPath path_;
    bool infinite_ = true;
    mutable Status lastStatus_ = Ok;
};

namespace detail {
// The rectangle that stands for the infinite plane, as the platform reports it.
QPainterPath InfinitePath();
// area = area op other, for areas that may be infinite (then the path is InfinitePath()).
void CombineAreas(QPainterPath& area, bool& infinite, const QPainterPath& other, bool otherInfinite,
                  CombineMode mode);
// Cardinal spline segments as cubic Beziers appended to path (starting at points[0]).
void AddCardinal(QPainterPath& path, const QPointF* points, int count, qreal tension, bool closed,
                 bool moveFirst);
// The Qt arc angles (start, sweep) of an arc given in the platform's degrees (clockwise, along the ellipse).
std::pair<qreal, qreal> ArcAngles(const QRectF& rect, qreal startAngle, qreal sweepAngle);
}  // namespace detail

}  // namespace Gdiplus
