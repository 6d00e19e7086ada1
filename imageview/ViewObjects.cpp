// The object layer: objects, their records, hit tests and painting.
#include "imageview/ViewObjects.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include "imageview/ViewDrawing.h"
#include "imageview/ViewRichText.h"
#include "imageview/ViewObjectShapes.h"
#include "imaging/ImageBuffer.h"
#include "services/RichTextRtf.h"

namespace {

// Holds text, shapes, rich text, shape text, symbols and pictures as objects over a picture, and
// measures, edits, hit-tests and paints them in picture pixels. CViewObject keeps one record per
// kind beside a rectangle; SetRecord, SetRect and Scale must keep the two in step, with FitTextBox
// doing this for plain text. CViewObjectLayer owns the stack, where the last item lies on top, and
// hands its tag facts to the objects so that tagged text can be measured. The object being edited
// is kept apart: the layer's Paint shows it, but RenderInto leaves it out.
QFont TextFont(const TextRecord& r) {
    QFont font(QString::fromStdString(r.face));
    font.setPixelSize(std::clamp(r.size, 1, 1024));
    font.setBold(r.style & 1);
    font.setItalic(r.style & 2);
    return font;
}

// The edges that the outline and the shadow add around the text itself.
struct TextMargins {
    double left, top, right, bottom;
};

// MeasureText adds these margins around the text and PaintText takes them off again, so both must
// get them from here. With an outline of 4, a shadow 3 to the right and softness 2, outline is 2
// and blur is 4: the right margin becomes 3 + 4 + 2 + 1 = 10 and the left one max(3, -3 + 7) = 4.
TextMargins MarginsOf(const TextRecord& r) {
    // Half the width counts, because the pen runs centred on the letters' edge and PaintText fills
    // the letters over its inner half.
    const double outline = r.outlineOn ? std::clamp(r.outlineWidth, 1, 36) / 2.0 : 0.0;
    TextMargins m{outline + 1, outline + 1, outline + 1, outline + 1};
    if (r.shadowOn) {
        const double blur = 2.0 * std::clamp(r.shadowSoftness, 0, 5);
        m.left = std::max(m.left, -r.shadowDx + blur + outline + 1);
        m.right = std::max(m.right, r.shadowDx + blur + outline + 1);
        m.top = std::max(m.top, -r.shadowDy + blur + outline + 1);
        m.bottom = std::max(m.bottom, r.shadowDy + blur + outline + 1);
    }
    return m;
}

// The text as one outline: its lines broken at `wrapWidth` (0: only at line feeds) and aligned within `width`
// (0: the widest line), the first line's top at 0. natural receives the size the lines take.
QPainterPath TextPath(const TextRecord& r, const ObjectTagFacts* facts, double wrapWidth, double width,
                      QSizeF* natural) {
    const QFont font = TextFont(r);
    const QFontMetricsF metrics(font);
    // The tags are filled in a local copy, so the record keeps its raw text and Record() writes
    // the tags back unfilled. Without facts the tags stay visible as typed.
    QString text = QString::fromStdString(
        facts ? FillObjectTags(r.text, *facts, QDateTime::currentDateTime(), QLocale()) : r.text);
    // Upper case comes before the layout, since capitals are wider and would change where lines
    // break.
    if (r.option2) {
        text = text.toUpper();
    }
    struct Line {
        QString text;
        double width;
        double baseline;
    };
    std::vector<Line> lines;
    double y = 0;
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The huge width stands for no wrapping: the paragraph then stays on one line however
            // long it is.
            line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e7);
            // A wrapped line ends at its last word: the spaces where it broke take no room.
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace()) {
                part.chop(1);
            }
            lines.push_back({part, 0, y + metrics.ascent()});
            // The width is measured on the trimmed text, so trailing spaces neither push centred
            // or right-aligned lines aside nor widen the box.
            lines.back().width = metrics.horizontalAdvance(lines.back().text);
            y += metrics.lineSpacing();
        }
        layout.endLayout();
        if (paragraph.isEmpty()) {
            y += metrics.lineSpacing();
        }
    }
    double widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    // The y reached so far includes the leading below the last line, which is taken off. The
    // result is at least one line high, so an empty text still gets a box that can be seen and
    // clicked.
    if (natural) {
        *natural = QSizeF(widest, std::max(y - metrics.leading(), metrics.height()));
    }
    // With no width given, lines align against the widest one, which then starts at 0 under any
    // alignment.
    const double area = width > 0 ? width : widest;
    QPainterPath path;
    const double stroke = std::max(1.0, metrics.lineWidth());
    for (const Line& line : lines) {
        const double x = r.alignment == 1   ? (area - line.width) / 2
                         : r.alignment == 2 ? area - line.width
                                            : 0;
        path.addText(x, line.baseline, font, line.text);
        // Underline and strike-out are rectangles in the same path, so they get the same shadow,
        // outline and fill as the letters. QFont is not told of them, as TextFont sets just bold
        // and italic.
        if ((r.style & 4) && line.width > 0) {
            path.addRect(x, line.baseline + metrics.underlinePos(), line.width, stroke);
        }
        if (r.option1 && line.width > 0) {
            path.addRect(x, line.baseline - metrics.strikeOutPos(), line.width, stroke);
        }
    }
    // With the default odd-even rule, places where a line crosses a letter or two glyphs overlap
    // would turn into holes.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// A soft shadow: the shape drawn at the device's scale into an alpha image, blurred, and laid back in.
void PaintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& colour, int softness) {
    const QTransform device = painter.worldTransform();
    // The length of the transformed x axis gives the zoom even when the view is rotated. Softness
    // is in picture pixels, so softness 2 at 300% gives a radius of 6 device pixels and the shadow
    // looks alike at every zoom.
    const double scale = std::max(0.05, std::hypot(device.m11(), device.m12()));
    const int radius = std::max(1, int(std::lround(softness * scale)));
    // A box pass spreads the shape by one radius and there are three along each axis, so 3 *
    // radius of room keeps the blur from being cut off.
    const QRectF bounds =
        device.map(shape).boundingRect().adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius);
    const QRect area = bounds.toAlignedRect().intersected(QRect(-4096, -4096, 16384, 16384));
    // At high zoom the mask could grow huge. Past 64 Mi pixels the shadow is left out and the text
    // is still painted by the caller.
    if (area.isEmpty() || qint64(area.width()) * area.height() > 64LL * 1024 * 1024) {
        return;
    }
    // Premultiplied pixels let the four channels be averaged separately; with plain ARGB the
    // colour of the transparent surroundings would bleed into the edges.
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // QTransform products apply the left side first: the shape goes to device pixels, then
        // moves so that the area's corner lies at the mask's 0,0.
        p.setTransform(device * QTransform::fromTranslate(-area.left(), -area.top()));
        p.fillPath(shape, colour);
    }
    // Three box passes over the premultiplied channels.
    const int w = mask.width(), h = mask.height();
    std::vector<int> line(std::max(w, h));
    // Six passes alternate between rows and columns, three for each direction, which comes close
    // to a Gaussian blur.
    for (int pass = 0; pass < 6; ++pass) {
        const bool horizontal = pass % 2 == 0;
        const int count = horizontal ? h : w, length = horizontal ? w : h;
        for (int c = 0; c < 4; ++c) {
            for (int n = 0; n < count; ++n) {
                auto at = [&](int i) -> std::uint8_t& {
                    return mask.scanLine(horizontal ? n : i)[(horizontal ? i : n) * 4 + c];
                };
                // The row or column is copied first, because the sliding sum still needs old
                // values that have already been overwritten in the mask.
                for (int i = 0; i < length; ++i) {
                    line[i] = at(i);
                }
                int sum = 0;
                // The first window holds 2 * radius + 1 samples, with the edge value repeated for
                // those that fall outside.
                for (int i = -radius; i <= radius; ++i) {
                    sum += line[std::clamp(i, 0, length - 1)];
                }
                for (int i = 0; i < length; ++i) {
                    at(i) = std::uint8_t(sum / (2 * radius + 1));
                    // The window slides by taking in the sample ahead and dropping the one behind,
                    // so the cost does not grow with the radius. With radius 1, the values 0 0 90
                    // 0 0 become 0 30 30 30 0.
                    sum += line[std::min(i + radius + 1, length - 1)] - line[std::max(i - radius, 0)];
                }
            }
        }
    }
    painter.save();
    // The mask is already in device pixels; with the view's transform left on, it would be zoomed
    // a second time. The caller's clip stays in force.
    painter.resetTransform();
    painter.drawImage(area.topLeft(), mask);
    painter.restore();
}

