// Showing the single window of a tool, and its stand-in for the main window.
#include "controls/ToolWindow.h"

#include "platform/window/Application.h"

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

CMainWindowStandIn::CMainWindowStandIn(CWnd* standIn) {
    // A nested stand-in keeps `window` null, so its destructor leaves the outer one's work alone.
    CWinApp* app = AfxGetApp();
    if (!app || !standIn || app->m_pMainWnd == standIn)
        return;
    window = standIn;
    mainWindow = app->m_pMainWnd;
    if (mainWindow && IsWindow(mainWindow) && mainWindow->IsWindowEnabled()) {
        mainWindow->EnableWindow(FALSE);
        disabled = true;
    }
    app->m_pMainWnd = window;
}

CMainWindowStandIn::~CMainWindowStandIn() {
    CWinApp* app = AfxGetApp();
    if (!app || !window || app->m_pMainWnd != window)
        return;
    app->m_pMainWnd = mainWindow;
    if (disabled && IsWindow(mainWindow))
        mainWindow->EnableWindow(TRUE);
}
