// CClipArtDlg: the category folders and captions (with the folder-name fallback), the size clamp, the
// remembered category and picture, the slider and the double click; and the program's own clip art.
#include "FrameCatalogFixture.h"

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "controls/ClipArtDlg.h"

#include <functional>

namespace {

// Builds a small clip art tree in the program folder, then opens the real dialog through DoModal
// and steers it from a modal hook. Run wraps that pattern: the test passes a driver, the driver
// checks and clicks inside the modal loop, and the test examines results and remembered values
// after the loop has ended. The remembered category and picture are static members of the dialog
// class, so they pass from one dialog object to the next and also from one test to the next unless
// reset. Stored settings have to be in place before a dialog opens, because the tests read their
// effect inside the driver.
class ClipArtDlgTest : public FrameCatalogFixture {
protected:
    void SetUp() override {
        FrameCatalogFixture::SetUp();
        // The statics outlive each dialog, so without this reset the starting category would
        // depend on which test ran before. An index of -1 means that no picture is remembered.
        CClipArtDlg::lastCategory = 0;
        CClipArtDlg::lastPictureIndex = -1;
        // Only two categories get a folder: category 0 with three pictures and category 1 with
        // one. The tests rely on these counts, and on emu being the last animal, at index 2.
        // Creating the animals folder again for the second and third picture is harmless, since an
        // existing directory is no error.
        for (const char* name : {"animals/cat.png", "animals/dog.png", "animals/emu.png", "birds/owl.png"}) {
            std::filesystem::create_directories(std::filesystem::path(Picture(name)).parent_path());
            CImageBuffer picture(16, 16);
            picture.Fill(0xFF336699);
            ASSERT_TRUE(picture.SaveToFile(Picture(name)));
        }
    }
    std::string Picture(const std::string& name) const { return ProgramFolder() + "/clipart/" + name; }

    // Runs the dialog with `drive` inside its loop; the driver ends it (or it is cancelled).
    INT_PTR Run(CClipArtDlg& dialog, const std::function<void()>& drive) {
        WriteLanguage();
        // Guards against a dialog that never opens: the driver's checks would then be skipped
        // silently and the test could pass without testing anything.
        bool driven = false;
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                // Set before the driver runs, so a failed ASSERT, which only returns from the
                // driver's own lambda, is not also reported as a dialog that never opened.
                driven = true;
                drive();
            });
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(driven);
        return result;
    }
    // Clicks the middle of the row as a user would, then lets the pending events run so that the
    // selection change has taken effect when the caller checks it. It returns void because the
    // ASSERT macros need that.
    static void ClickRow(CListBox& list, int row) {
        RECT r;
        ASSERT_NE(list.GetItemRect(row, &r), LB_ERR);
        wintest::Click(&list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        wintest::RunUntilIdle();
    }
    static std::vector<int> Selection(const CThumbnailView& view) {
        std::vector<int> out;
        view.GetSelection(out);
        return out;
    }
};

TEST_F(ClipArtDlgTest, CategoryFoldersSitInTheProgramFolderAndCaptionsFallBackToTheirNames) {
    // Covers both kinds of caption: birds has a key with an empty value and must show its folder
    // name, while food has a text that must win over its folder name.
    languageText += "ClipArt.Category.birds=\nClipArt.Category.food=Things to eat\n";
    WriteLanguage();
    for (int i = 0; i < CClipArtDlg::kCategoryCount; ++i)
        EXPECT_EQ(CClipArtDlg::GetCategoryFolder(i),
                  ProgramFolder() + "/clipart/" + CClipArtDlg::kCategoryFolders[static_cast<size_t>(i)]);
    // -1 and 16 lie just outside the valid indexes 0 to 15; both must give an empty string instead
    // of reading past the folder array.
    EXPECT_EQ(CClipArtDlg::GetCategoryFolder(-1), "");
    EXPECT_EQ(CClipArtDlg::GetCategoryFolder(16), "");
    EXPECT_EQ(CClipArtDlg::GetCategoryCaption(0), "Animals");
    EXPECT_EQ(CClipArtDlg::GetCategoryCaption(1), "birds") << "an empty translation";
    EXPECT_EQ(CClipArtDlg::GetCategoryCaption(4), "Things to eat");
    EXPECT_EQ(CClipArtDlg::GetCategoryCaption(16), "");
}

