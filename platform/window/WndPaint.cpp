// Painting of layer windows: the update region, the backing image, WM_ERASEBKGND and WM_PAINT, and the
// window device contexts.
#include "platform/window/Paint.h"

#include "platform/window/Controls.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowSystem.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <QWidget>

using layer::Dispatch;
using layer::WindowSystem;

namespace {

// RECT's right and bottom lie just outside the rectangle, so the size is a plain difference: {10,
// 10, 30, 20} becomes 20 by 10, although QRect::right() then gives 29.
QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QColor BackgroundOf(const CWnd* w) {
    const WindowClassInfo* info = FindWindowClass(w->GetClassName());
    if (info && info->hasBackground)
        return QColor(GetRValue(info->background), GetGValue(info->background), GetBValue(info->background));
    const QPalette palette = w->GetWidget() ? w->GetWidget()->palette() : QPalette();
    return w->GetClassName() == kDialogClassName ? palette.color(QPalette::Window)
                                                 : palette.color(QPalette::Base);
}

CWnd* lockedWindow = nullptr;

}  // namespace

// Fits the image to the client size on demand and keeps the old picture at the top left: growing
// from 100x80 to 120x80 leaves the new 20 columns in the background colour. An empty client still
// gets one pixel, because QPainter cannot draw on a null image.
QImage& CWnd::BackingImage() {
    const QSize size = widget_ ? layer::ClientSizeOf(this).expandedTo(QSize(1, 1)) : QSize(1, 1);
    if (backing_.size() != size) {
        QImage next(size, QImage::Format_RGB32);
        next.fill(BackgroundOf(this));
        if (!backing_.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, backing_);
        }
        backing_ = next;
    }
    return backing_;
}

void WindowSystem::NoteResized(CWnd* window) {
    if (!window->selfPainting_ || !window->widget_)
        return;
    window->BackingImage();
    window->updateRegion_ = QRegion(QRect(QPoint(0, 0), layer::ClientSizeOf(window)));
    window->erasePending_ = true;
}

void CWnd::Invalidate(BOOL erase) {
    InvalidateRect(nullptr, erase);
}

// Records the rectangle, clipped to the client, and asks Qt for a paint event, through which
// BridgePaint later delivers WM_PAINT. A null rect means the whole client. TRUE for erase sets the
// pending erase, but FALSE does not cancel an earlier TRUE.
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    if (!widget_)
        return;
    const QRect client(QPoint(0, 0), layer::ClientSizeOf(this));
    const QRect r = rect ? ToQRect(*rect).normalized() & client : client;
    if (r.isEmpty())
        return;
    updateRegion_ += r;
    if (erase)
        erasePending_ = true;
    widget_->update(r);
}

void CWnd::ValidateRect(LPCRECT rect) {
    if (!widget_)
        return;
    if (rect)
        updateRegion_ -= ToQRect(*rect).normalized();
    else
        updateRegion_ = QRegion();
    if (updateRegion_.isEmpty())
        erasePending_ = false;
}

void CWnd::UpdateWindow() {
    if (!widget_ || updateRegion_.isEmpty() || !widget_->isVisible())
        return;
    if (selfPainting_) {
        // The handler paints now, as the platform's UpdateWindow does; the image shows with the next expose.
        layer::DeliverPaint(this);
        widget_->update();
        return;
    }
    widget_->repaint(updateRegion_);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, const void*, UINT flags) {
    if (!widget_)
        return FALSE;
    if (flags & RDW_INVALIDATE)
        InvalidateRect(rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE)
        ValidateRect(rect);
    if (flags & RDW_ALLCHILDREN) {
        for (CWnd* child : GetChildren())
            child->RedrawWindow(nullptr, nullptr, flags & ~RDW_ALLCHILDREN);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) {
    const QRect r = updateRegion_.boundingRect();
    // An empty region gives {0, 0, 0, 0}. Right and bottom come from the width and height because
    // QRect::right() is one less than RECT expects.
    if (rect)
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    if (erase && erasePending_ && !r.isEmpty()) {
        erasePending_ = false;
        CClientDC dc(this);
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc));
    }
    return r.isEmpty() ? FALSE : TRUE;
}

void CWnd::SetRedraw(BOOL redraw) {
    SendMessage(WM_SETREDRAW, redraw);
}

BOOL CWnd::LockWindowUpdate() {
    if (lockedWindow && lockedWindow != this)
        return FALSE;
    lockedWindow = this;
    if (widget_)
        widget_->setUpdatesEnabled(false);
    return TRUE;
}

void CWnd::UnlockWindowUpdate() {
    // The holder may have been destroyed since it took the lock, so it is looked up before its
    // widget is touched. The calling window need not be the holder.
    if (lockedWindow && WindowSystem::Get() && WindowSystem::Get()->IsLive(lockedWindow) &&
        lockedWindow->widget_)
        lockedWindow->widget_->setUpdatesEnabled(true);
    lockedWindow = nullptr;
}

// The caller owns the context and must hand it back to ReleaseDC, which deletes it.
CDC* CWnd::GetDC() {
    return widget_ ? new CClientDC(this) : nullptr;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc)
        return 0;
    delete dc;
    return 1;
}

