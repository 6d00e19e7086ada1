// The members of the two-slider family: the defaults from the picture's size, the amount dialogs with their
// decimal text and setting, Reset, the three commands of the 52 dialog, the live colour temperature, one real
// member driven end to end, and screenshots of a one-row and a two-row dialog.
#include <filesystem>

#include "common/AppSettings.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "effects/ColorTemperatureDlg.h"
#include "effects/Filter11Dlg.h"
#include "effects/Filter42Dlg.h"
#include "effects/Filter52Dlg.h"
#include "effects/OneRowFilterDlg.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// The settings object is shared between tests, so a test that depends on a stored amount sets it
// before it builds its dialog.
class SliderFiltersTest : public EffectsTest {};

// The rules are static functions of a size, so no window or settings are needed. A null size is a
// valid argument and has its own answer: Filter 34 returns 30 for it, not its low bound of 4.
TEST(SliderDefaultsTest, DefaultsFromThePicturesSize) {
    using Rule = int (*)(const CSize*);
    // Filters 34 and 39 take the smaller of width / 60 and height / 60 in whole numbers, then
    // clamp it. For 1200 x 900 that is min(20, 15) = 15. For 9000 x 6000 it is min(150, 100), cut
    // to 60. Filter 38 steps up as soon as either side passes 1024 or 2048, so a height of 3000 is
    // enough on its own.
    const struct Case {
        const char* name;
        Rule rule;
        int width, height, value;
    } cases[] = {
        {"34", CFilter34Dlg::DefaultValue, 100, 5000, 4},  // min(1, 83) raised to 4
        {"34", CFilter34Dlg::DefaultValue, 1200, 900, 15},
        {"34", CFilter34Dlg::DefaultValue, 9000, 6000, 60},
        {"38", CFilter38Dlg::DefaultValue, 1024, 1024, 8},  // the bounds are exclusive
        {"38", CFilter38Dlg::DefaultValue, 1025, 10, 16},
        {"38", CFilter38Dlg::DefaultValue, 2048, 2048, 16},
        {"38", CFilter38Dlg::DefaultValue, 2049, 100, 24},
        {"38", CFilter38Dlg::DefaultValue, 10, 3000, 24},
        {"39", CFilter39Dlg::DefaultValue, 6000, 4000, 24},  // min(100, 66) lowered to 24
        {"39", CFilter39Dlg::DefaultValue, 300, 300, 10},    // 5 raised to 10
        {"39", CFilter39Dlg::DefaultValue, 1200, 960, 16},
        {"40", CFilter40Dlg::DefaultValue, 300, 300, 6},
        {"40", CFilter40Dlg::DefaultValue, 1800, 1350, 15},
        {"40", CFilter40Dlg::DefaultValue, 6000, 4000, 24},
        {"32", CFilter32Dlg::DefaultValue, 6000, 4000, 128},  // fixed
    };
    for (const Case& c : cases) {
        const CSize size(c.width, c.height);
        EXPECT_EQ(c.rule(&size), c.value) << c.name << " at " << c.width << " x " << c.height;
    }
    // Without a view (or a picture).
    for (auto [rule, value] : {std::pair<Rule, int>{CFilter34Dlg::DefaultValue, 30},
                               {CFilter38Dlg::DefaultValue, 8},
                               {CFilter39Dlg::DefaultValue, 10},
                               {CFilter40Dlg::DefaultValue, 6}})
        EXPECT_EQ(rule(nullptr), value);
}

TEST_F(SliderFiltersTest, TheDialogTakesItsDefaultFromTheViewsPictureSize) {
    RecordingView view;
    view.picture = Solid(8, 8, 0xFF808080);
    // The size the view reports is set apart from its picture. The default can then follow 2049 x
    // 100 and become 24, while the preview itself works on only 8 x 8 pixels.
    view.size = CSize(2049, 100);
    CFilter38Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        EXPECT_EQ(dialog.value1, 24);
        EXPECT_EQ(dialog.slider1.GetRangeMin(), 1);
        EXPECT_EQ(dialog.slider1.GetRangeMax(), 24);
        EXPECT_EQ(GetWindowTextStr(&dialog.edit1), "24");
        EXPECT_TRUE(EndsWith(GetWindowTextStr(&dialog.label1), " (1 to 24)"));
    });
    CFilter34Dlg without(nullptr, 0, 0);
    RunDialog(without, [&] { EXPECT_EQ(without.value1, 30); });
}

