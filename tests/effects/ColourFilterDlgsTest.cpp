// The colour-button filter dialogs: the position conversions, filter 8's list-to-mode table and the clamps,
// the typed values (after the delay, at OK, and never from the program), what each keeps in the settings and
// when, and the tile dialog's exchange of pictures with the view.
#include <cmath>
#include <filesystem>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/ColourFilterDlgs.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// Sets the remembered values in the settings, opens a dialog on them and checks what it made of
// them, what it shows and what it writes back. The dialogs differ in when they store. Filters 70
// and 55 write at OK and nothing on Cancel, while filters 8 and 56 write with each change, so
// Cancel does not undo it. They differ in the same way over typed text: filter 70 waits for a
// delay or OK, and filters 8 and 56 take it at once. Expected pictures come from running the
// filter on a copy of the start picture.
class ColourFilterDlgsTest : public EffectsTest {};

// Answers the colour dialog with `colour` while the test drives the tool dialog.
ScopedModalHook DriveWithColour(COLORREF colour, const std::function<void()>& drive) {
    // The lambda copies both arguments, because it runs after this function has returned. The
    // caller's own `drive` usually captures its dialog by reference, so the returned hook must be
    // kept in a variable for as long as DoModal runs and no longer than the dialog lives.
    return ScopedModalHook([colour, drive](const ModalRequest& request) {
        // Checked first because this request arrives while `drive` is still running, nested inside
        // the tool dialog.
        if (request.kind == ModalKind::ColorDialog)
            return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(colour));
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
}

TEST(ColourTablesTest, PositionConversionsRoundAndHoldToTheRange) {
    struct Case {
        // A plain function pointer is enough because the converters are static, so one table can
        // cover four of them.
        int (*convert)(double);
        double x;
        int position;
    };
    // The conversions multiply by 100, round halves away from zero and then hold to the slider's
    // range: 10 to 100, 100 to 200, -50 to 50 and -99 to 99. So -0.125 becomes -12.5 and then -13,
    // and 0.005 is raised to 10. 1e12 must be held before it becomes an int, since it does not fit
    // one. NaN, which compares false with both ends, has to land on the lowest position.
    const Case cases[] = {
        {&CFilter70Dlg::Position1, 0.5, 50},
        {&CFilter70Dlg::Position1, 0.005, 10},
        {&CFilter70Dlg::Position1, 1.5, 100},
        {&CFilter70Dlg::Position1, 0.345, 35},
        {&CFilter70Dlg::Position2, 1.2, 120},
        {&CFilter70Dlg::Position2, 0.0, 100},
        {&CFilter70Dlg::Position2, 9.0, 200},
        {&CFilter70Dlg::Position3, -0.7, -50},
        {&CFilter70Dlg::Position3, -0.125, -13},
        {&CFilter70Dlg::Position3, 0.5, 50},
        {&CFilter55Dlg::AmountPosition, 0.5, 50},
        {&CFilter55Dlg::AmountPosition, -2.0, -99},
        {&CFilter55Dlg::AmountPosition, 0.994, 99},
        {&CFilter55Dlg::AmountPosition, 1e12, 99},
        {&CFilter55Dlg::AmountPosition, std::nan(""), -99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.x), c.position) << c.x;
}

TEST(ColourTablesTest, Filter8ListToModeAndTheClamps) {
    // The list shows modes 1 and 0 in swapped order; entries 2 and 3 match their modes.
    const int modes[4] = {1, 0, 2, 3};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(colour::ModeOfListIndex(index), modes[index]) << index;
        // The way back must be the exact inverse, or the dialog would open with another entry than
        // the one chosen.
        EXPECT_EQ(colour::ListIndexOfMode(modes[index]), index) << index;
    }
    // A stored mode outside 0 to 3 falls back to 2 rather than to the nearer end, so -1 opens as 2
    // and not as 0.
    for (auto [stored, opens] : {std::pair{0, 0}, {3, 3}, {7, 2}, {-1, 2}})
        EXPECT_EQ(colour::StoredMode(stored), opens) << stored;
    // The amount is held to 0.05 to 1.8, which is 5 to 180 on the slider.
    for (auto [stored, opens] : {std::pair{1.0f, 1.0f}, {0.0f, 0.05f}, {5.0f, 1.8f}, {-3.0f, 0.05f}})
        EXPECT_FLOAT_EQ(colour::ClampAmount8(stored), opens) << stored;
    // NaN passes no comparison, so it needs its own check; it ends at the lower limit.
    EXPECT_FLOAT_EQ(colour::ClampAmount8(std::nanf("")), 0.05f);
}

