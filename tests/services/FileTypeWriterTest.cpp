// The file-type writer in a private home: what a registration writes, that IsRegistered reads it back, that
// undoing it gives back the user's files byte for byte, and that NotifyShell runs its tool with an argument
// vector.
#include "services/FileTypeWriter.h"

#include "platform/system/FileSystem.h"
#include "platform/system/ProcessRun.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The id is also the base name of the desktop entry, so "orvenly" yields orvenly.desktop, the name
// expected in the list lines below.
constexpr char kId[] = "orvenly";
constexpr char kProgram[] = "/opt/orvenly/bin/orvenly";

// Binary mode keeps every byte, which the exact comparisons after an undo depend on. A file that
// cannot be opened reads as an empty string, so a missing file shows up as a failed find rather
// than as an error of its own.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FileTypeWriterTest, RegisterWritesTheEntryAndBothListsAndIsRegisteredReadsThemBack) {
    TempHome home;
    CFileTypeWriter writer;
    // The three JPEG extensions share one type, so six registrations must leave four types. The
    // MimeType line is checked up to its line feed, so a repeated image/jpeg would fail the test.
    for (const char* ext : {"jpg", "jpeg", "jpe", "bmp", "gif", "png"})
        ASSERT_TRUE(writer.Register(ext, kProgram, kId, 1)) << ext;

    const std::string entry = ReadFile(home.Path(".local/share/applications/orvenly.desktop"));
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"/opt/orvenly/bin/orvenly\" %F\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=image/jpeg;image/bmp;image/gif;image/png;\n"), std::string::npos);

    const std::string apps = ReadFile(home.Path(".config/mimeapps.list"));
    for (const char* type : {"image/jpeg", "image/bmp", "image/gif", "image/png"}) {
        SCOPED_TRACE(type);
        EXPECT_NE(apps.find("[Default Applications]\n"), std::string::npos);
        EXPECT_NE(apps.find(std::string(type) + "=orvenly.desktop;\n"), std::string::npos);
    }
    EXPECT_NE(apps.find("[Added Associations]\n"), std::string::npos);

    // Upper-case "JPEG" checks that the lookup ignores the case of the extension. "jpe" was
    // registered as well but is not asked for here.
    for (const char* ext : {"jpg", "JPEG", "bmp", "gif", "png"})
        EXPECT_TRUE(CFileTypeWriter::IsRegistered(ext, kId)) << ext;
    // The two negatives differ in kind: tif was never registered, while png is registered but
    // belongs to another id.
    EXPECT_FALSE(CFileTypeWriter::IsRegistered("tif", kId));
    EXPECT_FALSE(CFileTypeWriter::IsRegistered("png", "someone-else"));
}

// The user's entry hides the installed one of the same id, so it must carry everything a menu shows.
TEST(FileTypeWriterTest, TheEntryHasEveryKeyOfTheInstalledOneAndAnOldEntryIsCompleted) {
    // Texts that end in a line feed must match to the end of the line, the others only as a
    // beginning. MimeType needs that freedom, because the second half adds gif to an entry that
    // already lists png.
    const char* const kKeys[] = {"Type=Application\n",
                                 "Name=Orvenly\n",
                                 "GenericName=Photo Editor\n",
                                 "Comment=Look at photos and more\n",
                                 "Icon=/opt/orvenly/icons/o.png\n",
                                 "Terminal=false\n",
                                 "Categories=Graphics;",
                                 "Exec=",
                                 "MimeType=image/png;"};
    TempHome fresh;
    CFileTypeWriter writer;
    // The line feed in the comment must come out as a space, as kKeys expects. Written as it is,
    // it would end the Comment line and make "and more" a line of its own.
    writer.SetComment("Look at photos\nand more");
    writer.SetIcon("/opt/orvenly/icons/o.png");
    ASSERT_TRUE(writer.Register("png", kProgram, kId, 4));
    const std::string made = ReadFile(CFileTypeWriter::DesktopEntryPath(kId));
    for (const char* key : kKeys)
        EXPECT_NE(made.find(key), std::string::npos) << key << " in\n" << made;

    // An entry of an earlier version with only a few keys is completed.
    TempHome old;
    const std::string path = old.Write(".local/share/applications/orvenly.desktop",
                                       "[Desktop Entry]\nType=Application\nName=Orvenly\n"
                                       "Exec=\"/opt/orvenly/bin/orvenly\" %F\nMimeType=image/png;\n");
    // The same writer goes on with the comment and icon set above, so those keys can be filled in
    // although the old entry has neither.
    ASSERT_TRUE(writer.Register("gif", kProgram, kId, 3));
    const std::string completed = ReadFile(path);
    for (const char* key : kKeys)
        EXPECT_NE(completed.find(key), std::string::npos) << key << " in\n" << completed;
}

