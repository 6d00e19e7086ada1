// The home page inside the main window: layout, the command dispatcher, the language menu with its restart,
// dropped files and the diagnostic box.
#include "shell/HomePage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppSettings.h"
#include "common/TranslationTable.h"
#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Input.h"
#include "platform/window/Menu.h"
#include "platform/window/Monitors.h"
#include "services/SingletonRegistry.h"
#include "shell/MainApp.h"
#include "shell/WebPages.h"
#include "tests/shell/TestPages.h"
#include "tests/support/DropFiles.h"
#include "tests/support/TempHome.h"

namespace {

using namespace testpages;

// Describes the home tab with a factory that also reports the page it makes. `*made` is written
// when the factory runs, so it must not be used before that, and the variable it points to must
// outlive the slot. The page itself belongs to whoever took the returned pointer.
TabPageSlot HomeSlot(CHomePage** made) {
    return {HomePageName, "Shell.Tab.home", "tab-home.png", IDD_HOME, 0, [made] {
                // The raw pointer is taken before the move below, which empties `page`.
                auto page = std::make_unique<CHomePage>(nullptr);
                *made = page.get();
                return std::unique_ptr<CDialog>(std::move(page));
            }};
}

class HomePageTest : public ::testing::Test {
protected:
    // Runs once before the first case of the suite, since the application object and the program
    // path serve the whole process.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        home.Set("ORVENLY_UI_LANGID", "1031");  // German: the system language differs from the default
        // A loopback address, so requests to the service stay on this machine.
        home.Set("ORVENLY_WEB_SERVICE", "http://127.0.0.1:9");
        // A fixed screen makes the layout independent of the machine the tests run on.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        CAppSettings::GetInstance(true)->MainWindowMaximized = false;
        // This is a static member, so it keeps its value from one case to the next and must be put
        // back by hand.
        CHomePage::firstLayout = true;
        journal.clear();
        // With placeholder addresses accepted, the commands get as far as the process launcher,
        // where the address can be recorded. Otherwise they would end in a message.
        AcceptPlaceholderAddressForTesting(true);
        // Stands in for starting a browser: it notes the last argument, which is the address, and
        // reports success as `browserStarts` says. It captures the fixture, so `TearDown` has to
        // remove it before the fixture goes away.
        platform::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv.back());
            return browserStarts;
        });
    }
    void TearDown() override {
        AcceptPlaceholderAddressForTesting(false);
        platform::SetProcessLauncher({});
        ClearScreensForTesting();
        // A quit message left in the queue would end the next case's message loop at once.
        wintest::ClearQuitMessage();
        CSingletonRegistry::DestroyAll();
    }
    // Puts the home page first and the requested test pages after it. Each main window needs its
    // own call, because the slots are moved into it and its home page is then reported in `page`.
    std::vector<TabPageSlot> Slots(const std::vector<std::string>& others) {
        std::vector<TabPageSlot> tabSlots{HomeSlot(&page)};
        for (TabPageSlot& slot : pages.Slots(others))
            tabSlots.push_back(std::move(slot));
        return tabSlots;
    }

    TempHome home;
    Pages pages;
    // Points into the running main window, which owns the page; it is not to be used after
    // `RunMainWindow` has returned.
    CHomePage* page = nullptr;
    std::vector<std::string> launched;
    bool browserStarts = true;
};

