// The application-wide input filter: every key and mouse event becomes the platform's message for its window,
// is offered to PreTranslateMessage from that window up to its top-level window, then dispatched; Qt's own
// handling runs only when the window's handler asks for it (Default()).
#include "platform/window/WindowSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace layer {

namespace {

bool IsKey(QEvent::Type t) {
    return t == QEvent::KeyPress || t == QEvent::KeyRelease;
}

bool IsMouse(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
           t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove || t == QEvent::Wheel;
}

// A window refuses input while it or one of its ancestors is disabled.
bool InputBlocked(const CWnd* w) {
    for (; w; w = w->GetParent()) {
        if (!w->IsWindowEnabled())
            return true;
        // The walk ends at the first window that is not a child: a disabled top-level window
        // blocks its children, but a disabled owner does not block a popup.
        if (!(w->GetStyle() & WS_CHILD))
            break;
    }
    return false;
}

// Alt has no flag here; key messages carry it in a bit of lParam instead.
UINT ModifierFlags(Qt::KeyboardModifiers mods) {
    UINT flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

UINT ButtonFlags(Qt::MouseButtons buttons) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (buttons & Qt::BackButton)
        flags |= MK_XBUTTON1;
    if (buttons & Qt::ForwardButton)
        flags |= MK_XBUTTON2;
    return flags;
}

// Relies on each button's messages being numbered in a row: down, up, double click. A left release
// is thus WM_LBUTTONDOWN + 1.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks) {
    int base = 0;
    switch (button) {
        case Qt::LeftButton:
            base = WM_LBUTTONDOWN;
            break;
        case Qt::RightButton:
            base = WM_RBUTTONDOWN;
            break;
        case Qt::MiddleButton:
            base = WM_MBUTTONDOWN;
            break;
        default:
            // Tells FilterInput that there is no message for this button, and the event is left to
            // Qt.
            return 0;
    }
    if (type == QEvent::MouseButtonPress)
        return base;
    if (type == QEvent::MouseButtonRelease)
        return base + 1;
    // A window class without double clicks sees the second click as another press.
    return doubleClicks ? base + 2 : base;
}

// Sends the event through Qt again, past this filter. sendEvent passes the application filter a
// second time, and the raised counter makes eventFilter let it by; being a counter, it also holds
// for resends within resends.
void Resend(QWidget* to, QEvent* e) {
    WindowSystem* system = WindowSystem::Get();
    if (!to || !system)
        return;
    ++system->passThrough;
    QCoreApplication::sendEvent(to, e);
    --system->passThrough;
}

}  // namespace

bool WindowSystem::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (!IsKey(t) && !IsMouse(t))
        return false;
    // Events that are being resent, and those for objects other than widgets, go straight on to
    // Qt.
    if (passThrough > 0 || !watched->isWidgetType())
        return false;
    // A window's scroll bars are its frame: Qt handles them, and they speak for themselves.
    if (watched->property("layerNonClient").toBool())
        return false;
    EventScope scope;
    return FilterInput(static_cast<QWidget*>(watched), e);
}

