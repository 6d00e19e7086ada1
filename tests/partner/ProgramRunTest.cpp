// The program itself, run from a program folder of its own beside stand-in partner libraries: the exit status,
// standard output and the partner calls of every switch, and the libraries it must refuse.
#include "tests/partner/ProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

std::pair<std::string, std::string> Says(const std::string& function, const std::string& answer) {
    return {"PARTNER_STUB_" + function, answer};
}

// The log lines of the stubs: a check with the set flag and mode it was given, and the reason it was handed
// (always 0: the program clears it before every check).
std::string BrowserCheck(int set) {
    return "GoogleChromeCompatibilityCheck set=" + std::to_string(set) + " mode=2 reason=0\n";
}
std::string ToolbarCheck(int set) {
    return "ToolbarCompatibilityCheck set=" + std::to_string(set) + " mode=0 reason=0\n";
}
std::string DriveCheck(int set) {
    return "GoogleDriveCompatibilityCheck set=" + std::to_string(set) + " mode=2 reason=0\n";
}
const std::string kBrowserLaunch = "LaunchGoogleChrome\n";
std::string DriveLaunch(int background) {
    return "LaunchGoogleDrive background=" + std::to_string(background) + "\n";
}

const std::vector<Partner> kAll = {Partner::Browser, Partner::Toolbar, Partner::Drive};

struct RunCase {
    std::vector<std::string> arguments;
    std::vector<Partner> installed;
    std::vector<Partner> withoutFunctions;
    Environment environment;
    int status;
    std::string output;
    std::string calls;
};

std::string Label(const RunCase& c) {
    std::string label;
    for (const std::string& a : c.arguments)
        label += a + " ";
    for (const auto& [name, value] : c.environment)
        label += name + "=" + value + " ";
    return label;
}

