// Tests of the desktop wallpaper: which desktop is running, the tools run for each desktop and style (through
// a fake runner), and failures reported as such.
#include "platform/system/Wallpaper.h"

#include "platform/system/ProcessRun.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using platform::Desktop;
using platform::ProcessResult;
using Command = std::vector<std::string>;

// Builds the result of a tool that ran to its end. Both flags are set because a default
// `ProcessResult`, or one with only `started` set, counts as a failure in
// `AFailingToolGivesFalse`; here the exit code alone decides.
ProcessResult Answer(int exitCode, const std::string& output = "") {
    ProcessResult result;
    result.started = true;
    result.finished = true;
    result.exitCode = exitCode;
    result.output = output;
    return result;
}

// A listing in which only two paths end in `/last-image`. The colour style, the longer path with
// `/extra` after it and the setting outside any screen must not be taken for backdrops, so the
// XFCE cases expect commands for exactly two.
const char* const kXfceProperties =
    "/backdrop/screen0/monitor0/workspace0/color-style\n"
    "/backdrop/screen0/monitor0/workspace0/last-image\n"
    "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
    "/backdrop/screen0/monitorHDMI-1/workspace1/last-image/extra\n"
    "/backdrop/single-workspace-mode\n";

// Puts a recorder in place of the real process runner: a command that `SetWallpaper` issues is
// appended to `ran`, then `answer` decides its result. Tests choose the desktop through the
// environment, replace `answer` to play other tools, and clear `ran` before a call whose commands
// they compare.
class WallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The space and the apostrophe in the name are there to exercise both the URI encoding and
        // the quoting of `gsettings` values.
        picture = home.Write("pictures/My photo's.bmp", "BM");
        // Symbolic links are resolved so that the expected commands hold one definite absolute
        // path.
        picture = std::filesystem::canonical(picture).string();
        // Only the file name is encoded by hand, the folder is copied as it is. The expected value
        // therefore relies on a temporary folder whose path needs no encoding.
        uri = "file://" + picture.substr(0, picture.rfind('/')) + "/My%20photo%27s.bmp";
        // Both variables are emptied so that the desktop of the machine running the tests has no
        // influence. A test that sets neither runs with `Desktop::None`.
        home.Set("XDG_CURRENT_DESKTOP", "");
        home.Set("DESKTOP_SESSION", "");
        answer = [](const Command& command) {
            if (command[0] == "xfconf-query" && command.back() == "-l")
                return Answer(0, kXfceProperties);
            if (command[0] == "gsettings" && command[1] == "writable")
                return Answer(0, "true\n");
            return Answer(0);
        };
        // The command is recorded before it is answered, so one that fails is counted in `ran`
        // too. `answer` is looked up at each call, which lets a test replace it without installing
        // the runner again.
        platform::SetProcessRunner([this](const Command& command, int) {
            ran.push_back(command);
            return answer(command);
        });
    }
    // The installed runner holds `this`, so it must be removed before the fixture is destroyed.
    void TearDown() override { platform::SetProcessRunner(nullptr); }

    TempHome home;
    std::string picture;
    std::string uri;
    std::vector<Command> ran;
    std::function<ProcessResult(const Command&)> answer;
};

// The current desktop may be a list separated by colons, where a later entry can decide, as in
// `Budgie:GNOME`. An unknown one such as `sway` falls back to the session name, which may be a
// full path. Names must match whole: `gnomish` is not GNOME.
TEST(DesktopTest, FromNames) {
    const struct {
        const char* current;
        const char* session;
        Desktop desktop;
    } cases[] = {
        {"ubuntu:GNOME", "", Desktop::Gnome},
        {"GNOME-Classic:GNOME", "", Desktop::Gnome},
        {"Unity:Unity7:ubuntu", "", Desktop::Gnome},
        {"Budgie:GNOME", "", Desktop::Gnome},
        {"X-Cinnamon", "", Desktop::Cinnamon},
        {"MATE", "", Desktop::Mate},
        {"XFCE", "", Desktop::Xfce},
        {"KDE", "plasma", Desktop::Kde},
        {"LXQt", "", Desktop::Lxqt},
        {"LXDE", "", Desktop::Lxde},
        {"", "plasmawayland", Desktop::Kde},
        {"", "/usr/share/xsessions/xfce", Desktop::Xfce},
        {"sway", "mate", Desktop::Mate},
        {"Hyprland", "hyprland", Desktop::None},
        {"", "", Desktop::None},
        {"gnomish", "", Desktop::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DesktopFromNames(c.current, c.session), c.desktop)
            << c.current << " / " << c.session;
    }
}

