// One run of the program: the mode chosen by the switches, answered through an exit status.
#pragma once

#include "partner/DebugText.h"
#include "partner/ExitStatus.h"
#include "partner/PartnerLibraries.h"
#include "partner/Switches.h"
#include "partner/WindowSystem.h"

#include <string>

namespace partner {

// The top-level window class that the browser's window is found by.
inline constexpr char kBrowserWindowClass[] = "Chrome_WidgetWin_1";

class OfferProgram {
public:
    // `commandLine` is the whole argument text that the debug texts show; `messages` receives them, and only
    // in the debug mode.
    OfferProgram(const ProgramState& state, const std::string& commandLine, WindowSystem& windows,
                 MessageSink messages);

    Answer Run();

    // The modes.
    Answer CheckOffers();
    Answer RunTest();
    Answer LaunchChrome();
    Answer LaunchDrive();

    // The window steps around the launches.
    void KeepChromeWindowBehind();
    void BringWindowToFront(int window);

private:
    Answer CheckToolbarValue();
    Answer CheckBrowserTwice();
    Answer LanguagePart(bool primary);
    Answer ReasonOf(Mode mode);
    void Message(const std::string& caption, const std::string& text) const;
    // A call that did not happen, in the debug mode: why (a refused library, say).
    void ReportFailure(const CallOutcome& outcome) const;

    ProgramState state;
    std::string commandLine;
    WindowSystem& windows;
    MessageSink messages;
};

}  // namespace partner
