// Tests of SetDesktopWallpaper: only bitmap files, the style values, and the desktop's real answer.
#include "common/Wallpaper.h"

#include "platform/system/ProcessRun.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Command = std::vector<std::string>;

// The process runner is replaced by one that records each command line in ran and reports exitCode
// as its result, so a test sees what would have been run and decides how it ended.
class DesktopWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.Set("XDG_CURRENT_DESKTOP", "LXDE");
        home.Set("DESKTOP_SESSION", "");
        // Symbolic links in the temporary path are resolved here, because the Styles test compares
        // the whole argument with this text.
        bitmap = std::filesystem::canonical(home.Write("Sunset.BMP", "BM")).string();
        home.Write("photo.jpg", "\xff\xd8");
        home.Write("photo.bmp.jpg", "\xff\xd8");
        // The content is that of a bitmap and the name is "bmp", but there is no dot, so the name
        // has no extension.
        home.Write("bmp", "BM");
        platform::SetProcessRunner([this](const Command& argv, int) {
            ran.push_back(argv);
            platform::ProcessResult result;
            // With both flags true, the exit code alone decides whether a command counts as
            // successful.
            result.started = result.finished = true;
            result.exitCode = exitCode;
            return result;
        });
    }
    // The runner captures this fixture by pointer, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { platform::SetProcessRunner(nullptr); }

    TempHome home;
    std::string bitmap;
    std::vector<Command> ran;
    int exitCode = 0;
};

TEST_F(DesktopWallpaperTest, OnlyBitmapFilesAreSet) {
    EXPECT_FALSE(SetDesktopWallpaper(nullptr, 0));
    EXPECT_FALSE(SetDesktopWallpaper("", 0));
    for (const char* name : {"photo.jpg", "photo.bmp.jpg", "bmp", "missing.bmp"}) {
        EXPECT_FALSE(SetDesktopWallpaper(home.Path(name).c_str(), 0)) << name;
    }
    // The refusals must come before any command is run, not from a failed one.
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(SetDesktopWallpaper(bitmap.c_str(), 0)) << "the extension in any case";
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DesktopWallpaperTest, Styles) {
    const struct {
        int style;
        Command command;
    } cases[] = {
        {-1, {"pcmanfm", "--set-wallpaper", bitmap}},
        {0, {"pcmanfm", "--set-wallpaper", bitmap, "--wallpaper-mode", "center"}},
        {1, {"pcmanfm", "--set-wallpaper", bitmap, "--wallpaper-mode", "stretch"}},
        {2, {"pcmanfm", "--set-wallpaper", bitmap, "--wallpaper-mode", "tile"}},
        {7, {"pcmanfm", "--set-wallpaper", bitmap, "--wallpaper-mode", "center"}},
    };
    // Style -1 leaves the mode argument out, and 7, which has no mode of its own, gives "center"
    // like 0.
    for (const auto& c : cases) {
        ran.clear();
        EXPECT_TRUE(SetDesktopWallpaper(bitmap.c_str(), c.style)) << c.style;
        EXPECT_EQ(ran, std::vector<Command>{c.command}) << c.style;
    }
}

TEST_F(DesktopWallpaperTest, TheDesktopsAnswerIsReturned) {
    exitCode = 1;
    EXPECT_FALSE(SetDesktopWallpaper(bitmap.c_str(), 2));
    // The command would succeed again, so the next refusal can come only from the empty desktop
    // variables.
    exitCode = 0;
    home.Set("XDG_CURRENT_DESKTOP", "");
    ran.clear();
    EXPECT_FALSE(SetDesktopWallpaper(bitmap.c_str(), 2)) << "no desktop that allows it";
    EXPECT_TRUE(ran.empty());
}

}  // namespace
