// The program's modes run in the test's own process, over a stand-in desktop and the stand-in libraries: the
// window steps around the launches and the debug texts.
#include "partner/OfferDate.h"
#include "partner/OfferProgram.h"

#include "platform/system/FileSystem.h"
#include "tests/partner/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

using partner::Answer;
using partner::Mode;
using partner::ProgramState;
using partner::WindowHandle;

// The "browser launch" case in DebugTexts expects this value as the hexadecimal text "0x4200001",
// so both have to change together.
constexpr WindowHandle kBrowserWindow = 0x4200001;
// The case tables write this handle as a plain 77. Their 78 and -77 are handles that IsWindow
// below denies, so a launch given one of them must bring nothing to the front.
constexpr WindowHandle kCallerWindow = 77;

// A desktop with the caller's window and, after some searches, the browser's window.
class FakeWindows : public partner::WindowSystem {
public:
    // When this is false, a launch must still answer normally but take no window step at all: the
    // "no desktop" case expects no search, no push and nothing brought forward, even though it
    // names the caller's window.
    bool available = true;
    int browserFoundAtSearch = 1;          // the search that first finds it; 0: never
    int browserExistsForChecks = 1000000;  // after that many IsWindow checks it has gone

    // What the program did, added up over the life of one object. The tests make a new FakeWindows
    // for each case, so every count starts at 0.
    int searches = 0;
    int pushes = 0;
    int sleptMs = 0;
    std::vector<WindowHandle> brought;
    std::string classSearched;

    bool Available() override { return available; }
    WindowHandle FindWindowByClass(const std::string& className) override {
        ++searches;
        classSearched = className;
        // Every search from the chosen one on succeeds. With browserFoundAtSearch at 5, searches 1
        // to 4 return 0 and the fifth returns the window; at 0 the first operand is false and no
        // search ever succeeds.
        return browserFoundAtSearch && searches >= browserFoundAtSearch ? kBrowserWindow : 0;
    }
    bool IsWindow(WindowHandle window) override {
        // The caller's window always exists, and asking about it does not use up one of the
        // browser window's checks.
        if (window == kCallerWindow)
            return true;
        // The counter moves only when the browser's window is asked about, because && stops at any
        // other handle. With browserExistsForChecks at 2, the checks see counts 0 and 1 and
        // succeed, and the third fails.
        return window == kBrowserWindow && checks++ < browserExistsForChecks;
    }
    void PushWindowToBottom(WindowHandle window) override {
        // Only the browser's window may go to the bottom; pushing the caller's window down would
        // fail the running case without ending it.
        EXPECT_EQ(window, kBrowserWindow);
        ++pushes;
    }
    void BringWindowToFront(WindowHandle window) override { brought.push_back(window); }
    // The escape (0x1b) and bell (0x07) characters are there on purpose: DebugTexts expects each
    // to arrive as "?", giving "Setup?]0;x? window".
    std::string GetWindowTitle(WindowHandle window) override { return "Setup\x1b]0;x\x07 window"; }
    // Time is only added up, not spent, so the search that never succeeds costs the test none of
    // its 11997 ms.
    void Sleep(int milliseconds) override { sleptMs += milliseconds; }

private:
    int checks = 0;
};

// Runs the program's classes inside the test process while the partner libraries lie in a
// temporary program folder. GoogleTest builds a new fixture for each test, so each has its own
// folder and environment.
class OfferProgramTest : public ::testing::Test {
protected:
    // The libraries are looked for beside the executable. In this process that would be the test's
    // own binary, so the path is pointed at the copy in the folder, which the member below has
    // already created by now.
    void SetUp() override { platform::testing::SetExecutablePath(folder.program); }
    void TearDown() override { platform::testing::SetExecutablePath(""); }

    ProgramFolder folder;
};

// Builds the settings a command line would give. Fields not named here, such as setFlag, keep the
// defaults of ProgramState, and a test that needs them sets them afterwards.
ProgramState State(Mode mode, int window = 0, bool background = true, bool verbose = false) {
    ProgramState state;
    state.mode = mode;
    state.window = window;
    state.background = background;
    state.verbose = verbose;
    return state;
}