// Compares the complete list of commands, so a missing, additional or reordered one fails the
// case. Styles 0, 1 and 2 centre, stretch and tile; -1 keeps the user's style, so the command that
// sets it is absent.
TEST_F(WallpaperTest, CommandsPerDesktopAndStyle) {
    // `gsettings` takes a string value in single quotes. The apostrophe of the name is already
    // `%27` in the URI, so nothing in it needs escaping.
    const std::string quotedUri = "'" + uri + "'";
    // A plain path keeps its apostrophe, which needs a backslash inside the quotes: `My
    // photo's.bmp` ends as `My photo\'s.bmp'`. Only the last apostrophe is handled, so the folder
    // must not contain one.
    const std::string quotedPath = "'" + picture.substr(0, picture.rfind('\'')) + "\\'s.bmp'";
    const std::string gnome = "org.gnome.desktop.background";
    const std::string mate = "org.mate.background";
    // These are the two backdrops of `kXfceProperties` with `/last-image` cut off. The listing has
    // no `image-style` for them, which is why the expected commands create it with `-n` and a
    // type.
    const std::string first = "/backdrop/screen0/monitor0/workspace0";
    const std::string second = "/backdrop/screen0/monitorHDMI-1/workspace1";
    const Command xfceList = {"xfconf-query", "-c", "xfce4-desktop", "-l"};
    const struct {
        const char* desktop;
        int style;
        std::vector<Command> commands;
    } cases[] = {
        {"GNOME",
         0,
         {{"gsettings", "set", gnome, "picture-options", "'centered'"},
          {"gsettings", "set", gnome, "picture-uri", quotedUri},
          {"gsettings", "writable", gnome, "picture-uri-dark"},
          {"gsettings", "set", gnome, "picture-uri-dark", quotedUri}}},
        {"GNOME",
         -1,
         {{"gsettings", "set", gnome, "picture-uri", quotedUri},
          {"gsettings", "writable", gnome, "picture-uri-dark"},
          {"gsettings", "set", gnome, "picture-uri-dark", quotedUri}}},
        {"X-Cinnamon",
         1,
         {{"gsettings", "set", "org.cinnamon.desktop.background", "picture-options", "'stretched'"},
          {"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", quotedUri}}},
        {"MATE",
         2,
         {{"gsettings", "set", mate, "picture-options", "'wallpaper'"},
          {"gsettings", "set", mate, "picture-filename", quotedPath}}},
        {"MATE",
         1,
         {{"gsettings", "set", mate, "picture-options", "'stretched'"},
          {"gsettings", "set", mate, "picture-filename", quotedPath}}},
        {"XFCE",
         1,
         {xfceList,
          {"xfconf-query", "-c", "xfce4-desktop", "-p", first + "/last-image", "-s", picture},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", first + "/image-style", "-n", "-t", "int", "-s", "3"},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", second + "/last-image", "-s", picture},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", second + "/image-style", "-n", "-t", "int", "-s",
           "3"}}},
        {"XFCE",
         -1,
         {xfceList,
          {"xfconf-query", "-c", "xfce4-desktop", "-p", first + "/last-image", "-s", picture},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", second + "/last-image", "-s", picture}}},
        {"XFCE",
         0,
         {xfceList,
          {"xfconf-query", "-c", "xfce4-desktop", "-p", first + "/last-image", "-s", picture},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", first + "/image-style", "-n", "-t", "int", "-s", "1"},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", second + "/last-image", "-s", picture},
          {"xfconf-query", "-c", "xfce4-desktop", "-p", second + "/image-style", "-n", "-t", "int", "-s",
           "1"}}},
        {"LXQt", 2, {{"pcmanfm-qt", "--set-wallpaper", picture, "--wallpaper-mode", "tile"}}},
        {"LXDE", 0, {{"pcmanfm", "--set-wallpaper", picture, "--wallpaper-mode", "center"}}},
        {"LXDE", -1, {{"pcmanfm", "--set-wallpaper", picture}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " style " + std::to_string(c.style));
        home.Set("XDG_CURRENT_DESKTOP", c.desktop);
        ran.clear();
        EXPECT_TRUE(platform::SetWallpaper(picture, c.style));
        EXPECT_EQ(ran, c.commands);
    }
}

