// Files, folders and shell operations on Linux: the common functions over the platform's file layer.
#include "common/Files.h"

#include <mutex>

#include "common/Paths.h"
#include "platform/system/FileSystem.h"
#include "services/FileOperation.h"

namespace {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000;

// Guards questionHandler, which may be set and read from different threads.
std::mutex questionMutex;
FileQuestionHandler questionHandler;

// Works on a copy of the handler taken under the lock and calls it after the lock is released. A
// message box can stay open for long, and a handler that itself called SetFileQuestionHandler
// would otherwise block on this non-recursive mutex.
FileAnswer Ask(FileQuestion question, CWnd* owner, const std::vector<std::string>& paths) {
    FileQuestionHandler handler;
    {
        std::lock_guard lock(questionMutex);
        handler = questionHandler;
    }
    if (handler)
        return handler(question, owner, paths);
    return question == FileQuestion::ConfirmTrash ? FileAnswer::Yes : FileAnswer::No;
}

FILETIME FromNanoseconds(std::int64_t ns) {
    // Floor division keeps times before 1970 on the right 100 ns step; times before 1601 become zero.
    std::int64_t ticks = ns / 100;
    // Integer division rounds toward zero: for -150 ns it gives -1 with remainder -50, and the
    // step down makes it -2.
    if (ns % 100 < 0)
        --ticks;
    if (ticks < -kFileTimeEpochOffset)
        return FILETIME{};
    return UInt64ToFileTime(static_cast<std::uint64_t>(ticks + kFileTimeEpochOffset));
}

std::int64_t ToNanoseconds(const FILETIME& time) {
    const std::uint64_t value = FileTimeToUInt64(time);
    // Nanoseconds since 1970 fit 64 bits only up to the year 2262; later times are held there.
    constexpr std::uint64_t kLatest = static_cast<std::uint64_t>(INT64_MAX / 100) + kFileTimeEpochOffset;
    const std::uint64_t clamped = value > kLatest ? kLatest : value;
    return (static_cast<std::int64_t>(clamped) - kFileTimeEpochOffset) * 100;
}

std::string LastComponent(const std::string& path) {
    std::string trimmed = path;
    // GetFileNamePart returns nothing for a path ending in '/', so "/a/b//" is cut to "/a/b" and
    // yields "b". The root keeps its slash and yields an empty name.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return GetFileNamePart(trimmed);
}

// Copies or moves each source into an existing folder under its own last name. A bad source or a
// failed transfer makes the result false but the loop goes on; Cancel ends it at once, and items
// already transferred stay where they are.
bool TransferAll(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner, bool move) {
    if (folder.empty() || !FolderExists(folder)) {
        platform::SetLastFileError("transfer: " + folder + ": not a folder");
        return false;
    }
    bool ok = true;
    bool replaceAll = false;
    for (const auto& source : paths) {
        const std::string name = LastComponent(source);
        // "." and ".." exist as paths but name no entry of their own; joined to the folder they
        // would point at the folder itself or its parent.
        if (!platform::PathExists(source) || name.empty() || name == "/" || name == "." || name == "..") {
            platform::SetLastFileError("transfer: " + source + ": no such file or folder");
            ok = false;
            continue;
        }
        const std::string target = JoinPath(folder, name);
        // The last test has the source in the folder's place: with source "/a/b" and folder
        // "/a/b/c" it is true, and a folder would be put inside itself. It must run before the
        // replace question, since the target may be the source itself.
        if (IsSamePath(source, target) || platform::IsSameEntry(source, target) ||
            IsInFolder(source, folder)) {
            platform::SetLastFileError("transfer: " + source + ": the target is the source or lies in it");
            ok = false;
            continue;
        }
        bool replace = false;
        if (platform::PathExists(target)) {
            // Stands as the answer when an earlier Yes to All has switched the questions off for
            // the rest of this call.
            FileAnswer answer = FileAnswer::Yes;
            if (!replaceAll)
                answer = Ask(FileQuestion::ConfirmReplace, owner, {target});
            if (answer == FileAnswer::Cancel)
                return false;
            // A declined file is skipped without counting as a failure, so the result can still be
            // true.
            if (answer == FileAnswer::No)
                continue;
            if (answer == FileAnswer::YesToAll)
                replaceAll = true;
            replace = true;
        }
        const bool done =
            move ? platform::MovePath(source, target, replace) : platform::CopyPath(source, target, replace);
        if (!done)
            ok = false;
    }
    return ok;
}

}  // namespace

