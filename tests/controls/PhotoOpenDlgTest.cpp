// The photo-open dialog driven through the modal hook: choosing photos of a fixture folder in the dialog's
// own form, cancelling, the folder it starts in and ends in, the grid size, and the system form answered by
// the hook; and the image-source popup running it.
#include "ControlsTestSupport.h"

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "controls/ImageSource.h"
#include "controls/PhotoOpenDlg.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/CommonDialogs.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs CPhotoOpenDlg against a temporary home with three photos and a text file in photos/trip,
// plus one photo in the pictures folder. A ScopedModalHook steps in at DoModal: the dialog's own
// form really runs and is driven by clicks, while the system form is replaced by a prepared
// answer. The tests then compare DoModal's return value, dlg.result and the folder the dialog
// reports. Settings live in a singleton shared by test and dialog, so the fixture empties the
// registry around each test, and a test that needs a setting stores it before the dialog is
// constructed.
class PhotoOpenDlgTest : public ControlTest {
protected:
    void SetUp() override {
        // Settings changed by an earlier test, such as the thumbnail size, would otherwise carry
        // over into this one.
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
        folder = home.Path("photos/trip");
        // Index i holds photo(i+1).jpg, so photos[2] is photo3.jpg. Tests equate photos[i] with
        // thumbnail cell i, which relies on the form listing the files in name order.
        for (int i = 0; i < 3; ++i)
            photos.push_back(WritePhoto(folder + "/photo" + std::to_string(i + 1) + ".jpg"));
        // Lies among the photos so that a listing of exactly three proves other file types are
        // left out.
        home.Write("photos/trip/notes.txt", "not a picture");
        // Holds a single photo, so a listing of one tells this folder apart from the trip folder
        // with its three.
        pictures = GetSpecialFolderPath(CSIDL_MYPICTURES);
        std::filesystem::create_directories(pictures);
        WritePhoto(pictures + "/portrait.jpg");
    }
    void TearDown() override {
        ControlTest::TearDown();
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath("");
    }
    // Returns the path so callers can store what they wrote. The check is EXPECT_TRUE because
    // gtest's ASSERT macros need a function returning void; after a failed save the path is still
    // returned.
    static std::string WritePhoto(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CImageBuffer photo(40, 30);
        photo.Fill(0xFF2288CCu);
        EXPECT_TRUE(photo.SaveToFile(path));
        return path;
    }

    // Runs the dialog's own form; `drive` acts once the folder's thumbnails are listed.
    INT_PTR RunOwnForm(CPhotoOpenDlg& dlg, const std::function<void()>& drive) {
        // Only the request for this very dialog is driven; other modal requests take their normal
        // course. The drive callback has to close the form itself, by a button or a double click,
        // since nothing here does it afterwards.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::Dialog || r.window != &dlg)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                // Waiting for the first entry comes before waiting for loading to end, because a
                // model that has not started yet may also report that it is not loading. The
                // folder shown therefore needs at least one picture.
                wintest::RunUntil([&] { return dlg.thumbnailModel.GetCount() > 0; }, 5000);
                wintest::RunUntil([&] { return !dlg.thumbnailModel.IsLoading(); }, 5000);
                wintest::RunUntilIdle();
                drive();
            });
        });
        return dlg.DoModal();
    }
    // Cell rectangles are in content coordinates, so the scroll offset is subtracted to get a
    // point in the view. A cell at left 100 with width 50, scrolled by 30, is clicked at x = 100 +
    // 25 - 30 = 95.
    static POINT CellCentre(const CThumbnailView& view, int index) {
        const RECT r = view.GetCellRect(index);
        return POINT{r.left + view.cellWidth / 2 - view.GetScrollX(),
                     r.top + view.cellHeight / 2 - view.GetScrollY()};
    }
    static std::string Folder(const CPhotoOpenDlg& dlg) {
        std::string out;
        dlg.GetFolderPath(out);
        return out;
    }

    TempHome home;
    std::string folder;
    std::string pictures;
    std::vector<std::string> photos;
};

