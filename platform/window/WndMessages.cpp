// Messages of CWnd: sending and posting, WindowProc's dispatch to the handler table and the OnXxx handlers,
// Default() and the layer's default processing of each message.
#include "platform/window/Wnd.h"

#include "platform/window/Menu.h"
#include "platform/window/Icons.h"
#include "platform/window/Controls.h"
#include "platform/window/WindowSystem.h"

#include "platform/draw/DC.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstring>
#include <map>
#include <mutex>

using layer::Dispatch;
using layer::WindowSystem;

// Runs the handlers before it returns. The record lives on this stack frame for the length of the
// delivery, and Default() later reads the message back from such a record.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return 0;
    // Handlers work on widgets, which belong to the UI thread. A worker gets 0 and a trace line,
    // which the caller can't tell from a handler's own 0.
    if (!WindowSystem::OnUiThread()) {
        layer::Trace("SendMessage from a worker thread refused (post instead)");
        return 0;
    }
    Dispatch record;
    record.msg.hwnd = this;
    record.msg.message = message;
    record.msg.wParam = wParam;
    record.msg.lParam = lParam;
    return WindowSystem::Deliver(this, record);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The :: is needed, as the member of the same name hides the free function.
    return ::PostMessage(this, message, wParam, lParam);
}

// A child gets the message before its own children do. The handle is looked up again before
// descending, because the handler may have destroyed the child.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    for (CWnd* child : GetChildren()) {
        child->SendMessage(message, wParam, lParam);
        if (deep && FromHandle(child))
            child->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

// The innermost message in progress, so during a nested send it is the inner one. The pointer
// reaches into the dispatch record and must not be kept after the handler returns.
const MSG* CWnd::GetCurrentMessage() const {
    return dispatchStack_.empty() ? nullptr : &dispatchStack_.back()->msg;
}

// The empty table ends the search: a class without a table of its own finds no entry here and goes
// on to the switch in DispatchToHandlers.
const MessageMap* CWnd::GetMessageMap() const {
    static const MessageMap map(nullptr, {});
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToHandlers(message, wParam, lParam);
}