bool FileExists(const std::string& path) {
    platform::PathStatus status;
    return !path.empty() && platform::GetPathStatus(path, &status) && status.isFile;
}

bool FolderExists(const std::string& path) {
    if (path.empty())
        return false;
    std::string folder = path;
    // Takes off one slash, so "/tmp/" is examined as "/tmp"; the root "/" stays whole.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    platform::PathStatus status;
    return platform::GetPathStatus(folder, &status) && status.isFolder;
}

// Linux has no system attribute, so the answer is the same for every path.
bool IsSystemFile(const std::string& path) {
    return false;
}

// Folders give -1 too, not only paths that cannot be examined.
std::int64_t GetFileLength(const std::string& path) {
    platform::PathStatus status;
    if (path.empty() || !platform::GetPathStatus(path, &status) || !status.isFile)
        return -1;
    return status.size;
}

std::int64_t GetFileLengthW(const std::u16string& path) {
    return GetFileLength(Utf16ToUtf8(path));
}

// Handy for sums, but 0 stands for both an empty file and a failure; use GetFileLength where the
// difference matters.
std::int64_t GetFileLength64(const std::string& path) {
    const std::int64_t length = GetFileLength(path);
    return length < 0 ? 0 : length;
}

// False also comes back for an empty path or one that cannot be examined, so it does not prove
// that the file can be written.
bool IsReadOnlyFile(const std::string& path) {
    platform::PathStatus status;
    return !path.empty() && platform::GetPathStatus(path, &status) && !status.writable;
}

bool SetFileWritable(const std::string& path, bool writable) {
    return !path.empty() && platform::SetPathWritable(path, writable);
}

// Linux has no hidden attribute (a leading dot hides a name); nothing needs changing.
bool SetFileHidden(const std::string& path, bool hidden) {
    return true;
}

// Goes straight to the platform layer, without the trash or a question.
bool RemoveFile(const std::string& path) {
    return platform::RemovePath(path);
}

bool RenameFileIfDifferent(const std::string& from, const std::string& to) {
    // Compares the texts exactly; two spellings of one path go on to the rename.
    if (from == to)
        return true;
    return platform::RenameNoReplace(from, to);
}

bool GetFileTimes(const std::string& path, FILETIME* created, FILETIME* accessed, FILETIME* written) {
    platform::PathTimes times;
    if (path.empty() || !platform::GetPathTimes(path, &times))
        return false;
    // The birth time is optional, unlike the other two, so it needs a test before it is read.
    if (created)
        *created = times.birth ? FromNanoseconds(*times.birth) : FILETIME{};
    if (accessed)
        *accessed = FromNanoseconds(times.access);
    if (written)
        *written = FromNanoseconds(times.modification);
    return true;
}

bool SetFileTimes(const std::string& path, const FILETIME* created, const FILETIME* accessed,
                  const FILETIME* written) {
    if (path.empty())
        return false;
    // These locals outlive the call below, which takes pointers to them; a null pointer there
    // stands for a time the caller did not give.
    std::int64_t access = 0;
    std::int64_t modification = 0;
    if (accessed)
        access = ToNanoseconds(*accessed);
    if (written)
        modification = ToNanoseconds(*written);
    return platform::SetPathTimes(path, accessed ? &access : nullptr, written ? &modification : nullptr);
}

bool CreateFolder(const std::string& path) {
    CFileOperation operation;
    return operation.MakeFolder(path);
}

