// Turns, flips, the EXIF orientations, resizing, thumbnails, canvas, crop, rotation by an angle, margins and
// the frame line, checked as properties on small fixtures.
#include <gtest/gtest.h>

#include <functional>

#include "ImagingTestSupport.h"

using imaging_test::ImagesNear;
using imaging_test::PositionColour;
using imaging_test::PositionPicture;

namespace {

// Where the source pixel (x, y) of a w x h picture lands after each operation.
struct TurnCase {
    // Also read by FourTurnsAndTwoFlipsGiveTheInput, which chooses the number of repeats from this
    // text.
    const char* name;
    std::function<void(CImageBuffer&)> apply;
    std::function<POINT(int x, int y, int w, int h)> lands;
    // True when width and height change places, so the expected size is h x w.
    bool swapsSides;
};

// Rotate90 turns clockwise: in a 3 x 2 picture, (0, 0) lands at (2 - 1 - 0, 0) = (1, 0), the top
// right corner of the 2 x 3 result. Rotate270 sends the same pixel to (0, 2), the bottom left.
// FlipA mirrors left to right and FlipB top to bottom.
const TurnCase kTurns[] = {
    {"Rotate90", [](CImageBuffer& i) { i.Rotate90(); },
     [](int x, int y, int, int h) {
         return POINT{h - 1 - y, x};
     },
     true},
    {"Rotate180", [](CImageBuffer& i) { i.Rotate180(); },
     [](int x, int y, int w, int h) {
         return POINT{w - 1 - x, h - 1 - y};
     },
     false},
    {"Rotate270", [](CImageBuffer& i) { i.Rotate270(); },
     [](int x, int y, int w, int) {
         return POINT{y, w - 1 - x};
     },
     true},
    {"FlipA", [](CImageBuffer& i) { i.FlipA(); },
     [](int x, int y, int w, int) {
         return POINT{w - 1 - x, y};
     },
     false},
    {"FlipB", [](CImageBuffer& i) { i.FlipB(); },
     [](int x, int y, int, int h) {
         return POINT{x, h - 1 - y};
     },
     false},
};

}  // namespace

TEST(Geometry, EachTurnMovesEveryPixelWhereItShould) {
    // Odd sizes catch the middle row and column; 70 x 45 crosses the tile size of the turning code.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{5, 7}, std::pair{70, 45}}) {
        for (const TurnCase& t : kTurns) {
            CImageBuffer image = PositionPicture(w, h);
            t.apply(image);
            // The size is asserted before any pixel is read, so the landing points below lie
            // inside the picture.
            ASSERT_EQ(image.GetWidth(), t.swapsSides ? h : w) << t.name;
            ASSERT_EQ(image.GetHeight(), t.swapsSides ? w : h) << t.name;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const POINT p = t.lands(x, y, w, h);
                    // The expected colour is computed from the source position and not read from a
                    // second image. As the landing points of a turn are all different, checking
                    // each source pixel also covers each pixel of the result.
                    ASSERT_EQ(image.GetPixel(p.x, p.y), PositionColour(x, y))
                        << t.name << " " << w << "x" << h;
                }
            }
        }
    }
}

TEST(Geometry, FourTurnsAndTwoFlipsGiveTheInput) {
    const CImageBuffer input = PositionPicture(7, 4);
    for (const TurnCase& t : kTurns) {
        CImageBuffer image = input;
        // A flip or a half turn undoes itself, while a quarter turn needs four rounds. rfind with
        // position 0 tests for a prefix, so FlipA and FlipB both match. A case added to kTurns
        // under another name would be applied four times.
        const int repeat =
            std::string(t.name).rfind("Flip", 0) == 0 ? 2 : (std::string(t.name) == "Rotate180" ? 2 : 4);
        for (int i = 0; i < repeat; ++i)
            t.apply(image);
        EXPECT_TRUE(ImagesNear(image, input, 0, std::string("identity-") + t.name));
    }
    // Mirror plus flip is a half turn, as the batch orientation relies on.
    CImageBuffer both = input, half = input;
    // FlipA takes (x, y) to (w - 1 - x, y) and FlipB takes that to (w - 1 - x, h - 1 - y), which
    // is just where Rotate180 puts it.
    both.FlipA();
    both.FlipB();
    half.Rotate180();
    EXPECT_TRUE(ImagesNear(both, half, 0, "flips-half-turn"));
}