TEST_F(OfferProgramTest, LaunchesKeepTheBrowserWindowBehind) {
    struct WindowCase {
        const char* name;
        ProgramState state;
        const char* launched;  // the stand-in's answer
        bool available;
        int foundAtSearch;
        int existsForChecks;
        // Compared as a whole, so a window brought forward twice fails as well as one left out.
        std::vector<WindowHandle> brought;
        // Failed searches are 3 ms apart: found at the fifth, there are 4 waits, so 12 ms come on
        // top of the 1000 ms of pushes. Never found, the program gives up after 4000 searches and
        // 3999 waits.
        int searches;
        // The full count of 103 fits three pushes without a pause and 100 more at 10 ms each, 1000
        // ms together. Each push needs a successful IsWindow check first: a window that lasts 8
        // checks gets the 3 quick pushes and 5 timed ones, hence 8 pushes and 50 ms.
        int pushes;
        int sleptMs;
        int status;
    };
    // The rows also fix how the steps depend on each other. The caller's window is brought forward
    // even when the launch then fails, but the browser's window is searched for only after a
    // successful launch. With background off, neither happens. The cloud drive launch never
    // searches or pushes.
    const WindowCase cases[] = {
        {"found at once", State(Mode::LaunchBrowser), "1", true, 1, 1000000, {}, 1, 103, 1000, 0},
        {"found at the fifth search", State(Mode::LaunchBrowser), "1", true, 5, 1000000, {}, 5, 103, 1012, 0},
        {"never found", State(Mode::LaunchBrowser), "1", true, 0, 0, {}, 4000, 0, 3999 * 3, 0},
        {"closed after two pushes", State(Mode::LaunchBrowser), "1", true, 1, 2, {}, 1, 2, 0, 0},
        {"closed during the timed pushes", State(Mode::LaunchBrowser), "1", true, 1, 8, {}, 1, 8, 50, 0},
        {"in front", State(Mode::LaunchBrowser, 0, false), "1", true, 1, 1000000, {}, 0, 0, 0, 0},
        {"not launched", State(Mode::LaunchBrowser), "0", true, 1, 1000000, {}, 0, 0, 0, 1},
        {"caller's window first",
         State(Mode::LaunchBrowser, 77),
         "1",
         true,
         1,
         1000000,
         {77},
         1,
         103,
         1000,
         0},
        {"caller's window, in front",
         State(Mode::LaunchBrowser, 77, false),
         "1",
         true,
         1,
         1000000,
         {},
         0,
         0,
         0,
         0},
        {"no such window", State(Mode::LaunchBrowser, 78), "1", true, 1, 1000000, {}, 1, 103, 1000, 0},
        {"negative window", State(Mode::LaunchBrowser, -77), "1", true, 1, 1000000, {}, 1, 103, 1000, 0},
        {"no desktop", State(Mode::LaunchBrowser, 77), "1", false, 1, 1000000, {}, 0, 0, 0, 0},
        {"cloud drive", State(Mode::LaunchDrive, 77), "1", true, 1, 1000000, {77}, 0, 0, 0, 0},
        {"cloud drive not launched", State(Mode::LaunchDrive, 77), "0", true, 1, 1000000, {77}, 0, 0, 0, 1},
    };
    folder.Install(Partner::Browser);
    folder.Install(Partner::Drive);
    for (const WindowCase& c : cases) {
        // Both launch functions get the same answer, and the mode decides which one is called. The
        // stubs read the environment at every call, so a library that stays loaded between cases
        // still gives the new answer.
        folder.Answer("LaunchGoogleChrome", c.launched);
        folder.Answer("LaunchGoogleDrive", c.launched);
        FakeWindows windows;
        windows.available = c.available;
        windows.browserFoundAtSearch = c.foundAtSearch;
        windows.browserExistsForChecks = c.existsForChecks;
        // No message function is needed here, since State leaves verbose off for all of these
        // cases.
        partner::OfferProgram program(c.state, "qovrela", windows, {});
        EXPECT_EQ(program.Run(), Answer::Code(c.status)) << c.name;
        EXPECT_EQ(windows.brought, c.brought) << c.name;
        EXPECT_EQ(windows.searches, c.searches) << c.name;
        EXPECT_EQ(windows.pushes, c.pushes) << c.name;
        EXPECT_EQ(windows.sleptMs, c.sleptMs) << c.name;
        // A case without a search leaves classSearched empty, so the class name is compared only
        // where a search was made.
        if (c.searches) {
            EXPECT_EQ(windows.classSearched, "Chrome_WidgetWin_1") << c.name;
        }
    }
}

