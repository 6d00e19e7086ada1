// Window geometry: anchored rectangles, a flow-layout cursor, placement on the monitors' work areas, saved
// placements, full-monitor windows, the topmost band, and small point and rectangle helpers. Every function
// accepts a null window and then does nothing (getters give 0 or empty results, actions false).
#pragma once

#include "platform/window/Wnd.h"

#include <cstdint>

// A rectangle resolved against a parent's client size. Modes of left/top: 0 or 1 a coordinate, else an offset
// from the parent's right/bottom edge. Modes of right/bottom: 0 a coordinate, 1 a size added to the resolved
// left/top, else an offset from the parent's right/bottom edge.
struct CLayoutAnchor {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int leftMode = 0;
    int topMode = 0;
    int rightMode = 0;
    int bottomMode = 0;

    RECT GetRect(int parentWidth, int parentHeight) const;
};

// Places items in columns (columnLength > 0) or rows (rowLength > 0), wrapping after that many items.
// Backwards (forward false), columns grow leftwards and rows upwards from the cursor.
struct CFlowLayout {
    CFlowLayout(int startX, int startY, int gapX, int gapY, int columnLength, int rowLength, bool forward);
    // The next item's rectangle; then the cursor advances. Without a positive line length the item sits at
    // the cursor (growing right and down) and the cursor stays.
    RECT PlaceNext(int width, int height);
    POINT GetPosition() const { return {curX, curY}; }

    bool forward;
    int startX;
    int startY;
    int gapX;
    int gapY;
    int columnLength;
    int rowLength;
    int itemIndex = 0;  // in the current line
    int lineIndex = 0;
    int curX;
    int curY;
    int lineExtent = 0;  // the widest (columns) or tallest (rows) item of the current line
};

// Moves the window (same size) to (x, y), pulled back inside the work area of the monitor nearest the point:
// past the right or bottom edge it ends one pixel inside it; then the left and top edges win, so a window
// larger than the work area keeps its caption on screen. False when the monitor cannot be read.
bool MoveWindowOntoMonitor(CWnd* window, int x, int y);
// Moves the window to a saved rectangle kept inside the work areas (left and top edges win), maximised after
// when `maximize` (then the window keeps its present size). False when the monitor cannot be read.
bool RestoreWindowRect(CWnd* window, int x, int y, int width, int height, bool maximize);
// The window rectangle's corner and size and the maximised state; a maximised window reports its monitor's
// work-area origin (or its corner moved by (4, 4) when the monitor cannot be read). False for a null window.
bool GetWindowPlacementInfo(CWnd* window, POINT& position, SIZE& size, bool& maximized);
// How far a maximised window's frame reaches past its work area's corner ((4, 4) when the monitor cannot be
// read); (0, 0) for a window that is not maximised.
SIZE GetMaximizedOverhang(CWnd* window);
// The window rectangle less the maximised overhang on each side; for a null window the virtual screen (with
// two or more monitors) or the primary screen.
RECT GetWindowScreenRect(CWnd* window);
// Covers the whole monitor nearest the window (not only its work area) and shows it.
bool FitWindowToMonitor(CWnd* window);
void SetTopmost(CWnd* window, bool on);
// Makes the window the foreground window and shows it. All windows of the program live on one thread, so
// there is no other thread's input to attach to.
void ForceForegroundWindow(CWnd* window);
int GetWindowWidth(CWnd* window);
int GetWindowHeight(CWnd* window);

RECT NormalizeRect(int x1, int y1, int x2, int y2);
POINT NegatePoint(int x, int y);
bool IsZeroPoint(int x, int y);
// The distance between the points, rounded half up.
std::int64_t RoundedDistance(int x1, int y1, int x2, int y2);

// Whether the clipboard holds data of the format (CF_ number or a registered one); false when it cannot be
// opened. Defined beside the layer's clipboard (ClipboardFormat.cpp).
bool ClipboardHasFormat(UINT format);
// Makes the program's cursor resource `id` the current cursor; nothing when there is no such cursor.
void SetCursorFromResource(UINT id);

// The end of every dialog's initialisation: the dialog shows at `opacityPercent` % opacity (90 for the tool
// dialogs, so the picture shows through; 65 for the picture-information panel). Values of 100 and more, or 0
// and less, leave it opaque; values below 20 give 20, so a dialog never vanishes.
void PostInitDialog(CWnd* window, int opacityPercent);
