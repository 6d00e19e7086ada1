// ChooseImageSource: the popup's items for each option and clipboard state, and what each choice returns,
// with the photo-open seam faked and the clip-art dialog answered through the modal hook.
#include "FrameCatalogFixture.h"

#include "common/AppSettings.h"
#include "controls/ClipArtDlg.h"
#include "controls/ImageSource.h"
#include "platform/window/Clipboard.h"

#include <vector>

namespace {

// The fake photo-open dialog: what it answers and what it was asked.
struct FakePhotoOpen {
    // With IDCANCEL and no paths as defaults, a run in which a test sets nothing acts like a
    // dialog closed without a file.
    INT_PTR result = IDCANCEL;
    std::vector<std::string> paths;
    std::string endFolder;
    std::string askedFolder;
    bool askedSystem = false;
    int calls = 0;
};
// FakeRunner is a free function and captures nothing, so its answers and its records live at
// namespace scope. SetUp assigns a new object before each test.
FakePhotoOpen fake;

// The folder goes in and out through the same reference, so the incoming value is recorded before
// endFolder overwrites it. Folder and paths are written whatever the result is, and the caller has
// to judge them by the returned code.
INT_PTR FakeRunner(std::string& folder, bool useSystemDialog, std::vector<std::string>& paths) {
    ++fake.calls;
    fake.askedFolder = folder;
    fake.askedSystem = useSystemDialog;
    folder = fake.endFolder;
    paths = fake.paths;
    return fake.result;
}

class ImageSourceTest : public FrameCatalogFixture {
protected:
    void SetUp() override {
        FrameCatalogFixture::SetUp();
        WriteLanguage();
        fake = FakePhotoOpen();
        SetPhotoOpenRunner(&FakeRunner);
        ASSERT_TRUE(owner.Open(300, 200));
    }
    void TearDown() override {
        // The seam is not tied to the fixture object, so without this reset FakeRunner would stay
        // installed after the test.
        SetPhotoOpenRunner(nullptr);
        owner.DestroyWindow();
        FrameCatalogFixture::TearDown();
    }
    // Runs the popup answered with `id`; the menu's description lands in `menuText`.
    std::string Choose(bool withClipboard, bool withClipArt, int id, int dialogAnswer = IDCANCEL) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu) {
                // The request carries the menu as a const void pointer, and the casts turn it back
                // into a handle. The text is taken inside the hook, before the popup gets its
                // answer.
                menuText = DescribeMenu(CMenu::FromHandle(static_cast<HMENU>(const_cast<void*>(r.object))));
                return ModalAnswer::Answer(id);
            }
            if (r.kind == ModalKind::Dialog) {
                // The dialog is a local of the popup: look at it while it lives.
                auto* clipArt = dynamic_cast<CClipArtDlg*>(r.window);
                // Each dialog adds one entry, so the length of the vector also tells how many
                // dialogs ran.
                clipArtBackgrounds.push_back(
                    clipArt && clipArt->useBackgroundColor ? int(clipArt->backgroundColor) : -1);
                return ModalAnswer::Answer(dialogAnswer);
            }
            return ModalAnswer::Normal();
        });
        // The start value is not empty, so an out parameter left unwritten differs from an empty
        // result and fails the comparison below.
        std::string out = "stale";
        const std::string result = ChooseImageSource(out, withClipboard, withClipArt, &owner, &owner);
        EXPECT_EQ(out, result);
        return result;
    }
    CommandRecorder owner;
    std::string menuText;
    std::vector<int> clipArtBackgrounds;  // -1: no clip-art dialog, or no colour
};

TEST_F(ImageSourceTest, ThePopupOffersWhatTheCallerAsksFor) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const struct {
        bool clipboard, clipArt, hasImage;
        const char* menu;
    } cases[] = {
        {false, false, true, "101 Open a picture file...\n"},
        {true, false, true, "101 Open a picture file...\n102 Paste from the clipboard\n"},
        {true, false, false, "101 Open a picture file...\n102 Paste from the clipboard [greyed]\n"},
        {false, true, false, "101 Open a picture file...\n103 Clip Art...\n"},
        {true, true, true, "101 Open a picture file...\n102 Paste from the clipboard\n103 Clip Art...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // Each case fills the clipboard itself and depends on no earlier one. Text replaces the
        // picture where no image is wanted, and the paste item is then greyed but still listed.
        ASSERT_TRUE(c.hasImage ? SetClipboardImage(picture) : SetClipboardText("no picture"));
        // Answer 0 is a popup closed without a choice.
        EXPECT_EQ(Choose(c.clipboard, c.clipArt, 0), "");
        EXPECT_EQ(menuText, c.menu);
    }
    EXPECT_EQ(fake.calls, 0);
}

