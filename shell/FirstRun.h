// The first run: the per-user data folder is made and filled with the program's default data files.
#pragma once

#include <string>
#include <vector>

struct FirstRunFile {
    const char* source;       // in the program folder
    const char* destination;  // in the data folder
};
struct FirstRunFolder {
    const char* folder;   // the same name in both folders
    const char* pattern;  // which of its files are copied
};

// The copy list: single files first, then preset folders, in copy order.
const std::vector<FirstRunFile>& FirstRunFiles();
const std::vector<FirstRunFolder>& FirstRunFolders();

// Copies the files of program/subFolder that match `pattern` to data/subFolder, never replacing a file; the
// target folder is made only when something matches.
void CopyFolderFilesBetween(const std::string& program, const std::string& data, const std::string& subFolder,
                            const std::string& pattern);
// The same from the program folder to the data folder.
void CopyFolderFiles(const std::string& subFolder, const std::string& pattern);

// When `data` does not exist and can be made, fills it from `program` and returns true. Otherwise (it
// exists, even empty, or cannot be made) copies nothing and returns false.
bool PrepareDataFolder(const std::string& program, const std::string& data);
