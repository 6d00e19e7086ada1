// The screen capture's window picker: while active, the window under the pointer is the one a click captures.
// The window under the pointer is the topmost shown top-level window (its frame, where the window manager
// gave it one) that contains the pointer; the outlines the tools draw never count, and the bare desktop gives
// none.
#pragma once

#include "platform/system/ScreenAccess.h"
#include "platform/window/Wnd.h"

class CWindowPicker {
public:
    // Each takes the capture window, which stays the owner of the pick.
    void Start(CWnd* window);
    // Looks at the pointer again; true when the picked window changed.
    bool Track(CWnd* window);
    void Stop(CWnd* window);

    bool active = false;
    platform::DesktopWindow pickedWindow = 0;
};