TEST_F(ColourFilterDlgsTest, TonedPrintTakesTypedValuesAfterTheDelayAndAtOK) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // These four are the dialog's own defaults: positions 50, 120 and 0 with white. That is what
    // makes the first click on the defaults button change nothing.
    settings->Filter70Value1 = 0.5f;
    settings->Filter70Value2 = 1.2f;
    settings->Filter70Value3 = 0.0f;
    settings->Filter70Color = RGB(255, 255, 255);
    RecordingView view;
    view.picture = GradientPhoto(30, 20);
    const CImageBuffer source = view.picture;
    CFilter70Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit2), "120");
                            // Counted before the click, so that the previews made at opening do
                            // not matter.
                            const std::size_t shown = view.shown.size();
                            wintest::Click(&dialog.defaultsButton);
                            EXPECT_EQ(view.shown.size(), shown) << "the defaults are what it shows already";

                            // Set by the program, not typed: no delay starts.
                            SetWindowTextStr(&dialog.edit1, "70");
                            EXPECT_FALSE(dialog.IsEditPending());

                            // One value above and one below the range of 10 to 100: 150 is taken
                            // as 100 and 5 as 10.
                            for (auto [typed, position] : {std::pair{"150", 100}, {"5", 10}}) {
                                Retype(&dialog.edit1, typed);
                                EXPECT_TRUE(dialog.IsEditPending());
                                // Until the delay is over the slider keeps its former position: 50
                                // from the settings in the first round, 100 from the first typed
                                // value in the second.
                                EXPECT_EQ(dialog.slider1.GetPos(), position == 100 ? 50 : 100);
                                // Runs the message loop long enough for the delay to end, so the
                                // typed value is taken without a click.
                                wintest::RunFor(900);
                                EXPECT_FALSE(dialog.IsEditPending());
                                EXPECT_EQ(dialog.slider1.GetPos(), position) << typed;
                            }
                            // Typed and OK at once: the value still counts.
                            Retype(&dialog.edit3, "-20");
                            EXPECT_TRUE(dialog.IsEditPending());
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    // Position 10 from the second typed value, divided by 100. The third value is -0.20 although
    // its delay had not run out at OK.
    EXPECT_FLOAT_EQ(dialog.GetValue1(), 0.10f);
    EXPECT_FLOAT_EQ(dialog.GetValue3(), -0.20f);
    EXPECT_FLOAT_EQ(settings->Filter70Value1, 0.10f);
    EXPECT_FLOAT_EQ(settings->Filter70Value3, -0.20f);
    EXPECT_EQ(dialog.GetColorArgb(), 0xFFFFFFFFu);
    CImageBuffer expected = source;
    // 1.20 is the stored second value, which was not touched. The colour is passed as opaque ARGB.
    expected.Filter70(0.10f, 1.20f, -0.20f, 0xFFFFFFFFu);
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));
}

