// Rotation by any angle: what each of the six fill modes puts in the uncovered corners, and the view's free
// and fine rotations (the size kept or grown, one undo step, the objects' centres turned with the picture).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

TEST(RotationFillTest, TheTurnIsClockwiseAndItsInverseGivesThePictureBack) {
    // A smooth 64 x 48 picture with a red spot 12 pixels right of the centre.
    CImageBuffer picture(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(x * 2) << 8 | std::uint32_t(y * 3));
    for (int y = 22; y < 26; ++y)
        for (int x = 42; x < 46; ++x)
            picture.SetPixel(x, y, kRed);
    CImageBuffer turned = picture;
    ASSERT_TRUE(CImageView::RotatePicture(turned, 45, 4, 2, true));
    // Right of the centre goes down and to the right: (44, 24) - (32, 24) = (12, 0) to (8.5, 8.5).
    EXPECT_EQ(turned.GetPixel(40, 32) >> 16 & 0xFF, 0xFFu);
    EXPECT_LT(turned.GetPixel(40, 16) >> 16 & 0xFF, 0x40u) << "not up and to the right";

    ASSERT_TRUE(CImageView::RotatePicture(turned, -45, 4, 2, true));
    int worst = 0;
    for (int y = 12; y < 36; ++y)
        for (int x = 16; x < 48; ++x) {
            if (x >= 38 && y >= 18 && y < 30)
                continue;  // the spot's softened edges
            for (int shift : {0, 8, 16}) {
                const int a = int(picture.GetPixel(x, y) >> shift & 0xFF);
                const int b = int(turned.GetPixel(x, y) >> shift & 0xFF);
                worst = std::max(worst, std::abs(a - b));
            }
        }
    EXPECT_LE(worst, 2);
}

TEST(RotationFillTest, AFlatPictureKeepsItsColourOpaqueOrNot) {
    for (std::uint32_t colour : {0xFF4080C0u, 0x804080C0u, 0xFFFFFFFFu, 0xFF000000u}) {
        for (int quality : {0, 4}) {
            SCOPED_TRACE(std::to_string(colour) + " quality " + std::to_string(quality));
            CImageBuffer picture(30, 20);
            picture.Fill(colour);
            ASSERT_TRUE(CImageView::RotatePicture(picture, 20, quality, 2, true));
            const std::uint32_t middle = picture.GetPixel(15, 10);
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(int(middle >> shift & 0xFF), int(colour >> shift & 0xFF), 1) << shift;
        }
    }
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
    view.UpdateSelectedObject(1, "0,0,8,4,8,4,0,100,0,0,0,0,0,0");  // centre (4, 2)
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
