// Overlay pictures: the orientation rule, the stretch over the whole target, the blend by the overlay's
// alpha, and the refusals.
#include <gtest/gtest.h>

#include "imaging/ImageBuffer.h"
#include "tests/imaging/ImagingTestSupport.h"

namespace {

using imaging_test::ImagesNear;
using imaging_test::PositionPicture;
using imaging_test::TempFolder;

CImageBuffer Solid(int width, int height, std::uint32_t argb) {
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    return picture;
}

// The turn expected of the overlay itself: DrawOverlayImage rotates the caller's picture in place,
// and the target keeps its shape.
enum class Expect { None, Turn90, Turn270 };

TEST(OverlayTest, TheOverlayTurnsOnlyWhenNeitherIsSquareAndTheOrientationsDiffer) {
    struct Case {
        int targetWidth, targetHeight, overlayWidth, overlayHeight;
        bool match;
        Expect turn;
    };
    const Case cases[] = {
        {30, 20, 6, 9, true, Expect::Turn270},  // portrait onto landscape
        {20, 30, 9, 6, true, Expect::Turn90},   // landscape onto portrait
        {30, 20, 9, 6, true, Expect::None},     // both landscape
        {20, 30, 6, 9, true, Expect::None},     // both portrait
        {20, 20, 6, 9, true, Expect::None},     // square target
        {30, 20, 8, 8, true, Expect::None},     // square overlay
        {30, 20, 6, 9, false, Expect::None},    // not asked to match
    };
    // The expected overlay is made by turning a copy with the buffer's own rotation. A 6 by 9
    // overlay on a 30 by 20 target must come back as 9 by 6.
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight) +
                                 " with " + std::to_string(c.overlayWidth) + "x" +
                                 std::to_string(c.overlayHeight);
        CImageBuffer target = Solid(c.targetWidth, c.targetHeight, 0xFF000000);
        // A solid overlay would look the same after either quarter turn, so the direction could
        // not be checked with one.
        CImageBuffer overlay = PositionPicture(c.overlayWidth, c.overlayHeight);
        CImageBuffer expected = overlay;
        if (c.turn == Expect::Turn90)
            expected.Rotate90();
        else if (c.turn == Expect::Turn270)
            expected.Rotate270();
        ASSERT_TRUE(DrawOverlayImage(target, overlay, c.match)) << name;
        // The check is on the overlay and not on the target, since the turn is left in the
        // caller's picture.
        EXPECT_TRUE(ImagesNear(overlay, expected, 0, "overlay-turn " + name));
        EXPECT_EQ(target.GetWidth(), c.targetWidth) << name;
        EXPECT_EQ(target.GetHeight(), c.targetHeight) << name;
    }
}

TEST(OverlayTest, ATurnedOverlayStaysTurnedForTheNextTargetOfTheSameOrientation) {
    CImageBuffer overlay = PositionPicture(6, 9);
    CImageBuffer once = overlay;
    once.Rotate270();
    // The first draw turns 6 by 9 into 9 by 6. The second finds two landscape pictures and must
    // leave the overlay alone.
    for (int i = 0; i < 2; ++i) {
        CImageBuffer target = Solid(30, 20, 0xFF000000);
        ASSERT_TRUE(DrawOverlayImage(target, overlay, true));
        EXPECT_TRUE(ImagesNear(overlay, once, 0, "overlay-turn-kept")) << "draw " << i;
    }
    // A portrait target turns it back into its own orientation.
    CImageBuffer portrait = Solid(20, 30, 0xFF000000);
    // This turn is by 90 degrees after the earlier 270, a full circle. Turning the same way both
    // times would leave the overlay upside down or unrestored, so the two directions must stay
    // opposite.
    ASSERT_TRUE(DrawOverlayImage(portrait, overlay, true));
    EXPECT_TRUE(ImagesNear(overlay, PositionPicture(6, 9), 0, "overlay-turn-back"));
}

