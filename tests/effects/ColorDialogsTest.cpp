// The colour balance, channel offset, factor and level-colour dialogs: their scales, their start values and
// what each leaves on the view and in the settings.
#include <filesystem>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/ColorDialogs.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// Checks two pure scale functions and then runs the four colour dialogs modally. The dialogs are
// given a view with a one-colour picture, so its first pixel is enough to tell whose picture it
// holds, or no view at all. RunDialog drives the tool dialog from a callback. The level-colour
// test installs its own hook, because a second modal dialog, the colour chooser, opens inside the
// first and needs an answer too. The settings are read back after closing to see what outlasts
// Cancel.
class ColorDialogsTest : public EffectsTest {};

TEST(ColorScalesTest, BalanceShiftsAndFactorPositions) {
    // A shift is the slider position times 2.55, rounded with halves away from zero and held to
    // -255 to 255: 1 gives 2.55 and so 3, 50 gives 127.5 and so 128, and 150 is held to 255.
    const std::pair<int, int> shifts[] = {{0, 0},     {1, 3},       {-1, -3},   {50, 128},
                                          {100, 255}, {-100, -255}, {150, 255}, {-400, -255}};
    for (auto [in, out] : shifts)
        EXPECT_EQ(CColorBalanceDlg::ScaleShift(in), out) << in;
    // The scale has two slopes that meet at the neutral position 20. Up to there the factor is
    // position / 20, so 10 gives 0.5; above it a step adds 0.1, so 36 gives 1 + 16 / 10 = 2.6.
    const std::pair<int, double> factors[] = {{2, 0.1}, {10, 0.5}, {20, 1.0}, {21, 1.1}, {36, 2.6}};
    for (auto [position, factor] : factors)
        EXPECT_NEAR(CFactorDlg::FactorOfPosition(position), factor, 1e-9) << position;
}

TEST_F(ColorDialogsTest, TheBalanceDialogPreviewsAndResets) {
    RecordingView view;
    view.picture = Solid(5, 5, 0xFF204060);
    CColorBalanceDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FALSE(dialog.HasEffect());
                            ReleaseSlider(dialog, dialog.slider1, -60);
                            EXPECT_EQ(GetWindowTextStr(&dialog.value1), "-60");
                            EXPECT_TRUE(dialog.HasEffect());
                            // The reset has to move the slider as well as the value behind it,
                            // which is why both are checked after it.
                            wintest::Click(dialog.GetDlgItem(CColorBalanceDlg::kResetId));
                            EXPECT_EQ(dialog.slider1.GetPos(), 0);
                            EXPECT_FALSE(dialog.HasEffect());
                            ReleaseSlider(dialog, dialog.slider3, 100);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    // The member keeps the raw slider position. Through ScaleShift the same 100 would be 255.
    EXPECT_EQ(dialog.shift3, 100);
    // The reset counts as a preview of its own although it leaves no effect, and OK adds none.
    EXPECT_EQ(view.shown.size(), 4u) << "the first preview, two releases and the reset";
}

TEST_F(ColorDialogsTest, TheChannelOffsetDialogGivesTheViewItsPictureAndKeepsTheLastPreview) {
    RecordingView view;
    view.picture = Solid(5, 5, 0xFF204060);
    CChannelOffsetDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FALSE(dialog.HasChanges());
                            // -255 is the slider's full negative offset; unlike the balance
                            // dialog, the box shows it in channel steps rather than percent.
                            ReleaseSlider(dialog, dialog.slider2, -255);
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit2), "-255");
                            ReleaseSlider(dialog, dialog.slider3, 17);
                            // Stands for the operation's result on the view.
                            view.picture = Solid(5, 5, 0xFF00FF00);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_TRUE(dialog.HasChanges());
    EXPECT_EQ(dialog.offset2, -255);
    EXPECT_EQ(dialog.offset3, 17);
    // The two pictures change places on closing: the view gets back the one it had at opening, and
    // whatever it showed at OK moves into ownImage.
    EXPECT_EQ(FirstPixel(view.picture), 0xFF204060u) << "the view has its own picture back";
    EXPECT_EQ(FirstPixel(dialog.ownImage), 0xFF00FF00u) << "the dialog keeps what the view showed";

    // Without a view the offsets are still taken, but there is no picture to exchange, so ownImage
    // stays invalid.
    CChannelOffsetDlg without(nullptr, 0, 0);
    RunDialog(without, [&] {
        ReleaseSlider(without, without.slider1, 5);
        wintest::Click(without.GetDlgItem(IDOK));
    });
    EXPECT_EQ(without.offset1, 5);
    EXPECT_FALSE(without.ownImage.IsValid());
}

