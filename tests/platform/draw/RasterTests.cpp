// Raster operations act on the pixels of the target: XOR drawing undoes itself, each ROP code gives its truth
// table, and shapes keep the platform's edge conventions.
#include "platform/draw/DC.h"

#include "DrawTestSupport.h"

#include <QElapsedTimer>

#include <functional>

namespace {

using drawtest::DrawTest;
using drawtest::Px;

class Raster : public DrawTest {};

// draw runs twice on the same DC, so it has to set up its own modes and start position and must
// give the same marks when the first run's state is still in place.
struct XorCase {
    const char* name;
    std::function<void(CDC&)> draw;
};

TEST_F(Raster, DrawingTwiceWithXorRestoresEveryPixel) {
    // These outlive every DC made in the loop, so the cases can leave them selected. A pen local
    // to a case must be deselected before it goes out of scope, as the rubber band case does.
    CPen dotted(PS_DOT, 1, RGB(200, 40, 90));
    CPen wide(PS_SOLID, 5, RGB(10, 250, 30));
    CBrush hatch(HS_DIAGCROSS, RGB(255, 0, 0));
    CBrush face(RGB(240, 240, 240));
    const XorCase cases[] = {
        {"xor line",
         [](CDC& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.SelectStockObject(WHITE_PEN);
             dc.MoveTo(3, 4);
             dc.LineTo(57, 33);
         }},
        {"dotted xor polyline",
         [&](CDC& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.SelectObject(&dotted);
             // The path returns to its first point. Pixels where legs meet may be hit more than
             // once, but both runs hit them equally often, so the XOR still cancels.
             const POINT pts[] = {{2, 2}, {60, 5}, {30, 40}, {2, 2}};
             dc.Polyline(pts, 4);
         }},
        {"not rectangle (the rubber band)",
         [](CDC& dc) {
             CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
             CPen* old = dc.SelectObject(&pen);
             dc.SelectStockObject(NULL_BRUSH);
             // R2_NOT inverts the destination and ignores the pen's colour. With the null brush
             // only the frame is touched, and a second inversion brings it back.
             dc.SetROP2(R2_NOT);
             dc.Rectangle(9, 7, 51, 39);
             dc.SelectObject(old);
         }},
        {"xor ellipse with a wide pen and a hatch",
         [&](CDC& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.SelectObject(&wide);
             dc.SelectObject(&hatch);
             dc.Ellipse(5, 5, 55, 40);
         }},
        {"focus rectangle", [](CDC& dc) { dc.DrawFocusRect(CRect(4, 6, 50, 35)); }},
        {"pattern invert (the splitter bar)",
         [&](CDC& dc) {
             dc.SelectObject(&face);
             // PATINVERT stores brush XOR destination, so the same brush applied again yields the
             // old pixels.
             dc.PatBlt(20, 0, 4, 45, PATINVERT);
         }},
        {"invert rect", [](CDC& dc) { dc.InvertRect(CRect(0, 0, 64, 45)); }},
        {"destination invert", [](CDC& dc) { dc.PatBlt(10, 10, 1, 20, DSTINVERT); }},
    };
    for (const XorCase& c : cases) {
        const QImage original = drawtest::Noise(64, 45);
        QImage image = original;
        {
            CDC dc(&image);
            c.draw(dc);
            // Without this check a case that draws nothing would pass, since an untouched image
            // trivially equals the original.
            EXPECT_NE(image, original) << c.name << " drew nothing";
            c.draw(dc);
        }
        EXPECT_TRUE(drawtest::SamePixels(image, original, std::string("xor-") + c.name)) << c.name;
    }
}

TEST_F(Raster, SourceInvertTwiceRestores) {
    const QImage original = drawtest::Noise(40, 30, 3);
    QImage image = original;
    QImage sourceImage = drawtest::Noise(40, 30, 11);
    CDC dc(&image), src(&sourceImage);
    // (D ^ S) ^ S = D for each pixel. The source has to differ from black somewhere, or the first
    // transfer would change nothing.
    dc.BitBlt(0, 0, 40, 30, &src, 0, 0, SRCINVERT);
    EXPECT_NE(image, original);
    dc.BitBlt(0, 0, 40, 30, &src, 0, 0, SRCINVERT);
    EXPECT_TRUE(drawtest::SamePixels(image, original, "srcinvert"));
}

// With pattern 0xF0, source 0xCC and destination 0xAA in every channel, a ternary operation leaves its own
// truth-table byte; a binary one with pen 0xCC over 0xAA leaves its table nibble twice.
TEST_F(Raster, EveryBlockTransferCodeGivesItsTruthTable) {
    struct Rop {
        const char* name;
        DWORD rop;
        int expected;
    };
    // Each expected byte is the operation worked out on the three inputs. SRCPAINT is S | D: 0xCC
    // | 0xAA = 0xEE. MERGEPAINT is ~S | D: 0x33 | 0xAA = 0xBB. PATPAINT is P | ~S | D: 0xF0 | 0x33
    // | 0xAA = 0xFB. The same byte sits in bits 16 to 23 of the code, which is how the unnamed
    // 0xB8074A gets its 0xB8.
    const Rop rops[] = {
        {"SRCCOPY", SRCCOPY, 0xCC},         {"SRCPAINT", SRCPAINT, 0xEE},
        {"SRCAND", SRCAND, 0x88},           {"SRCINVERT", SRCINVERT, 0x66},
        {"SRCERASE", SRCERASE, 0x44},       {"NOTSRCCOPY", NOTSRCCOPY, 0x33},
        {"NOTSRCERASE", NOTSRCERASE, 0x11}, {"MERGECOPY", MERGECOPY, 0xC0},
        {"MERGEPAINT", MERGEPAINT, 0xBB},   {"PATCOPY", PATCOPY, 0xF0},
        {"PATPAINT", PATPAINT, 0xFB},       {"PATINVERT", PATINVERT, 0x5A},
        {"DSTINVERT", DSTINVERT, 0x55},     {"BLACKNESS", BLACKNESS, 0x00},
        {"WHITENESS", WHITENESS, 0xFF},     {"emboss 0xB8074A", 0x00B8074A, 0xB8},
    };
    QImage sourceImage = drawtest::Filled(4, 4, 0xFFCCCCCC);
    CDC src(&sourceImage);
    CBrush pattern(RGB(0xF0, 0xF0, 0xF0));
    for (const Rop& r : rops) {
        QImage image = drawtest::Filled(4, 4, 0xFFAAAAAA);
        CDC dc(&image);
        dc.SelectObject(&pattern);
        // The transfer covers pixels 1 and 2 in both directions. The checks take its first and
        // last pixel and the one just past the far corner.
        ASSERT_TRUE(dc.BitBlt(1, 1, 2, 2, &src, 0, 0, r.rop)) << r.name;
        // All three channels hold the same inputs and so the same result, under an opaque alpha:
        // 0x88 becomes 0xFF888888.
        const QRgb want = 0xFF000000u | (r.expected << 16) | (r.expected << 8) | r.expected;
        EXPECT_EQ(image.pixel(1, 1), want) << r.name;
        EXPECT_EQ(image.pixel(2, 2), want) << r.name;
        EXPECT_EQ(image.pixel(3, 3), 0xFFAAAAAAu) << r.name << " reached outside its rectangle";
    }
}

TEST_F(Raster, EveryPenModeGivesItsTruthTable) {
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        QImage image = drawtest::Filled(8, 3, 0xFFAAAAAA);
        CDC dc(&image);
        CPen pen(PS_SOLID, 1, RGB(0xCC, 0xCC, 0xCC));
        dc.SelectObject(&pen);
        dc.SetROP2(mode);
        dc.MoveTo(0, 1);
        dc.LineTo(8, 1);
        // The R2 codes run from 1 to 16 in truth-table order, so the code less one is the table.
        // R2_XORPEN is 7, giving nibble 6 and byte 0x66, which is 0xCC ^ 0xAA.
        const int nibble = mode - 1;
        const int byte = (nibble << 4) | nibble;
        EXPECT_EQ(Px(image, 4, 1), static_cast<QRgb>((byte << 16) | (byte << 8) | byte))
            << "R2 mode " << mode;
        // The row above the line must stay as it was. Px leaves out the alpha, so it compares with
        // plain RGB values.
        EXPECT_EQ(Px(image, 4, 0), 0xAAAAAAu);
    }
}

