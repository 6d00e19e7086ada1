// The main window with small recording pages: registry, start page, switching order, events, help, closing,
// placement and the saved settings.
#include "shell/MainDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/PageNames.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/FavoriteFolders.h"
#include "shell/AboutDlg.h"
#include "shell/WebPages.h"
#include "platform/system/Clock.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Messages.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"
#include "tests/shell/TestPages.h"

namespace {

using namespace testpages;

// The order is that of the tabs, so an index here is also a tab index: the viewer is 1 and the
// editor 2. The help tab is not listed because it has no page.
const std::vector<std::string> kAllPages = {HomePageName,        ViewerPageName,     EditorPageName,
                                            BatchEditorPageName, PageLayoutPageName, CombinePageName,
                                            GifMakerPageName,    PrintPageName};

// Runs a real main window over pages that write their calls to the shared journal. Screens, clock,
// launcher and the window's static members are process-wide, so SetUp and TearDown have to put
// them into a known state around each test.
class MainDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        // The staged program folder: language files and pictures.
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // One screen of 1920 by 1200 whose work area ends 40 pixels above the bottom, so placement
        // does not depend on the machine running the tests.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        CAppSettings::GetInstance(true)->MainWindowMaximized = false;
        journal.clear();
        // A static member that the first paint clears. Without the reset, only the first test to
        // paint would see a first paint.
        CMainDlg::firstPaint = true;
        CMainDlg::processArguments = {"--none"};
        AcceptPlaceholderAddressForTesting(true);
        launched.clear();
        // Nothing is really started. The last argument is kept for the tests to look at, and true
        // reports a successful launch.
        platform::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv.back());
            return true;
        });
    }
    // The launcher holds this fixture and the clock may hold a test's local variable, so neither
    // may stay installed for the next test. The singletons go while the temporary home still
    // exists, since members are destroyed after TearDown.
    void TearDown() override {
        AcceptPlaceholderAddressForTesting(false);
        platform::SetProcessLauncher({});
        SetTickCountForTesting({});
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }

    // Shows the window, calls drive while it is open and returns the window's result. Other modal
    // windows go to the second function. The flag is passed by address, so a test sets it on the
    // fixture before calling.
    INT_PTR Run(CMainDlg& dlg, const std::function<void()>& drive,
                const std::function<ModalAnswer(const ModalRequest&)>& other = {}) {
        return RunMainWindow(dlg, drive, other, &endAfterDrive);
    }

    TempHome home;
    Pages pages;
    // When true, the helper ends the window after drive. A test whose drive closes the window
    // itself sets it to false.
    bool endAfterDrive = true;
    std::vector<std::string> launched;
};

TEST_F(MainDlgTest, PagesAreMadeInMemberOrderAndRegisteredInTabOrder) {
    CMainDlg dlg(nullptr, pages.Slots(kAllPages));
    // The journal is read before the window runs, so these entries come from construction alone.
    // The editor is made before the viewer although its tab comes after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"home.made", "editor.made", "viewer.made", "batch.made",
                                                 "layout.made", "combine.made", "gif.made", "print.made"}));
    Run(dlg, [&] {
        std::vector<std::string> names;
        for (ITabPage* page : dlg.GetPages()) {
            std::string n;
            page->GetName(n);
            names.push_back(n);
        }
        EXPECT_EQ(names, kAllPages);
        // Eight pages and the help tab make nine, which puts help at index 8. FindPage returns
        // null for it below, as no page stands behind that tab.
        ASSERT_EQ(dlg.GetTabBar().GetItemCount(), 9);
        EXPECT_EQ(dlg.GetTabBar().GetItem(8).name, HelpTabName);
        EXPECT_EQ(dlg.GetTabBar().GetItem(2).caption, "Editor");
        EXPECT_EQ(dlg.FindPage(HelpTabName), nullptr);
        EXPECT_EQ(dlg.GetPageWindow(ViewerPageName), pages.byName[ViewerPageName]);
        EXPECT_EQ(dlg.GetPageWindow("nothing"), nullptr);
        int visible = 0;
        // Counting over all pages catches a second page left visible, which the check of the home
        // page alone would miss.
        for (auto& [n, page] : pages.byName)
            visible += page->IsWindowVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
        EXPECT_TRUE(pages.byName[HomePageName]->IsWindowVisible());
        RECT r;
        pages.byName[HomePageName]->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates and GetPageRect client ones, so they can be
        // compared only after this conversion.
        dlg.ScreenToClient(&r);
        EXPECT_TRUE(EqualRect(&r, &dlg.GetPageRect()));
        RECT client;
        dlg.GetClientRect(&client);
        // The page area starts below the tab row and keeps a margin of 3 at the right and 5 at the
        // bottom. A client area of 1000 by 640 would give right 997 and bottom 635.
        EXPECT_EQ(dlg.GetPageRect().top, 28);
        EXPECT_EQ(dlg.GetPageRect().right, client.right - 3);
        EXPECT_EQ(dlg.GetPageRect().bottom, client.bottom - 5);
    });
}

