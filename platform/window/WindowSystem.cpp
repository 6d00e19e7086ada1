// The layer's bookkeeping: live windows, the widget map, posted messages, nested loops and the bridge's
// translation of widget events (size, move, focus, close, context menu, drops) into messages.
#include "platform/window/WindowSystem.h"

#include "platform/window/Application.h"
#include "platform/window/DragDrop.h"
#include "platform/window/ScrollBars.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <cstdio>
#include <set>
#include <utility>

// Qt Widgets' implicit grab: the widget that took the last button press gets every mouse event until all
// buttons are up, from any window that is not modally blocked (our modal loops block nothing in Qt's sense).
extern QWidget* qt_button_down;

namespace layer {

// Keeps the registry of live windows and brings posted messages and Qt widget events to a window's
// WindowProc. Post() stamps a message with the window's generation and queues it as a Qt event;
// event() checks the stamp on arrival, then PumpOne() offers the message to PreTranslateMessage
// and hands what is left to Deliver(). BridgeEvent() turns widget events into messages through the
// same Deliver(), some with Qt's own handling attached as the default. RunLoop() nests event loops
// that share one quit flag, so a quit ends them all.
std::atomic<WindowSystem*>& AtomicInstance();

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// `window` is only an address until event() has matched the generation; it must not be
// dereferenced before that. Qt owns the event once it is posted and deletes it after delivery.
struct PostedMessage : QEvent {
    PostedMessage(CWnd* w, std::uint64_t g, const MSG& m)
        : QEvent(kPostedMessageEvent), window(w), generation(g), msg(m) {}
    CWnd* window;
    std::uint64_t generation;
    MSG msg;
};

// The live registry outlives the QObject so that worker threads can ask it before any window exists.
struct LiveRegistry {
    std::mutex mutex;
    std::unordered_map<const CWnd*, std::uint64_t> live;
    // Goes up with each AddLive(), so a new window at a reused address gets a different number.
    std::uint64_t generation = 0;
};
LiveRegistry& Registry() {
    static LiveRegistry registry;
    return registry;
}

// The QPointer turns null when the application deletes its child, so Get() can make a new system
// for a later QApplication.
QPointer<WindowSystem>& Instance() {
    static QPointer<WindowSystem> instance;
    return instance;
}

}  // namespace

// PostToWindow() reads this instead of calling Get(), so posting from another thread neither
// touches the QPointer nor creates the system. It is null before the constructor and after the
// destructor has run, and posting then returns false.
std::atomic<WindowSystem*>& AtomicInstance() {
    static std::atomic<WindowSystem*> instance{nullptr};
    return instance;
}

bool IsLiveWindow(const CWnd* window) {
    LiveRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.live.count(window) != 0;
}

bool PostToWindow(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowSystem* system = AtomicInstance().load();
    return system && system->Post(window, message, wParam, lParam);
}

void Trace(const std::string& text) {
    std::fprintf(stderr, "platform/window: %s\n", text.c_str());
}

// As a child of qApp the system is destroyed with the application.
WindowSystem::WindowSystem() : QObject(qApp) {
    AtomicInstance().store(this);
}
WindowSystem::~WindowSystem() {
    // The desktop stand-in has no widget: only the object is ours to free.
    if (CWnd* stand = std::exchange(desktop, nullptr)) {
        RemoveLive(stand);
        stand->m_hWnd = nullptr;
        delete stand;
    }
    AtomicInstance().store(nullptr);
}

bool WindowSystem::OnUiThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

WindowSystem* WindowSystem::Get() {
    QPointer<WindowSystem>& instance = Instance();
    if (!instance) {
        // Creation needs a full QApplication and the UI thread; otherwise the caller gets null and
        // must cope with it.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnUiThread())
            return nullptr;
        instance = new WindowSystem();
        qApp->installEventFilter(instance);
    }
    return instance;
}

void WindowSystem::AddLive(CWnd* window) {
    LiveRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Registering the same window again also takes a new generation, which cancels messages still
    // queued for the earlier registration.
    r.live[window] = ++r.generation;
}

void WindowSystem::RemoveLive(CWnd* window) {
    LiveRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.erase(window);
}

bool WindowSystem::IsLive(const CWnd* window) const {
    LiveRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.live.count(window) != 0;
}

// A snapshot in no particular order. The lock is released on return, so a caller that runs window
// code while walking the list must check IsLive() before each use.
std::vector<CWnd*> WindowSystem::LiveWindows() const {
    LiveRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<CWnd*> out;
    for (const auto& [w, g] : r.live)
        out.push_back(const_cast<CWnd*>(w));
    return out;
}