// The tool has three possible names, tried in order until one starts. One that starts and then
// fails ends the search instead, as the KDE case of `AFailingToolGivesFalse` shows.
TEST_F(WallpaperTest, PlasmaScriptPerStyle) {
    home.Set("XDG_CURRENT_DESKTOP", "KDE");
    // Only the third of the tools is installed here.
    answer = [](const Command& command) {
        // A default result stands for a tool that could not be started, which sends the search on
        // to the next name.
        if (command[0] != "qdbus-qt5")
            return ProcessResult{};
        return Answer(0);
    };
    const struct {
        int style;
        const char* fillMode;  // empty: the script leaves the fill mode alone
    } cases[] = {{0, "6"}, {1, "0"}, {2, "3"}, {-1, ""}};
    for (const auto& c : cases) {
        ran.clear();
        EXPECT_TRUE(platform::SetWallpaper(picture, c.style)) << c.style;
        // Must stop the test on a mismatch, since the lines below index into `ran`.
        ASSERT_EQ(ran.size(), 3u);
        EXPECT_EQ(ran[0][0], "qdbus6");
        EXPECT_EQ(ran[1][0], "qdbus-qt6");
        const Command& call = ran[2];
        ASSERT_EQ(call.size(), 5u);
        // The last argument is the script, which is checked in pieces below; the arguments before
        // it must match exactly.
        EXPECT_EQ(Command(call.begin(), call.end() - 1),
                  (Command{"qdbus-qt5", "org.kde.plasmashell", "/PlasmaShell",
                           "org.kde.PlasmaShell.evaluateScript"}));
        const std::string& script = call[4];
        // The encoded URI also keeps the apostrophe of the name from ending the quoted string in
        // the script.
        EXPECT_NE(script.find("writeConfig('Image', '" + uri + "')"), std::string::npos) << script;
        EXPECT_NE(script.find("'org.kde.image'"), std::string::npos);
        const std::string fill = std::string("writeConfig('FillMode', ") + c.fillMode + ")";
        // For style -1 the script must not mention the fill mode at all, rather than write an
        // empty one.
        EXPECT_EQ(script.find("FillMode") != std::string::npos, *c.fillMode != 0) << script;
        if (*c.fillMode) {
            EXPECT_NE(script.find(fill), std::string::npos) << script;
        }
    }
}

// Covers a key that is reported as read-only (exit code 0, `false`) and a question that itself
// fails (exit code 1, no output). Neither is an error: the call succeeds, and the question is the
// third and last command.
TEST_F(WallpaperTest, DarkPictureOnlyWhereTheKeyCanBeWritten) {
    home.Set("XDG_CURRENT_DESKTOP", "GNOME");
    for (const char* writable : {"false\n", ""}) {
        answer = [writable](const Command& command) {
            if (command[1] == "writable")
                return Answer(*writable ? 0 : 1, writable);
            return Answer(0);
        };
        ran.clear();
        EXPECT_TRUE(platform::SetWallpaper(picture, 2));
        ASSERT_EQ(ran.size(), 3u);
        EXPECT_EQ(ran[2][1], "writable");
    }
}

