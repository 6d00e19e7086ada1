// The window-free pieces of the batch editor page's commands.
#include "batch/BatchEditorCommandParts.h"

#include <algorithm>
#include <tuple>

#include "common/DataFiles.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "platform/system/PlatformTypes.h"

// Landscape shapes from square to panorama, their portrait counterparts, then print and paper sizes.
// clang-format off
const AspectPreset kAspectPresets[kAspectPresetCount] = {
    {"Batch.Aspect.Square", 1, 1},
    {"Batch.Aspect.5x4", 5, 4},
    {"Batch.Aspect.4x3", 4, 3},
    {"Batch.Aspect.7x5", 7, 5},
    {"Batch.Aspect.3x2", 3, 2},
    {"Batch.Aspect.16x10", 16, 10},
    {"Batch.Aspect.Golden", 1618, 1000},
    {"Batch.Aspect.16x9", 16, 9},
    {"Batch.Aspect.185x1", 185, 100},
    {"Batch.Aspect.2x1", 2, 1},
    {"Batch.Aspect.21x9", 21, 9},
    {"Batch.Aspect.239x1", 239, 100},
    {"Batch.Aspect.3x1", 3, 1},
    {"Batch.Aspect.4x5", 4, 5, true},
    {"Batch.Aspect.3x4", 3, 4},
    {"Batch.Aspect.5x7", 5, 7},
    {"Batch.Aspect.2x3", 2, 3},
    {"Batch.Aspect.9x16", 9, 16},
    {"Batch.Aspect.Print10x15", 15, 10, true},
    {"Batch.Aspect.Print13x18", 18, 13},
    {"Batch.Aspect.Print20x25", 25, 20},
    {"Batch.Aspect.Print20x30", 30, 20},
    {"Batch.Aspect.PaperIso", 297, 210},
    {"Batch.Aspect.PaperLetter", 110, 85},
    {"Batch.Aspect.Passport", 35, 45},
};
// clang-format on

int AspectPresetHeight(int id, int width) {
    // ChooseAspectPreset passes the menu's result straight in, so a value that is no preset
    // command ends here as -1 and counts as no choice.
    if (id < 1 || id > kAspectPresetCount)
        return -1;
    const AspectPreset& preset = kAspectPresets[id - 1];
    // For id 5 the entry is kAspectPresets[4], 3 to 2, so a width of 1000 gives 1000 * 2 / 3 =
    // 666.67 and the height 667.
    return MulDiv(width, preset.heightPart, preset.widthPart);
}

std::string PresetExtension() {
    const std::string pattern = BatchPresetPattern;
    // Takes what follows the first dot. A pattern without a dot would come back whole, since npos
    // + 1 wraps to 0.
    return pattern.substr(pattern.find('.') + 1);
}

std::vector<PresetFile> ListPresetFiles(const std::string& folder) {
    std::vector<std::string> names;
    ListFilesInFolder(folder, BatchPresetPattern, names);
    std::vector<PresetFile> files;
    for (const std::string& name : names) {
        // Hidden files are the user's own business, as in a file manager.
        if (name.empty() || name[0] == '.')
            continue;
        files.push_back(PresetFile{GetFileTitlePart(name), JoinPath(folder, name)});
    }
    // Titles that differ only in letter case compare equal in the first field, and the exact title
    // then fixes their order. The tuples hold references to the temporaries of MakeLower, which
    // live until the end of the full expression, so building and comparing must stay in one
    // statement.
    std::sort(files.begin(), files.end(), [](const PresetFile& a, const PresetFile& b) {
        return std::forward_as_tuple(MakeLower(a.title), a.title) <
               std::forward_as_tuple(MakeLower(b.title), b.title);
    });
    return files;
}

std::string GetOutputFolderChoice(int folderMode, const std::string& selectedPath,
                                  const std::string& firstPath, const std::string& chosenFolder,
                                  const std::string& subFolder) {
    if (folderMode != 0 && folderMode != 1)
        return chosenFolder;
    // Mode 1 without a selection falls back to the first file; mode 0 ignores the selection. Other
    // modes have returned above, so they give the chosen folder even when there is no file.
    const std::string& file = folderMode == 1 && !selectedPath.empty() ? selectedPath : firstPath;
    if (file.empty())
        return std::string();
    return JoinPath(GetFolderPart(file), subFolder);
}
