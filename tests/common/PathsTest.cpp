// Path texts and the program's folders.
#include "common/Paths.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/Files.h"
#include "platform/system/FileSystem.h"
#include "services/ControlTextTable.h"
#include "tests/support/TempHome.h"

// Checks how paths are joined, split, compared and shown, mostly as pure text functions driven by
// tables of cases. The tests that need real folders make a temporary home and write a
// user-dirs.dirs file into it, from which the special folders and the display path are worked out.
// Two settings are shared and outlast a test, the executable path and the control texts, so the
// tests that change them reset them at the end. The last test covers the conversion between UTF-8
// and UTF-16, including broken input.
TEST(Paths, JoinAddsExactlyOneSlash) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"", "a.jpg", "a.jpg"},
        {"/photos", "", "/photos"},
        {"/photos", "a.jpg", "/photos/a.jpg"},
        {"/photos/", "a.jpg", "/photos/a.jpg"},
        {"/photos/", "/a.jpg", "/photos/a.jpg"},
        {"/photos", "/a.jpg", "/photos/a.jpg"},
        {"/", "a.jpg", "/a.jpg"},
        {"rel", "sub/a.jpg", "rel/sub/a.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    EXPECT_EQ(JoinPathW(u"/Fotos/", u"Straße.jpg"), u"/Fotos/Straße.jpg");
}

TEST(Paths, SplitIntoFolderNameTitleAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* title;
        const char* extWithDot;
    };
    // The extension begins at the last dot, so archive.tar.gz splits into "archive.tar" and ".gz".
    // A dot at the start of the name does not count: .profile has no extension, while .cache.old
    // has ".old".
    const Case cases[] = {
        {"/a/b/photo.jpg", "/a/b/", "photo.jpg", "photo", ".jpg"},
        {"photo.jpg", "", "photo.jpg", "photo", ".jpg"},
        {"/a/archive.tar.gz", "/a/", "archive.tar.gz", "archive.tar", ".gz"},
        {"/a/README", "/a/", "README", "README", ""},
        {"/a.d/README", "/a.d/", "README", "README", ""},
        {"/home/u/.profile", "/home/u/", ".profile", ".profile", ""},
        {"/home/u/.cache.old", "/home/u/", ".cache.old", ".cache", ".old"},
        {"/a/name.", "/a/", "name.", "name", "."},
        {"/a/..", "/a/", "..", "..", ""},
        {"/a/folder/", "/a/folder/", "", "", ""},
        {"/", "/", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileTitlePart(c.path), c.title) << c.path;
        EXPECT_EQ(GetFileExtWithDot(c.path), c.extWithDot) << c.path;
        // GetFileExt leaves out the dot, so it gives the same empty text for "name." and for
        // README; GetFileExtWithDot can tell them apart.
        const std::string ext = c.extWithDot[0] ? std::string(c.extWithDot + 1) : std::string();
        EXPECT_EQ(GetFileExt(c.path), ext) << c.path;
    }
}

TEST(Paths, ExtensionsIgnoreCaseNamesDoNot) {
    EXPECT_TRUE(HasExtension("/a/IMG.JPG", "jpg"));
    EXPECT_TRUE(HasExtension("/a/img.jpg", "JpG"));
    EXPECT_FALSE(HasExtension("/a/img.jpeg", "jpg"));
    // The whole name is ".jpg", a hidden file without an extension.
    EXPECT_FALSE(HasExtension("/a/.jpg", "jpg"));
    EXPECT_TRUE(HasExtension("/a/README", ""));

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // One trailing slash is ignored on either side but not two, and the root is not shortened to
    // an empty path. Case matters, as it does for names on Linux.
    const Case cases[] = {
        {"/a/b", "/a/b", true},
        {"/a/b/", "/a/b", true},
        {"/a/b", "/a/b/", true},
        {"/a/B", "/a/b", false},
        {"/a/b.jpg", "/a/b.JPG", false},
        {"/a/b//", "/a/b", false},
        {"/", "", false},
        {"", "", true},
        {"/a/bc", "/a/b", false},
    };
    for (const auto& c : cases) {
        // Both functions have to give the same answer for each pair.
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(PathEquals(c.a, c.b), c.same) << c.a << " vs " << c.b;
    }
}