TEST(FileTypeWriterTest, UndoGivesBackTheUsersFilesExactly) {
    TempHome home;
    // The text holds what a careless rewrite could lose: a comment, blank lines, a type the
    // program never touches, a second program on one line and a group for removed associations.
    const std::string userApps =
        "# my associations\n"
        "[Default Applications]\n"
        "image/png=viewer.desktop;\n"
        "text/plain=editor.desktop;\n"
        "\n"
        "[Added Associations]\n"
        "image/png=viewer.desktop;painter.desktop;\n"
        "\n"
        "[Removed Associations]\n"
        "image/gif=old.desktop;\n";
    const std::string appsPath = home.Write(".config/mimeapps.list", userApps);

    CFileTypeWriter writer;
    for (const char* ext : {"jpg", "jpeg", "jpe", "bmp", "gif", "png"})
        ASSERT_TRUE(writer.Register(ext, kProgram, kId, 1));
    const std::string registered = ReadFile(appsPath);
    // The program goes in front of the user's viewer and does not replace it. With the line feed
    // straight after viewer.desktop; the user's line from the added group cannot match, since
    // painter.desktop follows there.
    EXPECT_NE(registered.find("image/png=orvenly.desktop;viewer.desktop;\n"), std::string::npos);
    EXPECT_NE(registered.find("text/plain=editor.desktop;\n"), std::string::npos);
    EXPECT_TRUE(CFileTypeWriter::IsRegistered("png", kId));

    // Undoing jpg alone must also settle jpeg and jpe, because all three stand for image/jpeg. A
    // leftover JPEG line would break the byte comparison that follows.
    for (const char* ext : {"jpg", "bmp", "gif", "png"})
        ASSERT_TRUE(writer.Unregister(ext, kId));
    EXPECT_EQ(ReadFile(appsPath), userApps);
    // Once its last type is undone the desktop entry must go too, not stay behind with an empty
    // type list.
    EXPECT_FALSE(platform::PathExists(CFileTypeWriter::DesktopEntryPath(kId)));
    EXPECT_FALSE(CFileTypeWriter::IsRegistered("png", kId));
}

TEST(FileTypeWriterTest, UndoKeepsAnEntryTheUserHadListedAndRemovesAFileItMade) {
    TempHome home;
    // The user had added the program for PNG before; that line is theirs and must survive the undo.
    const std::string userApps = "[Added Associations]\nimage/png=orvenly.desktop;\n";
    // The file starts without a default group, so the undo has to take out the group that the
    // registration added as well as its line.
    const std::string appsPath = home.Write(".config/mimeapps.list", userApps);
    CFileTypeWriter writer;
    ASSERT_TRUE(writer.Register("png", kProgram, kId, 4));
    ASSERT_TRUE(writer.Unregister("png", kId));
    EXPECT_EQ(ReadFile(appsPath), userApps);

    // With no mimeapps.list at the start, the undo leaves none.
    TempHome fresh;
    // A new writer makes sure that nothing remembered from the first half can influence this undo.
    CFileTypeWriter second;
    ASSERT_TRUE(second.Register("gif", kProgram, kId, 3));
    // Without this check the last expectation would also pass if Register had never made the file.
    ASSERT_TRUE(platform::PathExists(CFileTypeWriter::MimeAppsPath()));
    ASSERT_TRUE(second.Unregister("gif", kId));
    EXPECT_FALSE(platform::PathExists(CFileTypeWriter::MimeAppsPath()));
}

