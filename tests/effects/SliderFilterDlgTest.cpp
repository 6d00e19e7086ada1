// The two-slider base on the offscreen platform: the typing delay, OK with a value still waiting, a slider
// that overrides a typed value, the preview and restore of the view's picture, background previews with the
// progress window and the view's progress target, a failed job, and the dialog without a view.
#include <atomic>
#include <stdexcept>

#include "common/WindowText.h"
#include "effects/Filter62Dlg.h"
#include "effects/OneRowFilterDlg.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// The red channel is 0x10, while Mark leaves red at 0 for the values used here. A restored source
// can therefore never be taken for a preview.
constexpr std::uint32_t kOriginal = 0xFF102030;

// A preview's first pixel names the values it was made with.
std::uint32_t Mark(int v1, int v2) {
    // The first value goes into bits 8 to 15 and the second into the low byte, so Mark(50, 15) is
    // 0xFF00320F. The mask keeps a negative second value from spilling over the other channels.
    // The first value is not masked and must stay within 0 to 255.
    return 0xFF000000u | (static_cast<std::uint32_t>(v1) << 8) | static_cast<std::uint32_t>(v2 & 0xFF);
}

// Two rows (1..50, starting at 15), previewed on the user-interface thread.
class MarkingDlg : public CFilter62Dlg {
public:
    using CFilter62Dlg::CFilter62Dlg;
    // Runs to its end inside the call, so a preview is complete when the triggering input returns,
    // and applied counts finished previews. The copy gives the result the source's size before it
    // is filled with the mark.
    void ApplyEffect() override {
        resultImage.CopyFrom(sourceImage);
        resultImage.Fill(Mark(value1, value2));
        ++applied;
    }
    int applied = 0;
};

// One row (4..60; 4 for the tests' small picture) previewed through the job runner; the job can wait for
// the test, or throw.
class MarkingJobDlg : public CFilter34Dlg {
public:
    using CFilter34Dlg::CFilter34Dlg;
    void ApplyEffect() override {
        // The result starts as a copy of the source. A job that throws never reaches Fill, so the
        // unchanged source is what it leaves behind.
        resultImage.CopyFrom(sourceImage);
        // The value is read on the user-interface thread and captured by copy. The job then works
        // on the value it was started with, even if value1 changes meanwhile.
        const int v = value1;
        jobRunner.Start(this, [this, v] {
            // Keeps the job running until the test clears the flag, which makes the state during a
            // job observable without relying on timing. A test that sets hold must clear it again,
            // or the job never ends.
            while (hold.load())
                std::this_thread::yield();
            if (throws)
                throw std::runtime_error("broken");
            resultImage.Fill(Mark(v, 0));
            return true;
        });
        // Counts jobs started, not jobs finished, and is touched only on the user-interface
        // thread.
        ++started;
    }
    // Atomic because the test writes it on one thread while the job polls it on another.
    std::atomic<bool> hold{false};
    // A plain bool is enough as long as it is set before the dialog runs and left alone
    // afterwards.
    bool throws = false;
    int started = 0;
};

// Google Test builds a new fixture for every test, so the view begins with the same small picture
// and an empty list of shown pictures. Tests that run several dialogs on one view have to reset it
// themselves.
class SliderFilterDlgTest : public EffectsTest {
protected:
    void SetUp() override { view.picture = Solid(40, 30, kOriginal); }
    RecordingView view;
};

