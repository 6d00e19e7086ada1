// The one handler mechanism: a static table per class, chained to its base's table, that maps a message, a
// command, a control notification or a WM_NOTIFY code to a member function. platform/README.md shows its use.
#pragma once

#include "platform/window/Messages.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CWnd;

struct MessageMapEntry {
    enum class Kind {
        Message,         // a plain or WM_APP/WM_USER message: LRESULT f(WPARAM, LPARAM)
        Registered,      // a registered message whose number is read at dispatch time
        Command,         // WM_COMMAND from a menu, an accelerator or a button click: void f()
        CommandRange,    // void f(UINT id)
        Control,         // WM_COMMAND with a notification code from a control: void f()
        ControlRange,    // void f(UINT id)
        Notify,          // WM_NOTIFY: void f(NMHDR*, LRESULT*)
        NotifyRange,     // void f(UINT id, NMHDR*, LRESULT*)
        ReflectControl,  // the control's own WM_COMMAND notification, reflected back to it: void f()
        ReflectNotify,   // the control's own WM_NOTIFY, reflected back to it: void f(NMHDR*, LRESULT*)
    };
    // Everything a handler may need from the message it answers.
    struct Call {
        UINT id = 0;
        UINT code = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        NMHDR* header = nullptr;
        LRESULT* result = nullptr;
    };

    Kind kind = Kind::Message;
    UINT message = 0;
    UINT code = 0;
    UINT first = 0;
    UINT last = 0;
    const UINT* registered = nullptr;
    std::function<LRESULT(CWnd& self, const Call& call)> handler;
};

class MessageMap {
public:
    MessageMap(const MessageMap* base, std::initializer_list<MessageMapEntry> entries)
        : base_(base), entries_(entries) {}

    const MessageMap* Base() const { return base_; }
    // The first entry of this class or its bases that takes the message, most derived class first.
    const MessageMapEntry* FindMessage(UINT message) const;
    // WM_COMMAND: `id` is the 16-bit command id, `code` the notification code.
    const MessageMapEntry* FindCommand(UINT id, UINT code) const;
    const MessageMapEntry* FindNotify(UINT id, UINT code) const;
    const MessageMapEntry* FindReflected(bool notify, UINT code) const;

private:
    const MessageMap* base_;
    std::vector<MessageMapEntry> entries_;
};

