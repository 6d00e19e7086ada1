// CPictureCtrl's marker as a point in fractions of the picture: it keeps its place when the control's display
// copy is remade at another size, a drag reports the fraction it reached, and a disabled marker stays put.
#include "ControlsTestSupport.h"

#include "controls/EventListener.h"
#include "controls/PictureCtrl.h"

#include <vector>

namespace {

class MarkerLog : public IEventListener {
public:
    int moves = 0;
    void OnEvent(CWnd*, const std::string& event, const std::string&) override {
        moves += event == CPictureCtrl::kMarkerMovedEvent;
    }
};

class PictureCtrlMarkerTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(300, 240));
        ASSERT_TRUE(picture.Create(&parent, RECT{10, 10, 110, 90}, 1783));  // 100 x 80
        picture.SetListener(&log);
        CImageBuffer image(200, 100);  // shown 100 x 50 at (0, 15)
        image.Fill(0xFF336699);
        picture.SetImage(image, CPictureCtrl::FitInside, 1);
    }
    void TearDown() override {
        picture.DestroyWindow();
        parent.DestroyWindow();
        ControlTest::TearDown();
    }
    CommandRecorder parent;
    CPictureCtrl picture;
    MarkerLog log;
};

TEST_F(PictureCtrlMarkerTest, AFractionStaysOnItsSpotOfThePictureWhenTheControlResizes) {
    picture.SetMarkerPoint(0.5f, 0.25f);
    float fx = 0, fy = 0, x = 0, y = 0;
    picture.GetMarkerPoint(fx, fy);
    EXPECT_EQ(fx, 0.5f);
    EXPECT_EQ(fy, 0.25f);
    picture.GetMarker(x, y);
    EXPECT_EQ(x, 50.0f);
    EXPECT_EQ(y, 12.5f);
    picture.MoveWindow(10, 10, 200, 160);  // the display copy becomes 200 x 100
    wintest::RunUntilIdle();
    picture.GetMarker(x, y);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 25.0f);
    picture.GetMarkerPoint(fx, fy);
    EXPECT_EQ(fx, 0.5f);
    // Points outside the picture are held to its edges.
    picture.SetMarkerPoint(-1.0f, 3.0f);
    picture.GetMarkerPoint(fx, fy);
    EXPECT_EQ(fx, 0.0f);
    EXPECT_EQ(fy, 1.0f);
}

TEST_F(PictureCtrlMarkerTest, ADragReportsTheFractionItReachedUnlessTheMarkerIsDisabled) {
    picture.SetMarkerPoint(0.5f, 0.5f);
    wintest::Drag(&picture, POINT{50, 40}, POINT{75, 25}, 2);  // pixel (75, 10) of the 100 x 50 copy
    float fx = 0, fy = 0;
    picture.GetMarkerPoint(fx, fy);
    EXPECT_FLOAT_EQ(fx, 75.5f / 100);
    EXPECT_FLOAT_EQ(fy, 10.5f / 50);
    EXPECT_GT(log.moves, 0);

    picture.DisableMarker();
    EXPECT_FALSE(picture.IsMarkerEnabled());
    const int moves = log.moves;
    wintest::Drag(&picture, POINT{20, 20}, POINT{10, 60}, 2);
    float gx = 0, gy = 0;
    picture.GetMarkerPoint(gx, gy);
    EXPECT_EQ(gx, fx);
    EXPECT_EQ(gy, fy);
    EXPECT_EQ(log.moves, moves);
    picture.EnableMarker();
    wintest::Drag(&picture, POINT{20, 20}, POINT{10, 40}, 2);
    picture.GetMarkerPoint(gx, gy);
    EXPECT_FLOAT_EQ(gx, 10.5f / 100);
    EXPECT_GT(log.moves, moves);
}

}  // namespace
