// Showing the single window of a tool.
#include "controls/ToolWindow.h"

bool ShowOrCreateToolWindow(CDialog* window, UINT templateId) {
    if (IsWindow(window)) {
        window->ShowWindow(SW_SHOW);
        window->BringWindowToTop();
        window->SetForegroundWindow();
        return true;
    }
    if (!window->Create(templateId, CWnd::GetDesktopWindow()))
        return false;
    window->ShowWindow(SW_SHOW);
    return true;
}