TEST_F(HomePageTest, LayoutPlacesTheColumnsByTheClientSize) {
    // At width 1000 x0 is (1000 - 800) / 2 = 100, at 700 it is 700 - 800 = -100; the banner sits
    // at x0 and the launcher 340 further right, at 440 and 240. The launcher's top is (height -
    // 460) / 2, less 31 on a tall screen: 120 or 89 for height 700. The banner is 80 below that
    // top. At height 560 the tool bar moves up to end 6 above the lower edge.
    struct Case {
        int width, height, screenHeight;
        int launcherX, launcherY;
        RECT toolBar;
        POINT banner;
    };
    // x0 = -340 up to 460 wide, centred above 800, else flush right; tall screens lift by 31 and put the
    // tool bar under the launcher.
    const Case cases[] = {
        {460, 600, 1200, 0, 39, {0, 528, 460, 580}, {-340, 119}},
        {700, 600, 1200, 240, 39, {240, 528, 700, 580}, {-100, 119}},
        {1000, 700, 1200, 440, 89, {440, 578, 900, 630}, {100, 169}},
        {1000, 560, 1200, 440, 19, {440, 502, 900, 554}, {100, 99}},
        {1000, 700, 600, 440, 120, {100, 133, 400, 185}, {100, 200}},
    };
    CMainDlg dlg(nullptr, Slots({}));
    RunMainWindow(dlg, [&] {
        for (const Case& c : cases) {
            // The screen height chooses between the two arrangements, so it must be in place
            // before `Layout` runs. The last case has the size of the third and differs just in
            // this.
            SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, c.screenHeight}, RECT{0, 0, 1920, c.screenHeight}, true}});
            page->MoveWindow(0, 0, c.width, c.height, TRUE);
            // Called outright, so the result does not hang on when the resize message is handled.
            page->Layout();
            auto at = [&](CWnd& w) {
                RECT r;
                w.GetWindowRect(&r);
                // Window rectangles are in screen coordinates; the table is written relative to
                // the page.
                page->ScreenToClient(&r);
                return r;
            };
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                         std::to_string(c.screenHeight));
            EXPECT_EQ(at(page->launcher).left, c.launcherX);
            EXPECT_EQ(at(page->launcher).top, c.launcherY);
            const RECT bar = at(page->toolBar);
            EXPECT_TRUE(EqualRect(&bar, &c.toolBar)) << bar.left << "," << bar.top << "," << bar.right << "," << bar.bottom;
            EXPECT_EQ(at(page->banner).left, c.banner.x);
            EXPECT_EQ(at(page->banner).top, c.banner.y);
        }
    });
}

TEST_F(HomePageTest, DispatcherSelectsPagesAndOpensWebPages) {
    CMainDlg dlg(nullptr, Slots({ViewerPageName, PrintPageName}));
    std::vector<std::string> dialogs;
    RunMainWindow(
        dlg,
        [&] {
            // The rows run in order inside one window and build on each other: the second row
            // selects the print page, and since no later row changes pages, it stays current to
            // the end.
            struct Case {
                std::string command;
                std::string current;   // the page current afterwards
                std::string launched;  // a piece of the address opened, "" for none
                std::string dialog;    // a dialog or box asked for, "" for none
            };
            const Case cases[] = {
                {ViewerPageName, ViewerPageName, "", ""},
                {PrintPageName, PrintPageName, "", ""},
                {EditorPageName, PrintPageName, "", ""},  // not in this build: nothing
                {HomeHelpCommand, PrintPageName, "home", ""},
                {WebSiteCommand, PrintPageName, "orvenly", ""},
                {HomeAddressCommand, PrintPageName, "orvenly", ""},
                {CommandPageCommand, PrintPageName, "orvenly", ""},
                {"no such command", PrintPageName, "", ""},
                {OptionsCommand, PrintPageName, "", "dialog"},
            };
            for (const Case& c : cases) {
                launched.clear();
                dialogs.clear();
                page->OnEvent(page, c.command, "");
                // Commands may finish their work through posted messages, so the queue is emptied
                // before anything is checked.
                wintest::RunUntilIdle();
                SCOPED_TRACE(c.command);
                EXPECT_EQ(dlg.GetCurrentPage(), c.current);
                if (c.launched.empty()) {
                    EXPECT_TRUE(launched.empty());
                } else {
                    // An assertion rather than an expectation, because the next line reads
                    // `launched[0]`.
                    ASSERT_EQ(launched.size(), 1u);
                    EXPECT_NE(launched[0].find(c.launched), std::string::npos) << launched[0];
                }
                // Compares just whether something modal was asked for, not which kind.
                EXPECT_EQ(dialogs.empty(), c.dialog.empty());
            }
        },
        [&](const ModalRequest& r) {
            // Cancelling at once keeps the options dialog from holding up the loop.
            dialogs.push_back(r.kind == ModalKind::Dialog ? "dialog" : "other");
            return ModalAnswer::Answer(IDCANCEL);
        });
}

