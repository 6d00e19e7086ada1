// The single modeless window of a tool (the batch tools, printable paper): shown on demand, brought to the
// front when it exists, destroyed by an exit action at program end.
#pragma once

#include "common/ExitAction.h"
#include "platform/window/Dialog.h"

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
