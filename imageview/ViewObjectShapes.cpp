// Shape texts and symbols: lines sampled from each shape's curve, letters set one by one along them, and glyph
// outlines fitted into the object's rectangle.
#include "imageview/ViewObjectShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTransform>

#include "imageview/ViewDrawing.h"

namespace {

// Text is measured as a block, a model box is sized round it for the chosen shape, and its lines
// are laid letter by letter along polylines sampled from the shape's curve. LayOut gathers letters
// and background with their joint bounds, and OntoRect stretches both onto the object's rectangle
// by one transform, so they stay aligned. ModelBox and BaselineBox must mirror each other: the pad
// and block that one adds, the other takes away. Symbols go another way: a single glyph outline is
// scaled evenly to fit, keeping its proportions.
constexpr double kPi = std::numbers::pi;
// Points sampled along a shape's curve.
constexpr int kSamples = 256;

// These values index kShapes, so both must keep the same order.
enum Shape { kCircle, kArc, kWave, kBanner, kLabel };

struct ShapeInfo {
    const char* nameKey;
    // The baseline's box for a line of text w pixels long: its width and height over w.
    double widthFactor;
    double heightFactor;
};
// The arc is narrower than its text because its curve is longer than its box: a line of 100 pixels
// gives a baseline box 85 wide and 25.5 high, and about 108 pixels along the curve.
constexpr ShapeInfo kShapes[TextShapes::kCount] = {
    {"Editor.TextShape.Circle", 0.0, 0.0},  // sized by its circumference
    {"Editor.TextShape.Arc", 0.85, 0.30},
    {"Editor.TextShape.Wave", 1.0, 0.12},
    {"Editor.TextShape.Banner", 1.05, 0.12},
    {"Editor.TextShape.Label", 1.0, 0.0},
};
// How much of a circle the longest line fills.
constexpr double kCircleFill = 0.7;

// An unknown index falls back to the straight label, so the layout code can index kShapes
// unchecked.
int ShapeIndex(int index) {
    return index >= 0 && index < TextShapes::kCount ? index : kLabel;
}

QFont ShapeTextFont(const ShapeTextRecord& r) {
    QFont font(QString::fromStdString(r.face));
    // Qt needs a pixel size above zero, hence the lower bound.
    font.setPixelSize(std::clamp(r.size, 1, 1024));
    font.setBold(r.style & 1);
    font.setItalic(r.style & 2);
    font.setUnderline(r.style & 4);
    font.setStrikeOut(r.option1);
    return font;
}

// Capitals are made before anything is measured, so the widths match the letters drawn. Splitting
// keeps empty lines and gives at least one line even for empty text, which MeasureBlock's height
// relies on.
QStringList ShapeTextLines(const ShapeTextRecord& r) {
    QString text = QString::fromStdString(r.text);
    if (r.option2)
        text = text.toUpper();
    return text.split('\n');
}

// The text block: its lines, the longest line's width and the block's height.
struct Block {
    QFont font;
    QStringList lines;
    std::vector<double> widths;
    double widest = 0;
    double ascent = 0;
    double lineSpacing = 0;
    double height = 0;
    double pad = 0;
};

Block MeasureBlock(const ShapeTextRecord& r) {
    Block b;
    b.font = ShapeTextFont(r);
    const QFontMetricsF metrics(b.font);
    b.lines = ShapeTextLines(r);
    for (const QString& line : b.lines) {
        b.widths.push_back(metrics.horizontalAdvance(line));
        b.widest = std::max(b.widest, b.widths.back());
    }
    b.ascent = metrics.ascent();
    b.lineSpacing = metrics.lineSpacing();
    // From the top of the first line to the bottom of the last: three lines with spacing 20,
    // ascent 15 and descent 4 give 2 * 20 + 19 = 59.
    b.height = (b.lines.size() - 1) * b.lineSpacing + metrics.ascent() + metrics.descent();
    b.pad = 0.3 * metrics.height();
    return b;
}

// The box the first line's baseline runs in: the rectangle less the pad and the block above and below it.
QRectF BaselineBox(int shape, const QRectF& rect, const Block& b) {
    // Letters stand outwards from the circle, so the ascent and pad are taken off on every side;
    // later lines go inside and need no room here.
    if (shape == kCircle) {
        const double inset = b.pad + b.ascent;
        return rect.adjusted(inset, inset, -inset, -inset);
    }
    return rect.adjusted(b.pad, b.pad + b.ascent, -b.pad, -(b.pad + b.height - b.ascent));
}

// t runs from 0 to 1 and y grows downwards. The circle starts at its top and goes clockwise, so t
// = 0.25 is its rightmost point. The arc rises from the bottom corners to the middle, the banner
// sags in the middle, and the wave goes up first, then down.
QPointF CurvePoint(int shape, const QRectF& r, double t) {
    switch (shape) {
        case kCircle:
            return {r.center().x() + r.width() / 2 * std::sin(2 * kPi * t),
                    r.center().y() - r.height() / 2 * std::cos(2 * kPi * t)};
        case kArc:
            return {r.center().x() - r.width() / 2 * std::cos(kPi * t), r.bottom() - r.height() * std::sin(kPi * t)};
        case kWave:
            return {r.left() + r.width() * t, r.center().y() - r.height() / 2 * std::sin(2 * kPi * t)};
        case kBanner:
            return {r.left() + r.width() * t, r.top() + r.height() * std::sin(kPi * t)};
        default:
            return {r.left() + r.width() * t, r.center().y()};
    }
}

// A polyline along the curve moved `offset` pixels towards the letters' tops, with its running length.
struct Polyline {
    std::vector<QPointF> points;
    std::vector<double> lengths;
    bool closed = false;
    double Length() const { return lengths.empty() ? 0 : lengths.back(); }

