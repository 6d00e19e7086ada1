// Shared libraries loaded at run time, only from the program's own folder.
//
// A library is named by its plain file name and loaded by absolute path from the folder of the program file.
// It is refused when the name is not a plain file name, when it is not a regular file, when it belongs to
// someone other than root or the user running the program, or when group or others may write it. The checks
// are made on the opened file, and exactly that file is loaded. Nothing here needs more than POSIX.
#pragma once

#include "platform/system/PlatformTypes.h"

#include <string>

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

// Loads a library from the program folder; null when it is refused or fails (reason in LastLibraryError()).
HMODULE LoadLibrary(const char* fileName);
// The address of an exported function or object; null when missing or for a null module.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

namespace platform {

// As LoadLibrary, with the folder given: an absolute path, without a trailing '/' needed.
HMODULE LoadLibraryFromFolder(const std::string& folder, const std::string& fileName);
// The reason of the last failure of a function of this header on this thread ("load library: ...").
const std::string& LastLibraryError();

}  // namespace platform
