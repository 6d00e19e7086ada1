// CWnd: geometry, showing, enabling, styles, text, font, focus and activation.
#include "platform/window/Wnd.h"

#include "platform/window/Application.h"
#include "platform/window/Controls.h"
#include "platform/window/DragDrop.h"
#include "platform/window/Monitors.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowSystem.h"

#include "platform/draw/FontEngine.h"
#include "platform/draw/Gdi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

using layer::WindowSystem;

namespace {

// The right and bottom edges are exclusive, so they are x plus width and y plus height; QRect's
// own right() and bottom() are one less. A QRect at 10,20 of 100 by 50 becomes {10, 20, 110, 70}.
RECT ToRECT(const QRect& r) {
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Raises a window; platforms without stacking (the offscreen one of tests) are left alone.
void Raise(QWidget* w) {
    // Worked out once, on the first call, and kept for the process.
    static const bool stacking = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                 QGuiApplication::platformName() != QLatin1String("minimal");
    // A child widget is raised on every platform, since the order among siblings is kept by Qt
    // itself.
    if (stacking || !w->isWindow())
        w->raise();
}

// Activation is immediate on the platform; Qt's request may be answered later, so the layer settles it now.
void Activate(QWidget* top) {
    if (!top || !top->isVisible())
        return;
    top->activateWindow();
    // Makes Qt's own record of the active window change at once, so that GetActiveWindow and
    // GetFocus, which read it, already give the new answer when the caller goes on.
    if (!top->isActiveWindow())
        QApplication::setActiveWindow(top);
}

// A top-level window gets its frame with its first show. Until then it is expected to get the frame its owner
// has, or the main window's: the platform knows a window's frame from its creation, and callers size windows
// from GetWindowRect before they show them. Empty when the window has its real frame or none is known.
QSize ExpectedFrame(const CWnd* window, CWnd* alternateOwner = nullptr) {
    const QWidget* w = window->GetWidget();
    if (!w || !w->isWindow() || w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint) ||
        (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
        return QSize(0, 0);
    // The sizes differ only once a real frame has been measured, and nothing needs to be guessed
    // then.
    if (w->frameGeometry().size() != w->geometry().size())
        return QSize(0, 0);
    auto frameOf = [w](const QWidget* m) {
        // "No frame" is QSize(0, 0) throughout, because the callers test isNull(), which holds
        // only when both sides are zero; a default QSize is -1 by -1 and would pass for a frame.
        if (!m || m == w || !m->isVisible() || (m->windowFlags() & Qt::FramelessWindowHint))
            return QSize(0, 0);
        // The frame is what both sides together add: an outer size of 816 by 639 around a client
        // of 800 by 600 gives 16 by 39.
        const QSize frame = m->frameGeometry().size() - m->geometry().size();
        return frame.width() >= 0 && frame.height() >= 0 ? frame : QSize(0, 0);
    };
    // An alternate owner takes the place of the real one; the main window is asked only if that
    // model gives no frame.
    CWnd* owner = alternateOwner ? alternateOwner : window->GetOwner();
    for (CWnd* model : {owner, AfxGetMainWnd()})
        if (model && model->GetWidget())
            if (const QSize frame = frameOf(model->GetWidget()->window()); !frame.isNull())
                return frame;
    // Without either, any framed window shown tells what the desktop gives.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog)
            if (const QSize frame = frameOf(other); !frame.isNull())
                return frame;
    return QSize(0, 0);
}

}  // namespace

// ---- Geometry and state -------------------------------------------------------------------------

void CWnd::GetWindowRect(LPRECT rect) const {
    if (!rect)
        return;
    // Tested before widget_, because the desktop object has no widget and would otherwise come out
    // as an empty rectangle.
    if (this == GetDesktopWindow()) {
        *rect = GetVirtualScreenRect();
        return;
    }
    if (!widget_) {
        *rect = RECT{};
        return;
    }
    if (widget_->isWindow()) {
        QRect r = widget_->frameGeometry();
        // Only the right and bottom edges move. A window not yet shown, with a client of 400 by
        // 300 and an expected frame of 16 by 39, reports 416 by 339.
        r.setSize(r.size() + ExpectedFrame(this));
        *rect = ToRECT(r);
    } else {
        *rect = ToRECT(QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size()));
    }
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (!rect)
        return;
    if (this == GetDesktopWindow()) {
        // The virtual screen can start at negative coordinates, while a client area starts at 0,0:
        // a screen from -1920 to 1920 gives a width of 3840.
        const RECT v = GetVirtualScreenRect();
        *rect = RECT{0, 0, v.right - v.left, v.bottom - v.top};
        return;
    }
    const QSize client = layer::ClientSizeOf(this);
    *rect = widget_ ? RECT{0, 0, client.width(), client.height()} : RECT{};
}

// Without a widget the point stays as it was; the rectangle versions inherit this through their
// two corner points.
void CWnd::ClientToScreen(LPPOINT point) const {
    if (!point || !widget_)
        return;
    const QPoint p = widget_->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void CWnd::ClientToScreen(LPRECT rect) const {
    if (!rect)
        return;
    // The corners are mapped as two separate points, and the rectangle is written back only after
    // both are done.
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT point) const {
    if (!point || !widget_)
        return;
    const QPoint p = widget_->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void CWnd::ScreenToClient(LPRECT rect) const {
    if (!rect)
        return;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

// Goes through screen coordinates: first out of this window, then into the target. With a null
// target the points stay in screen coordinates.
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    for (UINT i = 0; i < count; ++i) {
        ClientToScreen(&points[i]);
        if (to)
            to->ScreenToClient(&points[i]);
    }
}

// A null rectangle passes through, since both conversions return early on it.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ClientToScreen(rect);
    if (to)
        to->ScreenToClient(rect);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Works in a fixed order: size and position, then stacking, then showing or hiding, then
// repainting. Position and size are in screen coordinates with the frame for a top-level window,
// and in the parent's coordinates for a child. The result is FALSE only when there is no widget.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!widget_)
        return FALSE;
    QWidget* w = widget_;
    const bool top = w->isWindow();
    if (!(flags & SWP_NOSIZE) || !(flags & SWP_NOMOVE)) {
        // For a top-level window the frame's corner is taken, because QWidget::move places the
        // frame and not the client area.
        const QRect old = top ? w->frameGeometry() : w->geometry();
        const QPoint pos = (flags & SWP_NOMOVE) ? old.topLeft() : QPoint(x, y);
        // With SWP_NOSIZE this is already Qt's client size, so the frame is not taken off below.
        // Negative sizes count as 0.
        QSize size = (flags & SWP_NOSIZE) ? w->size() : QSize(std::max(0, cx), std::max(0, cy));
        if (top && !(flags & SWP_NOSIZE)) {
            // The platform's size includes the frame; Qt's is the client area.
            const QSize real = w->frameGeometry().size() - w->geometry().size();
            // A request for 416 by 339 with a frame of 16 by 39 leaves a client of 400 by 300. The
            // client never goes below 1 by 1, even when the request is smaller than the frame.
            const QSize frame = real.isNull() ? ExpectedFrame(this) : real;
            size =
                QSize(std::max(1, size.width() - frame.width()), std::max(1, size.height() - frame.height()));
            // Before the first show the frame is only expected: the client is set again once it is there.
            if (WindowSystem* system = WindowSystem::Get()) {
                // The entry holds the outer size that was asked for, and ShowWindow has it
                // applied. In the other case an older entry is dropped, or it would later undo the
                // size set here.
                if (real.isNull() && !w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint))
                    system->pendingFrameSizes[this] = QSize(std::max(0, cx), std::max(0, cy));
                else
                    system->pendingFrameSizes.erase(this);
            }
        }
        if (top) {
            if (!(flags & SWP_NOMOVE))
                if (WindowSystem* system = WindowSystem::Get())
                    ++system->topLevelMoves;
            w->move(pos);
            // Qt clamps resize() to the minimum and maximum sizes, so a window whose two limits
            // are equal would ignore it; setFixedSize moves both limits along.
            if (w->minimumSize() == w->maximumSize() && !(style_ & WS_THICKFRAME))
                w->setFixedSize(size);  // the program resizes a window the user cannot
            else
                w->resize(size);
        } else {
            w->setGeometry(QRect(pos, size));
        }
        // Hidden widgets hear of their new geometry only when shown; the platform tells at once.
        if (m_hWnd && layer::ClientSizeOf(this) != lastSentSize_) {
            // The scroll bars are laid out first and the client size is read again afterwards, so
            // WM_SIZE carries the size that is left after the layout.
            layer::LayoutScrollBars(this);
            // Stored before the message goes out: a WM_SIZE handler that sets the same size again
            // finds no difference and does not start another round.
            lastSentSize_ = layer::ClientSizeOf(this);
            WindowSystem::NoteResized(this);
            SendMessage(WM_SIZE, layer::SizeTypeOf(w),
                        MAKELPARAM(lastSentSize_.width(), lastSentSize_.height()));
        }
        // Sent here only for a hidden window, and with the position as requested.
        if (m_hWnd && !(flags & SWP_NOMOVE) && !w->isVisible())
            SendMessage(WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
        // The messages above run handlers that may destroy the window, and w is a plain pointer;
        // nothing below may touch it once the handle is gone. A window that has no handle yet also
        // ends here, so its stacking and show flags have no effect in such a call.
        if (!m_hWnd)
            return TRUE;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool on = insertAfter == HWND_TOPMOST;
            if (top && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
                // Read before the flag changes, because setWindowFlag hides the widget; a window
                // that was visible has to be shown again.
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
                if (visible)
                    w->show();
            }
            // The style bit follows the request also for a child window, whose Qt flag is left
            // alone.
            exStyle_ = on ? (exStyle_ | WS_EX_TOPMOST) : (exStyle_ & ~WS_EX_TOPMOST);
            if (on)
                Raise(w);
        } else if (insertAfter == HWND_TOP) {
            Raise(w);
        } else if (insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (insertAfter && FromHandle(const_cast<CWnd*>(insertAfter)) && insertAfter->widget_) {
            // Puts this widget directly below the other one. Qt does this only between siblings.
            w->stackUnder(insertAfter->widget_);
        }
    }
    // SWP_NOACTIVATE selects the show command that leaves activation alone. If both the show and
    // the hide flag are set, the window ends hidden.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    if (m_hWnd && !(flags & SWP_NOREDRAW) && (flags & SWP_FRAMECHANGED))
        Invalidate();
    return TRUE;
}

// Centres a child in its parent's client area, and any other window over the alternate owner or
// owner if that is visible, else in the work area of its monitor. All sums are done in screen
// coordinates.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!widget_)
        return;
    RECT mine;
    GetWindowRect(&mine);
    RECT area;
    CWnd* over = alternateOwner ? alternateOwner : GetOwner();
    if (style_ & WS_CHILD) {
        CWnd* parent = GetParent();
        if (!parent)
            return;
        parent->GetClientRect(&area);
        parent->ClientToScreen(&area);
    } else if (over && over->widget_ && over->IsWindowVisible()) {
        over->GetWindowRect(&area);
    } else {
        HMONITOR monitor = MonitorFromWindow(this, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info;
        if (!GetMonitorInfo(monitor, &info))
            return;
        area = info.rcWork;
    }
    int w = mine.right - mine.left, h = mine.bottom - mine.top;
    // If the owner's frame is 16 by 39 and the other window's is 8 by 31, a measured 416 by 339 is
    // corrected to 408 by 331. Once the window is visible or has its real frame, both values are
    // zero and nothing changes.
    if (!(style_ & WS_CHILD) && alternateOwner) {
        // GetWindowRect expected the owner's frame; centring over another window expects that one's.
        const QSize owners = ExpectedFrame(this), others = ExpectedFrame(this, alternateOwner);
        w += others.width() - owners.width();
        h += others.height() - owners.height();
    }
    // For an area from 100 to 900 and a width of 400, left is 100 + (800 - 400) / 2 = 300. A
    // window larger than the area gets a negative offset.
    POINT p{area.left + ((area.right - area.left) - w) / 2, area.top + ((area.bottom - area.top) - h) / 2};
    if (style_ & WS_CHILD) {
        // SetWindowPos takes a child's position in its parent's coordinates, so the screen
        // position is turned back.
        GetParent()->ScreenToClient(&p);
    } else {
        // Inside the work area of the monitor under the centre, the top-left corner first.
        const POINT centre{area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 2};
        MONITORINFO info;
        if (GetMonitorInfo(MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &info)) {
            // The right edge is limited first and the left edge last, so the left wins when the
            // window is too wide: for a work area from 0 to 1000 and a width of 1200, the minimum
            // gives -200 and the maximum brings it back to 0.
            p.x = std::max<LONG>(std::min<LONG>(p.x, info.rcWork.right - w), info.rcWork.left);
            p.y = std::max<LONG>(std::min<LONG>(p.y, info.rcWork.bottom - h), info.rcWork.top);
        }
    }
    SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns whether the window was shown before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int command) {
    if (!widget_)
        return FALSE;
    QWidget* w = widget_;
    // isHidden() is the widget's own state: a child that is not hidden itself counts as shown even
    // while its parent is hidden. GetStyle derives WS_VISIBLE the same way.
    const bool wasVisible = !w->isHidden();
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The WM_SHOWWINDOW handler may have destroyed the widget, which would leave w dangling.
        if (!widget_)
            return wasVisible;
    }
    const bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                          command == SW_RESTORE || command == SW_SHOWDEFAULT;
    switch (command) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_SHOWMAXIMIZED:
            // Only a top-level window has a maximized, minimized or normal state; a child is
            // simply shown, or hidden when asked to minimize.
            w->isWindow() ? w->showMaximized() : w->show();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            w->isWindow() ? w->showMinimized() : w->hide();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            w->isWindow() ? w->showNormal() : w->show();
            break;
        default:
            // Written for every command that lands here, so that a plain SW_SHOW clears what an
            // earlier SW_SHOWNA had set.
            w->setAttribute(Qt::WA_ShowWithoutActivating,
                            command == SW_SHOWNA || command == SW_SHOWNOACTIVATE);
            w->show();
            break;
    }
    // widget_ is read again before w is used, because showing or hiding can run handlers too.
    if (widget_ && w->isWindow() && activate) {
        Raise(w);
        Activate(w);
    }
    // Where the frame is known once shown; else its first move or resize applies the size.
    if (WindowSystem* system = WindowSystem::Get(); system && widget_ && show && w->isWindow())
        system->ApplyPendingFrameSize(this);
    if (widget_ && show && !wasVisible)
        Invalidate();
    return wasVisible ? TRUE : FALSE;
}

