// Program and user folders, file status and times, renames that never replace, copies and moves.
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystemDetail.h"

namespace platform {

namespace {

std::mutex overrideMutex;
std::string executableOverride;
bool noReplaceUnsupported = false;

}  // namespace

namespace detail {

// Returns false in every case, so a caller can record the reason and return in one statement. The
// code comes in as an argument, so a caller that must clean up first saves errno and passes the
// saved value.
bool Fail(const std::string& what, const std::string& path, int error) {
    SetLastFileError(what + ": " + path + ": " + std::strerror(error), error);
    return false;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a". A trailing slash counts as a separator, so
// "/a/b/" gives "/a/b"; LiesInside strips such slashes first.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Child(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// write may take fewer bytes than asked: of 10 bytes it may take 4, and the next round offers the
// other 6 from offset 4. A call interrupted by a signal is repeated. After false, part of the data
// may already be in the file.
bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns 0 or an errno value and sets no error text. It tries three ways in turn: renameat2 with
// RENAME_NOREPLACE, then a hard link and unlink for anything but a folder, then a placeholder that
// is renamed over. It goes on to the next way only for errors that mean the present one is
// unavailable, so EEXIST and EXDEV come back to the caller; MovePath relies on seeing EXDEV.
int RenameNoReplaceErrno(const std::string& from, const std::string& to) {
    if (!noReplaceUnsupported) {
        if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        const int error = errno;
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
            return error;
    }
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return errno;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder) {
        // A hard link fails when the name is taken, so it can never replace anything.
        if (::link(from.c_str(), to.c_str()) == 0) {
            // The file has both names for a moment. If the old one cannot be removed, the new one
            // is taken away again, to leave just the original name.
            if (::unlink(from.c_str()) != 0) {
                const int error = errno;
                ::unlink(to.c_str());
                return error;
            }
            return 0;
        }
        const int error = errno;
        if (error != EPERM && error != ENOTSUP && error != EMLINK && error != ENOSYS)
            return error;
    }
    // No hard links here: claim the name with an empty entry of our own, then rename over that entry only.
    if (folder) {
        // mkdir and O_EXCL both fail when the name is taken, which keeps the no-replace rule. The
        // placeholder is of the same kind as the source because rename puts a folder only over an
        // empty folder and a file only over a non-folder.
        if (::mkdir(to.c_str(), 0700) != 0)
            return errno;
    } else {
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        if (folder) {
            ::rmdir(to.c_str());
        } else {
            ::unlink(to.c_str());
        }
        return error;
    }
    return 0;
}

}  // namespace detail

using detail::Child;
using detail::Environment;
using detail::Fail;
using detail::FolderOf;
using detail::NameOf;
using detail::RealPath;
using detail::RenameNoReplaceErrno;
using detail::StripTrailingSlashes;
using detail::WriteAll;

namespace {

// C++ division rounds toward zero, but tv_nsec must not be negative. For -1 ns the division gives
// 0 seconds and a rest of -1, which becomes 999999999 with seconds -1.
timespec ToTimespec(std::int64_t ns) {
    std::int64_t seconds = ns / 1000000000;
    std::int64_t rest = ns % 1000000000;
    if (rest < 0) {
        rest += 1000000000;
        --seconds;
    }
    timespec t{};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>(rest);
    return t;
}

std::int64_t ToNanoseconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return seconds * 1000000000 + nanoseconds;
}

// --- user folders ---

// The value of one line of user-dirs.dirs: "$HOME/..." or an absolute path in double quotes, backslash
// escapes allowed; anything else is ignored.
std::string UserDirValue(const std::string& line, const std::string& key, const std::string& home) {
    std::size_t i = line.find_first_not_of(" \t");
    // The key matches as a prefix here; the '=' demanded next rejects a longer key that starts the
    // same way.
    if (i == std::string::npos || line.compare(i, key.size(), key) != 0)
        return {};
    i += key.size();
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos || line[i] != '=')
        return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line[i] != '"')
        return {};
    std::string value;
    bool closed = false;
    for (++i; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            value += line[i];
        }
    }
    if (!closed)
        return {};
    if (value == "$HOME")
        return home;
    if (value.compare(0, 6, "$HOME/") == 0) {
        if (home.empty())
            return {};
        // substr(5) drops "$HOME" and keeps the slash: with home "/home/u", "$HOME/Pictures" gives
        // "/home/u/Pictures" and "$HOME/" gives "/home/u".
        return StripTrailingSlashes(home + value.substr(5));
    }
    if (!value.empty() && value[0] == '/')
        return StripTrailingSlashes(value);
    return {};
}

