// The viewer page inside the main window over a folder of fixture photos: layout, enabling, the preview's
// reload rule, the keys, the splitters and the slider.
#include "shell/ViewerPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

#include "common/AppSettings.h"
#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Input.h"
#include "platform/window/Monitors.h"
#include "services/SingletonRegistry.h"
#include "tests/shell/TestPages.h"
#include "tests/support/TempHome.h"

namespace {

using namespace testpages;

// Runs the real viewer page in a real main window over four generated photos and checks what the
// user would see or find stored. The editor and printer sinks are replaced by recorders, so
// handing a photo over shows up as a list of paths. Each test builds the window from Slots, and
// inside RunMainWindow it usually calls OpenViewer, which waits for the thumbnails. The page
// pointer is filled when the main window makes the viewer, so it is used only inside that loop.
class RecordingEditor : public IDocumentSink {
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

class RecordingPrinter : public IPrintSink {
public:
    bool AddImage(const CImageBuffer&, const std::string&) override { return true; }
    bool AddFiles(const std::vector<std::string>& files) override {
        // Replaces the list, so it shows the latest hand-over only.
        received = files;
        return true;
    }
    std::vector<std::string> received;
};

class ViewerPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // One fixed screen keeps window placement independent of the machine the tests run on.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->MainWindowMaximized = false;
        folder = home.Path("Pictures/trip");
        std::filesystem::create_directories(folder);
        const std::uint32_t colours[] = {0xFF3366CC, 0xFFCC6633, 0xFF33AA55, 0xFFEEDD22};
        // Gives photo1.jpg to photo4.jpg, 320, 360, 400 and 440 pixels wide. The tests rely on
        // this count and on index 0 being photo1.jpg.
        for (int i = 0; i < 4; ++i) {
            CImageBuffer photo;
            photo.Create(320 + 40 * i, 240);
            photo.Fill(colours[i]);
            ASSERT_TRUE(photo.SaveToFile(folder + "/photo" + std::to_string(i + 1) + ".jpg"));
        }
        // The viewer starts in its last folder, so this is what makes it open the photos.
        settings->SetLastFolder(ViewerPageName, folder);
        SetEditorDocumentSink(&editor);
        SetPrintPageSink(&printer);
    }
    void TearDown() override {
        // The sinks are members of this fixture, so they are taken out before it ends.
        SetEditorDocumentSink(nullptr);
        SetPrintPageSink(nullptr);
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    // The home page and the viewer, and the other pages named.
    std::vector<TabPageSlot> Slots(std::vector<std::string> others = {}) {
        others.insert(others.begin(), HomePageName);
        std::vector<TabPageSlot> tabSlots = pages.Slots(others);
        // The viewer always comes last in the tab row, after the home page and the pages asked
        // for.
        tabSlots.push_back({ViewerPageName, "Shell.Tab.viewer", "tab-viewer.png", IDD_VIEWER, 2, [this] {
                                auto made = std::make_unique<CViewerPage>(nullptr);
                                page = made.get();
                                return std::unique_ptr<CDialog>(std::move(made));
                            }});
        return tabSlots;
    }
    // Shows the viewer and waits for the folder's thumbnails.
    void OpenViewer(CMainDlg& dlg) {
        dlg.SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        dlg.SelectPage(ViewerPageName);
        // The list fills in the background: first all four entries must exist, then their loading
        // must end. Selecting an index earlier could meet an incomplete list.
        ASSERT_TRUE(wintest::RunUntil([&] { return page->thumbnailModel.GetCount() == 4; }, 5000));
        wintest::RunUntil([&] { return !page->thumbnailModel.IsLoading(); }, 5000);
        wintest::RunUntilIdle();
    }
    // Converts to the page's own client coordinates, so expected rectangles do not depend on where
    // the window stands.
    RECT At(CWnd& w) const {
        RECT r;
        w.GetWindowRect(&r);
        page->ScreenToClient(&r);
        return r;
    }

    TempHome home;
    Pages pages;
    CViewerPage* page = nullptr;
    std::string folder;
    RecordingEditor editor;
    RecordingPrinter printer;
};

TEST_F(ViewerPageTest, LayoutFollowsTheTreeWidthAndThePreviewHeight) {
    struct Case {
        int width, height;
        bool treeShown;
        int treeWidth, previewHeight;
        RECT tree, view;
    };
    // At 900 x 600 with a tree of 252, the tree ends at 252 - 2 = 250 and the thumbnails start at
    // 252 + 12 = 264. The tree's bottom is 600 - 200 - 5 = 395, or 600 - 22 - 5 = 573 with the
    // smallest preview. The thumbnails lie between 22 and 600 - 22 = 578. A hidden tree counts as
    // width 0, so they start at 12.
    const Case cases[] = {
        {900, 600, true, 252, 200, {0, 0, 250, 395}, {264, 22, 900, 578}},
        {200, 600, true, 252, 200, {0, 0, 188, 395}, {}},                  // narrower than the tree: W - 10
        {900, 600, true, 252, 10, {0, 0, 250, 573}, {264, 22, 900, 578}},  // a preview below 22 counts as 22
        {900, 600, false, 252, 200, {0, 0, -2, 395}, {12, 22, 900, 578}},
    };
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        for (const Case& c : cases) {
            page->treeShown = c.treeShown;
            page->treeWidth = c.treeWidth;
            page->previewHeight = c.previewHeight;
            page->MoveWindow(0, 0, c.width, c.height, TRUE);
            // The last two cases have the same page size, so moving the window alone need not
            // bring a new layout for the changed fields.
            page->Layout();
            SCOPED_TRACE(std::to_string(c.width) + " wide, tree " + std::to_string(c.treeShown));
            const RECT tree = At(page->folderTree);
            const RECT view = At(page->thumbnailView);
            if (c.treeShown) {
                EXPECT_TRUE(EqualRect(&tree, &c.tree))
                    << tree.left << "," << tree.top << "," << tree.right << "," << tree.bottom;
            }
            // An empty rectangle marks a case in which the thumbnails' place is not checked.
            if (!IsRectEmpty(&c.view)) {
                EXPECT_TRUE(EqualRect(&view, &c.view))
                    << view.left << "," << view.top << "," << view.right << "," << view.bottom;
            }
            EXPECT_EQ(At(page->fullScreenButton).top, c.height - 20);
        }
    });
}

