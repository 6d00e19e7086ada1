// The picture on the GDI+ layer: the bitmap shares the buffer's pixels, and the draw operations put the
// picture where they say.
#include <gtest/gtest.h>

#include "ImagingTestSupport.h"
#include "platform/draw/Gdiplus.h"

using imaging_test::ImagesNear;
using imaging_test::PositionPicture;

TEST(Drawing, BitmapSharesThePixels) {
    CImageBuffer image(20, 10);
    image.Fill(0xFFFFFFFF);
    Gdiplus::Bitmap* bitmap = image.GetBitmap(1);
    ASSERT_NE(bitmap, nullptr);
    // Both argument values must give the same bitmap object, not a second one over the same
    // pixels.
    EXPECT_EQ(bitmap, image.GetBitmap(0));
    {
        // The inner block ends the Graphics before the pixels are read back. The rectangle covers
        // 2 to 6 both ways, so (4, 4) is inside it and (10, 4) outside.
        Gdiplus::Graphics graphics(bitmap);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        graphics.FillRectangle(&red, 2, 2, 5, 5);
    }
    EXPECT_EQ(image.GetPixel(4, 4), 0xFFFF0000u);  // drawing on the bitmap changed the picture
    EXPECT_EQ(image.GetPixel(10, 4), 0xFFFFFFFFu);

    // A picture that changes size gets a bitmap of its new size; an empty one gets none.
    image.Rotate90();
    ASSERT_NE(image.GetBitmap(0), nullptr);
    EXPECT_EQ(image.GetBitmap(0)->GetWidth(), 10u);
    image.Clear();
    EXPECT_EQ(image.GetBitmap(0), nullptr);
}

TEST(Drawing, DrawOperationsPlaceThePicture) {
    CImageBuffer picture(4, 4);
    picture.Fill(0xFF0000FF);
    struct Case {
        const char* name;
        std::function<void(Gdiplus::Graphics*)> draw;
        // One pixel the picture must cover and one it must leave white. Draw at 10 with size 8
        // covers 10 to 17, so (17, 17) is its last pixel; DrawAt doubles the 4 x 4 picture from 5
        // and ends at 12. For DrawRounded the outside point is the corner that the rounding cuts
        // off.
        POINT inside, outside;
    } cases[] = {
        {"Draw", [&](Gdiplus::Graphics* g) { picture.Draw(g, 10, 10, 8, 8, 0); }, {17, 17}, {19, 10}},
        {"DrawAt", [&](Gdiplus::Graphics* g) { picture.DrawAt(g, 5, 5, 2.0f, 2.0f); }, {12, 12}, {14, 5}},
        {"DrawStretched",
         [&](Gdiplus::Graphics* g) { picture.DrawStretched(g, 0, 0, 30, 3); },
         {29, 1},
         {0, 4}},
        {"DrawRounded",
         [&](Gdiplus::Graphics* g) { picture.DrawRounded(g, 0, 0, 20, 20, 8); },
         {10, 10},
         {0, 0}},
    };
    for (const auto& c : cases) {
        CImageBuffer canvas(32, 32);
        canvas.Fill(0xFFFFFFFF);
        {
            // The canvas is drawn on through its shared bitmap, so GetPixel sees the result once
            // this Graphics is gone.
            Gdiplus::Graphics graphics(canvas.GetBitmap(1));
            c.draw(&graphics);
        }
        EXPECT_EQ(canvas.GetPixel(c.inside.x, c.inside.y), 0xFF0000FFu) << c.name;
        EXPECT_EQ(canvas.GetPixel(c.outside.x, c.outside.y), 0xFFFFFFFFu) << c.name;
    }
}

TEST(Drawing, DeviceBitmapsAndBitmapSaves) {
    const CImageBuffer picture = PositionPicture(6, 5);
    CBitmap* device = picture.CreateHBitmap();
    ASSERT_NE(device, nullptr);
    CImageBuffer back;
    ASSERT_TRUE(back.CreateFromBitmap(device, 0));
    // Deleted before the comparison, so the loaded buffer has to hold its own pixels by then.
    DeleteObject(device);
    EXPECT_TRUE(ImagesNear(back, picture, 0, "device-bitmap"));

    imaging_test::TempFolder folder;
    CImageBuffer source = PositionPicture(6, 5);
    ASSERT_TRUE(
        CImageBuffer::SaveBitmapToFile(source.GetBitmap(1), folder.File("b.png"), 1, 90, nullptr, nullptr));
    CImageBuffer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(folder.File("b.png")));
    // PNG is lossless, so the tolerance is 0 even after a trip through the file.
    EXPECT_TRUE(ImagesNear(loaded, picture, 0, "bitmap-save"));
    // The JPEG estimate depends on the encoder, so it is only required to be positive.
    EXPECT_GT(EstimateEncodedSize(source.GetBitmap(0), "image/jpeg", 90, nullptr), 0);
}
