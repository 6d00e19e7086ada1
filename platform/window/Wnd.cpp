// CWnd: creation and destruction, subclassing and the window tree.
#include "platform/window/Wnd.h"

#include "platform/window/Controls.h"
#include "platform/window/Monitors.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowSystem.h"

namespace layer {
// DestroyTree calls this for each window it takes down, right after the window has left the live
// list.
void ForgetWindowIcons(CWnd* window);
}

#include "platform/draw/FontEngine.h"
#include "platform/draw/Gdi.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

using layer::WindowSystem;

// The object is registered when it is built, not when it gets a window: a CWnd without a window is
// normal before Create and after DestroyWindow.
CWnd::CWnd() {
    layer::NoteObjectCreated(this);
}

// A window still attached goes down with the object. The derived part is already destroyed here,
// so WM_DESTROY and PostNcDestroy reach only CWnd's own versions; a class that needs its overrides
// must call DestroyWindow earlier.
CWnd::~CWnd() {
    if (m_hWnd)
        DestroyWindow();
    layer::NoteObjectDeleted(this);
}

// A handle is the object's address, so the live list decides whether it still names a window; a
// stale, null or foreign handle gives null.
CWnd* CWnd::FromHandle(HWND handle) {
    WindowSystem* system = WindowSystem::Get();
    if (!handle || !system || !system->IsLive(handle))
        return nullptr;
    return handle;
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
    WindowSystem* system = WindowSystem::Get();
    if (!system)
        return nullptr;
    // The map is asked before the isWindow test, so a top-level layer window is found from its own
    // widget and from any plain Qt widget nested inside it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (CWnd* wnd = system->WindowOfWidget(w))
            return wnd;
        // A window of Qt's own (a common dialog, a popup) belongs to no layer window, even when owned by one.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// A null class name is looked up as the empty name. A class without a factory gets a plain bridge
// widget, and an unknown class gives null, which CreateEx reports as a failure.
QWidget* CWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent) {
    const WindowClassInfo* info = FindWindowClass(cs.lpszClass ? cs.lpszClass : "");
    if (!info)
        return nullptr;
    if (info->factory)
        return info->factory(cs, parent);
    return new WindowBridge<QWidget>(parent);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParam) {
    return CreateEx(0, className, windowName, style, rect, parent, id, createParam);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, UINT id, void* createParam) {
    // Width and height become right and bottom edges, which the RECT overload subtracts again:
    // x=10, width=200 gives right=210 and then cx=200.
    return CreateEx(exStyle, className, windowName, style, RECT{x, y, x + width, y + height}, parent, id,
                    createParam);
}

