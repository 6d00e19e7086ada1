// The roads by which a photo reaches the editor inside the main window: the viewer's Shift+Enter, a file
// dropped on the home page, a screen capture handed over, the command line and the editor's side panel.
// Each makes the editor the current page and opens the photo in its view.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/PageNames.h"
#include "common/Paths.h"
#include "controls/DocumentSinks.h"
#include "platform/window/Input.h"
#include "shell/HomePage.h"
#include "shell/MainDlg.h"
#include "shell/ViewerPage.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/DropFiles.h"

namespace {

// Runs the real main dialog with its home, viewer and editor pages, while the editor shows its
// photos in a RecordingView. A test builds a CMainDlg from Slots() and passes its steps to Run,
// which enters DoModal and calls them from the modal hook. The raw pointers viewer, editor and
// view are filled in as the slot factories run, so they may be used in the drive but not before,
// and the dialog's pages, not the fixture, own what they point to.
class EditorRoadsTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        folder = home.Path("Pictures/trip");
        std::filesystem::create_directories(folder);
        // Three distinct pictures: widths 120, 140 and 160, colours 0xFF336699, 0xFF337799 and
        // 0xFF338899. A failed save is fatal here, and gtest then skips the test body, so tests
        // may rely on three entries in files.
        for (int i = 0; i < 3; ++i) {
            CImageBuffer photo;
            photo.Create(120 + 20 * i, 90);
            photo.Fill(0xFF336699u + 0x1100u * i);
            const std::string path = folder + "/photo" + std::to_string(i + 1) + ".jpg";
            ASSERT_TRUE(photo.SaveToFile(path));
            files.push_back(path);
        }
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->MainWindowMaximized = false;
        // Viewer and editor panel both start in this folder, which is why the tests wait for a
        // thumbnail count of 3 in either.
        settings->SetLastFolder(ViewerPageName, folder);
        settings->SetLastFolder(EditorPageName, folder);
    }
    // The program's three pages, the editor over a recording view that opens the fixture photos.
    std::vector<TabPageSlot> Slots() {
        std::vector<TabPageSlot> tabSlots;
        tabSlots.push_back({HomePageName, "Shell.Tab.home", "tab-home.png", IDD_HOME, 0,
                            [] { return std::unique_ptr<CDialog>(new CHomePage(nullptr)); }});
        tabSlots.push_back({ViewerPageName, "Shell.Tab.viewer", "tab-viewer.png", IDD_VIEWER, 2, [this] {
                                auto made = std::make_unique<CViewerPage>(nullptr);
                                // The raw pointer is taken before the move, since made is empty
                                // afterwards. A later dialog built from a fresh Slots() overwrites
                                // it.
                                viewer = made.get();
                                return std::unique_ptr<CDialog>(std::move(made));
                            }});
        tabSlots.push_back({EditorPageName, "Shell.Tab.editor", "tab-editor.png", IDD_EDITOR, 1, [this] {
                                EditorShellFunctions functions;
                                functions.selectPage = [](CWnd* main, const std::string& name) {
                                    // A main window of another type is left alone, since the cast
                                    // yields null.
                                    if (auto* dlg = dynamic_cast<CMainDlg*>(main))
                                        dlg->SelectPage(name);
                                };
                                // This is global state, installed when the editor slot is made and
                                // cleared by Run after DoModal returns.
                                SetEditorShellFunctions(std::move(functions));
                                auto made = std::make_unique<CEditorPage>(nullptr, [this] {
                                    auto recording = std::make_unique<RecordingView>();
                                    view = recording.get();
                                    // The view opens the fixture photos by path, so SetUp must
                                    // have filled files before the page makes its view.
                                    view->loadable.insert(files.begin(), files.end());
                                    return std::unique_ptr<CImageView>(std::move(recording));
                                });
                                editor = made.get();
                                return std::unique_ptr<CDialog>(std::move(made));
                            }});
        return tabSlots;
    }
    INT_PTR Run(CMainDlg& dlg, const std::function<void()>& drive) {
        // One hook serves the whole run. The main dialog itself is driven, a message box is
        // recorded and gets boxAnswer, and another modal window is answered with 0.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::Dialog && r.window == &dlg)
                return ModalAnswer::Driven([&] {
                    dlg.SetWindowPos(nullptr, 0, 0, 1200, 800, SWP_NOZORDER);
                    wintest::RunUntilIdle();
                    drive();
                    // A failed ASSERT in the drive returns from the drive alone, so control still
                    // comes here and the modal loop can end. IDABORT marks an end forced by the
                    // fixture, which the exit cases tell apart from the window's own IDCANCEL. The
                    // handle check covers a drive that has already closed the window.
                    if (endAfterDrive && dlg.GetSafeHwnd())
                        dlg.EndDialog(IDABORT);
                });
            if (r.kind == ModalKind::MessageBox)
                messages.push_back(r.text);
            return ModalAnswer::Answer(r.kind == ModalKind::MessageBox ? boxAnswer : 0);
        });
        const INT_PTR result = dlg.DoModal();
        SetEditorShellFunctions({});
        return result;
    }
    void ExpectOpenedInEditor(CMainDlg& dlg, const std::string& path) {
        EXPECT_EQ(dlg.GetCurrentPage(), EditorPageName);
        EXPECT_EQ(view->documentPath, path);
        EXPECT_TRUE(view->hasImage);
        // The photo must have opened without a question or an error message.
        EXPECT_TRUE(messages.empty());
    }

    std::string folder;
    std::vector<std::string> files;
    std::vector<std::string> messages;
    int boxAnswer = IDOK;
    bool endAfterDrive = true;  // false when the drive itself closes the window
    CViewerPage* viewer = nullptr;
    CEditorPage* editor = nullptr;
};

