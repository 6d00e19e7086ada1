// The frame-delay and output-size dialogs driven on the offscreen platform (what OK accepts, the message
// and the open dialog after a refusal, the radio choices by mode), and the export's progress window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/WindowText.h"
#include "gif/CancelProgressDlg.h"
#include "gif/GifDialogs.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Runs each dialog modally and answers it from a hook: DoModal leads to the hook, which types into
// and clicks the dialog, and a message box raised by that click comes back through the same hook
// as a second request. What the hook sees goes into locals captured by reference and is checked
// once DoModal has returned. The progress window is modeless and is driven directly, with
// PumpMessages between the steps. The fixture prepares the application once for the suite and
// cleans up after each test.
class GifDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        // A hook left behind would refer to locals of a finished test, so it goes before the
        // pending messages run. The singletons go last, as those messages may still use them.
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    static std::string Shots() {
        const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
        // Does nothing when the folder exists, so callers can ask for the path without preparing
        // it.
        std::filesystem::create_directories(shots);
        return shots;
    }
    // Members outlive TearDown, so the singletons are gone before the temporary home is.
    TempHome home;
};

void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    // Removes the proposed value first; typing 3000 into a field that still holds 50 could
    // otherwise give a number such as 503000.
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

TEST_F(GifDialogsTest, TheDelayIsAcceptedFromOneToThreeThousandAndRefusedOutside) {
    // The values 0 and 1, and 3000 and 3001, sit on both sides of the two limits. The comma in
    // 1,500 must be skipped, not end the number at 1. The delay of a refused row is not looked at.
    const struct Case {
        const char* typed;
        bool accepted;
        int delay;
    } cases[] = {{"0", false, 0},    {"1", true, 1},        {"3000", true, 3000},
                 {"3001", false, 0}, {"1,500", true, 1500}, {"abc", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFrameDelayDlg dialog(50, CFrameDelayDlg::kAllProposed, nullptr);
        std::string message;
        bool openAfterOk = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            // Reached while the click on OK below is still running. Answering at once lets that
            // click return with message filled in.
            if (request.kind == ModalKind::MessageBox) {
                message = request.text;
                return ModalAnswer::Answer(IDOK);
            }
            return ModalAnswer::Driven([&] {
                Retype(dialog.GetDlgItem(CFrameDelayDlg::kEditId), c.typed);
                wintest::Click(dialog.GetDlgItem(IDOK));
                // A refusal leaves the dialog open for another try.
                openAfterOk = !message.empty() && IsWindow(dialog.GetSafeHwnd()) && dialog.IsWindowVisible();
                // A refused dialog would keep DoModal from returning, so it is cancelled here,
                // which is why refused rows expect IDCANCEL.
                if (!message.empty())
                    wintest::Click(dialog.GetDlgItem(IDCANCEL));
            });
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(openAfterOk, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.delay, c.delay);
            EXPECT_TRUE(message.empty());
        } else {
            // The upper limit must be named even when the entry was too small or no number at all,
            // and the delay passed to the constructor must survive the refusal.
            EXPECT_NE(message.find("3000"), std::string::npos) << message;
            EXPECT_EQ(dialog.delay, 50);
        }
    }
}

