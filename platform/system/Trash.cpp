// The freedesktop trash: the home trash for files on its file system, else the trash in the top folder of the
// file's own file system. An info file is claimed first, so that two programs never pick the same name.
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/FileSystemDetail.h"
#include "platform/system/Unicode.h"

namespace platform {

using detail::Child;
using detail::Fail;
using detail::FolderOf;
using detail::NameOf;
using detail::RealPath;
using detail::RenameNoReplaceErrno;
using detail::StripTrailingSlashes;
using detail::WriteAll;

namespace {

// Makes a private folder (mode 0700) unless it exists; true when it is a real folder afterwards.
bool EnsurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail("make folder", path, errno);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Fail("make folder", path, errno);
    if (!S_ISDIR(st.st_mode))
        return Fail("make folder", path, ENOTDIR);
    return true;
}

// The device of the path, or of its nearest existing parent when it does not exist yet.
bool DeviceOfNearest(std::string path, dev_t* device) {
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        if (path == "/" || path.empty())
            return false;
        path = FolderOf(path);
    }
}

// The top folder of the mount that holds `folder` (a canonical path on `device`).
std::string TopFolder(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string up = FolderOf(folder);
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        folder = up;
    }
    return folder;
}

bool TrashInto(const std::string& trash, const std::string& source, const std::string& name,
               const std::string& infoPath) {
    const std::string files = Child(trash, "files");
    const std::string info = Child(trash, "info");
    if (!EnsurePrivateFolder(files) || !EnsurePrivateFolder(info))
        return false;

    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string content =
        "[Trash Info]\nPath=" + platform::PercentEncode(infoPath, "/") + "\nDeletionDate=" + std::string(date) + "\n";

    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string infoFile = Child(info, candidate + ".trashinfo");
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Fail("trash", infoFile, errno);
        }
        const std::string target = Child(files, candidate);
        if (PathExists(target)) {
            ::close(fd);
            ::unlink(infoFile.c_str());
            continue;
        }
        if (!WriteAll(fd, content.data(), content.size()) || ::close(fd) != 0) {
            const int error = errno;
            ::unlink(infoFile.c_str());
            return Fail("trash", infoFile, error);
        }
        const int error = RenameNoReplaceErrno(source, target);
        if (error == 0)
            return true;
        ::unlink(infoFile.c_str());
        if (error == EEXIST)
            continue;
        return Fail("trash", source, error);
    }
    return Fail("trash", source, EEXIST);
}

}  // namespace

bool MoveToTrash(const std::string& input) {
    std::string path = StripTrailingSlashes(input);
    if (path.empty())
        return Fail("trash", "(empty path)", ENOENT);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Fail("trash", path, errno);
    const std::string name = NameOf(path);
    if (path == "/" || name == "." || name == "..")
        return Fail("trash", path, EINVAL);

    const std::string parent = RealPath(FolderOf(path));
    if (parent.empty())
        return Fail("trash", path, errno);
    const std::string canonical = Child(parent, name);

    const std::string dataHome = XdgDataHome();
    dev_t homeDevice = 0;
    if (!dataHome.empty() && DeviceOfNearest(dataHome, &homeDevice) && homeDevice == st.st_dev) {
        const std::string trash = Child(dataHome, "Trash");
        if (!MakeFolders(dataHome) || !EnsurePrivateFolder(trash))
            return false;
        return TrashInto(trash, path, name, canonical);
    }

    // Another file system: a trash in its top folder, with the path relative to that folder.
    const std::string top = TopFolder(parent, st.st_dev);
    const std::string relative = top == "/" ? canonical.substr(1) : canonical.substr(top.size() + 1);
    const std::string uid = std::to_string(::getuid());
    const std::string shared = Child(top, ".Trash");
    struct stat sharedStatus {};
    if (::lstat(shared.c_str(), &sharedStatus) == 0 && S_ISDIR(sharedStatus.st_mode) &&
        (sharedStatus.st_mode & S_ISVTX)) {
        const std::string trash = Child(shared, uid);
        if (EnsurePrivateFolder(trash))
            return TrashInto(trash, path, name, relative);
    }
    const std::string own = Child(top, ".Trash-" + uid);
    if (!EnsurePrivateFolder(own))
        return false;
    struct stat ownStatus {};
    if (::lstat(own.c_str(), &ownStatus) != 0 || ownStatus.st_uid != ::getuid())
        return Fail("trash", own, EPERM);
    return TrashInto(own, path, name, relative);
}

}  // namespace platform
