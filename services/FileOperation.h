// The file-operation service: folders made, files and folders moved, renamed, copied and sent to the trash.
// No operation replaces an existing file or folder. An operation that fails returns false and leaves its
// reason ("rename: a.jpg -> b.jpg: File exists") in GetErrorText().
#pragma once

#include <string>

class CFileOperation {
public:
    // Makes the folder and its missing parents; true when the folder exists afterwards.
    bool MakeFolder(const std::string& path);
    // Makes a new folder `name` in the existing folder `parent`; false when `name` is not one plain name
    // (empty, ".", "..", or holding a '/') or when something of that name exists already. `newPath`, when
    // given, receives the new folder's path.
    bool MakeFolderIn(const std::string& parent, const std::string& name, std::string* newPath = nullptr);
    // Moves the file or folder into the folder (made when missing), never replacing an entry there.
    bool Transfer(const std::string& path, const std::string& targetFolder);
    // Renames a file or folder. True, doing nothing, when both names are the same text; false when the
    // source does not exist or anything exists under the target name.
    bool Rename(const std::string& from, const std::string& to);
    // Gives a file or folder a new name in its own folder; false for a name that is not one plain name, so
    // no name can move the entry elsewhere. `newPath`, when given, receives the new path.
    bool RenameInFolder(const std::string& path, const std::string& newName, std::string* newPath = nullptr);
    // Copies a file's bytes, permissions and modification time; false, touching nothing, when `to` exists.
    bool CopyFile(const std::string& from, const std::string& to);
    // Moves a file or folder to the user's trash, from where it can be restored. Protected folders are
    // refused.
    bool Trash(const std::string& path);

    // The folders that are never sent to the trash: the root; the home, data and configuration folders and
    // every folder that holds one of them; the desktop, documents and pictures folders. Symbolic links are
    // followed except in the last component, so a link to the home folder is no protected folder.
    static bool IsProtectedFolder(const std::string& path);

    // The reason of the last failure of this object; empty when nothing failed.
    const std::string& GetErrorText() const { return errorText; }
    // The system's error number of that failure (EEXIST, ENOENT, EACCES, ...); 0 when it had none.
    int GetErrorCode() const { return errorCode; }

private:
    bool Fail(const std::string& what, const std::string& path, const std::string& reason, int code);
    // Takes the file layer's reason when `ok` is false.
    bool Passed(bool ok);

    std::string errorText;
    int errorCode = 0;
};