TEST_F(Raster, ShapesKeepThePlatformEdges) {
    // Grey is the untouched background, black the default pen and white the default brush, so one
    // sample tells whether the outline, the fill or nothing reached a pixel.
    const QRgb grey = 0xFF808080, black = 0xFF000000, white = 0xFFFFFFFF;
    struct Expect {
        int x, y;
        QRgb color;
    };
    struct EdgeCase {
        const char* name;
        std::function<void(CDC&)> draw;
        std::vector<Expect> pixels;
    };
    // Right and bottom coordinates are exclusive: Ellipse(1, 1, 9, 7) may reach column 8 and row
    // 6, while column 9 and row 7 stay grey. Each case samples both sides of such an edge, so an
    // error of one pixel in either direction fails.
    const EdgeCase cases[] = {
        {"LineTo leaves out its end point",
         [](CDC& dc) {
             dc.MoveTo(1, 1);
             dc.LineTo(6, 1);
         },
         {{1, 1, black}, {5, 1, black}, {6, 1, grey}, {0, 1, grey}}},
        {"Rectangle frames left..right-1 and fills inside",
         [](CDC& dc) { dc.Rectangle(2, 2, 8, 6); },
         {{2, 2, black},
          {7, 2, black},
          {7, 5, black},
          {2, 5, black},
          {8, 2, grey},
          {2, 6, grey},
          {3, 3, white},
          {6, 4, white}}},
        {"Rectangle without a pen fills one pixel less",
         [](CDC& dc) {
             // With no outline, the fill covers columns 2 to 6 and rows 2 to 4. Column 7 and row
             // 5, where the frame would have been, stay grey.
             dc.SelectStockObject(NULL_PEN);
             dc.Rectangle(2, 2, 8, 6);
         },
         {{2, 2, white}, {6, 4, white}, {7, 2, grey}, {2, 5, grey}}},
        {"FillRect excludes right and bottom",
         [](CDC& dc) {
             // The brush alone decides the colour here; the DC's pen plays no part, and the fill
             // reaches column 7 and row 5, further than a Rectangle without a pen.
             CBrush b(RGB(0, 0, 0));
             dc.FillRect(CRect(2, 2, 8, 6), &b);
         },
         {{2, 2, black}, {7, 5, black}, {8, 5, grey}, {7, 6, grey}, {1, 1, grey}}},
        {"Draw3dRect puts the far corners in the bottom-right colour",
         [](CDC& dc) { dc.Draw3dRect(CRect(1, 1, 9, 7), RGB(255, 255, 255), RGB(0, 0, 0)); },
         {{1, 1, white},
          {7, 1, white},
          {8, 1, black},
          {1, 6, black},
          {1, 5, white},
          {8, 6, black},
          {4, 4, grey}}},
        {"FrameRect draws one unit inside the rectangle",
         [](CDC& dc) {
             CBrush b(RGB(0, 0, 0));
             dc.FrameRect(CRect(2, 2, 8, 6), &b);
         },
         {{2, 2, black}, {7, 5, black}, {3, 3, grey}, {8, 2, grey}}},
        {"Ellipse stays inside its box",
         [](CDC& dc) { dc.Ellipse(1, 1, 9, 7); },
         {{5, 1, black},
          {1, 4, black},
          {8, 4, black},
          {5, 6, black},
          {9, 4, grey},
          {5, 7, grey},
          {5, 4, white}}},
    };
    for (const EdgeCase& c : cases) {
        QImage image = drawtest::Filled(12, 9, grey);
        {
            CDC dc(&image);
            c.draw(dc);
        }
        // Read after the block above has destroyed the DC, so the image is in its final state.
        for (const Expect& e : c.pixels)
            EXPECT_EQ(image.pixel(e.x, e.y), e.color) << c.name << " at (" << e.x << ", " << e.y << ")";
        drawtest::SaveIfFailed(image, std::string("edges-") + c.name);
    }
}

