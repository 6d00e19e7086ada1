// The colour pick's view side: the balanced picture committed as one step after a preview, the view's own
// balance when no picture is handed, refusals, and the end of the point picks without a mode change.
#include <gtest/gtest.h>

#include "imageview/ImageView.h"
#include "tests/imageview/ViewToolsFake.h"

namespace {

constexpr std::uint32_t kWarm = 0xFFDCAA6E;  // 220, 170, 110
constexpr COLORREF kWarmPick = RGB(220, 170, 110);

CImageBuffer Warm(int width = 6, int height = 4) {
    CImageBuffer picture(width, height);
    picture.Fill(kWarm);
    return picture;
}

class ViewPickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        CImageBuffer first = Warm();
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &first, 0, 0, 0));
    }
    CImageView view;
};

TEST_F(ViewPickTest, TheBalancedPictureIsOneStepAfterItsPreview) {
    const CImageBuffer saved = view.GetImage();
    CImageBuffer work = saved;
    ASSERT_TRUE(work.ApplyPickedColor(kWarmPick));
    const std::uint32_t balanced = work.GetPixel(0, 0);
    view.SetImage(work);   // the preview
    view.SetImage(saved);  // put back before the answer
    EXPECT_FALSE(view.IsModified());
    EXPECT_FALSE(view.CanUndo());

    ASSERT_TRUE(view.CommitPickedColor(kWarmPick, std::move(work)));
    EXPECT_EQ(view.GetImage().GetPixel(3, 2), balanced);
    EXPECT_TRUE(view.IsModified());
    view.Undo(0);
    EXPECT_EQ(view.GetImage().GetPixel(3, 2), kWarm);
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.IsModified());
}

TEST_F(ViewPickTest, WithoutAPictureHandedTheViewBalancesItsOwn) {
    CImageBuffer expected = Warm();
    expected.ApplyPickedColor(kWarmPick);
    ASSERT_TRUE(view.CommitPickedColor(kWarmPick, CImageBuffer()));
    EXPECT_EQ(view.GetImage().GetPixel(0, 0), expected.GetPixel(0, 0));
    EXPECT_TRUE(view.CanUndo());
}

TEST_F(ViewPickTest, APictureOfAnotherSizeOrNoDocumentIsRefused) {
    CImageBuffer other = Warm(7, 4);
    EXPECT_FALSE(view.CommitPickedColor(kWarmPick, std::move(other)));
    EXPECT_FALSE(view.CanUndo());
    EXPECT_EQ(view.GetImage().GetPixel(0, 0), kWarm);

    CImageView empty;
    EXPECT_FALSE(empty.CommitPickedColor(kWarmPick, Warm()));
}

TEST(ViewPickToolsTest, EndingThePicksKeepsTheMode) {
    FakeView view(10, 10);
    view.mode = 4;
    view.StartColorPick();
    view.Click({2.5, 3.5});
    ASSERT_EQ(view.events.size(), 1u);
    view.EndColorPick();
    EXPECT_EQ(view.mode, 4);
    view.Click({2.5, 3.5});
    EXPECT_EQ(view.events.size(), 1u);  // a frame click now, no pick
}

}  // namespace
