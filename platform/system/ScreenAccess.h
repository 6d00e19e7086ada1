// Reading the desktop and taking the pointer from it: root-window images, the pointer position, a pointer
// grab, key observation, the windows under a point and unmanaged outline windows. The real implementation
// speaks X11 through libX11, libXext and libXi opened at run time; without them, or without a reachable X
// server, it says it is not available and does nothing. Tests replace it (ScreenAccessFake.h). Used on the
// user-interface thread only.
#pragma once

#include "platform/system/WindowLookup.h"

#include <cstdint>
#include <vector>

namespace platform {

// A rectangle on the virtual screen: right and bottom are outside it.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const ScreenRect&) const = default;
};

// Opaque pixels 0xFFRRGGBB, row after row.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What the pointer grab and the key observation report. Buttons are X's numbers: 1 left, 2 middle, 3 right,
// 4 and 5 the wheel. A key carries the platform's virtual-key code (0 for keys without one).
struct ScreenInput {
    enum Kind { Move, ButtonDown, ButtonUp, KeyDown };
    Kind kind = Move;
    int x = 0;
    int y = 0;
    int button = 0;
    unsigned virtualKey = 0;
};

using OutlineId = int;

class ScreenAccess {
public:
    virtual ~ScreenAccess() = default;

    // True when an X11 display is reachable.
    virtual bool Available() = 0;
    virtual ScreenRect VirtualScreen() = 0;
    virtual ScreenRect PrimaryScreen() = 0;
    virtual int MonitorCount() = 0;
    // The pixels of `rect`; parts outside the screen are black. The outlines never show in them. False when
    // nothing could be read.
    virtual bool ReadScreen(const ScreenRect& rect, ScreenImage* image) = 0;
    virtual bool PointerPosition(int* x, int* y) = 0;

    // An active grab of the pointer on the whole desktop: it moves freely, but its buttons and wheel reach
    // only us. Released by ReleasePointer and when the connection closes.
    virtual bool GrabPointer() = 0;
    virtual bool ReleasePointer() = 0;
    // Key presses anywhere are reported without taking them from the window with the focus.
    virtual bool ObserveKeys() = 0;
    virtual bool StopObservingKeys() = 0;
    // What arrived since the last call, oldest first.
    virtual std::vector<ScreenInput> ReadInput() = 0;

    // The top-level window (its frame, where a window manager gave it one) under a point, outlines excluded;
    // 0 when the point shows only the desktop.
    virtual DesktopWindow TopLevelWindowAt(int x, int y) = 0;
    virtual bool WindowRect(DesktopWindow window, ScreenRect* rect) = 0;

    // Outlines: unmanaged windows above all others, shaped to a ring of `thickness` pixels inside `outer`,
    // which let the pointer through. 0 when none can be made.
    virtual OutlineId CreateOutline(std::uint32_t rgb) = 0;
    virtual bool ShowOutline(OutlineId outline, const ScreenRect& outer, int thickness) = 0;
    virtual void HideOutline(OutlineId outline) = 0;
    virtual void DestroyOutline(OutlineId outline) = 0;

    // Waits until the server has handled everything sent so far.
    virtual void Sync() = 0;
    // A short tone; the desktop may play its own bell sound instead.
    virtual void Bell(int frequency, int durationMs) = 0;
};

// The desktop's screen, opened on first use (or the test's replacement).
ScreenAccess& GetScreenAccess();
// Closes the real screen's connection (its grab and outlines go with it); the next use opens it again. For
// the end of a program or a test whose X server is about to go away.
void CloseScreenAccess();
// Replaces the screen for tests; null restores the real one.
void SetScreenAccessForTesting(ScreenAccess* screen);

// The parts of a ring `thickness` pixels wide inside `outer` (top, bottom, left, right); the whole rectangle
// when it is too small to have a hole, nothing when it is empty.
std::vector<ScreenRect> OutlineRectangles(const ScreenRect& outer, int thickness);

// The platform's virtual-key code of an X keysym; 0 for keys without one.
unsigned VirtualKeyOfKeysym(unsigned long keysym);

}  // namespace platform

// The platform's tone call, through the screen's bell.
void Beep(int frequency, int durationMs);