    // The point at arc length s and the direction there; open lines go on straight past their ends.
    void At(double s, QPointF& point, double& angle) const {
        const double total = Length();
        if (points.size() < 2 || total <= 0) {
            point = points.empty() ? QPointF() : points.front();
            angle = 0;
            return;
        }
        if (closed)
            s = std::fmod(std::fmod(s, total) + total, total);
        // The index is kept within 1 and the last point so that a segment always exists. For s
        // outside an open line, f falls below 0 or above 1, and the end segment is extended in its
        // own direction.
        const auto upper = std::upper_bound(lengths.begin(), lengths.end(), s);
        std::size_t i = std::clamp<std::size_t>(upper - lengths.begin(), 1, points.size() - 1);
        const QPointF a = points[i - 1], b = points[i];
        const double span = lengths[i] - lengths[i - 1];
        const double f = span > 0 ? (s - lengths[i - 1]) / span : 0;
        point = a + (b - a) * f;
        angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    }
};

// The offset is applied point by point along the curve's normal, and lengths are summed after it,
// so an inner circle line reports its own shorter length. A positive offset moves outwards on the
// circle and upwards on a level line; a negative one makes room for further lines.
Polyline SampleCurve(int shape, const QRectF& r, double offset) {
    Polyline line;
    line.closed = shape == kCircle;
    std::vector<QPointF> base(kSamples + 1);
    for (int i = 0; i <= kSamples; ++i)
        base[i] = CurvePoint(shape, r, double(i) / kSamples);
    for (int i = 0; i <= kSamples; ++i) {
        const QPointF before = base[std::max(i - 1, 0)], after = base[std::min(i + 1, kSamples)];
        QPointF tangent = after - before;
        const double norm = std::hypot(tangent.x(), tangent.y());
        // The tangent turned a quarter: moving right, (1, 0), gives (0, -1), which is up on the
        // screen. Coinciding neighbours have no direction and count as level.
        const QPointF up = norm > 0 ? QPointF(tangent.y(), -tangent.x()) / norm : QPointF(0, -1);
        line.points.push_back(base[i] + up * offset);
    }
    double total = 0;
    line.lengths.push_back(0);
    for (std::size_t i = 1; i < line.points.size(); ++i) {
        const QPointF d = line.points[i] - line.points[i - 1];
        total += std::hypot(d.x(), d.y());
        line.lengths.push_back(total);
    }
    return line;
}

// Where along a line of length `length` the block's centre goes for the anchor.
double AnchorCentre(const Polyline& line, int anchor, double widest) {
    const double length = line.Length();
    // On the circle the eight anchors are an eighth of the way apart, starting at the top, so
    // anchor 2 is the right side. Any other value means the top.
    if (line.closed)
        return anchor >= 0 && anchor < 8 ? length * anchor / 8.0 : 0.0;
    // Text as long as the line can only be centred; returning here also keeps the clamp's lower
    // bound from passing its upper one.
    if (anchor < 0 || anchor >= 8 || widest >= length)
        return length / 2;
    // Open lines use the middles of eight equal parts, held back so the block stays on the line:
    // at length 1000 and width 200, anchor 0 would give 62.5 and is moved to 100.
    return std::clamp(length * (2 * anchor + 1) / 16.0, widest / 2, length - widest / 2);
}

}  // namespace

