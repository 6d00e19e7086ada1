// The scroll bars of a window: SetScrollInfo, GetScrollInfo, SetScrollPos, ShowScrollBar and the WM_HSCROLL /
// WM_VSCROLL messages of the user's actions.
#include "platform/window/ScrollBars.h"

#include "platform/window/WindowSystem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

using layer::ScrollBars;
using layer::ScrollState;

namespace {

int Extent() {
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// The largest thumb position: max - page + 1 when there is a page.
int Limit(const ScrollState& s) {
    // With min 0, max 99 and page 10 the limit is 90. A page larger than the range, say 100 on 0
    // to 10, would give -89, so min is the floor.
    return s.page > 0 ? std::max(s.min, s.max - static_cast<int>(s.page) + 1) : s.max;
}

// The bar shows what the window set, never what the user's action would have made of it.
void Sync(ScrollState& s) {
    if (!s.bar)
        return;
    // Without the blocker, moving a pressed slider would emit sliderMoved and come back through
    // the relay as SB_THUMBTRACK. The range is set before the value because Qt bounds the value to
    // it.
    const QSignalBlocker blocker(s.bar);
    s.bar->setRange(s.min, Limit(s));
    s.bar->setPageStep(static_cast<int>(std::max<UINT>(1, s.page)));
    s.bar->setSingleStep(1);
    if (!s.dragging)
        s.bar->setSliderPosition(s.pos);
    s.bar->setValue(s.pos);
    s.bar->setEnabled(s.enabled);
}

}  // namespace

namespace layer {

// Sends the window its scroll message for an action of the user on one bar.
class ScrollBarRelay : public QObject {
public:
    // The bar is the parent and so deletes the relay. widget_ turns null when the window's widget
    // goes, and Window() then finds nothing to send to.
    ScrollBarRelay(CWnd* window, int which, QScrollBar* bar)
        : QObject(bar), widget_(window->GetWidget()), which_(which) {
        bar->installEventFilter(this);
        QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                         [this](int action) { OnAction(action); });
        QObject::connect(bar, &QAbstractSlider::sliderPressed, this, [this] { State().dragging = true; });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this] { OnThumbReleased(); });
        QObject::connect(bar, &QAbstractSlider::sliderMoved, this, [this](int position) {
            ScrollState& s = State();
            s.track = position;
            Send(SB_THUMBTRACK, position);
        });
    }

    // The filter runs before the bar handles the release, so dragging is still true at the end of
    // a drag and OnThumbReleased sends SB_ENDSCROLL instead. Returning false lets the bar process
    // the event.
    bool eventFilter(QObject*, QEvent* e) override {
        // Releasing an arrow or the shaft ends the scrolling; the thumb says so itself.
        if (e->type() == QEvent::MouseButtonRelease && !State().dragging)
            Send(SB_ENDSCROLL, 0);
        return false;
    }

private:
    CWnd* Window() const {
        WindowSystem* system = WindowSystem::Get();
        return widget_ && system ? system->WindowOfWidget(widget_) : nullptr;
    }
    ScrollState& State() {
        static ScrollState none;
        CWnd* w = Window();
        return w && w->ScrollBarState() ? w->ScrollBarState()->Of(which_) : none;
    }
    // The window decides what the action means, for instance by calling SetScrollPos in its
    // handler. Sync then puts the bar at the stored position, so an ignored message moves nothing.
    // The handler may destroy the window, hence the second lookup.
    void Send(UINT code, int pos) {
        CWnd* w = Window();
        if (!w)
            return;
        // The position shares the word with the code and keeps 16 bits: 70000 arrives as 4464,
        // while SIF_TRACKPOS gives the full value during a drag.
        w->SendMessage(which_ == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(static_cast<int>(code), pos),
                       0);
        if (FromWindowAlive())
            Sync(State());
    }
    bool FromWindowAlive() const { return Window() != nullptr; }

    void OnAction(int action) {
        ScrollState& s = State();
        UINT code = SB_ENDSCROLL;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            case QAbstractSlider::SliderMove:
                // The drag reports itself (sliderMoved); what Qt would set at its end is the window's to say.
                Sync(s);
                return;
            default:
                return;
        }
        // Qt has already moved the slider position when actionTriggered arrives but has not yet
        // taken it over as the value. Putting it back leaves the move to the window's handler.
        if (s.bar)
            s.bar->setSliderPosition(s.pos);
        Send(code, 0);
    }

    void OnThumbReleased() {
        ScrollState& s = State();
        // Cleared first, so the Sync after SB_THUMBPOSITION can return the thumb to pos if the
        // window does not accept the new place.
        s.dragging = false;
        const int track = s.track;
        Send(SB_THUMBPOSITION, track);
        Send(SB_ENDSCROLL, 0);
    }

    QPointer<QWidget> widget_;
    int which_;
};

