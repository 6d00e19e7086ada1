// COffscreenBuffer and CTextureBrushes: white new buffers, the one blit, and texture choice by any index.
#include "ControlsTestSupport.h"

#include "controls/ControlBitmaps.h"
#include "controls/OffscreenBuffer.h"
#include "controls/TextureBrushes.h"

#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"

#include <climits>

namespace {

using DrawingBufferTest = ControlTest;

// Checks two drawing helpers by reading pixels back: a buffer that is drawn on in memory and then
// copied to a target in one step, and a shared set of texture brushes chosen by index. The buffer
// tests draw into a small image whose own colour differs from white, so both the copied area and
// its edges can be seen. The brush tests register tiles first and then create the singleton, which
// takes its textures from what is registered at that moment.
TEST_F(DrawingBufferTest, ANewBufferIsWhiteAndBlitsWhatWasDrawn) {
    QImage target(50, 40, QImage::Format_RGB32);
    target.fill(QColor(10, 20, 30));
    CDC targetDC(&target);
    COffscreenBuffer buffer;
    ASSERT_TRUE(buffer.Create(&targetDC, 20, 10));
    buffer.BlitTo(&targetDC, 5, 5);
    // A 20 x 10 buffer placed at 5,5 covers x from 5 to 24 and y from 5 to 14. The first two
    // points are opposite corners, and the checks at x = 25 and y = 15 lie just outside.
    for (const QPoint p : {QPoint(5, 5), QPoint(24, 14), QPoint(15, 9)})
        EXPECT_EQ(target.pixelColor(p), QColor(255, 255, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(target.pixelColor(25, 5), QColor(10, 20, 30)) << "exactly width x height";
    EXPECT_EQ(target.pixelColor(5, 15), QColor(10, 20, 30));
    buffer.GetDC()->FillSolidRect(0, 0, 2, 2, RGB(200, 0, 0));
    // The red square covers 30 to 31 in both directions, so 31,31 is its last pixel. The later 4 x
    // 4 buffer covers the same pixel and must turn it white.
    buffer.BlitTo(&targetDC, 30, 30);
    EXPECT_EQ(target.pixelColor(31, 31), QColor(200, 0, 0));
    // Creating again releases the old content: white again, at the new size.
    ASSERT_TRUE(buffer.Create(&targetDC, 4, 4));
    EXPECT_EQ(buffer.GetWidth(), 4);
    buffer.BlitTo(&targetDC, 30, 30);
    EXPECT_EQ(target.pixelColor(31, 31), QColor(255, 255, 255));
}

TEST_F(DrawingBufferTest, AnEmptyBufferOrANullTargetDrawsNothing) {
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(QColor(1, 2, 3));
    // A deep copy, so drawing into the target later cannot change the image it is compared with.
    const QImage before = target.copy();
    CDC targetDC(&target);
    COffscreenBuffer empty;
    empty.BlitTo(&targetDC, 0, 0);
    EXPECT_EQ(target, before);
    COffscreenBuffer released;
    ASSERT_TRUE(released.Create(&targetDC, 5, 5));
    // The buffer has content here, so it is the missing target alone that makes the call do
    // nothing.
    released.BlitTo(nullptr, 0, 0);
    released.Release();
    EXPECT_TRUE(released.IsEmpty());
    released.BlitTo(&targetDC, 0, 0);
    EXPECT_EQ(target, before);
    EXPECT_FALSE(released.Create(nullptr, 5, 5));
    EXPECT_FALSE(released.Create(&targetDC, 0, 5));
    EXPECT_TRUE(released.IsEmpty());
}

TEST_F(DrawingBufferTest, BuffersForAWindowAndForTheDesktopAreInColour) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 60, 40}, nullptr, 0));
    // Both casts give the list a single type; the null handle stands for the desktop.
    for (HWND source : {static_cast<HWND>(&window), static_cast<HWND>(nullptr)}) {
        COffscreenBuffer buffer;
        ASSERT_TRUE(buffer.CreateForWindow(source, 8, 8));
        // A colour with three different channel values would not survive in a monochrome bitmap,
        // so reading it back proves that the buffer holds colour.
        buffer.GetDC()->FillSolidRect(0, 0, 8, 8, RGB(0, 128, 255));
        EXPECT_EQ(buffer.GetDC()->GetPixel(3, 3), RGB(0, 128, 255));
    }
}

class TextureBrushesTest : public ControlTest {
protected:
    // The brushes go before the bitmaps they were made from, and the next test then starts with
    // neither.
    void TearDown() override {
        DestroySingleton(CTextureBrushes::GetInstance(false));
        ClearBitmapResources();
        ControlTest::TearDown();
    }
    static void RegisterTiles(int count) {
        for (int i = 0; i < count; ++i) {
            QImage tile(2, 2, QImage::Format_RGB32);
            // The red values are 10, 20, 30 and 40, so the red of a painted pixel names its tile
            // and 0 means that nothing was painted.
            tile.fill(QColor(10 * (i + 1), 0, 0));
            RegisterBitmapResource(ControlBitmaps::kTextureFirst + i, tile);
        }
    }
    // The red of what the brush paints.
    static int RedOf(Gdiplus::TextureBrush* brush) {
        Gdiplus::Bitmap canvas(4, 4, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&canvas);
        graphics.FillRectangle(brush, 0, 0, 4, 4);
        Gdiplus::Color colour;
        canvas.GetPixel(1, 1, &colour);
        return colour.GetR();
    }
};

TEST_F(TextureBrushesTest, AnyIndexSelectsATexture) {
    RegisterTiles(4);
    CTextureBrushes* brushes = CTextureBrushes::GetInstance(true);
    ASSERT_EQ(brushes->GetCount(), 4);
    EXPECT_EQ(CTextureBrushes::GetInstance(false), brushes);
    struct Case {
        int index;
        int texture;
    };
    for (const Case& c :
         {Case{0, 0}, Case{3, 3}, Case{7, 3}, Case{-1, 1}, Case{-6, 2}, Case{INT_MIN, 0}, Case{INT_MAX, 3}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(RedOf(brushes->GetBrush(c.index)), 10 * (c.texture + 1));
    }
}

TEST_F(TextureBrushesTest, MissingTexturesAreSkipped) {
    // Only the second slot is filled. The set closes the gap and holds one brush, so each index
    // leads to that one.
    RegisterBitmapResource(ControlBitmaps::kTextureFirst + 1, QImage(2, 2, QImage::Format_RGB32));
    CTextureBrushes* some = CTextureBrushes::GetInstance(true);
    EXPECT_EQ(some->GetCount(), 1);
    EXPECT_EQ(some->GetBrush(5), some->GetBrush(0));
    DestroySingleton(some);
    ClearBitmapResources();
    EXPECT_EQ(CTextureBrushes::GetInstance(false), nullptr);
    // With no textures there is nothing to divide an index by, so the answer has to be null.
    CTextureBrushes* none = CTextureBrushes::GetInstance(true);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(none->GetBrush(0), nullptr);
}

TEST_F(TextureBrushesTest, TheProgramsTexturesLoadFromItsBitmapsFolder) {
    EXPECT_GE(ControlBitmaps::Register(std::string(ORVENLY_BIN_DIR) + "/bitmaps"), 9);
    EXPECT_EQ(CTextureBrushes::GetInstance(true)->GetCount(), 4);
}

}  // namespace
