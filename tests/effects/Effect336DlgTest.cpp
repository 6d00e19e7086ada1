// The detail dialog: its position conversions, the stored values clamped at open, the typing delay, OK with a
// typed value still waiting (the dialog ends only when that preview's job is done, with the typed value), the
// level-preset menu, and the dialog without a view.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/Effect336Dlg.h"
#include "imaging/PresetTables.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

constexpr std::uint32_t kOriginal = 0xFF405060;

// A preview's first pixel names the positions it was made with.
std::uint32_t Mark(int p1, int p2) {
    // The two positions take one byte each and stay within it, at most 80 and 50, while the red
    // byte is left at 0. So Mark(35, 10) is 0xFF00230A, and no mark can equal kOriginal, whose red
    // is 0x40.
    return 0xFF000000u | (static_cast<std::uint32_t>(p1) << 8) | static_cast<std::uint32_t>(p2);
}

// The job marks the result with its values, and can be held until the test lets it go.
class MarkingDlg : public CEffect336Dlg {
public:
    using CEffect336Dlg::CEffect336Dlg;
    // Atomic because the test writes it while the job polls it. It has to go back to false before
    // a test waits for the job, since the job spins for as long as it is set.
    std::atomic<bool> hold{false};
    int started = 0;

protected:
    void StartJob(float first, float second) override {
        ++started;
        // Turns the values back into slider positions, ten to a unit. Adding 0.5 before the cast
        // keeps a float just under a whole number, such as 4.2f times 10, from being cut to 41.
        // The job captures the finished integers, so later edits in the dialog cannot change its
        // mark.
        const int p1 = static_cast<int>(first * 10 + 0.5f), p2 = static_cast<int>(second * 10 + 0.5f);
        jobRunner.Start(this, [this, p1, p2] {
            while (hold.load())
                std::this_thread::yield();
            resultImage.Fill(Mark(p1, p2));
            return true;
        });
    }
};

class Effect336DlgTest : public EffectsTest {
protected:
    // The stored values must be in place before a dialog opens, as it takes its starting positions
    // from them: 2.0 and 1.0 give 20 and 10, the positions the tests below start from.
    void SetUp() override {
        view.picture = Solid(40, 30, kOriginal);
        CAppSettings* settings = CAppSettings::GetInstance(true);
        settings->Effect336Value1 = 2.0f;
        settings->Effect336Value2 = 1.0f;
    }
    // Pumps messages until the progress display is gone and the runner is idle. It also holds
    // while a typed value is only waiting for its delay, so a test expecting a delayed job must
    // first wait for `started` to rise.
    static bool JobDone(CEffect336Dlg& d) {
        return wintest::RunUntil([&] { return !d.IsProgressShown() && !d.jobRunner.IsRunning(); });
    }
    RecordingView view;
};

TEST(Effect336PositionsTest, TypedValuesRoundAndClampToTheSliders) {
    const struct {
        double typed;
        int first, second;
    } cases[] = {
        {2.0, 20, 20}, {2.35, 24, 24}, {0.04, 1, 1},   {0.0, 1, 1},          {-3.0, 1, 1},
        {5.0, 50, 50}, {7.96, 80, 50}, {1e30, 80, 50}, {std::nan(""), 1, 1},
    };
    // Typed values round to the nearest tenth, so 2.35 becomes 23.5 and then 24, and 0.04 rounds
    // to 0 and is raised to 1. 7.96 gives 80 on the first slider but stops at 50 on the second.
    // 1e30 and NaN have no int equivalent, so the limits must apply before any conversion.
    for (const auto& c : cases) {
        EXPECT_EQ(CEffect336Dlg::ToPosition1(c.typed), c.first) << c.typed;
        EXPECT_EQ(CEffect336Dlg::ToPosition2(c.typed), c.second) << c.typed;
    }
    for (int i = imaging::kLevelPresetFirst; i <= imaging::kLevelPresetLast; ++i) {
        EXPECT_GE(CEffect336Dlg::PresetPosition1(i), 1) << i;
        EXPECT_LE(CEffect336Dlg::PresetPosition1(i), CEffect336Dlg::kHigh1) << i;
        EXPECT_GE(CEffect336Dlg::PresetPosition2(i), 1) << i;
        EXPECT_LE(CEffect336Dlg::PresetPosition2(i), CEffect336Dlg::kHigh2) << i;
    }
}

