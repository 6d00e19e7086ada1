// The view's window on the offscreen platform, made by a dialog template as the pages make it: what it paints
// at fit and zoomed in, the wheel, the keys and the middle-button pan through the layer's real input, the
// zoom event and the page's answer, scroll bars, the pointer reports, dropped files and progress messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <exiv2/exiv2.hpp>
#include <QImage>

#include "../support/DropFiles.h"
#include "imageview/ImageView.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/Testing.h"
#include "services/EventListener.h"

namespace {

// The template, DoDataExchange and the GetDlgItem check share this id. The second view made in the
// first test uses 77, so both can live in one dialog.
constexpr int kViewId = 1500;

// One object takes all three listener roles, so a test can see which reports an action caused.
// Tests that check the counters compare them with a value read just before the action.
class Recorder : public IViewChangeListener, public IViewStatusListener, public IEventListener {
public:
    int changes = 0;
    int statuses = 0;
    // One entry per AddFiles call, so a drop delivered in several calls would show as several
    // entries.
    std::vector<std::vector<std::string>> dropped;
    std::vector<std::string> events;
    // Set: answers the zoom event as the page does.
    CImageView* answer = nullptr;

    void OnViewChanged() override { ++changes; }
    void AddFiles(CWnd*, const std::vector<std::string>& files) override { dropped.push_back(files); }
    void OnViewStatus() override { ++statuses; }
    // The event is stored before it is answered, name and argument joined by one blank, as in
    // "ViewZoom 67%|0.666667". The answer calls back into the view while the view is still inside
    // its own notification, so the zoom has to cope with that nesting.
    void OnEvent(CWnd*, const std::string& event, const std::string& argument) override {
        events.push_back(event + " " + argument);
        if (answer && event == ViewEvents::kZoom)
            answer->ApplyViewEvent(argument);
    }
};

// The using-declarations make inherited pointer state public, so the pointer test can read it
// straight from the view.
class TestView : public CImageView {
public:
    using CImageView::pointerOnPicture;
    using CImageView::pointerPicture;
};

// Creating the dialog makes a window of the view's registered class from the template, and the
// data exchange then ties that window to the member. This is how the view gets its handle; no test
// calls Create on it.
class ViewDlg : public CDialog {
public:
    ViewDlg() : CDialog(kTemplate) {}
    // Has to run as part of the dialog's creation: SetUp expects the view to have a window handle
    // as soon as Create returns.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kViewId, view); }
    TestView view;
    // The control's size here doesn't matter to the tests, because SetUp moves the view to 400 x
    // 300 before any of them runs.
    inline static const DialogTemplate kTemplate{
        .id = 0x7B21,
        .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
        .caption = "view",
        .cx = 300,
        .cy = 220,
        .controls = {{CImageView::kClassName, kViewId, "", 0, 0, 200, 150, WS_TABSTOP}},
    };
};

// A window that records the view's progress messages.
class ProgressLog : public CWnd {
public:
    // Pairs of wParam and lParam in order of arrival, so a test can compare the whole sequence at
    // once.
    std::vector<std::pair<int, int>> messages;
    // The message number comes from a call and is no compile-time constant, hence a comparison and
    // not a switch. Everything else must reach the base class, or the window would lose its
    // ordinary handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == GetViewProgressMessage()) {
            messages.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The colour is 0xAARRGGBB; callers pass FF as alpha for an opaque picture.
CImageBuffer Solid(int width, int height, std::uint32_t argb) {
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    return picture;
}

// Each pixel tells where it is: red = x, green = y (both modulo 256).
CImageBuffer Positions(int width, int height) {
    CImageBuffer picture(width, height);
    // Pixel (300, 5) becomes 0xFF2C0500, since 300 & 255 is 44, or 0x2C. A shift of one pixel
    // changes a channel by one, but places 256 apart look alike.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(x & 255) << 16 | std::uint32_t(y & 255) << 8);
    return picture;
}

// Compares channel by channel and ignores alpha. It is meant for pictures painted at a reduced
// scale, where resampling may move a value slightly; background and unscaled pixels are compared
// exactly.
bool Near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The plain background the view paints where neither picture nor tile covers it. The hint test
// uses a picture of the same colour, 0x80 in each channel.
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

// Each test gets a fresh dialog holding a 400 x 300 view with no picture. Those two numbers are
// the base of the coordinates worked out in the tests.
class ViewWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(ViewDlg::kTemplate.id, nullptr));
        ASSERT_TRUE(view.m_hWnd);
        view.MoveWindow(0, 0, 400, 300);
        // No event listener is set here, so zooming is done by the view itself unless a test sets
        // one.
        view.SetChangeListener(&log);
        view.SetStatusListener(&log);
        // Handles what creation and the move left in the queue, so that a test starts from a
        // settled window.
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // A test that stops halfway through a drag could leave the mouse captured, and the next
        // test would inherit it.
        if (GetCapture())
            ReleaseCapture();
        // The window goes while the log still exists, so a late notification finds a live
        // listener.
        dialog.DestroyWindow();
        wintest::RunUntilIdle();
    }
    // The empty path together with a picture pointer opens pixels from memory. A failed ASSERT
    // here leaves only this helper, not the calling test.
    void Show(CImageBuffer picture) {
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
        view.UpdateWindow();
    }
    // Paints whatever is pending first, then reads the backing image in client coordinates.
    // Without the update the pixel could date from before the last change.
    QColor At(int x, int y) {
        view.UpdateWindow();
        return view.BackingImage().pixelColor(x, y);
    }
    // The transform's origin is where the picture's top left corner lies in the window, so
    // scrolling 50 pixels right puts it at -50 and this returns 50. For a centred picture the
    // result is negative and is no scroll position.
    int ScrollX() const { return static_cast<int>(std::lround(-view.Transform().originX)); }
    int ScrollY() const { return static_cast<int>(std::lround(-view.Transform().originY)); }
    // Less than 400 once a vertical scroll bar shows, so scroll limits are worked out from this
    // and not from the window's width.
    int ClientWidth() const {
        RECT r;
        view.GetClientRect(&r);
        return r.right;
    }
    int ClientHeight() const {
        RECT r;
        view.GetClientRect(&r);
        return r.bottom;
    }

    // Must stay above the reference below, which is bound to its member; members are initialised
    // in the order of declaration.
    ViewDlg dialog;
    TestView& view = dialog.view;
    Recorder log;
};

