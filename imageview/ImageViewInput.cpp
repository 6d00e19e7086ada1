// CImageView's pointer and keys: the tools get the left button and the keys first; the middle button pans in
// every mode; the wheel scrolls a picture larger than the window and zooms one that fits (Ctrl: always
// zooms).
#include "imageview/ImageView.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QWidget>

namespace {

// Window points are whole pixels, while the tools and the zoom work in QPointF.
QPointF At(CPoint point) {
    return QPointF(point.x, point.y);
}

// A line step of the arrows and the wheel: a tenth of the window, never less than a few pixels.
int LineStep(int extent) {
    // A window 800 wide steps 80 pixels; one 100 wide would step 10 and is raised to 16, so small
    // windows still move visibly.
    return std::max(16, extent / 10);
}

}  // namespace

// Each mouse handler that gets a client point calls this first, so lastPoint and the reported
// picture position are current before a tool acts.
void CImageView::TrackPointer(CPoint point) {
    lastPoint = point;
    // Windows sends one leave message per request, so the flag stops repeated requests and
    // OnMouseLeave clears it for the next entry.
    if (!trackingLeave && m_hWnd)
        trackingLeave = TrackMouseLeave(this);
    bool on = false;
    CPoint at(0, 0);
    if (HasImage()) {
        // The window pixel's centre is converted, not its corner. Floor matters left of and above
        // the picture: -0.3 becomes -1 and counts as outside, where a plain cast would give 0.
        const QPointF p = zoom.transform.ToPicture(QPointF(point.x + 0.5, point.y + 0.5));
        at = CPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
        on = at.x >= 0 && at.y >= 0 && at.x < document.Width() && at.y < document.Height();
    }
    // Nothing is reported while the pointer stays off the picture or within one picture pixel,
    // which at high zoom covers many window pixels.
    if (on == pointerOnPicture && (!on || (at.x == pointerPicture.x && at.y == pointerPicture.y)))
        return;
    pointerOnPicture = on;
    pointerPicture = on ? at : CPoint(0, 0);
    ReportStatus();
}

void CImageView::OnMouseLeave() {
    trackingLeave = false;
    if (!pointerOnPicture)
        return;
    pointerOnPicture = false;
    ReportStatus();
}

void CImageView::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    TrackPointer(point);
    leftDown = true;
    // Capture keeps moves and the button-up coming when the drag leaves the window.
    SetCapture();
    tools.MouseDown(*this, At(point), flags);
}

void CImageView::OnMouseMove(UINT flags, CPoint point) {
    TrackPointer(point);
    // While panning, moves go to the view alone and the active tool sees none of them.
    if (panning) {
        const int dx = point.x - panLast.x;
        const int dy = point.y - panLast.y;
        panLast = point;
        ScrollView(dx, dy);
        return;
    }
    tools.MouseMove(*this, At(point), flags);
}

void CImageView::OnLButtonUp(UINT flags, CPoint point) {
    TrackPointer(point);
    // The flag must be cleared before ReleaseCapture, which calls OnCaptureChanged at once; with
    // leftDown still set, a drag would be ended there and then a second time below. An up whose
    // press was already ended by a capture loss is not passed on either.
    const bool wasDown = leftDown;
    leftDown = false;
    if (GetCapture() == this && !panning)
        ReleaseCapture();
    if (wasDown)
        tools.MouseUp(*this, At(point), flags);
}

// The second press of a double click arrives here in place of OnLButtonDown. leftDown stays false,
// so the button-up that follows does not reach the tools.
void CImageView::OnLButtonDblClk(UINT flags, CPoint point) {
    SetFocus();
    TrackPointer(point);
    tools.DoubleClick(*this, At(point), flags);
}

void CImageView::OnRButtonDown(UINT flags, CPoint point) {
    SetFocus();
    CWnd::OnRButtonDown(flags, point);
}

void CImageView::OnMButtonDown(UINT flags, CPoint point) {
    SetFocus();
    panning = true;
    panLast = point;
    SetCapture();
    if (GetWidget())
        GetWidget()->setCursor(Qt::ClosedHandCursor);
}

void CImageView::OnMButtonUp(UINT flags, CPoint point) {
    EndPan();
}

