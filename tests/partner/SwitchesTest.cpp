// The switch parser: case, order, the window number and arguments that match nothing.
#include "partner/Switches.h"

#include <gtest/gtest.h>

namespace {

using partner::Mode;
using partner::ParseSwitches;
using partner::ProgramState;

struct SwitchCase {
    std::vector<std::string> arguments;
    ProgramState expected;
};

ProgramState State(Mode mode, bool verbose = false, bool setFlag = false, int window = 0,
                   bool background = true) {
    ProgramState state;
    state.mode = mode;
    state.verbose = verbose;
    state.setFlag = setFlag;
    state.window = window;
    state.background = background;
    return state;
}

TEST(Switches, SetTheProgramState) {
    const SwitchCase cases[] = {
        {{}, State(Mode::CheckOffers)},
        {{"/gt"}, State(Mode::Toolbar)},
        {{"/gc"}, State(Mode::Browser)},
        {{"/prilang"}, State(Mode::PrimaryLanguage)},
        {{"/sublang"}, State(Mode::SubLanguage)},
        {{"/reasongccc"}, State(Mode::BrowserReason)},
        {{"/reasontcc"}, State(Mode::ToolbarReason)},
        {{"/reasongdcc"}, State(Mode::DriveReason)},
        {{"/launchgc"}, State(Mode::LaunchBrowser)},
        {{"/launchgd"}, State(Mode::LaunchDrive)},
        {{"/test"}, State(Mode::Test)},
        // The last mode wins, whatever the case of the letters.
        {{"/GC", "/sublang"}, State(Mode::SubLanguage)},
        {{"/LaunchGD", "/ReasonTCC"}, State(Mode::ToolbarReason)},
        {{"/DEBUG", "/Set"}, State(Mode::CheckOffers, true, true)},
        {{"/back:false"}, State(Mode::CheckOffers, false, false, 0, false)},
        {{"/back:false", "/BACK:TRUE"}, State(Mode::CheckOffers)},
        {{"/back:no"}, State(Mode::CheckOffers)},
        // Only the first six characters name the window switch; the rest is read as atoi reads it.
        {{"/hwnd:123abc"}, State(Mode::CheckOffers, false, false, 123)},
        {{"/HWND:42", "/launchgc"}, State(Mode::LaunchBrowser, false, false, 42)},
        {{"/hwnd:7", "/hwnd:"}, State(Mode::CheckOffers)},
        {{"/hwnd"}, State(Mode::CheckOffers)},
        // Arguments that match nothing leave everything as it was, also near misses and parts of switches.
        {{"/gc", "gc", "/gcx", "/g", "-gt", "/debug:yes", "", "/sublang "}, State(Mode::Browser)},
    };
    for (const SwitchCase& c : cases) {
        std::string label;
        for (const std::string& a : c.arguments)
            label += "[" + a + "]";
        const ProgramState state = ParseSwitches(c.arguments);
        EXPECT_EQ(state.mode, c.expected.mode) << label;
        EXPECT_EQ(state.verbose, c.expected.verbose) << label;
        EXPECT_EQ(state.setFlag, c.expected.setFlag) << label;
        EXPECT_EQ(state.window, c.expected.window) << label;
        EXPECT_EQ(state.background, c.expected.background) << label;
    }
}

TEST(Switches, WindowNumberIsReadLikeAtoi) {
    const std::pair<std::string, int> cases[] = {
        {"123abc", 123},
        {"  \t45", 45},
        {"+8", 8},
        {"-5", -5},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Past the range of int the number names no window, however long it is.
        {"2147483648", 0},
        {"99999999999999999999999999", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(partner::ConvertLikeAtoi(text), expected) << text;
}

}  // namespace