TEST_F(ViewWindowTest, TheTemplateMakesTheViewAndItWantsArrowsAndCharacters) {
    const WindowClassInfo* info = FindWindowClass(CImageView::kClassName);
    ASSERT_NE(info, nullptr);
    // Windows sends double-click messages only to windows whose class has this style.
    EXPECT_TRUE(info->style & CS_DBLCLKS);
    EXPECT_EQ(dialog.GetDlgItem(kViewId), &view);
    // A dialog asks this before it uses a key for its own navigation. Without the arrows flag it
    // would move the focus instead of letting the view scroll.
    const LRESULT code = view.SendMessage(WM_GETDLGCODE);
    EXPECT_TRUE(code & DLGC_WANTARROWS);
    EXPECT_TRUE(code & DLGC_WANTCHARS);
    CImageView second;
    EXPECT_TRUE(second.Create(&dialog, CRect(0, 0, 50, 50), 77));
    EXPECT_EQ(dialog.GetDlgItem(77), &second);
}

TEST_F(ViewWindowTest, APictureFitsCentredOverTheBackground) {
    Show(Solid(800, 400, 0xFFFF0000));  // 400 x 200 at fit, rows 50 to 249
    // 400 / 800 is 0.5 and 300 / 400 is 0.75; the smaller ratio wins, so the width fills the
    // window and the height leaves 50 rows free above and below.
    EXPECT_FLOAT_EQ(view.zoomFactor, 0.5f);
    EXPECT_TRUE(view.IsZoomPreset1());
    EXPECT_FALSE(view.IsZoomPreset2());
    EXPECT_FALSE(view.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_TRUE(Near(At(200, 150), kRed));
    // The samples keep two or three rows away from the edges at 50 and 250, so blending at the
    // border can't disturb them.
    EXPECT_TRUE(Near(At(200, 52), kRed));
    EXPECT_TRUE(Near(At(200, 247), kRed));
    EXPECT_EQ(At(200, 47), kGrey);
    EXPECT_EQ(At(200, 253), kGrey);

    // A single-coloured tile gives the same result wherever the tiling starts.
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(QColor(0, 0, 200));
    view.SetBackgroundTiles({tile});
    view.SetBackground(0);
    EXPECT_EQ(At(200, 20), QColor(0, 0, 200));
    // Only tile 0 exists. The index is kept as given and just the painting falls back to grey.
    view.SetBackground(3);
    EXPECT_EQ(view.GetBackground(), 3);
    EXPECT_EQ(At(200, 20), kGrey) << "an index without a tile is the plain background";

    Show(Solid(100, 50, 0xFF00C000));  // never enlarged: 100 x 50 in the middle
    EXPECT_FLOAT_EQ(view.zoomFactor, 1.0f);
    // For a picture smaller than the window, fit and actual pixels are the same factor, so both
    // presets report true.
    EXPECT_TRUE(view.IsZoomPreset1());
    EXPECT_TRUE(view.IsZoomPreset2());
    EXPECT_EQ(At(200, 150), QColor(0, 0xC0, 0));
    // (400 - 100) / 2 is 150, so column 149 is the last of the background and 150 the first of the
    // picture.
    EXPECT_EQ(At(149, 150), kGrey);
    EXPECT_EQ(At(150, 150), QColor(0, 0xC0, 0));
}

TEST_F(ViewWindowTest, TheHintShowsOnlyWithoutAPicture) {
    view.SetHintText("Open a photo to edit it");
    // Counts the pixels that differ from the background in a 200 x 40 block around the window's
    // centre, where the hint is expected.
    auto hintPixels = [&] {
        int count = 0;
        for (int y = 130; y < 170; ++y)
            for (int x = 100; x < 300; ++x)
                count += At(x, y) != kGrey;
        return count;
    };
    // A loose limit, as the number of pixels a text covers depends on the font.
    EXPECT_GT(hintPixels(), 20);
    // Fills the whole window at fit with exactly the background's colour, so any differing pixel
    // could only come from the hint.
    Show(Solid(800, 600, 0xFF808080));
    EXPECT_EQ(hintPixels(), 0);
}

TEST_F(ViewWindowTest, TheWheelZoomsAFittingPictureThroughThePagesAnswer) {
    view.SetEventListener(&log);
    log.answer = &view;
    Show(Solid(800, 400, 0xFFFF0000));
    // At half size with 50 rows free above, window point (100, 150) is picture point (200, 200).
    // It has to be read before the wheel turns.
    const QPointF under = view.Transform().ToPicture(QPointF(100, 150));
    const int changes = log.changes;
    wintest::Wheel(&view, POINT{100, 150}, 1);
    // The next step above the fit's 0.5 is 2/3. The argument carries a rounded percentage for
    // display and the factor itself after the bar.
    EXPECT_EQ(log.events, std::vector<std::string>{"ViewZoom 67%|0.666667"});
    // The tolerance is wider than in the direct case below, because the factor went through a text
    // with six decimals.
    EXPECT_NEAR(view.zoomFactor, 2.0 / 3, 1e-4);
    EXPECT_FALSE(view.IsZoomPreset1());
    const QPointF now = view.Transform().ToWindow(under);
    EXPECT_NEAR(now.x(), 100, 1.5) << "the point under the pointer stays";
    // At 2/3 the picture is 533 x 267. It is wider than the window, so the point can be held
    // horizontally, but vertically it still fits and centring wins over the anchor.
    EXPECT_NEAR(view.Transform().originY, (ClientHeight() - 267) / 2, 1.0) << "still shorter: centred";
    EXPECT_GT(log.changes, changes);

    view.SetEventListener(nullptr);
    // Back to 0.5 first, so that one notch down leads to 1/3.
    view.SetZoomPreset1();
    wintest::Wheel(&view, POINT{100, 150}, -1);
    EXPECT_NEAR(view.zoomFactor, 1.0 / 3, 1e-6) << "without a listener the view zooms itself";
    view.SetZoom(100.0f);
    EXPECT_FLOAT_EQ(view.zoomFactor, 16.0f) << "clamped to the largest step";
    EXPECT_FALSE(view.CanZoomIn());
    EXPECT_TRUE(view.CanZoomOut());
}

TEST_F(ViewWindowTest, StandInsShowAtOnceAndTheSharpCopyFollows) {
    // Runs the message loop until the sharp copy is in place, giving up after three seconds. The
    // checks made before calling it see what the view paints without that copy.
    auto settle = [&] { return wintest::RunUntil([&] { return !view.IsScreenCopyPending(); }, 3000); };
    Show(Solid(800, 400, 0xFFFF0000));
    EXPECT_TRUE(Near(At(200, 150), kRed)) << "a new picture shows from its own pixels at once";
    EXPECT_TRUE(view.IsScreenCopyPending());
    EXPECT_TRUE(settle());
    EXPECT_TRUE(Near(At(200, 150), kRed));
    EXPECT_TRUE(Near(At(200, 52), kRed));
    EXPECT_EQ(At(200, 47), kGrey);

    view.ZoomIn();
    EXPECT_TRUE(Near(At(200, 150), kRed)) << "the fit's copy stands in";
    EXPECT_TRUE(view.IsScreenCopyPending());
    EXPECT_TRUE(settle());
    EXPECT_TRUE(Near(At(200, 150), kRed));

    // Red to blue at the same size: a copy looked up by size or zoom alone would show the wrong
    // picture here.
    ASSERT_TRUE(view.CommitImage(Solid(800, 400, 0xFF0000FF)));
    EXPECT_TRUE(Near(At(200, 150), QColor(0, 0, 255))) << "a new picture never shows the old one's copy";
    EXPECT_TRUE(settle());
    view.Undo(0);
    EXPECT_TRUE(Near(At(200, 150), kRed));
    // Checked without settling, so the copy must have been kept across the commit and not made
    // again.
    EXPECT_FALSE(view.IsScreenCopyPending()) << "the picture shown a moment ago kept its copy";
}

TEST_F(ViewWindowTest, ScreenCopiesFollowWritesInPlaceAndUndo) {
    const QColor green(0, 255, 0);
    Show(Solid(800, 400, 0xFFFF0000));
    EXPECT_TRUE(Near(At(200, 150), kRed));
    // Writes into the view's own pixels without a commit. The size stays the same and no undo step
    // is made, so a copy taken earlier must not be reused just because nothing else changed.
    view.PictureForPreview().Fill(0xFF00FF00);  // as a tool's stroke does
    view.RepaintPicture();
    EXPECT_TRUE(Near(At(200, 150), green)) << "the written picture shows, not its old copy";
    CImageBuffer stroke = view.GetImage();
    view.CommitPicture(std::move(stroke));
    EXPECT_TRUE(Near(At(200, 150), green));
    // The red must return although the stroke was painted over the picture on show, so the earlier
    // pixels have to survive the write in place.
    view.Undo(0);
    EXPECT_TRUE(Near(At(200, 150), kRed));
    view.Redo();
    EXPECT_TRUE(Near(At(200, 150), green));
    view.SetImage(Solid(800, 400, 0xFF0000FF));
    EXPECT_TRUE(Near(At(200, 150), QColor(0, 0, 255))) << "a preview";
    // The preview adds no undo step: from blue, one Undo drops the preview and steps back past the
    // committed green to red.
    view.Undo(0);
    EXPECT_TRUE(Near(At(200, 150), kRed));
}

// A JPEG larger than the window shows a reduced decode first; every picture operation waits for the full one.
TEST_F(ViewWindowTest, ALargeJpegShowsAReducedPictureFirstAndOperationsGetTheFullOne) {
    const std::string path = std::string(::testing::TempDir()) + "/orvenly-view-large.jpg";
    // Four times the window in each direction, so fit is 0.25. Window columns 100 and 300 then
    // show picture columns 400 and 1200, one in each coloured half.
    CImageBuffer photo(1600, 1200);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            photo.SetPixel(x, y, x < 800 ? 0xFFE00000 : 0xFF0000E0);
    ASSERT_TRUE(photo.SaveToFile(path, 0, 95));
    // The first case never waits, so the operations below have to obtain the full picture
    // themselves. The second lets the message loop install it first; the results must be equal.
    const struct { bool waitForTheWorker; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitForTheWorker ? "the worker's message installs it" : "an operation takes it over");
        ASSERT_TRUE(view.OpenDocument(path, 0, 0, nullptr, 0, 0, 0));
        EXPECT_TRUE(view.IsScreenCopyPending()) << "the full picture is still to come";
        EXPECT_FLOAT_EQ(view.zoomFactor, 0.25f) << "the zoom is the full picture's";
        // JPEG doesn't keep colours exactly, so the test asks for clearly more than 180 where
        // 0xE0, or 224, was written.
        EXPECT_GT(At(100, 150).red(), 180) << "the reduced picture shows at once";
        EXPECT_GT(At(300, 150).blue(), 180);
        if (c.waitForTheWorker) {
            ASSERT_TRUE(wintest::RunUntil([&] { return !view.IsScreenCopyPending(); }, 5000));
            EXPECT_GT(At(300, 150).blue(), 180);
        }
        // The size and the pixels must be those of the file, even while the window still paints
        // the reduced picture.
        CSize size;
        ASSERT_TRUE(view.GetImageSize(size));
        EXPECT_EQ(size.cx, 1600);
        EXPECT_EQ(size.cy, 1200);
        EXPECT_EQ(view.GetImage().GetWidth(), 1600);
        view.FlipA();
        // The mirror puts the blue right half on the left, so blue at (10, 10) of the full picture
        // shows that it was turned.
        COLORREF left = 0;
        ASSERT_TRUE(view.GetColorAt(10, 10, left));
        EXPECT_GT(GetBValue(left), 180) << "the flip turned the full picture";
        EXPECT_GT(At(100, 150).blue(), 180);
        // Undoing the only change must make the document unmodified again; the next case then
        // opens the same file.
        view.Undo(0);
        EXPECT_FALSE(view.IsModified());
    }
    std::remove(path.c_str());
}

