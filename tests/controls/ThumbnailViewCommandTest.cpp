// CThumbnailView: the context menu (its entries, which are enabled, the events it sends) and the model's file
// commands on real pictures in a private folder: turns and mirrors with their failure message, turning
// upright, the clipboard, the trash and the wallpaper questions.
#include "ThumbnailViewTestSupport.h"

#include "../support/TempHome.h"

#include "common/Files.h"
#include "controls/ImageFileCommands.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/system/ProcessRun.h"
#include "platform/window/Clipboard.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using viewtest::Event;
using Sel = std::vector<int>;

// What the hook saw and how it answers: the menu with `menuAnswer`, every message box with `boxAnswer`.
struct Answers {
    // The command id the popup menu gives back. At 0 nothing is chosen, so a test can look at the
    // menu's text without running a command.
    INT_PTR menuAnswer = 0;
    // Questions are refused unless a test sets IDYES, so a command that asks first stops at its
    // question by default.
    INT_PTR boxAnswer = IDNO;
    std::vector<std::string> menus;
    // Both lists grow over a whole test. A test that checks counts after a second command clears
    // the list or assigns a new Answers first.
    std::vector<std::string> boxes;
};

// The hook's lambda reads `answers` at the moment a menu or box opens, so a test may change an
// answer between two commands without installing the hook again.
class ThumbnailViewCommandTest : public viewtest::ThumbnailViewTest {
protected:
    void SetUp() override {
        hook = std::make_unique<ScopedModalHook>([this](const ModalRequest& r) {
            if (r.kind == ModalKind::PopupMenu) {
                answers.menus.push_back(r.text);
                return ModalAnswer::Answer(answers.menuAnswer);
            }
            if (r.kind == ModalKind::MessageBox) {
                // The low four bits of the box type hold the button set and the icon flags lie
                // above them, so the comparison works whatever icon the box shows.
                answers.boxes.push_back(r.text);
                // Questions get the test's answer; notices are only acknowledged.
                return ModalAnswer::Answer((r.type & 0xF) == MB_YESNOCANCEL ? answers.boxAnswer : IDOK);
            }
            return ModalAnswer::Normal();
        });
        // A folder of its own below the home, so the trash folder, which also lies below the home,
        // never turns up in the listing.
        folder = home.Path("pictures");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The hook goes first because its lambda points at this fixture. The two handlers below
        // are set for the whole process, and the tests' lambdas may refer to locals that are gone
        // by now, so they must not stay for the next test.
        hook.reset();
        SetFileQuestionHandler(nullptr);
        platform::SetProcessRunner(nullptr);
        viewtest::ThumbnailViewTest::TearDown();
    }

    // A picture whose left half is red and right half blue, so turns can be told apart.
    std::string WritePicture(const std::string& name, int w = 40, int h = 20) {
        CImageBuffer image(w, h);
        // At the default 40 x 20, columns 0 to 19 are red and 20 to 39 blue in every row. The turn
        // tests work out from this where red must end up.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(x, y, x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu);
        const std::string path = folder + "/" + name;
        // An EXPECT rather than an ASSERT, because the fatal macros of GoogleTest can only be used
        // in functions that return void.
        EXPECT_TRUE(image.SaveToFile(path)) << path;
        return path;
    }
    std::string WriteGarbage(const std::string& name) {
        const std::string path = folder + "/" + name;
        // Thirteen bytes that no decoder accepts. The extension comes from the caller, so the file
        // still passes checks that look at the name alone. The failure test compares the length
        // with 13 to see that the file was left untouched.
        std::ofstream(path, std::ios::binary) << "not a picture";
        return path;
    }
    // A folder-mode view of the private folder, loaded.
    void OpenFolderView() {
        // The view is made and attached before the folder opens, so it takes part in the whole
        // load. Loading goes on while messages are handled, hence the wait for IsLoading to end
        // and then for the queue to run empty.
        MakeView(400, 300);
        view.menuFileItems = true;
        model.AttachView(&view);
        model.OpenFolder(folder, false);
        ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
        wintest::RunUntilIdle();
    }
    // Goes through the view's own mouse handling, so the click can change the selection before the
    // menu opens. The hook answers the menu at once, and the chosen command has run when this
    // returns.
    void RightClick(int item) { wintest::Click(&view, Centre(item), wintest::Button::Right); }
    // Expected texts come from the same table the view uses, so the tests hold for any wording or
    // translation.
    static std::string Text(const char* key) { return CControlTextTable::GetInstance(true)->GetText(key); }

