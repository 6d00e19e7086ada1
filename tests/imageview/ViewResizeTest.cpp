// Resizing the view's picture: the size arithmetic of the three one-side resizes, the bounds, and a real view
// resized (its pixels, one undo step, its objects scaled, the progress it reports) or refused unchanged.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "imageview/ImageView.h"
#include "imaging/ImageLimits.h"
#include "platform/window/Testing.h"

namespace {

// Tests resizing in two layers: tables of numbers go straight into the static size functions, and
// a real CImageView is opened, resized and then read back through its getters. The fixture holds
// one view and a counter of change notices; Open loads a two-colour picture and zeroes the
// counter, so what a test counts comes from its own later calls. Refused sizes must leave the
// size, the undo state and the counter as they were. The last test receives progress in a window
// of its own, attached to the view only while that window exists.
class ChangeCount : public IViewChangeListener {
public:
    int changes = 0;
    void OnViewChanged() override { ++changes; }
    void AddFiles(CWnd*, const std::vector<std::string>&) override {}
};

class ProgressLog : public CWnd {
public:
    // The wParam and lParam of each progress message in order of arrival, so one comparison checks
    // both the values and the sequence.
    std::vector<std::pair<int, int>> messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == GetViewProgressMessage()) {
            messages.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Red on the left half, blue on the right.
CImageBuffer Halves(int width, int height) {
    CImageBuffer picture(width, height);
    // The split uses whole-number division, so an odd width gives blue the extra column: width 5
    // has red at 0 and 1, blue from 2 to 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, x < width / 2 ? 0xFFFF0000 : 0xFF0000FF);
    return picture;
}

class ViewResizeTest : public ::testing::Test {
protected:
    // Runs once before the first fixture is built, so the application already exists when the view
    // member is constructed.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override { view.SetChangeListener(&log); }
    void Open(int width, int height) {
        CImageBuffer picture = Halves(width, height);
        // A fatal failure here leaves only Open; the calling test still runs on.
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
        log.changes = 0;
    }
    CSize Size() const {
        CSize size;
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(view.GetImageSize(size));
        return size;
    }
    CImageView view;
    ChangeCount log;
};

TEST(ViewResizeSizeTest, OneSideGivesTheOtherInProportion) {
    // Mode 0 sets the width, 1 the height, 2 the longer side. The other side is scaled by the same
    // factor and rounded to the nearest: 300 x 200 to width 100 gives 66.67, so 67. For 1000 x 1
    // to width 10 the height would round to 0 and is raised to 1.
    const struct Case {
        int width, height, mode, value;
        int w, h;
    } cases[] = {
        {4000, 3000, 0, 1000, 1000, 750},
        {4000, 3000, 1, 1001, 1335, 1001},  // 1334.67 rounds up
        {4000, 3000, 2, 2000, 2000, 1500},  // landscape: the longer side is the width
        {3000, 4000, 2, 2000, 1500, 2000},  // portrait: the height
        {3000, 3000, 2, 10, 10, 10},
        {300, 200, 0, 100, 100, 67},
        {300, 200, 1, 50, 75, 50},
        {1000, 1, 0, 10, 10, 1},  // never below 1
        {1, 1000, 1, 10, 1, 10},
        {640, 480, 0, 0, 1, 1},  // a value below 1 counts as 1
        {0, 0, 2, 50, 50, 50},   // an empty size counts as 1 x 1
        {100, 100, 0, 32767, 32767, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                     std::to_string(c.mode) + " to " + std::to_string(c.value));
        const CSize size = CImageView::ProportionalSize(c.width, c.height, c.mode, c.value);
        EXPECT_EQ(size.cx, c.w);
        EXPECT_EQ(size.cy, c.h);
    }
}

TEST(ViewResizeSizeTest, SidesAndPicturesBeyondTheBoundsAreRefused) {
    const ImageSizeLimit limit = GetImageSizeLimit();
    // Each side may run from 1 to 32767. 30000 x 30000 passes that test on both sides, so only its
    // total of 900,000,000 pixels can refuse it.
    const struct Case {
        std::int64_t width, height;
        bool allowed;
    } cases[] = {
        {1, 1, true},
        {32767, 100, true},
        {100, 32767, true},
        {32768, 100, false},
        {100, 32768, false},
        {0, 100, false},
        {100, -1, false},
        {30000, 30000, 30000LL * 30000 <= limit.maxPixels},
        {4000LL * 300, 3000LL * 300, false},
    };
    // That row takes its expected value from the limit itself; this makes sure the value is false,
    // so the row really exercises the pixel bound.
    ASSERT_LT(limit.maxPixels, 30000LL * 30000) << "the picture-size limit is the tighter bound here";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(CImageView::IsResizeAllowed(c.width, c.height), c.allowed);
    }
}

TEST_F(ViewResizeTest, AResizeIsOneUndoStepWithItsPixelsAndObjectsScaled) {
    Open(40, 20);
    CImageBuffer sticker(8, 4);
    sticker.Fill(0xFF00FF00);
    ASSERT_TRUE(view.AddPictureObject(sticker, 0));
    const QRectF before = view.ObjectLayer().At(0).rect;
    // The 8 x 4 sticker is centred on 40 x 20: (40 - 8) / 2 = 16 and (20 - 4) / 2 = 8.
    ASSERT_EQ(before, QRectF(16, 8, 8, 4));
    log.changes = 0;

    // The factors differ by axis, 80 / 40 = 2 across and 10 / 20 = 0.5 down, so swapped axes would
    // show: (16, 8, 8, 4) becomes (32, 4, 16, 2).
    ASSERT_TRUE(view.ResizeTo(80, 10, false));
    EXPECT_EQ(Size(), CSize(80, 10));
    EXPECT_EQ(log.changes, 1);
    const CImageBuffer& picture = view.GetImage();
    // Both samples lie near the outer sides, far from the colour border at x = 40, where the
    // filter may mix red and blue.
    EXPECT_EQ(picture.GetPixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(picture.GetPixel(77, 5), 0xFF0000FFu);
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(32, 4, 16, 2));

    // One undo brings back the picture and the object together; the object's own step stays.
    view.Undo(0);
    EXPECT_EQ(Size(), CSize(40, 20));
    EXPECT_EQ(view.GetImage().GetPixel(30, 10), 0xFF0000FFu);
    EXPECT_EQ(view.ObjectLayer().At(0).rect, before);
    EXPECT_TRUE(view.CanUndo());
    view.Redo();
    EXPECT_EQ(Size(), CSize(80, 10));
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(32, 4, 16, 2));
}

