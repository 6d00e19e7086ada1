// Why a file operation failed, told in the user's words from the system's error number.
#pragma once

#include <string>

class CFileOperation;

enum class FileErrorKind {
    Exists,
    NotFound,
    NotAFolder,
    Denied,
    DiskFull,
    ReadOnlyDisk,
    BadName,
    NameTooLong,
    InUse,
    Other
};

FileErrorKind FileErrorKindOf(int error);
// The translated sentence that names `name` and the cause ("b.jpg already exists."); 0 or an error number
// without a sentence of its own gives the general one.
std::string FileErrorText(int error, const std::string& name);
// The message box text for a failed operation: `heading`, a blank line and the cause, naming `target`
// when it exists already or is no fit name, and `source` otherwise. The operation's own reason goes to the
// trace.
std::string FileFailureMessage(const std::string& heading, const CFileOperation& operation,
                               const std::string& source, const std::string& target);
