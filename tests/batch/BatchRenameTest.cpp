// The batch rename: the new names of a list (kinds, counter, extensions kept), renaming files in a temporary
// folder (targets that exist or that two files would share, a file that cannot move, undo, undo after a file
// took an old name, adding files after a renaming), and the window on the offscreen platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchRename.h"
#include "batch/BatchRenameDlg.h"
#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/DropFiles.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Dates of our choosing, counting how often each file's dates are asked for.
class FakeDates : public INameDateSource {
public:
    // Returns a fixed reading, so names built from the current time can be compared with literal
    // text.
    NameDateTime Now() const override { return now; }
    std::optional<NameDateTime> FileCreated(const std::string& path) const override {
        // Counts the question before the lookup, so asking for a file without a date counts too.
        // The map entry starts at 0 when a path is first asked about.
        ++createdReads[path];
        return Find(created, path);
    }
    std::optional<NameDateTime> Recorded(const std::string& path) const override {
        ++recordedReads[path];
        return Find(recorded, path);
    }

    // The parts run from year to second. The values below ten show the zero padding: 9, 7, 3
    // becomes 090703 in a name.
    NameDateTime now{2024, 3, 5, 9, 7, 3};
    std::map<std::string, NameDateTime> created;
    std::map<std::string, NameDateTime> recorded;
    // Mutable because the interface's methods are const, yet have to count their calls.
    mutable std::map<std::string, int> createdReads;
    mutable std::map<std::string, int> recordedReads;

private:
    // A path without an entry gives nullopt, which stands for a file that has no such date. Using
    // find instead of operator[] keeps the lookup from adding an empty date to the map.
    static std::optional<NameDateTime> Find(const std::map<std::string, NameDateTime>& dates,
                                            const std::string& path) {
        const auto it = dates.find(path);
        return it == dates.end() ? std::nullopt : std::optional<NameDateTime>(it->second);
    }
};

// Works on real files in a temporary folder, because the list checks the disk both when it takes a
// file and when it looks for occupied targets.
class BatchRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = home.root + "/photos";
        fs::create_directories(folder);
    }

    // Writes a small file whose bytes name it, so a test can tell which file ended where.
    std::string MakeFile(const std::string& name, const std::string& in = {}) {
        // The optional second argument is a sub-folder of the photo folder. Directories are
        // created on demand, so this also works right after a test has removed the whole folder.
        const std::string dir = in.empty() ? folder : folder + "/" + in;
        fs::create_directories(dir);
        const std::string path = dir + "/" + name;
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the path is returned. An existing file of that name is overwritten.
        std::ofstream(path) << "bytes of " << name;
        return path;
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    static std::string Content(const std::string& path) {
        // A file that is missing reads as an empty string, so a comparison with expected bytes
        // fails instead of throwing.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // The iterator does not descend into sub-folders and its order is unspecified, hence the
        // sort before tests compare whole lists.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> NewNames(const CBatchRenameList& list) {
        std::vector<std::string> names;
        for (const CRenameItem& item : list.GetItems())
            names.push_back(item.newName);
        return names;
    }
    // Kind 4 builds the name from the counter alone, so the defaults give 001, 002 and so on in
    // list order, each with its file's own extension.
    static RenameOptions Counter(int start = 1, int digits = 3) {
        RenameOptions options;
        options.kind = 4;
        options.counterStart = start;
        options.digits = digits;
        return options;
    }

    TempHome home;
    std::string folder;
};