// For "/a/b.jpg" and "old" the target is "/a/old/b.jpg". An existing target ends the call with
// false; no question is asked here.
bool TransferToSubfolder(const std::string& path, const std::string& subfolder) {
    if (!FileExists(path))
        return false;
    const std::string folder = JoinPath(GetFolderPart(path), subfolder);
    const std::string target = JoinPath(folder, GetFileNamePart(path));
    if (platform::PathExists(target))
        return false;
    CFileOperation operation;
    return operation.Transfer(path, folder);
}

// Appends to names without clearing it, and leaves it as it was when the pattern is empty or the
// folder cannot be listed.
void ListFilesInFolder(const std::string& folder, const std::string& pattern,
                       std::vector<std::string>& names) {
    std::vector<std::string> entries;
    // An empty folder means the current one: "." is listed, while JoinPath below returns the bare
    // name, which is relative to the same place.
    if (pattern.empty() || !platform::ListFolder(folder.empty() ? "." : folder, &entries))
        return;
    // "*.*" takes names without a dot as well, so it must not reach the pattern matcher.
    const bool everything = pattern == "*.*" || pattern == "*";
    for (const auto& name : entries) {
        if (!everything && !platform::MatchesFilePattern(pattern, name))
            continue;
        platform::PathStatus status;
        // Entries whose status cannot be read are left out along with folders.
        if (!platform::GetPathStatus(JoinPath(folder, name), &status) || status.isFolder)
            continue;
        names.push_back(name);
    }
}

// The text need not be a path, so its existence is not checked, unlike in ShellOpenItem.
bool OpenInShell(const std::string& text) {
    if (text.empty())
        return false;
    // A leading '-' would be read as an option of the opener.
    return platform::LaunchDetached({"xdg-open", text[0] == '-' ? "./" + text : text});
}

bool ShellOpenItem(const std::string& path) {
    if (path.empty() || !platform::PathExists(path))
        return false;
    return platform::LaunchDetached({"xdg-open", path[0] == '-' ? "./" + path : path});
}

bool ShellFileOperation(const std::string& path, const std::string& target, CWnd* owner, int operation) {
    if (path.empty())
        return false;
    return ShellFileListOperation({path}, target, owner, operation);
}

bool ShellFileListOperation(const std::vector<std::string>& paths, const std::string& target, CWnd* owner,
                            int operation) {
    if (paths.empty())
        return false;
    // Checked before anything is touched, so one empty path refuses the whole list instead of
    // leaving it half done.
    for (const auto& path : paths) {
        if (path.empty())
            return false;
    }
    switch (operation) {
        case FO_DELETE: {
            // One question covers the whole list. Yes and Yes to All both go on.
            const FileAnswer answer = Ask(FileQuestion::ConfirmTrash, owner, paths);
            if (answer == FileAnswer::No || answer == FileAnswer::Cancel)
                return false;
            bool ok = true;
            // An item that cannot be trashed does not keep the others from being tried; it only
            // makes the result false.
            for (const auto& path : paths) {
                if (!platform::MoveToTrash(path))
                    ok = false;
            }
            return ok;
        }
        case FO_COPY:
            return TransferAll(paths, target, owner, false);
        case FO_MOVE:
            return TransferAll(paths, target, owner, true);
        default:
            return false;
    }
}

bool DeleteToRecycleBin(const std::string& path, CWnd* owner) {
    // The target is empty because FO_DELETE does not read it.
    return ShellFileOperation(path, std::string(), owner, FO_DELETE);
}

bool DeleteFilesToRecycleBin(const std::vector<std::string>& paths, CWnd* owner) {
    return ShellFileListOperation(paths, std::string(), owner, FO_DELETE);
}

bool CopyFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner) {
    return ShellFileListOperation(paths, folder, owner, FO_COPY);
}

bool MoveFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner) {
    return ShellFileListOperation(paths, folder, owner, FO_MOVE);
}

// Replaces the handler for later questions; one already being asked keeps its own copy. An empty
// function brings back the default answers.
void SetFileQuestionHandler(FileQuestionHandler handler) {
    std::lock_guard lock(questionMutex);
    questionHandler = std::move(handler);
}