// Works in a fixed order: PreCreateWindow, widget, window flags, object state and registration,
// geometry, then WM_CREATE, WM_SIZE, WM_MOVE and, for top-level windows, WM_GETMINMAXINFO.
// Enabling and showing come last. Failures before registration leave the object without a window,
// so it can be used for another attempt.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParam) {
    if (m_hWnd) {
        layer::Trace("CreateEx: the object already has a window");
        return FALSE;
    }
    WindowSystem* system = WindowSystem::Get();
    if (!system) {
        layer::Trace("CreateEx: windows need a QApplication, on its thread");
        return FALSE;
    }
    CREATESTRUCT cs;
    cs.lpCreateParams = createParam;
    cs.hMenu = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    cs.hwndParent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // The override may change any field of cs, so class, style, parent and geometry are read from
    // cs from here on. The id is the exception: id_ is set from the parameter.
    if (!PreCreateWindow(cs))
        return FALSE;

    const std::string requested = cs.lpszClass ? cs.lpszClass : "";
    const WindowClassInfo* info = FindWindowClass(requested);
    if (!info) {
        layer::Trace("CreateEx: unknown window class \"" + requested + "\"");
        return FALSE;
    }
    style = static_cast<DWORD>(cs.style);
    // A parent that is no longer live counts as none. That makes a child window fail below, while
    // a top-level window is simply created without an owner.
    CWnd* parentWnd = cs.hwndParent && system->IsLive(cs.hwndParent) ? cs.hwndParent : nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if (child && (!parentWnd || !parentWnd->widget_)) {
        layer::Trace("CreateEx: a child window needs a live parent window");
        return FALSE;
    }
    QWidget* parentWidget = nullptr;
    if (child) {
        parentWidget = parentWnd->widget_;
    } else if (parentWnd && parentWnd->widget_) {
        // An owned window hangs on the owner's top-level widget, even if the caller passed a
        // nested control. owner_ still records the window that was passed.
        parentWidget = parentWnd->GetTopLevelParent()->widget_;
    }
    QWidget* w = CreateWidget(cs, parentWidget);
    if (!w) {
        layer::Trace("CreateEx: the class \"" + requested + "\" made no widget");
        return FALSE;
    }
    if (!child) {
        // A widget with a parent and no window flag would be embedded in that parent; Qt::Dialog
        // or Qt::Tool makes it a separate window that belongs to it.
        Qt::WindowFlags flags = parentWidget ? Qt::Dialog : Qt::Window;
        if (cs.dwExStyle & WS_EX_TOOLWINDOW)
            flags = Qt::Tool;
        // WS_CAPTION consists of two bits, so both must be present: WS_POPUP with only WS_BORDER
        // is frameless, WS_POPUP with the full WS_CAPTION gets a title bar.
        if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) {
            flags |= Qt::FramelessWindowHint;
        } else {
            // The frame's buttons are the style's: a close box with the system menu, the minimise and
            // maximise boxes only when asked (Qt would give every window without an owner both).
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (style & WS_SYSMENU)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (style & WS_MINIMIZEBOX)
                flags |= Qt::WindowMinimizeButtonHint;
            if (style & WS_MAXIMIZEBOX)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if (cs.dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        w->setWindowFlags(flags);
    }
    // Without tracking Qt reports mouse moves only while a button is held down.
    w->setMouseTracking(true);

    className_ = info->name;
    classStyle_ = info->style;
    selfPainting_ = info->selfPainting;
    // Visibility and the disabled state are left out of the stored style; they are applied at the
    // end through EnableWindow and ShowWindow, from the local copy that still has both bits.
    style_ = style & ~(WS_VISIBLE | WS_DISABLED);
    exStyle_ = cs.dwExStyle;
    id_ = static_cast<int>(id);
    owner_ = parentWnd;
    widget_ = w;
    // From here the object counts as having a window. Mapping and the live list follow before any
    // message is sent, so handlers can already find the window by handle or by widget.
    m_hWnd = this;
    creationOrder_ = system->NextCreationOrder();
    system->MapWidget(w, this);
    system->AddLive(this);
    if (selfPainting_) {
        // The window fills its own background, so Qt need not clear it before painting. The whole
        // requested area starts out invalid with an erase pending, which makes the first paint
        // cover everything.
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setFocusPolicy(Qt::NoFocus);
        updateRegion_ = QRegion(0, 0, std::max(0, cs.cx), std::max(0, cs.cy));
        erasePending_ = true;
    }
    if (info->cursor)
        w->setCursor(info->cursor->cursor);

    if (child) {
        // Negative sizes are cut to 0 for a child, while a top-level window gets at least 1 by 1.
        w->setGeometry(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
    } else {
        w->move(cs.x, cs.y);
        w->resize(std::max(1, cs.cx), std::max(1, cs.cy));
        // Without a sizing border the user cannot resize it, and the window manager offers no maximise.
        if (!(style & WS_THICKFRAME) && !(w->windowFlags() & Qt::FramelessWindowHint))
            w->setFixedSize(w->size());
    }
    if (cs.lpszName)
        layer::SetWidgetText(w, cs.lpszName, false);
    // Qt-painted controls (list boxes, multi-line edits ...) show WS_VSCROLL / WS_HSCROLL with their own bars.
    if (selfPainting_)
        CreateScrollBarsOfStyle();
    OnWidgetCreated();

    layer::Dispatch create;
    create.msg.hwnd = this;
    create.msg.message = WM_CREATE;
    // lParam points to the local cs, so a handler must copy what it wants to keep after WM_CREATE
    // returns.
    create.msg.lParam = reinterpret_cast<LPARAM>(&cs);
    // A result of -1 vetoes the creation. The handler may also have destroyed the window itself,
    // hence the m_hWnd test here and after each later message.
    if (WindowSystem::Deliver(this, create) == -1) {
        if (m_hWnd)
            DestroyWindow();
        return FALSE;
    }
    if (!m_hWnd)
        return FALSE;
    // The size is taken from the real client area, not from cs, because scroll bars lie outside
    // it. It is recorded before the message goes out.
    lastSentSize_ = layer::ClientSizeOf(this);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(lastSentSize_.width(), lastSentSize_.height()));
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_MOVE, 0, MAKELPARAM(cs.x, cs.y));
    if (!m_hWnd)
        return FALSE;
    if (!child) {
        // A top-level window's size limits come from WM_GETMINMAXINFO.
        const RECT screen = GetVirtualScreenRect();
        MINMAXINFO limits;
        limits.ptMaxSize = POINT{screen.right - screen.left, screen.bottom - screen.top};
        limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        limits.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        // The copy shows afterwards which limits a handler changed. If it raises only
        // ptMinTrackSize.x to 400, a minimum size is set with 400 and the default height, and the
        // maximum stays untouched.
        const MINMAXINFO defaults = limits;
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        if (!m_hWnd)
            return FALSE;
        // A fixed size stays fixed.
        const bool fixed = w->minimumSize() == w->maximumSize();
        if (!fixed && (limits.ptMinTrackSize.x != defaults.ptMinTrackSize.x ||
                       limits.ptMinTrackSize.y != defaults.ptMinTrackSize.y))
            w->setMinimumSize(std::max(0, limits.ptMinTrackSize.x), std::max(0, limits.ptMinTrackSize.y));
        if (!fixed && (limits.ptMaxTrackSize.x != defaults.ptMaxTrackSize.x ||
                       limits.ptMaxTrackSize.y != defaults.ptMaxTrackSize.y))
            w->setMaximumSize(std::clamp(limits.ptMaxTrackSize.x, 1, QWIDGETSIZE_MAX),
                              std::clamp(limits.ptMaxTrackSize.y, 1, QWIDGETSIZE_MAX));
    }
    if (style & WS_DISABLED)
        EnableWindow(FALSE);
    if (style & WS_VISIBLE) {
        ShowWindow(SW_SHOW);
    } else if (child) {
        // Qt shows children together with their parent unless they were hidden explicitly, so a
        // child created without WS_VISIBLE needs this call.
        w->hide();
    }
    return m_hWnd ? TRUE : FALSE;
}