TEST_F(MainDlgTest, StartPageFollowsTheCommandLine) {
    // An empty file is enough, as the recording pages only note the path and never read a picture.
    const std::string photo = home.Write("photos/a.jpg", "");
    const std::string folder = home.Path("photos");
    struct Case {
        int command;
        std::string file;
        std::string current;
        std::string receiver;  // the page handed the file, "" for none
    };
    const Case cases[] = {
        {CCommandLineInfo::FileOpen, photo, EditorPageName, EditorPageName},
        // A folder is for the viewer even with an editor there.
        {CCommandLineInfo::FileOpen, folder, ViewerPageName, ViewerPageName},
        {CCommandLineInfo::FilePrint, photo, PrintPageName, PrintPageName},
        {CCommandLineInfo::FileNew, "", HomePageName, ""},
        // What is not there is said in a message, on the home page.
        {CCommandLineInfo::FileOpen, home.Path("photos/gone.jpg"), HomePageName, ""},
        {CCommandLineInfo::FilePrint, home.Path("photos/gone.jpg"), HomePageName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // New pages for each case, because what a page received would otherwise carry over into
        // the next one.
        Pages fresh;
        CMainDlg dlg(nullptr, fresh.Slots(kAllPages));
        // The command has to be in place before the window runs, as the start page is already
        // chosen when drive is called.
        dlg.commandLine.m_nShellCommand = c.command;
        dlg.commandLine.m_strFileName = c.file;
        std::vector<std::string> messages;
        Run(
            dlg,
            [&] {
                EXPECT_EQ(dlg.GetCurrentPage(), c.current);
                EXPECT_EQ(dlg.GetTabBar().GetSelectedName(), c.current);
                for (const auto& [name, page] : fresh.byName) {
                    if (name == c.receiver) {
                        // One delivery holding one file. A second delivery of the same path would
                        // fail here too.
                        EXPECT_EQ(page->received, std::vector<std::vector<std::string>>{{c.file}}) << name;
                    } else {
                        EXPECT_TRUE(page->received.empty()) << name;
                    }
                }
            },
            [&](const ModalRequest& r) {
                if (r.kind == ModalKind::MessageBox)
                    messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            });
        // Worked out from the case itself: the empty name of FileNew is not missing, while
        // gone.jpg is named but not on disk, so exactly one message is due.
        const bool missing = !c.file.empty() && !std::filesystem::exists(c.file);
        // Has to stop the test on a mismatch, since messages[0] is read next.
        ASSERT_EQ(messages.size(), missing ? 1u : 0u);
        if (missing) {
            EXPECT_NE(messages[0].find(c.file), std::string::npos) << messages[0];
        }
    }
}

// The order matters to the pages: the new one gets its place while still hidden, and the old one
// is gone from view before the new one is activated and shown.
TEST_F(MainDlgTest, SwitchingMovesDeactivatesHidesThenActivatesAndShows) {
    CMainDlg dlg(nullptr, pages.Slots({HomePageName, ViewerPageName, EditorPageName}));
    Run(dlg, [&] {
        journal.clear();
        // A click on the viewer's tab.
        const RECT tab = dlg.GetTabBar().GetItem(1).rect;
        wintest::Click(&dlg.GetTabBar(), POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        wintest::RunUntilIdle();
        EXPECT_EQ(dlg.GetCurrentPage(), ViewerPageName);
        // The whole journal is compared, so an extra call, such as a second move, fails as well as
        // a wrong order.
        EXPECT_EQ(journal, (std::vector<std::string>{"viewer.move", "home.deactivate", "home.hide",
                                                     "viewer.activate", "viewer.show"}));
        EXPECT_EQ(CWnd::GetFocus(), pages.byName[ViewerPageName]);
        // Selecting the current page again does nothing; an unknown name neither.
        journal.clear();
        dlg.SelectPage(ViewerPageName);
        dlg.SelectPage("nothing");
        EXPECT_EQ(dlg.GetCurrentPage(), ViewerPageName);
        EXPECT_TRUE(journal.empty());
        // A new size reaches the current page.
        journal.clear();
        // SWP_NOMOVE and SWP_NOZORDER leave only the size to change, so the page has to follow the
        // new page rectangle and nothing else.
        dlg.SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
        wintest::RunUntilIdle();
        RECT r;
        pages.byName[ViewerPageName]->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        EXPECT_TRUE(EqualRect(&r, &dlg.GetPageRect()));
    });
}

TEST_F(MainDlgTest, EventsOfTheTabBar) {
    CMainDlg dlg(nullptr, pages.Slots({HomePageName, ViewerPageName, EditorPageName, PrintPageName}));
    std::vector<std::string> menus;
    // The command the popup menu reports as chosen. Zero stands for a menu closed without a
    // choice.
    INT_PTR menuAnswer = 0;
    Run(
        dlg,
        [&] {
            CTestPage* viewer = pages.byName[ViewerPageName];
            CTestPage* home = pages.byName[HomePageName];
            struct FileCase {
                std::string argument;
                std::vector<std::string> files;
            };
            // The argument is split at each bar and empty parts are kept: "/a.jpg||/b.jpg" gives
            // three entries, the middle one empty.
            const FileCase files[] = {
                {"/a.jpg", {"/a.jpg"}},
                {"/a.jpg||/b.jpg", {"/a.jpg", "", "/b.jpg"}},
            };
            // The event is sent to the window directly, without a click, so the home page stays
            // current and the viewer gets its files in the background.
            for (const FileCase& c : files) {
                viewer->received.clear();
                dlg.OnEvent(&dlg.GetTabBar(), ViewerPageName, c.argument);
                ASSERT_EQ(viewer->received.size(), 1u) << c.argument;
                EXPECT_EQ(viewer->received[0], c.files);
                EXPECT_EQ(dlg.GetCurrentPage(), HomePageName) << "a file list switches nothing";
            }
            // No page has this name. The event has to pass without effect, and the menu and event
            // counts below start from nothing.
            dlg.OnEvent(&dlg.GetTabBar(), "nothing", "/a.jpg");

            // The tool menu: not with an argument; with none, the choice goes to the home page.
            dlg.OnEvent(&dlg.GetTabBar(), ToolMenuEvent, "x");
            EXPECT_TRUE(menus.empty());
            // Command 2 is the screen capture entry. The home page gets its name with an empty
            // argument, hence the bare colon in the recorded event.
            menuAnswer = 2;
            dlg.OnEvent(&dlg.GetTabBar(), ToolMenuEvent, "");
            ASSERT_EQ(menus.size(), 1u);
            EXPECT_NE(menus[0].find("Screen Capture"), std::string::npos);
            EXPECT_EQ(home->events, std::vector<std::string>{std::string(ScreenCaptureName) + ":"});
            menuAnswer = 0;
            dlg.OnEvent(&dlg.GetTabBar(), ToolMenuEvent, "");
            // The menu was shown again, but closing it without a choice sends nothing, so the
            // count stays at one.
            EXPECT_EQ(home->events.size(), 1u);
        },
        [&](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu) {
                menus.push_back(r.text);
                return ModalAnswer::Answer(menuAnswer);
            }
            return ModalAnswer::Answer(0);
        });
}

// Help is a tab without a page: a click on it opens a help page and leaves the selection where it
// was. Which help opens can depend on how long the current page has been selected.
TEST_F(MainDlgTest, HelpTabKeepsThePageAndOpensItsHelp) {
    DWORD now = 100000;
    // The window reads its time from here. Adding to now lets time pass without waiting.
    SetTickCountForTesting([&] { return now; });
    CMainDlg dlg(nullptr, pages.Slots({HomePageName, ViewerPageName, PrintPageName}));
    Run(dlg, [&] {
        auto clickTab = [&](int index) {
            const RECT tab = dlg.GetTabBar().GetItem(index).rect;
            wintest::Click(&dlg.GetTabBar(), POINT{(tab.left + tab.right) / 2, 10});
            wintest::RunUntilIdle();
        };
        struct Case {
            int pageTab;
            DWORD wait;
            std::string current;
            std::string help;
        };
        // Every case goes from home to another tab, waits, then clicks help. For the print page
        // the limit is 1500 ms: at 1499 the help is still that of the home page left just before,
        // at 1500 it is the print page's own. For the viewer, even 100 ms gives its own help.
        const Case cases[] = {
            {1, 5000, ViewerPageName, "viewer"},
            {1, 100, ViewerPageName, "viewer"},
            {2, 1499, PrintPageName, "home"},
            {2, 1500, PrintPageName, "print"},
        };
        for (const Case& c : cases) {
            // Makes home the page left behind in every case, which the 1499 case needs for its
            // answer.
            dlg.SelectPage(HomePageName);
            clickTab(c.pageTab);
            now += c.wait;
            launched.clear();
            // Index 3 is the help tab, as it follows the three pages of this window.
            clickTab(3);
            EXPECT_EQ(dlg.GetCurrentPage(), c.current);
            EXPECT_EQ(dlg.GetTabBar().GetSelectedName(), c.current);
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_NE(launched[0].find(c.help), std::string::npos) << launched[0];
        }
    });
}

// A dialog normally ends on Enter and Escape. The main window must not, or a key pressed in a page
// would close the program.
TEST_F(MainDlgTest, EnterAndEscapeKeepTheWindowOpen) {
    CMainDlg dlg(nullptr, pages.Slots({HomePageName}));
    Run(dlg, [&] {
        wintest::PressKey(VK_RETURN, wintest::kNone, pages.byName[HomePageName]);
        wintest::PressKey(VK_ESCAPE, wintest::kNone, pages.byName[HomePageName]);
        wintest::RunUntilIdle();
        EXPECT_TRUE(dlg.IsWindowVisible());
        // The page was not even asked, so the keys never got as far as the closing steps.
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), "home.canclose") == journal.end());
    });
}

