// Files, folders and the shell operations, on a private temporary home.
#include "common/Files.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Paths.h"
#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Runs the file functions against real files in a temporary home and then looks at the disk, so
// that a return value is checked together with its effect. Questions and program launches are
// replaced: ScriptedQuestions and FakeLauncher install a handler in their constructor, record the
// calls, and remove the handler in their destructor. Tables of cases describe the larger
// operations, and a fresh home for each case keeps one case's files out of the next. Copying,
// moving and trashing are checked for what they must leave alone as well as for what they change.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at the path itself without following a link, so a link whose target is gone still exists.
// Any error while looking gives false instead of an exception.
bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A folder is listed in no fixed order, so lists are sorted before they are compared. The order is
// by byte value: ".hidden.jpg", then "IMG_1.JPG", "README" and "img_2.jpg".
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Answers the file questions from a script and records what was asked.
class ScriptedQuestions {
public:
    // The handler captures this, so the object must stay at its address while it is installed.
    // Inside the lambda this->answers is needed because the plain name would mean the
    // constructor's parameter, which has been moved from.
    explicit ScriptedQuestions(std::deque<FileAnswer> answers) : answers(std::move(answers)) {
        SetFileQuestionHandler([this](FileQuestion question, CWnd*, const std::vector<std::string>& paths) {
            asked.push_back({question, paths});
            if (this->answers.empty()) {
                ADD_FAILURE() << "a question more than the script answers";
                // Cancel ends the operation, so a script that is too short fails the test without
                // further questions following.
                return FileAnswer::Cancel;
            }
            const FileAnswer answer = this->answers.front();
            this->answers.pop_front();
            return answer;
        });
    }
    // Removes the handler before the members it writes to are destroyed.
    ~ScriptedQuestions() { SetFileQuestionHandler({}); }

    struct Question {
        FileQuestion question;
        std::vector<std::string> paths;
    };
    // Used up from the front, one answer for each question, so the script has to follow the order
    // in which files are handled.
    std::deque<FileAnswer> answers;
    std::vector<Question> asked;
};

// Records what would be launched, and answers with `result`.
class FakeLauncher {
public:
    // The result is captured by value because the parameter is gone by the time the launcher is
    // called; launched is reached through this, so the object must not move either.
    explicit FakeLauncher(bool result) {
        platform::SetProcessLauncher([this, result](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return result;
        });
    }
    ~FakeLauncher() { platform::SetProcessLauncher({}); }
    std::vector<std::vector<std::string>> launched;
};

}  // namespace