// --- copying and removing ---

// Copies the bytes, permissions and modification time of an open regular file into an atomic writer for `to`.
bool CopyInto(int in, const struct stat& st, const std::string& to, AtomicFileWriter& out) {
    if (!out.IsOpen())
        return false;
    static constexpr std::size_t kChunk = 1 << 20;
    std::string buffer(kChunk, '\0');
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail("read", to, errno);
        }
        if (n == 0)
            break;
        if (!out.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return false;
    }
    ::fchmod(out.Descriptor(), st.st_mode & 0777);
    // Keep the modification time, as a file manager does; the access time becomes now.
    const timespec times[2] = {{0, UTIME_NOW}, st.st_mtim};
    ::futimens(out.Descriptor(), times);
    // The times are set after the last write, which would otherwise move the modification time on.
    // A failure to set the mode or times does not fail the copy.
    return true;
}

// Declared ahead because it and CopyFolderContents call each other. Sends a folder, regular file
// or link to its own copier and refuses other kinds, such as pipes and devices, with ENOTSUP.
bool CopyEntry(const std::string& from, const std::string& to, bool replace, const struct stat& st);

// Merges into an existing folder when `replace` is set, else needs the name free. A symbolic link
// to a folder is refused as a target, because lstat does not follow it. One failed entry does not
// stop the rest, but the result is then false.
bool CopyFolderContents(const std::string& from, const std::string& to, bool replace, const struct stat& st) {
    struct stat existing {};
    bool made = false;
    if (::lstat(to.c_str(), &existing) == 0) {
        if (!replace)
            return Fail("copy", to, EEXIST);
        if (!S_ISDIR(existing.st_mode))
            return Fail("copy", to, ENOTDIR);
    } else {
        // Owner-writable while it fills, so that a read-only source folder can be copied; its mode comes
        // last.
        if (::mkdir(to.c_str(), 0700) != 0)
            return Fail("make folder", to, errno);
        made = true;
    }
    std::vector<std::string> names;
    if (!ListFolder(from, &names))
        return false;
    bool ok = true;
    for (const auto& name : names) {
        const std::string source = Child(from, name);
        struct stat child {};
        if (::lstat(source.c_str(), &child) != 0) {
            ok = Fail("copy", source, errno);
            continue;
        }
        if (!CopyEntry(source, Child(to, name), replace, child))
            ok = false;
    }
    // Only a folder made here takes the source's mode and times; an existing one keeps its mode.
    // The times come last because each entry added changes the folder's modification time.
    if (made) {
        ::chmod(to.c_str(), st.st_mode & 07777);
        const timespec times[2] = {{0, UTIME_NOW}, st.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    }
    return ok;
}

// Copies the link's text without checking or adjusting it, so a relative link may point elsewhere
// from its new place.
bool CopyLink(const std::string& from, const std::string& to, bool replace) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0)
        return Fail("read link", from, errno);
    target.resize(static_cast<std::size_t>(n));
    if (!replace) {
        if (::symlink(target.c_str(), to.c_str()) != 0)
            return Fail("make link", to, errno);
        return true;
    }
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return Fail("copy", to, EISDIR);
    // symlink cannot replace a name, so the link is made under a temporary name beside the target
    // and renamed over it. A temporary name already in use moves on to the next number, up to 99.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp =
            Child(FolderOf(to), ".link-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        if (::symlink(target.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return Fail("make link", to, errno);
        }
        if (::rename(temp.c_str(), to.c_str()) != 0) {
            const int error = errno;
            ::unlink(temp.c_str());
            return Fail("rename", to, error);
        }
        return true;
    }
    return Fail("make link", to, EEXIST);
}

// `st` describes `from` (followed or not, as the caller decided).
bool CopyEntry(const std::string& from, const std::string& to, bool replace, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return CopyFolderContents(from, to, replace, st);
    if (S_ISREG(st.st_mode))
        return CopyFile(from, to, replace);
    if (S_ISLNK(st.st_mode))
        return CopyLink(from, to, replace);
    return Fail("copy", from, ENOTSUP);
}