// Closing has two rounds: first each page is asked, then each is told to exit. No page exits
// before all have agreed, so a refusal leaves every page working.
TEST_F(MainDlgTest, ClosingAsksEveryPageInOrderAndStopsAtTheFirstRefusal) {
    struct Case {
        std::string refusing;  // "" when all agree
        std::vector<std::string> expected;
    };
    // When the viewer refuses, print is not asked at all. When print refuses, all three have been
    // asked, yet none has exited.
    const Case cases[] = {
        {"",
         {"home.canclose", "viewer.canclose", "print.canclose", "home.exit", "viewer.exit", "print.exit"}},
        {ViewerPageName, {"home.canclose", "viewer.canclose"}},
        {PrintPageName, {"home.canclose", "viewer.canclose", "print.canclose"}},
    };
    for (const Case& c : cases) {
        Pages fresh;
        CMainDlg dlg(nullptr, fresh.Slots({HomePageName, ViewerPageName, PrintPageName}));
        bool openAfter = false;
        // After a refusal the window is still open and the helper has to end it. When all agree,
        // WM_CLOSE has already done so.
        endAfterDrive = !c.refusing.empty();
        const INT_PTR result = Run(dlg, [&] {
            if (!c.refusing.empty())
                fresh.byName[c.refusing]->allowClose = false;
            journal.clear();
            dlg.SendMessage(WM_CLOSE);
            wintest::RunUntilIdle();
            // The handle is checked first because the window may be gone after WM_CLOSE, and only
            // then may its visibility be asked.
            openAfter = dlg.GetSafeHwnd() && dlg.IsWindowVisible() &&
                        std::find(journal.begin(), journal.end(), "print.exit") == journal.end();
            std::vector<std::string> asked;
            // Closing also hides or deactivates pages, and such entries are left out so that only
            // the two rounds are compared.
            for (const std::string& entry : journal)
                if (entry.find(".canclose") != std::string::npos || entry.find(".exit") != std::string::npos)
                    asked.push_back(entry);
            EXPECT_EQ(asked, c.expected) << c.refusing;
        });
        EXPECT_EQ(openAfter, !c.refusing.empty());
        // IDCANCEL comes from the window closing itself, IDABORT from the helper ending it after a
        // refusal.
        EXPECT_EQ(result, c.refusing.empty() ? IDCANCEL : IDABORT);
    }
}