// The reduced picture and the full one stand the same way up when the file is turned by its EXIF orientation.
TEST_F(ViewWindowTest, ALargeTurnedJpegIsUprightBeforeAndAfterItsFullDecode) {
    const std::string path = std::string(::testing::TempDir()) + "/orvenly-view-turned.jpg";
    CImageBuffer photo(1600, 1200);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            photo.SetPixel(x, y, x < 800 ? 0xFFE00000 : 0xFF0000E0);
    ASSERT_TRUE(photo.SaveToFile(path, 0, 95));
    {
        // The inner block ends the Exiv2 object before the view opens the file. Only metadata is
        // written, so the stored pixels still lie 1600 x 1200.
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        image->exifData()["Exif.Image.Orientation"] = std::uint16_t(6);  // shown after a clockwise turn
        image->writeMetadata();
    }
    ASSERT_TRUE(view.OpenDocument(path, 0, 0, nullptr, 0, 0, 0));
    // Sizes and coordinates are those of the turned picture: a clockwise quarter turn makes 1600 x
    // 1200 into 1200 x 1600 and brings the left edge to the top. Column 600 is the middle, rows 10
    // and 1590 are near the ends.
    const auto upright = [&](const char* when) {
        SCOPED_TRACE(when);
        CSize size;
        ASSERT_TRUE(view.GetImageSize(size));
        EXPECT_EQ(size.cx, 1200);
        EXPECT_EQ(size.cy, 1600);
        COLORREF top = 0, bottom = 0;
        ASSERT_TRUE(view.GetColorAt(600, 10, top));
        ASSERT_TRUE(view.GetColorAt(600, 1590, bottom));
        EXPECT_GT(GetRValue(top), 180) << "the red left half is on top";
        EXPECT_GT(GetBValue(bottom), 180);
    };
    EXPECT_TRUE(view.IsScreenCopyPending());
    ASSERT_TRUE(wintest::RunUntil([&] { return !view.IsScreenCopyPending(); }, 5000));
    upright("after the full decode");
    std::remove(path.c_str());
}