TEST_F(EditorRoadsTest, ViewerShiftEnterOpensTheSelectedPhoto) {
    CMainDlg dlg(nullptr, Slots());
    Run(dlg, [&] {
        dlg.SelectPage(ViewerPageName);
        // Thumbnails arrive while messages are being pumped, so the list has to be waited for
        // before a path is looked up in it.
        ASSERT_TRUE(wintest::RunUntil([&] { return viewer->thumbnailModel.GetCount() == 3; }, 5000));
        const int second = viewer->thumbnailModel.FindPath(files[1]);
        viewer->thumbnailView.SelectOnly(second);
        viewer->thumbnailView.SetFocus();
        wintest::PressKey(VK_RETURN, wintest::kShift, &viewer->thumbnailView);
        wintest::RunUntilIdle();
        ExpectOpenedInEditor(dlg, files[1]);
    });
}

TEST_F(EditorRoadsTest, AFileDroppedOnTheHomePageOpens) {
    CMainDlg dlg(nullptr, Slots());
    Run(dlg, [&] {
        dlg.SelectPage(HomePageName);
        CWnd* homePage = dlg.GetPageWindow(HomePageName);
        DropFiles(homePage, POINT{100, 100}, {files[2]});
        wintest::RunUntilIdle();
        ExpectOpenedInEditor(dlg, files[2]);
    });
}

TEST_F(EditorRoadsTest, ACaptureHandedOverOpensUnderItsName) {
    CMainDlg dlg(nullptr, Slots());
    Run(dlg, [&] {
        dlg.SelectPage(HomePageName);
        CImageBuffer capture;
        capture.Create(40, 30);
        ASSERT_NE(GetEditorDocumentSink(), nullptr);
        // OpenImage takes the picture out of the caller's buffer, so capture is no longer valid
        // afterwards. It also works at once: no messages are pumped before the checks. With a bare
        // name and no file behind it, the document cannot be saved in place.
        GetEditorDocumentSink()->OpenImage(&capture, "capture 1.png");
        EXPECT_EQ(dlg.GetCurrentPage(), EditorPageName);
        EXPECT_FALSE(capture.IsValid());
        EXPECT_TRUE(view->hasImage);
        EXPECT_EQ(GetFileNamePart(view->documentPath), "capture 1.png");
        EXPECT_FALSE(view->canSaveInPlace);
    });
}

TEST_F(EditorRoadsTest, APhotoOnTheCommandLineOpensInTheEditor) {
    CMainDlg dlg(nullptr, Slots());
    // The command line must be set before DoModal, as the dialog opens the photo while starting
    // up. Run lets the messages settle, and the drive has just the result to check.
    dlg.commandLine.m_nShellCommand = CCommandLineInfo::FileOpen;
    dlg.commandLine.m_strFileName = files[0];
    Run(dlg, [&] { ExpectOpenedInEditor(dlg, files[0]); });
}