TEST_F(SliderFilterDlgTest, TypedDigitsWaitForTheDelayAndGiveOnePreview) {
    MarkingDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        ASSERT_EQ(dialog.applied, 1) << "the first preview comes from the initialisation";
        EXPECT_EQ(view.LastShown(), Mark(15, 15));
        Retype(&dialog.edit1, "5");
        EXPECT_TRUE(dialog.IsTimerPending());
        // The waits are 400 ms after the first digit and 500 ms after the second. At the check 900
        // ms have passed since the 5 but only 500 since the 0, so a delay that was not restarted
        // has had time to fire, with 5 as the value.
        wintest::RunFor(400);
        wintest::TypeText(&dialog.edit1, "0");
        wintest::RunFor(500);
        EXPECT_EQ(dialog.applied, 1) << "the second digit started the delay again";
        EXPECT_EQ(dialog.slider1.GetPos(), 15) << "the slider waits too";
        ASSERT_TRUE(wintest::RunUntil([&] { return dialog.applied == 2; }));
        EXPECT_FALSE(dialog.IsTimerPending());
        EXPECT_EQ(dialog.value1, 50);
        EXPECT_EQ(dialog.slider1.GetPos(), 50);
        EXPECT_EQ(view.LastShown(), Mark(50, 15));
        // The timer must fire once and stop. One that went on running would add a third preview
        // during this wait.
        wintest::RunFor(900);
        EXPECT_EQ(dialog.applied, 2);
    });
}

TEST_F(SliderFilterDlgTest, TypingStartsTheDelayOnlyForAnotherValueWithinTheRange) {
    // The text is read as a number, clamped to 1..50 and then compared with the current 15. So 99
    // becomes 50 and abc becomes 0 and then 1, and both start the delay. 15x still reads as 15 and
    // starts nothing.
    const struct Case {
        const char* text;
        bool pending;
        int value;  // after the delay
    } cases[] = {
        {"15", false, 15},                     // the row's value
        {"16", true, 16},   {"99", true, 50},  // clamped to the top
        {"0", true, 1},     {"abc", true, 1},  // no number reads as 0
        {"15x", false, 15},
    };
    for (const Case& c : cases) {
        view.shown.clear();
        MarkingDlg dialog(&view, 0, 0);
        RunDialog(dialog, [&] {
            dialog.edit1.SetFocus();
            dialog.edit1.SetWindowText(c.text);
            EXPECT_EQ(dialog.IsTimerPending(), c.pending) << c.text;
            // Sending the timer message directly avoids the real wait. It is also sent where no
            // delay is pending, and must then change nothing.
            dialog.SendMessage(WM_TIMER, CSliderFilterDlg::kTimerId);
            EXPECT_EQ(dialog.value1, c.value) << c.text;
            // One preview comes from opening the dialog. A second is allowed only when the value
            // has really changed.
            EXPECT_EQ(dialog.applied, c.value == 15 ? 1 : 2) << c.text;
            EXPECT_EQ(GetWindowTextStr(&dialog.edit1), c.text) << "the edit being typed into keeps its text";
        });
    }
}

TEST_F(SliderFilterDlgTest, OkAppliesAValueStillWaitingInTheEditBox) {
    MarkingDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            Retype(&dialog.edit2, "33");
                            ASSERT_TRUE(dialog.IsTimerPending());
                            // Enter arrives while the delay is still running, and the dialog is
                            // gone before the timer could fire. OK therefore has to take the 33
                            // from the edit box and redo the preview before it closes.
                            wintest::PressKey(VK_RETURN);
                        }),
              IDOK);
    EXPECT_EQ(dialog.value1, 15);
    EXPECT_EQ(dialog.value2, 33);
    EXPECT_EQ(FirstPixel(dialog.resultImage), Mark(15, 33)) << "the result the opener commits has the value";
    EXPECT_EQ(view.LastShown(), Mark(15, 33)) << "OK leaves the preview for the opener to commit";
}

