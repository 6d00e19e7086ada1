// CImageBuffer as a value: copies are deep, swaps and moves exchange, the size limit guards Create.
#include <gtest/gtest.h>

#include "ImagingTestSupport.h"

using imaging_test::LimitGuard;
using imaging_test::PositionPicture;

TEST(ImageBuffer, CopiesAreDeepAndSwapExchanges) {
    CImageBuffer original = PositionPicture(5, 3);
    CImageBuffer copy(original);
    CImageBuffer assigned;
    assigned = original;
    CImageBuffer viaCopyFrom;
    ASSERT_TRUE(viaCopyFrom.CopyFrom(original));
    // Changed only after all three copies exist. A copy that shared its pixels with the source
    // would show the new colour in the loop below.
    original.SetPixel(1, 1, 0xFF123456);
    for (const CImageBuffer* c : {&copy, &assigned, &viaCopyFrom}) {
        EXPECT_EQ(c->GetPixel(1, 1), imaging_test::PositionColour(1, 1));
        EXPECT_NE(c->GetBits(), original.GetBits());
    }

    CImageBuffer empty;
    const std::uint8_t* pixels = original.GetBits();
    empty.Swap(original);
    EXPECT_FALSE(original.IsValid());
    // The same address as before shows that Swap hands over the pixel memory instead of copying
    // it.
    EXPECT_EQ(empty.GetBits(), pixels);
    EXPECT_EQ(empty.GetWidth(), 5);

    CImageBuffer moved(std::move(empty));
    // Reading the source after the move is deliberate: it must be left as an empty picture.
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(moved.GetBits(), pixels);

    // An empty source empties the target.
    ASSERT_TRUE(moved.CopyFrom(CImageBuffer()));
    EXPECT_FALSE(moved.IsValid());
    EXPECT_EQ(moved.GetWidth(), 0);
}

TEST(ImageBuffer, CreateFillAndPixels) {
    CImageBuffer image(4, 2);
    ASSERT_TRUE(image.IsValid());
    // A new picture starts with all channels at zero, alpha included.
    EXPECT_EQ(image.GetPixel(3, 1), 0u);
    image.Fill(0x80FF0000);
    EXPECT_EQ(image.GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(image.GetBits()[2], 0xFF);  // B, G, R, A in memory
    EXPECT_EQ(image.GetBits()[3], 0x80);
    EXPECT_EQ(image.GetPixel(4, 0), 0u);  // outside
    image.SetPixel(-1, 0, 1);             // ignored
    EXPECT_TRUE(image.HasTransparency());
    EXPECT_TRUE(image.IsLandscape());
    EXPECT_FALSE(image.IsSquare());
    EXPECT_TRUE(CImageBuffer(3, 3).IsSquare());
    EXPECT_FALSE(CImageBuffer().IsLandscape());
    image.Clear();
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetHeight(), 0);
}

TEST(ImageBuffer, SizeLimitRefusesCreate) {
    LimitGuard guard;
    // The limits are width, height and number of pixels, each inclusive. 80 x 50 is exactly 4000
    // and passes; 81 x 50 fits both sides but has 4050 pixels and is refused.
    SetImageSizeLimit(100, 50, 4000);
    struct Case {
        int width, height;
        bool ok;
    } cases[] = {{100, 40, true}, {101, 1, false}, {1, 51, false}, {81, 50, false},
                 {80, 50, true},  {0, 5, false},   {-3, 5, false}};
    for (const auto& c : cases) {
        CImageBuffer image;
        EXPECT_EQ(image.Create(c.width, c.height), c.ok) << c.width << "x" << c.height;
        EXPECT_EQ(image.IsValid(), c.ok);
        if (!c.ok) {
            // Zero and negative sizes report the same message as sizes that are too large.
            EXPECT_NE(CImageBuffer::GetLastError().find("outside the limit"), std::string::npos);
        }
    }
}

TEST(ImageBuffer, QImageWrapsWithoutCopy) {
    CImageBuffer image = PositionPicture(3, 2);
    QImage wrapped = image.WrapAsQImage();
    // The QImage points into the picture's own memory, so the picture must outlive it.
    EXPECT_EQ(wrapped.constBits(), image.GetBits());
    EXPECT_EQ(wrapped.pixel(2, 1), imaging_test::PositionColour(2, 1));
    CImageBuffer back;
    // RGB888 has three bytes per pixel and no alpha, so the copy back has to convert the layout
    // and make each pixel opaque.
    ASSERT_TRUE(back.CopyFromQImage(wrapped.convertToFormat(QImage::Format_RGB888)));
    EXPECT_EQ(back.GetPixel(2, 1), imaging_test::PositionColour(2, 1));
}
