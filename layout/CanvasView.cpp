// Scroll bars, scroll steps and the background texture of the layout canvases.
#include "layout/CanvasView.h"

#include "controls/TextureBrushes.h"
#include "platform/draw/Gdiplus.h"
#include "platform/window/Messages.h"

namespace canvas {

// Connects the scroll arithmetic of combine::ScrollAxis with a window's scroll bars, and fills the
// background from the shared textures. AxisAlong measures the client area for an axis, StepScroll
// turns a scroll-bar code into a new position, and MoveScroll stores it and repaints. The position
// itself stays with the calling canvas.
combine::ScrollAxis AxisAlong(const CWnd& window, int bar, int zoom, int picture) {
    RECT client{};
    if (window.m_hWnd)
        window.GetClientRect(&client);
    return combine::ScrollAxis{int(bar == SB_HORZ ? client.right : client.bottom), zoom, picture};
}

// The window must exist: ApplyScrollBars checks that before it calls here.
void ApplyScrollBar(CWnd& window, int bar, const combine::ScrollBarSettings& settings) {
    if (!settings.shown) {
        window.ShowScrollBar(bar, FALSE);
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = settings.minimum;
    info.nMax = settings.maximum;
    info.nPage = UINT(settings.page);
    info.nPos = settings.position;
    window.ShowScrollBar(bar, TRUE);
    window.SetScrollInfo(bar, &info, TRUE);
}

void ApplyScrollBars(CWnd& window, const combine::ScrollAxis& x, int scrollX, const combine::ScrollAxis& y,
                     int scrollY) {
    if (!window.m_hWnd)
        return;
    ApplyScrollBar(window, SB_HORZ, combine::GetScrollBarSettings(x, scrollX));
    ApplyScrollBar(window, SB_VERT, combine::GetScrollBarSettings(y, scrollY));
}

// Without a bar the code is ignored, but the position is still clamped, so one left over from a
// larger picture is corrected.
int StepScroll(const combine::ScrollAxis& axis, int position, int code, int trackPosition, int lines) {
    return axis.NeedsBar() ? axis.Scroll(position, code, trackPosition, lines) : axis.Clamp(position);
}

bool MoveScroll(CWnd& window, int bar, int& position, int next) {
    // An unchanged position skips the repaint, as when a step is made at the end of the range.
    if (next == position)
        return false;
    position = next;
    if (window.m_hWnd) {
        window.SetScrollPos(bar, position, TRUE);
        window.Invalidate(FALSE);
    }
    return true;
}

bool IsOtherTexture(int index, int current) {
    CTextureBrushes* textures = CTextureBrushes::GetInstance(true);
    return textures && index >= 0 && index < textures->GetCount() && index != current;
}

void FillTexture(Gdiplus::Graphics& g, int index, const RECT& client) {
    // A missing texture list or brush leaves the surface as it was.
    if (CTextureBrushes* textures = CTextureBrushes::GetInstance(true))
        if (Gdiplus::TextureBrush* brush = textures->GetBrush(index))
            g.FillRectangle(brush, 0, 0, int(client.right), int(client.bottom));
}

}  // namespace canvas
