// Keys and mouse: pre-translation up the parent chain, mouse flags, capture, double clicks, key state.
#include "WindowTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QEvent>
#include <QWidget>

namespace {

using WindowInputTest = WindowTest;

// Records each key-down offered to it in pre-translation and claims the one key held in eat. The
// key is stored before the decision, so a claimed key still shows up in seen, which lets a test
// tell "never arrived" from "arrived and was stopped".
class CEatingParent : public CWnd {
public:
    std::vector<std::pair<HWND, UINT>> seen;
    UINT eat = 'Q';
    BOOL PreTranslateMessage(MSG* msg) override {
        // Other messages take the same walk, so they are let through unrecorded; otherwise the
        // exact counts checked on seen would depend on what else was dispatched.
        if (msg->message != WM_KEYDOWN)
            return FALSE;
        seen.emplace_back(msg->hwnd, static_cast<UINT>(msg->wParam));
        return msg->wParam == eat ? TRUE : FALSE;
    }
};

// Two levels lie between the edit and the recorder, so this covers the walk past a plain panel
// that claims nothing. Typing "aQb" gives three recorded key-downs but only two characters in the
// edit, because TRUE for Q ends its processing before the edit can insert it.
TEST_F(WindowInputTest, ParentPreTranslateSeesAChildsKeyAndCanEatIt) {
    CEatingParent top;
    ASSERT_TRUE(CreateTopLevel(top, 10, 10, 300, 200));
    CWnd panel;
    ASSERT_TRUE(CreateChild(panel, top, 0, 0, 300, 200, 50));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{5, 5, 150, 25}, &panel, 51));
    wintest::TypeText(&edit, "aQb");
    EXPECT_EQ(edit.GetWindowText(), "ab");
    // Every key-down reached the top window through the panel, addressed to the edit.
    ASSERT_EQ(top.seen.size(), 3u);
    for (const auto& [hwnd, vk] : top.seen)
        EXPECT_EQ(hwnd, &edit);
    // Index 1 is the middle key of a, Q, b: the eaten key was seen in its place in the typing
    // order.
    EXPECT_EQ(top.seen[1].second, static_cast<UINT>('Q'));
    // A key posted by the program goes through the same walk.
    top.seen.clear();
    // PostMessage only queues the key, so the queue must be run before seen is checked. F5 is not
    // the eaten key and types nothing, which leaves seen as the only evidence.
    edit.PostMessage(WM_KEYDOWN, VK_F5, 0);
    wintest::RunUntilIdle();
    ASSERT_EQ(top.seen.size(), 1u);
    EXPECT_EQ(top.seen[0].second, VK_F5);
}

// The flags describe the state once the event has taken effect: a press includes its own button
// and a release no longer does. The steps build on each other, since the left button stays down
// from the first call to the last.
TEST_F(WindowInputTest, MouseFlagsCarryTheButtonsHeldAfterTheEventAndTheModifiers) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 20, 20, 200, 150));
    wintest::MouseDown(&w, POINT{10, 12}, wintest::Button::Left, wintest::kShift);
    wintest::MouseMove(&w, POINT{30, 40}, wintest::kShift);
    // No modifier is passed here, so MK_SHIFT disappears while MK_LBUTTON stays from the earlier
    // press. The right release that follows then leaves MK_LBUTTON alone.
    wintest::MouseDown(&w, POINT{30, 40}, wintest::Button::Right);
    wintest::MouseUp(&w, POINT{30, 40}, wintest::Button::Right);
    wintest::MouseUp(&w, POINT{31, 41}, wintest::Button::Left, wintest::kCtrl);
    const std::vector<Seen> expected{
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, CPoint(10, 12)},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, CPoint(30, 40)},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, CPoint(30, 40)},
        {WM_RBUTTONUP, MK_LBUTTON, CPoint(30, 40)},
        {WM_LBUTTONUP, MK_CONTROL, CPoint(31, 41)},
    };
    // Comparing the whole list also fixes the order and proves that no extra mouse message was
    // recorded.
    EXPECT_EQ(w.seen, expected);
}