TEST_F(ColourFilterDlgsTest, TonedPrintKeepsNothingOnCancelAndItsDefaultsResetEverything) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // This value lies outside the slider's range, so it also shows whether the dialog writes its
    // corrected value back.
    settings->Filter70Value1 = 3.0f;  // out of range: opens at 100
    settings->Filter70Value2 = 1.5f;
    settings->Filter70Value3 = 0.3f;
    settings->Filter70Color = RGB(10, 20, 30);
    RecordingView view;
    view.picture = GradientPhoto(30, 20);
    const CImageBuffer source = view.picture;
    CFilter70Dlg dialog(&view, 0, 0);
    // DoModal is called directly further down, because the hook has to answer the colour dialog as
    // well as drive this one.
    auto hook = DriveWithColour(RGB(200, 100, 0), [&] {
        EXPECT_EQ(dialog.slider1.GetPos(), 100);
        EXPECT_EQ(dialog.colourButton.GetColor(), RGB(10, 20, 30));
        wintest::Click(&dialog.colourButton);
        // A COLORREF keeps red in its lowest byte and ARGB keeps it above green, so the bytes are
        // swapped: 200, 100, 0 becomes C8, 64, 00 behind an opaque FF.
        EXPECT_EQ(dialog.GetColorArgb(), 0xFFC86400u);
        // Pressed with all three sliders and the colour away from their defaults, so the four
        // checks below each see a real change.
        wintest::Click(&dialog.defaultsButton);
        EXPECT_EQ(dialog.position1, 50);
        EXPECT_EQ(dialog.position2, 120);
        EXPECT_EQ(dialog.position3, 0);
        EXPECT_EQ(dialog.colourValue, RGB(255, 255, 255));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Still 3.0 and not the 1.0 that position 100 stands for: opening with a corrected value does
    // not store it.
    EXPECT_FLOAT_EQ(settings->Filter70Value1, 3.0f);
    EXPECT_EQ(settings->Filter70Color, RGB(10, 20, 30));
    EXPECT_TRUE(SamePicture(view.picture, source));
}

TEST_F(ColourFilterDlgsTest, GraduatedFilterCommitsOnlyANonZeroAmountAndRestoresTheView) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The mode list has entries 0 and 1, so this is out of range on purpose.
    settings->Filter55Mode = 5;
    settings->Filter55Amount = 0.5f;
    settings->Filter55Color = RGB(0, 0, 255);
    RecordingView view;
    view.picture = GradientPhoto(30, 20);
    const CImageBuffer source = view.picture;
    CFilter55Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(dialog.modeList.GetCurSel(), 1) << "a stored mode 5 is held to 1";
                            EXPECT_TRUE(dialog.HasEffect());
                            // Zero is the one amount tested here that leaves nothing to commit;
                            // 0.5 and the negative amount below both count as an effect.
                            ReleaseSlider(dialog, dialog.slider, 0);
                            EXPECT_FALSE(dialog.HasEffect());
                            ChooseEntry(dialog, dialog.modeList, 0);
                            // OK follows at once, so the typed text has to be read at closing.
                            // -150 is held to the lowest position, -99.
                            Retype(&dialog.edit, "-150");
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_EQ(dialog.position, -99);
    EXPECT_EQ(dialog.GetMode(), 0);
    EXPECT_FLOAT_EQ(dialog.GetAmount(), -0.99f);
    // The stored RGB(0, 0, 255) is blue, which sits in the lowest byte of the ARGB value.
    EXPECT_EQ(dialog.GetColorArgb(), 0xFF0000FFu);
    EXPECT_EQ(settings->Filter55Mode, 0);
    EXPECT_FLOAT_EQ(settings->Filter55Amount, -0.99f);
    CImageBuffer expected = source;
    expected.Filter55(0, -0.99f, 0xFF0000FFu);
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));
    EXPECT_TRUE(SamePicture(view.picture, source))
        << "the view has its picture back; the opener commits the result";

    // Opens on the values the first dialog stored at OK, so the amount starts at -0.99.
    CFilter55Dlg cancelled(&view, 0, 0);
    RunDialog(cancelled, [&] {
        ReleaseSlider(cancelled, cancelled.slider, 40);
        wintest::Click(cancelled.GetDlgItem(IDCANCEL));
    });
    // The 40 from the slider is not stored, and the amount from the earlier OK remains.
    EXPECT_FLOAT_EQ(settings->Filter55Amount, -0.99f) << "Cancel keeps nothing";
    EXPECT_TRUE(SamePicture(view.picture, source));
}

TEST_F(ColourFilterDlgsTest, ColourLayerStoresEachChangeAtOnceAndShowsTheModeInListOrder) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Both values are out of range: the mode falls back to 2 and the amount of 4.0 is held to 1.8.
    settings->Filter8Choice = 7;
    settings->Filter8Value = 4.0f;
    settings->Filter8Color = RGB(255, 255, 255);
    RecordingView view;
    view.picture = GradientPhoto(30, 20);
    const CImageBuffer source = view.picture;
    CFilter8Dlg dialog(&view, 0, 0);
    auto hook = DriveWithColour(RGB(0, 128, 255), [&] {
        EXPECT_EQ(dialog.GetMode(), 2) << "a stored mode 7 opens as 2";
        EXPECT_EQ(dialog.modeList.GetCurSel(), 2);
        EXPECT_EQ(dialog.slider.GetPos(), 180) << "the amount is held to its top";
        EXPECT_EQ(GetWindowTextStr(&dialog.valueText), "180");
        // Entry 0 stands for mode 1, so the check would fail if the list index were stored in
        // place of the mode.
        ChooseEntry(dialog, dialog.modeList, 0);
        EXPECT_EQ(dialog.GetMode(), 1) << "the list's first entry is mode 1";
        // Read while the dialog is still open, which shows that the store does not wait for OK.
        EXPECT_EQ(settings->Filter8Choice, 1);
        ReleaseSlider(dialog, dialog.slider, 40);
        EXPECT_FLOAT_EQ(settings->Filter8Value, 0.40f);
        wintest::Click(&dialog.colourButton);
        EXPECT_EQ(settings->Filter8Color, RGB(0, 128, 255));
        // A width typed or stepped by the arrows; set by the program it is no change.
        SetWindowTextStr(&dialog.countEdit, "77");
        EXPECT_EQ(dialog.count, 0);
        Retype(&dialog.countEdit, "2000");
        // Typed text counts at once here, with no delay to wait for, and 2000 is held to the top
        // of 1024.
        EXPECT_EQ(dialog.count, 1024);
        // The down arrow steps the width with the focus elsewhere.
        dialog.slider.SetFocus();
        RECT arrows{};
        dialog.countSpin.GetClientRect(&arrows);
        // The point lies two pixels above the bottom edge in the middle, inside the lower of the
        // two arrows. One step down from 1024 gives 1023.
        wintest::Click(&dialog.countSpin, POINT{arrows.right / 2, arrows.bottom - 2});
        EXPECT_EQ(dialog.count, 1023);
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(settings->Filter8Choice, 1) << "kept after Cancel";
    EXPECT_TRUE(SamePicture(view.picture, source));
    CImageBuffer expected = source;
    // Mode 1, the colour 0, 128, 255 as ARGB, the amount 0.40 from slider position 40, and the
    // width after the arrow click. resultImage still holds this last preview after Cancel.
    expected.Filter8(1, 0xFF0080FFu, 0.40f, 1023);
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));

    CFilter8Dlg without(nullptr, 0, 0);
    RunDialog(without, [&] {
        EXPECT_FALSE(without.previewBox.IsWindowEnabled());
        wintest::Click(without.GetDlgItem(IDCANCEL));
    });
}

