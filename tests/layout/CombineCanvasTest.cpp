// CCombineCanvas on the offscreen platform: items through the pool, the render's pixels, failure states,
// captions, picture commands, settings written back, the mouse, the wheel, drops, the saved file's metadata
// and a screenshot of a grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QImageWriter>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "controls/ControlBitmaps.h"
#include "controls/FrameCatalog.h"
#include "controls/TabPage.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageMetadata.h"
#include "layout/CombineCanvas.h"
#include "layout/PhotoPool.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"
#include "services/EventListener.h"
#include "services/SingletonRegistry.h"
#include "tests/layout/CanvasFixtures.h"
#include "tests/support/DropFiles.h"
#include "tests/support/TempHome.h"

namespace {

// Runs a real CCombineCanvas in a 400 x 300 view and checks what it lays out, renders, paints,
// stores and reports. Paths go from AddFiles through the photo pool to a SolidDecoder, whose flat
// colours make the place of a photo readable from single pixels. RenderToImage gives the picture
// at full size, while Grab shows the window after zoom and scroll, so the two use different
// coordinates. Paints and posted messages need RunUntilIdle before their effect can be checked.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u;

// Builds a fresh pool, owner window and canvas for each test. The canvas holds plain pointers to
// the pool, the listener and the drop receiver, so the windows are destroyed in TearDown, while
// these members still exist.
class CombineCanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        // The program's folder in the build: its language file and bitmaps (the background textures).
        CSingletonRegistry::DestroyAll();
        // The path is set after the singletons are dropped and before DefaultFolder is asked for,
        // so that what is created from here on sees the build's folder.
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    }

    void SetUp() override {
        auto fake = std::make_unique<SolidDecoder>();
        // The pool takes ownership of the decoder below; this plain pointer stays usable for as
        // long as the pool lives and lets a test read the recorded requests.
        decoder = fake.get();
        // broken.jpg can be read but yields no picture, which differs from a path that is not
        // listed: that one fails to read and is not added at all.
        decoder->files = {{"/p/red.jpg", {40, 20, kRed}},     {"/p/green.jpg", {20, 40, kGreen}},
                          {"/p/blue.jpg", {40, 40, kBlue}},   {"/p/grey.jpg", {40, 20, kGrey}},
                          {"/p/broken.jpg", {0, 0, 0}},       {"/p/large.jpg", {4000, 3000, kBlue}}};
        pool = std::make_unique<CPhotoPool>(std::move(fake));
        // The owner comes first because the canvas is created as its child; TearDown destroys them
        // the other way round.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "combine", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{40, 40, 440, 340}, nullptr, 0));
        ASSERT_TRUE(canvas.CreateEx(0, CCombineCanvas::kClassName, "", WS_CHILD | WS_VISIBLE,
                                    RECT{0, 0, 400, 300}, &owner, 1342));
        canvas.SetPhotoPool(pool.get());
        canvas.SetListener(&events);
        canvas.SetDropReceiver(&drops);
        // The stored fields start from the settings; the cases below want them plain.
        canvas.SetMargin(0);
        canvas.SetGap(0);
        canvas.SetCaptionHeight(0);
        canvas.SetBorderWidth(0);
        canvas.SetBackgroundColor(RGB(0, 0, 0));
        canvas.SetMode(combine::kStack);
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // A test that stops in the middle of a drag could leave the mouse captured, and that would
        // reach into the next test.
        if (GetCapture())
            ReleaseCapture();
        canvas.DestroyWindow();
        owner.DestroyWindow();
        wintest::RunUntilIdle();
    }

    TempHome home;
    SolidDecoder* decoder = nullptr;
    std::unique_ptr<CPhotoPool> pool;
    CWnd owner;
    CCombineCanvas canvas;
    EventLog events;
    DropLog drops;
};

std::uint32_t Pixel(const CImageBuffer& image, int x, int y) {
    // Forces alpha to 255, so that a comparison with the opaque colour constants is about colour
    // alone.
    return image.GetPixel(x, y) | 0xFF000000u;
}

}  // namespace

