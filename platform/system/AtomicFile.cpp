// Whole-file reads and atomic whole-file writes.
#include "platform/system/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system/FileSystem.h"
#include "platform/system/FileSystemDetail.h"

namespace platform {

namespace {

// Saves a file so that its path shows the old content until the complete new content takes its
// place. AtomicFileWriter collects the bytes in a temporary file in the target's folder, unnamed
// where the system allows it and hidden under a marked name otherwise; an empty tempPath means
// unnamed. Commit syncs that file and then gives it the target's name, while destroying the writer
// without a commit drops it. Each writer first sweeps up old temporaries, telling live ones by age
// and lock. Failures are kept per thread for LastFileError, and ReadWholeFile reports through the
// same channel.
constexpr std::string_view kTemporaryMark = ".orvenly-save-";
// RandomSuffix and IsAtomicTemporaryName share this length. After a change to it or to the mark,
// leftovers with the former names would no longer be recognised and removed.
constexpr std::size_t kSuffixLength = 6;
// Keeps our name within NAME_MAX however long the target's name is.
constexpr std::size_t kMaxNamePart = 200;
constexpr std::int64_t kStaleSeconds = 10 * 60;

// Kept per thread, so a failure in one thread does not overwrite the message another is about to
// read. A success does not clear it.
thread_local std::string lastError;
thread_local int lastErrorCode = 0;
// A negative value means no limit. This and the two flags below are set by the testing functions
// and hold for the whole process.
std::int64_t failAfterBytes = -1;
bool unnamedUnsupported = false;
bool linkRefused = false;

// Returns false so that callers can fail and report in one statement. The error comes in as a
// value because cleanup calls may change errno, so callers save it before they clean up.
bool Fail(const std::string& what, const std::string& path, int error) {
    lastError = what + ": " + path + ": " + std::strerror(error);
    lastErrorCode = error;
    return false;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "docs/a.txt" gives "docs", so the result is not empty
// and can be opened as a folder.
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

bool IsSuffixCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "<folder>/.<name>.orvenly-save-<suffix>".
std::string TemporaryPath(const std::string& path, std::string_view suffix) {
    // The longest name is 1 + 200 + 14 + 6 = 221 bytes, below the usual limit of 255.
    std::string name = NameOf(path).substr(0, kMaxNamePart);
    std::string folder = FolderOf(path);
    if (folder.back() != '/')
        folder.push_back('/');
    return folder + "." + name + std::string(kTemporaryMark) + std::string(suffix);
}

std::string RandomSuffix() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kSuffixLength] = {};
    // Without enough random bytes, the clock and the process id seed a simple generator. A
    // repeated name does no harm, since CreateNamedTemporary refuses existing files and tries
    // again.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(::getpid());
        for (unsigned char& b : bytes) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            b = static_cast<unsigned char>(seed >> 33);
        }
    }
    std::string suffix;
    // The size less one leaves out the terminating zero, so there are 62 choices: byte 200 gives
    // index 14, the letter 'O'.
    for (const unsigned char b : bytes)
        suffix.push_back(kAlphabet[b % (sizeof kAlphabet - 1)]);
    return suffix;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. total runs on
