// The region blend: each shape's mask covers what it says (all, nothing, inside or outside its edge, soft in
// between), swapping the pictures inverts it, and bad arguments fail without touching the picture. The named
// steps mix their look in by the amount.
#include <gtest/gtest.h>

#include <cmath>

#include "ImagingTestSupport.h"

using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;

namespace {

// Mixes one picture into another through BlendRegion and checks how much of each shows up, pixel
// by pixel. Blend starts from a flat kPlain picture, mixes in a flat kOther one and returns the
// result; Coverage turns the red of one pixel back into the weight used there. Where whole
// pictures are compared, PhotoPicture supplies them instead of flat colours. BlendRegion changes
// its target in place, so those tests keep an untouched copy to compare with.
constexpr std::uint32_t kPlain = 0xFF0A141E;  // the picture: red 10
constexpr std::uint32_t kOther = 0x80C89664;  // the other: red 200, half transparent

CImageBuffer Flat(int w, int h, std::uint32_t argb) {
    CImageBuffer image(w, h);
    image.Fill(argb);
    return image;
}

// How much of the other picture a pixel took, 0..1, read from the red channel.
float Coverage(const CImageBuffer& image, int x, int y) {
    // Red runs from 10 in the picture to 200 in the other, a span of 190, so 10 gives 0, 105 gives
    // 0.5 and 200 gives 1. Changing kPlain or kOther means changing the 10 and the 190 here.
    return (int((image.GetPixel(x, y) >> 16) & 0xFF) - 10) / 190.0f;
}

CImageBuffer Blend(int shape, float cx, float cy, float a, float b, int w = 41, int h = 31) {
    CImageBuffer image = Flat(w, h, kPlain);
    // EXPECT and not ASSERT, because the fatal gtest macros need a function that returns void.
    EXPECT_TRUE(image.BlendRegion(Flat(w, h, kOther), shape, cx, cy, a, b));
    return image;
}

TEST(RegionBlendTest, AMaskCoveringNothingKeepsThePictureAndOneCoveringAllGivesTheOther) {
    struct Case {
        const char* name;
        int shape;
        float cx, cy, a, b;
        bool all;
    };
    // The centre is a fraction of the size: 0.5 of 41 by 31 is 20.5 by 15.5, the middle of pixel
    // 20,15. The radius 0 cases therefore have a pixel at distance 0, and even that one must stay
    // uncovered.
    const Case cases[] = {
        {"above a line at the top", 0, 0.5f, 0.0f, 0.0f, 0.0f, false},
        {"above a line at the bottom", 0, 0.5f, 1.0f, 0.3f, 0.0f, true},
        {"left of a line at the left", 1, 0.0f, 0.5f, 0.0f, 0.0f, false},
        {"left of a line at the right", 1, 1.0f, 0.5f, 0.0f, 0.0f, true},
        {"circle of radius 0 on a pixel centre", 2, 0.5f, 0.5f, 0.0f, 0.0f, false},
        {"circle of a diagonal from a corner", 2, 0.0f, 1.0f, 1.0f, 0.0f, true},
        {"ellipse of radius 0", 3, 0.5f, 0.5f, 0.0f, 0.0f, false},
        {"ellipse of 1 from off centre", 3, 0.2f, 0.9f, 1.0f, 0.0f, true},
        {"rectangle of 0", 4, 0.5f, 0.5f, 0.0f, 0.0f, false},
        {"rectangle of 1 from a corner", 4, 1.0f, 0.0f, 1.0f, 0.0f, true},
        {"outside beyond the farthest corner", 7, 0.3f, 0.6f, 1.0f, 1.0f, false},
        {"outside from a corner on", 7, 0.0f, 0.0f, 0.0f, 0.0f, true},
    };
    const CImageBuffer photo = PhotoPicture(41, 31, true);
    CImageBuffer other = PhotoPicture(41, 31);
    other.Rotate180();
    for (const Case& c : cases) {
        CImageBuffer image = photo;
        ASSERT_TRUE(image.BlendRegion(other, c.shape, c.cx, c.cy, c.a, c.b)) << c.name;
        // No tolerance: at both ends of the weight the source bytes must come back exactly,
        // without a rounding step of one level.
        EXPECT_EQ(MaxDifference(image, c.all ? other : photo), 0) << c.name;
    }
}

TEST(RegionBlendTest, EachShapeCoversItsSideOfItsEdgeAndSoftensAcrossIt) {
    struct Case {
        const char* name;
        int shape;
        float a, b;
        int inX, inY, outX, outY;  // a pixel inside the region and one outside it
    };
    const Case cases[] = {
        {"above", 0, 0.0f, 0.2f, 20, 3, 20, 28},
        {"left", 1, 0.0f, 0.2f, 3, 15, 38, 15},
        {"circle", 2, 0.2f, 0.1f, 20, 15, 0, 0},
        {"ellipse", 3, 0.2f, 0.1f, 20, 15, 40, 30},
        {"rectangle", 4, 0.3f, 0.05f, 28, 20, 40, 15},
        {"outside", 7, 0.3f, 0.9f, 0, 0, 20, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CImageBuffer image = Blend(c.shape, 0.5f, 0.5f, c.a, c.b);
        EXPECT_NEAR(Coverage(image, c.inX, c.inY), 1.0f, 0.01f);
        EXPECT_NEAR(Coverage(image, c.outX, c.outY), 0.0f, 0.01f);
        // Along the way from inside to outside the coverage only falls, and passes through the middle.
        float last = 2.0f;
        // Some sample must land between 0.2 and 0.8, red 48 to 162. An edge that jumped from 1 to
        // 0 would pass the falling check but fail this one.
        bool soft = false;
        for (int i = 0; i <= 40; ++i) {
            // Integer steps: in the first case y is 3 + 25 * i / 40, so i = 20 gives row 15 and i
            // = 40 ends on row 28. Steps that land on the same pixel pass, as equal coverage is
            // allowed.
            const int x = c.inX + (c.outX - c.inX) * i / 40, y = c.inY + (c.outY - c.inY) * i / 40;
            const float now = Coverage(image, x, y);
            EXPECT_LE(now, last + 0.01f) << x << "," << y;
            soft = soft || (now > 0.2f && now < 0.8f);
            last = now;
        }
        EXPECT_TRUE(soft);
    }
}

TEST(RegionBlendTest, TheCentreMovesTheRegionAndAHardEdgeStepsAtIt) {
    const CImageBuffer left = Blend(2, 0.1f, 0.5f, 0.15f, 0.0f);
    EXPECT_NEAR(Coverage(left, 4, 15), 1.0f, 0.01f);
    EXPECT_NEAR(Coverage(left, 36, 15), 0.0f, 0.01f);
    // The line lies at 0.5 of 10 rows, which is 5: row 4, with its middle at 4.5, is covered and
    // row 5 is not. Without softness no row lies in between, so the comparison can be exact.
    const CImageBuffer band = Blend(0, 0.5f, 0.5f, 0.0f, 0.0f, 10, 10);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Coverage(band, 5, y), y < 5 ? 1.0f : 0.0f) << y;
}

TEST(RegionBlendTest, SwappingThePicturesInvertsTheMask) {
    const CImageBuffer photo = PhotoPicture(37, 29, true);
    CImageBuffer filtered = photo;
    filtered.ToneEffect102();
    for (int shape : {0, 1, 2, 3, 4, 7}) {
        CImageBuffer straight = photo, inverted = filtered;
        ASSERT_TRUE(straight.BlendRegion(filtered, shape, 0.4f, 0.6f, 0.2f, 0.3f));
        ASSERT_TRUE(inverted.BlendRegion(photo, shape, 0.4f, 0.6f, 0.2f, 0.3f));
        // Weights w and 256 - w: the two results add up to the two pictures, pixel by pixel.
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x)
                for (int s = 0; s < 32; s += 8) {
                    // With weight 64 and values 100 and 200, one result is 125 and the other 175,
                    // together 300. Rounding in the two separate blends is what the tolerance of 1
                    // allows for. Alpha, at shift 24, is checked too.
                    const int sum = int((straight.GetPixel(x, y) >> s) & 0xFF) +
                                    int((inverted.GetPixel(x, y) >> s) & 0xFF);
                    const int expected = int((photo.GetPixel(x, y) >> s) & 0xFF) +
                                         int((filtered.GetPixel(x, y) >> s) & 0xFF);
                    ASSERT_NEAR(sum, expected, 1) << "shape " << shape << " at " << x << "," << y;
                }
    }
}