TEST_F(BatchRenameTest, NamesFollowTheKindAndTheCounterAndKeepEachExtension) {
    // The digits are a minimum width, not a limit: with start 9 and 2 digits the counter runs 09,
    // 10, 11, and with 3 digits 32767 is still written in full. Only the start is clamped, so
    // 40000 becomes 32767 and the second file gets 32768.
    const struct {
        const char* what;
        int kind;
        int separator;
        int start;
        int digits;
        const char* prefix;
        const char* suffix;
        std::vector<std::string> expected;
    } cases[] = {
        {"counter", 4, 1, 1, 3, "", "", {"001.jpg", "002.PNG", "003.jpeg"}},
        {"title, counter", 1, 2, 9, 2, "", "", {"a_09.jpg", "b_10.PNG", "IMG_1_11.jpeg"}},
        {"counter, title", 5, 0, 0, 1, "", "", {"0 a.jpg", "1 b.PNG", "2 IMG_1.jpeg"}},
        {"title between prefix and suffix", 0, 1, 1, 3, "x", "y", {"xay.jpg", "xby.PNG", "xIMG_1y.jpeg"}},
        {"the start is clamped, the files after it count on",
         4,
         1,
         40000,
         3,
         "",
         "",
         {"32767.jpg", "32768.PNG", "32769.jpeg"}},
        {"a negative start counts from 0", 4, 1, -5, 3, "", "", {"000.jpg", "001.PNG", "002.jpeg"}},
        {"a forbidden prefix gives no names", 4, 1, 1, 3, "a/", "", {"", "", ""}},
    };
    // The order here is the order of the counter. The mixed case of the extensions shows that they
    // are carried over unchanged, not lowered.
    const std::vector<std::string> files = {MakeFile("a.jpg"), MakeFile("b.PNG"), MakeFile("IMG_1.jpeg")};
    for (const auto& c : cases) {
        CBatchRenameList list;
        RenameOptions options;
        options.kind = c.kind;
        options.separator = c.separator;
        options.counterStart = c.start;
        options.digits = c.digits;
        options.prefix = c.prefix;
        options.suffix = c.suffix;
        list.SetOptions(options);
        // Added one by one (each named at its position) and named again as a whole: the same names.
        EXPECT_EQ(list.AddFiles(files), 3) << c.what;
        EXPECT_EQ(NewNames(list), c.expected) << c.what << ", as added";
        list.RefreshNames();
        EXPECT_EQ(NewNames(list), c.expected) << c.what << ", named again";
    }
}

TEST_F(BatchRenameTest, OnlyRegularFilesNotListedYetAreAdded) {
    CBatchRenameList list;
    const std::string a = MakeFile("a.jpg");
    fs::create_directories(Path("sub"));
    // Of the five paths the second a is a duplicate, one does not exist and one is a folder, which
    // leaves a and b. The return value counts the files added, not the paths given.
    EXPECT_EQ(list.AddFiles({a, a, Path("missing.jpg"), Path("sub"), MakeFile("b.jpg")}), 2);
    ASSERT_EQ(list.GetItems().size(), 2u);
    EXPECT_EQ(list.GetItems()[0].path, a);
}

TEST_F(BatchRenameTest, RenamingNeedsFilesAndANameThatChangesSomething) {
    // Each row fails or passes for one reason: kind 0 needs a prefix or suffix because the title
    // alone is the name the file already has, while a counter is a change in itself.
    const struct {
        const char* what;
        int kind;
        const char* prefix;
        const char* suffix;
        bool files;
        bool canRename;
    } cases[] = {
        {"plain title, no prefix or suffix", 0, "", "", true, false},
        {"plain title with a prefix", 0, "p", "", true, true},
        {"plain title with a suffix", 0, "", "s", true, true},
        {"counter", 4, "", "", true, true},
        {"no files", 4, "", "", false, false},
        {"forbidden suffix", 4, "", "a/b", true, false},
    };
    const std::string a = MakeFile("a.jpg");
    for (const auto& c : cases) {
        // A new list for each row, so neither files nor options carry over. The file can be shared
        // because this test only asks and does not rename.
        CBatchRenameList list;
        RenameOptions options;
        options.kind = c.kind;
        options.prefix = c.prefix;
        options.suffix = c.suffix;
        list.SetOptions(options);
        if (c.files)
            list.AddItem(a);
        EXPECT_EQ(list.CanRename(), c.canRename) << c.what;
    }
}

