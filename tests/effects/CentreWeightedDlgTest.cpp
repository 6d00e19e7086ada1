// The centre-weighted dialog: the three-point maps and the stage parameters (the edge table of its sliders
// and modes), the two rings around the marker, the remembered mode, the presets button, and OK handing
// over the full-size result of the job.
#include "EffectsTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "common/AppSettings.h"
#include "effects/CentreWeightedDlg.h"
#include "imaging/PresetTables.h"

namespace {

using namespace centreweighted;

// A checkerboard of 6-pixel squares, whose hard edges give a blur something to change. The colour
// bytes are 200, 55, 100 in one kind of square and 60, 195, 30 in the other, so the channels
// differ from each other as well.
CImageBuffer Photo(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = (x / 6 + y / 6) % 2 ? 200 : 60;
            image.SetPixel(x, y, 0xFF000000u | v << 16 | (255 - v) << 8 | (v / 2));
        }
    return image;
}

// Every channel within 2 levels: a pixel of the outermost ring is (almost) wholly the last stage.
bool Near(std::uint32_t p, std::uint32_t q) {
    // Goes through all four bytes, the top one included. They are turned into int before
    // subtracting, since an unsigned difference would wrap round when the second value is larger.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

// Adds nothing to EffectsTest; it only gives these tests a suite name of their own.
class CentreWeightedDlgTest : public EffectsTest {};

TEST_F(CentreWeightedDlgTest, TheMapsGoThroughTheirThreePointsAndHoldToTheirEnds) {
    // Below 0 the value runs from mid towards lo, above 0 from mid towards hi. So 0, 40, 100 at
    // 0.5 gives 40 + 0.5 * 60 = 70, and 0, 10, 40 at -0.55 gives 10 - 5.5 = 4.5, cut to 4. Beyond
    // -1 and 1 the ends hold.
    const struct {
        int lo, mid, hi;
        float t;
        int expected;
    } ints[] = {
        {0, 40, 100, -1.0f, 0},   {0, 40, 100, 0.0f, 40},   {0, 40, 100, 1.0f, 100},
        {0, 40, 100, 0.5f, 70},   {0, 10, 40, -0.55f, 4},  // 4.5 truncated
        {40, 80, 100, -2.0f, 40}, {40, 80, 100, 3.0f, 100},
    };
    for (const auto& c : ints)
        EXPECT_EQ(MapInt(c.lo, c.mid, c.hi, c.t), c.expected)
            << c.lo << " " << c.mid << " " << c.hi << " " << c.t;
    // The same rule without the cut: 4 + 0.5 * 16 = 12 and 4 - 0.5 * 3 = 2.5.
    EXPECT_FLOAT_EQ(MapFloat(1.0f, 4.0f, 20.0f, 0.5f), 12.0f);
    EXPECT_FLOAT_EQ(MapFloat(1.0f, 4.0f, 20.0f, -0.5f), 2.5f);
    EXPECT_FLOAT_EQ(MapFloat(1.0f, 4.0f, 20.0f, 5.0f), 20.0f);
    EXPECT_FLOAT_EQ(MapFloat(1.0f, 4.0f, 20.0f, -5.0f), 1.0f);
}

TEST_F(CentreWeightedDlgTest, TheStageParametersFollowTheSlidersAndTheMode) {
    // The first three rows move only s2, which changes a, b and e and leaves f at 80. The last two
    // move only s1, which changes f alone: 50 gives 90 and -50 gives 60, steps of unequal size
    // because the middle is not halfway between the ends.
    const struct {
        int s1, s2;
        int a, b, e, f;
    } cases[] = {
        {0, -100, 0, 0, 0, 80},  {0, 0, 40, 10, 20, 80},   {0, 100, 100, 40, 70, 80},
        {50, 0, 40, 10, 20, 90}, {-50, 0, 40, 10, 20, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.s1) + " " + std::to_string(c.s2));
        const StageParams p = ComputeStageParams(c.s1, c.s2, 1, 1000000);
        EXPECT_EQ(p.a, c.a);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.e, c.e);
        EXPECT_EQ(p.f, c.f);
        // Equal to its own truncation, so it has to be a whole number.
        EXPECT_EQ(p.d, std::trunc(p.d));
        EXPECT_EQ(p.kind, imaging::kChannelGlow);
        // In mode 1, x and y simply repeat f and e; the other modes below replace one or both of
        // them.
        EXPECT_EQ(p.x, c.f);
        EXPECT_EQ(p.y, c.e);
    }
    // Mode 0: no glow whatever the sliders, a longer blur; mode 2: the mist without a haze.
    for (int s : {-100, 30, 100}) {
        // The same sliders and pixel count in all three modes, so a difference can only come from
        // the mode.
        const StageParams glow = ComputeStageParams(s, s, 1, 4000000);
        const StageParams focus = ComputeStageParams(s, s, 0, 4000000);
        const StageParams mist = ComputeStageParams(s, s, 2, 4000000);
        EXPECT_EQ(focus.x, 0);
        EXPECT_EQ(focus.y, 0);
        // The product is brought back to float, the type of the field, before the comparison.
        EXPECT_FLOAT_EQ(focus.r, float(glow.r * kK7));
        EXPECT_EQ(mist.kind, imaging::kChannelMist);
        EXPECT_EQ(mist.x, glow.f);
        EXPECT_EQ(mist.y, 0);
    }
    // The middle blur grows with the picture, between its ends.
    EXPECT_FLOAT_EQ(ComputeStageParams(0, 0, 1, 0).r, kK6);
    EXPECT_FLOAT_EQ(ComputeStageParams(0, 0, 1, 4000000).r, 2.0f);
    EXPECT_FLOAT_EQ(ComputeStageParams(0, 0, 1, 400000000).r, kK3);
}