TEST_F(SliderFilterDlgTest, MovingTheSliderOverridesAValueStillWaitingInTheEditBox) {
    MarkingDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            Retype(&dialog.edit1, "33");
                            ASSERT_TRUE(dialog.IsTimerPending());
                            dialog.slider1.SetFocus();
                            // The step starts from the slider's own position, 15, because the
                            // waiting 33 has not reached it yet. The result is 16 and not 34.
                            wintest::PressKey(VK_RIGHT);
                            EXPECT_EQ(dialog.value1, 16);
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit1), "16") << "the edit follows the slider";
                            EXPECT_EQ(view.LastShown(), Mark(16, 15));
                            // The count is taken after the key press, so it does not matter how
                            // many previews the key itself caused. The wait that follows gives a
                            // forgotten timer the time to bring the 33 back.
                            const int previews = dialog.applied;
                            wintest::RunFor(900);
                            EXPECT_EQ(dialog.applied, previews) << "the typed 33 is gone";
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_EQ(dialog.value1, 16);
}

TEST_F(SliderFilterDlgTest, EveryEndWithoutOkGivesTheViewItsPictureBack) {
    const struct Case {
        UINT key;
        INT_PTR result;
        std::uint32_t shownAfter;
    } cases[] = {{VK_ESCAPE, IDCANCEL, kOriginal}, {VK_RETURN, IDOK, Mark(17, 15)}};
    for (const Case& c : cases) {
        // The view's picture is what the last dialog left in it. After a case ending with OK that
        // is a preview, so it is set again before the next dialog takes it as its source.
        view.picture = Solid(40, 30, kOriginal);
        view.shown.clear();
        MarkingDlg dialog(&view, 0, 0);
        EXPECT_EQ(RunDialog(dialog,
                            [&] {
                                dialog.slider1.SetFocus();
                                wintest::PressKey(VK_RIGHT);
                                // Two steps from 15 give 17, a value that neither the opening
                                // preview nor the original picture can be confused with.
                                wintest::PressKey(VK_RIGHT);
                                EXPECT_EQ(view.LastShown(), Mark(17, 15));
                                wintest::PressKey(c.key);
                            }),
                  c.result);
        EXPECT_EQ(FirstPixel(view.picture), c.shownAfter);
    }

    // The close box and a dialog the driver leaves open restore too, and so does an asynchronous dialog.
    view.picture = Solid(40, 30, kOriginal);
    MarkingJobDlg async(&view, 0, 0);
    EXPECT_EQ(RunDialog(async,
                        [&] {
                            // The first preview runs as a job and the dialog is disabled until it
                            // ends, so the close message is sent only after the progress window
                            // has gone.
                            ASSERT_TRUE(wintest::RunUntil([&] { return !async.IsProgressShown(); }));
                            EXPECT_EQ(view.LastShown(), Mark(4, 0));
                            async.SendMessage(WM_CLOSE);
                        }),
              IDCANCEL);
    EXPECT_EQ(FirstPixel(view.picture), kOriginal);
}

TEST_F(SliderFilterDlgTest, TheClearedPreviewBoxShowsTheSourceAndTheTickedOneTheResult) {
    MarkingDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        EXPECT_EQ(dialog.previewBox.GetCheck(), BST_CHECKED);
        // The box only switches what the view shows. The values stay at 15 and 15, so ticking it
        // again brings the same mark back.
        wintest::Click(&dialog.previewBox);
        EXPECT_EQ(view.LastShown(), kOriginal);
        wintest::Click(&dialog.previewBox);
        EXPECT_EQ(view.LastShown(), Mark(15, 15));
    });
}