// No mutex guards widgets_, unlike the live registry, so the map must be used from one thread.
void WindowSystem::MapWidget(const QWidget* widget, CWnd* window) {
    widgets_[widget] = window;
}
void WindowSystem::UnmapWidget(const QWidget* widget) {
    widgets_.erase(widget);
}
CWnd* WindowSystem::WindowOfWidget(const QWidget* widget) const {
    auto it = widgets_.find(widget);
    return it == widgets_.end() ? nullptr : it->second;
}

// May run on any thread: the registry is locked and postEvent() is thread-safe. True means queued,
// not delivered, as the window may still go away first.
bool WindowSystem::Post(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::uint64_t generation = 0;
    {
        LiveRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.live.find(window);
        if (it == r.live.end())
            return false;
        generation = it->second;
    }
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    QCoreApplication::postEvent(this, new PostedMessage(window, generation, msg));
    return true;
}

bool WindowSystem::event(QEvent* e) {
    if (e->type() != kPostedMessageEvent)
        return QObject::event(e);
    auto* posted = static_cast<PostedMessage*>(e);
    {
        LiveRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.live.find(posted->window);
        // Destroyed since it was posted, or the address now names another window: drop it.
        if (it == r.live.end() || it->second != posted->generation)
            return true;
    }
    // The registry lock is released by now, and has to be: handlers call IsLive() and Post(),
    // which take the same non-recursive mutex and would deadlock.
    MSG msg = posted->msg;
    // Time and pointer position are those of delivery, not of posting. The cast keeps the low 32
    // bits of the milliseconds, which wrap after about 49.7 days, so only differences mean
    // anything.
    msg.time = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    QPoint p = QCursor::pos();
    msg.pt = POINT{p.x(), p.y()};
    PumpOne(msg);
    return true;
}

void WindowSystem::PumpOne(MSG msg) {
    if (WalkPreTranslate(msg))
        return;
    // A PreTranslateMessage handler may have destroyed the window without claiming the message.
    if (!IsLive(msg.hwnd))
        return;
    Dispatch record;
    record.msg = msg;
    Deliver(msg.hwnd, record);
}

// Asks the target, then its parents, up to and including the first window without WS_CHILD. For a
// button in a child dialog in a popup that is button, dialog, popup; the popup's owner is not
// asked.
bool WindowSystem::WalkPreTranslate(MSG& msg) {
    WindowSystem* self = Get();
    for (CWnd* w = msg.hwnd; w && self && self->IsLive(w);) {
        // Style and parent are read before the call, because PreTranslateMessage may destroy `w`.
        const bool child = (w->GetStyle() & WS_CHILD) != 0;
        CWnd* parent = w->GetParent();
        if (w->PreTranslateMessage(&msg))
            return true;
        if (!child)
            break;
        w = parent;
    }
    return false;
}

namespace {
// Tracks C++ objects, where the live registry tracks registered windows. Deliver() needs the
// former, since it touches the object's members after a handler that may have deleted it.
std::set<const CWnd*>& ExistingObjects() {
    static std::set<const CWnd*> objects;
    return objects;
}
}  // namespace

void NoteObjectCreated(const CWnd* w) {
    ExistingObjects().insert(w);
}
void NoteObjectDeleted(const CWnd* w) {
    ExistingObjects().erase(w);
}
bool ObjectExists(const CWnd* w) {
    return ExistingObjects().count(w) != 0;
}

LRESULT WindowSystem::Deliver(CWnd* window, Dispatch& record) {
    if (!window || !ObjectExists(window))
        return 0;
    // The record sits in the caller's frame, so its pointer must be off the stack before this
    // returns.
    window->dispatchStack_.push_back(&record);
    const LRESULT result = window->WindowProc(record.msg.message, record.msg.wParam, record.msg.lParam);
    // If the handler deleted the object, its dispatch stack went with it and there is nothing to
    // take off.
    if (ObjectExists(window)) {
        auto& stack = window->dispatchStack_;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (*it == &record) {
                // The base() of a reverse iterator points one past its element, so the iterator is
                // advanced first: for the last of three entries, std::next(it).base() is index 2.
                stack.erase(std::next(it).base());
                break;
            }
        }
    }
    return result;
}

// Returns 0 once `done` holds and -1 on a quit. The quit flag is not cleared here, so later loops
// return -1 at once until something resets it.
int WindowSystem::RunLoop(const std::function<bool()>& done) {
    if (quitPending_)
        return -1;
    // A loop opened from a Qt default the filter re-sent (a button's click on its release) filters its own
    // events again, and the press's widget loses Qt's implicit grab, which would send it every mouse event
    // of the windows the loop shows.
    const int outerPassThrough = passThrough;
    passThrough = 0;
    qt_button_down = nullptr;
    QEventLoop loop;
    loops_.push_back(&loop);
    // `done` is tested only when exec() returns, so whoever changes its answer must also call
    // WakeLoops() or ExitInnermost(). A wake-up that finds it still false just goes round again.
    while (!done() && !quitPending_)
        loop.exec(QEventLoop::AllEvents);
    loops_.erase(std::find(loops_.begin(), loops_.end(), &loop));
    passThrough = outerPassThrough;
    return quitPending_ ? -1 : 0;
}