// The stored place is used at the start and written back at the end. A stored size below the
// smallest allowed is raised, while the position is kept.
TEST_F(MainDlgTest, PlacementIsRestoredAndSavedWithTheSettings) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->MainWindowMaximized = false;
    settings->MainWindowX = 40;
    settings->MainWindowY = 30;
    settings->MainWindowWidth = 200;  // below the template's size: raised to it
    settings->MainWindowHeight = 100;
    RECT templateRect{};
    {
        CMainDlg dlg(nullptr, pages.Slots({HomePageName}));
        Run(dlg, [&] {
            dlg.GetWindowRect(&templateRect);
            EXPECT_EQ(templateRect.left, 40);
            EXPECT_EQ(templateRect.top, 30);
            EXPECT_GT(templateRect.right - templateRect.left, 200);
            EXPECT_GT(templateRect.bottom - templateRect.top, 100);
            // Moved while the window is open, so the values checked after the block can only come
            // from saving at the end.
            dlg.SetWindowPos(nullptr, 60, 50, 1000, 700, SWP_NOZORDER);
        });
    }
    EXPECT_EQ(settings->MainWindowX, 60);
    EXPECT_EQ(settings->MainWindowY, 50);
    EXPECT_EQ(settings->MainWindowWidth, 1000);
    EXPECT_EQ(settings->MainWindowHeight, 700);
    EXPECT_TRUE(std::filesystem::exists(CAppSettings::GetSettingsFilePath()));

    // A minimised window keeps the stored placement.
    Pages fresh;
    CMainDlg dlg(nullptr, fresh.Slots({HomePageName}));
    // The place set here differs in every value from the stored one, so saving it by mistake would
    // show in the checks below.
    Run(dlg, [&] {
        dlg.SetWindowPos(nullptr, 10, 10, 900, 650, SWP_NOZORDER);
        dlg.ShowWindow(SW_MINIMIZE);
    });
    EXPECT_EQ(settings->MainWindowX, 60);
    EXPECT_EQ(settings->MainWindowWidth, 1000);
}

