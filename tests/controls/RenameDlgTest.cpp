// The rename dialog: a refused name is explained and the dialog stays open, a rename never replaces another
// file, and the dialog shows the file's facts.
#include "ControlsTestSupport.h"

#include "../support/TempHome.h"

#include "controls/RenameDlg.h"
#include "controls/ThumbnailModel.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/ControlsList.h"
#include "services/SingletonRegistry.h"

#include <functional>

namespace {

// Runs the rename dialog on files in a temporary home and checks both the outcome on disk and what
// the user is told. RunRename opens the dialog modally, and a hook types the name, presses Return
// and collects the message boxes, so no test waits for a person. A dialog that is still open
// afterwards is cancelled, which is why refused names end with IDCANCEL. The last two tests
// install their own hooks, to read the dialog's fields and to rename through the thumbnail model.
// Singletons are destroyed before and after a test so that no state carries over.
class RenameDlgTest : public ControlTest {
protected:
    // Texts and stores of earlier tests are not this test's.
    void SetUp() override { CSingletonRegistry::DestroyAll(); }
    void TearDown() override {
        CSingletonRegistry::DestroyAll();
        ControlTest::TearDown();
    }
    static std::string Read(const std::string& path) {
        std::string bytes;
        // Reads at most 1 MiB. The result is not checked, so a failed read shows only when the
        // caller compares the text.
        platform::ReadWholeFile(path, &bytes, 1 << 20);
        return bytes;
    }
    TempHome home;
};

// What happened to one dialog: its result, the messages it showed, and whether it was still open after OK.
struct RenameRun {
    INT_PTR result = 0;
    std::vector<std::string> messages;
    bool openAfterOk = false;
    std::string newPath;
};

// `beforeOk` runs while the dialog is open, just before OK.
RenameRun RunRename(const std::string& path, const std::string& typed,
                    const std::function<void()>& beforeOk = {}) {
    RenameRun run;
    CRenameDlg dlg(path, nullptr);
    // The same hook serves the dialog and the message boxes it raises. A box is recorded and
    // answered with OK at once, so the driver's key press can return and the driver can go on to
    // look at the dialog.
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::MessageBox) {
            run.messages.push_back(r.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            CWnd* edit = dlg.GetDlgItem(CRenameDlg::kNameEditId);
            // The field opens with the file's current name, so it is emptied first to leave just
            // the typed text. An empty `typed` therefore tests an empty name.
            edit->SetWindowText("");
            wintest::TypeText(edit, typed);
            if (beforeOk)
                beforeOk();
            wintest::PressKey(VK_RETURN);
            // Sampled before the helper cancels, since afterwards the dialog has ended in either
            // case.
            run.openAfterOk = !dlg.HasEnded();
            if (run.openAfterOk)
                wintest::Click(dlg.GetDlgItem(IDCANCEL));
        });
    });
    run.result = dlg.DoModal();
    run.newPath = dlg.GetNewPath();
    return run;
}

