// The file-operation service over the platform's file layer.
#include "services/FileOperation.h"

#include <cerrno>

#include <filesystem>
#include <system_error>

#include "platform/system/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// Makes folders and moves, renames, copies and trashes entries through the platform layer, with
// path checks of its own in front of several of these. Refusals made here go through Fail and
// platform results through Passed, so both kinds end up in the same error text and code. Paths are
// compared in two forms: ResolveParent keeps a final symbolic link as itself, for the entry to be
// moved, while ResolveAll follows it to the folder it leads to. Trailing slashes are dropped so
// that the last component is the entry's name, but a lone "/" stays.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The last component of a path, trailing slashes ignored.
std::string NameOf(const std::string& path) {
    const std::string trimmed = WithoutTrailingSlashes(path);
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Avoids a doubled slash: "/" and "a" give "/a", "/pics" and "a" give "/pics/a". An empty folder
// leaves the bare name.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// One name of a folder entry: it cannot name the folder itself, its parent or an entry elsewhere.
bool IsPlainName(const std::string& name) {
    // A NUL is refused too, because system calls take C strings and would cut the name there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The path as an absolute path with every component but the last resolved through symbolic links.
fs::path ResolveParent(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = fs::path(path);
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();  // a trailing '/'
    // The root has no last component to keep apart from its parent.
    if (absolute == absolute.root_path())
        return absolute;
    // weakly_canonical accepts a path whose tail does not exist. If it fails, the unresolved
    // parent is used, so the caller still gets a path to compare.
    const fs::path parent = fs::weakly_canonical(absolute.parent_path(), error);
    return (error ? absolute.parent_path() : parent) / absolute.filename();
}

// The path with every symbolic link resolved; empty for an empty path.
fs::path ResolveAll(const std::string& path) {
    if (path.empty())
        return {};
    std::error_code error;
    // A target folder may not exist yet; the part that does exist is still resolved through its
    // links.
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        resolved = fs::path(path).lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return resolved;
}

// True when `folder` is `inner` or one of the folders above it.
bool HoldsOrIs(const fs::path& folder, const fs::path& inner) {
    if (inner.empty())
        return false;
    // Compares whole components, not text: "/pics" holds "/pics/a" but not "/pics2". When `inner`
    // ends first, `folder` lies deeper and cannot hold it.
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == inner.end() || *f != *i)
            return false;
    }
    return true;
}

}  // namespace

// Also sets the platform layer's last error, so a reader of either place sees the same failure.
// The result is false so that callers can return it directly.
bool CFileOperation::Fail(const std::string& what, const std::string& path, const std::string& reason,
                          int code) {
    errorText = what + ": " + path + ": " + reason;
    errorCode = code;
    platform::SetLastFileError(errorText, code);
    return false;
}

// A success leaves the text and code of an earlier failure in place, so they mean something only
// after a false result.
bool CFileOperation::Passed(bool ok) {
    if (!ok) {
        errorText = platform::LastFileError();
        errorCode = platform::LastFileErrorCode();
    }
    return ok;
}

bool CFileOperation::MakeFolder(const std::string& path) {
    return Passed(platform::MakeFolders(path));
}

bool CFileOperation::MakeFolderIn(const std::string& parent, const std::string& name, std::string* newPath) {
    if (!IsPlainName(name))
        return Fail("make folder", name, "not a plain name", EINVAL);
    platform::PathStatus status;
    if (parent.empty() || !platform::GetPathStatus(parent, &status) || !status.isFolder)
        return Fail("make folder", parent, "no such folder", ENOENT);
    const std::string path = Join(parent, name);
    // MakeFolders also succeeds for a folder that is already there, so a name in use has to be
    // caught before the call.
    if (platform::PathExists(path))
        return Fail("make folder", path, "File exists", EEXIST);
    if (!Passed(platform::MakeFolders(path)))
        return false;
    if (newPath)
        *newPath = path;
    return true;
}

