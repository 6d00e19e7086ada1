// The partner libraries: file names in the program folder, entry points, and one call each. A peer builds
// them with these names, so they stay exactly as they are (the ".dll" names included).
#pragma once

#include "platform/system/PlatformTypes.h"

#include <string>

namespace partner {

inline constexpr char kBrowserLibrary[] = "gcapi_dll.dll";
inline constexpr char kToolbarLibrary[] = "gtapi_signed.dll";
inline constexpr char kDriveLibrary[] = "gdapi.dll";

// BOOL f(BOOL setFlag, int mode, DWORD* reason); true when the software may be offered, otherwise the reason
// holds the partner's reason bits.
inline constexpr char kBrowserCheckFunction[] = "GoogleChromeCompatibilityCheck";
inline constexpr char kToolbarCheckFunction[] = "ToolbarCompatibilityCheck";
inline constexpr char kDriveCheckFunction[] = "GoogleDriveCompatibilityCheck";
// BOOL f(void) and BOOL f(BOOL background); true when launched.
inline constexpr char kBrowserLaunchFunction[] = "LaunchGoogleChrome";
inline constexpr char kDriveLaunchFunction[] = "LaunchGoogleDrive";

struct CallOutcome {
    bool called = false;  // false: the library could not be loaded (or was refused) or lacks the function
    BOOL result = FALSE;
    DWORD reason = 0;     // of a compatibility check; set to 0 before the call
    std::string failure;  // why it was not called
};

// Each loads its library from the program folder, looks the function up, calls it and frees the library.
CallOutcome CallBrowserCheck(BOOL setFlag);
CallOutcome CallToolbarCheck(BOOL setFlag);
CallOutcome CallDriveCheck(BOOL setFlag);
CallOutcome CallBrowserLaunch();
CallOutcome CallDriveLaunch(BOOL background);

}  // namespace partner