TEST_F(Raster, DottedAndDashedPensLeaveGaps) {
    // period is the length in pixels after which the pattern starts over, and on is how many
    // pixels of one period are drawn. A dotted pen draws 3 of every 6.
    struct PenCase {
        int style;
        int period;
        int on;
    };
    for (const PenCase& c : {PenCase{PS_DOT, 6, 3}, PenCase{PS_DASH, 24, 18}, PenCase{PS_DASHDOT, 24, 12}}) {
        QImage image = drawtest::Filled(60, 3, 0xFFFFFFFF);
        CDC dc(&image);
        CPen pen(c.style, 1, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        // Leaves the gaps white, so black pixels can be counted as the drawn ones.
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 1);
        // 48 pixels hold two periods of the longest pattern, 24, which the repeat check below
        // needs.
        dc.LineTo(48, 1);
        int on = 0;
        for (int x = 0; x < c.period; ++x)
            on += Px(image, x, 1) == 0;
        EXPECT_EQ(on, c.on) << "style " << c.style;
        // The pattern repeats.
        for (int x = 0; x < c.period; ++x)
            EXPECT_EQ(Px(image, x, 1), Px(image, x + c.period, 1)) << c.style;
    }
    // An opaque background fills the gaps with the background colour.
    QImage image = drawtest::Filled(20, 3, 0xFFFFFFFF);
    CDC dc(&image);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    // No SetBkMode call here: a new DC starts with an opaque background, so the gaps take this
    // colour. With three pixels on and three off, pixel 0 is drawn and pixel 4 falls in the first
    // gap.
    dc.SetBkColor(RGB(0, 0, 255));
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    EXPECT_EQ(Px(image, 0, 1), 0x000000u);
    EXPECT_EQ(Px(image, 4, 1), 0x0000FFu);
}

