// The tint dialogs: the adjust-tint strength and hue tables, the hue strip, the colour button's round trip
// through hue and saturation, settings kept on OK only, and each dialog driven on the view.
#include <filesystem>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/TintDlgs.h"
#include "imaging/Hls.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

class TintDlgsTest : public EffectsTest {};

// Runs the dialog modally with both nested requests answered by one hook. The dialog itself is
// driven by the callback, and a colour dialog that opens meanwhile is answered at once with OK and
// the given colour. The result is what DoModal returns, so a caller can tell OK from Cancel.
INT_PTR RunWithColour(CDialog& dialog, COLORREF chosen, const std::function<void()>& drive) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        // The colour travels as the answer's INT_PTR value; the empty text is not used for it.
        if (request.kind == ModalKind::ColorDialog)
            return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(chosen));
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

TEST(TintTablesTest, AdjustTintScalesItsStrengthAndTurnsItsHue) {
    // The pairs fit 30 percent of the input, rounded to the nearest whole number: 1 gives 0.3 and
    // so 0, 2 gives 0.6 and so 1, 99 gives 29.7 and so 30. Input outside 0 to 100 is held to the
    // ends, hence -5 to 0 and 250 to 30.
    const std::pair<int, int> strengths[] = {{0, 0},   {1, 0},    {2, 1},  {50, 15},
                                             {99, 30}, {100, 30}, {-5, 0}, {250, 30}};
    for (auto [in, out] : strengths)
        EXPECT_EQ(CAdjustTintDlg::ScaleStrength(in), out) << in;
    // Half a turn on a circle of 256 steps: 200 + 128 is 328, less 256 is 72. The step from 127 to
    // 128 is where the result wraps from 255 back to 0.
    const std::pair<int, int> hues[] = {{0, 128}, {127, 255}, {128, 0}, {200, 72}, {255, 127}};
    for (auto [in, out] : hues)
        EXPECT_EQ(CAdjustTintDlg::OperationHue(in), out) << in;
}

TEST(TintTablesTest, TheHueStripSpansTheSliderLessItsInsets) {
    // The insets take 20 pixels in all, so a width of 20 or less leaves no column and the strip is
    // empty rather than negative in size.
    EXPECT_TRUE(CTintToolDlg::StripColours(20, 255, 200).empty());
    EXPECT_TRUE(CTintToolDlg::StripColours(0, 255, 200).empty());
    EXPECT_EQ(CTintToolDlg::StripColours(21, 255, 200).size(), 1u);
    // 276 less 20 leaves 256 columns, one colour for each.
    const std::vector<COLORREF> strip = CTintToolDlg::StripColours(276, 255, 128);
    ASSERT_EQ(strip.size(), 256u);
    EXPECT_EQ(strip.front(), HlsToRgb(0, 255, 128));
    // Column i has the hue i * 255 / columns. The last one is 255 * 255 / 256, which rounds to
    // 254, so the strip stops just short of hue 255.
    EXPECT_EQ(strip.back(), HlsToRgb(MulDiv(255, 255, 256), 255, 128));
    // A width of 30 leaves 10 columns; column 5 is 127.5, which MulDiv rounds to 128.
    EXPECT_EQ(CTintToolDlg::StripColours(30, 0, 128)[5], HlsToRgb(MulDiv(5, 255, 10), 0, 128)) << "grey";
}

TEST(TintTablesTest, TheTintColourComesBackAsItsHueAndSaturation) {
    // The tint dialog shows (hue, saturation) as a colour of lightness 128 and reads a chosen colour back.
    for (int hue = 0; hue <= 255; hue += 15)
        for (int saturation : {64, 128, 255}) {
            int h = 0, l = 0, s = 0;
            ColorToHls(HlsToColor(hue, 128, saturation), h, l, s);
            // Hue is a circle, so 0 and 255 are neighbours. A hue of 0 read back as 255 differs by
            // 255 one way but by 1 the other, and the shorter way counts.
            const int turn = std::min(std::abs(h - hue), 256 - std::abs(h - hue));
            EXPECT_LE(turn, 2) << hue << ", " << saturation;
            // The trip goes through a colour of whole channel values, so a small rounding error is
            // allowed here and in the hue.
            EXPECT_NEAR(s, saturation, 2) << hue << ", " << saturation;
            EXPECT_NEAR(l, 128, 1);
        }
}

