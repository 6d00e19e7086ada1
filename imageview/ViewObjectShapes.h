// The drawing of shape texts (kind 4) and symbols (kind 5): the text-shape outlines a text is laid along, the
// glyph outline of a symbol, and how both fill an object's rectangle.
#pragma once

#include <string>

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include "imageview/ObjectRecords.h"

class QPainter;

namespace TextShapes {
// The shapes a text can be laid on, in library order.
inline constexpr int kCount = 5;
// The shape's name (a translation key); "" outside 0..kCount-1.
const char* NameKey(int index);
// A closed line (the circle) runs round; the others run from left to right.
bool IsClosed(int index);
}  // namespace TextShapes

// The outline of one character of `face` (no other font stands in for a missing one), at a size of about `pixels`
// pixels, the baseline at 0; empty when the face lacks the character or draws nothing for it.
QPainterPath SymbolGlyphPath(const std::string& face, int code, double pixels);

// A shape text's letters as one outline, laid along its shape within `rect`, and the shape behind them.
QPainterPath ShapeTextOutline(const ShapeTextRecord& record, const QRectF& rect);
QPainterPath ShapeTextBackground(const ShapeTextRecord& record, const QRectF& rect);

// The box a shape text takes at its record's font size.
QSizeF NaturalShapeTextSize(const ShapeTextRecord& record);
// The fields that change a shape text's box; colours and opacities do not.
bool SameShapeTextLayout(const ShapeTextRecord& a, const ShapeTextRecord& b);

// Both draw into picture pixels; the painter carries the view's transform.
void PaintShapeText(QPainter& painter, const ShapeTextRecord& record, const QRectF& rect);
void PaintSymbol(QPainter& painter, const SymbolRecord& record, const QRectF& rect);
