// The desktop harness: Xvfb on a free display (-displayfd), openbox, the program with private XDG folders,
// and input through the X test extension.
#include "tests/desktop/Desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <QColor>
#include <QPainter>

#include "services/KeyValueFile.h"

// X11 last: its macros (Status, Bool, None ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace desktop {

namespace {

namespace fs = std::filesystem;

// Runs a journey on a private X display and drives the program as a user would. SetUp makes a
// temporary root folder, StartServer brings up Xvfb, the connection and openbox in that order, and
// StartProgram launches the program and looks for its main window. Input goes through XTest and
// window requests through Xlib, while results are read back from window properties, screen pixels
// and the settings file. These steps share one display connection and the child pids, which
// StopAll releases before the root folder is deleted.
Display* X(void* display) {
    return static_cast<Display*>(display);
}

// Returns the first executable match in PATH order, skipping empty entries, or an empty string,
// which SetUp takes as a reason to skip the test.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Starts a program with the environment given on top of ours; output goes to `log`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int keepFd = -1) {
    // The parent returns here with the child's pid, or -1 when the fork failed; Stop ignores both
    // -1 and 0. Everything below runs in the child only.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setpgid(0, 0);
    for (const std::string& entry : environment) {
        // Splits at the first '=', so a value may contain more of them, and "LANGUAGE=" sets an
        // empty value.
        const auto equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    // Appending lets stdout and stderr share the log and keeps what an earlier start in the same
    // test wrote.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    const int quiet = ::open("/dev/null", O_RDONLY);
    ::dup2(quiet, 0);
    // Descriptors inherited from the test, such as its X connection, must not stay open in the
    // child. The one exception is keepFd, the pipe end on which Xvfb reports its display number.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            ::close(fd);
    // The pointers borrow the strings of argv, which live until exec replaces the process image.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null. If it fails, the child ends with 127,
    // which WaitForExit then reports for the program.
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// Ends a child: SIGTERM to its group, SIGKILL after the grace time.
void Stop(pid_t& pid, std::chrono::milliseconds grace = std::chrono::seconds(3)) {
    // kill() gives 0 and -1 special meanings, the caller's own group and every process it may
    // signal, so a child that was never started must not get that far.
    if (pid <= 0)
        return;
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // waitpid returns 0 only while the child still runs. Any other result ends the loop, and a
    // child that has ended is reaped by the same call.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The pid is passed by reference, so this resets the fixture's member and a second Stop does
    // nothing.
    pid = -1;
}

Atom Intern(Display* d, const char* name) {
    return XInternAtom(d, name, False);
}

// Reads a property made of 32-bit items. Xlib hands these over as an array of long, eight bytes
// each on 64-bit Linux, hence the cast to unsigned long. A missing property or one of another type
// gives an empty list.
std::vector<unsigned long> WindowList(Display* d, Window w, const char* property, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> list;
    if (XGetWindowProperty(d, w, Intern(d, property), 0, 4096, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        list.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return list;
}

// Xlib's default handler ends the process on a protocol error. Windows can vanish between being
// listed and being queried, so errors are dropped here and the callers go by the return values of
// their calls.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Tested before the clock, so the condition runs at least once, and once more after the
        // last sleep even if the deadline passed meanwhile.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void DesktopTest::SetUp() {
    // Checked before anything is created. TearDown still runs after a skip, but finds no display,
    // no children and an empty root.
    if (FindProgram("Xvfb").empty() || FindProgram("openbox").empty())
        GTEST_SKIP() << "Xvfb or openbox is missing";
    // mkdtemp replaces the X characters in place, so this has to be a writable array. root is set
    // only after success, which keeps TearDown from deleting anything else.
    char pattern[] = "/tmp/orvenly-desktop-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* sub : {"home/Pictures", "home/.config", "home/.local/share", "home/.cache", "runtime"})
        fs::create_directories(root + "/" + sub);
    // The XDG convention wants the runtime folder open to its owner alone.
    fs::permissions(root + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    StartServer();
}

void DesktopTest::StartServer() {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    // Xvfb inherits the write end and gets its number as text. The parent closes its own copy
    // right after, so that the read below sees the end of the pipe if Xvfb quits early instead of
    // waiting out the deadline.
    server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", size},
                   {}, root + "/xvfb.log", fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls in slices of 200 ms so that the deadline is looked at even when nothing arrives.
    while (std::chrono::steady_clock::now() < deadline && ::poll(&wait, 1, 200) >= 0) {
        if ((wait.revents & (POLLIN | POLLHUP)) == 0)
            continue;
        char c = 0;
        // Reads digit by digit up to the newline: "57" and a newline give the display name ":57".
        // The end of the pipe also stops the loop.
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    // An empty number covers both a server that ended early and one that stayed silent for 20
    // seconds.
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    displayName = ":" + number;
    display = XOpenDisplay(displayName.c_str());
    ASSERT_NE(display, nullptr) << "cannot open " << displayName;
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(IgnoreErrors);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(X(display), &event, &error, &major, &minor)) << "no XTest";

    windowManager =
        Spawn({"openbox", "--sm-disable"},
              {"DISPLAY=" + displayName, "HOME=" + Home(), "XDG_CONFIG_HOME=" + Home() + "/.config"},
              root + "/openbox.log");
    // The window manager is ready once it names itself on the root window.
    ASSERT_TRUE(WaitFor([&] {
        return !WindowList(X(display), DefaultRootWindow(X(display)), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
                    .empty();
    })) << "openbox did not start";
}

void DesktopTest::TearDown() {
    // Has to come before StopAll, since the screenshot needs the open connection and a running
    // server.
    if (HasFailure() && display)
        std::cerr << "screenshot: " << SaveScreenshot("failure") << "\n";
    // The children are ended first, so that they no longer write into the folder that is removed
    // below.
    StopAll();
    if (!root.empty()) {
        if (HasFailure()) {
            std::ifstream log(root + "/program.log");
            std::cerr << "program output:\n" << log.rdbuf() << "\n";
        }
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
}

// The server goes last. The program and openbox are its clients, and Xlib ends a process that
// loses its connection, so even the test's own connection must be closed before Xvfb stops.
void DesktopTest::StopAll() {
    Stop(program);
    Stop(windowManager);
    if (display) {
        XCloseDisplay(X(display));
        display = nullptr;
    }
    Stop(server);
}

void DesktopTest::Sync() {
    // Sends the buffered requests and waits until the server has handled them. Without it, an
    // event could sit in the buffer during the pauses between inputs. It does not wait for the
    // program or the window manager to react.
    XSync(X(display), False);
}

void DesktopTest::MakePhotos(int count, int width, int height) {
    for (int i = 1; i <= count; ++i) {
        QImage photo(width, height, QImage::Format_RGB32);
        // Steps of 67 degrees keep neighbouring photos far apart in hue: photo 1 has 67, photo 2
        // has 134, and photo 6 wraps from 402 to 42. The centre block takes the opposite hue, 247
        // for photo 1, and covers half the width and height.
        photo.fill(QColor::fromHsv((i * 67) % 360, 200, 220));
        QPainter painter(&photo);
        painter.fillRect(width / 4, height / 4, width / 2, height / 2,
                         QColor::fromHsv((i * 67 + 180) % 360, 255, 120));
        // The painter must let go of the image before it is saved.
        painter.end();
        const std::string path = PhotoFolder() + "/photo-" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(photo.save(QString::fromStdString(path), "JPEG", 90)) << path;
    }
}

bool DesktopTest::StartProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{std::string(ORVENLY_BIN_DIR) + "/orvenly"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // All folders point into the private root, and the platform and locale are fixed, so the
    // user's own settings and language do not leak in. The pid must be stored before the wait
    // below, because ProgramWindows compares windows with it.
    program = Spawn(argv,
                    {"DISPLAY=" + displayName, "HOME=" + Home(), "XDG_CONFIG_HOME=" + Home() + "/.config",
                     "XDG_DATA_HOME=" + Home() + "/.local/share", "XDG_CACHE_HOME=" + Home() + "/.cache",
                     "XDG_RUNTIME_DIR=" + root + "/runtime", "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8",
                     "LANG=C.UTF-8", "LANGUAGE=", "QT_ACCESSIBILITY=0", "NO_AT_BRIDGE=1"},
                    root + "/program.log");
    mainWindow = WaitForWindow("Orvenly", std::chrono::seconds(30));
    return mainWindow != 0;
}

int DesktopTest::WaitForExit(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so later calls return the remembered status. It is -1 if
    // the program was never started.
    if (program <= 0)
        return programStatus;
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, timeout);
    if (!ended)
        return -1;
    // The pid is free for reuse once reaped; resetting it keeps StopAll from signalling a
    // stranger.
    program = -1;
    // Follows the shell's convention for signals: a program ended by signal 11 gives 139.
    programStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return programStatus;
}

std::vector<WindowId> DesktopTest::ProgramWindows() {
    Display* d = X(display);
    std::vector<WindowId> windows;
    Window rootWindow = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The server lists children from the bottom of the stack to the top, so the result has that
    // order too, and WaitForWindow's first match is the lowest one.
    if (!XQueryTree(d, DefaultRootWindow(d), &rootWindow, &parent, &children, &count))
        return windows;
    // Clients sit inside the window manager's frames; override-redirect windows are children of the root.
    std::function<void(Window, int)> visit = [&](Window w, int depth) {
        // A window that names a pid ends the search of its branch, whether or not it belongs to
        // the program, so windows inside a client are not listed as well.
        const auto pids = WindowList(d, w, "_NET_WM_PID", XA_CARDINAL);
        if (!pids.empty()) {
            if (static_cast<pid_t>(pids.front()) == program && IsMapped(w))
                windows.push_back(w);
            return;
        }
        // Children of the root are visited with depth 2, their children with 1 and the next level
        // with 0, which is as far as the search goes.
        if (depth == 0)
            return;
        Window r = 0, p = 0;
        Window* inner = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, w, &r, &p, &inner, &n)) {
            for (unsigned int i = 0; i < n; ++i)
                visit(inner[i], depth - 1);
            if (inner)
                XFree(inner);
        }
    };
    for (unsigned int i = 0; i < count; ++i)
        visit(children[i], 2);
    if (children)
        XFree(children);
    return windows;
}

std::string DesktopTest::Title(WindowId window) {
    Display* d = X(display);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, window, Intern(d, "_NET_WM_NAME"), 0, 1024, False, Intern(d, "UTF8_STRING"),
                           &actual, &format, &count, &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    // Falls back to the older WM_NAME when the UTF-8 title is missing or empty.
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

WindowId DesktopTest::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
    WindowId found = 0;
    WaitFor(
        [&] {
            // The windows are listed anew on every poll, since the one wanted may not exist yet.
            // Any title containing the text matches, so a short text can also hit another window.
            for (WindowId w : ProgramWindows())
                if (Title(w).find(title) != std::string::npos) {
                    found = w;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

bool DesktopTest::IsMapped(WindowId window) {
    XWindowAttributes attributes{};
    // IsViewable also requires every ancestor to be mapped, so a client inside a hidden frame does
    // not count. A destroyed window fails the query and gives false.
    return XGetWindowAttributes(X(display), window, &attributes) && attributes.map_state == IsViewable;
}

Rect DesktopTest::Geometry(WindowId window) {
    Display* d = X(display);
    Sync();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes hold a position relative to the parent, which is the frame for a managed
    // window, so the client's origin is translated to the root instead.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Rect DesktopTest::FrameGeometry(WindowId window) {
    const Rect client = Geometry(window);
    const auto extents = WindowList(X(display), window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() != 4)
        return client;
    // The property's order is left, right, top, bottom. A 400 x 300 client at (100, 120) with
    // extents 1, 1, 20, 5 gives a frame at (99, 100) of 402 x 325.
    const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    return {client.x - left, client.y - top, client.width + left + right, client.height + top + bottom};
}

Rect DesktopTest::WorkArea() {
    const auto area = WindowList(X(display), DefaultRootWindow(X(display)), "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4)
        return {0, 0, kScreenWidth, kScreenHeight};
    // The property holds four numbers per virtual desktop; the first four belong to the first
    // desktop.
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
}

WindowId DesktopTest::ActiveWindow() {
    const auto active =
        WindowList(X(display), DefaultRootWindow(X(display)), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

std::vector<std::string> DesktopTest::AllowedActions(WindowId window) {
    Display* d = X(display);
    std::vector<std::string> names;
    for (unsigned long atom : WindowList(d, window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
        // Xlib allocates each name, so it is freed once copied.
        if (char* name = XGetAtomName(d, atom)) {
            names.push_back(name);
            XFree(name);
        }
    }
    return names;
}

long DesktopTest::MotifDecorations(WindowId window) {
    Display* d = X(display);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long decorations = 1;
    if (XGetWindowProperty(d, window, Intern(d, "_MOTIF_WM_HINTS"), 0, 5, False, AnyPropertyType, &actual,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count >= 3) {
        const auto* hints = reinterpret_cast<long*>(data);
        // The items are flags, functions and decorations, in that order. The third counts only
        // when its flag is set: flags 2 with decorations 0 gives 0, while flags 1 leaves the
        // default of 1.
        if (hints[0] & 2)  // MWM_HINTS_DECORATIONS
            decorations = hints[2];
    }
    if (data)
        XFree(data);
    return decorations;
}

std::pair<int, int> DesktopTest::MinimumSize(WindowId window) {
    XSizeHints hints{};
    long supplied = 0;
    // The size fields mean something only when the hint's flag says they were given.
    if (!XGetWMNormalHints(X(display), window, &hints, &supplied) || !(hints.flags & PMinSize))
        return {0, 0};
    return {hints.min_width, hints.min_height};
}

void DesktopTest::MoveTo(WindowId window, int x, int y) {
    const Rect r = Geometry(window);
    // XTest takes screen coordinates, and -1 means the screen the pointer is on. For a window at
    // (100, 50), the point (20, 10) sends the pointer to (120, 60), then to (121, 60) and back.
    XTestFakeMotionEvent(X(display), -1, r.x + x, r.y + y, CurrentTime);
    Sync();
    // A second, nearby motion, so that the toolkit sees a move within the window.
    XTestFakeMotionEvent(X(display), -1, r.x + x + 1, r.y + y, CurrentTime);
    XTestFakeMotionEvent(X(display), -1, r.x + x, r.y + y, CurrentTime);
    Sync();
}

void DesktopTest::Press(int button) {
    // Acts wherever the pointer is, so MoveTo has to come first.
    XTestFakeButtonEvent(X(display), static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void DesktopTest::Release(int button) {
    XTestFakeButtonEvent(X(display), static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void DesktopTest::Click(WindowId window, int x, int y, int button) {
    MoveTo(window, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // input pacing, not a wait for a result
    Press(button);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Release(button);
}

void DesktopTest::DoubleClick(WindowId window, int x, int y) {
    MoveTo(window, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The second press follows about 60 ms after the first with no motion between, so that the
    // pair counts as a double click.
    for (int i = 0; i < 2; ++i) {
        Press(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Release(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void DesktopTest::Key(const std::string& chord) {
    Display* d = X(display);
    std::vector<KeyCode> modifiers;
    std::string rest = chord;
    for (;;) {
        const auto plus = rest.find('+');
        // A '+' at the very end is the key itself, not a separator: "ctrl++" gives the modifier
        // ctrl and the rest "+".
        if (plus == std::string::npos || plus + 1 >= rest.size())
            break;
        const std::string mod = rest.substr(0, plus);
        rest = rest.substr(plus + 1);
        const char* keysym = mod == "ctrl"    ? "Control_L"
                             : mod == "alt"   ? "Alt_L"
                             : mod == "shift" ? "Shift_L"
                                              : "Super_L";
        modifiers.push_back(XKeysymToKeycode(d, XStringToKeysym(keysym)));
    }
    KeySym sym = XStringToKeysym(rest.c_str());
    // Punctuation has no one-character key name, but for Latin-1 characters the key symbol equals
    // the character code.
    if (sym == NoSymbol && rest.size() == 1)
        sym = static_cast<unsigned char>(rest[0]);
    const KeyCode code = XKeysymToKeycode(d, sym);
    // Checked before any key goes down, so a failure here leaves no modifier held.
    ASSERT_NE(code, 0) << "no key for " << chord;
    for (KeyCode m : modifiers)
        XTestFakeKeyEvent(d, m, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    // Released in reverse order, as fingers would: the modifier pressed last comes up first.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
    Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void DesktopTest::KeyDown(const std::string& keysym) {
    Display* d = X(display);
    // The server keeps the key down for all later input, including clicks, until KeyUp is called
    // with the same name.
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym.c_str())), True, CurrentTime);
    Sync();
}

void DesktopTest::KeyUp(const std::string& keysym) {
    Display* d = X(display);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym.c_str())), False, CurrentTime);
    Sync();
}

void DesktopTest::Type(const std::string& text) {
    for (char c : text) {
        // Key presses a key without choosing its shift level, so a capital is typed as its small
        // letter with shift: 'A' becomes "shift+a".
        const bool upper = c >= 'A' && c <= 'Z';
        std::string name(1, upper ? static_cast<char>(c - 'A' + 'a') : c);
        if (c == ' ')
            name = "space";
        else if (c == '.')
            name = "period";
        else if (c == '-')
            name = "minus";
        else if (c == '/')
            name = "slash";
        Key(upper ? "shift+" + name : name);
    }
}

void DesktopTest::Resize(WindowId window, int width, int height) {
    // The window manager intercepts this request and carries it out in its own time, so the new
    // size may not be there when the call returns. The same holds for Move.
    XResizeWindow(X(display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    Sync();
}

void DesktopTest::Move(WindowId window, int x, int y) {
    XMoveWindow(X(display), window, x, y);
    Sync();
}

void DesktopTest::SetMaximized(WindowId window, bool maximized) {
    Display* d = X(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(d, "_NET_WM_STATE");
    event.xclient.format = 32;
    // 1 adds the states and 0 removes them. Both directions travel in one message, so the window
    // is not maximised one way first.
    event.xclient.data.l[0] = maximized ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(Intern(d, "_NET_WM_STATE_MAXIMIZED_VERT"));
    event.xclient.data.l[2] = static_cast<long>(Intern(d, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    // Marks the request as coming from an ordinary application.
    event.xclient.data.l[3] = 1;
    // The message goes to the root window with this mask, because that is how the window manager
    // receives requests about its clients.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    Sync();
}

bool DesktopTest::IsMaximized(WindowId window) {
    Display* d = X(display);
    const auto states = WindowList(d, window, "_NET_WM_STATE", XA_ATOM);
    // One direction stands for both, since SetMaximized changes them together.
    return std::find(states.begin(), states.end(), Intern(d, "_NET_WM_STATE_MAXIMIZED_HORZ")) != states.end();
}

void DesktopTest::ClickCloseButton(WindowId window) {
    // openbox's themes put the close button at the right end of the title bar.
    const Rect client = Geometry(window);
    const Rect frame = FrameGeometry(window);
    const int titleHeight = client.y - frame.y;
    // The title bar's height serves as the button's size. With the frame's right edge at 502 and a
    // title bar of 20, the click lands at x 490, 10 below the frame's top. This needs a window
    // with a title bar.
    XTestFakeMotionEvent(X(display), -1, frame.Right() - titleHeight / 2 - 2, frame.y + titleHeight / 2,
                         CurrentTime);
    Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Press(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Release(1);
}

void DesktopTest::Close(WindowId window) {
    Display* d = X(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(d, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern(d, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with an empty mask, which delivers it to the client that created
    // the window. The program can still ask or refuse, so the window may stay open.
    XSendEvent(d, window, False, NoEventMask, &event);
    Sync();
}

QImage DesktopTest::Screenshot() {
    return Screenshot(DefaultRootWindow(X(display)));
}

QImage DesktopTest::Screenshot(WindowId window) {
    Display* d = X(display);
    const Rect r =
        window == DefaultRootWindow(d) ? Rect{0, 0, kScreenWidth, kScreenHeight} : Geometry(window);
    if (r.width <= 0 || r.height <= 0)
        return {};
    QImage shot(r.width, r.height, QImage::Format_RGB32);
    shot.fill(Qt::black);
    // Only the part on the screen can be read.
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    // Areas outside the screen stay black, so the image keeps the window's full size. With a
    // window at x -10, screen column 0 lands in image column 10.
    const int right = std::min(r.Right(), kScreenWidth), bottom = std::min(r.Bottom(), kScreenHeight);
    if (right <= left || bottom <= top)
        return shot;
    // Reads the root, not the window, so whatever covers the window shows up as well, just as a
    // user would see it.
    XImage* image = XGetImage(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image)
        return shot;
    // x and y are screen coordinates: minus r they index the result, minus left and top the
    // captured part. The alpha byte is set because the pixel value does not supply it.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            shot.setPixel(x - r.x, y - r.y,
                          static_cast<QRgb>(XGetPixel(image, x - left, y - top)) | 0xFF000000u);
    XDestroyImage(image);
    return shot;
}

std::string DesktopTest::SaveScreenshot(const std::string& label) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = std::string(ORVENLY_BUILD_DIR) + "/desktop";
    fs::create_directories(folder);
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "-" + label;
    // Parameterised tests have slashes in their names, which would otherwise be taken as folders.
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = folder + "/" + name + ".png";
    Screenshot().save(QString::fromStdString(path));
    return path;
}

std::string DesktopTest::ReadSettings() const {
    std::ifstream file(DataFolder() + "/settings.kv");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string DesktopTest::Setting(const std::string& key) const {
    KvKeys keys;
    KvValues values;
    // The file is read and parsed on each call, so a value the program has just written is seen.
    ParseKeyValueText(ReadSettings(), &keys, &values, 100000);
    std::string value;
    KvGetString(keys, values, key, &value);
    return value;
}

}  // namespace desktop
