// What a folder browser needs of the file system: the entries of a folder with their kind, whether a folder
// has a sub-folder, and the mounted volumes a user would look for (removable media, other disks, network
// shares), read from /proc/self/mountinfo.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    bool isFolder = false;  // a folder, or a symbolic link to one
};
// The entries of a folder in the system's order, without "." and ".."; false when it cannot be read.
bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>* entries);
// True when the folder holds a folder (one whose name begins with a dot only with `includeHidden`). Stops at
// the first one.
bool HasSubfolder(const std::string& folder, bool includeHidden);
// True for "/" and for a folder on another device than its parent.
bool IsMountPoint(const std::string& path);

struct MountedVolume {
    std::string mountPoint;
    std::string fsType;
    std::string source;
    bool removable = false;  // mounted for the user by the desktop (/media, /run/media)
    bool network = false;
};
// Every mount of a mountinfo text, octal escapes of the mount point undone; lines that do not parse are
// skipped.
std::vector<MountedVolume> ParseMountInfo(const std::string& text);
// The mounts a user browses to: under /media, /run/media and /mnt, and network shares, without pseudo file
// systems and without mounts hidden under another shown one's own folder.
std::vector<MountedVolume> UserVolumesOf(const std::vector<MountedVolume>& mounts);
std::vector<MountedVolume> ListUserVolumes();

namespace testing {
// Reads the mounts from this file instead of /proc/self/mountinfo; empty restores.
void SetMountInfoPath(const std::string& path);
}  // namespace testing

}  // namespace platform