TEST_F(ColorDialogsTest, TheFactorDialogStartsNeutralAndShowsTheFactor) {
    RecordingView view;
    view.picture = Solid(5, 5, 0xFF204060);
    CFactorDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FALSE(dialog.HasEffect());
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit), "1.00");
                            // 0 lies below the slider's range and is held to its lowest position,
                            // 2, which gives the factor 2 / 20 = 0.10. A factor of zero is
                            // therefore out of reach from the slider.
                            ReleaseSlider(dialog, dialog.slider, 0);
                            EXPECT_EQ(dialog.position, 2) << "the slider's lowest";
                            EXPECT_EQ(GetWindowTextStr(&dialog.edit), "0.10");
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_DOUBLE_EQ(dialog.factor, 0.1);
    EXPECT_TRUE(dialog.HasEffect());
}

TEST_F(ColorDialogsTest, TheLevelColourIsStoredAtOnceAndResetToBlack) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Set before the dialog is built, so that the colour button can be checked against it below.
    settings->Effect266Color = RGB(10, 20, 30);
    CEffect266Dlg without(nullptr, 0, 0);
    // This hook sees the requests of both the tool dialog and the colour dialog opened from it. It
    // captures `without` and the settings by reference and has to stay in scope until DoModal
    // returns.
    ScopedModalHook hook([&](const ModalRequest& request) {
        // The colour dialog is answered at once with OK and a colour, so the click on the colour
        // button returns with the new colour already taken.
        if (request.kind == ModalKind::ColorDialog)
            return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(RGB(200, 100, 0)));
        // Requests of other kinds, such as message boxes, keep their normal handling.
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            EXPECT_EQ(without.level, 128);
            EXPECT_EQ(GetWindowTextStr(&without.valueText), "128");
            EXPECT_FALSE(without.previewBox.IsWindowEnabled());
            EXPECT_EQ(without.colourButton.GetColor(), RGB(10, 20, 30));
            wintest::Click(&without.colourButton);
            EXPECT_EQ(without.colour, RGB(200, 100, 0));
            wintest::Click(without.GetDlgItem(IDCANCEL));
        });
    });
    EXPECT_EQ(without.DoModal(), IDCANCEL);
    EXPECT_EQ(settings->Effect266Color, RGB(200, 100, 0)) << "kept after Cancel";

    RecordingView view;
    view.picture = Solid(5, 5, 0xFF204060);
    CEffect266Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // Moves the level off its start, so that the reset has something to put back.
        ReleaseSlider(dialog, dialog.slider, 10);
        wintest::Click(dialog.GetDlgItem(CEffect266Dlg::kResetId));
        EXPECT_EQ(dialog.colour, 0u);
        EXPECT_EQ(dialog.level, dialog.StartLevel());
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    // The first half left RGB(200, 100, 0) in the settings, so finding black here shows that the
    // reset reached them too.
    EXPECT_EQ(settings->Effect266Color, 0u);
}

TEST_F(ColorDialogsTest, Screenshots) {
    // Same screenshot folder as the other effect tests; the distinct file names keep the pictures
    // apart.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CColorBalanceDlg balance(nullptr, 0, 0);
    // Grabbed without a view and with no input, so the dialogs appear as they open.
    RunDialog(balance, [&] { EXPECT_TRUE(wintest::GrabToPng(&balance, shots + "/effects-balance.png")); });
    CChannelOffsetDlg offset(nullptr, 0, 0);
    RunDialog(offset, [&] { EXPECT_TRUE(wintest::GrabToPng(&offset, shots + "/effects-offset.png")); });
    CFactorDlg factor(nullptr, 0, 0);
    RunDialog(factor, [&] { EXPECT_TRUE(wintest::GrabToPng(&factor, shots + "/effects-factor.png")); });
    CEffect266Dlg level(nullptr, 0, 0);
    RunDialog(level, [&] { EXPECT_TRUE(wintest::GrabToPng(&level, shots + "/effects-level.png")); });
}

}  // namespace