namespace TextShapes {

// Unlike ShapeIndex, an index out of range does not fall back to the label here.
const char* NameKey(int index) {
    return index >= 0 && index < kCount ? kShapes[index].nameKey : "";
}

bool IsClosed(int index) {
    return index == kCircle;
}

}  // namespace TextShapes

namespace {

// The box the layout is made in: the baseline's box for the longest line, with the pad and the block round it.
QRectF ModelBox(int shape, const Block& b) {
    // The ascent stands in for the width of empty or very narrow text, so the box does not
    // collapse.
    const double widest = std::max(b.widest, b.ascent);
    // A line of 700 pixels gets a circumference of 1000. The radius is also at least the block's
    // height plus the pad, so the innermost baseline, set inwards line by line, never reaches the
    // centre.
    if (shape == kCircle) {
        // The first line fills part of the circle; the lines below still have room inside.
        const double radius = std::max(widest / (2 * kPi * kCircleFill), b.height + b.pad);
        const double side = 2 * (radius + b.ascent + b.pad);
        return {0, 0, side, side};
    }
    const ShapeInfo& info = kShapes[shape];
    const double width = widest * info.widthFactor;
    const double height = width * info.heightFactor;
    return {0, 0, width + 2 * b.pad, height + b.height + 2 * b.pad};
}

QPainterPath LayLetters(const ShapeTextRecord& r, int shape, const Block& b, const QRectF& model) {
    QPainterPath out;
    const QRectF box = BaselineBox(shape, model, b);
    const QFontMetricsF metrics(b.font);
    const Polyline first = SampleCurve(shape, box, 0);
    const double centre = AnchorCentre(first, r.anchor, b.widest);
    // Lines at other offsets have other lengths, so the place is carried over as a share: 250 of
    // 1000 on the first circle line becomes 200 on an inner one of 800.
    const double fraction = first.Length() > 0 ? centre / first.Length() : 0.5;
    for (int n = 0; n < b.lines.size(); ++n) {
        const Polyline line = n == 0 ? first : SampleCurve(shape, box, -n * b.lineSpacing);
        // Lines below the first keep their place along the shape, and their alignment within the block.
        const double lineCentre = fraction * line.Length();
        // With a widest line of 200 and this one 120, left alignment shifts by -40, so it starts
        // at centre - 40 - 60, exactly where the widest line starts.
        const double shift = r.alignment == 0 ? -(b.widest - b.widths[n]) / 2
                             : r.alignment == 2 ? (b.widest - b.widths[n]) / 2
                                                : 0.0;
        double s = lineCentre + shift - b.widths[n] / 2;
        const QString& text = b.lines[n];
        for (int i = 0; i < text.size();) {
            // A surrogate pair is one character and has to stay together to yield its glyph.
            const int count = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString letter = text.mid(i, count);
            i += count;
            const double advance = metrics.horizontalAdvance(letter);
            QPointF at;
            double angle = 0;
            // The curve is read at the letter's middle, so the letter leans evenly to both sides.
            // On the circle s may be negative, which At wraps round.
            line.At(s + advance / 2, at, angle);
            s += advance;
            // Blanks have no outline of their own, but an underline or strike-out must still run
            // across them.
            if (letter.trimmed().isEmpty() && !b.font.underline() && !b.font.strikeOut())
                continue;
            QPainterPath glyph;
            // The glyph is centred on the origin so that it turns about the middle of its
            // baseline; the rotation acts first and the move to the curve second, though they are
            // called the other way round.
            glyph.addText(-advance / 2, 0, b.font, letter);
            QTransform place;
            place.translate(at.x(), at.y());
            place.rotateRadians(angle);
            out.addPath(place.map(glyph));
        }
    }
    // Tilted neighbours can overlap, and odd-even filling would punch holes where they do.
    out.setFillRule(Qt::WindingFill);
    return out;
}

QPainterPath LayBackground(int shape, const Block& b, const QRectF& model) {
    QPainterPath path;
    if (shape == kCircle) {
        path.addEllipse(model);
        return path;
    }
    if (shape == kLabel) {
        path.addRoundedRect(model, b.pad * 1.5, b.pad * 1.5);
        return path;
    }
    // A band along the curve that holds every line.
    const QRectF box = BaselineBox(shape, model, b);
    // One edge lies a pad above the first line's ascent and the other a pad below the last line's
    // descent. The lower edge is added backwards so the outline runs round the band without
    // crossing itself.
    const Polyline upper = SampleCurve(shape, box, b.ascent + b.pad);
    const Polyline lower = SampleCurve(shape, box, -(b.height - b.ascent) - b.pad);
    QPolygonF outline(QList<QPointF>(upper.points.begin(), upper.points.end()));
    for (auto it = lower.points.rbegin(); it != lower.points.rend(); ++it)
        outline << *it;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

// The letters and the shape as laid out for the record, and the box round both.
struct Layout {
    QPainterPath letters;
    QPainterPath background;
    QRectF bounds;
};

Layout LayOut(const ShapeTextRecord& r) {
    const int shape = ShapeIndex(r.shape);
    const Block b = MeasureBlock(r);
    const QRectF model = ModelBox(shape, b);
    Layout layout;
    layout.letters = LayLetters(r, shape, b, model);
    layout.background = LayBackground(shape, b, model);
    // The background counts even when it is not painted, so switching its colour off does not
    // resize the letters.
    layout.bounds = layout.background.boundingRect() | layout.letters.boundingRect();
    return layout;
}

// The layout stretched from its own box onto the object's rectangle.
QTransform OntoRect(const Layout& layout, const QRectF& rect) {
    const QRectF& from = layout.bounds;
    // An empty box would divide by zero below, so the layout is left unscaled.
    if (from.width() <= 0 || from.height() <= 0)
        return {};
    // Applied left to right: to the origin, scaled, then to the rectangle. Width and height scale
    // separately, so bounds of 200 by 100 on a rectangle of 400 by 100 double only the width.
    return QTransform::fromTranslate(-from.left(), -from.top()) *
           QTransform::fromScale(rect.width() / from.width(), rect.height() / from.height()) *
           QTransform::fromTranslate(rect.left(), rect.top());
}

}  // namespace

QPainterPath ShapeTextOutline(const ShapeTextRecord& r, const QRectF& rect) {
    const Layout layout = LayOut(r);
    return OntoRect(layout, rect).map(layout.letters);
}

QPainterPath ShapeTextBackground(const ShapeTextRecord& r, const QRectF& rect) {
    const Layout layout = LayOut(r);
    return OntoRect(layout, rect).map(layout.background);
}

// Rounded up to whole pixels and at least 1 each way; in a rectangle of this size the letters keep
// almost their natural scale.
QSizeF NaturalShapeTextSize(const ShapeTextRecord& r) {
    const QRectF bounds = LayOut(r).bounds;
    return {std::max(1.0, std::ceil(bounds.width())), std::max(1.0, std::ceil(bounds.height()))};
}

// Compares the values that feed the measuring and the model box. Anchor and alignment are left out
// although they move letters, so equal here does not mean identical outlines.
bool SameShapeTextLayout(const ShapeTextRecord& a, const ShapeTextRecord& b) {
    return a.shape == b.shape && a.text == b.text && a.face == b.face && a.size == b.size &&
           a.style == b.style && a.option2 == b.option2;
}

// Lays out once for both fills, with the letters last so they lie on top of the shape.
void PaintShapeText(QPainter& painter, const ShapeTextRecord& r, const QRectF& rect) {
    const Layout layout = LayOut(r);
    const QTransform onto = OntoRect(layout, rect);
    if (r.shapeColorOn)
        painter.fillPath(onto.map(layout.background),
                         ColorRefColor(r.shapeColor, std::clamp(r.shapeOpacity, 0, 255)));
    painter.fillPath(onto.map(layout.letters), ColorRefColor(r.color, std::clamp(r.opacity, 0, 255)));
}

QPainterPath SymbolGlyphPath(const std::string& face, int code, double pixels) {
    QFont font(QString::fromStdString(face));
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    const QRawFont raw = QRawFont::fromFont(font);
    // Qt quietly substitutes another font for a missing face; comparing the family names catches
    // that, so an empty path tells the caller that this face cannot supply the symbol.
    if (!raw.isValid() || raw.familyName().compare(font.family(), Qt::CaseInsensitive) != 0 || code <= 0)
        return {};
    const char32_t character = char32_t(code);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&character, 1));
    // Glyph index 0 is the font's missing-character box, not the symbol.
    if (glyphs.size() != 1 || glyphs.front() == 0)
        return {};
    QPainterPath path = raw.pathForGlyph(glyphs.front());
    path.setFillRule(Qt::WindingFill);
    return path;
}