    TempHome home;
    std::string folder;
    Answers answers;
    std::unique_ptr<ScopedModalHook> hook;
};

TEST_F(ThumbnailViewCommandTest, TheMenuListsTheBlocksTheOwnerAskedFor) {
    MakeView(400, 300);
    Fill(3);
    view.menuOpenItem = true;
    view.menuFileItems = true;
    RightClick(1);
    ASSERT_EQ(answers.menus.size(), 1u);
    // The recorded text has one line per entry: a tab comes before the shortcut, two spaces mark
    // an entry of the wallpaper submenu, and a lone hyphen is a separator. The menu answer stays 0
    // here, so neither right click runs a command.
    const std::string expected =
        Text("ThumbView.Open") + "\tShift+Enter\n" + Text("ThumbView.ViewFromHere") + "\n" +
        Text("ThumbView.ViewAll") + "\n" + Text("ThumbView.CopyImage") + "\n" + Text("ThumbView.Wallpaper") +
        "\n  " + Text("ThumbView.WallpaperFit") + "\n  " + Text("ThumbView.WallpaperCentre") + "\n  " +
        Text("ThumbView.WallpaperStretch") + "\n  " + Text("ThumbView.WallpaperTile") + "\n-\n" +
        Text("ThumbView.RotateLeft") + "\n" + Text("ThumbView.RotateRight") + "\n" +
        Text("ThumbView.Rotate180") + "\n" + Text("ThumbView.FlipHorizontal") + "\n" +
        Text("ThumbView.FlipVertical") + "\n-\n" + Text("ThumbView.Trash") + "\n" +
        Text("ThumbView.AutoRotate") + "\n" + Text("ThumbView.Rename") + "\n";
    EXPECT_EQ(answers.menus[0], expected);

    // Only the open command without the file block.
    view.menuFileItems = false;
    RightClick(1);
    ASSERT_EQ(answers.menus.size(), 2u);
    EXPECT_EQ(answers.menus[1], Text("ThumbView.Open") + "\tShift+Enter\n");
}

TEST_F(ThumbnailViewCommandTest, EntriesAreEnabledByTheSelectionAndTheOwner) {
    struct Case {
        const char* name;
        Sel selection;
        int clicked;
        // The hook returns this id without looking at whether the entry is enabled. A case for a
        // disabled entry therefore expects no event and no question even though its command was
        // "chosen".
        int answer;
        std::vector<Event> events;
        // The number of message boxes. Since the answer is No, a command that asks leaves exactly
        // one box, its question, and does nothing more.
        int questions;
    };
    // The indices refer to a.jpg, b.png and c.BMP. Turning upright is refused for {0, 1} because
    // of the PNG file and offered for {0, 2}, which also shows that the extension is compared
    // without regard to case.
    const Case cases[] = {
        {"open one", {1}, 1, CThumbnailView::kCmdOpen, {{"OpenRequested", ""}}, 0},
        {"open is for one item only", {1, 2}, 1, CThumbnailView::kCmdOpen, {}, 0},
        {"view from the clicked item",
         {0, 2},
         2,
         CThumbnailView::kCmdViewFromHere,
         {{"ViewFromItemRequested", "2"}},
         0},
        {"view all", {1}, 1, CThumbnailView::kCmdViewAll, {{"ViewAllRequested", "1"}}, 0},
        {"rename one", {2}, 2, CThumbnailView::kCmdRename, {{"RenameRequested", ""}}, 0},
        {"rename is for one item only", {1, 2}, 2, CThumbnailView::kCmdRename, {}, 0},
        {"wallpaper is for one item only", {1, 2}, 1, CThumbnailView::kCmdWallpaperCentre, {}, 0},
        {"wallpaper asks first", {1}, 1, CThumbnailView::kCmdWallpaperTile, {}, 1},
        {"upright needs JPEG or BMP files", {0, 1}, 1, CThumbnailView::kCmdAutoRotate, {}, 0},
        {"upright asks first", {0, 2}, 2, CThumbnailView::kCmdAutoRotate, {}, 1},
        {"nothing chosen", {1}, 1, 0, {}, 0},
    };
    MakeView(400, 300);
    model.mode = 1;
    model.AttachView(&view);
    // These files do not exist and need not: every case ends with an event, a refusal or a
    // question answered No, before a file would be touched.
    Append("/nowhere/a.jpg", 10, 10, 0xFFFF0000);
    Append("/nowhere/b.png", 10, 10, 0xFFFF0000);
    Append("/nowhere/c.BMP", 10, 10, 0xFFFF0000);
    view.menuOpenItem = true;
    view.menuFileItems = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with empty lists and with No as the box answer. It also sets the menu
        // answer back to 0, so the case's command has to be filled in afterwards.
        answers = Answers{};
        answers.menuAnswer = c.answer;
        events.events.clear();
        // Called directly rather than through a click, so that the selection and the clicked item
        // can be chosen freely for each case.
        view.ShowContextMenu(c.selection, c.clicked, nullptr);
        EXPECT_EQ(answers.menus.size(), 1u);
        EXPECT_EQ(events.events, c.events);
        EXPECT_EQ(static_cast<int>(answers.boxes.size()), c.questions);
    }
}

