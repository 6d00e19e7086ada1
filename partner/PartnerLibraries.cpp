// Calls into the partner libraries. They are loaded only through DynamicLibrary.h: by absolute path from the
// program's own folder, and only when the file belongs to root or to the user and nobody else may write it.
#include "partner/PartnerLibraries.h"

#include "platform/system/DynamicLibrary.h"

namespace partner {

namespace {

using CheckFunction = BOOL (*)(BOOL setFlag, int mode, DWORD* reason);
using LaunchFunction = BOOL (*)();
using BackgroundLaunchFunction = BOOL (*)(BOOL background);

// The mode argument that each check is called with.
constexpr int kBrowserCheckMode = 2;
constexpr int kToolbarCheckMode = 0;
constexpr int kDriveCheckMode = 2;

class Library {
public:
    explicit Library(const char* fileName) : module(LoadLibrary(fileName)) {}
    ~Library() {
        if (module)
            FreeLibrary(module);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The function, or null with the reason left in `outcome`.
    template <typename Function>
    Function Find(const char* name, CallOutcome* outcome) const {
        if (!module) {
            outcome->failure = platform::LastLibraryError();
            return nullptr;
        }
        const FARPROC address = GetProcAddress(module, name);
        if (!address)
            outcome->failure = platform::LastLibraryError();
        return reinterpret_cast<Function>(address);
    }

private:
    HMODULE module;
};

CallOutcome Check(const char* library, const char* function, BOOL setFlag, int mode) {
    CallOutcome outcome;
    const Library loaded(library);
    if (const auto check = loaded.Find<CheckFunction>(function, &outcome)) {
        outcome.reason = 0;
        outcome.result = check(setFlag, mode, &outcome.reason);
        outcome.called = true;
    }
    return outcome;
}

}  // namespace

CallOutcome CallBrowserCheck(BOOL setFlag) {
    return Check(kBrowserLibrary, kBrowserCheckFunction, setFlag, kBrowserCheckMode);
}

CallOutcome CallToolbarCheck(BOOL setFlag) {
    return Check(kToolbarLibrary, kToolbarCheckFunction, setFlag, kToolbarCheckMode);
}

CallOutcome CallDriveCheck(BOOL setFlag) {
    return Check(kDriveLibrary, kDriveCheckFunction, setFlag, kDriveCheckMode);
}

CallOutcome CallBrowserLaunch() {
    CallOutcome outcome;
    const Library loaded(kBrowserLibrary);
    if (const auto launch = loaded.Find<LaunchFunction>(kBrowserLaunchFunction, &outcome)) {
        outcome.result = launch();
        outcome.called = true;
    }
    return outcome;
}

CallOutcome CallDriveLaunch(BOOL background) {
    CallOutcome outcome;
    const Library loaded(kDriveLibrary);
    if (const auto launch = loaded.Find<BackgroundLaunchFunction>(kDriveLaunchFunction, &outcome)) {
        outcome.result = launch(background);
        outcome.called = true;
    }
    return outcome;
}

}  // namespace partner
