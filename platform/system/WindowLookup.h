// Top-level windows of the desktop's X11 display, found by class and restacked, for programs without a window
// toolkit. libX11 is loaded at run time: without it, or without a display, nothing is found and nothing is
// done. Errors that the server reports (a window that has gone, say) are caught, never fatal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// An X11 window id; 0 is no window.
using DesktopWindow = std::uint32_t;

// One connection to the display named by $DISPLAY, opened by the constructor and closed by the destructor.
class WindowLookup {
public:
    WindowLookup();
    ~WindowLookup();
    WindowLookup(const WindowLookup&) = delete;
    WindowLookup& operator=(const WindowLookup&) = delete;

    // False when there is no display (no $DISPLAY, no server, or no libX11).
    bool Connected() const;

    // The topmost top-level window whose WM_CLASS class part is exactly `className`; 0 when there is none.
    // The window manager's list of its windows is searched where it keeps one, otherwise the children of the
    // root window (shown or not) and the client windows inside their frames.
    DesktopWindow FindTopLevelWindowByClass(const std::string& className);
    bool WindowExists(DesktopWindow window);
    // Moves the window (its frame, where the window manager gave it one) to the bottom of the stacking order
    // without moving, sizing or activating it; asks the window manager too. False when nothing was sent.
    bool PushWindowToBottom(DesktopWindow window);
    // Raises a top-level window that is shown or iconified and asks the window manager to activate it. A
    // window that is not a shown top-level window (withdrawn, a child, unmapped without a window manager) is
    // left alone, so a hidden window is never revealed; false then.
    bool BringWindowToFront(DesktopWindow window);
    // The window's title (_NET_WM_NAME, else WM_NAME), at most `maxCharacters` UTF-8 characters.
    std::string WindowTitle(DesktopWindow window, std::size_t maxCharacters = 255);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

}  // namespace platform