TEST_F(ColourFilterDlgsTest, TileMosaicClampsStoresAtOnceAndKeepsTheLastPreview) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The third value, 8, is within its range. The other numbers and the choice lie outside
    // theirs, to be corrected on opening.
    settings->Filter56Value1 = 0;
    settings->Filter56Value2 = 99;
    settings->Filter56Value3 = 8;
    settings->Filter56Value4 = -5;
    settings->Filter56Choice = 9;
    settings->Filter56Color = RGB(255, 255, 255);
    RecordingView view;
    view.picture = GradientPhoto(30, 20);
    const CImageBuffer source = view.picture;
    CFilter56Dlg dialog(&view, 0, 0);
    // Checked before the window exists, so the constructor itself has to hold the values: 0 goes
    // up to 1, 99 down to 16, -5 up to 0 and the choice 9 down to 2.
    EXPECT_EQ(dialog.value1, 1);
    EXPECT_EQ(dialog.value2, 16);
    EXPECT_EQ(dialog.value4, 0);
    EXPECT_EQ(dialog.choice, 2);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            // Filling the boxes at opening changes their text, and that must not
                            // start further previews.
                            EXPECT_EQ(view.shown.size(), 1u) << "one preview at opening";
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit2), "16");
                            Retype(&dialog.edit3, "40");
                            EXPECT_EQ(dialog.value3, 32);
                            // The settings get the corrected 32 and not the typed 40.
                            EXPECT_EQ(settings->Filter56Value3, 32);
                            // While the box has the focus its text is left as typed; moving the
                            // focus away makes it show the held value.
                            dialog.edit1.SetFocus();
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit3), "32") << "the box shows what it took";
                            // The arrows step the box, and that counts as a change too.
                            SetWindowTextStr(&dialog.edit4, "12");
                            EXPECT_EQ(settings->Filter56Value4, 12);
                            ChooseEntry(dialog, dialog.choiceList, 1);
                            EXPECT_EQ(settings->Filter56Choice, 1);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    CImageBuffer expected = source;
    // The second value comes first in this call: 16 is value2 and 1 is value1, followed by value3,
    // value4, the colour and the choice.
    expected.Filter56(16, 1, 32, 12, 0xFFFFFFFFu, 1);
    // On closing, the dialog takes over the filtered picture and the view gets back the one it had
    // at opening.
    EXPECT_TRUE(SamePicture(dialog.ownImage, expected)) << "the dialog keeps the last preview";
    EXPECT_TRUE(SamePicture(view.picture, source)) << "the view has its own picture back";
    EXPECT_EQ(dialog.GetColorArgb(), 0xFFFFFFFFu);
}

TEST_F(ColourFilterDlgsTest, Screenshots) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CFilter70Dlg toned(nullptr, 0, 0);
    // The values shown come from whatever the settings hold at that moment; this test sets none
    // itself.
    RunDialog(toned, [&] { EXPECT_TRUE(wintest::GrabToPng(&toned, shots + "/effects-filter70.png")); });
    CFilter55Dlg graduated(nullptr, 0, 0);
    RunDialog(graduated,
              [&] { EXPECT_TRUE(wintest::GrabToPng(&graduated, shots + "/effects-filter55.png")); });
    CFilter8Dlg layer(nullptr, 0, 0);
    RunDialog(layer, [&] { EXPECT_TRUE(wintest::GrabToPng(&layer, shots + "/effects-filter8.png")); });
    CFilter56Dlg tiles(nullptr, 0, 0);
    RunDialog(tiles, [&] { EXPECT_TRUE(wintest::GrabToPng(&tiles, shots + "/effects-filter56.png")); });
}

}  // namespace