TEST(Geometry, ExifOrientationsTurnUpright) {
    // A picture stored under orientation o, shown upright, is the source turned by the EXIF rule for o.
    const CImageBuffer upright = PositionPicture(5, 3);
    // Each entry is the inverse of the turn that shows the picture upright: 6 is stored with
    // Rotate270 because Rotate90 rights it, and 8 the other way round. Orientations count from 1,
    // so slot 0 is empty and must not be called; an empty std::function would throw.
    const std::function<void(CImageBuffer&)> store[9] = {
        nullptr,
        [](CImageBuffer&) {},
        [](CImageBuffer& i) { i.FlipA(); },
        [](CImageBuffer& i) { i.Rotate180(); },
        [](CImageBuffer& i) { i.FlipB(); },
        [](CImageBuffer& i) {
            // Rotate90 takes (x, y) to (h - 1 - y, x), and mirroring in the new width h gives (y,
            // x), the transpose. The order of the two calls matters: flipping first would give the
            // other diagonal.
            i.Rotate90();
            i.FlipA();
        },  // transpose is its own inverse
        [](CImageBuffer& i) { i.Rotate270(); },
        [](CImageBuffer& i) {
            // This mirrors across the other diagonal: (x, y) goes to (h - 1 - y, w - 1 - x). It
            // too is its own inverse, so storing and showing are the same step.
            i.Rotate90();
            i.FlipB();
        },
        [](CImageBuffer& i) { i.Rotate90(); },
    };
    for (int o = 1; o <= 8; ++o) {
        CImageBuffer stored = upright;
        store[o](stored);
        stored.ApplyOrientation(o);
        EXPECT_TRUE(ImagesNear(stored, upright, 0, "orientation-" + std::to_string(o)));
    }
}

TEST(Geometry, ResizeToFitSizes) {
    // Mode 0 keeps the proportions and uses the smaller of the two scales: 400 x 300 into 100 x
    // 300 is scaled by 0.25 to 100 x 75. It also enlarges, as the 800 box shows. A side does not
    // drop below 1: 1000 x 3 at 0.01 would be 0.03 high and becomes 1. Mode 1 takes the box as it
    // is and lets the picture stretch.
    struct Case {
        int w, h, boxW, boxH, fitMode, outW, outH;
    } cases[] = {
        {400, 300, 200, 200, 0, 200, 150}, {300, 400, 200, 200, 0, 150, 200},
        {400, 300, 400, 300, 0, 400, 300}, {400, 300, 100, 300, 0, 100, 75},
        {1000, 3, 10, 10, 0, 10, 1},       {400, 300, 800, 800, 0, 800, 600},
        {400, 300, 50, 70, 1, 50, 70},
    };
    for (const auto& c : cases) {
        CImageBuffer image(c.w, c.h);
        ASSERT_TRUE(image.ResizeToFit(c.boxW, c.boxH, c.fitMode, 2, 0));
        EXPECT_EQ(image.GetWidth(), c.outW) << c.w << "x" << c.h << " into " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(image.GetHeight(), c.outH) << c.w << "x" << c.h << " into " << c.boxW << "x" << c.boxH;
    }
    CImageBuffer empty;
    EXPECT_FALSE(empty.ResizeToFit(10, 10, 0, 2, 0));
    CImageBuffer image(10, 10);
    EXPECT_FALSE(image.ResizeToFit(0, 10, 0, 2, 0));
}