TEST_F(BatchRenameTest, TheCheckRefusesTargetsThatExistOrThatTwoFilesWouldShare) {
    RenameOptions suffixed;
    suffixed.kind = 0;
    // The suffix goes between title and extension, so a.jpg becomes a.jpg.jpg. That is the name of
    // the other listed file in the row that uses these options.
    suffixed.suffix = ".jpg";
    // Date and time of one clock reading, no title, no counter: every file of a folder gets the same name.
    RenameOptions dateTime;
    dateTime.kind = 12;
    dateTime.dateSource = 0;
    using Check = CBatchRenameList::TargetCheck;
    // A target counts as existing even if the file there is the item itself (001.jpg to 001.jpg)
    // or another listed file that would be renamed too. Sharing is judged by full path: equal
    // names in folders x and y do not collide. For a shared name the check gives the second file,
    // item 1.
    const struct {
        const char* what;
        std::vector<std::string> files;  // "sub/name" lies in a sub-folder
        std::vector<std::string> existing;
        RenameOptions options;
        Check::Problem problem;
        int nameOf;  // the item whose new name the check names, -1 for none
    } cases[] = {
        {"free targets", {"a.jpg", "b.jpg"}, {}, Counter(), Check::Ok, -1},
        {"a target exists", {"a.jpg", "b.jpg"}, {"002.jpg"}, Counter(), Check::Exists, 1},
        {"a new name is the current one", {"001.jpg", "b.jpg"}, {}, Counter(), Check::Exists, 0},
        {"a target is another listed file", {"a.jpg", "a.jpg.jpg"}, {}, suffixed, Check::Exists, 0},
        {"one name in two folders", {"x/a.jpg", "y/b.jpg"}, {}, dateTime, Check::Ok, -1},
        {"one name for two files of a folder", {"a.jpg", "b.jpg"}, {}, dateTime, Check::Shared, 1},
    };
    for (const auto& c : cases) {
        // Files left by the previous row would count as occupied targets. MakeFile creates the
        // folder again.
        fs::remove_all(folder);
        std::vector<std::string> paths;
        for (const std::string& file : c.files) {
            // Splits "x/a.jpg" at index 1 into the name a.jpg and the sub-folder x. A name without
            // a slash goes straight into the photo folder.
            const auto slash = file.find('/');
            paths.push_back(slash == std::string::npos
                                ? MakeFile(file)
                                : MakeFile(file.substr(slash + 1), file.substr(0, slash)));
        }
        // These files are on disk but not in the list, so they can only matter as occupied
        // targets.
        for (const std::string& name : c.existing)
            MakeFile(name);
        CBatchRenameList list;
        list.SetOptions(c.options);
        // An assertion and not an expectation, because the rows index into the items further down.
        ASSERT_EQ(list.AddFiles(paths), static_cast<int>(paths.size())) << c.what;
        // Needed for the date and time rows: adding names the files one at a time, so the clock
        // could tick between two of them. Naming the list as a whole uses one reading, which makes
        // the two names equal for certain.
        list.RefreshNames();
        const Check check = list.CheckTargets();
        EXPECT_EQ(check.problem, c.problem) << c.what;
        // With nothing to report the name is empty, otherwise it is the new name of the item in
        // question, not its current one.
        EXPECT_EQ(check.name, c.nameOf < 0 ? std::string() : list.GetItems()[c.nameOf].newName) << c.what;
    }
}

TEST_F(BatchRenameTest, RenamingMovesEveryFileAndUndoGivesTheNamesBack) {
    CBatchRenameList list;
    list.SetOptions(Counter());
    list.AddFiles({MakeFile("a.jpg"), MakeFile("b.png")});
    // RenameAll follows a passed check here, as in the window, where the check comes before the
    // question.
    ASSERT_EQ(list.CheckTargets().problem, CBatchRenameList::TargetCheck::Ok);

    const RenameOutcome renamed = list.RenameAll();
    EXPECT_EQ(renamed.moved, 2);
    EXPECT_TRUE(renamed.failures.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"001.jpg", "002.png"}));
    EXPECT_EQ(Content(Path("002.png")), "bytes of b.png");
    // Moved files leave the list and go into the undo record. Its two lists run in parallel: the
    // source at an index is the old path of the target at the same index.
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.GetUndoSources(), (std::vector<std::string>{Path("a.jpg"), Path("b.png")}));
    EXPECT_EQ(list.GetUndoTargets(), (std::vector<std::string>{Path("001.jpg"), Path("002.png")}));

    const RenameOutcome undone = list.Undo();
    EXPECT_EQ(undone.moved, 2);
    EXPECT_TRUE(undone.failures.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.png"}));
    EXPECT_EQ(Content(Path("a.jpg")), "bytes of a.jpg");
    // Undo lists the files again in their old order and they have new names at once: b.png is
    // second, so it is 002.png again. The record is used up, so there is no second undo.
    ASSERT_EQ(list.GetItems().size(), 2u);
    EXPECT_EQ(list.GetItems()[1].path, Path("b.png"));
    EXPECT_EQ(list.GetItems()[1].newName, "002.png");
    EXPECT_FALSE(list.CanUndo());
}

