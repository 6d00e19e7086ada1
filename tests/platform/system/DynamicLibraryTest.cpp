// Tests of loading shared libraries from the program folder: a small library copied beside a fake program.
#include "platform/system/DynamicLibrary.h"

#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using AnswerFunction = int (*)(int);

// Each test gets a program folder in a temporary home with one real library in it, and the
// executable path is pointed at a file name in that folder. LoadLibrary looks beside that path, so
// no real installation is involved. The program file itself is not created; its folder is what
// counts.
class DynamicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = home.Path("program");
        fs::create_directories(folder);
        Install(ORVENLY_TEST_LIBRARY, folder + "/libpartner.so");
        platform::testing::SetExecutablePath(folder + "/qovrela");
    }
    void TearDown() override { platform::testing::SetExecutablePath(""); }

    // Creates missing parent folders and replaces an earlier copy. The mode is set outright
    // because the copy takes over that of the source, and a group-writable one would be refused by
    // the loader.
    static void Install(const std::string& from, const std::string& to) {
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        ::chmod(to.c_str(), 0755);
    }

    TempHome home;
    std::string folder;
};

TEST_F(DynamicLibraryTest, LoadsByNameAndFindsFunctions) {
    HMODULE module = LoadLibrary("libpartner.so");
    ASSERT_NE(module, nullptr) << platform::LastLibraryError();
    const auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "OrvenlyTestAnswer"));
    ASSERT_NE(answer, nullptr);
    // The library's function is really called: 41 is 2 * 20 + 1, and the 3 for an argument of 1 in
    // the next test fits the same rule.
    EXPECT_EQ(answer(20), 41);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);

    EXPECT_EQ(GetProcAddress(nullptr, "OrvenlyTestAnswer"), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST_F(DynamicLibraryTest, LoadedTwiceFreedTwice) {
    HMODULE first = LoadLibrary("libpartner.so");
    HMODULE second = LoadLibrary("libpartner.so");
    ASSERT_NE(first, nullptr);
    // Loading the same file again gives the same handle and counts the load, so each load needs
    // its own FreeLibrary.
    EXPECT_EQ(first, second);
    EXPECT_EQ(FreeLibrary(first), TRUE);
    const auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(second, "OrvenlyTestAnswer"));
    ASSERT_NE(answer, nullptr) << "still loaded by the second load";
    EXPECT_EQ(answer(1), 3);
    EXPECT_EQ(FreeLibrary(second), TRUE);
}

TEST_F(DynamicLibraryTest, EachLoadGetsItsOwnLibrary) {
    Install(ORVENLY_TEST_LIBRARY_SECOND, folder + "/libsecond.so");
    // Rounds 0 and 2 free the first library first and round 1 the second, so each round loads
    // again after a different order of frees.
    for (int round = 0; round < 3; ++round) {
        HMODULE first = LoadLibrary("libpartner.so");
        HMODULE second = LoadLibrary("libsecond.so");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_NE(GetProcAddress(first, "OrvenlyTestAnswer"), nullptr);
        // A lookup stays within its handle: the second library is loaded too and exports this
        // name, but the first must not answer for it.
        EXPECT_EQ(GetProcAddress(first, "OrvenlyTestOther"), nullptr);
        const auto other = reinterpret_cast<AnswerFunction>(GetProcAddress(second, "OrvenlyTestOther"));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other(10), 9);
        // Freed in both orders, so a freed library's place is taken by the other one.
        EXPECT_EQ(FreeLibrary(round % 2 ? second : first), TRUE);
        EXPECT_EQ(FreeLibrary(round % 2 ? first : second), TRUE);
    }
}

TEST_F(DynamicLibraryTest, NamesThatAreNotPlainFilesInTheFolderAreRefused) {
    // Real libraries are put where the refused names point, so those null results come from the
    // name itself and not from a missing file.
    Install(ORVENLY_TEST_LIBRARY, home.Path("elsewhere/libother.so"));
    Install(ORVENLY_TEST_LIBRARY, folder + "/sub/libpartner.so");
    const std::string names[] = {
        "",
        ".",
        "..",
        "../elsewhere/libother.so",
        "sub/libpartner.so",
        folder + "/libpartner.so",
        "..\\elsewhere\\libother.so",
        "libother.so",  // only outside the program folder
        "sub",          // a folder
    };
    for (const std::string& name : names) {
        EXPECT_EQ(LoadLibrary(name.c_str()), nullptr) << name;
        EXPECT_FALSE(platform::LastLibraryError().empty()) << name;
    }
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(platform::LoadLibraryFromFolder("program", "libpartner.so"), nullptr) << "a relative folder";
    // The file that LoadLibrary refused loads when its absolute folder is given, so the refusals
    // above concern the name and not the file.
    EXPECT_NE(platform::LoadLibraryFromFolder(home.Path("elsewhere"), "libother.so"), nullptr)
        << platform::LastLibraryError();
}

TEST_F(DynamicLibraryTest, FilesOthersCouldHaveChangedAreRefused) {
    const std::string path = folder + "/libpartner.so";
    // The write bits for group (020) and others (002) decide: 0775 has the first, 0757 the second
    // and 0777 both. 0644 loads, so the execute bit is not needed.
    const struct {
        mode_t mode;
        bool loads;
    } cases[] = {{0755, true}, {0775, false}, {0757, false}, {0777, false}, {0700, true}, {0644, true}};
    for (const auto& c : cases) {
        ::chmod(path.c_str(), c.mode);
        HMODULE module = LoadLibrary("libpartner.so");
        EXPECT_EQ(module != nullptr, c.loads) << std::oct << c.mode << ": " << platform::LastLibraryError();
        if (!c.loads) {
            EXPECT_NE(platform::LastLibraryError().find("writable by group or others"), std::string::npos);
        }
        // Freed so that the next mode is tested on a new load and not on a library that is still
        // in memory.
        if (module)
            FreeLibrary(module);
    }
}

TEST_F(DynamicLibraryTest, FilesOfAnotherUserAreRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const std::string path = folder + "/libpartner.so";
    // The mode stays at 0755, which loads in the test above, so the owner is the only thing left
    // to refuse.
    ASSERT_EQ(::chown(path.c_str(), 54321, 54321), 0);
    EXPECT_EQ(LoadLibrary("libpartner.so"), nullptr);
    EXPECT_NE(platform::LastLibraryError().find("another user"), std::string::npos);
}

}  // namespace
