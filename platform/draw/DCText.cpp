// CDC: text output, DrawText layout and text measuring in the selected font.
#include "platform/draw/DC.h"

#include "platform/draw/DCEngine.h"
#include "platform/draw/FontEngine.h"
#include "platform/draw/TextLayout.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform::draw::detail;

namespace {

// Realizes the selected font at the DC's current scale, so metrics taken from it are in device
// pixels and must be converted before they go back to a caller.
QFont DeviceFont(const DCData& d) {
    return RealizeFont(d.state.fontData, d.ScaleX(), d.ScaleY(), d.DpiY());
}

// Rounds up to whole pixels but forgives tiny floating point excess: 12.0000001 stays 12, while
// 12.1 becomes 13.
int Ceil(qreal v) {
    return static_cast<int>(std::ceil(v - 1e-6));
}

// The count is in bytes of UTF-8, not characters. A negative count means that the text ends at its
// terminator, and null text gives an empty string.
QString Utf8(const char* text, int count) {
    if (!text)
        return QString();
    return count < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, count);
}

// Converts a device length, not a position. The absolute scale keeps the sign for axes that run
// backwards, and a zero scale is treated as 1. At a scale of 1.5, 30 pixels become 20 units.
int ToLogicalX(const DCData& d, int device) {
    const double s = std::abs(d.ScaleX());
    return static_cast<int>(std::lround(device / (s > 0 ? s : 1.0)));
}
int ToLogicalY(const DCData& d, int device) {
    const double s = std::abs(d.ScaleY());
    return static_cast<int>(std::lround(device / (s > 0 ? s : 1.0)));
}

void PrepareTextPainter(QPainter& p, const QFont& font, QRgb color) {
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    p.setRenderHint(QPainter::TextAntialiasing, font.styleStrategy() != QFont::NoAntialias);
}

// Draws one run of text with its left end on the baseline at origin, with per-character advances when given.
void DrawRun(QPainter& p, QPointF origin, const QString& text, const std::vector<qreal>& advances) {
    // Without explicit advances the run is drawn whole, leaving kerning and shaping to Qt.
    if (advances.empty()) {
        p.drawText(origin, text);
        return;
    }
    qreal x = origin.x();
    size_t i = 0;
    for (int at = 0; at < text.size();) {
        // A surrogate pair is one character held in two units; it must be drawn together and uses
        // up one advance.
        const int len = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        p.drawText(QPointF(x, origin.y()), text.mid(at, len));
        x += i < advances.size() ? advances[i] : 0;
        ++i;
        at += len;
    }
}