TEST(Geometry, ResizingToTheSameSizeChangesNothing) {
    const CImageBuffer input = imaging_test::PhotoPicture(33, 21, true);
    // All six methods must return the exact pixels, so one that softens even at scale 1 fails.
    for (int method = 0; method <= 5; ++method) {
        CImageBuffer image = input;
        ASSERT_TRUE(image.ResizeToFit(33, 21, 0, method, 0));
        EXPECT_TRUE(ImagesNear(image, input, 0, "same-size-" + std::to_string(method)));
    }
}

TEST(Geometry, ResizeKeepsFlatColourAndDoesNotAlias) {
    // A flat picture stays flat under every filter (weights sum to one, edges included), and a one-pixel
    // checker reduced by a non-integer factor becomes even grey instead of moire.
    for (int method = 0; method <= 5; ++method) {
        // Reducing 97 x 61 to 40 x 40 gives scales of 2.425 and 1.525, so the sampling positions
        // shift from pixel to pixel and weights that do not add up to one would show.
        CImageBuffer flat(97, 61);
        flat.Fill(0xFF3C8CDC);
        ASSERT_TRUE(flat.ResizeToFit(40, 40, 1, method, 0));
        CImageBuffer expected(40, 40);
        expected.Fill(0xFF3C8CDC);
        EXPECT_TRUE(ImagesNear(flat, expected, 1, "flat-" + std::to_string(method)));
    }
    // Method 0 takes part in the flat check above but not in this one.
    for (int method : {1, 2, 3, 4, 5}) {
        CImageBuffer checker(300, 300);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 300; ++x)
                checker.SetPixel(x, y, ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000);
        }
        ASSERT_TRUE(checker.ResizeToFit(70, 70, 0, method, 0));
        CImageBuffer grey(70, 70);
        grey.Fill(0xFF808080);
        // Half black and half white averages about 0x80. The tolerance of 24 accepts 104 to 152,
        // which leaves room for ripple but not for visible black or white patches.
        EXPECT_TRUE(ImagesNear(checker, grey, 24, "checker-" + std::to_string(method)));
    }
}

TEST(Geometry, TransparentPixelsLendNoColourWhenResized) {
    // Red opaque half, transparent green half: the reduced picture must not turn the red edge green.
    CImageBuffer image(64, 8);
    // The right half has full green stored under alpha 0. Four source columns go into one here, so
    // the border lies between output columns 7 and 8, where a filter reaching across mixes both
    // halves. Colour has to be weighted by alpha for the green to drop out.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x)
            image.SetPixel(x, y, x < 32 ? 0xFFFF0000 : 0x0000FF00);
    }
    ASSERT_TRUE(image.ResizeToFit(16, 2, 1, 2, 0));
    for (int x = 0; x < 16; ++x) {
        const std::uint32_t p = image.GetPixel(x, 0);
        // Nearly transparent pixels are left out, as their colour rests on very little alpha and
        // rounding weighs heavily.
        if ((p >> 24) > 16) {
            EXPECT_LT((p >> 8) & 0xFF, 16u) << "x " << x;
        }
    }
}

TEST(Geometry, ThumbnailFitsAndNeverEnlarges) {
    // In the first case the height is 480 * 90 / 640 = 67.5, which rounds up to 68. The 60 x 40
    // picture already fits and keeps its size.
    struct Case {
        int w, h, boxW, boxH, outW, outH;
    } cases[] = {{640, 480, 90, 90, 90, 68},
                 {480, 640, 90, 90, 68, 90},
                 {60, 40, 90, 90, 60, 40},
                 {90, 90, 90, 90, 90, 90}};
    for (const auto& c : cases) {
        const CImageBuffer image = imaging_test::PhotoPicture(c.w, c.h);
        CImageBuffer thumb;
        ASSERT_TRUE(image.MakeThumbnail(c.boxW, c.boxH, thumb));
        EXPECT_EQ(thumb.GetWidth(), c.outW);
        EXPECT_EQ(thumb.GetHeight(), c.outH);
        EXPECT_EQ(image.GetWidth(), c.w);  // the source is untouched
    }
    // The target starts as a valid 5 x 5 picture, so the check below proves that a failed call
    // clears it instead of leaving an old thumbnail behind.
    CImageBuffer thumb(5, 5);
    EXPECT_FALSE(CImageBuffer().MakeThumbnail(90, 90, thumb));
    EXPECT_FALSE(thumb.IsValid());
}

