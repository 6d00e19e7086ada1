// QOVRELA: answers partner-software questions through its exit status; see README.md beside this file.
#include "partner/ExitStatus.h"
#include "partner/OfferProgram.h"
#include "partner/Switches.h"
#include "partner/WindowSystem.h"
#include "platform/system/AtomicFile.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A registry write beyond the file size limit fails; it must not end the program before it answers.
    platform::IgnoreFileSizeSignal();
    const std::vector<std::string> commandLine(argv, argv + argc);
    const std::vector<std::string> arguments(commandLine.begin() + (commandLine.empty() ? 0 : 1),
                                             commandLine.end());
    partner::DesktopWindowSystem windows;
    partner::OfferProgram program(partner::ParseSwitches(arguments), partner::JoinCommandLine(commandLine),
                                  windows, partner::WriteToStandardError);
    const partner::ExitStatus exit = partner::ToExitStatus(program.Run());
    if (!exit.output.empty())
        std::printf("%s\n", exit.output.c_str());
    return exit.status;
}