TEST(WebPagesTest, OnlyTheReservedInvalidHostIsAPlaceholder) {
    // The rule looks at the last label of the host, ignoring capitals, a trailing dot, a port and
    // a path. The reserved word as the first label, or as the end of a longer one, does not count,
    // and text that is no address is not a placeholder.
    struct Case {
        const char* url;
        bool placeholder;
    };
    const Case cases[] = {
        {"https://orvenly.invalid", true},
        {"https://orvenly.invalid/help/home?lang=en", true},
        {"HTTP://WWW.ORVENLY.INVALID.:8080/x", true},
        {"https://invalid", true},
        {"https://orvenly.example.org/help", false},
        {"https://invalid.example.org", false},
        {"https://orvenlyinvalid.org", false},
        {"not an address", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlaceholderAddress(c.url), c.placeholder) << c.url;
}

// With the placeholder address of a build without web pages, or with no browser to start, each command that
// opens a page says why in a message.
TEST_F(HomePageTest, WebPageCommandsSayWhyWhenNothingCanBeOpened) {
    CMainDlg dlg(nullptr, Slots({ViewerPageName}));
    std::vector<std::string> messages;
    // The entry the popup menu will answer with. It stays 0, nothing chosen, until the language
    // command sets it just before opening the menu.
    int menuItem = 0;
    RunMainWindow(
        dlg,
        [&] {
            // The same page is reached by different routes: the page's own dispatcher, the tab
            // bar's help tab through the main window, and an entry of the language menu.
            const std::function<void()> commands[] = {
                [&] { page->OnEvent(page, HomeHelpCommand, ""); },
                [&] { page->OnEvent(page, CommandPageCommand, ""); },
                [&] { page->OnEvent(page, WebSiteCommand, ""); },
                [&] { dlg.OnEvent(&dlg.GetTabBar(), HelpTabName, ""); },
                [&] {
                    menuItem = 4;  // "More languages..."
                    page->OnEvent(page, LanguageCommand, "");
                },
            };
            struct Condition {
                const char* name;
                bool placeholderAccepted;
                bool browserStarts;
                const char* message;  // a piece of it
            };
            // Each condition blocks one step and leaves the other working: first the address is
            // refused though a browser would start, then the address passes but the launcher
            // reports failure. That ties each message to its cause.
            const Condition conditions[] = {
                {"placeholder address", false, true, "not available"},
                {"no browser", true, false, "No web browser"},
            };
            for (const Condition& condition : conditions) {
                AcceptPlaceholderAddressForTesting(condition.placeholderAccepted);
                browserStarts = condition.browserStarts;
                for (std::size_t i = 0; i < std::size(commands); ++i) {
                    SCOPED_TRACE(std::string(condition.name) + ", command " + std::to_string(i));
                    messages.clear();
                    commands[i]();
                    wintest::RunUntilIdle();
                    // Exactly one message: none would leave the user without a reason, and two
                    // would mean that both the command and its caller reported the failure.
                    ASSERT_EQ(messages.size(), 1u);
                    EXPECT_NE(messages[0].find(condition.message), std::string::npos) << messages[0];
                }
            }
        },
        [&](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox)
                messages.push_back(r.text);
            // A popup menu takes the number of the chosen item as its answer, not a button id, so
            // it needs its own branch.
            if (r.kind == ModalKind::PopupMenu)
                return ModalAnswer::Answer(menuItem);
            return ModalAnswer::Answer(IDOK);
        });
}

