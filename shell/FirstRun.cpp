/*
 * Fills a new per-user data folder from two fixed tables, one of single files and one of preset
 * folders with a file pattern. PrepareDataFolder makes the folder, copies the single files and
 * then hands each preset folder to CopyFolderFilesBetween. An existing data folder is its mark
 * that the first run is over, so it does not refill one later. CopyFolderFiles runs the same
 * folder copy on its own, outside that check.
 */
#include "shell/FirstRun.h"

#include "common/DataFiles.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "platform/system/FileSystem.h"

const std::vector<FirstRunFile>& FirstRunFiles() {
    // The last entry is the one whose source and destination constants differ: the program's
    // default frames become the user's own favourites file.
    static const std::vector<FirstRunFile> files = {
        {BatchLastRecordFileName, BatchLastRecordFileName},
        {FavoriteFoldersFileName, FavoriteFoldersFileName},
        {BannerCacheFileName, BannerCacheFileName},
        {DataFolderNoteFileName, DataFolderNoteFileName},
        {SettingsFileName, SettingsFileName},
        {DefaultFavoriteFramesFileName, FavoriteFramesFileName},
    };
    return files;
}

const std::vector<FirstRunFolder>& FirstRunFolders() {
    static const std::vector<FirstRunFolder> folders = {
        {BatchEditorPageName, BatchPresetPattern},
        {TonePresetFolder, TonePresetPattern},
        {CurvePresetFolder, CurvePresetPattern},
    };
    return folders;
}

void CopyFolderFilesBetween(const std::string& program, const std::string& data, const std::string& subFolder,
                            const std::string& pattern) {
    const std::string source = JoinPath(program, subFolder);
    const std::string target = JoinPath(data, subFolder);
    std::vector<std::string> names;
    ListFilesInFolder(source, pattern, names);
    // Checked before the target is made, so a missing or unmatched source folder leaves no empty
    // folder behind.
    if (names.empty())
        return;
    if (!CreateFolder(target))
        return;
    for (const std::string& name : names)
        platform::CopyFile(JoinPath(source, name), JoinPath(target, name), false);
}

void CopyFolderFiles(const std::string& subFolder, const std::string& pattern) {
    CopyFolderFilesBetween(GetModuleFolder(), GetAppDataFolder(), subFolder, pattern);
}

bool PrepareDataFolder(const std::string& program, const std::string& data) {
    // The order matters: CreateFolder runs only for a non-empty path that does not exist yet, so
    // true means this call made the folder.
    if (data.empty() || FolderExists(data) || !CreateFolder(data))
        return false;
    // The copy results are not checked, so a default file that is missing does not stop the others
    // or change the return value.
    for (const FirstRunFile& file : FirstRunFiles())
        platform::CopyFile(JoinPath(program, file.source), JoinPath(data, file.destination), false);
    for (const FirstRunFolder& folder : FirstRunFolders())
        CopyFolderFilesBetween(program, data, folder.folder, folder.pattern);
    return true;
}
