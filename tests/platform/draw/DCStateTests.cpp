// The DC's state: map modes, clipping, saved states, selected and stock objects, device capabilities.
#include "platform/draw/DC.h"
#include "platform/draw/SystemLook.h"

#include "DrawTestSupport.h"

namespace {

using drawtest::DrawTest;
using drawtest::Px;

// Checks the settings a CDC carries from one drawing call to the next: the mapping from logical to
// device units, the clip, the stack of saved states and the selected objects. The tests put a DC
// on a small QImage, change a setting and observe it through return values, getters or the pixels
// drawn. Resolution comes from the dots per metre of the image, so it is set before the DC is
// made. Pens, brushes and bitmaps stay owned by the test, and some checks turn on what the DC does
// once such an object is gone.
class DCState : public DrawTest {};

TEST_F(DCState, MapModesScaleByTheDeviceResolution) {
    struct MapCase {
        int mode;
        double dpi;
        POINT logical;
        POINT device;
    };
    // The device value is the logical value times the unit times the dpi: 100 units of 0.01 inch
    // at 300 dpi make 300 pixels. Outside MM_TEXT the y axis points up, so negative y values
    // become positive pixels.
    const MapCase cases[] = {
        {MM_TEXT, 96, {12, 34}, {12, 34}},
        {MM_LOMETRIC, 254, {100, -250}, {100, 250}},  // 0.1 mm at 10 px/mm, y up
        {MM_LOMETRIC, 127, {100, -100}, {50, 50}},
        {MM_HIMETRIC, 254, {1000, -500}, {100, 50}},  // 0.01 mm
        {MM_LOENGLISH, 300, {100, -50}, {300, 150}},  // 0.01 inch
        {MM_HIENGLISH, 300, {1000, -1000}, {300, 300}},
        {MM_TWIPS, 144, {1440, -720}, {144, 72}},
    };
    for (const MapCase& c : cases) {
        QImage image = drawtest::SetDpi(drawtest::Filled(400, 400, 0xFFFFFFFF), c.dpi);
        CDC dc(&image);
        dc.SetMapMode(c.mode);
        POINT p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, c.device) << "mode " << c.mode << " at " << c.dpi << " dpi";
        // The way back is exact because the cases are chosen to land on whole pixels; others could
        // lose a fraction to rounding.
        dc.DPtoLP(&p);
        EXPECT_EQ(p, c.logical) << "mode " << c.mode;
    }
}

TEST_F(DCState, ARectangleInTenthsOfAMillimetreLandsWhereExpected) {
    QImage image = drawtest::SetDpi(drawtest::Filled(200, 200, 0xFFFFFFFF), 254);
    CDC dc(&image);
    dc.SetMapMode(MM_LOMETRIC);
    // The viewport origin is in device units, so it moves the picture by 10 pixels whatever the
    // map mode.
    dc.SetViewportOrg(10, 10);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    CBrush black(RGB(0, 0, 0));
    // 254 dpi is 10 pixels per millimetre, so one logical unit is one pixel.
    dc.FillRect(CRect(0, 0, 100, -50), &black);  // 10 mm x 5 mm below the origin
    EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(10, 10, 100, 50));
    drawtest::SaveIfFailed(image, "lometric");
}

TEST_F(DCState, IsotropicModeKeepsUnitsSquare) {
    QImage image = drawtest::Filled(300, 300, 0xFFFFFFFF);
    CDC dc(&image);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 100);
    // The window is square but the viewport is twice as wide as high. Isotropic mode takes the
    // smaller scale for both axes, so the width shrinks from 200 to 100.
    EXPECT_EQ(dc.GetViewportExt(), CSize(100, 100));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 100);
    POINT p{50, 50};
    dc.LPtoDP(&p);
    // Anisotropic mode keeps both extents: x is 50 * 200 / 100 = 100 and y is 50 * 100 / 100 = 50.
    EXPECT_EQ(p, (POINT{100, 50}));
    // Success would return the previous extent, 200 x 100, so an empty size marks the failure.
    EXPECT_EQ(dc.SetViewportExt(0, 5), CSize()) << "a zero extent fails";
}

TEST_F(DCState, OriginsMoveDrawing) {
    QImage image = drawtest::Filled(40, 40, 0xFFFFFFFF);
    CDC dc(&image);
    dc.SetWindowOrg(5, 5);
    dc.SetViewportOrg(20, 0);
    // A point loses the window origin and gains the viewport origin: x is 5 - 5 + 20 = 20, y is 5
    // - 5 + 0 = 0.
    dc.FillSolidRect(5, 5, 2, 2, RGB(0, 0, 0));
    EXPECT_EQ(drawtest::InkBox(image, 0xFFFFFFFF), QRect(20, 0, 2, 2));
}

