// The merge-objects dialog: which choices it offers and starts with, what OK returns, the colour chosen
// through the colour dialog, and its screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/MergeObjectsDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CMergeObjectsDlg;

// Runs the merge-objects dialog as a real modal window and checks what it offers, what OK returns
// and which colour it hands back. A test builds the dialog from two permissions and a start
// colour, lets a driver read and click the controls while DoModal runs, and asks the dialog for
// its answers afterwards. The state of the controls has to be copied out inside the driver, while
// GetGrow and GetColor are read after the dialog has closed.
class MergeObjectsDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// One hook serves both dialogs: the colour dialog is answered with OK and the given colour, and
// the merge dialog is handed to drive.
INT_PTR RunDialog(D& dialog, const std::function<void()>& drive, COLORREF chosen = 0) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::ColorDialog)
            return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(chosen));
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

TEST_F(MergeObjectsDlgTest, TheChoicesOfferedAndWhatOkReturns) {
    const struct Case {
        const char* name;
        // The two permissions are independent. Growing may be allowed with the colour disabled,
        // and a colour may be offered where growing is not.
        bool growAllowed, colourEnabled;
        int click;  // a radio button clicked before OK; 0 none
        bool growEnabled, growChecked, colourOn, grow;
    } cases[] = {
        {"growing is offered first", true, true, 0, true, true, true, true},
        {"keep size chosen", true, true, D::kKeepSizeId, true, true, true, false},
        {"growing within the allowance needs no colour", true, false, 0, true, true, false, true},
        {"no growing", false, false, 0, false, false, false, false},
        {"a click on the disabled choice", false, true, D::kGrowId, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D dialog(c.growAllowed, c.colourEnabled, RGB(1, 2, 3));
        bool growEnabled = false, growChecked = false, keepChecked = false, colourOn = false, labelOn = false;
        const INT_PTR result = RunDialog(dialog, [&] {
            // Read before any click, so these are the choices the dialog starts with.
            growEnabled = dialog.growRadio.IsWindowEnabled();
            growChecked = dialog.growRadio.GetCheck() == BST_CHECKED;
            keepChecked = dialog.keepSizeRadio.GetCheck() == BST_CHECKED;
            colourOn = dialog.colourButton.IsWindowEnabled();
            labelOn = dialog.GetDlgItem(D::kColourLabelId)->IsWindowEnabled();
            // A click on the disabled grow button must change nothing, so the last row still
            // returns false for growing.
            if (c.click)
                wintest::Click(dialog.GetDlgItem(c.click));
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(growEnabled, c.growEnabled);
        EXPECT_EQ(growChecked, c.growChecked);
        // One of the two radio buttons is checked at the start, never both or neither.
        EXPECT_NE(growChecked, keepChecked);
        EXPECT_EQ(colourOn, c.colourOn);
        EXPECT_EQ(labelOn, c.colourOn);
        EXPECT_EQ(dialog.GetGrow(), c.grow);
        // Without a visit to the colour dialog the start colour comes back, even where the button
        // is disabled.
        EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
    }
}

TEST_F(MergeObjectsDlgTest, TheColourButtonGivesTheColour) {
    D dialog(true, true, RGB(255, 255, 255));
    RunDialog(
        dialog,
        [&] {
            // The hook answers the colour dialog before the click on OK, so GetColor has the new
            // colour instead of the white it started with.
            wintest::Click(&dialog.colourButton);
            wintest::Click(dialog.GetDlgItem(IDOK));
        },
        RGB(40, 50, 60));
    EXPECT_EQ(dialog.GetColor(), RGB(40, 50, 60));
}

TEST_F(MergeObjectsDlgTest, ScreenshotOfTheDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    D dialog(true, true, RGB(255, 255, 255));
    RunDialog(dialog, [&] {
        // Painting has to be finished before the window is grabbed.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-merge-objects.png"));
        wintest::PressKey(VK_ESCAPE);
    });
}

}  // namespace
