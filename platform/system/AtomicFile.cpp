// Whole-file reads and atomic whole-file writes.
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local std::string lastError;
std::int64_t failAfterBytes = -1;

bool Fail(const std::string& what, const std::string& path, int error) {
    lastError = what + ": " + path + ": " + std::strerror(error);
    return false;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        std::size_t chunk = size - written;
        if (failAfterBytes >= 0) {
            const auto allowed = static_cast<std::size_t>(failAfterBytes) > written
                                     ? static_cast<std::size_t>(failAfterBytes) - written
                                     : 0;
            if (allowed == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, allowed);
        }
        const ssize_t n = ::write(fd, data + written, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

const std::string& LastFileError() { return lastError; }

void SetLastFileError(const std::string& text) { lastError = text; }

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty()) return Fail("write", "(empty path)", ENOENT);
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail("create temporary file", temp, errno);

    // Keep the permissions of the file being replaced; new files get the usual 0644 less the umask.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail("write", path, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail("close", path, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail("rename", path, error);
    }
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::int64_t maxBytes) {
    bytes->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail("open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno ? errno : EISDIR;
        ::close(fd);
        return Fail("read", path, error);
    }
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        ::close(fd);
        return Fail("read", path, EFBIG);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            bytes->clear();
            return Fail("read", path, error);
        }
        if (n == 0) break;
        bytes->append(buffer, static_cast<std::size_t>(n));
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
void FailAtomicWritesAfter(std::int64_t bytes) { failAfterBytes = bytes; }
}  // namespace testing

}  // namespace platform
