// Rotation by any angle: what each of the six fill modes puts in the uncovered corners, and the view's free
// and fine rotations (the size kept or grown, one undo step, the objects' centres turned with the picture).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imageview/ImageView.h"
#include "platform/window/Testing.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// 40 x 40: columns 0..3 red, the rest of the left half yellow, the right half blue; the top-left pixel green.
// A clockwise turn by 45 degrees at the same size makes the top-left corner sample about 8 pixels left of the
// picture at its middle row: the edge gives red, a mirror yellow, a repeat blue.
CImageBuffer Stripes() {
    CImageBuffer picture(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            picture.SetPixel(x, y, x < 4 ? kRed : x < 20 ? kYellow : kBlue);
    picture.SetPixel(0, 0, kGreen);
    return picture;
}

TEST(RotationFillTest, EachFillModePutsItsOwnPixelsInTheCorners) {
    const struct Case {
        int mode;
        std::uint32_t corner;
    } cases[] = {
        {0, kGreen},      // the top-left pixel's colour
        {1, 0},           // transparent
        {2, 0xFFFFFFFF},  // white
        {3, kRed},        // the nearest edge
        {4, kYellow},     // mirrored at the edge
        {5, kBlue},       // repeated
        {9, 0xFFFFFFFF},  // out of range: white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        CImageBuffer picture = Stripes();
        ASSERT_TRUE(CImageView::RotatePicture(picture, 45, 4, c.mode, true));
        EXPECT_EQ(picture.GetWidth(), 40);
        EXPECT_EQ(picture.GetHeight(), 40);
        for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}}) {
            if (c.mode < 3 || c.mode > 5 || (x == 0 && y == 0)) {
                EXPECT_EQ(picture.GetPixel(x, y), c.corner) << x << "," << y;
            } else {
                EXPECT_EQ(picture.GetPixel(x, y) >> 24, 0xFFu) << "filled from the picture";
            }
        }
        EXPECT_EQ(picture.GetPixel(30, 20), kBlue) << "the picture itself";
    }
}

TEST(RotationFillTest, AGrownTurnHoldsTheWholePicture) {
    CImageBuffer picture = Stripes();
    ASSERT_TRUE(CImageView::RotatePicture(picture, 45, 4, 2, false));
    EXPECT_EQ(picture.GetWidth(), 57);  // ceil(40 sqrt 2)
    EXPECT_EQ(picture.GetHeight(), 57);
    CImageBuffer empty;
    EXPECT_FALSE(CImageView::RotatePicture(empty, 45, 4, 0, true));
}

class ViewRotateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void Open(int width, int height) {
        CImageBuffer picture(width, height);
        picture.Fill(kBlue);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
    }
    CSize Size() const {
        CSize size;
        EXPECT_TRUE(view.GetImageSize(size));
        return size;
    }
    CImageView view;
};

TEST_F(ViewRotateTest, KeepSizeKeepsTheSizeAndOtherwiseThePictureGrowsEachOneStep) {
    const struct Case {
        float angle;
        bool keep;
        CSize size;
    } cases[] = {
        {30, true, CSize(40, 30)},  {30, false, CSize(50, 46)}, {-30, false, CSize(50, 46)},
        {90, false, CSize(30, 40)}, {180, true, CSize(40, 30)}, {200, true, CSize(40, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.keep ? " kept" : " grown"));
        Open(40, 30);
        ASSERT_FALSE(view.CanUndo());
        ASSERT_TRUE(view.RotateFree(c.angle, 2, c.keep));
        EXPECT_EQ(Size(), c.size);
        EXPECT_TRUE(view.IsModified());
        view.Undo(0);
        EXPECT_EQ(Size(), CSize(40, 30));
        EXPECT_FALSE(view.CanUndo()) << "one step";
        EXPECT_FALSE(view.IsModified());
    }
}

TEST_F(ViewRotateTest, NoTurnMakesNoStepAndABadAngleChangesNothing) {
    Open(40, 30);
    EXPECT_TRUE(view.RotateFree(0, 0, false));
    EXPECT_TRUE(view.RotateFree(360, 0, false));
    EXPECT_TRUE(view.RotateFine(0));
    EXPECT_FALSE(view.RotateFree(std::numeric_limits<float>::quiet_NaN(), 0, false));
    EXPECT_FALSE(view.RotateFree(std::numeric_limits<float>::infinity(), 0, true));
    EXPECT_FALSE(view.CanUndo());
    EXPECT_EQ(Size(), CSize(40, 30));

    CImageView empty;
    EXPECT_FALSE(empty.RotateFree(10, 0, true));
    EXPECT_FALSE(empty.RotateFine(10));
}

TEST_F(ViewRotateTest, TheFineTurnKeepsTheSizeWithWhiteCorners) {
    Open(40, 30);
    ASSERT_TRUE(view.RotateFine(10));
    EXPECT_EQ(Size(), CSize(40, 30));
    EXPECT_EQ(view.GetImage().GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(view.GetImage().GetPixel(20, 15), kBlue);
    view.Undo(0);
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(ViewRotateTest, ObjectsTurnTheirCentresWithThePictureAndStayUpright) {
    Open(40, 20);
    CImageBuffer sticker(8, 4);
    sticker.Fill(kGreen);
    ASSERT_TRUE(view.AddPictureObject(sticker, 0));
    view.UpdateSelectedObject(1, "0 0 8 4 100");  // centre (4, 2)
    ASSERT_EQ(view.ObjectLayer().At(0).rect, QRectF(0, 0, 8, 4));

    ASSERT_TRUE(view.RotateFree(180, 2, true));
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(32, 16, 8, 4));  // centre (36, 18)

    // A quarter turn clockwise on a grown canvas of 20 x 40: (36, 18) - (20, 10) = (16, 8) goes to (-8, 16).
    ASSERT_TRUE(view.RotateFree(90, 2, false));
    EXPECT_EQ(Size(), CSize(20, 40));
    const QPointF centre = view.ObjectLayer().At(0).rect.center();
    EXPECT_NEAR(centre.x(), 10 - 8, 1e-6);
    EXPECT_NEAR(centre.y(), 20 + 16, 1e-6);
    EXPECT_EQ(view.ObjectLayer().At(0).rect.size(), QSizeF(8, 4));

    view.Undo(0);
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(32, 16, 8, 4));
}

}  // namespace