TEST_F(ViewWindowTest, ThePlainWheelScrollsALargerPictureAndCtrlAlwaysZooms) {
    Show(Solid(1000, 800, 0xFFFF0000));
    view.SetZoomPreset2();
    EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
    EXPECT_LT(ClientWidth(), 400) << "the bars take room from the client";
    const int x = ScrollX();
    const int y = ScrollY();
    // The bar's position and the transform have to agree after every scroll, or dragging the bar
    // would make the picture jump.
    EXPECT_EQ(view.GetScrollPos(SB_VERT), y);
    // The same plain notch zooms while the picture fits; here there is something to scroll, so the
    // factor must stay at 1.
    wintest::Wheel(&view, POINT{100, 100}, -1);
    EXPECT_GT(ScrollY(), y) << "towards the user shows what lies below";
    EXPECT_EQ(ScrollX(), x);
    EXPECT_FLOAT_EQ(view.zoomFactor, 1.0f);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), ScrollY());
    // Shift turns the wheel's movement sideways.
    wintest::Wheel(&view, POINT{100, 100}, -1, wintest::kShift);
    EXPECT_GT(ScrollX(), x);
    // From 1.0 the next step is 1.5, although the picture could still be scrolled.
    wintest::Wheel(&view, POINT{100, 100}, 1, wintest::kCtrl);
    EXPECT_FLOAT_EQ(view.zoomFactor, 1.5f);
}