TEST_F(SliderFiltersTest, TheAmountDialogsReadTheirSettingInTenthsAndTakeADecimalPoint) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The dialog works in whole tenths from 1 to 80, so 2.3 becomes 23. What lies outside is
    // clamped: 9.5 would be 95 and becomes 80, and -4.0 becomes 1.
    const struct Case {
        float stored;
        int value;
    } cases[] = {{0.05f, 1}, {1.0f, 10}, {2.3f, 23}, {9.5f, 80}, {-4.0f, 1}};
    for (const Case& c : cases) {
        settings->Filter11Amount = c.stored;
        CFilter11Dlg dialog(nullptr, 0, 0);
        RunDialog(dialog, [&] { EXPECT_EQ(dialog.value1, c.value) << c.stored; });
        // The clamped value lives only in the dialog. A setting outside the range stays as it was
        // stored until OK replaces it.
        EXPECT_FLOAT_EQ(settings->Filter11Amount, c.stored) << "Cancel stores nothing";
    }

    settings->Filter11Amount = 1.0f;
    CFilter11Dlg dialog(nullptr, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit1), "1.0");
                            // The edit box shows tenths as a decimal number, so the typed 2.5 has
                            // to be turned back into 25. Enter is pressed at once, which makes OK
                            // take the text that is still waiting.
                            Retype(&dialog.edit1, "2.5");
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit1), "2.5") << "the point can be typed";
                            wintest::PressKey(VK_RETURN);
                        }),
              IDOK);
    EXPECT_EQ(dialog.value1, 25);
    EXPECT_FLOAT_EQ(dialog.GetScaledValue(), 2.5f);
    // OK writes the scaled 2.5 and not the slider's 25. Storing 25 would be read as 250 the next
    // time and clamped to 80.
    EXPECT_FLOAT_EQ(settings->Filter11Amount, 2.5f);
}

TEST_F(SliderFiltersTest, ResetGoesBackToEachDialogsDefaults) {
    CAppSettings::GetInstance(true)->Filter12Amount = 7.0f;
    CFilter12Dlg amount(nullptr, 0, 0);
    RunDialog(amount, [&] {
        EXPECT_TRUE(amount.resetButton.IsWindowVisible());
        EXPECT_EQ(amount.value1, 70);
        // Reset returns to the dialog's own default of 4.0 and not to the stored 7.0 it was opened
        // with.
        wintest::Click(&amount.resetButton);
        EXPECT_EQ(amount.value1, 40);
        EXPECT_EQ(GetWindowTextStr(&amount.edit1), "4.0");
    });
    EXPECT_EQ(amount.mode, 20);
    // Read through the base class after the window is gone: the value is kept in the object, so an
    // opener can still ask for it once the dialog has ended.
    const CFilter11Dlg& base = amount;
    EXPECT_FLOAT_EQ(base.GetScaledValue(), 4.0f);

    // The two rows have different defaults, 1 and -2, and the second range crosses zero, so its
    // edit box has to show a minus sign.
    CFilter42Dlg twoRows(nullptr, 0, 0);
    RunDialog(twoRows, [&] {
        EXPECT_TRUE(twoRows.slider2.IsWindowVisible());
        EXPECT_TRUE(EndsWith(GetWindowTextStr(&twoRows.label2), " (-10 to 10)"));
        twoRows.slider1.SetPos(3);
        twoRows.slider2.SetPos(7);
        wintest::Click(&twoRows.resetButton);
        EXPECT_EQ(twoRows.value1, 1);
        EXPECT_EQ(twoRows.value2, -2);
        EXPECT_EQ(GetWindowTextStr(&twoRows.edit2), "-2");
    });

    CFilter32Dlg oneRow(nullptr, 0, 0);
    RunDialog(oneRow, [&] {
        EXPECT_FALSE(oneRow.resetButton.IsWindowVisible());
        EXPECT_FALSE(oneRow.slider2.IsWindowVisible());
    });
}

TEST_F(SliderFiltersTest, TheFilter52DialogServesThreeCommandsWithItsRows) {
    const struct Case {
        bool row1, row2;
        int command;
        // The two flags choose the command: both rows give 52, the first alone 53 and the second
        // alone 54. A row that is switched off is held at 2, the low bound at which it contributes
        // nothing, while an active row starts at 32.
        int value1, value2;
    } cases[] = {{true, true, 52, 32, 32}, {true, false, 53, 32, 2}, {false, true, 54, 2, 32}};
    for (const Case& c : cases) {
        CFilter52Dlg dialog(nullptr, 0, 0, c.row1, c.row2);
        EXPECT_EQ(dialog.GetCommand(), c.command);
        RunDialog(dialog, [&] {
            EXPECT_EQ(dialog.value1, c.value1) << c.command;
            EXPECT_EQ(dialog.value2, c.value2) << c.command;
            EXPECT_EQ(dialog.slider1.IsWindowEnabled() != FALSE, c.row1);
            EXPECT_EQ(dialog.edit2.IsWindowEnabled() != FALSE, c.row2);
            EXPECT_TRUE(dialog.HasEffect());
        });
    }
    // Filter 53 with its slider at the low bound has no effect: the opener commits nothing.
    CFilter52Dlg dialog(nullptr, 0, 0, true, false);
    RunDialog(dialog, [&] {
        dialog.slider1.SetFocus();
        // Home moves the slider to its low end, 2. The other row is switched off and already
        // stands at 2, so neither row has anything left to do and HasEffect turns false.
        wintest::PressKey(VK_HOME);
        EXPECT_EQ(dialog.value1, 2);
        EXPECT_FALSE(dialog.HasEffect());
    });
}