TEST(ProgramRun, AnswersEverySwitchThroughItsExitStatus) {
    const std::string cgc = "GoogleChromeCompatibilityCheck";
    const std::string tcc = "ToolbarCompatibilityCheck";
    const std::string gdc = "GoogleDriveCompatibilityCheck";
    const RunCase cases[] = {
        // The default mode: browser, toolbar, cloud drive, stopping at the first that may be offered.
        {{}, {}, {}, {}, 0, "", ""},
        {{}, kAll, {}, {Says(cgc, "1 0")}, 2, "", BrowserCheck(0)},
        {{}, kAll, {}, {Says(cgc, "0 5"), Says(tcc, "1 0")}, 1, "", BrowserCheck(0) + ToolbarCheck(0)},
        {{},
         kAll,
         {},
         {Says(cgc, "0 5"), Says(tcc, "0 1"), Says(gdc, "1 0")},
         3,
         "",
         BrowserCheck(0) + ToolbarCheck(0) + DriveCheck(0)},
        {{},
         kAll,
         {},
         {Says(cgc, "0 5"), Says(tcc, "0 1"), Says(gdc, "0 2")},
         0,
         "",
         BrowserCheck(0) + ToolbarCheck(0) + DriveCheck(0)},
        {{"/set"}, kAll, {}, {}, 0, "", BrowserCheck(1) + ToolbarCheck(1) + DriveCheck(1)},
        // A missing library or function skips its step.
        {{},
         {Partner::Toolbar, Partner::Drive},
         {Partner::Browser},
         {Says(tcc, "1 0")},
         1,
         "",
         ToolbarCheck(0)},
        {{}, {Partner::Drive}, {}, {Says(gdc, "1 0")}, 3, "", DriveCheck(0)},
        {{"/frobnicate", "gc", "/gcx"}, kAll, {}, {Says(cgc, "1 0")}, 2, "", BrowserCheck(0)},

        // "/gt": the toolbar check's own value, with the set flag on.
        {{"/gt"}, {Partner::Toolbar}, {}, {Says(tcc, "7 0")}, 7, "", ToolbarCheck(1)},
        {{"/gt"}, {Partner::Toolbar}, {}, {Says(tcc, "0 9")}, 0, "", ToolbarCheck(1)},
        {{"/gt"}, {Partner::Toolbar}, {}, {Says(tcc, "256 0")}, 1, "", ToolbarCheck(1)},
        {{"/gt"}, {}, {}, {}, 0, "", ""},

        // "/gc": checked with the set flag off, then on; the second result counts.
        {{"/gc"},
         {Partner::Browser},
         {},
         {Says(cgc, "0 9"), Says(cgc + "_SET", "5 0")},
         5,
         "",
         BrowserCheck(0) + BrowserCheck(1)},
        {{"/gc"},
         {Partner::Browser},
         {},
         {Says(cgc, "1 0"), Says(cgc + "_SET", "0 4")},
         0,
         "",
         BrowserCheck(0) + BrowserCheck(1)},
        {{"/gc"}, {}, {Partner::Browser}, {}, 0, "", ""},

        // The language id's parts; the last mode wins and no partner is asked.
        {{"/prilang"}, {}, {}, {{"ORVENLY_UI_LANGID", "0x0807"}}, 7, "", ""},
        {{"/GC", "/sublang"}, kAll, {}, {{"ORVENLY_UI_LANGID", "0x0807"}, Says(cgc, "1 0")}, 2, "", ""},
        {{"/prilang"}, {}, {}, {{"ORVENLY_UI_LANGID", "0x7FFF"}}, 254, "1023\n", ""},

        // The reason modes: 0 for compatible, the reason bits otherwise; never with the set flag.
        {{"/reasongccc"}, {Partner::Browser}, {}, {Says(cgc, "1 0x44")}, 0, "", BrowserCheck(0)},
        {{"/reasongccc"}, {Partner::Browser}, {}, {Says(cgc, "0 0x1a")}, 26, "", BrowserCheck(0)},
        {{"/reasongccc"}, {Partner::Browser}, {}, {Says(cgc, "0 0x1000")}, 254, "4096\n", BrowserCheck(0)},
        {{"/reasongccc"}, {Partner::Browser}, {}, {Says(cgc, "0 0")}, 253, "", BrowserCheck(0)},
        {{"/reasongccc"}, {}, {}, {}, 255, "", ""},
        {{"/reasontcc"}, {Partner::Toolbar}, {}, {Says(tcc, "0 3")}, 3, "", ToolbarCheck(0)},
        {{"/reasontcc"}, {}, {Partner::Toolbar}, {}, 255, "", ""},
        {{"/reasongdcc"}, {Partner::Drive}, {}, {Says(gdc, "0 0x80")}, 128, "", DriveCheck(0)},
        {{"/reasongdcc", "/set"}, {Partner::Drive}, {}, {Says(gdc, "1 0")}, 0, "", DriveCheck(0)},
        {{"/reasongdcc"}, {}, {}, {}, 255, "", ""},

        // The launches: 0 when launched, 1 otherwise; the cloud drive is told about the background switch.
        {{"/launchgc"}, {Partner::Browser}, {}, {Says("LaunchGoogleChrome", "1")}, 0, "", kBrowserLaunch},
        {{"/launchgc", "/hwnd:0"},
         {Partner::Browser},
         {},
         {Says("LaunchGoogleChrome", "0")},
         1,
         "",
         kBrowserLaunch},
        {{"/launchgc"}, {}, {}, {}, 1, "", ""},
        {{"/launchgd"}, {Partner::Drive}, {}, {Says("LaunchGoogleDrive", "1")}, 0, "", DriveLaunch(1)},
        {{"/launchgd", "/back:false"},
         {Partner::Drive},
         {},
         {Says("LaunchGoogleDrive", "1")},
         0,
         "",
         DriveLaunch(0)},
        {{"/launchgd"}, {Partner::Drive}, {}, {Says("LaunchGoogleDrive", "0")}, 1, "", DriveLaunch(1)},
        {{"/launchgd"}, {}, {Partner::Drive}, {}, 1, "", ""},

        // "/test" touches nothing.
        {{"/test"}, kAll, {}, {Says(cgc, "1 0")}, 0, "", ""},
        {{"/gc", "/TEST"}, kAll, {}, {Says(cgc, "1 0")}, 0, "", ""},
    };
    for (const RunCase& c : cases) {
        ProgramFolder folder;
        for (Partner p : c.installed)
            folder.Install(p);
        for (Partner p : c.withoutFunctions)
            folder.InstallWithoutFunctions(p);
        for (const auto& [name, value] : c.environment)
            folder.home.Set(name, value);
        const platform::ProcessResult result = folder.Run(c.arguments);
        ASSERT_TRUE(result.finished) << Label(c) << result.errors;
        EXPECT_EQ(result.exitCode, c.status) << Label(c) << result.errors;
        EXPECT_EQ(result.output, c.output) << Label(c);
        EXPECT_EQ(folder.Calls(), c.calls) << Label(c);
        EXPECT_EQ(result.errors, "") << Label(c) << ": messages outside the debug mode";
    }
}