TEST_F(CentreWeightedDlgTest, TheCentreStaysAsTheBaseLookAndTheCornersTakeTheOuterStages) {
    const CImageBuffer source = Photo(90, 60);
    CImageBuffer s0, s1, s2, result;
    // 5400 is 90 * 60, the pixel count of the picture.
    const StageParams p = ComputeStageParams(60, 40, 1, 5400);
    ASSERT_TRUE(ComputeStages(source, p, 1.0f, 0.5f, 0.5f, s0, s1, s2, result));
    // Exactly equal, not just near: the pixel at half the width and half the height, 45 and 30,
    // takes nothing from the outer stages.
    EXPECT_EQ(result.GetPixel(45, 30), s0.GetPixel(45, 30));
    EXPECT_TRUE(Near(result.GetPixel(0, 0), s2.GetPixel(0, 0))) << "the farthest corner: the last ring";
    // If two stages were alike, the checks at the centre and the corners would pass without
    // proving anything.
    EXPECT_FALSE(SamePicture(s0, s1));
    EXPECT_FALSE(SamePicture(s1, s2));
    // Moving the centre to a corner makes that corner the sharp one.
    ASSERT_TRUE(ComputeStages(source, p, 1.0f, 0.0f, 0.0f, s0, s1, s2, result));
    EXPECT_EQ(result.GetPixel(0, 0), s0.GetPixel(0, 0));
    EXPECT_TRUE(Near(result.GetPixel(89, 59), s2.GetPixel(89, 59)));
}

