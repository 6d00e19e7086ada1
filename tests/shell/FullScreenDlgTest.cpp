// The full-screen dialog and its entry functions: the list and start position they choose, the start index
// that is kept inside the list, the edit request, the monitor it covers and the options kept between runs.
#include "tests/shell/ShellDialogFixture.h"

#include "common/AppSettings.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Input.h"
#include "platform/window/Monitors.h"
#include "shell/FullScreenDlg.h"

#include <functional>

namespace {

// Gives each case a host window with a thumbnail view, a model attached to it, and a way to
// operate the modal full-screen dialog from inside. Cases fill the model first, then select, then
// install a hook with `Drive` and call an entry function, which returns once the driven keys have
// closed the dialog.
class FullScreenDlgTest : public ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // The host comes first because the thumbnail view is its child; `TearDown` takes them down
        // in the opposite order.
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
        ASSERT_TRUE(thumbnails.Create(&host, RECT{0, 0, 300, 200}, 1005, WS_CHILD | WS_VISIBLE));
        model.mode = 1;
        model.AttachView(&thumbnails);
    }
    void TearDown() override {
        thumbnails.DestroyWindow();
        host.DestroyWindow();
        // Screens set by a case are shared by the whole process and would otherwise change where
        // the next case's dialog opens.
        ClearScreensForTesting();
        ShellDialogTest::TearDown();
    }
    // `count` small pictures on disk, listed in the model.
    void Fill(int count) {
        // Files are appended in order, so model index i is `p<i>.png`. The cases rely on this when
        // they compare against `Path(i)`.
        for (int i = 0; i < count; ++i) {
            CImageBuffer picture(40 + i, 30);
            picture.Fill(0xFF406080);
            const std::string path = home.Path("photos/p" + std::to_string(i) + ".png");
            std::filesystem::create_directories(home.Path("photos"));
            // A failed assertion here leaves `Fill` but not the calling case, which goes on with a
            // shorter model.
            ASSERT_TRUE(picture.SaveToFile(path));
            CImageBuffer thumb(8, 8);
            model.AppendFile(path, &thumb, false);
        }
    }
    // Adds the indices in the given order, which matters because the full-screen list follows the
    // order of selection and not that of the folder: {3, 1, 4} stays 3, 1, 4.
    void Select(const std::vector<int>& indices) {
        thumbnails.ClearSelection();
        for (int i : indices)
            thumbnails.AddToSelection(i);
    }
    std::string Path(int i) const { return model.GetPath(i); }

    // Answers the next full-screen dialog with `drive` (which gets its view), counting the dialogs shown.
    ScopedModalHook Drive(std::function<void(CFullScreenDlg&)> drive) {
        // The hook works as long as the returned object lives, so callers must keep it in a
        // variable until the entry function has returned. `drive` is captured by value and may
        // therefore be a temporary.
        return ScopedModalHook([this, drive](const ModalRequest& r) {
            auto* dialog = dynamic_cast<CFullScreenDlg*>(r.window);
            // Any other modal window is cancelled and not counted, so an unexpected box cannot
            // leave the case waiting.
            if (r.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Answer(IDCANCEL);
            ++shown;
            return ModalAnswer::Driven([dialog, drive] {
                // Keys go in only after the current picture is on show; before that the view's
                // state would depend on how far loading has got.
                wintest::RunUntil([dialog] { return dialog->view.IsCurrentShown(); });
                drive(*dialog);
                // Handles messages the driven input left in the queue before control goes back.
                wintest::RunUntilIdle();
            });
        });
    }
    // The key goes to the view, not to the dialog around it, because the view is the window that
    // handles the full-screen keys.
    static void Press(CFullScreenDlg& dialog, UINT vk) {
        wintest::PressKey(vk, wintest::kNone, &dialog.view);
    }

public:  // the cases' open functions reach the model and the view
    // These are public because a case is a class derived from the fixture, and C++ does not let it
    // reach protected members through a plain `FullScreenDlgTest&`, which is what the open
    // functions receive.
    CThumbnailModel model;
    CWnd host;
    CThumbnailView thumbnails;
    int shown = 0;
};