TEST(OverlayTest, TheOverlayIsStretchedOverTheWholeTarget) {
    // Left half red, right half blue, top quarter of the left half green: each region lands on the same
    // share of a target of another size and shape.
    CImageBuffer overlay = Solid(8, 8, 0xFFFF0000);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            overlay.SetPixel(x, y, 0xFF0000FF);
    // The overlay grows 8 times across and 3 times down, so its colour boundary at column 4 lands
    // between target columns 31 and 32. The opaque grey would show through wherever the stretch
    // fell short.
    CImageBuffer target = Solid(64, 24, 0xFF808080);
    ASSERT_TRUE(DrawOverlayImage(target, overlay, true));
    EXPECT_EQ(target.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.GetPixel(20, 23), 0xFFFF0000u);
    EXPECT_EQ(target.GetPixel(40, 0), 0xFF0000FFu);
    EXPECT_EQ(target.GetPixel(63, 23), 0xFF0000FFu);
    // Bicubic: the boundary between the halves is a short blend, not a hard step, and nothing rings past
    // the two colours' range by more than a little.
    const std::uint32_t middle = target.GetPixel(31, 12);
    EXPECT_NE(middle, 0xFFFF0000u);
    EXPECT_NE(middle, 0xFF0000FFu);
    // Red and blue both have no green, while the grey target has 80 hex, so any green would come
    // from the resampling or from an uncovered target.
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ((target.GetPixel(x, 12) >> 8) & 0xFF, 0u) << "no green appears at " << x;
}

TEST(OverlayTest, TheOverlayIsLaidOverByItsAlpha) {
    struct Case {
        std::uint32_t target, overlay, expected;
        const char* what;
    };
    // Colours are not premultiplied. In the fourth row 40 hex is about a quarter, so red goes from
    // 32 to 32 + 223 * 64 / 255 = 88, which is 58 hex. In the last row alpha is 128 + 128 * 127 /
    // 255 = 192, and white holds 128 of those 192 parts, giving AA.
    const Case cases[] = {
        {0xFF102030, 0x00FFFFFF, 0xFF102030, "a transparent overlay leaves the target"},
        {0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF, "an opaque overlay replaces it"},
        {0xFF000000, 0x80FFFFFF, 0xFF808080, "half alpha mixes half way"},
        {0xFF204060, 0x40FF0000, 0xFF583048, "a quarter of red"},
        {0x00000000, 0x80FF0000, 0x80FF0000, "over a transparent target the overlay stands as it is"},
        {0x80000000, 0x80FFFFFF, 0xC0AAAAAA, "two halves make three quarters"},
    };
    for (const Case& c : cases) {
        // With single pixels neither the stretch nor a turn can affect the result, which leaves
        // the blend alone.
        CImageBuffer target = Solid(1, 1, c.target);
        CImageBuffer overlay = Solid(1, 1, c.overlay);
        ASSERT_TRUE(DrawOverlayImage(target, overlay, true)) << c.what;
        const std::uint32_t got = target.GetPixel(0, 0);
        // Alpha is compared as well as the colours, with one level allowed for rounding.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
                << c.what << std::hex << ": " << got;
    }
}

TEST(OverlayTest, EmptyPicturesAndFilesThatDoNotLoadGiveFalse) {
    CImageBuffer empty;
    CImageBuffer overlay = Solid(4, 4, 0xFFFFFFFF);
    EXPECT_FALSE(DrawOverlayImage(empty, overlay, true));
    EXPECT_FALSE(empty.IsValid());

    CImageBuffer target = Solid(4, 3, 0xFF102030);
    CImageBuffer none;
    EXPECT_FALSE(DrawOverlayImage(target, none, true));
    EXPECT_EQ(target.GetPixel(0, 0), 0xFF102030u);

    TempFolder folder;
    // The bytes open with the PNG signature, so the file looks like a PNG at its start and fails
    // only when its content is read.
    imaging_test::WriteBytes(folder.File("broken.png"), "\x89PNG\r\n\x1a\n not a picture");
    for (const std::string& path : {folder.File("missing.png"), folder.File("broken.png")}) {
        EXPECT_FALSE(DrawOverlayFile(target, path, true)) << path;
        EXPECT_FALSE(LastImageError().empty()) << path;
        // A failed load must leave the target's pixels as they were.
        EXPECT_EQ(target.GetPixel(2, 2), 0xFF102030u) << path;
    }

    const std::string good = folder.File("white.png");
    ASSERT_TRUE(Solid(2, 3, 0xFFFFFFFF).SaveToFile(good));
    // The file is the one that loads in the next call, so the refusal here comes from the target.
    EXPECT_FALSE(DrawOverlayFile(empty, good, true)) << "an empty target";
    EXPECT_TRUE(DrawOverlayFile(target, good, true));
    // The last pixel of the target is read, so the small picture must have been stretched to the
    // far corner.
    EXPECT_EQ(target.GetPixel(3, 2), 0xFFFFFFFFu);
}

}  // namespace