TEST_F(CombineCanvasTest, ItemsShareEntriesAndRemovingPurgesThem) {
    // Four paths give three items, as the missing one is left out, and two pool entries, as both
    // red items share one.
    EXPECT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/missing.jpg", "/p/green.jpg", "/p/red.jpg"}), 3);
    EXPECT_EQ(canvas.GetItemCount(), 3);
    EXPECT_EQ(pool->GetEntryCount(), 2);
    EXPECT_EQ(canvas.GetItemName(0), "red");
    EXPECT_EQ(canvas.GetItemKey(1), "/p/green.jpg");
    EXPECT_EQ(canvas.GetItemImage(0), canvas.GetItemImage(2)) << "one picture for both placements";
    EXPECT_EQ(canvas.GetItemImage(3), nullptr);

    // The indices refer to the list before the removal. Taking them one after another would go
    // wrong: once item 0 is gone, the old item 2 sits at 1. The repeated 2 must not remove
    // anything more.
    canvas.RemoveItems({2, 0, 2});  // unsorted, with a repeat
    ASSERT_EQ(canvas.GetItemCount(), 1);
    EXPECT_EQ(canvas.GetItemKey(0), "/p/green.jpg");
    EXPECT_EQ(pool->GetEntryCount(), 1) << "the red entry went with its last item";
    canvas.Clear();
    EXPECT_EQ(pool->GetEntryCount(), 0);
    EXPECT_FALSE(canvas.CanRender());
}

TEST_F(CombineCanvasTest, LayoutUsesTheSizeInTheFileAndTheRenderIsSharp) {
    // The pool holds the 4000 x 3000 photo reduced; the layout and the render use its full size.
    canvas.SetSizeRule(combine::kOwnSize);
    ASSERT_EQ(canvas.AddFiles({"/p/large.jpg"}), 1);
    EXPECT_LT(canvas.GetItemImage(0)->GetWidth(), 4000);
    EXPECT_EQ(canvas.GetPictureWidth(), 4000);
    EXPECT_EQ(canvas.GetPictureHeight(), 3000);
    // Forgets requests made while the photo was added, so that the count below covers the render
    // alone.
    decoder->frameRequests.clear();
    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    EXPECT_EQ(out.GetWidth(), 4000);
    EXPECT_EQ(out.GetHeight(), 3000);
    ASSERT_EQ(decoder->frameRequests.size(), 1u) << "decoded again at the size it is drawn";
    // The box asked for is the drawn size, 4000 x 3000. Enlarging the reduced picture from the
    // pool would give the same flat blue, so the request is what proves the sharp render.
    EXPECT_EQ(decoder->frameRequests[0], std::make_pair(4000, 3000));
    EXPECT_EQ(Pixel(out, 3999, 2999), kBlue);
}

TEST_F(CombineCanvasTest, ATurnedPhotoIsRenderedFromItsFullPictureWithItsCommandsReplayed) {
    canvas.SetSizeRule(combine::kOwnSize);
    ASSERT_EQ(canvas.AddFiles({"/p/large.jpg"}), 1);
    canvas.ApplyToItem(0, CCombineCanvas::kCommandTurnRight);
    ASSERT_TRUE(canvas.HasWorkingImage(0));
    EXPECT_EQ(canvas.GetPictureWidth(), 3000);
    EXPECT_EQ(canvas.GetPictureHeight(), 4000);
    decoder->frameRequests.clear();
    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    EXPECT_EQ(out.GetWidth(), 3000);
    EXPECT_EQ(out.GetHeight(), 4000);
    ASSERT_EQ(decoder->frameRequests.size(), 1u) << "decoded again for the box before the turn";
    // The turned photo is drawn 3000 x 4000, but the file is decoded before the turn is replayed,
    // so the box has its sides swapped back to 4000 x 3000.
    EXPECT_EQ(decoder->frameRequests[0], std::make_pair(4000, 3000));
    EXPECT_EQ(Pixel(out, 2999, 3999), kBlue);
    // Revert forgets the commands: the photo is drawn as it stands in its file.
    canvas.ApplyToItem(0, CCombineCanvas::kCommandRevert);
    ASSERT_TRUE(canvas.RenderToImage(out));
    EXPECT_EQ(out.GetWidth(), 4000);
}

