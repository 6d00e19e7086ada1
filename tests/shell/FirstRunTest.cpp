// The first-run copy over temporary program and data folders.
#include "shell/FirstRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/DataFiles.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Lists what lies under `root` as relative paths, with a slash after folders, so a folder that was
// made but stayed empty still shows up. A missing root gives the same empty set as an empty
// folder.
std::set<std::string> Tree(const std::string& root) {
    std::set<std::string> out;
    if (!fs::exists(root))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        out.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return out;
}

// Reads in binary so the bytes compare unchanged; a file that cannot be opened gives an empty
// string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FirstRunTest, CopiesAsTheTableSays) {
    struct Case {
        std::string name;
        std::vector<std::string> programFiles;      // relative paths in the program folder
        bool dataFolderExists;
        std::vector<std::string> existingDataFiles;  // made in the data folder beforehand
        bool firstRun;
        std::set<std::string> dataTree;
    };
    // Holds near misses on purpose: `batch/notes.txt`, `curve-presets/old.curvex` and
    // `unlisted.txt` must stay behind, `warm.TONE` must arrive despite its capitals, and
    // `favourite-frames-default.txt` must arrive renamed to `favourite-frames.txt`.
    const std::vector<std::string> everything = {
        "batch-last.kv", "favourite-folders.txt", "banner.cache", "readme.txt", "settings.kv",
        "favourite-frames-default.txt", "batch/portrait.batch", "batch/notes.txt", "tone-presets/warm.TONE",
        "curve-presets/s.curve", "curve-presets/old.curvex", "unlisted.txt"};
    const Case cases[] = {
        {"no data folder: everything listed arrives",
         everything,
         false,
         {},
         true,
         {"batch-last.kv", "favourite-folders.txt", "banner.cache", "readme.txt", "settings.kv",
          "favourite-frames.txt", "batch/", "batch/portrait.batch", "tone-presets/", "tone-presets/warm.TONE",
          "curve-presets/", "curve-presets/s.curve"}},
        {"an empty data folder is no first run", everything, true, {}, false, {}},
        {"missing sources are skipped",
         {"settings.kv"},
         false,
         {},
         true,
         {"settings.kv"}},
        {"a preset folder without a match is not made",
         {"batch/notes.txt", "curve-presets/old.curvex"},
         false,
         {},
         true,
         {}},
    };
    for (const Case& c : cases) {
        // A new home for each case, since a data folder left by the case before would turn a first
        // run into a later one.
        TempHome home;
        const std::string program = home.Path("program");
        const std::string data = home.Path("data/Orvenly");
        fs::create_directories(program);
        for (const std::string& file : c.programFiles)
            home.Write("program/" + file, "program " + file);
        if (c.dataFolderExists)
            fs::create_directories(data);
        EXPECT_EQ(PrepareDataFolder(program, data), c.firstRun) << c.name;
        EXPECT_EQ(Tree(data), c.dataTree) << c.name;
        // `Tree` cannot tell an empty folder from a missing one, so this check proves that the
        // folder was made even where nothing was copied, as in the last case.
        EXPECT_TRUE(fs::is_directory(data)) << c.name;
    }
}

TEST(FirstRunTest, ExistingFilesAreLeftAlone) {
    TempHome home;
    const std::string program = home.Path("program");
    const std::string data = home.Path("data/Orvenly");
    home.Write("program/settings.kv", "shipped");
    home.Write("program/batch/a.batch", "shipped preset");
    // The data folder does not exist but a preset inside the target does not either: make the copy run,
    // then run the folder copy again over a changed file.
    ASSERT_TRUE(PrepareDataFolder(program, data));
    // Opening the stream truncates the copied file, so afterwards it holds just the new text and
    // any second copy would show.
    std::ofstream(data + "/batch/a.batch") << "mine";
    std::ofstream(data + "/settings.kv") << "mine too";
    // Called directly because `PrepareDataFolder` does no copying once the data folder exists, so
    // it could not reach the existing-file rule.
    CopyFolderFilesBetween(program, data, "batch", "*.batch");
    EXPECT_EQ(Read(data + "/batch/a.batch"), "mine");
    // A later run copies nothing at all.
    EXPECT_FALSE(PrepareDataFolder(program, data));
    EXPECT_EQ(Read(data + "/settings.kv"), "mine too");
}

TEST(FirstRunTest, ADataFolderThatCannotBeMadeSkipsTheCopy) {
    TempHome home;
    home.Write("program/settings.kv", "shipped");
    home.Write("blocked", "a file where a folder should be");
    // `blocked` is a plain file, so no folder can be made below it. The result is false here too,
    // which means that false tells the caller no copy ran, not that the data folder is there.
    EXPECT_FALSE(PrepareDataFolder(home.Path("program"), home.Path("blocked/Orvenly")));
    EXPECT_FALSE(PrepareDataFolder(home.Path("program"), ""));
}

}  // namespace
