// Test helpers: input events built as Qt's window system builds them, sent through QApplication so that the
// layer's filter sees them first.
#include "platform/window/Testing.h"

#include "platform/window/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

namespace wintest {

namespace {

// Key, mouse and wheel events all draw from this one counter, so no two events carry the same time
// and each is 7 later than the one before: 1007, 1014, 1021.
std::uint64_t NextTimestamp() {
    static std::uint64_t stamp = 1000;
    return stamp += 7;
}

Qt::KeyboardModifiers QtModifiers(UINT m) {
    Qt::KeyboardModifiers mods;
    if (m & kShift)
        mods |= Qt::ShiftModifier;
    if (m & kCtrl)
        mods |= Qt::ControlModifier;
    if (m & kAlt)
        mods |= Qt::AltModifier;
    return mods;
}

Qt::MouseButton QtButton(Button b) {
    switch (b) {
        case Button::Right:
            return Qt::RightButton;
        case Button::Middle:
            return Qt::MiddleButton;
        default:
            return Qt::LeftButton;
    }
}

// Pointer state carried from one helper call to the next, so that a press, its moves and its
// release in separate calls act as one gesture. SendMouse keeps both up to date; grabber turns
// null by itself if its widget is destroyed.
Qt::MouseButtons held;
QPointer<QWidget> grabber;

// Picks the widget for key events. A target with a widget is focused first if it isn't yet, and
// its focus proxy, if set, receives the keys in its place. Otherwise the search goes from the
// focus widget to the active window's focus widget to the active window itself; with none of these
// the result is null and SendKey sends nothing.
QWidget* FocusTarget(CWnd* target) {
    if (target && target->GetWidget()) {
        if (CWnd::GetFocus() != target)
            target->SetFocus();
        QWidget* w = target->GetWidget();
        return w->focusProxy() ? w->focusProxy() : w;
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus && QApplication::activeWindow())
        focus = QApplication::activeWindow()->focusWidget();
    if (!focus)
        focus = QApplication::activeWindow();
    return focus;
}

void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text, QWidget* to) {
    if (!to)
        return;
    QKeyEvent e(type, key, mods, text);
    e.setTimestamp(NextTimestamp());
    QApplication::sendEvent(to, &e);
}

// Presses (Ctrl, Shift, Alt) or releases (in reverse) the modifier keys, each event carrying the modifiers
// held at that moment, as a keyboard sends them.
void SendModifiers(bool press, UINT m, QWidget* to) {
    // A flag is added before its press is sent and removed only after its release is sent. For
    // Ctrl+Shift, the Ctrl press carries Ctrl and the Shift press carries both; on the way back
    // the Shift release carries both and the Ctrl release carries Ctrl.
    Qt::KeyboardModifiers mods;
    auto one = [&](UINT bit, int key, Qt::KeyboardModifier flag) {
        if (!(m & bit))
            return;
        if (press)
            mods |= flag;
        SendKey(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, QString(), to);
        if (!press)
            mods &= ~flag;
    };
    if (press) {
        one(kCtrl, Qt::Key_Control, Qt::ControlModifier);
        one(kShift, Qt::Key_Shift, Qt::ShiftModifier);
        one(kAlt, Qt::Key_Alt, Qt::AltModifier);
    } else {
        mods = QtModifiers(m);
        one(kAlt, Qt::Key_Alt, Qt::AltModifier);
        one(kShift, Qt::Key_Shift, Qt::ShiftModifier);
        one(kCtrl, Qt::Key_Control, Qt::ControlModifier);
    }
}

// The text a key event carries beside its key code. With Ctrl or Alt it is empty, so a shortcut
// doesn't also type a character; a letter is lower case unless Shift is held, as 'A' (65) becomes
// 65 - 65 + 97, 'a'.
QString KeyText(UINT vk, UINT m) {
    if (m & (kCtrl | kAlt))
        return {};
    if (vk >= 'A' && vk <= 'Z')
        return QChar((m & kShift) ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return QChar(vk);
    if (vk == VK_SPACE)
        return QStringLiteral(" ");
    if (vk == VK_RETURN)
        return QStringLiteral("\r");
    if (vk == VK_TAB)
        return QStringLiteral("\t");
    if (vk == VK_BACK)
        return QStringLiteral("\b");
    if (vk == VK_ESCAPE)
        return QStringLiteral("\x1b");
    return {};
}

// Without a window or widget the point is taken as already being in screen coordinates.
QPoint Global(CWnd* window, POINT p) {
    if (!window || !window->GetWidget())
        return QPoint(p.x, p.y);
    return window->GetWidget()->mapToGlobal(QPoint(p.x, p.y));
}

POINT Centre(CWnd* window) {
    RECT r;
    window->GetClientRect(&r);
    return POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
}

// The widget a real pointer at `global` reaches: the grabbing widget while a button is held, else the
// deepest visible widget under it.
QWidget* WidgetAt(CWnd* window, const QPoint& global) {
    // While a button is held, moves and the release go to the pressed widget even when the pointer
    // has left it, which is what lets a drag run past a control's edge.
    if (grabber && held)
        return grabber;
    // The search starts at the top-level window, not at the given one, so a child or a sibling
    // lying over the point gets the event, as with a real pointer.
    QWidget* top = window && window->GetWidget() ? window->GetWidget()->window() : nullptr;
    if (!top)
        return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    return child ? child : top;
}

void SendMouse(QEvent::Type type, CWnd* window, POINT point, Qt::MouseButton button, UINT m) {
    const QPoint global = Global(window, point);
    QCursor::setPos(global);
    // The receiver is settled before the button state changes below, so a release still finds the
    // widget that was pressed.
    QWidget* to = WidgetAt(window, global);
    if (!to)
        return;
    // Qt reports the buttons as they are after the event: a left press already lists the left
    // button, and its release no longer does. The update must therefore come before the event is
    // built.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        held |= button;
        grabber = to;
    } else if (type == QEvent::MouseButtonRelease) {
        held &= ~button;
    }
    // Local to the receiver, which may be a child of the given window or another widget
    // altogether.
    const QPointF local = to->mapFromGlobal(QPointF(global));
    QMouseEvent e(type, local, QPointF(to->window()->mapFromGlobal(global)), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, QtModifiers(m));
    e.setTimestamp(NextTimestamp());
    // Qt gives the focus on press to a widget that takes it by click.
    if (type == QEvent::MouseButtonPress) {
        QWidget* focusable = to;
        while (focusable && !(focusable->focusPolicy() & Qt::ClickFocus) && !focusable->isWindow())
            focusable = focusable->parentWidget();
        // The climb ends at the first widget that takes focus by click. If that one is disabled
        // the focus stays where it was; no ancestor is tried.
        if (focusable && (focusable->focusPolicy() & Qt::ClickFocus) && focusable->isEnabled())
            focusable->setFocus(Qt::MouseFocusReason);
    }
    QApplication::sendEvent(to, &e);
    // With two buttons down, releasing one keeps the grab; it ends after the last release has been
    // delivered.
    if (!held)
        grabber = nullptr;
}

}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, so they must be static.
    static int argc = 1;
    static char name[] = "orvenly-tests";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that. A value already in the environment wins.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    // Otherwise closing the last window of one test would ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TypeText(CWnd* control, const std::string& text) {
    QWidget* to = FocusTarget(control);
    // Going by code points rather than UTF-16 units makes a character outside the basic plane one
    // key press with a two-unit text. Letters map by offset, so 'c' is Key_A + 2; other ASCII
    // characters use their own code, and the rest send Key_unknown and rely on the text.
    for (const char32_t c : QString::fromStdString(text).toUcs4()) {
        const QString s = QString::fromUcs4(&c, 1);
        int key = Qt::Key_unknown;
        Qt::KeyboardModifiers mods;
        if (c >= 'a' && c <= 'z')
            key = Qt::Key_A + static_cast<int>(c - 'a');
        else if (c >= 'A' && c <= 'Z') {
            key = Qt::Key_A + static_cast<int>(c - 'A');
            mods = Qt::ShiftModifier;
        } else if (c < 0x80)
            key = static_cast<int>(c);
        SendKey(QEvent::KeyPress, key, mods, s, to);
        SendKey(QEvent::KeyRelease, key, mods, s, to);
    }
}

