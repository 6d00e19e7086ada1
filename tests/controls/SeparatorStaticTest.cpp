// CSeparatorStatic: the line's direction, the caption cut into it, turned captions and the disabled look.
#include "ControlsTestSupport.h"

#include "controls/SeparatorStatic.h"

#include <QTransform>

namespace {

class SeparatorStaticTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    }
    // Creates a separator, lets it paint and returns its picture. The control stays in the list,
    // so a test can go on working with the newest one through back(). All are made at the same
    // spot, and each picture is taken of its own control.
    QImage Show(const std::string& text, int width, int height, DWORD align = SS_LEFT) {
        separators.emplace_back(std::make_unique<CSeparatorStatic>());
        CSeparatorStatic& s = *separators.back();
        EXPECT_TRUE(s.Create(text.c_str(), WS_CHILD | WS_VISIBLE | align,
                             RECT{10, 10, 10 + width, 10 + height}, &owner));
        // Pending paint messages have to run before the picture is taken.
        wintest::RunUntilIdle();
        return wintest::Grab(&s);
    }
    // The dark pixels of a picture, cropped to their bounding box, as a black-on-white mask.
    static QImage Ink(const QImage& shot) {
        // Starts empty, and uniting an empty rectangle with a pixel gives that pixel. A picture
        // without dark pixels leaves the box empty and the mask null, which callers test with
        // isNull().
        QRect box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y).green() < 110)
                    box |= QRect(x, y, 1, 1);
        // Cropping removes the caption's position, and the two-colour mask removes the shades of
        // smoothed text, so two masks differ only if the shape does.
        QImage mask(box.size(), QImage::Format_RGB32);
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                mask.setPixel(
                    x, y, shot.pixelColor(box.x() + x, box.y() + y).green() < 110 ? 0xFF000000 : 0xFFFFFFFF);
        return mask;
    }

    // Declared before the separators, so the children are destroyed while their owner still
    // exists.
    CWnd owner;
    std::vector<std::unique_ptr<CSeparatorStatic>> separators;
};

TEST_F(SeparatorStaticTest, TheLineRunsAlongTheLongerSide) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool horizontal;
    };
    // A square has no longer side and counts as vertical.
    for (const Case& c :
         {Case{"wide", 120, 20, true}, Case{"tall", 20, 120, false}, Case{"square", 40, 40, false}}) {
        SCOPED_TRACE(c.name);
        const QImage shot = Show("", c.width, c.height);
        const QColor light = SysColour(COLOR_3DHILIGHT);
        const QColor dark = SysColour(COLOR_3DSHADOW);
        // The line is two pixels thick, light first and dark after it. In the 120 x 20 control
        // they are rows 10 and 11; in the 20 x 120 one, columns 10 and 11.
        if (c.horizontal) {
            EXPECT_EQ(shot.pixelColor(c.width / 2, c.height / 2), light);
            EXPECT_EQ(shot.pixelColor(c.width / 2, c.height / 2 + 1), dark);
        } else {
            EXPECT_EQ(shot.pixelColor(c.width / 2, c.height / 2), light);
            EXPECT_EQ(shot.pixelColor(c.width / 2 + 1, c.height / 2), dark);
        }
        // Without text the line is all there is.
        int marked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                marked += shot.pixelColor(x, y) != SysColour(COLOR_BTNFACE);
        // The line spans the full length: 2 x 120 = 240 pixels for the wide and the tall control,
        // 2 x 40 = 80 for the square.
        EXPECT_EQ(marked, 2 * (c.horizontal ? c.width : c.height));
    }
}

TEST_F(SeparatorStaticTest, ASunkenLineSwapsItsColours) {
    // Built by hand, because Show takes its picture before the control could be set to sunken.
    separators.emplace_back(std::make_unique<CSeparatorStatic>());
    CSeparatorStatic& s = *separators.back();
    ASSERT_TRUE(s.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &owner));
    s.SetSunken(true);
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&s);
    EXPECT_EQ(shot.pixelColor(50, 10), SysColour(COLOR_3DSHADOW));
    EXPECT_EQ(shot.pixelColor(50, 11), SysColour(COLOR_3DHILIGHT));
}

TEST_F(SeparatorStaticTest, TheCaptionInterruptsTheLine) {
    const QImage shot = Show("Size", 160, 20);
    // Left aligned: text from the left end, the line visible again after it.
    EXPECT_NE(shot.pixelColor(2, 10), SysColour(COLOR_3DHILIGHT));
    // The control is 160 wide, so x = 150 is near the right end, well past the short caption.
    EXPECT_EQ(shot.pixelColor(150, 10), SysColour(COLOR_3DHILIGHT));
    const QImage right = Show("Size", 160, 20, SS_RIGHT);
    // Right alignment mirrors the picture: the line shows at the left end, and the caption covers
    // it near the right one.
    EXPECT_EQ(right.pixelColor(2, 10), SysColour(COLOR_3DHILIGHT));
    EXPECT_NE(right.pixelColor(157, 10), SysColour(COLOR_3DHILIGHT));
}

TEST_F(SeparatorStaticTest, VerticalCaptionsAreTurnedAndTheTildeIsNeverDrawn) {
    // The same caption in four forms. The 24 x 160 controls are vertical, and there the leading
    // tilde selects the downward reading instead of the upward one.
    const QImage flat = Ink(Show("Options", 160, 24));
    const QImage flatTilde = Ink(Show("~Options", 160, 24));
    const QImage up = Ink(Show("Options", 24, 160));
    const QImage down = Ink(Show("~Options", 24, 160));
    // Two null masks would compare equal, so without this check a caption that is never drawn
    // could pass.
    ASSERT_FALSE(flat.isNull());
    EXPECT_EQ(flatTilde, flat) << "a horizontal caption stays unturned, without its tilde";
    // A turn by a right angle maps pixels one to one, so the masks can be compared exactly.
    // Negative angles turn anticlockwise here, as y grows downward.
    EXPECT_EQ(up, flat.transformed(QTransform().rotate(-90))) << "90 degrees reads upward";
    EXPECT_EQ(down, flat.transformed(QTransform().rotate(90))) << "270 degrees reads downward";
}

TEST_F(SeparatorStaticTest, ADisabledCaptionIsEmbossed) {
    // One horizontal and one vertical control, so that the unturned and the turned caption are
    // both covered.
    for (const auto& [width, height] : {std::pair{160, 24}, std::pair{24, 160}}) {
        SCOPED_TRACE(width);
        Show("Options", width, height);
        CSeparatorStatic& s = *separators.back();
        s.EnableWindow(FALSE);
        wintest::RunUntilIdle();
        const QImage shot = wintest::Grab(&s);
        // The lowest green value stands for the text colour. Smoothing mixes it with the
        // background, hence the tolerance of 25.
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, shot.pixelColor(x, y).green());
        EXPECT_NEAR(darkest, SysColour(COLOR_3DSHADOW).green(), 25) << "shadow text, not button text";
        // The grey look must go away again with the state that caused it.
        s.EnableWindow(TRUE);
        wintest::RunUntilIdle();
        EXPECT_FALSE(Ink(wintest::Grab(&s)).isNull()) << "enabled again: dark text";
    }
}

}  // namespace
