// Showing the single window of a batch tool.
#include "batch/ToolWindow.h"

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
