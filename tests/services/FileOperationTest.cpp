// The file-operation service on temporary folders: nothing that exists is ever replaced, names cannot lead
// out of their folder, and the trash never takes the user's own folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "services/FileOperation.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Runs CFileOperation on a small tree of files in a temporary home folder. Most refusals are
// checked twice: by the returned false, and by comparing a snapshot of the work folder from before
// the call with one from after it. The snapshot holds names, file bytes and link targets, so a
// replaced file, a stray folder or a followed link shows up as a difference. The trash and the
// protected folders are looked up inside the same temporary home.
class FileOperationTest : public ::testing::Test {
protected:
    // A small tree: two files and a folder holding one more.
    void SetUp() override {
        Write("work/a.jpg", "picture a");
        Write("work/b.jpg", "picture b");
        Write("work/sub/c.jpg", "picture c");
    }

    std::string Path(const std::string& relative) const { return home.Path(relative); }
    void Write(const std::string& relative, const std::string& bytes) const { home.Write(relative, bytes); }
    // The stream fails if the file cannot be opened, which gives "(missing)"; an empty file leaves
    // it good and gives an empty string.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return in ? bytes.str() : "(missing)";
    }

    // Every entry under work/ with the bytes of the files ("/" for a folder, "->target" for a link).
    std::map<std::string, std::string> Tree() const {
        // The map sorts by name, so two snapshots compare equal whatever order the directory is
        // listed in.
        std::map<std::string, std::string> entries;
        const fs::path root = Path("work");
        // The iterator does not descend into linked folders by default, so a link to the home
        // folder adds one entry and not a second walk through everything.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = fs::relative(entry.path(), root).string();
            // Links are tested first because is_directory follows them and would report a link to
            // a folder as the folder.
            if (entry.is_symlink())
                entries[name] = "->" + fs::read_symlink(entry.path()).string();
            else if (entry.is_directory())
                entries[name] = "/";
            else
                entries[name] = Read("work/" + name);
        }
        return entries;
    }

    TempHome home;
    CFileOperation operation;
};

TEST_F(FileOperationTest, RenameNeverReplacesAnything) {
    // An existence check that follows links reports this name as free, yet renaming onto it would
    // replace the link.
    fs::create_symlink(Path("work/nowhere"), Path("work/dangling"));
    const struct {
        const char* from;
        const char* to;
        bool ok;
    } cases[] = {
        {"work/a.jpg", "work/b.jpg", false},     // another file
        {"work/a.jpg", "work/sub", false},       // a folder
        {"work/a.jpg", "work/dangling", false},  // a link, even one that leads nowhere
        {"work/sub", "work/b.jpg", false},      {"work/missing.jpg", "work/new.jpg", false},
    };
    // One snapshot serves all the cases, as none of them may change anything.
    const auto before = Tree();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // A new object for each case, so the error text cannot be left over from the case before.
        CFileOperation refused;
        EXPECT_FALSE(refused.Rename(Path(c.from), Path(c.to)));
        EXPECT_FALSE(refused.GetErrorText().empty());
        EXPECT_EQ(Tree(), before);
    }
}

TEST_F(FileOperationTest, RenameMovesFilesAndFolders) {
    EXPECT_TRUE(operation.Rename(Path("work/a.jpg"), Path("work/sub/d.jpg")));
    // The file moved in just before travels along, which is why "picture a" ends up at
    // renamed/d.jpg.
    EXPECT_TRUE(operation.Rename(Path("work/sub"), Path("work/renamed")));
    EXPECT_TRUE(operation.Rename(Path("work/b.jpg"), Path("work/b.jpg")));  // the same name: nothing to do
    EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"b.jpg", "picture b"},
                                                          {"renamed", "/"},
                                                          {"renamed/c.jpg", "picture c"},
                                                          {"renamed/d.jpg", "picture a"}}));
    EXPECT_TRUE(operation.GetErrorText().empty());
}