// Takes down the layer side first through DestroyTree, then the one root widget; the child widgets
// are deleted by Qt along with it. Returns FALSE without a window, for the desktop, and when a
// handler calls it again during the destruction.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || destroying_)
        return FALSE;
    WindowSystem* system = WindowSystem::Get();
    if (!system || this == system->desktop)
        return FALSE;
    system->pendingFrameSizes.erase(this);
    // Kept in a local because DestroyTree clears widget_ and may delete this object; no member may
    // be touched after that call.
    QWidget* root = widget_;
    DestroyTree();
    if (root) {
        root->hide();
        // Inside event handling the widget may still be on the call stack, so its deletion waits
        // for the event loop.
        if (layer::EventDepth() == 0)
            delete root;
        else
            root->deleteLater();
    }
    return TRUE;
}

// Detaches this window and everything below it from the layer. It does not delete this window's
// own widget, which is left to the caller, and the object itself may be gone on return.
void CWnd::DestroyTree() {
    WindowSystem* system = WindowSystem::Get();
    destroying_ = true;
    // Owned top-level windows go first, then this window's WM_DESTROY, then its children.
    for (CWnd* other : system->LiveWindows()) {
        if (other != this && other->owner_ == this && !(other->style_ & WS_CHILD) && !other->destroying_ &&
            system->IsLive(other)) {
            QWidget* ownedRoot = other->widget_;
            other->DestroyTree();
            if (ownedRoot) {
                ownedRoot->hide();
                // Detaching keeps the owned widget from being deleted along with its owner's
                // widget; its own deferred deletion frees it.
                ownedRoot->setParent(nullptr);
                ownedRoot->deleteLater();
            }
        }
    }
    SendMessage(WM_DESTROY);
    // The list is a snapshot and needs widget_, so it is taken before the fields are cleared. A
    // handler may destroy siblings meanwhile, hence the check before each step.
    for (CWnd* child : GetChildren()) {
        if (system->IsLive(child) && !child->destroying_)
            child->DestroyTree();
    }
    SendMessage(WM_NCDESTROY);
    for (auto& [id, timer] : timers_) {
        timer->stop();
        // Deferred because the destruction may have been started from this timer's own timeout.
        timer->deleteLater();
    }
    timers_.clear();
    if (system->capture == this)
        system->capture = nullptr;
    if (system->cursorTarget == this)
        system->cursorTarget = nullptr;
    system->RemoveLive(this);
    layer::ForgetWindowIcons(this);
    if (widget_)
        system->UnmapWidget(widget_);
    widget_ = nullptr;
    m_hWnd = nullptr;
    // With the handle and this flag cleared, the object can create or subclass a window again.
    destroying_ = false;
    backing_ = QImage();
    updateRegion_ = QRegion();
    // Read before PostNcDestroy, since an override may delete the object there. The handle is
    // already null, so such a delete does not start a second destruction.
    const bool owned = ownedByLayer_;
    MainWindowDestroyedEndsRun(this);
    PostNcDestroy();
    if (owned)
        delete this;
}

