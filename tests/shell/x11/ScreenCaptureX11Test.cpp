// The screen tools against a real X server: the suite starts its own Xvfb on a free display, draws a known
// pattern in a window of its own, and drives the picks through the X test extension. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/ScreenAccess.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "shell/ColorPickerDlg.h"
#include "shell/FrameOverlay.h"
#include "shell/InputHooks.h"
#include "shell/ScreenCaptureDlg.h"
#include "tests/support/TempHome.h"

// X11 last: its macros (Status, Bool, None ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

// Together these place the window on root columns 100 to 299 and rows 80 to 229. The tests
// hard-code pointer positions that depend on it: 150,150 lies inside, 20,20 lies on the bare root.
constexpr int kWindowX = 100;
constexpr int kWindowY = 80;
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 150;

// The test window's pixel at a point of its own.
std::uint32_t Pattern(int x, int y) {
    // Neighbouring pixels differ in red and green, so a grab that is off by one pixel fails the
    // comparison. For (50, 40): red 250, green 120, blue 50 ^ 40 = 26, giving 0xFA781A.
    return static_cast<std::uint32_t>((x * 5 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | ((x ^ y) & 0xFF));
}

// Returns the first executable match in PATH order, or an empty string when there is none. Empty
// PATH entries are skipped rather than taken as the current directory.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound includes size() because a trailing colon leaves start there: "/bin:" ends with
    // start = 5, where substr still gives an empty folder and the missing colon ends the loop.
    while (start <= folders.size()) {
        const std::size_t end = folders.find(':', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

// An Xvfb of the suite's own, on the first free display number (the server picks it and tells us).
class Xvfb {
public:
    // Starts the server and blocks until it reports its display number. On false no child is left
    // running and display stays unset.
    bool Start() {
        const std::string program = FindProgram("Xvfb");
        if (program.empty())
            return false;
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        // The child inherits the write end across execv, so its descriptor number can be passed as
        // text. Xvfb writes the chosen display number and a newline to it.
        const std::string fd = std::to_string(fds[1]);
        // The 24-bit depth is asserted by MakePatternWindow, and the 640x480 size is what the
        // off-screen test counts on. Without -noreset the server would reset whenever its last
        // client disconnects.
        std::vector<std::string> args = {program,      "-displayfd", fd,    "-screen", "0",
                                         "640x480x24", "-nolisten",  "tcp", "-noreset"};
        // The pointers lead into the strings of args, which must therefore stay alive and
        // unchanged until the child has called execv.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The server goes with this process, even when a test crashes.
        pid = ::fork();
        // execv returns only on failure. _exit then ends the child without running the exit
        // handlers copied from the test process, and the closing pipe tells the parent that no
        // number will come.
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            // Back to 0, the value that stands for no child, since fork left -1 here.
            pid = 0;
            ::close(fds[0]);
            return false;
        }
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        // Reads one byte at a time up to the newline, waiting at most ten seconds for each, so
        // "7\n" becomes ":7". Because the parent closed its own write end, a server that dies
        // early shows up as end of file instead of a full wait.
        while (::poll(&wait, 1, 10000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        // Covers a failed exec, an early exit and a timeout before the first digit. Stop also
        // reaps the child, which may still be running in the last case.
        if (number.empty()) {
            Stop();
            return false;
        }
        display = ":" + number;
        return true;
    }
    // Waits for the child after the signal so that no zombie remains. Clearing pid makes a second
    // call, such as the destructor's, do nothing.
    void Stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        pid = 0;
    }
    ~Xvfb() { Stop(); }

    pid_t pid = 0;
    std::string display;
};

// Stands in for the editor: copies each image it is handed, so tests can compare pixels after the
// capture code is done with its own buffer.
class KeepingSink : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer* image, const std::string&) override {
        images.emplace_back();
        images.back().CopyFrom(*image);
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasImage() override { return !images.empty(); }
    bool RenderImage(CImageBuffer&) override { return false; }
    std::vector<CImageBuffer> images;
};

// Null means that no server could be started; SetUp then skips each test and TearDown does
// nothing.
Xvfb* server = nullptr;
std::string savedDisplay;
// Tells a DISPLAY that was unset from one that was set but empty, so that the suite can restore
// either state.
bool hadDisplay = false;

class ScreenCaptureX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        if (const char* display = std::getenv("DISPLAY")) {
            hadDisplay = true;
            // Copied at once, because the later setenv may invalidate the pointer that getenv
            // returned.
            savedDisplay = display;
        }
        server = new Xvfb;
        if (!server->Start()) {
            delete server;
            server = nullptr;
            return;
        }
        ::setenv("DISPLAY", server->display.c_str(), 1);
        // Comes after DISPLAY has changed, so that a connection opened earlier in the process is
        // not kept and the next one goes to the suite's server.
        platform::CloseScreenAccess();
    }
    // Runs even when all tests were skipped; deleting a null server is harmless. The windows and
    // hooks go first, while there is still a connection and a server for them to use.
    static void TearDownTestSuite() {
        DestroyScreenCaptureWindow();
        DestroyColorPickerWindow();
        DestroyFrameOverlay();
        ReleaseInputHooks();
        // Our connection goes before the server does.
        platform::CloseScreenAccess();
        delete server;
        server = nullptr;
        if (hadDisplay)
            ::setenv("DISPLAY", savedDisplay.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

    void SetUp() override {
        if (!server)
            GTEST_SKIP() << "Xvfb is not installed";
        // The test's own connection, separate from the one the screen tools use. It injects input
        // and inspects the server as an independent client would.
        x = XOpenDisplay(server->display.c_str());
        ASSERT_NE(x, nullptr);
        root = DefaultRootWindow(x);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
        MakePatternWindow();
        // The sink is a fixture member, so each test starts with no images. TearDown unregisters
        // it before the fixture is destroyed.
        SetEditorDocumentSink(&sink);
        CAppSettings::GetInstance(true)->CaptureSound = false;
        dlg = GetScreenCaptureWindow();
        dlg->captureOutput = CScreenCaptureDlg::ToEditor;
        ShowScreenCaptureWindow();
        ASSERT_TRUE(IsWindow(dlg));
    }
    void TearDown() override {
        // googletest calls TearDown after a skip in SetUp as well, when there is nothing to undo.
        if (!server)
            return;
        DestroyScreenCaptureWindow();
        ReleaseInputHooks();
        DestroyFrameOverlay();
        SetEditorDocumentSink(nullptr);
        if (x) {
            XDestroyWindow(x, window);
            XFreePixmap(x, pixmap);
            XCloseDisplay(x);
        }
    }

    // Creates the window with the pattern as its background pixmap. The server then repaints
    // uncovered parts by itself, so no test has to handle expose events.
    void MakePatternWindow() {
        const int screen = DefaultScreen(x);
        Visual* visual = DefaultVisual(x, screen);
        const int depth = DefaultDepth(x, screen);
        ASSERT_EQ(depth, 24);
        // Must come from malloc, since XDestroyImage releases the data with free. Four bytes for
        // each pixel give 200 * 150 * 4 = 120000 bytes.
        char* data =
            static_cast<char*>(std::malloc(static_cast<std::size_t>(kWindowWidth) * kWindowHeight * 4));
        XImage* image = XCreateImage(x, visual, static_cast<unsigned>(depth), ZPixmap, 0, data, kWindowWidth,
                                     kWindowHeight, 32, 0);
        ASSERT_NE(image, nullptr);
        for (int py = 0; py < kWindowHeight; ++py)
            for (int px = 0; px < kWindowWidth; ++px)
                XPutPixel(image, px, py, Pattern(px, py));
        pixmap = XCreatePixmap(x, root, kWindowWidth, kWindowHeight, static_cast<unsigned>(depth));
        GC gc = XCreateGC(x, pixmap, 0, nullptr);
        XPutImage(x, pixmap, gc, image, 0, 0, 0, 0, kWindowWidth, kWindowHeight);
        XFreeGC(x, gc);
        XDestroyImage(image);
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = pixmap;
        // Releases are not selected, so one click or key stroke appears as a single event in
        // TakeWindowEvents.
        attributes.event_mask = ButtonPressMask | KeyPressMask;
        window = XCreateWindow(x, root, kWindowX, kWindowY, kWindowWidth, kWindowHeight, 0, depth,
                               InputOutput, visual, CWBackPixmap | CWEventMask, &attributes);
        XMapRaised(x, window);
        // The tools use another connection, so the server must have handled the mapping before
        // they look for the window.
        XSync(x, False);
    }

    // Takes root coordinates; -1 means the screen the pointer is on. XSync guarantees that the
    // server has processed the motion, not that the dialog has, which is why tests follow up with
    // RunUntil.
    void MovePointer(int px, int py) {
        XTestFakeMotionEvent(x, -1, px, py, CurrentTime);
        XSync(x, False);
    }
    void ClickButton(unsigned button) {
        XTestFakeButtonEvent(x, button, True, CurrentTime);
        XTestFakeButtonEvent(x, button, False, CurrentTime);
        XSync(x, False);
    }
    // The test extension takes key codes, so the symbol is first looked up in the server's
    // keyboard mapping.
    void PressKey(KeySym keysym) {
        const KeyCode code = XKeysymToKeycode(x, keysym);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XSync(x, False);
    }
    // Sends the button's command straight to the dialog, without moving the pointer or producing X
    // events that would disturb the test.
    void Press(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // The events the test window received (button presses and key presses).
    std::vector<int> TakeWindowEvents() {
        // The round trip brings in events caused by earlier requests, and False keeps them queued.
        // The loop then drains the queue, so each call reports just what came since the previous
        // one.
        XSync(x, False);
        std::vector<int> types;
        while (XPending(x) > 0) {
            XEvent event{};
            XNextEvent(x, &event);
            if (event.xany.window == window)
                types.push_back(event.type);
        }
        return types;
    }

    // Mapped override-redirect windows: the outlines the tools show.
    std::vector<XWindowAttributes> ShownOutlines() {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<XWindowAttributes> shown;
        // Refilled on each call, with the same indices as the returned attributes, so a test can
        // go from an outline's geometry to its window id.
        outlineWindows.clear();
        if (XQueryTree(x, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                // The pattern window is mapped too but does not set override_redirect, so it is
                // not counted.
                if (XGetWindowAttributes(x, children[i], &attributes) && attributes.override_redirect &&
                    attributes.map_state == IsViewable) {
                    shown.push_back(attributes);
                    outlineWindows.push_back(children[i]);
                }
            }
        }
        if (children)
            XFree(children);
        return shown;
    }

    // True when nobody holds the pointer: a grab of our own succeeds.
    bool PointerFree() {
        // While another client holds the grab the server answers AlreadyGrabbed. The ungrab
        // affects just this client's own grab, and the sync makes sure it is gone before the tools
        // try to take the pointer.
        const int status = XGrabPointer(x, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                        None, CurrentTime);
        XUngrabPointer(x, CurrentTime);
        XSync(x, False);
        return status == GrabSuccess;
    }

    // What the screen shows at a point, as 0xRRGGBB.
    std::uint32_t ScreenPixel(int px, int py) {
        XSync(x, False);
        // Reading from the root includes the windows on top of it, outlines among them. That makes
        // this a check of what is really displayed.
        XImage* image = XGetImage(x, root, px, py, 1, 1, AllPlanes, ZPixmap);
        // The value has bits above the low 24, so a failed read can never equal an expected
        // colour.
        if (!image)
            return 0xFFFFFFFFu;
        const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
    std::uint32_t PatternAt(int px, int py) { return Pattern(px - kWindowX, py - kWindowY); }

    ::testing::AssertionResult ShowsPattern(const CImageBuffer& image, int left, int top) {
        for (int py = 0; py < image.GetHeight(); ++py)
            for (int px = 0; px < image.GetWidth(); ++px) {
                const std::uint32_t expected = Pattern(left + px - kWindowX, top + py - kWindowY);
                const std::uint32_t actual = image.GetPixel(px, py) & 0xFFFFFF;
                if (actual != expected)
                    return ::testing::AssertionFailure()
                           << "at " << px << "," << py << ": " << std::hex << actual << " for " << expected;
            }
        return ::testing::AssertionSuccess();
    }

    TempHome home;
    Display* x = nullptr;
    Window root = 0;
    Window window = 0;
    Pixmap pixmap = 0;
    std::vector<Window> outlineWindows;
    KeepingSink sink;
    CScreenCaptureDlg* dlg = nullptr;
};

TEST_F(ScreenCaptureX11Test, MarkedRegionIsGrabbedPixelForPixel) {
    Press(CScreenCaptureDlg::kRegionButton);
    ASSERT_TRUE(AreInputHooksInstalled(dlg));
    EXPECT_FALSE(PointerFree());
    // The first corner is the lower right one and the second the upper left, so the tool has to
    // order them. Right and bottom are exclusive: 250 - 120 = 130 columns and 190 - 100 = 90 rows.
    MovePointer(250, 190);
    ClickButton(1);
    ASSERT_TRUE(wintest::RunUntil([&] { return dlg->dragging; }));
    MovePointer(120, 100);
    // The band shows one pixel outside the marked rectangle.
    ASSERT_TRUE(wintest::RunUntil([&] { return dlg->dragCurrent.x == 120; }));
    std::vector<XWindowAttributes> band = ShownOutlines();
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].x, 119);
    EXPECT_EQ(band[0].y, 99);
    // One extra pixel on each side: columns 119 to 250, 132 in all.
    EXPECT_EQ(band[0].width, 250 - 120 + 2);
    ClickButton(1);
    ASSERT_TRUE(wintest::RunUntil([&] { return !sink.images.empty(); }));

    EXPECT_EQ(sink.images[0].GetWidth(), 130);
    EXPECT_EQ(sink.images[0].GetHeight(), 90);
    EXPECT_TRUE(ShowsPattern(sink.images[0], 120, 100));
    EXPECT_FALSE(AreInputHooksInstalled(dlg));
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(ShownOutlines().empty());
    // The pick's clicks never reached the window below.
    EXPECT_TRUE(TakeWindowEvents().empty());
}

TEST_F(ScreenCaptureX11Test, RegionDragShowsTheBandOnTheScreenAndTheReleaseGrabs) {
    Press(CScreenCaptureDlg::kRegionButton);
    ASSERT_TRUE(AreInputHooksInstalled(dlg));
    MovePointer(250, 190);
    // Just the press, unlike ClickButton: the button stays down until the release further on,
    // which completes the region.
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(wintest::RunUntil([&] { return dlg->dragging; }));
    // The band follows the pointer while the button is held: drawn one pixel outside the corners, hollow.
    for (const POINT at : {POINT{200, 150}, POINT{120, 100}}) {
        MovePointer(at.x, at.y);
        // Row 170 crosses the band at both pointer positions, so its left side is expected at
        // column 199 and then 119. The right side stays at column 250, just past the fixed corner.
        ASSERT_TRUE(wintest::RunUntil([&] { return ScreenPixel(at.x - 1, 170) == 0x808080; })) << at.x;
        EXPECT_EQ(ScreenPixel(250, 170), 0x808080u);
        EXPECT_EQ(ScreenPixel(230, at.y - 1), 0x808080u);
        EXPECT_EQ(ScreenPixel(230, 170), PatternAt(230, 170));
    }
    // Column 199 held the band's left side in the first step, so this shows that moving the band
    // leaves no trace on the window.
    EXPECT_EQ(ScreenPixel(199, 170), PatternAt(199, 170));
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(wintest::RunUntil([&] { return !sink.images.empty(); }));

    EXPECT_EQ(sink.images[0].GetWidth(), 130);
    EXPECT_EQ(sink.images[0].GetHeight(), 90);
    EXPECT_TRUE(ShowsPattern(sink.images[0], 120, 100));
    EXPECT_FALSE(AreInputHooksInstalled(dlg));
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(ShownOutlines().empty());
    EXPECT_TRUE(TakeWindowEvents().empty());
}

TEST_F(ScreenCaptureX11Test, PickedWindowIsRingedAndGrabbedWhole) {
    // Starts over the bare root, where the picker must offer no window and show no ring.
    MovePointer(20, 20);
    Press(CScreenCaptureDlg::kWindowButton);
    ASSERT_TRUE(AreInputHooksInstalled(dlg));
    EXPECT_TRUE(ShownOutlines().empty());
    MovePointer(150, 150);
    ASSERT_TRUE(wintest::RunUntil([&] { return dlg->windowPicker.pickedWindow == window; }));
    ASSERT_TRUE(wintest::RunUntil([&] { return ShownOutlines().size() == 1; }));
    const XWindowAttributes ring = ShownOutlines()[0];
    EXPECT_EQ(ring.x, kWindowX);
    EXPECT_EQ(ring.y, kWindowY);
    EXPECT_EQ(ring.width, kWindowWidth);
    EXPECT_EQ(ring.height, kWindowHeight);
    // A hollow ring four pixels wide, which the pointer passes through.
    int count = 0, ordering = 0;
    // The bounding shape consists of rectangles that do not overlap, so their areas can be summed:
    // 200 * 150 - 192 * 142 = 2736 pixels for the ring.
    XRectangle* parts = XShapeGetRectangles(x, outlineWindows[0], ShapeBounding, &count, &ordering);
    long area = 0;
    for (int i = 0; i < count; ++i)
        area += static_cast<long>(parts[i].width) * parts[i].height;
    XFree(parts);
    EXPECT_EQ(area, static_cast<long>(kWindowWidth) * kWindowHeight -
                        static_cast<long>(kWindowWidth - 8) * (kWindowHeight - 8));
    // An empty input shape means that no pixel of the outline takes pointer events, so the window
    // below is still the one found.
    XRectangle* input = XShapeGetRectangles(x, outlineWindows[0], ShapeInput, &count, &ordering);
    EXPECT_EQ(count, 0);
    if (input)
        XFree(input);
    // The server draws the ring in its green; inside it the window shows unchanged.
    EXPECT_TRUE(wintest::RunUntil([&] { return ScreenPixel(kWindowX + 1, kWindowY + 60) == 0x3C803C; }));
    // Column 296 is the innermost ring column on the right and row 229 the window's last row. On
    // the left the ring takes columns 100 to 103, so 104 is the first to show the pattern.
    EXPECT_EQ(ScreenPixel(kWindowX + kWindowWidth - 4, kWindowY + kWindowHeight - 1), 0x3C803Cu);
    EXPECT_EQ(ScreenPixel(kWindowX + 4, kWindowY + 60), PatternAt(kWindowX + 4, kWindowY + 60));

    ClickButton(1);
    ASSERT_TRUE(wintest::RunUntil([&] { return !sink.images.empty(); }));
    EXPECT_EQ(sink.images[0].GetWidth(), kWindowWidth);
    EXPECT_EQ(sink.images[0].GetHeight(), kWindowHeight);
    // Compares the outer four pixels as well, so a ring caught in the grab would fail here.
    EXPECT_TRUE(ShowsPattern(sink.images[0], kWindowX, kWindowY));
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(ShownOutlines().empty());
}

TEST_F(ScreenCaptureX11Test, DuringAPickOnlyKeysReachWindowsAndEscapeEndsIt) {
    // Key events go to the focus window, so the focus is set explicitly. The drain that follows
    // drops anything queued before the pick.
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    TakeWindowEvents();
    Press(CScreenCaptureDlg::kRegionButton);
    ASSERT_TRUE(AreInputHooksInstalled(dlg));
    MovePointer(150, 150);
    for (unsigned button : {3u, 2u, 4u, 5u})
        ClickButton(button);
    PressKey(XK_a);
    // The checks below expect that nothing happens, which cannot be waited for, so the dialog gets
    // time to mishandle the input first.
    wintest::RunFor(100);
    EXPECT_TRUE(AreInputHooksInstalled(dlg));
    EXPECT_FALSE(dlg->dragging);
    EXPECT_EQ(TakeWindowEvents(), (std::vector<int>{KeyPress}));

    PressKey(XK_Escape);
    ASSERT_TRUE(wintest::RunUntil([&] { return !AreInputHooksInstalled(dlg); }));
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(sink.images.empty());
    EXPECT_TRUE(dlg->IsWindowVisible());
    // Escape reached the focused window too, and clicks do again now.
    ClickButton(3);
    // Covers everything since the previous drain, in order: the Escape press, then the right click
    // made after the pick had ended.
    EXPECT_EQ(TakeWindowEvents(), (std::vector<int>{KeyPress, ButtonPress}));
}

TEST_F(ScreenCaptureX11Test, ClosingTheWindowDuringAPickFreesThePointer) {
    Press(CScreenCaptureDlg::kWindowButton);
    ASSERT_TRUE(AreInputHooksInstalled(dlg));
    MovePointer(150, 150);
    // Waits for the ring, so that closing the dialog really has both an outline and a pointer grab
    // to remove.
    ASSERT_TRUE(wintest::RunUntil([&] { return ShownOutlines().size() == 1; }));
    DestroyScreenCaptureWindow();
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(ShownOutlines().empty());
    ClickButton(1);
    EXPECT_EQ(TakeWindowEvents(), (std::vector<int>{ButtonPress}));
}

TEST_F(ScreenCaptureX11Test, ColourPickerReadsTheScreenUnderTheEyedropper) {
    CAppSettings::GetInstance(true)->PickerSound = false;
    ShowColorPickerWindow();
    CColorPickerDlg* picker = GetColorPickerWindow();
    ASSERT_TRUE(IsWindow(picker));
    const RECT icon = picker->GetControlRect(CColorPickerDlg::kEyedropper);
    POINT target{150, 120};
    // Mouse messages carry client coordinates, so the screen point is converted before it is
    // passed to MouseMove.
    picker->ScreenToClient(&target);
    wintest::MouseDown(picker, POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2});
    wintest::MouseMove(picker, target);
    const std::uint32_t expected = Pattern(150 - kWindowX, 120 - kWindowY);
    // Pattern keeps red in the high byte while RGB takes red first, so the channels are split:
    // 0xFA781A becomes RGB(250, 120, 26).
    EXPECT_EQ(picker->currentColor, RGB(expected >> 16, expected >> 8 & 0xFF, expected & 0xFF));
    // The pick box is on the screen, around the sampled area.
    const std::vector<XWindowAttributes> box = ShownOutlines();
    ASSERT_EQ(box.size(), 1u);
    // The box lies one pixel outside the sampled cells. With 9 cells across it would start at 150
    // - 4 - 1 = 145 and be 11 wide.
    EXPECT_EQ(box[0].x, 150 - picker->cellsAcross / 2 - 1);
    EXPECT_EQ(box[0].width, picker->cellsAcross + 2);
    wintest::MouseUp(picker, target);
    EXPECT_TRUE(ShownOutlines().empty());
    DestroyColorPickerWindow();
}

TEST_F(ScreenCaptureX11Test, OutlinesNeverShowInWhatIsReadEvenBeforeTheWindowBelowRepaints) {
    // A window that never repaints: what an outline leaves on it stays there, as on a busy program's window.
    XSetWindowAttributes attributes{};
    // With no background the server paints nothing when part of the window is uncovered, and no
    // client redraws it, so old outline pixels remain.
    attributes.background_pixmap = None;
    const Window still = XCreateWindow(x, root, 350, 250, 200, 150, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWBackPixmap, &attributes);
    XMapRaised(x, still);
    XSync(x, False);
    GC gc = XCreateGC(x, still, 0, nullptr);
    XSetForeground(x, gc, 0x204060);
    XFillRectangle(x, still, gc, 0, 0, 200, 150);
    XFreeGC(x, gc);
    XSync(x, False);

    platform::ScreenAccess& screen = platform::GetScreenAccess();
    const platform::OutlineId ring = screen.CreateOutline(0xFF00FF);
    ASSERT_NE(ring, 0);
    // Small steps, as the colour picker's box moves with the pointer.
    for (int step = 0; step < 3; ++step) {
        // Each step shifts the ring by five pixels, more than its width of one, so every earlier
        // position leaves its own lines behind.
        const int d = step * 5;
        ASSERT_TRUE(screen.ShowOutline(ring, {380 + d, 270 + d, 460 + d, 340 + d}, 1));
        screen.Sync();
    }
    // Spans all three positions: the last ring reaches to 470,350, and the first starts at
    // 380,270. The read must therefore cope with both the live ring and the leftovers.
    const platform::ScreenRect area{370, 260, 480, 360};
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        if (hidden) {
            screen.HideOutline(ring);
            screen.Sync();
            // The server left the ring's colour behind on the window.
            ASSERT_EQ(ScreenPixel(380, 300), 0xFF00FFu);
        }
        platform::ScreenImage image;
        ASSERT_TRUE(screen.ReadScreen(area, &image));
        int wrong = 0;
        // Counts the mismatches instead of asserting on each pixel, which keeps a failure to one
        // line for an area of 110 * 100 pixels.
        for (std::uint32_t pixel : image.pixels)
            wrong += (pixel & 0xFFFFFF) != 0x204060;
        EXPECT_EQ(wrong, 0);
    }
    screen.DestroyOutline(ring);
    XDestroyWindow(x, still);
    XSync(x, False);
}

TEST_F(ScreenCaptureX11Test, PartsOutsideTheScreenAreBlack) {
    // Set directly, without a pick. On the 640x480 screen just the first 10 columns and rows of
    // this 20x20 area exist.
    dlg->captureRect = RECT{630, 470, 650, 490};
    ASSERT_TRUE(dlg->CaptureRect());
    ASSERT_EQ(sink.images.size(), 1u);
    const CImageBuffer& image = sink.images[0];
    EXPECT_EQ(image.GetWidth(), 20);
    // Image point 15,15 is screen point 645,485, beyond both edges; 19,2 is 649,472, beyond the
    // right edge alone.
    EXPECT_EQ(image.GetPixel(15, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.GetPixel(19, 2) & 0xFFFFFF, 0u);
}

}  // namespace