// Unlike WS_VISIBLE in GetStyle, this also needs every ancestor to be shown.
BOOL CWnd::IsWindowVisible() const {
    if (this == GetDesktopWindow())
        return TRUE;
    return widget_ && widget_->isVisible() ? TRUE : FALSE;
}

// Visibility, the disabled state, maximizing and minimizing are read live and added to the stored
// style; ModifyStyle keeps these bits out of style_, so they cannot go stale.
DWORD CWnd::GetStyle() const {
    DWORD s = style_;
    if (widget_ && !widget_->isHidden())
        s |= WS_VISIBLE;
    if (disabled_)
        s |= WS_DISABLED;
    if (widget_ && widget_->isWindow()) {
        if (widget_->isMaximized())
            s |= WS_MAXIMIZE;
        if (widget_->isMinimized())
            s |= WS_MINIMIZE;
    }
    return s;
}

// Returns whether the window was disabled before. Without a widget the state does not change.
BOOL CWnd::EnableWindow(BOOL enable) {
    const bool wasDisabled = disabled_;
    if (!widget_)
        return wasDisabled;
    disabled_ = !enable;
    // Controls grey themselves; a disabled plain window or dialog keeps its look and refuses input.
    if (!selfPainting_)
        widget_->setEnabled(enable != FALSE);
    // Setting the same state again sends no WM_ENABLE.
    if (wasDisabled == disabled_)
        return wasDisabled ? TRUE : FALSE;
    // The focus is given up before WM_ENABLE, so the handler already sees the window without it.
    if (disabled_ && widget_->hasFocus())
        widget_->clearFocus();
    SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    if (this == GetDesktopWindow())
        return TRUE;
    return widget_ && !disabled_ ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const {
    return widget_ && widget_->isWindow() && widget_->isMaximized() ? TRUE : FALSE;
}
BOOL CWnd::IsIconic() const {
    return widget_ && widget_->isWindow() && widget_->isMinimized() ? TRUE : FALSE;
}

// A bit named in both masks ends up set, because add is applied last. That allows replacing a
// whole field: CColorButton removes BS_TYPEMASK and adds BS_OWNERDRAW in one call.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = GetStyle();
    DWORD next = (old & ~remove) | add;
    // Visibility and enabling go through their own methods, so the widget changes and the messages
    // are sent. SW_SHOWNA keeps a mere style change from activating the window.
    if ((next & WS_VISIBLE) != (old & WS_VISIBLE))
        ShowWindow((next & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    if ((next & WS_DISABLED) != (old & WS_DISABLED))
        EnableWindow((next & WS_DISABLED) ? FALSE : TRUE);
    style_ = next & ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
    if (widget_)
        layer::ApplyStyle(this, widget_, old, next);
    // The position and size of zero are ignored under these flags; the call only carries out
    // extras such as SWP_FRAMECHANGED.
    if (flags)
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return old != next ? TRUE : FALSE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = exStyle_;
    const DWORD next = (old & ~remove) | add;
    // SetWindowPos changes the Qt flag and the topmost bit together, but does nothing without a
    // widget; the assignment below records the new style in either case.
    if ((next & WS_EX_TOPMOST) != (old & WS_EX_TOPMOST))
        SetWindowPos((next & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE);
    exStyle_ = next;
    // A window with a drop target goes on accepting drops after the file style is removed.
    if (widget_ && (next & WS_EX_ACCEPTFILES) != (old & WS_EX_ACCEPTFILES))
        widget_->setAcceptDrops((next & WS_EX_ACCEPTFILES) != 0 || layer::HasDropTarget(this));
    if (flags)
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return old != next ? TRUE : FALSE;
}

void CWnd::DragAcceptFiles(BOOL accept) {
    ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0);
}

// The text travels as a message, so a window class or handler can treat it in its own way. Without
// a handle the call does nothing.
void CWnd::SetWindowText(const std::string& text) {
    if (m_hWnd)
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CWnd::GetWindowText() const {
    if (!m_hWnd)
        return {};
    CWnd* self = const_cast<CWnd*>(this);
    const auto length = static_cast<std::size_t>(std::max<LRESULT>(0, self->SendMessage(WM_GETTEXTLENGTH)));
    // One byte more than the text, for the terminating null that WM_GETTEXT writes.
    std::string text(length + 1, '\0');
    const LRESULT copied = self->SendMessage(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    // The reply is not taken at its word: with a length of 5, an answer of 9 is cut to 5 and a
    // negative one gives an empty string.
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(length))));
    return text;
}

int CWnd::GetWindowText(LPSTR buffer, int maxCount) const {
    if (!buffer || maxCount <= 0)
        return 0;
    const std::string text = GetWindowText();
    // One place is kept for the terminator: "Hello" with maxCount 4 is stored as "Hel" and the
    // result is 3.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1));
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int CWnd::GetWindowTextLength() const {
    return m_hWnd ? static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH)) : 0;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    if (m_hWnd)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// A window that was given no font reports the stock GUI font.
CFont* CWnd::GetFont() const {
    if (font_)
        return font_;
    return static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
}

QFont layer::QtFontOf(const CFont* font) {
    if (!font)
        return QApplication::font();
    return platform::draw::detail::RealizeFont(font->GetData(), 1.0, 1.0, 96.0);
}

// ---- Focus, activation --------------------------------------------------------------------------

CWnd* CWnd::SetFocus() {
    // Read first, since activating the window below can already move the focus.
    CWnd* previous = GetFocus();
    if (!widget_)
        return previous;
    QWidget* top = widget_->window();
    // Qt gives a widget the keyboard focus only while its window is active, so the window is
    // activated first.
    if (top && !top->isActiveWindow())
        Activate(top);
    widget_->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    QWidget* focus = QApplication::focusWidget();
    // Between activation and the focus change Qt may have no focus widget yet; the active window
    // still knows which of its children is to have it.
    if (!focus && QApplication::activeWindow())
        focus = QApplication::activeWindow()->focusWidget();
    return FromWidget(focus);
}

CWnd* CWnd::SetCapture() {
    return ::SetCapture(this);
}
CWnd* CWnd::GetCapture() {
    return ::GetCapture();
}

// Created on first use and then kept, so comparing with its result identifies the desktop. Null
// while there is no window system.
CWnd* CWnd::GetDesktopWindow() {
    WindowSystem* system = WindowSystem::Get();
    if (!system)
        return nullptr;
    if (!system->desktop) {
        auto* desktop = new CWnd;
        desktop->className_ = "#32769";
        // The object serves as its own handle and gets no widget, which is why the geometry and
        // visibility methods test for the desktop before they look at widget_.
        desktop->m_hWnd = desktop;
        system->desktop = desktop;
        system->AddLive(desktop);
    }
    return system->desktop;
}

CWnd* CWnd::GetForegroundWindow() {
    return FromWidget(QApplication::activeWindow());
}
CWnd* CWnd::GetActiveWindow() {
    return FromWidget(QApplication::activeWindow());
}

// Acts on the top-level window around this one. TRUE means only that there is a widget: a hidden
// window is not activated.
BOOL CWnd::SetForegroundWindow() {
    if (!widget_)
        return FALSE;
    QWidget* top = widget_->window();
    Raise(top);
    Activate(top);
    return TRUE;
}

CWnd* CWnd::SetActiveWindow() {
    // Read before the activation replaces it.
    CWnd* previous = GetActiveWindow();
    SetForegroundWindow();
    return previous;
}

void CWnd::BringWindowToTop() {
    if (!widget_)
        return;
    Raise(widget_);
    // A child is only raised among its siblings; its window is not activated.
    if (widget_->isWindow())
        Activate(widget_);
}

BOOL CWnd::FlashWindow(BOOL invert) {
    if (!widget_)
        return FALSE;
    // With invert FALSE nothing flashes, and the call only tells whether the window is active.
    if (invert)
        QApplication::alert(widget_->window());
    return widget_->window()->isActiveWindow() ? TRUE : FALSE;
}