TEST_F(FullScreenDlgTest, ListAndStartFollowTheSelection) {
    // `start` is an index in the model while `position` is an index in the resulting list. With
    // selection {3, 1, 4} and start 1, file 1 is the second entry, so the position is 1; with
    // start 0 the file is not in the selection and the position falls back to 0. Without a
    // selection the start is clamped: -1 becomes 0, and 9 becomes 4 in a list of five.
    struct Case {
        const char* what;
        std::vector<int> selection;
        int start;
        std::vector<int> list;
        int position;
    };
    const Case cases[] = {
        {"no selection: the folder", {}, 2, {0, 1, 2, 3, 4}, 2},
        {"one selected: the folder from start", {3}, 3, {0, 1, 2, 3, 4}, 3},
        {"two or more: the selection in its order", {3, 1, 4}, 1, {3, 1, 4}, 1},
        {"start not selected: the first of them", {3, 1}, 0, {3, 1}, 0},
        {"no selection, -1", {}, -1, {0, 1, 2, 3, 4}, 0},
        {"start past the end", {}, 9, {0, 1, 2, 3, 4}, 4},
    };
    Fill(5);
    for (const Case& c : cases) {
        Select(c.selection);
        std::vector<std::string> list;
        // A value no case expects, so a position that was never written fails the comparison.
        int position = -7;
        ASSERT_TRUE(MakeFullScreenList(model, thumbnails, c.start, list, position)) << c.what;
        std::vector<std::string> expected;
        for (int i : c.list)
            expected.push_back(Path(i));
        EXPECT_EQ(list, expected) << c.what;
        EXPECT_EQ(position, c.position) << c.what;
    }
}

TEST_F(FullScreenDlgTest, NothingIsShownForAnEmptyModelOrAnOutsideStart) {
    // Reaching the driver is itself the failure here, and `shown` is checked at the end as well.
    auto hook = Drive([](CFullScreenDlg&) { ADD_FAILURE() << "no dialog expected"; });
    std::vector<std::string> list;
    int position = 0;
    EXPECT_FALSE(MakeFullScreenList(model, thumbnails, 0, list, position));
    EXPECT_EQ(ShowFilesFullScreen(model, thumbnails, 0), "");
    Fill(3);
    // The Ex form rejects a start outside 0 to 2 instead of clamping it as `MakeFullScreenList`
    // does, and returns an empty path.
    for (int start : {-1, 3, 100}) {
        // Starts as true to prove that the early return also clears the flag.
        bool edit = true;
        EXPECT_EQ(ShowFilesFullScreenEx(model, thumbnails, start, true, &edit), "") << start;
        EXPECT_FALSE(edit) << start;
    }
    ShowImageFullScreen(CImageBuffer());
    EXPECT_EQ(shown, 0);
}

TEST_F(FullScreenDlgTest, NoSelectionStartsAtTheFirstFile) {
    // A viewer button with nothing selected passes -1; the viewer opens on the first file, not past it.
    Fill(3);
    Select({});
    auto hook = Drive([](CFullScreenDlg& dialog) {
        EXPECT_EQ(dialog.view.GetCurrentIndex(), 0);
        EXPECT_FALSE(dialog.view.IsBrowseMode());
        Press(dialog, VK_ESCAPE);
    });
    // The result is the path of the file current at closing; nothing moved the view, so that is
    // still the first.
    EXPECT_EQ(ShowFilesFullScreen(model, thumbnails, -1), Path(0));
    EXPECT_EQ(shown, 1);
}