// The handler table comes first. An entry found there replaces the OnXxx handler for that message,
// and its return value is the result. Otherwise the switch unpacks wParam and lParam for the
// matching OnXxx, and a message with no case goes to DefWindowProc.
LRESULT CWnd::DispatchToHandlers(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const MessageMapEntry* entry = GetMessageMap()->FindMessage(message)) {
        MessageMapEntry::Call call;
        call.wParam = wParam;
        call.lParam = lParam;
        return entry->handler(*this, call);
    }
    // The coordinates are signed, as the mouse may be left of or above the origin: an lParam of
    // 0x0014FFF6 gives x = -10 and y = 20.
    auto point = [lParam] { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); };
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
        case WM_COMMAND:
            // TRUE means that the control or the command table has handled it; anything else still
            // gets the default processing.
            if (OnCommand(wParam, lParam))
                return 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_NOTIFY: {
            // The handler's answer comes back through result, while OnNotify's own return value
            // tells only whether there was a handler.
            LRESULT result = 0;
            if (OnNotify(wParam, lParam, &result))
                return result;
            return DefWindowProc(message, wParam, lParam);
        }
        case WM_CREATE:
            return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy();
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_SIZE:
            // A size is unpacked with the unsigned LOWORD and HIWORD, whereas the position in
            // WM_MOVE needs the signed macros.
            OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)),
                   HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_MOVE:
            OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // The wParam carries a CDC pointer here, not a raw device context handle; senders must
            // keep to that.
            return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(flags, point());
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(flags, point());
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(flags, point());
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(flags, point());
            return 0;
        case WM_RBUTTONUP:
            OnRButtonUp(flags, point());
            return 0;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(flags, point());
            return 0;
        case WM_MBUTTONDOWN:
            OnMButtonDown(flags, point());
            return 0;
        case WM_MBUTTONUP:
            OnMButtonUp(flags, point());
            return 0;
        case WM_MBUTTONDBLCLK:
            OnMButtonDblClk(flags, point());
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(flags, point());
            return 0;
        case WM_MOUSEWHEEL:
            // The delta is the signed high word of wParam: 0xFF880000 gives -120. The result
            // matters, unlike that of the horizontal wheel, which is 0 whatever the handler does.
            return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point());
        case WM_MOUSEHWHEEL:
            OnMouseHWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point());
            return 0;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_KEYDOWN:
            // The low word of lParam is the repeat count, the high word the scan code with its
            // flags. The other key messages are unpacked the same way.
            OnKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_KEYUP:
            OnKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(lParam)),
                    HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_CHAR:
            OnChar(flags, LOWORD(static_cast<std::uintptr_t>(lParam)),
                   HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_SYSKEYDOWN:
            OnSysKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)),
                         HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_SYSKEYUP:
            OnSysKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(lParam)),
                       HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_SETCURSOR:
            // The low word is the hit-test code and the high word the mouse message behind it. A
            // TRUE result stops a child's default from setting its own cursor.
            return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)),
                               LOWORD(static_cast<std::uintptr_t>(lParam)),
                               HIWORD(static_cast<std::uintptr_t>(lParam)));
        case WM_SETFOCUS:
            OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_SHOWWINDOW:
            OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            return 0;
        case WM_ENABLE:
            OnEnable(static_cast<BOOL>(wParam));
            return 0;
        case WM_ACTIVATE:
            // The low word of wParam is the activation state, the high word tells whether the
            // window is minimised, and lParam names the other window.
            OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
            return 0;
        case WM_MOUSEACTIVATE:
            return OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)),
                                   LOWORD(static_cast<std::uintptr_t>(lParam)),
                                   HIWORD(static_cast<std::uintptr_t>(lParam)));
        case WM_CONTEXTMENU:
            OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point());
            return 0;
        case WM_HSCROLL:
            // The lParam names the scroll bar control. The cast does not check the type, so a
            // sender has to pass a scroll bar or null.
            OnHScroll(LOWORD(wParam), HIWORD(wParam),
                      reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam),
                      reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
            return 0;
        case WM_DRAWITEM:
            OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            // TRUE is returned whether or not a control took the drawing over.
            return TRUE;
        case WM_MEASUREITEM:
            OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            return TRUE;
        // The seven colour messages have consecutive numbers, so subtracting the first gives the
        // kind of control: 0 for a message box, 1 for an edit, up to 6 for a static. The brush
        // pointer travels back as the result.
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam),
                                                        FromHandle(reinterpret_cast<HWND>(lParam)),
                                                        message - WM_CTLCOLORMSGBOX));
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SYSCOMMAND:
            // The command is passed on whole; its low four bits are masked off only in
            // LayerDefault.
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_GETDLGCODE:
            return OnGetDlgCode();
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

// Repeats the message in progress with its original parameters, so a handler that changes its
// arguments doesn't affect the default. To pass on other values it has to call DefWindowProc
// itself. Outside a dispatch the result is 0.
LRESULT CWnd::Default() {
    if (dispatchStack_.empty())
        return 0;
    const MSG msg = dispatchStack_.back()->msg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Chooses between two defaults: the Qt event that caused the message, run at most once per record,
// or LayerDefault for a message without such an event.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Qt event behind the message being handled, if any, is its default.
    for (auto it = dispatchStack_.rbegin(); it != dispatchStack_.rend(); ++it) {
        Dispatch* record = *it;
        // Searched from the innermost record outwards, so the default of an outer message can
        // still be found while a nested one is being handled.
        if (record->msg.message != message)
            continue;
        // A matching record without a Qt event ends the search, so that an outer record of the
        // same message doesn't have its event run by mistake.
        if (!record->qtDefault)
            break;
        // A second request for the same event does nothing. Without this check a handler that
        // calls Default() twice would make the widget process the event twice.
        if (record->defaultRan || record->defaultRequested)
            return 0;
        if (record->deferred) {
            // A deferred record only notes the wish; the event is not run from here.
            record->defaultRequested = true;
        } else {
            // Set before the call, because processing the event may lead back here for the same
            // record.
            record->defaultRan = true;
            record->qtDefault();
        }
        return 0;
    }
    return LayerDefault(message, wParam, lParam);
}

