// CSeparatorStatic: the line, the caption rectangle cut out of it, and the caption, turned where needed.
#include "controls/SeparatorStatic.h"

#include "controls/RotatedMemDC.h"

#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Paint.h"

#include <string>

namespace {
// Paints in layers: the background, the two-pixel line, a background-coloured rectangle that cuts
// the caption's place out of the line, then the caption. OnPaint takes the direction from the
// client size and the reading angle from the text's first character. DrawCaption writes both kinds
// of caption, straight onto the window or into a CRotatedMemDC that turns the result. The state
// setters draw nothing themselves; they invalidate the control and leave the work to OnPaint.
enum class Align { Left, Centre, Right };

Align AlignmentOf(DWORD style) {
    // The alignment types are values in the low bits of the style, not separate flags, so they are
    // masked out before comparing.
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return Align::Centre;
        case SS_RIGHT:
            return Align::Right;
        default:
            return Align::Left;
    }
}

// `emboss` is in the coordinates of `dc`, so a caller with a turned context must turn the offset
// first. Text colour and background mode are put back before returning.
void DrawCaption(CDC* dc, const std::string& text, RECT rect, bool disabled, POINT emboss) {
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour;
    if (disabled) {
        // The highlight copy goes first, so the shadow-coloured text drawn at the true position
        // covers it where they overlap.
        oldColour = dc->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        RECT moved = rect;
        OffsetRect(&moved, emboss.x, emboss.y);
        dc->DrawText(text, &moved, format);
        dc->SetTextColor(GetSysColor(COLOR_3DSHADOW));
    } else {
        oldColour = dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    }
    dc->DrawText(text, &rect, format);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
}  // namespace

void CSeparatorStatic::SetSunken(bool on) {
    sunken = on;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CSeparatorStatic::OnEnable(BOOL enable) {
    // Only this control's own painting may show the new state.
    SetRedraw(FALSE);
    CStatic::OnEnable(enable);
    SetRedraw(TRUE);
    // Turning redraw back on does not repaint by itself, so the new state would stay unseen
    // without this.
    Invalidate(TRUE);
}

void CSeparatorStatic::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    CFont* font = GetFont();
    CGdiObject* oldFont = font ? static_cast<CGdiObject*>(dc.SelectObject(font))
                               : dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    // FillSolidRect changes the context's background colour, so the old one is kept for the end.
    const COLORREF oldBk = dc.GetBkColor();

    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    // A square control counts as vertical.
    const bool horizontal = w > h;
    const RECT line = horizontal ? RECT{r.left, r.top + h / 2, r.right, r.top + h / 2 + 2}
                                 : RECT{r.left + w / 2, r.top, r.left + w / 2 + 2, r.bottom};
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    dc.Draw3dRect(&line, sunken ? shadow : light, sunken ? light : shadow);

    std::string text = GetWindowText();
    if (!text.empty()) {
        int angle = 0;
        if (text[0] == '~') {
            text.erase(0, 1);
            if (!horizontal)
                angle = 270;
        } else if (!horizontal) {
            angle = 90;
        }
        const Align align = AlignmentOf(GetStyle());
        if (align != Align::Left)
            text = kSpacing + text;
        if (align != Align::Right)
            text += kSpacing;
        // Measured with the spacing included, so the cut-out leaves a gap between line and
        // letters.
        const CSize size = dc.GetTextExtent(text);
        const int tw = size.cx;
        const int th = size.cy;
        RECT c{};
        if (angle == 0) {
            // With the line at 10 and a text height of 16, the top is 10 - 8 - 2 = 0.
            c.top = line.top - th / 2 - 2;
            c.bottom = c.top + th;
            c.left = align == Align::Left     ? line.left
                     : align == Align::Centre ? line.left + (line.right - line.left - tw) / 2
                                              : line.right - tw;
            c.right = c.left + tw;
        } else {
            c.left = angle == 90 ? line.left - th / 2 - 1 : line.left - th / 2 + 1;
            c.right = c.left + th;
            // Text at 90 starts at the bottom and text at 270 at the top. So the top end is right
            // for right-aligned text at 90 and for left-aligned text at 270.
            const bool fromTop = (angle == 90) == (align == Align::Right);
            if (align == Align::Centre)
                c.top = line.top + (line.bottom - line.top - tw) / 2;
            else
                c.top = fromTop ? line.top : line.bottom - tw;
            c.bottom = c.top + tw;
        }
        c.bottom += 1;
        if (align == Align::Right)
            c.left -= 1;
        dc.FillSolidRect(&c, GetSysColor(COLOR_BTNFACE));
        const bool disabled = !IsWindowEnabled();
        if (angle == 0) {
            DrawCaption(&dc, text, c, disabled, kEmbossOffset);
        } else {
            // Must follow the fill above, since flag 1 copies what the target shows. The caption
            // reaches the window when `turned` is destroyed at the end of this block.
            CRotatedMemDC turned(&dc, c, angle, 1);
            if (turned.IsValid()) {
                CDC* target = turned.GetDC();
                CGdiObject* oldTurnedFont = font ? static_cast<CGdiObject*>(target->SelectObject(font))
                                                 : target->SelectObject(GetStockObject(DEFAULT_GUI_FONT));
                // On screen the highlight has to fall one pixel right and down: (1, 1) becomes
                // (-1, 1) at 90 and (1, -1) at 270.
                DrawCaption(target, text, turned.GetDrawRect(), disabled,
                            turned.TurnOffset(kEmbossOffset.x, kEmbossOffset.y));
                target->SelectObject(oldTurnedFont);
            }
        }
    }
    dc.SetBkColor(oldBk);
    dc.SelectObject(oldFont);
}
