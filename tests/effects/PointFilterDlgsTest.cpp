// The point filters: the sparkle's arguments from the dialog's values, the picked point recomputing the view
// and the thumbnail, and the sparkle's settings and seed.
#include <filesystem>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/PointFilterDlgs.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// Checks the two dialogs whose filter is centred on a point picked in a thumbnail. The sparkle's
// arithmetic is tested first without a window; the dialog tests then click the thumbnail, move
// sliders and compare pixels of the view, the thumbnail and the result image. Expected pixels come
// from running the same filter directly on the unfiltered photo with the values the dialog should
// have used. The sparkle also loads and stores the shared application settings, so its tests set
// the values they rely on before they build the dialog.
TEST(PointFilterArgumentsTest, SizeAlphaAndPointFollowThePicture) {
    const struct {
        int width, height;
        float cx, cy;
        int sizePercent, opacity;
        // The point is a fraction of the width and height, and the size is a percentage of the
        // height in these cases: 300 x 200 with 0.5, 0.5 and 50 percent gives the point 150, 100
        // and the size 100. The opacity becomes the top byte of the colour, so 75 percent is
        // 191.25, stored as 0xBF.
        Filter35Arguments expected;
    } cases[] = {
        {300, 200, 0.5f, 0.5f, 50, 100, {150, 100, 100, 0xFFFFFFFFu}},
        {50, 50, 0.5f, 0.5f, 1, 100, {25, 25, 1, 0xFFFFFFFFu}},       // never 0
        {300, 200, 0.0f, 1.0f, 200, 50, {0, 200, 400, 0x80FFFFFFu}},  // 127.5 rounds up
        {7, 3, 0.99f, 0.34f, 100, 75, {6, 1, 3, 0xBFFFFFFFu}},        // truncated towards zero
    };
    for (const auto& c : cases) {
        const Filter35Arguments a = ComputeFilter35Arguments(c.width, c.height, c.cx, c.cy, c.sizePercent,
                                                             c.opacity, RGB(255, 255, 255));
        EXPECT_EQ(a.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(a.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(a.size, c.expected.size) << c.width << "x" << c.height;
        EXPECT_EQ(a.argb, c.expected.argb) << c.width << "x" << c.height;
    }
    // RGB(1, 2, 3) holds the bytes 0x030201, while the filter's colour needs red above green above
    // blue, so red and blue must change places. The white used in the cases above could not show
    // this.
    EXPECT_EQ(ComputeFilter35Arguments(10, 10, 0, 0, 10, 100, RGB(1, 2, 3)).argb, 0xFF010203u)
        << "red is the colour's low byte";
}

class PointFilterDlgsTest : public EffectsTest {
protected:
    void SetUp() override {
        // A grey photo with a brighter left half, so the thumbnail and the view are easy to tell apart.
        view.picture = Solid(160, 120, 0xFF808080);
        // Columns 0 to 79 are the brighter half, and the darker one starts at column 80.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 80; ++x)
                view.picture.SetPixel(x, y, 0xFFA0A0A0);
    }
    // Clicks the picture control at fractions of its picture.
    static void ClickPicture(CPictureCtrl& picture, float fx, float fy) {
        // The click is placed relative to the picture drawn in the control, whose edges need not
        // be those of the control.
        const RECT r = picture.GetImageRect();
        // A rectangle's right and bottom edges lie just outside it, hence the minus one: a
        // fraction of 1 still hits the last pixel. The cast drops the rest, so in a picture 100
        // wide 0.25 becomes 24.75 and then 24.
        const POINT p{r.left + static_cast<LONG>((r.right - r.left - 1) * fx),
                      r.top + static_cast<LONG>((r.bottom - r.top - 1) * fy)};
        wintest::Click(&picture, p);
    }
    RecordingView view;
};

TEST_F(PointFilterDlgsTest, TheSpotlightFollowsThePickedPointOnTheViewAndTheThumbnail) {
    CFilter7Dlg dialog(&view, 0, 0);
    // Taken before the dialog opens, because the previews overwrite the view's picture.
    const CImageBuffer source = view.picture;
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_FLOAT_EQ(dialog.centreX, 0.5f);
                            // The sliders show hundredths: position 30 is the amount 0.3.
                            EXPECT_EQ(dialog.slider1.GetPos(), 30);
                            EXPECT_EQ(dialog.slider2.GetPos(), 30);
                            EXPECT_EQ(GetWindowTextStr(&dialog.value1Text), "30");
                            const std::size_t before = view.shown.size();
                            // A copy, not a reference, since the thumbnail is about to be
                            // recomputed and the old pixels are needed for the comparison.
                            const CImageBuffer thumbBefore = dialog.picture.GetDisplayImage();

                            ClickPicture(dialog.picture, 0.0f, 0.0f);
                            // The click falls on whole pixels of a small thumbnail, so the centre
                            // is only compared to within 0.02.
                            EXPECT_NEAR(dialog.centreX, 0.0f, 0.02f);
                            EXPECT_NEAR(dialog.centreY, 0.0f, 0.02f);
                            // One click must cause exactly one new preview.
                            EXPECT_EQ(view.shown.size(), before + 1);
                            // Lit at the top left now, dark at the bottom right, on the view and thumbnail.
                            EXPECT_EQ(view.picture.GetPixel(0, 0), source.GetPixel(0, 0));
                            // The photo is 0x80 in this corner, so a value below 0x60 means that
                            // the filter darkened it.
                            EXPECT_LT(view.picture.GetPixel(159, 119) & 0xFF, 0x60u);
                            const CImageBuffer& thumb = dialog.picture.GetDisplayImage();
                            EXPECT_NE(thumb.GetPixel(0, 0), thumbBefore.GetPixel(0, 0));
                            EXPECT_LT(thumb.GetPixel(thumb.GetWidth() - 1, thumb.GetHeight() - 1) & 0xFF,
                                      0x60u);

                            // An amount of zero switches the darkening off, so the far corner gets
                            // its source value back while the picked point stays where it is.
                            dialog.slider1.SetPos(0);
                            dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                               reinterpret_cast<LPARAM>(&dialog.slider1));
                            EXPECT_FLOAT_EQ(dialog.amount, 0.0f);
                            EXPECT_EQ(view.picture.GetPixel(159, 119), source.GetPixel(159, 119));

                            wintest::Click(dialog.GetDlgItem(CFilter7Dlg::kResetId));
                            EXPECT_FLOAT_EQ(dialog.centreX, 0.5f);
                            EXPECT_FLOAT_EQ(dialog.amount, 0.3f);
                            float mx = 0, my = 0;
                            // The marker on the thumbnail has to follow the reset too, or it would
                            // point at a place the filter no longer uses.
                            dialog.picture.GetMarkerPoint(mx, my);
                            EXPECT_FLOAT_EQ(mx, 0.5f);
                            EXPECT_FLOAT_EQ(my, 0.5f);

                            // Switching the preview off restores both pictures, the view and the
                            // thumbnail.
                            wintest::Click(&dialog.previewBox);
                            EXPECT_EQ(view.LastShown(), source.GetPixel(0, 0));
                            EXPECT_EQ(dialog.picture.GetDisplayImage().GetPixel(0, 0),
                                      dialog.smallSource.GetPixel(0, 0));
                            wintest::Click(&dialog.previewBox);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    CImageBuffer expected = source;
    // The expected picture uses the defaults, a centre of 0.5 and two amounts of 0.3, because
    // Reset was clicked after the other changes and before OK.
    expected.Filter7(0.5f, 0.5f, 0.3f, 0.3f, 0);
    EXPECT_EQ(dialog.resultImage.GetPixel(0, 0), expected.GetPixel(0, 0));
    EXPECT_EQ(dialog.resultImage.GetPixel(159, 60), expected.GetPixel(159, 60));
}

TEST_F(PointFilterDlgsTest, TheSparkleClampsItsSettingsKeepsItsSeedAndStoresOnOk) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Three of the stored values are out of range and must be brought to the nearest limit: 0
    // becomes 2, 500 becomes 200 and 255 becomes 100. The third value, 20, is within its range.
    settings->Filter35Value1 = 0;
    settings->Filter35Value2 = 500;
    settings->Filter35Value3 = 20;
    settings->Filter35Value4 = 255;
    settings->Filter35Color = RGB(255, 200, 0);
    settings->Filter35Flag = true;
    CFilter35Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(dialog.value1, 2);
                            EXPECT_EQ(dialog.value2, 200);
                            EXPECT_EQ(dialog.value4, 100);
                            EXPECT_EQ(GetWindowTextStr(&dialog.value4Text), "100");
                            EXPECT_EQ(dialog.colourButton.GetColor(), RGB(255, 200, 0));
                            EXPECT_EQ(dialog.flagBox.GetCheck(), BST_CHECKED);

                            // Another point with the same seed: the same rays moved, not a new pattern.
                            const int seed = dialog.seed;
                            // Picking a point must not draw a new seed, or the pattern would
                            // change with every click.
                            ClickPicture(dialog.picture, 0.25f, 0.5f);
                            EXPECT_EQ(dialog.seed, seed);
                            CImageBuffer same = view.picture;
                            // The same point with the same seed must give the same pixel again.
                            // The one compared lies about ten pixels left of and below the picked
                            // point, which is near 40, 60.
                            ClickPicture(dialog.picture, 0.25f, 0.5f);
                            EXPECT_EQ(view.picture.GetPixel(30, 70), same.GetPixel(30, 70));

                            wintest::Click(dialog.GetDlgItem(CFilter35Dlg::kNewSeedId));
                            EXPECT_NE(dialog.seed, seed);

                            // The defaults must replace everything loaded from the settings, the
                            // colour and the flag included.
                            wintest::Click(dialog.GetDlgItem(CFilter35Dlg::kDefaultsId));
                            EXPECT_EQ(dialog.value1, 10);
                            EXPECT_EQ(dialog.value2, 50);
                            EXPECT_EQ(dialog.value3, 20);
                            EXPECT_EQ(dialog.value4, 100);
                            EXPECT_EQ(dialog.colour, RGB(255, 255, 255));
                            EXPECT_FALSE(dialog.flag);
                            EXPECT_EQ(GetWindowTextStr(&dialog.value1Text), "10");

                            // A value other than the default, so that the stored 60 below can only
                            // come from this slider.
                            dialog.slider3.SetPos(60);
                            dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                               reinterpret_cast<LPARAM>(&dialog.slider3));
                            // The defaults have cleared the flag, so one click sets it.
                            wintest::Click(&dialog.flagBox);
                            EXPECT_TRUE(dialog.flag);
                            // The thumbnail stays unfiltered.
                            EXPECT_EQ(dialog.picture.GetDisplayImage().GetPixel(0, 0),
                                      dialog.smallSource.GetPixel(0, 0));
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    // OK stores the values the dialog ended with, here the default 10 and not the 0 that was there
    // at the start.
    EXPECT_EQ(settings->Filter35Value1, 10);
    EXPECT_EQ(settings->Filter35Value3, 60);
    EXPECT_EQ(settings->Filter35Value4, 100);
    EXPECT_EQ(settings->Filter35Color, RGB(255, 255, 255));
    EXPECT_TRUE(settings->Filter35Flag);

    // The result is the operation with the dialog's arguments.
    CImageBuffer expected = Solid(1, 1, 0);
    expected = view.picture;
    // With 160 x 120 and 50 percent the size is 60. The centre is read from the dialog, as the
    // clicks on the thumbnail set it only to the nearest pixel.
    const Filter35Arguments a =
        ComputeFilter35Arguments(160, 120, dialog.centreX, dialog.centreY, 50, 100, RGB(255, 255, 255));
    // The photo of SetUp is painted again, so the expected sparkle starts from unfiltered pixels
    // whatever the view holds by now.
    CImageBuffer source(160, 120);
    source.Fill(0xFF808080);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 80; ++x)
            source.SetPixel(x, y, 0xFFA0A0A0);
    // The seed must be the dialog's current one, since a new one was drawn above and another seed
    // would give other rays. The 10 is the default first value, and the 60 and the true are the
    // slider and the flag set by hand.
    source.Filter35(a.x, a.y, 10, a.size, 60, a.argb, true, dialog.seed, 0, 0);
    // One pixel close to the centre and one well away from it are compared.
    EXPECT_EQ(dialog.resultImage.GetPixel(a.x + 3, a.y), source.GetPixel(a.x + 3, a.y));
    EXPECT_EQ(dialog.resultImage.GetPixel(100, 10), source.GetPixel(100, 10));
}

