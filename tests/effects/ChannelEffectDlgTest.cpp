// The channel effect dialog: the stored values clamped and the strength truncated at open, the region rows
// enabled only with the region, the no-op rules of SetValues, the presets button, and OK storing the values
// and handing over the full-size result of the job.
#include "EffectsTestSupport.h"

#include <filesystem>

#include "common/AppSettings.h"
#include "effects/ChannelEffectDlg.h"
#include "imaging/PresetTables.h"

namespace {

// A checkerboard of 8-pixel squares with hard edges. The colour bytes are 220, 165, 35 in one kind
// of square and 40, 30, 215 in the other, so an effect has contrast to work on in each channel.
CImageBuffer Photo(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = (x / 8 + y / 8) % 2 ? 220 : 40;
            image.SetPixel(x, y, 0xFF000000u | v << 16 | (v * 3 / 4) << 8 | (255 - v));
        }
    return image;
}

// Writes the settings as they are, with no range check, so a test can put in values the dialog has
// to correct. It has to be called before the dialog opens, because the values are read then.
void Store(int type, int value, float strength, int amount) {
    CAppSettings* s = CAppSettings::GetInstance(true);
    s->Effect338Type = type;
    s->Effect338Value = value;
    s->Effect338Strength = strength;
    s->Effect338Amount = amount;
}

// Stands for a click on the button: with `arrow` the menu opens, without it the values are reset.
// The flag has to be set before the message, since the handler reads it.
void PressPresets(CEffect338Dlg& dialog, bool arrow) {
    dialog.presetsButton.dropDownPressed = arrow;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CEffect338Dlg::kPresetsId, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.presetsButton.m_hWnd));
}

class ChannelEffectDlgTest : public EffectsTest {};