// Splits wParam into id and code: 0x03000065 is code 0x0300 from control 101. The sending control
// is offered the message first, and the window's own command table is asked only if the control
// declines.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A sender equal to this window is skipped, so a window doesn't reflect a message to itself.
    if (CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam)); control && control != this) {
        LRESULT result = 0;
        if (control->OnChildNotify(WM_COMMAND, wParam, lParam, &result))
            return TRUE;
    }
    return OnCmdMsg(id, code);
}

// Same order as OnCommand: first the control that sent it, then this window's table by id and
// code. A null header is refused, since everything after it reads from there.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    if (CWnd* control = FromHandle(header->hwndFrom); control && control != this) {
        if (control->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
            return TRUE;
    }
    const MessageMapEntry* entry =
        GetMessageMap()->FindNotify(static_cast<UINT>(header->idFrom), header->code);
    if (!entry)
        return FALSE;
    MessageMapEntry::Call call;
    call.id = static_cast<UINT>(header->idFrom);
    call.code = header->code;
    call.wParam = wParam;
    call.lParam = lParam;
    call.header = header;
    LRESULT ignored = 0;
    // Handlers write their answer through call.result, so it must point somewhere even when the
    // caller wants none.
    call.result = result ? result : &ignored;
    entry->handler(*this, call);
    return TRUE;
}

// Runs on the control, not on the parent that received the message, and looks for a reflected
// entry in the control's own table. Messages other than WM_COMMAND and WM_NOTIFY get FALSE, so
// owner drawing and colours go on to the parent's default unless a control class overrides this.
// For WM_NOTIFY the lParam must be a valid header; OnNotify has checked it by then.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const bool notify = message == WM_NOTIFY;
    if (message != WM_COMMAND && !notify)
        return FALSE;
    const UINT code = notify ? reinterpret_cast<NMHDR*>(lParam)->code : HIWORD(wParam);
    const MessageMapEntry* entry = GetMessageMap()->FindReflected(notify, code);
    if (!entry)
        return FALSE;
    MessageMapEntry::Call call;
    // The control's own id is used, not the one packed in the message.
    call.id = static_cast<UINT>(GetDlgCtrlID());
    call.code = code;
    call.wParam = wParam;
    call.lParam = lParam;
    call.header = notify ? reinterpret_cast<NMHDR*>(lParam) : nullptr;
    LRESULT ignored = 0;
    call.result = result ? result : &ignored;
    entry->handler(*this, call);
    return TRUE;
}

// TRUE means that an entry was found and called; what the handler returned is dropped. The call
// carries just id and code.
BOOL CWnd::OnCmdMsg(UINT id, UINT code) {
    const MessageMapEntry* entry = GetMessageMap()->FindCommand(id, code);
    if (!entry)
        return FALSE;
    MessageMapEntry::Call call;
    call.id = id;
    call.code = code;
    entry->handler(*this, call);
    return TRUE;
}

namespace layer {
// The definition must keep this exact signature, or the link fails.
LRESULT SetWindowIconMessage(CWnd* window, WPARAM which, HICON icon);
}