TEST_F(CombineCanvasTest, RenderPlacesPhotosGapsBordersAndTheBackground) {
    canvas.SetMode(combine::kGrid);
    canvas.SetSizeRule(combine::kFixedSize);
    canvas.SetFixedSize(40, 30);
    canvas.SetColumns(2);
    canvas.SetMargin(5);
    canvas.SetGap(4);
    canvas.SetFitMode(combine::kFitStretch);
    canvas.SetBackgroundColor(RGB(255, 255, 0));
    ASSERT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/green.jpg", "/p/blue.jpg"}), 3);
    // Two columns and two rows: 5 + 40 + 4 + 40 + 5 = 94 wide and 5 + 30 + 4 + 30 + 5 = 74 high.
    // The second column starts at x = 49 and the second row at y = 39, which is where the sample
    // points below come from.
    ASSERT_EQ(canvas.GetPictureWidth(), 5 + 40 + 4 + 40 + 5);
    ASSERT_EQ(canvas.GetPictureHeight(), 5 + 30 + 4 + 30 + 5);
    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    const std::uint32_t yellow = 0xFFFFFF00u;
    const struct {
        const char* where;
        int x, y;
        std::uint32_t colour;
    } points[] = {
        {"margin", 2, 2, yellow},         {"first photo", 25, 20, kRed},  {"first photo's corner", 5, 5, kRed},
        {"gap", 46, 20, yellow},          {"second photo", 70, 20, kGreen}, {"third photo", 25, 55, kBlue},
        {"empty fourth cell", 70, 55, yellow}, {"bottom margin", 25, 72, yellow},
    };
    for (const auto& p : points)
        EXPECT_EQ(Pixel(out, p.x, p.y), p.colour) << p.where;

    // A border band covers the photo's edges in the background colour, and nothing of its middle.
    canvas.SetBorderWidth(3);
    ASSERT_TRUE(canvas.RenderToImage(out));
    // The first photo covers x 5 to 44 and y 5 to 34. A band of 3 lies inside those edges, so x =
    // 6 and y = 33 fall on it, and the picture's size does not grow.
    EXPECT_EQ(Pixel(out, 6, 20), yellow);
    EXPECT_EQ(Pixel(out, 25, 33), yellow);
    EXPECT_EQ(Pixel(out, 25, 20), kRed);

    // The clipboard gets the whole picture, or one photo's own picture.
    ASSERT_TRUE(canvas.CopyToClipboard(-1));
    EXPECT_EQ(GetClipboardImage().size(), QSize(out.GetWidth(), out.GetHeight()));
    ASSERT_TRUE(canvas.CopyToClipboard(1));
    // The photo's own 20 x 40 size goes to the clipboard, not the 40 x 30 cell it is stretched
    // into. Copying also leaves the item with a working image, though no command was applied to
    // it.
    EXPECT_EQ(GetClipboardImage().size(), QSize(20, 40));
    EXPECT_TRUE(canvas.HasWorkingImage(1));
    EXPECT_FALSE(canvas.CopyToClipboard(3));

    // Fit inside: the square blue photo sits centred in its 40 x 30 cell, the background beside it.
    canvas.SetBorderWidth(0);
    canvas.SetFitMode(combine::kFitInside);
    ASSERT_TRUE(canvas.RenderToImage(out));
    // The 40 x 40 photo shrinks to 30 x 30 in its 40 x 30 cell, which leaves 5 pixels on either
    // side: it covers x 10 to 39, so x = 7 shows the background.
    EXPECT_EQ(Pixel(out, 7, 55), yellow);
    EXPECT_EQ(Pixel(out, 25, 55), kBlue);
}