TEST(RegionBlendTest, BadArgumentsFailAndLeaveThePicture) {
    const CImageBuffer photo = PhotoPicture(20, 10);
    struct Case {
        const char* name;
        CImageBuffer other;
        int shape;
    };
    // A 10 x 20 picture has as many pixels as a 20 x 10 one, so comparing areas would not catch
    // it. Shape 5 lies in the gap between 4 and 7.
    const Case cases[] = {
        {"other size", Flat(10, 20, kOther), 2},
        {"empty other", CImageBuffer(), 2},
        {"shape 5", Flat(20, 10, kOther), 5},
        {"shape -1", Flat(20, 10, kOther), -1},
    };
    for (const Case& c : cases) {
        CImageBuffer image = photo;
        EXPECT_FALSE(image.BlendRegion(c.other, c.shape, 0.5f, 0.5f, 0.5f, 0.5f)) << c.name;
        EXPECT_EQ(MaxDifference(image, photo), 0) << c.name;
    }
    CImageBuffer empty;
    EXPECT_FALSE(empty.BlendRegion(photo, 2, 0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(RegionBlendTest, NamedStepsMixTheirLookInByTheAmount) {
    const CImageBuffer photo = PhotoPicture(30, 20, true);
    for (const char* name : {"warm", "cool", "vivid", "mono", "sepia"}) {
        SCOPED_TRACE(name);
        CImageBuffer none = photo, half = photo, full = photo;
        ASSERT_TRUE(none.ApplyNamedStep(name, 0.0f));
        EXPECT_EQ(MaxDifference(none, photo), 0);
        ASSERT_TRUE(full.ApplyNamedStep(name, 1.0f));
        ASSERT_TRUE(half.ApplyNamedStep(name, 0.5f));
        const int whole = MaxDifference(full, photo);
        // Guards the next check: if a step did nothing, both differences would be 0 and half would
        // still pass as whole / 2.
        EXPECT_GT(whole, 8);
        EXPECT_NEAR(MaxDifference(half, photo), whole / 2.0, 2.0);
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(full.GetPixel(3, y) >> 24, photo.GetPixel(3, y) >> 24);
    }
    CImageBuffer mono = photo;
    ASSERT_TRUE(mono.ApplyNamedStep("mono", 1.0f));
    const std::uint32_t p = mono.GetPixel(25, 15);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    CImageBuffer unknown = photo;
    EXPECT_FALSE(unknown.ApplyNamedStep("glossy", 1.0f));
    EXPECT_EQ(MaxDifference(unknown, photo), 0);
}

}  // namespace
