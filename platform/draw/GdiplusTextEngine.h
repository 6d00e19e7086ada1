// Internal: string layout for Graphics::DrawString, MeasureString and GraphicsPath::AddString, in world
// units.
#pragma once

#include "platform/draw/GdiplusText.h"
#include "platform/draw/TextLayout.h"

#include <QRectF>
#include <QTransform>

#include <vector>

namespace Gdiplus::detail {

struct LaidString {
    QFont font;         // at an integral pixel size
    qreal scale = 1;    // world units per font pixel
    qreal padding = 0;  // around each line, unless typographic
    qreal lineHeight = 0;
    qreal ascent = 0;
    platform::draw::detail::LaidText text;
    std::vector<QPointF> baselines;  // left end of each line's baseline, in layout space
    QRectF bounds;                   // in layout space, padding included
    QRectF clip;                     // the layout rectangle in layout space (empty: none)
    QTransform frame;                // layout space to world (a quarter turn for vertical text)
};

// emWorld is the em size in world units; deviceScale how many device pixels one world unit spans (to pick a
// font size that renders crisply); a layout rectangle of width 0 places the text at its origin.
LaidString LayoutString(const QString& text, const Font& font, qreal emWorld, qreal deviceScale,
                        const RectF& layout, const StringFormat* format, bool hinting);
LaidString LayoutString(const QString& text, const QString& family, INT style, qreal emWorld,
                        qreal deviceScale, const RectF& layout, const StringFormat* format, bool hinting);

QString Utf8(const char* text, INT length);

}  // namespace Gdiplus::detail