// The last stop for a message that no Qt event stands behind. Several cases send on to the parent
// or to this window again, so handlers may run from within it.
LRESULT CWnd::LayerDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETICON:
            return layer::SetWindowIconMessage(this, wParam, reinterpret_cast<HICON>(lParam));
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(GetWindowIcon(this, wParam));
        case WM_CLOSE:
            // The default for closing is destruction, so an OnClose that wants to keep the window
            // open must not call Default().
            DestroyWindow();
            return 0;
        case WM_SETTEXT:
            if (widget_)
                layer::SetWidgetText(widget_, lParam ? reinterpret_cast<const char*>(lParam) : "");
            // A null text has been taken as an empty one.
            return TRUE;
        case WM_GETTEXT: {
            // The wParam is the buffer size including the terminator. A size of 0 must be refused
            // here, or wParam - 1 below would wrap round to a huge number.
            if (!widget_ || wParam == 0 || !lParam)
                return 0;
            const std::string text = layer::GetWidgetText(widget_);
            auto* buffer = reinterpret_cast<char*>(lParam);
            // Cuts the text to fit: "Hello" into a buffer of 4 copies "Hel" plus the terminator
            // and returns 3. Lengths are bytes, so a cut may fall inside a multi-byte character.
            const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            // The terminator is not counted, so a buffer for WM_GETTEXT needs one more byte.
            return widget_ ? static_cast<LRESULT>(layer::GetWidgetText(widget_).size()) : 0;
        case WM_SETFONT:
            // The pointer is kept and handed out again by WM_GETFONT, so the font object has to
            // stay alive while the window uses it.
            font_ = reinterpret_cast<CFont*>(wParam);
            if (widget_)
                widget_->setFont(layer::QtFontOf(font_));
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETREDRAW:
            layer::SetRedrawState(this, wParam != 0);
            return 0;
        case WM_ERASEBKGND:
            return layer::EraseBackground(this, reinterpret_cast<CDC*>(wParam));
        case WM_PAINT:
            layer::ValidateByDefault(this);
            return 0;
        case WM_SETCURSOR: {
            // The parent is asked before the child sets anything, and its default asks its own
            // parent in turn, so the outermost window has the first say. TRUE from any of them
            // ends the matter.
            if (CWnd* parent = (style_ & WS_CHILD) ? GetParent() : nullptr) {
                if (parent->SendMessage(WM_SETCURSOR, wParam, lParam))
                    return TRUE;
            }
            // Only the client area gets a cursor here. The class cursor comes first, then the
            // arrow for a window that paints itself; any other widget drops its override and goes
            // back to the cursor Qt gives it.
            if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT && widget_) {
                const WindowClassInfo* info = FindWindowClass(className_);
                if (info && info->cursor)
                    widget_->setCursor(info->cursor->cursor);
                else if (selfPainting_)
                    widget_->setCursor(Qt::ArrowCursor);
                else
                    widget_->unsetCursor();
            }
            return FALSE;
        }
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_CONTEXTMENU:
            // Handed up to the parent when the window has no use for it.
            if (CWnd* parent = (style_ & WS_CHILD) ? GetParent() : nullptr)
                return parent->SendMessage(message, wParam, lParam);
            // A window without WS_CHILD ends the climb, as does a child without a parent.
            return 0;
        // A key whose record carries a Qt event is answered in DefWindowProc and doesn't get here,
        // so it isn't synthesized a second time.
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // A key sent or posted by the program reaches the widget as a key event.
            if (widget_)
                layer::SynthesizeKey(widget_, message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            // The platform uses the low four bits of the command itself, so they are masked before
            // comparing: 0xF063 becomes 0xF060, SC_CLOSE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Sent as a message instead of destroying the window directly, so that OnClose
                    // can still refuse.
                    SendMessage(WM_CLOSE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_MOUSEACTIVATE:
            if (CWnd* parent = (style_ & WS_CHILD) ? GetParent() : nullptr) {
                // The outer windows decide first, for instance to refuse activation; 0 means no
                // opinion, and then the window is activated.
                const LRESULT answer = parent->SendMessage(message, wParam, lParam);
                if (answer)
                    return answer;
            }
            return MA_ACTIVATE;
        case WM_DROPFILES:
            // Ends the drop, so a handler must have read the file names before it calls Default().
            DragFinish(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_GETDLGCODE:
            return widget_ ? layer::DialogCodeOfWidget(widget_) : 0;
        // These button and edit messages reach the control code even for a window that paints
        // itself, unlike the ranges under default.
        case BM_GETCHECK:
        case BM_SETCHECK:
        case BM_GETSTATE:
        case BM_SETSTATE:
        case BM_CLICK:
        case BM_SETSTYLE:
        case EM_GETSEL:
        case EM_SETSEL:
        case EM_REPLACESEL:
        case EM_LIMITTEXT:
        case EM_GETMODIFY:
        case EM_SETMODIFY:
        case EM_SETREADONLY:
            return widget_ ? layer::ControlMessage(this, widget_, message, wParam, lParam) : 0;
        default:
            // The further controls' messages (CB_, LB_, TBM_, LVM_ ...) and the edit's clipboard messages.
            if (widget_ && !selfPainting_ &&
                (message >= WM_USER || (message >= EM_GETSEL && message <= 0x01AF) ||
                 (message >= WM_CUT && message <= WM_UNDO)))
                return layer::ControlMessage(this, widget_, message, wParam, lParam);
            // Self-painting windows end up here for the ranges above too. From WM_USER on the
            // numbers may be a program's private messages, so they are not taken for a control's.
            return 0;
    }
}

// ---- Handlers: each passes the message on to its default ----------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    // The parameters go unused here and in the handlers below because Default() takes the message
    // from dispatchStack_. It also means that calling a handler directly repeats whichever message
    // is in progress. The result for creation is 0 without a Qt event, which lets it go on.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
// Leads to DestroyWindow through LayerDefault when no Qt event stands behind the message.
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
// An override that paints by itself need not call this; the default paints nothing of its own for
// a message without a Qt event and just validates.
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
// Reached for timers set without a callback, as one with a callback bypasses the messages.
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
// For a message that came from a Qt event, this and the other mouse handlers let the widget
// process that event. An override that leaves out the base call withholds this request.
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
// Without a Qt event a child's result is its parent's answer, since the default hands the wheel
// up.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseHWheel(UINT, short, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
// TRUE comes back when a parent has chosen the cursor; FALSE also covers the case where the
// default has set it on this widget.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
// Without a Qt event this gives the first nonzero answer of the parents, or MA_ACTIVATE.
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}
// An override has to pass on the commands it doesn't handle, or closing, minimising and restoring
// through WM_SYSCOMMAND stop working.
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}

