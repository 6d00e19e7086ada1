// The overlay pictures: the folder's listing (pictures only, no sub-folders, one order), the pictures the
// program ships, and the overlay dialog's three modes, its list, its preview box and what it leaves on the
// view.
#include <filesystem>
#include <fstream>

#include "common/Paths.h"
#include "common/Text.h"
#include "effects/OverlayDlg.h"
#include "effects/OverlayLibrary.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Checks the path of an overlay picture from a folder's listing to the photo it is drawn on. The
// helpers write small files, reduce paths to names, paint a photo and compute the picture expected
// for a mode and an overlay. The dialog tests then compare whole pictures: what the view holds
// after each click, and the result image left in the dialog after OK. The photo is built anew for
// each expectation, because previews overwrite the picture in the view.
class OverlayDlgTest : public EffectsTest {};

// The stream is a temporary, so the file is written and closed when the statement ends. The
// default content is no real picture, which is enough for the listing, as it does not look inside
// the files.
void Touch(const fs::path& path, const std::string& bytes = "x") {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(GetFileNamePart(path));
    return names;
}

// A small landscape photo with a gradient, so tones and overlays change every pixel differently.
CImageBuffer Photo() {
    // The factors keep each colour within its byte: red reaches 29 * 8 = 232 and green 19 * 12 =
    // 228, so neither spills into the next channel.
    CImageBuffer picture(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            picture.SetPixel(x, y,
                             0xFF000000u | std::uint32_t(x * 8) << 16 | std::uint32_t(y * 12) << 8 | 0x40);
    return picture;
}

// Tones the photo first and draws the overlay over it, so the overlay keeps its own colours. Mode
// 0 leaves the photo untoned, and an empty path leaves out the overlay.
CImageBuffer Expected(int mode, const std::string& overlayPath) {
    CImageBuffer result = Photo();
    if (mode == 1)
        result.ToneEffect101();
    else if (mode == 2)
        result.ToneEffect102();
    if (!overlayPath.empty()) {
        EXPECT_TRUE(DrawOverlayFile(result, overlayPath, true)) << overlayPath;
    }
    return result;
}

TEST_F(OverlayDlgTest, TheListingHoldsThePictureFilesOfTheFolderAloneInOneOrder) {
    const fs::path folder = fs::path(home.Path("")) / "overlays";
    fs::create_directories(folder / "sub");
    // A folder named like a picture: the ending alone must not bring it into the list.
    fs::create_directories(folder / "folder.png");
    // Upper and mixed case endings count as pictures. The expected order ignores case too: a.gif
    // comes before A.JPG, although a plain byte comparison would put the capital first.
    for (const char* name : {"b.png", "A.JPG", "notes.txt", "c.Tiff", "a.gif", "noextension", "d.jpeg"})
        Touch(folder / name);
    Touch(folder / "sub" / "inside.png");

    std::vector<std::string> first{"kept"};
    EXPECT_TRUE(ListOverlayFilesIn(folder.string(), first));
    EXPECT_EQ(Names(first), (std::vector<std::string>{"kept", "a.gif", "A.JPG", "b.png", "c.Tiff", "d.jpeg"}))
        << "appended after what the vector held";
    EXPECT_EQ(first[1], (folder / "a.gif").string());
    // A second listing must give the same order, since the dialog refers to overlays by their
    // index.
    std::vector<std::string> again{"kept"};
    ListOverlayFilesIn(folder.string(), again);
    EXPECT_EQ(again, first);

    std::vector<std::string> none;
    // A missing folder is not an error: the call succeeds and adds nothing.
    EXPECT_TRUE(ListOverlayFilesIn((folder / "missing").string(), none));
    EXPECT_TRUE(none.empty());
}

TEST_F(OverlayDlgTest, TheShippedOverlaysLieBesideTheProgramAndLoad) {
    EXPECT_EQ(GetOverlayFolderPath(), JoinPath(GetModuleFolder(), "overlays"));
    std::vector<std::string> paths;
    ASSERT_TRUE(ListOverlayFiles(paths));
    // Stops the test when there are too few files, so that taking the last path below is valid.
    ASSERT_GE(paths.size(), 4u);
    bool portrait = false, landscape = false;
    for (const std::string& path : paths) {
        CImageBuffer overlay;
        ASSERT_TRUE(overlay.LoadFromFile(path, nullptr, 0)) << path;
        EXPECT_TRUE(overlay.HasTransparency()) << "an overlay lets the photo show through: " << path;
        // A square overlay counts for neither orientation.
        portrait |= !overlay.IsLandscape() && !overlay.IsSquare();
        landscape |= overlay.IsLandscape();
    }
    EXPECT_TRUE(portrait && landscape) << "both orientations are shipped";
    // The title is lower-cased before the search, so a file whose name has capitals must still be
    // found and its path returned as listed.
    EXPECT_EQ(FindOverlayFile(MakeLower(GetFileTitlePart(paths.back()))), paths.back());
    EXPECT_EQ(FindOverlayFile("no such overlay"), "");
}

TEST_F(OverlayDlgTest, TheModesAndTheListPreviewTheirPictureOnTheView) {
    RecordingView view;
    view.picture = Photo();
    COverlayImageDlg dialog(&view, 0, 0);
    // The constructor has already filled the paths, before any window exists. Two are needed,
    // because the test switches from the first overlay to the second.
    ASSERT_GE(dialog.overlayPaths.size(), 2u);
    const std::string first = dialog.overlayPaths[0], second = dialog.overlayPaths[1];
    const std::uint8_t* tone1 = nullptr;
    EXPECT_EQ(
        RunDialog(dialog,
                  [&] {
                      // The dialog opens in mode 2 with the first overlay selected, and the view
                      // already shows that preview before any click.
                      EXPECT_EQ(dialog.mode2Radio.GetCheck(), BST_CHECKED);
                      EXPECT_EQ(dialog.overlayList.GetCount(), int(dialog.overlayPaths.size()));
                      EXPECT_EQ(dialog.overlayList.GetText(0), GetFileTitlePart(first));
                      EXPECT_EQ(dialog.overlayList.GetCurSel(), 0);
                      EXPECT_TRUE(SamePicture(view.picture, Expected(2, first))) << "mode 2 and the first";

                      wintest::Click(&dialog.mode0Radio);
                      EXPECT_TRUE(SamePicture(view.picture, Expected(0, first)));
                      wintest::Click(&dialog.mode1Radio);
                      EXPECT_TRUE(SamePicture(view.picture, Expected(1, first)));
                      // Remembers where the cached copy keeps its pixels. Leaving mode 1 and
                      // coming back must find the same address, which shows that the copy was
                      // kept.
                      tone1 = dialog.tone1Cache.GetBits();
                      wintest::Click(&dialog.mode2Radio);
                      wintest::Click(&dialog.mode1Radio);
                      EXPECT_EQ(dialog.tone1Cache.GetBits(), tone1) << "the sepia copy is made once";

                      dialog.overlayList.SetCurSel(1);
                      // Selecting a list entry from code does not notify the parent, so the
                      // message that a user's click would cause is sent by hand.
                      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(COverlayImageDlg::kListId, LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(&dialog.overlayList));
                      EXPECT_EQ(dialog.selection, 1);
                      EXPECT_TRUE(SamePicture(view.picture, Expected(1, second))) << "the second overlay";

                      wintest::Click(&dialog.previewBox);
                      // With the preview off, the view shows the photo without overlay and without
                      // tone.
                      EXPECT_TRUE(SamePicture(view.picture, Photo()))
                          << "the preview box off shows the source";
                      // The preview is switched on again before OK; the result must still have
                      // mode 1 and the second overlay.
                      wintest::Click(&dialog.previewBox);
                      wintest::Click(dialog.GetDlgItem(IDOK));
                  }),
        IDOK);
    EXPECT_TRUE(SamePicture(dialog.resultImage, Expected(1, second))) << "what the opener commits";

    // Cancel gives the view its own picture back.
    view.picture = Photo();
    COverlayImageDlg cancelled(&view, 0, 0);
    // The view takes on the preview when the dialog opens, so Cancel has a change to undo even
    // though nothing else was clicked.
    RunDialog(cancelled, [&] { wintest::Click(cancelled.GetDlgItem(IDCANCEL)); });
    EXPECT_TRUE(SamePicture(view.picture, Photo()));
}

TEST_F(OverlayDlgTest, WithoutAnOverlayThatLoadsThePreviewIsTheTonedPhoto) {
    const std::string broken = (fs::path(home.Path("")) / "broken.png").string();
    Touch(broken, "not a picture");
    // Two ways to have no usable overlay: an empty list, and a file that has a picture's name but
    // cannot be decoded. Both must still give the toned photo of mode 2.
    for (const std::vector<std::string>& paths :
         {std::vector<std::string>{}, std::vector<std::string>{broken}}) {
        RecordingView view;
        view.picture = Photo();
        COverlayImageDlg dialog(&view, 0, 0);
        // The paths are replaced after the constructor has filled them and before the dialog
        // opens.
        dialog.overlayPaths = paths;
        RunDialog(dialog, [&] { wintest::Click(dialog.GetDlgItem(IDOK)); });
        EXPECT_TRUE(SamePicture(dialog.resultImage, Expected(2, ""))) << paths.size();
    }

    // No picture: nothing is shown and the result is empty.
    RecordingView empty;
    // This view was given no picture. OK must still close the dialog, with nothing shown and no
    // result.
    COverlayImageDlg dialog(&empty, 0, 0);
    RunDialog(dialog, [&] { wintest::Click(dialog.GetDlgItem(IDOK)); });
    EXPECT_TRUE(empty.shown.empty());
    EXPECT_FALSE(dialog.resultImage.IsValid());
}

TEST_F(OverlayDlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    RecordingView view;
    view.picture = Photo();
    COverlayImageDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] { EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-overlay.png")); });
}

}  // namespace