TEST_F(DCState, ClippingNarrowsEveryDrawing) {
    QImage image = drawtest::Filled(30, 30, 0xFFFFFFFF);
    CDC dc(&image);
    EXPECT_EQ(dc.IntersectClipRect(5, 5, 25, 25), SIMPLEREGION);
    EXPECT_EQ(dc.ExcludeClipRect(10, 10, 20, 20), COMPLEXREGION);
    dc.FillSolidRect(0, 0, 30, 30, RGB(0, 0, 0));
    EXPECT_EQ(Px(image, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(Px(image, 5, 5), 0u);
    EXPECT_EQ(Px(image, 24, 24), 0u);
    EXPECT_EQ(Px(image, 25, 25), 0xFFFFFFu);
    EXPECT_EQ(Px(image, 15, 15), 0xFFFFFFu);
    CRect box;
    // The box encloses the clip and ignores the hole; the return value alone tells that the clip
    // is not one rectangle.
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(5, 5, 25, 25));
    EXPECT_FALSE(dc.PtVisible(15, 15));
    // The image has a white pixel here, yet reading through the DC fails because the pixel is
    // clipped out.
    EXPECT_EQ(dc.GetPixel(15, 15), CLR_INVALID);

    // A region clip in device units; removing it leaves the system clip in force.
    dc.SetSystemClip(QRegion(0, 0, 10, 30));
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 30, 30);
    EXPECT_EQ(dc.SelectClipRgn(&rgn), SIMPLEREGION);
    // This drops the earlier rectangle and its hole too: (9, 29) lies outside 5 to 24 and is
    // painted now, while the system clip still shuts off column 10.
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(0, 0, 30, 30, RGB(255, 0, 0));
    EXPECT_EQ(Px(image, 9, 29), 0xFF0000u);
    EXPECT_EQ(Px(image, 10, 29), 0xFFFFFFu);
}

TEST_F(DCState, SaveAndRestoreBringBackTheState) {
    QImage image = drawtest::Filled(20, 20, 0xFFFFFFFF);
    CDC dc(&image);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SetTextColor(RGB(1, 2, 3));
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectObject(&red);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetMapMode(MM_LOMETRIC);
    // With y pointing up, a rectangle below the origin has a negative bottom.
    dc.IntersectClipRect(0, 0, 1, -1);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetBkMode(TRANSPARENT);
    // Going back to level 1 also discards level 2 saved above it, so the stack is empty afterwards
    // and RestoreDC(-1) has nothing to take.
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing left to restore";
    EXPECT_FALSE(dc.RestoreDC(5));
}

TEST_F(DCState, SelectingReturnsThePreviousObject) {
    QImage image = drawtest::Filled(10, 10, 0xFFFFFFFF);
    CDC dc(&image);
    CPen pen(PS_SOLID, 1, RGB(1, 1, 1));
    CBrush brush(RGB(2, 2, 2));
    CPen* oldPen = dc.SelectObject(&pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    // Returns the pen just replaced and also puts the stock pen back, so pen is no longer selected
    // when it is deleted further down.
    EXPECT_EQ(dc.SelectObject(oldPen), &pen);
    EXPECT_EQ(dc.SelectObject(&brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(::SelectObject(&dc, GetStockObject(NULL_BRUSH)), &brush);
    CPen empty;
    EXPECT_EQ(dc.SelectObject(&empty), nullptr) << "an object without content is refused";
    CBitmap bitmap;
    bitmap.CreateBitmap(2, 2, 1, 32, nullptr);
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr) << "only memory DCs take bitmaps";

    // Stock objects survive DeleteObject; heap objects are deleted, C++ objects emptied.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_NE(GetStockObject(BLACK_PEN)->GetSafeHandle(), nullptr);
    HPEN heap = CreatePen(PS_SOLID, 2, RGB(3, 3, 3));
    ASSERT_NE(heap, nullptr);
    EXPECT_TRUE(DeleteObject(heap));
    EXPECT_TRUE(DeleteObject(&pen));
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST_F(DCState, ADeletedSelectedObjectLeavesTheDCUsable) {
    QImage image = drawtest::Filled(10, 10, 0xFFFFFFFF);
    CDC dc(&image);
    {
        // The pen is destroyed at the closing brace while selected, yet the line drawn afterwards
        // must still come out red.
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&pen);
    }
    dc.MoveTo(0, 0);
    EXPECT_TRUE(dc.LineTo(5, 0));
    EXPECT_EQ(Px(image, 2, 0), 0xFF0000u);
}

TEST_F(DCState, DeviceCapsComeFromTheSurface) {
    QImage image = drawtest::SetDpi(drawtest::Filled(508, 254, 0xFFFFFFFF), 254);
    CDC dc(&image);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 254);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 254);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 508);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 254);
    // 508 pixels at 254 dpi are 2 inches or 50.8 mm, rounded to 51; the 25.4 mm of height round to
    // 25.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 51);
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 25);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHBLT);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    CDC empty;
    // Without a surface, or without a DC at all, the answer is 0.
    EXPECT_EQ(empty.GetDeviceCaps(LOGPIXELSX), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
}

TEST_F(DCState, SystemColourIndicesPassedAsBrushes) {
    QImage image = drawtest::Filled(4, 4, 0xFF000000);
    CDC dc(&image);
    const RECT r{0, 0, 2, 2};
    // By platform convention a system colour index plus one may stand in for a brush handle; the
    // one keeps index 0 apart from null. The value is no real pointer, so FillRect has to
    // recognise it before using it as an object.
    EXPECT_EQ(FillRect(&dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1))), 1);
    EXPECT_EQ(Px(image, 0, 0), 0xFFFFFFu);
}

}  // namespace