// Owner drawing and colours are reflected to the control that asked, as the framework does.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
    // Menu items have no control to reflect to; the menu code draws them and the message then
    // still goes through Default().
    if (item && item->CtlType == ODT_MENU)
        layer::MenuDrawItemDefault(item);
    if (item && item->CtlType != ODT_MENU) {
        if (CWnd* control = FromHandle(item->hwndItem)) {
            LRESULT result = 0;
            // A control that draws itself ends the handling here. The plain OnChildNotify declines
            // WM_DRAWITEM, so this needs a control class that overrides it.
            if (control->OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item), &result))
                return;
        }
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT item) {
    if (item && item->CtlType == ODT_MENU)
        layer::MenuMeasureItemDefault(item);
    if (item && item->CtlType != ODT_MENU) {
        // The control is looked up by id because the measure structure, unlike the draw one, has
        // no window handle.
        if (CWnd* control = GetDlgItem(static_cast<int>(item->CtlID))) {
            LRESULT result = 0;
            if (control->OnChildNotify(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(item), &result))
                return;
        }
    }
    Default();
}

// Offers the control the chance to choose its own brush before the default does. The brush
// returned is the one the control put in result, which stays null if it set none.
CBrush* CWnd::OnCtlColor(CDC* dc, CWnd* window, UINT) {
    if (window && window != this) {
        LRESULT result = 0;
        // The parameter list holds only the kind of control, so the message number to reflect is
        // taken from the dispatch in progress.
        const MSG* current = GetCurrentMessage();
        if (current && window->OnChildNotify(current->message, reinterpret_cast<WPARAM>(dc),
                                             reinterpret_cast<LPARAM>(window), &result))
            return reinterpret_cast<CBrush*>(result);
    }
    return reinterpret_cast<CBrush*>(Default());
}

// ---- Free functions -----------------------------------------------------------------------------

BOOL IsWindow(HWND window) {
    // Answered without the QObject so that worker threads may ask.
    return window && layer::IsLiveWindow(window) ? TRUE : FALSE;
}

// A handle that FromHandle doesn't know gives 0 instead of a call on a null pointer. The thread
// check is left to the member function.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

// Hands the raw handle on without resolving it to a CWnd first. This is the way open to worker
// threads, whose SendMessage is refused; the result tells only that the message was posted, not
// that it was handled.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layer::PostToWindow(window, message, wParam, lParam) ? TRUE : FALSE;
}