TEST_F(GifDialogsTest, TheModeDecidesWhichFramesTheDelayIsFor) {
    // Without a selection the button for selected frames is disabled. The other two modes enable
    // it and differ in which button starts checked.
    const struct Case {
        int mode;
        bool selectedEnabled;
        bool selectedChecked;
    } cases[] = {{CFrameDelayDlg::kNoSelection, false, false},
                 {CFrameDelayDlg::kAllProposed, true, false},
                 {CFrameDelayDlg::kSelectedProposed, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CFrameDelayDlg dialog(120, c.mode, nullptr);
        bool enabled = false, checked = false, allChecked = false;
        std::string shown;
        ScopedModalHook hook([&](const ModalRequest&) {
            return ModalAnswer::Driven([&] {
                // The controls are read while the dialog is open, since they do not outlast it,
                // and compared after DoModal.
                enabled = dialog.GetDlgItem(CFrameDelayDlg::kSelectedId)->IsWindowEnabled();
                checked = dialog.IsDlgButtonChecked(CFrameDelayDlg::kSelectedId) == BST_CHECKED;
                allChecked = dialog.IsDlgButtonChecked(CFrameDelayDlg::kAllId) == BST_CHECKED;
                shown = GetWindowTextStr(dialog.GetDlgItem(CFrameDelayDlg::kEditId));
                if (c.mode == CFrameDelayDlg::kSelectedProposed) {
                    EXPECT_TRUE(wintest::GrabToPng(&dialog, Shots() + "/gif-frame-delay-dialog.png"));
                }
                wintest::Click(dialog.GetDlgItem(IDOK));
            });
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(enabled, c.selectedEnabled);
        EXPECT_EQ(checked, c.selectedChecked);
        EXPECT_EQ(allChecked, !c.selectedChecked);
        EXPECT_EQ(shown, "120");
        // OK was clicked without touching the buttons, so the result must follow the one that was
        // checked at the start.
        EXPECT_EQ(dialog.selectedOnly, c.selectedChecked);
    }
}

TEST_F(GifDialogsTest, TheSizeNeedsBothSidesWithinOneTo2048AndTheMinimumIsToldFirst) {
    // A width of 0 and a height of 5000 break both limits at once, and the lower one must win.
    EXPECT_EQ(CGifSizeDlg::CheckSize(0, 5000), CGifSizeDlg::SizeCheck::TooSmall);
    const struct Case {
        // Kept as text, so that an entry such as -3 goes through the dialog's own reading of the
        // field.
        const char* width;
        const char* height;
        const char* message;  // the number the refusal names, empty when accepted
    } cases[] = {{"0", "100", "1"},       {"100", "-3", "1"},   {"2049", "100", "2048"},
                 {"100", "2049", "2048"}, {"2048", "2048", ""}, {"1", "1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        CGifSizeDlg dialog(128, 96, nullptr);
        std::string message;
        bool openAfterOk = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::MessageBox) {
                message = request.text;
                return ModalAnswer::Answer(IDOK);
            }
            return ModalAnswer::Driven([&] {
                // The row 2048 x 2048 takes the screenshot before anything is retyped, so it shows
                // the proposed 128 x 96.
                if (std::string(c.width) == "2048") {
                    EXPECT_TRUE(wintest::GrabToPng(&dialog, Shots() + "/gif-size-dialog.png"));
                }
                Retype(dialog.GetDlgItem(CGifSizeDlg::kWidthId), c.width);
                Retype(dialog.GetDlgItem(CGifSizeDlg::kHeightId), c.height);
                wintest::Click(dialog.GetDlgItem(IDOK));
                // A refusal leaves the dialog open for another try.
                openAfterOk = !message.empty() && IsWindow(dialog.GetSafeHwnd()) && dialog.IsWindowVisible();
                if (!message.empty())
                    wintest::Click(dialog.GetDlgItem(IDCANCEL));
            });
        });
        const bool accepted = std::string(c.message).empty();
        EXPECT_EQ(dialog.DoModal(), accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(openAfterOk, !accepted);
        if (accepted) {
            EXPECT_EQ(dialog.width, std::stoi(c.width));
            EXPECT_EQ(dialog.height, std::stoi(c.height));
        } else {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            // Finding a 1 does not rule out that the upper limit is named as well, so the message
            // must also be free of 2048.
            if (std::string(c.message) == "1") {
                EXPECT_EQ(message.find("2048"), std::string::npos) << message;
            }
            EXPECT_EQ(dialog.width, 128);
        }
    }
}

// Counts cancel events and ignores other event names, so the count tells whether a second Cancel
// was announced.
struct CancelRecorder : IEventListener {
    int heard = 0;
    void OnEvent(CWnd*, const std::string& event, const std::string&) override {
        if (event == CCancelProgressDlg::kCancelEvent)
            ++heard;
    }
};

TEST_F(GifDialogsTest, CancelSetsTheFlagOnceAndANewRangeClearsIt) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 620, 420},
                              nullptr, 0));
    CCancelProgressDlg progress(&host);
    CancelRecorder recorder;
    progress.SetListener(&recorder);
    ASSERT_TRUE(progress.Create(CCancelProgressDlg::IDD, &host));
    progress.ShowWindow(SW_SHOW);
    progress.SetTitle("Saving GIF");
    progress.SetMessage("640 x 480 pixels, 33 pictures");
    progress.SetRange(33);
    progress.SetPos(11);
    // PumpMessages also reports whether Cancel was pressed, which is how a long export learns of
    // it between steps. Before the click it must be false.
    EXPECT_FALSE(progress.PumpMessages());
    EXPECT_EQ(GetWindowTextStr(progress.GetDlgItem(CCancelProgressDlg::kSecondLineId)),
              "640 x 480 pixels, 33 pictures");
    EXPECT_EQ(progress.bar.GetPos(), 11);
    EXPECT_TRUE(wintest::GrabToPng(&progress, Shots() + "/gif-export-progress.png"));

    wintest::Click(&progress.cancelButton);
    EXPECT_TRUE(progress.PumpMessages());
    EXPECT_FALSE(progress.cancelButton.IsWindowEnabled());
    // The window stays for the export to notice; a second Cancel (Esc) tells nobody again.
    EXPECT_TRUE(IsWindow(progress.GetSafeHwnd()));
    // Called directly because the button is disabled by now, so a click could not reach the
    // handler.
    progress.OnCancel();
    EXPECT_EQ(recorder.heard, 1);

    progress.SetRange(10);
    EXPECT_FALSE(progress.PumpMessages());
    EXPECT_TRUE(progress.cancelButton.IsWindowEnabled());
    // More pictures than a 16-bit range holds still fill the bar exactly.
    progress.SetRange(70000);
    // Cut to 16 bits, 69999 would become 69999 - 65536 = 4463, so reading back the full number
    // shows that nothing was lost.
    progress.SetPos(69999);
    EXPECT_EQ(progress.bar.GetPos(), 69999);
    // The progress window goes first, while the host it was created for still exists.
    progress.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
