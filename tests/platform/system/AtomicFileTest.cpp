// Atomic saves: both kinds of temporary file, failed and killed saves, the file size limit, stale leftovers.
#include "platform/system/AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, which looks the same as an empty file.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// directory_iterator has no fixed order, so the names are sorted before they are compared. It
// lists hidden files too, which is how a leftover temporary shows up, and a leading dot sorts
// before the letters.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets a file's modification time `seconds` into the past.
void Age(const std::string& path, int seconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // utimensat takes the access time first and the modification time second, so only the second
    // goes back: 3600 makes the file an hour old.
    const timespec times[2] = {now, {now.tv_sec - seconds, 0}};
    // A failing ASSERT returns from this helper alone; the test that called it is marked as failed
    // but runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Unnamed temporary files; a file system that refuses them; unnamed files that cannot be linked (no /proc).
enum class Temporary { Unnamed, Named, Unlinkable };

// Every TEST_P below runs once for each kind of temporary, against a fresh home with a "photos"
// folder. Saves go to target, and checks list the whole folder so that a stray temporary counts as
// a failure.
class AtomicFileTest : public ::testing::TestWithParam<Temporary> {
protected:
    void SetUp() override {
        // Both switches are set for every parameter, also to false, so a run does not depend on
        // the state before it. They live outside the fixture, which is why TearDown clears them
        // again.
        platform::testing::SimulateUnnamedTemporariesUnsupported(GetParam() == Temporary::Named);
        platform::testing::SimulateUnnamedLinkRefused(GetParam() == Temporary::Unlinkable);
        folder = home.Path("photos");
        std::filesystem::create_directories(folder);
        target = folder + "/holiday.kv";
    }
    void TearDown() override {
        platform::testing::SimulateUnnamedTemporariesUnsupported(false);
        platform::testing::SimulateUnnamedLinkRefused(false);
        platform::testing::FailAtomicWritesAfter(-1);
    }
    // Unlinkable counts as unnamed: the temporary is still created without a name, and just the
    // later link to one is refused.
    bool Unnamed() const { return GetParam() != Temporary::Named; }

    // Runs `body` in a child process and returns its exit status, or -signal when a signal ended it.
    template <class Body>
    int InChild(Body body) {
        // The child works on a copy of the fixture. Leaving through _exit runs no destructors, so
        // its copy of home is not torn down while the parent still needs the folder.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(body());
        int status = 0;
        ::waitpid(child, &status, 0);
        // Exit codes are zero or more and signals are negative, so the two cannot be confused: a
        // child ended by SIGKILL gives -9.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    TempHome home;
    std::string folder;
    std::string target;
};

TEST_P(AtomicFileTest, ReplacesTheTargetKeepingItsPermissions) {
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old")) << platform::LastFileError();
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        platform::AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.IsOpen()) << platform::LastFileError();
        // tmpfs and the usual disk file systems all take O_TMPFILE.
        EXPECT_EQ(writer.IsUnnamed(), Unnamed());
        EXPECT_TRUE(writer.Write("new "));
        EXPECT_TRUE(writer.Write("bytes"));
        // Two writes have been accepted, yet the target still holds the old bytes: nothing shows
        // under its name before Commit.
        EXPECT_EQ(Read(target), "old");
        ASSERT_TRUE(writer.Commit()) << platform::LastFileError();
    }
    EXPECT_EQ(Read(target), "new bytes");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that stat also reports. The mode 0640 was set by hand on
    // the old file, so the new one must have taken it over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"holiday.kv"});

    // A new file gets the usual permissions under the umask.
    const mode_t mask = ::umask(027);
    // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The umask belongs to
    // the whole process, so it is put back before the ASSERT, which could leave the test early.
    const bool written = platform::WriteFileAtomically(folder + "/new.kv", "x");
    ::umask(mask);
    ASSERT_TRUE(written) << platform::LastFileError();
    ASSERT_EQ(::stat((folder + "/new.kv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_P(AtomicFileTest, CommitWithoutReplacingTakesOnlyAFreeName) {
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old"));
    {
        // The inner scope destroys the writer before the folder is listed, so a temporary that
        // outlived it would appear as an extra name.
        platform::AtomicFileWriter writer(target);
        writer.Write("new");
        EXPECT_FALSE(writer.Commit({.replace = false}));
        // The reason is compared with strerror's own text, so the check does not depend on how the
        // message is worded around it.
        EXPECT_NE(platform::LastFileError().find(std::strerror(EEXIST)), std::string::npos)
            << platform::LastFileError();
    }
    EXPECT_EQ(Read(target), "old");
    const std::string copy = folder + "/copy.kv";
    {
        platform::AtomicFileWriter writer(copy);
        writer.Write("new");
        // The mode is set through the descriptor because an unnamed temporary has no path. With
        // keepPermissions off, Commit must leave this 0600 as it is.
        ASSERT_EQ(::fchmod(writer.Descriptor(), 0600), 0);
        EXPECT_TRUE(writer.Commit({.replace = false, .keepPermissions = false})) << platform::LastFileError();
    }
    EXPECT_EQ(Read(copy), "new");
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"copy.kv", "holiday.kv"}));
}

