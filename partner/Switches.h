// The program's switches and the state they set.
#pragma once

#include <string>
#include <vector>

namespace partner {

enum class Mode : int {
    CheckOffers = 0,
    Toolbar = 1,
    Browser = 2,
    PrimaryLanguage = 3,
    SubLanguage = 4,
    BrowserReason = 5,
    ToolbarReason = 6,
    DriveReason = 7,
    LaunchBrowser = 8,
    LaunchDrive = 9,
    Test = 10,
};

struct ProgramState {
    bool verbose = false;           // "/debug"
    bool setFlag = false;           // "/set": passed to the compatibility checks of the default mode
    int window = 0;                 // "/hwnd:" followed by a number
    bool background = true;         // "/back:true", "/back:false"
    Mode mode = Mode::CheckOffers;  // the last mode switch given
};

// Reads the arguments after the program name, first to last, comparing them with the switch texts without
// regard to case. An argument that matches nothing is ignored.
ProgramState ParseSwitches(const std::vector<std::string>& arguments);

// Converts as atoi does: leading blanks, an optional sign, then digits up to the first other character. A
// number outside the range of int gives 0.
int ConvertLikeAtoi(const std::string& text);

// The program's whole argument text: the program and its arguments joined by spaces.
std::string JoinCommandLine(const std::vector<std::string>& argv);

}  // namespace partner