// Leaves the key and its modifiers down. Nothing is remembered here, so the matching KeyUp must be
// given the same modifiers to release them.
void KeyDown(UINT vk, UINT modifiers, CWnd* target) {
    QWidget* to = FocusTarget(target);
    SendModifiers(true, modifiers, to);
    SendKey(
        QEvent::KeyPress, QtKeyFromVirtualKey(vk),
        QtModifiers(modifiers) | (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE ? Qt::KeypadModifier : Qt::NoModifier),
        KeyText(vk, modifiers), to);
}

void KeyUp(UINT vk, UINT modifiers, CWnd* target) {
    QWidget* to = FocusTarget(target);
    SendKey(QEvent::KeyRelease, QtKeyFromVirtualKey(vk), QtModifiers(modifiers), KeyText(vk, modifiers), to);
    SendModifiers(false, modifiers, to);
}

void PressKey(UINT vk, UINT modifiers, CWnd* target) {
    // The target may change while the key is handled (a dialog ends); the release goes where it can.
    QPointer<QWidget> to(FocusTarget(target));
    SendModifiers(true, modifiers, to);
    const Qt::KeyboardModifiers mods =
        QtModifiers(modifiers) | (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE ? Qt::KeypadModifier : Qt::NoModifier);
    SendKey(QEvent::KeyPress, QtKeyFromVirtualKey(vk), mods, KeyText(vk, modifiers), to);
    // Null here means that the press destroyed the widget. One that merely lost the focus still
    // gets the release.
    if (!to)
        to = FocusTarget(nullptr);
    SendKey(QEvent::KeyRelease, QtKeyFromVirtualKey(vk), mods, KeyText(vk, modifiers), to);
    SendModifiers(false, modifiers, to);
}