TEST_F(ChannelEffectDlgTest, StoredValuesAreClampedAndTheStrengthTruncated) {
    // The stored strength is in whole units and the slider in tenths: 5.99 gives 59.9, cut to 59,
    // and 0.35 gives 3.5, cut to 3. The other values go to the nearest end, so 7 becomes type 2,
    // value 10 becomes 30, strength 12 becomes 80 and amount 150 becomes 100.
    const struct {
        int type, value;
        float strength;
        int amount;
        int openType, openValue, openStrength, openAmount, parameter;
    } cases[] = {
        {1, 60, 5.99f, 40, 1, 60, 59, 40, imaging::kChannelMist},
        {7, 10, 12.0f, 150, 2, 30, 80, 100, imaging::kChannelDarkGlow},
        {-3, 500, -1.0f, -5, 0, 100, 0, 0, imaging::kChannelGlow},
        {0, 50, 0.35f, 50, 0, 50, 3, 50, imaging::kChannelGlow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        Store(c.type, c.value, c.strength, c.amount);
        RecordingView view;
        view.picture = Photo(64, 48);
        CEffect338Dlg dialog(&view, 0, 0);
        RunDialog(dialog, [&] {
            EXPECT_EQ(dialog.type, c.openType);
            // The combo box is checked as well as the member, so a corrected type must also reach
            // the control.
            EXPECT_EQ(dialog.typeCombo.GetCurSel(), c.openType);
            EXPECT_EQ(dialog.GetValue(), c.openValue);
            EXPECT_EQ(dialog.strengthSlider.GetPos(), c.openStrength);
            EXPECT_EQ(dialog.GetAmount(), c.openAmount);
            // Types 0, 1 and 2 stand for the glow, the mist and the dark glow.
            EXPECT_EQ(dialog.GetTypeParameter(), c.parameter);
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
    }
}

TEST_F(ChannelEffectDlgTest, TheRegionRowsWorkOnlyWithTheRegionAndWithoutItTheFilteredThumbnailShows) {
    Store(0, 80, 2.0f, 90);
    RecordingView view;
    view.picture = Photo(120, 90);
    CEffect338Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // IsWindowEnabled gives a BOOL, which is turned into a real bool here.
        auto enabled = [](CWnd& w) { return w.IsWindowEnabled() != FALSE; };
        EXPECT_FALSE(dialog.regionOn);
        // Inversion is already set while the region is off, so it counts as soon as the region is
        // switched on.
        EXPECT_TRUE(dialog.region.invert);
        EXPECT_FALSE(enabled(dialog.tabBar));
        EXPECT_FALSE(enabled(dialog.maskASlider));
        EXPECT_FALSE(enabled(dialog.maskBSlider));
        EXPECT_FALSE(enabled(dialog.invertBox));
        EXPECT_FALSE(dialog.picture.IsMarkerEnabled());
        // With the region off the filtered thumbnail is shown unblended. The next check makes sure
        // that the filter changed something at all, or this one would prove little.
        EXPECT_TRUE(SamePicture(dialog.smallResult, dialog.smallFiltered));
        EXPECT_FALSE(SamePicture(dialog.smallResult, dialog.smallSource));

        // Sent straight to the dialog, because the disabled tab bar would take no click. The shape
        // is remembered and decides which slider comes on with the region.
        dialog.OnEvent(&dialog.tabBar, dialog.tabBar.GetItem(3).name, "");  // shape 0, while still off
        wintest::Click(&dialog.regionBox);
        EXPECT_TRUE(dialog.regionOn);
        EXPECT_TRUE(dialog.picture.IsMarkerEnabled());
        EXPECT_TRUE(enabled(dialog.tabBar));
        EXPECT_FALSE(enabled(dialog.maskASlider)) << "shape 0 uses mask value B only";
        EXPECT_TRUE(enabled(dialog.maskBSlider));
        EXPECT_TRUE(enabled(dialog.invertBox));
        CImageBuffer expected;
        // Blended again from the dialog's own thumbnails and region, so only the blending step is
        // compared.
        ASSERT_TRUE(BlendThroughRegion(dialog.smallSource, dialog.smallFiltered, dialog.region, expected));
        EXPECT_TRUE(SamePicture(dialog.smallResult, expected));
        // The first tab picks a shape that does use mask value A, so its slider comes on without
        // the region being switched again.
        dialog.OnEvent(&dialog.tabBar, dialog.tabBar.GetItem(0).name, "");
        EXPECT_TRUE(enabled(dialog.maskASlider));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST_F(ChannelEffectDlgTest, SetValuesDoesNothingWhenNothingWouldChangeAndClampsWhatItSets) {
    Store(0, 50, 6.0f, 50);
    RecordingView view;
    view.picture = Photo(64, 48);
    CEffect338Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // The rows build on each other: each starts from the values the row before left. -1 keeps
        // the type or the amount, so the second row changes nothing, while the fourth clamps type
        // 5 to 2 and keeps the amount of 51.
        const struct {
            int type, value, strength, amount;
            bool computes;
            int openType, openValue, openStrength, openAmount;
        } cases[] = {
            {0, 50, 60, 50, false, 0, 50, 60, 50},    {-1, 50, 60, -1, false, 0, 50, 60, 50},
            {-1, 50, 60, 51, true, 0, 50, 60, 51},    {5, 50, 60, -1, true, 2, 50, 60, 51},
            {-1, 200, -7, 900, true, 2, 100, 0, 100}, {-1, 100, 0, 100, false, 2, 100, 0, 100},
            {-9, 31, 1, 2, true, 0, 31, 1, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
            // Taken anew for each row, so a needless preview is pinned to the row that made it.
            // The fifth row clamps 200, -7 and 900 to 100, 0 and 100; the sixth asks for just
            // those values and must compute nothing. In the last row -9 is not the "keep" value,
            // so it is clamped to type 0.
            const int before = dialog.previewCount;
            dialog.SetValues(c.type, c.value, c.strength, c.amount);
            EXPECT_EQ(dialog.previewCount, before + (c.computes ? 1 : 0));
            EXPECT_EQ(dialog.type, c.openType);
            EXPECT_EQ(dialog.GetValue(), c.openValue);
            EXPECT_EQ(dialog.strengthPosition, c.openStrength);
            EXPECT_EQ(dialog.GetAmount(), c.openAmount);
        }
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST_F(ChannelEffectDlgTest, ThePresetsButtonResetsOrPicksABuiltInPresetKeepingTheType) {
    Store(0, 50, 6.0f, 50);
    RecordingView view;
    view.picture = Photo(64, 48);
    CEffect338Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        int before = dialog.previewCount;
        PressPresets(dialog, false);
        // Store has set exactly the values a reset gives: type 0, value 50, strength 60 in tenths
        // and amount 50.
        EXPECT_EQ(dialog.previewCount, before) << "already at the defaults";
        // Menu numbers start at 1, so the answer 3 picks the preset with index 2 that is checked
        // below.
        ScopedModalHook menu([&](const ModalRequest& r) {
            return r.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(3) : ModalAnswer::Normal();
        });
        // A selection made from code sends no notification, so CBN_SELCHANGE follows by hand. Type
        // 1 is chosen because it is not the default and would show a preset that reset the type.
        dialog.typeCombo.SetCurSel(1);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CEffect338Dlg::kTypeId, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(dialog.typeCombo.m_hWnd));
        EXPECT_EQ(dialog.type, 1);
        PressPresets(dialog, true);
        // The dialog has to clear the flag itself, or the next plain click would open the menu
        // again.
        EXPECT_FALSE(dialog.presetsButton.dropDownPressed);
        EXPECT_EQ(dialog.type, 1);
        EXPECT_EQ(dialog.GetValue(), imaging::GetPresetValueA(2));
        // The preset holds the strength in whole units. It is multiplied by kScale and cut, as
        // when the dialog opens.
        EXPECT_EQ(dialog.strengthPosition, int(imaging::GetPresetValueB(2) * kScale));
        EXPECT_EQ(dialog.GetAmount(), imaging::GetPresetValueC(2));
        // Read again, because the change of type and the preset have each altered values since the
        // first reading.
        before = dialog.previewCount;
        PressPresets(dialog, false);
        EXPECT_EQ(dialog.previewCount, before + 1);
        // Unlike a preset, the reset takes the type back to 0 as well, and does it all with one
        // preview.
        EXPECT_EQ(dialog.type, 0);
        EXPECT_EQ(dialog.GetValue(), 50);
        EXPECT_EQ(dialog.strengthPosition, 60);
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST_F(ChannelEffectDlgTest, OkStoresTheValuesAndHandsOverTheFullSizeResult) {
    Store(2, 70, 2.5f, 60);
    RecordingView view;
    view.picture = Photo(300, 200);
    // A copy from before the run, so the expected picture does not depend on what the dialog does
    // to the view.
    const CImageBuffer source = view.picture;
    CEffect338Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            // -1 keeps the stored type 2. The strength is given in tenths, so 30
                            // has to be stored as 3.0 below.
                            dialog.SetValues(-1, 90, 30, 80);
                            dialog.SendMessage(WM_COMMAND, IDOK);
                            EXPECT_TRUE(dialog.IsJobRunning());
                            // The dialog is disabled while the job runs, so the values cannot be
                            // changed under it.
                            EXPECT_FALSE(dialog.IsWindowEnabled());
                            // Keeps handling messages until the job is over, with a limit so that
                            // a job that hangs fails the test.
                            ASSERT_TRUE(wintest::RunUntil([&] { return !dialog.IsJobRunning(); }, 20000));
                        }),
              IDOK);
    // Read after the close: OK has to store the new values, not leave the 70, 2.5 and 60 that were
    // there at the start.
    const CAppSettings* s = CAppSettings::GetInstance(true);
    EXPECT_EQ(s->Effect338Type, 2);
    EXPECT_EQ(s->Effect338Value, 90);
    EXPECT_FLOAT_EQ(s->Effect338Strength, 3.0f);
    EXPECT_EQ(s->Effect338Amount, 80);
    EXPECT_FLOAT_EQ(dialog.GetStrength(), 3.0f);
    // ApplyChannelOp changes the picture it is called on, so it works on a copy. The numbers are
    // those set above, with the dark glow that belongs to type 2.
    CImageBuffer expected = source;
    ASSERT_TRUE(expected.ApplyChannelOp(imaging::kChannelDarkGlow, 90, 3.0f, 80));
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected)) << "no region: the whole picture";
}

TEST_F(ChannelEffectDlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    // Fixed values, so the screenshot looks the same whatever the settings held before.
    Store(0, 50, 6.0f, 50);
    RecordingView view;
    view.picture = LightBlockScene(640, 480);
    CEffect338Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // The region is switched on so that its rows are drawn enabled.
        wintest::Click(&dialog.regionBox);
        // The new preview and the enabled rows have to be painted before the picture is taken.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-channel-effect.png"));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

}  // namespace