TEST_F(SliderFilterDlgTest, ABackgroundPreviewDisablesTheDialogAndLendsTheViewsProgressTarget) {
    MessageRecorder earlier;
    ASSERT_TRUE(earlier.Make());
    // The view may or may not have a progress target already. Null has to be put back as
    // faithfully as a real window, so it cannot double as the sign that nothing was remembered.
    for (CWnd* target : {static_cast<CWnd*>(nullptr), static_cast<CWnd*>(&earlier)}) {
        view.SetProgressTarget(target);
        MarkingJobDlg dialog(&view, 0, 0);
        // Must be set before the dialog runs, because the first preview starts while it opens. Set
        // any later, the job could finish before the checks look at it.
        dialog.hold = true;
        RunDialog(dialog, [&] {
            EXPECT_TRUE(dialog.IsProgressShown());
            // The view and the job runner both report to the progress window while it is shown,
            // whichever of them the progress comes from.
            EXPECT_EQ(view.GetProgressTarget(), &dialog.progressDlg);
            EXPECT_EQ(dialog.jobRunner.GetProgressTarget(), &dialog.progressDlg);
            EXPECT_FALSE(dialog.IsWindowEnabled());
            EXPECT_FALSE(dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled());
            EXPECT_EQ(WaitCursorDepth(), 1);
            wintest::PressKey(VK_ESCAPE, wintest::kNone, &dialog);
            // Gives the message loop time to act on the Escape key. Without it the dialog would
            // look alive simply because nothing had been handled yet.
            wintest::RunFor(50);
            EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd())) << "a running job cannot be cancelled";

            dialog.hold = false;
            // The end of the job reaches the dialog through the message loop, so the test has to
            // keep it running before it can expect the controls and the old target back.
            ASSERT_TRUE(wintest::RunUntil([&] { return !dialog.IsProgressShown(); }));
            EXPECT_EQ(view.GetProgressTarget(), target) << "the earlier target is back, null included";
            EXPECT_TRUE(dialog.IsWindowEnabled());
            EXPECT_TRUE(dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled());
            EXPECT_EQ(dialog.previewBox.GetCheck(), BST_CHECKED);
            EXPECT_EQ(WaitCursorDepth(), 0);
            EXPECT_EQ(view.LastShown(), Mark(4, 0));
        });
    }
    // The view belongs to the fixture and outlives the local window, so its pointer is cleared
    // before that window is destroyed.
    view.SetProgressTarget(nullptr);
    earlier.DestroyWindow();
}

TEST_F(SliderFilterDlgTest, ShowingTheProgressTwiceMakesOneWindowAndKeepsTheFirstTarget) {
    MessageRecorder earlier;
    ASSERT_TRUE(earlier.Make());
    view.SetProgressTarget(&earlier);
    MarkingDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        dialog.ShowProgress();
        CWnd* window = dialog.progressDlg.GetSafeHwnd();
        // The view's target is now the progress window itself. If the second call remembered it
        // again, HideProgress would put the dialog's own window back and the earlier target would
        // be lost.
        dialog.ShowProgress();
        EXPECT_EQ(dialog.progressDlg.GetSafeHwnd(), window);
        EXPECT_EQ(dialog.rememberedTarget, &earlier);
        EXPECT_EQ(view.GetProgressTarget(), &dialog.progressDlg);
        dialog.HideProgress();
        EXPECT_FALSE(dialog.IsProgressShown());
        EXPECT_EQ(view.GetProgressTarget(), &earlier);
        // A progress window still shown when the dialog ends gives the target back too.
        dialog.ShowProgress();
    });
    EXPECT_EQ(view.GetProgressTarget(), &earlier);
    view.SetProgressTarget(nullptr);
    earlier.DestroyWindow();
}

TEST_F(SliderFilterDlgTest, TheProgressWindowIsCentredOverTheView) {
    // The window class has to be registered before the view can be created as a real window, and
    // only a real window has a screen rectangle to centre over.
    CImageView::RegisterWindowClass();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 30, 560, 430},
                              nullptr, 0));
    ASSERT_TRUE(view.Create(&host, RECT{10, 10, 410, 310}, 1));
    MarkingDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        dialog.ShowProgress();
        RECT v{};
        RECT p{};
        view.GetWindowRect(&v);
        dialog.progressDlg.GetWindowRect(&p);
        // The centres are whole numbers from integer division, and an odd difference in width or
        // height cannot be split evenly, so one pixel either way is accepted.
        EXPECT_NEAR((p.left + p.right) / 2, (v.left + v.right) / 2, 1);
        EXPECT_NEAR((p.top + p.bottom) / 2, (v.top + v.bottom) / 2, 1);
        EXPECT_TRUE(dialog.progressDlg.IsWindowVisible());
        dialog.HideProgress();
    });
    // The child goes before its parent. The view object itself belongs to the fixture and lives on
    // without a window.
    view.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(SliderFilterDlgTest, AFailedJobShowsTheSourceAndLeavesTheDialogUsable) {
    MarkingJobDlg dialog(&view, 0, 0);
    // Set before the dialog runs, so the very first preview job fails. The exception must stay
    // within the job runner and come back only as a failed job.
    dialog.throws = true;
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            ASSERT_TRUE(wintest::RunUntil([&] { return !dialog.IsProgressShown(); }));
                            EXPECT_TRUE(dialog.IsWindowEnabled());
                            EXPECT_EQ(view.LastShown(), kOriginal);
                            // The result still holds the copy made before the job started. The
                            // dialog can then be closed with OK as usual, although the opener gets
                            // the source's pixels.
                            EXPECT_EQ(FirstPixel(dialog.resultImage), kOriginal);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
}

