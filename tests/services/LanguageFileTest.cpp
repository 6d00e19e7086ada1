// The language-file loader: override order, unreadable files, comments and line ends, verbatim texts, limits.
#include "services/LanguageFile.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using Texts = std::map<std::string, std::string>;

// Checks how LoadLanguageFile merges the keys and texts of a file into a map that the caller owns,
// using real files written below a temporary home. The tests write their input through home, load
// it with an entry limit and then compare the whole map or the entries that matter. The executable
// path is state of the whole process, so the fixture clears it after each test; the bare-name
// lookup depends on it.
class LanguageFileTest : public ::testing::Test {
protected:
    void TearDown() override { platform::testing::SetExecutablePath(""); }
    TempHome home;
};

TEST_F(LanguageFileTest, LaterFileReplacesSameKeysAndKeepsTheOthers) {
    const std::string base = home.Write("base.lng", "Ok=OK\nCancel=Cancel\nTitle=Photo program\n");
    const std::string german = home.Write("de.lng", "Ok=Gut\nTitle=Fotoprogramm\nOnlyHere=Nur hier\n");
    Texts texts;
    ASSERT_TRUE(LoadLanguageFile(base, texts, 4000));
    // The same map goes through both calls, so the order of loading decides: Ok changes from OK to
    // Gut, while Cancel, which de.lng lacks, stays.
    ASSERT_TRUE(LoadLanguageFile(german, texts, 4000));
    EXPECT_EQ(
        texts,
        (Texts{{"Ok", "Gut"}, {"Cancel", "Cancel"}, {"Title", "Fotoprogramm"}, {"OnlyHere", "Nur hier"}}));
}

TEST_F(LanguageFileTest, UnreadableFileLeavesTheTextsAndFails) {
    std::filesystem::create_directories(home.Path("a folder"));
    const Texts before = {{"Ok", "OK"}};
    // Three ways to fail: no such file, a folder in place of a file, and an empty path. The map is
    // copied afresh for each, so a change made by one cannot hide in the next.
    for (const std::string& path : {home.Path("missing.lng"), home.Path("a folder"), std::string()}) {
        Texts texts = before;
        EXPECT_FALSE(LoadLanguageFile(path, texts, 4000)) << path;
        EXPECT_EQ(texts, before);
    }
}

TEST_F(LanguageFileTest, CommentsByteOrderMarkLineEndsAndMalformedLines) {
    // The byte order mark stands in a literal of its own because a hex escape takes in every hex
    // digit that follows: the F of First would otherwise become part of \xBF.
    const std::string path = home.Write("x.lng",
                                        "\xEF\xBB\xBF"
                                        "First=Erste\r\n"
                                        "# Comment=not a text\r\n"
                                        "  # Indented=not a text\n"
                                        "\r\n"
                                        "no equals sign\r\n"
                                        "=empty key\n"
                                        " \t=blank key\n"
                                        "  Spaced\t = kept as it stands \r\n"
                                        "Equals=a=b\n"
                                        "Empty=\n"
                                        "Last=no line end");
    Texts texts;
    ASSERT_TRUE(LoadLanguageFile(path, texts, 4000));
    // Blanks around a key go, but those around its text stay; only the line end is cut off. The
    // first equals sign divides the line, so a=b survives as a text.
    EXPECT_EQ(texts, (Texts{{"First", "Erste"},
                            {"Spaced", " kept as it stands "},
                            {"Equals", "a=b"},
                            {"Empty", ""},
                            {"Last", "no line end"}}));
}

TEST_F(LanguageFileTest, EscapesAreKeptVerbatim) {
    const std::string path = home.Write("x.lng", "Two=Line one\\nLine two\\tTabbed \\\\ \\\"quoted\\\"\n");
    Texts texts;
    ASSERT_TRUE(LoadLanguageFile(path, texts, 4000));
    // The doubled backslashes are C++ spelling: the file holds a backslash followed by n, and the
    // loader must not turn that into a line break.
    EXPECT_EQ(texts["Two"], "Line one\\nLine two\\tTabbed \\\\ \\\"quoted\\\"");
}

TEST_F(LanguageFileTest, EntryLimitCountsTheFileSoundEntries) {
    std::string bytes;
    // A malformed line precedes each key. If the limit of 4000 counted lines, loading would end at
    // Key1999 instead of Key3999.
    for (int i = 0; i < 4100; ++i)
        bytes += "broken line\nKey" + std::to_string(i) + "=Text\n";
    const std::string path = home.Write("big.lng", bytes);
    Texts texts = {{"Earlier", "kept"}};
    ASSERT_TRUE(LoadLanguageFile(path, texts, 4000));
    // 4000 entries from the file plus Earlier, which was there before and does not use up the
    // limit.
    EXPECT_EQ(texts.size(), 4001u);
    EXPECT_TRUE(texts.count("Key3999"));
    EXPECT_FALSE(texts.count("Key4000"));

    Texts none;
    // A limit of zero still counts as success, since the file could be read.
    ASSERT_TRUE(LoadLanguageFile(path, none, 0));
    EXPECT_TRUE(none.empty());
}

TEST_F(LanguageFileTest, BareNamesAreLookedUpInTheLangFolderBesideTheProgram) {
    platform::testing::SetExecutablePath(home.Path("program/orvenly"));
    EXPECT_EQ(GetLanguageFolder(), home.Path("program/lang"));
    home.Write("program/lang/base.lng", "Ok=From the lang folder\n");
    home.Write("base.lng", "Ok=From the current folder\n");
    // The current folder now holds a base.lng too, so a lookup there would give the wrong text and
    // be noticed.
    std::filesystem::current_path(home.root);

    Texts texts;
    ASSERT_TRUE(LoadLanguageFile("base.lng", texts, 4000));
    EXPECT_EQ(texts["Ok"], "From the lang folder");
    EXPECT_FALSE(LoadLanguageFile("missing.lng", texts, 4000));
}

}  // namespace
