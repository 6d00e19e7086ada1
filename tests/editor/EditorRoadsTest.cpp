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

class EditorRoadsTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        folder = home.Path("Pictures/trip");
        std::filesystem::create_directories(folder);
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
                                viewer = made.get();
                                return std::unique_ptr<CDialog>(std::move(made));
                            }});
        tabSlots.push_back({EditorPageName, "Shell.Tab.editor", "tab-editor.png", IDD_EDITOR, 1, [this] {
                                EditorShellFunctions functions;
                                functions.selectPage = [](CWnd* main, const std::string& name) {
                                    if (auto* dlg = dynamic_cast<CMainDlg*>(main))
                                        dlg->SelectPage(name);
                                };
                                SetEditorShellFunctions(std::move(functions));
                                auto made = std::make_unique<CEditorPage>(nullptr, [this] {
                                    auto recording = std::make_unique<RecordingView>();
                                    view = recording.get();
                                    view->loadable.insert(files.begin(), files.end());
                                    return std::unique_ptr<CImageView>(std::move(recording));
                                });
                                editor = made.get();
                                return std::unique_ptr<CDialog>(std::move(made));
                            }});
        return tabSlots;
    }
    void Run(CMainDlg& dlg, const std::function<void()>& drive) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::Dialog && r.window == &dlg)
                return ModalAnswer::Driven([&] {
                    dlg.SetWindowPos(nullptr, 0, 0, 1200, 800, SWP_NOZORDER);
                    wintest::RunUntilIdle();
                    drive();
                    if (dlg.GetSafeHwnd())
                        dlg.EndDialog(IDABORT);
                });
            if (r.kind == ModalKind::MessageBox)
                messages.push_back(r.text);
            return ModalAnswer::Answer(r.kind == ModalKind::MessageBox ? IDOK : 0);
        });
        dlg.DoModal();
        SetEditorShellFunctions({});
    }
    void ExpectOpenedInEditor(CMainDlg& dlg, const std::string& path) {
        EXPECT_EQ(dlg.GetCurrentPage(), EditorPageName);
        EXPECT_EQ(view->documentPath, path);
        EXPECT_TRUE(view->hasImage);
        EXPECT_TRUE(messages.empty());
    }

    std::string folder;
    std::vector<std::string> files;
    std::vector<std::string> messages;
    CViewerPage* viewer = nullptr;
    CEditorPage* editor = nullptr;
};

TEST_F(EditorRoadsTest, ViewerShiftEnterOpensTheSelectedPhoto) {
    CMainDlg dlg(nullptr, Slots());
    Run(dlg, [&] {
        dlg.SelectPage(ViewerPageName);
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
        panel.thumbnailView.SelectOnly(panel.thumbnailModel.FindPath(files[2]));
        // What the panel passes on from its thumbnails.
        editor->OnEvent(&panel, CThumbnailView::kSelectionChanged, "");
        ExpectOpenedInEditor(dlg, files[2]);
        EXPECT_FALSE(editor->openingFromPanel);
        // Choosing the open file again does not load it again.
        view->calls.clear();
        editor->OnEvent(&panel, CThumbnailView::kSelectionChanged, "");
        EXPECT_FALSE(view->Has("OpenDocument(" + files[2] + ")"));
    });
}

}  // namespace