TEST_F(ViewerPageTest, TheFolderFillsAndTheButtonsFollowTheSelection) {
    // The print page is included here because the print button stays grey without one, as the next
    // test shows.
    CMainDlg dlg(nullptr, Slots({PrintPageName}));
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        EXPECT_EQ(page->thumbnailModel.GetPath(0), folder + "/photo1.jpg");
        EXPECT_TRUE(page->fullScreenButton.IsWindowEnabled());
        page->thumbnailView.ClearSelection();
        page->UpdateControls();
        EXPECT_FALSE(page->deleteButton.IsWindowEnabled());
        EXPECT_FALSE(page->printButton.IsWindowEnabled());
        page->thumbnailView.SelectOnly(1);
        // Updating the preview also refreshes the buttons, so no separate UpdateControls call is
        // needed after a selection.
        page->UpdatePreview();
        EXPECT_TRUE(page->deleteButton.IsWindowEnabled());
        EXPECT_TRUE(page->rotateLeftButton.IsWindowEnabled());
        EXPECT_TRUE(page->preview.HasImage());
        // The print button hands the selection to the print page.
        wintest::Click(&page->printButton);
        EXPECT_EQ(printer.received, std::vector<std::string>{folder + "/photo2.jpg"});
    });
}

TEST_F(ViewerPageTest, ThePrintButtonStaysGreyWhileThereIsNoPrintPage) {
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        page->thumbnailView.SelectOnly(1);
        page->UpdatePreview();
        EXPECT_TRUE(page->deleteButton.IsWindowEnabled());
        EXPECT_FALSE(page->printButton.IsWindowEnabled());
    });
}