TEST_F(SliderFilterDlgTest, AnAsynchronousDialogEndsOnlyWhenThePendingValuesJobIsDone) {
    MarkingJobDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            ASSERT_TRUE(wintest::RunUntil([&] { return !dialog.IsProgressShown(); }));
                            Retype(&dialog.edit1, "20");
                            // The flag is set after the first job has ended and before Enter, so
                            // the job that OK starts for the waiting 20 is sure to be still
                            // running at the next checks.
                            dialog.hold = true;
                            wintest::PressKey(VK_RETURN);
                            EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd())) << "OK waits for the job";
                            // One job came from opening the dialog and one from OK. A third would
                            // mean that the delay had fired for the same value as well.
                            EXPECT_EQ(dialog.started, 2);
                            dialog.hold = false;
                            EXPECT_TRUE(wintest::RunUntil([&] { return !dialog.IsProgressShown(); }));
                        }),
              IDOK);
    EXPECT_EQ(dialog.value1, 20);
    EXPECT_EQ(FirstPixel(dialog.resultImage), Mark(20, 0));
    EXPECT_EQ(view.LastShown(), Mark(20, 0));
}

TEST_F(SliderFilterDlgTest, WithoutAViewTheDialogPicksAValueAndPreviewsNothing) {
    MarkingJobDlg dialog(nullptr, 0, 0);
    // Checked before the dialog runs: the constructor already copes with a null view and leaves
    // the source invalid.
    EXPECT_FALSE(dialog.sourceImage.IsValid());
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FALSE(dialog.previewBox.IsWindowEnabled());
                            EXPECT_FALSE(dialog.IsProgressShown());
                            EXPECT_TRUE(dialog.IsWindowEnabled());
                            Retype(&dialog.edit1, "12");
                            wintest::PressKey(VK_RETURN);
                        }),
              IDOK);
    // The value is still taken from the edit box on OK, but with no source picture no job may
    // start, neither on opening nor on closing.
    EXPECT_EQ(dialog.started, 0);
    EXPECT_EQ(dialog.value1, 12);
}

TEST_F(SliderFilterDlgTest, EnableControlsReachesTheDialogAndEveryControl) {
    MarkingDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        EXPECT_TRUE(dialog.EnableControls(FALSE));
        EXPECT_FALSE(dialog.IsWindowEnabled());
        // In Win32, IsWindowEnabled reports a window's own state and not its parent's, so
        // disabling the dialog alone would leave these controls reading as enabled. The list takes
        // samples from the buttons, the preview box and both rows.
        for (int id : std::initializer_list<int>{IDOK, IDCANCEL, CImageToolDlg::kPreviewId,
                                                 CSliderFilterDlg::kSlider1Id, CSliderFilterDlg::kEdit2Id,
                                                 CSliderFilterDlg::kResetId})
            EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        dialog.EnableControls(TRUE);
        EXPECT_TRUE(dialog.IsWindowEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled());
    });
}

}  // namespace
