// Virtual-key codes, the live key state, mouse capture and tracking, cursors and the wait cursor.
#include "platform/window/Input.h"

#include "platform/window/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyleHints>

#include <array>
#include <map>
#include <utility>

namespace {

// One row of kKeys, which is searched from the top in both directions. Several Qt keys may share a
// code, and then the first row decides the way back: VK_TAB yields Qt::Key_Tab, not Key_Backtab.
struct KeyPair {
    int qt;
    UINT vk;
};

// Keys whose code does not depend on the keypad.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_RMENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Keys that the keypad gives its own codes.
struct KeypadPair {
    int qt;
    // The code when the key is not on the keypad; '*' is reported as the '8' key that types it.
    UINT main;
    UINT keypad;
};
constexpr KeypadPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, '8', VK_MULTIPLY},       {Qt::Key_Plus, VK_OEM_PLUS, VK_ADD},
    {Qt::Key_Minus, VK_OEM_MINUS, VK_SUBTRACT}, {Qt::Key_Period, VK_OEM_PERIOD, VK_DECIMAL},
    {Qt::Key_Slash, VK_OEM_2, VK_DIVIDE},
};

// One byte per virtual-key code: 0x80 is set while the key is down, 0x01 flips on each new press.
// All keys start up and untoggled.
struct KeyState {
    std::array<std::uint8_t, 256> keys{};
};
KeyState& State() {
    static KeyState state;
    return state;
}

// Flips the toggle bit only on the change from up to down, so auto-repeat does not disturb it.
// From 0x00 a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00. Codes
// from 256 up are ignored because the table ends there.
void SetDown(UINT vk, bool down) {
    if (vk >= 256)
        return;
    std::uint8_t& s = State().keys[vk];
    if (down && !(s & 0x80))
        s ^= 0x01;
    s = static_cast<std::uint8_t>(down ? (s | 0x80) : (s & ~0x80));
}

}  // namespace

// Letters, digits and function keys are computed from their ranges, the rest looked up, with the
// keypad table before the general one. With keypad set, Qt::Key_5 gives VK_NUMPAD5 (0x65),
// otherwise '5'; Qt::Key_F24 gives 0x70 + 23 = 0x87, which is VK_F24.
UINT VirtualKeyFromQt(int key, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0) : static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    for (const KeypadPair& k : kKeypadKeys) {
        if (k.qt == key)
            return keypad ? k.keypad : k.main;
    }
    for (const KeyPair& k : kKeys) {
        if (k.qt == key)
            return k.vk;
    }
    return 0;
}

// The way back loses the keypad distinction: '5' and VK_NUMPAD5 both give Qt::Key_5. The digit
// range is tested before the tables, which is why '8' comes back as Qt::Key_8 and not as
// Key_Asterisk, whose main code is also '8'.
int QtKeyFromVirtualKey(UINT vk) {
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    for (const KeypadPair& k : kKeypadKeys) {
        if (k.keypad == vk || k.main == vk)
            return k.qt;
    }
    for (const KeyPair& k : kKeys) {
        if (k.vk == vk)
            return k.qt;
    }
    // The left and right Shift and Ctrl codes and VK_LMENU have no table row; VK_RMENU does, and
    // has already become Qt::Key_AltGr.
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return Qt::Key_Shift;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return Qt::Key_Control;
        case VK_LMENU:
            return Qt::Key_Alt;
        default:
            return Qt::Key_unknown;
    }
}

UINT CharCodeOfKeyEvent(const QKeyEvent& e) {
    const int key = e.key();
    const Qt::KeyboardModifiers mods = e.modifiers();
    // Ctrl together with Alt is left out because AltGr can arrive as that pair and then types
    // ordinary text. Ctrl+C gives 1 + 2 = 3.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>(1 + (key - Qt::Key_A));
    // These are decided by key and not by text, so the result does not depend on what text the
    // event carries.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Delete:
            return 0;
        default:
            break;
    }
    const QString text = e.text();
    if (text.isEmpty())
        return 0;
    // Taken as UCS-4 so that a character outside the basic plane counts as one code and not as
    // half a surrogate pair; of a longer text the first character is used.
    const char32_t c = text.toUcs4().value(0);
    if (c < 0x20 || c == 0x7F)
        return 0;
    return static_cast<UINT>(c);
}

