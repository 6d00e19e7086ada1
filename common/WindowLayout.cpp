// Window geometry and placement over the layer's windows and monitors.
#include "common/WindowLayout.h"

#include "common/Numbers.h"

#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/LayeredWindows.h"
#include "platform/window/Monitors.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out rectangles from anchors and a flow cursor, and moves, measures and raises windows
// through the window layer. Each function that takes a window passes it through Alive before
// touching it, so a null pointer or an object without a window ends in an early return;
// GetWindowScreenRect gives null a meaning of its own first. Placement reads the work area of the
// nearest monitor, then pulls the window in from the right and bottom, and last from the left and
// top. Only CFlowLayout keeps state between calls: its cursor advances with each item, so items
// must be placed in display order.
bool Alive(const CWnd* window) {
    return window && IsWindow(const_cast<CWnd*>(window));
}

// The nearest monitor is taken, so a point off every screen still finds a work area. On failure
// `work` is left unset and callers must not read it.
bool WorkAreaNear(POINT point, RECT& work) {
    MONITORINFO info;
    if (!GetMonitorInfo(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
        return false;
    work = info.rcWork;
    return true;
}

}  // namespace

RECT CLayoutAnchor::GetRect(int parentWidth, int parentHeight) const {
    RECT r;
    r.left = (leftMode == 0 || leftMode == 1) ? left : parentWidth + left;
    r.top = (topMode == 0 || topMode == 1) ? top : parentHeight + top;
    // Size mode adds to the resolved left or top, so those two must be worked out first. With a
    // parent 400 wide, left -100 in mode 2 gives 300, and right 80 in mode 1 then gives 380.
    r.right = rightMode == 0 ? right : rightMode == 1 ? r.left + right : parentWidth + right;
    r.bottom = bottomMode == 0 ? bottom : bottomMode == 1 ? r.top + bottom : parentHeight + bottom;
    return r;
}

CFlowLayout::CFlowLayout(int startX, int startY, int gapX, int gapY, int columnLength, int rowLength,
                         bool forward)
    : forward(forward),
      startX(startX),
      startY(startY),
      gapX(gapX),
      gapY(gapY),
      columnLength(columnLength),
      rowLength(rowLength),
      curX(startX),
      curY(startY) {}

RECT CFlowLayout::PlaceNext(int width, int height) {
    // This growing-right-and-down rectangle is also the result when neither line length is
    // positive, whatever the direction. Backwards, the cursor marks the item's right edge
    // (columns) or bottom edge (rows) instead.
    RECT r{curX, curY, curX + width, curY + height};
    if (!forward) {
        if (columnLength > 0)
            r = {curX - width, curY, curX, curY + height};
        else if (rowLength > 0)
            r = {curX, curY - height, curX + width, curY};
    }
    // Columns win when both lengths are positive. The widest item sets the step to the next
    // column: from x 10 with gap 5 and two items per column, widths 40 and 60 put the next column
    // at 10 + 60 + 5 = 75.
    if (columnLength > 0) {
        lineExtent = std::max(lineExtent, width);
        if (++itemIndex >= columnLength) {
            curY = startY;
            curX += forward ? lineExtent + gapX : -(lineExtent + gapX);
            lineExtent = 0;
            itemIndex = 0;
            ++lineIndex;
        } else {
            curY += height + gapY;
        }
    } else if (rowLength > 0) {
        // The extent takes in the current item before the wrap test, so the last item of a row
        // still counts towards the row's height.
        lineExtent = std::max(lineExtent, height);
        if (++itemIndex >= rowLength) {
            curX = startX;
            curY += forward ? lineExtent + gapY : -(lineExtent + gapY);
            lineExtent = 0;
            itemIndex = 0;
            ++lineIndex;
        } else {
            curX += width + gapX;
        }
    }
    return r;
}

bool MoveWindowOntoMonitor(CWnd* window, int x, int y) {
    if (!Alive(window))
        return false;
    RECT work;
    if (!WorkAreaNear({x, y}, work))
        return false;
    RECT rect;
    window->GetWindowRect(&rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // With a work area ending at 1920, a window 800 wide asked for at 1500 goes to 1119 and ends
    // at 1919.
    if (x + width > work.right)
        x = work.right - width - 1;
    if (y + height > work.bottom)
        y = work.bottom - height - 1;
    x = std::max<int>(x, work.left);
    y = std::max<int>(y, work.top);
    window->MoveWindow(x, y, width, height, TRUE);
    return true;
}

bool RestoreWindowRect(CWnd* window, int x, int y, int width, int height, bool maximize) {
    if (!Alive(window))
        return false;
    RECT bounds;
    if (maximize) {
        // The saved rectangle only selects the monitor and the corner here. The move must come
        // before SW_MAXIMIZE, because a window maximises on the monitor it stands on.
        const RECT stored{x, y, x + width, y + height};
        MONITORINFO info;
        if (!GetMonitorInfo(MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST), &info))
            return false;
        bounds = info.rcWork;
        RECT present;
        window->GetWindowRect(&present);
        width = present.right - present.left;
        height = present.bottom - present.top;
    } else {
        RECT first;
        RECT last;
        // The right and bottom edges are exclusive, so the last pixel is tested: a window 1920
        // wide at 0 ends on pixel 1919 and stays with the first monitor. Joining both work areas
        // lets a window that spans two monitors keep its place.
        if (!WorkAreaNear({x, y}, first) || !WorkAreaNear({x + width - 1, y + height - 1}, last))
            return false;
        bounds = {std::min(first.left, last.left), std::min(first.top, last.top),
                  std::max(first.right, last.right), std::max(first.bottom, last.bottom)};
    }
    // Unlike MoveWindowOntoMonitor, this leaves no spare pixel, so a window saved flush with the
    // edge comes back to the same spot.
    if (x + width > bounds.right)
        x = bounds.right - width;
    if (y + height > bounds.bottom)
        y = bounds.bottom - height;
    x = std::max<int>(x, bounds.left);
    y = std::max<int>(y, bounds.top);
    window->MoveWindow(x, y, width, height, TRUE);
    if (maximize)
        window->ShowWindow(SW_MAXIMIZE);
    return true;
}

bool GetWindowPlacementInfo(CWnd* window, POINT& position, SIZE& size, bool& maximized) {
    // The results are cleared before the check, so a caller that ignores false still reads zeros.
    position = {0, 0};
    size = {0, 0};
    maximized = false;
    if (!Alive(window))
        return false;
    maximized = window->IsZoomed() != FALSE;
    RECT rect;
    window->GetWindowRect(&rect);
    position = {rect.left, rect.top};
    size = {rect.right - rect.left, rect.bottom - rect.top};
    // Only the position is replaced; the size stays that of the maximised window rectangle, frame
    // included.
    if (maximized) {
        MONITORINFO info;
        if (GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
            position = {info.rcWork.left, info.rcWork.top};
        else
            position = {rect.left + 4, rect.top + 4};
    }
    return true;
}

SIZE GetMaximizedOverhang(CWnd* window) {
    if (!Alive(window) || !window->IsZoomed())
        return {0, 0};
    RECT rect;
    window->GetWindowRect(&rect);
    MONITORINFO info;
    if (!GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return {4, 4};
    // A maximised window at (-8, -8) on a work area starting at (0, 0) gives (8, 8).
    return {info.rcWork.left - rect.left, info.rcWork.top - rect.top};
}

RECT GetWindowScreenRect(CWnd* window) {
    // Null is handled before Alive because it stands for the whole screen, while an object without
    // a window gives an empty rectangle.
    if (!window) {
        if (GetSystemMetrics(SM_CMONITORS) >= 2) {
            // The virtual screen's origin is negative when a monitor lies left of or above the
            // primary one, so it can't be taken as 0.
            const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
            const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
            return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        }
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    if (!Alive(window))
        return {0, 0, 0, 0};
    RECT rect;
    window->GetWindowRect(&rect);
    const SIZE overhang = GetMaximizedOverhang(window);
    // The overhang measured at the top left corner is taken off the far edges too, as if the frame
    // were equally thick all round. It is (0, 0) for a window that isn't maximised.
    return {rect.left + overhang.cx, rect.top + overhang.cy, rect.right - overhang.cx,
            rect.bottom - overhang.cy};
}

bool FitWindowToMonitor(CWnd* window) {
    if (!Alive(window))
        return false;
    // The primary screen's size is the fallback when the monitor cannot be read, so this still
    // succeeds.
    RECT target{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        target = info.rcMonitor;
    window->SetWindowPos(nullptr, target.left, target.top, target.right - target.left,
                         target.bottom - target.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    return true;
}

void SetTopmost(CWnd* window, bool on) {
    if (!Alive(window))
        return;
    // The position and size zeros are ignored because of the two flags; only the z-order band
    // changes.
    window->SetWindowPos(on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void ForceForegroundWindow(CWnd* window) {
    if (!Alive(window))
        return;
    window->SetForegroundWindow();
    window->ShowWindow(SW_SHOW);
}

int GetWindowWidth(CWnd* window) {
    if (!Alive(window))
        return 0;
    RECT rect;
    window->GetWindowRect(&rect);
    return rect.right - rect.left;
}

int GetWindowHeight(CWnd* window) {
    if (!Alive(window))
        return 0;
    RECT rect;
    window->GetWindowRect(&rect);
    return rect.bottom - rect.top;
}

RECT NormalizeRect(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

POINT NegatePoint(int x, int y) {
    return {-x, -y};
}

bool IsZeroPoint(int x, int y) {
    return x == 0 && y == 0;
}

std::int64_t RoundedDistance(int x1, int y1, int x2, int y2) {
    return Round(PointDistance(x1, y1, x2, y2));
}

void SetCursorFromResource(UINT id) {
    if (HCURSOR cursor = LoadCursor(AfxGetInstanceHandle(), id))
        SetCursor(cursor);
}

void PostInitDialog(CWnd* window, int opacityPercent) {
    if (!Alive(window))
        return;
    // Opacity belongs to the top-level window, so calling this for a child page fades the whole
    // dialog around it.
    CWnd* top = window->GetTopLevelParent();
    if (!top)
        return;
    BYTE alpha = 255;
    // 90 gives 229.5, rounded to 230; 10 is raised to 20 and gives 51.
    if (opacityPercent > 0 && opacityPercent < 100)
        alpha = static_cast<BYTE>(std::lround(std::max(opacityPercent, 20) * 255.0 / 100.0));
    // The layered style has to be set before the attributes, which fail on a window without it.
    // Opaque dialogs get the style as well, with alpha 255.
    top->ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(top, 0, alpha, LWA_ALPHA);
}
