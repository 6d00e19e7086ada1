// GDI+ bitmaps: outside memory, locking, turning, GDI bitmaps, drawing images with sizes, source rectangles,
// parallelograms, colour matrices and colour keys.
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"

#include "DrawTestSupport.h"

#include <QTemporaryDir>

#include <vector>

namespace {

using namespace Gdiplus;
using drawtest::DrawTest;
using drawtest::Px;

// Checks bitmaps as pixel stores and as pictures to draw. Most tests start from the same
// four-colour picture, change or draw it, and compare single pixels, so a wrong turn, channel
// order or source rectangle shows up as a wrong colour. Failures are read from returned statuses
// or from the object's last status, because a constructor has no return value. Drawing tests
// mostly choose nearest-neighbour sampling to keep the expected colours exact.
class GdiplusImage : public DrawTest {};

// A 2 x 2 picture: red, green / blue, white.
std::unique_ptr<Bitmap> Quad() {
    auto b = std::make_unique<Bitmap>(2, 2, PixelFormat32bppARGB);
    b->SetPixel(0, 0, Color(255, 255, 0, 0));
    b->SetPixel(1, 0, Color(255, 0, 255, 0));
    b->SetPixel(0, 1, Color(255, 0, 0, 255));
    b->SetPixel(1, 1, Color(255, 255, 255, 255));
    return b;
}

TEST_F(GdiplusImage, ABitmapOverOutsideMemoryDrawsIntoThatMemory) {
    // A stride of 32 bytes is 8 pixels for a width of 6, so columns 6 and 7 of each row are
    // padding that must keep its 0xDEADBEEF.
    const int w = 6, h = 4, stride = 8 * 4;  // rows padded beyond the width
    std::vector<std::uint32_t> pixels(static_cast<size_t>(stride / 4) * h, 0xDEADBEEF);
    {
        Bitmap bitmap(w, h, stride, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
        ASSERT_EQ(bitmap.GetLastStatus(), Ok);
        EXPECT_TRUE(bitmap.WrapsOutsideMemory());
        Graphics g(&bitmap);
        SolidBrush red(Color(255, 255, 0, 0));
        g.FillRectangle(&red, 1, 1, 2, 2);
        BitmapData data;
        ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
        EXPECT_EQ(data.Scan0, pixels.data()) << "same format: direct access";
        EXPECT_EQ(data.Stride, stride);
        // Only one lock can be held at a time; the first is released before the bitmap is turned.
        EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
        bitmap.UnlockBits(&data);
        EXPECT_EQ(bitmap.RotateFlip(Rotate180FlipNone), Ok);
        EXPECT_TRUE(bitmap.WrapsOutsideMemory()) << "a half turn keeps the memory";
    }
    const size_t row = stride / 4;
    // A half turn sends (x, y) to (5 - x, 3 - y). The fill on columns 1 to 2 and rows 1 to 2
    // therefore ends on columns 3 to 4 of the same rows, and (3, 2) is red. Rows are found by the
    // stride of 8 pixels, not by the width.
    EXPECT_EQ(pixels[2 * row + 3], 0xFFFF0000u) << "the fill, turned half round in place";
    EXPECT_EQ(pixels[0 * row + 0], 0xDEADBEEFu);
    EXPECT_EQ(pixels[0 * row + 7], 0xDEADBEEFu) << "padding is never touched";

    std::vector<BYTE> tight(16 * 4);
    // Four pixels of 4 bytes need 16 bytes a row, so a stride of 6 is too short; a negative stride
    // is refused as well.
    Bitmap badStride(4, 4, 6, PixelFormat32bppARGB, tight.data());
    EXPECT_EQ(badStride.GetLastStatus(), InvalidParameter);
    Bitmap negative(4, 4, -16, PixelFormat32bppARGB, tight.data());
    EXPECT_EQ(negative.GetLastStatus(), InvalidParameter);
    Bitmap indexed(4, 4, PixelFormat8bppIndexed);
    EXPECT_EQ(indexed.GetLastStatus(), InvalidParameter);
}

TEST_F(GdiplusImage, LockingInAnotherFormatConvertsBothWays) {
    auto b = Quad();
    BitmapData data;
    // The locked part is the right column, green above white, so offsets in the buffer count from
    // (1, 0) of the picture.
    const Rect part(1, 0, 1, 2);
    ASSERT_EQ(b->LockBits(&part, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
    auto* bytes = static_cast<BYTE*>(data.Scan0);
    EXPECT_EQ(bytes[0], 0);  // green: blue byte first
    EXPECT_EQ(bytes[1], 255);
    bytes[data.Stride + 0] = 0x10;  // second row: white becomes 0x303020 (B, G, R)
    bytes[data.Stride + 1] = 0x20;
    bytes[data.Stride + 2] = 0x30;
    // The lock used another format, so the edited bytes reach the bitmap only when unlocking
    // converts them back.
    ASSERT_EQ(b->UnlockBits(&data), Ok);
    Color c;
    b->GetPixel(1, 1, &c);
    // The bytes 10, 20, 30 lie in blue, green, red order, which reads as red 0x30, green 0x20,
    // blue 0x10; the 24-bit format has no alpha, and the pixel comes back opaque.
    EXPECT_EQ(c.GetValue(), 0xFF302010u);
    EXPECT_EQ(b->UnlockBits(&data), WrongState);
    // This rectangle covers columns and rows 1 to 2, but the picture ends at index 1.
    const Rect outside(1, 1, 2, 2);
    EXPECT_EQ(b->LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
}

TEST_F(GdiplusImage, TurnsAndFlips) {
    struct TurnCase {
        RotateFlipType type;
        QRgb topLeft;
    };
    // A clockwise quarter turn brings the bottom left pixel, blue, to the top left. Its top row is
    // then blue, red, so a further horizontal flip puts red first.
    const TurnCase cases[] = {{Rotate90FlipNone, 0xFF0000FF},  {Rotate180FlipNone, 0xFFFFFFFF},
                              {Rotate270FlipNone, 0xFF00FF00}, {RotateNoneFlipX, 0xFF00FF00},
                              {RotateNoneFlipY, 0xFF0000FF},   {Rotate90FlipX, 0xFFFF0000}};
    for (const TurnCase& c : cases) {
        auto b = Quad();
        ASSERT_EQ(b->RotateFlip(c.type), Ok);
        Color px;
        b->GetPixel(0, 0, &px);
        EXPECT_EQ(px.GetValue(), c.topLeft) << "type " << c.type;
    }
    Bitmap wide(4, 2, PixelFormat32bppRGB);
    // The two resolutions differ so that the test can see them change places together with width
    // and height.
    wide.SetResolution(300, 100);
    wide.RotateFlip(Rotate90FlipNone);
    EXPECT_EQ(wide.GetWidth(), 2u);
    EXPECT_FLOAT_EQ(wide.GetHorizontalResolution(), 100);
}

TEST_F(GdiplusImage, GdiBitmapsGoBothWays) {
    auto b = Quad();
    b->SetPixel(1, 1, Color(0, 9, 9, 9));  // transparent
    HBITMAP hbm = nullptr;
    ASSERT_EQ(b->GetHBITMAP(Color(255, 1, 2, 3), &hbm), Ok);
    ASSERT_NE(hbm, nullptr);
    EXPECT_EQ(Px(*hbm->GetImage(), 0, 0), 0xFF0000u);
    // Alpha 0 leaves nothing of the 9, 9, 9, so the pixel is purely the background colour 1, 2, 3.
    EXPECT_EQ(Px(*hbm->GetImage(), 1, 1), 0x010203u) << "composed over the background";
    std::unique_ptr<Bitmap> back(Bitmap::FromHBITMAP(hbm, nullptr));
    EXPECT_EQ(back->GetPixelFormat(), PixelFormat32bppRGB);
    Color c;
    back->GetPixel(0, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    // The handle belongs to the caller and has to be deleted here.
    EXPECT_TRUE(DeleteObject(hbm));
    EXPECT_EQ(b->GetHBITMAP(Color::White, nullptr), InvalidParameter);
}

TEST_F(GdiplusImage, DrawingAtSizesAndSourceRectangles) {
    auto quad = Quad();
    QImage image = drawtest::Filled(8, 8, 0xFF000000);
    Graphics g(&image);
    // With nearest-neighbour sampling and the half-pixel offset each source pixel becomes a clean
    // 4 x 4 block: (3, 4) lies in the left column and second row, which is blue.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    ASSERT_EQ(g.DrawImage(quad.get(), 0, 0, 8, 8), Ok);
    EXPECT_EQ(Px(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(Px(image, 7, 0), 0x00FF00u);
    EXPECT_EQ(Px(image, 3, 4), 0x0000FFu);
    // One source pixel onto the whole surface.
    g.DrawImage(quad.get(), RectF(0, 0, 8, 8), 1, 1, 1, 1, UnitPixel);
    // The source rectangle picks only the white pixel at (1, 1), which must cover all 8 * 8 = 64
    // pixels without its neighbours bleeding in.
    EXPECT_EQ(drawtest::CountColor(image, 0xFFFFFFFF), 64);
    // Three points: a mirror image.
    const Point mirror[3] = {Point(8, 0), Point(0, 0), Point(8, 8)};
    // The points are the targets of the top left, top right and bottom left corners. The top left
    // goes to x = 8 and the top right to x = 0, so red appears on the right.
    ASSERT_EQ(g.DrawImage(quad.get(), mirror, 3), Ok);
    EXPECT_EQ(Px(image, 7, 0), 0xFF0000u);
    EXPECT_EQ(g.DrawImage(quad.get(), mirror, 2), InvalidParameter);
    EXPECT_EQ(g.DrawImage(nullptr, 0, 0), InvalidParameter);

    // Without a size: the physical size, so a 192-dpi picture shows at half size on a 96-dpi surface.
    Bitmap fine(20, 20, PixelFormat32bppRGB);
    // The temporary Graphics is gone at the end of this statement, before the resolution is
    // changed.
    Graphics(&fine).Clear(Color::White);
    fine.SetResolution(192, 192);
    QImage screen = drawtest::SetDpi(drawtest::Filled(40, 40, 0xFF000000), 96);
    Graphics onScreen(&screen);
    onScreen.DrawImage(&fine, 5, 5);
    // 20 pixels at 192 dpi are 20 * 96 / 192 = 10 pixels on this surface.
    EXPECT_EQ(drawtest::InkBox(screen, 0xFF000000), QRect(5, 5, 10, 10));
}

TEST_F(GdiplusImage, DrawingABitmapOntoItself) {
    auto quad = Quad();
    Graphics g(quad.get());
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The whole 2 x 2 picture is squeezed into the single pixel (1, 0) of itself.
    // Nearest-neighbour sampling takes one source pixel, the red one, rather than a mix of four.
    ASSERT_EQ(g.DrawImage(quad.get(), 1, 0, 1, 1), Ok);
    Color c;
    quad->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
}

TEST_F(GdiplusImage, HighQualityShrinkingAverages) {
    Bitmap stripes(64, 1, PixelFormat32bppRGB);
    for (int x = 0; x < 64; ++x)
        stripes.SetPixel(x, 0, x % 2 ? Color::White : Color::Black);
    QImage image = drawtest::Filled(8, 1, 0xFFFF0000);
    Graphics g(&image);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.DrawImage(&stripes, 0, 0, 8, 1);
    // Each target pixel stands for 8 columns, 4 black and 4 white, with a mean near 128. Picking
    // single columns would give 0 or 255.
    for (int x = 0; x < 8; ++x)
        EXPECT_NEAR(qGreen(image.pixel(x, 0)), 128, 8) << x;
}

TEST_F(GdiplusImage, ColourMatricesActOnEachPixel) {
    auto quad = Quad();
    ColorMatrix identity{};
    for (int i = 0; i < 5; ++i)
        identity.m[i][i] = 1;
    ColorMatrix grey{};
    // Rows are input channels and columns are outputs, so each output gets the same weighted sum.
    // Red gives 0.3 * 255 = 76.5, about 0x4D; the weights add up to 1, so white stays white.
    for (int j = 0; j < 3; ++j) {
        grey.m[0][j] = 0.3f, grey.m[1][j] = 0.59f, grey.m[2][j] = 0.11f;
    }
    grey.m[3][3] = grey.m[4][4] = 1;
    ColorMatrix halfAlpha = identity;
    halfAlpha.m[3][3] = 0.5f;
    struct MatrixCase {
        const char* name;
        const ColorMatrix* matrix;
        ColorMatrixFlags flags;
        QRgb red, white;
    };
    // Skipping greys leaves white alone, as its channels are equal, while red is still halved by
    // the same matrix.
    const MatrixCase cases[] = {
        {"identity", &identity, ColorMatrixFlagsDefault, 0xFFFF0000, 0xFFFFFFFF},
        {"grey", &grey, ColorMatrixFlagsDefault, 0xFF4D4D4D, 0xFFFFFFFF},
        {"half alpha over black", &halfAlpha, ColorMatrixFlagsDefault, 0xFF800000, 0xFF808080},
        {"grey skips greys", &halfAlpha, ColorMatrixFlagsSkipGrays, 0xFF800000, 0xFFFFFFFF},
    };
    for (const MatrixCase& c : cases) {
        ImageAttributes attributes;
        ASSERT_EQ(attributes.SetColorMatrix(c.matrix, c.flags), Ok);
        // On black, half alpha shows directly as half the colour: 255 * 0.5 is about 0x80.
        QImage image = drawtest::Filled(2, 2, 0xFF000000);
        Graphics g(&image);
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g.DrawImage(quad.get(), Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel, &attributes);
        EXPECT_NEAR(qRed(image.pixel(0, 0)), qRed(c.red), 1) << c.name;
        EXPECT_NEAR(qGreen(image.pixel(0, 0)), qGreen(c.red), 1) << c.name;
        EXPECT_NEAR(qRed(image.pixel(1, 1)), qRed(c.white), 1) << c.name;
    }
    // The original picture is untouched.
    Color c;
    quad->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    ImageAttributes bad;
    EXPECT_EQ(bad.SetColorMatrix(nullptr), InvalidParameter);
}

TEST_F(GdiplusImage, AColourKeyMakesItsRangeTransparent) {
    auto quad = Quad();
    ImageAttributes attributes;
    // A pixel is keyed out when each channel lies in its range: green has 0 in 0 to 10, 255 in 200
    // to 255 and 0 in 0 to 10. Red fails on its first channel.
    attributes.SetColorKey(Color(255, 0, 200, 0), Color(255, 10, 255, 10));  // the green pixel
    QImage image = drawtest::Filled(2, 2, 0xFF123456);
    Graphics g(&image);
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.DrawImage(quad.get(), Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel, &attributes);
    EXPECT_EQ(Px(image, 1, 0), 0x123456u);
    EXPECT_EQ(Px(image, 0, 0), 0xFF0000u);
    attributes.ClearColorKey();
    g.DrawImage(quad.get(), Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel, &attributes);
    EXPECT_EQ(Px(image, 1, 0), 0x00FF00u);
}

TEST_F(GdiplusImage, ReadingFilesSaysWhyItFails) {
    QTemporaryDir dir;
    const std::string png = (dir.path() + "/pic.png").toStdString();
    QImage source = drawtest::Filled(3, 2, 0xFF336699);
    ASSERT_TRUE(source.save(QString::fromStdString(png)));
    // Loading hands back an object even when it fails, so the status has to be asked before the
    // picture is used.
    std::unique_ptr<Bitmap> ok(Bitmap::FromFile(png.c_str()));
    EXPECT_EQ(ok->GetLastStatus(), Ok);
    EXPECT_EQ(ok->GetWidth(), 3u);
    std::unique_ptr<Bitmap> missing(Bitmap::FromFile((dir.path() + "/none.png").toUtf8().constData()));
    EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
    EXPECT_EQ(missing->GetWidth(), 0u);
    const std::string junk = (dir.path() + "/junk.png").toStdString();
    // The file exists and can be opened but holds no picture, which must be told apart from a
    // missing file.
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    std::unique_ptr<Bitmap> bad(Bitmap::FromFile(junk.c_str()));
    EXPECT_EQ(bad->GetLastStatus(), UnknownImageFormat);
    Graphics g(bad.get());
    EXPECT_EQ(g.Clear(Color::White), InvalidParameter) << "no surface, no crash";
}

}  // namespace