short GetKeyState(int vk) {
    if (vk < 0 || vk >= 256)
        return 0;
    const std::uint8_t s = State().keys[static_cast<std::size_t>(vk)];
    // Setting bit 15 makes the short negative, which lets callers test for a held key with
    // GetKeyState(vk) < 0.
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

short GetAsyncKeyState(int vk) {
    // Only the down bit has a meaning here, as on the platform.
    return static_cast<short>(GetKeyState(vk) & static_cast<short>(0x8000));
}

UINT CurrentMouseKeyFlags() {
    UINT flags = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    return flags;
}

// Keeps the general and the sided modifier codes together. VK_SHIFT, VK_CONTROL and VK_MENU do not
// tell the side, so they also set the left key, and VK_RMENU also sets VK_MENU, so that a test for
// Alt sees the right key too.
void UpdateKeyState(UINT vk, bool down) {
    SetDown(vk, down);
    switch (vk) {
        case VK_SHIFT:
            SetDown(VK_LSHIFT, down);
            break;
        case VK_CONTROL:
            SetDown(VK_LCONTROL, down);
            break;
        case VK_MENU:
            SetDown(VK_LMENU, down);
            break;
        case VK_RMENU:
            SetDown(VK_MENU, down);
            break;
        default:
            break;
    }
}

// Sets the modifiers to the given flags, which also clears one whose release never came in as a
// key event. A modifier already in the given state keeps its toggle bit.
void UpdateModifierState(Qt::KeyboardModifiers modifiers) {
    UpdateKeyState(VK_SHIFT, modifiers.testFlag(Qt::ShiftModifier));
    UpdateKeyState(VK_CONTROL, modifiers.testFlag(Qt::ControlModifier));
    UpdateKeyState(VK_MENU, modifiers.testFlag(Qt::AltModifier));
}

void UpdateButtonState(Qt::MouseButtons buttons) {
    SetDown(VK_LBUTTON, buttons.testFlag(Qt::LeftButton));
    SetDown(VK_RBUTTON, buttons.testFlag(Qt::RightButton));
    SetDown(VK_MBUTTON, buttons.testFlag(Qt::MiddleButton));
    SetDown(VK_XBUTTON1, buttons.testFlag(Qt::BackButton));
    SetDown(VK_XBUTTON2, buttons.testFlag(Qt::ForwardButton));
}

// ---- Mouse --------------------------------------------------------------------------------------

HWND SetCapture(HWND window) {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system)
        return nullptr;
    // A captured window that has died counts as no capture, so it is neither returned nor
    // messaged.
    CWnd* old = system->capture && system->IsLive(system->capture) ? system->capture : nullptr;
    // A null or dead window changes nothing and just reports the present capture; ReleaseCapture
    // is the way to give it up.
    if (!window || !system->IsLive(window))
        return old;
    // Stored before the message goes out, so a WM_CAPTURECHANGED handler that calls GetCapture
    // sees the new holder. Capturing again with the same window sends nothing.
    system->capture = window;
    if (old && old != window)
        ::SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture() {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system)
        return FALSE;
    CWnd* old = system->capture;
    // Cleared before the message, so the handler finds no capture. The zero LPARAM says that no
    // window took over, which MenuWindow::OnCaptureChanged uses to tell a release from a takeover.
    system->capture = nullptr;
    if (old && system->IsLive(old))
        ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system || !system->capture || !system->IsLive(system->capture))
        return nullptr;
    return system->capture;
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}

UINT GetDoubleClickTime() {
    return static_cast<UINT>(
        QGuiApplication::styleHints() ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 500);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request || request->cbSize < sizeof(TRACKMOUSEEVENT))
        return FALSE;
    CWnd* w = CWnd::FromHandle(request->hwndTrack);
    if (request->dwFlags & TME_QUERY) {
        request->dwFlags = 0;
        return TRUE;
    }
    if (!w || !w->GetWidget())
        return FALSE;
    return layer::WindowSystem::TrackLeave(w, (request->dwFlags & TME_LEAVE) != 0,
                                           (request->dwFlags & TME_CANCEL) != 0)
               ? TRUE
               : FALSE;
}

// ---- Cursors ------------------------------------------------------------------------------------

namespace {

std::map<UINT, CursorObject>& StandardCursors() {
    static std::map<UINT, CursorObject> cursors;
    return cursors;
}
std::map<UINT, CursorObject>& ResourceCursors() {
    static std::map<UINT, CursorObject> cursors;
    return cursors;
}
HCURSOR& CurrentCursor() {
    static HCURSOR current = nullptr;
    return current;
}
int& WaitDepth() {
    static int depth = 0;
    return depth;
}

bool ShapeOf(UINT id, Qt::CursorShape& shape) {
    static const std::pair<UINT, Qt::CursorShape> kShapes[] = {
        {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
        {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
        {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
        {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
        {IDC_NO, Qt::ForbiddenCursor},       {IDC_HAND, Qt::PointingHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
    };
    for (const auto& [i, s] : kShapes) {
        if (i == id) {
            shape = s;
            return true;
        }
    }
    return false;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, UINT id) {
    if (!instance) {
        Qt::CursorShape shape;
        if (!ShapeOf(id, shape))
            return nullptr;
        // Map nodes do not move when others are added, so the address returned stays valid; the
        // QCursor is made on the first request for the id.
        auto [it, inserted] = StandardCursors().try_emplace(id);
        if (inserted)
            it->second.cursor = QCursor(shape);
        return &it->second;
    }
    auto it = ResourceCursors().find(id);
    return it == ResourceCursors().end() ? nullptr : &it->second;
}

bool RegisterCursorResource(UINT id, const QImage& image, int hotX, int hotY) {
    if (image.isNull())
        return false;
    // Assigns into the existing entry, so handles from LoadCursor show the new image.
    ResourceCursors()[id].cursor = QCursor(QPixmap::fromImage(image), hotX, hotY);
    return true;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = CurrentCursor();
    CurrentCursor() = cursor;
    layer::WindowSystem::ApplyCursor(cursor);
    return previous;
}

HCURSOR GetCursor() {
    return CurrentCursor();
}

void BeginWaitCursor() {
    if (QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++WaitDepth();
}

void EndWaitCursor() {
    // An end without a begin must not pop an override cursor that somebody else pushed.
    if (WaitDepth() == 0)
        return;
    --WaitDepth();
    if (QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursorDepth() {
    return WaitDepth();
}

CWaitCursor::CWaitCursor() {
    BeginWaitCursor();
}
CWaitCursor::~CWaitCursor() {
    EndWaitCursor();
}
// Puts the wait shape back when other code has changed the top override cursor. It swaps that
// entry and pushes none, so the stack keeps its depth.
void CWaitCursor::Restore() {
    if (QGuiApplication::instance() && QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
}