TEST_F(ThumbnailViewCommandTest, WithoutEntriesTheOwnerIsAskedToShowItsOwnMenu) {
    MakeView(400, 300);
    Fill(2);
    RightClick(0);
    EXPECT_TRUE(answers.menus.empty());
    // The order matters to the owner: the right click selects the item first, so the selection is
    // already up to date when the request for a menu arrives.
    EXPECT_EQ(events.Names(),
              (std::vector<std::string>{CThumbnailView::kSelectionChanged, CThumbnailView::kMenuRequested}));
    // Switched off: neither a menu nor the request.
    view.contextMenuEnabled = false;
    // Item 0 is still selected from the first click, so the second one changes no selection and
    // the event list must stay completely empty.
    events.events.clear();
    RightClick(0);
    EXPECT_TRUE(answers.menus.empty());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(ThumbnailViewCommandTest, TurnsChangeTheFilesAndTheirThumbnails) {
    struct Case {
        int command;
        int width, height;
        // Worked out from pixel (x, y) of the 40 x 20 picture. A left turn moves it to (y, 39 -
        // x), so red fills rows 20 to 39 and (10, 35) is red. A right turn moves it to (19 - y,
        // x), so red fills rows 0 to 19. A half turn and a horizontal mirror bring red to columns
        // 20 to 39, while a vertical mirror keeps it on the left.
        POINT redPixel;  // a pixel that is red afterwards
    };
    // The picture is 40 x 20, red on the left.
    const Case cases[] = {
        {CThumbnailView::kCmdRotateLeft, 20, 40, {10, 35}},
        {CThumbnailView::kCmdRotateRight, 20, 40, {10, 5}},
        {CThumbnailView::kCmdRotate180, 40, 20, {35, 10}},
        {CThumbnailView::kCmdFlipHorizontal, 40, 20, {35, 10}},
        {CThumbnailView::kCmdFlipVertical, 40, 20, {5, 10}},
    };
    const std::string path = WritePicture("photo.png");
    OpenFolderView();
    ASSERT_EQ(model.GetCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The previous command changed the file in place, so it is written anew and each case
        // starts from the same 40 x 20 picture.
        WritePicture("photo.png");
        answers.menuAnswer = c.command;
        events.events.clear();
        RightClick(0);
        CImageBuffer changed;
        // Read back from the disk to prove that the file itself changed. The model's thumbnail is
        // checked separately below, without handling messages in between, so it has to be renewed
        // by the time the command returns.
        ASSERT_TRUE(changed.LoadFromFile(path, nullptr, 1));
        EXPECT_EQ(changed.GetWidth(), c.width);
        EXPECT_EQ(changed.GetHeight(), c.height);
        EXPECT_EQ(changed.GetPixel(c.redPixel.x, c.redPixel.y), 0xFFFF0000u);
        ASSERT_NE(model.GetThumbnail(0), nullptr);
        EXPECT_EQ(model.GetThumbnail(0)->GetWidth(), c.width);
        EXPECT_EQ(events.Count(CThumbnailView::kFilesChanged), 1);
        EXPECT_TRUE(answers.boxes.empty());
    }
}

TEST_F(ThumbnailViewCommandTest, FailedFilesAreNamedInOneMessageOfAtMostTenPaths) {
    struct Case {
        int failing;
        int good;
    };
    // One failure beside a success, exactly ten failures, and more than ten. Ten still fit without
    // the closing line; with twelve the message has 13 lines: the heading, a blank line, ten paths
    // and the line for further files.
    const Case cases[] = {{1, 1}, {10, 0}, {12, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::vector<std::string> bad;
        for (int i = 0; i < c.failing; ++i)
            bad.push_back(WriteGarbage("bad" + std::to_string(i) + ".jpg"));
        for (int i = 0; i < c.good; ++i)
            WritePicture("good" + std::to_string(i) + ".png");
        // No view is made in this test: the model runs the command and reports failures by itself.
        model.OpenFolder(folder, false);
        ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
        std::vector<int> all;
        for (int i = 0; i < model.GetCount(); ++i)
            all.push_back(i);
        answers = Answers{};
        model.ApplyFileCommand(all, kRotateRightCode, 1);
        // One box for the whole command, however many files failed.
        ASSERT_EQ(answers.boxes.size(), 1u);
        std::vector<std::string> lines;
        std::istringstream in(answers.boxes[0]);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::vector<std::string> expected{Text("ThumbView.FileCommandFailed"), ""};
        // The paths are taken in the model's order, so the test does not depend on whether bad10
        // comes before or after bad2. It does rely on the "bad" names being listed ahead of the
        // "good" ones, which makes the first indices the failing ones.
        for (int i = 0; i < std::min(c.failing, 10); ++i)
            expected.push_back(model.GetPath(i));
        if (c.failing > 10)
            expected.push_back(Text("ThumbView.MoreFiles"));
        EXPECT_EQ(lines, expected);
        // A failure leaves the file as it was.
        EXPECT_EQ(GetFileLength(bad.front()), 13);
    }
    // Nothing failed: no message.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WritePicture("fine.png");
    model.OpenFolder(folder, false);
    ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
    answers = Answers{};
    model.ApplyFileCommand({0}, kFlipVerticalCode, 1);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(ThumbnailViewCommandTest, TurningUprightReportsSuccessOrTheFailures) {
    WritePicture("a.jpg", 16, 16);
    WriteGarbage("b.jpg");
    WritePicture("c.bmp", 16, 16);
    OpenFolderView();
    ASSERT_EQ(model.GetCount(), 3);
    // Only the question gets this Yes. The result box has other buttons, so the hook answers it
    // with IDOK.
    answers.boxAnswer = IDYES;
    answers.menuAnswer = CThumbnailView::kCmdAutoRotate;
    view.ShowContextMenu({0, 2}, 0, nullptr);
    ASSERT_EQ(answers.boxes.size(), 2u);  // the question, then the result
    EXPECT_EQ(answers.boxes[0], Text("ThumbView.AskAutoRotate"));
    EXPECT_EQ(answers.boxes[1], Text("ThumbView.AutoRotateDone"));
    answers.boxes.clear();
    // b.jpg passes the check of the extension, so the entry is enabled and the question comes, but
    // its bytes cannot be read. The message then names that file alone and not a.jpg.
    view.ShowContextMenu({0, 1}, 0, nullptr);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[1], Text("ThumbView.AutoRotateFailed") + "\n\n" + model.GetPath(1));
    // No or Cancel to the question does nothing.
    for (INT_PTR refusal : {IDNO, IDCANCEL}) {
        answers.boxes.clear();
        answers.boxAnswer = refusal;
        view.ShowContextMenu({0, 1}, 0, nullptr);
        EXPECT_EQ(answers.boxes.size(), 1u);
    }
}

// A JPEG stored sideways with the EXIF orientation 6 (turn a quarter clockwise to show it).
void MarkSideways(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The segment goes in behind the first two bytes, so the file must have at least those.
    ASSERT_GE(bytes.size(), 2u);
    // The stored length of 34 counts its own two bytes but not the two marker bytes before it, so
    // the array is 36 bytes long. A change to the entries has to be carried into that length.
    const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,  // APP1, 34 bytes
        'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,           // little-endian TIFF, IFD at 8
        0x01, 0x00,                                               // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // Orientation = 6
        0x00, 0x00, 0x00, 0x00,                                                  // no next IFD
    };
    // Offset 2 lies just behind the start-of-image marker, so the segment comes ahead of
    // everything else in the file.
    bytes.insert(2, reinterpret_cast<const char*>(exif), sizeof(exif));
    // The temporary stream is closed at the end of this statement, so the caller can load the file
    // straight away.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(ThumbnailViewCommandTest, TurningUprightRewritesASidewaysPhoto) {
    // Whole JPEG blocks both ways, so the turn needs no trim.
    const std::string path = WritePicture("sideways.jpg", 40, 24);
    MarkSideways(path);
    CImageLoadOptions before;
    // Keeps the loader from turning the picture, so the test sees the pixels as they are stored:
    // 40 wide with orientation 6, where an ordinary load gives 24 x 40.
    before.keepStoredOrientation = true;
    CImageBuffer stored;
    ASSERT_TRUE(stored.LoadFromFile(path, &before, 1));
    // Makes sure the mark was really written and understood. Without it the file would count as
    // upright and the call below would have nothing to turn.
    ASSERT_EQ(before.orientation, 6);
    ASSERT_EQ(stored.GetWidth(), 40);

    EXPECT_TRUE(ProcessImageFileInPlace(path, 1));
    CImageLoadOptions after;
    // Kept again on purpose: a size of 24 x 40 together with orientation 1 then shows that the
    // stored pixels were turned, and not merely turned on loading.
    after.keepStoredOrientation = true;
    CImageBuffer turned;
    ASSERT_TRUE(turned.LoadFromFile(path, &after, 1));
    EXPECT_EQ(after.orientation, 1);
    EXPECT_EQ(turned.GetWidth(), 24);
    EXPECT_EQ(turned.GetHeight(), 40);
    // The red left half is now at the top.
    const std::uint32_t top = turned.GetPixel(10, 5);
    // JPEG does not keep exact colours, so the red and blue channels are compared with bounds
    // instead of one value. Row 5 lies well inside the red half, which now covers rows 0 to 19.
    EXPECT_GT((top >> 16) & 0xFF, 200u);
    EXPECT_LT(top & 0xFF, 60u);
    // Upright already: done without writing.
    const auto written = std::filesystem::last_write_time(path);
    EXPECT_TRUE(ProcessImageFileInPlace(path, 1));
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

// A turn of a sideways photo starts from what is shown, and the saved file is upright.
TEST_F(ThumbnailViewCommandTest, TurningASidewaysPhotoDoesNotTurnItTwice) {
    const std::string path = WritePicture("sideways.jpg", 40, 24);
    MarkSideways(path);  // shown 24 x 40
    ASSERT_TRUE(ApplyImageFileCommand(path, kRotateRightCode, 0));
    CImageLoadOptions options;
    CImageBuffer shown;
    ASSERT_TRUE(shown.LoadFromFile(path, &options, 1));
    // The photo is shown as 24 x 40, and a quarter turn from there gives 40 x 24.
    EXPECT_EQ(shown.GetWidth(), 40);
    EXPECT_EQ(shown.GetHeight(), 24);
    // The size alone would not settle it: stored pixels turned to 24 x 40 with orientation 6 left
    // in place would also be shown as 40 x 24.
    EXPECT_EQ(options.orientation, 1);
    // A code that names no command is reported as a failure.
    EXPECT_FALSE(ApplyImageFileCommand(path, 99, 0));
}

TEST_F(ThumbnailViewCommandTest, CopyPutsTheFirstPictureOnTheClipboard) {
    WritePicture("a.png", 30, 12);
    WritePicture("b.png", 8, 8);
    OpenFolderView();
    answers.menuAnswer = CThumbnailView::kCmdCopyImage;
    view.ShowContextMenu({0, 1}, 0, nullptr);
    ASSERT_TRUE(HasClipboardImage());
    const QImage copied = GetClipboardImage();
    // The two pictures differ in size, so 30 x 12 proves that the first of the selected files was
    // copied and not the second.
    EXPECT_EQ(copied.width(), 30);
    EXPECT_EQ(copied.height(), 12);
}

TEST_F(ThumbnailViewCommandTest, TrashRemovesTheItemsWhoseFilesWent) {
    const std::string a = WritePicture("a.png");
    const std::string b = WritePicture("b.png");
    const std::string c = WritePicture("c.png");
    OpenFolderView();
    ASSERT_EQ(model.GetCount(), 3);

    // Refused: the list stays and no event comes.
    SetFileQuestionHandler(
        [](FileQuestion, CWnd*, const std::vector<std::string>&) { return FileAnswer::Cancel; });
    answers.menuAnswer = CThumbnailView::kCmdTrash;
    // The view's own selection is set to match the one handed to the menu, because the checks
    // below look at what becomes of it when items go. Setting it here must send no event, as the
    // count further down starts from zero.
    Select({0, 2});
    view.ShowContextMenu({0, 2}, 0, nullptr);
    EXPECT_EQ(model.GetCount(), 3);
    EXPECT_EQ(events.Count(CThumbnailView::kSelectionChanged), 0);

    SetFileQuestionHandler(nullptr);
    view.ShowContextMenu({0, 2}, 0, nullptr);
    EXPECT_FALSE(FileExists(a));
    EXPECT_TRUE(FileExists(b));
    EXPECT_FALSE(FileExists(c));
    // b.png moves from index 1 to 0 once a.png is gone. Removing both items empties the selection
    // with a single event, not one for each file.
    ASSERT_EQ(model.GetCount(), 1);
    EXPECT_EQ(model.GetPath(0), b);
    EXPECT_EQ(view.GetSelectedCount(), 0);
    EXPECT_EQ(events.Count(CThumbnailView::kSelectionChanged), 1);
    // The files can be restored from the user's trash.
    EXPECT_TRUE(FileExists(home.Path(".local/share/Trash/files/a.png")));
}

TEST_F(ThumbnailViewCommandTest, TheWallpaperIsSetOnlyAfterAYes) {
    WritePicture("a.png", 30, 20);
    OpenFolderView();
    std::vector<std::vector<std::string>> runs;
    // Stands in for starting programs, so the test never touches the real desktop. Each command
    // line is recorded and reported as started, finished and successful.
    platform::SetProcessRunner([&](const std::vector<std::string>& argv, int) {
        runs.push_back(argv);
        platform::ProcessResult result;
        result.started = true;
        result.finished = true;
        result.exitCode = 0;
        return result;
    });
    answers.menuAnswer = CThumbnailView::kCmdWallpaperFit;
    answers.boxAnswer = IDNO;
    view.ShowContextMenu({0}, 0, nullptr);
    EXPECT_EQ(answers.boxes, std::vector<std::string>{Text("ThumbView.AskWallpaper")});
    // After a No, neither the wallpaper picture is written nor a program run. This check has to
    // come before the Yes below, which creates the file.
    EXPECT_FALSE(FileExists(CImageBuffer::GetWallpaperFilePath()));
    EXPECT_TRUE(runs.empty());
    answers.boxAnswer = IDYES;
    view.ShowContextMenu({0}, 0, nullptr);
    EXPECT_TRUE(FileExists(CImageBuffer::GetWallpaperFilePath()));
}

TEST_F(ThumbnailViewCommandTest, MissingTextsGetTheirBuiltInsAndTranslationsStay) {
    // The table is one shared instance, so what this test sets would be seen by later ones. The
    // last line puts the rename text back; the trash text is restored by the registration itself.
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetText("ThumbView.Rename", "Umbenennen");
    // An empty text counts as missing, so registering the defaults fills it in, while the
    // translated entry above is kept.
    texts->SetText("ThumbView.Trash", "");
    CThumbnailView::RegisterDefaultTexts();
    EXPECT_EQ(texts->FindText("ThumbView.Rename"), "Umbenennen");
    EXPECT_EQ(texts->FindText("ThumbView.Trash"), "Move to Trash");
    texts->SetText("ThumbView.Rename", "Rename");
}

}  // namespace