TEST_F(SliderFiltersTest, ColourTemperatureFollowsADraggedSliderOnlyOnSmallPictures) {
    const struct Case {
        int width, height;
        // 2048 x 1600 is exactly 3,276,800 pixels and still follows the held key. One more line
        // makes 3,278,848, and the preview then waits for the release.
        int whileHeld;                               // pictures shown while the key is held
    } cases[] = {{2048, 1600, 1}, {2048, 1601, 0}};  // 3,276,800 pixels at most
    for (const Case& c : cases) {
        RecordingView view;
        view.picture = Solid(c.width, c.height, 0xFF808080);
        CColorTemperatureDlg dialog(&view, 0, 0);
        RunDialog(dialog, [&] {
            dialog.slider1.SetFocus();
            // Opening the dialog has already shown a preview, so only the pictures added after
            // this point are counted.
            const std::size_t before = view.shown.size();
            // Pressing and releasing are sent separately, because the held key stands for a slider
            // that is still being dragged.
            wintest::KeyDown(VK_RIGHT);
            EXPECT_EQ(view.shown.size() - before, static_cast<std::size_t>(c.whileHeld)) << c.height;
            wintest::KeyUp(VK_RIGHT);
            EXPECT_GT(view.shown.size() - before, static_cast<std::size_t>(c.whileHeld))
                << "the release previews";
            // The value moves by the same single step on both sizes. Only the moment of the
            // preview depends on the picture.
            EXPECT_EQ(dialog.value1, 6501);
        });
    }
}

TEST_F(SliderFiltersTest, ARealMemberPreviewsOnTheViewAndHandsItsResultToTheOpener) {
    RecordingView view;
    view.picture = Solid(24, 16, 0xFF336699);
    CFilter61Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            // The count of shown pictures runs through the whole test: one on
                            // opening, one for the page key, one for the typed value and none for
                            // OK, which would otherwise compute the same result twice.
                            ASSERT_EQ(view.shown.size(), 1u);
                            EXPECT_EQ(view.shown[0].GetWidth(), 24);
                            EXPECT_EQ(dialog.value1, 15);
                            dialog.slider1.SetFocus();
                            wintest::PressKey(VK_NEXT);
                            // The page step is left open on purpose, so the test needs only a
                            // larger value and exactly one more preview.
                            EXPECT_GT(dialog.value1, 15);
                            EXPECT_EQ(view.shown.size(), 2u);
                            Retype(&dialog.edit1, "44");
                            // Stands in for the end of the typing delay, so that the value 44 is
                            // applied without a real wait.
                            dialog.SendMessage(WM_TIMER, CSliderFilterDlg::kTimerId);
                            EXPECT_EQ(dialog.value1, 44);
                            EXPECT_EQ(dialog.slider1.GetPos(), 44);
                            EXPECT_EQ(view.shown.size(), 3u);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_EQ(dialog.value1, 44);
    EXPECT_EQ(dialog.resultImage.GetWidth(), 24);
    EXPECT_EQ(dialog.resultImage.GetHeight(), 16);
    EXPECT_EQ(view.shown.size(), 3u) << "OK leaves the preview";

    // OK has left the preview in the view, so the original picture is set again for the dialog
    // that gets cancelled.
    view.picture = Solid(24, 16, 0xFF336699);
    view.shown.clear();
    CFilter61Dlg cancelled(&view, 0, 0);
    EXPECT_EQ(RunDialog(cancelled, [&] { wintest::Click(cancelled.GetDlgItem(IDCANCEL)); }), IDCANCEL);
    EXPECT_EQ(view.shown.size(), 2u) << "the preview, then the picture back";
    EXPECT_EQ(FirstPixel(view.picture), 0xFF336699u);
}

TEST_F(SliderFiltersTest, ScreenshotsOfAOneRowAndATwoRowDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    // The stored amount is fixed first, so the screenshot does not depend on what an earlier test
    // left in the settings.
    CAppSettings::GetInstance(true)->Filter11Amount = 1.0f;
    CFilter11Dlg oneRow(nullptr, 0, 0);
    RunDialog(oneRow, [&] {
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&oneRow, shots + "/effects-slider-one-row.png"));
    });
    CFilter42Dlg twoRows(nullptr, 0, 0);
    RunDialog(twoRows, [&] {
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&twoRows, shots + "/effects-slider-two-rows.png"));
    });
    RecordingView view;
    view.picture = Solid(8, 8, 0xFF808080);
    CFilter34Dlg progress(&view, 0, 0);
    RunDialog(progress, [&] {
        // The real preview job of this dialog has to finish first. Its end hides the progress
        // window, which would otherwise vanish while the test is grabbing it.
        ASSERT_TRUE(wintest::RunUntil([&] { return !progress.IsProgressShown(); }));
        progress.ShowProgress();
        // Progress is reported by hand, so the window shows the same state on each run, which a
        // real job on 8 x 8 pixels would not hold long enough to grab.
        progress.progressDlg.OnProgress(100, 40);
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&progress.progressDlg, shots + "/effects-progress.png"));
        progress.HideProgress();
    });
}

}  // namespace