TEST_F(ViewerPageTest, ThePreviewReloadsOnlyWhenTheFileChanged) {
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        page->thumbnailView.SelectOnly(0);
        page->UpdatePreview();
        // Counted after the first load, so the checks below see only the loads that follow.
        const int loads = page->previewLoads;
        page->UpdatePreview();
        EXPECT_EQ(page->previewLoads, loads) << "same size and times: no reload";
        CImageBuffer bigger;
        bigger.Create(500, 300);
        bigger.Fill(0xFF000000);
        ASSERT_TRUE(bigger.SaveToFile(folder + "/photo1.jpg"));
        page->UpdatePreview();
        EXPECT_EQ(page->previewLoads, loads + 1);
        std::string size;
        size.resize(64);
        // GetWindowText returns the number of characters copied, and the string is cut to it so
        // that the comparison sees no padding.
        size.resize(page->pixelSizeLabel.GetWindowText(size.data(), 64));
        EXPECT_EQ(size, "500 x 300");
        // Nothing selected clears the preview.
        page->thumbnailView.ClearSelection();
        page->UpdatePreview();
        EXPECT_FALSE(page->preview.HasImage());
    });
}

TEST_F(ViewerPageTest, ThePreviewOfALargePhotoIsDecodedReduced) {
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        // 8000 x 6000 in two colours: 6 MB of file, 192 MB at full size.
        const int width = 8000, height = 6000, stride = width / 8;
        // The file is a BMP put together by hand, so the test need not hold the full picture in
        // memory: 14 bytes of file header, 40 of info header and 8 for two palette entries make
        // the pixel offset of 62.
        std::string bmp = "BM";
        // Writes the lowest byte first, as the BMP format requires, whatever the machine's own
        // byte order.
        const auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                bmp.push_back(static_cast<char>(v >> (8 * i)));
        };
        for (const auto& [value, bytes] : {std::pair{0u, 4},
                                          {0u, 4},
                                          {62u, 4},
                                          {40u, 4},
                                          {8000u, 4},
                                          {6000u, 4},
                                          {1u, 2},
                                          {1u, 2},
                                          {0u, 4},
                                          {0u, 4},
                                          {0u, 4},
                                          {0u, 4},
                                          {2u, 4},
                                          {0u, 4},
                                          {0u, 4},
                                          {0xFFFFFFu, 4}})
            put(value, bytes);
        // One bit per pixel makes 1000 bytes a row, already a multiple of 4, so rows need no
        // padding. The pattern 0x5A has both set and clear bits, so both colours occur.
        bmp.append(std::size_t(stride) * height, '\x5A');
        // Takes the place of photo2.jpg, so the viewer meets BMP data under a jpg name and has to
        // go by the content.
        std::FILE* file = std::fopen((folder + "/photo2.jpg").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bmp.data(), 1, bmp.size(), file);
        std::fclose(file);
        page->thumbnailView.SelectOnly(1);
        // In a child whose address space may grow by 64 MB only: a full decode would fail there.
        const auto preview = [&] {
            std::FILE* status = std::fopen("/proc/self/status", "r");
            char line[256];
            unsigned long long kilobytes = 0;
            while (status && std::fgets(line, sizeof line, status)) {
                if (std::strncmp(line, "VmSize:", 7) == 0)
                    kilobytes = std::strtoull(line + 7, nullptr, 10);
            }
            if (status)
                std::fclose(status);
            // VmSize is given in kilobytes, so the shift by 10 makes bytes. The 64 MB on top are
            // enough for a reduced picture but not for the 192 MB of a full one.
            const rlimit limit{(kilobytes << 10) + (64u << 20), (kilobytes << 10) + (64u << 20)};
            setrlimit(RLIMIT_AS, &limit);
            const int loads = page->previewLoads;
            page->UpdatePreview();
            std::string size(64, '\0');
            size.resize(page->pixelSizeLabel.GetWindowText(size.data(), 64));
            // The exit code carries the result to the parent: 0 only if the file was loaded once,
            // a picture is there and the label still gives the full size. _exit leaves without
            // running the exit handlers the child shares with its parent.
            _exit(page->previewLoads == loads + 1 && page->preview.HasImage() && size == "8000 x 6000" ? 0
                                                                                                       : 1);
        };
        // The statement runs in a child process, so the memory limit ends with it and the other
        // tests are unaffected.
        EXPECT_EXIT(preview(), ::testing::ExitedWithCode(0), "");
    });
}

