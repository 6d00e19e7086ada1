// A program folder of a test's own: a copy of qovrela beside the partner libraries a test installs, with
// the stubs' answers, their call log, the machine registry and the display in a private environment.
#pragma once

#include "platform/system/ProcessRun.h"
#include "tests/support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

enum class Partner { Browser, Toolbar, Drive };

class ProgramFolder {
public:
    ProgramFolder() : folder(home.Path("program")), program(folder + "/qovrela") {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(QOVRELA_PROGRAM, program);
        ::chmod(program.c_str(), 0755);
        home.Set("PARTNER_STUB_LOG", home.Path("calls.log"));
        home.Set("ORVENLY_MACHINE_REGISTRY", MachineFolder());
        // No display: the window steps must be skipped at once.
        home.Set("DISPLAY", "");
    }

    static std::string FileName(Partner partner) {
        switch (partner) {
            case Partner::Browser:
                return "gcapi_dll.dll";
            case Partner::Toolbar:
                return "gtapi_signed.dll";
            case Partner::Drive:
                return "gdapi.dll";
        }
        return {};
    }

    // The stand-in under its partner's file name, in the program folder or in another folder.
    std::string Install(Partner partner, const std::string& into = {}) const {
        static const char* const stubs[] = {PARTNER_STUB_BROWSER, PARTNER_STUB_TOOLBAR, PARTNER_STUB_DRIVE};
        return Copy(stubs[static_cast<int>(partner)],
                    (into.empty() ? folder : into) + "/" + FileName(partner));
    }
    // A library of that file name that has none of the entry points.
    std::string InstallWithoutFunctions(Partner partner) const {
        return Copy(PARTNER_STUB_EMPTY, folder + "/" + FileName(partner));
    }

    // The answer of one stand-in function ("result reason" of a check, "result" of a launch).
    void Answer(const std::string& function, const std::string& value) {
        home.Set("PARTNER_STUB_" + function, value);
    }

    platform::ProcessResult Run(const std::vector<std::string>& arguments) {
        std::filesystem::remove(home.Path("calls.log"));
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return platform::RunAndWait(argv, 60000);
    }

    // The stand-in calls of the last run, one a line.
    std::string Calls() const {
        std::ifstream in(home.Path("calls.log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string MachineFolder() const { return home.Path("machine"); }

    TempHome home;
    std::string folder;
    std::string program;

private:
    static std::string Copy(const std::string& from, const std::string& to) {
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        ::chmod(to.c_str(), 0755);
        return to;
    }
};
