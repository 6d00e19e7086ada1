// Drawing into the picture's pixels for the view's tools (strokes, brushes, the eraser, flood fill, shapes,
// the one-shot drawing commands), and the shape outlines that the shape objects share with them. Every
// function works on a CImageBuffer in picture pixels and is pure: no view, no history.
#pragma once

#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "platform/system/PlatformTypes.h"

class CImageBuffer;

// 0xAARRGGBB (or a COLORREF with an alpha) as a QColor.
QColor ArgbColor(std::uint32_t argb);
QColor ColorRefColor(COLORREF colour, int alpha = 255);

// Dash style index 0..4 (solid, dash, dot, dash-dot, dash-dot-dot) and fill pattern index 0..13 (solid, seven
// densities, lines and hatches); other indices give the first.
Qt::PenStyle DashStyle(int index);
Qt::BrushStyle FillPattern(int index);
inline constexpr int kDashStyleCount = 5;
inline constexpr int kFillPatternCount = 14;

// Closed outlines inscribed in a rectangle.
QPainterPath RoundedRectPath(const QRectF& rect, double radius);
QPainterPath PolygonPath(const QRectF& rect, int corners);
QPainterPath StarPath(const QRectF& rect, int points);

// The drawn shapes of the shape tool: 1 line, 2 arrow, 3 rectangle, 4 rounded rectangle, 5 ellipse, 6 double
// arrow, 7 triangle, 8 diamond, 9 speech bubble, 10 heart, 11 cross, 12 check mark.
inline constexpr int kDrawnShapeFirst = 1;
inline constexpr int kDrawnShapeLast = 12;
// True for the shapes that are lines (no inside to fill).
bool IsLineShape(int kind);
// The shape dragged from `from` to `to`: by corners (variant 0) or from the centre (variant 2); lines and
// arrows always run from `from` to `to`. lineWidth sizes the arrow heads; cornerValue (0..40) rounds kind 4.
QPainterPath DrawnShapePath(int kind, QPointF from, QPointF to, int variant, double lineWidth,
                            int cornerValue);

struct StrokeStyle {
    std::uint32_t argb = 0xFF000000;  // colour; its alpha is the stroke's opacity
    double width = 2.0;
    Qt::PenStyle dash = Qt::SolidLine;
    bool antialias = true;
};

// An antialiased line along the points (one point draws a dot), drawn as one shape, so its opacity does not
// build up where it crosses itself.
void DrawStroke(CImageBuffer& picture, const std::vector<QPointF>& points, const StrokeStyle& style);

// Soft brush: strength 0 low, 1 medium, 2 high; 3 a highlighter that multiplies the picture by the colour.
// softness 0..40 widens the soft edge.
void DrawBrushStroke(CImageBuffer& picture, const std::vector<QPointF>& points, const StrokeStyle& style,
                     int strength, int softness);

// Paints `source` back into `picture` under an antialiased stroke of `width` (pixels at the same positions;
// places outside `source` stay as they are).
void EraseStroke(CImageBuffer& picture, const CImageBuffer& source, const std::vector<QPointF>& points,
                 double width);

// Fills the 4-connected region of colours within `tolerance` (0..40, percent of the channel range) of the
// seed pixel's colour; false when the seed lies outside the picture.
bool FloodFill(CImageBuffer& picture, int x, int y, std::uint32_t argb, int tolerance);

// Draws a closed path: style 0 outline, 1 filled, 2 filled at half the colour's opacity with the outline in
// full.
void DrawShape(CImageBuffer& picture, const QPainterPath& path, bool closed, const StrokeStyle& style,
               int drawStyle);

// Stretches each colour channel so its darkest and lightest values (the extreme 0.5 % left out) reach 0 and
// 255; false when the picture is empty or already spans the range.
bool AutoContrast(CImageBuffer& picture);