TEST(Geometry, CanvasAndCrop) {
    CImageBuffer blank;
    // Unlike the filters, this works on an empty picture and gives a canvas filled with the
    // colour.
    ASSERT_TRUE(blank.ResizeCanvas(60, 60, 0xFF808080));
    EXPECT_EQ(blank.GetPixel(59, 59), 0xFF808080u);

    CImageBuffer image = PositionPicture(4, 2);
    // The 4 x 2 picture sits at ((8 - 4) / 2, (6 - 2) / 2) = (2, 2), so its last pixel (3, 1) ends
    // up at (5, 3).
    ASSERT_TRUE(image.ResizeCanvas(8, 6, 0xFF00FF00));
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(image.GetPixel(2, 2), PositionColour(0, 0));  // centred
    EXPECT_EQ(image.GetPixel(5, 3), PositionColour(3, 1));

    CImageBuffer cut = PositionPicture(6, 4);
    // Right and bottom are exclusive, so columns 1 to 3 remain and the width is 4 - 1 = 3.
    ASSERT_TRUE(cut.Crop(RECT{1, 1, 4, 3}));
    EXPECT_EQ(cut.GetWidth(), 3);
    EXPECT_EQ(cut.GetPixel(0, 0), PositionColour(1, 1));
    EXPECT_FALSE(cut.Crop(RECT{10, 10, 20, 20}));
    EXPECT_EQ(cut.GetWidth(), 3);  // a failed crop leaves the picture

    CImageBuffer resized = PositionPicture(40, 20);
    ASSERT_TRUE(resized.CropResize(RECT{0, 0, 20, 20}, 10, 10, 0, 2));
    EXPECT_EQ(resized.GetWidth(), 10);
    EXPECT_EQ(resized.GetHeight(), 10);
}

