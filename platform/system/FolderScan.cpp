// Folder entries and mounted volumes on Linux.
#include "platform/system/FolderScan.h"

#include "platform/system/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <sstream>

namespace platform {

namespace {

// Guards mountInfoPath, which SetMountInfoPath writes and ListUserVolumes copies, possibly on
// different threads.
std::mutex mountInfoMutex;
std::string mountInfoPath;

// 4,194,304 bytes, passed to ReadWholeFile as its limit.
constexpr std::int64_t kMaxMountInfoBytes = 4 * 1024 * 1024;

// Adds a slash only where one is missing: "/" and "usb" give "/usb", "/media" and "usb" give
// "/media/usb". An empty folder leaves the name relative.
std::string JoinName(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// stat follows symbolic links, so a link to a folder counts as a folder, while a dangling link or
// an unreachable path gives false.
bool IsFolderPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Mount points write space, tab, newline and backslash as \ooo.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs a backslash and three octal digits within the text; anything shorter is
        // copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7' &&
            text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
            // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a space.
            out +=
                static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            // Skips the three digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// True only strictly below the folder: "/media/usb" is inside "/media", but "/media" itself and
// "/media2" are not, because the character after the prefix must be a slash.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Exact match on the type name. A type missing from the list counts as local, so UserVolumesOf
// shows it only under /media, /run/media or /mnt.
bool IsNetworkType(const std::string& type) {
    static const char* const kTypes[] = {"nfs",   "nfs4",        "cifs", "smb3", "smbfs", "fuse.sshfs",
                                         "davfs", "fuse.davfs2", "9p",   "afs",  "ncpfs", "fuse.rclone"};
    for (const char* t : kTypes) {
        if (type == t)
            return true;
    }
    return false;
}

// UserVolumesOf drops these types wherever they are mounted, so even a tmpfs under /mnt stays
// hidden.
bool IsPseudoType(const std::string& type) {
    static const char* const kTypes[] = {
        "proc",    "sysfs",     "devtmpfs",        "devpts",      "tmpfs",    "cgroup",   "cgroup2",
        "pstore",  "bpf",       "securityfs",      "debugfs",     "tracefs",  "configfs", "fusectl",
        "mqueue",  "hugetlbfs", "autofs",          "binfmt_misc", "efivarfs", "ramfs",    "nsfs",
        "overlay", "squashfs",  "fuse.gvfsd-fuse", "fuse.portal"};
    for (const char* t : kTypes) {
        if (type == t)
            return true;
    }
    return false;
}

}  // namespace

bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>* entries) {
    // Cleared before the folder is opened, so a failed call leaves an empty list and not the
    // previous folder's entries.
    entries->clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        SetLastFileError("opendir: " + folder);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry item;
        item.name = name;
        // The type in the directory entry saves a stat per name. Only links, whose target matters,
        // and file systems that report no type need the extra call.
        if (entry->d_type == DT_DIR)
            item.isFolder = true;
        else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            item.isFolder = IsFolderPath(JoinName(folder, name));
        entries->push_back(std::move(item));
    }
    ::closedir(dir);
    return true;
}