TEST_F(CombineCanvasTest, APhotoWithoutPictureFailsTheLayoutUntilItIsRemoved) {
    ASSERT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/broken.jpg"}), 2);
    // One item without a picture fails the layout as a whole: rendering, saving, copying and hit
    // testing are refused even though the red photo is fine.
    EXPECT_TRUE(canvas.IsLayoutFailed());
    EXPECT_FALSE(canvas.CanRender());
    CImageBuffer out;
    EXPECT_FALSE(canvas.RenderToImage(out));
    EXPECT_FALSE(canvas.SaveToFile(home.Path("out.jpg")));
    EXPECT_FALSE(canvas.CopyToClipboard(-1));
    EXPECT_EQ(canvas.HitTest(5, 5), -1);
    EXPECT_FALSE(std::filesystem::exists(home.Path("out.jpg")));
    canvas.RemoveItems({1});
    EXPECT_FALSE(canvas.IsLayoutFailed());
    EXPECT_TRUE(canvas.RenderToImage(out));
    // HitTest counts from the corner of the view and adds the scroll itself, so picture point 5 is
    // passed as 5 minus the scroll. For a centred picture the scroll is negative and the point
    // moves inwards.
    EXPECT_EQ(canvas.HitTest(5 - canvas.GetScrollX(), 5 - canvas.GetScrollY()), 0);
}

TEST_F(CombineCanvasTest, CaptionsShowNamesButNotGeneratedKeys) {
    canvas.SetSizeRule(combine::kFixedSize);
    canvas.SetFixedSize(80, 80);
    canvas.SetCaptionHeight(16);
    canvas.SetTextColor(RGB(255, 255, 255));
    CPoolPhoto* blank = pool->AddBlank(40, 20, RGB(0, 0, 255));
    ASSERT_NE(blank, nullptr);
    ASSERT_EQ(canvas.AddFiles({"/p/red.jpg", blank->GetKey()}), 2);
    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    // Counts light pixels in the 16 rows under the photo. The blue channel tells white text from
    // the black background, but the blue photo is just as bright there, so the count must start at
    // r.bottom, below the photo.
    auto lightInCaption = [&](int index) {
        const RECT r = canvas.GetItemRect(index);
        int light = 0;
        for (int y = r.bottom; y < r.bottom + 16; ++y)
            for (int x = r.left; x < r.right; ++x)
                light += (out.GetPixel(x, y) & 0xFF) > 128;
        return light;
    };
    EXPECT_GT(lightInCaption(0), 10) << "the name under the red photo";
    EXPECT_EQ(lightInCaption(1), 0) << "no caption for a generated entry";
    canvas.SetItemName(1, "Pasted");
    ASSERT_TRUE(canvas.RenderToImage(out));
    EXPECT_GT(lightInCaption(1), 10) << "a name the user gave shows";
}

TEST_F(CombineCanvasTest, CommandsWorkOnTheItemsOwnCopy) {
    canvas.SetMode(combine::kStrip);
    canvas.SetSizeRule(combine::kOwnSize);
    ASSERT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/red.jpg"}), 2);
    ASSERT_EQ(canvas.GetPictureWidth(), 80);
    // Points at the pool's own picture, which both items use. Its width must stay 40 through the
    // steps, or a command on item 1 would have changed item 0 as well.
    const CImageBuffer* shared = pool->FindByKey("/p/red.jpg")->GetImage();
    const struct {
        const char* command;
        bool working;
        int pictureWidth;
    } steps[] = {
        {"no such command", false, 80},
        {CCombineCanvas::kCommandTurnRight, true, 60},
        {CCombineCanvas::kCommandTone1, true, 60},
        {CCombineCanvas::kCommandRevert, false, 80},
        {CCombineCanvas::kCommandTurnLeft, true, 60},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        canvas.ApplyToItem(1, s.command);
        EXPECT_EQ(canvas.HasWorkingImage(1), s.working);
        EXPECT_EQ(canvas.GetPictureWidth(), s.pictureWidth);
        EXPECT_FALSE(canvas.HasWorkingImage(0));
        EXPECT_EQ(shared->GetWidth(), 40) << "the pooled picture never changes";
    }
    canvas.ApplyToItem(5, CCombineCanvas::kCommandTurnRight);  // out of range: nothing
    EXPECT_EQ(canvas.GetPictureWidth(), 60);
}