TEST(Geometry, RotateByAngle) {
    const CImageBuffer input = imaging_test::PhotoPicture(40, 30);
    {
        // A quarter turn by angle is exactly the quarter turn.
        CImageBuffer byAngle = input, byTurn = input;
        // The last argument decides the size: false lets the canvas grow to hold the turned
        // picture, here 30 x 40, and true keeps the old size, as the cases below do.
        ASSERT_TRUE(byAngle.RotateByAngle(90, 4, 2, nullptr, 1, false));
        byTurn.Rotate90();
        EXPECT_TRUE(ImagesNear(byAngle, byTurn, 0, "rotate-90"));
    }
    {
        CImageBuffer grown = input;
        ASSERT_TRUE(grown.RotateByAngle(30, 4, 2, nullptr, 1, false));
        EXPECT_EQ(grown.GetWidth(), 50);   // ceil(40 cos 30 + 30 sin 30) = ceil(49.64)
        EXPECT_EQ(grown.GetHeight(), 46);  // ceil(40 sin 30 + 30 cos 30) = ceil(45.98)
    }
    // Fill kinds: the corner pixel of a 45-degree turn at the same size is uncovered.
    const std::uint32_t red = 0xFFFF0000, clear = 0;
    // A null colour and a colour of 0 are different requests: null gives opaque white, while a
    // pointer to 0 gives a transparent corner.
    struct Case {
        int fillKind;
        const std::uint32_t* colour;
        std::uint32_t corner;
    } cases[] = {{2, &red, red}, {2, &clear, 0}, {2, nullptr, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        CImageBuffer image = input;
        // Seen from the centre, the corner lies at (-20, -15). Turned by 45 degrees, one of its
        // coordinates becomes about 24.7 long, beyond both half sides of 20 and 15, so no source
        // pixel covers it.
        ASSERT_TRUE(image.RotateByAngle(45, 4, c.fillKind, c.colour, 1, true));
        EXPECT_EQ(image.GetWidth(), 40);
        EXPECT_EQ(image.GetPixel(0, 0), c.corner) << c.fillKind;
        EXPECT_EQ(image.GetPixel(20, 15) >> 24, 0xFFu);  // the middle is picture
    }
    for (int fillKind : {4, 5, 6}) {
        CImageBuffer image = input;
        ASSERT_TRUE(image.RotateByAngle(45, 0, fillKind, nullptr, 1, true));
        EXPECT_EQ(image.GetPixel(0, 0) >> 24, 0xFFu) << fillKind;  // corners filled from the picture
    }
}

TEST(Geometry, MarginsAndFrameLine) {
    CImageBuffer image(20, 10);
    image.Fill(0xFF0000FF);
    // The RECT holds four margin widths and not a rectangle: 3 + 20 + 5 = 28 wide and 2 + 10 + 4 =
    // 16 high. The picture covers columns 3 to 22 and rows 2 to 11, so (22, 11) is its last pixel
    // and (23, 12) is already margin.
    ASSERT_TRUE(image.AddMargins(RECT{3, 2, 5, 4}, 0, 0xFFFFFFFF, 0, 0xFF000000));
    EXPECT_EQ(image.GetWidth(), 28);
    EXPECT_EQ(image.GetHeight(), 16);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(3, 2), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(22, 11), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(23, 12), 0xFFFFFFFFu);

    CImageBuffer lined(20, 20);
    lined.Fill(0xFF0000FF);
    ASSERT_TRUE(lined.AddMargins(4, 4, 4, 4, 2, 0xFFFFFFFF, 6, 0xFFFF0000));
    EXPECT_EQ(lined.GetPixel(14, 4), 0xFFFF0000u);  // the line runs along the picture's edge
    EXPECT_EQ(lined.GetPixel(14, 14), 0xFF0000FFu);
    EXPECT_EQ(lined.GetPixel(4, 4), 0xFFFFFFFFu);  // the rounded corner shows the margin

    CImageBuffer framed(40, 40);
    framed.Fill(0xFFFFFFFF);
    // The line is 2 wide and starts 5 in from the edge, so it covers rows 5 and 6. Without a dash
    // array it is solid.
    ASSERT_TRUE(framed.DrawFrameLine(2, 5, 0, 0, 0xFF00FF00, nullptr, 0));
    EXPECT_EQ(framed.GetPixel(20, 5), 0xFF00FF00u);
    EXPECT_EQ(framed.GetPixel(20, 6), 0xFF00FF00u);
    EXPECT_EQ(framed.GetPixel(20, 4), 0xFFFFFFFFu);
    EXPECT_EQ(framed.GetPixel(20, 20), 0xFFFFFFFFu);
    const float dashes[] = {2, 2};
    CImageBuffer dashed(40, 40);
    dashed.Fill(0xFFFFFFFF);
    ASSERT_TRUE(dashed.DrawFrameLine(2, 5, 0, 0, 0xFF00FF00, dashes, 2));
    int gaps = 0;
    // Columns 8 to 31 stay clear of the frame's vertical sides. Equal dashes and gaps leave about
    // 12 of these 24 columns white; asking for more than 6 allows for blended pixels at the dash
    // ends, which do not count as pure white.
    for (int x = 8; x < 32; ++x)
        gaps += dashed.GetPixel(x, 5) == 0xFFFFFFFFu;
    EXPECT_GT(gaps, 6);
}