TEST_F(PointFilterDlgsTest, WithoutAViewNothingIsPreviewedAndCancelStoresNothing) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // 33 lies within the range, so the dialog takes it over unchanged, and it differs from the
    // default of 10.
    settings->Filter35Value1 = 33;
    CFilter35Dlg sparkle(nullptr, 0, 0);
    RunDialog(sparkle, [&] {
        EXPECT_FALSE(sparkle.previewBox.IsWindowEnabled());
        EXPECT_EQ(sparkle.value1, 33);
        // The defaults change the dialog's values first, so that Cancel has something it must not
        // store.
        wintest::Click(sparkle.GetDlgItem(CFilter35Dlg::kDefaultsId));
        wintest::Click(sparkle.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(settings->Filter35Value1, 33);
    EXPECT_FALSE(sparkle.resultImage.IsValid());

    CFilter7Dlg spot(nullptr, 0, 0);
    RunDialog(spot, [&] {
        EXPECT_FALSE(spot.previewBox.IsWindowEnabled());
        // The thumbnail is made from the view's picture, so without a view the control stays
        // empty.
        EXPECT_FALSE(spot.picture.HasImage());
    });
}

TEST_F(PointFilterDlgsTest, Screenshots) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CFilter7Dlg spot(&view, 0, 0);
    RunDialog(spot, [&] { EXPECT_TRUE(wintest::GrabToPng(&spot, shots + "/effects-filter7.png")); });
    CFilter35Dlg sparkle(&view, 0, 0);
    RunDialog(sparkle, [&] { EXPECT_TRUE(wintest::GrabToPng(&sparkle, shots + "/effects-filter35.png")); });
}

}  // namespace