TEST_F(RenameDlgTest, RefusedNamesSayWhyAndKeepTheDialogOpen) {
    const struct Case {
        const char* what;
        const char* typed;
        bool open;
        const char* message;  // a part of the message shown, or null for none
    } cases[] = {
        {"an empty name does nothing", "", true, nullptr},
        {"another file's name is refused", "b", true, "b.jpg"},
        {"a name with a folder separator is refused", "sub/a", true, "/"},
        {"a name that is a folder reference is refused", "..", true, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are written again for each case, so a case does not depend on what the one
        // before it left behind.
        const std::string a = home.Write("pics/a.jpg", "picture a");
        const std::string b = home.Write("pics/b.jpg", "picture b");
        // The folder exists, so "sub/a" is refused for its separator and not because the target
        // folder is missing.
        platform::MakeFolders(home.Path("pics/sub"));
        const RenameRun run = RunRename(a, c.typed);
        EXPECT_EQ(run.openAfterOk, c.open);
        EXPECT_EQ(run.result, IDCANCEL);
        if (c.message) {
            ASSERT_EQ(run.messages.size(), 1u);
            // Typing "b" gives "b.jpg" in the message because the dialog adds the file's own
            // extension.
            EXPECT_NE(run.messages[0].find(c.message), std::string::npos) << run.messages[0];
        } else {
            EXPECT_TRUE(run.messages.empty());
        }
        EXPECT_EQ(Read(a), "picture a");
        EXPECT_EQ(Read(b), "picture b") << "the other photo is untouched";
        // This is where "sub/a" would have put the file if the separator had been accepted.
        EXPECT_FALSE(platform::PathExists(home.Path("pics/sub/a.jpg")));
    }
}

TEST_F(RenameDlgTest, ARenameThatFailsSaysWhyInWordsNotInTheSystemsReason) {
    const std::string a = home.Write("pics/a.jpg", "picture a");
    // The file goes away while the dialog is open.
    const RenameRun run = RunRename(a, "b", [&] { platform::RemovePath(a); });
    EXPECT_TRUE(run.openAfterOk);
    ASSERT_EQ(run.messages.size(), 1u);
    // The whole text is compared, so neither the full path nor the system's error text may appear
    // in it.
    EXPECT_EQ(run.messages[0], "The file could not be renamed.\n\na.jpg was not found.");
}

TEST_F(RenameDlgTest, ANewNameKeepsTheFolderAndTheExtension) {
    const struct Case {
        const char* file;
        const char* typed;
        INT_PTR result;
        const char* expected;  // relative to the home; empty when nothing was renamed
    } cases[] = {
        {"pics/a.jpg", "summer", IDOK, "pics/summer.jpg"},
        {"pics/notes", "memo", IDOK, "pics/memo"},  // no extension and no trailing dot
        {"pics/same.png", "same", IDCANCEL, ""},    // unchanged: nothing to do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = home.Write(c.file, "bytes");
        const RenameRun run = RunRename(path, c.typed);
        EXPECT_EQ(run.result, c.result);
        EXPECT_TRUE(run.messages.empty());
        // An empty `expected` marks the unchanged name, where the file must still be at its old
        // path.
        if (*c.expected) {
            EXPECT_EQ(run.newPath, home.Path(c.expected));
            EXPECT_EQ(Read(home.Path(c.expected)), "bytes");
            EXPECT_FALSE(platform::PathExists(path));
        } else {
            EXPECT_TRUE(platform::PathExists(path));
        }
    }
}

TEST_F(RenameDlgTest, TheDialogShowsTheFilesFacts) {
    // 1536 bytes are exactly 1.5 times 1024, which gives the "1.5 KB" checked below along with the
    // grouped byte count.
    const std::string path = home.Write("pics/photo.jpeg", std::string(1536, 'x'));
    // Times are in nanoseconds since the epoch. This one falls in mid-November, so the year is
    // 2023 in any time zone.
    const std::int64_t modified = 1700000000LL * 1000000000LL;
    ASSERT_TRUE(platform::SetPathTimes(path, &modified, &modified));
    CRenameDlg dlg(path, nullptr);
    ASSERT_TRUE(dlg.IsFileOk());
    std::string name, extension, size, modifiedText, created;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            // The texts are copied out while the dialog is open, because its controls are gone
            // once DoModal returns.
            name = dlg.GetDlgItem(CRenameDlg::kNameEditId)->GetWindowText();
            extension = dlg.GetDlgItem(CRenameDlg::kExtensionId)->GetWindowText();
            size = dlg.GetDlgItem(CRenameDlg::kFileSizeId)->GetWindowText();
            modifiedText = dlg.GetDlgItem(CRenameDlg::kModifiedId)->GetWindowText();
            created = dlg.GetDlgItem(CRenameDlg::kCreatedId)->GetWindowText();
            wintest::PressKey(VK_ESCAPE);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(name, "photo");
    EXPECT_EQ(extension, "jpeg");
    EXPECT_EQ(size, "1.5 KB (1,536 bytes)");
    // The text is compared with TimeText's own output; the length and the year are then checked
    // apart from it.
    EXPECT_EQ(modifiedText, CRenameDlg::TimeText(modified));
    EXPECT_EQ(modifiedText.size(), 24u) << "the run-time's ctime form: " << modifiedText;
    EXPECT_NE(modifiedText.find("2023"), std::string::npos);
    EXPECT_FALSE(created.empty()) << "a time, or a word for a file system that keeps none";
    EXPECT_EQ(CRenameDlg::TimeText(std::nullopt), "not recorded") << "never the status-change time";

    EXPECT_FALSE(CRenameDlg(home.Path("pics/missing.jpg")).IsFileOk());
    EXPECT_FALSE(CRenameDlg(home.Path("pics")).IsFileOk()) << "a folder is no file to rename here";
}

TEST_F(RenameDlgTest, ThumbnailItemsAreRenamedThroughTheDialog) {
    const std::string first = home.Write("pics/first.jpg", "a");
    const std::string second = home.Write("pics/second.jpg", "b");
    CThumbnailModel model;
    CImageBuffer picture(4, 4);
    model.AppendFile(first, &picture, false);
    CImageBuffer other(4, 4);
    model.AppendFile(second, &other, false);
    ASSERT_EQ(model.GetCount(), 2);

    int dialogs = 0;
    std::vector<std::string> messages;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::MessageBox) {
            messages.push_back(r.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (r.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        ++dialogs;
        return ModalAnswer::Driven([&, r] {
            // RenameThumbnailItem creates the dialog itself, so the edit field is found through
            // the window in the request. SetWindowText replaces the whole name, so there is no
            // need to clear it first.
            CWnd* edit = wintest::FindControl(r.window, CRenameDlg::kNameEditId);
            edit->SetWindowText("renamed");
            wintest::PressKey(VK_RETURN);
        });
    });
    // With two items the valid indexes are 0 and 1, so these are the nearest values outside on
    // both sides. Neither may open a dialog.
    for (int index : {-1, 2}) {
        RenameThumbnailItem(model, index);
        EXPECT_EQ(dialogs, 0) << "index " << index;
    }
    RenameThumbnailItem(model, 1);
    // The model takes over the new path of the renamed item only; its neighbour keeps its own.
    EXPECT_EQ(model.GetPath(1), home.Path("pics/renamed.jpg"));
    EXPECT_EQ(model.GetPath(0), first);
    EXPECT_EQ(Read(home.Path("pics/renamed.jpg")), "b");

    // An item whose file went away is reported before any dialog would open.
    platform::RemovePath(first);
    RenameThumbnailItem(model, 0);
    // The count still stands at the one dialog of the successful rename, so the missing file led
    // only to a message, which names its full path.
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(first), std::string::npos);
    EXPECT_EQ(model.GetPath(0), first);
}

}  // namespace
