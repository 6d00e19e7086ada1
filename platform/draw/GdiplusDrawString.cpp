// GDI+ Graphics: drawing and measuring strings.
#include "platform/draw/GdiplusGraphics.h"
#include "platform/draw/GdiplusTextEngine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Gdiplus {

// Draws strings and measures them with the same layout. Both DrawString and MeasureString decode
// the text, take the em size in world units and the scale of the current transform, and hand them
// to LayoutString, so that a measured box agrees with what is painted. Drawing then places each
// laid line with its own transform inside Run, while measuring only reads the bounds and counts.
// The shorter overloads fill in a missing format or turn a point into a layout rectangle without
// size.
REAL Graphics::EmInWorldUnits(const Font* font) const {
    if (!font)
        return 0;
    // A size in world units is used as it stands and grows with the transforms. Other units are
    // divided by the page factor that PageToDevice multiplies in again, so changing the page unit
    // or scale leaves their size on the surface alone.
    if (font->GetUnit() == UnitWorld)
        return font->GetSize();
    // Physical font units become pixels at this surface's resolution, then page units.
    return font->EmPixels(dpiY_) / (PixelsPerUnit(state_.pageUnit, false) * state_.pageScale);
}

namespace {

// One factor for transforms that may scale unevenly: the root of the change in area. Scales of 2
// and 8 give 4, and a pure rotation gives 1.
qreal DeviceScale(const QTransform& t) {
    return std::sqrt(std::abs(t.determinant()));
}

// Tells the layout whether glyphs are fitted to the pixel grid; the system default counts as
// fitted.
bool Hinted(TextRenderingHint hint) {
    return hint == TextRenderingHintSystemDefault || hint == TextRenderingHintSingleBitPerPixelGridFit ||
           hint == TextRenderingHintAntiAliasGridFit || hint == TextRenderingHintClearTypeGridFit;
}

}  // namespace

Status Graphics::DrawString(const char* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!text || !font || !brush || !font->IsAvailable())
        return SetStatus(InvalidParameter);
    const QString s = detail::Utf8(text, length);
    // Empty text is a success and never reaches the painter.
    if (s.isEmpty())
        return Ok;
    const QTransform toDevice = WorldToDevice();
    const detail::LaidString laid = detail::LayoutString(
        s, *font, EmInWorldUnits(font), DeviceScale(toDevice), layout, format, Hinted(state_.textHint));
    QFont qfont = laid.font;
    // Run switches off text antialiasing for the same two hints; here the font itself is told as
    // well.
    if (state_.textHint == TextRenderingHintSingleBitPerPixel ||
        state_.textHint == TextRenderingHintSingleBitPerPixelGridFit)
        qfont.setStyleStrategy(QFont::NoAntialias);
    const QBrush qbrush = brush->ToQBrush(Context());
    // Taken from the font that is painted, before laid.scale, so the underline below shares the
    // coordinates of the glyphs.
    const QFontMetricsF metrics(qfont);
    return Run(
        Kind::Text,
        [&](QPainter& p) {
            // The clip has to be set before the loop replaces the transform, since it is given in
            // world coordinates once the frame is applied. Intersecting keeps the clips that Run
            // has set; an empty laid.clip adds none.
            if (!laid.clip.isEmpty()) {
                QPainterPath clip;
                clip.addRect(laid.clip);
                p.setClipPath(laid.frame.map(clip), Qt::IntersectClip);
            }
            p.setFont(qfont);
            // Text takes its colour from the pen, so the brush travels inside it.
            p.setPen(QPen(qbrush, 0));
            for (size_t i = 0; i < laid.text.lines.size(); ++i) {
                const platform::draw::detail::LaidLine& line = laid.text.lines[i];
                // Read from left to right: font units are scaled, moved to the line's baseline,
                // put through the frame, then taken to the device. With a scale of 0.5 and a
                // baseline at (10, 20), a glyph at x = 8 lands at 14 before the frame. The device
                // part is needed because this replaces the transform set by Run.
                const QTransform place =
                    QTransform::fromScale(laid.scale, laid.scale) *
                    QTransform::fromTranslate(laid.baselines[i].x(), laid.baselines[i].y()) * laid.frame *
                    toDevice;
                p.setTransform(place);
                p.drawText(QPointF(0, 0), line.text);
                // The underline is an index into this line's text; a negative one means no
                // underline.
                if (line.underline >= 0 && line.underline < line.text.size()) {
                    const qreal x = metrics.horizontalAdvance(line.text.left(line.underline));
                    // A character beyond the first 65536 takes two QChars, and measuring half of
                    // the pair would give a wrong width.
                    const int len = line.text[line.underline].isHighSurrogate() ? 2 : 1;
                    const qreal w = metrics.horizontalAdvance(line.text.mid(line.underline, len));
                    // Drawn under the same transform as the text, so it scales and turns with it.
                    // The thickness is at least 1 in font coordinates, before laid.scale.
                    p.fillRect(
                        QRectF(x, metrics.underlinePos(), w, std::max<qreal>(1.0, metrics.lineWidth())),
                        qbrush);
                }
            }
        },
        brush);
}

Status Graphics::DrawString(const char* text, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::DrawString(const char* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

// Paints nothing and works without a surface. Unlike DrawString it sends empty text through the
// layout too, so the outputs are filled in.
Status Graphics::MeasureString(const char* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounding, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (!text || !font || !bounding || !font->IsAvailable())
        return SetStatus(InvalidParameter);
    const detail::LaidString laid =
        detail::LayoutString(detail::Utf8(text, length), *font, EmInWorldUnits(font),
                             DeviceScale(WorldToDevice()), layout, format, Hinted(state_.textHint));
    // For a frame that turns the text, this is the upright box around the turned bounds, in world
    // coordinates.
    const QRectF box = laid.frame.mapRect(laid.bounds);
    *bounding = RectF(static_cast<REAL>(box.x()), static_cast<REAL>(box.y()), static_cast<REAL>(box.width()),
                      static_cast<REAL>(box.height()));
    // Both counts are optional; a null pointer skips them.
    if (codepointsFitted)
        *codepointsFitted = laid.text.charactersFitted;
    if (linesFilled)
        *linesFilled = static_cast<INT>(laid.text.lines.size());
    return Ok;
}

Status Graphics::MeasureString(const char* text, INT length, const Font* font, const SizeF& area,
                               const StringFormat* format, SizeF* size, INT* codepointsFitted,
                               INT* linesFilled) const {
    // Checked here because the call below only sees the local box. On failure the caller's size
    // stays untouched.
    if (!size)
        return SetStatus(InvalidParameter);
    RectF box;
    const Status s = MeasureString(text, length, font, RectF(0, 0, area.Width, area.Height), format, &box,
                                   codepointsFitted, linesFilled);
    if (s == Ok)
        *size = SizeF(box.Width, box.Height);
    return s;
}

Status Graphics::MeasureString(const char* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounding) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounding);
}

Status Graphics::MeasureString(const char* text, INT length, const Font* font, const RectF& layout,
                               RectF* bounding) const {
    return MeasureString(text, length, font, layout, nullptr, bounding);
}

Status Graphics::MeasureString(const char* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounding) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounding);
}

}  // namespace Gdiplus