// Shared by the button-up and the loss of capture. panning is cleared before the capture is
// released, so the nested call through OnCaptureChanged returns at once. The capture stays while
// the left button is still down, since a tool's drag may need it.
void CImageView::EndPan() {
    if (!panning)
        return;
    panning = false;
    if (GetCapture() == this && !leftDown)
        ReleaseCapture();
    if (GetWidget())
        GetWidget()->setCursor(pointerCursor >= 0 ? QCursor(static_cast<Qt::CursorShape>(pointerCursor))
                                                  : QCursor(Qt::ArrowCursor));
}

void CImageView::OnCaptureChanged(CWnd* window) {
    // Setting the capture again while this window holds it, as when the second button goes down,
    // is no loss.
    if (window == this)
        return;
    EndPan();
    // Another window took the mouse in the middle of a tool's drag: the drag ends where the pointer was.
    if (leftDown) {
        leftDown = false;
        if (tools.IsDragging())
            tools.MouseUp(*this, At(lastPoint), 0);
    }
}

// TRUE keeps the default handling from putting another cursor back. A negative pointerCursor means
// no cursor was chosen, and outside the client area the base class decides.
BOOL CImageView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT && GetWidget() && (panning || pointerCursor >= 0)) {
        GetWidget()->setCursor(panning ? Qt::ClosedHandCursor : static_cast<Qt::CursorShape>(pointerCursor));
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CImageView::SetPointerCursor(int cursor) {
    pointerCursor = cursor;
    // During a pan the new shape is only stored; EndPan shows it when the closed hand goes away.
    if (GetWidget() && !panning)
        GetWidget()->setCursor(cursor >= 0 ? QCursor(static_cast<Qt::CursorShape>(cursor))
                                           : QCursor(Qt::ArrowCursor));
}

BOOL CImageView::OnMouseWheel(UINT flags, short delta, CPoint point) {
    // Wheel messages give the pointer in screen coordinates, unlike the button and move messages.
    ScreenToClient(&point);
    if (!HasImage())
        return TRUE;
    // Fine wheels send less than 120 at a time, so the rest is carried over: three deltas of 50
    // give 0, 0 and 1 notch and leave 30. Division truncates toward zero, so -150 gives -1 and
    // leaves -30.
    wheelRemainder += delta;
    const int notches = wheelRemainder / 120;
    wheelRemainder -= notches * 120;
    if (notches == 0)
        return TRUE;
    const bool wider = zoom.MaxScrollX() > 0;
    const bool taller = zoom.MaxScrollY() > 0;
    // Shift scrolls sideways when the picture is wider than the window, and a picture that is only
    // wider scrolls sideways without it. Shift over a picture that is only taller does nothing.
    if (!(flags & MK_CONTROL) && (wider || taller)) {
        // Away from the user shows what lies above (or to the left): the picture moves down (right).
        if (((flags & MK_SHIFT) && wider) || !taller)
            ScrollView(notches * LineStep(zoom.ClientWidth()), 0);
        else if (!(flags & MK_SHIFT))
            ScrollView(0, notches * LineStep(zoom.ClientHeight()));
        return TRUE;
    }
    // The levels are walked first and the zoom is requested once, so three notches climb three
    // levels in a single change. The pointer's place goes along, where the zoom keys give the
    // window's centre.
    double factor = zoom.Factor();
    for (int i = 0; i < std::abs(notches); ++i)
        factor = notches > 0 ? CViewZoom::LevelAbove(factor) : CViewZoom::LevelBelow(factor);
    RequestZoom(factor, At(point));
    return TRUE;
}

void CImageView::OnMouseHWheel(UINT flags, short delta, CPoint point) {
    if (!HasImage())
        return;
    ScrollView(-delta / 120 * LineStep(zoom.ClientWidth()), 0);
}

void CImageView::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // A key the tool takes never scrolls the view.
    if (tools.KeyDown(*this, vk))
        return;
    const int stepX = LineStep(zoom.ClientWidth());
    const int stepY = LineStep(zoom.ClientHeight());
    // A page leaves a tenth of the window in sight as overlap: 600 high gives 540. In a very low
    // window the line step is larger and is used instead.
    const int pageY = std::max(stepY, zoom.ClientHeight() * 9 / 10);
    switch (vk) {
        case VK_LEFT:
            // ScrollView moves the picture, not the window over it, so positive values show what
            // lies to the left or above.
            ScrollView(stepX, 0);
            return;
        case VK_RIGHT:
            ScrollView(-stepX, 0);
            return;
        case VK_UP:
            ScrollView(0, stepY);
            return;
        case VK_DOWN:
            ScrollView(0, -stepY);
            return;
        case VK_PRIOR:
            ScrollView(0, pageY);
            return;
        case VK_NEXT:
            ScrollView(0, -pageY);
            return;
        case VK_HOME:
            // Moving the picture by the whole current offset brings both offsets to 0.
            ScrollView(zoom.ScrollX(), zoom.ScrollY());
            return;
        case VK_END:
            // The distance is negative or zero: at offset 100 of 300 the picture moves by -200 and
            // the offset becomes 300.
            ScrollView(zoom.ScrollX() - zoom.MaxScrollX(), zoom.ScrollY() - zoom.MaxScrollY());
            return;
        default:
            break;
    }
    CWnd::OnKeyDown(vk, repeat, flags);
}