TEST_F(ImageSourceTest, ClipboardChoiceGivesTheMarkerThatNoPathEquals) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(SetClipboardImage(picture));
    EXPECT_EQ(Choose(true, true, kImageSourceClipboardCommand), kClipboardMarker);
    const std::string marker = kClipboardMarker;
    EXPECT_NE(marker.front(), '/') << "chosen paths are absolute";
    EXPECT_EQ(marker.back(), '/') << "and name files";
}

TEST_F(ImageSourceTest, FileChoiceReturnsOnePathAndKeepsTheLastFolderWhateverTheResult) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    const struct {
        // One path with IDOK is the single combination that yields a source; two paths give an
        // empty string just as none do.
        INT_PTR result;
        std::vector<std::string> paths;
        const char* expected;
    } cases[] = {
        {IDOK, {"/photos/a.jpg"}, "/photos/a.jpg"},
        {IDCANCEL, {}, ""},
        {IDOK, {"/photos/a.jpg", "/photos/b.jpg"}, ""},
        {IDOK, {}, ""},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Set again in each round, because the round before stored its end folder here.
        settings->OpenPhotoFolder = "/start";
        // Rounds 0 and 2 use false, 1 and 3 true, so both values are seen to reach the runner.
        settings->UseSystemFileDialog = (round % 2) == 1;
        fake.result = c.result;
        fake.paths = c.paths;
        // The folder differs from round to round, so a value left by an earlier round cannot
        // satisfy the check below.
        fake.endFolder = "/ended/" + std::to_string(round);
        EXPECT_EQ(Choose(false, false, kImageSourceFileCommand), c.expected);
        EXPECT_EQ(fake.askedFolder, "/start");
        EXPECT_EQ(fake.askedSystem, settings->UseSystemFileDialog);
        EXPECT_EQ(settings->OpenPhotoFolder, fake.endFolder);
        ++round;
    }
}

TEST_F(ImageSourceTest, ClipArtChoiceRunsThePickerOnGrey) {
    EXPECT_EQ(Choose(false, true, kImageSourceClipArtCommand, IDCANCEL), "");
    // Compared before the next Choose, which would add a second entry.
    EXPECT_EQ(clipArtBackgrounds, std::vector<int>{int(CClipArtDlg::kCallerBackground)});
    EXPECT_EQ(Choose(false, true, kImageSourceClipArtCommand, IDOK), "") << "OK without a picture";
}

// The default seam: the layer's file dialog, starting in the stored folder; the chosen file's folder is kept.
TEST_F(ImageSourceTest, TheDefaultRunnerAsksTheSystemFormOfThePhotoOpenDialog) {
    // Takes out the fake that SetUp installed, so the choice goes through the default runner to
    // the hook.
    SetPhotoOpenRunner(nullptr);
    const std::string photo = home.Write("photos/day.png", "not read here");
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->OpenPhotoFolder = home.Path("start");
    const struct {
        // A text with a line break answers with two files. The start folder is set once, before
        // the loop, so the cancelled case expects the folder kept by the cases before it.
        ModalAnswer answer;
        std::string result, folder;
    } cases[] = {
        {ModalAnswer::Answer(IDOK, photo), photo, home.Path("photos")},
        {ModalAnswer::Answer(IDOK, photo + "\n" + photo), "", home.Path("photos")},
        {ModalAnswer::Answer(IDOK, home.Path("photos/missing.png")), "", home.Path("photos")},
        {ModalAnswer::Answer(IDCANCEL), "", home.Path("photos")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.text);
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu)
                return ModalAnswer::Answer(kImageSourceFileCommand);
            // The popup is answered first with the file command; the file dialog that follows gets
            // the answer of the case.
            if (r.kind == ModalKind::FileDialog)
                return c.answer;
            return ModalAnswer::Normal();
        });
        std::string out;
        EXPECT_EQ(ChooseImageSource(out, true, true, &owner, &owner), c.result);
        EXPECT_EQ(settings->OpenPhotoFolder, c.folder);
    }
}

}  // namespace