TEST_F(BatchRenameTest, AFileThatCannotMoveStaysListedAndNothingIsReplaced) {
    CBatchRenameList list;
    list.SetOptions(Counter());
    list.AddFiles({MakeFile("a.jpg"), MakeFile("b.jpg"), MakeFile("c.jpg"), MakeFile("d.jpg")});
    ASSERT_EQ(list.CheckTargets().problem, CBatchRenameList::TargetCheck::Ok);
    // After the check, another program takes b's new name and removes c.
    MakeFile("002.jpg");
    fs::remove(Path("c.jpg"));

    const RenameOutcome outcome = list.RenameAll();
    // A failure does not stop the run: a and d still move. The numbers were fixed before the
    // renaming, so d becomes 004.jpg and 003.jpg is left unused.
    EXPECT_EQ(outcome.moved, 2);
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0].name, "b.jpg");
    EXPECT_EQ(outcome.failures[1].name, "c.jpg");
    // The cause names the file it is about: the taken target, the vanished source.
    EXPECT_NE(outcome.failures[0].reason.find("002.jpg"), std::string::npos) << outcome.failures[0].reason;
    EXPECT_NE(outcome.failures[1].reason.find("c.jpg"), std::string::npos) << outcome.failures[1].reason;
    // The file that arrived in between keeps its own bytes, so the move itself refuses an occupied
    // target and does not rely on the earlier check.
    EXPECT_EQ(Content(Path("002.jpg")), "bytes of 002.jpg");
    EXPECT_EQ(Names(), (std::vector<std::string>{"001.jpg", "002.jpg", "004.jpg", "b.jpg"}));
    // The two files that failed stay listed, in order, even though c is gone from the disk. The
    // undo record holds only the moves that took place.
    ASSERT_EQ(list.GetItems().size(), 2u);
    EXPECT_EQ(list.GetItems()[0].path, Path("b.jpg"));
    EXPECT_EQ(list.GetUndoTargets(), (std::vector<std::string>{Path("001.jpg"), Path("004.jpg")}));
}

TEST_F(BatchRenameTest, UndoLeavesAFileThatTookAnOldNameMeanwhile) {
    CBatchRenameList list;
    list.SetOptions(Counter());
    list.AddFiles({MakeFile("a.jpg"), MakeFile("b.jpg")});
    ASSERT_EQ(list.RenameAll().moved, 2);
    // Takes the old name of the first file after the renaming, so undo finds that way back
    // blocked.
    std::ofstream(Path("a.jpg")) << "a newcomer";

    const RenameOutcome outcome = list.Undo();
    EXPECT_EQ(outcome.moved, 1);
    ASSERT_EQ(outcome.failures.size(), 1u);
    // Undo moves from the new name to the old one, so a failure is reported under the name the
    // file has now, 001.jpg.
    EXPECT_EQ(outcome.failures[0].name, "001.jpg");
    EXPECT_EQ(Content(Path("a.jpg")), "a newcomer");
    EXPECT_EQ(Content(Path("001.jpg")), "bytes of a.jpg");
    EXPECT_EQ(Content(Path("b.jpg")), "bytes of b.jpg");
    // Only the file that came back is listed. The one that failed stays on disk as 001.jpg and is
    // not kept for another try, since the undo record is cleared even after a partial undo.
    ASSERT_EQ(list.GetItems().size(), 1u);
    EXPECT_EQ(list.GetItems()[0].path, Path("b.jpg"));
    EXPECT_FALSE(list.CanUndo());
}

TEST_F(BatchRenameTest, ListingAFileAfterARenamingEndsItsUndo) {
    CBatchRenameList list;
    list.SetOptions(Counter());
    list.AddFiles({MakeFile("a.jpg")});
    ASSERT_EQ(list.RenameAll().moved, 1);
    const std::string b = MakeFile("b.jpg");
    // Nothing listed: the undo stays.
    EXPECT_EQ(list.AddFiles({Path("missing.jpg")}), 0);
    EXPECT_TRUE(list.CanUndo());
    // One file really added is enough to drop the record, and its sources are emptied with it.
    EXPECT_EQ(list.AddFiles({b}), 1);
    EXPECT_FALSE(list.CanUndo());
    EXPECT_TRUE(list.GetUndoSources().empty());
}