TEST_F(HomePageTest, UntilABannerHasComeTheBannerPlaceShowsOurPictureWithoutButtons) {
    // Looks at the control's own style bit, so the answer does not depend on whether its parent
    // windows are visible.
    auto visible = [](CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; };
    // The show-banner setting has no effect until a banner exists: our picture is shown with it on
    // or off, and there are no buttons. With a cached banner the buttons are there and the setting
    // decides whether the banner is visible.
    struct Case {
        const char* name;
        bool cached;
        bool bannerFlag;  // the user's show-banner setting
        int width;        // of the picture shown: ours is 300 wide, the cached one 40
        bool buttons;
        bool bannerShown;
    };
    const Case cases[] = {
        {"nothing received", false, true, 300, false, true},
        {"nothing received, banner switched off", false, false, 300, false, true},
        {"a cached banner", true, true, 40, true, true},
        {"a cached banner, switched off", true, false, 40, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHomePage::firstLayout = true;
        // The cases share one home folder, so a cached banner from an earlier case has to go.
        // Removing a file that is not there is no error.
        std::filesystem::remove(GetBannerCachePath());
        // The cached picture is put in place before the main window is built, so the page finds it
        // on starting. Its width of 40 tells it from our own, which is 300 wide.
        if (c.cached) {
            CImageBuffer cached;
            ASSERT_TRUE(cached.Create(40, 30));
            cached.Fill(0xFF336699);
            const std::string png = home.Path("cached.png");
            ASSERT_TRUE(cached.SaveToFile(png));
            std::filesystem::create_directories(std::filesystem::path(GetBannerCachePath()).parent_path());
            std::filesystem::copy_file(png, GetBannerCachePath());
        }
        CAppSettings::GetInstance(true)->HomeBannerFlag = c.bannerFlag;
        CMainDlg dlg(nullptr, Slots({}));
        RunMainWindow(dlg, [&] {
            wintest::RunUntilIdle();
            EXPECT_EQ(page->banner.GetDisplayImage().GetWidth(), c.width);
            EXPECT_EQ(visible(page->bannerRequestButton), c.buttons);
            EXPECT_EQ(visible(page->bannerToggleButton), c.buttons);
            EXPECT_EQ(visible(page->banner), c.bannerShown);
            if (c.cached)
                return;
            // The first banner from the service brings the buttons.
            CImageBuffer received;
            ASSERT_TRUE(received.Create(50, 50));
            // Acts as the service's answer would. The controls are refreshed by a separate call,
            // and the buttons are expected just after both.
            page->ShowBanner(received, "");
            page->info->UpdateBannerControls();
            EXPECT_TRUE(visible(page->bannerRequestButton));
            EXPECT_TRUE(visible(page->bannerToggleButton));
            // From here on the setting counts: with the banner switched off, the place that showed
            // our picture a moment ago is now hidden.
            EXPECT_EQ(visible(page->banner), c.bannerFlag);
        });
    }
}

TEST_F(HomePageTest, TheLauncherAndTheToolMenuGreyWhatThisBuildLacks) {
    CMainDlg dlg(nullptr, Slots({ViewerPageName}));
    std::vector<bool> menuEnabled;
    RunMainWindow(
        dlg,
        [&] {
            // Keyed by command so the menu can be compared by name below. Looking up a command
            // that the launcher does not have yields false.
            std::map<std::string, bool> enabled;
            for (int i = 0; i < page->launcher.GetItemCount(); ++i)
                enabled[page->launcher.GetItem(i).command] = page->launcher.GetItem(i).enabled;
            EXPECT_EQ(page->launcher.GetItemCount(), 13);
            EXPECT_TRUE(enabled[ViewerPageName]);
            EXPECT_TRUE(enabled[ScreenCaptureName]);
            EXPECT_FALSE(enabled[EditorPageName]);
            EXPECT_TRUE(enabled[BatchRenameName]);
            EXPECT_TRUE(enabled[PaperPrintName]);
            EXPECT_EQ(page->launcher.GetItem(12).command, ViewerPageName);

            // The tab bar's tool menu greys the same tool windows as the launcher.
            dlg.OnEvent(&dlg.GetTabBar(), ToolMenuEvent, "");
            // In the order of the menu's entries, since the hook records them by position and
            // without names.
            const char* const kMenuTools[] = {BatchProcessName, ScreenCaptureName, ColorPickerName,
                                              BatchConvertName, BatchRenameName,   PaperPrintName};
            // The hook has already filled `menuEnabled` here, because the menu is modal and the
            // event returns only after it closes. The sizes must match before the loop indexes
            // both.
            ASSERT_EQ(menuEnabled.size(), std::size(kMenuTools));
            for (std::size_t i = 0; i < std::size(kMenuTools); ++i)
                EXPECT_EQ(menuEnabled[i], enabled[kMenuTools[i]]) << kMenuTools[i];
        },
        [&](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu) {
                // The request carries the menu handle as a const pointer, so the constness is
                // removed before it can be used as a handle.
                const HMENU menu = static_cast<HMENU>(const_cast<void*>(r.object));
                for (int i = 0; i < GetMenuItemCount(menu); ++i)
                    menuEnabled.push_back(!(GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED));
                // Answering 0 closes the menu without choosing, so no tool window opens.
                return ModalAnswer::Answer(0);
            }
            return ModalAnswer::Answer(0);
        });
}

