// CSplitterBar: the drag with its XOR outline, the pane minimums and the one event.
#include "controls/SplitterBar.h"

#include "common/Text.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/OverlayDC.h"
#include "platform/window/Paint.h"

// Lets the user drag a bar between two panes while just an outline moves; the bar itself is not
// moved here. A press stores the screen point and takes focus and capture, each move erases the
// outline, recomputes the limited offset and draws it again, and the release ends the drag and
// reports an offset other than 0. Escape, lost focus or lost capture end the drag without an
// event. The class is registered here so that Create can use it.
CSplitterBar::CSplitterBar() {
    RegisterWindowClass();
}

CSplitterBar::~CSplitterBar() {
    if (m_hWnd)
        DestroyWindow();
}

bool CSplitterBar::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = GetSysColor(COLOR_BTNFACE);
    info.hasBackground = true;
    // The leading colons pick the platform's function; the member of the same name would hide it.
    return ::RegisterWindowClass(info);
}

BOOL CSplitterBar::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

void CSplitterBar::SetLayout(bool isVertical, int before, int after) {
    vertical = isVertical;
    minBefore = before;
    minAfter = after;
}

CWnd* CSplitterBar::Reference() const {
    return referenceWindow ? referenceWindow : GetParent();
}

bool CSplitterBar::ComputeOffset(POINT p) {
    CWnd* reference = Reference();
    if (!reference)
        return false;
    RECT bar;
    GetWindowRect(&bar);
    RECT area;
    reference->GetClientRect(&area);
    reference->ClientToScreen(&area);
    int before, after, delta;
    if (vertical) {
        // The bar stays in place during a drag, so both distances are those from the start of the
        // drag and delta is the whole way from the press, not a step since the last move.
        before = bar.left - area.left;
        after = area.right - bar.right;
        delta = p.x - pressPoint.x;
    } else {
        before = bar.top - area.top;
        after = area.bottom - bar.bottom;
        delta = p.y - pressPoint.y;
    }
    // Limits the move to what the shrinking pane can give. With after = 100, minAfter = 60 and
    // delta = 50, 50 would remain, so delta becomes 40. A pane that is already below its minimum
    // is not used as a limit.
    if (after >= minAfter && after - delta < minAfter)
        delta = after - minAfter;
    else if (before >= minBefore && before + delta < minBefore)
        delta = minBefore - before;
    const int previous = offset;
    // A distance that leaves either pane too small is dropped and the last accepted offset stays.
    // With after = 50 and minAfter = 60, a delta of -5 is refused, while -20 passes if the other
    // pane has room.
    if (after - delta >= minAfter && before + delta >= minBefore)
        offset = delta;
    return offset != previous;
}

void CSplitterBar::DrawBar() {
    CWnd* reference = Reference();
    if (!reference)
        return;
    RECT rect;
    GetWindowRect(&rect);
    reference->ScreenToClient(&rect);
    if (vertical)
        OffsetRect(&rect, offset, 0);
    else
        OffsetRect(&rect, 0, offset);
    // Drawn over the panes, which cover the reference window's own image.
    COverlayDC dc(reference);
    if (!dc.IsValid())
        return;
    CBrush brush(GetSysColor(COLOR_BTNFACE));
    CBrush* old = dc.SelectObject(&brush);
    // Inverting twice restores the pixels, so the same call draws and erases. The offset must not
    // change between the two calls, or a stale outline stays behind.
    dc.PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    dc.SelectObject(old);
}

void CSplitterBar::EndDrag() {
    if (!dragging)
        return;
    // Erases the outline at its last offset. The offset itself is kept for OnLButtonUp to report.
    DrawBar();
    COverlayDC::Clear(Reference());
    // Cleared first: releasing the capture reports its loss here again.
    dragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
}

void CSplitterBar::OnLButtonDown(UINT flags, CPoint point) {
    if (!dragging) {
        POINT screen = point;
        ClientToScreen(&screen);
        pressPoint = screen;
        dragging = true;
        offset = 0;
        DrawBar();
        SetFocus();
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, point);
}

void CSplitterBar::OnMouseMove(UINT flags, CPoint point) {
    if (dragging) {
        POINT screen = point;
        ClientToScreen(&screen);
        DrawBar();
        ComputeOffset(screen);
        DrawBar();
    }
    CWnd::OnMouseMove(flags, point);
}

void CSplitterBar::OnLButtonUp(UINT flags, CPoint point) {
    // After a cancelled drag the flag is already clear, so the later release reports nothing.
    if (dragging) {
        EndDrag();
        if (listener && offset != 0)
            listener->OnEvent(this, kMovedEvent, IntToString(offset));
    }
    CWnd::OnLButtonUp(flags, point);
}

void CSplitterBar::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    EndDrag();
}

// Another window taking the capture ends the drag as losing the focus does, without an event.
void CSplitterBar::OnCaptureChanged(CWnd* window) {
    CWnd::OnCaptureChanged(window);
    if (window != this)
        EndDrag();
}

BOOL CSplitterBar::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        EndDrag();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

BOOL CSplitterBar::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    ::SetCursor(LoadCursor(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
    // TRUE ends the cursor handling here, so the arrow of the window class does not replace the
    // sizing cursor.
    return TRUE;
}

void CSplitterBar::OnPaint() {
    // Constructing the paint DC marks the window as painted; without it the paint message would
    // keep coming. The class background gives the bar its face.
    CPaintDC dc(this);
}
