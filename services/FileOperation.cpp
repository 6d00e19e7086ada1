// The file-operation service over the platform's folder and move calls.
#include "services/FileOperation.h"

#include <cerrno>
#include <cstring>

#include "platform/system/FileSystem.h"

bool CFileOperation::MakeFolder(const std::string& path) {
    return platform::MakeFolders(path);
}

bool CFileOperation::Transfer(const std::string& path, const std::string& targetFolder) {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const auto slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (path.empty() || targetFolder.empty() || name.empty() || name == "/") {
        platform::SetLastFileError(std::string("transfer: ") + path + ": " + std::strerror(EINVAL));
        return false;
    }
    if (!platform::MakeFolders(targetFolder))
        return false;
    const std::string target = targetFolder.back() == '/' ? targetFolder + name : targetFolder + "/" + name;
    return platform::MovePath(path, target, false);
}
