// The application object's start: the first run fills the data folder, the trace starts, the main window runs.
#include "shell/MainApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "services/Trace.h"
#include "shell/MainDlg.h"
#include "tests/support/TempHome.h"

namespace {

// Both runs use one home, so the second starts from the data folder the first one left.
TEST(MainAppTest, FirstRunFillsTheDataFolderThenTheMainWindowRuns) {
    wintest::EnsureApplication();
    TempHome home;
    home.Write("program/settings.kv", "# shipped\n");
    home.Write("program/favourite-frames-default.txt", "wood\n");
    // No file is made at this path. It only has to lie in the folder that holds the two shipped
    // files written above.
    platform::testing::SetExecutablePath(home.Path("program/orvenly"));
    // With the data folder gone, the start that follows counts as a first run.
    std::filesystem::remove_all(home.Path(".local/share/Orvenly"));

    int mainWindows = 0;
    {
        CMainApp app("Orvenly");
        // InitInstance runs the main window modally, so the checks have to sit in this hook. The
        // cancel answer then ends the window and lets InitInstance return.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::Dialog && dynamic_cast<CMainDlg*>(r.window)) {
                ++mainWindows;
                // The main window is the application's while it runs.
                EXPECT_EQ(AfxGetMainWnd(), r.window);
                // A picture that fails to load leaves the image service's reason in the trace.
                CImageBuffer picture;
                // The load has to happen while the application runs, because the trace checks
                // further down look for this file name.
                EXPECT_FALSE(picture.LoadFromFile(home.Path("gone.jpg")));
            }
            return ModalAnswer::Answer(IDCANCEL);
        });
        // False is the usual result of a dialog-based application: its window has already closed,
        // so no message loop is to follow.
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
    }
    EXPECT_EQ(mainWindows, 1);
    const std::string data = home.Path(".local/share/Orvenly");
    EXPECT_TRUE(std::filesystem::exists(data + "/settings.kv"));
    std::string frames;
    ASSERT_TRUE(platform::ReadWholeFile(data + "/favourite-frames.txt", &frames, 1024));
    EXPECT_EQ(frames, "wood\n");
    std::string trace;
    ASSERT_TRUE(platform::ReadWholeFile(data + "/" + TraceFileName, &trace, 1 << 16));
    EXPECT_NE(trace.find("Orvenly started"), std::string::npos);
    EXPECT_NE(trace.find("imaging/load: "), std::string::npos) << trace;
    EXPECT_NE(trace.find("gone.jpg"), std::string::npos) << trace;

    // A later run copies nothing again, even what was deleted since.
    std::filesystem::remove(data + "/favourite-frames.txt");
    {
        CMainApp app("Orvenly");
        ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Answer(IDCANCEL); });
        app.InitInstance();
        app.ExitInstance();
    }
    // The settings file is still in the data folder here. Only the frames file was deleted, and it
    // has to stay deleted.
    EXPECT_FALSE(std::filesystem::exists(data + "/favourite-frames.txt"));
    InitTrace("", u"");  // let go of the trace file of this home
    platform::testing::SetExecutablePath("");
}

TEST(MainAppTest, StartRemovesWhatAKilledSaveLeftInTheDataFolder) {
    wintest::EnsureApplication();
    TempHome home;
    platform::testing::SetExecutablePath(home.Path("program/orvenly"));
    const std::string data = home.Path(".local/share/Orvenly");
    const std::string stale = home.Write(".local/share/Orvenly/.settings.kv.orvenly-save-AbCd12", "part");
    const std::string recent = home.Write(".local/share/Orvenly/.settings.kv.orvenly-save-XyZ789", "part");
    // Dividing one duration by another gives a plain count, here the nanoseconds since the epoch,
    // less 3,600,000,000,000 for the hour.
    const std::int64_t hourAgo =
        (std::chrono::system_clock::now().time_since_epoch() - std::chrono::hours(1)) /
        std::chrono::nanoseconds(1);
    // Age is what sets the two leftovers apart. Without the older times both would be recent and
    // the checks below would mean nothing.
    ASSERT_TRUE(platform::SetPathTimes(stale, &hourAgo, &hourAgo));
    {
        CMainApp app("Orvenly");
        ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Answer(IDCANCEL); });
        app.InitInstance();
        app.ExitInstance();
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
    // It may be a save of another instance that is still running.
    EXPECT_TRUE(std::filesystem::exists(recent));
    std::string trace;
    ASSERT_TRUE(platform::ReadWholeFile(data + "/" + TraceFileName, &trace, 1 << 16));
    EXPECT_NE(trace.find("Removed 1 temporary files of unfinished saves"), std::string::npos) << trace;
    InitTrace("", u"");
    platform::testing::SetExecutablePath("");
}

// A relative name on the command line is taken from the folder the program was started in.
TEST(MainAppTest, ThePathOnTheCommandLineIsTakenFromTheCurrentFolder) {
    wintest::EnsureApplication();
    TempHome home;
    home.Write("program/settings.kv", "");
    platform::testing::SetExecutablePath(home.Path("program/orvenly"));
    // The current folder belongs to the whole process, so it is kept here and put back at the end,
    // before the temporary home goes away.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(home.Path("Pictures/trip"));
    std::filesystem::current_path(home.Path("Pictures"));
    // Read back instead of taken from home.Path, since the system may report the folder with its
    // links resolved.
    const std::string here = std::filesystem::current_path().string();

    struct Case {
        std::vector<std::string> arguments;
        std::string file;
    };
    // Dots are folded and a trailing slash is dropped: "./trip/../photo.jpg" becomes here +
    // "/photo.jpg". An absolute path stays as it is, "-p" is not taken for the file, and no
    // argument leaves the name empty. None of the photos exists, so the result does not depend on
    // that.
    const Case cases[] = {
        {{"trip/photo.jpg"}, here + "/trip/photo.jpg"},
        {{"./trip/../photo.jpg"}, here + "/photo.jpg"},
        {{"trip/"}, here + "/trip"},
        {{"."}, here},
        {{"/abs/photo.jpg"}, "/abs/photo.jpg"},
        {{"-p", "photo.jpg"}, here + "/photo.jpg"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // This differs from the empty name the last case expects, so that case cannot pass when no
        // main window appears.
        std::string seen = "(no main window)";
        {
            CMainApp app("Orvenly");
            // Has to be set before InitInstance, which turns the arguments into the command line
            // the main window gets.
            app.m_arguments = c.arguments;
            ScopedModalHook hook([&](const ModalRequest& r) {
                if (auto* main = dynamic_cast<CMainDlg*>(r.window))
                    seen = main->commandLine.m_strFileName;
                return ModalAnswer::Answer(IDCANCEL);
            });
            app.InitInstance();
            app.ExitInstance();
        }
        EXPECT_EQ(seen, c.file);
    }
    std::filesystem::current_path(before);
    InitTrace("", u"");
    platform::testing::SetExecutablePath("");
}

}  // namespace