void PaintText(QPainter& painter, const TextRecord& r, const ObjectTagFacts* facts, const QRectF& rect) {
    const TextMargins m = MarginsOf(r);
    const double inner = rect.width() - m.left - m.right;
    // A wrap of 0 would mean no wrapping to TextPath, so a box narrower than its margins asks for
    // a width of 1 instead.
    const double wrap = r.sizeInRecord ? std::max(1.0, inner) : 0.0;
    QPainterPath path = TextPath(r, facts, wrap, r.sizeInRecord ? inner : 0.0, nullptr);
    path.translate(rect.left() + m.left, rect.top() + m.top);
    const int opacity = std::clamp(r.opacity, 0, 255);
    painter.save();
    // A box of fixed size can be too small for its text, and whatever runs past it is cut off
    // here.
    painter.setClipRect(rect, Qt::IntersectClip);
    if (r.shadowOn) {
        const QColor shadow =
            ColorRefColor(r.shadowColor, std::clamp(r.shadowOpacity, 0, 255) * opacity / 255);
        QPainterPath moved = path.translated(r.shadowDx, r.shadowDy);
        if (r.shadowSoftness > 0) {
            PaintSoftShadow(painter, moved, shadow, std::clamp(r.shadowSoftness, 0, 5));
        } else {
            painter.fillPath(moved, shadow);
        }
    }
    if (r.outlineOn) {
        QPen pen(ColorRefColor(r.outlineColor, opacity), std::clamp(r.outlineWidth, 1, 36),
                 DashStyle(r.outlineStyle), Qt::RoundCap, Qt::RoundJoin);
        // The outline goes under the fill, so the letters keep their full shape and the outline
        // shows just outside them.
        painter.strokePath(path, pen);
    }
    painter.fillPath(path, ColorRefColor(r.color, opacity));
    painter.restore();
}

void PaintShape(QPainter& painter, const ShapeRecord& s, const QRectF& rect) {
    // An unfilled shape draws its line in its main colour. A filled one has a line just when the
    // second colour is on, and uses that colour for it. With lineOff and no fill nothing is drawn.
    const bool outline = !s.lineOff && (!s.filled || s.secondColorOn);
    const double lineWidth = outline ? std::clamp(s.lineWidth, 1, 16) : 0.0;
    // The outline stays inside the rectangle.
    const QRectF r = rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    QPainterPath path;
    switch (s.shapeType) {
        case 1:
            // The corner is a percentage of the shorter side: a box of 200 x 100 with corner 40
            // gives 40.
            path = RoundedRectPath(r, std::min(r.width(), r.height()) * std::clamp(s.corner, 0, 40) / 100.0);
            break;
        case 2:
            path.addEllipse(r);
            break;
        case 3:
            path = PolygonPath(r, s.cornerCount);
            break;
        case 4:
            path = StarPath(r, s.cornerCount);
            break;
        // Unknown shape types fall back to a rectangle, so their object stays visible.
        default:
            path.addRect(r);
            break;
    }
    const int alpha = s.opacityOn ? std::clamp(s.opacity, 0, 255) : 255;
    if (s.filled) {
        painter.fillPath(path, QBrush(ColorRefColor(s.color, alpha), FillPattern(s.fillPattern)));
    }
    if (outline) {
        const COLORREF colour = s.filled ? s.secondColor : s.color;
        QPen pen(ColorRefColor(colour, alpha), lineWidth, DashStyle(s.linePattern), Qt::FlatCap,
                 Qt::MiterJoin);
        // The sharp corners of polygons and stars would reach past the rectangle: their miters end half the
        // line's width beyond the corner, as far as the rectangle allows.
        if (s.shapeType == 3 || s.shapeType == 4) {
            pen.setMiterLimit(0.5);
        }
        painter.strokePath(path, pen);
    }
}

void PrepareObjectPainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

}  // namespace

// Measures without wrapping, so line feeds alone break the text. Rounding up keeps the last partly
// covered pixel: a text of 52.3 x 18.7 with margins of 1 gives 55 x 21.
QSizeF MeasureText(const TextRecord& record, const ObjectTagFacts* facts) {
    QSizeF natural;
    TextPath(record, facts, 0, 0, &natural);
    const TextMargins m = MarginsOf(record);
    return QSizeF(std::ceil(natural.width() + m.left + m.right),
                  std::ceil(natural.height() + m.top + m.bottom));
}