TEST_F(TintDlgsTest, TheAdjustTintDialogKeepsItsValuesOnOkOnly) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The settings are filled before the dialog is built, because its sliders must open on them.
    settings->AdjustTintHue = 40;
    settings->AdjustTintStrength = 70;
    RecordingView view;
    view.picture = Solid(10, 10, 0xFF336699);
    CAdjustTintDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(dialog.hueSlider.GetPos(), 40);
                            EXPECT_EQ(dialog.strengthSlider.GetPos(), 70);
                            EXPECT_EQ(GetWindowTextStr(&dialog.strengthEdit), "70 %");
                            ReleaseSlider(dialog, dialog.hueSlider, 200);
                            EXPECT_EQ(GetWindowTextStr(&dialog.hueEdit), "200");
                            // One picture from opening the dialog and one from the released
                            // slider.
                            EXPECT_EQ(view.shown.size(), 2u);
                            wintest::Click(dialog.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    EXPECT_EQ(settings->AdjustTintHue, 40) << "Cancel keeps nothing";
    // The previews changed what the view shows; after Cancel it holds its first picture again.
    EXPECT_EQ(FirstPixel(view.picture), 0xFF336699u);

    CAdjustTintDlg again(&view, 0, 0);
    EXPECT_EQ(RunDialog(again,
                        [&] {
                            // With strength 0 there is no effect whatever the hue is, so the
                            // strength is raised again before OK.
                            ReleaseSlider(again, again.strengthSlider, 0);
                            EXPECT_FALSE(again.HasEffect());
                            ReleaseSlider(again, again.hueSlider, 200);
                            ReleaseSlider(again, again.strengthSlider, 50);
                            wintest::Click(again.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_TRUE(again.HasEffect());
    EXPECT_EQ(again.hue, 200);
    // No step here sets a saturation; the dialog answers full saturation by itself.
    EXPECT_EQ(again.saturation, 255);
    EXPECT_EQ(again.strength, 50);
    EXPECT_EQ(settings->AdjustTintHue, 200);
    // The slider's own 50 is stored, not the 15 that ScaleStrength makes of it. Storing the scaled
    // value would shrink the strength each time the dialog opened.
    EXPECT_EQ(settings->AdjustTintStrength, 50);
}

TEST_F(TintDlgsTest, TheTintDialogsColourButtonFollowsTheSlidersAndMovesThem) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Hue 0 at full saturation gives the button a known start colour, and strength 0 gives a
    // dialog without effect.
    settings->TintHue = 0;
    settings->TintSaturation = 255;
    settings->TintStrength = 0;
    RecordingView view;
    view.picture = Solid(4, 4, 0xFF808080);
    CTintDlg dialog(&view, 0, 0);
    // A pure blue: hue 170 of 255, full saturation.
    EXPECT_EQ(RunWithColour(dialog, RGB(0, 0, 255),
                            [&] {
                                EXPECT_FALSE(dialog.HasEffect()) << "strength 0";
                                const COLORREF red = dialog.colourButton.GetColor();
                                EXPECT_EQ(GetRValue(red), 255) << "hue 0 is red";
                                // Up to 4 in the other two channels is allowed for rounding in the
                                // conversion.
                                EXPECT_LE(GetGValue(red) + GetBValue(red), 4);
                                // The click opens the colour dialog, which the hook answers with
                                // blue before the click returns, so the sliders can be checked
                                // right after it.
                                wintest::Click(&dialog.colourButton);
                                // Blue lies at 240 of 360 degrees, and 240 / 360 * 255 is 170; the
                                // tolerance covers rounding.
                                EXPECT_NEAR(dialog.hueSlider.GetPos(), 170, 1);
                                EXPECT_EQ(dialog.saturationSlider.GetPos(), 255);
                                // The button keeps the chosen colour exactly, although the hue
                                // slider beside it may be one step off.
                                EXPECT_EQ(dialog.colourButton.GetColor(), RGB(0, 0, 255));
                                ReleaseSlider(dialog, dialog.strengthSlider, 30);
                                wintest::Click(dialog.GetDlgItem(IDOK));
                            }),
              IDOK);
    EXPECT_NEAR(dialog.hue, 170, 1);
    EXPECT_EQ(dialog.strength, 30);
    EXPECT_EQ(settings->TintStrength, 30);
    EXPECT_EQ(settings->TintSaturation, 255);
}

TEST_F(TintDlgsTest, TheHueTintDialogResetsToItsDefaultsAndAnswersFullSaturation) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->HueTintHue = 10;
    settings->HueTintStrength = 0;
    // The dialog must also work without a view: it can be reset and closed with OK, only its
    // preview box is disabled.
    CHueTintDlg dialog(nullptr, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FALSE(dialog.previewBox.IsWindowEnabled()) << "no view";
                            EXPECT_EQ(dialog.hue, 10);
                            wintest::Click(&dialog.resetButton);
                            EXPECT_EQ(dialog.hueSlider.GetPos(), CHueTintDlg::kDefaultHue);
                            EXPECT_EQ(dialog.strengthSlider.GetPos(), CHueTintDlg::kDefaultStrength);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    // The numbers are written out here, so a change of the default constants shows up as a
    // failure.
    EXPECT_EQ(dialog.hue, 175);
    EXPECT_EQ(dialog.saturation, 255);
    EXPECT_EQ(dialog.strength, 50);
    // Values set by the reset button are stored on OK like those set by hand.
    EXPECT_EQ(settings->HueTintHue, 175);
}

TEST_F(TintDlgsTest, Screenshots) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // The folder has to exist before the pictures are written; one that is already there is no
    // error.
    std::filesystem::create_directories(shots);
    CAppSettings::GetInstance(true)->TintStrength = 50;
    CTintDlg tint(nullptr, 0, 0);
    RunDialog(tint, [&] { EXPECT_TRUE(wintest::GrabToPng(&tint, shots + "/effects-tint.png")); });
    CHueTintDlg hueTint(nullptr, 0, 0);
    RunDialog(hueTint, [&] { EXPECT_TRUE(wintest::GrabToPng(&hueTint, shots + "/effects-hue-tint.png")); });
}

}  // namespace