// A partner library runs code in the program, so only a file in the program's own folder that nobody but its
// owner (root or the user) may change is loaded.
TEST(ProgramRun, LoadsOnlyTrustedLibrariesFromItsOwnFolder) {
    enum class Place { ProgramFolder, WorkingFolder, LibraryPath };
    struct TrustCase {
        const char* name;
        Place place;
        unsigned mode;
        int status;
        const char* reason;  // in the debug messages
    };
    const TrustCase cases[] = {
        {"trusted", Place::ProgramFolder, 0755, 0, ""},
        {"writable by others", Place::ProgramFolder, 0646, 255, "writable by group or others"},
        {"writable by the group", Place::ProgramFolder, 0664, 255, "writable by group or others"},
        {"in the working folder", Place::WorkingFolder, 0755, 255, "No such file"},
        {"on the library path", Place::LibraryPath, 0755, 255, "No such file"},
    };
    const std::filesystem::path startFolder = std::filesystem::current_path();
    for (const TrustCase& c : cases) {
        ProgramFolder folder;
        folder.Answer("GoogleChromeCompatibilityCheck", "1 0");
        const std::string elsewhere = folder.home.Path("elsewhere");
        std::filesystem::create_directories(elsewhere);
        const std::string library =
            folder.Install(Partner::Browser, c.place == Place::ProgramFolder ? folder.folder : elsewhere);
        ::chmod(library.c_str(), c.mode);
        if (c.place == Place::LibraryPath)
            folder.home.Set("LD_LIBRARY_PATH", elsewhere);
        if (c.place == Place::WorkingFolder)
            std::filesystem::current_path(elsewhere);
        const platform::ProcessResult result = folder.Run({"/reasongccc", "/debug"});
        std::filesystem::current_path(startFolder);

        EXPECT_EQ(result.exitCode, c.status) << c.name << "\n" << result.errors;
        EXPECT_EQ(folder.Calls(), c.status == 0 ? BrowserCheck(0) : "") << c.name;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << c.name << "\n" << result.errors;
    }
}

TEST(ProgramRun, DebugModeWritesTheWholeArgumentTextToStandardError) {
    ProgramFolder folder;
    folder.Install(Partner::Browser);
    folder.Answer("GoogleChromeCompatibilityCheck", "0 0x1a");
    const std::string longArgument(20000, 'x');

    const platform::ProcessResult quiet = folder.Run({"/reasongccc"});
    EXPECT_EQ(quiet.exitCode, 26);
    EXPECT_EQ(quiet.errors, "");

    const platform::ProcessResult verbose = folder.Run({"/reasongccc", "/DEBUG"});
    EXPECT_EQ(verbose.exitCode, 26);
    EXPECT_EQ(verbose.errors, "QOVRELA: GoogleCCC. result_flag:0 reason:0x1a\n");

    // Far beyond any fixed buffer, with a terminal escape that must not reach the terminal.
    const platform::ProcessResult full = folder.Run({"/debug", "/gc", longArgument, "\x1b[2J"});
    EXPECT_EQ(full.exitCode, 0);
    EXPECT_EQ(full.errors, "GCAPI: " + folder.program + " /debug /gc " + longArgument +
                               " ?[2J\nRet_OFF:0, nRet_ON:0, Reason:0x1a\n");
}

// The program shares nothing with Orvenly: no Qt, no X11 at link time (libX11 is opened where there is a
// display), only the C and C++ run-time.
TEST(ProgramRun, NeedsOnlyTheRunTimeLibraries) {
    const platform::ProcessResult result = platform::RunAndWait({"readelf", "-d", QOVRELA_PROGRAM}, 30000);
    ASSERT_TRUE(result.Succeeded()) << result.errors;
    const std::string allowed[] = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1"};
    std::istringstream lines(result.output);
    int needed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(NEEDED)") == std::string::npos)
            continue;
        ++needed;
        const auto open = line.find('[');
        const auto close = line.find(']', open);
        const std::string name = line.substr(open + 1, close - open - 1);
        bool known = std::find(std::begin(allowed), std::end(allowed), name) != std::end(allowed) ||
                     name.rfind("ld-linux", 0) == 0;
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer build (g++ defines __SANITIZE_ADDRESS__) adds their runtimes.
        known = known || name.rfind("libasan.so", 0) == 0 || name.rfind("libubsan.so", 0) == 0;
#endif
        EXPECT_TRUE(known) << name;
    }
    EXPECT_GT(needed, 0) << result.output;
}

}  // namespace