std::unique_ptr<CViewObject> CViewObject::MakeText(const TextRecord& record, QPointF topLeft) {
    auto object = std::make_unique<CViewObject>();
    object->kind = ObjectKind::kText;
    object->text = record;
    // The 1 x 1 size is a placeholder; FitTextBox replaces it and keeps the top left corner. No
    // tag facts are set yet, so a tagged text is measured again once the layer hands them over in
    // Add or SetEditing.
    object->rect = QRectF(topLeft, QSizeF(1, 1));
    object->FitTextBox();
    return object;
}

std::unique_ptr<CViewObject> CViewObject::MakeShape(const ShapeRecord& record, const QRectF& rect) {
    auto object = std::make_unique<CViewObject>();
    object->kind = ObjectKind::kShape;
    object->shape = record;
    object->rect = rect.normalized();
    return object;
}

std::unique_ptr<CViewObject> CViewObject::MakePicture(const CImageBuffer& picture, const QRectF& rect) {
    auto object = std::make_unique<CViewObject>();
    object->kind = ObjectKind::kPicture;
    object->picture = std::make_shared<const CImageBuffer>(picture);
    object->rect = rect.normalized();
    return object;
}

QSize CViewObject::PictureSize() const {
    return kind == ObjectKind::kPicture && picture ? QSize(picture->GetWidth(), picture->GetHeight())
                                                   : QSize();
}

std::unique_ptr<CViewObject> CViewObject::MakeRichText(const RichTextRecord& record, QPointF topLeft) {
    auto object = std::make_unique<CViewObject>();
    object->kind = ObjectKind::kRichText;
    object->richText = record;
    object->rect = QRectF(topLeft, MeasureRichText(record.richText));
    return object;
}

std::unique_ptr<CViewObject> CViewObject::MakeShapeText(const ShapeTextRecord& record, QPointF centre) {
    auto object = std::make_unique<CViewObject>();
    object->kind = ObjectKind::kShapeText;
    object->shapeText = record;
    object->rect = QRectF(QPointF(), NaturalShapeTextSize(record));
    object->rect.moveCenter(centre);
    return object;
}

std::unique_ptr<CViewObject> CViewObject::MakeSymbol(const SymbolRecord& record, const QRectF& rect) {
    auto object = std::make_unique<CViewObject>();
    object->kind = ObjectKind::kSymbol;
    object->symbol = record;
    object->rect = rect.normalized();
    return object;
}

// A size in the record wins if both sides are non-zero, and its sign is ignored; otherwise the
// text is measured. Call this after any change to the text, font, margins or tag facts, or the box
// will no longer match what PaintText draws.
void CViewObject::FitTextBox() {
    if (text.sizeInRecord && text.width != 0 && text.height != 0) {
        rect.setSize(QSizeF(std::abs(text.width), std::abs(text.height)));
    } else {
        rect.setSize(MeasureText(text, tagFacts.get()));
    }
}

void CViewObject::SetTagFacts(std::shared_ptr<const ObjectTagFacts> facts) {
    tagFacts = std::move(facts);
    if (kind == ObjectKind::kText) {
        FitTextBox();
    }
}

std::string CViewObject::Record() const {
    switch (kind) {
        case ObjectKind::kText:
            return BuildTextRecord(text);
        case ObjectKind::kShape:
            return BuildShapeRecord(shape);
        case ObjectKind::kRichText:
            return BuildRichTextRecord(richText);
        case ObjectKind::kShapeText:
            return BuildShapeTextRecord(shapeText);
        case ObjectKind::kSymbol:
            return BuildSymbolRecord(symbol);
        default: {
            // For a picture the rectangle holds the current place, so it overwrites the place in a
            // copy of the record, while the other fields pass through.
            const QRect r = rect.toRect();
            PictureRecord out = pictureRecord;
            out.left = r.left();
            out.top = r.top();
            // QRect::right() is one less than left + width, so the sum is used: left 10 and width
            // 100 give 110, not 109. SetRecord takes right - left as the width and so gets 100
            // back.
            out.right = r.left() + r.width();
            out.bottom = r.top() + r.height();
            out.width = r.width();
            out.height = r.height();
            return BuildPictureRecord(out);
        }
    }
}