// Turns one input event into a message and runs it through its stages: key state, target window,
// the disabled check, pre-translation, delivery. False leaves the event to Qt; true means it is
// finished here, including any resend. Handlers may destroy windows at several points, hence the
// repeated IsLive checks.
bool WindowSystem::FilterInput(QWidget* receiver, QEvent* e) {
    auto* input = static_cast<QInputEvent*>(e);
    // The key state follows every event, ours or not.
    UpdateModifierState(input->modifiers());
    if (IsKey(e->type())) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers().testFlag(Qt::KeypadModifier));
        if (vk)
            UpdateKeyState(vk, e->type() == QEvent::KeyPress);
    } else if (e->type() != QEvent::Wheel) {
        // Wheel events are kept out because they are not QMouseEvents and the cast would be wrong.
        UpdateButtonState(static_cast<QMouseEvent*>(e)->buttons());
    }

    CWnd* target = CWnd::FromWidget(receiver);
    const bool mouse = IsMouse(e->type());
    // A capture window that has since been destroyed counts as no capture.
    CWnd* captured = capture && IsLive(capture) ? capture : nullptr;
    if (mouse && captured)
        target = captured;
    // Labels and group boxes let the mouse through to the window beneath, as the platform's do.
    while (mouse && !captured && target && (target->GetStyle() & WS_CHILD)) {
        // Climbs one parent at a time until a window takes the mouse, so a label inside a group
        // box passes it to the window that holds both.
        const std::string& cls = target->GetClassName();
        const DWORD style = target->GetStyle();
        const bool transparent = (cls == "Static" && !(style & SS_NOTIFY)) ||
                                 (cls == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX);
        if (!transparent || !target->GetParent())
            break;
        target = target->GetParent();
    }
    if (!target || !target->GetWidget())
        return false;
    if (InputBlocked(target)) {
        // Accepted as well as filtered, so that the input counts as used up.
        e->accept();
        return true;
    }

    MSG msg;
    msg.hwnd = target;
    msg.time = static_cast<DWORD>(input->timestamp());
    // These become null if a handler deletes the widget, which the resends below test before using
    // it.
    QPointer<QWidget> original(receiver);
    QPointer<QWidget> targetWidget(target->GetWidget());

    if (IsKey(e->type())) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers().testFlag(Qt::KeypadModifier));
        // Keys with no virtual key code have no message to send and stay with Qt.
        if (vk == 0)
            return false;
        const bool press = e->type() == QEvent::KeyPress;
        const bool alt = ke->modifiers().testFlag(Qt::AltModifier);
        // F10 counts as a system key even without Alt, as it does on the platform.
        const bool sys = alt || vk == VK_F10;
        msg.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        msg.wParam = vk;
        // The repeat count of 1 sits in the low word, the scan code in bits 16 to 23, Alt in bit
        // 29, the earlier down state in bit 30 and the release in bit 31. Releasing a key with
        // scan code 0x1E gives 0xC01E0001.
        DWORD lp = 1;
        lp |= (static_cast<DWORD>(ke->nativeScanCode()) & 0xFF) << 16;
        if (alt)
            lp |= 1u << 29;
        if (!press || ke->isAutoRepeat())
            lp |= 1u << 30;
        if (!press)
            lp |= 1u << 31;
        // The step through a signed 32-bit value extends bit 31 into the upper half where LPARAM
        // is 64 bits wide, so a release reads as negative.
        msg.lParam = static_cast<LPARAM>(static_cast<std::int32_t>(lp));
        const QPoint p = QCursor::pos();
        msg.pt = POINT{p.x(), p.y()};

        if (WalkPreTranslate(msg)) {
            e->accept();
            return true;
        }
        // Pre-translation may have destroyed the window; true keeps the event from going any
        // further.
        if (!IsLive(msg.hwnd))
            return true;
        // One Qt event stands for WM_KEYDOWN and WM_CHAR: Qt's handling runs once, when the message that
        // carries the key's meaning (WM_CHAR when there is a character) asked for its default.
        Dispatch keyRecord;
        keyRecord.msg = msg;
        keyRecord.deferred = true;
        // Does nothing on purpose: only defaultRequested is read afterwards, and the one resend
        // follows below.
        keyRecord.qtDefault = [] {};
        Deliver(msg.hwnd, keyRecord);
        bool runQt = keyRecord.defaultRequested;
        const UINT ch = press ? CharCodeOfKeyEvent(*ke) : 0;
        // The message is tested again because pre-translation can change it, and the key handler
        // may have closed the window.
        if (ch && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && IsLive(msg.hwnd)) {
            Dispatch charRecord;
            charRecord.msg = msg;
            charRecord.msg.message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
            charRecord.msg.wParam = ch;
            charRecord.deferred = true;
            charRecord.qtDefault = [] {};
            Deliver(msg.hwnd, charRecord);
            // The character's answer replaces the key's: if the WM_KEYDOWN handler asked for the
            // default but the WM_CHAR handler did not, Qt never sees the key.
            runQt = charRecord.defaultRequested;
        }
        if (runQt && original)
            Resend(original, e);
        e->accept();
        return true;
    }

    // Mouse.
    const QPointF global = e->type() == QEvent::Wheel ? static_cast<QWheelEvent*>(e)->globalPosition()
                                                      : static_cast<QMouseEvent*>(e)->globalPosition();
    const QPoint screen = global.toPoint();
    // Measured from the target, which can differ from the receiver after capture or a climb past a
    // label.
    const QPoint client = target->GetWidget()->mapFromGlobal(screen);
    msg.pt = POINT{screen.x(), screen.y()};
    const UINT mods = ModifierFlags(input->modifiers());
    if (e->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint delta = we->angleDelta();
        // Vertical movement wins when a wheel event has both.
        const bool horizontal = delta.y() == 0 && delta.x() != 0;
        msg.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
        const int amount = horizontal ? delta.x() : delta.y();
        msg.wParam = MAKEWPARAM(static_cast<int>(ButtonFlags(we->buttons()) | mods), amount);
        // Wheel messages carry screen coordinates; the other mouse messages below carry client
        // ones.
        msg.lParam = MAKELPARAM(screen.x(), screen.y());
    } else {
        auto* me = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseMove) {
            msg.message = WM_MOUSEMOVE;
        } else {
            msg.message = ButtonMessage(e->type(), me->button(), (target->GetClassStyle() & CS_DBLCLKS) != 0);
            if (msg.message == 0)
                return false;
        }
        msg.wParam = ButtonFlags(me->buttons()) | mods;
        msg.lParam = MAKELPARAM(client.x(), client.y());
    }

    // The cursor is settled before the mouse message itself, and not at all during capture or for
    // the wheel.
    if (!captured && msg.message != WM_MOUSEWHEEL && msg.message != WM_MOUSEHWHEEL)
        SendSetCursor(target, msg.message);
    if (!IsLive(target))
        return true;
    // A click in an inactive window first asks whether it activates, and whether the click is eaten.
    const bool buttonDown = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    if (buttonDown && !captured && !target->GetWidget()->window()->isActiveWindow()) {
        CWnd* top = target->GetTopLevelParent();
        const LRESULT answer = target->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                                   MAKELPARAM(HTCLIENT, msg.message));
        if (!IsLive(target))
            return true;
        // Both answers swallow the click, but only MA_ACTIVATEANDEAT activates the window. With
        // other answers the click goes on as usual.
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
            if (answer == MA_ACTIVATEANDEAT && top)
                top->SetActiveWindow();
            e->accept();
            return true;
        }
    }
    if (WalkPreTranslate(msg)) {
        e->accept();
        return true;
    }
    if (!IsLive(msg.hwnd))
        return true;

    Dispatch record;
    record.msg = msg;
    // Read from the message, not from target, so a window changed by pre-translation is respected.
    CWnd* handler = msg.hwnd;
    const bool wheel = e->type() == QEvent::Wheel;
    // For the wheel, a window that paints itself gets no Qt default at all.
    if (!(wheel && handler->PaintsItself())) {
        // A double click that pre-translation turned into a press has a press as its default, so that a
        // control sees a second plain click.
        const bool asPress =
            e->type() == QEvent::MouseButtonDblClick &&
            (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN);
        // asPress ends with this block, before Deliver runs the default: it is taken by value.
        record.qtDefault = [&, asPress] {
            // Runs while Deliver is working, so the event and the locals captured by reference
            // still exist. A wheel event takes the last branch, since it cannot be rebuilt as a
            // QMouseEvent.
            if (captured && targetWidget && original != targetWidget && e->type() != QEvent::Wheel) {
                // The capture window gets the event in its own coordinates.
                auto* me = static_cast<QMouseEvent*>(e);
                QMouseEvent moved(asPress ? QEvent::MouseButtonPress : me->type(),
                                  targetWidget->mapFromGlobal(me->globalPosition()), me->scenePosition(),
                                  me->globalPosition(), me->button(), me->buttons(), me->modifiers());
                // The constructor takes no timestamp, so the original time is copied over.
                moved.setTimestamp(me->timestamp());
                Resend(targetWidget, &moved);
            } else if (original && asPress) {
                auto* me = static_cast<QMouseEvent*>(e);
                QMouseEvent press(QEvent::MouseButtonPress, me->position(), me->scenePosition(),
                                  me->globalPosition(), me->button(), me->buttons(), me->modifiers());
                press.setTimestamp(me->timestamp());
                Resend(original, &press);
            } else if (original) {
                Resend(original, e);
            }
        };
    }
    Deliver(handler, record);
    e->accept();
    return true;
}