// Removes a file, link or folder with everything in it. Used only for the source of a finished move.
bool RemoveTree(const std::string& path) {
    struct stat st {};
    // lstat, so a symbolic link is removed itself and what it points to is left alone.
    if (::lstat(path.c_str(), &st) != 0)
        return Fail("remove", path, errno);
    if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> names;
        if (!ListFolder(path, &names))
            return false;
        bool ok = true;
        for (const auto& name : names) {
            if (!RemoveTree(Child(path, name)))
                ok = false;
        }
        if (!ok)
            return false;
        if (::rmdir(path.c_str()) != 0)
            return Fail("remove", path, errno);
        return true;
    }
    if (::unlink(path.c_str()) != 0)
        return Fail("remove", path, errno);
    return true;
}

// A move across file systems: a copy under a private folder beside the target, a rename into place, then the
// removal of the source. The source stays whole until the copy is complete.
bool MoveAcross(const std::string& from, const std::string& to, bool replace, const struct stat& st) {
    // Beside the target, so that the final rename can stay within one file system. mkdtemp fills
    // in the X's in place, and the staged copy already has the target's name.
    std::string hold = Child(FolderOf(to), ".move-XXXXXX");
    if (!::mkdtemp(hold.data()))
        return Fail("make folder", hold, errno);
    const std::string staged = Child(hold, NameOf(to));
    bool ok = CopyEntry(from, staged, false, st);
    if (ok) {
        const int error = replace ? (::rename(staged.c_str(), to.c_str()) == 0 ? 0 : errno)
                                  : RenameNoReplaceErrno(staged, to);
        if (error != 0)
            ok = Fail("rename", to, error);
    }
    if (!ok) {
        // RemoveTree may record an error of its own, so the first reason is put aside and set
        // again afterwards.
        const std::string reason = LastFileError();
        const int code = LastFileErrorCode();
        RemoveTree(hold);
        SetLastFileError(reason, code);
        return false;
    }
    ::rmdir(hold.c_str());
    // The target is complete by now. A failure here returns false with both the target and what is
    // left of the source on disk.
    return RemoveTree(from);
}

// True when `to` names `from` itself or a place inside it, after symbolic links in both are resolved.
bool LiesInside(const std::string& from, const std::string& to) {
    const std::string source = RealPath(from);
    const std::string trimmed = StripTrailingSlashes(to);
    // Only the parent of `to` is resolved, because `to` itself need not exist yet.
    const std::string parent = RealPath(FolderOf(trimmed));
    if (source.empty() || parent.empty())
        return false;
    const std::string target = Child(parent, NameOf(trimmed));
    // The slash ends the prefix at a whole name: for source "/a/b" the prefix is "/a/b/", so
    // "/a/b/c" lies inside and "/a/bc" does not.
    return target == source || target.compare(0, source.size() + 1, Child(source, "")) == 0;
}

}  // namespace

// --- program and user folders ---