// Returns false when the record can't be read. Shapes and symbols keep their rectangle, while the
// other kinds may change theirs to suit the new record.
bool CViewObject::SetRecord(const std::string& record) {
    switch (kind) {
        case ObjectKind::kText:
            if (!ParseTextRecord(record, text)) {
                return false;
            }
            FitTextBox();
            return true;
        case ObjectKind::kShape:
            return ParseShapeRecord(record, shape);
        case ObjectKind::kRichText:
            // The box keeps its corner and takes the new text's size.
            if (!ParseRichTextRecord(record, richText)) {
                return false;
            }
            rect.setSize(MeasureRichText(richText.richText));
            return true;
        case ObjectKind::kShapeText: {
            // Read into a local first, because the old record is needed to tell whether the layout
            // changed. A change of colour alone thus keeps a box that the user has resized.
            ShapeTextRecord read;
            if (!ParseShapeTextRecord(record, read)) {
                return false;
            }
            // A new text or font gives the box its natural size around the same centre.
            if (!SameShapeTextLayout(read, shapeText)) {
                const QPointF centre = rect.center();
                rect.setSize(NaturalShapeTextSize(read));
                rect.moveCenter(centre);
            }
            shapeText = read;
            return true;
        }
        case ObjectKind::kSymbol:
            return ParseSymbolRecord(record, symbol);
        default: {
            PictureRecord r;
            if (!ParsePictureRecord(record, r)) {
                return false;
            }
            const QRectF placed = QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top).normalized();
            // A box less than one pixel wide or high is refused before anything is stored, so the
            // picture keeps its old place and record.
            if (placed.width() < 1 || placed.height() < 1) {
                return false;
            }
            rect = placed;
            pictureRecord = r;
            return true;
        }
    }
}

void CViewObject::SetRect(const QRectF& value) {
    const QRectF r = value.normalized();
    // Resizing a text fixes its box: the size goes into the record, and from then on PaintText
    // wraps to it. A plain move skips this, so a text that sizes itself goes on doing so.
    if (kind == ObjectKind::kText && r.size() != rect.size()) {
        text.sizeInRecord = true;
        text.preset = 0;
        text.width = std::clamp(int(std::lround(r.width())), 1, 32767);
        text.height = std::clamp(int(std::lround(r.height())), 1, 32767);
        // The rectangle takes the rounded size from the record, so that both agree: 120.4 x 30.6
        // becomes 120 x 31.
        rect = QRectF(r.topLeft(), QSizeF(text.width, text.height));
        return;
    }
    rect = r;
}

void CViewObject::Scale(double sx, double sy) {
    const QRectF r(rect.left() * sx, rect.top() * sy, rect.width() * sx, rect.height() * sy);
    // Font sizes and line widths have a single value, so they take the geometric mean of both
    // factors: 4 and 1 give 2, while 2 and 0.5 leave them unchanged. The product of the factors
    // must not be negative.
    const double mean = std::sqrt(sx * sy);
    auto scaled = [mean](int value, int most) {
        return std::clamp(int(std::lround(value * mean)), 1, most);
    };
    switch (kind) {
        case ObjectKind::kText:
            text.size = scaled(text.size, 1024);
            if (text.sizeInRecord) {
                text.width = std::clamp(int(std::lround(r.width())), 1, 32767);
                text.height = std::clamp(int(std::lround(r.height())), 1, 32767);
            }
            rect.moveTopLeft(r.topLeft());
            // Runs last, as it reads the font size and box scaled above. A text without a fixed
            // size is measured anew, so its box can differ a little from the scaled rectangle.
            FitTextBox();
            return;
        case ObjectKind::kShape:
            // A width of 0 is kept, since scaled() would raise it to 1.
            if (shape.lineWidth > 0)
                shape.lineWidth = scaled(shape.lineWidth, 1000);
            break;
        case ObjectKind::kRichText:
            richText.richText = RichTextRtf::ScaleRtf(richText.richText, mean);
            break;
        case ObjectKind::kShapeText:
            shapeText.size = scaled(shapeText.size, 1024);
            break;
        default:
            break;
    }
    rect = r;
}

