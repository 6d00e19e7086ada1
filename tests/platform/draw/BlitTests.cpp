// Memory DCs and bitmaps, block transfers between colour and monochrome surfaces, stretching, colour keys,
// alpha blending, gradients and regions.
#include "platform/draw/DC.h"

#include "DrawTestSupport.h"

namespace {

using drawtest::DrawTest;
using drawtest::Px;

// Moves pixels between DCs that draw into QImage surfaces and then reads the results straight out
// of the images. Typically a test wraps a source and a target image in two CDCs, runs one transfer
// and compares chosen pixels, with Px dropping the alpha byte. The images are declared before
// their DCs and so outlive them, and drawing shows up in them without a separate flush. Bitmaps
// and masks go through memory DCs, which need a bitmap selected before drawing into it. The
// remaining tests cover gradients and region arithmetic by the same pixel checks.
class Blit : public DrawTest {};

TEST_F(Blit, MemoryDCDrawsIntoItsSelectedBitmap) {
    QImage screen = drawtest::SetDpi(drawtest::Filled(50, 50, 0xFF000000), 120);
    CDC window(&screen);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&window));
    // SetDpi stores whole dots per metre: 120 / 0.0254 is kept as 4724, which converts back to
    // 119.99, so the capability has to be rounded rather than cut off to give 120.
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSX), 120);
    CBitmap bitmap;
    // The bitmap takes its format from the window. Made from mem, it would have one bit per pixel,
    // as the end of this test shows.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&window, 20, 10));
    BITMAP info;
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, 20);
    CBitmap* old = mem.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    mem.FillRect(CRect(0, 0, 20, 10), static_cast<CBrush*>(GetStockObject(WHITE_BRUSH)));
    // The arguments are x, y, width and height, so red covers 2 to 4 both ways: (3, 3) is red and
    // (0, 0) stays white.
    mem.FillSolidRect(2, 2, 3, 3, RGB(255, 0, 0));
    EXPECT_EQ(Px(*bitmap.GetImage(), 3, 3), 0xFF0000u);
    EXPECT_EQ(Px(*bitmap.GetImage(), 0, 0), 0xFFFFFFu);
    // The block lands on columns 10 to 29, so bitmap pixel (3, 3) appears at (13, 13) and column
    // 30 is the first one untouched.
    window.BitBlt(10, 10, 20, 10, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(Px(screen, 13, 13), 0xFF0000u);
    EXPECT_EQ(Px(screen, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(Px(screen, 30, 10), 0x000000u);
    // Puts the 1 x 1 bitmap back, which the monochrome check below relies on.
    mem.SelectObject(old);

    // Made compatible with a memory DC that still holds its 1 x 1 bitmap, a bitmap is monochrome.
    CBitmap mono;
    ASSERT_TRUE(mono.CreateCompatibleBitmap(&mem, 8, 8));
    mono.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Eight one-bit pixels fit in one byte, but bitmap rows are padded to 16 bits, hence 2.
    EXPECT_EQ(info.bmWidthBytes, 2);
}

TEST_F(Blit, DeletingASelectedBitmapLeavesTheDCSafe) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    {
        // This bitmap is destroyed at the closing brace while it is still selected.
        CBitmap bitmap;
        bitmap.CreateBitmap(4, 4, 1, 32, nullptr);
        mem.SelectObject(&bitmap);
    }
    mem.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
    // Pixel (1, 1) does not exist in a 1 x 1 bitmap, so reading the colour back shows that the DC
    // still has a larger surface to draw on.
    EXPECT_EQ(mem.GetPixel(1, 1), RGB(1, 2, 3));
    HDC heap = CreateCompatibleDC(nullptr);
    ASSERT_NE(heap, nullptr);
    EXPECT_TRUE(DeleteDC(heap));
}

// The platform's transparent-bitmap recipe: a monochrome mask made with the key as background colour, the key
// pixels of a copy blacked out, the target ANDed with the mask and the copy ORed on.
TEST_F(Blit, MonochromeMaskRecipeLeavesKeyPixelsTransparent) {
    const COLORREF key = RGB(255, 0, 255);
    QImage art(4, 2, QImage::Format_RGB32);
    // Read row by row, the key colour sits at indices 0, 2 and 5. Pure white and pure black are
    // among the others because they are the extremes for AND and OR.
    const QRgb colours[8] = {0xFFFF00FF, 0xFF102030, 0xFFFF00FF, 0xFF00FF00,
                             0xFF808080, 0xFFFF00FF, 0xFFFFFFFF, 0xFF000000};
    for (int i = 0; i < 8; ++i)
        art.setPixel(i % 4, i / 4, colours[i]);
    QImage target = drawtest::Filled(4, 2, 0xFF3366CC);

    CDC dst(&target), colour(&art);
    CDC maskDC;
    maskDC.CreateCompatibleDC(&dst);
    CBitmap mask;
    mask.CreateBitmap(4, 2, 1, 1, nullptr);
    maskDC.SelectObject(&mask);
    // Conversion to monochrome compares each pixel with the background colour of the source DC, so
    // the key must be set on this DC, and before the blit.
    colour.SetBkColor(key);
    maskDC.BitBlt(0, 0, 4, 2, &colour, 0, 0, SRCCOPY);  // key pixels become 1 (white)
    EXPECT_EQ(Px(*mask.GetImage(), 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Px(*mask.GetImage(), 1, 0), 0x000000u);

    QImage copyImage = art.copy();
    CDC copy(&copyImage);
    copy.SetBkColor(RGB(0, 0, 0));  // 1 -> black: the inverted mask blacks out the key pixels
    copy.SetTextColor(RGB(255, 255, 255));
    copy.BitBlt(0, 0, 4, 2, &maskDC, 0, 0, SRCAND);
    dst.SetBkColor(RGB(255, 255, 255));  // 1 -> white, 0 -> black
    dst.SetTextColor(RGB(0, 0, 0));
    dst.BitBlt(0, 0, 4, 2, &maskDC, 0, 0, SRCAND);
    // Pixel 0 is a key pixel: the target 3366CC ANDed with white stays, and ORing black keeps it.
    // Pixel 1 is not: the target ANDed with black becomes 0, and ORing the copy gives 102030.
    dst.BitBlt(0, 0, 4, 2, &copy, 0, 0, SRCPAINT);

    for (int i = 0; i < 8; ++i) {
        const QRgb want = colours[i] == 0xFFFF00FF ? 0xFF3366CC : colours[i];
        EXPECT_EQ(target.pixel(i % 4, i / 4), want) << "pixel " << i;
    }
}

TEST_F(Blit, TransparentBltSkipsTheKeyColour) {
    QImage art = drawtest::Filled(2, 2, 0xFFFF00FF);
    art.setPixel(1, 1, 0xFF123456);
    QImage target = drawtest::Filled(4, 4, 0xFF000000);
    CDC dst(&target), src(&art);
    // Doubling the size spreads source pixel (1, 1) over columns and rows 2 to 3. The other three
    // source pixels hold the key, so the rest of the target stays black.
    ASSERT_TRUE(dst.TransparentBlt(0, 0, 4, 4, &src, 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(Px(target, 0, 0), 0u);
    EXPECT_EQ(Px(target, 1, 1), 0u);
    EXPECT_EQ(Px(target, 2, 2), 0x123456u);
    EXPECT_EQ(Px(target, 3, 3), 0x123456u);
    EXPECT_FALSE(dst.TransparentBlt(0, 0, -4, 4, &src, 0, 0, 2, 2, 0)) << "no mirroring";
}

TEST_F(Blit, AlphaBlendUsesConstantAndPixelAlpha) {
    QImage art = drawtest::Filled(2, 1, 0xFFFFFFFF, QImage::Format_ARGB32);
    // White with zero alpha: it gives 128 when only the constant counts, and leaves the target
    // black when the pixel alpha is used.
    art.setPixel(1, 0, 0x00FFFFFF);
    QImage target = drawtest::Filled(2, 1, 0xFF000000);
    CDC dst(&target), src(&art);
    // The third field is the constant alpha: white at 128 of 255 over black gives 128, with a
    // tolerance of 1 for rounding.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(dst.AlphaBlend(0, 0, 2, 1, &src, 0, 0, 2, 1, half));
    EXPECT_NEAR(qRed(target.pixel(0, 0)), 128, 1);
    EXPECT_NEAR(qRed(target.pixel(1, 0)), 128, 1) << "without AC_SRC_ALPHA the pixel alpha is ignored";
    // The first blend left grey behind, which would spoil the black expected from the transparent
    // pixel.
    target.fill(0xFF000000);
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(dst.AlphaBlend(0, 0, 2, 1, &src, 0, 0, 2, 1, perPixel));
    EXPECT_EQ(Px(target, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Px(target, 1, 0), 0x000000u);
    // Starting at column 1 with width 2 runs to column 2 of a source that ends at column 1. The
    // call fails instead of clipping.
    EXPECT_FALSE(dst.AlphaBlend(0, 0, 2, 1, &src, 1, 0, 2, 1, perPixel)) << "source outside its surface";
}

TEST_F(Blit, StretchingNearestPixelsAndMirroring) {
    QImage art(2, 1, QImage::Format_RGB32);
    art.setPixel(0, 0, 0xFFFF0000);
    art.setPixel(1, 0, 0xFF0000FF);
    QImage target = drawtest::Filled(4, 2, 0xFF000000);
    CDC dst(&target), src(&art);
    dst.SetStretchBltMode(COLORONCOLOR);
    // Each source column becomes two: red fills columns 0 and 1, blue fills 2 and 3.
    ASSERT_TRUE(dst.StretchBlt(0, 0, 4, 2, &src, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Px(target, 0, 0), 0xFF0000u);
    EXPECT_EQ(Px(target, 1, 1), 0xFF0000u);
    EXPECT_EQ(Px(target, 2, 0), 0x0000FFu);
    // Starting at 3 with width -4 runs leftwards over columns 3 to 0, so the first source pixel,
    // red, ends up in column 3.
    ASSERT_TRUE(dst.StretchBlt(3, 0, -4, 2, &src, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Px(target, 0, 0), 0x0000FFu) << "a negative width mirrors";
    EXPECT_EQ(Px(target, 3, 0), 0xFF0000u);
    // Halftone averages when shrinking.
    QImage one = drawtest::Filled(1, 1, 0xFF000000);
    CDC small(&one);
    small.SetStretchBltMode(HALFTONE);
    small.StretchBlt(0, 0, 1, 1, &src, 0, 0, 2, 1, SRCCOPY);
    // Red and blue each average 255 and 0 to 127.5, and the expected 7F is that value rounded
    // down.
    EXPECT_EQ(Px(one, 0, 0), 0x7F007Fu);
}

TEST_F(Blit, BlitFromOutsideTheSourceLeavesTheTarget) {
    QImage art = drawtest::Filled(2, 2, 0xFFFFFFFF);
    QImage target = drawtest::Filled(4, 4, 0xFF000000);
    CDC dst(&target), src(&art);
    // The source covers just 2 x 2 of the 4 x 4 asked for. The call still succeeds and writes the
    // overlap alone.
    EXPECT_TRUE(dst.BitBlt(0, 0, 4, 4, &src, 0, 0, SRCCOPY));
    EXPECT_EQ(Px(target, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Px(target, 2, 2), 0x000000u);
    EXPECT_FALSE(dst.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY)) << "a source operation needs a source";
    EXPECT_TRUE(dst.BitBlt(0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
}

TEST_F(Blit, ScrollingWithinOneSurface) {
    QImage image = drawtest::Noise(10, 1);
    const QImage before = image;
    CDC dc(&image);
    // Source columns 0 to 8 overlap target columns 1 to 9. Copying left to right in place would
    // smear the first pixel along the row, so the transfer has to act as if it read everything
    // first.
    dc.BitBlt(1, 0, 9, 1, &dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 10; ++x)
        EXPECT_EQ(image.pixel(x, 0), before.pixel(x - 1, 0)) << x;
}

TEST_F(Blit, GradientRectanglesRunFromColourToColour) {
    for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
        QImage image = drawtest::Filled(64, 64, 0xFF808080);
        CDC dc(&image);
        // Vertex colours have 16 bits per channel with the visible value in the high byte, so
        // 0x1000, 0x2000, 0xF000 shows as 1020F0.
        TRIVERTEX v[2] = {{4, 4, 0x1000, 0x2000, 0xF000, 0}, {60, 60, 0xF000, 0xE000, 0x1000, 0}};
        GRADIENT_RECT r{0, 1};
        ASSERT_TRUE(dc.GradientFill(v, 2, &r, 1, mode));
        const bool h = mode == GRADIENT_FILL_RECT_H;
        const QRgb first = image.pixel(4, 4), last = h ? image.pixel(59, 4) : image.pixel(4, 59);
        EXPECT_EQ(first & 0xFFFFFF, 0x1020F0u);
        // Red climbs 224 over 56 pixels, 4 per pixel. The last painted pixel is 59, one step short
        // of the end vertex, so it may differ by 4, plus 1 for rounding.
        EXPECT_NEAR(qRed(last), 0xF0, 224 / 56 + 1);
        EXPECT_NEAR(qBlue(last), 0x10, 224 / 56 + 1);
        EXPECT_EQ(Px(image, 60, 60), 0x808080u) << "the far edge is exclusive";
        EXPECT_EQ(Px(image, 3, 4), 0x808080u);
        // Along the gradient the red channel never falls.
        for (int i = 5; i < 60; ++i) {
            const QRgb a = h ? image.pixel(i - 1, 30) : image.pixel(30, i - 1);
            const QRgb b = h ? image.pixel(i, 30) : image.pixel(30, i);
            EXPECT_LE(qRed(a), qRed(b));
        }
        // Across it nothing changes.
        EXPECT_EQ(h ? image.pixel(30, 5) : image.pixel(5, 30), h ? image.pixel(30, 58) : image.pixel(58, 30));
    }
    QImage image = drawtest::Filled(4, 4, 0xFF808080);
    CDC dc(&image);
    TRIVERTEX v[1] = {};
    // Index 3 points past a list of one vertex, and the call must refuse it rather than read
    // there.
    GRADIENT_RECT bad{0, 3};
    EXPECT_FALSE(dc.GradientFill(v, 1, &bad, 1, GRADIENT_FILL_RECT_H)) << "a vertex index beyond the list";
}

TEST_F(Blit, RegionsCombineAndHitTest) {
    CRgn a, b, x;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // XOR drops the shared square from 5 to 9, which holds (7, 7), and leaves a shape that no
    // single rectangle describes.
    EXPECT_EQ(x.CombineRgn(&a, &b, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(x.PtInRegion(0, 0));
    EXPECT_FALSE(x.PtInRegion(7, 7));
    EXPECT_TRUE(x.PtInRegion(14, 14));
    EXPECT_FALSE(a.PtInRegion(10, 5)) << "right edge excluded";
    CRect box;
    EXPECT_EQ(x.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 15, 15));
    EXPECT_EQ(x.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
    CRgn e;
    e.CreateEllipticRgn(0, 0, 20, 10);
    e.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 20, 10));
    EXPECT_TRUE(e.PtInRegion(10, 5));
    EXPECT_FALSE(e.PtInRegion(0, 0));
    CRgn empty;
    // A region that was never created is not the same as an empty one: combining with it is an
    // error.
    EXPECT_EQ(x.CombineRgn(&empty, &a, RGN_OR), RGN_ERROR);

    // Filling a region paints exactly its pixels.
    QImage image = drawtest::Filled(20, 20, 0xFFFFFFFF);
    CDC dc(&image);
    CBrush black(RGB(0, 0, 0));
    // The calls above changed x, so the XOR shape is built again.
    x.CombineRgn(&a, &b, RGN_XOR);
    x.OffsetRgn(2, 2);
    dc.FillRgn(&x, &black);
    // Each square has 100 pixels, and the 25 shared ones are lost from both, which leaves 150. The
    // shifted shape ends at 16 and so fits the picture whole.
    EXPECT_EQ(drawtest::CountColor(image, 0xFF000000), 100 + 100 - 2 * 25);
}

}  // namespace