TEST_F(BatchRenameTest, EachFileDateIsReadOnceHoweverOftenTheOptionsChange) {
    // Declared before the list that reads from it, so it is destroyed after the list.
    FakeDates dates;
    const std::string a = MakeFile("a.jpg");
    const std::string b = MakeFile("b.jpg");
    dates.created[a] = {2020, 1, 2, 3, 4, 5};
    dates.created[b] = {2021, 6, 7, 8, 9, 10};
    // Only a gets a recorded date. The missing one for b drives the fallback tested further down.
    dates.recorded[a] = {2019, 12, 31, 23, 59, 58};
    CBatchRenameList list(dates);
    RenameOptions options;
    options.kind = 12;
    options.dateSource = 1;
    list.SetOptions(options);
    list.AddFiles({a, b});
    EXPECT_EQ(NewNames(list), (std::vector<std::string>{"20200102-030405.jpg", "20210607-080910.jpg"}));

    // Typing in the options names the files again and again without asking the files.
    for (int separator = 0; separator < 5; ++separator) {
        options.separator = separator;
        options.dateStyle = separator;
        list.SetOptions(options);
    }
    EXPECT_EQ(NewNames(list), (std::vector<std::string>{"2020,01,02,030405.jpg", "2021,06,07,080910.jpg"}));

    // The recorded date is read when first asked for; a file without one falls back to its creation.
    options.separator = 2;
    options.dateStyle = 5;
    options.dateSource = 2;
    list.SetOptions(options);
    // Set a second time on purpose: if the recorded date were read at each naming, its count would
    // now be 2.
    list.SetOptions(options);
    EXPECT_EQ(NewNames(list), (std::vector<std::string>{"20191231_235958.jpg", "20210607_080910.jpg"}));
    // For b the one recorded read found nothing, so the list also remembers that a file has no
    // such date and does not ask again.
    for (const std::string& path : {a, b}) {
        EXPECT_EQ(dates.createdReads[path], 1) << path;
        EXPECT_EQ(dates.recordedReads[path], 1) << path;
    }

    // The current time is read once per naming, so every file of one naming has the same time.
    options.dateSource = 0;
    list.SetOptions(options);
    EXPECT_EQ(NewNames(list), (std::vector<std::string>{"20240305_090703.jpg", "20240305_090703.jpg"}));
    // One reading for both files gives one name, 20240305_090703.jpg, which the check must refuse
    // because both lie in the same folder.
    EXPECT_EQ(list.CheckTargets().problem, CBatchRenameList::TargetCheck::Shared);
}

// The window, made afresh for each test (the program's one window object lives for the process).
class BatchRenameWindowTest : public BatchRenameTest {
protected:
    // Runs once for the whole suite, before the first SetUp, because the dialogs need the
    // application to exist.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // The order matters. Destroying the singletons first gives each test new settings and must
    // come before the pointer is fetched, or it would dangle. The options are set before Create so
    // that the window opens with kind 4 and three digits, which the expected names such as 001.jpg
    // rest on.
    void SetUp() override {
        BatchRenameTest::SetUp();
        CSingletonRegistry::DestroyAll();
        settings = CAppSettings::GetInstance(true);
        settings->RenamePatternKind = 4;
        settings->RenamePatternCounterDigits = 3;
        ASSERT_TRUE(dlg.Create(CBatchRenameDlg::IDD, CWnd::GetDesktopWindow()));
        dlg.ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    // The window goes before the singletons, while the settings it works with still exist. The
    // test for a live window covers a SetUp that failed before creating it.
    void TearDown() override {
        if (IsWindow(&dlg))
            dlg.DestroyWindow();
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }

    // Drops in the middle of the list's client area, then lets the queued work finish, so callers
    // can read the rows straight away.
    void Drop(const std::vector<std::string>& files) {
        RECT r{};
        dlg.fileList.GetClientRect(&r);
        DropFiles(&dlg.fileList, POINT{r.right / 2, r.bottom / 2}, files);
        wintest::RunUntilIdle();
    }
    void Choose(CComboBox& list, int index) {
        list.SetCurSel(index);
        // Setting the selection from code does not notify the parent, so the message a user's
        // choice would cause is sent by hand. Without it the dialog would keep its old options.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(&list));
        wintest::RunUntilIdle();
    }
    // Column 0 shows the current names and column 1 the new ones, both in list order.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < ListGetItemCount(&dlg.fileList); ++row)
            texts.push_back(ListGetItemText(&dlg.fileList, row, column));
        return texts;
    }
    // Clicks a button with every message box answered by `answer` (IDYES for questions, OK otherwise);
    // returns the texts of the boxes shown.
    std::vector<std::string> ClickAnswering(CWnd& button, int answer) {
        std::vector<std::string> shown;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::MessageBox)
                return ModalAnswer::Answer(IDCANCEL);
            shown.push_back(request.text);
            // The low four bits of the type hold the button set and the higher ones the icon and
            // other flags. A question with an icon, 0x24, gives 4 after masking, which is
            // MB_YESNO.
            return ModalAnswer::Answer((request.type & 0xF) == MB_YESNO ? answer : IDOK);
        });
        wintest::Click(&button);
        wintest::RunUntilIdle();
        return shown;
    }

    CAppSettings* settings = nullptr;
    CBatchRenameDlg dlg;
};