bool HasSubfolder(const std::string& folder, bool includeHidden) {
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened reads as having no sub-folder.
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (!includeHidden && name[0] == '.'))
            continue;
        if (entry->d_type == DT_DIR || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                        IsFolderPath(JoinName(folder, name)))) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool IsMountPoint(const std::string& path) {
    if (path == "/")
        return true;
    struct stat self {};
    struct stat parent {};
    if (::stat(path.c_str(), &self) != 0 || !S_ISDIR(self.st_mode))
        return false;
    // The kernel resolves ".." after following links, so for a link to a folder this is the parent
    // of the target, not of the link.
    if (::stat((path + "/..").c_str(), &parent) != 0)
        return false;
    // A differing device marks the top of another file system. A folder that is its own parent is
    // the root under another spelling, such as "/.".
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

std::vector<MountedVolume> ParseMountInfo(const std::string& text) {
    std::vector<MountedVolume> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        std::istringstream fields(line);
        // Splitting on whitespace is sound because spaces inside a mount point are still escaped
        // here; Unescape must run only after the split.
        std::vector<std::string> parts;
        std::string part;
        while (fields >> part)
            parts.push_back(part);
        std::size_t dash = 0;
        // The six fields before index 6 are fixed and any number of optional ones may follow, so
        // the dash has to be searched for. In "41 28 8:17 / /media/my\040key rw shared:5 - vfat
        // /dev/sdb1 rw" it is at 7, the type at 8 and the source at 9.
        for (std::size_t i = 6; i < parts.size(); ++i) {
            if (parts[i] == "-") {
                dash = i;
                break;
            }
        }
        // Zero means no dash was found, since the search starts at 6. A dash with no type after it
        // is skipped as well.
        if (dash == 0 || dash + 1 >= parts.size())
            continue;
        MountedVolume volume;
        volume.mountPoint = Unescape(parts[4]);
        volume.fsType = parts[dash + 1];
        volume.source = dash + 2 < parts.size() ? Unescape(parts[dash + 2]) : std::string();
        volume.network = IsNetworkType(volume.fsType);
        volume.removable = StartsWithFolder(volume.mountPoint, "/media") ||
                           StartsWithFolder(volume.mountPoint, "/run/media");
        mounts.push_back(std::move(volume));
    }
    return mounts;
}

// Works in two passes: the first picks the mounts worth showing, one per mount point, and the
// second drops those nested in another picked one. The order of the input is kept.
std::vector<MountedVolume> UserVolumesOf(const std::vector<MountedVolume>& mounts) {
    std::vector<MountedVolume> shown;
    for (const MountedVolume& m : mounts) {
        if (IsPseudoType(m.fsType) || m.mountPoint == "/")
            continue;
        const bool userFolder = StartsWithFolder(m.mountPoint, "/media") ||
                                StartsWithFolder(m.mountPoint, "/run/media") ||
                                StartsWithFolder(m.mountPoint, "/mnt");
        // A network share is shown wherever it is mounted, a local disk only under the three
        // folders above.
        if (!userFolder && !m.network)
            continue;
        // /run/media/alice is the desktop's folder for alice's media, no volume of its own.
        bool replaced = false;
        for (MountedVolume& s : shown) {
            if (s.mountPoint == m.mountPoint) {
                s = m;  // a later mount over the same folder hides the earlier one
                replaced = true;
            }
        }
        if (!replaced)
            shown.push_back(m);
    }
    // A mount inside another shown mount is reached through it.
    std::vector<MountedVolume> result;
    // Needs the complete list from the first pass, because an outer mount can come after an inner
    // one. With /mnt/disk and /mnt/disk/backup only /mnt/disk remains.
    for (const MountedVolume& m : shown) {
        bool inside = false;
        for (const MountedVolume& other : shown) {
            if (&other != &m && StartsWithFolder(m.mountPoint, other.mountPoint))
                inside = true;
        }
        if (!inside)
            result.push_back(m);
    }
    return result;
}

std::vector<MountedVolume> ListUserVolumes() {
    std::string path;
    {
        // Held just long enough to copy the path, so reading the file does not block
        // SetMountInfoPath.
        std::lock_guard lock(mountInfoMutex);
        path = mountInfoPath.empty() ? std::string("/proc/self/mountinfo") : mountInfoPath;
    }
    std::string text;
    // A failed read gives the same empty list as a system without user volumes.
    if (!ReadWholeFile(path, &text, kMaxMountInfoBytes))
        return {};
    return UserVolumesOf(ParseMountInfo(text));
}

namespace testing {
void SetMountInfoPath(const std::string& path) {
    std::lock_guard lock(mountInfoMutex);
    mountInfoPath = path;
}
}  // namespace testing

}  // namespace platform
