// CLabelCtrl: the label draws its text itself in its format, vertically centred for path labels.
#include "ControlsTestSupport.h"

#include "controls/LabelCtrl.h"
#include "platform/draw/GdiDefs.h"

namespace {

using LabelCtrlTest = ControlTest;

// The first and last rows holding a pixel darker than the face colour.
std::pair<int, int> InkRows(const QImage& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 96) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(LabelCtrlTest, PathLabelsDrawOneCentredLineThatFits) {
    CommandRecorder page;
    ASSERT_TRUE(page.Open(300, 120));
    CLabelCtrl label(DT_VCENTER | DT_NOPREFIX);
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 160, 70}, &page, 1598));
    label.SetText("/home/me/Pictures/&Holidays/2024/a folder with a long name/summer");
    EXPECT_EQ(label.GetWindowText(), label.GetText());
    wintest::RunUntilIdle();
    const QImage image = wintest::Grab(&label);
    ASSERT_EQ(image.height(), 60);
    const auto [first, last] = InkRows(image);
    ASSERT_GE(first, 0) << "the text is drawn";
    EXPECT_LT(last - first, 20) << "one line, however long the path";
    EXPECT_NEAR((first + last) / 2.0, 30.0, 4.0) << "centred from top to bottom";
    label.DestroyWindow();
    page.DestroyWindow();
}

}  // namespace