bool CFileOperation::Transfer(const std::string& path, const std::string& targetFolder) {
    const std::string name = NameOf(path);
    // The name of "/" comes out empty and that of "/pics/.." is "..", so neither can be moved.
    if (path.empty() || targetFolder.empty() || !IsPlainName(name))
        return Fail("transfer", path, "Invalid argument", EINVAL);
    if (!platform::PathExists(path))
        return Fail("transfer", path, "No such file or directory", ENOENT);
    // Checked before the target folder is made, so that a refused move leaves no new folder behind.
    if (HoldsOrIs(ResolveParent(path), ResolveAll(targetFolder)))
        return Fail("transfer", path + " -> " + targetFolder, "the target folder lies in the source", EINVAL);
    const std::string target = Join(targetFolder, name);
    // Also catches a move into the folder the entry is already in: "/pics/a" to "/pics" finds
    // itself as the target.
    if (platform::PathExists(target))
        return Fail("transfer", target, "File exists", EEXIST);
    if (!Passed(platform::MakeFolders(targetFolder)))
        return false;
    return Passed(platform::MovePath(path, target, false));
}

bool CFileOperation::Rename(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty())
        return Fail("rename", "(empty path)", "No such file or directory", ENOENT);
    // Decided before any look at the disk, since the existence test on the target would otherwise
    // refuse the unchanged name.
    if (from == to)
        return true;
    if (!platform::PathExists(from))
        return Fail("rename", from, "No such file or directory", ENOENT);
    if (platform::PathExists(to))
        return Fail("rename", from + " -> " + to, "File exists", EEXIST);
    return Passed(platform::RenameNoReplace(from, to));
}

bool CFileOperation::RenameInFolder(const std::string& path, const std::string& newName,
                                    std::string* newPath) {
    if (!IsPlainName(newName))
        return Fail("rename", newName, "not a plain name", EINVAL);
    // Without this, "/pics/old/" would be cut after its last slash and the new name would land
    // inside the folder.
    const std::string source = WithoutTrailingSlashes(path);
    if (!IsPlainName(NameOf(source)))
        return Fail("rename", path, "Invalid argument", EINVAL);
    const auto slash = source.rfind('/');
    // Keeps everything up to and including the last slash: "/pics/old" and "new" give "/pics/new".
    // A path without a slash becomes the bare new name.
    const std::string target = slash == std::string::npos ? newName : source.substr(0, slash + 1) + newName;
    if (!Rename(source, target))
        return false;
    if (newPath)
        *newPath = target;
    return true;
}

bool CFileOperation::CopyFile(const std::string& from, const std::string& to) {
    return Passed(platform::CopyFile(from, to, false));
}

bool CFileOperation::Trash(const std::string& path) {
    if (path.empty())
        return Fail("trash", "(empty path)", "No such file or directory", ENOENT);
    if (IsProtectedFolder(path))
        return Fail("trash", path, "a folder that is never sent to the trash", EPERM);
    return Passed(platform::MoveToTrash(path));
}

bool CFileOperation::IsProtectedFolder(const std::string& path) {
    if (path.empty())
        return false;
    // The last component stays unresolved because trashing a link moves the link, not the folder
    // behind it.
    const fs::path target = ResolveParent(path);
    if (target == target.root_path())
        return true;
    // Each folder in both forms, so that neither the folder nor a link that stands for it (a home folder
    // reached through a link, say) is moved away.
    const auto matches = [&target](const std::string& folder, bool holdersToo) {
        // A folder the platform reports as empty protects nothing.
        if (folder.empty())
            return false;
        // If "/home/u" is a link to "/data/u", both paths are compared, and with `holdersToo`
        // "/home" and "/data" match as well.
        for (const fs::path& form : {ResolveAll(folder), ResolveParent(folder)}) {
            if (holdersToo ? HoldsOrIs(target, form) : target == form)
                return true;
        }
        return false;
    };
    for (const std::string& folder :
         {platform::HomeFolder(), platform::XdgDataHome(), platform::XdgConfigHome()}) {
        if (matches(folder, true))
            return true;
    }
    // These match only as themselves; a folder above one of them is protected only if it also
    // holds a folder from the first list.
    for (const auto kind :
         {platform::UserFolder::Desktop, platform::UserFolder::Documents, platform::UserFolder::Pictures}) {
        if (matches(platform::UserFolderPath(kind), false))
            return true;
    }
    return false;
}
