// The print page's dialogs driven on the offscreen platform: what OK accepts and refuses (with the message
// naming the range while the dialog stays open), the stored cell size, and the print range's enabling and
// pages. Each dialog leaves a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "layout/PrintDialogs.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// gtest builds a new fixture for each test, so no test sees another's home. The member is
// destroyed only after TearDown has run, so the singletons go away while the home still exists.
class PrintDialogsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because the application and the executable
    // path are shared by all of its tests.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        // The order matters: the hook goes first so that it answers nothing after the test, then
        // waiting events run while the singletons they may use still exist, and the singletons go
        // last.
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Replaces the field's content as a user would, by keyboard. Clearing first keeps the typed text
// from being added to the text already there, and an empty `text` leaves the field empty, which
// the "" cases rely on.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

// The folder is made on demand, and one that exists already is no error. A failed grab fails the
// test but does not stop it, so the dialog is still driven to its end.
void Screenshot(CWnd* dialog, const std::string& name) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(wintest::GrabToPng(dialog, shots + "/" + name + ".png"));
}

// Runs `dialog` with `drive` inside it; message boxes are answered OK and their texts collected.
struct DialogRun {
    INT_PTR result = 0;
    // Each text is followed by a newline, so several messages stay apart and can be counted.
    std::string messages;
    // Set only when OK brought up at least one message and the dialog was still visible
    // afterwards.
    bool openAfterOk = false;
};

// DoModal blocks, so the work is done from the hook. The dialog's own request gets a callback that
// runs `drive` and clicks OK. A message box raised by that click comes back to the same hook and
// is answered there, so its text is collected before the click returns.
DialogRun Drive(CDialog& dialog, const std::function<void()>& drive) {
    DialogRun run;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            run.messages += request.text + "\n";
            return ModalAnswer::Answer(IDOK);
        }
        return ModalAnswer::Driven([&] {
            drive();
            wintest::Click(dialog.GetDlgItem(IDOK));
            // A refusal shows its message and leaves the dialog running; Cancel then ends it.
            run.openAfterOk =
                !run.messages.empty() && IsWindow(dialog.GetSafeHwnd()) && dialog.IsWindowVisible();
            // After an accepted OK there is nothing to cancel and the result stays IDOK. After a
            // refusal this click is what lets DoModal return, with IDCANCEL.
            if (run.openAfterOk)
                wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
    });
    run.result = dialog.DoModal();
    return run;
}

// Only the two numbers are looked for, so the wording around them can change without breaking the
// tests.
bool Names(const std::string& message, int low, int high) {
    return message.find(std::to_string(low)) != std::string::npos &&
           message.find(std::to_string(high)) != std::string::npos;
}

