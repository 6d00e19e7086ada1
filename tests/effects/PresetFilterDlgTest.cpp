// The preset filter dialog: the preset table at thumbnail and full scale, the size rule of the first preset,
// the enabling of the preset and mask rows, invert, the remembered preset, and OK running the full-size job
// on the values of the moment it was pressed, closing only when that job is done.
#include "EffectsTestSupport.h"

#include <filesystem>

#include "common/AppSettings.h"
#include "effects/PresetFilterDlg.h"

namespace {

// Hands the tab's name straight to the dialog's event handler with the tab bar as the sender. No
// mouse input is needed, and the handler has finished by the time this returns, so a test can
// check the region on its next line.
void ChooseTab(CThumbnailToolDlg& dialog, int index) {
    dialog.OnEvent(&dialog.tabBar, dialog.tabBar.GetItem(index).name, "");
}

class PresetFilterDlgTest : public EffectsTest {};

TEST_F(PresetFilterDlgTest, TheSizeRuleGivesThirtyUpTo1024PixelsAndOneMoreForEachFifty) {
    // The value is 30 plus one for each whole 50 pixels above 1024, with 80 as the limit. For 2048
    // that is 1024 / 50 = 20 whole steps, so 50. For 5000 it would be 30 + 79 = 109, which is cut
    // to 80. The limit is first reached at 3524, where 2500 / 50 = 50, while 3474 still gives 79.
    // An empty size gives 0, not 30.
    const struct {
        int w, h, value;
    } cases[] = {{2048, 1536, 50}, {1000, 800, 30}, {5000, 100, 80}, {1024, 10, 30},
                 {1074, 10, 31},   {3474, 10, 79},  {3524, 10, 80},  {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(presetfilter::SizeRuleValue(c.w, c.h), c.value) << c.w << "x" << c.h;
}

TEST_F(PresetFilterDlgTest, ThumbnailValuesKeepTheLowerEndAndScaleTheRest) {
    // A thumbnail value is the low end plus the rounded, scaled distance from it. Preset 12 at 60
    // and 0.25 gives 4 + Round(56 x 0.25) = 18. Presets 0 and 1 yield fractions instead: a value
    // of 50 stands for 5.0, and half of that is 2.5. Presets 5 and 7 return their value unchanged,
    // because it does not depend on the picture's size.
    const struct {
        int index, value;
        float r, expected;
    } cases[] = {
        {13, 12, 0.3f, 5.0f},  // 2 + Round(10 x 0.3)
        {11, 1, 0.3f, 1.0f},  {11, 60, 0.5f, 31.0f}, {12, 60, 0.25f, 18.0f}, {10, 100, 0.3f, 30.0f},
        {0, 50, 0.5f, 2.5f},  {1, 10, 0.2f, 0.2f},   {5, 90, 0.3f, 90.0f},   {7, 70, 0.1f, 70.0f},
        {16, 12, 0.3f, 5.0f}, {17, 8, 0.5f, 5.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(presetfilter::OperationValue(c.index, c.value, c.r), c.expected)
            << "preset " << c.index;
    // At a ratio of 1.0 the scaling must cancel out, so the top of a preset's range has to arrive
    // unchanged, or divided by kScale for the first two. A wrong low end in the formula would not
    // show here, which is why the table above uses smaller ratios.
    for (int i = 0; i < presetfilter::kPresetCount; ++i) {
        const presetfilter::PresetRow& row = presetfilter::kPresets[i];
        // A preset without a value has no meaningful upper end to compare.
        if (!presetfilter::HasValue(i))
            continue;
        const float full = presetfilter::OperationValue(i, row.high, 1.0f);
        EXPECT_FLOAT_EQ(full, i < 2 ? row.high / kScale : float(row.high))
            << "preset " << i << " at full size";
    }
}

TEST_F(PresetFilterDlgTest, EveryPresetChangesAPhotoAndKeepsItsSizeAndTheGreysFillIt) {
    const CImageBuffer photo = LightBlockScene(48, 36);
    for (int i = 0; i < presetfilter::kPresetCount; ++i) {
        // ApplyPreset works in place, so each preset gets a fresh copy. Without it, preset 3 would
        // run on the output of preset 2, and the comparison with the photo would no longer be
        // about one preset.
        CImageBuffer image = photo;
        ASSERT_TRUE(presetfilter::ApplyPreset(image, i, presetfilter::kPresets[i].defaultValue, 1.0f)) << i;
        EXPECT_EQ(image.GetWidth(), 48);
        EXPECT_EQ(image.GetHeight(), 36);
        EXPECT_FALSE(SamePicture(image, photo)) << "preset " << i << " changed nothing";
    }
    for (int grey : {0, 77, 200}) {
        CImageBuffer image = photo;
        // The dark greys go through preset 5 and the light one through preset 6. The ratio of 0.3
        // is deliberate here: a grey must come out the same on the thumbnail as at full size.
        ASSERT_TRUE(presetfilter::ApplyPreset(image, grey < 128 ? 5 : 6, grey, 0.3f));
        // Multiplying by 0x010101 copies the grey into the three colour channels. For 77, which is
        // 0x4D, the expected pixel is 0xFF4D4D4D. The first and last pixels stand for the whole
        // filled area.
        EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u | std::uint32_t(grey) * 0x010101u);
        EXPECT_EQ(image.GetPixel(47, 35), image.GetPixel(0, 0));
    }
}

TEST_F(PresetFilterDlgTest, APictureOpensWithItsSizeRuleAndAStoredIndexIsClamped) {
    // The stored index has to be set before the dialog is built and run. 40 lies past the end of
    // the table, and using it unclamped would read beyond the preset rows.
    CAppSettings::GetInstance(true)->PresetFilterIndex = 40;
    RecordingView view;
    view.picture = LightBlockScene(2048, 1536);
    CPresetFilterDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // The size rule fills slot 0 from the full picture, 2048 x 1536, even though the last
        // preset is the selected one and the thumbnail is much smaller.
        EXPECT_EQ(dialog.presetValues[0], 50);
        EXPECT_EQ(dialog.presetIndex, presetfilter::kPresetCount - 1);
        EXPECT_EQ(dialog.presetList.GetCurSel(), presetfilter::kPresetCount - 1);
        // The thumbnail is the picture control's copy, not the full picture.
        EXPECT_LT(dialog.smallSource.GetWidth(), 400);
        EXPECT_EQ(dialog.smallResult.GetWidth(), dialog.smallSource.GetWidth());
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    // Previews are drawn in the dialog's own picture control. Cancel therefore has nothing to put
    // back, and the view must not have received any picture at all.
    EXPECT_TRUE(view.shown.empty()) << "the view never showed a preview";
}

TEST_F(PresetFilterDlgTest, PresetsWithoutAValueDisableTheRowAndKeepTheOthersValues) {
    CAppSettings::GetInstance(true)->PresetFilterIndex = 11;
    RecordingView view;
    view.picture = LightBlockScene(160, 120);
    CPresetFilterDlg dialog(&view, 0, 0);
    EXPECT_EQ(
        RunDialog(dialog,
                  [&] {
                      EXPECT_TRUE(dialog.valueSlider.IsWindowEnabled());
                      EXPECT_EQ(dialog.valueSlider.GetRangeMax(), 60);
                      // Releasing the slider writes the value into the slot of the current preset.
                      // The later steps rely on that slot surviving a visit to another preset.
                      ReleaseSlider(dialog, dialog.valueSlider, 20);
                      EXPECT_EQ(dialog.presetValues[11], 20);
                      dialog.presetList.SetCurSel(3);
                      // In Win32, SetCurSel changes the selection without notifying the parent, so
                      // the test sends LBN_SELCHANGE itself. Without this message presetIndex
                      // would stay at 11.
                      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPresetFilterDlg::kListId, LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(dialog.presetList.GetSafeHwnd()));
                      EXPECT_EQ(dialog.presetIndex, 3);
                      for (CWnd* w :
                           {static_cast<CWnd*>(&dialog.valueSlider), static_cast<CWnd*>(&dialog.valueLabel),
                            static_cast<CWnd*>(&dialog.valueText)})
                          EXPECT_FALSE(w->IsWindowEnabled());
                      // The disabled slider is given the dummy range 0 to 1. If that range were
                      // set without care, its position could be written back as a value, so the
                      // next check makes sure that slot 11 still holds 20.
                      EXPECT_EQ(dialog.valueSlider.GetRangeMin(), 0);
                      EXPECT_EQ(dialog.valueSlider.GetRangeMax(), 1);
                      EXPECT_EQ(dialog.presetValues[11], 20);
                      dialog.presetList.SetCurSel(11);
                      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CPresetFilterDlg::kListId, LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(dialog.presetList.GetSafeHwnd()));
                      // Coming back loads the slider from slot 11: the range is widened to 60
                      // again and the position is the remembered 20, not the preset's default.
                      EXPECT_EQ(dialog.valueSlider.GetPos(), 20);
                      wintest::Click(dialog.GetDlgItem(IDCANCEL));
                  }),
        IDCANCEL);
    EXPECT_EQ(CAppSettings::GetInstance(true)->PresetFilterIndex, 11) << "the last choice, kept after Cancel";
}

TEST_F(PresetFilterDlgTest, TheBandShapesDisableMaskAAndInvertSwapsThePictures) {
    CAppSettings::GetInstance(true)->PresetFilterIndex = 4;
    RecordingView view;
    view.picture = LightBlockScene(160, 120);
    CPresetFilterDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        EXPECT_EQ(dialog.region.shape, 2);
        EXPECT_TRUE(dialog.maskASlider.IsWindowEnabled());
        // Tabs 3 and 4 select the band shapes, which use only mask B. The expected shape is looked
        // up in kShapeRows, so the tab order and the shape numbers may differ.
        for (int tab : {3, 4}) {
            ChooseTab(dialog, tab);
            EXPECT_EQ(dialog.region.shape, kShapeRows[tab].shape);
            EXPECT_FALSE(dialog.maskASlider.IsWindowEnabled());
            EXPECT_FALSE(dialog.maskALabel.IsWindowEnabled());
            EXPECT_FALSE(dialog.maskAText.IsWindowEnabled());
            EXPECT_TRUE(dialog.maskBSlider.IsWindowEnabled());
        }
        // Leaving the band shapes must enable the mask A row again, otherwise it would stay grey
        // for the rest of the dialog's life.
        ChooseTab(dialog, 1);
        EXPECT_TRUE(dialog.maskASlider.IsWindowEnabled());
        // The thumbnail: the filtered picture laid into the source, and the other way round when inverted.
        RegionValues region = dialog.region;
        CImageBuffer expected;
        // The expected picture is blended from the dialog's own two thumbnails, so this checks how
        // they are combined and not what the filter computes.
        ASSERT_TRUE(BlendThroughRegion(dialog.smallSource, dialog.smallFiltered, region, expected));
        EXPECT_TRUE(SamePicture(dialog.smallResult, expected));
        wintest::Click(&dialog.invertBox);
        EXPECT_TRUE(dialog.region.invert);
        // The local region is a copy made before the click, so it has to be inverted by hand to
        // follow the dialog.
        region.invert = true;
        ASSERT_TRUE(BlendThroughRegion(dialog.smallSource, dialog.smallFiltered, region, expected));
        EXPECT_TRUE(SamePicture(dialog.smallResult, expected));
        // Part of the source must still show through the inverted mask. A result equal to the
        // filtered thumbnail would mean the region was ignored.
        EXPECT_FALSE(SamePicture(dialog.smallResult, dialog.smallFiltered));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST_F(PresetFilterDlgTest, OkRunsTheFullSizeJobOnTheValuesOfThatMomentAndClosesWhenItIsDone) {
    CAppSettings::GetInstance(true)->PresetFilterIndex = 13;
    RecordingView view;
    view.picture = LightBlockScene(600, 400);
    const CImageBuffer source = view.picture;
    CPresetFilterDlg dialog(&view, 0, 0);
    int valueAtOk = 0;
    RegionValues regionAtOk;
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            ReleaseSlider(dialog, dialog.valueSlider, 9);
                            // The marker is moved in the control first and the event is sent
                            // afterwards, because the event itself carries no position. The dialog
                            // takes the new centre into its region, which the check of centreX
                            // below confirms.
                            dialog.picture.SetMarkerPoint(0.2f, 0.7f);
                            dialog.OnEvent(&dialog.picture, CPictureCtrl::kMarkerMovedEvent, "");
                            // Both values are copied before OK, since the slider is moved again
                            // while the job runs and the dialog's own fields may no longer tell
                            // what the job was given.
                            valueAtOk = dialog.currentValue;
                            regionAtOk = dialog.region;
                            // SendMessage returns as soon as the handler is done, so the checks
                            // below see the state right after OK, with the job started and the
                            // dialog still open.
                            dialog.SendMessage(WM_COMMAND, IDOK);
                            EXPECT_TRUE(dialog.IsJobRunning());
                            EXPECT_FALSE(dialog.IsWindowEnabled());
                            EXPECT_TRUE(dialog.IsProgressShown());
                            // Neither a moved slider nor Cancel reaches the running job.
                            ReleaseSlider(dialog, dialog.valueSlider, 2);
                            // A disabled window gets no mouse or keyboard input, but a sent
                            // message still arrives. This therefore tests that the dialog itself
                            // refuses Cancel during the job.
                            dialog.SendMessage(WM_COMMAND, IDCANCEL);
                            ASSERT_TRUE(dialog.GetSafeHwnd());
                            // No further input follows: the end of the job closes the dialog with
                            // IDOK. The long limit allows for a full-size filter on a slow
                            // machine.
                            ASSERT_TRUE(wintest::RunUntil([&] { return !dialog.IsJobRunning(); }, 20000));
                        }),
              IDOK);
    EXPECT_EQ(valueAtOk, 9);
    EXPECT_FLOAT_EQ(regionAtOk.centreX, 0.2f);
    // The job is repeated by hand: filter a copy of the source at ratio 1.0 with the value 9, then
    // blend it through the region saved at OK. Had the later slider value 2 reached the job, the
    // pictures would differ.
    CImageBuffer stage = source, expected;
    ASSERT_TRUE(presetfilter::ApplyPreset(stage, 13, 9, 1.0f));
    ASSERT_TRUE(BlendThroughRegion(source, stage, regionAtOk, expected));
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));
    ASSERT_FALSE(view.shown.empty());
    EXPECT_TRUE(SamePicture(view.shown.back(), dialog.resultImage)) << "the view shows the result";
    EXPECT_FALSE(dialog.IsProgressShown());
}

