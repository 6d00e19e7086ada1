// Files, folders and processes on Linux: the POSIX calls that the program's path and file functions stand on.
// Paths are UTF-8 with '/' separators. Functions that fail return false and leave a reason in
// LastFileError().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The reason of the last failure of a function of this header on this thread ("rename: File exists").
const std::string& LastFileError();
// The system's error number (errno) of that failure; 0 when it had none.
int LastFileErrorCode();
void SetLastFileError(const std::string& text, int code = 0);

// Program and user folders.
std::string ExecutablePath();  // the running program's file (/proc/self/exe); empty on failure
std::string HomeFolder();      // $HOME, else the password database; empty when unknown
std::string XdgDataHome();     // $XDG_DATA_HOME when absolute, else ~/.local/share
std::string XdgConfigHome();   // $XDG_CONFIG_HOME when absolute, else ~/.config
std::string XdgCacheHome();    // $XDG_CACHE_HOME when absolute, else ~/.cache
enum class UserFolder { Desktop, Documents, Pictures };
std::string UserFolderPath(UserFolder kind);  // from user-dirs.dirs, else the usual folder under $HOME

// Status of a path, following symbolic links.
struct PathStatus {
    bool isFile = false;
    bool isFolder = false;
    std::int64_t size = 0;
    // Some write bit is set and the system lets this process write, so a file marked read-only (no write
    // bits) reads as such even for the superuser.
    bool writable = false;
};
bool GetPathStatus(const std::string& path, PathStatus* status);
// True when something, even a dangling symbolic link, has this name.
bool PathExists(const std::string& path);
// True when both names exist and lead to the same entry (the same file, folder or link).
bool IsSameEntry(const std::string& a, const std::string& b);

// Times in nanoseconds since 1970-01-01 UTC. The birth time is empty where the file system keeps none.
struct PathTimes {
    std::optional<std::int64_t> birth;
    std::int64_t access = 0;
    std::int64_t modification = 0;
};
bool GetPathTimes(const std::string& path, PathTimes* times);
// Sets the access and modification times whose pointers are not null (the birth time cannot be set on Linux).
bool SetPathTimes(const std::string& path, const std::int64_t* access, const std::int64_t* modification);

bool SetPathWritable(const std::string& path, bool writable);
bool RemovePath(const std::string& path);  // a file or an empty folder
// Renames without ever replacing an existing file or folder.
bool RenameNoReplace(const std::string& from, const std::string& to);
// Makes the folder and every missing parent; true when it exists afterwards.
bool MakeFolders(const std::string& path);
// Copies a file's bytes, permissions and modification time; never replaces `to` unless `replace`. Writes
// through a temporary file.
bool CopyFile(const std::string& from, const std::string& to, bool replace);
// Copies a file, or a folder with everything in it (symbolic links inside stay links). Without `replace`
// nothing that exists is touched; with it files are replaced and folders merged. A folder is never copied
// into itself.
bool CopyPath(const std::string& from, const std::string& to, bool replace);
// Moves a file or folder: a rename on the same file system, else a copy then a delete. Without `replace`
// nothing that exists is touched; with it a file is replaced and a folder merged into an existing one. A
// folder is never moved into itself.
bool MovePath(const std::string& from, const std::string& to, bool replace);
// Moves a file or folder to the freedesktop trash (never deletes outright).
bool MoveToTrash(const std::string& path);
// Names of the entries of a folder in the order the system gives them, without "." and "..".
bool ListFolder(const std::string& folder, std::vector<std::string>* names);
// Shell wildcards (*, ?, [...]) against a file name, ignoring case.
bool MatchesFilePattern(const std::string& pattern, const std::string& name);

// Writes `bytes` through an AtomicFileWriter (AtomicFile.h): a failure at any step leaves the old file whole
// and no temporary file behind.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
bool ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes);

// Starts a program with an argument vector (no shell), without waiting for it. argv[0] is looked up on PATH.
bool LaunchDetached(const std::vector<std::string>& argv);
// Tests replace the launcher to see what would be started; an empty function restores the real one.
using ProcessLauncher = std::function<bool(const std::vector<std::string>& argv)>;
void SetProcessLauncher(ProcessLauncher launcher);

namespace testing {
// Makes the next atomic writes fail after `bytes` bytes have been written (-1 turns it off).
void FailAtomicWritesAfter(std::int64_t bytes);
// While set, ExecutablePath() returns this path, so a test can give the program a folder of its own; empty
// restores.
void SetExecutablePath(const std::string& path);
// While on, RenameNoReplace behaves as on a file system that refuses the no-replace flag and takes its
// fallback.
void SimulateNoReplaceUnsupported(bool on);
}  // namespace testing

}  // namespace platform