TEST_F(WindowInputTest, CaptureRoutesTheMouseToTheCapturingWindow) {
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 0, 0, 400, 200));
    RecordingWnd left, right;
    ASSERT_TRUE(CreateChild(left, top, 0, 0, 100, 100, 1));
    ASSERT_TRUE(CreateChild(right, top, 200, 0, 100, 100, 2));
    // Must be set before the press, because the capture is expected to be in place as soon as that
    // press has been handled.
    left.captureOnDown = true;
    wintest::MouseDown(&left, POINT{50, 50});
    EXPECT_EQ(GetCapture(), &left);
    // Over the other window, in the capturing window's coordinates.
    wintest::MouseMove(&right, POINT{10, 10});
    // Letting the button go does not end the capture: the ReleaseCapture call further down still
    // has one to give up, and reports it with WM_CAPTURECHANGED.
    wintest::MouseUp(&right, POINT{10, 10});
    EXPECT_TRUE(right.seen.empty());
    ASSERT_EQ(left.seen.size(), 3u);
    // right starts at x = 200 in the top window and left at 0, so (10, 10) in right becomes (200 +
    // 10, 10) = (210, 10) in left. Points outside the capturing window are passed on unclipped.
    EXPECT_EQ(left.seen[1], (Seen{WM_MOUSEMOVE, MK_LBUTTON, CPoint(210, 10)}));
    EXPECT_EQ(left.seen[2], (Seen{WM_LBUTTONUP, 0, CPoint(210, 10)}));
    // Drops the three mouse messages so that the next comparison sees only what ReleaseCapture
    // causes.
    left.Clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(left.Messages(), std::vector<UINT>{WM_CAPTURECHANGED});
    EXPECT_EQ(GetCapture(), nullptr);
    // The same move as before now reaches right, which shows that only the capture had diverted
    // it.
    wintest::MouseMove(&right, POINT{10, 10});
    EXPECT_EQ(right.Messages(), std::vector<UINT>{WM_MOUSEMOVE});
}

TEST_F(WindowInputTest, DoubleClickIsAMessageOnlyForClassesThatAskForIt) {
    // The class has to exist before the loop creates a window by its name. CS_DBLCLKS is what
    // makes the second press arrive as WM_LBUTTONDBLCLK.
    RegisterWindowClass("OrvenlyTestDoubleClicks", nullptr, CS_DBLCLKS);
    struct Case {
        LPCSTR className;
        UINT second;
    };
    // The null class name stands for the helper's default class, which does not ask for double
    // clicks. Both cases give four messages and differ only in the third: the double-click message
    // replaces the second button-down and does not follow it.
    for (const Case& c : {Case{"OrvenlyTestDoubleClicks", WM_LBUTTONDBLCLK}, Case{nullptr, WM_LBUTTONDOWN}}) {
        RecordingWnd w;
        ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100, c.className));
        wintest::DoubleClick(&w, POINT{5, 5});
        EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP}));
    }
}

// The child is a plain CWnd that does not handle the wheel, so the message climbs to the recording
// parent. It must arrive there exactly once, with the modifier flags intact.
TEST_F(WindowInputTest, WheelGivesOneHundredTwentyPerNotchAndGoesUpToTheParent) {
    RecordingWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 200));
    CWnd child;
    ASSERT_TRUE(CreateChild(child, parent, 10, 10, 50, 50, 3));
    wintest::Wheel(&child, POINT{5, 5}, -2, wintest::kCtrl);
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
    EXPECT_EQ(parent.seen[0].flags, MK_CONTROL);
    // For a wheel message the recorder keeps the distance in point.x, not a position. Two notches
    // towards the user give -2 * 120 = -240.
    EXPECT_EQ(parent.seen[0].point.x, -2 * WHEEL_DELTA);
}

// Tracking is a one-shot request: one leave message uses it up, and another needs a new
// TrackMouseEvent call. The two windows are siblings, so the pointer can be moved off the tracked
// one while staying inside the same top window.
TEST_F(WindowInputTest, TrackMouseEventGivesOneMouseLeave) {
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 0, 0, 300, 100));
    RecordingWnd inside, outside;
    ASSERT_TRUE(CreateChild(inside, top, 0, 0, 100, 100, 1));
    ASSERT_TRUE(CreateChild(outside, top, 150, 0, 100, 100, 2));
    wintest::MouseMove(&inside, POINT{50, 50});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = &inside;
    ASSERT_TRUE(TrackMouseEvent(&track));
    // Runs the queue with the pointer still inside, so that a leave posted too early would show up
    // in the count below.
    wintest::RunUntilIdle();
    const std::vector<UINT> early = inside.Messages();
    EXPECT_EQ(std::count(early.begin(), early.end(), WM_MOUSELEAVE), 0);
    // Leaving is seen once, then tracking is over.
    QEvent leave(QEvent::Leave);
    // The first event uses up the request and the second finds none. The messages are not cleared
    // in between, so the count of 1 covers the whole time since the window was created.
    QApplication::sendEvent(inside.GetWidget(), &leave);
    QApplication::sendEvent(inside.GetWidget(), &leave);
    wintest::RunUntilIdle();
    const std::vector<UINT> messages = inside.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_MOUSELEAVE), 1);
    // Asked while the pointer is elsewhere, the leave comes at once.
    inside.Clear();
    // Puts the pointer over the sibling before asking again with the same structure. The leave is
    // then due already, and running the queue delivers it without a further Leave event.
    wintest::MouseMove(&outside, POINT{5, 5});
    ASSERT_TRUE(TrackMouseEvent(&track));
    wintest::RunUntilIdle();
    EXPECT_EQ(inside.Messages(), std::vector<UINT>{WM_MOUSELEAVE});
}