TEST_F(CombineCanvasTest, APaintShowsACommandAppliedInPlace) {
    // Painted small, the photo is drawn from a copy at its screen size; a tone command changes the working
    // image's pixels without changing the picture, and the next paint must show it.
    canvas.SetSizeRule(combine::kFixedSize);
    canvas.SetFixedSize(2000, 1500);
    // At zoom 10 the 2000 x 1500 photo is 200 x 150 on screen, centred in the 400 x 300 view.
    // Window point 200,150 is therefore its middle, picture pixel 1000,750, which the last check
    // compares with.
    canvas.SetZoom(10);
    ASSERT_EQ(canvas.AddFiles({"/p/large.jpg"}), 1);
    // The first tone makes the working image and gets it painted. The second then changes pixels
    // that a paint has already copied, so a screen copy kept without noticing the change would
    // show the old colour.
    canvas.ApplyToItem(0, CCombineCanvas::kCommandTone1);
    wintest::RunUntilIdle();
    const QPoint centre(200, 150);
    const QRgb before = wintest::Grab(&canvas).pixel(centre);
    canvas.ApplyToItem(0, CCombineCanvas::kCommandTone2);
    wintest::RunUntilIdle();
    const QRgb after = wintest::Grab(&canvas).pixel(centre);
    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    EXPECT_NE(before, after);
    EXPECT_EQ(after | 0xFF000000u, Pixel(out, 1000, 750)) << "the screen shows what the render gives";
}

TEST_F(CombineCanvasTest, StoredSettingsAreWrittenBack) {
    CAppSettings* s = CAppSettings::GetInstance(true);
    canvas.SetMode(combine::kGrid);
    canvas.SetFixedSize(300, 200);
    canvas.SetMargin(12);
    canvas.SetGap(-7);
    canvas.SetBorderWidth(3);
    canvas.SetCaptionHeight(18);
    canvas.SetBackgroundColor(RGB(1, 2, 3));
    canvas.SetTextColor(RGB(4, 5, 6));
    // Read after SetFixedSize, so it is 300; the setters for scale and columns must leave that
    // stored value alone.
    const int fixedWidthBefore = s->CombineValue1;
    canvas.SetScale(40);
    canvas.SetColumns(5);
    EXPECT_EQ(s->CombineLayout, combine::kGrid);
    EXPECT_EQ(s->CombineValue1, 300);
    EXPECT_EQ(s->CombineValue2, 200);
    EXPECT_EQ(s->CombineValue3, 12);
    EXPECT_EQ(s->CombineValue4, -7);
    EXPECT_EQ(s->CombineValue5, 3);
    EXPECT_EQ(s->CombineColor1, RGB(1, 2, 3));
    EXPECT_EQ(s->CombineValue6, 18);
    EXPECT_EQ(s->CombineColor2, RGB(4, 5, 6));
    EXPECT_EQ(s->CombineValue1, fixedWidthBefore) << "scale and columns are not stored";
    // A new canvas takes its start values from the settings just written, without a window. Its
    // scale is 100 and not 40, since the scale is not among them.
    CCombineCanvas fresh;
    EXPECT_EQ(fresh.GetMode(), combine::kGrid);
    EXPECT_EQ(fresh.GetGap(), -7);
    EXPECT_EQ(fresh.GetScale(), 100);
    // A stored layout outside the known modes must still give a valid mode when it is read; here 9
    // becomes kGrid.
    s->CombineLayout = 9;
    CCombineCanvas clamped;
    EXPECT_EQ(clamped.GetMode(), combine::kGrid);
}

