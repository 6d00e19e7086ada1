// The desktop window system over platform::WindowLookup.
#include "partner/WindowSystem.h"

#include "platform/system/WindowLookup.h"

#include <chrono>
#include <thread>

namespace partner {

// Forwards the window operations to a single platform::WindowLookup, which is created by the first
// call that needs it and kept until this object is destroyed. Sleep alone does without it and just
// blocks the calling thread.
DesktopWindowSystem::DesktopWindowSystem() = default;
// Defined here because destroying the unique_ptr needs the complete WindowLookup type, which the
// header only declares.
DesktopWindowSystem::~DesktopWindowSystem() = default;

platform::WindowLookup& DesktopWindowSystem::Lookup() {
    if (!lookup)
        lookup = std::make_unique<platform::WindowLookup>();
    return *lookup;
}

bool DesktopWindowSystem::Available() {
    // This can be the call that creates the lookup, so asking is what first reaches for the
    // desktop.
    return Lookup().Connected();
}

WindowHandle DesktopWindowSystem::FindWindowByClass(const std::string& className) {
    return Lookup().FindTopLevelWindowByClass(className);
}

bool DesktopWindowSystem::IsWindow(WindowHandle window) {
    return Lookup().WindowExists(window);
}

void DesktopWindowSystem::PushWindowToBottom(WindowHandle window) {
    Lookup().PushWindowToBottom(window);
}

void DesktopWindowSystem::BringWindowToFront(WindowHandle window) {
    Lookup().BringWindowToFront(window);
}

std::string DesktopWindowSystem::GetWindowTitle(WindowHandle window) {
    return Lookup().WindowTitle(window);
}

void DesktopWindowSystem::Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace partner
