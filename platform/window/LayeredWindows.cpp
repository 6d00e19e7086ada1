// Window opacity over QWidget::setWindowOpacity.
#include "platform/window/LayeredWindows.h"

#include <QWidget>

#include <cmath>

BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
    if (!IsWindow(window) || !window->GetWidget() || !(flags & LWA_ALPHA))
        return FALSE;
    // Qt takes opacity as a fraction: alpha 128 becomes 128 / 255, about 0.502.
    window->GetWidget()->window()->setWindowOpacity(alpha / 255.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
    if (!IsWindow(window) || !window->GetWidget())
        return FALSE;
    const double opacity = window->GetWidget()->window()->windowOpacity();
    if (key)
        *key = 0;
    // Rounded, not cut: a fraction that comes back a little low and multiplies out to 127.9999
    // still gives 128, where truncation would give 127.
    if (alpha)
        *alpha = static_cast<BYTE>(std::lround(opacity * 255.0));
    if (flags)
        *flags = LWA_ALPHA;
    return TRUE;
}