TEST_F(PhotoOpenDlgTest, ChosenPhotosComeBackInSelectionOrderWithTheFolder) {
    CPhotoOpenDlg dlg(folder, false);
    std::string label;
    bool hintShown = false;
    const INT_PTR result = RunOwnForm(dlg, [&] {
        EXPECT_EQ(dlg.thumbnailModel.GetCount(), 3) << "pictures only";
        // Cell 2 is clicked before cell 0, so the expected result {photos[2], photos[0]} can only
        // come from click order, not from listing order.
        wintest::Click(&dlg.thumbnailView, CellCentre(dlg.thumbnailView, 2));
        wintest::Click(&dlg.thumbnailView, CellCentre(dlg.thumbnailView, 0), wintest::Button::Left,
                       wintest::kCtrl);
        // Label and hint are read while the form is still up; after the OK click the window is
        // closing.
        label = dlg.folderLabel.GetText();
        hintShown = dlg.hintText.IsWindowVisible() != FALSE;
        wintest::GrabToPng(&dlg, ShotPath("photo-open-dialog"));
        wintest::Click(dlg.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.result, (std::vector<std::string>{photos[2], photos[0]}));
    EXPECT_EQ(Folder(dlg), folder);
    EXPECT_NE(label.find("trip"), std::string::npos) << label;
    EXPECT_TRUE(hintShown);
}

TEST_F(PhotoOpenDlgTest, CancelOkWithoutSelectionAndDoubleClick) {
    // Each act must end the dialog. Cancel drops a selection already made, whereas OK with nothing
    // selected still returns IDOK with an empty result, so callers have to look at the result as
    // well as the return value.
    const struct {
        const char* what;
        std::function<void(CPhotoOpenDlg&)> act;
        INT_PTR result;
        std::vector<std::string> chosen;
    } cases[] = {
        {"cancel after choosing",
         [](CPhotoOpenDlg& dlg) {
             dlg.thumbnailView.SelectOnly(1);
             wintest::Click(dlg.GetDlgItem(IDCANCEL));
         },
         IDCANCEL,
         {}},
        {"OK with nothing chosen",
         [](CPhotoOpenDlg& dlg) { wintest::Click(dlg.GetDlgItem(IDOK)); },
         IDOK,
         {}},
        {"double click acts as OK",
         [](CPhotoOpenDlg& dlg) {
             // No OK click follows: the double click has to select the photo and end DoModal by
             // itself.
             wintest::DoubleClick(&dlg.thumbnailView, CellCentre(dlg.thumbnailView, 1));
         },
         IDOK,
         {photos[1]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPhotoOpenDlg dlg(folder, false);
        EXPECT_EQ(RunOwnForm(dlg, [&] { c.act(dlg); }), c.result);
        EXPECT_EQ(dlg.result, c.chosen);
        EXPECT_EQ(Folder(dlg), folder) << "the folder the user ended in, whatever the answer";
        EXPECT_FALSE(dlg.thumbnailModel.IsLoading()) << "loading stops with the window";
    }
}

TEST_F(PhotoOpenDlgTest, AnEmptyStartFolderOpensThePicturesFolder) {
    CPhotoOpenDlg dlg("", false);
    std::vector<std::string> listed;
    RunOwnForm(dlg, [&] {
        for (int i = 0; i < dlg.thumbnailModel.GetCount(); ++i)
            listed.push_back(dlg.thumbnailModel.GetPath(i));
        wintest::Click(dlg.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(listed, std::vector<std::string>{pictures + "/portrait.jpg"});
    EXPECT_EQ(Folder(dlg), pictures);
}

TEST_F(PhotoOpenDlgTest, SingleSelectionKeepsOnePhotoAndHidesTheHint) {
    CPhotoOpenDlg dlg(folder, false);
    dlg.SetSingleSelect();
    // Starts as true so that the final check fails if the drive callback never ran.
    bool hintShown = true;
    RunOwnForm(dlg, [&] {
        hintShown = dlg.hintText.IsWindowVisible() != FALSE;
        wintest::Click(&dlg.thumbnailView, CellCentre(dlg.thumbnailView, 0));
        wintest::Click(&dlg.thumbnailView, CellCentre(dlg.thumbnailView, 2), wintest::Button::Left,
                       wintest::kCtrl);
        wintest::Click(dlg.GetDlgItem(IDOK));
    });
    EXPECT_FALSE(hintShown);
    // Only the count is checked; which of the two clicked photos stays selected is left open.
    EXPECT_EQ(dlg.result.size(), 1u);
}

TEST_F(PhotoOpenDlgTest, TheGridSizeIsClampedAndTheSliderStoresIt) {
    // The shown size is held within 35 to 90: a stored 20 becomes 35, 120 becomes 90, and 50
    // passes unchanged. Cell width and slider position must agree.
    const struct { int stored, shown; } cases[] = {{20, 35}, {120, 90}, {50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CAppSettings::GetInstance(true)->PictureDialogThumbnailSize = c.stored;
        CPhotoOpenDlg dlg(folder, false);
        int cell = 0, slider = 0;
        RunOwnForm(dlg, [&] {
            cell = dlg.thumbnailView.cellWidth;
            slider = dlg.sizeSlider.GetPos();
            wintest::Click(dlg.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(cell, c.shown);
        EXPECT_EQ(slider, c.shown);
    }
    // The last case stored 50, so this dialog opens at 50 and a click near the slider's left end
    // has to bring it below that.
    CPhotoOpenDlg dlg(folder, false);
    int size = 0, cell = 0;
    RunOwnForm(dlg, [&] {
        RECT r;
        dlg.sizeSlider.GetClientRect(&r);
        wintest::Click(&dlg.sizeSlider, POINT{2, r.bottom / 2});
        wintest::RunUntilIdle();
        size = dlg.sizeSlider.GetPos();
        cell = dlg.thumbnailView.cellWidth;
        wintest::Click(dlg.GetDlgItem(IDCANCEL));
    });
    EXPECT_LT(size, 50);
    EXPECT_EQ(cell, size);
    // The form was cancelled, yet the new size is stored: cancelling discards the choice of
    // photos, not the grid size.
    EXPECT_EQ(CAppSettings::GetInstance(true)->PictureDialogThumbnailSize, size);
}

TEST_F(PhotoOpenDlgTest, TheSystemFormGivesTheChosenFilesAndTheirFolder) {
    // The parent of the trip folder, so the folder reported after a choice differs from the
    // starting one and the two cannot be confused.
    const std::string start = home.Path("photos");
    // Several chosen paths travel in one answer string, separated by newlines, and come back in
    // that order. A path that does not exist turns the form's IDOK into IDCANCEL, with no result
    // and the folder still at the start.
    const struct {
        const char* what;
        ModalAnswer answer;
        INT_PTR result;
        std::vector<std::string> chosen;
        std::string folder;
    } cases[] = {
        {"two photos",
         ModalAnswer::Answer(IDOK, photos[1] + "\n" + photos[0]),
         IDOK,
         {photos[1], photos[0]},
         folder},
        {"cancel", ModalAnswer::Answer(IDCANCEL), IDCANCEL, {}, start},
        {"a name of no file", ModalAnswer::Answer(IDOK, folder + "/missing.jpg"), IDCANCEL, {}, start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string initialDir;
        UINT flags = 0;
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::FileDialog)
                return ModalAnswer::Normal();
            const auto* dialog = static_cast<const CFileDialog*>(r.object);
            // The pointer may be null, and building a std::string from null is undefined, so null
            // is recorded as empty text. The copy is taken here because the dialog object is only
            // at hand inside the hook.
            initialDir = dialog->m_ofn.lpstrInitialDir ? dialog->m_ofn.lpstrInitialDir : "";
            flags = r.type;
            return c.answer;
        });
        CPhotoOpenDlg dlg(start, true);
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.result, c.chosen);
        EXPECT_EQ(Folder(dlg), c.folder);
        EXPECT_EQ(initialDir, start);
        EXPECT_TRUE(flags & OFN_ALLOWMULTISELECT);
    }
}

// The platform's dialog held the chosen names in a fixed buffer of 12000 characters: a larger selection came
// back as a cancel with nothing chosen. Every name must come back.
TEST_F(PhotoOpenDlgTest, ALargeSystemSelectionComesBackWhole) {
    std::string answer;
    std::vector<std::string> many;
    for (int i = 0; i < 60; ++i) {
        // The letter repeats after 26 files, so the appended number is what keeps names unique.
        // Names stay near 206 characters, within the usual limit of 255 for one file name.
        many.push_back(
            WritePhoto(folder + "/" + std::string(200, 'a' + i % 26) + std::to_string(i) + ".jpg"));
        answer += (i ? "\n" : "") + many.back();
    }
    // Guards the premise of the test: 60 names of at least 205 characters make 12300 even before
    // the folder paths are counted.
    ASSERT_GT(answer.size(), 12000u);
    ScopedModalHook hook([&](const ModalRequest& r) {
        return r.kind == ModalKind::FileDialog ? ModalAnswer::Answer(IDOK, answer) : ModalAnswer::Normal();
    });
    CPhotoOpenDlg dlg(folder, true);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.result, many);
}

// One photo asked for: the system form offers no multiple selection, so a user cannot pick several and get
// none.
TEST_F(PhotoOpenDlgTest, SingleSelectionAsksTheSystemFormForOneFile) {
    // Starts with the flag set, so the test fails if the hook is never asked for a file dialog.
    UINT flags = OFN_ALLOWMULTISELECT;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::FileDialog)
            return ModalAnswer::Normal();
        flags = r.type;
        return ModalAnswer::Answer(IDOK, photos[0]);
    });
    CPhotoOpenDlg dlg(folder, true);
    dlg.SetSingleSelect();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(flags & OFN_ALLOWMULTISELECT);
    EXPECT_EQ(dlg.result, std::vector<std::string>{photos[0]});
}

TEST_F(PhotoOpenDlgTest, TheImageSourcePopupChoosesOnePhotoThroughTheDialog) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Selects the dialog's own form, which the hook can drive; this and the start folder must be
    // set before ChooseImageSource runs.
    settings->UseSystemFileDialog = false;
    settings->OpenPhotoFolder = folder;
    bool singleSelect = false;
    ScopedModalHook hook([&](const ModalRequest& r) {
        // The same hook serves two requests in turn: first the popup menu, answered with the file
        // command, then the dialog which that command opens.
        if (r.kind == ModalKind::PopupMenu)
            return ModalAnswer::Answer(kImageSourceFileCommand);
        // The dialog is created inside ChooseImageSource, so the test has no object to compare
        // with and recognises it by type; the cast gives null for other windows.
        auto* dlg = dynamic_cast<CPhotoOpenDlg*>(r.window);
        if (r.kind != ModalKind::Dialog || !dlg)
            return ModalAnswer::Normal();
        // The pointer is captured by value because it is a local of the hook, which may have
        // returned by the time the driver runs.
        return ModalAnswer::Driven([dlg, &singleSelect] {
            wintest::RunUntil([&] { return dlg->thumbnailModel.GetCount() == 3; }, 5000);
            singleSelect = dlg->thumbnailView.singleSelect;
            dlg->folderTree.SelectFolder(GetSpecialFolderPath(CSIDL_MYPICTURES));
            // Waits for an exact count, since the three old entries would satisfy a mere check for
            // a non-empty list before the new folder is shown.
            wintest::RunUntil([&] { return dlg->thumbnailModel.GetCount() == 1; }, 5000);
            dlg->thumbnailView.SelectOnly(0);
            wintest::Click(dlg->GetDlgItem(IDOK));
        });
    });
    CommandRecorder owner;
    ASSERT_TRUE(owner.Open(200, 100));
    std::string out;
    EXPECT_EQ(ChooseImageSource(out, false, false, &owner, &owner), pictures + "/portrait.jpg");
    EXPECT_TRUE(singleSelect);
    EXPECT_EQ(settings->OpenPhotoFolder, pictures) << "the folder the user ended in is kept";
    owner.DestroyWindow();
}

}  // namespace