// across calls, which lets the test limit span several writes.
bool WriteAll(int fd, const char* data, std::size_t size, std::int64_t* total) {
    std::size_t written = 0;
    while (written < size) {
        std::size_t chunk = size - written;
        if (failAfterBytes >= 0) {
            // With a limit of 10 and 25 bytes to write, the first 10 go out and the next round
            // fails with ENOSPC, just as on a disk that fills up midway.
            const std::int64_t allowed = std::max<std::int64_t>(failAfterBytes - *total, 0);
            if (allowed == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, static_cast<std::size_t>(allowed));
        }
        const ssize_t n = ::write(fd, data + written, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
        *total += n;
    }
    return true;
}

// A new name is durable only once its folder is synced too. This is best effort: the file is
// already in place, so a failure here is not reported.
void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A new named file of ours; the kernel applies the umask, as it does to a new target.
int CreateNamedTemporary(const std::string& path, std::string* temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = TemporaryPath(path, RandomSuffix());
        // O_EXCL makes creation fail if the name exists, even as a symbolic link, so no other file
        // is opened by mistake. EEXIST leads to a new name; other errors go back to the caller in
        // errno.
        const int fd = ::open(temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

const std::string& LastFileError() {
    return lastError;
}

int LastFileErrorCode() {
    return lastErrorCode;
}

void SetLastFileError(const std::string& text, int code) {
    lastError = text;
    lastErrorCode = code;
}

// A constructor cannot return an error, so a failure leaves the writer without a descriptor, and
// Write and Commit then return false.
AtomicFileWriter::AtomicFileWriter(const std::string& target) : path(target) {
    if (path.empty()) {
        Fail("write", "(empty path)", ENOENT);
        return;
    }
    // The temporary has to be in the target's folder, because neither rename nor a hard link works
    // across file systems.
    const std::string folder = FolderOf(path);
    RemoveStaleTemporaries(folder);
    // A file opened with O_TMPFILE has no name, so the kernel frees it if the process dies before
    // the commit.
    if (!unnamedUnsupported)
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Every failure comes here, a missing folder too; the named attempt then fails as well and
    // supplies the error that is reported.
    if (fd < 0) {
        // Refused by the file system (or the kernel): a named file of ours in the same folder.
        std::string temp;
        fd = CreateNamedTemporary(path, &temp);
        if (fd < 0) {
            Fail("write", path, errno);
            return;
        }
        tempPath = std::move(temp);
    }
    // The lock tells RemoveStaleTemporaries in other processes that this file is alive.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

// One failed write spoils the writer for good. Later writes are refused and Commit discards, so
// content with a gap does not reach the target.
bool AtomicFileWriter::Write(std::string_view bytes) {
    if (fd < 0 || failed)
        return false;
    if (!WriteAll(fd, bytes.data(), bytes.size(), &written)) {
        failed = true;
        return Fail("write", path, errno);
    }
    return true;
}

// An unnamed file vanishes when it is closed; a named one must be unlinked as well. Setting fd to
// -1 makes a second call, such as the destructor's, do nothing.
void AtomicFileWriter::Discard() {
    if (fd < 0)
        return;
    if (!tempPath.empty())
        ::unlink(tempPath.c_str());
    ::close(fd);
    fd = -1;
    tempPath.clear();
}

// Gives the unnamed file the name `name`; 0 or the reason. linkat never replaces an existing name.
int AtomicFileWriter::LinkAs(const std::string& name) {
    // Any error other than EEXIST sends Commit on to CopyToNamed.
    if (linkRefused)
        return ENOENT;
    // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; /proc/self/fd serves everyone else.
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    // The entry in /proc is a symbolic link, and AT_SYMLINK_FOLLOW makes linkat link the open file
    // behind it instead of the entry itself.
    return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Where the unnamed file cannot be linked (no /proc, no capability): its bytes go to a named file of ours.
bool AtomicFileWriter::CopyToNamed() {
    std::string temp;
    const int named = CreateNamedTemporary(path, &temp);
    if (named < 0)
        return Fail("write", path, errno);
    ::flock(named, LOCK_EX | LOCK_NB);
    struct stat st {};
    // Commit has already set the permissions on the unnamed file, so they are carried over to the
    // copy.
    bool copied = ::fstat(fd, &st) == 0 && ::fchmod(named, st.st_mode & 07777) == 0;
    char buffer[65536];
    std::int64_t copiedBytes = 0;
    // pread takes its own offset, which matters because the descriptor's position is at the end
    // after the writes.
    for (off_t offset = 0; copied;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A result of 0 is the end of the data. The copy needs its own fsync here, since the
            // one in Commit covered the unnamed file.
            copied = n == 0 && ::fsync(named) == 0;
            break;
        }
        copied = WriteAll(named, buffer, static_cast<std::size_t>(n), &copiedBytes);
        offset += n;
    }
    if (!copied) {
        const int error = errno;
        ::unlink(temp.c_str());
        ::close(named);
        return Fail("write", path, error);
    }
    ::close(fd);
    // From here on the writer is in named mode, and Commit can rename the copy like any other
    // temporary.
    fd = named;
    tempPath = std::move(temp);
    return true;
}

bool AtomicFileWriter::Commit(const AtomicCommitOptions& options) {
    if (fd < 0)
        return false;
    if (failed) {
        Discard();
        return false;
    }
    // A save keeps the replaced file's permissions; a new file has the usual ones already.
    struct stat old {};
    // A target that does not exist makes stat fail, and the file keeps the mode it was created
    // with.
    const bool keep = options.replace && options.keepPermissions && ::stat(path.c_str(), &old) == 0;
    // The sync must come before the new name, or a crash could leave the target's name on content
    // that is not on the disk yet.
    if ((keep && ::fchmod(fd, old.st_mode & 07777) != 0) || ::fsync(fd) != 0) {
        const int error = errno;
        Discard();
        return Fail("write", path, error);
    }
    bool named = false;  // the file has the target's name already
    if (tempPath.empty()) {
        // Without replacing, the link itself gives the target's name, only if it is free.
        int error = options.replace ? EEXIST : LinkAs(path);
        // True only when not replacing and the link worked; the rename below is then skipped.
        named = error == 0;
        // linkat cannot overwrite, so replacing takes two steps: link under a temporary name, then
        // rename over the target. The error starts as EEXIST just to enter the loop, and a taken
        // name leads to another try.
        for (int attempt = 0; options.replace && error == EEXIST && attempt < 100; ++attempt) {
            const std::string name = TemporaryPath(path, RandomSuffix());
            error = LinkAs(name);
            if (error == 0)
                tempPath = name;
        }
        // Without replacing, a taken name is the final answer, and copying the bytes would not
        // help.
        if (error == EEXIST && !options.replace) {
            Discard();
            return Fail("write", path, EEXIST);
        }
        if (error != 0 && !CopyToNamed()) {
            Discard();
            return false;
        }
    }
    if (!named) {
        // rename swaps the target in one step, so a reader opening the path gets the old file or
        // the new one.
        const int error = options.replace ? (::rename(tempPath.c_str(), path.c_str()) == 0 ? 0 : errno)
                                          : detail::RenameNoReplaceErrno(tempPath, path);
        if (error != 0) {
            Discard();
            return Fail("rename", path, error);
        }
    }
    // The temporary name is gone now. Clearing it and fd keeps the destructor from unlinking or
    // closing anything.
    tempPath.clear();
    ::close(fd);
    fd = -1;
    SyncFolder(FolderOf(path));
    return true;
}

bool IsAtomicTemporaryName(std::string_view name) {
    // The shortest match has 1 + 14 + 6 + 1 = 22 characters: the dot, the mark, the suffix and at
    // least one character of the target's name, as in ".a.orvenly-save-Ab3dE9".
    if (name.size() < 1 + kTemporaryMark.size() + kSuffixLength + 1 || name.front() != '.')
        return false;
    const std::string_view suffix = name.substr(name.size() - kSuffixLength);
    if (!std::all_of(suffix.begin(), suffix.end(), IsSuffixCharacter))
        return false;
    return name.substr(name.size() - kSuffixLength - kTemporaryMark.size(), kTemporaryMark.size()) ==
           kTemporaryMark;
}

int RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsAtomicTemporaryName(entry->d_name))
            continue;
        const std::string file = (folder.back() == '/' ? folder : folder + "/") + entry->d_name;
        // O_NOFOLLOW refuses symbolic links, and O_NONBLOCK keeps a named pipe with a matching
        // name from blocking the sweep.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The checks run on the open descriptor, and the lock is tried last. A writer that is
        // still at work holds it, so its file stays however old it is.
        struct stat st {};
        // Only plain files of ours, unchanged for a while, that no writer holds.
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                           now.tv_sec - st.st_mtim.tv_sec >= kStaleSeconds &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(file.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

// By default SIGXFSZ ends the process when a write passes the file size limit. Once it is ignored,
// the write fails with EFBIG and takes the normal error path. The setting holds for the whole
// process.
void IgnoreFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    AtomicFileWriter writer(path);
    // The first step that fails ends the chain, and the writer's destructor then removes the
    // temporary.
    return writer.IsOpen() && writer.Write(bytes) && writer.Commit();
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes) {
    bytes->clear();
    // Non-blocking, so that a named pipe in a file's place is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail("open", path, errno);
    struct stat st {};
    const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
    // Checking the open descriptor and not the path ensures that the file tested is the file read.
    if (statError != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail("read", path, statError ? statError : S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    // Refuses a large file before reading it. A size equal to maxBytes is accepted, and a negative
    // maxBytes means no limit.
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        ::close(fd);
        return Fail("read", path, EFBIG);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            bytes->clear();
            return Fail("read", path, error);
        }
        if (n == 0)
            break;
        bytes->append(buffer, static_cast<std::size_t>(n));
        // Checked again while reading, because a file can grow after fstat or report a smaller
        // size than it delivers. The partial content is cleared, so a failure leaves bytes empty.
        if (maxBytes >= 0 && static_cast<std::int64_t>(bytes->size()) > maxBytes) {
            ::close(fd);
            bytes->clear();
            return Fail("read", path, EFBIG);
        }
    }
    ::close(fd);
    return true;
}

namespace testing {
// The limit applies to each writer's own count, and a negative value lifts it.
void FailAtomicWritesAfter(std::int64_t bytes) {
    failAfterBytes = bytes;
}
// Makes the constructor go straight to a named temporary.
void SimulateUnnamedTemporariesUnsupported(bool on) {
    unnamedUnsupported = on;
}
// Makes LinkAs fail, so that a commit of an unnamed file goes through CopyToNamed.
void SimulateUnnamedLinkRefused(bool on) {
    linkRefused = on;
}
}  // namespace testing

}  // namespace platform
