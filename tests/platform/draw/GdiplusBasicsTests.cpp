// GDI+ start-up and leak counting, colours, matrices and rectangles.
#include "platform/draw/Gdiplus.h"

#include "DrawTestSupport.h"

#include <cmath>
#include <memory>

namespace {

using namespace Gdiplus;
using drawtest::DrawTest;

// Tests the start-up contract of the GDI+ layer and the arithmetic of its colour, matrix and
// rectangle value types. The start-up test runs on the shared drawing fixture and works with a
// global count of live objects, so the order of creation, shutdown and release matters in it. The
// matrix test is driven by a table: a builder fills a fresh matrix, a point goes through it, and
// the inverted matrix must bring that point back.
class GdiplusStartupTest : public DrawTest {};

TEST_F(GdiplusStartupTest, TokensPairAndShutdownCountsLeaks) {
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
    GdiplusStartupInput future;
    future.GdiplusVersion = 3;
    ULONG_PTR other = 0;
    EXPECT_EQ(GdiplusStartup(&other, &future, nullptr), UnsupportedGdiplusVersion);
    GdiplusStartupInput quiet(nullptr, TRUE, FALSE);
    EXPECT_EQ(GdiplusStartup(&other, &quiet, nullptr), InvalidParameter)
        << "no background thread needs an output";

    // Counts are compared with this baseline, so objects already alive do not upset the test.
    const int before = LiveObjectCount();
    auto leaked = std::make_unique<SolidBrush>(Color(1, 2, 3));
    {
        Pen pen(Color(255, 0, 0));
        Matrix m;
        // The brush, the pen and the matrix make three; leaving the scope takes away the last two.
        EXPECT_EQ(LiveObjectCount(), before + 3);
    }
    EXPECT_EQ(LiveObjectCount(), before + 1);
    // The brush must still be alive here, because the leak figure is taken at shutdown and does
    // not change when the brush is freed afterwards.
    GdiplusShutdown(token);
    EXPECT_EQ(LeakedAtLastShutdown(), before + 1);
    leaked.reset();
    EXPECT_EQ(LiveObjectCount(), before);
    // Process-lifetime formats and families are not counted.
    StringFormat::GenericTypographic();
    FontFamily::GenericSansSerif();
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(GdiplusColorTest, ArgbAndColorRefs) {
    const Color c(0x80, 0x11, 0x22, 0x33);
    EXPECT_EQ(c.GetValue(), 0x80112233u);
    EXPECT_EQ(Color::MakeARGB(1, 2, 3, 4), 0x01020304u);
    // A COLORREF keeps red in its low byte and has no alpha, so the 0x80 is dropped here and the
    // way back yields 0xFF.
    EXPECT_EQ(c.ToCOLORREF(), RGB(0x11, 0x22, 0x33));
    const Color back = Color::FromCOLORREF(RGB(10, 20, 30));
    EXPECT_EQ(back.GetValue(), 0xFF0A141Eu);
    EXPECT_EQ(Color(Color::Black).GetA(), 255);
}

struct MatrixCase {
    const char* name;
    void (*build)(Matrix&);
    PointF in, out;
};

TEST(GdiplusMatrixTest, OperationsComposeInTheirOrder) {
    const MatrixCase cases[] = {
        {"translate then scale (prepend)",
         [](Matrix& m) {
             // (1, 1) moves to (2, 2) and then scales to (4, 6).
             m.Scale(2, 3);
             m.Translate(1, 1);  // prepended: applied first
         },
         {1, 1},
         {4, 6}},
        {"translate then scale (append)",
         [](Matrix& m) {
             m.Translate(1, 1);
             m.Scale(2, 3, MatrixOrderAppend);
         },
         {1, 1},
         {4, 6}},
        {"scale then translate (append)",
         [](Matrix& m) {
             // (1, 1) scales to (2, 3) first and then moves to (3, 4).
             m.Scale(2, 3);
             m.Translate(1, 1, MatrixOrderAppend);
         },
         {1, 1},
         {3, 4}},
        {"rotate 90 turns x into y (screen clockwise)", [](Matrix& m) { m.Rotate(90); }, {1, 0}, {0, 1}},
        {"rotate about a point keeps it", [](Matrix& m) { m.RotateAt(90, PointF(5, 5)); }, {5, 5}, {5, 5}},
        {"rotate about a point", [](Matrix& m) { m.RotateAt(180, PointF(5, 5)); }, {6, 5}, {4, 5}},
        {"shear", [](Matrix& m) { m.Shear(1, 0); }, {0, 2}, {2, 2}},
    };
    for (const MatrixCase& c : cases) {
        Matrix m;
        c.build(m);
        PointF p = c.in;
        m.TransformPoints(&p);
        EXPECT_NEAR(p.X, c.out.X, 1e-4) << c.name;
        EXPECT_NEAR(p.Y, c.out.Y, 1e-4) << c.name;
        // Inverting gives the input back.
        ASSERT_EQ(m.Invert(), Ok) << c.name;
        // The point still holds the mapped position, and m is now its own inverse.
        m.TransformPoints(&p);
        EXPECT_NEAR(p.X, c.in.X, 1e-4) << c.name;
        EXPECT_NEAR(p.Y, c.in.Y, 1e-4) << c.name;
    }
    // The determinant is 1 * 4 - 2 * 2 = 0.
    Matrix singular(1, 2, 2, 4, 5, 6);
    EXPECT_FALSE(singular.IsInvertible());
    EXPECT_EQ(singular.Invert(), InvalidParameter);
    REAL e[6];
    singular.GetElements(e);
    EXPECT_EQ(e[4], 5.0f) << "a failed inversion leaves the matrix";
    Point ip(1, 1);
    Matrix half(0.5f, 0, 0, 0.5f, 0, 0);
    half.TransformPoints(&ip);
    EXPECT_EQ(ip.X, 1) << "integer points round to nearest";
    const RectF from(0, 0, 10, 10);
    // The points receive the top left, top right and bottom left corners, so (10, 0) lands on
    // (100, 120).
    const PointF to[3] = {PointF(100, 100), PointF(100, 120), PointF(80, 100)};
    Matrix plg(from, to);
    PointF corner(10, 0);
    plg.TransformPoints(&corner);
    EXPECT_NEAR(corner.Y, 120, 1e-4);
}

TEST(GdiplusRectTest, IntersectUnionContain) {
    Rect a(0, 0, 10, 10), b(5, 5, 10, 10), c;
    EXPECT_TRUE(Rect::Intersect(c, a, b));
    EXPECT_TRUE(c.Equals(Rect(5, 5, 5, 5)));
    EXPECT_FALSE(Rect::Intersect(c, a, Rect(10, 0, 5, 5))) << "touching rectangles do not intersect";
    Rect::Union(c, a, b);
    EXPECT_TRUE(c.Equals(Rect(0, 0, 15, 15)));
    EXPECT_TRUE(a.Contains(9, 9));
    EXPECT_FALSE(a.Contains(10, 9));
    RectF f(1, 1, 2, 2);
    f.Inflate(1, 1);
    EXPECT_TRUE(f.Equals(RectF(0, 0, 4, 4)));
}

}  // namespace