// The client is the widget less the bars marked as shown: a 200 by 100 widget with a 16 wide
// vertical bar has 184 by 100 left. A widget smaller than its bars gives 0, not a negative size.
QSize ClientSizeOf(const CWnd* window) {
    QWidget* w = window->GetWidget();
    if (!w)
        return QSize();
    QSize size = w->size();
    if (const ScrollBars* bars = const_cast<CWnd*>(window)->ScrollBarState()) {
        if (bars->vertical.shown)
            size.rwidth() -= Extent();
        if (bars->horizontal.shown)
            size.rheight() -= Extent();
    }
    return size.expandedTo(QSize(0, 0));
}

void LayoutScrollBars(CWnd* window) {
    ScrollBars* bars = window->ScrollBarState();
    QWidget* w = window->GetWidget();
    if (!bars || !w)
        return;
    const int e = Extent();
    const QSize client = ClientSizeOf(window);
    if (bars->vertical.bar) {
        bars->vertical.bar->setGeometry(client.width(), 0, e, client.height());
        bars->vertical.bar->setVisible(bars->vertical.shown);
    }
    if (bars->horizontal.bar) {
        bars->horizontal.bar->setGeometry(0, client.height(), client.width(), e);
        bars->horizontal.bar->setVisible(bars->horizontal.shown);
    }
}

}  // namespace layer

layer::ScrollBars* CWnd::ScrollBarState() {
    return scroll_.get();
}

// The bars the style asks for exist from the start, before WM_CREATE, so no WM_SIZE tells of them.
void CWnd::CreateScrollBarsOfStyle() {
    for (const auto& [which, bit] : {std::pair{SB_HORZ, WS_HSCROLL}, std::pair{SB_VERT, WS_VSCROLL}}) {
        if (!(style_ & bit))
            continue;
        if (layer::ScrollState* s = EnsureScrollBar(which))
            s->shown = true;
    }
    layer::LayoutScrollBars(this);
}

// Creates the bar on first use, hidden until LayoutScrollBars sees it marked as shown. Null means
// there is no widget or the bar is neither SB_HORZ nor SB_VERT.
layer::ScrollState* CWnd::EnsureScrollBar(int which) {
    if (!widget_ || (which != SB_HORZ && which != SB_VERT))
        return nullptr;
    if (!scroll_)
        scroll_ = std::make_unique<layer::ScrollBars>();
    ScrollState& s = scroll_->Of(which);
    if (!s.bar) {
        auto* bar = new QScrollBar(which == SB_HORZ ? Qt::Horizontal : Qt::Vertical, widget_);
        // The bars are the window's frame: the layer's input filter leaves them to Qt.
        bar->setProperty("layerNonClient", true);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setTracking(false);
        bar->hide();
        new layer::ScrollBarRelay(this, which, bar);
        s.bar = bar;
        Sync(s);
    }
    return &s;
}

// A change of the client size is a WM_SIZE, as when the window itself is resized.
void CWnd::ScrollBarsChanged() {
    layer::LayoutScrollBars(this);
    const QSize client = layer::ClientSizeOf(this);
    if (client != lastSentSize_ && widget_) {
        // Remembered before the message, because a WM_SIZE handler that calls SetScrollInfo comes
        // back here and must find the size unchanged to stop. NoteResized runs before SendMessage
        // so that the image and update region already fit.
        lastSentSize_ = client;
        layer::WindowSystem::NoteResized(this);
        SendMessage(WM_SIZE, layer::SizeTypeOf(widget_), MAKELPARAM(client.width(), client.height()));
    }
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    const auto one = [this, show](int which, DWORD bit) {
        ScrollState* s = EnsureScrollBar(which);
        if (!s)
            return;
        s->shown = show != FALSE;
        style_ = show ? (style_ | bit) : (style_ & ~bit);
    };
    if (bar == SB_HORZ || bar == SB_BOTH)
        one(SB_HORZ, WS_HSCROLL);
    if (bar == SB_VERT || bar == SB_BOTH)
        one(SB_VERT, WS_VSCROLL);
    // One call after both bars have changed, so SB_BOTH gives at most one WM_SIZE from here.
    ScrollBarsChanged();
}