void PaintSymbol(QPainter& painter, const SymbolRecord& r, const QRectF& rect) {
    constexpr double kPixels = 256;
    QPainterPath path = SymbolGlyphPath(r.face, r.code, kPixels);
    if (path.isEmpty() && r.code > 0) {
        // A record from a machine without the face: the character in whatever font has it.
        const char32_t character = char32_t(r.code);
        QFont font(QString::fromStdString(r.face));
        font.setPixelSize(int(kPixels));
        path.addText(0, 0, font, QString::fromUcs4(&character, 1));
    }
    // Glyph outlines sit relative to the baseline origin, so fitting goes by the bounds of the
    // ink; a character without any draws nothing.
    const QRectF bounds = path.boundingRect();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const double width = r.outlineOn ? std::clamp(r.outlineWidth, 1, 36) : 0.0;
    // The pen is centred on the path, so half its width falls outside. A width of 6 insets by 4 on
    // each side, leaving 92 of 100 pixels for the glyph.
    const QRectF inner = rect.adjusted(width / 2 + 1, width / 2 + 1, -width / 2 - 1, -width / 2 - 1);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const double scale = std::min(inner.width() / bounds.width(), inner.height() / bounds.height());
    QTransform fit;
    fit.translate(inner.center().x(), inner.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    // The path itself is scaled rather than the painter, so this fit does not change the outline's
    // width.
    path = fit.map(path);
    const int opacity = std::clamp(r.opacity, 0, 255);
    // Stroked before filling, so an opaque fill covers the inner half of the line and the glyph
    // keeps its full weight.
    if (r.outlineOn)
        painter.strokePath(path, QPen(ColorRefColor(r.outlineColor, opacity), width, DashStyle(r.outlineStyle),
                                      Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, ColorRefColor(r.color, opacity));
}