void CViewObject::Paint(QPainter& painter) const {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    switch (kind) {
        case ObjectKind::kText:
            PaintText(painter, text, tagFacts.get(), rect);
            break;
        case ObjectKind::kShape:
            PaintShape(painter, shape, rect);
            break;
        case ObjectKind::kRichText:
            PaintRichText(painter, richText.richText, rect);
            break;
        case ObjectKind::kShapeText:
            PaintShapeText(painter, shapeText, rect);
            break;
        case ObjectKind::kSymbol:
            PaintSymbol(painter, symbol, rect);
            break;
        default:
            if (picture && picture->IsValid()) {
                painter.save();
                // The level multiplies the opacity already set on the painter instead of replacing
                // it; restore() brings the old value back for the next object.
                painter.setOpacity(painter.opacity() * std::clamp(pictureRecord.level, 0, 255) / 255.0);
                painter.drawImage(rect, picture->WrapAsQImage());
                painter.restore();
            }
            break;
    }
}

// An estimate of the memory held. A picture counts in full for each object that shares it.
std::size_t CViewObject::ByteSize() const {
    return sizeof(CViewObject) + text.text.size() + richText.richText.size() + shapeText.text.size() +
           (picture ? picture->GetByteCount() : 0);
}

CViewObjectLayer::CViewObjectLayer() = default;

// Copies the objects themselves, so later edits in one layer don't show in the other. The object
// being edited is not taken along.
CViewObjectLayer::CViewObjectLayer(const CViewObjectLayer& other)
    : selected(other.selected), tagFacts(other.tagFacts) {
    items.reserve(other.items.size());
    for (const auto& item : other.items) {
        items.push_back(std::make_shared<CViewObject>(*item));
    }
}

CViewObjectLayer& CViewObjectLayer::operator=(const CViewObjectLayer& other) {
    if (this != &other) {
        // The copy is complete before anything here changes, so running out of memory midway
        // leaves this layer as it was.
        CViewObjectLayer copy(other);
        items = std::move(copy.items);
        selected = copy.selected;
        editing.reset();
        tagFacts = std::move(copy.tagFacts);
    }
    return *this;
}

// Unlike copying, moving hands over the same objects and also the one being edited.
CViewObjectLayer::CViewObjectLayer(CViewObjectLayer&&) noexcept = default;
CViewObjectLayer& CViewObjectLayer::operator=(CViewObjectLayer&&) noexcept = default;
CViewObjectLayer::~CViewObjectLayer() = default;

bool CViewObjectLayer::IsEmpty() const {
    return items.empty();
}

// The tag facts stay, so objects added later still receive them.
void CViewObjectLayer::Clear() {
    items.clear();
    selected = -1;
    editing.reset();
}

std::size_t CViewObjectLayer::ByteSize() const {
    std::size_t bytes = 0;
    for (const auto& item : items) {
        bytes += item->ByteSize();
    }
    return bytes;
}

void CViewObjectLayer::Paint(QPainter& painter, const ViewTransform& transform) const {
    painter.save();
    PrepareObjectPainter(painter);
    // Combined with the painter's own transform rather than replacing it, so an offset set by the
    // caller still counts.
    painter.setWorldTransform(transform.ToWindowTransform(), true);
    for (const auto& item : items) {
        if (item->enabled) {
            item->Paint(painter);
        }
    }
    if (editing) {
        editing->Paint(painter);
    }
    painter.restore();
}

void CViewObjectLayer::RenderInto(CImageBuffer& picture) const {
    // The object being edited is not part of the document yet.
    if (!picture.IsValid() || items.empty()) {
        return;
    }
    // Nothing is copied back afterwards, so the drawing reaches the picture through the memory
    // this image shares with it. No view transform is set, as objects are already in picture
    // pixels.
    QImage image = picture.WrapAsQImage();
    QPainter painter(&image);
    PrepareObjectPainter(painter);
    for (const auto& item : items) {
        if (item->enabled) {
            item->Paint(painter);
        }
    }
}