TEST(Files, ExistenceLengthAndWritability) {
    TempHome home;
    const std::string file = home.Write("a.jpg", "12345");
    fs::create_directory(home.Path("folder"));
    EXPECT_TRUE(FileExists(file));
    // A folder is not a file here, and its length further down is -1, just like that of a missing
    // path.
    EXPECT_FALSE(FileExists(home.Path("folder")));
    EXPECT_FALSE(FileExists(home.Path("missing")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_EQ(GetFileLength(file), 5);
    EXPECT_EQ(GetFileLengthW(Utf8ToUtf16(file)), 5);
    EXPECT_EQ(GetFileLength64(file), 5);
    EXPECT_EQ(GetFileLength(home.Path("missing")), -1);
    // The two length functions report a missing file differently: GetFileLength gives -1,
    // GetFileLength64 gives 0, which an empty file would give too.
    EXPECT_EQ(GetFileLength64(home.Path("missing")), 0);
    EXPECT_EQ(GetFileLength(home.Path("folder")), -1);

    EXPECT_FALSE(IsReadOnlyFile(file));
    EXPECT_TRUE(SetFileWritable(file, false));
    EXPECT_TRUE(IsReadOnlyFile(file));
    EXPECT_TRUE(SetFileWritable(file, true));
    EXPECT_FALSE(IsReadOnlyFile(file));
    // False for a missing file means "not known to be read-only", so it cannot be taken as a sign
    // that the file exists.
    EXPECT_FALSE(IsReadOnlyFile(home.Path("missing")));
    EXPECT_FALSE(SetFileWritable(home.Path("missing"), true));

    EXPECT_FALSE(IsSystemFile(file));
    EXPECT_TRUE(SetFileHidden(file, true));
    // Hiding reports success but leaves the file under its old name; it is not renamed to one with
    // a leading dot.
    EXPECT_TRUE(Exists(file));
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(Exists(file));
    // Removing a file that is already gone counts as a failure.
    EXPECT_FALSE(RemoveFile(file));
}

TEST(Files, RenameNeverReplaces) {
    TempHome home;
    const std::string a = home.Write("a.jpg", "a");
    const std::string b = home.Write("b.jpg", "b");
    // Renaming a file to its own name succeeds, although the target exists, and leaves it as it
    // was.
    EXPECT_TRUE(RenameFileIfDifferent(a, a));
    // An existing target is refused, and the two reads below show that neither file was touched.
    EXPECT_FALSE(RenameFileIfDifferent(a, b));
    EXPECT_EQ(Read(a), "a");
    EXPECT_EQ(Read(b), "b");
    // A name that differs only in case is another file on Linux.
    EXPECT_TRUE(RenameFileIfDifferent(a, home.Path("A.jpg")));
    EXPECT_EQ(Read(home.Path("A.jpg")), "a");
    EXPECT_FALSE(Exists(a));
}

TEST(Files, TimesConvertBetweenFileTimesAndTheFileSystem) {
    TempHome home;
    const std::string file = home.Write("t.jpg", "x");
    // 2001-09-09 01:46:40.1234567 UTC and 1970-01-01 00:00:00 UTC in 100 ns steps since 1601.
    const FILETIME written = UInt64ToFileTime(116444736000000000ull + 10'000'000'001'234'567ull);
    // The access time gets a value of its own, so a mix-up with the written or the created time
    // would show.
    const FILETIME epoch = UInt64ToFileTime(116444736000000000ull);
    // One step after the start of 1601, a time no new file would have, so reading it back would
    // mean that it had been stored.
    const FILETIME created = UInt64ToFileTime(1);
    ASSERT_TRUE(SetFileTimes(file, &created, &epoch, &written));
    platform::PathTimes times;
    ASSERT_TRUE(platform::GetPathTimes(file, &times));
    // The 10,000,000,001,234,567 steps after 1970 times 100 ns give 1,000,000,000,123,456,700 ns,
    // so no digit is lost on the way.
    EXPECT_EQ(times.modification, 1'000'000'000'123'456'700);
    EXPECT_EQ(times.access, 0);

    FILETIME readCreated{}, readAccessed{}, readWritten{};
    ASSERT_TRUE(GetFileTimes(file, &readCreated, &readAccessed, &readWritten));
    EXPECT_EQ(readWritten, written);
    EXPECT_EQ(readAccessed, epoch);
    // The creation time cannot be set: it is the birth time where one is kept, else zero.
    EXPECT_NE(readCreated, created);
    // A birth time of zero stands for a file system that does not keep one, so both outcomes are
    // accepted.
    if (times.birth) {
        EXPECT_GT(FileTimeToUInt64(readCreated), FileTimeToUInt64(epoch));
    } else {
        EXPECT_EQ(readCreated, FILETIME{});
    }

    // Only the times given change; a time before 1970 survives the trip.
    const FILETIME old = UInt64ToFileTime(100'000'000'000'000'000ull);
    ASSERT_TRUE(SetFileTimes(file, nullptr, nullptr, &old));
    // A null pointer skips that time when reading, just as it leaves the time unchanged when
    // setting.
    ASSERT_TRUE(GetFileTimes(file, nullptr, &readAccessed, &readWritten));
    EXPECT_EQ(readWritten, old);
    EXPECT_EQ(readAccessed, epoch);

    EXPECT_FALSE(GetFileTimes(home.Path("missing"), &readCreated, &readAccessed, &readWritten));
    EXPECT_FALSE(SetFileTimes(home.Path("missing"), nullptr, &epoch, nullptr));
    ASSERT_TRUE(GetFileTimes(home.root, nullptr, nullptr, &readWritten));  // folders too
}

TEST(Files, CreateFolderAndTransferToSubfolder) {
    TempHome home;
    // The missing parents x and x/y are created along the way.
    EXPECT_TRUE(CreateFolder(home.Path("x/y/z")));
    EXPECT_TRUE(FolderExists(home.Path("x/y/z")));
    // A folder that is there already counts as success, so callers need not look first.
    EXPECT_TRUE(CreateFolder(home.Path("x/y/z")));
    home.Write("plain", "p");
    // "plain" is a file, so nothing can be created below it.
    EXPECT_FALSE(CreateFolder(home.Path("plain/sub")));

    const std::string photo = home.Write("album/photo.jpg", "new");
    // The subfolder is created next to the photo when it is missing, here as album/originals.
    EXPECT_TRUE(TransferToSubfolder(photo, "originals"));
    EXPECT_FALSE(Exists(photo));
    EXPECT_EQ(Read(home.Path("album/originals/photo.jpg")), "new");

    // Nothing done is reported as a failure, never as success.
    EXPECT_FALSE(TransferToSubfolder(photo, "originals"));  // the source is gone
    home.Write("album/photo.jpg", "second");
    // The photo with the text "second" stays where it is, and the earlier one in originals keeps
    // "new".
    EXPECT_FALSE(TransferToSubfolder(photo, "originals"));  // the target exists
    EXPECT_EQ(Read(photo), "second");
    EXPECT_EQ(Read(home.Path("album/originals/photo.jpg")), "new");
    fs::create_directory(home.Path("album/folder"));
    EXPECT_FALSE(TransferToSubfolder(home.Path("album/folder"), "originals"));  // not a file
    EXPECT_TRUE(FolderExists(home.Path("album/folder")));
}

TEST(Files, ListFilesInFolderMatchesPatternsIgnoringCase) {
    TempHome home;
    for (const char* name : {"IMG_1.JPG", "img_2.jpg", "notes.txt", "README", ".hidden.jpg"}) {
        home.Write(std::string("pics/") + name, "x");
    }
    // A folder whose name fits *.jpg, to show that the list holds files and not folders.
    fs::create_directories(home.Path("pics/sub.jpg"));
    fs::create_symlink(home.Path("pics"), home.Path("pics/link.jpg"));  // a link to a folder counts as one
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // The expected names are in byte order to match Sorted. "*.*" also finds README, which has no
    // dot, and files with a leading dot are not left out.
    const Case cases[] = {
        {"*.jpg", {".hidden.jpg", "IMG_1.JPG", "img_2.jpg"}},
        {"*.*", {".hidden.jpg", "IMG_1.JPG", "README", "img_2.jpg", "notes.txt"}},
        {"img_?.jpg", {"IMG_1.JPG", "img_2.jpg"}},
        {"README", {"README"}},
        {"*.png", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        ListFilesInFolder(home.Path("pics"), c.pattern, names);
        EXPECT_EQ(Sorted(names), c.names) << c.pattern;
    }
    // Names are appended to what the list holds already; a missing folder adds nothing.
    std::vector<std::string> names{"kept"};
    ListFilesInFolder(home.Path("pics"), "README", names);
    ListFilesInFolder(home.Path("missing"), "*.*", names);
    // Compared without sorting: "kept" has to stay in front of the name that was added.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "README"}));
}

TEST(Files, ShellOpenHandsOneArgumentToTheOpener) {
    TempHome home;
    // Spaces, quotes and a semicolon would split or change this name if it went through a shell;
    // it has to arrive as one argument.
    const std::string awkward = home.Write("a b; rm -rf 'x' \"y\".jpg", "x");
    {
        FakeLauncher launcher(true);
        EXPECT_TRUE(OpenInShell(awkward));
        EXPECT_TRUE(ShellOpenItem(awkward));
        EXPECT_TRUE(OpenInShell("https://example.org/a?b=c&d"));
        // The path is handed over as "./-v", which still means the same file but no longer begins
        // with a dash.
        EXPECT_TRUE(OpenInShell("-v"));  // never read as an option of the opener
        // Neither a missing item nor an empty text reaches the launcher, so the list below has
        // four entries for six calls.
        EXPECT_FALSE(ShellOpenItem(home.Path("missing folder")));
        EXPECT_FALSE(OpenInShell(""));
        const std::vector<std::vector<std::string>> expected = {
            {"xdg-open", awkward},
            {"xdg-open", awkward},
            {"xdg-open", "https://example.org/a?b=c&d"},
            {"xdg-open", "./-v"},
        };
        EXPECT_EQ(launcher.launched, expected);
    }
    // The launcher's own failure has to come through to the caller even though the folder exists.
    FakeLauncher failing(false);
    EXPECT_FALSE(OpenInShell(home.root));
    EXPECT_FALSE(ShellOpenItem(home.root));
}

TEST(Files, DeleteAsksOnceAndSendsEverythingToTheTrash) {
    struct Case {
        const char* what;
        // Without a handler nobody can be asked, and the files go to the trash as if the answer
        // had been yes.
        bool handler;
        FileAnswer answer;
        bool trashed;
    };
    const Case cases[] = {
        {"yes", true, FileAnswer::Yes, true},        {"yes to all", true, FileAnswer::YesToAll, true},
        {"no", true, FileAnswer::No, false},         {"cancel", true, FileAnswer::Cancel, false},
        {"no handler", false, FileAnswer::No, true},
    };
    for (const auto& c : cases) {
        TempHome home;
        const std::vector<std::string> paths = {home.Write("a.jpg", "a"), home.Write("album/b.jpg", "b")};
        // Left empty for the case without a handler. emplace builds the object in place, which it
        // needs because its handler points back to it.
        std::optional<ScriptedQuestions> questions;
        if (c.handler)
            questions.emplace(std::deque<FileAnswer>{c.answer});
        EXPECT_EQ(DeleteFilesToRecycleBin(paths, nullptr), c.trashed) << c.what;
        if (questions) {
            // One question covers the whole list: two files, one entry in asked, and both paths in
            // it.
            ASSERT_EQ(questions->asked.size(), 1u) << c.what;
            EXPECT_EQ(questions->asked[0].question, FileQuestion::ConfirmTrash);
            EXPECT_EQ(questions->asked[0].paths, paths);
        }
        // The trash keeps the files side by side without their folders, so album/b.jpg is found as
        // files/b.jpg.
        const std::string files = home.Path(".local/share/Trash/files/");
        EXPECT_EQ(Exists(paths[0]), !c.trashed) << c.what;
        EXPECT_EQ(Exists(paths[1]), !c.trashed) << c.what;
        // Trashed means kept in the trash, never deleted.
        if (c.trashed) {
            EXPECT_EQ(Read(files + "a.jpg"), "a") << c.what;
            EXPECT_EQ(Read(files + "b.jpg"), "b") << c.what;
        }
    }
}

TEST(Files, DeleteReportsFailuresAndEmptyInput) {
    TempHome home;
    const std::string kept = home.Write("a.jpg", "a");
    // One missing file makes the whole call return false, but the file that does exist is still
    // moved to the trash.
    EXPECT_FALSE(DeleteFilesToRecycleBin({kept, home.Path("missing.jpg")}, nullptr));
    EXPECT_FALSE(Exists(kept));  // the others still go
    EXPECT_FALSE(DeleteFilesToRecycleBin({}, nullptr));
    EXPECT_FALSE(DeleteToRecycleBin("", nullptr));
    // An empty path in the list is treated more strictly than a missing file: the call is refused
    // before b.jpg is touched.
    EXPECT_FALSE(ShellFileListOperation({home.Write("b.jpg", "b"), ""}, "", nullptr, FO_DELETE));
    EXPECT_TRUE(Exists(home.Path("b.jpg")));
    EXPECT_TRUE(DeleteToRecycleBin(home.Path("b.jpg"), nullptr));
    EXPECT_FALSE(Exists(home.Path("b.jpg")));
}

// Three sources a, b, c into a folder that already holds a and b.
TEST(Files, CopyAndMoveAskBeforeReplacing) {
    struct Case {
        const char* what;
        bool handler;
        // Taken in the order of the sources, first for a and then for b; c has no counterpart in
        // the target folder and raises no question.
        std::deque<FileAnswer> answers;
        // False here means cancelled. Skipped files do not count as a failure, so "no twice" still
        // gives true.
        bool result;
        const char* a;  // the target's text afterwards ("" when it is not there)
        const char* b;
        const char* c;
        // An answer that covers the rest, or one that stops the operation, gives 1 although two
        // files clash.
        std::size_t questions;
    };
    const Case cases[] = {
        {"yes twice", true, {FileAnswer::Yes, FileAnswer::Yes}, true, "new a", "new b", "new c", 2},
        {"yes to all", true, {FileAnswer::YesToAll}, true, "new a", "new b", "new c", 1},
        {"no twice", true, {FileAnswer::No, FileAnswer::No}, true, "old a", "old b", "new c", 2},
        {"no then yes", true, {FileAnswer::No, FileAnswer::Yes}, true, "old a", "new b", "new c", 2},
        {"cancel", true, {FileAnswer::Cancel}, false, "old a", "old b", "", 1},
        {"yes then cancel", true, {FileAnswer::Yes, FileAnswer::Cancel}, false, "new a", "old b", "", 2},
        {"no handler", false, {}, true, "old a", "old b", "new c", 0},
    };
    // Copy and move share one table, since they ask the same questions and differ in what is left
    // of the sources.
    for (const bool move : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(move ? "move, " : "copy, ") + c.what;
            TempHome home;
            const std::vector<std::string> sources = {home.Write("src/a.jpg", "new a"),
                                                      home.Write("src/b.jpg", "new b"),
                                                      home.Write("src/c.jpg", "new c")};
            home.Write("dst/a.jpg", "old a");
            home.Write("dst/b.jpg", "old b");
            std::optional<ScriptedQuestions> questions;
            if (c.handler)
                questions.emplace(c.answers);

            const bool result = move ? MoveFilesTo(sources, home.Path("dst"), nullptr)
                                     : CopyFilesTo(sources, home.Path("dst"), nullptr);
            EXPECT_EQ(result, c.result) << what;
            const char* expected[] = {c.a, c.b, c.c};
            for (int i = 0; i < 3; ++i) {
                const std::string target = home.Path("dst/") + GetFileNamePart(sources[i]);
                // A missing target is read as empty text, so the table can say "never arrived"
                // with the same field. That is how c looks after a cancel.
                EXPECT_EQ(Exists(target) ? Read(target) : std::string(), expected[i])
                    << what << " " << target;
                // A source stays unless it was moved; a skipped or cancelled one is never touched.
                const bool moved = move && std::string(expected[i]).rfind("new", 0) == 0;
                // In a move answered "no then yes", a.jpg stays in src because the target kept
                // "old a", while b.jpg and c.jpg are gone from there.
                EXPECT_EQ(Exists(sources[i]), !moved) << what << " " << sources[i];
            }
            if (questions) {
                EXPECT_EQ(questions->asked.size(), c.questions) << what;
                if (!questions->asked.empty()) {
                    EXPECT_EQ(questions->asked[0].question, FileQuestion::ConfirmReplace);
                    // The question names the target that would be replaced, not the source.
                    EXPECT_EQ(questions->asked[0].paths, std::vector<std::string>{home.Path("dst/a.jpg")});
                }
            }
        }
    }
}

TEST(Files, CopyAndMoveFoldersRecursively) {
    TempHome home;
    home.Write("src/album/one.jpg", "1");
    home.Write("src/album/deep/two.jpg", "2");
    // The target folder has to exist already; it is not created for the caller.
    ASSERT_TRUE(CopyFilesTo({home.Path("src/album")}, home.Path("copies"), nullptr) ==
                false);  // no such folder
    fs::create_directory(home.Path("copies"));
    ASSERT_TRUE(CopyFilesTo({home.Path("src/album")}, home.Path("copies"), nullptr));
    EXPECT_EQ(Read(home.Path("copies/album/deep/two.jpg")), "2");
    EXPECT_EQ(Read(home.Path("src/album/deep/two.jpg")), "2");

    // Replacing a folder merges into it: files of the same name are replaced, the others stay.
    home.Write("moved/album/one.jpg", "old 1");
    home.Write("moved/album/mine.jpg", "mine");
    // One Yes is enough for the whole folder: the clash of one.jpg inside it raises no question,
    // or the empty script would fail the test.
    ScriptedQuestions questions({FileAnswer::Yes});
    ASSERT_TRUE(MoveFilesTo({home.Path("src/album")}, home.Path("moved"), nullptr));
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(Read(home.Path("moved/album/one.jpg")), "1");
    EXPECT_EQ(Read(home.Path("moved/album/mine.jpg")), "mine");
    EXPECT_EQ(Read(home.Path("moved/album/deep/two.jpg")), "2");
    // After the merge nothing is left behind, not even the emptied source folders.
    EXPECT_FALSE(Exists(home.Path("src/album")));
}

TEST(Files, CopyOrMoveOntoItselfFails) {
    TempHome home;
    const std::string photo = home.Write("pics/a.jpg", "a");
    home.Write("pics/sub/b.jpg", "b");
    // With an empty script any question is a failure, so these calls have to be refused before the
    // user is asked about replacing a file with itself.
    ScriptedQuestions questions({});
    EXPECT_FALSE(CopyFilesTo({photo}, home.Path("pics"), nullptr));
    // The trailing slash must not hide that the target folder is the one the photo is already in.
    EXPECT_FALSE(MoveFilesTo({photo}, home.Path("pics/"), nullptr));
    // A folder copied into its own subfolder could keep meeting its own copy, so it is refused,
    // and so is the move.
    EXPECT_FALSE(CopyFilesTo({home.Path("pics")}, home.Path("pics/sub"), nullptr));
    EXPECT_FALSE(MoveFilesTo({home.Path("pics")}, home.Path("pics/sub"), nullptr));
    // Here the source has the slash: pics/ moved into the home would land on itself.
    EXPECT_FALSE(MoveFilesTo({home.Path("pics/")}, home.root, nullptr));
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(Read(photo), "a");
    // Listing the folder shows that no partial copy was left next to the photo and sub.
    EXPECT_EQ(Sorted([&] {
                  std::vector<std::string> names;
                  platform::ListFolder(home.Path("pics"), &names);
                  return names;
              }()),
              (std::vector<std::string>{"a.jpg", "sub"}));

    // Empty input and unknown operations do nothing.
    EXPECT_FALSE(CopyFilesTo({}, home.Path("pics"), nullptr));
    EXPECT_FALSE(CopyFilesTo({photo}, "", nullptr));
    EXPECT_FALSE(ShellFileOperation("", home.Path("pics"), nullptr, FO_COPY));
    EXPECT_FALSE(ShellFileOperation(photo, home.Path("pics/sub"), nullptr, 99));
    EXPECT_FALSE(CopyFilesTo({home.Path("missing.jpg")}, home.Path("pics/sub"), nullptr));
    // The same source and target as in the call with 99, so that one failed because of its
    // operation number alone.
    EXPECT_TRUE(ShellFileOperation(photo, home.Path("pics/sub"), nullptr, FO_COPY));
    EXPECT_EQ(Read(home.Path("pics/sub/a.jpg")), "a");
}