TEST_F(BatchRenameWindowTest, DroppedFilesAreListedWithNamesThatFollowTheOptions) {
    Drop({MakeFile("a.jpg"), MakeFile("b.png"), Path("missing.jpg")});
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a.jpg", "b.png"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"001.jpg", "002.png"}));

    // The leading space is trimmed before use, both in the names and in the stored setting.
    wintest::TypeText(&dlg.prefixEdit, " x");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"x001.jpg", "x002.png"}));
    EXPECT_EQ(settings->RenameText1, "x");
    Choose(dlg.kindList, 5);
    Choose(dlg.separatorList, 2);
    // The list index is one less than the number of digits: index 0 stores 1, so the counter loses
    // its leading zeros.
    Choose(dlg.digitsList, 0);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"x1_a.jpg", "x2_b.png"}));
    EXPECT_EQ(settings->RenamePatternKind, 5);
    EXPECT_EQ(settings->RenamePatternSeparator, 2);
    EXPECT_EQ(settings->RenamePatternCounterDigits, 1);
    dlg.counterStartEdit.SetFocus();
    SetWindowTextStr(&dlg.counterStartEdit, "7");
    wintest::RunUntilIdle();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"x7_a.jpg", "x8_b.png"}));
    // The preview applies the same options to a sample title, so it starts with the counter's
    // first value, 7. Only a part is compared because the text holds more than the name.
    EXPECT_NE(GetWindowTextStr(&dlg.preview).find("x7_IMG_0001.jpg"), std::string::npos)
        << GetWindowTextStr(&dlg.preview);

    // A forbidden suffix: no names, no renaming, and the preview says why.
    wintest::TypeText(&dlg.suffixEdit, "/");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(dlg.renameButton.IsWindowEnabled());
    EXPECT_EQ(GetWindowTextStr(&dlg.preview), FormatForbiddenCharsMessage());
}

TEST_F(BatchRenameWindowTest, TheKindEnablesOnlyTheControlsItUses) {
    Drop({MakeFile("a.jpg")});
    // The separator belongs to kinds that join at least two parts: the title alone (0) and the
    // counter alone (4) leave it disabled. Kind 8 uses a date without a time, so those two are
    // checked apart.
    const struct {
        int kind;
        bool counter, date, time, separator;
    } cases[] = {
        {0, false, false, false, false}, {1, true, false, false, true}, {3, false, true, true, true},
        {4, true, false, false, false},  {8, false, true, false, true}, {12, false, true, true, true},
    };
    for (const auto& c : cases) {
        Choose(dlg.kindList, c.kind);
        // The double negation turns the window's BOOL into a bool, so that it compares cleanly
        // with the table.
        EXPECT_EQ(!!dlg.counterStartEdit.IsWindowEnabled(), c.counter) << c.kind;
        EXPECT_EQ(!!dlg.digitsList.IsWindowEnabled(), c.counter) << c.kind;
        EXPECT_EQ(!!dlg.GetDlgItem(CBatchRenameDlg::kDateCreatedId)->IsWindowEnabled(), c.date) << c.kind;
        EXPECT_EQ(!!dlg.dateStyleList.IsWindowEnabled(), c.date) << c.kind;
        EXPECT_EQ(!!dlg.timeStyleList.IsWindowEnabled(), c.time) << c.kind;
        EXPECT_EQ(!!dlg.separatorList.IsWindowEnabled(), c.separator) << c.kind;
        // The plain title changes nothing without a prefix or suffix.
        EXPECT_EQ(!!dlg.renameButton.IsWindowEnabled(), c.kind != 0) << c.kind;
    }
}

