// A private X server for a test (Xvfb on the first free display, stopped afterwards), and a small X client
// that makes top-level windows on it and reads their stacking order. libX11 is opened at run time, as the
// code under test does, so nothing links against it. Include it after GoogleTest, whose names Xlib's macros
// (None, Bool, Status) would break.
#pragma once

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Runs a throwaway Xvfb as a child process, learns its display number through a pipe and publishes
// it in the process-wide $DISPLAY, which a client constructed afterwards uses to connect. The
// client half resolves its Xlib functions with dlsym and makes its window calls through those
// pointers, so Connected() must be true before they are used. Calls that change windows or the
// stacking property end with a sync, so the server has processed them when they return. The server
// object has to outlive its clients, because its destructor ends the process and puts the old
// $DISPLAY back.
class XServer {
public:
    // Starts Xvfb and points $DISPLAY at it; `Name()` stays empty when that fails.
    XServer() {
        const char* old = std::getenv("DISPLAY");
        if (old)
            savedDisplay = old;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // If fork fails, pid is -1: the read loop below is skipped, the name stays empty and the
        // destructor signals nothing.
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::dup2(fds[1], 9);
            // The server's own output is discarded so that it does not mix with the test's.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "9", "-nolisten", "tcp", "-screen", "0", "640x480x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits in slices of 200 ms, for 20 seconds at most. The server writes its display number
        // as digits and a newline, so "99\n" ends the loop with number "99" and the name ":99".
        while (pid > 0 && std::chrono::steady_clock::now() < deadline && ::poll(&wait, 1, 200) >= 0) {
            char c = 0;
            // A hang-up has to count as well as data. If Xvfb cannot be executed the child exits
            // with 127, the last write end closes, read returns 0 and the loop ends at once
            // instead of running to the deadline. This depends on the parent having closed its own
            // write end.
            if ((wait.revents & (POLLIN | POLLHUP)) == 0)
                continue;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) {
            name = ":" + number;
            ::setenv("DISPLAY", name.c_str(), 1);
        }
    }
    ~XServer() {
        // The guard matters: kill with a pid of -1 would signal every process the user may signal.
        // Waiting afterwards reaps the child, so no zombie stays and the server is gone before the
        // variable changes.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        // The optional tells a variable that was unset from one that was set but empty, and each
        // is restored as it was.
        if (savedDisplay)
            ::setenv("DISPLAY", savedDisplay->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    // A copy would signal and wait for the same process a second time.
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Name() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::optional<std::string> savedDisplay;
};

// A client of the display in $DISPLAY.
class XClient {
public:
    XClient() {
        library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        // The chain stops at the first missing symbol and leaves the later pointers null. The
        // display is then never opened, and Connected() reports false.
        const bool bound = Bind("XOpenDisplay", &OpenDisplay) && Bind("XCloseDisplay", &CloseDisplay) &&
                           Bind("XDefaultRootWindow", &DefaultRoot) &&
                           Bind("XCreateSimpleWindow", &CreateSimpleWindow) &&
                           Bind("XSetClassHint", &SetClassHint) && Bind("XStoreName", &StoreName) &&
                           Bind("XMapWindow", &MapWindow) && Bind("XDestroyWindow", &DestroyWindow) &&
                           Bind("XQueryTree", &QueryTree) && Bind("XFree", &Free) && Bind("XSync", &Sync) &&
                           Bind("XGetWindowAttributes", &GetWindowAttributes) &&
                           Bind("XInternAtom", &InternAtom) && Bind("XChangeProperty", &ChangeProperty);
        // A null name makes Xlib read $DISPLAY at this moment, so the server object must already
        // have been constructed.
        if (bound)
            display = OpenDisplay(nullptr);
    }
    ~XClient() {
        // The connection is closed before the library is unloaded, because CloseDisplay points
        // into that library.
        if (display)
            CloseDisplay(display);
        if (library)
            ::dlclose(library);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return display != nullptr; }

    // A window with a WM_CLASS of instance `instance` and class `className`, a title, and shown or not.
    Window Create(const std::string& instance, const std::string& className, const std::string& title,
                  bool shown, Window parent = 0) {
        const Window window =
            CreateSimpleWindow(display, parent ? parent : DefaultRoot(display), 10, 10, 100, 80, 0, 0, 0);
        // XClassHint holds non-const char pointers, hence the mutable copies of both strings. They
        // need to live only until SetClassHint returns.
        XClassHint hint{};
        std::string instanceText = instance;
        std::string classText = className;
        hint.res_name = instanceText.data();
        hint.res_class = classText.data();
        SetClassHint(display, window, &hint);
        StoreName(display, window, title.c_str());
        if (shown)
            MapWindow(display, window);
        // Flushes the requests and waits until the server has handled them. False keeps events
        // that are already queued.
        Sync(display, False);
        return window;
    }

    void Destroy(Window window) {
        DestroyWindow(display, window);
        Sync(display, False);
    }

    // The root window's children, bottom first.
    std::vector<Window> Stacking() {
        Sync(display, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> list;
        // On failure the call returns zero and the list stays empty. The array belongs to Xlib and
        // is released with its own Free after copying.
        if (QueryTree(display, DefaultRoot(display), &root, &parent, &children, &count))
            list.assign(children, children + count);
        if (children)
            Free(children);
        return list;
    }

    // Publishes a stacking list on the root window, bottom first, as a window manager does.
    void SetClientStacking(const std::vector<Window>& windows) {
        // Xlib expects format-32 property data as an array of C long, which is 8 bytes per element
        // on 64-bit Linux, not as packed 32-bit integers.
        std::vector<long> ids(windows.begin(), windows.end());
        ChangeProperty(display, DefaultRoot(display), InternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                       33 /* WINDOW */, 32, PropModeReplace, reinterpret_cast<unsigned char*>(ids.data()),
                       static_cast<int>(ids.size()));
        Sync(display, False);
    }

    bool IsShown(Window window) {
        XWindowAttributes attributes{};
        // A mapped window inside an unmapped parent has the state IsUnviewable and still counts as
        // shown here.
        return GetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
    }

private:
    template <typename Function>
    bool Bind(const char* symbol, Function* function) {
        *function = reinterpret_cast<Function>(::dlsym(library, symbol));
        return *function != nullptr;
    }

    void* library = nullptr;
    ::Display* display = nullptr;
    // decltype only names the type of the declared function and does not refer to its symbol, so
    // the pointers match Xlib's prototypes without linking against it.
    decltype(&::XOpenDisplay) OpenDisplay = nullptr;
    decltype(&::XCloseDisplay) CloseDisplay = nullptr;
    decltype(&::XDefaultRootWindow) DefaultRoot = nullptr;
    decltype(&::XCreateSimpleWindow) CreateSimpleWindow = nullptr;
    decltype(&::XSetClassHint) SetClassHint = nullptr;
    decltype(&::XStoreName) StoreName = nullptr;
    decltype(&::XMapWindow) MapWindow = nullptr;
    decltype(&::XDestroyWindow) DestroyWindow = nullptr;
    decltype(&::XQueryTree) QueryTree = nullptr;
    decltype(&::XFree) Free = nullptr;
    decltype(&::XSync) Sync = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XInternAtom) InternAtom = nullptr;
    decltype(&::XChangeProperty) ChangeProperty = nullptr;
};