// The common path of TextOut and ExtTextOut, working in device pixels. It measures the text,
// places its box by the alignment flags, paints the opaque rectangle, renders the text in a layer
// and finally moves the current position if asked to.
BOOL OutputText(DCData& d, int x, int y, UINT options, LPCRECT rect, const QString& s, const int* dx) {
    const QFont font = DeviceFont(d);
    const QFontMetricsF fm(font);
    const DCState& st = d.state;

    std::vector<qreal> advances;
    qreal width = 0;
    if (dx) {
        int n = 0;
        // Counts characters with the same surrogate rule as DrawRun, so that the two agree on
        // which advance belongs to which character. The caller's dx must hold that many entries.
        for (int at = 0; at < s.size(); at += (s[at].isHighSurrogate() && at + 1 < s.size()) ? 2 : 1)
            ++n;
        for (int i = 0; i < n; ++i) {
            advances.push_back(dx[i] * std::abs(d.ScaleX()));
            width += advances.back();
        }
    } else {
        width = fm.horizontalAdvance(s);
    }
    const int w = Ceil(width), h = Ceil(fm.ascent() + fm.descent());

    const bool updateCP = (st.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces the x and y passed in.
    const QPoint ref = updateCP ? d.ToDevice(st.currentPos) : d.ToDevice(x, y);
    int left = ref.x();
    const UINT horizontal = st.textAlign & (TA_CENTER | TA_RIGHT);
    // TA_CENTER contains the bit of TA_RIGHT, so both bits are masked out and compared as a value.
    // Testing the bit for right alignment alone would also match centred text.
    if (horizontal == TA_CENTER) {
        left -= w / 2;
    } else if (horizontal == TA_RIGHT) {
        left -= w;
    }
    int top = ref.y();
    // TA_BASELINE contains the bit of TA_BOTTOM in the same way, so it has to be tested first.
    if ((st.textAlign & TA_BASELINE) == TA_BASELINE) {
        top -= Ceil(fm.ascent());
    } else if (st.textAlign & TA_BOTTOM) {
        top -= h;
    }
    // The escapement is in tenths of a degree, so 900 means 90 degrees.
    const double angle = st.fontData.lfEscapement / 10.0;
    const QRect box(left, top, w, h);

    std::optional<QRect> clipRect;
    QRect opaqueRect;
    if (rect) {
        const QRect r = d.ToDevice(rect->left, rect->top, rect->right, rect->bottom);
        if (options & ETO_OPAQUE)
            opaqueRect = r;
        if (options & ETO_CLIPPED)
            clipRect = r;
    }
    // This happens before the text and does not depend on it, so ETO_OPAQUE with an empty string
    // still fills the rectangle.
    if (!opaqueRect.isEmpty()) {
        RenderRegion(d, QRegion(opaqueRect), Paint::Solid(RgbOf(st.bkColor)), R2_COPYPEN);
    }
    if (!s.isEmpty()) {
        // One text height of slack on each side leaves room for glyphs that reach beyond their
        // advance box.
        QRect bounds = box.adjusted(-h, -h, h, h);
        if (angle != 0) {
            // Rotated text may point in any direction from the reference point, so the bounds
            // become a square around it. No corner of the box is further away than w + h; with w
            // 100 and h 20, the reach is 140.
            const int reach = w + 2 * h;
            bounds = QRect(ref.x() - reach, ref.y() - reach, 2 * reach, 2 * reach);
        }
        if (clipRect)
            bounds &= *clipRect;
        RenderLayer(
            d, bounds, R2_COPYPEN,
            [&](Canvas& c) {
                QPainter& p = c.Painter();
                p.save();
                // The clip is set before the rotation, so the rectangle stays upright while the
                // text turns.
                if (clipRect)
                    p.setClipRect(*clipRect, Qt::IntersectClip);
                if (angle != 0) {
                    p.translate(ref);
                    // Escapement turns counterclockwise, while QPainter's positive angles turn
                    // clockwise on the screen. The two translations make the reference point the
                    // pivot.
                    p.rotate(-angle);
                    p.translate(-ref);
                }
                if (st.bkMode == OPAQUE)
                    p.fillRect(box, QColor::fromRgba(RgbOf(st.bkColor)));
                PrepareTextPainter(p, font, RgbOf(st.textColor));
                DrawRun(p, QPointF(left, top + fm.ascent()), s, advances);
                p.restore();
            },
            true);
    }
    // Left aligned text moves the position to its right end and right aligned text to its left
    // end; centred text leaves it in place. Only x is updated.
    if (updateCP) {
        int next = ref.x();
        if (horizontal == TA_LEFT)
            next += w;
        if (horizontal == TA_RIGHT)
            next -= w;
        d.state.currentPos.x = d.ToLogical(next, ref.y()).x;
    }
    return TRUE;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, std::string_view text) {
    if (!m_hDC)
        return FALSE;
    return OutputText(*d_, x, y, 0, nullptr,
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), nullptr);
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    // Null text is accepted only with a count of zero. A negative count reads up to the
    // terminator.
    if (!m_hDC || (!text && count != 0))
        return FALSE;
    return OutputText(*d_, x, y, 0, nullptr, Utf8(text, count), nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, std::string_view text, const int* dx) {
    if (!m_hDC)
        return FALSE;
    return OutputText(*d_, x, y, options, rect,
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), dx);
}

int CDC::DrawText(std::string_view text, LPRECT rect, UINT format) {
    const std::string copy(text);
    return DrawTextEx(copy.c_str(), static_cast<int>(copy.size()), rect, format, nullptr);
}

