// The window-free pieces of the batch editor page's commands: the aspect-ratio presets of the size rows, the
// preset files of the presets menu and the output folder that the side panel's open-folder choice offers.
#pragma once

#include <string>
#include <vector>

// ---- Aspect-ratio presets -------------------------------------------------------------------------------

struct AspectPreset {
    const char* nameKey;  // translation key of the menu text
    int widthPart;
    int heightPart;
    bool startsGroup = false;  // the menu shows a separator before it
};

// The presets in menu order; the menu's command for entry i is i + 1.
inline constexpr int kAspectPresetCount = 25;
extern const AspectPreset kAspectPresets[kAspectPresetCount];

// The height of `width` at the proportions of the preset with command `id` (1 .. kAspectPresetCount),
// rounded to the nearest pixel; -1 for another id.
int AspectPresetHeight(int id, int width);

// ---- Preset files ---------------------------------------------------------------------------------------

struct PresetFile {
    std::string title;  // the name without its extension, as the menu and the page show it
    std::string path;   // the file as it is on disk (its extension in whatever letter case it has)
};

// The extension of preset files, without its dot.
std::string PresetExtension();
// The plain files of `folder` whose extension is the preset extension in any letter case, sorted by title
// (letter case aside, then exactly) so that the menu does not follow the file system's order. Hidden files
// are left out; a missing folder gives none.
std::vector<PresetFile> ListPresetFiles(const std::string& folder);

// ---- The open-folder choice -----------------------------------------------------------------------------

// The output folder by the batch's folder mode: 1 the selected file's folder joined with `subFolder` (the
// first file's when none is selected), 0 the first file's folder joined with `subFolder`, any other mode the
// chosen folder. Empty when the mode's file is missing.
std::string GetOutputFolderChoice(int folderMode, const std::string& selectedPath,
                                  const std::string& firstPath, const std::string& chosenFolder,
                                  const std::string& subFolder);