std::string ExecutablePath() {
    {
        std::lock_guard lock(overrideMutex);
        if (!executableOverride.empty())
            return executableOverride;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // Holds the strings that `entry` points to, so the path must be copied out before the function
    // returns. getpwuid_r also returns 0 when there is no such user, and then `found` is null.
    std::string buffer(16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

// A relative value counts as unset, and so does an empty one. The result is empty only when no
// home folder is known either. XdgConfigHome and XdgCacheHome work the same way.
std::string XdgDataHome() {
    const std::string value = Environment("XDG_DATA_HOME");
    if (!value.empty() && value[0] == '/')
        return StripTrailingSlashes(value);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : Child(home, ".local/share");
}

std::string XdgConfigHome() {
    const std::string value = Environment("XDG_CONFIG_HOME");
    if (!value.empty() && value[0] == '/')
        return StripTrailingSlashes(value);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : Child(home, ".config");
}

std::string XdgCacheHome() {
    const std::string value = Environment("XDG_CACHE_HOME");
    if (!value.empty() && value[0] == '/')
        return StripTrailingSlashes(value);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : Child(home, ".cache");
}

// Starts from the desktop's key and name, so a kind other than Documents or Pictures gets those. A
// usable line in user-dirs.dirs comes first, then the fallback name under the home folder; whether
// the folder exists is not checked.
std::string UserFolderPath(UserFolder kind) {
    const char* key = "XDG_DESKTOP_DIR";
    const char* fallback = "Desktop";
    if (kind == UserFolder::Documents) {
        key = "XDG_DOCUMENTS_DIR";
        fallback = "Documents";
    } else if (kind == UserFolder::Pictures) {
        key = "XDG_PICTURES_DIR";
        fallback = "Pictures";
    }
    const std::string home = HomeFolder();
    const std::string config = XdgConfigHome();
    std::string bytes;
    if (!config.empty() && ReadWholeFile(Child(config, "user-dirs.dirs"), &bytes, 1 << 20)) {
        std::string found;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            const std::string value = UserDirValue(bytes.substr(start, end - start), key, home);
            if (!value.empty())
                found = value;  // the last line for a key wins, as in a shell
            start = end + 1;
        }
        if (!found.empty())
            return found;
    }
    return home.empty() ? std::string() : Child(home, fallback);
}

// --- status and times ---

bool GetPathStatus(const std::string& path, PathStatus* status) {
    *status = PathStatus{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail("stat", path, errno);
    status->isFile = S_ISREG(st.st_mode);
    status->isFolder = S_ISDIR(st.st_mode);
    status->size = static_cast<std::int64_t>(st.st_size);
    // The mode bits are asked as well because access checks let root write a file with no write
    // bit set; such a file counts as read-only here.
    status->writable = (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    return true;
}

// Does not follow symbolic links, so a link whose target is gone still counts. CopyFile and
// MovePath use it to refuse a name that is taken.
bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Compares device and inode, so two hard links to one file are the same entry, while a symbolic
// link and the file it points to are not.
bool IsSameEntry(const std::string& a, const std::string& b) {
    struct stat x {};
    struct stat y {};
    return !a.empty() && !b.empty() && ::lstat(a.c_str(), &x) == 0 && ::lstat(b.c_str(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool GetPathTimes(const std::string& path, PathTimes* times) {
    *times = PathTimes{};
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_ATIME | STATX_MTIME | STATX_BTIME,
                &sx) == 0) {
        times->access = ToNanoseconds(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
        times->modification = ToNanoseconds(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        // Not every file system records a birth time. Without the mask bit the field keeps its
        // default, as it does in the fallback below, since struct stat has none.
        if (sx.stx_mask & STATX_BTIME)
            times->birth = ToNanoseconds(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
        return true;
    }
    if (errno != ENOSYS)
        return Fail("stat", path, errno);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail("stat", path, errno);
    times->access = ToNanoseconds(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    times->modification = ToNanoseconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}

bool SetPathTimes(const std::string& path, const std::int64_t* access, const std::int64_t* modification) {
    // UTIME_OMIT leaves a time alone, so a null pointer means no change. ToTimespec yields 0 to
    // 999999999 nanoseconds and so cannot produce that special value by accident.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (access)
        times[0] = ToTimespec(*access);
    if (modification)
        times[1] = ToTimespec(*modification);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        return Fail("set times", path, errno);
    return true;
}

bool SetPathWritable(const std::string& path, bool writable) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail("stat", path, errno);
    // Not a round trip: 0664 made read-only is 0444, and made writable again is 0644, as only the
    // owner gets write access back.
    const mode_t mode = writable ? ((st.st_mode & 07777) | S_IRUSR | S_IWUSR) : (st.st_mode & 07777 & ~0222);
    if (::chmod(path.c_str(), mode) != 0)
        return Fail("chmod", path, errno);
    return true;
}

// --- changing the file system ---

bool RemovePath(const std::string& path) {
    if (path.empty())
        return Fail("remove", "(empty path)", ENOENT);
    if (::remove(path.c_str()) != 0)
        return Fail("remove", path, errno);
    return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty())
        return Fail("rename", "(empty path)", ENOENT);
    const int error = RenameNoReplaceErrno(from, to);
    if (error != 0)
        return Fail("rename", from + " -> " + to, error);
    return true;
}

bool MakeFolders(const std::string& path) {
    if (path.empty())
        return Fail("make folder", "(empty path)", ENOENT);
    int error = 0;
    // The search starts at 1 to skip the root slash: "/a/b/c" tries "/a" and "/a/b" here, then the
    // whole path below. Errors are only noted on the way; the stat at the end decides the result.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            error = errno;
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        error = errno;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    return Fail("make folder", path, error ? error : ENOTDIR);
}

bool CopyFile(const std::string& from, const std::string& to, bool replace) {
    if (from.empty() || to.empty())
        return Fail("copy", "(empty path)", ENOENT);
    if (!replace && PathExists(to))
        return Fail("copy", to, EEXIST);
    // Non-blocking so that a named pipe given as the source is refused instead of waited on.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return Fail("open", from, errno);
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int error = errno;
        ::close(in);
        return Fail("copy", from, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(in);
        return Fail("copy", from, S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP);
    }
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0) {
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
            ::close(in);
            return Fail("copy onto itself", to, EINVAL);
        }
        if (S_ISDIR(existing.st_mode)) {
            ::close(in);
            return Fail("copy", to, EISDIR);
        }
    }
    AtomicFileWriter out(to);
    const bool copied = CopyInto(in, st, to, out);
    ::close(in);
    // keepPermissions is off because CopyInto has given the file the source's permissions. After a
    // failed copy Commit is not reached and the writer's destructor drops the file.
    return copied && out.Commit({.replace = replace, .keepPermissions = false});
}

bool CopyPath(const std::string& from, const std::string& to, bool replace) {
    if (from.empty() || to.empty())
        return Fail("copy", "(empty path)", ENOENT);
    struct stat st {};
    // stat follows a link given as the source, so what it points to is copied; links found inside
    // a folder are copied as links, since CopyFolderContents uses lstat.
    if (::stat(from.c_str(), &st) != 0)
        return Fail("copy", from, errno);
    if (S_ISDIR(st.st_mode) && LiesInside(from, to))
        return Fail("copy into itself", to, EINVAL);
    return CopyEntry(from, to, replace, st);
}

bool MovePath(const std::string& from, const std::string& to, bool replace) {
    if (from.empty() || to.empty())
        return Fail("move", "(empty path)", ENOENT);
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return Fail("move", from, errno);
    if (S_ISDIR(st.st_mode) && LiesInside(from, to))
        return Fail("move into itself", to, EINVAL);
    if (!replace) {
        const int error = RenameNoReplaceErrno(from, to);
        if (error == 0)
            return true;
        if (error != EXDEV)
            return Fail("move", from + " -> " + to, error);
        // An early check that avoids a long copy for nothing; MoveAcross ends in a rename that
        // refuses a taken name anyway.
        if (PathExists(to))
            return Fail("move", to, EEXIST);
        return MoveAcross(from, to, false, st);
    }
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        // rename does nothing and reports success when both names are hard links to one file,
        // which would leave the source in place.
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino)
            return Fail("move onto itself", to, EINVAL);
        const bool folders = S_ISDIR(st.st_mode) && S_ISDIR(existing.st_mode);
        // rename cannot put a folder over one with entries, so the two are merged: each entry
        // moves on its own, with replacing, and the source folder goes only once all have moved.
        // After a failure the entries already moved stay at the target.
        if (folders) {
            std::vector<std::string> names;
            if (!ListFolder(from, &names))
                return false;
            bool ok = true;
            for (const auto& name : names) {
                if (!MovePath(Child(from, name), Child(to, name), true))
                    ok = false;
            }
            if (!ok)
                return false;
            if (::rmdir(from.c_str()) != 0)
                return Fail("remove", from, errno);
            return true;
        }
        if (S_ISDIR(st.st_mode) != S_ISDIR(existing.st_mode)) {
            return Fail("move", to, S_ISDIR(existing.st_mode) ? EISDIR : ENOTDIR);
        }
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return Fail("move", from + " -> " + to, errno);
    return MoveAcross(from, to, true, st);
}

// Names come in the order readdir gives, unsorted. The list is complete before the function
// returns, so RemoveTree and MovePath can change the folder while going through it.
bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
    names->clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return Fail("list", folder, errno);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names->push_back(name);
    }
    ::closedir(dir);
    return true;
}

// The whole name must match, whatever the case of its letters: "*.jpg" takes "A.JPG", and also
// ".a.jpg", because a leading dot gets no special treatment.
bool MatchesFilePattern(const std::string& pattern, const std::string& name) {
    return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

namespace testing {

void SetExecutablePath(const std::string& path) {
    std::lock_guard lock(overrideMutex);
    // An empty path brings back the /proc/self/exe lookup, as ExecutablePath uses the override
    // only when it is not empty.
    executableOverride = path;
}

void SimulateNoReplaceUnsupported(bool on) {
    // Makes RenameNoReplaceErrno skip renameat2 and go straight to its fallbacks.
    noReplaceUnsupported = on;
}

}  // namespace testing

}  // namespace platform
