// How DCs and Graphics get their surfaces: attached images, shared handles, long-lived painters (the way a
// printer page is drawn) and paged devices.
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"

#include "DrawTestSupport.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

using drawtest::DrawTest;
using drawtest::Px;

class Surface : public DrawTest {};

TEST_F(Surface, AttachedObjectsShareOneDC) {
    QImage image = drawtest::Filled(10, 10, 0xFFFFFFFF);
    HDC memory = CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(10, 10, 1, 32, nullptr);
    ::SelectObject(memory, &bitmap);
    CDC view;
    ASSERT_TRUE(view.Attach(memory));
    EXPECT_EQ(view.GetSafeHdc(), memory);
    view.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(::GetTextColor(memory), RGB(1, 2, 3)) << "one state behind both objects";
    view.FillSolidRect(0, 0, 2, 2, RGB(9, 8, 7));
    EXPECT_EQ(Px(*bitmap.GetImage(), 1, 1), 0x090807u);
    // Detach hands the handle back without deleting it, so the test has to call DeleteDC itself
    // below.
    EXPECT_EQ(view.Detach(), memory);
    EXPECT_EQ(view.GetSafeHdc(), nullptr);
    EXPECT_FALSE(view.LineTo(1, 1)) << "a detached DC draws nothing";
    EXPECT_TRUE(DeleteDC(memory));

    CDC direct(&image);
    EXPECT_EQ(direct.GetImage(), &image);
    EXPECT_FALSE(direct.IsMemoryDC());
    // The DC loses its surface while the image stays with the test. Capabilities asked for
    // afterwards are 0.
    EXPECT_TRUE(direct.DeleteDC());
    EXPECT_EQ(direct.GetDeviceCaps(HORZRES), 0);
}

TEST_F(Surface, ALongLivedPainterIsDrawnThrough) {
    QImage image = drawtest::Filled(20, 20, 0xFFFFFFFF);
    QPainter painter(&image);
    painter.translate(100, 100);  // the DC works in device pixels whatever the painter held
    CDC dc;
    ASSERT_TRUE(dc.AttachPainter(&painter));
    dc.FillSolidRect(2, 2, 4, 4, RGB(255, 0, 0));
    dc.MoveTo(0, 10);
    dc.LineTo(5, 10);
    dc.SetROP2(R2_XORPEN);  // no pixels to read: drawn plainly, never a crash
    dc.Rectangle(10, 10, 15, 15);
    EXPECT_EQ(dc.GetPixel(3, 3), CLR_INVALID) << "pixels cannot be read through a painter";
    {
        // Scoped so that the Graphics is gone before the painter's state is checked.
        Gdiplus::Graphics g(&dc);
        Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
        g.FillRectangle(&blue, 15, 0, 3, 3);
    }
    EXPECT_TRUE(painter.isActive()) << "the painter is not ended";
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(100, 100)) << "and keeps its state";
    // Ended before the pixels are read, so that all drawing has reached the image. The translation
    // by 100 would have pushed every shape off the 20 x 20 image had the DC followed it.
    painter.end();
    EXPECT_EQ(Px(image, 3, 3), 0xFF0000u);
    EXPECT_EQ(Px(image, 4, 10), 0x000000u);
    EXPECT_EQ(Px(image, 5, 10), 0xFFFFFFu);
    EXPECT_EQ(Px(image, 16, 1), 0x0000FFu);
}

TEST_F(Surface, PagedDevicesReportPrinterCaps) {
    // Declared first so that it is destroyed last, after the writer has let go of its file.
    QTemporaryDir dir;
    QPdfWriter writer(dir.path() + "/page.pdf");
    writer.setResolution(300);
    QPainter painter(&writer);
    CDC dc;
    ASSERT_TRUE(dc.AttachPainter(&painter));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    // The tolerance of 1 allows for HORZSIZE being a whole number of millimetres.
    EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(HORZRES) * 25.4 / 300, 1);
    CFont font;
    font.CreatePointFont(120, "Arial", &dc);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The font size is in tenths of a point, so 120 is 12 points: 12 / 72 * 300 = 50 pixels.
    // Internal leading is taken off because the point size measures the characters without it.
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 50, 1) << "12 points at 300 dpi";
    EXPECT_TRUE(dc.TextOut(100, 100, "Printed"));
    Gdiplus::Graphics g(&dc);
    EXPECT_FLOAT_EQ(g.GetDpiX(), 300);
    // On a printer the display unit is a hundredth of an inch.
    Gdiplus::PointF p(100, 0);
    g.TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, &p, 1);
    // 100 units are one inch, which is 300 device pixels at this resolution.
    EXPECT_NEAR(p.X, 300, 1e-3);
    // The painter must finish while the writer it draws on still exists.
    painter.end();
}

}  // namespace