TEST_F(PrintDialogsTest, NumberDialogAcceptsOneToAHundred) {
    // Both ends of the range are accepted and their outer neighbours refused. The comma in "1,0"
    // does not count, which gives 10. Zero can stand for a refusal because it is never a valid
    // number itself.
    const struct Case {
        const char* typed;
        int number;  // 0: refused
    } cases[] = {{"1", 1}, {"100", 100}, {"1,0", 10}, {"0", 0}, {"101", 0}, {"", 0}, {"-3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        CNumberDlg dialog;
        std::string shown;
        const DialogRun run = Drive(dialog, [&] {
            shown = GetWindowTextStr(dialog.GetDlgItem(CNumberDlg::kEditId));
            // True for the first case only, so one screenshot is taken, before the field is
            // retyped.
            if (c.number == 1)
                Screenshot(&dialog, "print-number-dialog");
            Retype(dialog.GetDlgItem(CNumberDlg::kEditId), c.typed);
        });
        // Checked in every case: the dialog after the one that accepted 100 still starts at 1, so
        // the number is not carried over.
        EXPECT_EQ(shown, "1");
        if (c.number) {
            EXPECT_EQ(run.result, IDOK);
            EXPECT_EQ(run.messages, "");
            EXPECT_EQ(dialog.GetNumber(), c.number);
        } else {
            EXPECT_TRUE(run.openAfterOk);
            EXPECT_EQ(run.result, IDCANCEL);
            EXPECT_TRUE(Names(run.messages, 1, 100)) << run.messages;
        }
    }
}

TEST_F(PrintDialogsTest, CellSizeDialogShowsAndStoresTheCustomSize) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    EXPECT_EQ(settings->PrintSizeValue1, 25);
    EXPECT_EQ(settings->PrintSizeValue2, 30);
    // Values other than the defaults show that the dialog reads the settings and not constants of
    // its own.
    settings->PrintSizeValue1 = 40;
    settings->PrintSizeValue2 = 60;
    // The cases share the settings, so their order counts: 40 x 60 becomes 1000 x 1, then 1 x
    // 1000, and the five refused cases after that must all leave 1 x 1000.
    const struct Case {
        const char* width;
        const char* height;
        bool accepted;
    } cases[] = {
        {"1000", "1", true},  {"1", "1000", true},  {"0", "50", false}, {"50", "0", false},
        {"1001", "5", false}, {"5", "1001", false}, {"", "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // Read before the dialog runs, because an accepted OK overwrites both values.
        const int formerWidth = settings->PrintSizeValue1;
        const int formerHeight = settings->PrintSizeValue2;
        CCellSizeDlg dialog;
        std::string shownWidth, shownHeight;
        const DialogRun run = Drive(dialog, [&] {
            shownWidth = GetWindowTextStr(dialog.GetDlgItem(CCellSizeDlg::kWidthId));
            shownHeight = GetWindowTextStr(dialog.GetDlgItem(CCellSizeDlg::kHeightId));
            if (formerWidth == 40)
                Screenshot(&dialog, "print-cell-size-dialog");
            Retype(dialog.GetDlgItem(CCellSizeDlg::kWidthId), c.width);
            Retype(dialog.GetDlgItem(CCellSizeDlg::kHeightId), c.height);
        });
        EXPECT_EQ(shownWidth, std::to_string(formerWidth));
        EXPECT_EQ(shownHeight, std::to_string(formerHeight));
        if (c.accepted) {
            EXPECT_EQ(run.result, IDOK);
            // The texts are converted only in this branch; std::stoi would throw on the empty
            // width of the last case.
            EXPECT_EQ(dialog.GetWidth(), std::stoi(c.width));
            EXPECT_EQ(dialog.GetHeight(), std::stoi(c.height));
            EXPECT_EQ(settings->PrintSizeValue1, std::stoi(c.width));
            EXPECT_EQ(settings->PrintSizeValue2, std::stoi(c.height));
        } else {
            EXPECT_TRUE(run.openAfterOk);
            EXPECT_TRUE(Names(run.messages, 1, 1000)) << run.messages;
            // Neither value may change, even when just one was out of range: with 50 x 0 the valid
            // width is not stored either.
            EXPECT_EQ(settings->PrintSizeValue1, formerWidth);
            EXPECT_EQ(settings->PrintSizeValue2, formerHeight);
        }
    }
}

using R = CPrintRangeDlg;

// The id must belong to a control of the running dialog, since the pointer is used unchecked.
bool Enabled(CDialog& dialog, int id) {
    return dialog.GetDlgItem(id)->IsWindowEnabled();
}

TEST_F(PrintDialogsTest, PrintRangeChecksTheRangeOnlyForFromToAndThenTheCopies) {
    enum Outcome { kAccepted, kBadRange, kBadCopies };
    const struct Case {
        int radio;
        const char* from;
        const char* to;
        const char* copies;
        Outcome outcome;
        // Typed pages count from 1, so 2 to 4 gives 1 to 3. Refused cases leave these at 0 and
        // they are not compared.
        int firstPage, lastPage;  // 0-based, with page 3 (0-based) shown
    } cases[] = {
        {R::kFromToId, "2", "4", "2", kAccepted, 1, 3},
        {R::kFromToId, "5", "5", "100", kAccepted, 4, 4},
        {R::kFromToId, "3", "2", "1", kBadRange, 0, 0},
        {R::kAllId, "3", "2", "1", kAccepted, 0, 4},  // the range is not looked at
        {R::kFromToId, "0", "2", "1", kBadRange, 0, 0},
        {R::kFromToId, "2", "6", "1", kBadRange, 0, 0},
        {R::kFromToId, "", "2", "1", kBadRange, 0, 0},
        {R::kCurrentId, "1", "5", "3", kAccepted, 3, 3},
        {R::kAllId, "1", "5", "0", kBadCopies, 0, 0},
        {R::kFromToId, "1", "2", "101", kBadCopies, 0, 0},
        // A bad range is reported before bad copies.
        {R::kFromToId, "4", "1", "0", kBadRange, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radio) + " " + c.from + "-" + c.to + " x " + c.copies);
        // Five pages make "5" the last page accepted and "6" the first one refused.
        R dialog(5);
        bool rangeOffAtFirst = false, rangeOnForFromTo = false;
        const DialogRun run = Drive(dialog, [&] {
            rangeOffAtFirst = !Enabled(dialog, R::kFromId) && !Enabled(dialog, R::kToSpinId);
            // The range is typed while it can be, then the case's radio is chosen.
            wintest::Click(dialog.GetDlgItem(R::kFromToId));
            Retype(dialog.GetDlgItem(R::kFromId), c.from);
            Retype(dialog.GetDlgItem(R::kToId), c.to);
            wintest::Click(dialog.GetDlgItem(c.radio));
            // Each comparison works both ways: the control must be on for the from-to radio and
            // off for the other two.
            rangeOnForFromTo = Enabled(dialog, R::kFromId) == (c.radio == R::kFromToId) &&
                               Enabled(dialog, R::kToId) == (c.radio == R::kFromToId) &&
                               Enabled(dialog, R::kFromSpinId) == (c.radio == R::kFromToId);
            Retype(dialog.GetDlgItem(R::kCopiesId), c.copies);
        });
        EXPECT_TRUE(rangeOffAtFirst);
        EXPECT_TRUE(rangeOnForFromTo);
        switch (c.outcome) {
            case kAccepted: {
                EXPECT_EQ(run.result, IDOK);
                EXPECT_EQ(run.messages, "");
                EXPECT_EQ(dialog.copies, std::stoi(c.copies));
                // Starting at -1, which is no page, shows up a value that GetPages did not set.
                int first = -1, last = -1;
                dialog.GetPages(3, first, last);
                EXPECT_EQ(first, c.firstPage);
                EXPECT_EQ(last, c.lastPage);
                break;
            }
            case kBadRange:
            case kBadCopies:
                EXPECT_TRUE(run.openAfterOk);
                EXPECT_EQ(run.result, IDCANCEL);
                // One message, the one of the first check that failed.
                EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), '\n'), 1) << run.messages;
                // Also an equality both ways: the copies message must name 1 and 100, and the
                // range message must not.
                EXPECT_EQ(Names(run.messages, 1, 100), c.outcome == kBadCopies) << run.messages;
                break;
        }
    }
}