TEST_F(FullScreenDlgTest, TheLastFileAndTheEditRequestComeBack) {
    // `open` gives the entry functions one shape so that one loop can check them all. Two of them
    // take no edit flag, so their wrappers write false themselves to fit the same comparison.
    struct Case {
        const char* what;
        std::function<std::string(FullScreenDlgTest&, bool*)> open;
        UINT closeKey;
        bool browse;
        bool allowEdit;
        bool edit;
    };
    const Case cases[] = {
        {"editable, Enter",
         [](FullScreenDlgTest& t, bool* e) {
             return ShowFilesFullScreenEx(t.model, t.thumbnails, 1, true, e);
         },
         VK_RETURN, true, true, true},
        {"editable, Escape",
         [](FullScreenDlgTest& t, bool* e) {
             return ShowFilesFullScreenEx(t.model, t.thumbnails, 1, true, e);
         },
         VK_ESCAPE, true, true, false},
        {"not editable, Enter",
         [](FullScreenDlgTest& t, bool* e) {
             return ShowFilesFullScreenEx(t.model, t.thumbnails, 1, false, e);
         },
         VK_RETURN, true, false, false},
        {"no edit",
         [](FullScreenDlgTest& t, bool* e) {
             *e = false;
             return ShowFilesFullScreenNoEdit(t.model, t.thumbnails, 1);
         },
         VK_RETURN, true, false, false},
        {"plain",
         [](FullScreenDlgTest& t, bool* e) {
             *e = false;
             return ShowFilesFullScreen(t.model, t.thumbnails, 1);
         },
         VK_RETURN, false, false, false},
    };
    Fill(4);
    for (const Case& c : cases) {
        bool browse = false, allowEdit = false;
        // A new hook for each case, ended with the loop body. The view's modes are copied out here
        // because the dialog is gone by the time they are compared.
        auto hook = Drive([&](CFullScreenDlg& dialog) {
            browse = dialog.view.IsBrowseMode();
            allowEdit = dialog.view.IsEditAllowed();
            // The viewer opens at index 1 and Right moves it on to 2, which is why the path
            // returned must be `Path(2)` and not the one it started with.
            Press(dialog, VK_RIGHT);
            Press(dialog, c.closeKey);
        });
        // Starts as the opposite of the expected value, so an untouched flag fails whichever way
        // the case goes.
        bool edit = !c.edit;
        EXPECT_EQ(c.open(*this, &edit), Path(2)) << c.what;
        EXPECT_EQ(edit, c.edit) << c.what;
        EXPECT_EQ(browse, c.browse) << c.what;
        EXPECT_EQ(allowEdit, c.allowEdit) << c.what;
    }
}

TEST_F(FullScreenDlgTest, CoversTheMonitorOfItsOwnerAndAClickEndsIt) {
    // Two screens side by side, with the owner (x from 1500 to 2100) wholly on the second. Its
    // work area ends at 860 but the screen at 900, so the expected bottom of 900 shows that the
    // full screen is covered and not just the work area.
    SetScreensForTesting({ScreenInfo{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}, true},
                          ScreenInfo{RECT{1280, 0, 2880, 900}, RECT{1280, 0, 2880, 860}, false}});
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{1500, 100, 2100, 500}, nullptr, 0));
    CImageBuffer picture(64, 32);
    picture.Fill(0xFFFFFFFF);
    CFullScreenDlg dialog(&owner);
    // The dialog is used directly with a picture in memory, without a file list or an entry
    // function.
    dialog.view.SetImage(picture);
    // Both rectangles are taken while the dialog is open, because its windows no longer exist
    // after `RunDialog` returns.
    RECT window{}, view{};
    const INT_PTR result = RunDialog(dialog, [&](CDialog&) {
        dialog.GetWindowRect(&window);
        dialog.view.GetWindowRect(&view);
        wintest::Click(&dialog.view, POINT{10, 10});
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(window.left, 1280);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.right, 2880);
    EXPECT_EQ(window.bottom, 900);
    EXPECT_EQ(view.left, window.left);
    EXPECT_EQ(view.right, window.right);
    EXPECT_EQ(view.bottom, window.bottom);
    owner.DestroyWindow();
}