// Gives each name one number for as long as the process runs. The numbers follow the order of
// first registration, so they may differ between runs and must not be stored.
UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name)
        return 0;
    static std::mutex mutex;
    static std::map<std::string, UINT> numbers;
    // Covers both the lookup and the numbering, so two threads registering the same name get the
    // same number.
    std::lock_guard<std::mutex> lock(mutex);
    // Names compare without case, as the platform's do.
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto [it, inserted] = numbers.try_emplace(key, 0);
    // The size already includes the new entry, hence the -1: the first name gets
    // kFirstRegisteredMessage itself, the second the next number. Nothing is erased from the map,
    // so a number isn't given out twice.
    if (inserted)
        it->second = kFirstRegisteredMessage + static_cast<UINT>(numbers.size() - 1);
    return it->second;
}

// The wrappers from here on follow one pattern: resolve the handle, forward to the member, and
// answer null, FALSE or 0 for an unknown window.
HWND GetParent(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->GetParent() : nullptr;
}
HWND GetDesktopWindow() {
    return CWnd::GetDesktopWindow();
}
HWND GetForegroundWindow() {
    return CWnd::GetForegroundWindow();
}
BOOL SetForegroundWindow(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->SetForegroundWindow() : FALSE;
}
HWND GetFocus() {
    return CWnd::GetFocus();
}
// Null may mean an unknown window as well as the member's own null result.
HWND SetFocus(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->SetFocus() : nullptr;
}
BOOL EnableWindow(HWND window, BOOL enable) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->EnableWindow(enable) : FALSE;
}
BOOL IsWindowVisible(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsWindowVisible() : FALSE;
}
BOOL IsWindowEnabled(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsWindowEnabled() : FALSE;
}
BOOL ShowWindow(HWND window, int command) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->ShowWindow(command) : FALSE;
}
BOOL GetWindowRect(HWND window, LPRECT rect) {
    CWnd* w = CWnd::FromHandle(window);
    // Both are checked before anything is written, so on FALSE the caller's rectangle is
    // unchanged.
    if (!w || !rect)
        return FALSE;
    w->GetWindowRect(rect);
    return TRUE;
}
BOOL GetClientRect(HWND window, LPRECT rect) {
    CWnd* w = CWnd::FromHandle(window);
    if (!w || !rect)
        return FALSE;
    w->GetClientRect(rect);
    return TRUE;
}
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    // In this case rect is ignored and the whole of each top-level window is invalidated.
    if (!window) {
        // The platform repaints every window for a null handle.
        for (CWnd* w : GetTopLevelWindows())
            w->InvalidateRect(nullptr, erase);
        return TRUE;
    }
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->InvalidateRect(rect, erase);
    return TRUE;
}
BOOL UpdateWindow(HWND window) {
    // The member's call yields no result to pass on, so TRUE says only that the window was found.
    // MoveWindow below does the same.
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->UpdateWindow();
    return TRUE;
}
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->MoveWindow(x, y, width, height, repaint);
    return TRUE;
}
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->SetWindowPos(insertAfter, x, y, cx, cy, flags) : FALSE;
}
BOOL IsZoomed(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsZoomed() : FALSE;
}
BOOL IsIconic(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsIconic() : FALSE;
}
HWND GetDlgItem(HWND dialog, int id) {
    CWnd* w = CWnd::FromHandle(dialog);
    return w ? w->GetDlgItem(id) : nullptr;
}
// An unknown window gives 0, which can't be told from a control whose id is 0.
int GetDlgCtrlID(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->GetDlgCtrlID() : 0;
}
HWND GetWindow(HWND window, UINT relation) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->GetWindow(relation) : nullptr;
}
BOOL IsChild(HWND parent, HWND window) {
    CWnd* p = CWnd::FromHandle(parent);
    // Both handles are resolved first, so a stale child handle gives FALSE and isn't passed to the
    // member.
    return p && CWnd::FromHandle(window) ? p->IsChild(window) : FALSE;
}
BOOL KillTimer(HWND window, UINT_PTR id) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->KillTimer(id) : FALSE;
}
// A timer needs a window here: for a handle that isn't known nothing is started and the result is
// 0, the same as when the window has no widget.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->SetTimer(id, elapse, proc) : 0;
}
BOOL FlashWindow(HWND window, BOOL invert) {
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->FlashWindow(invert) : FALSE;
}
