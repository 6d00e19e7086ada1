// The value and custom-size dialogs: the constructor's clamps, the checks of OK (a negative bound is not
// checked; a refused value keeps the dialog open with a message, and the value dialog's number selected and
// focused), and the custom-size dialog's two modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/WindowText.h"
#include "editor/CustomSizeDlg.h"
#include "editor/ValueDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Gives each test its own temporary home and a clean set of singletons; the tests themselves build
// their dialogs and run them through RunDialog.
class SmallDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // Removes the hook before draining messages, so that late messages cannot reach a callback of
    // the finished test, and destroys the singletons only when nothing is pending that could still
    // use them.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// One modal run: `drive` inside the dialog's loop, the texts of the message boxes it showed.
struct RunResult {
    INT_PTR result = 0;
    // In the order shown. An empty list means that OK raised no objection, and a size of 1 also
    // proves that a second check did not add its own message.
    std::vector<std::string> messages;
};

// Answers each message box with OK as soon as it appears and notes its text, so a refusal does not
// block the drive: the click on OK returns and the drive can look at the dialog that is still
// open.
RunResult RunDialog(CDialog& dialog, const std::function<void()>& drive) {
    RunResult run;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            run.messages.push_back(request.text);
            return ModalAnswer::Answer(IDOK);
        }
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    // A dialog that the drive leaves open comes back as IDCANCEL. The tests of refused values use
    // this to tell a refusal from an accepted OK, which gives IDOK.
    run.result = dialog.DoModal();
    return run;
}

// Empty text leaves the field cleared without a call to type anything.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    if (!text.empty())
        wintest::TypeText(edit, text);
}

TEST_F(SmallDialogsTest, TheValueDialogRefusesNumbersOutOfItsRange) {
    // The value column is what the dialog's field holds after OK, also when the number was
    // refused: 5013 against a maximum of 5012 is reported and still stored. Text that is no number
    // counts as 0, so "abc" fails a minimum of 1 with the same message as "0". A bound of -1 turns
    // that side's check off, which lets -20 through.
    const struct Case {
        int minimum, maximum;
        const char* typed;
        const char* message;  // nullptr: OK is taken
        int value;
    } cases[] = {
        {1, 5012, "0", "Type a number of at least 1.", 0},
        {1, 5012, "5013", "Type a number of at most 5012.", 5013},
        {1, 5012, "5012", nullptr, 5012},
        {1, 5012, "1", nullptr, 1},
        {1, 5012, "abc", "Type a number of at least 1.", 0},
        {1, 5012, "-20", "Type a number of at least 1.", -20},
        {-1, 5012, "-20", nullptr, -20},   // no lower bound
        {1, -1, "99999", nullptr, 99999},  // no upper bound
        {-1, -1, "0", nullptr, 0},
        {10, 20, "21", "Type a number of at most 20.", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.minimum) + ".." +
                     std::to_string(c.maximum));
        // The start value is 3000 in each case, also for the range 10 to 20. The edit still has to
        // show 3000 there, so the constructor does not pull the start value into the range; only
        // OK checks it.
        CValueDlg dialog(CValueDlg::kLongSide, 3000, c.minimum, c.maximum);
        // Starts at -1, which is no valid selection, so a position of 0 found later was really
        // read from the edit.
        int selStart = -1, selEnd = -1;
        bool focused = false;
        std::string shown;
        const RunResult run = RunDialog(dialog, [&] {
            shown = GetWindowTextStr(&dialog.valueEdit);
            Retype(&dialog.valueEdit, c.typed);
            // Takes away the selection and puts the focus on the OK button first. Otherwise the
            // focus and selection checked below could be left over from the typing and would not
            // prove that the refusal set them.
            dialog.valueEdit.SetSel(0, 0);
            dialog.GetDlgItem(IDOK)->SetFocus();
            wintest::Click(dialog.GetDlgItem(IDOK));
            // Focus and selection are read inside the drive, because the edit control is gone once
            // DoModal has returned.
            focused = HasFocus(&dialog.valueEdit);
            dialog.valueEdit.GetSel(selStart, selEnd);
        });
        EXPECT_EQ(shown, "3000");
        EXPECT_EQ(dialog.value, c.value);
        if (c.message) {
            EXPECT_EQ(run.result, IDCANCEL) << "stays open";
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_EQ(run.messages[0], c.message);
            EXPECT_TRUE(focused);
            EXPECT_EQ(selStart, 0);
            // The selection spans the whole typed text: for "-20" it runs from 0 to 3, so the next
            // key replaces the refused number.
            EXPECT_EQ(selEnd, static_cast<int>(std::string(c.typed).size()));
        } else {
            EXPECT_EQ(run.result, IDOK);
            EXPECT_TRUE(run.messages.empty());
        }
    }
}