TEST_F(ViewWindowTest, KeysScrollAndZoomWhenTheViewHasTheFocus) {
    Show(Solid(1000, 800, 0xFFFF0000));
    // The key "1" chooses actual pixels, which is preset 2; "0" further down chooses the fit,
    // which is preset 1.
    wintest::TypeText(&view, "1");
    EXPECT_TRUE(view.IsZoomPreset2());
    // Moves to the top left corner in both directions, so the arrow keys start from zero.
    wintest::PressKey(VK_HOME, wintest::kNone, &view);
    EXPECT_EQ(ScrollX(), 0);
    EXPECT_EQ(ScrollY(), 0);
    wintest::PressKey(VK_RIGHT, wintest::kNone, &view);
    wintest::PressKey(VK_DOWN, wintest::kNone, &view);
    EXPECT_GT(ScrollX(), 0);
    EXPECT_GT(ScrollY(), 0);
    EXPECT_EQ(CWnd::GetFocus(), &view) << "the dialog did not take the arrows";
    wintest::PressKey(VK_END, wintest::kNone, &view);
    // The furthest position is the picture's size less the client's, with the room taken by the
    // bars already left out.
    EXPECT_EQ(ScrollX(), 1000 - ClientWidth());
    EXPECT_EQ(ScrollY(), 800 - ClientHeight());
    wintest::TypeText(&view, "+");
    EXPECT_FLOAT_EQ(view.zoomFactor, 1.5f);
    wintest::TypeText(&view, "-");
    EXPECT_FLOAT_EQ(view.zoomFactor, 1.0f);
    wintest::TypeText(&view, "0");
    EXPECT_TRUE(view.IsZoomPreset1());
    // 300 / 800 is 0.375 and 400 / 1000 is 0.4; the height decides. The exact value also shows
    // that the fit uses the full window, without room for bars.
    EXPECT_NEAR(view.zoomFactor, 0.375, 1e-6);
}

