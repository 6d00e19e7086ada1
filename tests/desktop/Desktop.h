// The desktop harness: a private X server (Xvfb) with a window manager (openbox), the real program started
// on it with a private home and a folder of fixture photos, and real input through the X test extension.
// A journey is a test of the fixture `DesktopTest`; see README.md.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

namespace desktop {

// A top-level client window (the X window the program made, inside the window manager's frame).
using WindowId = unsigned long;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
    bool Contains(const Rect& r) const {
        return r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom();
    }
};

// Polls `condition` every 50 ms until it holds or `timeout` passes.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(15));

class DesktopTest : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    void SetUp() override;
    void TearDown() override;

    // Folders of this run: the private home, the data folder ($XDG_DATA_HOME/Orvenly) and the fixture photos
    // ($HOME/Pictures, the viewer's first folder).
    std::string Home() const { return root + "/home"; }
    std::string DataFolder() const { return root + "/home/.local/share/Orvenly"; }
    std::string PhotoFolder() const { return root + "/home/Pictures"; }
    // Writes `count` JPEG photos photo-1.jpg ... of distinct colours into the photo folder.
    void MakePhotos(int count, int width = 320, int height = 240);

    // Starts build/bin/orvenly with the arguments and waits for its main window; false when none came.
    bool StartProgram(const std::vector<std::string>& arguments = {});
    pid_t ProgramPid() const { return program; }
    // The program's exit code after it ended within the time-out, -1 otherwise.
    int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    WindowId MainWindow() const { return mainWindow; }

    // The first mapped client window of the program whose title contains `title`, 0 after the time-out.
    WindowId WaitForWindow(const std::string& title,
                           std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // The program's mapped top-level windows (clients of the window manager and override-redirect ones).
    std::vector<WindowId> ProgramWindows();
    std::string Title(WindowId window);
    // The client area in screen coordinates.
    Rect Geometry(WindowId window);
    // The window manager's frame around the client (equal to Geometry without decorations).
    Rect FrameGeometry(WindowId window);
    // The window manager's work area of the screen.
    Rect WorkArea();
    WindowId ActiveWindow();
    bool IsMapped(WindowId window);
    // Window-manager actions the window allows (_NET_WM_ALLOWED_ACTIONS names such as
    // "_NET_WM_ACTION_MAXIMIZE_HORZ").
    std::vector<std::string> AllowedActions(WindowId window);
    // The frame decorations the window asks for (_MOTIF_WM_HINTS; MWM_DECOR_ALL, 1, without the hint).
    long MotifDecorations(WindowId window);
    // The minimum size the window asks of the window manager (WM_NORMAL_HINTS), {0, 0} without one.
    std::pair<int, int> MinimumSize(WindowId window);

    // Real input. Points are relative to the window's client area.
    void MoveTo(WindowId window, int x, int y);
    void Click(WindowId window, int x, int y, int button = 1);
    void DoubleClick(WindowId window, int x, int y);
    void Press(int button);
    void Release(int button);
    // One key, optionally with modifiers: "Escape", "Return", "Right", "ctrl+a", "alt+F4", "shift+Tab".
    void Key(const std::string& chord);
    void Type(const std::string& text);
    // Holds a key (an X key name such as "Control_L") down until KeyUp, for clicks and wheel turns with it.
    void KeyDown(const std::string& keysym);
    void KeyUp(const std::string& keysym);
    // Asks the window manager to resize the client area, or to maximise or restore the window.
    void Resize(WindowId window, int width, int height);
    // Moves the window's frame to a screen point.
    void Move(WindowId window, int x, int y);
    void SetMaximized(WindowId window, bool maximized);
    bool IsMaximized(WindowId window);
    // The window's close button in the window manager's frame.
    void ClickCloseButton(WindowId window);
    // Asks the window to close as the window manager's close does (WM_DELETE_WINDOW).
    void Close(WindowId window);

    // The whole screen, or one window's client area.
    QImage Screenshot();
    QImage Screenshot(WindowId window);
    // Saves a screenshot under build/desktop/<test name>-<label>.png and returns the path.
    std::string SaveScreenshot(const std::string& label);

    // The settings file of the data folder ("" while it is missing), and one value of it.
    std::string ReadSettings() const;
    std::string Setting(const std::string& key) const;

private:
    void StartServer();
    void StopAll();
    void Sync();

    std::string root;
    pid_t server = -1;
    pid_t windowManager = -1;
    pid_t program = -1;
    int programStatus = -1;
    WindowId mainWindow = 0;
    void* display = nullptr;
    std::string displayName;
};

}  // namespace desktop