void WindowSystem::SendSetCursor(CWnd* window, UINT mouseMessage) {
    WindowSystem* system = Get();
    if (!system || !window)
        return;
    CWnd* previous = system->cursorTarget;
    // Names the window for ApplyCursor while WM_SETCURSOR is handled. The previous one is put back
    // afterwards, so nested calls do not lose it.
    system->cursorTarget = window;
    Dispatch record;
    record.msg.hwnd = window;
    record.msg.message = WM_SETCURSOR;
    record.msg.wParam = reinterpret_cast<WPARAM>(window);
    // The hit test is in the low word and the mouse message that caused the request in the high
    // word.
    record.msg.lParam = MAKELPARAM(HTCLIENT, static_cast<int>(mouseMessage));
    Deliver(window, record);
    system->cursorTarget = previous;
}

void WindowSystem::ApplyCursor(HCURSOR cursor) {
    WindowSystem* system = Get();
    if (!system)
        return;
    // Looks for the window in order: the one handling WM_SETCURSOR, then the capture window, then
    // the one under the pointer. Without a window the call has no effect.
    CWnd* target = system->cursorTarget;
    if (!target || !system->IsLive(target))
        target = system->capture && system->IsLive(system->capture) ? system->capture : nullptr;
    if (!target)
        target = CWnd::FromWidget(QApplication::widgetAt(QCursor::pos()));
    if (!target || !target->GetWidget())
        return;
    // A null cursor hides the pointer over the window instead of restoring a default.
    if (cursor)
        target->GetWidget()->setCursor(cursor->cursor);
    else
        target->GetWidget()->setCursor(Qt::BlankCursor);
}

bool WindowSystem::TrackLeave(CWnd* window, bool on, bool cancel) {
    // Cancelling clears the request only when `on` names it; otherwise nothing changes.
    if (cancel) {
        if (on)
            window->trackLeave_ = false;
        return true;
    }
    if (!on)
        return true;
    QWidget* w = window->GetWidget();
    const QPoint local = w->mapFromGlobal(QCursor::pos());
    // With the pointer already outside or the window hidden, no later leave could be expected, so
    // the message is posted at once and nothing stays armed.
    if (!w->rect().contains(local) || !w->isVisible()) {
        window->trackLeave_ = false;
        ::PostMessage(window, WM_MOUSELEAVE, 0, 0);
    } else {
        window->trackLeave_ = true;
    }
    return true;
}

}  // namespace layer
