// Switch parsing: whole-argument comparisons without regard to ASCII case, and the window-number prefix.
#include "partner/Switches.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace partner {

namespace {

// Turns the argument list into a ProgramState in one pass. Each argument is tried against the
// debug, set, back and window switches, then against the table of mode switches. A later argument
// overwrites what an earlier one set, so "/gt /gc" ends in Mode::Browser. JoinCommandLine works
// apart from this and only builds the text to show.
struct ModeSwitch {
    std::string_view text;
    Mode mode;
};

constexpr ModeSwitch kModeSwitches[] = {
    {"/gt", Mode::Toolbar},
    {"/gc", Mode::Browser},
    {"/prilang", Mode::PrimaryLanguage},
    {"/sublang", Mode::SubLanguage},
    {"/reasongccc", Mode::BrowserReason},
    {"/reasontcc", Mode::ToolbarReason},
    {"/reasongdcc", Mode::DriveReason},
    {"/launchgc", Mode::LaunchBrowser},
    {"/launchgd", Mode::LaunchDrive},
    {"/test", Mode::Test},
};

constexpr std::string_view kWindowPrefix = "/hwnd:";

// Plain range tests keep the result independent of the locale and leave bytes outside A to Z
// alone.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal lengths are required first, which keeps b[i] in range and stops "/gcx" from passing as
// "/gc".
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int ConvertLikeAtoi(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value from overflowing on long input. The
        // limit is one above the int maximum so that -2147483648 gets through; 2147483648 without
        // a sign also passes here and is turned into 0 by the range test below.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

ProgramState ParseSwitches(const std::vector<std::string>& arguments) {
    ProgramState state;
    for (const std::string& argument : arguments) {
        if (SameText(argument, "/debug")) {
            state.verbose = true;
        } else if (SameText(argument, "/set")) {
            state.setFlag = true;
        } else if (SameText(argument, "/back:true")) {
            state.background = true;
        } else if (SameText(argument, "/back:false")) {
            state.background = false;
        } else if (argument.size() >= kWindowPrefix.size() &&
                   SameText(std::string_view(argument).substr(0, kWindowPrefix.size()), kWindowPrefix)) {
            // "/HWND:12ab" gives 12; "/hwnd:" alone gives 0, which is no window.
            state.window = ConvertLikeAtoi(argument.substr(kWindowPrefix.size()));
        } else {
            for (const ModeSwitch& entry : kModeSwitches) {
                if (SameText(argument, entry.text)) {
                    state.mode = entry.mode;
                    break;
                }
            }
        }
    }
    return state;
}

std::string JoinCommandLine(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& argument : argv) {
        // The test is on the text so far, so an empty first argument leaves no leading space.
        // Arguments are not quoted: one with a space inside looks like two.
        if (!text.empty())
            text += ' ';
        text += argument;
    }
    return text;
}

}  // namespace partner