TEST(FileTypeWriterTest, PartialUndoLeavesTheOtherTypesRegistered) {
    TempHome home;
    CFileTypeWriter writer;
    ASSERT_TRUE(writer.Register("gif", kProgram, kId, 3));
    ASSERT_TRUE(writer.Register("png", kProgram, kId, 4));
    ASSERT_TRUE(writer.Unregister("gif", kId));
    EXPECT_FALSE(CFileTypeWriter::IsRegistered("gif", kId));
    EXPECT_TRUE(CFileTypeWriter::IsRegistered("png", kId));
    const std::string entry = ReadFile(CFileTypeWriter::DesktopEntryPath(kId));
    // The undo has to shorten the entry's own type list as well as mimeapps.list. The match runs
    // from "MimeType=" to the line feed, so a gif left on either side of png fails.
    EXPECT_NE(entry.find("MimeType=image/png;\n"), std::string::npos);
}

TEST(FileTypeWriterTest, RefusesWhatCouldBreakTheFilesOrRunSomethingElse) {
    TempHome home;
    CFileTypeWriter writer;
    // Each case spoils one field of a registration that would otherwise be accepted, so a refusal
    // can be put down to that field.
    struct Case {
        const char* extension;
        const char* program;
        const char* id;
    };
    const Case cases[] = {
        {"exe", kProgram, kId},                  // no picture type
        {"png", "orvenly", kId},                 // not an absolute path
        {"png", "/opt/a\nExec=/bin/evil", kId},  // a line break would add a key
        {"png", kProgram, "../../evil"},         // the id names a file elsewhere
        {"png", kProgram, ""},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(writer.Register(c.extension, c.program, c.id, 1)) << c.program << " " << c.id;
    // The arguments must be checked before anything is written. All cases share one home, so a
    // list file left by any of them would be found here.
    EXPECT_FALSE(platform::PathExists(CFileTypeWriter::MimeAppsPath()));
}

TEST(FileTypeWriterTest, ExecQuotesAPathWithSpacesAndSpecialCharacters) {
    TempHome home;
    CFileTypeWriter writer;
    // The path combines a space, a dollar sign, double quotes and a percent sign, so the quoting
    // rules are tested together and not one by one.
    ASSERT_TRUE(writer.Register("png", "/home/a b/$x \"q\"/100%/orvenly", kId, 4));
    // The C++ literal doubles backslashes once more: four in the source are two in the file. So $x
    // is stored with two backslashes before it, and 100% becomes 100%% because a single percent
    // sign starts a field code such as the %F after the closing quote.
    const std::string entry = ReadFile(CFileTypeWriter::DesktopEntryPath(kId));
    // Inside the quotes: \$ and \" (each backslash doubled as a string value), and %% for a percent sign.
    EXPECT_NE(entry.find("Exec=\"/home/a b/\\\\$x \\\\\"q\\\\\"/100%%/orvenly\" %F\n"), std::string::npos)
        << entry;
}

TEST(FileTypeWriterTest, NotifyShellRunsTheToolOnTheApplicationsFolder) {
    TempHome home;
    std::vector<std::string> seen;
    // The runner only records the arguments and reports a clean exit, so no process is started. It
    // holds a reference to seen and therefore must not stay installed after this test.
    platform::SetProcessRunner([&](const std::vector<std::string>& argv, int) {
        seen = argv;
        platform::ProcessResult result;
        result.started = result.finished = true;
        result.exitCode = 0;
        return result;
    });
    CFileTypeWriter writer;
    EXPECT_TRUE(writer.NotifyShell());
    // The runner is global, so it is reset before the checks; otherwise a later test would call a
    // lambda whose captured vector is gone.
    platform::SetProcessRunner(nullptr);
    // Tool name and folder are separate elements, so a folder with blanks needs no quoting.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"update-desktop-database", home.Path(".local/share/applications")}));

    // A missing tool is no error for the caller beyond the result.
    platform::SetProcessRunner(
        [](const std::vector<std::string>&, int) { return platform::ProcessResult{}; });
    // A default-made ProcessResult reports no successful run, and NotifyShell must turn that into
    // false.
    EXPECT_FALSE(writer.NotifyShell());
    platform::SetProcessRunner(nullptr);
}

}  // namespace
