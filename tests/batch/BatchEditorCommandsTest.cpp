// The batch editor page's commands: the aspect presets, the preset files and the open-folder choice on their
// own, then the commands through the real page with the modal hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/BatchEditorCommandParts.h"
#include "common/TranslationTable.h"
#include "platform/system/FileSystem.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// The window-free pieces read the program folder's language file.
class BatchEditorCommandParts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    static void TearDownTestSuite() { CSingletonRegistry::DestroyAll(); }
};

// ---- Aspect presets -------------------------------------------------------------------------------------

TEST_F(BatchEditorCommandParts, AspectPresetHeightRoundsToTheNearestPixel) {
    struct Case {
        const char* name;
        int id;
        int width;
        int height;
    };
    const Case cases[] = {
        {"square", 1, 640, 640},
        {"4:3", 3, 800, 600},
        {"3:2 rounds down", 5, 101, 67},
        {"4:3 rounds up", 3, 801, 601},
        {"golden ratio", 7, 1618, 1000},
        {"portrait 2:3", 17, 400, 600},
        {"paper", 23, 2970, 2100},
        {"width 0 gives 0", 3, 0, 0},
        {"an id below the table", 0, 800, -1},
        {"an id past the table", kAspectPresetCount + 1, 800, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AspectPresetHeight(c.id, c.width), c.height);
    }
}

TEST_F(BatchEditorCommandParts, EveryAspectPresetHasATextAndPositiveParts) {
    const CTranslationTable* table = CTranslationTable::GetInstance(true);
    std::vector<std::string> texts;
    for (const AspectPreset& preset : kAspectPresets) {
        SCOPED_TRACE(preset.nameKey);
        EXPECT_GT(preset.widthPart, 0);
        EXPECT_GT(preset.heightPart, 0);
        const std::string text = table->GetText(preset.nameKey);
        EXPECT_EQ(text.find("[["), std::string::npos) << text;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << "twice in the menu: " << text;
        texts.push_back(text);
    }
}

// ---- Preset files ---------------------------------------------------------------------------------------

TEST_F(BatchEditorCommandParts, PresetFilesAreThePlainPresetFilesSortedByTitle) {
    TempHome home;
    const std::string folder = home.Path("presets");
    home.Write("presets/beach.batch", "a");
    home.Write("presets/Autumn.BATCH", "b");
    home.Write("presets/city.batch", "c");
    home.Write("presets/notes.txt", "d");
    home.Write("presets/.hidden.batch", "e");
    std::filesystem::create_directories(folder + "/folder.batch");

    const std::vector<PresetFile> files = ListPresetFiles(folder);
    std::vector<std::string> titles, paths;
    for (const PresetFile& file : files) {
        titles.push_back(file.title);
        paths.push_back(file.path);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Autumn", "beach", "city"}));
    // The path is the file as stored, so a preset saved elsewhere with an upper-case extension still loads.
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/Autumn.BATCH", folder + "/beach.batch",
                                               folder + "/city.batch"}));
    EXPECT_TRUE(ListPresetFiles(home.Path("missing")).empty());
    EXPECT_EQ(PresetExtension(), "batch");
}

// ---- The open-folder choice -----------------------------------------------------------------------------

TEST_F(BatchEditorCommandParts, OutputFolderChoiceFollowsTheFolderMode) {
    const std::string sub = "Out";
    struct Case {
        const char* name;
        int mode;
        const char* selected;
        const char* first;
        const char* chosen;
        const char* folder;
    };
    const Case cases[] = {
        {"mode 0: the first file's folder", 0, "/b/two.jpg", "/a/one.jpg", "/chosen", "/a/Out"},
        {"mode 0 without files", 0, "", "", "/chosen", ""},
        {"mode 1: the selected file's folder", 1, "/b/two.jpg", "/a/one.jpg", "/chosen", "/b/Out"},
        {"mode 1 without a selection: as mode 0", 1, "", "/a/one.jpg", "/chosen", "/a/Out"},
        {"mode 1 without files", 1, "", "", "/chosen", ""},
        {"mode 2: the chosen folder", 2, "/b/two.jpg", "/a/one.jpg", "/chosen", "/chosen"},
        {"another mode: the chosen folder", 7, "", "", "/chosen", "/chosen"},
        {"mode 2 without a chosen folder", 2, "/b/two.jpg", "/a/one.jpg", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOutputFolderChoice(c.mode, c.selected, c.first, c.chosen, sub), c.folder);
    }
}

}  // namespace
