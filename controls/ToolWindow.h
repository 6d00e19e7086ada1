// The single modeless window of a tool (the batch tools, printable paper): shown on demand, brought to the
// front when it exists, destroyed by an exit action at program end.
#pragma once

#include "common/ExitAction.h"
#include "platform/window/Dialog.h"

// While it lives, the application's main window is disabled and `window` is the application's main window
// (so message boxes and dialogs without an owner belong to it); the destructor restores and enables the
// main window it found, enabling it again only when it was the one that disabled it. Nesting is allowed: the
// inner one finds `window` and changes nothing.
class CMainWindowStandIn {
public:
    explicit CMainWindowStandIn(CWnd* window);
    ~CMainWindowStandIn();
    CMainWindowStandIn(const CMainWindowStandIn&) = delete;
    CMainWindowStandIn& operator=(const CMainWindowStandIn&) = delete;

private:
    CWnd* window = nullptr;
    CWnd* mainWindow = nullptr;
    bool disabled = false;
};

// Shows `window`: an existing one is shown and brought to the front, otherwise it is created from
// `templateId` on the desktop and shown. False when the window could not be created.
bool ShowOrCreateToolWindow(CDialog* window, UINT templateId);

// A tool window made on the heap at the first show; a failed creation leaves no window behind, so the next
// show tries again.
template <class Dialog>
class CToolWindow {
public:
    static Dialog* Get() { return window; }

    static Dialog* Show() {
        RegisterExitActionOnce(firstShow, &CToolWindow::Destroy);
        if (!window)
            window = new Dialog();
        if (!ShowOrCreateToolWindow(window, Dialog::IDD)) {
            delete window;
            window = nullptr;
        }
        return window;
    }

    static void Destroy() {
        if (window && IsWindow(window))
            window->DestroyWindow();
        delete window;
        window = nullptr;
    }

private:
    static inline Dialog* window = nullptr;
    static inline bool firstShow = true;
};