TEST_F(FileOperationTest, RenameInFolderTakesOnlyPlainNames) {
    const struct {
        const char* path;
        // A std::string and not a C string, so that the name with a zero byte keeps all three
        // characters instead of being cut to "x".
        std::string name;
        const char* newPath;  // null: refused
    } cases[] = {
        {"work/a.jpg", "", nullptr},
        {"work/a.jpg", ".", nullptr},
        {"work/a.jpg", "..", nullptr},
        {"work/a.jpg", "sub/a.jpg", nullptr},
        {"work/a.jpg", "../a.jpg", nullptr},
        {"work/a.jpg", "/tmp/a.jpg", nullptr},
        {"work/a.jpg", std::string("x\0y", 3), nullptr},
        {"work/a.jpg", "b.jpg", nullptr},  // exists
        {"work/a.jpg", "A.JPG", "work/A.JPG"},
        {"work/A.JPG", "holiday 1.jpg", "work/holiday 1.jpg"},
        {"work/sub/", "pictures", "work/pictures"},  // a folder given with its trailing '/'
    };
    // The rows build on one another: a.jpg becomes A.JPG, which the next row renames again. The
    // refusals stand before these, while a.jpg still exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as '" + c.name + "'");
        const auto before = Tree();
        // A marker value, to show that a refusal leaves the caller's string alone.
        std::string newPath = "(untouched)";
        CFileOperation rename;
        const bool ok = rename.RenameInFolder(Path(c.path), c.name, &newPath);
        if (!c.newPath) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(newPath, "(untouched)");
            EXPECT_EQ(Tree(), before);
            // This is where "../a.jpg" would have landed, outside the work folder and so outside
            // the snapshot.
            EXPECT_FALSE(fs::exists(Path("a.jpg")));
            continue;
        }
        EXPECT_TRUE(ok) << rename.GetErrorText();
        EXPECT_EQ(newPath, Path(c.newPath));
        EXPECT_TRUE(fs::exists(Path(c.newPath)));
        // The old name has to be gone even where only the case of the letters changed, which takes
        // a case-sensitive file system.
        EXPECT_FALSE(fs::exists(Path(c.path)));
    }
}

TEST_F(FileOperationTest, MakeFolderInMakesOnlyNewPlainFolders) {
    const struct {
        const char* parent;
        std::string name;
        bool ok;
    } cases[] = {
        {"work", "new", true},          {"work", "new", false},  // made just now
        {"work", "a.jpg", false},                                // a file of that name
        {"work", "x/y", false},         {"work", "..", false},        {"work", "", false},
        {"work/missing", "new", false}, {"work/a.jpg", "new", false},  // no folder
    };
    // Order matters here too: the first row makes "new", and the second is refused because of it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " + '" + c.name + "'");
        const auto before = Tree();
        std::string newPath;
        CFileOperation make;
        EXPECT_EQ(make.MakeFolderIn(Path(c.parent), c.name, &newPath), c.ok) << make.GetErrorText();
        if (c.ok) {
            // The new path is the parent, a slash and the name; it is filled in only on success.
            EXPECT_EQ(newPath, Path(c.parent) + "/" + c.name);
            EXPECT_TRUE(fs::is_directory(newPath));
        } else {
            EXPECT_TRUE(newPath.empty());
            EXPECT_EQ(Tree(), before);
            EXPECT_FALSE(make.GetErrorText().empty());
        }
    }
    // The name "x/y" must not leave its first part behind as a half-made folder.
    EXPECT_FALSE(fs::exists(Path("work/x")));
}

TEST_F(FileOperationTest, CopyFileKeepsAnExistingTarget) {
    EXPECT_TRUE(operation.CopyFile(Path("work/a.jpg"), Path("work/copy.jpg")));
    EXPECT_EQ(Read("work/copy.jpg"), "picture a");
    EXPECT_EQ(Read("work/a.jpg"), "picture a");

    const auto before = Tree();
    EXPECT_FALSE(operation.CopyFile(Path("work/b.jpg"), Path("work/copy.jpg")));
    // Only files are copied; a folder as source is refused, not copied with its contents.
    EXPECT_FALSE(operation.CopyFile(Path("work/sub"), Path("work/sub2")));
    EXPECT_FALSE(operation.CopyFile(Path("work/missing"), Path("work/m2")));
    // Copying a file onto itself is refused, whereas Rename accepts the same name as nothing to
    // do.
    EXPECT_FALSE(operation.CopyFile(Path("work/a.jpg"), Path("work/a.jpg")));
    EXPECT_EQ(Tree(), before);
}

