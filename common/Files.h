// Files, folders and shell operations: existence and attributes, times, folder making and listing, opening in the
// desktop, the trash, copy and move with the questions a file manager asks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/PlatformTypes.h"

class CWnd;

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
bool IsSystemFile(const std::string& path);
std::int64_t GetFileLength(const std::string& path);  // -1 when the file cannot be examined
std::int64_t GetFileLengthW(const std::u16string& path);
std::int64_t GetFileLength64(const std::string& path);  // 0 when the file cannot be examined
bool IsReadOnlyFile(const std::string& path);
bool SetFileWritable(const std::string& path, bool writable);
bool SetFileHidden(const std::string& path, bool hidden);
bool RemoveFile(const std::string& path);
// Never replaces an existing file.
bool RenameFileIfDifferent(const std::string& from, const std::string& to);
// A creation time the file system does not keep comes back as zero.
bool GetFileTimes(const std::string& path, FILETIME* created, FILETIME* accessed, FILETIME* written);
// Sets the times whose pointers are not null; the creation time cannot be set on Linux and is skipped.
bool SetFileTimes(const std::string& path, const FILETIME* created, const FILETIME* accessed,
                  const FILETIME* written);
bool CreateFolder(const std::string& path);
bool TransferToSubfolder(const std::string& path, const std::string& subfolder);
void ListFilesInFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names);

// Shell.
bool OpenInShell(const std::string& text);
bool ShellOpenItem(const std::string& path);

constexpr int FO_MOVE = 1;
constexpr int FO_COPY = 2;
constexpr int FO_DELETE = 3;

bool ShellFileOperation(const std::string& path, const std::string& target, CWnd* owner, int operation);
bool ShellFileListOperation(const std::vector<std::string>& paths, const std::string& target, CWnd* owner,
                            int operation);
bool DeleteToRecycleBin(const std::string& path, CWnd* owner);
bool DeleteFilesToRecycleBin(const std::vector<std::string>& paths, CWnd* owner);
bool CopyFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner);
bool MoveFilesTo(const std::vector<std::string>& paths, const std::string& folder, CWnd* owner);

// The questions of the file operations, answered by the window layer's message boxes (or by a test).
enum class FileQuestion { ConfirmTrash, ConfirmReplace };
enum class FileAnswer { Yes, YesToAll, No, Cancel };
// (question, owner, the paths concerned: the items to trash, or the existing target) -> answer.
using FileQuestionHandler =
    std::function<FileAnswer(FileQuestion question, CWnd* owner, const std::vector<std::string>& paths)>;
// Without a handler, trashing goes ahead (it can be undone) and existing files are never replaced.
void SetFileQuestionHandler(FileQuestionHandler handler);
