// A screen in memory for tests: a desktop picture, a pointer, windows as rectangles in stacking order, input
// that the test queues, and a record of outlines and bells. Set it with SetScreenAccessForTesting.
#pragma once

#include "platform/system/ScreenAccess.h"

#include <map>
#include <utility>

namespace platform {

// Stands in for the desktop with plain fields that a test sets and reads directly, so no X server
// is needed. The test describes the screen with the desktop picture and the window list, then
// queues input, which stays in one list until ReadInput empties it. Grabbing and observing only
// flip flags, and those flags decide what ReadInput hands over. The fail switches make single
// calls return false, while clearing the availability flag makes the screen look unreachable to
// the calls that check it.
class FakeScreenAccess final : public ScreenAccess {
public:
    struct Outline {
        std::uint32_t rgb = 0;
        ScreenRect outer;
        int thickness = 0;
        bool shown = false;
        int showCount = 0;
    };
    struct FakeWindow {
        DesktopWindow id = 0;
        ScreenRect rect;
    };

    // A desktop of the given size whose pixels are `pixel(x, y)`.
    template <typename PixelFunction>
    void SetDesktop(int width, int height, PixelFunction pixel) {
        desktop.width = width;
        desktop.height = height;
        // Old contents need no clearing, because the loops below overwrite every element. The cast
        // comes first so that the product is computed in size_t rather than int.
        desktop.pixels.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                desktop.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | pixel(x, y);
    }
    // Windows are listed bottom first.
    void AddWindow(DesktopWindow id, const ScreenRect& rect) { windows.push_back({id, rect}); }

    // Input as the grab and the key observation would report it (a move also moves the pointer).
    void QueueMove(int x, int y) {
        // The pointer moves when the input is queued, not when it is read, so PointerPosition sees
        // it at once and later QueueButton calls take this position.
        pointerX = x;
        pointerY = y;
        queued.push_back({ScreenInput::Move, x, y, 0, 0});
    }
    void QueueButton(int button, bool down) {
        queued.push_back(
            {down ? ScreenInput::ButtonDown : ScreenInput::ButtonUp, pointerX, pointerY, button, 0});
    }
    void QueueClick(int button = 1) {
        QueueButton(button, true);
        QueueButton(button, false);
    }
    void QueueKey(unsigned virtualKey) { queued.push_back({ScreenInput::KeyDown, 0, 0, 0, virtualKey}); }

    bool Available() override { return available; }
    ScreenRect VirtualScreen() override {
        return available ? ScreenRect{0, 0, desktop.width, desktop.height} : ScreenRect{};
    }
    ScreenRect PrimaryScreen() override { return VirtualScreen(); }
    int MonitorCount() override { return available ? 1 : 0; }

    bool ReadScreen(const ScreenRect& rect, ScreenImage* image) override {
        // Counted before the checks, so failed attempts are included.
        ++reads;
        if (!available || rect.Empty() || failReads)
            return false;
        image->width = rect.Width();
        image->height = rect.Height();
        // Starts all black, so the loop copies only what lies on the desktop. On a 10 by 10
        // desktop, a rectangle from x -2 to 3 gives rows of 5 pixels: two black ones, then desktop
        // columns 0 to 2, column 0 landing at index 2.
        image->pixels.assign(static_cast<std::size_t>(rect.Width()) * rect.Height(), 0xFF000000u);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (x >= 0 && y >= 0 && x < desktop.width && y < desktop.height)
                    image->pixels[static_cast<std::size_t>(y - rect.top) * rect.Width() + (x - rect.left)] =
                        desktop.At(x, y);
        return true;
    }
    bool PointerPosition(int* x, int* y) override {
        if (!available)
            return false;
        *x = pointerX;
        *y = pointerY;
        return true;
    }