// Samples the modifier keys from inside the key handlers, because their state during the press is
// what matters; by the time the helper returns they are up again.
class CKeyStateWnd : public CWnd {
public:
    struct Press {
        UINT vk;
        bool ctrl, shift, alt;
        bool sys;
    };
    std::vector<Press> presses;
    void Record(UINT vk, bool sys) {
        // GetKeyState returns a signed value whose high bit means "down", so a held key reads as
        // negative. The low bit is only the toggle state and must not be tested here.
        presses.push_back(
            {vk, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0, sys});
    }
    void OnKeyDown(UINT vk, UINT, UINT) override {
        // The modifiers are keys themselves and can bring key-downs of their own. Skipping them
        // leaves one entry per case: Ctrl+A records A alone, with ctrl set.
        if (vk != VK_CONTROL && vk != VK_SHIFT && vk != VK_MENU)
            Record(vk, false);
    }
    // Keys pressed with Alt arrive as system key-downs, through this handler and not OnKeyDown.
    // The sys flag keeps the two routes apart, as in the Alt+Return case.
    void OnSysKeyDown(UINT vk, UINT, UINT) override {
        if (vk != VK_CONTROL && vk != VK_SHIFT && vk != VK_MENU)
            Record(vk, true);
    }
};

TEST_F(WindowInputTest, GetKeyStateReadsTheModifiersDuringTheKeyPress) {
    CKeyStateWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    w.SetFocus();
    struct Case {
        UINT vk;
        UINT modifiers;
        bool ctrl, shift, alt, sys;
    };
    const Case cases[] = {
        {'A', wintest::kCtrl, true, false, false, false},
        {'Z', wintest::kCtrl | wintest::kShift, true, true, false, false},
        {VK_RETURN, wintest::kAlt, false, false, true, true},
        {VK_F5, wintest::kNone, false, false, false, false},
        {VK_NUMPAD0, wintest::kCtrl, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        w.presses.clear();
        wintest::PressKey(c.vk, c.modifiers, &w);
        ASSERT_EQ(w.presses.size(), 1u);
        EXPECT_EQ(w.presses[0].vk, c.vk);
        EXPECT_EQ(w.presses[0].ctrl, c.ctrl);
        EXPECT_EQ(w.presses[0].shift, c.shift);
        EXPECT_EQ(w.presses[0].alt, c.alt);
        EXPECT_EQ(w.presses[0].sys, c.sys);
        // Released after the press.
        EXPECT_GE(GetKeyState(VK_CONTROL), 0);
        EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    }
}

// The keypad flag is part of the key: Key_7 gives '7' without it and VK_NUMPAD7 with it, and
// Key_Plus splits in the same way into VK_OEM_PLUS and VK_ADD.
TEST_F(WindowInputTest, VirtualKeysOfQtKeys) {
    struct Case {
        int qt;
        bool keypad;
        UINT vk;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 'A'},
        {Qt::Key_7, false, '7'},
        {Qt::Key_7, true, VK_NUMPAD7},
        {Qt::Key_Plus, true, VK_ADD},
        {Qt::Key_Plus, false, VK_OEM_PLUS},
        {Qt::Key_Minus, false, VK_OEM_MINUS},
        {Qt::Key_Return, false, VK_RETURN},
        {Qt::Key_Enter, true, VK_RETURN},
        {Qt::Key_Escape, false, VK_ESCAPE},
        {Qt::Key_PageUp, false, VK_PRIOR},
        {Qt::Key_F12, false, VK_F12},
        {Qt::Key_Delete, false, VK_DELETE},
        {Qt::Key_Exclam, false, '1'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromQt(c.qt, c.keypad), c.vk) << c.qt;
        // The way back is judged by the virtual key and not the Qt key, since the mapping is many
        // to one: Key_Return and Key_Enter both give VK_RETURN. The Key_Exclam row is checked in
        // one direction only.
        if (c.vk != '1') {
            EXPECT_EQ(VirtualKeyFromQt(QtKeyFromVirtualKey(c.vk), c.keypad), c.vk) << c.vk;
        }
    }
}

