// What the layer's X11 clients share (WindowLookup.cpp, ScreenAccess.cpp): binding functions of a library
// opened with dlopen, and one trap for Xlib's errors. Include it after the X11 headers, in .cpp files only.
#pragma once

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace platform::x11 {

template <typename Function>
bool Bind(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

// Xlib's own error handler ends the process; while a trap is set, errors are counted instead. The handler is
// process-wide, so traps are taken one at a time, whichever client takes them.
inline std::mutex trapMutex;
inline std::atomic<int> trappedErrors{0};

inline int CountError(Display*, XErrorEvent*) {
    ++trappedErrors;
    return 0;
}

// `Xlib` is the client's table of bound functions; it needs Sync and SetErrorHandler.
template <typename Xlib>
class ErrorTrap {
public:
    ErrorTrap(const Xlib& x, Display* display) : x(x), display(display), lock(trapMutex) {
        // The counter takes over first, so errors still on their way are counted, never fatal.
        previous = x.SetErrorHandler(CountError);
        x.Sync(display, False);
        trappedErrors = 0;
    }
    ~ErrorTrap() {
        x.Sync(display, False);
        x.SetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the answers to everything sent so far.
    bool Failed() {
        x.Sync(display, False);
        return trappedErrors != 0;
    }

private:
    const Xlib& x;
    Display* display;
    std::lock_guard<std::mutex> lock;
    XErrorHandler previous = nullptr;
};

}  // namespace platform::x11