TEST_F(CombineCanvasTest, ClicksPanningTheWheelAndTheMenuEvent) {
    canvas.SetSizeRule(combine::kFixedSize);
    canvas.SetFixedSize(800, 800);
    ASSERT_EQ(canvas.AddFiles({"/p/blue.jpg", "/p/red.jpg"}), 2);  // 800 x 1200 picture in a 400 x 300 view
    ASSERT_EQ(canvas.GetScrollX(), 0);
    wintest::Click(&canvas, POINT{100, 100});
    ASSERT_EQ(events.events, std::vector<std::string>{std::string(CCombineCanvas::kClickEvent) + " 0"});
    EXPECT_EQ(canvas.GetCursorId(), CCombineCanvas::kCursorPhoto);

    // Space held: the press pans instead, by the pointer's movement.
    events.events.clear();
    wintest::KeyDown(VK_SPACE, wintest::kNone, &canvas);
    // The picture follows the pointer, so the scroll moves the opposite way: 200 - 150 = 50 across
    // and 200 - 120 = 80 down. Space has to stay down for the whole drag, and no click event may
    // come out of it.
    wintest::Drag(&canvas, POINT{200, 200}, POINT{150, 120});
    wintest::KeyUp(VK_SPACE, wintest::kNone, &canvas);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(canvas.GetScrollX(), 50);
    EXPECT_EQ(canvas.GetScrollY(), 80);

    // One wheel notch at zoom 50 is 64 picture pixels; the start is 30 pixels before the picture.
    canvas.SetZoom(50);
    const int y = canvas.GetScrollY();
    wintest::Wheel(&canvas, POINT{50, 50}, -1);
    EXPECT_EQ(canvas.GetScrollY(), y + 64);
    canvas.ScrollVertical(SB_TOP, 0, 1);
    EXPECT_EQ(canvas.GetScrollY(), -30);

    // The photo under a window point at zoom 50: point * 2 in picture pixels, scrolled.
    canvas.ScrollVertical(SB_THUMBTRACK, 800, 1);
    QWidget* widget = canvas.GetWidget();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 100), widget->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(widget, &menu);
    wintest::RunUntilIdle();
    EXPECT_EQ(events.events, std::vector<std::string>{std::string(CCombineCanvas::kContextMenuEvent) + " 1"});
}

TEST_F(CombineCanvasTest, ASmallPictureIsCentredAndTheHintReturnsWhenEmpty) {
    // Kept for an exact comparison with the view after Clear at the end of the test.
    const QImage empty = wintest::Grab(&canvas);
    empty.save(QString::fromStdString(std::string(ORVENLY_BIN_DIR) + "/../tests/combine-canvas-empty.png"));
    canvas.SetSizeRule(combine::kOwnSize);
    ASSERT_EQ(canvas.AddFiles({"/p/blue.jpg"}), 1);
    // A negative scroll is the space in front of the picture: (400 - 40) / 2 = 180 across and (300
    // - 40) / 2 = 130 down. Window point 200,150 therefore lies in the middle of the photo.
    EXPECT_EQ(canvas.GetScrollX(), -(400 - 40) / 2);
    EXPECT_EQ(canvas.GetScrollY(), -(300 - 40) / 2);
    wintest::RunUntilIdle();
    const QImage shown = wintest::Grab(&canvas);
    EXPECT_EQ(shown.pixelColor(200, 150).rgb() | 0xFF000000u, kBlue);
    EXPECT_EQ(canvas.HitTest(MulDiv(200, 100, canvas.GetZoom()), 150), 0);
    canvas.Clear();
    wintest::RunUntilIdle();
    EXPECT_EQ(wintest::Grab(&canvas), empty) << "the hint over the texture again";
}

TEST_F(CombineCanvasTest, DroppedFilesGoToTheReceiver) {
    canvas.DragAcceptFiles(TRUE);
    DropFiles(&canvas, POINT{20, 20}, {"/tmp/a.jpg", "/tmp/b.png"});
    wintest::RunUntilIdle();
    EXPECT_EQ(drops.files, (std::vector<std::string>{"/tmp/a.jpg", "/tmp/b.png"}));
}