TEST_F(ViewResizeTest, OneSideResizesKeepTheProportionOfTheShownPicture) {
    const struct Case {
        const char* name;
        bool (CImageView::*resize)(int, bool);
        int value;
        CSize size;
    } cases[] = {
        {"longer side", &CImageView::ResizeLongSide, 150, {150, 100}},
        {"width", &CImageView::ResizeWidth, 100, {100, 67}},
        {"height", &CImageView::ResizeHeight, 50, {75, 50}},
        {"height upwards", &CImageView::ResizeHeight, 400, {600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(300, 200);
        ASSERT_TRUE((view.*c.resize)(c.value, true));
        EXPECT_EQ(Size(), c.size);
        EXPECT_TRUE(view.CanUndo());
    }
    // After a quarter turn the longer side is the height.
    Open(300, 200);
    view.TurnA();
    // The turned picture is 200 x 300, so 150 goes to the height and the width becomes 200 * 150 /
    // 300 = 100.
    ASSERT_TRUE(view.ResizeLongSide(150, false));
    EXPECT_EQ(Size(), CSize(100, 150));
}

TEST_F(ViewResizeTest, AResizeThatCannotBeMadeLeavesEverythingAsItWas) {
    Open(40, 20);
    const struct Case {
        int width, height;
    } cases[] = {{32768, 20}, {40, 40000}, {30000, 30000}, {0, 20}, {40, -5}};
    // The picture is not reopened between rows, so a change let through by one row would also fail
    // the rows after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FALSE(view.ResizeTo(c.width, c.height, true));
        EXPECT_EQ(Size(), CSize(40, 20));
        EXPECT_FALSE(view.CanUndo());
        EXPECT_EQ(log.changes, 0);
    }
    // One side far beyond the bound, through the one-side resizes.
    EXPECT_FALSE(view.ResizeWidth(1'200'000, false));
    // On 40 x 20 this asks for 40000 x 20000: the height would fit, the width alone is too large.
    EXPECT_FALSE(view.ResizeLongSide(40000, false));
    EXPECT_EQ(view.GetImage().GetPixel(30, 10), 0xFF0000FFu);
    // The same size is no step; without a picture nothing is resized.
    EXPECT_TRUE(view.ResizeTo(40, 20, false));
    EXPECT_FALSE(view.CanUndo());
    CImageView empty;
    EXPECT_FALSE(empty.ResizeTo(10, 10, false));
    EXPECT_FALSE(empty.ResizeLongSide(10, false));
}

TEST_F(ViewResizeTest, TheResizeOptionChoosesTheFilterAndProgressIsReported) {
    // A checkerboard enlarged: the sharper filter rings where the softer one does not.
    CImageBuffer checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    CImageBuffer results[2];
    // The flag doubles as the index: results[0] is the resize with false, results[1] the one with
    // true. Each round opens a fresh copy, so both start from the same pixels.
    for (bool smooth : {false, true}) {
        CImageBuffer copy(checker);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &copy, 0, 0, 0));
        ASSERT_TRUE(view.ResizeTo(13, 13, smooth));
        results[smooth].CopyFrom(view.GetImage());
    }
    int differing = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            differing += results[0].GetPixel(x, y) != results[1].GetPixel(x, y);
    EXPECT_GT(differing, 0);

    ProgressLog progress;
    ASSERT_TRUE(progress.CreateEx(0, nullptr, "progress", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    view.SetProgressTarget(&progress);
    // The log is not cleared after opening, so a progress message sent by Open would show up in
    // the comparison below.
    Open(30, 20);
    ASSERT_TRUE(view.ResizeTo(60, 40, false));
    // (-1, 0) comes first and (-1, 1) last; between them wParam stays 2 while lParam counts 1, 2.
    // The test runs no message loop, so the messages must have arrived before ResizeTo returns.
    EXPECT_EQ(progress.messages, (std::vector<std::pair<int, int>>{{-1, 0}, {2, 1}, {2, 2}, {-1, 1}}));
    progress.messages.clear();
    EXPECT_FALSE(view.ResizeTo(40000, 40, false));
    EXPECT_TRUE(progress.messages.empty()) << "a refused size starts no progress";
    // The view outlives this local window, so it must let go of the pointer before the window is
    // destroyed.
    view.SetProgressTarget(nullptr);
    progress.DestroyWindow();
}

}  // namespace
