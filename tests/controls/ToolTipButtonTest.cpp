// CToolTipButton: the hot-track look, the picture left of the caption (centred without one) and its tip.
#include "ControlsTestSupport.h"

#include "controls/ToolTipButton.h"
#include "platform/draw/Gdi.h"
#include "platform/window/ToolTip.h"

#include <algorithm>
#include <memory>

namespace {

// Creates real buttons in an owner window, grabs them as images and finds the picture and caption
// by colour. SetUp registers the test bitmap first, because Make assigns it to each button by this
// id. The red square marks where the picture lies, and dark pixels stand for caption text. Further
// tests hover a button to check its corner colour and its tip.
constexpr UINT kPictureId = 2991;  // 16 x 16: magenta with a red 8 x 8 square at (4, 4)
constexpr int kHeight = 24;
const QColor kRed(255, 0, 0);

class ToolTipButtonTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.Open(320, 120));
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                picture.setPixelColor(x, y, kRed);
        RegisterBitmapResource(kPictureId, picture);
    }
    // Stacks the buttons 30 apart, at y = 10, 40 and so on, which leaves 6 pixels between them.
    // The returned reference stays valid when more buttons are made, since the vector holds
    // pointers and the buttons themselves do not move.
    CToolTipButton& Make(const char* caption, int width) {
        auto& button = buttons.emplace_back(std::make_unique<CToolTipButton>());
        const int y = 10 + static_cast<int>(buttons.size() - 1) * 30;
        // An ASSERT macro would not compile here, as it returns without a value.
        EXPECT_TRUE(button->Create(caption, WS_CHILD | WS_VISIBLE, RECT{10, y, 10 + width, y + kHeight},
                                   &owner, 1600 + static_cast<UINT>(buttons.size())));
        button->SetPicture(kPictureId);
        wintest::RunUntilIdle();
        return *button;
    }
    // The left and right ends of the columns that hold red, -1 when none do.
    static std::pair<int, int> RedColumns(const QImage& shot) {
        int first = -1, last = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (shot.pixelColor(x, y) == kRed) {
                    // Columns are visited from left to right, so the first match is kept and the
                    // last one keeps moving.
                    first = first < 0 ? x : first;
                    last = x;
                }
        return {first, last};
    }
    // Whether a column range holds a dark (text) pixel.
    static bool HasDark(const QImage& shot, int from, int to) {
        // The range excludes `to`. A pixel is dark when even its brightest channel is below 100,
        // so the red and magenta of the picture, with a channel at 255, do not count.
        for (int x = from; x < to; ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (std::max({shot.pixelColor(x, y).red(), shot.pixelColor(x, y).green(),
                              shot.pixelColor(x, y).blue()}) < 100)
                    return true;
        return false;
    }

    // Declared before the buttons, so it is destroyed after these children of its window.
    CommandRecorder owner;
    std::vector<std::unique_ptr<CToolTipButton>> buttons;
};

TEST_F(ToolTipButtonTest, ThePictureIsLeftOfTheCaptionOrCentredWithoutOne) {
    CToolTipButton& titled = Make("Crop", 90);
    CToolTipButton& bare = Make("", 40);
    const QImage withCaption = wintest::Grab(&titled);
    // The picture starts at x = 5 and its square 4 further in, 8 wide: columns 9 to 16.
    EXPECT_EQ(RedColumns(withCaption), std::make_pair(9, 16)) << "5 pixels from the left edge";
    // The picture covers columns 5 to 20, so 21 is the first column where text may appear.
    EXPECT_FALSE(HasDark(withCaption, 0, 21));
    EXPECT_TRUE(HasDark(withCaption, 21, 90)) << "the caption follows the picture";
    EXPECT_EQ(RedColumns(wintest::Grab(&bare)), std::make_pair(16, 23)) << "(40 - 16) / 2 = 12, plus 4";

    // A caption given later moves the picture to the left; taking it away centres it again.
    bare.SetWindowText("Go");
    wintest::RunUntilIdle();
    EXPECT_EQ(RedColumns(wintest::Grab(&bare)), std::make_pair(9, 16));
    bare.SetWindowText("");
    wintest::RunUntilIdle();
    EXPECT_EQ(RedColumns(wintest::Grab(&bare)), std::make_pair(16, 23));
    wintest::GrabToPng(&owner, ShotPath("tool-tip-buttons"));
}

TEST_F(ToolTipButtonTest, TheFaceIsFlatUntilThePointerIsOverItAndTheTipShows) {
    CToolTipButton& button = Make("Crop", 90);
    button.SetToolTipText("Crop the picture");
    wintest::RunUntilIdle();
    EXPECT_EQ(wintest::Grab(&button).pixelColor(0, 0), SysColour(COLOR_BTNFACE));
    wintest::MouseMove(&button, POINT{45, 12});
    wintest::RunUntilIdle();
    // The corner pixel belongs to the edge, which turns to the highlight colour while the pointer
    // is over the button.
    EXPECT_EQ(wintest::Grab(&button).pixelColor(0, 0), SysColour(COLOR_3DHILIGHT));
    CToolTipCtrl* tip = button.GetToolTip();
    ASSERT_NE(tip, nullptr);
    // The tip appears after a delay, so its visibility is awaited.
    EXPECT_TRUE(wintest::RunUntil([&] { return tip->IsWindowVisible() != FALSE; }, 1500));
    std::string text;
    tip->GetText(text, &button, 1);
    EXPECT_EQ(text, "Crop the picture");
}

}  // namespace
