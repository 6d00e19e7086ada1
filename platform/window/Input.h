// Keys, mouse and cursors: virtual-key codes, the live key state, mouse capture and tracking, cursors and the
// wait cursor.
#pragma once

#include "platform/window/Messages.h"

#include <QCursor>
#include <Qt>

class QImage;
class QKeyEvent;

// ---- Virtual-key codes (letters and digits are their capital ASCII codes) -----------------------
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_XBUTTON1 = 0x05;
constexpr UINT VK_XBUTTON2 = 0x06;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_EXECUTE = 0x2B;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
constexpr UINT VK_OEM_1 = 0xBA;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;
constexpr UINT VK_OEM_3 = 0xC0;
constexpr UINT VK_OEM_4 = 0xDB;
constexpr UINT VK_OEM_5 = 0xDC;
constexpr UINT VK_OEM_6 = 0xDD;
constexpr UINT VK_OEM_7 = 0xDE;

// The virtual-key code of a Qt key (keypad keys as VK_NUMPAD0.. and VK_ADD.. when `keypad`); 0 when none.
UINT VirtualKeyFromQt(int qtKey, bool keypad);
// The Qt key of a virtual-key code, for synthesised key events; Qt::Key_unknown when none.
int QtKeyFromVirtualKey(UINT vk);
// The character a key press sends as WM_CHAR (0 when it sends none), as the platform's keyboard does:
// printable text, Enter 13, Tab 9, Backspace 8, Esc 27 and Ctrl+letter 1..26.
UINT CharCodeOfKeyEvent(const QKeyEvent& e);

// The key state as the layer last saw it: high bit set while down, low bit toggled by each press.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
// The MK_ flags of the buttons and modifiers held now.
UINT CurrentMouseKeyFlags();

// Fed by the layer's event filter (and by tests that need a key held without an event).
void UpdateKeyState(UINT vk, bool down);
void UpdateModifierState(Qt::KeyboardModifiers modifiers);
void UpdateButtonState(Qt::MouseButtons buttons);

// ---- Mouse --------------------------------------------------------------------------------------
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};
// TME_LEAVE: one WM_MOUSELEAVE when the pointer next leaves the window, then tracking ends.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* request) {
    return TrackMouseEvent(request);
}
// TrackMouseEvent with TME_LEAVE for `window`: true when the WM_MOUSELEAVE is on its way.
inline bool TrackMouseLeave(HWND window) {
    TRACKMOUSEEVENT request;
    request.dwFlags = TME_LEAVE;
    request.hwndTrack = window;
    return TrackMouseEvent(&request) != FALSE;
}

// ---- Cursors ------------------------------------------------------------------------------------
// A cursor handle points at one of the layer's cursors; handles live for the whole program.
struct CursorObject {
    QCursor cursor;
};
using HCURSOR = CursorObject*;
using HINSTANCE = void*;

constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_CROSS = 32515;
constexpr UINT IDC_UPARROW = 32516;
constexpr UINT IDC_SIZENWSE = 32642;
constexpr UINT IDC_SIZENESW = 32643;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_SIZENS = 32645;
constexpr UINT IDC_SIZEALL = 32646;
constexpr UINT IDC_NO = 32648;
constexpr UINT IDC_HAND = 32649;
constexpr UINT IDC_APPSTARTING = 32650;
constexpr UINT IDC_HELP = 32651;
constexpr UINT MAKEINTRESOURCE(UINT id) {
    return id;
}

// Standard cursors come from a null instance; the program's own cursors (any instance) are those registered
// with RegisterCursorResource. Null when there is no such cursor.
HCURSOR LoadCursor(HINSTANCE instance, UINT id);
// Makes `image` (with the hot spot) the program's cursor resource `id`; a later registration replaces it.
bool RegisterCursorResource(UINT id, const QImage& image, int hotX, int hotY);
// Makes the cursor current over the window under the pointer (or the capture window); returns the previous
// one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The wait cursor for the life of the object; nested waits stack.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
void BeginWaitCursor();
void EndWaitCursor();
// How many waits are open; tests read it.
int WaitCursorDepth();