int CDC::DrawText(const char* text, int count, LPRECT rect, UINT format) {
    return DrawTextEx(text, count, rect, format, nullptr);
}

// Lays the text out in device pixels and then either measures it for DT_CALCRECT or draws it.
// Returns a height in logical units, or 0 when the arguments are unusable.
int CDC::DrawTextEx(const char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
    if (!m_hDC || !rect || (!text && count != 0))
        return 0;
    DCData& d = *d_;
    const QString s = Utf8(text, count);
    const QFont font = DeviceFont(d);
    const QFontMetricsF fm(font);
    const int lineHeight =
        Ceil(fm.ascent() + fm.descent()) + ((format & DT_EXTERNALLEADING) ? Ceil(fm.leading()) : 0);

    int leftMargin = 0, rightMargin = 0;
    if (params) {
        leftMargin = d.DeviceLength(params->iLeftMargin, true);
        rightMargin = d.DeviceLength(params->iRightMargin, true);
    }
    QRect r = d.ToDevice(rect->left, rect->top, rect->right, rect->bottom);
    // The margins narrow the area used for layout and alignment, while clipping further down still
    // uses the full rectangle.
    QRect area = r.adjusted(leftMargin, 0, -rightMargin, 0);

    const bool single = (format & DT_SINGLELINE) != 0;
    TextLayoutOptions o;
    o.width = std::max(0, area.width());
    o.lineHeight = lineHeight;
    o.singleLine = single;
    // DT_SINGLELINE overrides word wrapping, and long words are broken only when wrapping is on.
    o.wordWrap = !single && (format & DT_WORDBREAK);
    o.breakLongWords = o.wordWrap && (format & DT_EDITCONTROL);
    o.prefix = (format & DT_NOPREFIX)     ? PrefixMode::Literal
               : (format & DT_HIDEPREFIX) ? PrefixMode::Hide
                                          : PrefixMode::Show;
    // If several ellipsis flags are set, the first match in this order wins: path, end, word.
    if (format & DT_PATH_ELLIPSIS) {
        o.trimming = Trimming::EllipsisPath;
    } else if (format & DT_END_ELLIPSIS) {
        o.trimming = Trimming::EllipsisCharacter;
    } else if (format & DT_WORD_ELLIPSIS) {
        o.trimming = Trimming::EllipsisWord;
    }
    if (format & DT_EXPANDTABS) {
        const int tabChars = params && params->iTabLength > 0 ? params->iTabLength : 8;
        o.tabWidth = tabChars * fm.averageCharWidth();
    }
    const LaidText laid = LayoutText(s, font, 1.0, o);
    const int textHeight = static_cast<int>(laid.lines.size()) * lineHeight;
    const int textWidth = Ceil(laid.width);
    if (params)
        params->uiLengthDrawn = static_cast<UINT>(count < 0 && text ? std::strlen(text) : std::max(0, count));

    // Measuring draws nothing and moves only the right and bottom edges. Empty text still counts
    // as one line. If the y axis points up, bottom is placed below top by subtracting, but the
    // returned height stays positive.
    if (format & DT_CALCRECT) {
        const int lines = std::max<int>(1, static_cast<int>(laid.lines.size()));
        const int height = lines * lineHeight;
        rect->right = rect->left + ToLogicalX(d, textWidth + leftMargin + rightMargin);
        rect->bottom = rect->top + (d.ScaleY() < 0 ? -1 : 1) * ToLogicalY(d, height);
        return ToLogicalY(d, height);
    }

    int top = area.top();
    // Vertical placement applies to single line text only. Text 16 pixels high in an area of 40
    // starts 12 below its top.
    if (single && (format & DT_VCENTER)) {
        top = area.top() + (area.height() - textHeight) / 2;
    } else if (single && (format & DT_BOTTOM)) {
        top = area.top() + area.height() - textHeight;
    }
    const bool clip = !(format & DT_NOCLIP);
    const QRect textBox(area.left(), top, std::max(area.width(), textWidth), textHeight);
    // A line wider than the area can overrun it on the left when right aligned, or on both sides
    // when centred, so the bounds allow one text width each way.
    QRect bounds =
        textBox.united(QRect(area.left() - textWidth, top, area.width() + 2 * textWidth, textHeight));
    bounds.adjust(-lineHeight, -lineHeight, lineHeight, lineHeight);
    if (clip)
        bounds &= r;
    const DCState& st = d.state;
    RenderLayer(
        d, bounds, R2_COPYPEN,
        [&](Canvas& c) {
            QPainter& p = c.Painter();
            p.save();
            if (clip)
                p.setClipRect(r, Qt::IntersectClip);
            PrepareTextPainter(p, font, RgbOf(st.textColor));
            int y = top;
            for (const LaidLine& line : laid.lines) {
                const int lw = Ceil(line.width);
                int x = area.left();
                // Each line is aligned by its own width, not by that of the widest line.
                if (format & DT_CENTER) {
                    x = area.left() + (area.width() - lw) / 2;
                } else if (format & DT_RIGHT) {
                    x = area.left() + area.width() - lw;
                }
                if (st.bkMode == OPAQUE && lw > 0)
                    p.fillRect(QRect(x, y, lw, lineHeight), QColor::fromRgba(RgbOf(st.bkColor)));
                p.drawText(QPointF(x, y + fm.ascent()), line.text);
                // A negative index means that the line has no character to underline.
                if (line.underline >= 0 && line.underline < line.text.size()) {
                    const qreal ux = x + fm.horizontalAdvance(line.text.left(line.underline));
                    const int len = line.text[line.underline].isHighSurrogate() ? 2 : 1;
                    const qreal uw = fm.horizontalAdvance(line.text.mid(line.underline, len));
                    const qreal thickness = std::max<qreal>(1.0, fm.lineWidth());
                    // The underline lies at least one pixel below the baseline. Its top is rounded
                    // down and its thickness to a whole number, so that it fills complete pixel
                    // rows.
                    const qreal uy = y + fm.ascent() + std::max<qreal>(1.0, fm.underlinePos());
                    p.fillRect(QRectF(ux, std::floor(uy), uw, std::round(thickness)),
                               QColor::fromRgba(RgbOf(st.textColor)));
                }
                y += lineHeight;
            }
            p.restore();
        },
        true);

    // For centred or bottom aligned text the result runs from the area's top to the end of the
    // text: an offset of 12 plus a height of 16 gives 28.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return ToLogicalY(d, top + textHeight - area.top());
    return ToLogicalY(d, textHeight);
}

