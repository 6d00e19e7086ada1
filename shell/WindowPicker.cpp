// The window picker over the screen's window lookup.
#include "shell/WindowPicker.h"

void CWindowPicker::Start(CWnd* window) {
    // Set before Track, which returns at once while inactive.
    active = true;
    pickedWindow = 0;
    Track(window);
}

bool CWindowPicker::Track(CWnd*) {
    if (!active)
        return false;
    platform::ScreenAccess& screen = platform::GetScreenAccess();
    int x = 0;
    int y = 0;
    // An unreadable pointer position counts as no window, 0.
    const platform::DesktopWindow under = screen.PointerPosition(&x, &y) ? screen.TopLevelWindowAt(x, y) : 0;
    const bool changed = under != pickedWindow;
    pickedWindow = under;
    return changed;
}

void CWindowPicker::Stop(CWnd*) {
    // The last pick is kept, so it can still be read afterwards.
    active = false;
}