TEST_F(CentreWeightedDlgTest, TheModeTabIsRememberedAndThePresetsSetBothSliders) {
    // Out of range on purpose: the dialog has to open in mode 2. It is stored before the dialog
    // opens, as that is when it is read.
    CAppSettings::GetInstance(true)->Filter9Mode = 9;
    RecordingView view;
    view.picture = Photo(120, 80);
    CFilter9Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        EXPECT_EQ(dialog.mode, 2);
        EXPECT_EQ(dialog.tabBar.GetSelectedName(), kModes[2].name);
        int before = dialog.previewCount;
        // Hands the dialog the event with the name of the tab, as if it had been chosen.
        dialog.OnEvent(&dialog.tabBar, dialog.tabBar.GetItem(0).name, "");
        EXPECT_EQ(dialog.mode, 0);
        // The mode is stored at the moment of the change; the dialog is cancelled later and the
        // setting does not wait for OK.
        EXPECT_EQ(CAppSettings::GetInstance(true)->Filter9Mode, 0);
        EXPECT_EQ(dialog.previewCount, before + 1);

        // The flag tells the two parts of the button apart: with it set the click opens the menu,
        // without it the sliders are reset. It has to be set before the click is sent.
        auto press = [&](bool arrow) {
            dialog.presetsButton.dropDownPressed = arrow;
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CFilter9Dlg::kPresetsId, BN_CLICKED),
                               reinterpret_cast<LPARAM>(dialog.presetsButton.m_hWnd));
        };
        before = dialog.previewCount;
        press(false);
        EXPECT_EQ(dialog.previewCount, before) << "both sliders already at 0";
        std::string menuText;
        // Answers only the popup menu and leaves other requests alone. Menu numbers start at 1, so
        // 4 picks kPresets[3].
        ScopedModalHook menu([&](const ModalRequest& r) {
            if (r.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menuText = r.text;
            return ModalAnswer::Answer(4);
        });
        press(true);
        EXPECT_NE(menuText.find("Vivid"), std::string::npos) << "keys expanded: " << menuText;
        EXPECT_EQ(dialog.s1, kPresets[3].s1);
        EXPECT_EQ(dialog.slider2.GetPos(), kPresets[3].s2);
        // `before` still holds, since the reset above computed nothing. Both sliders are set, yet
        // only one preview is made.
        EXPECT_EQ(dialog.previewCount, before + 1);
        press(false);
        EXPECT_EQ(dialog.s1, 0);
        EXPECT_EQ(dialog.slider2.GetPos(), 0);
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

TEST_F(CentreWeightedDlgTest, OkHandsOverTheFullSizeResultAroundTheMarkedCentre) {
    CAppSettings::GetInstance(true)->Filter9Mode = 1;
    RecordingView view;
    view.picture = Photo(360, 240);
    // Copied before the dialog runs, so the expected result starts from the untouched picture.
    const CImageBuffer source = view.picture;
    CFilter9Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            // Setting the position from code sends no scroll message, so the end
                            // of a drag is reported by hand. The marker below is handled in the
                            // same way with its moved event.
                            dialog.slider1.SetPos(40);
                            dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                               reinterpret_cast<LPARAM>(&dialog.slider1));
                            dialog.picture.SetMarkerPoint(0.25f, 0.75f);
                            dialog.OnEvent(&dialog.picture, CPictureCtrl::kMarkerMovedEvent, "");
                            dialog.SendMessage(WM_COMMAND, IDOK);
                            // OK only starts the job. The dialog has to stay open until it ends,
                            // and the IDOK checked outside is the result of that later close.
                            EXPECT_TRUE(dialog.IsJobRunning());
                            ASSERT_TRUE(wintest::RunUntil([&] { return !dialog.IsJobRunning(); }, 20000));
                        }),
              IDOK);
    CImageBuffer s0, s1, s2, expected;
    // Worked out with the same functions from what was set above: sliders 40 and 0, mode 1, the
    // full 360 * 240 pixels and the marker at 0.25, 0.75. A result made from the thumbnail would
    // not match.
    ASSERT_TRUE(ComputeStages(source, ComputeStageParams(40, 0, 1, 360 * 240), 1.0f, 0.25f, 0.75f, s0, s1, s2,
                              expected));
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));
}

TEST_F(CentreWeightedDlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    RecordingView view;
    view.picture = LightBlockScene(640, 480);
    CFilter9Dlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // Waits until the opening and painting are done, so the picture is not taken half drawn.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-centre-weighted.png"));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

}  // namespace