TEST_P(AtomicFileTest, FailedOrAbandonedWritesLeaveTheOldFileAndNothingElse) {
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old"));
    // The simulated failure stays on until -1 turns it off, so both rounds run against it while
    // the old target is in place.
    for (const std::int64_t failAfter : {std::int64_t{0}, std::int64_t{3}}) {
        platform::testing::FailAtomicWritesAfter(failAfter);
        EXPECT_FALSE(platform::WriteFileAtomically(target, std::string(10000, 'x')));
        EXPECT_NE(platform::LastFileError().find("holiday.kv"), std::string::npos)
            << platform::LastFileError();
    }
    platform::testing::FailAtomicWritesAfter(-1);
    {
        // Leaving the scope without Commit is the abandoned save: the destructor has to discard
        // the bytes and leave no name behind.
        platform::AtomicFileWriter abandoned(target);
        abandoned.Write("never committed");
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"holiday.kv"});
    // The parent folder does not exist, and a save reports that instead of creating it.
    EXPECT_FALSE(platform::WriteFileAtomically(home.Path("no such folder/x.kv"), "x"));
}

TEST_P(AtomicFileTest, WriteBeyondTheFileSizeLimitFailsWithoutEndingTheProcess) {
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old"));
    // The limit applies to the whole process, and an ordinary user cannot raise a lowered hard
    // limit again, so it is set in a child that ends afterwards.
    const int status = InChild([&] {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with EFBIG instead, and the save can report it.
        platform::IgnoreFileSizeSignal();
        // 64 KiB against a save of 1 MiB, sixteen times as much, so the limit is reached well
        // inside the data.
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        if (platform::WriteFileAtomically(target, std::string(1 << 20, 'x')))
            return 3;
        return platform::LastFileError().find(std::strerror(EFBIG)) != std::string::npos ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << "2: no limit, 3: the save succeeded, 4: another reason, <0: killed by a signal";
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"holiday.kv"});
}

TEST_P(AtomicFileTest, SaveKilledPartWayLeavesNothingAfterTheNextSave) {
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old"));
    // The pipe fixes the moment of the kill: the child sends one byte after its Write and then
    // pauses, so SIGKILL lands between writing and committing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        platform::AtomicFileWriter writer(target);
        writer.Write(std::string(100000, 'x'));
        if (::write(ready[1], "w", 1) == 1)
            ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has written its data; killing it earlier could hit it before a
    // temporary exists.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_EQ(Read(target), "old");
    std::vector<std::string> names = Names(folder);
    if (Unnamed()) {
        // A file without a name is freed by the kernel when its last descriptor closes, and the
        // kill closes it.
        EXPECT_EQ(names, std::vector<std::string>{"holiday.kv"});
    } else {
        ASSERT_EQ(names.size(), 2u);
        // Names sorts, and the leading dot of the temporary comes before the 'h' of holiday.kv, so
        // the leftover is the first of the two.
        const std::string leftover = folder + "/" + names[0];
        EXPECT_TRUE(platform::IsAtomicTemporaryName(names[0])) << names[0];
        // A recent leftover may still be a save in progress somewhere: only an old one goes.
        ASSERT_TRUE(platform::WriteFileAtomically(target, "second"));
        EXPECT_EQ(Names(folder).size(), 2u);
        Age(leftover, 3600);
    }
    // In the Named run the leftover is now an hour old and this save clears it away; in the other
    // two there was nothing to clear.
    ASSERT_TRUE(platform::WriteFileAtomically(target, "third"));
    EXPECT_EQ(Read(target), "third");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"holiday.kv"});
}