CSize CDC::GetTextExtent(std::string_view text) const {
    return GetTextExtent(text.data(), static_cast<int>(text.size()));
}

// Measures as OutputText does without dx, rounding up in device pixels before converting to
// logical units.
CSize CDC::GetTextExtent(const char* text, int count) const {
    const DCData& d = *d_;
    const QFont font = DeviceFont(d);
    const QFontMetricsF fm(font);
    const int w = Ceil(fm.horizontalAdvance(Utf8(text, count)));
    const int h = Ceil(fm.ascent() + fm.descent());
    return CSize(ToLogicalX(d, w), ToLogicalY(d, h));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
    if (!m_hDC || !metrics)
        return FALSE;
    const DCData& d = *d_;
    *metrics = MetricsOf(DeviceFont(d), d.state.fontData, d.ScaleX(), d.ScaleY());
    return TRUE;
}

int CDC::GetTextFace(int count, char* faceName) const {
    // Reports the family that the font system actually chose, which may differ from the one
    // requested.
    const std::string face = QFontInfo(DeviceFont(*d_)).family().toStdString();
    // Without a buffer the result is the size needed, terminator included. With one, the name is
    // cut to fit and the terminator is not counted: for a name of 5 bytes, a null buffer returns 6
    // and a count of 4 returns 3.
    if (!faceName)
        return static_cast<int>(face.size()) + 1;
    if (count <= 0)
        return 0;
    const size_t n = std::min(face.size(), static_cast<size_t>(count - 1));
    std::copy_n(face.data(), n, faceName);
    faceName[n] = '\0';
    return static_cast<int>(n);
}