void MouseMove(CWnd* window, POINT point, UINT modifiers) {
    SendMouse(QEvent::MouseMove, window, point, Qt::NoButton, modifiers);
}

void MouseDown(CWnd* window, POINT point, Button button, UINT modifiers) {
    SendMouse(QEvent::MouseButtonPress, window, point, QtButton(button), modifiers);
}

void MouseUp(CWnd* window, POINT point, Button button, UINT modifiers) {
    SendMouse(QEvent::MouseButtonRelease, window, point, QtButton(button), modifiers);
}

void Click(CWnd* window, Button button, UINT modifiers) {
    Click(window, Centre(window), button, modifiers);
}

void Click(CWnd* window, POINT point, Button button, UINT modifiers) {
    // The window must not be null. Its widget is watched because handling the press may destroy
    // it; then no release is sent, and the button state is reset directly so that later moves
    // don't look like a drag.
    QPointer<QWidget> widget(window->GetWidget());
    MouseDown(window, point, button, modifiers);
    // The press may end the window; the release still reaches whatever the pointer is over.
    if (widget && IsWindow(window))
        MouseUp(window, point, button, modifiers);
    else
        held = Qt::NoButton, grabber = nullptr;
}

void DoubleClick(CWnd* window, POINT point, Button button, UINT modifiers) {
    MouseDown(window, point, button, modifiers);
    MouseUp(window, point, button, modifiers);
    // Qt delivers the second press of a double click as MouseButtonDblClick in place of a press,
    // so the receiver sees press, release, double click, release.
    SendMouse(QEvent::MouseButtonDblClick, window, point, QtButton(button), modifiers);
    MouseUp(window, point, button, modifiers);
}

void Drag(CWnd* window, POINT from, POINT to, int steps, Button button, UINT modifiers) {
    MouseDown(window, from, button, modifiers);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point. From x 10
        // to 25 in 4 steps gives 13, 17, 21, 25; adding a rounded step of 3 each time would stop
        // at 22.
        const POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        MouseMove(window, p, modifiers);
    }
    MouseUp(window, to, button, modifiers);
}

void Wheel(CWnd* window, POINT point, int notches, UINT modifiers) {
    const QPoint global = Global(window, point);
    QCursor::setPos(global);
    QWidget* to = WidgetAt(window, global);
    if (!to)
        return;
    // Positive notches turn the wheel away from the user. The pixel delta stays empty, as for a
    // plain notched wheel, so receivers must read the angle delta.
    QWheelEvent e(to->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(),
                  QPoint(0, notches * WHEEL_DELTA), held, QtModifiers(modifiers), Qt::NoScrollPhase, false);
    e.setTimestamp(NextTimestamp());
    QApplication::sendEvent(to, &e);
}

void RunUntilIdle() {
    // A fixed number of rounds, not a test for idleness: work posted in one round can be handled
    // in the next, and timers that are not yet due are not waited for.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        // Objects released with deleteLater are asked for by type, since the plain call can leave
        // them waiting for control to return to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!QCoreApplication::instance())
            return;
    }
}

void RunFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // Flushes what the last batch posted, deferred deletions included, so the call can take longer
    // than the time given.
    RunUntilIdle();
}

bool RunUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero timeout, and the last batch of events still counts.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

QImage Grab(CWnd* window) {
    if (!window || !window->GetWidget())
        return QImage();
    return window->GetWidget()->grab().toImage();
}

bool GrabToPng(CWnd* window, const std::string& path) {
    const QImage image = Grab(window);
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

void ClearQuitMessage() {
    if (layer::WindowSystem* system = layer::WindowSystem::Get())
        system->ClearQuit();
}

// Searches depth first, without testing the parent itself: a match nested inside an earlier child
// wins over a later direct child with the same id.
CWnd* FindControl(CWnd* parent, int id) {
    if (!parent)
        return nullptr;
    for (CWnd* child : parent->GetChildren()) {
        if (child->GetDlgCtrlID() == id)
            return child;
        if (CWnd* deeper = FindControl(child, id))
            return deeper;
    }
    return nullptr;
}

}  // namespace wintest