std::string TemporaryName(const ::testing::TestParamInfo<Temporary>& info) {
    // Indexed by the enum's value, so the names must stay in the order in which Temporary declares
    // them.
    const char* const names[] = {"Unnamed", "Named", "Unlinkable"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileTest,
                         ::testing::Values(Temporary::Unnamed, Temporary::Named, Temporary::Unlinkable),
                         TemporaryName);

TEST(AtomicTemporaryNames, OnlyOurPatternIsRecognised) {
    // The accepted names have a leading dot, a target name, ".orvenly-save-" and six letters or
    // digits. Each refused one breaks part of that.
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".holiday.jpg.orvenly-save-Ab3dE9", true},
        {".x.orvenly-save-000000", true},
        {"holiday.jpg.orvenly-save-Ab3dE9", false},  // not hidden
        {".holiday.jpg.orvenly-save-Ab3d", false},   // short suffix
        {".holiday.jpg.orvenly-save-Ab3dE!", false},
        {".holiday.jpg.tmp-Ab3dE9", false},
        {".orvenly-save-Ab3dE9", false},  // no target name
        {"holiday.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::IsAtomicTemporaryName(c.name), c.ours) << c.name;
}

TEST(StaleTemporaries, OnlyOldUnheldFilesOfOursGo) {
    TempHome home;
    const std::string folder = home.Path("data");
    std::filesystem::create_directories(folder);
    // A live writer's file, however old, stays. (Made first: opening a writer cleans the folder.)
    platform::testing::SimulateUnnamedTemporariesUnsupported(true);
    // Opened while unnamed temporaries are simulated as unsupported, so the writer's file has a
    // name that the cleaning can find. The switch matters at opening, and is put back right after.
    platform::AtomicFileWriter live(folder + "/g.kv");
    platform::testing::SimulateUnnamedTemporariesUnsupported(false);
    ASSERT_TRUE(live.IsOpen());
    std::string liveName;
    // The end of the temporary's name is not known beforehand, so it is looked up by its start,
    // the dot and the target name.
    for (const std::string& name : Names(folder)) {
        if (name.starts_with(".g.kv"))
            liveName = name;
    }
    ASSERT_FALSE(liveName.empty());
    // An hour old, like the file that does get removed, so its age no longer protects it and the
    // open writer has to.
    Age(folder + "/" + liveName, 3600);

    const struct {
        const char* name;
        int age;
        bool removed;
    } cases[] = {
        {".a.kv.orvenly-save-AAAAAA", 3600, true},
        {".b.kv.orvenly-save-BBBBBB", 5, false},  // may be a save in progress
        {".c.kv.tmp-CCCCCC", 3600, false},        // not our pattern
        {"d.kv.orvenly-save-DDDDDD", 3600, false},
    };
    for (const auto& c : cases) {
        home.Write("data/" + std::string(c.name), "x");
        Age(folder + "/" + c.name, c.age);
    }
    // A folder and a link with our names are left alone.
    std::filesystem::create_directories(folder + "/.e.kv.orvenly-save-EEEEEE");
    std::filesystem::create_symlink(folder + "/.a.kv.orvenly-save-AAAAAA",
                                    folder + "/.f.kv.orvenly-save-FFFFFF");
    // Of all the entries just .a.kv is old, a regular file, of the right pattern and not in use,
    // so the count is 1.
    EXPECT_EQ(platform::RemoveStaleTemporaries(folder), 1);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(folder + "/.e.kv.orvenly-save-EEEEEE"));
    // The link's target has just been removed and exists() follows links, so it would say false
    // here; is_symlink looks at the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/.f.kv.orvenly-save-FFFFFF"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + liveName));
    // The commit needs the temporary to be there still under its name, so this also shows that
    // cleaning left a running save usable.
    EXPECT_TRUE(live.Write("still") && live.Commit());
    EXPECT_EQ(Read(folder + "/g.kv"), "still");
}

}  // namespace
