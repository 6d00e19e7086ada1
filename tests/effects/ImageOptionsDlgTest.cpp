// The picture-options dialog on the offscreen platform: its value menu, the samples on the toggles, the
// preview of the chosen options, OK and Reset only with an effect, and the view given back when it closes.
#include <filesystem>

#include "common/WindowText.h"
#include "effects/ImageOptionsDlg.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// Checks how the picture-options dialog turns clicks on its controls into a preview, a result
// picture and a list of options. A test builds the dialog on a recording view that holds a small
// solid grey picture, and the callback given to RunDialog then works the controls while the dialog
// is open. The outcome is read from the dialog's own members, which outlive its window, and from
// the picture the view holds. Controls are touched only inside the callback, while values and the
// result image are also read after it.
class ImageOptionsDlgTest : public EffectsTest {
protected:
    void SetUp() override { view.picture = Solid(40, 30, kOriginal); }
    static constexpr std::uint32_t kOriginal = 0xFF606060;
    RecordingView view;
};

// The menu has five fixed values, 30, 50, 100, 150 and 200, and the current one joins them only
// when it is missing: 40 lands between 30 and 50, while 100 adds no second entry.
TEST(ImageOptionsMenuTest, TheCurrentValueIsInsertedOnceInAscendingPlace) {
    const struct {
        int current;
        std::vector<int> values;
    } cases[] = {
        {120, {30, 50, 100, 120, 150, 200}}, {100, {30, 50, 100, 150, 200}},
        {30, {30, 50, 100, 150, 200}},       {40, {30, 40, 50, 100, 150, 200}},
        {190, {30, 50, 100, 150, 190, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageOptionsDlg::MenuValues(c.current), c.values) << c.current;
}

TEST_F(ImageOptionsDlgTest, NoOptionMeansNoEffectAndAnUnchangedView) {
    CImageOptionsDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        EXPECT_FALSE(dialog.HasEffect());
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(CImageOptionsDlg::kResetId)->IsWindowEnabled());
        EXPECT_EQ(view.LastShown(), kOriginal);
        EXPECT_EQ(dialog.value, 100);
        // The slider counts in steps of ten percent, so position 10 stands for the value 100.
        EXPECT_EQ(dialog.slider.GetPos(), 10);
        EXPECT_EQ(GetWindowTextStr(&dialog.valueText), "100 %");
        for (CButton& toggle : dialog.toggles)
            EXPECT_NE(toggle.GetBitmap(), nullptr) << "every toggle shows its sample";
    });
}

TEST_F(ImageOptionsDlgTest, ChosenOptionsPreviewAndReachTheOpenerAfterOk) {
    CImageOptionsDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            // Option 6 is clicked before option 2, so the ascending result {2, 6}
                            // further down shows that the order of clicks does not matter.
                            wintest::Click(&dialog.toggles[6]);
                            wintest::Click(&dialog.toggles[2]);
                            EXPECT_TRUE(dialog.HasEffect());
                            EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
                            dialog.slider.SetPos(15);
                            // Setting a trackbar's position from code sends its parent no message,
                            // so the end of a drag is sent by hand; without it the dialog would
                            // not learn of position 15, which is 150 percent.
                            dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                               reinterpret_cast<LPARAM>(&dialog.slider));
                            wintest::Click(&dialog.flagBox);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    // The 99 is there to be thrown away: the selection replaces what the vector held and does not
    // append to it.
    std::vector<int> chosen{99};
    EXPECT_EQ(dialog.GetSelectedOptions(chosen), 2);
    EXPECT_EQ(chosen, (std::vector<int>{2, 6}));
    EXPECT_EQ(dialog.value, 150);
    EXPECT_TRUE(dialog.optionFlag);

    // The expected picture comes from the same operation run directly on a fresh copy of the
    // original, with the options, the value and the flag chosen above.
    CImageBuffer expected = Solid(40, 30, kOriginal);
    ApplyImageOptions(expected, {2, 6}, 150, true);
    EXPECT_EQ(FirstPixel(dialog.resultImage), FirstPixel(expected));
    EXPECT_EQ(dialog.resultImage.GetPixel(20, 15), expected.GetPixel(20, 15));
    // Guards the two comparisons before it, which would also hold if the options changed nothing
    // on either side.
    EXPECT_NE(dialog.resultImage.GetPixel(20, 15), kOriginal);
    EXPECT_EQ(FirstPixel(view.picture), kOriginal) << "the view shows the unchanged picture until the commit";
}

TEST_F(ImageOptionsDlgTest, TheValueMenuSetsTheSliderAndResetClearsEverything) {
    CImageOptionsDlg dialog(&view, 0, 0);
    std::vector<std::string> menus;
    // The hook captures this by reference, so each new value set below decides the reply to the
    // next menu.
    int answer = 0;
    RunDialog(dialog, [&] {
        // Only popup menus are answered here; other modal requests take their normal course. The
        // hook lasts until the callback returns.
        ScopedModalHook menu([&](const ModalRequest& r) {
            if (r.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menus.push_back(r.text);
            return ModalAnswer::Answer(answer);
        });
        wintest::Click(&dialog.toggles[0]);
        // Replies count the menu's lines from one, and 150 is the fourth line; zero means that
        // nothing was picked.
        answer = 4;  // 150
        wintest::Click(&dialog.valueText);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], "30 %\n50 %\n100 %\n150 %\n200 %\n");
        EXPECT_EQ(dialog.slider.GetPos(), 15);
        EXPECT_EQ(dialog.value, 150);
        EXPECT_EQ(GetWindowTextStr(&dialog.valueText), "150 %");

        answer = 0;  // dismissed
        // A right click on the slider opens the value menu as well, and dismissing it must leave
        // the 150 chosen before.
        dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog.slider.GetSafeHwnd()), 0);
        ASSERT_EQ(menus.size(), 2u);
        EXPECT_EQ(dialog.value, 150);

        // With the flag ticked, a toggle pressed and the value at 150, Reset has all three kinds
        // of setting to put back.
        wintest::Click(&dialog.flagBox);
        wintest::Click(dialog.GetDlgItem(CImageOptionsDlg::kResetId));
        EXPECT_FALSE(dialog.HasEffect());
        EXPECT_EQ(dialog.toggles[0].GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dialog.flagBox.GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dialog.value, 100);
        EXPECT_EQ(view.LastShown(), kOriginal);
    });
}

TEST_F(ImageOptionsDlgTest, CancelGivesTheViewItsPictureAndNoViewMeansNoPreview) {
    CImageOptionsDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            wintest::Click(&dialog.toggles[0]);
                            // The preview is drawn into the view's picture as soon as a toggle is
                            // clicked, which gives Cancel something to undo.
                            EXPECT_NE(view.picture.GetPixel(0, 0), kOriginal);
                            wintest::Click(dialog.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    EXPECT_EQ(FirstPixel(view.picture), kOriginal);

    CImageOptionsDlg without(nullptr, 0, 0);
    RunDialog(without, [&] {
        EXPECT_FALSE(without.previewBox.IsWindowEnabled());
        // Whether there is an effect depends on the toggles alone, but without a view there is no
        // source picture to compute a result from.
        wintest::Click(&without.toggles[3]);
        EXPECT_TRUE(without.HasEffect());
        EXPECT_FALSE(without.resultImage.IsValid());
    });
}

TEST_F(ImageOptionsDlgTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CImageOptionsDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        wintest::Click(&dialog.toggles[1]);
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-image-options.png"));
    });
}

}  // namespace