// Moves the window's state, timers and registrations from the old object to this one; the widget
// stays the same and no WM_CREATE is sent. It needs an object without a window and a live handle
// other than itself. Afterwards the handle is this object, and the old one no longer names a
// window.
BOOL CWnd::SubclassWindow(HWND handle) {
    WindowSystem* system = WindowSystem::Get();
    if (m_hWnd || !handle || handle == this || !system || !system->IsLive(handle) || !handle->widget_)
        return FALSE;
    CWnd* old = handle;
    widget_ = old->widget_;
    className_ = old->className_;
    classStyle_ = old->classStyle_;
    style_ = old->style_;
    exStyle_ = old->exStyle_;
    id_ = old->id_;
    owner_ = old->owner_;
    font_ = old->font_;
    creationOrder_ = old->creationOrder_;
    selfPainting_ = old->selfPainting_;
    trackLeave_ = old->trackLeave_;
    redrawEnabled_ = old->redrawEnabled_;
    erasePending_ = old->erasePending_;
    updateRegion_ = old->updateRegion_;
    backing_ = old->backing_;
    lastSentSize_ = old->lastSentSize_;
    timers_ = std::move(old->timers_);
    old->timers_.clear();
    // Cleared before the possible delete below; otherwise the old object's destructor would
    // destroy the window just taken over.
    old->widget_ = nullptr;
    old->m_hWnd = nullptr;
    system->RemoveLive(old);
    m_hWnd = this;
    system->AddLive(this);
    system->MapWidget(widget_, this);
    if (system->capture == old)
        system->capture = this;
    // Windows owned by the old object would otherwise keep pointing to it and lose their owner.
    for (CWnd* other : system->LiveWindows()) {
        if (other->owner_ == old)
            other->owner_ = this;
    }
    // Only placeholders made by the layer are deleted; an object belonging to the program survives
    // without a window.
    if (old->ownedByLayer_)
        delete old;
    // Runs last, so an override finds the handle, widget and style in place.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent)
        return FALSE;
    // Only direct children are searched, and an unknown id gives FALSE.
    CWnd* item = parent->GetDlgItem(static_cast<int>(id));
    return item ? SubclassWindow(item) : FALSE;
}

// The reverse of SubclassWindow: a new object takes over the window, and this one is left without
// it, so destroying this object no longer affects the window. Callers must go on with the returned
// handle, as the old one is stale.
HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd || !widget_)
        return nullptr;
    const WindowClassInfo* info = FindWindowClass(className_);
    // The class's object factory is preferred, so the window keeps an object suited to its class;
    // a plain CWnd is the fallback.
    CWnd* placeholder = info && info->objectFactory ? info->objectFactory() : new CWnd;
    // Marks the placeholder for deletion by the layer, either in DestroyTree or when another
    // object subclasses the window.
    placeholder->ownedByLayer_ = true;
    WindowSystem* system = WindowSystem::Get();
    // The window lives on under a layer-owned object; its handle is that object now.
    placeholder->widget_ = widget_;
    placeholder->className_ = className_;
    placeholder->classStyle_ = classStyle_;
    placeholder->style_ = style_;
    placeholder->exStyle_ = exStyle_;
    placeholder->id_ = id_;
    placeholder->owner_ = owner_;
    placeholder->font_ = font_;
    placeholder->creationOrder_ = creationOrder_;
    placeholder->selfPainting_ = selfPainting_;
    placeholder->timers_ = std::move(timers_);
    timers_.clear();
    placeholder->m_hWnd = placeholder;
    system->RemoveLive(this);
    system->AddLive(placeholder);
    system->MapWidget(widget_, placeholder);
    if (system->capture == this)
        system->capture = placeholder;
    widget_ = nullptr;
    m_hWnd = nullptr;
    return placeholder;
}

// ---- Tree ---------------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
    if (!widget_)
        return nullptr;
    // A child's parent is found through the widget tree, passing over Qt widgets that have no
    // layer window. A popup reports its owner while that is live, and other top-level windows
    // report null even when owned.
    if (style_ & WS_CHILD)
        return FromWidget(widget_->parentWidget());
    if (style_ & WS_POPUP)
        return owner_ && FromHandle(owner_) ? owner_ : nullptr;
    return nullptr;
}

