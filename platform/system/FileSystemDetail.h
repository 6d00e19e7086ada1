// Helpers shared by the files of the file layer (FileSystem.cpp, Trash.cpp, Process.cpp); nothing above
// platform/system includes this header.
#pragma once

#include <cstddef>
#include <string>

namespace platform::detail {

// Leaves "what: path: reason" in LastFileError() and returns false.
bool Fail(const std::string& what, const std::string& path, int error);
std::string Environment(const char* name);  // empty when unset
std::string StripTrailingSlashes(std::string path);
std::string FolderOf(const std::string& path);  // "." for a bare name, "/" for a name in the root
std::string NameOf(const std::string& path);
std::string Child(const std::string& folder, const std::string& name);
std::string RealPath(const std::string& path);  // empty when it cannot be resolved
bool WriteAll(int fd, const char* data, std::size_t size);
// 0, or the reason the rename failed; an existing entry is never replaced.
int RenameNoReplaceErrno(const std::string& from, const std::string& to);

}  // namespace platform::detail