TEST_F(EditorRoadsTest, AThumbnailChosenInTheSidePanelOpens) {
    CMainDlg dlg(nullptr, Slots());
    Run(dlg, [&] {
        dlg.SelectPage(EditorPageName);
        CPhotoBrowserPanel& panel = editor->sidePanel;
        ASSERT_TRUE(wintest::RunUntil([&] { return panel.thumbnailModel.GetCount() == 3; }, 5000));
        // The selection has to be in place before the event is raised by hand, as the event itself
        // carries no path.
        panel.thumbnailView.SelectOnly(panel.thumbnailModel.FindPath(files[2]));
        // What the panel passes on from its thumbnails.
        editor->OnEvent(&panel, CThumbnailView::kSelectionChanged, "");
        ExpectOpenedInEditor(dlg, files[2]);
        // The flag must not outlast the opening it belongs to.
        EXPECT_FALSE(editor->openingFromPanel);
        // Choosing the open file again does not load it again.
        view->calls.clear();
        // The same selection is reported a second time with the call list cleared, so an
        // OpenDocument entry could come from this event alone.
        editor->OnEvent(&panel, CThumbnailView::kSelectionChanged, "");
        EXPECT_FALSE(view->Has("OpenDocument(" + files[2] + ")"));
    });
}

// Every road away from an edited photo asks first: No lets it go, Cancel keeps it and stays in the editor.
TEST_F(EditorRoadsTest, EveryRoadAwayFromAnEditedPhotoAsksFirst) {
    enum Road { ViewerShiftEnter, SidePanelThumbnail, ProgramExit };
    const struct Case {
        const char* name;
        Road road;
        int answer;
    } cases[] = {
        {"viewer Shift+Enter, no", ViewerShiftEnter, IDNO},
        {"viewer Shift+Enter, cancel", ViewerShiftEnter, IDCANCEL},
        {"side panel thumbnail, no", SidePanelThumbnail, IDNO},
        {"side panel thumbnail, cancel", SidePanelThumbnail, IDCANCEL},
        {"program exit from another page, no", ProgramExit, IDNO},
        {"program exit from another page, cancel", ProgramExit, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        boxAnswer = c.answer;
        // The accepted exit closes the window through WM_CLOSE, so Run must not end it again. In
        // the other five cases the window is still open and Run has to end it.
        endAfterDrive = !(c.road == ProgramExit && c.answer == IDNO);
        CMainDlg dlg(nullptr, Slots());
        const INT_PTR result = Run(dlg, [&] {
            dlg.SelectPage(EditorPageName);
            editor->OpenFile(files[0]);
            // The flag is set straight on the recording view; no real edit is needed for the page
            // to see unsaved changes.
            view->modified = true;
            if (c.road == ViewerShiftEnter) {
                dlg.SelectPage(ViewerPageName);
                ASSERT_TRUE(wintest::RunUntil([&] { return viewer->thumbnailModel.GetCount() == 3; }, 5000));
                viewer->thumbnailView.SelectOnly(viewer->thumbnailModel.FindPath(files[1]));
                viewer->thumbnailView.SetFocus();
                wintest::PressKey(VK_RETURN, wintest::kShift, &viewer->thumbnailView);
                wintest::RunUntilIdle();
            } else if (c.road == SidePanelThumbnail) {
                CPhotoBrowserPanel& panel = editor->sidePanel;
                ASSERT_TRUE(wintest::RunUntil([&] { return panel.thumbnailModel.GetCount() == 3; }, 5000));
                panel.thumbnailView.SelectOnly(panel.thumbnailModel.FindPath(files[1]));
                editor->OnEvent(&panel, CThumbnailView::kSelectionChanged, "");
            } else {
                // Closing starts from the home page, so finding the editor current after Cancel
                // proves that the question brought it forward.
                dlg.SelectPage(HomePageName);
                dlg.SendMessage(WM_CLOSE);
                wintest::RunUntilIdle();
            }
            // Exactly one question per road: asking twice about the same photo would fail here.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(files[0]), std::string::npos) << messages[0];
            // The question is asked over the editor, and a kept photo leaves the user there.
            if (c.answer == IDCANCEL || c.road != ProgramExit) {
                EXPECT_EQ(dlg.GetCurrentPage(), EditorPageName);
            }
            const bool kept = c.answer == IDCANCEL;
            if (c.road != ProgramExit) {
                // Cancel leaves files[0] open and still modified; No moves on to files[1], which
                // starts unmodified.
                EXPECT_EQ(view->documentPath, kept ? files[0] : files[1]);
                EXPECT_EQ(view->modified, kept);
            }
        });
        // The window closes only when the user let the photo go.
        if (c.road == ProgramExit) {
            // After No the window closes itself and DoModal returns IDCANCEL. After Cancel it
            // stays open until Run ends it with IDABORT.
            EXPECT_EQ(result, c.answer == IDNO ? IDCANCEL : IDABORT);
        }
    }
}

}  // namespace