TEST_F(Raster, BrushPatternsAreFixedToTheDevice) {
    // Two fills of the same hatch at different places agree where they overlap, whether through a region fill
    // or a shape drawn in a layer.
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    // Fills a 16 x 16 square at the given offset and returns the window from 8 to 15 in both
    // directions. Offsets 0, 3 and 5 all cover it (0 to 15, 3 to 18, 5 to 20), so a hatch that
    // started at the shape's corner would show up as a difference.
    auto fill = [&](int offset, bool shape) {
        QImage image = drawtest::Filled(24, 24, 0xFFFFFFFF);
        CDC dc(&image);
        dc.SelectObject(&hatch);
        dc.SelectStockObject(NULL_PEN);
        if (shape) {
            // One more than the FillRect size, because a Rectangle without a pen fills one pixel
            // less: 17 gives the same 16 x 16 square.
            dc.Rectangle(offset, offset, offset + 17, offset + 17);
        } else {
            dc.FillRect(CRect(offset, offset, offset + 16, offset + 16), &hatch);
        }
        return image.copy(8, 8, 8, 8);
    };
    const QImage a = fill(0, false), b = fill(5, false), c = fill(3, true);
    EXPECT_TRUE(drawtest::SamePixels(b, a, "hatch-region"));
    EXPECT_TRUE(drawtest::SamePixels(c, a, "hatch-layer"));
    EXPECT_EQ(drawtest::CountColor(a, 0xFF000000), 8) << "one diagonal line per 8 x 8 cell";
}

TEST_F(Raster, HugeCoordinatesCostOnlyWhatShows) {
    // Work is bounded by the visible pixels, not by the coordinates.
    QImage image = drawtest::Filled(10, 10, 0xFFFFFFFF);
    QImage art = drawtest::Filled(2, 2, 0xFF00FF00);
    CDC dc(&image), src(&art);
    QElapsedTimer timer;
    timer.start();
    // 2 * far is passed as a width below and must fit a 32-bit int: 2,000,000,000 is under the
    // limit of 2,147,483,647, which leaves little room for a larger value.
    const int far = 1000000000;
    dc.MoveTo(-far, 5);
    EXPECT_TRUE(dc.LineTo(far, 5));
    dc.SetBkMode(TRANSPARENT);
    CPen dots(PS_DOT, 1, RGB(0, 0, 255));
    dc.SelectObject(&dots);
    // This diagonal runs along y = x + 3 and does cross the image, so it can't be rejected
    // outright. Walking the dots from its start would take a billion steps before the first
    // visible pixel.
    dc.MoveTo(-far, -far + 3);
    dc.LineTo(far, far + 3);
    dc.SelectStockObject(BLACK_PEN);
    TRIVERTEX v[2] = {{-far, -far, 0, 0, 0, 0}, {far, far, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    dc.GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_V);
    // Each source pixel is stretched to a billion pixels a side, yet just 10 x 10 of the result is
    // visible.
    dc.StretchBlt(-far, -far, 2 * far, 2 * far, &src, 0, 0, 2, 2, SRCCOPY);
    // The outline lies far outside the image, so what shows is the default white brush covering
    // all the earlier drawing.
    dc.Ellipse(-far, -far, far, far);
    // Drawn again because the ellipse has just painted over row 5. The pixel checks below see only
    // the ellipse and this line; the earlier calls count towards the time limit.
    dc.MoveTo(-far, 5);
    dc.LineTo(far, 5);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(Px(image, 0, 5), 0x000000u);
    EXPECT_EQ(Px(image, 9, 5), 0x000000u);
    EXPECT_EQ(Px(image, 0, 0), 0xFFFFFFu) << "inside the huge ellipse";
}

TEST_F(Raster, AlphaOfArgbTargets) {
    // Starts with alpha 0x40 to tell the two outcomes apart: the fill sets it to 0xFF, while the
    // inversion changes just the colour, 0x10, 0x20, 0x30 becoming 0xEF, 0xDF, 0xCF.
    QImage image = drawtest::Filled(4, 1, 0x40102030, QImage::Format_ARGB32);
    CDC dc(&image);
    dc.FillSolidRect(0, 0, 1, 1, RGB(1, 2, 3));
    EXPECT_EQ(image.pixel(0, 0), 0xFF010203u) << "a plain fill is opaque";
    dc.PatBlt(1, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(image.pixel(1, 0), 0x40EFDFCFu) << "an inversion keeps the alpha";
    QImage rgb = drawtest::Filled(2, 1, 0xFF102030);
    CDC dc2(&rgb);
    dc2.PatBlt(0, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(rgb.pixel(0, 0), 0xFFEFDFCFu) << "RGB32 stays opaque";
}

}  // namespace