// Width and height are those before the operation. Ops 0 and 1 mirror across and down, 2 turns
// right and 3 turns left. In a picture of 400 x 300, a centre at 100,50 goes to 250,100 with op 2
// and to 50,300 with op 3. Other values move nothing.
void CViewObjectLayer::FollowPicture(int op, int width, int height) {
    // Every object keeps its size and stays upright; its centre goes where the picture takes that point.
    auto move = [&](CViewObject& object) {
        const QPointF c = object.rect.center();
        QPointF to = c;
        switch (op) {
            case 0:
                to = QPointF(width - c.x(), c.y());
                break;
            case 1:
                to = QPointF(c.x(), height - c.y());
                break;
            case 2:
                to = QPointF(height - c.y(), c.x());
                break;
            case 3:
                to = QPointF(c.y(), width - c.x());
                break;
            default:
                return;
        }
        object.rect.moveCenter(to);
    };
    for (auto& item : items) {
        move(*item);
    }
    if (editing) {
        move(*editing);
    }
}

void CViewObjectLayer::Scale(double sx, double sy) {
    for (auto& item : items) {
        item->Scale(sx, sy);
    }
    if (editing) {
        editing->Scale(sx, sy);
    }
}

void CViewObjectLayer::Offset(double dx, double dy) {
    for (auto& item : items) {
        item->rect.translate(dx, dy);
    }
    if (editing) {
        editing->rect.translate(dx, dy);
    }
}

// The object must not be null. It goes on top, becomes the selection, and its index is returned.
// Facts are handed over just when they differ, which spares a text from being measured again.
int CViewObjectLayer::Add(std::unique_ptr<CViewObject> object) {
    if (object->TagFacts() != tagFacts.get()) {
        object->SetTagFacts(tagFacts);
    }
    items.push_back(std::move(object));
    selected = Count() - 1;
    return selected;
}

// The object stays shared with the caller, so changes made through either pointer show in both
// places. Selection and tag facts are left alone, and null is ignored.
void CViewObjectLayer::AddShared(std::shared_ptr<CViewObject> object) {
    if (object) {
        items.push_back(std::move(object));
    }
}

// Takes ownership and drops any object edited before; null ends the editing without adding
// anything to the items.
void CViewObjectLayer::SetEditing(std::unique_ptr<CViewObject> object) {
    if (object && object->TagFacts() != tagFacts.get()) {
        object->SetTagFacts(tagFacts);
    }
    editing = std::move(object);
}

void CViewObjectLayer::SetTagFacts(std::shared_ptr<const ObjectTagFacts> facts) {
    tagFacts = std::move(facts);
    for (auto& item : items) {
        item->SetTagFacts(tagFacts);
    }
    if (editing) {
        editing->SetTagFacts(tagFacts);
    }
}

// The selection stays on the same object: with 3 selected, removing 1 makes it 2. Removing the
// selected object leaves none selected.
void CViewObjectLayer::Remove(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    items.erase(items.begin() + index);
    if (selected == index) {
        selected = -1;
    } else if (selected > index) {
        --selected;
    }
}

// Swaps two places, so with a step beyond 1 the objects between them stay put. The selection
// follows its object, and a target outside the list changes nothing.
bool CViewObjectLayer::MoveInOrder(int index, int step) {
    const int other = index + step;
    if (index < 0 || index >= Count() || other < 0 || other >= Count()) {
        return false;
    }
    std::swap(items[index], items[other]);
    if (selected == index) {
        selected = other;
    } else if (selected == other) {
        selected = index;
    }
    return true;
}

// Searches from the top down, so the object seen in front wins. The whole box counts, not just the
// drawn outline, and the tolerance widens it on all sides; -1 means no hit.
int CViewObjectLayer::HitTest(QPointF point, double tolerance) const {
    for (int i = Count() - 1; i >= 0; --i) {
        const CViewObject& object = *items[i];
        if (object.enabled &&
            object.rect.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point)) {
            return i;
        }
    }
    return -1;
}

// Gives how far enabled objects reach past the picture, in the order left, top, right, bottom, as
// whole pixels and never below 0. In a picture 100 wide, a box from -2.5 to 103.2 gives 3 on the
// left and 4 on the right.
void CViewObjectLayer::Overhang(int width, int height, int out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
    for (const auto& item : items) {
        if (!item->enabled) {
            continue;
        }
        const QRectF& r = item->rect;
        out[0] = std::max(out[0], int(std::ceil(-r.left())));
        out[1] = std::max(out[1], int(std::ceil(-r.top())));
        out[2] = std::max(out[2], int(std::ceil(r.right() - width)));
        out[3] = std::max(out[3], int(std::ceil(r.bottom() - height)));
    }
}
