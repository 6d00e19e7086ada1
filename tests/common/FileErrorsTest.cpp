// The causes of failed file operations in the user's words.
#include "common/FileErrors.h"

#include "services/ControlTextTable.h"
#include "services/FileOperation.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Checks the sentence FileErrorText builds from an errno value and a file name, and the message
// FileFailureMessage builds from a failed CFileOperation. The first test walks a table of error
// numbers, the second swaps one text in the shared CControlTextTable, and the third provokes real
// rename failures in a temporary home. The table is shared between the tests, so one that changes
// a text has to put it back.
TEST(FileErrors, EachErrorNumberGivesItsCauseNamingTheFile) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {EEXIST, "b.jpg already exists."},
        {ENOTEMPTY, "b.jpg already exists."},
        {ENOENT, "b.jpg was not found."},
        {ENOTDIR, "b.jpg cannot be reached because a file stands where its folder should be."},
        {EACCES, "You do not have permission to change b.jpg."},
        {EPERM, "You do not have permission to change b.jpg."},
        {ENOSPC, "The disk is full, so b.jpg could not be written."},
        {EDQUOT, "The disk is full, so b.jpg could not be written."},
        {EROFS, "b.jpg is on a disk that can only be read."},
        {EINVAL, "b.jpg is not a name a file or folder can have."},
        {ENAMETOOLONG, "The name b.jpg is too long."},
        {EBUSY, "b.jpg is in use by another program."},
        {EIO, "Something went wrong with b.jpg."},
        {0, "Something went wrong with b.jpg."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorText(c.error, "b.jpg"), c.text) << c.error;
}

TEST(FileErrors, TheLanguageFileTextsAreUsed) {
    // The text is a pattern: %s takes the file name, so "b.jpg" gives "b.jpg existiert bereits."
    CControlTextTable::GetInstance(true)->SetText("FileError.Exists", "%s existiert bereits.");
    EXPECT_EQ(FileErrorText(EEXIST, "b.jpg"), "b.jpg existiert bereits.");
    // Without this the next test would get the German sentence for its existing target.
    CControlTextTable::GetInstance(true)->SetText("FileError.Exists", "%s already exists.");
}

TEST(FileErrors, AFailedOperationIsToldWithoutItsOwnReason) {
    TempHome home;
    const std::string a = home.Write("a.jpg", "a");
    const std::string b = home.Write("b.jpg", "b");
    // The second case renames gone.jpg to c.jpg yet expects a.jpg, so the message takes its names
    // from the arguments, not from the operation's paths.
    const struct {
        const char* what;
        std::string from, to;
        const char* text;
    } cases[] = {
        {"the target exists", a, b, "Heading\n\nb.jpg already exists."},
        {"the source is gone", home.Path("gone.jpg"), home.Path("c.jpg"), "Heading\n\na.jpg was not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileOperation operation;
        ASSERT_FALSE(operation.Rename(c.from, c.to));
        EXPECT_EQ(FileFailureMessage("Heading", operation, "a.jpg", "b.jpg"), c.text);
    }
}

}  // namespace