// Runs the dialog once per mode and copies its caption, label and hint while the window is open.
// They are compared after the run, when the controls no longer exist.
TEST_F(SmallDialogsTest, TheValueDialogNamesTheSideOfItsMode) {
    const struct Case {
        int mode;
        const char* caption;
        const char* label;
        const char* hint;
    } cases[] = {
        {CValueDlg::kWidth, "Width...", "Width (pixels):", "Height follows the new width."},
        {CValueDlg::kHeight, "Height...", "Height (pixels):", "Width follows the new height."},
        {CValueDlg::kLongSide, "Longer side...",
         "Longer side (pixels):", "Shorter side follows the new longer side."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CValueDlg dialog(c.mode, 640, 1, 5012);
        std::string caption, label, hint;
        RunDialog(dialog, [&] {
            caption = GetWindowTextStr(&dialog);
            label = GetWindowTextStr(dialog.GetDlgItem(CValueDlg::kLabelId));
            hint = GetWindowTextStr(dialog.GetDlgItem(CValueDlg::kHintId));
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(hint, c.hint);
        EXPECT_EQ(dialog.value, 640) << "Cancel keeps the value";
    }
}

TEST_F(SmallDialogsTest, TheCustomSizeDialogClampsWhatItIsGiven) {
    // The arguments are the two maxima, the mode, width, height, the two further values and the
    // two percentages. Width 1000 is cut to the maximum of 800, height -5 is raised to 1, the
    // third value -1 becomes 0, and a percentage of 0 becomes 1.
    CCustomSizeDlg dialog(800, 600, true, 1000, -5, -1, 7, 0, -3);
    std::string width, height, value3, percentWidth, widthMax;
    RunDialog(dialog, [&] {
        width = GetWindowTextStr(dialog.GetDlgItem(CCustomSizeDlg::kWidthId));
        height = GetWindowTextStr(dialog.GetDlgItem(CCustomSizeDlg::kHeightId));
        value3 = GetWindowTextStr(dialog.GetDlgItem(CCustomSizeDlg::kValue3Id));
        percentWidth = GetWindowTextStr(dialog.GetDlgItem(CCustomSizeDlg::kPercentWidthId));
        widthMax = GetWindowTextStr(dialog.GetDlgItem(CCustomSizeDlg::kWidthMaxId));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(width, "800");
    EXPECT_EQ(height, "1");
    EXPECT_EQ(value3, "0");
    EXPECT_EQ(percentWidth, "1");
    EXPECT_EQ(widthMax, "(at most 800)");
    // Read straight from the fields without running the dialog, so the clamping belongs to the
    // constructor. The maxima 0 and -2 both become 1, and the width of 5 is then limited by the
    // corrected maximum, not by the 0 passed in.
    CCustomSizeDlg tiny(0, -2, true, 5, 5, 0, 0, 1, 1);
    EXPECT_EQ(tiny.maxWidth, 1);
    EXPECT_EQ(tiny.maxHeight, 1);
    EXPECT_EQ(tiny.width, 1);
}

TEST_F(SmallDialogsTest, TheCustomSizeDialogChecksTheFieldsOfItsMode) {
    using D = CCustomSizeDlg;
    // Each row fills the columns of both modes, but only those of its own mode are typed. The 5000
    // by 5000 of the percent rows therefore never reaches the dialog. In "no width and too high"
    // both sides are wrong and a single message about the width is expected, so the width is
    // checked first and the check stops there.
    const struct Case {
        const char* name;
        bool percentMode;  // switched to by a click on the percent box
        const char* width;
        const char* height;
        const char* percentWidth;
        const char* percentHeight;
        const char* message;
    } cases[] = {
        {"too wide", false, "801", "600", "0", "0", "Type a width from 1 to 800."},
        {"no height", false, "800", "0", "0", "0", "Type a height from 1 to 600."},
        {"no width and too high", false, "0", "700", "50", "50", "Type a width from 1 to 800."},
        {"too high", false, "800", "601", "50", "50", "Type a height from 1 to 600."},
        {"fits", false, "800", "600", "0", "0", nullptr},
        {"no percent", true, "5000", "5000", "0", "50", "Type percentages of 1 or more."},
        {"one percent", true, "5000", "5000", "1", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts in pixel mode with values that pass, so each refusal comes from what the row
        // types.
        D dialog(800, 600, true, 100, 100, 3, 4, 50, 50);
        bool pixelEnabled = true, percentEnabled = true;
        std::string keptWidth;
        const RunResult run = RunDialog(dialog, [&] {
            // The switch has to come before the typing, since the percent fields are disabled
            // while pixel mode is on.
            if (c.percentMode)
                wintest::Click(&dialog.percentModeCheck);
            // Only the fields of the mode take typing.
            if (c.percentMode) {
                Retype(dialog.GetDlgItem(D::kPercentWidthId), c.percentWidth);
                Retype(dialog.GetDlgItem(D::kPercentHeightId), c.percentHeight);
            } else {
                Retype(dialog.GetDlgItem(D::kWidthId), c.width);
                Retype(dialog.GetDlgItem(D::kHeightId), c.height);
            }
            // Read before the click on OK, because an accepted OK closes the window. The
            // comparison with FALSE turns the Windows BOOL into a plain bool.
            pixelEnabled = dialog.GetDlgItem(D::kWidthId)->IsWindowEnabled() != FALSE;
            percentEnabled = dialog.GetDlgItem(D::kPercentWidthId)->IsWindowEnabled() != FALSE;
            wintest::Click(dialog.GetDlgItem(IDOK));
            // Read after OK to see what a refusal left in the field: a refused 801 must still read
            // 801 and not 800. The comparison below is made only for refused rows in pixel mode.
            keptWidth = GetWindowTextStr(dialog.GetDlgItem(D::kWidthId));
        });
        EXPECT_EQ(pixelEnabled, !c.percentMode);
        EXPECT_EQ(percentEnabled, c.percentMode);
        // Holds for refused rows too, so the mode in the dialog's field follows the check box even
        // when OK does not go through.
        EXPECT_EQ(dialog.pixelMode, !c.percentMode);
        if (c.message) {
            EXPECT_EQ(run.result, IDCANCEL) << "stays open";
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_EQ(run.messages[0], c.message);
            if (!c.percentMode)
                EXPECT_EQ(keptWidth, c.width) << "nothing is clamped on OK";
        } else {
            EXPECT_EQ(run.result, IDOK);
            EXPECT_TRUE(run.messages.empty());
        }
    }
    // The values of pixel mode, the two further values unchecked.
    D dialog(800, 600, false, 100, 100, 3, 4, 50, 50);
    // This dialog starts in percent mode, so the click on the pixel box is what enables the width
    // field. Only the width and the third value are retyped; the height of 100 and the fourth
    // value of 4 must come back as given. The large 123456 shows that no range applies to the
    // third value.
    const RunResult run = RunDialog(dialog, [&] {
        wintest::Click(&dialog.pixelModeCheck);
        Retype(dialog.GetDlgItem(D::kWidthId), "640");
        Retype(dialog.GetDlgItem(D::kValue3Id), "123456");
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_TRUE(dialog.pixelMode);
    EXPECT_EQ(dialog.width, 640);
    EXPECT_EQ(dialog.height, 100);
    EXPECT_EQ(dialog.value3, 123456);
    EXPECT_EQ(dialog.value4, 4);
}

TEST_F(SmallDialogsTest, ScreenshotsOfTheDialogs) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CValueDlg value(CValueDlg::kLongSide, 3000, 1, 5012);
    CCustomSizeDlg custom(800, 600, true, 640, 480, 0, 0, 50, 50);
    // Both dialogs are reached through base class pointers, so one loop serves them. The second
    // part of each pair becomes part of the file name, such as editor-custom-size.png.
    for (std::pair<CDialog*, const char*> shot :
         {std::pair<CDialog*, const char*>{&value, "value"}, {&custom, "custom-size"}}) {
        RunDialog(*shot.first, [&] {
            wintest::RunUntilIdle();
            EXPECT_TRUE(wintest::GrabToPng(shot.first, shots + "/editor-" + shot.second + ".png"));
            wintest::PressKey(VK_ESCAPE);
        });
    }
}

}  // namespace