TEST_F(MainDlgTest, AFailedSettingsSaveIsSaidWithTheFileAndTheCause) {
    std::filesystem::remove_all(home.Path(".local/share/Orvenly"));
    // A plain file with the folder's name makes it impossible to create anything below it, so the
    // save at the end has to fail.
    home.Write(".local/share/Orvenly", "a file where the data folder belongs");
    std::vector<std::string> messages;
    {
        CMainDlg dlg(nullptr, pages.Slots({HomePageName}));
        // Drive does nothing: the window opens and ends at once, which is enough to reach the
        // save.
        Run(
            dlg, [] {},
            [&](const ModalRequest& r) {
                if (r.kind == ModalKind::MessageBox)
                    messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            });
    }
    ASSERT_EQ(messages.size(), 1u);
    // The translated text is filled in with an empty cause, which gives the part of the message
    // before the cause. This works because the cause comes last in the text.
    const std::string expected =
        FormatString(CTranslationTable::GetInstance(true)->GetText("Shell.Settings.SaveFailed"),
                     CAppSettings::GetSettingsFilePath(), "");
    EXPECT_EQ(messages[0].substr(0, expected.size()), expected);
    // The cause in words, not the system's reason.
    EXPECT_EQ(messages[0].substr(expected.size()),
              GetFileNamePart(CAppSettings::GetSettingsFilePath()) +
                  " cannot be reached because a file stands where its folder should be.");
}

TEST_F(MainDlgTest, PagesFoldersReachTheFavouritesMenuAndTheFavouritesAreSavedAtTheEnd) {
    // Set before the window is made, so the favourites can find the viewer's folder when the menu
    // is built.
    CAppSettings::GetInstance(true)->SetLastFolder(ViewerPageName, "/photos/trip");
    std::string menu;
    {
        CMainDlg dlg(nullptr, pages.Slots({HomePageName, ViewerPageName}));
        Run(
            dlg,
            [&] {
                // False asks for the instance that is already there. The check below shows that
                // the running window has set it up.
                CFavoriteFolders* favourites = CFavoriteFolders::GetInstance(false);
                ASSERT_NE(favourites, nullptr);
                favourites->Add("/photos/best");
                favourites->ShowMenu(&dlg, "");
                // The first page command leads to the folder stored for the viewer at the top of
                // this test.
                EXPECT_EQ(favourites->FolderOfCommand(CFavoriteFolders::kFirstPageCommand), "/photos/trip");
            },
            [&](const ModalRequest& r) {
                if (r.kind == ModalKind::PopupMenu)
                    menu = r.text;
                return ModalAnswer::Answer(0);
            });
    }
    // The editor is listed although this window was made without that page, so the menu does not
    // depend on the pages present.
    EXPECT_NE(menu.find("  Viewer\n  Editor"), std::string::npos) << menu;
    std::string saved;
    // Read only after the block, since the favourites are written when the window ends. Each
    // folder has a line of its own.
    ASSERT_TRUE(platform::ReadWholeFile(CFavoriteFolders::GetFilePath(), &saved, 1 << 16));
    EXPECT_NE(saved.find("/photos/best\n"), std::string::npos) << saved;
}