TEST_F(WallpaperTest, AFailingToolGivesFalse) {
    const struct {
        const char* desktop;
        std::function<bool(const Command&)> fails;
        // Includes the failing command. For the second XFCE case these are the listing, the image
        // and style of the first backdrop, and the image of the HDMI one, which makes 4.
        std::size_t ranBeforeStop;
    } cases[] = {
        {"GNOME", [](const Command& c) { return c.size() > 3 && c[3] == "picture-uri"; }, 2},
        {"MATE", [](const Command& c) { return c.size() > 3 && c[3] == "picture-options"; }, 1},
        {"XFCE", [](const Command& c) { return c.back() == "-l"; }, 1},
        {"XFCE", [](const Command& c) { return c.size() > 4 && c[4].find("HDMI") != std::string::npos; }, 4},
        {"KDE", [](const Command& c) { return c[0] == "qdbus6"; }, 1},
        {"LXQt", [](const Command&) { return true; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        home.Set("XDG_CURRENT_DESKTOP", c.desktop);
        answer = [&c](const Command& command) {
            if (c.fails(command))
                return Answer(1);
            // The listing has to succeed here, or the case that fails on the HDMI backdrop would
            // stop before reaching it.
            if (command.back() == "-l")
                return Answer(0, kXfceProperties);
            return Answer(0, "true\n");
        };
        ran.clear();
        EXPECT_FALSE(platform::SetWallpaper(picture, 1));
        EXPECT_EQ(ran.size(), c.ranBeforeStop);
    }

    // A tool that is not installed, or that is stopped at its time limit, is a failure too.
    home.Set("XDG_CURRENT_DESKTOP", "GNOME");
    answer = [](const Command&) { return ProcessResult{}; };
    EXPECT_FALSE(platform::SetWallpaper(picture, 0));
    // Started but never finished, unlike the default result above, which never started.
    answer = [](const Command&) {
        ProcessResult stopped;
        stopped.started = true;
        return stopped;
    };
    EXPECT_FALSE(platform::SetWallpaper(picture, 0));

    home.Set("XDG_CURRENT_DESKTOP", "XFCE");
    // The listing succeeds but names no image property, so having nothing to set counts as
    // failure.
    answer = [](const Command&) { return Answer(0, "/backdrop/single-workspace-mode\n"); };
    EXPECT_FALSE(platform::SetWallpaper(picture, 0)) << "no backdrop to set";
}

TEST_F(WallpaperTest, NothingRunsWithoutADesktopOrAPicture) {
    EXPECT_FALSE(platform::SetWallpaper(picture, 0)) << "no desktop";
    home.Set("XDG_CURRENT_DESKTOP", "Hyprland");
    EXPECT_FALSE(platform::SetWallpaper(picture, 0)) << "a desktop with no known tool";
    home.Set("XDG_CURRENT_DESKTOP", "GNOME");
    // From here on the desktop is a supported one, so the picture or the style is the only reason
    // to refuse. Styles 3 and -2 lie just outside the accepted range of -1 to 2.
    EXPECT_FALSE(platform::SetWallpaper(home.Path("pictures/missing.bmp"), 0));
    EXPECT_FALSE(platform::SetWallpaper(home.Path("pictures"), 0)) << "a folder";
    EXPECT_FALSE(platform::SetWallpaper("", 0));
    EXPECT_FALSE(platform::SetWallpaper(picture, 3));
    EXPECT_FALSE(platform::SetWallpaper(picture, -2));
    // `ran` is not cleared in this test, so this covers all the calls above.
    EXPECT_TRUE(ran.empty());
}

TEST(FileUriTest, EncodesAllButPlainBytes) {
    EXPECT_EQ(platform::FileUri("/home/a-b_c.d~/x.bmp"), "file:///home/a-b_c.d~/x.bmp");
    // Encoding goes byte by byte, so `é` gives its two UTF-8 bytes, `%C3%A9`. The percent sign is
    // encoded as well, or a name containing one would be read as an escape.
    EXPECT_EQ(platform::FileUri("/p/a b'c\"%#?\\é.bmp"), "file:///p/a%20b%27c%22%25%23%3F%5C%C3%A9.bmp");
}

}  // namespace