TEST_F(CombineCanvasTest, TheSavedPictureKeepsTheFirstPhotosMetadataButNotItsOrientation) {
    // A JPEG stored sideways (EXIF orientation 6) becomes upright in the pool; the saved collage must not
    // carry the tag, or viewers would turn it again.
    QImage sideways(40, 20, QImage::Format_RGB32);
    sideways.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sideways.save(&buffer, "JPEG", 90));
    // APP1 Exif with IFD0 holding one entry: Orientation (0x0112), SHORT, 1, value 6.
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,    'I', 'I',
                                  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00,
                                  0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Offset 2 is just behind the start-of-image marker, FF D8, which has to remain first in the
    // file.
    jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof(exif));
    const std::string source = home.Path("sideways.jpg");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // pool reads it.
    std::ofstream(source, std::ios::binary).write(jpeg.constData(), jpeg.size());

    CPhotoPool filePool;  // the image service's decoder
    // This canvas needs a pool that reads real files, unlike the fixture's. Its margin and gap of
    // 0 come from the settings that SetUp's calls wrote, which is why the picture is exactly 20 x
    // 40.
    CCombineCanvas fileCanvas;
    fileCanvas.SetPhotoPool(&filePool);
    fileCanvas.SetSizeRule(combine::kOwnSize);
    ASSERT_EQ(fileCanvas.AddFiles({source}), 1);
    ASSERT_EQ(fileCanvas.GetPictureWidth(), 20) << "upright";
    ASSERT_EQ(fileCanvas.GetPictureHeight(), 40);
    CImageMetadata before;
    ASSERT_TRUE(before.ReadFromFile(source));
    // Shows that the tag was in the source, so that the 1 read back at the end is a change made by
    // the save.
    ASSERT_EQ(before.GetOrientation(), 6);

    const std::string saved = home.Path("collage.jpg");
    ASSERT_TRUE(fileCanvas.SaveToFile(saved));
    CImageBuffer back;
    ASSERT_TRUE(back.LoadFromFile(saved));
    EXPECT_EQ(back.GetWidth(), 20);
    EXPECT_EQ(back.GetHeight(), 40);
    CImageMetadata after;
    ASSERT_TRUE(after.ReadFromFile(saved));
    EXPECT_EQ(after.GetOrientation(), 1);
}

TEST_F(CombineCanvasTest, ScreenshotOfAGrid) {
    owner.MoveWindow(40, 40, 640, 480);
    canvas.MoveWindow(0, 0, 640, 480);
    canvas.SetMode(combine::kGrid);
    canvas.SetSizeRule(combine::kFixedSize);
    canvas.SetFixedSize(160, 120);
    canvas.SetColumns(3);
    canvas.SetMargin(12);
    canvas.SetGap(8);
    canvas.SetCaptionHeight(18);
    canvas.SetBorderWidth(2);
    canvas.SetBackgroundColor(RGB(40, 40, 48));
    canvas.SetTextColor(RGB(220, 220, 220));
    ASSERT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/green.jpg", "/p/blue.jpg", "/p/grey.jpg", "/p/large.jpg"}), 5);
    wintest::RunUntilIdle();
    const QImage shot = wintest::Grab(&canvas);
    const std::string path = std::string(ORVENLY_BIN_DIR) + "/../tests/combine-canvas-grid.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(shot.save(QString::fromStdString(path)));
    // The picture (3 x 160 + 2 x 8 + 24 = 520 wide) is centred in the 640-pixel view.
    EXPECT_EQ(canvas.GetPictureWidth(), 520);
    EXPECT_EQ(canvas.GetScrollX(), -60);
    const int top = -canvas.GetScrollY();
    // The 40 x 20 photo fits its 160 x 120 cell as 160 x 80 and starts 20 rows down. Rows 20 and
    // 21 are the 2-pixel band, 19 is empty cell and 23 is photo again. Column 60 + 12 + 80 is the
    // middle of the cell, past the centring space and the margin.
    EXPECT_EQ(shot.pixelColor(60 + 12 + 80, top + 12 + 60).rgb() | 0xFF000000u, kRed);
    // The band of the fitted red photo lies on the photo's edge, not on the empty part of its cell.
    EXPECT_EQ(shot.pixelColor(60 + 12 + 80, top + 12 + 21).rgb() | 0xFF000000u, 0xFF282830u);
    EXPECT_EQ(shot.pixelColor(60 + 12 + 80, top + 12 + 19).rgb() | 0xFF000000u, 0xFF282830u) << "no halo";
    EXPECT_EQ(shot.pixelColor(60 + 12 + 80, top + 12 + 20).rgb() | 0xFF000000u, 0xFF282830u) << "crisp band";
    EXPECT_EQ(shot.pixelColor(60 + 12 + 80, top + 12 + 23).rgb() | 0xFF000000u, kRed);
}

