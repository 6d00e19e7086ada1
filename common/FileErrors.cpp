// The causes of failed file operations as the user reads them.
#include "common/FileErrors.h"

#include "common/Text.h"
#include "services/ControlTextTable.h"
#include "services/FileOperation.h"
#include "services/Trace.h"

#include <cerrno>

// Turns a system error number into a sentence for the user in two steps: the number is reduced to
// a FileErrorKind, and the kind picks a text key with its English default. FileFailureMessage
// builds on both, using the kind to choose which file the sentence names and sending the
// operation's own error text to the trace.
FileErrorKind FileErrorKindOf(int error) {
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return FileErrorKind::Exists;
        case ENOENT:
            return FileErrorKind::NotFound;
        case ENOTDIR:
            return FileErrorKind::NotAFolder;
        case EACCES:
        case EPERM:
            return FileErrorKind::Denied;
        case ENOSPC:
        case EDQUOT:
            return FileErrorKind::DiskFull;
        case EROFS:
            return FileErrorKind::ReadOnlyDisk;
        case EINVAL:
        case EISDIR:
            return FileErrorKind::BadName;
        case ENAMETOOLONG:
            return FileErrorKind::NameTooLong;
        case EBUSY:
        case ETXTBSY:
            return FileErrorKind::InUse;
        default:
            return FileErrorKind::Other;
    }
}

std::string FileErrorText(int error, const std::string& name) {
    // By FileErrorKind; the English texts stand until the language file's are set.
    static const char* const texts[][2] = {
        {"FileError.Exists", "%s already exists."},
        {"FileError.NotFound", "%s was not found."},
        {"FileError.NotAFolder", "%s cannot be reached because a file stands where its folder should be."},
        {"FileError.Denied", "You do not have permission to change %s."},
        {"FileError.DiskFull", "The disk is full, so %s could not be written."},
        {"FileError.ReadOnly", "%s is on a disk that can only be read."},
        {"FileError.BadName", "%s is not a name a file or folder can have."},
        {"FileError.TooLong", "The name %s is too long."},
        {"FileError.InUse", "%s is in use by another program."},
        {"FileError.Other", "Something went wrong with %s."},
    };
    // The kind is used as the row index, so the rows must stay in the order of the enum's members;
    // a new kind needs its row at the same position.
    const auto& text = texts[static_cast<int>(FileErrorKindOf(error))];
    CControlTextTable* table = CControlTextTable::GetInstance(true);
    // The default is set before the lookup, so the key has a text even when no translation was
    // loaded.
    table->SetDefaultText(text[0], text[1]);
    return FormatString(table->GetText(text[0]), name);
}

std::string FileFailureMessage(const std::string& heading, const CFileOperation& operation,
                               const std::string& source, const std::string& target) {
    TraceText("file operation failed: " + operation.GetErrorText());
    const int error = operation.GetErrorCode();
    const FileErrorKind kind = FileErrorKindOf(error);
    // These three causes lie with the name being written to. For a copy of a.jpg to b.jpg, EEXIST
    // names b.jpg, while EACCES names a.jpg.
    const bool aboutTarget =
        kind == FileErrorKind::Exists || kind == FileErrorKind::BadName || kind == FileErrorKind::NameTooLong;
    // An operation without a target, passed as an empty string, names the source whatever the
    // cause.
    const std::string& name = aboutTarget && !target.empty() ? target : source;
    return heading + "\n\n" + FileErrorText(error, name);
}