    bool GrabPointer() override {
        // A second grab fails until the first is released.
        if (!available || failPointerGrab || pointerGrabbed)
            return false;
        pointerGrabbed = true;
        return true;
    }
    bool ReleasePointer() override {
        // On a forced failure the grab stays held, so a later call can still release it.
        if (!pointerGrabbed || failPointerRelease)
            return false;
        pointerGrabbed = false;
        return true;
    }
    bool ObserveKeys() override {
        if (!available || failKeyObservation)
            return false;
        observingKeys = true;
        return true;
    }
    bool StopObservingKeys() override {
        // The result tells whether observation was on, so a repeated stop returns false.
        const bool was = observingKeys;
        observingKeys = false;
        return was;
    }
    // Like the server, the fake reports pointer input only during a grab and keys only while observed.
    std::vector<ScreenInput> ReadInput() override {
        // Flags are tested at reading time, not at queuing time. Input that doesn't pass is
        // dropped by the clear below: a click read without a grab is gone even if a grab follows.
        std::vector<ScreenInput> taken;
        for (const ScreenInput& input : queued)
            if (input.kind == ScreenInput::KeyDown ? observingKeys : pointerGrabbed)
                taken.push_back(input);
        queued.clear();
        return taken;
    }

    DesktopWindow TopLevelWindowAt(int x, int y) override {
        // Walks backwards because the topmost window is last in the list.
        for (auto window = windows.rbegin(); window != windows.rend(); ++window)
            if (window->rect.Contains(x, y))
                return window->id;
        return 0;
    }
    bool WindowRect(DesktopWindow window, ScreenRect* rect) override {
        for (const FakeWindow& w : windows)
            if (w.id == window) {
                *rect = w.rect;
                return true;
            }
        return false;
    }

    OutlineId CreateOutline(std::uint32_t rgb) override {
        if (!available)
            return 0;
        // Incremented first, so ids start at 1 and 0 stays free to mean failure. Ids of destroyed
        // outlines are not reused.
        const OutlineId id = ++lastOutline;
        outlines[id].rgb = rgb;
        return id;
    }
    bool ShowOutline(OutlineId outline, const ScreenRect& outer, int thickness) override {
        auto found = outlines.find(outline);
        if (found == outlines.end())
            return false;
        found->second.outer = outer;
        found->second.thickness = thickness;
        found->second.shown = true;
        // Counts every successful call, including one that moves an outline already shown.
        ++found->second.showCount;
        return true;
    }
    void HideOutline(OutlineId outline) override {
        // The record stays with its last rectangle and count; only DestroyOutline removes it.
        if (auto found = outlines.find(outline); found != outlines.end())
            found->second.shown = false;
    }
    void DestroyOutline(OutlineId outline) override { outlines.erase(outline); }
    // The outlines shown now.
    int ShownOutlines() const {
        int shown = 0;
        for (const auto& [id, outline] : outlines)
            shown += outline.shown ? 1 : 0;
        return shown;
    }

    void Sync() override {}
    void Bell(int frequency, int durationMs) override { bells.emplace_back(frequency, durationMs); }

    bool available = true;
    bool failPointerGrab = false;
    bool failPointerRelease = false;
    bool failKeyObservation = false;
    bool failReads = false;
    bool pointerGrabbed = false;
    bool observingKeys = false;
    int pointerX = 0;
    int pointerY = 0;
    int reads = 0;
    ScreenImage desktop;
    std::vector<FakeWindow> windows;
    std::vector<ScreenInput> queued;
    std::map<OutlineId, Outline> outlines;
    OutlineId lastOutline = 0;
    std::vector<std::pair<int, int>> bells;
};

// Installs a fake screen for the life of the object.
class ScopedFakeScreen {
public:
    ScopedFakeScreen() { SetScreenAccessForTesting(&screen); }
    // Null brings back the real screen, not a replacement installed earlier, so these objects
    // don't nest.
    ~ScopedFakeScreen() { SetScreenAccessForTesting(nullptr); }
    // Copying is barred because the installed pointer refers to this object's own member.
    ScopedFakeScreen(const ScopedFakeScreen&) = delete;
    ScopedFakeScreen& operator=(const ScopedFakeScreen&) = delete;
    FakeScreenAccess* operator->() { return &screen; }
    FakeScreenAccess& operator*() { return screen; }

    FakeScreenAccess screen;
};

}  // namespace platform