TEST_F(FileOperationTest, TransferMovesIntoAFolderWithoutReplacing) {
    // Neither "done" nor "2024" exists yet; both are made, and the file keeps its own name inside.
    EXPECT_TRUE(operation.Transfer(Path("work/a.jpg"), Path("work/done/2024")));
    EXPECT_EQ(Read("work/done/2024/a.jpg"), "picture a");
    EXPECT_FALSE(fs::exists(Path("work/a.jpg")));

    // Puts a file of the same name in the target folder, so the next transfer would have to
    // replace it.
    Write("work/sub/b.jpg", "another b");
    const auto before = Tree();
    EXPECT_FALSE(operation.Transfer(Path("work/b.jpg"), Path("work/sub")));
    EXPECT_FALSE(operation.Transfer(Path("work/sub"), Path("work/sub/inner")));  // into itself
    // This path is the home folder, which also contains the target.
    EXPECT_FALSE(operation.Transfer(Path("work/.."), Path("work/done")));
    EXPECT_EQ(Tree(), before);
}

TEST_F(FileOperationTest, TrashKeepsWhatCanBeRestored) {
    ASSERT_TRUE(operation.Trash(Path("work/a.jpg"))) << operation.GetErrorText();
    // The trailing slash must not disturb the name: the folder arrives in the trash as "sub" with
    // its contents.
    ASSERT_TRUE(operation.Trash(Path("work/sub/"))) << operation.GetErrorText();
    EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"b.jpg", "picture b"}}));
    EXPECT_EQ(Read(".local/share/Trash/files/a.jpg"), "picture a");
    EXPECT_EQ(Read(".local/share/Trash/files/sub/c.jpg"), "picture c");
    // The trash keeps a second file for each item, named after it, next to the folder with the
    // contents; restoring depends on it.
    EXPECT_TRUE(fs::exists(Path(".local/share/Trash/info/a.jpg.trashinfo")));
    EXPECT_FALSE(operation.Trash(Path("work/missing.jpg")));
}

TEST_F(FileOperationTest, UsersOwnFoldersAreNeverTrashed) {
    // Names Photos as the pictures folder, so its protection below comes from this setting and not
    // from the folder's name.
    home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    for (const char* folder : {"Photos", "Desktop", "Documents", "Photos2", "Photos/2024"})
        fs::create_directories(Path(folder));
    fs::create_directory_symlink(home.root, Path("work/link-to-home"));
    fs::create_directory_symlink(Path("Photos"), Path("work/link-to-photos"));

    // A user folder and the folders above it are protected, but not what lies inside: Photos is,
    // Photos/2024 is not. Paths are compared by whole names, so home.root with "-other" added does
    // not count as the home folder. A trailing slash or ".." does not hide a protected folder.
    const struct {
        std::string path;
        bool protectedFolder;
    } cases[] = {
        {"/", true},
        {home.root, true},
        {home.root + "/", true},
        {home.root + "/work/..", true},
        {fs::path(home.root).parent_path().string(), true},  // holds the home folder
        {Path(".local"), true},
        {Path(".local/share"), true},
        {Path(".config"), true},
        {Path("Photos"), true},
        {Path("work/link-to-photos/"), false},  // the link itself, not what it leads to
        {Path("Desktop"), true},
        {Path("Documents"), true},
        {Path("Photos2"), false},  // shares only the beginning of the pictures folder's name
        {Path("Photos/2024"), false},
        {Path("work/link-to-home"), false},
        {home.root + "-other", false},
        {Path("work"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A static question that moves nothing, so even "/" can be asked about.
        EXPECT_EQ(CFileOperation::IsProtectedFolder(c.path), c.protectedFolder);
    }
    for (const char* folder : {"Photos", "Desktop", ".config"}) {
        SCOPED_TRACE(folder);
        // The same rule has to hold in the operation itself, not only when the question is asked
        // separately.
        EXPECT_FALSE(operation.Trash(Path(folder)));
        EXPECT_TRUE(fs::is_directory(Path(folder)));
    }
    EXPECT_FALSE(operation.Trash(home.root));
    // Fatal, since the remaining checks mean nothing once the home folder is gone.
    ASSERT_TRUE(fs::is_directory(home.root));

    // A link to the home folder goes to the trash as a link; the home folder stays.
    EXPECT_TRUE(operation.Trash(Path("work/link-to-home"))) << operation.GetErrorText();
    // The entry in the trash is still a link, so what moved was the link and not a copy of its
    // target.
    EXPECT_TRUE(fs::is_symlink(Path(".local/share/Trash/files/link-to-home")));
    EXPECT_TRUE(fs::is_directory(Path("Photos")));
}

}  // namespace
