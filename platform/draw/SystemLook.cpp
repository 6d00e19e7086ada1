// The system colours and the 3-D edges and button parts drawn with them.
#include "platform/draw/SystemLook.h"

#include "platform/draw/DC.h"
#include "platform/draw/DCEngine.h"

#include <algorithm>
#include <array>

using namespace platform::draw::detail;

namespace {

// Paints bevelled edges, push buttons, check boxes and radio marks from one fixed colour table. An
// edge is built from rings: Bevel draws one through Fill, then Inset moves the rectangle inward so
// that the next ring or the face nests inside it. Check marks and radio circles are curves or
// slanted lines, so they are painted with a QPainter through RenderLayer in device coordinates
// instead. The free functions check their arguments before drawing, and the CDC members forward to
// them. The table and the brushes are built on first use and then shared.
constexpr int kColorCount = 31;

// A colour's position in the table is its COLOR_ index, so the order must match the constants in
// the header. Index 25 has no constant, but its entry must stay, or COLOR_HOTLIGHT (26) and the
// entries after it would shift by one.
const std::array<COLORREF, kColorCount>& Colors() {
    static const std::array<COLORREF, kColorCount> table = {
        RGB(200, 200, 200),  // COLOR_SCROLLBAR
        RGB(0, 0, 0),        // COLOR_BACKGROUND
        RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
        RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
        RGB(240, 240, 240),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(100, 100, 100),  // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
        RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
        RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
        RGB(171, 171, 171),  // COLOR_APPWORKSPACE
        RGB(0, 120, 215),    // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(240, 240, 240),  // COLOR_BTNFACE
        RGB(160, 160, 160),  // COLOR_BTNSHADOW
        RGB(109, 109, 109),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
        RGB(105, 105, 105),  // COLOR_3DDKSHADOW
        RGB(227, 227, 227),  // COLOR_3DLIGHT
        RGB(0, 0, 0),        // COLOR_INFOTEXT
        RGB(255, 255, 225),  // COLOR_INFOBK
        RGB(0, 0, 0),        // unused index 25
        RGB(0, 102, 204),    // COLOR_HOTLIGHT
        RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
        RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
        RGB(0, 120, 215),    // COLOR_MENUHILIGHT
        RGB(240, 240, 240),  // COLOR_MENUBAR
    };
    return table;
}

// A logical rectangle filled in one colour, exactly and without touching the DC's colours.
void Fill(DCData& d, int l, int t, int r, int b, COLORREF color) {
    // Nested insets can make the sides cross: a rectangle 3 wide has left 2 and right 1 after two
    // rings. Such a rectangle draws nothing.
    if (r <= l || b <= t)
        return;
    RenderRegion(d, QRegion(d.ToDevice(l, t, r, b)), Paint::Solid(RgbOf(color)), R2_COPYPEN);
}

// The top and left strips stop one short, so the bottom and right strips own the shared corners.
// For {0,0,10,10} the top covers x 0 to 8 and the bottom x 0 to 9. Sides missing from the flags
// are not painted.
void Bevel(DCData& d, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    if (sides & BF_TOP)
        Fill(d, r.left, r.top, r.right - 1, r.top + 1, topLeft);
    if (sides & BF_LEFT)
        Fill(d, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
    if (sides & BF_BOTTOM)
        Fill(d, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (sides & BF_RIGHT)
        Fill(d, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// Moves just the sides named in the flags, so it must get the same flags as the Bevel before it.
// Otherwise the next ring would overlap the last one or leave a gap.
void Inset(RECT& r, UINT sides) {
    if (sides & BF_LEFT)
        ++r.left;
    if (sides & BF_TOP)
        ++r.top;
    if (sides & BF_RIGHT)
        --r.right;
    if (sides & BF_BOTTOM)
        --r.bottom;
}

}  // namespace

COLORREF GetSysColor(int index) {
    // The array's operator[] does not check its index, so the range test has to come first. Black
    // is also 0, so the result alone cannot tell an unknown index from a black element.
    return index >= 0 && index < kColorCount ? Colors()[index] : 0;
}

// The handle is a pointer into a static array, so it stays the same from call to call and callers
// share it.
HBRUSH GetSysColorBrush(int index) {
    struct Brushes {
        std::array<CBrush, kColorCount> brushes;
        Brushes() {
            for (int i = 0; i < kColorCount; ++i) {
                brushes[i].CreateSolidBrush(Colors()[i]);
                MarkStockObject(&brushes[i]);
            }
        }
    };
    static Brushes all;
    return index >= 0 && index < kColorCount ? &all.brushes[index] : nullptr;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (!dc || !dc->GetSafeHdc() || !rect)
        return FALSE;
    DCData& d = *dc->Data();
    // Work goes on in a copy, and the caller's rectangle changes only with BF_ADJUST. With
    // EDGE_RAISED and BF_RECT, {0,0,20,10} becomes {2,2,18,8}, one unit a side for each ring.
    RECT r = *rect;
    const UINT sides = flags & BF_RECT;
    // Both styles use one colour for a whole ring, so raised and sunken look alike here. BF_MONO
    // wins when both flags are set.
    if (flags & (BF_MONO | BF_FLAT)) {
        const COLORREF c = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_BTNSHADOW);
        if (edge & BDR_OUTER) {
            Bevel(d, r, c, c, sides);
            Inset(r, sides);
        }
        if (edge & BDR_INNER) {
            const COLORREF inner = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
            Bevel(d, r, inner, inner, sides);
            Inset(r, sides);
        }
    } else {
        if (edge & BDR_OUTER) {
            // The raised bit is tested first, so an edge with both outer bits set is drawn raised.
            // The inner ring follows the same rule.
            if (edge & BDR_RAISEDOUTER) {
                // BF_SOFT swaps the two light colours between the outer and inner raised rings.
                // Sunken rings ignore it.
                Bevel(d, r, GetSysColor((flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT),
                      GetSysColor(COLOR_3DDKSHADOW), sides);
            } else {
                Bevel(d, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT), sides);
            }
            Inset(r, sides);
        }
        if (edge & BDR_INNER) {
            if (edge & BDR_RAISEDINNER) {
                Bevel(d, r, GetSysColor((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT),
                      GetSysColor(COLOR_3DSHADOW), sides);
            } else {
                Bevel(d, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), sides);
            }
            Inset(r, sides);
        }
    }
    // r has been inset by now, so the face does not cover the rings. On a side that was not drawn,
    // the fill reaches the original edge.
    if (flags & BF_MIDDLE)
        Fill(d, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

namespace {

void DrawCheckBox(DCData& d, const RECT& box, UINT state) {
    RECT r = box;
    // Two sunken rings take two units from each side, so a 13 by 13 box keeps a 9 by 9 interior
    // for the face and the mark.
    Bevel(d, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT), BF_RECT);
    Inset(r, BF_RECT);
    Bevel(d, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), BF_RECT);
    Inset(r, BF_RECT);
    const bool dim = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
    Fill(d, r.left, r.top, r.right, r.bottom, GetSysColor(dim ? COLOR_BTNFACE : COLOR_WINDOW));
    if (!(state & DFCS_CHECKED))
        return;
    const QRgb mark = RgbOf(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    // Taken from the inset rectangle, so the mark is placed relative to the interior and not to
    // the bevel.
    const QRect inner = d.ToDevice(r.left, r.top, r.right, r.bottom);
    RenderLayer(d, inner, R2_COPYPEN, [&](Canvas& c) {
        QPainter& p = c.Painter();
        const qreal w = inner.width(), h = inner.height();
        QPainterPath path;
        // The points are fractions of the interior, so the tick scales with the box. In a 9 by 9
        // interior at the origin they are (1.62, 4.5), (3.6, 6.48) and (7.38, 2.52), and the pen
        // is 2 wide because 9 / 6 is less.
        path.moveTo(inner.left() + w * 0.18, inner.top() + h * 0.50);
        path.lineTo(inner.left() + w * 0.40, inner.top() + h * 0.72);
        path.lineTo(inner.left() + w * 0.82, inner.top() + h * 0.28);
        QPen pen(QColor::fromRgba(mark), std::max<qreal>(2.0, w / 6.0));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.drawPath(path);
    });
}

void DrawRadio(DCData& d, const RECT& box, UINT state) {
    const QRect r = d.ToDevice(box.left, box.top, box.right, box.bottom);
    const bool dim = (state & (DFCS_PUSHED | DFCS_INACTIVE)) != 0;
    const QRgb face = RgbOf(GetSysColor(dim ? COLOR_BTNFACE : COLOR_WINDOW));
    const QRgb shadow = RgbOf(GetSysColor(COLOR_3DSHADOW)), light = RgbOf(GetSysColor(COLOR_3DHILIGHT));
    const QRgb dot = RgbOf(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    RenderLayer(d, r, R2_COPYPEN, [&](Canvas& c) {
        QPainter& p = c.Painter();
        // The half-pixel inset puts the outline on pixel centres, so a one-pixel line stays inside
        // r. A width of 13 gives an ellipse from 0.5 to 12.5.
        const QRectF e(r.left() + 0.5, r.top() + 0.5, r.width() - 1.0, r.height() - 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(face));
        p.drawEllipse(e);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(shadow), 0));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. 45
        // to 225 degrees is the top left half; the second arc closes the circle at the bottom
        // right.
        p.drawArc(e, 45 * 16, 180 * 16);
        p.setPen(QPen(QColor::fromRgba(light), 0));
        p.drawArc(e, 225 * 16, 180 * 16);
        if (state & DFCS_CHECKED) {
            const qreal s = std::max<qreal>(2.0, e.width() / 3.0);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(dot));
            p.drawEllipse(QRectF(e.center().x() - s / 2, e.center().y() - s / 2, s, s));
        }
    });
}

}  // namespace

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (!dc || !dc->GetSafeHdc() || !rect || type != DFC_BUTTON)
        return FALSE;
    DCData& d = *dc->Data();
    // The low five bits hold the kind, the higher ones the look. The test for a push button is
    // exact: 0x10 together with a radio bit goes on to the radio branch.
    const UINT kind = state & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
        RECT r = *rect;
        if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
            Bevel(d, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DHILIGHT), BF_RECT);
            Inset(r, BF_RECT);
            Bevel(d, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DLIGHT), BF_RECT);
            Inset(r, BF_RECT);
            // A button that is checked but not pushed gets the slightly darker 3DLIGHT face (227
            // against 240), which tells it from one being pressed.
            Fill(d, r.left, r.top, r.right, r.bottom,
                 GetSysColor((state & DFCS_CHECKED) && !(state & DFCS_PUSHED) ? COLOR_3DLIGHT
                                                                              : COLOR_BTNFACE));
        } else {
            ::DrawEdge(dc, &r, EDGE_RAISED,
                       BF_RECT | BF_MIDDLE | BF_ADJUST | (state & DFCS_FLAT ? BF_FLAT : 0));
        }
        // Both branches leave r inside two rings, so {0,0,75,23} comes back as {2,2,73,21} in
        // either look.
        if (state & DFCS_ADJUSTRECT)
            *rect = r;
        return TRUE;
    }
    // Check boxes and radio marks: a square at the left, centred vertically.
    const int side = std::min(rect->right - rect->left, rect->bottom - rect->top);
    // An empty rectangle counts as drawn: the kind is supported, there is just no room for it.
    if (side <= 0)
        return TRUE;
    // For {0,0,13,20} the side is 13 and the top (20 - 13) / 2 = 3, which gives the box
    // {0,3,13,16}.
    RECT box{rect->left, rect->top + (rect->bottom - rect->top - side) / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    // The three radio kinds draw the same complete mark. DFCS_BUTTONCHECK is 0 and cannot be
    // tested as a bit, so it and DFCS_BUTTON3STATE take the other branch.
    if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        DrawRadio(d, box, state);
    } else {
        DrawCheckBox(d, box, state);
    }
    return TRUE;
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) {
    // The leading :: is needed, since a plain DrawEdge would find this member and not the free
    // function.
    return ::DrawEdge(this, rect, edge, flags);
}

BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) {
    return ::DrawFrameControl(this, rect, type, state);
}