TEST_F(Effect336DlgTest, StoredValuesAreTruncatedAndClampedAtOpen) {
    const struct {
        float stored1, stored2;
        // Unlike typed values, stored ones are cut off, not rounded: 2.39 opens at 23 and 0.99 at
        // 9. 100.0 would be position 1000 and stops at 50.
        int position1, position2;
    } cases[] = {{2.0f, 1.0f, 20, 10}, {2.39f, 0.99f, 23, 9}, {0.0f, 100.0f, 1, 50}, {-5.0f, -1.0f, 1, 1}};
    CAppSettings* settings = CAppSettings::GetInstance(true);
    for (const auto& c : cases) {
        settings->Effect336Value1 = c.stored1;
        settings->Effect336Value2 = c.stored2;
        MarkingDlg dialog(&view, 0, 0);
        RunDialog(dialog, [&] {
            EXPECT_EQ(dialog.slider1.GetPos(), c.position1) << c.stored1;
            EXPECT_EQ(dialog.slider2.GetPos(), c.position2) << c.stored2;
            // Opening the dialog starts a preview by itself, with no input from the driver.
            ASSERT_TRUE(JobDone(dialog));
            EXPECT_EQ(view.LastShown(), Mark(c.position1, c.position2)) << "the first preview";
        });
    }
    // The last case left -5 and -1 in the settings, so the usual values are put back before the
    // texts are checked.
    settings->Effect336Value1 = 2.0f;
    settings->Effect336Value2 = 1.0f;
    MarkingDlg texts(&view, 0, 0);
    RunDialog(texts, [&] {
        EXPECT_EQ(GetWindowTextStr(&texts.edit1), "2.0");
        EXPECT_EQ(GetWindowTextStr(&texts.edit2), "100") << "value 2 shown in percent";
    });
}

TEST_F(Effect336DlgTest, TypedValuesWaitForTheDelayAndStartOnePreview) {
    MarkingDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        ASSERT_TRUE(JobDone(dialog));
        EXPECT_EQ(dialog.started, 1);
        dialog.edit1.SetFocus();
        // Selecting everything lets the single key replace "2.0" in one step, with no empty text
        // in between as Retype would cause.
        dialog.edit1.SetSel(0, -1);
        wintest::TypeText(&dialog.edit1, "2");
        EXPECT_FALSE(dialog.IsEditPending()) << "the value it already has";
        Retype(&dialog.edit1, "3");
        EXPECT_TRUE(dialog.IsEditPending());
        wintest::RunFor(400);
        wintest::TypeText(&dialog.edit1, ".5");
        // By now 900 has passed since the 3 but only 500 since the last key, so a delay counted
        // from the first key would show up as a second start.
        wintest::RunFor(500);
        EXPECT_EQ(dialog.started, 1) << "each key restarts the delay";
        ASSERT_TRUE(wintest::RunUntil([&] { return dialog.started == 2; }));
        ASSERT_TRUE(JobDone(dialog));
        EXPECT_FALSE(dialog.IsEditPending());
        EXPECT_EQ(dialog.value1, 35);
        EXPECT_EQ(dialog.slider1.GetPos(), 35);
        EXPECT_EQ(view.LastShown(), Mark(35, 10));

        Retype(&dialog.edit2, "250");
        // Sending the timer message directly skips the delay. 250 percent is 2.5, which is
        // position 25.
        dialog.SendMessage(WM_TIMER, CEffect336Dlg::kTimerId);
        ASSERT_TRUE(JobDone(dialog));
        EXPECT_EQ(dialog.value2, 25);
        EXPECT_FLOAT_EQ(dialog.GetValue2(), 2.5f);
        EXPECT_EQ(dialog.started, 3);
    });
}

TEST_F(Effect336DlgTest, OkWithATypedValueWaitingEndsWhenItsJobIsDone) {
    MarkingDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            ASSERT_TRUE(JobDone(dialog));
                            Retype(&dialog.edit1, "4.2");
                            ASSERT_TRUE(dialog.IsEditPending());
                            // Set before Enter, so the job that OK starts cannot finish until the
                            // checks below have run.
                            dialog.hold = true;
                            wintest::PressKey(VK_RETURN);
                            EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd())) << "OK waits for the job";
                            EXPECT_EQ(dialog.started, 2);
                            EXPECT_FALSE(dialog.IsWindowEnabled());
                            // A second OK while the job runs changes nothing.
                            dialog.SendMessage(WM_COMMAND, IDOK);
                            EXPECT_EQ(dialog.started, 2);
                            dialog.hold = false;
                            // RunDialog cancels a dialog that is still open when the driver
                            // returns, so the driver stays until the job is done. The IDOK result
                            // then shows that the dialog closed itself.
                            EXPECT_TRUE(wintest::RunUntil([&] { return !dialog.IsProgressShown(); }));
                        }),
              IDOK);
    EXPECT_FLOAT_EQ(dialog.GetValue1(), 4.2f);
    EXPECT_EQ(FirstPixel(dialog.resultImage), Mark(42, 10)) << "the result of the typed value";
    EXPECT_FLOAT_EQ(CAppSettings::GetInstance(true)->Effect336Value1, 4.2f);
    EXPECT_FLOAT_EQ(CAppSettings::GetInstance(true)->Effect336Value2, 1.0f);
}