TEST_F(ViewWindowTest, TheMiddleButtonPansAndLetsTheMouseGo) {
    Show(Solid(1000, 800, 0xFFFF0000));
    view.SetZoomPreset2();
    wintest::PressKey(VK_HOME, wintest::kNone, &view);
    // The pointer goes 50 left and 40 up, and the picture goes with it, so both scroll positions
    // grow by as much from zero.
    wintest::Drag(&view, POINT{200, 150}, POINT{150, 110}, 4, wintest::Button::Middle);
    EXPECT_EQ(ScrollX(), 50);
    EXPECT_EQ(ScrollY(), 40);
    // A capture left behind would keep sending mouse input to the view after the button is up.
    EXPECT_EQ(GetCapture(), nullptr);
    // From (50, 40) this drag of 280 and 230 would end at -230 and -190, so the position is held
    // at zero.
    wintest::Drag(&view, POINT{20, 20}, POINT{300, 250}, 4, wintest::Button::Middle);
    EXPECT_EQ(ScrollX(), 0) << "never past the picture's edge";
    EXPECT_EQ(ScrollY(), 0);
    view.ScrollByScreen(-30, -20);
    EXPECT_EQ(ScrollX(), 30) << "the hand moves the picture with the pointer";
    EXPECT_EQ(ScrollY(), 20);
}

TEST_F(ViewWindowTest, ThePointerPositionIsReportedWhenItChanges) {
    Show(Solid(800, 400, 0xFFFF0000));
    const int before = log.statuses;
    wintest::MouseMove(&view, POINT{100, 150});
    EXPECT_TRUE(view.pointerOnPicture);
    // (100 + 0.5) / 0.5 is 201 across. Down, the 50 free rows come off first: (150.5 - 50) / 0.5
    // is also 201.
    EXPECT_EQ(view.pointerPicture.x, 201);  // the window pixel's centre, at half size
    EXPECT_EQ(view.pointerPicture.y, 201);
    EXPECT_EQ(log.statuses, before + 1);
    wintest::MouseMove(&view, POINT{100, 150});
    EXPECT_EQ(log.statuses, before + 1) << "no report without a change";
    // Row 20 lies in the free strip above row 50, and leaving the picture counts as a change of
    // its own.
    wintest::MouseMove(&view, POINT{100, 20});
    EXPECT_FALSE(view.pointerOnPicture) << "above the picture";
    EXPECT_EQ(log.statuses, before + 2);
}