// The size asked for includes the frame, whose size is known only once the window is on screen.
// Asked for 400 by 300 with a frame of 16 by 39, the client becomes 384 by 261.
void WindowSystem::ApplyPendingFrameSize(CWnd* window) {
    const auto it = pendingFrameSizes.find(window);
    if (it == pendingFrameSizes.end())
        return;
    QWidget* w = window->GetWidget();
    if (!w || !w->isVisible())
        return;
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    // No frame measured yet: the entry stays for the next resize or move event to try again.
    if (frame.isNull())
        return;
    const QSize asked = it->second;
    // Erased before resizing, because the resize brings a Resize event that calls this function
    // again.
    pendingFrameSizes.erase(it);
    if (w->isMaximized() || w->isFullScreen() || w->isMinimized())
        return;
    const QSize client(std::max(1, asked.width() - frame.width()),
                       std::max(1, asked.height() - frame.height()));
    // Equal limits mean a fixed-size window, which resize() could not change; setFixedSize() moves
    // both limits along.
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(client);
    else
        w->resize(client);
}

// Loops further out return from exec() too once the inner ones have unwound, then test their own
// condition and carry on if it does not hold.
void WindowSystem::WakeLoops() {
    for (QEventLoop* loop : loops_)
        loop->exit(0);
}

void WindowSystem::ExitInnermost() {
    if (!loops_.empty())
        loops_.back()->exit(0);
}

void WindowSystem::Quit(int code) {
    quitPending_ = true;
    quitCode_ = code;
    WakeLoops();
}

// ---- The bridge ---------------------------------------------------------------------------------

namespace {

int eventDepth = 0;

// Carries no Qt default: the callers have run the base handler already or do not want it run.
LRESULT SendPlain(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam) {
    Dispatch record;
    record.msg.hwnd = w;
    record.msg.message = message;
    record.msg.wParam = wParam;
    record.msg.lParam = lParam;
    return WindowSystem::Deliver(w, record);
}

// May name a window destroyed since, so it is checked with IsLive() before it is passed on.
CWnd* lastFocusLost = nullptr;

}  // namespace

int EventDepth() {
    return eventDepth;
}
EventScope::EventScope() {
    ++eventDepth;
}
EventScope::~EventScope() {
    --eventDepth;
}

