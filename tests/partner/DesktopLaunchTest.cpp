// The launch modes on a real X server (a private Xvfb): the caller's window comes to the front and the
// browser's window is kept at the bottom, unless "/back:false" asks for neither.
#include "tests/partner/ProgramFolder.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros would clash with names in it.
#include "tests/platform/system/XServer.h"

namespace {

TEST(DesktopLaunch, KeepsTheBrowserWindowBehindTheCallersWindow) {
    enum Expect { CallerTopBrowserBottom, CallerTop, Unchanged };
    struct LaunchCase {
        std::vector<std::string> arguments;
        Expect expect;
    };
    const LaunchCase cases[] = {
        {{"/launchgc", "/hwnd:{caller}"}, CallerTopBrowserBottom},
        {{"/launchgc", "/hwnd:{caller}", "/back:false"}, Unchanged},
        {{"/launchgd", "/hwnd:{caller}"}, CallerTop},
    };
    for (const LaunchCase& c : cases) {
        ProgramFolder folder;  // first, so that the server's display outlives its blank one
        XServer server;
        ASSERT_FALSE(server.Name().empty()) << "Xvfb could not be started";
        XClient client;
        ASSERT_TRUE(client.Connected());
        folder.Install(Partner::Browser);
        folder.Install(Partner::Drive);
        folder.Answer("LaunchGoogleChrome", "1");
        folder.Answer("LaunchGoogleDrive", "1");

        // Bottom first: another window, the caller's, the browser's.
        const Window other = client.Create("other", "OrvenlyOther", "Other", true);
        const Window caller = client.Create("setup", "OrvenlySetup", "Setup", true);
        const Window browser = client.Create("browser", "Chrome_WidgetWin_1", "Browser", true);
        std::vector<std::string> arguments = c.arguments;
        for (std::string& argument : arguments)
            if (const auto at = argument.find("{caller}"); at != std::string::npos)
                argument.replace(at, 8, std::to_string(caller));

        const platform::ProcessResult result = folder.Run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments[0] << result.errors;
        const std::vector<Window> stacking = client.Stacking();
        const std::vector<Window> expected = c.expect == CallerTopBrowserBottom
                                                 ? std::vector{browser, other, caller}
                                             : c.expect == CallerTop ? std::vector{other, browser, caller}
                                                                     : std::vector{other, caller, browser};
        EXPECT_EQ(stacking, expected) << arguments[0] << " " << arguments.back();
    }
}

}  // namespace