TEST_F(BatchRenameWindowTest, RenameAsksRenamesAndUndoBringsTheFilesBack) {
    Drop({MakeFile("a.jpg"), MakeFile("b.jpg")});
    EXPECT_FALSE(dlg.undoButton.IsWindowEnabled());

    // No answers No: nothing moves.
    std::vector<std::string> shown = ClickAnswering(dlg.renameButton, IDNO);
    // A single box means that only the question was shown. After a yes there are two, the question
    // and then the result.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));

    shown = ClickAnswering(dlg.renameButton, IDYES);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"001.jpg", "002.jpg"}));
    EXPECT_EQ(ListGetItemCount(&dlg.fileList), 0);
    EXPECT_TRUE(dlg.undoButton.IsWindowEnabled());
    EXPECT_FALSE(dlg.renameButton.IsWindowEnabled());

    shown = ClickAnswering(dlg.undoButton, IDYES);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_FALSE(dlg.undoButton.IsWindowEnabled());
}

TEST_F(BatchRenameWindowTest, AnExistingTargetIsNamedAndNothingIsRenamed) {
    Drop({MakeFile("a.jpg"), MakeFile("b.jpg")});
    MakeFile("002.jpg");
    const std::vector<std::string> shown = ClickAnswering(dlg.renameButton, IDYES);
    // One box, although a question would have been answered with yes: the check stops the renaming
    // before anything is asked.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("002.jpg"), std::string::npos) << shown[0];
    EXPECT_EQ(Names(), (std::vector<std::string>{"002.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(ListGetItemCount(&dlg.fileList), 2);
}

TEST_F(BatchRenameWindowTest, FilesThatDoNotMoveAreCountedAndNamedInTheMessage) {
    Drop({MakeFile("a.jpg"), MakeFile("b.jpg"), MakeFile("c.jpg")});
    // While the question is open, another program takes b's new name; later, a's old one.
    std::vector<std::string> shown;
    // Both hook and clicks share this variable by reference, so assigning a new action later
    // changes what happens during the next question without installing another hook.
    std::function<void()> meanwhile = [&] { MakeFile("002.jpg"); };
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::MessageBox)
            return ModalAnswer::Answer(IDCANCEL);
        shown.push_back(request.text);
        if ((request.type & 0xF) != MB_YESNO)
            return ModalAnswer::Answer(IDOK);
        // Runs after the targets were checked and before the files move, which is the gap this
        // test is about.
        meanwhile();
        return ModalAnswer::Answer(IDYES);
    });
    wintest::Click(&dlg.renameButton);
    wintest::RunUntilIdle();
    ASSERT_EQ(shown.size(), 2u);
    // One file failed, b, while a and c moved to 001.jpg and 003.jpg. That leaves two moves to
    // undo.
    EXPECT_NE(shown[1].find("(1)"), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find("b.jpg: 002.jpg already exists."), std::string::npos) << shown[1];
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b.jpg"}));
    EXPECT_EQ(Content(Path("002.jpg")), "bytes of 002.jpg");

    shown.clear();
    meanwhile = [&] { std::ofstream(Path("a.jpg")) << "a newcomer"; };
    wintest::Click(&dlg.undoButton);
    wintest::RunUntilIdle();
    ASSERT_EQ(shown.size(), 2u);
    // Of the two moves c comes back and a does not, because its old name is taken. The message
    // again uses the current name, 001.jpg.
    EXPECT_NE(shown[1].find("1 of 2"), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find("001.jpg"), std::string::npos) << shown[1];
    EXPECT_EQ(Content(Path("a.jpg")), "a newcomer");
    EXPECT_EQ(Content(Path("c.jpg")), "bytes of c.jpg");
    // b never left the list and c is added again behind it.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b.jpg", "c.jpg"}));
}

// Gives the test an application object whose main window it can set, which AfxGetMainWnd then
// returns.
class RenameApp : public CWinApp {};