TEST_F(PrintDialogsTest, PrintRangeOfOnePageDisablesTheRangeAndPrintsThatPage) {
    R dialog(1);
    bool disabled = false;
    std::string from, to, copies;
    const DialogRun run = Drive(dialog, [&] {
        // Set to true inside the callback, so the check also fails if the callback never ran.
        disabled = true;
        for (int id :
             {R::kAllId, R::kCurrentId, R::kFromToId, R::kFromId, R::kToId, R::kFromSpinId, R::kToSpinId})
            disabled = disabled && !Enabled(dialog, id);
        from = GetWindowTextStr(dialog.GetDlgItem(R::kFromId));
        to = GetWindowTextStr(dialog.GetDlgItem(R::kToId));
        copies = GetWindowTextStr(dialog.GetDlgItem(R::kCopiesId));
        // The copies stay editable although the range is off.
        Retype(dialog.GetDlgItem(R::kCopiesId), "3");
    });
    EXPECT_TRUE(disabled);
    EXPECT_EQ(from, "1");
    EXPECT_EQ(to, "1");
    EXPECT_EQ(copies, "1");
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(dialog.copies, 3);
    int first = -1, last = -1;
    dialog.GetPages(0, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

TEST_F(PrintDialogsTest, PrintRangeShowsItsDefaults) {
    R dialog(12);
    std::string to;
    bool allChecked = false;
    const DialogRun run = Drive(dialog, [&] {
        to = GetWindowTextStr(dialog.GetDlgItem(R::kToId));
        allChecked = dialog.allRadio.GetCheck() == BST_CHECKED;
        Screenshot(&dialog, "print-range-dialog");
    });
    EXPECT_EQ(to, "12");
    EXPECT_TRUE(allChecked);
    EXPECT_EQ(run.result, IDOK);
    int first = -1, last = -1;
    // The shown page, 5, must not matter while all pages are chosen: twelve pages give 0 to 11.
    dialog.GetPages(5, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 11);
}

}  // namespace