TEST_F(FullScreenDlgTest, OptionsSurviveACloseAndReopen) {
    // The options are set before opening, and the driver then checks that each one has reached the
    // view.
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->FullScreenBackColor = RGB(32, 32, 32);
    settings->FullScreenValue1 = 5000;
    settings->FullScreenValue2 = 1;
    settings->FullScreenFlagA = false;
    settings->FullScreenFlagB = true;
    settings->FullScreenText = "DejaVu Serif";
    settings->FullScreenFlagC = false;
    settings->FullScreenModeA = CFullScreenView::FitView;
    settings->FullScreenModeB = CFullScreenView::ShrinkToFit;
    Fill(3);
    {
        // The braces end this hook before the second one is installed further down, so the keys
        // meant for this dialog do not go to the other.
        auto hook = Drive([](CFullScreenDlg& dialog) {
            CFullScreenView& v = dialog.view;
            EXPECT_EQ(v.GetBackColor(), RGB(32, 32, 32));
            EXPECT_EQ(v.GetSlideDelay(), 5000);
            EXPECT_EQ(v.GetInfoLevel(), 1);
            EXPECT_FALSE(v.GetLoop());
            EXPECT_TRUE(v.GetSmooth());
            EXPECT_EQ(v.GetFontName(), "DejaVu Serif");
            EXPECT_EQ(v.GetFitMode(), CFullScreenView::FitView);  // the browse-mode value
            // Together the six keys change six options: the back colour goes from 32 to 128 grey,
            // the delay from 5000 to 6000, the info level from 1 to 2, the loop goes on, smoothing
            // goes off, and the fit mode moves from `FitView` to `FitWidth`. The font name is left
            // alone and must come back as it was.
            for (UINT key : {UINT('B'), UINT(VK_OEM_6), UINT('I'), UINT('L'), UINT('H'), UINT('F')})
                Press(dialog, key);
            // Escape refuses an edit, yet it keeps the options: the checks below read the changed
            // values from the settings.
            Press(dialog, VK_ESCAPE);
        });
        ShowFilesFullScreenNoEdit(model, thumbnails, 0);
    }
    EXPECT_EQ(settings->FullScreenBackColor, RGB(128, 128, 128));
    EXPECT_EQ(settings->FullScreenValue1, 6000);
    EXPECT_EQ(settings->FullScreenValue2, 2);
    EXPECT_TRUE(settings->FullScreenFlagA);
    EXPECT_FALSE(settings->FullScreenFlagB);
    EXPECT_EQ(settings->FullScreenText, "DejaVu Serif");
    EXPECT_EQ(settings->FullScreenModeA, CFullScreenView::FitWidth);
    EXPECT_EQ(settings->FullScreenModeB, CFullScreenView::ShrinkToFit);  // the single-picture value is apart

    // Through the settings file, as the next run sees them.
    ASSERT_TRUE(settings->Save());
    // Destroying the singletons makes `settings` dangle, so it has to be fetched again. The new
    // instance has nothing in memory, and the values it gives must come from the file.
    CSingletonRegistry::DestroyAll();
    settings = CAppSettings::GetInstance(true);
    EXPECT_EQ(settings->FullScreenModeA, CFullScreenView::FitWidth);
    EXPECT_EQ(settings->FullScreenValue1, 6000);

    // A single picture uses and changes only its own mode.
    CImageBuffer picture(50, 40);
    picture.Fill(0xFF000000);
    // No real mode is expected to be -1, so the check below fails if the dialog never opened.
    int mode = -1;
    {
        auto hook = Drive([&](CFullScreenDlg& dialog) {
            mode = dialog.view.GetFitMode();
            // The delay is shared by both kinds of viewing, unlike the fit mode, so the 6000 from
            // the file viewer shows up here.
            EXPECT_EQ(dialog.view.GetSlideDelay(), 6000);
            Press(dialog, 'F');
            Press(dialog, VK_ESCAPE);
        });
        ShowImageFullScreen(picture);
    }
    EXPECT_EQ(mode, CFullScreenView::ShrinkToFit);
    // One press of F moved the single picture from `ShrinkToFit` to `FillView`; the browse mode
    // beside it must still be the `FitWidth` from before.
    EXPECT_EQ(settings->FullScreenModeB, CFullScreenView::FillView);
    EXPECT_EQ(settings->FullScreenModeA, CFullScreenView::FitWidth);
}

TEST_F(FullScreenDlgTest, KeptFlagStartsTheSlideShow) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->FullScreenFlagC = true;
    Fill(2);
    bool running = false;
    auto hook = Drive([&](CFullScreenDlg& dialog) {
        // Read before Escape is sent, while the view still runs.
        running = dialog.view.IsSlideShowRunning();
        Press(dialog, VK_ESCAPE);
    });
    ShowFilesFullScreen(model, thumbnails, 0);
    EXPECT_TRUE(running);
    // Closing in the middle of a running show leaves the flag set, so the next opening starts
    // running as well.
    EXPECT_TRUE(settings->FullScreenFlagC);
}

}  // namespace
