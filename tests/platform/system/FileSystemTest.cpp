// The Linux file layer: user folders, times, renames that never replace, copies, moves, the trash and
// processes.
#include "platform/system/FileSystem.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Returns the bytes unchanged, and an empty string for a file that cannot be opened. The tests
// therefore compare with contents that are not empty.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asks about the entry itself without following links, so a dangling link counts as existing. An
// error is swallowed and reads as not existing.
bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Lists through the platform's own ListFolder, so these tests exercise it as well. A failed
// listing marks the test as failed but still returns, and sorting makes the result comparable.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    EXPECT_TRUE(platform::ListFolder(folder, &names)) << platform::LastFileError();
    std::sort(names.begin(), names.end());
    return names;
}

// Reports the permission bits of the entry itself, not of a link's target. The struct starts
// zeroed, so a failed lstat gives 0.
mode_t Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A scratch folder on another file system than the test home, or empty when there is none.
std::string OtherDeviceFolder(const std::string& home) {
    // Two paths are on the same file system when their st_dev is equal. A plain rename works
    // within one device, so the tests for copying moves and for a separate trash need a second
    // one.
    struct stat a {};
    struct stat b {};
    if (::stat("/dev/shm", &a) != 0 || ::stat(home.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        return {};
    if (::access("/dev/shm", W_OK) != 0)
        return {};
    // mkdtemp writes the chosen letters over the X's in place, so it needs a string it may change,
    // and the same string then holds the path.
    std::string pattern = "/dev/shm/orvenly-test-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

TEST(UserFolders, ComeFromUserDirsFileOrFallBackUnderHome) {
    struct Case {
        const char* dirsFile;  // nullptr: no user-dirs.dirs at all
        platform::UserFolder kind;
        std::string expected;  // relative to the home unless absolute
    };
    const Case cases[] = {
        {nullptr, platform::UserFolder::Desktop, "Desktop"},
        {nullptr, platform::UserFolder::Documents, "Documents"},
        {nullptr, platform::UserFolder::Pictures, "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", platform::UserFolder::Pictures, "Bilder"},
        {"# comment\n  XDG_DOCUMENTS_DIR = \"$HOME/My \\\"Docs\\\"\"\n", platform::UserFolder::Documents,
         "My \"Docs\""},
        {"XDG_DESKTOP_DIR=\"/srv/desk/\"\n", platform::UserFolder::Desktop, "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", platform::UserFolder::Desktop, ""},
        // Relative and unquoted values are not in the file's form: the usual folder is used.
        {"XDG_DESKTOP_DIR=\"Desk\"\n", platform::UserFolder::Desktop, "Desktop"},
        {"XDG_DESKTOP_DIR=$HOME/Desk\n", platform::UserFolder::Desktop, "Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desk\n", platform::UserFolder::Desktop, "Desktop"},
        // Another key whose name begins like the one asked for does not count.
        {"XDG_DESKTOP_DIRS=\"$HOME/Wrong\"\n", platform::UserFolder::Desktop, "Desktop"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", platform::UserFolder::Documents, "Documents"},
    };
    // A new home for each case, so that a user-dirs.dirs file from one does not answer for the
    // next.
    for (const auto& c : cases) {
        TempHome home;
        if (c.dirsFile)
            home.Write(".config/user-dirs.dirs", c.dirsFile);
        // Turns the short form in the table into a full path: an empty entry means the home
        // itself, "/srv/desk" is taken as it is, and "Bilder" goes under the home.
        const std::string expected =
            c.expected.empty() ? home.root : (c.expected[0] == '/' ? c.expected : home.Path(c.expected));
        EXPECT_EQ(platform::UserFolderPath(c.kind), expected) << (c.dirsFile ? c.dirsFile : "(no file)");
    }
}

TEST(UserFolders, XdgValuesOnlyWhenAbsoluteAndReadAtEveryCall) {
    TempHome home;
    EXPECT_EQ(platform::XdgDataHome(), home.Path(".local/share"));
    home.Set("XDG_DATA_HOME", "relative/data");
    home.Set("XDG_CONFIG_HOME", "");
    // The relative value is ignored, not joined to the home or the current folder, so the default
    // comes back.
    EXPECT_EQ(platform::XdgDataHome(), home.Path(".local/share"));
    EXPECT_EQ(platform::XdgConfigHome(), home.Path(".config"));
    EXPECT_EQ(platform::XdgCacheHome(), home.Path(".cache"));
    home.Set("XDG_CACHE_HOME", "cache");
    EXPECT_EQ(platform::XdgCacheHome(), home.Path(".cache"));
    home.Set("XDG_CACHE_HOME", home.Path("c/"));
    // The value was set with a slash at the end, and the result has none.
    EXPECT_EQ(platform::XdgCacheHome(), home.Path("c"));
    home.Set("XDG_CONFIG_HOME", home.Path("cfg"));
    // user-dirs.dirs is now read from the folder XDG_CONFIG_HOME names, not from .config under the
    // home.
    home.Write("cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(platform::UserFolderPath(platform::UserFolder::Pictures), home.Path("Fotos"));
    home.Set("HOME", "/elsewhere");
    EXPECT_EQ(platform::HomeFolder(), "/elsewhere");
    // XDG_CONFIG_HOME still points into the old home, so the same file is read, but its $HOME now
    // stands for /elsewhere. This shows that neither value is cached.
    EXPECT_EQ(platform::UserFolderPath(platform::UserFolder::Pictures), "/elsewhere/Fotos");
}

TEST(ExecutablePath, TestOverrideAndRestore) {
    // Taken before the override, to compare with once it has been cleared.
    const std::string real = platform::ExecutablePath();
    // This is the name of the running test program, so renaming that build target means changing
    // it here too.
    EXPECT_EQ(fs::path(real).filename(), "platform_system_tests");
    platform::testing::SetExecutablePath("/opt/program/orvenly");
    EXPECT_EQ(platform::ExecutablePath(), "/opt/program/orvenly");
    platform::testing::SetExecutablePath("");
    EXPECT_EQ(platform::ExecutablePath(), real);
}

TEST(PathStatus, FilesFoldersAndReadOnly) {
    TempHome home;
    const std::string file = home.Write("a.bin", "12345");
    platform::PathStatus status;
    ASSERT_TRUE(platform::GetPathStatus(file, &status));
    EXPECT_TRUE(status.isFile);
    EXPECT_FALSE(status.isFolder);
    EXPECT_EQ(status.size, 5);
    EXPECT_TRUE(status.writable);

    // A file without write bits reads as read-only for every user, the superuser included.
    ASSERT_TRUE(platform::SetPathWritable(file, false));
    // 0222 covers the write bits of owner, group and others, and all three have to be gone.
    EXPECT_EQ(Mode(file) & 0222, 0u);
    ASSERT_TRUE(platform::GetPathStatus(file, &status));
    EXPECT_FALSE(status.writable);
    ASSERT_TRUE(platform::SetPathWritable(file, true));
    ASSERT_TRUE(platform::GetPathStatus(file, &status));
    EXPECT_TRUE(status.writable);

    ASSERT_TRUE(platform::GetPathStatus(home.root, &status));
    EXPECT_TRUE(status.isFolder);
    EXPECT_FALSE(platform::GetPathStatus(home.Path("missing"), &status));
    // The message has to name the path that failed, not just the reason.
    EXPECT_NE(platform::LastFileError().find("missing"), std::string::npos);
    EXPECT_FALSE(status.isFile);
}

TEST(PathTimes, SetAndReadBackWithNanoseconds) {
    TempHome home;
    const std::string file = home.Write("t.jpg", "x");
    struct Case {
        std::int64_t access;
        std::int64_t modification;
    };
    // Times are nanoseconds since 1970. Negative ones need rounding down, as the nanosecond part
    // of a timespec cannot be negative: -1 is second -1 plus 999,999,999, and -86,400,000,000,001
    // is second -86,401 plus the same.
    const Case cases[] = {
        {1'000'000'000'123'456'789, 1'234'567'890'987'654'321},
        {-86'400'000'000'001, -1},  // before 1970
        {0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::SetPathTimes(file, &c.access, &c.modification)) << platform::LastFileError();
        platform::PathTimes times;
        ASSERT_TRUE(platform::GetPathTimes(file, &times));
        EXPECT_EQ(times.access, c.access);
        EXPECT_EQ(times.modification, c.modification);
    }
}

TEST(PathTimes, NullPointersLeaveTimesAlone) {
    TempHome home;
    const std::string file = home.Write("t.jpg", "x");
    const std::int64_t access = 1'500'000'000'000'000'000;
    const std::int64_t modification = 1'600'000'000'000'000'000;
    ASSERT_TRUE(platform::SetPathTimes(file, &access, &modification));
    const std::int64_t later = 1'700'000'000'000'000'000;
    // A null pointer keeps the stored time. Three different values are used so that a time that
    // was swapped or overwritten can be told apart.
    ASSERT_TRUE(platform::SetPathTimes(file, nullptr, &later));
    platform::PathTimes times;
    ASSERT_TRUE(platform::GetPathTimes(file, &times));
    EXPECT_EQ(times.access, access);
    EXPECT_EQ(times.modification, later);
    ASSERT_TRUE(platform::SetPathTimes(file, &later, nullptr));
    ASSERT_TRUE(platform::GetPathTimes(file, &times));
    EXPECT_EQ(times.access, later);
    EXPECT_EQ(times.modification, later);
    // A birth time, where the file system keeps one, is when the file was made, not what was set.
    if (times.birth) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        EXPECT_LE(*times.birth, now);
        // The lower bound is one hour in nanoseconds. The times set above lie years back, so a
        // birth time copied from them would fail.
        EXPECT_GT(*times.birth, now - 3'600'000'000'000);
    }
    EXPECT_FALSE(platform::SetPathTimes(home.Path("missing"), &later, nullptr));
    EXPECT_FALSE(platform::GetPathTimes(home.Path("missing"), &times));
}

// Both with the kernel's no-replace flag and with the fallback for file systems that refuse it.
class RenameNoReplaceTest : public ::testing::TestWithParam<bool> {
protected:
    // The switch is outside the fixture, so it is set from the parameter for each test and cleared
    // afterwards; otherwise later tests would run on the fallback too.
    void SetUp() override { platform::testing::SimulateNoReplaceUnsupported(GetParam()); }
    void TearDown() override { platform::testing::SimulateNoReplaceUnsupported(false); }
    TempHome home;
};

TEST_P(RenameNoReplaceTest, NeverReplacesAndMovesToFreeNames) {
    struct Case {
        const char* what;
        bool sourceIsFolder;
        const char* existingTarget;  // nullptr: free name; "file", "folder" or "full folder"
    };
    const Case cases[] = {
        {"file to free name", false, nullptr},
        {"folder to free name", true, nullptr},
        {"file onto file", false, "file"},
        {"file onto folder", false, "folder"},
        {"folder onto empty folder", true, "folder"},
        {"folder onto file", true, "file"},
        {"folder onto full folder", true, "full folder"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Numbered names give each case its own pair, because a refused rename leaves both source
        // and target in place.
        const std::string from = home.Path("from" + std::to_string(n));
        const std::string to = home.Path("to" + std::to_string(n));
        ++n;
        if (c.sourceIsFolder) {
            // Writing a file inside creates the folder as well, and inner.txt later shows where
            // the folder's contents ended up.
            home.Write(fs::path(from).filename().string() + "/inner.txt", "source");
        } else {
            home.Write(fs::path(from).filename().string(), "source");
        }
        if (c.existingTarget && std::string(c.existingTarget) == "file")
            home.Write(fs::path(to).filename(), "old");
        if (c.existingTarget && std::string(c.existingTarget) == "folder")
            fs::create_directory(to);
        if (c.existingTarget && std::string(c.existingTarget) == "full folder") {
            home.Write(fs::path(to).filename().string() + "/kept.txt", "old");
        }

        const bool renamed = platform::RenameNoReplace(from, to);
        if (!c.existingTarget) {
            EXPECT_TRUE(renamed) << c.what << ": " << platform::LastFileError();
            EXPECT_FALSE(Exists(from)) << c.what;
            EXPECT_EQ(Read(c.sourceIsFolder ? to + "/inner.txt" : to), "source") << c.what;
            // There was no old target whose contents could be compared, so the checks for refused
            // renames do not apply.
            continue;
        }
        EXPECT_FALSE(renamed) << c.what;
        EXPECT_FALSE(platform::LastFileError().empty());
        // A refusal must leave the source whole, also when the fallback does its work in several
        // steps.
        EXPECT_EQ(Read(c.sourceIsFolder ? from + "/inner.txt" : from), "source") << c.what;
        const std::string kind = c.existingTarget;
        if (kind == "file") {
            EXPECT_EQ(Read(to), "old") << c.what;
        } else if (kind == "folder") {
            // An ordinary rename would replace an empty folder with another folder without
            // complaint, so this case shows that more than plain rename is used.
            EXPECT_TRUE(fs::is_empty(to)) << c.what;
        } else {
            EXPECT_EQ(Names(to), std::vector<std::string>{"kept.txt"}) << c.what;
        }
    }
}

TEST_P(RenameNoReplaceTest, FolderIntoItselfFailsAndLeavesNoDebris) {
    const std::string folder = home.Path("album");
    home.Write("album/a.jpg", "a");
    // A folder cannot be moved below itself. The listing that follows makes sure the attempt left
    // no entry called "inside".
    EXPECT_FALSE(platform::RenameNoReplace(folder, folder + "/inside"));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"a.jpg"});
    EXPECT_FALSE(platform::RenameNoReplace(home.Path("missing"), home.Path("x")));
    EXPECT_FALSE(Exists(home.Path("x")));
}

// Bool() gives false and then true: first the kernel's no-replace rename, then the fallback.
INSTANTIATE_TEST_SUITE_P(NativeAndFallback, RenameNoReplaceTest, ::testing::Bool());

TEST(MakeFolders, MakesParentsAndReportsWhatIsInTheWay) {
    TempHome home;
    EXPECT_TRUE(platform::MakeFolders(home.Path("a/b/c")));
    EXPECT_TRUE(fs::is_directory(home.Path("a/b/c")));
    // A folder that already exists counts as success, with or without a slash at the end.
    EXPECT_TRUE(platform::MakeFolders(home.Path("a/b/c/")));
    EXPECT_TRUE(platform::MakeFolders(home.Path("a/b")));
    home.Write("file", "x");
    // Something exists at this path but it is a file, which is not success; nor can a folder be
    // made below it on the next line.
    EXPECT_FALSE(platform::MakeFolders(home.Path("file")));
    EXPECT_FALSE(platform::MakeFolders(home.Path("file/sub")));
    EXPECT_EQ(Read(home.Path("file")), "x");
    EXPECT_FALSE(platform::MakeFolders(""));
}

TEST(CopyFile, KeepsTargetUnlessReplacingAndLeavesNoTemporaryFiles) {
    TempHome home;
    const std::string from = home.Write("in/photo.jpg", "new bytes");
    const std::string to = home.Write("out/photo.jpg", "old");
    ::chmod(from.c_str(), 0640);
    // An old, round time and the mode 0640 make the source distinct, so the checks after copying
    // can tell that both were carried over and are not just those of a new file.
    const std::int64_t modification = 1'400'000'000'000'000'000;
    ASSERT_TRUE(platform::SetPathTimes(from, nullptr, &modification));

    EXPECT_FALSE(platform::CopyFile(from, to, false));
    EXPECT_EQ(Read(to), "old");
    EXPECT_TRUE(platform::CopyFile(from, to, true)) << platform::LastFileError();
    EXPECT_EQ(Read(to), "new bytes");
    // The old target was replaced, and the permissions now come from the source, not from the file
    // that was there.
    EXPECT_EQ(Mode(to), 0640u);
    platform::PathTimes times;
    ASSERT_TRUE(platform::GetPathTimes(to, &times));
    EXPECT_EQ(times.modification, modification);

    EXPECT_TRUE(platform::CopyFile(from, home.Path("out/second.jpg"), false));
    EXPECT_EQ(Read(home.Path("out/second.jpg")), "new bytes");
    // The exact listing would also show a temporary left behind by the refused copy or by either
    // successful one.
    EXPECT_EQ(Names(home.Path("out")), (std::vector<std::string>{"photo.jpg", "second.jpg"}));
    EXPECT_EQ(Read(from), "new bytes");
}

TEST(CopyFile, CopyKilledPartWayLeavesNothingBehind) {
    TempHome home;
    // 1 MiB against a limit of 64 KiB, so the copy has begun writing but is far from finished when
    // the signal arrives.
    const std::string from = home.Write("in/photo.jpg", std::string(1 << 20, 'x'));
    fs::create_directories(home.Path("out"));
    // The limit and the signal's action belong to the process, and the signal ends it, so the copy
    // runs in a child.
    const pid_t child = ::fork();
    if (child == 0) {
        // The write past the limit ends the copy with SIGXFSZ.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        platform::CopyFile(from, home.Path("out/photo.jpg"), false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the copy survived, the child would have exited with 0 and this would fail. WTERMSIG
    // means something only when a signal ended the child, hence the ASSERT.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The killed child had no chance to clean up, so the unfinished copy cannot have had a name in
    // the folder.
    EXPECT_EQ(Names(home.Path("out")), std::vector<std::string>{});
}

TEST(CopyFile, RefusesItselfFoldersAndPipes) {
    TempHome home;
    const std::string file = home.Write("photo.jpg", "bytes");
    // Source and target are one file, and replacing is allowed. Emptying the target first would
    // destroy the source, so the copy must be refused before that.
    EXPECT_FALSE(platform::CopyFile(file, file, true));
    EXPECT_EQ(Read(file), "bytes");
    fs::create_directory(home.Path("folder"));
    EXPECT_FALSE(platform::CopyFile(home.Path("folder"), home.Path("copy"), false));
    // Permission to replace covers files; a folder in the way still stops the copy.
    EXPECT_FALSE(platform::CopyFile(file, home.Path("folder"), true));
    EXPECT_TRUE(fs::is_directory(home.Path("folder")));
    // A named pipe has no writer: a blocking open would hang here.
    ASSERT_EQ(::mkfifo(home.Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(platform::CopyFile(home.Path("pipe"), home.Path("copy"), false));
    EXPECT_FALSE(platform::CopyFile(home.Path("missing"), home.Path("copy"), false));
    // The refused folder, pipe and missing source were all aimed at this one name, so a single
    // check covers them.
    EXPECT_FALSE(Exists(home.Path("copy")));
}

TEST(CopyPath, CopiesTreesMergesWhenReplacingAndNeverIntoItself) {
    TempHome home;
    home.Write("album/a.jpg", "a");
    home.Write("album/sub/b.jpg", "b");
    fs::create_symlink("a.jpg", home.Path("album/link.jpg"));
    ASSERT_TRUE(platform::CopyPath(home.Path("album"), home.Path("copy"), false))
        << platform::LastFileError();
    EXPECT_EQ(Read(home.Path("copy/a.jpg")), "a");
    EXPECT_EQ(Read(home.Path("copy/sub/b.jpg")), "b");
    EXPECT_TRUE(fs::is_symlink(home.Path("copy/link.jpg")));
    // The link is copied as a link with its text unchanged. Being relative, it now points to the
    // a.jpg inside the copy.
    EXPECT_EQ(fs::read_symlink(home.Path("copy/link.jpg")), "a.jpg");

    // Without replacing, an existing target is left as it is; with it, folders merge and files are replaced.
    home.Write("other/a.jpg", "old a");
    home.Write("other/own.jpg", "own");
    EXPECT_FALSE(platform::CopyPath(home.Path("album"), home.Path("other"), false));
    EXPECT_EQ(Read(home.Path("other/a.jpg")), "old a");
    EXPECT_TRUE(platform::CopyPath(home.Path("album"), home.Path("other"), true))
        << platform::LastFileError();
    EXPECT_EQ(Read(home.Path("other/a.jpg")), "a");
    // own.jpg exists only in the target, so it shows that the folders were merged and not swapped.
    EXPECT_EQ(Read(home.Path("other/own.jpg")), "own");
    EXPECT_EQ(Read(home.Path("other/sub/b.jpg")), "b");

    // A target below its source would keep growing while it was being copied, so it must be
    // refused before anything is made; the listing at the end checks the source for traces.
    EXPECT_FALSE(platform::CopyPath(home.Path("album"), home.Path("album/sub/again"), false));
    EXPECT_FALSE(platform::CopyPath(home.Path("album"), home.Path("album"), true));
    EXPECT_FALSE(Exists(home.Path("album/sub/again")));
    EXPECT_EQ(Names(home.Path("album")), (std::vector<std::string>{"a.jpg", "link.jpg", "sub"}));
}

TEST(MovePath, SameFileSystemNeverReplacesUnlessAskedAndMergesFolders) {
    TempHome home;
    const std::string from = home.Write("a.jpg", "new");
    const std::string to = home.Write("b.jpg", "old");
    EXPECT_FALSE(platform::MovePath(from, to, false));
    EXPECT_EQ(Read(from), "new");
    EXPECT_EQ(Read(to), "old");
    EXPECT_TRUE(platform::MovePath(from, to, true));
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(Read(to), "new");

    home.Write("src/x.jpg", "x new");
    home.Write("src/deep/y.jpg", "y");
    home.Write("dst/x.jpg", "x old");
    home.Write("dst/z.jpg", "z");
    // The target folder exists, so without replacing nothing is moved, not even deep/y.jpg, which
    // would not clash.
    EXPECT_FALSE(platform::MovePath(home.Path("src"), home.Path("dst"), false));
    EXPECT_TRUE(Exists(home.Path("src/x.jpg")));
    EXPECT_TRUE(platform::MovePath(home.Path("src"), home.Path("dst"), true)) << platform::LastFileError();
    // After a merge the emptied source folder has to go as well, not just its files.
    EXPECT_FALSE(Exists(home.Path("src")));
    EXPECT_EQ(Read(home.Path("dst/x.jpg")), "x new");
    EXPECT_EQ(Read(home.Path("dst/z.jpg")), "z");
    EXPECT_EQ(Read(home.Path("dst/deep/y.jpg")), "y");

    // A file and a folder never replace each other, and a folder never goes into itself.
    home.Write("file", "f");
    EXPECT_FALSE(platform::MovePath(home.Path("file"), home.Path("dst"), true));
    EXPECT_FALSE(platform::MovePath(home.Path("dst"), home.Path("file"), true));
    EXPECT_FALSE(platform::MovePath(home.Path("dst"), home.Path("dst/deep/dst"), true));
    EXPECT_EQ(Read(home.Path("file")), "f");
    EXPECT_EQ(Names(home.Path("dst")), (std::vector<std::string>{"deep", "x.jpg", "z.jpg"}));
}

TEST(MovePath, AcrossFileSystemsCopiesThenRemovesTheSource) {
    TempHome home;
    const std::string other = OtherDeviceFolder(home.root);
    if (other.empty())
        GTEST_SKIP() << "no second writable file system";
    // A destructor does the removal, so the scratch folder goes even when a failing ASSERT leaves
    // the test early; it lies outside the test home.
    struct Cleanup {
        std::string path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{other};

    const std::string file = home.Write("photo.jpg", "bytes");
    const std::int64_t modification = 1'300'000'000'000'000'000;
    ASSERT_TRUE(platform::SetPathTimes(file, nullptr, &modification));
    EXPECT_TRUE(platform::MovePath(file, other + "/photo.jpg", false)) << platform::LastFileError();
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(Read(other + "/photo.jpg"), "bytes");
    platform::PathTimes times;
    ASSERT_TRUE(platform::GetPathTimes(other + "/photo.jpg", &times));
    // Across devices the file is written anew and would carry the current time, so the old one has
    // to be copied explicitly.
    EXPECT_EQ(times.modification, modification);

    home.Write("album/a.jpg", "a");
    home.Write("album/sub/b.jpg", "b");
    EXPECT_TRUE(platform::MovePath(home.Path("album"), other + "/album", false)) << platform::LastFileError();
    EXPECT_FALSE(Exists(home.Path("album")));
    EXPECT_EQ(Read(other + "/album/sub/b.jpg"), "b");

    // An existing target stops a move without replace; nothing is staged or lost.
    const std::string again = home.Write("photo.jpg", "second");
    EXPECT_FALSE(platform::MovePath(again, other + "/photo.jpg", false));
    EXPECT_EQ(Read(again), "second");
    EXPECT_EQ(Read(other + "/photo.jpg"), "bytes");
    EXPECT_TRUE(platform::MovePath(again, other + "/photo.jpg", true)) << platform::LastFileError();
    EXPECT_EQ(Read(other + "/photo.jpg"), "second");
    // The exact listing shows that the refused move and the replacing one left no half-made copy
    // beside the target.
    EXPECT_EQ(Names(other), (std::vector<std::string>{"album", "photo.jpg"}));
}

namespace {

// The keys and values of a .trashinfo file.
std::map<std::string, std::string> TrashInfo(const std::string& path) {
    // The first line goes in under "header" and the others are split at their first '=', so a
    // value may contain more of them. Lines without one are skipped. Tests read entries with at(),
    // which throws when a key is missing.
    std::map<std::string, std::string> entries;
    std::istringstream lines(Read(path));
    std::string line;
    std::getline(lines, line);
    entries["header"] = line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

// Checks the form of the date, such as 2001-02-03T04:05:06, with no time zone; it does not check
// that the numbers make a real date.
const std::regex kDeletionDate(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})");

}  // namespace

TEST(MoveToTrash, HomeTrashKeepsTheFileAndWritesItsInfo) {
    TempHome home;
    // The space and the percent sign are chosen for the encoding: both must be escaped in the info
    // file but stay as they are in the trashed file's name.
    const std::string file = home.Write("My photos/beach 100%.jpg", "sand");
    ASSERT_TRUE(platform::MoveToTrash(file)) << platform::LastFileError();
    const std::string trash = home.Path(".local/share/Trash");
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(Read(trash + "/files/beach 100%.jpg"), "sand");
    const auto info = TrashInfo(trash + "/info/beach 100%.jpg.trashinfo");
    EXPECT_EQ(info.at("header"), "[Trash Info]");
    // The home's own path may contain a percent sign, which would be escaped too. Slashes stay, as
    // they separate the parts of the path.
    const std::string encodedRoot = std::regex_replace(home.root, std::regex("%"), "%25");
    EXPECT_EQ(info.at("Path"), encodedRoot + "/My%20photos/beach%20100%25.jpg");
    EXPECT_TRUE(std::regex_match(info.at("DeletionDate"), kDeletionDate)) << info.at("DeletionDate");
    EXPECT_EQ(Mode(trash) & 0777, 0700u);
}

TEST(MoveToTrash, NameClashGetsANumberAndFoldersGoWhole) {
    TempHome home;
    ASSERT_TRUE(platform::MoveToTrash(home.Write("a/pic.jpg", "first")));
    ASSERT_TRUE(platform::MoveToTrash(home.Write("b/pic.jpg", "second")));
    ASSERT_TRUE(platform::MoveToTrash(home.Write("c/pic.jpg", "third")));
    const std::string trash = home.Path(".local/share/Trash");
    EXPECT_EQ(Read(trash + "/files/pic.jpg"), "first");
    // Numbering starts at 2 and goes after the whole name, extension included. The info file
    // carries the same number, which is how each file keeps its own original path.
    EXPECT_EQ(Read(trash + "/files/pic.jpg.2"), "second");
    EXPECT_EQ(Read(trash + "/files/pic.jpg.3"), "third");
    EXPECT_EQ(TrashInfo(trash + "/info/pic.jpg.2.trashinfo").at("Path"), home.Path("b/pic.jpg"));

    // An orphan in files/ without its info file is not overwritten either.
    home.Write(".local/share/Trash/files/orphan.jpg", "orphan");
    ASSERT_TRUE(platform::MoveToTrash(home.Write("orphan.jpg", "new")));
    EXPECT_EQ(Read(trash + "/files/orphan.jpg"), "orphan");
    EXPECT_EQ(Read(trash + "/files/orphan.jpg.2"), "new");
    // The name was taken in files/ but free in info/. An info file written for it along the way
    // must not stay, or it would describe the orphan.
    EXPECT_FALSE(Exists(trash + "/info/orphan.jpg.trashinfo"));

    home.Write("album/x.jpg", "x");
    // The slash at the end must be dropped before the name is taken, or there would be no last
    // part; it is missing from the recorded Path too.
    ASSERT_TRUE(platform::MoveToTrash(home.Path("album/")));
    EXPECT_FALSE(Exists(home.Path("album")));
    EXPECT_EQ(Read(trash + "/files/album/x.jpg"), "x");
    EXPECT_EQ(TrashInfo(trash + "/info/album.trashinfo").at("Path"), home.Path("album"));
}

TEST(MoveToTrash, FailureRemovesTheInfoFileAndDeletesNothing) {
    TempHome home;
    EXPECT_FALSE(platform::MoveToTrash(home.Path("missing.jpg")));
    EXPECT_FALSE(platform::MoveToTrash(""));
    // A folder cannot go into the trash that lies inside it: the rename fails and nothing is left behind.
    const std::string data = home.Path(".local/share");
    EXPECT_FALSE(platform::MoveToTrash(data));
    EXPECT_TRUE(fs::is_directory(data));
    // The trash folders lie inside the folder being moved and were made by the attempt itself;
    // they may stay, but must be empty.
    EXPECT_TRUE(Names(data + "/Trash/info").empty());
    EXPECT_TRUE(Names(data + "/Trash/files").empty());
}

TEST(MoveToTrash, OtherFileSystemUsesItsTopFolderTrash) {
    TempHome home;
    const std::string other = OtherDeviceFolder(home.root);
    if (other.empty())
        GTEST_SKIP() << "no second writable file system";
    // The top folder is where the file system is mounted. Trash for files on it belongs there, so
    // nothing has to be copied to the home.
    const std::string top = "/dev/shm";
    const std::string uid = std::to_string(::getuid());
    const std::string shared = top + "/.Trash";
    const std::string own = top + "/.Trash-" + uid;
    // The test creates and deletes both folders, so it steps aside when either exists and does not
    // touch a trash already in use.
    if (Exists(shared) || Exists(own))
        GTEST_SKIP() << "the top folder already has a trash";
    // Declared after the check above, so the folders it deletes are ones that did not exist when
    // the test began.
    struct Cleanup {
        std::vector<std::string> paths;
        ~Cleanup() {
            for (const auto& p : paths)
                fs::remove_all(p);
        }
    } cleanup{{other, shared, own}};
    // In a top folder's trash the Path is relative to that folder: a file in
    // /dev/shm/orvenly-test-ab is recorded as orvenly-test-ab/one.jpg.
    const std::string name = fs::path(other).filename();

    // .Trash as a link is never trusted, even to a sticky folder: the user's own .Trash-uid is used instead.
    fs::create_directory(home.Path("elsewhere"));
    ::chmod(home.Path("elsewhere").c_str(), 01777);
    fs::create_directory_symlink(home.Path("elsewhere"), shared);
    const std::string first = other + "/one.jpg";
    // The stream is a temporary that closes at the end of the statement, so the byte is in the
    // file before it is moved.
    std::ofstream(first) << "1";
    ASSERT_TRUE(platform::MoveToTrash(first)) << platform::LastFileError();
    EXPECT_EQ(Read(own + "/files/one.jpg"), "1");
    EXPECT_EQ(TrashInfo(own + "/info/one.jpg.trashinfo").at("Path"), name + "/one.jpg");
    // The link leads here, so an empty folder shows that nothing was written through it.
    EXPECT_TRUE(fs::is_empty(home.Path("elsewhere")));
    // Removes the link and not the folder it points to, which frees the name for the next case.
    fs::remove(shared);

    // Nor is a .Trash without the sticky bit, where other users could swap the per-user folders.
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0777);
    const std::string plain = other + "/plain.jpg";
    std::ofstream(plain) << "p";
    ASSERT_TRUE(platform::MoveToTrash(plain)) << platform::LastFileError();
    EXPECT_EQ(Read(own + "/files/plain.jpg"), "p");
    EXPECT_TRUE(fs::is_empty(shared));
    fs::remove(shared);

    // A real, sticky .Trash holds a folder per user.
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const std::string second = other + "/two.jpg";
    std::ofstream(second) << "2";
    ASSERT_TRUE(platform::MoveToTrash(second)) << platform::LastFileError();
    EXPECT_EQ(Read(shared + "/" + uid + "/files/two.jpg"), "2");
    const auto info = TrashInfo(shared + "/" + uid + "/info/two.jpg.trashinfo");
    EXPECT_EQ(info.at("Path"), name + "/two.jpg");
    EXPECT_TRUE(std::regex_match(info.at("DeletionDate"), kDeletionDate));
    // The home trash must stay unused: had the file gone there, it would have been copied to
    // another file system.
    EXPECT_FALSE(Exists(home.Path(".local/share/Trash/files/two.jpg")));
}

TEST(FilePatterns, MatchIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.jpg", "IMG_0001.JPG", true},    {"*.jpg", "a.jpeg", false}, {"img_??.png", "IMG_01.PNG", true},
        {"img_??.png", "IMG_1.PNG", false}, {"[ab]*", "Bird", true},    {"*", ".hidden", true},
        {"*.jpg", "photo.jpg.txt", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MatchesFilePattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

TEST(LaunchDetached, RunsTheProgramWithExactArgumentsAndLeavesNoChild) {
    TempHome home;
    // One argument with spaces, quotes and a ';': a shell would split it or run a second command.
    const std::string made = home.Path("a b; touch injected 'q' \"d\"");
    ASSERT_TRUE(platform::LaunchDetached({"touch", made})) << platform::LastFileError();
    // LaunchDetached does not wait for the program to finish, so the test polls for the file, 500
    // times 10 ms or about five seconds at most.
    for (int i = 0; i < 500 && !Exists(made); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Exists(made));
    EXPECT_FALSE(Exists(home.Path("injected")));
    // The intermediate child has been reaped and the program belongs to init: this process has no children.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // With WNOHANG a child still running would give 0 and one not yet reaped its pid. Only -1 with
    // ECHILD means that there is none at all.
    EXPECT_EQ(errno, ECHILD);
}

TEST(LaunchDetached, DoesNotWaitForTheProgram) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::LaunchDetached({"sleep", "3"})) << platform::LastFileError();
    // The program sleeps for three seconds, so a return within two cannot have waited for it.
    // steady_clock keeps changes of the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(LaunchDetached, ReportsProgramsThatCannotStart) {
    TempHome home;
    EXPECT_FALSE(platform::LaunchDetached({"orvenly-no-such-program-here"}));
    EXPECT_NE(platform::LastFileError().find("orvenly-no-such-program-here"), std::string::npos);
    EXPECT_FALSE(platform::LaunchDetached({}));
    // Executable but not a program: the exec itself fails, and that failure comes back.
    const std::string junk = home.Write("junk", "\x01\x02 not a program");
    ::chmod(junk.c_str(), 0755);
    EXPECT_FALSE(platform::LaunchDetached({junk}));
    // PATH now holds just this folder, so the bare name is found there and fails in the exec, as
    // the full path did above.
    home.Set("PATH", home.root);
    EXPECT_FALSE(platform::LaunchDetached({"junk"}));
    // None of the failed starts may leave a child to be reaped either.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(LaunchDetached, TestLauncherReplacesTheRealOne) {
    std::vector<std::vector<std::string>> seen;
    // The launcher's own result is passed on: it returns false, so the call fails although the
    // program exists and starts a few lines further down.
    platform::SetProcessLauncher([&](const std::vector<std::string>& argv) {
        seen.push_back(argv);
        return false;
    });
    EXPECT_FALSE(platform::LaunchDetached({"true"}));
    // An empty function brings the real launcher back. It has to happen before the test ends,
    // because the lambda refers to the local vector seen.
    platform::SetProcessLauncher({});
    EXPECT_TRUE(platform::LaunchDetached({"true"}));
    // One entry for two calls: the second went to the real launcher.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::vector<std::string>{"true"});
}