namespace layer {

LRESULT EraseBackground(CWnd* window, CDC*) {
    QImage& image = window->BackingImage();
    QPainter p(&image);
    // CPaintDC sends WM_ERASEBKGND before it empties the region, so the fill stays within the part
    // due for painting. With no region, the whole image is filled.
    const QRegion region = window->updateRegion_.isEmpty() ? QRegion(image.rect()) : window->updateRegion_;
    p.setClipRegion(region);
    p.fillRect(image.rect(), BackgroundOf(window));
    return TRUE;
}

void ValidateByDefault(CWnd* window) {
    // The constructor does the work: it sends a pending WM_ERASEBKGND and empties the update
    // region.
    CPaintDC dc(window);
}

void MarkDrawnThroughDC(CWnd* window) {
    window->dcUsedInPaint_ = true;
}

void DeliverPaint(CWnd* wnd) {
    // Runs even when no WM_PAINT follows, since BridgePaint copies backing_ directly and needs it
    // at the client size.
    wnd->BackingImage();
    if (wnd->updateRegion_.isEmpty() || !wnd->redrawEnabled_)
        return;
    Dispatch record;
    record.msg.hwnd = wnd;
    record.msg.message = WM_PAINT;
    WindowSystem::Deliver(wnd, record);
    if (!WindowSystem::Get()->IsLive(wnd) || !wnd->widget_)
        return;
    // A handler that drew nothing has still seen the paint.
    wnd->updateRegion_ = QRegion();
    wnd->erasePending_ = false;
}

void SetRedrawState(CWnd* window, bool redraw) {
    window->redrawEnabled_ = redraw;
    if (window->widget_)
        window->widget_->setUpdatesEnabled(redraw);
}

// Turns a Qt paint event into WM_PAINT in one of two ways. A self-painting window draws into its
// image, which is then copied to the widget; an expose with nothing invalidated just copies it.
// For other windows the record carries Qt's own painting as the default, and the image is laid on
// top when the handler drew through a device context.
void BridgePaint(QWidget* widget, QPaintEvent* e, const std::function<void(QPaintEvent*)>& base) {
    WindowSystem* system = WindowSystem::Get();
    CWnd* wnd = system ? system->WindowOfWidget(widget) : nullptr;
    if (!wnd || !wnd->m_hWnd) {
        base(e);
        return;
    }
    EventScope scope;
    if (wnd->selfPainting_) {
        DeliverPaint(wnd);
        if (!system->IsLive(wnd) || !wnd->widget_)
            return;
        QPainter p(widget);
        const QImage& image = wnd->backing_;
        for (const QRect& r : e->region()) {
            const QRect shown = r & image.rect();
            p.drawImage(shown, image, shown);
        }
        return;
    }
    wnd->updateRegion_ += e->region();
    wnd->dcUsedInPaint_ = false;
    Dispatch record;
    record.msg.hwnd = wnd;
    record.msg.message = WM_PAINT;
    // Captures base and e by reference, so the record must not outlive this call.
    record.qtDefault = [&] { base(e); };
    WindowSystem::Deliver(wnd, record);
    if (!system->IsLive(wnd) || !wnd->widget_)
        return;
    if (wnd->dcUsedInPaint_) {
        QPainter p(widget);
        for (const QRect& r : e->region()) {
            const QRect shown = r & wnd->backing_.rect();
            p.drawImage(shown, wnd->backing_, shown);
        }
    }
    wnd->updateRegion_ = QRegion();
    wnd->erasePending_ = false;
}

}  // namespace layer

// ---- Device contexts ----------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* window) : window_(window) {
    if (!window_ || !window_->widget_)
        return;
    QImage& image = window_->BackingImage();
    Attach(&image);
    const QRegion region = window_->updateRegion_;
    const QRect bounds = region.boundingRect();
    m_ps.hdc = m_hDC;
    m_ps.rcPaint =
        RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
    // The flag drops before the message, so a nested CPaintDC does not erase again. A handler that
    // returns zero has not erased, and fErase then tells the painter to do it.
    if (window_->erasePending_) {
        window_->erasePending_ = false;
        m_ps.fErase = window_->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(this)) ? FALSE : TRUE;
    }
    if (!region.isEmpty())
        SetSystemClip(region);
    // From here on UpdateWindow finds nothing due, so calling it in the handler does not nest
    // another WM_PAINT.
    window_->updateRegion_ = QRegion();
    if (!window_->selfPainting_)
        window_->dcUsedInPaint_ = true;
}

CPaintDC::~CPaintDC() {
    Detach();
}

// Draws into the same image but leaves the update region alone, so a WM_PAINT that is due still
// comes.
CClientDC::CClientDC(CWnd* window) : window_(window) {
    if (!window_ || !window_->widget_)
        return;
    Attach(&window_->BackingImage());
}

CClientDC::~CClientDC() {
    Detach();
    // What was drawn shows without a new WM_PAINT.
    if (window_ && window_->widget_ && WindowSystem::Get() && WindowSystem::Get()->IsLive(window_))
        window_->widget_->update();
}