TEST_F(OfferProgramTest, DebugTexts) {
    using Messages = std::vector<std::pair<std::string, std::string>>;
    struct MessageCase {
        const char* name;
        ProgramState state;
        std::vector<std::pair<std::string, std::string>> answers;
        std::string hive;  // the machine hive after its first line
        Messages expected;
    };
    // A command line longer than any fixed buffer, with a control character that must not come through.
    const std::string commandLine = "qovrela /debug " + std::string(3000, 'a') + "\x07";
    // The bell character at the end of the command line must show as "?", and all 3000 letters
    // before it must come through uncut.
    const std::string shown = "qovrela /debug " + std::string(3000, 'a') + "?";
    const std::string today = std::to_string(partner::GetTodayDate());
    const std::string later = std::to_string(partner::GetDateSixMonthsLater());
    const std::string key = std::string("[") + partner::kOfferKeyPath + "]\n";
    auto verbose = [](Mode mode, int window = 0, bool background = true) {
        return State(mode, window, background, true);
    };
    // The offer date is handled only when the set flag is on and the cloud drive check says yes,
    // so the cases that expect a date text combine this state with the drive answer "1 0".
    ProgramState setAndVerbose = verbose(Mode::CheckOffers);
    setAndVerbose.setFlag = true;

    // Expected texts are exact, including their odd spellings and uneven commas. In "language",
    // 0x0807 is 2055; its low 10 bits give 7 and the bits above them give 2. In "browser twice"
    // the reason shown is that of the second check, 0x0, not the 0x9 of the first. "browser
    // offered first" has a single text because the default mode stops at the first yes.
    const MessageCase cases[] = {
        {"quiet", State(Mode::BrowserReason), {{"GoogleChromeCompatibilityCheck", "0 0x1a"}}, "", {}},
        {"browser reason",
         verbose(Mode::BrowserReason),
         {{"GoogleChromeCompatibilityCheck", "0 0x1a"}},
         "",
         {{"QOVRELA", "GoogleCCC. result_flag:0 reason:0x1a"}}},
        {"toolbar reason",
         verbose(Mode::ToolbarReason),
         {{"ToolbarCompatibilityCheck", "1 0xff00"}},
         "",
         {{"QOVRELA", "ToolbarCompatibilityCheck. result_flag:1 reason:0xff00"}}},
        {"cloud-drive reason",
         verbose(Mode::DriveReason),
         {{"GoogleDriveCompatibilityCheck", "0 4"}},
         "",
         {{"QOVRELA", "GoogleDriverCompatibilityCheck. result_flag:0 reason:0x4"}}},
        {"toolbar",
         verbose(Mode::Toolbar),
         {{"ToolbarCompatibilityCheck", "7 3"}},
         "",
         {{"GTAPI", shown + "\nRet:7 Reason:0x3"}}},
        {"browser twice",
         verbose(Mode::Browser),
         {{"GoogleChromeCompatibilityCheck", "0 9"}, {"GoogleChromeCompatibilityCheck_SET", "5 0"}},
         "",
         {{"GCAPI", shown + "\nRet_OFF:0, nRet_ON:5, Reason:0x0"}}},
        {"language",
         verbose(Mode::PrimaryLanguage),
         {{"ORVENLY_UI_LANGID", "0x0807"}},
         "",
         {{"QOVRELA", shown + "\nID:2055 LANG:7 SUBLANG:2"}}},
        {"default mode",
         verbose(Mode::CheckOffers),
         {{"GoogleChromeCompatibilityCheck", "0 1"},
          {"ToolbarCompatibilityCheck", "0 2"},
          {"GoogleDriveCompatibilityCheck", "0 3"}},
         "",
         {{"GoogleChomeCompatibilityCheck", "GCCC " + shown + "\nRet:0, Reason:0x1"},
          {"ToolbarCompatibilityCheck", "TCC " + shown + "\nRet:0 Reason:0x2"},
          {"GoogleDriveCompatibilityCheck", "GDCC " + shown + "\nRet:0, Reason:0x3"}}},
        {"offer date missing",
         setAndVerbose,
         {{"GoogleChromeCompatibilityCheck", "0 1"},
          {"ToolbarCompatibilityCheck", "0 2"},
          {"GoogleDriveCompatibilityCheck", "1 0"}},
         key,
         {{"GoogleChomeCompatibilityCheck", "GCCC " + shown + "\nRet:0, Reason:0x1"},
          {"ToolbarCompatibilityCheck", "TCC " + shown + "\nRet:0 Reason:0x2"},
          {"GoogleDriveCompatibilityCheck", "GDCC " + shown + "\nRet:1, Reason:0x0"},
          {"setNoDriveOfferUntil()",
           "NoDriveOfferUntil/Zarve:None, today:" + today + ", sixMonthsLater:" + later}}},
        {"offer date too early",
         setAndVerbose,
         {{"GoogleChromeCompatibilityCheck", "0 1"},
          {"ToolbarCompatibilityCheck", "0 2"},
          {"GoogleDriveCompatibilityCheck", "1 0"}},
         key + "dword Zarve=20000101\n",
         {{"GoogleChomeCompatibilityCheck", "GCCC " + shown + "\nRet:0, Reason:0x1"},
          {"ToolbarCompatibilityCheck", "TCC " + shown + "\nRet:0 Reason:0x2"},
          {"GoogleDriveCompatibilityCheck", "GDCC " + shown + "\nRet:1, Reason:0x0"},
          {"setNoDriveOfferUntil()",
           "NoDriveOfferUntil/Zarve:20000101 < today:" + today + ", sixMonthsLater:" + later}}},
        {"browser offered first",
         setAndVerbose,
         {{"GoogleChromeCompatibilityCheck", "1 0"}, {"GoogleDriveCompatibilityCheck", "1 0"}},
         "",
         {{"GoogleChomeCompatibilityCheck", "GCCC " + shown + "\nRet:1, Reason:0x0"}}},
        {"browser launch",
         verbose(Mode::LaunchBrowser, 77),
         {{"LaunchGoogleChrome", "1"}},
         "",
         {{"SetForegroundWindow()", "Setup?]0;x? window"},
          {"QOVRELA", "LaunchGoogleChrome returns 1. (0:fail, 1:succeed) bBack:1"},
          {"QOVRELA", "FindWindowEx HWND 0x4200001."}}},
        {"cloud-drive launch",
         verbose(Mode::LaunchDrive, 77, false),
         {{"LaunchGoogleDrive", "0"}},
         "",
         {{"QOVRELA", "LaunchGoogleDrive returns 0. (0:fail, 1:succeed) bBack:0"}}},
    };
    folder.Install(Partner::Browser);
    folder.Install(Partner::Toolbar);
    folder.Install(Partner::Drive);
    for (const MessageCase& c : cases) {
        // Without this, the "5 0" that "browser twice" sets for calls with the set flag would also
        // answer the later offer date cases, and they would stop at the browser.
        TempHome environment;  // the answers of one case only
        // Names that begin with "ORVENLY_" are set as they stand; all others are stub functions
        // and get the prefix that PartnerStub.c looks up.
        for (const auto& [name, value] : c.answers)
            environment.Set(name.rfind("ORVENLY_", 0) == 0 ? name : "PARTNER_STUB_" + name, value);
        // A case without a hive text leaves the file of an earlier case in place. That does not
        // matter for the present cases, as those after the offer date ones never reach the date
        // step.
        if (!c.hive.empty())
            folder.home.Write("machine/machine.hive", "Orvenly registry hive 1\n" + c.hive);
        // Declared before the program, whose message function holds a reference to it.
        Messages messages;
        FakeWindows windows;
        partner::OfferProgram program(c.state, commandLine, windows,
                                      [&](const std::string& caption, const std::string& text) {
                                          messages.emplace_back(caption, text);
                                      });
        program.Run();
        // Comparing the whole list checks the order and the number of the texts too, so an extra
        // message fails the case.
        EXPECT_EQ(messages, c.expected) << c.name;
    }
}

TEST_F(OfferProgramTest, DebugModeTellsWhyALibraryWasNotUsed) {
    // Install sets mode 0755, so the permissions have to be loosened after it. The returned path
    // is kept because the message must name the file in full.
    const std::string library = folder.Install(Partner::Toolbar);
    ::chmod(library.c_str(), 0666);
    std::vector<std::string> texts;
    FakeWindows windows;
    partner::OfferProgram program(
        State(Mode::ToolbarReason, 0, true, true), "qovrela", windows,
        [&](const std::string&, const std::string& text) { texts.push_back(text); });
    // A refused library gives the same answer as an absent one; only the debug text tells the two
    // apart.
    EXPECT_EQ(program.Run(), Answer::Missing());
    // Exactly one text: the usual result line of the check must not follow, as no check was made.
    // Stopping here on a mismatch also keeps texts[0] from being read in an empty list.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "load library: " + library + ": writable by group or others");
}

}  // namespace
