// Window texts and numbers over the layer's windows.
#include "common/WindowText.h"

#include "common/Text.h"

#include "platform/window/MessageBox.h"

namespace {

// Reads and writes window texts and converts them to and from numbers with the common text
// helpers. Alive guards each window access, so a null or already destroyed window yields an empty
// text, 0 or false. SetWindowInt goes through SetWindowTextStr and shares its result.
bool Alive(CWnd* window) {
    return window && IsWindow(window);
}

}  // namespace

std::string GetWindowTextStr(CWnd* window) {
    return Alive(window) ? window->GetWindowText() : std::string();
}

int GetWindowInt(CWnd* window) {
    return Alive(window) ? StringToInt(RemoveChars(window->GetWindowText(), ",")) : 0;
}

double GetWindowDouble(CWnd* window) {
    return Alive(window) ? StringToDouble(window->GetWindowText()) : 0.0;
}

bool SetWindowTextStr(CWnd* window, const std::string& text) {
    if (!Alive(window))
        return false;
    window->SetWindowText(text);
    return true;
}

bool SetWindowInt(CWnd* window, int n) {
    return SetWindowTextStr(window, IntToString(n));
}

bool HasFocus(CWnd* window) {
    return Alive(window) && CWnd::GetFocus() == window;
}

void EnableWindows(CWnd* const* windows, bool enable) {
    if (!windows)
        return;
    // The first null pointer ends the list, so a null entry in the middle hides those after it. An
    // object without a window is merely skipped.
    for (; *windows; ++windows)
        if (Alive(*windows))
            (*windows)->EnableWindow(enable ? TRUE : FALSE);
}

void DisableWindows(CWnd* const* windows) {
    EnableWindows(windows, false);
}

void ShowMessage(const std::string& text) {
    AfxMessageBox(text, MB_OK, 0);
}