TEST_F(ViewerPageTest, KeysRunTheirOpenActions) {
    CMainDlg dlg(nullptr, Slots());
    std::vector<std::string> fullScreens;
    RunMainWindow(
        dlg,
        [&] {
            OpenViewer(dlg);
            page->thumbnailView.SelectOnly(2);
            page->thumbnailView.SetFocus();
            struct Case {
                UINT key;
                UINT modifiers;
                size_t fullScreen;
                size_t editor;
            };
            // Only Shift+Enter goes to the editor. Plain, Ctrl and Alt Enter and Ctrl+Q each open
            // one full-screen view.
            const Case cases[] = {
                {VK_RETURN, wintest::kNone, 1, 0},  {VK_RETURN, wintest::kCtrl, 1, 0},
                {VK_RETURN, wintest::kShift, 0, 1}, {VK_RETURN, wintest::kAlt, 1, 0},
                {'Q', wintest::kCtrl, 1, 0},
            };
            for (const Case& c : cases) {
                fullScreens.clear();
                editor.opened.clear();
                wintest::PressKey(c.key, c.modifiers, &page->thumbnailView);
                wintest::RunUntilIdle();
                SCOPED_TRACE(std::to_string(c.key) + " with " + std::to_string(c.modifiers));
                EXPECT_EQ(fullScreens.size(), c.fullScreen);
                EXPECT_EQ(editor.opened.size(), c.editor);
                // Enter normally presses a dialog's default button, so this makes sure the key did
                // not close the main window.
                EXPECT_TRUE(dlg.IsWindowVisible());
            }
            EXPECT_EQ(CWnd::GetFocus(), &page->thumbnailView);
        },
        [&](const ModalRequest& r) {
            // The full-screen view is a modal dialog. It is noted and cancelled at once, so the
            // next key finds the thumbnails again.
            if (r.kind == ModalKind::Dialog)
                fullScreens.push_back(r.caption);
            return ModalAnswer::Answer(IDCANCEL);
        });
}

TEST_F(ViewerPageTest, CtrlASelectsAllAsSoonAsTheViewerShows) {
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        // Shown first, and shown again after another tab.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // Coming back, the selection is first cut to one photo, so the four counted below
            // cannot be left over from the first round.
            if (round > 0) {
                dlg.SelectPage(HomePageName);
                wintest::RunUntilIdle();
                page->thumbnailView.SelectOnly(0);
                dlg.SelectPage(ViewerPageName);
                wintest::RunUntilIdle();
            } else {
                OpenViewer(dlg);
            }
            EXPECT_EQ(CWnd::GetFocus(), &page->thumbnailView);
            // No target window is named, so the shortcut works only if showing the page has put
            // the focus on the thumbnails.
            wintest::PressKey('A', wintest::kCtrl);
            wintest::RunUntilIdle();
            EXPECT_EQ(page->thumbnailView.GetSelectedCount(), 4);
        }
    });
}