TEST_F(HomePageTest, LanguageChangeAsksThePagesAndRestartsOnlyWhenAllAgree) {
    // A restart needs three things at once: a language other than the one in effect, a Yes, and
    // every page willing to close. If one is missing, nothing is stored, even after a Yes that a
    // page then blocks.
    struct Case {
        std::string name;
        int item;             // the menu item chosen
        int answer;           // the restart question's answer
        bool pageRefuses;
        bool asked;           // the question was put
        std::string stored;   // the language stored afterwards
        bool restart;
    };
    const Case cases[] = {
        {"the language in effect", 2, IDYES, false, false, "", false},
        {"another, answered No", 1, IDNO, false, true, "", false},
        {"another, a page keeps the program open", 1, IDYES, true, true, "", false},
        {"another, everyone agrees", 1, IDYES, false, true, "en", true},
        {"nothing chosen", 0, IDYES, false, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings object lives on through the loop, so the "en" stored by the fourth case
        // would otherwise be taken for the result of the fifth.
        CAppSettings::GetInstance(true)->UiLanguage = "";
        // New pages for each window, so a refusal set in one case does not carry over to the next.
        Pages fresh;
        std::vector<TabPageSlot> tabSlots{HomeSlot(&page)};
        for (TabPageSlot& slot : fresh.Slots({ViewerPageName}))
            tabSlots.push_back(std::move(slot));
        CMainDlg dlg(nullptr, std::move(tabSlots));
        bool asked = false;
        std::string menuText;
        // Tells `RunMainWindow` not to close the window after the steps. A restart must close it
        // by itself, and the steps close it in the other cases.
        const bool endAfter = false;
        const INT_PTR result = RunMainWindow(
            dlg,
            [&] {
                // Set before the command, since the pages are asked while it is handled.
                fresh.byName[ViewerPageName]->allowClose = !c.pageRefuses;
                // Every entry is in the language in effect, "more languages" too.
                CTranslationTable::GetInstance(true)->texts["Shell.Language.More"] = "Weitere Sprachen...";
                page->OnEvent(page, LanguageCommand, "");
                wintest::RunUntilIdle();
                // `IDABORT` marks a window closed from here. A restart ends with -1 instead, so
                // the result shows which of the two happened.
                if (!(c.restart))
                    dlg.EndDialog(IDABORT);
            },
            [&](const ModalRequest& r) {
                if (r.kind == ModalKind::PopupMenu) {
                    menuText = r.text;
                    return ModalAnswer::Answer(c.item);
                }
                if (r.kind == ModalKind::MessageBox) {
                    asked = true;
                    return ModalAnswer::Answer(c.answer);
                }
                return ModalAnswer::Answer(0);
            },
            &endAfter);
        // The restart ends the program's loop, and what it leaves in the queue would close the
        // next case's window straight away.
        wintest::ClearQuitMessage();
        EXPECT_NE(menuText.find("English"), std::string::npos) << menuText;
        EXPECT_NE(menuText.find("German"), std::string::npos) << menuText;
        EXPECT_NE(menuText.find("Weitere Sprachen"), std::string::npos) << menuText;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(CAppSettings::GetInstance(true)->UiLanguage, c.stored);
        EXPECT_EQ(IsRestartRequested(), c.restart);
        EXPECT_EQ(result, c.restart ? -1 : IDABORT);
        if (c.restart) {
            std::string saved;
            // The restarted program learns its language from the settings file, so the choice must
            // already be on disk and not just in memory. The last argument limits the read to 1
            // MiB.
            ASSERT_TRUE(platform::ReadWholeFile(CAppSettings::GetSettingsFilePath(), &saved, 1 << 20));
            EXPECT_NE(saved.find("UiLanguage=en"), std::string::npos);
        }
        // The request is kept outside the window and would still be set in the next case; it is
        // withdrawn only after it has been checked.
        CancelRestartRequest();
    }
}

// Takes the editor's place as the target for opened files and notes the paths it is given. It
// reports success without reading anything, so the dropped files need not exist.
class FakeEditor : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer*, const std::string&) override { return true; }
    bool OpenFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    bool HasImage() override { return false; }
    bool RenderImage(CImageBuffer&) override { return false; }
    std::vector<std::string> opened;
};