// The zoom keys come as characters, so '+' works from the main keys and the keypad on every layout.
void CImageView::OnChar(UINT ch, UINT repeat, UINT flags) {
    // A negative GetKeyState means the key is held; combinations with Ctrl or Alt are left to the
    // base class.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || !HasImage()) {
        CWnd::OnChar(ch, repeat, flags);
        return;
    }
    switch (ch) {
        case '+':
        case '=':
            RequestZoom(CViewZoom::LevelAbove(zoom.Factor()), zoom.ClientCentre());
            return;
        case '-':
            RequestZoom(CViewZoom::LevelBelow(zoom.Factor()), zoom.ClientCentre());
            return;
        case '0':
            SetZoomPreset1();
            return;
        case '1':
            SetZoomPreset2();
            return;
        default:
            break;
    }
    CWnd::OnChar(ch, repeat, flags);
}

void CImageView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    SCROLLINFO info;
    // The position in the scroll message has only 16 bits, so the full track position is asked for
    // and the message's value serves as the fallback.
    const int track = GetScrollInfo(SB_HORZ, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(pos);
    const int x = zoom.ScrollX();
    const int step = LineStep(zoom.ClientWidth());
    const int page = std::max(step, zoom.ClientWidth() * 9 / 10);
    switch (code) {
        case SB_LINELEFT:
            ScrollView(step, 0);
            break;
        case SB_LINERIGHT:
            ScrollView(-step, 0);
            break;
        case SB_PAGELEFT:
            ScrollView(page, 0);
            break;
        case SB_PAGERIGHT:
            ScrollView(-page, 0);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb gives an absolute offset and ScrollView takes a distance: from 100 to a
            // thumb at 250 the picture moves by -150.
            ScrollView(x - track, 0);
            break;
        case SB_LEFT:
            ScrollView(x, 0);
            break;
        case SB_RIGHT:
            ScrollView(x - zoom.MaxScrollX(), 0);
            break;
        default:
            break;
    }
}

// The vertical twin of OnHScroll, with the same signs: positive distances move the picture down
// and show what lies above.
void CImageView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    SCROLLINFO info;
    const int track = GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS) ? info.nTrackPos : static_cast<int>(pos);
    const int y = zoom.ScrollY();
    const int step = LineStep(zoom.ClientHeight());
    const int page = std::max(step, zoom.ClientHeight() * 9 / 10);
    switch (code) {
        case SB_LINEUP:
            ScrollView(0, step);
            break;
        case SB_LINEDOWN:
            ScrollView(0, -step);
            break;
        case SB_PAGEUP:
            ScrollView(0, page);
            break;
        case SB_PAGEDOWN:
            ScrollView(0, -page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollView(0, y - track);
            break;
        case SB_TOP:
            ScrollView(0, y);
            break;
        case SB_BOTTOM:
            ScrollView(0, y - zoom.MaxScrollY());
            break;
        default:
            break;
    }
}