TEST(Paths, InFolderNeedsAWholeComponent) {
    struct Case {
        const char* folder;
        const char* path;
        bool inside;
    };
    // A folder counts as being inside itself. "/a/photos2" begins with the same letters as
    // "/a/photos", but the next character is not a slash, so it is outside.
    const Case cases[] = {
        {"/a/photos", "/a/photos/x.jpg", true},
        {"/a/photos/", "/a/photos/x.jpg", true},
        {"/a/photos", "/a/photos/sub/x.jpg", true},
        {"/a/photos", "/a/photos", true},
        {"/a/photos", "/a/photos/", true},
        {"/a/photos/", "/a/photos", true},
        {"/a/photos", "/a/photos2", false},
        {"/a/photos", "/a/photos2/x.jpg", false},
        {"/a/photos", "/a/Photos/x.jpg", false},
        {"/a/photos", "/a", false},
        {"/", "/anything", true},
        {"", "/a", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInFolder(c.folder, c.path), c.inside) << c.folder << " | " << c.path;
}

TEST(Paths, FolderExistsKeepsTheRootAndDropsOneTrailingSlash) {
    TempHome home;
    std::filesystem::create_directories(home.Path("pics"));
    home.Write("file.jpg", "x");
    struct Case {
        std::string path;
        bool exists;
    };
    // A file with a slash behind it is still no folder: dropping the slash leaves file.jpg.
    const Case cases[] = {
        {"/", true},
        {home.Path("pics"), true},
        {home.Path("pics/"), true},
        {home.Path("pics//"), true},  // "pics/" after dropping one: still the folder
        {home.Path("file.jpg"), false},
        {home.Path("file.jpg/"), false},
        {home.Path("missing"), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderExists(c.path), c.exists) << c.path;
}

TEST(Paths, ValidFileNames) {
    struct Case {
        // A std::string rather than a char pointer, because the case with a null character inside
        // needs its length of 5; a pointer would end at "nul".
        std::string name;
        bool valid;
    };
    // Refused are the slash, control characters, the empty name and the two folder names "." and
    // "..". Colon, star and question mark are allowed, and "..." is an ordinary name.
    const Case cases[] = {
        {"photo.jpg", true},
        {"Ünïcødé 写真.jpg", true},
        {"a:b*c?.jpg", true},
        {".hidden", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/", false},
        {"tab\there", false},
        {"new\nline", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
    // The list names the slash alone, so a name without any of these characters can still be
    // refused, for example for a tab.
    EXPECT_EQ(GetInvalidFileNameChars(), "/");
}

TEST(Paths, ProgramAndSpecialFolders) {
    TempHome home;
    // One folder lies outside the home to show that a path is taken as it is written, while $HOME
    // is replaced by the temporary home.
    home.Write(".config/user-dirs.dirs",
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_PICTURES_DIR=\"/media/fotos\"\n");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOP), home.Path("Schreibtisch"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home.Path("Dokumente"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), "/media/fotos");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), home.Path(".local/share"));
    // A folder number that is not known gives an empty path, which callers have to check for.
    EXPECT_EQ(GetSpecialFolderPath(1), "");
    EXPECT_EQ(GetAppDataFolder(), home.Path(".local/share/Orvenly"));
    // A relative XDG_DATA_HOME is ignored, and the default below the home is used again.
    home.Set("XDG_DATA_HOME", "not/absolute");
    EXPECT_EQ(GetAppDataFolder(), home.Path(".local/share/Orvenly"));

    platform::testing::SetExecutablePath("/opt/orvenly/bin/orvenly");
    EXPECT_EQ(GetModulePath(), "/opt/orvenly/bin/orvenly");
    EXPECT_EQ(GetModuleFolder(), "/opt/orvenly/bin");
    EXPECT_EQ(GetModuleFolderW(), u"/opt/orvenly/bin");
    // Takes the fixed path back, so the lines below see the program that is really running, and no
    // later test inherits /opt/orvenly.
    platform::testing::SetExecutablePath("");
    EXPECT_TRUE(FileExists(GetModulePath()));
    EXPECT_TRUE(FolderExists(GetModuleFolder()));
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_TRUE(IsVistaOrLater());
    EXPECT_GE(GetProcessorCount(), 1);
}

TEST(Paths, DisplayPathReplacesOnlyALeadingDocumentsOrDesktopFolder) {
    TempHome home;
    home.Write(".config/user-dirs.dirs",
               "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetText("Path.Documents", "");
    texts->SetText("Path.Desktop", "");
    struct Case {
        std::string path;
        std::string shown;
    };
    // The folder's path is replaced by its name and the rest is kept. Docs2 shows that the match
    // ends at a whole component, and the /mnt path that it has to start at the beginning.
    const Case cases[] = {
        {home.Path("Docs/trip/a.jpg"), "Documents/trip/a.jpg"},
        {home.Path("Docs"), "Documents"},
        {home.Path("Desk/a.jpg"), "Desktop/a.jpg"},
        {home.Path("Docs2/a.jpg"), home.Path("Docs2/a.jpg")},
        {home.Path("other/Docs/a.jpg"), home.Path("other/Docs/a.jpg")},
        {"/mnt" + home.Path("Docs/a.jpg"), "/mnt" + home.Path("Docs/a.jpg")},
        {home.Path("Pictures/a.jpg"), home.Path("Pictures/a.jpg")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDisplayPath(c.path), c.shown) << c.path;
    // Showing a path also puts the default name into the table, where it can then be found and
    // translated.
    EXPECT_EQ(texts->FindText("Path.Documents"), "Documents");

    // A translated text is kept, not reset to the default.
    texts->SetText("Path.Documents", "Dokumente");
    EXPECT_EQ(GetDisplayPath(home.Path("Docs/a.jpg")), "Dokumente/a.jpg");
    EXPECT_EQ(texts->FindText("Path.Documents"), "Dokumente");

    // A user folder switched off (set to the home folder itself) would otherwise rename every path in the
    // home.
    home.Write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(GetDisplayPath(home.Path("x/a.jpg")), home.Path("x/a.jpg"));
    // Leaves no German name behind in the shared table.
    texts->SetText("Path.Documents", "");
}

TEST(Paths, Utf16RoundTrip) {
    const std::string texts[] = {"", "plain", "Größe", "写真", "emoji \xF0\x9F\x93\xB7 end"};
    for (const auto& text : texts)
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // The camera sign is U+1F4F7, beyond 16 bits, so it takes two units: 0xF4F7 is left after
    // subtracting 0x10000, and its upper and lower ten bits give 0xD83D and 0xDCF7.
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x93\xB7"), (std::u16string{0xD83D, 0xDCF7}));
    // Broken input becomes replacement characters instead of being dropped or read past its end.
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), (std::u16string{u'a', 0xFFFD}));
    // 0xE2 0x82 lacks its third byte. The two bytes together become one replacement character, and
    // the x that cut them short is kept.
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82x"), (std::u16string{0xFFFD, u'x'}));
    // An overlong spelling of the slash. It must not be decoded to "/", or a slash could slip into
    // a name unseen; each byte becomes a replacement character.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));
    // A first surrogate without its second half becomes U+FFFD, which is EF BF BD in UTF-8, and
    // the x after it is kept.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}