UINT SizeTypeOf(const QWidget* w) {
    if (w->isWindow() && w->isMinimized())
        return SIZE_MINIMIZED;
    if (w->isWindow() && w->isMaximized())
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// `base` is Qt's own handling of the event. Widgets that map to no window, or whose window has no
// handle, get just that. The result tells Qt whether the event was handled.
bool BridgeEvent(QWidget* widget, QEvent* e, const std::function<bool(QEvent*)>& base) {
    WindowSystem* system = WindowSystem::Get();
    CWnd* wnd = system ? system->WindowOfWidget(widget) : nullptr;
    if (!wnd || wnd->m_hWnd == nullptr)
        return base(e);
    EventScope scope;
    switch (e->type()) {
        case QEvent::Resize: {
            const bool result = base(e);
            if (widget->isWindow())
                system->ApplyPendingFrameSize(wnd);
            // The bars are laid out before the client size is read, so WM_SIZE reports the size
            // after that layout.
            LayoutScrollBars(wnd);
            const QSize s = ClientSizeOf(wnd);
            if (s == wnd->lastSentSize_)
                return result;
            // Stored before the message goes out, so a resize made by the WM_SIZE handler is
            // compared with the new size, not the old one.
            wnd->lastSentSize_ = s;
            WindowSystem::NoteResized(wnd);
            SendPlain(wnd, WM_SIZE, SizeTypeOf(widget), MAKELPARAM(s.width(), s.height()));
            return result;
        }
        case QEvent::Move: {
            const bool result = base(e);
            if (widget->isWindow())
                system->ApplyPendingFrameSize(wnd);
            // For a top-level window geometry() gives the corner of the client area on the screen,
            // while pos() would include the frame; for a child pos() is relative to its parent.
            const QPoint p = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
            SendPlain(wnd, WM_MOVE, 0, MAKELPARAM(p.x(), p.y()));
            return result;
        }
        case QEvent::WindowStateChange: {
            const bool result = base(e);
            // Sent without comparing sizes: minimizing or restoring matters to the window even
            // where width and height stay the same.
            SendPlain(wnd, WM_SIZE, SizeTypeOf(widget), MAKELPARAM(widget->width(), widget->height()));
            return result;
        }
        case QEvent::FocusIn: {
            Dispatch record;
            record.msg.hwnd = wnd;
            record.msg.message = WM_SETFOCUS;
            CWnd* previous = lastFocusLost && system->IsLive(lastFocusLost) ? lastFocusLost : nullptr;
            record.msg.wParam = reinterpret_cast<WPARAM>(previous);
            bool result = true;
            // Qt's handling is attached as the message's default instead of being run here. If the
            // window handles the message without it, `result` stays true and the event counts as
            // handled.
            record.qtDefault = [&] { result = base(e); };
            WindowSystem::Deliver(wnd, record);
            return result;
        }
        case QEvent::FocusOut: {
            // Recorded before delivery, so the FocusIn that follows can name this window as the
            // previous one.
            lastFocusLost = wnd;
            Dispatch record;
            record.msg.hwnd = wnd;
            record.msg.message = WM_KILLFOCUS;
            record.msg.wParam = reinterpret_cast<WPARAM>(CWnd::FromWidget(QApplication::focusWidget()));
            bool result = true;
            record.qtDefault = [&] { result = base(e); };
            WindowSystem::Deliver(wnd, record);
            return result;
        }
        case QEvent::Close: {
            // The window decides: a plain window destroys itself, a dialog cancels. A disabled window
            // (the owner of a modal dialog) cannot be closed.
            e->ignore();
            if (wnd->IsWindowEnabled())
                SendPlain(wnd, WM_CLOSE, 0, 0);
            // Reported as handled but ignored, so Qt does not hide the widget by itself; what
            // happens is up to the window's WM_CLOSE handling.
            return true;
        }
        case QEvent::Leave: {
            const bool result = base(e);
            if (wnd->trackLeave_) {
                // Tracking serves one leave only and must be asked for again. The message is
                // posted, so it reaches the window after this event has been dealt with.
                wnd->trackLeave_ = false;
                ::PostMessage(wnd, WM_MOUSELEAVE, 0, 0);
            }
            return result;
        }
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            Dispatch record;
            record.msg.hwnd = wnd;
            record.msg.message = WM_CONTEXTMENU;
            record.msg.wParam = reinterpret_cast<WPARAM>(wnd);
            // A menu opened by key has no pointer position, which -1, -1 tells the handler.
            record.msg.lParam = ce->reason() == QContextMenuEvent::Keyboard
                                    ? MAKELPARAM(-1, -1)
                                    : MAKELPARAM(ce->globalPos().x(), ce->globalPos().y());
            bool result = true;
            record.qtDefault = [&] { result = base(e); };
            WindowSystem::Deliver(wnd, record);
            // A widget that had no use for it would let Qt hand it to the parent widget as a new
            // WM_CONTEXTMENU naming the parent; the platform hands it up naming the window clicked.
            const bool unused = record.defaultRan && !e->isAccepted();
            // Stops Qt's own passing to the parent widget. It must follow the isAccepted() test
            // above, which it would otherwise decide.
            e->accept();
            // The handler may have destroyed the window, hence the live check. Only a child passes
            // the message up; wParam still names the window clicked.
            if (unused && system->IsLive(wnd) && (wnd->GetStyle() & WS_CHILD))
                if (CWnd* parent = wnd->GetParent())
                    parent->SendMessage(WM_CONTEXTMENU, record.msg.wParam, record.msg.lParam);
            return result;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDropEvent*>(e);
            // Both the window's style and URLs in the data are needed; anything else is left to
            // Qt's handling of the widget.
            if ((wnd->GetExStyle() & WS_EX_ACCEPTFILES) && de->mimeData() && de->mimeData()->hasUrls()) {
                de->acceptProposedAction();
                return true;
            }
            return base(e);
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            if (!(wnd->GetExStyle() & WS_EX_ACCEPTFILES) || !de->mimeData() || !de->mimeData()->hasUrls())
                return base(e);
            de->acceptProposedAction();
            DeliverDroppedFiles(wnd, de);
            return true;
        }
        case QEvent::ActivationChange: {
            const bool result = base(e);
            // Qt sends this event to the widgets inside a window as well; only the top-level one
            // reports WM_ACTIVATE.
            if (widget->isWindow()) {
                SendPlain(wnd, WM_ACTIVATE, widget->isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
            }
            return result;
        }
        default:
            return base(e);
    }
}

}  // namespace layer