TEST_F(Effect336DlgTest, APresetSetsBothValuesUnlessTheyAreAlreadyItsOwn) {
    MarkingDlg dialog(&view, 0, 0);
    std::vector<std::string> menus;
    int answer = 0;
    RunDialog(dialog, [&] {
        ASSERT_TRUE(JobDone(dialog));
        // Answers only popup menus and lets other requests take their normal course. `answer` is
        // captured by reference, so each click can get a different reply.
        ScopedModalHook menu([&](const ModalRequest& r) {
            if (r.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menus.push_back(r.text);
            return ModalAnswer::Answer(answer);
        });
        // Menu answers count from 1, so the number of presets picks the last one, and 0 stands for
        // a dismissed menu.
        const int last = imaging::kLevelPresetLast - imaging::kLevelPresetFirst + 1;
        answer = last;
        dialog.presetsButton.dropDownPressed = true;
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CEffect336Dlg::kPresetsId, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.presetsButton.m_hWnd));
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].substr(0, 4), "1\n2\n");
        EXPECT_EQ(std::count(menus[0].begin(), menus[0].end(), '\n'), last);
        EXPECT_FALSE(dialog.presetsButton.dropDownPressed) << "the button's state is reset";
        ASSERT_TRUE(JobDone(dialog));
        EXPECT_EQ(dialog.value1, CEffect336Dlg::PresetPosition1(imaging::kLevelPresetLast));
        EXPECT_EQ(dialog.value2, CEffect336Dlg::PresetPosition2(imaging::kLevelPresetLast));
        EXPECT_EQ(dialog.started, 2);

        wintest::Click(&dialog.presetsButton);  // the same preset again: nothing
        answer = 0;                             // dismissed: nothing
        wintest::Click(&dialog.presetsButton);
        // Three menus in total show that both clicks did open one, so the unchanged job count
        // comes from the answers.
        EXPECT_EQ(menus.size(), 3u);
        EXPECT_EQ(dialog.started, 2);

        dialog.SetValues(dialog.value1, dialog.value2);
        EXPECT_EQ(dialog.started, 2);
        dialog.SetValues(500, -4);
        ASSERT_TRUE(JobDone(dialog));
        EXPECT_EQ(dialog.value1, 80);
        EXPECT_EQ(dialog.value2, 1);
        EXPECT_EQ(dialog.started, 3);

        // New values while a job runs wait for it, then preview once.
        dialog.hold = true;
        dialog.SetValues(30, 30);
        // The first call starts job 4, which is held; the second only replaces the values to
        // preview next. Once released, one further job runs with 31 and 32.
        dialog.SetValues(31, 32);
        EXPECT_EQ(dialog.started, 4);
        dialog.hold = false;
        ASSERT_TRUE(wintest::RunUntil([&] { return dialog.started == 5; }));
        ASSERT_TRUE(JobDone(dialog));
        EXPECT_EQ(view.LastShown(), Mark(31, 32));
    });
}

TEST_F(Effect336DlgTest, WithoutAViewNoJobStartsAndCancelStoresNothing) {
    MarkingDlg dialog(nullptr, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FALSE(dialog.previewBox.IsWindowEnabled());
                            Retype(&dialog.edit1, "6");
                            dialog.SendMessage(WM_TIMER, CEffect336Dlg::kTimerId);
                            // The typed value is still taken over without a view; only the preview
                            // job is left out.
                            EXPECT_EQ(dialog.value1, 60);
                            wintest::Click(dialog.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    EXPECT_EQ(dialog.started, 0);
    EXPECT_FLOAT_EQ(CAppSettings::GetInstance(true)->Effect336Value1, 2.0f);
}

TEST_F(Effect336DlgTest, TheRealJobSharpensAndKeepsTheSize) {
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            view.picture.SetPixel(x, y, 0xFFC0C0C0);
    // Previews shown through SetImage replace view.picture, so the untouched source is kept for
    // comparison.
    const CImageBuffer source = view.picture;
    CEffect336Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            ASSERT_TRUE(JobDone(dialog));
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    ASSERT_EQ(dialog.resultImage.GetWidth(), 40);
    ASSERT_EQ(dialog.resultImage.GetHeight(), 30);
    // Column 20 is the first light one beside the dark half, so sharpening should push its blue
    // above 0xC0. Column 0 lies 20 pixels from the edge and should stay as it was.
    EXPECT_GT(dialog.resultImage.GetPixel(20, 15) & 0xFF, source.GetPixel(20, 15) & 0xFF)
        << "the edge raised";
    EXPECT_EQ(dialog.resultImage.GetPixel(0, 15), source.GetPixel(0, 15)) << "flat parts kept";
}

TEST_F(Effect336DlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    // With no view no preview job starts, so nothing redraws the dialog from a job while it is
    // grabbed.
    CEffect336Dlg dialog(nullptr, 0, 0);
    RunDialog(dialog, [&] { EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-effect336.png")); });
}

}  // namespace
