// The registry store: keys and values with the platform's functions, kept in one text file per hive.
//
// Hives:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/Orvenly/registry/user.hive
//   HKEY_LOCAL_MACHINE  <machine hive folder>/machine.hive; the folder is SetMachineHiveFolder(), else
//                       $ORVENLY_MACHINE_REGISTRY, else /etc/xdg/Orvenly/registry
//   HKEY_CLASSES_ROOT   the user hive's key "Software\Classes"
//
// Hive file (UTF-8 text, one item a line; '#' starts a comment line; blank lines are ignored):
//   Orvenly registry hive 1                 first line, exactly
//   [Software\Orvenly\Settings]             a key: its full path below the hive, components joined by '\'
//   sz Name=text                            a string value (REG_SZ)
//   expandsz Name=text                      a string value (REG_EXPAND_SZ)
//   dword Name=42                           a 32-bit value in decimal (REG_DWORD)
//   binary Name=00ff10                      bytes in hexadecimal (REG_BINARY)
//   sz =text                                the key's default value has the empty name
// Value lines belong to the key line above them. In names and texts the bytes 0x00-0x1F, 0x7F and '%' are
// written as %XX, and so is '=' in names. A file that breaks any of these rules is damaged: it reads as an
// empty hive, and the first write keeps it aside as <file>.damaged (then .damaged-2, ...) before replacing
// it.
//
// Every change re-reads the hive under an exclusive flock on <file>.lock, applies itself and writes the file
// atomically, so programs that change one hive at the same time never lose each other's values. Key paths and
// value names compare without regard to ASCII case and keep the case they were created with.
//
// This file needs nothing but the C++ library and POSIX: the partner program links it.
#pragma once

#include "platform/system/PlatformTypes.h"

#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

extern HKEY const HKEY_CLASSES_ROOT;
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;

enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_INVALID_DATA = 13,
    ERROR_WRITE_FAULT = 29,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_KEY_DELETED = 1018,
};

enum : REGSAM {
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_CREATE_SUB_KEY = 0x0004,
    KEY_ENUMERATE_SUB_KEYS = 0x0008,
    KEY_NOTIFY = 0x0010,
    KEY_CREATE_LINK = 0x0020,
    KEY_WOW64_64KEY = 0x0100,  // accepted and ignored: there is one view of each hive
    KEY_WOW64_32KEY = 0x0200,  // likewise
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_EXECUTE = KEY_READ,
    KEY_ALL_ACCESS = 0xF003F,
};

enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

enum : DWORD { REG_OPTION_NON_VOLATILE = 0 };
enum : DWORD { REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2 };

// Opens an existing key; never creates one. ERROR_FILE_NOT_FOUND when the key or its hive file is missing.
// A null or empty sub-key opens another handle to `key` itself.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, creating it and every missing key above it. `keyClass` and `security` are ignored; the
// disposition, when asked for, tells whether the key was made.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                    REGSAM access, const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// Reads a value (null name: the default value). With a null `data` only the type and the size are given.
// A short buffer gives ERROR_MORE_DATA with the needed size in *size. Strings always come with their
// terminating zero, which the size counts.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Writes a value. A string is kept up to its first zero byte; a REG_DWORD takes exactly 4 bytes.
// ERROR_ACCESS_DENIED when the key was opened without KEY_SET_VALUE or its hive cannot be written.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* valueName);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKey(HKEY key, const char* subKey);

namespace platform {

// The folder of the machine hive; an empty path restores the default.
void SetMachineHiveFolder(const std::string& folder);
std::string MachineHiveFolder();
std::string UserHiveFolder();

}  // namespace platform