TEST_F(HomePageTest, DroppedPicturesOpenInTheEditorAndTheDiagnosticBoxNeedsBothKeys) {
    CMainDlg dlg(nullptr, Slots({}));
    std::vector<std::string> boxes;
    FakeEditor editor;
    RunMainWindow(
        dlg,
        [&] {
            // The first dropped file decides alone: with two pictures just the first is opened,
            // and a text file in front means that nothing is, although a picture follows. The
            // capitals in `.JPG` do not matter. Without an editor the drop has no effect.
            struct DropCase {
                std::vector<std::string> files;
                bool withEditor;
                std::vector<std::string> opened;
            };
            const DropCase drops[] = {
                {{"/p/a.JPG", "/p/b.png"}, true, {"/p/a.JPG"}},
                {{"/p/notes.txt", "/p/b.png"}, true, {}},
                {{"/p/a.jpg"}, false, {}},
            };
            for (const DropCase& d : drops) {
                editor.opened.clear();
                SetEditorDocumentSink(d.withEditor ? &editor : nullptr);
                DropFiles(page, POINT{5, 5}, d.files);
                EXPECT_EQ(editor.opened, d.opened);
            }
            // The sink is global while `editor` is local to this case, so it must be taken back
            // before the case ends.
            SetEditorDocumentSink(nullptr);

            // Both keys together come last on purpose: `boxes` is cleared in each round, and the
            // check after the loop reads what the final round left.
            for (UINT keys : std::initializer_list<UINT>{wintest::kCtrl, wintest::kShift, wintest::kCtrl | wintest::kShift}) {
                boxes.clear();
                wintest::Click(page, POINT{2, 2}, wintest::Button::Left, keys);
                wintest::RunUntilIdle();
                EXPECT_EQ(boxes.size(), keys == (wintest::kCtrl | wintest::kShift) ? 1u : 0u);
            }
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes[0].find("Data folder: " + home.Path(".local/share/Orvenly")), std::string::npos);
        },
        [&](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox)
                boxes.push_back(r.text);
            return ModalAnswer::Answer(IDOK);
        });
}

// Makes pictures for people to look at; the check is just that each one could be written, not what
// it shows.
TEST_F(HomePageTest, ScreenshotOfTheHomePage) {
    CMainDlg dlg(nullptr, Slots({ViewerPageName, EditorPageName}));
    RunMainWindow(dlg, [&] {
        const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(folder);
        struct Shot {
            const char* name;
            int width, height;
        };
        for (const Shot& shot : {Shot{"home-page-small", 820, 600}, Shot{"home-page", 1100, 700},
                                 Shot{"home-page-large", 1680, 1050}}) {
            // Sizes the whole main window, so the page gets somewhat less. With `SWP_NOZORDER` the
            // null first argument is ignored.
            dlg.SetWindowPos(nullptr, 0, 0, shot.width, shot.height, SWP_NOZORDER);
            // Lets the new layout and the painting finish, or the picture could still show the
            // size before.
            wintest::RunUntilIdle();
            EXPECT_TRUE(wintest::GrabToPng(&dlg, folder + "/" + shot.name + ".png")) << shot.name;
        }
    });
}

}  // namespace
