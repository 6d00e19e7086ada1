// The compositor: where a picture lands for each fit mode and anchor, the canvas inside a target, and the
// seven transitions at several progress values, drawn with two solid frames on small pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "gif/GifCompositor.h"
#include "platform/draw/DC.h"
#include "tests/gif/GifTestSupport.h"

namespace {

using giftest::SolidPicture;

// Draws small frames onto grey surfaces and reads pixels back to check where CGifFrame::Draw,
// GetCanvasBox and DrawTransition put things. Grey marks surface that was not touched and blue is
// the canvas background the tests expect from giftest::MakeSettings, so BoundsOfOther can measure
// either the canvas or the picture on it. The fit and transition tables feed one test body each,
// while the other tests carry their own cases. Settings are created before the frames that are
// given a pointer to them, so they are destroyed after those frames.
constexpr std::uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kGrey = 0xFF808080;

// The bounding box of the pixels that are not `colour`.
RECT BoundsOfOther(const CImageBuffer& picture, std::uint32_t colour) {
    // Starts inverted, with left and top at the far edges and right and bottom at 0, so the first
    // differing pixel sets all four sides. If no pixel differs, right stays 0, which a caller can
    // use as the sign of an empty result.
    RECT box{picture.GetWidth(), picture.GetHeight(), 0, 0};
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetPixel(x, y) != colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive: a single pixel at (3, 4) gives (3, 4, 4, 5).
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

bool Equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

struct FitCase {
    // Anchors count row by row from the top-left, so 4 is the centre, 5 the middle-right and 8 the
    // bottom-right.
    int fit, anchor;
    int pictureWidth, pictureHeight;
    RECT picture;  // where the picture shows on the 40 x 30 canvas
};

class GifCompositorFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(GifCompositorFit, PlacesThePictureByFitAndAnchor) {
    const FitCase& c = GetParam();
    auto settings = giftest::MakeSettings(40, 30, c.fit, c.anchor);
    CGifFrame frame(settings.get());
    ASSERT_TRUE(frame.Load(SolidPicture(c.pictureWidth, c.pictureHeight, kRed), "", 0, true));
    // The same frame is drawn without and then with the cache, and both must put the same pixels
    // on a fresh surface.
    for (bool useCache : {false, true}) {
        // Grey is not blue, so a canvas pixel that Draw leaves unpainted would widen the bounds
        // taken below and fail the case.
        CImageBuffer surface = SolidPicture(40, 30, kGrey);
        CFrameDrawState state;
        state.useCache = useCache;
        const RECT canvas = frame.Draw(surface, 0, 0, 40, 30, &state);
        EXPECT_TRUE(Equal(canvas, RECT{0, 0, 40, 30})) << Text(canvas);
        // Outside the picture the background shows.
        const RECT painted = BoundsOfOther(surface, kBlue);
        EXPECT_TRUE(Equal(painted, c.picture)) << Text(painted) << " cache " << useCache;
        // The bounds prove just that something other than blue was drawn there; this ties it to
        // the picture's red.
        EXPECT_EQ(surface.GetPixel(c.picture.left, c.picture.top), kRed);
    }
}

// A 10 x 6 picture leaves 30 x 24 free on the canvas, so centred it starts at (15, 12). Fit 2
// scales by the smaller of 40 / 10 and 30 / 6, giving 40 x 24 with 3 rows free above and below.
// Cover takes the larger, 5, giving 50 x 30. For 80 x 30 the scale is 0.5, and 40 x 15 leaves 15
// rows to share.
INSTANTIATE_TEST_SUITE_P(
    Anchors, GifCompositorFit,
    ::testing::Values(FitCase{0, 0, 10, 6, {0, 0, 40, 30}},     // stretch fills the canvas
                      FitCase{3, 0, 10, 6, {0, 0, 10, 6}},      // no enlarging, top-left
                      FitCase{3, 4, 10, 6, {15, 12, 25, 18}},   // centre
                      FitCase{3, 8, 10, 6, {30, 24, 40, 30}},   // bottom-right
                      FitCase{3, 5, 10, 6, {30, 12, 40, 18}},   // middle-right
                      FitCase{3, 99, 10, 6, {15, 12, 25, 18}},  // an unknown anchor centres
                      FitCase{3, 4, 80, 30, {0, 8, 40, 23}},    // too wide: scaled down, 7.5 rounds to 8
                      FitCase{2, 4, 10, 6, {0, 3, 40, 27}},     // fit enlarges
                      FitCase{2, 1, 10, 6, {0, 0, 40, 24}},     // top-centre
                      FitCase{1, 4, 10, 6, {0, 0, 40, 30}}));   // cover fills, overflowing

TEST(GifCompositor, CoverOverflowsOnOneSideAndTheAnchorPicksTheVisiblePart) {
    // 20 x 10, red left half, green right half, on a 10 x 10 canvas: drawn 20 x 10, half cut away.
    CImageBuffer picture = SolidPicture(20, 10, kRed);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            picture.SetPixel(x, y, kGreen);
    // Ten of the 20 drawn columns are hidden. Anchor 0 keeps columns 0 to 9, all red; anchor 2
    // keeps 10 to 19, all green; anchor 4 keeps 5 to 14, so the seam falls on canvas column 5,
    // between the two probes.
    struct {
        int anchor;
        std::uint32_t left, right;
    } cases[] = {{0, kRed, kRed}, {4, kRed, kGreen}, {2, kGreen, kGreen}};
    for (const auto& c : cases) {
        auto settings = giftest::MakeSettings(10, 10, 1, c.anchor);
        CGifFrame frame(settings.get());
        ASSERT_TRUE(frame.Load(picture, "", 0, true));
        CImageBuffer surface = SolidPicture(10, 10, kGrey);
        frame.Draw(surface, 0, 0, 10, 10, nullptr);
        EXPECT_EQ(surface.GetPixel(1, 5), c.left) << c.anchor;
        EXPECT_EQ(surface.GetPixel(8, 5), c.right) << c.anchor;
    }
}

TEST(GifCompositor, DrawsNothingWithoutOwnerTargetOrCanvas) {
    auto settings = giftest::MakeSettings(10, 10);
    CImageBuffer surface = SolidPicture(10, 10, kGrey);
    // Three ways to have nothing to draw: a frame with a picture but no settings, one with
    // settings but no picture, and a complete frame whose target is 0 wide.
    CGifFrame ownerless;
    ASSERT_TRUE(ownerless.Load(SolidPicture(4, 4, kRed), "", 0, true));
    CGifFrame empty(settings.get());
    CGifFrame frame(settings.get());
    ASSERT_TRUE(frame.Load(SolidPicture(4, 4, kRed), "", 0, true));
    EXPECT_TRUE(Equal(ownerless.Draw(surface, 0, 0, 10, 10, nullptr), RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Equal(empty.Draw(surface, 0, 0, 10, 10, nullptr), RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Equal(frame.Draw(surface, 0, 0, 0, 10, nullptr), RECT{0, 0, 0, 0}));
    // Right stays 0 only if each pixel is still grey, so none of the three calls touched the
    // surface.
    EXPECT_EQ(BoundsOfOther(surface, kGrey).right, 0);
}

TEST(GifCompositor, CanvasBoxShrinksToTheBoxButNeverGrows) {
    // 300 x 100 in a box of 96 becomes 96 x 32 and starts at row (96 - 32) / 2 = 32. 50 x 200
    // becomes 24 x 96 and starts at column 36. 100 x 50 already fits into 200 x 200, so it keeps
    // its size and is centred at (50, 75).
    struct {
        int canvasWidth, canvasHeight, boxWidth, boxHeight;
        RECT expected;
    } cases[] = {{300, 100, 96, 96, {0, 32, 96, 64}},
                 {50, 200, 96, 96, {36, 0, 60, 96}},
                 {100, 50, 200, 200, {50, 75, 150, 125}}};
    for (const auto& c : cases) {
        auto settings = giftest::MakeSettings(c.canvasWidth, c.canvasHeight);
        RECT box{};
        ASSERT_TRUE(gifmaker::GetCanvasBox(*settings, c.boxWidth, c.boxHeight, box));
        EXPECT_TRUE(Equal(box, c.expected)) << Text(box);
        // Draw puts the canvas where the box says.
        CGifFrame frame(settings.get());
        // The picture has the canvas's own size, so red covers the whole canvas and the bounds of
        // the pixels that are not grey are the canvas box.
        ASSERT_TRUE(frame.Load(SolidPicture(c.canvasWidth, c.canvasHeight, kRed), "", 0, true));
        CImageBuffer surface = SolidPicture(c.boxWidth, c.boxHeight, kGrey);
        EXPECT_TRUE(Equal(frame.Draw(surface, 0, 0, c.boxWidth, c.boxHeight, nullptr), c.expected));
        EXPECT_TRUE(Equal(BoundsOfOther(surface, kGrey), c.expected)) << Text(BoundsOfOther(surface, kGrey));
    }
    RECT box{};
    EXPECT_FALSE(gifmaker::GetCanvasBox(*giftest::MakeSettings(10, 10), 0, 10, box));
}

TEST(GifCompositor, SelectionDrawsABorderAroundAndATintOver) {
    auto settings = giftest::MakeSettings(10, 10);
    CGifFrame frame(settings.get());
    ASSERT_TRUE(frame.Load(SolidPicture(10, 10, kRed), "", 0, true));
    CImageBuffer surface = SolidPicture(20, 20, kGrey);
    CFrameDrawState state;
    state.selected = true;
    state.borderWidth = 2;
    // The border lies outside the returned rectangle: with width 2 it covers columns and rows 3
    // and 4 before the corner at 5, which leaves (2, 2) grey.
    EXPECT_TRUE(Equal(frame.Draw(surface, 5, 5, 10, 10, &state), RECT{5, 5, 15, 15}));
    EXPECT_EQ(surface.GetPixel(3, 3), 0xFF8080C0u);  // border
    EXPECT_EQ(surface.GetPixel(2, 2), kGrey);
    const std::uint32_t tinted = surface.GetPixel(10, 10);
    // The tint weighs 64 against the picture's 191 of 255, so red comes to 56897 / 255 = 223. The
    // picture has no blue, so the 64 in the next check comes from the tint alone.
    EXPECT_NEAR(int((tinted >> 16) & 0xFF), (255 * 191 + 128 * 64) / 255, 2);
    EXPECT_NEAR(int(tinted & 0xFF), 64, 2);
}

// Transitions on a 20 x 20 canvas: frame 0 red to frame 1 green over a blue background, stretched.
struct TransitionCase {
    // Given to frame 0 while frame 1 gets 0, so it is the outgoing frame that decides how the
    // change looks.
    int transition;
    int progress;
    // Expected colours at four probes: (10, 2), (10, 17), (2, 10), (17, 10).
    std::uint32_t top, bottom, left, right;
};

class GifTransition : public ::testing::TestWithParam<TransitionCase> {};

std::uint32_t Mix(std::uint32_t over, int alphaPercent, std::uint32_t under) {
    // Turns the percentage into an 8-bit alpha: 80 gives 204, 60 gives 153 and 40 gives 102.
    const int a = MulDiv(alphaPercent, 255, 100);
    auto channel = [&](int shift) {
        // Adding 127 before the division rounds to the nearest value instead of down. Blue at 80 %
        // over green gives 255 * 204 / 255 = 204 for blue and 255 * 51 / 255 = 51 for green.
        return std::uint32_t(
                   (int((over >> shift) & 0xFF) * a + int((under >> shift) & 0xFF) * (255 - a) + 127) / 255)
               << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

TEST_P(GifTransition, DrawsBothFramesAtTheProgress) {
    const TransitionCase& c = GetParam();
    auto settings = giftest::MakeSettings(20, 20, 0);
    std::vector<std::unique_ptr<CGifFrame>> frames;
    // Fit 0 stretches the 5 x 5 picture over the whole canvas, so blue can show only where the
    // transition itself brings it in.
    giftest::AddFrame(frames, settings.get(), SolidPicture(5, 5, kRed), 10, c.transition);
    giftest::AddFrame(frames, settings.get(), SolidPicture(5, 5, kGreen), 10, 0);
    CImageBuffer surface = SolidPicture(20, 20, kGrey);
    gifmaker::DrawTransition(surface, 0, 0, 20, 20, frames, 0, c.progress, nullptr);
    // One probe near the middle of each edge: a vertical slide separates top from bottom, a
    // horizontal one left from right.
    const std::uint32_t probes[] = {surface.GetPixel(10, 2), surface.GetPixel(10, 17),
                                    surface.GetPixel(2, 10), surface.GetPixel(17, 10)};
    const std::uint32_t expected[] = {c.top, c.bottom, c.left, c.right};
    for (int i = 0; i < 4; ++i) {
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((probes[i] >> shift) & 0xFF), int((expected[i] >> shift) & 0xFF), 2)
                << "probe " << i << " channel " << shift;
    }
}

// In a fade the cover grows to full at half way and then thins out. Progress 30 gives 2 * 30 = 60
// % over the old frame; progress 60 gives 2 * (100 - 60) = 80 % and progress 80 gives 40 % over
// the new one.
const std::uint32_t kFadedRed60Black = Mix(0xFF000000, 60, kRed);
const std::uint32_t kGreen80Blue = Mix(kBlue, 80, kGreen);
const std::uint32_t kGreen40White = Mix(0xFFFFFFFF, 40, kGreen);

// The seam of a slide follows the progress. Up at 30 % moves 6 of 20 rows, so the next frame
// starts at row 14 and holds just the probe at 17; at 80 % it starts at row 4 and only the probe
// at row 2 is still red. Left at 60 % puts the seam at column 8, between the probes at 2 and 10.
INSTANTIATE_TEST_SUITE_P(
    Steps, GifTransition,
    ::testing::Values(
        TransitionCase{1, 0, kRed, kRed, kRed, kRed},
        TransitionCase{1, 30, kRed, kGreen, kRed, kRed},  // up: current 30 % up, next from 70 % below
        TransitionCase{1, 80, kRed, kGreen, kGreen, kGreen},
        TransitionCase{1, 100, kGreen, kGreen, kGreen, kGreen},
        TransitionCase{2, 30, kGreen, kRed, kRed, kRed},      // down
        TransitionCase{3, 60, kGreen, kGreen, kRed, kGreen},  // left: current 60 % left
        TransitionCase{4, 60, kGreen, kGreen, kGreen, kRed},  // right
        TransitionCase{5, 50, kBlue, kBlue, kBlue, kBlue},    // half way the background covers all
        TransitionCase{5, 60, kGreen80Blue, kGreen80Blue, kGreen80Blue, kGreen80Blue},
        TransitionCase{6, 30, kFadedRed60Black, kFadedRed60Black, kFadedRed60Black, kFadedRed60Black},
        TransitionCase{7, 80, kGreen40White, kGreen40White, kGreen40White, kGreen40White},
        TransitionCase{0, 50, kRed, kRed, kRed, kRed}));  // no transition: the frame itself

TEST(GifTransition, IndexWrapsAndTheLastFrameLeadsToTheFirst) {
    auto settings = giftest::MakeSettings(10, 10, 0);
    std::vector<std::unique_ptr<CGifFrame>> frames;
    // The colours differ only in a blue value from 1 to 5, so the checks below compare exactly,
    // without a tolerance.
    const std::uint32_t colours[] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005};
    for (std::uint32_t colour : colours)
        giftest::AddFrame(frames, settings.get(), SolidPicture(2, 2, colour), 10, CGifFrame::kSlideLeft);
    // Index -3 is expected to give frame 3, as its absolute value would, and not frame 2, as
    // counting back from the end would. Index 7 wraps to frame 2, which at progress 100 has fully
    // given way to frame 3.
    struct {
        int index, progress;
        std::uint32_t left, right;
    } cases[] = {{-3, 0, colours[3], colours[3]},
                 {-3, 50, colours[3], colours[4]},
                 {4, 50, colours[4], colours[0]},
                 {7, 100, colours[3], colours[3]}};
    for (const auto& c : cases) {
        CImageBuffer surface = SolidPicture(10, 10, kGrey);
        gifmaker::DrawTransition(surface, 0, 0, 10, 10, frames, c.index, c.progress, nullptr);
        EXPECT_EQ(surface.GetPixel(1, 5), c.left) << c.index;
        EXPECT_EQ(surface.GetPixel(8, 5), c.right) << c.index;
    }
}

TEST(GifTransition, DeviceContextFormMatchesThePictureForm) {
    // The 30 x 20 canvas fits into the 40 x 30 area unscaled. The first picture leaves free bands
    // at its sides and the second above and below, so the comparison takes in surface, background
    // and both pictures.
    auto settings = giftest::MakeSettings(30, 20, 2, 4);
    std::vector<std::unique_ptr<CGifFrame>> frames;
    giftest::AddFrame(frames, settings.get(), SolidPicture(10, 20, kRed), 10, CGifFrame::kSlideUp);
    giftest::AddFrame(frames, settings.get(), SolidPicture(20, 10, kGreen), 10, 0);
    CImageBuffer direct = SolidPicture(50, 40, kGrey);
    gifmaker::DrawTransition(direct, 5, 6, 40, 30, frames, 0, 40, nullptr);
    CImageBuffer viaDc = SolidPicture(50, 40, kGrey);
    QImage image = viaDc.WrapAsQImage();
    {
        // The image wraps the pixels of viaDc, so painting through the DC has to show up there.
        // The inner scope destroys the DC before those pixels are read.
        CDC dc(&image);
        gifmaker::DrawTransition(&dc, 5, 6, 40, 30, frames, 0, 40, nullptr);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(viaDc.GetPixel(x, y), direct.GetPixel(x, y)) << x << ", " << y;
}

}  // namespace