TEST_F(BatchRenameWindowTest, AddChoosesInTheRenameFolderWhileStandingInForTheMainWindow) {
    RenameApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}, nullptr, 0));
    app.m_pMainWnd = &main;
    // Makes the dialog request arrive at the hook as a FileDialog, where the test can answer it.
    settings->UseSystemFileDialog = true;
    settings->RenameFolder = folder;
    const std::string x = MakeFile("x.jpg", "trip");
    const std::string y = MakeFile("y.jpg", "trip");
    bool mainDisabled = false;
    CWnd* standIn = nullptr;
    {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::FileDialog)
                return ModalAnswer::Answer(IDCANCEL);
            // Both values have to be taken while the file dialog is open, because the main window
            // and its role are restored once it closes.
            mainDisabled = !main.IsWindowEnabled();
            standIn = AfxGetMainWnd();
            // Several chosen files are passed back as one text with a line break between the
            // paths.
            return ModalAnswer::Answer(IDOK, x + "\n" + y);
        });
        wintest::Click(dlg.GetDlgItem(CBatchRenameDlg::kAddId));
        wintest::RunUntilIdle();
    }
    EXPECT_TRUE(mainDisabled);
    EXPECT_EQ(standIn, &dlg);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(AfxGetMainWnd(), &main);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"x.jpg", "y.jpg"}));
    // The folder of the chosen files becomes the new starting folder, so the setting moves from
    // photos to photos/trip.
    EXPECT_EQ(settings->GetRenameFolder(), folder + "/trip");
    // The application lets go of the window before it is destroyed, so it does not hold a pointer
    // to a dead window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(BatchRenameWindowTest, RemovingRowsNamesTheRestAgain) {
    Drop({MakeFile("a.jpg"), MakeFile("b.jpg"), MakeFile("c.jpg")});
    // Starts from a known state, so that exactly row 0 is selected whatever the drop left
    // selected.
    ListClearSelection(&dlg.fileList);
    ListSelectItem(&dlg.fileList, 0);
    wintest::RunUntilIdle();
    ASSERT_TRUE(dlg.removeButton.IsWindowEnabled());
    wintest::Click(&dlg.removeButton);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b.jpg", "c.jpg"}));
    // The counter follows the position in the list: with a gone, b moves up from 002.jpg to
    // 001.jpg.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"001.jpg", "002.jpg"}));
    // Row 1 is c by now. The Delete key has to do the same as the button.
    ListSelectItem(&dlg.fileList, 1);
    wintest::PressKey(VK_DELETE, wintest::kNone, &dlg.fileList);
    wintest::RunUntilIdle();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b.jpg"}));
    wintest::Click(&dlg.removeAllButton);
    EXPECT_EQ(ListGetItemCount(&dlg.fileList), 0);
    EXPECT_FALSE(dlg.removeAllButton.IsWindowEnabled());
    EXPECT_FALSE(dlg.renameButton.IsWindowEnabled());
}

TEST_F(BatchRenameWindowTest, Screenshot) {
    Drop({MakeFile("IMG_0001.jpg"), MakeFile("IMG_0002.jpg"), MakeFile("holiday at the lake.png")});
    Choose(dlg.kindList, 10);
    const std::string shot = std::string(ORVENLY_BIN_DIR) + "/../tests/batch-rename.png";
    // Checks only that the picture could be written. What it shows is left for a person to look
    // at.
    EXPECT_TRUE(wintest::GrabToPng(&dlg, shot));
}

// Uses the program's shared window and not the fixture's own dialog, since hiding on close is part
// of how that one lives.
TEST_F(BatchRenameWindowTest, TheToolWindowIsMadeOnceAndClosingOnlyHidesIt) {
    ShowBatchRenameWindow();
    CBatchRenameDlg* window = GetBatchRenameWindow();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(window->IsWindowVisible());
    window->AddFiles(nullptr, {MakeFile("a.jpg")});
    // Escape hides the window but leaves the object and its list alone, which is why the file is
    // still there when the same window is shown again.
    wintest::PressKey(VK_ESCAPE, wintest::kNone, window);
    wintest::RunUntilIdle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(window->IsWindowVisible());

    ShowBatchRenameWindow();
    EXPECT_EQ(GetBatchRenameWindow(), window);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(ListGetItemCount(&window->fileList), 1);
    // Ends the shared window here, because hiding alone would let it outlive the test.
    DestroyBatchRenameWindow();
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
