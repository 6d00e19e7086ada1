// CPictureCtrl: the display copy for each fit mode and control size, what it paints, the marker drag and its
// events, and the link that only opens web addresses.
#include "ControlsTestSupport.h"

#include "controls/EventListener.h"
#include "controls/PictureCtrl.h"
#include "platform/system/FileSystem.h"

#include <vector>

namespace {

// Drives a picture control of 100 by 80 pixels with simulated mouse input and checks where it
// places its display copy, what it paints and which events it sends. The listener stores an event
// as one string, the name alone or the name, a space and the argument, so tests compare entries by
// text and order. The fixture also replaces the process launcher with a recorder, so opening a
// link shows up as an argument list and no program starts. The control starts without a picture,
// and a test sets the one it needs.
class PictureLog : public IEventListener {
public:
    std::vector<std::string> events;
    void OnEvent(CWnd*, const std::string& event, const std::string& argument) override {
        events.push_back(argument.empty() ? event : event + " " + argument);
    }
};

class PictureCtrlTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(300, 240));
        ASSERT_TRUE(picture.Create(&parent, RECT{10, 10, 110, 90}, 1783));  // 100 x 80
        picture.SetListener(&log);
        platform::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        // The launcher lambda holds this fixture's pointer, so it is removed before the fixture
        // goes; a later launch would write to a dead `launched`.
        platform::SetProcessLauncher(nullptr);
        picture.DestroyWindow();
        parent.DestroyWindow();
        ControlTest::TearDown();
    }
    static CImageBuffer Solid(int w, int h, std::uint32_t argb) {
        CImageBuffer image(w, h);
        image.Fill(argb);
        return image;
    }
    CommandRecorder parent;
    CPictureCtrl picture;
    PictureLog log;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(PictureCtrlTest, TheDisplayCopyFollowsTheFitModeAndTheControlSize) {
    // FitInside scales by the tighter side and centres: 80 x 400 in 100 x 80 gives 0.2, so 16 x 80
    // with left (100 - 16) / 2 = 42. ActualSize centres without scaling, so 300 x 200 starts at
    // (-100, -60).
    const struct {
        int w, h, mode;
        RECT rect;
    } cases[] = {
        {200, 100, CPictureCtrl::FitInside, {0, 15, 100, 65}},
        {50, 40, CPictureCtrl::FitInside, {25, 20, 75, 60}},  // never enlarged
        {80, 400, CPictureCtrl::FitInside, {42, 0, 58, 80}},
        {300, 200, CPictureCtrl::ActualSize, {-100, -60, 200, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        picture.SetImage(Solid(c.w, c.h, 0xFF00FF00), c.mode, 1);
        const RECT r = picture.GetImageRect();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        // With ActualSize the copy is 300 wide, so it is not cropped to the control's 100.
        EXPECT_EQ(picture.GetDisplayImage().GetWidth(), c.rect.right - c.rect.left);
    }
    picture.SetImage(Solid(200, 100, 0xFF00FF00), CPictureCtrl::FitInside, 1);
    // In 50 x 40 the 200 x 100 picture scales by 0.25 to 50 x 25.
    picture.MoveWindow(10, 10, 50, 40);
    EXPECT_EQ(picture.GetDisplayImage().GetWidth(), 50) << "a resized control refits its copy";
    picture.SetImage(CImageBuffer(), CPictureCtrl::FitInside, 1);
    EXPECT_FALSE(picture.HasImage());
}

TEST_F(PictureCtrlTest, PaintsThePictureOverTheBackground) {
    picture.SetBackgroundColor(RGB(10, 20, 30));
    picture.SetImage(Solid(40, 40, 0xFFFF0000), CPictureCtrl::FitInside, 1);
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&picture);
    // The 40 x 40 picture is not enlarged and covers (30, 20) to (70, 60), so (50, 40) is inside
    // it and (5, 5) is background.
    EXPECT_EQ(QColor(shot.pixel(50, 40)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(10, 20, 30));
}

TEST_F(PictureCtrlTest, TheMarkerFollowsTheMouseInsideThePicture) {
    picture.SetImage(Solid(100, 50, 0xFF0000FF), CPictureCtrl::FitInside, 1);  // at (0, 15)
    EXPECT_FALSE(picture.HasMarker());
    picture.SetMarker(10, 10);
    // Marker positions count from the picture's corner at (0, 15): the press at (20, 30) reports
    // 20,15, and the end (150, 5) becomes (150, -10), held to 99,0.
    wintest::Drag(&picture, POINT{20, 30}, POINT{150, 5}, 2);
    float x = 0, y = 0;
    picture.GetMarker(x, y);
    EXPECT_EQ(x, 99.0f) << "kept inside the picture";
    EXPECT_EQ(y, 0.0f);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), "MarkerMoved 20,15");
    EXPECT_EQ(log.events.back(), "MarkerMoved 99,0");
}

TEST_F(PictureCtrlTest, AClickOpensOnlyAWebLink) {
    picture.SetImage(Solid(100, 80, 0xFF0000FF), CPictureCtrl::FitInside, 1);
    const struct {
        const char* link;
        bool opens;
    } cases[] = {{"https://example.org/banner", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        launched.clear();
        log.events.clear();
        picture.SetLink(c.link);
        wintest::Click(&picture);
        // The click event comes in all cases; only the launch depends on the link.
        EXPECT_EQ(log.events, std::vector<std::string>{"PictureClicked"});
        ASSERT_EQ(launched.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(launched[0].back(), c.link);
        }
    }
}

TEST_F(PictureCtrlTest, DoubleClickAndMenuReachTheListener) {
    picture.SetImage(Solid(100, 80, 0xFF0000FF), CPictureCtrl::FitInside, 1);
    wintest::DoubleClick(&picture, POINT{30, 30});
    wintest::Click(&picture, POINT{30, 30}, wintest::Button::Right);
    wintest::RunUntilIdle();
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "PictureDoubleClicked"), log.events.end());
    // The right click comes last, so its event must be last too. The trailing space requires an
    // argument, because the log adds a space only before one.
    EXPECT_TRUE(log.events.back().starts_with("PictureMenuRequested "));
}

}  // namespace