// Builders for table entries; the class is deduced from the member function.
namespace on {

template <class T>
MessageMapEntry Command(UINT id, void (T::*f)()) {
    return {MessageMapEntry::Kind::Command,
            WM_COMMAND,
            0,
            id,
            id,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call&) -> LRESULT {
                (static_cast<T&>(self).*f)();
                return 0;
            }};
}
template <class T>
MessageMapEntry CommandRange(UINT first, UINT last, void (T::*f)(UINT)) {
    return {MessageMapEntry::Kind::CommandRange,
            WM_COMMAND,
            0,
            first,
            last,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                (static_cast<T&>(self).*f)(c.id);
                return 0;
            }};
}
template <class T>
MessageMapEntry Control(UINT code, UINT id, void (T::*f)()) {
    return {MessageMapEntry::Kind::Control,
            WM_COMMAND,
            code,
            id,
            id,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call&) -> LRESULT {
                (static_cast<T&>(self).*f)();
                return 0;
            }};
}
template <class T>
MessageMapEntry ControlRange(UINT code, UINT first, UINT last, void (T::*f)(UINT)) {
    return {MessageMapEntry::Kind::ControlRange,
            WM_COMMAND,
            code,
            first,
            last,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                (static_cast<T&>(self).*f)(c.id);
                return 0;
            }};
}
template <class T>
MessageMapEntry BnClicked(UINT id, void (T::*f)()) {
    return Control(BN_CLICKED, id, f);
}
template <class T>
MessageMapEntry BnDoubleClicked(UINT id, void (T::*f)()) {
    return Control(BN_DOUBLECLICKED, id, f);
}
template <class T>
MessageMapEntry EnChange(UINT id, void (T::*f)()) {
    return Control(EN_CHANGE, id, f);
}
template <class T>
MessageMapEntry EnUpdate(UINT id, void (T::*f)()) {
    return Control(EN_UPDATE, id, f);
}
template <class T>
MessageMapEntry EnSetFocus(UINT id, void (T::*f)()) {
    return Control(EN_SETFOCUS, id, f);
}
template <class T>
MessageMapEntry EnKillFocus(UINT id, void (T::*f)()) {
    return Control(EN_KILLFOCUS, id, f);
}
template <class T>
MessageMapEntry CbnSelChange(UINT id, void (T::*f)()) {
    return Control(CBN_SELCHANGE, id, f);
}
template <class T>
MessageMapEntry CbnEditChange(UINT id, void (T::*f)()) {
    return Control(CBN_EDITCHANGE, id, f);
}
template <class T>
MessageMapEntry CbnDropDown(UINT id, void (T::*f)()) {
    return Control(CBN_DROPDOWN, id, f);
}
template <class T>
MessageMapEntry CbnCloseUp(UINT id, void (T::*f)()) {
    return Control(CBN_CLOSEUP, id, f);
}
template <class T>
MessageMapEntry LbnSelChange(UINT id, void (T::*f)()) {
    return Control(LBN_SELCHANGE, id, f);
}
template <class T>
MessageMapEntry LbnDblClk(UINT id, void (T::*f)()) {
    return Control(LBN_DBLCLK, id, f);
}
template <class T>
MessageMapEntry StnClicked(UINT id, void (T::*f)()) {
    return Control(STN_CLICKED, id, f);
}
template <class T>
MessageMapEntry Notify(UINT code, UINT id, void (T::*f)(NMHDR*, LRESULT*)) {
    return {MessageMapEntry::Kind::Notify,
            WM_NOTIFY,
            code,
            id,
            id,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                (static_cast<T&>(self).*f)(c.header, c.result);
                return 0;
            }};
}
template <class T>
MessageMapEntry NotifyRange(UINT code, UINT first, UINT last, void (T::*f)(UINT, NMHDR*, LRESULT*)) {
    return {MessageMapEntry::Kind::NotifyRange,
            WM_NOTIFY,
            code,
            first,
            last,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                (static_cast<T&>(self).*f)(c.id, c.header, c.result);
                return 0;
            }};
}
template <class T>
MessageMapEntry Message(UINT message, LRESULT (T::*f)(WPARAM, LPARAM)) {
    return {MessageMapEntry::Kind::Message,
            message,
            0,
            0,
            0,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                return (static_cast<T&>(self).*f)(c.wParam, c.lParam);
            }};
}
// `message` is a variable that holds a RegisterWindowMessage number; it is read at each dispatch, so it may
// be set after the table is built.
template <class T>
MessageMapEntry Registered(const UINT& message, LRESULT (T::*f)(WPARAM, LPARAM)) {
    return {MessageMapEntry::Kind::Registered,
            0,
            0,
            0,
            0,
            &message,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                return (static_cast<T&>(self).*f)(c.wParam, c.lParam);
            }};
}
template <class T>
MessageMapEntry ReflectControl(UINT code, void (T::*f)()) {
    return {MessageMapEntry::Kind::ReflectControl,
            WM_COMMAND,
            code,
            0,
            0,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call&) -> LRESULT {
                (static_cast<T&>(self).*f)();
                return 0;
            }};
}
template <class T>
MessageMapEntry ReflectNotify(UINT code, void (T::*f)(NMHDR*, LRESULT*)) {
    return {MessageMapEntry::Kind::ReflectNotify,
            WM_NOTIFY,
            code,
            0,
            0,
            nullptr,
            [f](CWnd& self, const MessageMapEntry::Call& c) -> LRESULT {
                (static_cast<T&>(self).*f)(c.header, c.result);
                return 0;
            }};
}

}  // namespace on
