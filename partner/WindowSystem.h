// The window operations of the launch modes, behind an interface so that tests can stand in for the desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class WindowLookup;
}

namespace partner {

using WindowHandle = std::uint32_t;  // 0 is no window

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // False where there is no desktop to work with: the window steps are then skipped.
    virtual bool Available() = 0;
    virtual WindowHandle FindWindowByClass(const std::string& className) = 0;
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual void PushWindowToBottom(WindowHandle window) = 0;
    virtual void BringWindowToFront(WindowHandle window) = 0;
    virtual std::string GetWindowTitle(WindowHandle window) = 0;
    virtual void Sleep(int milliseconds) = 0;
};

// The X11 desktop, connected on first use.
class DesktopWindowSystem : public WindowSystem {
public:
    DesktopWindowSystem();
    ~DesktopWindowSystem() override;

    bool Available() override;
    WindowHandle FindWindowByClass(const std::string& className) override;
    bool IsWindow(WindowHandle window) override;
    void PushWindowToBottom(WindowHandle window) override;
    void BringWindowToFront(WindowHandle window) override;
    std::string GetWindowTitle(WindowHandle window) override;
    void Sleep(int milliseconds) override;

private:
    platform::WindowLookup& Lookup();
    std::unique_ptr<platform::WindowLookup> lookup;
};

}  // namespace partner