TEST_F(CombineCanvasTest, FramesAreSetSavedRestoredAndDrawn) {
    canvas.SetMode(combine::kStrip);
    canvas.SetSizeRule(combine::kFixedSize);
    canvas.SetFixedSize(100, 100);
    ASSERT_EQ(canvas.AddFiles({"/p/blue.jpg", "/p/blue.jpg", "/p/blue.jpg"}), 3);
    CFrameCatalogItem none;
    // An entry of kind NoFrame is passed to SetFrames like any other and takes frames away instead
    // of setting one.
    none.kind = CFrameCatalogItem::NoFrame;
    // A plain red border: its picture is opaque red, its edges 10 pixels of the 100-pixel reference.
    CFrameCatalogItem red;
    red.kind = CFrameCatalogItem::Frame;
    red.style = CFrameCatalogItem::Border;
    red.framePicture.Create(100, 100);
    red.framePicture.Fill(kRed);
    red.insets = RECT{10, 10, 10, 10};
    red.reference = 100;

    canvas.SetFrames({0, 2}, &red);
    // Item 1 has no frame, so the search goes on to item 2. The same address comes back, so the
    // canvas keeps the entry by pointer, and the entry must live as long as it is drawn from.
    EXPECT_EQ(canvas.GetFirstFrame({1, 2}), &red);
    EXPECT_TRUE(canvas.HasNoFrames({1}));
    EXPECT_FALSE(canvas.HasNoFrames({1, 2}));
    // Remembers which items have which frame, including those without one: after the restore item
    // 1 is bare again, not left with something from in between.
    canvas.SaveFrames();
    canvas.SetFrames({0, 1, 2}, &none);  // the none entry clears
    EXPECT_TRUE(canvas.HasNoFrames({0, 1, 2}));
    EXPECT_EQ(canvas.GetFirstFrame({0, 1, 2}), nullptr);
    canvas.RestoreFrames();
    EXPECT_EQ(canvas.GetFirstFrame({0}), &red);
    EXPECT_EQ(canvas.GetFirstFrame({1}), nullptr);

    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    // Cells are 100 wide and equal the frame's reference, so the insets stay 10 pixels. x = 2 and
    // x = 202 lie in the frames of items 0 and 2, while x = 102 is the edge of the unframed item
    // 1.
    EXPECT_EQ(Pixel(out, 2, 50), kRed) << "framed photo's edge";
    EXPECT_EQ(Pixel(out, 50, 50), kBlue) << "framed photo's middle";
    EXPECT_EQ(Pixel(out, 102, 50), kBlue) << "unframed photo's edge";
    EXPECT_EQ(Pixel(out, 202, 50), kRed);
}

TEST_F(CombineCanvasTest, MovesReorderTheLayout) {
    canvas.SetSizeRule(combine::kOwnSize);
    ASSERT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/green.jpg", "/p/blue.jpg"}), 3);
    // Red, green, blue becomes blue, red, green; the photo heights of 40, 20 and 40 then give the
    // tops checked below.
    canvas.MoveItemsTo({2}, 0);
    EXPECT_EQ(canvas.GetItemKey(0), "/p/blue.jpg");
    EXPECT_EQ(canvas.GetItemRect(0).top, 0);
    EXPECT_EQ(canvas.GetItemRect(1).top, 40) << "red now below the 40-high blue photo";
    canvas.MoveItemsUp({0});  // first: nothing
    EXPECT_EQ(canvas.GetItemKey(0), "/p/blue.jpg");
    // Blue and red move down as a block past green, which gives green, blue, red. Swapping from
    // the front would carry blue along twice and end in red, green, blue, so the last selected
    // item has to move first.
    canvas.MoveItemsDown({0, 1});
    EXPECT_EQ(canvas.GetItemKey(0), "/p/green.jpg");
    EXPECT_EQ(canvas.GetItemKey(2), "/p/red.jpg");
    EXPECT_EQ(canvas.GetItemRect(2).top, 40 + 40);
}