TEST_F(MainDlgTest, TheMarkerBringsTheWindowToTheFrontAtTheFirstPaintOnly) {
    // Replaces the arguments from SetUp and has to come before the window runs, because they
    // matter only at the first paint.
    CMainDlg::processArguments = {ForegroundMarker};
    CMainDlg dlg(nullptr, pages.Slots({HomePageName}));
    Run(dlg, [&] {
        // The first paint is already over when drive is called, so the marker has done its work by
        // now.
        EXPECT_FALSE(CMainDlg::firstPaint);
        EXPECT_EQ(GetForegroundWindow(), &dlg);
        // Later paints leave another window in front.
        CWnd other;
        ASSERT_TRUE(
            other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
        other.SetForegroundWindow();
        wintest::RunUntilIdle();
        // Without this the last check would prove nothing: the other window has to be in front
        // before the main window paints again.
        ASSERT_EQ(GetForegroundWindow(), &other);
        // Invalidate marks the window as needing a paint and UpdateWindow does it at once, so a
        // later paint is certain to have happened.
        dlg.Invalidate();
        dlg.UpdateWindow();
        wintest::RunUntilIdle();
        EXPECT_EQ(GetForegroundWindow(), &other);
        other.DestroyWindow();
    });
}

TEST_F(MainDlgTest, TheWindowMenuOpensTheAboutBox) {
    CMainDlg dlg(nullptr, pages.Slots({HomePageName}));
    std::vector<std::string> menus;
    std::string title, link;
    // Two modal windows follow each other here: the menu is answered with the about command, and
    // that opens the box, which reaches the same hook.
    Run(
        dlg,
        [&] {
            // A right click on the tab row's free end shows the window's menu; its one entry opens the box.
            dlg.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(&dlg.GetTabBar()), MAKELPARAM(600, 10));
            wintest::RunUntilIdle();
        },
        [&](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu) {
                menus.push_back(r.text);
                return ModalAnswer::Answer(IDM_ABOUTBOX);
            }
            if (auto* about = dynamic_cast<CAboutDlg*>(r.window)) {
                // The texts have to be read while the box is open, as its controls go away with
                // it. The pointer is captured by value because it is a local of this hook call,
                // which may be over when the steps run.
                return ModalAnswer::Driven([&, about] {
                    title = about->GetDlgItem(CAboutDlg::kTitleId)->GetWindowText();
                    link = about->GetDlgItem(CAboutDlg::kLinkId)->GetWindowText();
                    wintest::PressKey(VK_RETURN);
                });
            }
            return ModalAnswer::Answer(0);
        });
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("About Orvenly"), std::string::npos) << menus[0];
    // Searching backwards from position 0 finds a match only at the very start, so the title has
    // to begin with the name.
    EXPECT_EQ(title.rfind("Orvenly", 0), 0u) << title;
    EXPECT_EQ(link, CTranslationTable::GetHomePageUrl());
}

TEST_F(MainDlgTest, ScreenshotOfTheMainWindow) {
    CMainDlg dlg(nullptr, pages.Slots(kAllPages));
    Run(dlg, [&] {
        // A fixed size keeps the pictures of different runs comparable.
        dlg.SetWindowPos(nullptr, 0, 0, 1000, 640, SWP_NOZORDER);
        wintest::RunUntilIdle();
        const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(folder);
        // Only the writing of the file is checked. The picture itself is for people to look at and
        // is compared with nothing.
        EXPECT_TRUE(wintest::GrabToPng(&dlg, folder + "/main-window.png"));
    });
}

}  // namespace