BOOL CWnd::EnableScrollBar(int bar, UINT arrows) {
    bool changed = false;
    for (int which : {SB_HORZ, SB_VERT}) {
        if (bar != which && bar != SB_BOTH)
            continue;
        if (ScrollState* s = EnsureScrollBar(which)) {
            s->enabled = arrows != ESB_DISABLE_BOTH;
            Sync(*s);
            changed = true;
        }
    }
    return changed ? TRUE : FALSE;
}

// Takes over the fields named in fMask in a fixed order: range, then page cut to the range, then
// position clamped to both. On 0 to 99 with page 10, a position of 95 becomes 90. Returns the
// position as stored; 0 also means that no bar could be set.
int CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
    ScrollState* s = info ? EnsureScrollBar(bar) : nullptr;
    if (!s)
        return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page = std::min<UINT>(info->nPage, static_cast<UINT>(s->max - s->min + 1));
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    s->pos = std::clamp(s->pos, s->min, Limit(*s));
    // On 0 to 99 a page of 99 still leaves one step, so the bar is needed; with a page of 100 it
    // is not. Without a page, the range must hold more than one position.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A range the page covers needs no bar: hidden, or disabled when asked to stay.
        const bool needed = s->page == 0 ? s->max > s->min : static_cast<int>(s->page) <= s->max - s->min;
        const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        if (needed) {
            s->enabled = true;
            if (!s->shown) {
                s->shown = true;
                style_ |= bit;
            }
        } else if (info->fMask & SIF_DISABLENOSCROLL) {
            s->enabled = false;
        } else if (s->shown) {
            s->shown = false;
            style_ &= ~bit;
        }
    }
    Sync(*s);
    ScrollBarsChanged();
    if (redraw && s->bar)
        s->bar->update();
    return s->pos;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    if (!info || !scroll_ || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    const ScrollState& s = scroll_->Of(bar);
    // SIF_ALL leaves the choice to info->fMask; another mask overrides it.
    const UINT m = mask == SIF_ALL ? info->fMask : mask;
    if (m & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (m & SIF_PAGE)
        info->nPage = s.page;
    if (m & SIF_POS)
        info->nPos = s.pos;
    if (m & SIF_TRACKPOS)
        info->nTrackPos = s.dragging ? s.track : s.pos;
    return TRUE;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    ScrollState* s = EnsureScrollBar(bar);
    if (!s)
        return 0;
    const int previous = s->pos;
    // Range and page stay as they are, so the client size cannot change and ScrollBarsChanged is
    // not called.
    s->pos = std::clamp(pos, s->min, Limit(*s));
    Sync(*s);
    return previous;
}

// Unlike SetScrollPos, this does not create a bar; before the first bar exists the answer is 0.
int CWnd::GetScrollPos(int bar) const {
    if (!scroll_ || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return scroll_->Of(bar).pos;
}

void CWnd::SetScrollRange(int bar, int min, int max, BOOL redraw) {
    SCROLLINFO info;
    // The page is kept, but the position is clamped again and the bar may appear or vanish: with
    // no page, a range of 0 to 0 hides it.
    info.fMask = SIF_RANGE;
    info.nMin = min;
    info.nMax = max;
    SetScrollInfo(bar, &info, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT min, LPINT max) const {
    const ScrollState none;
    const ScrollState& s = scroll_ && (bar == SB_HORZ || bar == SB_VERT) ? scroll_->Of(bar) : none;
    if (min)
        *min = scroll_ ? s.min : 0;
    if (max)
        *max = scroll_ ? s.max : 0;
}

// The furthest position SetScrollPos accepts, which can be below max when the page exceeds 1.
int CWnd::GetScrollLimit(int bar) {
    if (!scroll_ || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return Limit(scroll_->Of(bar));
}