TEST_F(ViewerPageTest, SplittersAndTheSliderAreStored) {
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        CAppSettings* settings = CAppSettings::GetInstance(true);
        // The argument is the distance moved: 40 on top of the starting 252 gives 292. Moving by
        // -400 from there would go below zero, which hides the tree.
        page->OnEvent(&page->verticalSplitter, CSplitterBar::kMovedEvent, "40");
        EXPECT_EQ(page->treeWidth, 292);
        EXPECT_EQ(settings->ViewerPanelWidth, 292);
        page->OnEvent(&page->verticalSplitter, CSplitterBar::kMovedEvent, "-400");
        EXPECT_FALSE(page->treeShown);
        EXPECT_FALSE(settings->ViewerPanelShown);
        // Out again from the hidden tree: shown with the new width.
        page->OnEvent(&page->verticalSplitter, CSplitterBar::kMovedEvent, "180");
        EXPECT_TRUE(page->treeShown);
        // From the hidden state the distance counts from zero, so 180 is the whole width.
        EXPECT_EQ(page->treeWidth, 180);

        page->sizeSlider.SetPos(60);
        // The end of the drag is what stores the size and returns the focus to the thumbnails, so
        // the keys work again at once.
        page->SendMessage(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(&page->sizeSlider));
        EXPECT_EQ(settings->GetModuleThumbnailSize(ViewerPageName), 60);
        EXPECT_EQ(CWnd::GetFocus(), &page->thumbnailView);
    });
}

TEST_F(ViewerPageTest, WhatTheCommandLineNamesOpensInTheViewerOrIsReportedMissing) {
    struct Case {
        std::string named;
        std::string page;
        std::string folder;  // shown in the viewer
        int selected;
        bool message;
    };
    // A photo is selected by its index, so photo3.jpg gives 2, and a folder alone selects nothing,
    // given as -1. A path that does not exist leaves the home page in front and brings one
    // message.
    const Case cases[] = {
        // A photo shows in its folder, selected, while there is no editor.
        {folder + "/photo3.jpg", ViewerPageName, folder, 2, false},
        {folder, ViewerPageName, folder, -1, false},
        {folder + "/gone.jpg", HomePageName, "", -1, true},
        {home.Path("Nowhere"), HomePageName, "", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // The flag is static and outlives each window, so it is set again for every case to make
        // the new window behave like the first.
        CMainDlg::firstPaint = true;
        // The remembered folder is the parent, so the photos' folder can only come from the
        // command line.
        CAppSettings::GetInstance(true)->SetLastFolder(ViewerPageName, home.Path("Pictures"));
        CMainDlg dlg(nullptr, Slots());
        dlg.commandLine.m_nShellCommand = CCommandLineInfo::FileOpen;
        dlg.commandLine.m_strFileName = c.named;
        std::vector<std::string> messages;
        RunMainWindow(
            dlg,
            [&] {
                EXPECT_EQ(dlg.GetCurrentPage(), c.page);
                if (c.page != ViewerPageName)
                    return;
                EXPECT_EQ(page->currentFolderPath, c.folder);
                ASSERT_TRUE(wintest::RunUntil([&] { return page->thumbnailModel.GetCount() == 4; }, 5000));
                EXPECT_EQ(page->thumbnailView.GetFirstSelected(), c.selected);
                EXPECT_EQ(page->preview.HasImage(), c.selected >= 0);
            },
            [&](const ModalRequest& r) {
                if (r.kind == ModalKind::MessageBox)
                    messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            });
        ASSERT_EQ(messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_NE(messages[0].find("cannot find"), std::string::npos) << messages[0];
            // The message must contain the path as it was given, so the user can see which name
            // was wrong.
            EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
        }
    }
}

TEST_F(ViewerPageTest, ScreenshotOfTheViewer) {
    CMainDlg dlg(nullptr, Slots());
    RunMainWindow(dlg, [&] {
        OpenViewer(dlg);
        page->thumbnailView.SelectOnly(1);
        page->UpdatePreview();
        wintest::RunUntilIdle();
        const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(wintest::GrabToPng(&dlg, shots + "/viewer-page.png"));
    });
}

}  // namespace