// Reports that there is nothing to apply, whatever preset is selected, so that OK can be tested on
// that path without searching for values that change nothing.
class NoEffectPresetDlg : public CPresetFilterDlg {
public:
    using CPresetFilterDlg::CPresetFilterDlg;
    bool HasEffect() override { return false; }
};

TEST_F(PresetFilterDlgTest, OkWithoutAnEffectLeavesTheDialogOpenAndWithoutAViewNothingIsPreviewed) {
    RecordingView view;
    view.picture = LightBlockScene(80, 60);
    NoEffectPresetDlg idle(&view, 0, 0);
    EXPECT_EQ(RunDialog(idle,
                        [&] {
                            wintest::Click(idle.GetDlgItem(IDOK));
                            EXPECT_FALSE(idle.IsJobRunning());
                            EXPECT_TRUE(idle.IsWindowVisible());
                            // OK did not close the dialog, so the test has to end it itself. The
                            // IDCANCEL result also proves that the earlier click on OK left no
                            // result behind.
                            wintest::Click(idle.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    // Without a view there is no source picture. The dialog must still open and close, with its
    // preview box disabled and no thumbnail result made.
    CPresetFilterDlg alone(nullptr, 0, 0);
    RunDialog(alone, [&] {
        EXPECT_FALSE(alone.previewBox.IsWindowEnabled());
        EXPECT_FALSE(alone.smallResult.IsValid());
        wintest::Click(alone.GetDlgItem(IDCANCEL));
    });
}

TEST_F(PresetFilterDlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Creates the folder on the first run and does nothing when it already exists.
    std::filesystem::create_directories(shots);
    RecordingView view;
    view.picture = LightBlockScene(640, 480);
    CPresetFilterDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // Pending paint messages are handled before the grab, otherwise the image could show a
        // half-drawn dialog.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-preset-filter.png"));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

}  // namespace