// Only the top window is disabled; the child's own state is never touched. The click is refused
// because of its parent, and enabling the parent alone brings it back.
TEST_F(WindowInputTest, DisabledWindowRefusesInputToItsChildren) {
    CWnd top;
    ASSERT_TRUE(CreateTopLevel(top, 0, 0, 200, 100));
    RecordingWnd child;
    ASSERT_TRUE(CreateChild(child, top, 0, 0, 100, 100, 1));
    top.EnableWindow(FALSE);
    wintest::Click(&child, POINT{5, 5});
    EXPECT_TRUE(child.seen.empty());
    top.EnableWindow(TRUE);
    wintest::Click(&child, POINT{5, 5});
    EXPECT_EQ(child.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

}  // namespace

namespace {

// Answers the cursor query itself while setHand is true and otherwise leaves it to CWnd, so one
// window can show both the override and the default.
class CHandCursorWnd : public CWnd {
public:
    bool setHand = true;
    BOOL OnSetCursor(CWnd* w, UINT hit, UINT message) override {
        if (!setHand)
            return CWnd::OnSetCursor(w, hit, message);
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        // TRUE tells the caller that the cursor has been chosen, which keeps the default from
        // replacing the hand.
        return TRUE;
    }
};

TEST_F(WindowInputTest, SetCursorInWmSetCursorShowsOverTheWindowAndTheWaitCursorStacks) {
    CHandCursorWnd w;
    ASSERT_TRUE(CreateTopLevel(w, 0, 0, 100, 100));
    wintest::MouseMove(&w, POINT{10, 10});
    EXPECT_EQ(w.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
    w.setHand = false;
    // The cursor is asked for again on this move, so the hand set earlier must not stick once the
    // window stops choosing it.
    wintest::MouseMove(&w, POINT{12, 12});
    EXPECT_EQ(w.GetWidget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(LoadCursor(nullptr, 1), nullptr);
    // Cursor resources are process-wide; each run takes a new id.
    static UINT resource = 2235;
    ++resource;
    // The lookup must fail first; only then does the later success prove that the registration
    // supplied the cursor.
    EXPECT_EQ(LoadCursor(AfxGetInstanceHandle(), resource), nullptr);
    QImage arrow(16, 16, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    ASSERT_TRUE(RegisterCursorResource(resource, arrow, 1, 1));
    EXPECT_NE(LoadCursor(AfxGetInstanceHandle(), resource), nullptr);
    {
        // Wait cursors nest by scope. The inner one raises the depth to 2 and its end lowers it to
        // 1, with the wait cursor still shown; only the end of the outer one takes the override
        // away.
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_EQ(WaitCursorDepth(), 2);
        }
        EXPECT_EQ(WaitCursorDepth(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(WaitCursorDepth(), 0);
    // The override cursor belongs to the whole application, so one left behind would also affect
    // the tests that follow.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

namespace {

// Keeps the window named by each context-menu message. That is the window clicked, which need not
// be the one handling the message.
class CContextRecorder : public CWnd {
public:
    std::vector<HWND> windows;
    void OnContextMenu(CWnd* window, CPoint) override { windows.push_back(window); }
};

// A right click on a child that lets the message through reaches the parent once, naming the child.
TEST_F(WindowInputTest, ContextMenuGoesUpNamingTheWindowClicked) {
    CContextRecorder top;
    ASSERT_TRUE(CreateTopLevel(top, 10, 10, 300, 200));
    CWnd panel;
    ASSERT_TRUE(CreateChild(panel, top, 0, 0, 300, 200, 50));
    CWnd inner;
    ASSERT_TRUE(CreateChild(inner, panel, 20, 20, 100, 80, 51));
    const QPoint local(30, 30);
    // The event carries both a local and a global position, so the global one is derived from the
    // widget to keep them in agreement. Neither inner nor panel handles it, and after two steps up
    // top must still be told inner, not panel.
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, inner.GetWidget()->mapToGlobal(local));
    QApplication::sendEvent(inner.GetWidget(), &event);
    EXPECT_EQ(top.windows, std::vector<HWND>{&inner});
}

}  // namespace