CWnd* CWnd::SetParent(CWnd* newParent) {
    CWnd* old = GetParent();
    if (!widget_)
        return nullptr;
    if (newParent && newParent->widget_ && (style_ & WS_CHILD)) {
        const QRect g = widget_->geometry();
        // Qt hides a widget and moves it to (0, 0) when its parent changes, so geometry and
        // visibility are saved and put back.
        const bool visible = !widget_->isHidden();
        widget_->setParent(newParent->widget_);
        widget_->setGeometry(g);
        widget_->setVisible(visible);
    } else if (!newParent || newParent == GetDesktopWindow()) {
        owner_ = nullptr;
    } else {
        owner_ = newParent;
    }
    return old;
}

CWnd* CWnd::GetOwner() const {
    return owner_ && FromHandle(owner_) ? owner_ : GetParent();
}

// Climbs until a window without WS_CHILD is reached. A child whose parent cannot be found is
// returned itself, so the result is never null.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w && (w->style_ & WS_CHILD)) {
        CWnd* p = w->GetParent();
        if (!p)
            break;
        w = p;
    }
    return const_cast<CWnd*>(w);
}

// Covers descendants at any depth, but a window is not its own child, and the climb ends at the
// first window without WS_CHILD, so an owned dialog does not count.
BOOL CWnd::IsChild(const CWnd* window) const {
    for (const CWnd* w = window; w && (w->style_ & WS_CHILD);) {
        const CWnd* p = w->GetParent();
        if (p == this)
            return TRUE;
        w = p;
    }
    return FALSE;
}

std::vector<CWnd*> CWnd::GetChildren() const {
    std::vector<CWnd*> out;
    WindowSystem* system = WindowSystem::Get();
    if (!widget_ || !system)
        return out;
    // Only direct child widgets with a layer window of their own are taken; Qt's helper widgets
    // and owned top-level windows are left out.
    for (QObject* o : widget_->children()) {
        if (!o->isWidgetType())
            continue;
        CWnd* w = system->WindowOfWidget(static_cast<QWidget*>(o));
        if (w && w->m_hWnd && (w->style_ & WS_CHILD))
            out.push_back(w);
    }
    // Qt's child list changes when a widget is raised or lowered, so the order is restored from
    // the creation numbers.
    std::sort(out.begin(), out.end(),
              [](const CWnd* a, const CWnd* b) { return a->creationOrder_ < b->creationOrder_; });
    return out;
}

CWnd* CWnd::GetDlgItem(int id) const {
    // With duplicate ids the child created first wins.
    for (CWnd* child : GetChildren()) {
        if (child->id_ == id)
            return child;
    }
    return nullptr;
}

int CWnd::SetDlgCtrlID(int id) {
    const int old = id_;
    id_ = id;
    return old;
}

CWnd* CWnd::GetWindow(UINT relation) const {
    WindowSystem* system = WindowSystem::Get();
    if (!widget_ || !system)
        return nullptr;
    if (relation == GW_OWNER)
        return (style_ & WS_CHILD) ? nullptr : GetOwner();
    // Z-order from top to bottom: Qt stacks later siblings above earlier ones.
    auto zOrder = [system](const QWidget* parent) {
        std::vector<CWnd*> out;
        if (parent) {
            const QObjectList& kids = parent->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                if (!(*it)->isWidgetType())
                    continue;
                CWnd* w = system->WindowOfWidget(static_cast<QWidget*>(*it));
                if (w && w->m_hWnd && (w->style_ & WS_CHILD))
                    out.push_back(w);
            }
        } else {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                CWnd* w = system->WindowOfWidget(top);
                if (w && w->m_hWnd)
                    out.push_back(w);
            }
        }
        return out;
    };
    if (relation == GW_CHILD) {
        std::vector<CWnd*> kids = zOrder(widget_);
        return kids.empty() ? nullptr : kids.front();
    }
    std::vector<CWnd*> siblings = zOrder((style_ & WS_CHILD) ? widget_->parentWidget() : nullptr);
    auto it = std::find(siblings.begin(), siblings.end(), this);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.empty() ? nullptr : siblings.front();
        case GW_HWNDLAST:
            return siblings.empty() ? nullptr : siblings.back();
        case GW_HWNDNEXT:
            // The end test must come first, since stepping past the end is invalid. A window
            // missing from the list, or the last one in it, has no next window.
            return it == siblings.end() || std::next(it) == siblings.end() ? nullptr : *std::next(it);
        case GW_HWNDPREV:
            return it == siblings.end() || it == siblings.begin() ? nullptr : *std::prev(it);
        default:
            return nullptr;
    }
}
