// The application object: the message loop, its end, and the command line.
#include "WindowTestSupport.h"

#include <QTimer>

#include <signal.h>

namespace {

using WindowApplicationTest = WindowTest;

// Runs the application object through Run and AfxWinMain and checks the exit code, the calls to
// its hooks and the parsed command line. Both subclasses count ExitInstance calls; one also adds
// 100 to the code, which shows that Run returns the result of ExitInstance and not the bare quit
// code. Where the loop is to run, a single-shot timer is armed beforehand and ends it from inside.
class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("OrvenlyTest") {}
    int exits = 0;
    int ExitInstance() override {
        ++exits;
        return CWinApp::ExitInstance() + 100;
    }
};

TEST_F(WindowApplicationTest, RunEndsOnPostQuitMessageWithItsCode) {
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    QTimer::singleShot(10, [] { PostQuitMessage(7); });
    // The posted 7 passes through ExitInstance and becomes 7 + 100 = 107.
    EXPECT_EQ(app.Run(), 107);
    EXPECT_EQ(app.exits, 1);
}

TEST_F(WindowApplicationTest, DestroyingTheMainWindowEndsRun) {
    CTestApp app;
    CWnd main;
    ASSERT_TRUE(CreateTopLevel(main, 0, 0, 100, 100));
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    QTimer::singleShot(10, [&] { main.SendMessage(WM_CLOSE); });
    // Closing the main window ends the loop with code 0, and ExitInstance makes it 100.
    EXPECT_EQ(app.Run(), 100);
    EXPECT_FALSE(IsWindow(&main));
}

class CStartApp : public CWinApp {
public:
    bool runLoop = false;
    int runs = 0;
    int exits = 0;
    BOOL InitInstance() override {
        // The timer is armed before the loop starts and fires inside it. With runLoop false
        // nothing is posted, as Run is not expected to be called.
        if (runLoop)
            QTimer::singleShot(5, [] { PostQuitMessage(4); });
        return runLoop ? TRUE : FALSE;
    }
    int Run() override {
        ++runs;
        return CWinApp::Run();
    }
    int ExitInstance() override {
        ++exits;
        return CWinApp::ExitInstance();
    }
};

TEST_F(WindowApplicationTest, AfxWinMainRunsTheLoopOnlyWhenInitInstanceSaysSo) {
    char name[] = "orvenly";
    char file[] = "photo.jpg";
    char* argv[] = {name, file, nullptr};
    for (const bool runLoop : {false, true}) {
        // A quit message left over from an earlier pass could end this pass's loop before its own
        // code 4 arrives.
        wintest::ClearQuitMessage();
        CStartApp app;
        app.runLoop = runLoop;
        const int code = AfxWinMain(2, argv);
        EXPECT_EQ(app.runs, runLoop ? 1 : 0);
        // ExitInstance is expected once in both passes, even when InitInstance returns FALSE and
        // Run is skipped.
        EXPECT_EQ(app.exits, 1);
        EXPECT_EQ(code, runLoop ? 4 : 0);
    }
}

TEST_F(WindowApplicationTest, AfxWinMainIgnoresTheFileSizeSignal) {
    // Otherwise a save beyond RLIMIT_FSIZE ends the program instead of failing with EFBIG.
    struct sigaction action {};
    // The default action is restored first, so SIG_IGN found afterwards must have been set during
    // AfxWinMain and not inherited.
    action.sa_handler = SIG_DFL;
    ASSERT_EQ(::sigaction(SIGXFSZ, &action, nullptr), 0);
    char name[] = "orvenly";
    char* argv[] = {name, nullptr};
    wintest::ClearQuitMessage();
    CStartApp app;
    AfxWinMain(1, argv);
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

TEST_F(WindowApplicationTest, CommandLineGivesTheShellCommand) {
    struct Case {
        std::vector<std::string> args;
        int command;
        std::string file;
    };
    // A leading slash marks a path and not a switch, and the unknown switch -x leaves the command
    // at FileNew with no file.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"photo.jpg"}, CCommandLineInfo::FileOpen, "photo.jpg"},
        {{"/home/me/photo.jpg"}, CCommandLineInfo::FileOpen, "/home/me/photo.jpg"},
        {{"-p", "/tmp/a b.png"}, CCommandLineInfo::FilePrint, "/tmp/a b.png"},
        {{"-x"}, CCommandLineInfo::FileNew, ""},
    };
    for (const Case& c : cases) {
        CTestApp app;
        app.m_arguments = c.args;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

}  // namespace
