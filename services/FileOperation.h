// The file-operation service: making folders and moving a file into a folder.
#pragma once

#include <string>

class CFileOperation {
public:
    // Makes the folder and its missing parents; true when the folder exists afterwards.
    bool MakeFolder(const std::string& path);
    // Moves the file into the folder (made when missing), never replacing a file there; true on success.
    bool Transfer(const std::string& path, const std::string& targetFolder);
};
