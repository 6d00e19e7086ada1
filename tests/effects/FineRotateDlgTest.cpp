// The fine-rotation page: the angle and slider mapping (20 steps a degree, the limits), the reduced copy
// (never enlarged, at least one pixel each way), and the page driven on the offscreen platform: the slider, a
// typed angle after its delay or applied at once when asked for, and no new turn for an unchanged angle.
#include <gtest/gtest.h>

#include <string>

#include "common/WindowText.h"
#include "effects/FineRotateDlg.h"
#include "imageview/ImageView.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CFineRotateDlg;

TEST(FineRotateMappingTest, TwentySliderStepsADegreeWithinTheLimits) {
    const struct Case {
        float angle;
        int position;
    } toSlider[] = {
        {0, 0},    {1, 20},     {-1, -20}, {0.05f, 1},  {0.024f, 0}, {0.026f, 1},
        {15, 300}, {-15, -300}, {20, 300}, {-90, -300}, {7.5f, 150}, {-0.075f, -2},
    };
    for (const Case& c : toSlider)
        EXPECT_EQ(D::SliderFromAngle(c.angle), c.position) << c.angle;

    const struct Back {
        int position;
        float angle;
    } fromSlider[] = {{0, 0}, {1, 0.05f}, {-20, -1}, {300, 15}, {-300, -15}, {400, 15}, {-1000, -15}};
    for (const Back& c : fromSlider)
        EXPECT_FLOAT_EQ(D::AngleFromSlider(c.position), c.angle) << c.position;

    // Every slider position comes back from its own angle.
    for (int position = D::kSliderMin; position <= D::kSliderMax; ++position)
        ASSERT_EQ(D::SliderFromAngle(D::AngleFromSlider(position)), position);

    EXPECT_EQ(D::ClampAngle(1e30), D::kMaxAngle);
    EXPECT_EQ(D::ClampAngle(-1e30), D::kMinAngle);
    EXPECT_EQ(D::ClampAngle(2.5), 2.5f);
}

TEST(FineRotateMappingTest, TheCopyIsReducedToTheBoxButNeverToNothing) {
    const struct Case {
        int boxWidth, boxHeight, width, height;
        int w, h;
    } cases[] = {
        {300, 200, 100, 50, 100, 50},  // smaller: as it is
        {300, 200, 300, 200, 300, 200}, {300, 200, 600, 400, 300, 200},
        {300, 200, 800, 200, 300, 75},  {300, 200, 200, 800, 50, 200},
        {300, 200, 4000, 10, 300, 1},  // 0.75 rows would truncate to 0
        {300, 200, 10, 4000, 1, 200},   {300, 200, 100000, 1, 300, 1},
        {300, 200, 0, 0, 0, 0},  // nothing to reduce
    };
    for (const Case& c : cases) {
        const CSize size = D::ReducedSize(c.boxWidth, c.boxHeight, c.width, c.height);
        EXPECT_EQ(size, CSize(c.w, c.h)) << c.width << "x" << c.height;
    }
}

class FineRotateDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{20, 20, 720, 520}, nullptr, 0));
    }
    void TearDown() override {
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();
        page.reset();
        host.DestroyWindow();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    // The page over a view holding a width x height picture.
    void Make(int width, int height) {
        CImageBuffer picture(width, height);
        picture.Fill(0xFF3060C0);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
        page = std::make_unique<D>(&view);
        ASSERT_TRUE(page->Create(D::IDD, &host));
        page->ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    void Type(const std::string& text) {
        page->angleEdit.SetFocus();
        page->angleEdit.SetWindowText("");
        wintest::TypeText(&page->angleEdit, text);
    }

    TempHome home;
    CWnd host;
    CImageView view;
    std::unique_ptr<D> page;
};

TEST_F(FineRotateDlgTest, ThePreviewIsAReducedCopyThatTheSliderTurns) {
    Make(4000, 10);
    RECT box{};
    page->picture.GetClientRect(&box);
    const CImageBuffer& copy = page->GetScaledCopy();
    EXPECT_EQ(copy.GetWidth(), box.right);
    EXPECT_EQ(copy.GetHeight(), 1);
    EXPECT_EQ(page->GetRenderCount(), 0) << "at 0 degrees the copy is shown as it is";
    EXPECT_EQ(GetWindowTextStr(&page->angleEdit), "0.00");
    EXPECT_EQ(view.GetImage().GetWidth(), 4000) << "the view's picture is not touched";

    wintest::PressKey(VK_RIGHT, wintest::kNone, &page->angleSlider);
    EXPECT_EQ(page->angleSlider.GetPos(), 1);
    EXPECT_FLOAT_EQ(page->GetAngle(), 0.05f);
    EXPECT_EQ(GetWindowTextStr(&page->angleEdit), "0.05");
    EXPECT_EQ(page->GetRenderCount(), 1);
    EXPECT_TRUE(page->HasEffect());

    wintest::PressKey(VK_END, wintest::kNone, &page->angleSlider);
    EXPECT_FLOAT_EQ(page->GetAngle(), D::kMaxAngle);
    EXPECT_EQ(page->GetRenderCount(), 2);
    // The turn keeps the copy's size; the corners are filled.
    EXPECT_EQ(page->GetRotatedImage().GetWidth(), copy.GetWidth());
    EXPECT_EQ(page->GetRotatedImage().GetHeight(), copy.GetHeight());
}

TEST_F(FineRotateDlgTest, ATypedAngleWaitsForItsDelayAndTheSameAngleTurnsNothing) {
    Make(300, 200);
    Type("2.5");
    EXPECT_TRUE(page->IsTimerPending());
    EXPECT_EQ(page->GetRenderCount(), 0) << "nothing before the delay";
    ASSERT_TRUE(wintest::RunUntil([&] { return !page->IsTimerPending(); }, 3000));
    EXPECT_EQ(page->angleSlider.GetPos(), 50);
    EXPECT_EQ(page->GetRenderCount(), 1);
    EXPECT_FLOAT_EQ(page->GetAngle(), 2.5f);

    // The same angle again, typed or from the slider, turns nothing.
    Type("2.50");
    ASSERT_TRUE(wintest::RunUntil([&] { return !page->IsTimerPending(); }, 3000));
    EXPECT_EQ(page->GetRenderCount(), 1);
    page->angleSlider.SetFocus();
    page->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&page->angleSlider));
    EXPECT_EQ(page->GetRenderCount(), 1);

    // Beyond the limit: the maximum is used, the edit keeps what was typed.
    Type("40");
    ASSERT_TRUE(wintest::RunUntil([&] { return !page->IsTimerPending(); }, 3000));
    EXPECT_FLOAT_EQ(page->GetAngle(), D::kMaxAngle);
    EXPECT_EQ(page->angleSlider.GetPos(), D::kSliderMax);
    EXPECT_EQ(GetWindowTextStr(&page->angleEdit), "40");
}

TEST_F(FineRotateDlgTest, AnAngleTypedAMomentAgoCountsWhenTheAngleIsAskedFor) {
    Make(300, 200);
    Type("-3");
    ASSERT_TRUE(page->IsTimerPending());
    EXPECT_TRUE(page->HasEffect());
    EXPECT_FALSE(page->IsTimerPending());
    EXPECT_FLOAT_EQ(page->GetAngle(), -3);
    EXPECT_EQ(page->angleSlider.GetPos(), -60);
    EXPECT_EQ(page->GetRenderCount(), 1);

    // Typed and closed before the delay without OK: the typed angle is dropped.
    Type("0");
    page->DestroyWindow();
    EXPECT_FLOAT_EQ(page->GetAngle(), -3);
}

TEST_F(FineRotateDlgTest, WithoutAViewThePageShowsNothingAndHasNoEffect) {
    page = std::make_unique<D>(nullptr);
    ASSERT_TRUE(page->Create(D::IDD, &host));
    page->ShowWindow(SW_SHOW);
    wintest::PressKey(VK_END, wintest::kNone, &page->angleSlider);
    EXPECT_FLOAT_EQ(page->GetAngle(), D::kMaxAngle);
    EXPECT_EQ(page->GetRenderCount(), 0);
    EXPECT_FALSE(page->picture.HasImage());
}

}  // namespace