TEST_F(ClipArtDlgTest, TheStoredSizeIsClampedAndTheSliderStoresItsNewValue) {
    // The shown size is limited to 35..90: 20 is raised to 35, 120 is lowered to 90, and the
    // limits themselves and 60 pass unchanged.
    const struct { int stored, shown; } cases[] = {{20, 35}, {120, 90}, {60, 60}, {35, 35}, {90, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CAppSettings::GetInstance(true)->PictureDialogThumbnailSize = c.stored;
        CClipArtDlg dialog(nullptr);
        Run(dialog, [&] {
            EXPECT_EQ(dialog.thumbnailView.cellWidth, c.shown);
            EXPECT_EQ(dialog.sizeSlider.GetPos(), c.shown);
            // The clamped value sets the cell width only; the model keeps its thumbnails at one
            // fixed width whatever the slider says.
            EXPECT_EQ(dialog.model.GetThumbnailWidth(), CClipArtDlg::kThumbnailSize);
            dialog.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(CAppSettings::GetInstance(true)->PictureDialogThumbnailSize, c.stored)
            << "only the slider stores";
    }
    // Starts well inside the limits, so the step from 60 to 61 cannot be hidden by the clamp. The
    // dialog is cancelled afterwards, yet 61 stays stored: the slider's value does not depend on
    // OK.
    CAppSettings::GetInstance(true)->PictureDialogThumbnailSize = 60;
    CClipArtDlg dialog(nullptr);
    Run(dialog, [&] {
        wintest::PressKey(VK_RIGHT, wintest::kNone, &dialog.sizeSlider);
        wintest::RunUntilIdle();
        EXPECT_EQ(dialog.thumbnailView.cellWidth, 61);
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(CAppSettings::GetInstance(true)->PictureDialogThumbnailSize, 61);
}

TEST_F(ClipArtDlgTest, ReopensOnTheLastCategoryWithTheLastPictureSelected) {
    CClipArtDlg first(nullptr);
    // Given before the dialog runs, and expected to have reached the model by the time the driver
    // looks.
    first.SetBackgroundColor(0xC4C4C4);
    EXPECT_EQ(Run(first,
                  [&] {
                      ASSERT_EQ(first.categoryList.GetCount(), 16);
                      EXPECT_EQ(first.categoryList.GetText(1), "Birds");
                      EXPECT_EQ(first.categoryList.GetCurSel(), 0);
                      EXPECT_EQ(first.model.GetCount(), 3);
                      EXPECT_EQ(first.model.background, 0xC4C4C4u);
                      // Category 5 has no folder in the fixture's tree. The visit also shows that
                      // the grid fills again when a category with pictures follows an empty one.
                      ClickRow(first.categoryList, 5);
                      EXPECT_EQ(first.model.GetCount(), 0) << "a missing folder gives an empty grid";
                      ClickRow(first.categoryList, 1);
                      ASSERT_EQ(first.model.GetCount(), 1);
                      first.thumbnailView.SelectOnly(0);
                      wintest::Click(first.GetDlgItem(IDOK));
                  }),
              IDOK);
    EXPECT_EQ(first.selectedPaths, std::vector<std::string>{Picture("birds/owl.png")});
    EXPECT_EQ(CClipArtDlg::lastCategory, 1);
    EXPECT_EQ(CClipArtDlg::lastPictureIndex, 0);

    CClipArtDlg second(nullptr);
    Run(second, [&] {
        EXPECT_EQ(second.categoryList.GetCurSel(), 1);
        EXPECT_EQ(second.model.background, 0xFFFFFFu) << "white without a colour";
        EXPECT_EQ(Selection(second.thumbnailView), std::vector<int>{0});
        // A second click on the current row must not reload the category, as that would lose the
        // selected picture.
        ClickRow(second.categoryList, 1);
        EXPECT_EQ(Selection(second.thumbnailView), std::vector<int>{0})
            << "the same category changes nothing";
        // Moving to another category clears the selection. Although this dialog is then cancelled,
        // category 0 and picture -1 are what the next dialog would start from.
        ClickRow(second.categoryList, 0);
        EXPECT_EQ(second.model.GetCount(), 3);
        EXPECT_TRUE(Selection(second.thumbnailView).empty());
        second.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(CClipArtDlg::lastCategory, 0);
    EXPECT_EQ(CClipArtDlg::lastPictureIndex, -1);
}

TEST_F(ClipArtDlgTest, AStoredPictureBeyondTheCategoryIsIgnored) {
    CClipArtDlg::lastCategory = 1;
    // The only valid index here is 0, so 2 must be dropped without selecting anything. OK still
    // closes the dialog, with an empty list of paths.
    CClipArtDlg::lastPictureIndex = 2;  // birds holds one picture
    CClipArtDlg dialog(nullptr);
    EXPECT_EQ(Run(dialog,
                  [&] {
                      EXPECT_TRUE(Selection(dialog.thumbnailView).empty());
                      wintest::Click(dialog.GetDlgItem(IDOK));
                  }),
              IDOK);
    EXPECT_TRUE(dialog.selectedPaths.empty());
}

TEST_F(ClipArtDlgTest, ADoubleClickChoosesOnlyWithASelection) {
    CClipArtDlg dialog(nullptr);
    const std::vector<std::string> untouched{"untouched"};
    EXPECT_EQ(Run(dialog,
                  [&] {
                      // The marker tells an ignored event from an accepted one. The dialog has to
                      // stay open through the first two events, so that the third one, with the
                      // right sender and a selection, is what ends it with IDOK.
                      dialog.selectedPaths = untouched;  // OK would clear it
                      dialog.OnEvent(&dialog.thumbnailView, CThumbnailView::kItemDoubleClicked, "");
                      EXPECT_EQ(dialog.selectedPaths, untouched) << "nothing selected";
                      dialog.thumbnailView.SelectOnly(2);
                      dialog.OnEvent(nullptr, CThumbnailView::kItemDoubleClicked, "");
                      EXPECT_EQ(dialog.selectedPaths, untouched) << "only the view's events count";
                      dialog.OnEvent(&dialog.thumbnailView, CThumbnailView::kItemDoubleClicked, "");
                  }),
              IDOK);
    EXPECT_EQ(dialog.selectedPaths, std::vector<std::string>{Picture("animals/emu.png")});
    EXPECT_EQ(CClipArtDlg::lastPictureIndex, 2);
}

TEST(ClipArtCollectionTest, EveryCategoryOfTheProgramHoldsPictures) {
    for (int i = 0; i < CClipArtDlg::kCategoryCount; ++i) {
        const std::string folder = std::string(ORVENLY_BIN_DIR) + "/" + CClipArtDlg::kFolderName + "/" +
                                   CClipArtDlg::kCategoryFolders[static_cast<size_t>(i)];
        SCOPED_TRACE(folder);
        int pictures = 0;
        // With an error code the iterator does not throw on a missing folder but equals the end at
        // once. The loop is then skipped and the checks below report the folder named in the
        // trace.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            CImageBuffer picture;
            EXPECT_TRUE(picture.LoadFromFile(entry.path().string(), nullptr, 1));
            EXPECT_TRUE(picture.HasTransparency()) << entry.path();
            ++pictures;
        }
        EXPECT_FALSE(error);
        EXPECT_GE(pictures, 2);
    }
}

// The program's clip art in the picker, on the callers' grey, for a person to look at.
TEST_F(ClipArtDlgTest, ShowsTheProgramsClipArt) {
    // The path has to change before the singletons are destroyed and created again, so that
    // nothing keeps what it read from the fixture's own folder.
    platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    CSingletonRegistry::DestroyAll();
    CAppSettings::GetInstance(true)->PictureDialogThumbnailSize = 90;
    CClipArtDlg dialog(nullptr);
    dialog.SetBackgroundColor(CClipArtDlg::kCallerBackground);
    bool driven = false;
    // Installs its own hook instead of calling Run, which would also call WriteLanguage.
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            driven = true;
            ClickRow(dialog.categoryList, 15);
            // Waits until the model has finished loading, with a limit, since a grab taken earlier
            // could show cells without their pictures.
            EXPECT_TRUE(wintest::RunUntil([&] { return !dialog.model.IsLoading(); }, 5000));
            EXPECT_EQ(dialog.categoryList.GetText(15), "Weather");
            EXPECT_GE(dialog.model.GetCount(), 2);
            wintest::RunUntilIdle();
            wintest::GrabToPng(&dialog, ShotPath("clip-art-dialog"));
            dialog.EndDialog(IDCANCEL);
        });
    });
    dialog.DoModal();
    EXPECT_TRUE(driven);
}

}  // namespace
