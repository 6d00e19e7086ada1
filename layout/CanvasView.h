// The view plumbing the layout canvases share: their scroll bars, a scroll step along one axis and the
// texture behind the page. The arithmetic of each canvas stays its own (combine::ScrollAxis, paper::).
#pragma once

#include "layout/CombineLayout.h"
#include "platform/window/Wnd.h"

namespace Gdiplus {
class Graphics;
}

namespace canvas {

// The axis along `bar` (SB_HORZ or SB_VERT) of the window's client area, 0 long without a window.
combine::ScrollAxis AxisAlong(const CWnd& window, int bar, int zoom, int picture);
// Shows the bar with its range, page and position, or hides it.
void ApplyScrollBar(CWnd& window, int bar, const combine::ScrollBarSettings& settings);
// Both bars of a canvas scrolled along two combine::ScrollAxis; nothing without a window.
void ApplyScrollBars(CWnd& window, const combine::ScrollAxis& x, int scrollX, const combine::ScrollAxis& y,
                     int scrollY);
// A scroll-bar code applied along the axis when its bar is needed, else the position clamped.
int StepScroll(const combine::ScrollAxis& axis, int position, int code, int trackPosition, int lines);
// Takes `next` as the position along `bar`; with a window the thumb follows and the canvas repaints.
// False when the position did not change.
bool MoveScroll(CWnd& window, int bar, int& position, int next);

// Whether `index` names a loaded texture other than `current`.
bool IsOtherTexture(int index, int current);
// Fills the window's client rectangle with texture `index` (nothing when no texture loaded).
void FillTexture(Gdiplus::Graphics& g, int index, const RECT& client);

}  // namespace canvas