TEST_F(ViewWindowTest, DroppedFilesGoToTheChangeListener) {
    // The blank in the second name checks that a path is passed on whole.
    DropFiles(&view, POINT{50, 50}, {"/tmp/a.jpg", "/tmp/b c.png"});
    wintest::RunUntilIdle();
    // Must be an ASSERT, since the next line reads the first entry.
    ASSERT_EQ(log.dropped.size(), 1u);
    EXPECT_EQ(log.dropped[0], (std::vector<std::string>{"/tmp/a.jpg", "/tmp/b c.png"}));
}

TEST_F(ViewWindowTest, LongOperationsReportProgressToTheTarget) {
    ProgressLog progress;
    // Never shown; it exists only to receive messages.
    ASSERT_TRUE(progress.CreateEx(0, nullptr, "progress", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    view.SetProgressTarget(&progress);
    const std::string path = std::string(::testing::TempDir()) + "/orvenly-view-progress.png";
    ASSERT_TRUE(Solid(30, 20, 0xFF0000FF).SaveToFile(path));
    ASSERT_TRUE(view.OpenDocument(path, 0, 0, nullptr, 0, 0, 0));
    // The pair (-1, 0) marks the start of an operation and (-1, 1) its end. Opening reports no
    // steps between them.
    EXPECT_EQ(progress.messages, (std::vector<std::pair<int, int>>{{-1, 0}, {-1, 1}}));
    progress.messages.clear();
    view.TurnA();
    // Between start and end, the first number stays at the total of 2 while the second counts the
    // steps.
    EXPECT_EQ(progress.messages, (std::vector<std::pair<int, int>>{{-1, 0}, {2, 1}, {2, 2}, {-1, 1}}));
    // The target must be cleared before its window is destroyed, because the view outlives this
    // local object.
    view.SetProgressTarget(nullptr);
    progress.DestroyWindow();
    std::remove(path.c_str());
}

TEST_F(ViewWindowTest, ZoomedInPixelsStayCrispAndActualPixelsLandWhereTheyBelong) {
    CImageBuffer checker(2, 2);
    checker.SetPixel(0, 0, 0xFF000000);
    checker.SetPixel(1, 0, 0xFFFFFFFF);
    checker.SetPixel(0, 1, 0xFFFFFFFF);
    checker.SetPixel(1, 1, 0xFF000000);
    Show(std::move(checker));
    view.SetZoom(16.0f);  // 32 x 32 at (184, 134)
    // Each picture pixel covers 16 window pixels, so columns 184 to 199 belong to the first and
    // 200 starts the second. Exact colours right at that border show that enlarging doesn't blend.
    EXPECT_EQ(At(184 + 15, 134 + 5), QColor(0, 0, 0));
    EXPECT_EQ(At(184 + 16, 134 + 5), QColor(255, 255, 255));
    EXPECT_EQ(At(184 + 15, 134 + 16), QColor(255, 255, 255));
    EXPECT_EQ(At(183, 134 + 5), kGrey);

    const CImageBuffer positions = Positions(1000, 800);
    // Passes a copy, so the original stays here to compare against.
    Show(positions);
    view.SetZoomPreset2();
    wintest::PressKey(VK_HOME, wintest::kNone, &view);
    wintest::PressKey(VK_RIGHT, wintest::kNone, &view);
    wintest::PressKey(VK_DOWN, wintest::kNone, &view);
    for (const POINT p : {POINT{10, 20}, POINT{200, 100}, POINT{300, 250}}) {
        // The arrow keys' step isn't fixed by this test; the expected pixel is looked up from
        // wherever the view has scrolled to.
        const std::uint32_t expected = positions.GetPixel(p.x + ScrollX(), p.y + ScrollY());
        EXPECT_EQ(At(p.x, p.y), QColor::fromRgb(expected & 0xFFFFFF)) << p.x << "," << p.y;
    }
}

}  // namespace
