// The white balance to a picked colour: the pick turns grey at its own brightness, the rest of the picture
// moves with it, and picks that tell no colour cast change nothing.
#include <gtest/gtest.h>

#include "ImagingTestSupport.h"
#include "imaging/ops/Operations.h"

using imaging_test::ImagesNear;
using imaging_test::PhotoPicture;

namespace {

std::uint32_t Argb(int r, int g, int b, int a = 255) {
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

int Red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
int Green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
int Blue(std::uint32_t p) {
    return p & 0xFF;
}
int Luma(int r, int g, int b) {
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// The picture's mean of blue minus red: above 0 is cooler, below warmer.
double Coolness(const CImageBuffer& image) {
    double sum = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            sum += Blue(image.GetPixel(x, y)) - Red(image.GetPixel(x, y));
    return sum / (double(image.GetWidth()) * image.GetHeight());
}

// A pixel of the pick's colour set into the photo, so the pick is part of the picture it balances.
CImageBuffer PhotoWith(int r, int g, int b) {
    CImageBuffer image = PhotoPicture(40, 30, true);
    image.SetPixel(5, 20, Argb(r, g, b));
    return image;
}

TEST(PickedColorTest, PicksAndWhatTheyDoToThePicture) {
    enum class Effect { Unchanged, Cooler, Warmer, Changed };
    struct Case {
        const char* name;
        int r, g, b;
        Effect effect;
        bool pickTurnsGrey;
    };
    const Case cases[] = {
        {"neutral mid grey", 128, 128, 128, Effect::Unchanged, true},
        {"black", 0, 0, 0, Effect::Unchanged, true},
        {"white", 255, 255, 255, Effect::Unchanged, true},
        {"too dark to tell a cast", 7, 3, 0, Effect::Unchanged, false},
        {"warm, as under lamps", 220, 170, 110, Effect::Cooler, true},
        {"cool, as in shade", 110, 150, 220, Effect::Warmer, true},
        {"warm with a clipped red", 255, 200, 150, Effect::Cooler, true},
        {"green cast", 120, 190, 130, Effect::Changed, true},
        {"no blue at all: held at the largest gain", 200, 120, 0, Effect::Cooler, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CImageBuffer before = PhotoWith(c.r, c.g, c.b);
        CImageBuffer after = before;
        ASSERT_TRUE(after.ApplyPickedColor(RGB(c.r, c.g, c.b)));
        const std::uint32_t pick = after.GetPixel(5, 20);
        if (c.pickTurnsGrey) {
            const int luma = Luma(c.r, c.g, c.b);
            EXPECT_EQ(pick, Argb(luma, luma, luma));
        }
        if (c.effect == Effect::Unchanged) {
            EXPECT_TRUE(ImagesNear(after, before, 0, std::string("picked-") + c.name));
        } else {
            EXPECT_GT(imaging_test::MaxDifference(after, before), 10);
        }
        if (c.effect == Effect::Cooler) {
            EXPECT_GT(Coolness(after), Coolness(before) + 5);
        }
        if (c.effect == Effect::Warmer) {
            EXPECT_LT(Coolness(after), Coolness(before) - 5);
        }
        // Alpha is kept everywhere.
        for (int y = 0; y < before.GetHeight(); ++y)
            for (int x = 0; x < before.GetWidth(); ++x)
                ASSERT_EQ(after.GetPixel(x, y) >> 24, before.GetPixel(x, y) >> 24);
    }
}

TEST(PickedColorTest, AChannelNearZeroIsRaisedAtMostByTheLargestGain) {
    CImageBuffer image(2, 1);
    image.SetPixel(0, 0, Argb(200, 120, 0));
    image.SetPixel(1, 0, Argb(100, 100, 40));
    ASSERT_TRUE(image.ApplyPickedColor(RGB(200, 120, 0)));
    const double most = imaging::ops::PickedColorParams::kMaxGain;
    EXPECT_EQ(Blue(image.GetPixel(0, 0)), 0);
    EXPECT_EQ(Blue(image.GetPixel(1, 0)), int(40 * most));
    // Red and green still meet at the pick's brightness.
    EXPECT_EQ(Red(image.GetPixel(0, 0)), Luma(200, 120, 0));
    EXPECT_EQ(Green(image.GetPixel(0, 0)), Luma(200, 120, 0));
}

TEST(PickedColorTest, OnePixelPicturesComeOutGrey) {
    const std::uint32_t colours[] = {Argb(1, 200, 9), Argb(255, 0, 255), Argb(90, 60, 30, 128),
                                     Argb(8, 8, 9)};
    for (std::uint32_t colour : colours) {
        SCOPED_TRACE(colour);
        CImageBuffer pixel(1, 1);
        pixel.SetPixel(0, 0, colour);
        ASSERT_TRUE(pixel.ApplyPickedColor(RGB(Red(colour), Green(colour), Blue(colour))));
        const std::uint32_t out = pixel.GetPixel(0, 0);
        EXPECT_EQ(out >> 24, colour >> 24);
        const int low = std::min({Red(colour), Green(colour), Blue(colour)});
        const int high = std::max({Red(colour), Green(colour), Blue(colour)});
        // Within the gain limits the pick is exactly grey; beyond them it is at least no further from it.
        if (low * imaging::ops::PickedColorParams::kMaxGain >=
            Luma(Red(colour), Green(colour), Blue(colour))) {
            EXPECT_EQ(Red(out), Green(out));
            EXPECT_EQ(Green(out), Blue(out));
        } else {
            EXPECT_LE(
                std::max({Red(out), Green(out), Blue(out)}) - std::min({Red(out), Green(out), Blue(out)}),
                high - low);
        }
    }
}

TEST(PickedColorTest, AnEmptyPictureFails) {
    CImageBuffer empty;
    EXPECT_FALSE(empty.ApplyPickedColor(RGB(200, 100, 50)));
    EXPECT_NE(LastImageError().find("empty"), std::string::npos);
}

// A picture large enough to be split across threads gives, pixel for pixel, what each colour gives alone,
// and the same picture twice gives the same result.
TEST(PickedColorTest, RowsSplitAcrossThreadsGiveTheSameResult) {
    const COLORREF pick = RGB(210, 160, 120);
    const CImageBuffer source = PhotoPicture(1200, 900, true);
    CImageBuffer first = source, second = source;
    ASSERT_TRUE(first.ApplyPickedColor(pick));
    ASSERT_TRUE(second.ApplyPickedColor(pick));
    EXPECT_TRUE(ImagesNear(first, second, 0, "picked-twice"));
    for (int y = 0; y < source.GetHeight(); y += 37) {
        for (int x = 0; x < source.GetWidth(); x += 53) {
            CImageBuffer alone(1, 1);
            alone.SetPixel(0, 0, source.GetPixel(x, y));
            alone.ApplyPickedColor(pick);
            ASSERT_EQ(first.GetPixel(x, y), alone.GetPixel(0, 0)) << x << "," << y;
        }
    }
}

}  // namespace
