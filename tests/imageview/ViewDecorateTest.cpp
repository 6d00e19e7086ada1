// Margins, frame lines and merged objects on a real view: the picture's size and pixels after margins, the
// objects staying on their place of the picture, one undo step each, a dialog's preview committed as it is
// or drawn anew when it does not fit, nothing done without a picture or without an effect, and merging that
// grows the picture for the objects or cuts them off.
#include <gtest/gtest.h>

#include "imageview/ImageView.h"
#include "platform/window/Testing.h"

namespace {

// Colours are 0xAARRGGBB with full alpha, so the exact comparisons with GetPixel also require the
// result to be opaque.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

CImageBuffer Plain(int width, int height, std::uint32_t argb) {
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    return picture;
}

// The application is set up once for the suite, before the first fixture constructs its view.
// GoogleTest builds a new fixture for each test, so no document or undo history passes from one
// test to the next.
class ViewDecorateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // An empty path together with a buffer opens the buffer as the document. Opening again on the
    // same view replaces the document, which the loops below use to start each turn from a plain
    // red picture.
    void Open(int width, int height) {
        CImageBuffer picture = Plain(width, height, kRed);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
    }
    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    CSize Size() const {
        CSize size;
        EXPECT_TRUE(view.GetImageSize(size));
        return size;
    }
    CImageView view;
};

TEST_F(ViewDecorateTest, MarginsGrowThePictureAsOneStepAndTheObjectsStayOnIt) {
    Open(20, 10);
    view.Objects().Add(CViewObject::MakePicture(Plain(2, 2, kBlack), QRectF(1, 2, 2, 2)));
    // The rectangle holds left, top, right and bottom widths: 3 + 20 + 5 = 28 across and 4 + 10 +
    // 6 = 20 down. The two zeros mean no line and no rounded corners.
    ASSERT_TRUE(view.AddMargins(RECT{3, 4, 5, 6}, 0, kWhite, 0, kBlack, CImageBuffer()));
    EXPECT_EQ(Size(), CSize(28, 20));
    EXPECT_EQ(view.GetImage().GetPixel(0, 0), kWhite);
    EXPECT_EQ(view.GetImage().GetPixel(3, 4), kRed) << "the picture's corner sits inside the margins";
    // The picture's last pixel (19, 9) moves by (3, 4) to (22, 13), so (23, 14) is the first pixel
    // where the right and bottom margins meet.
    EXPECT_EQ(view.GetImage().GetPixel(22, 13), kRed);
    EXPECT_EQ(view.GetImage().GetPixel(23, 14), kWhite);
    // Object rectangles are in picture coordinates, so the object has to shift by the left and top
    // margins, (1 + 3, 2 + 4), to stay over the same pixels.
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(4, 6, 2, 2));
    EXPECT_TRUE(view.IsModified());

    ASSERT_TRUE(view.CanUndo());
    view.Undo(0);
    EXPECT_EQ(Size(), CSize(20, 10));
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(1, 2, 2, 2));
    EXPECT_FALSE(view.CanUndo()) << "one step";
    view.Redo();
    EXPECT_EQ(Size(), CSize(28, 20));
}

TEST_F(ViewDecorateTest, APreviewIsCommittedWhenItFitsAndDrawnAnewWhenNot) {
    // Margins of 2 around 20 x 10 need a preview of exactly 24 x 14. Green appears in the preview
    // alone, so the corner tells whether the preview was taken or the margins were drawn in white.
    const struct Case {
        const char* name;
        int width, height;  // of the preview handed in; 0: none
        std::uint32_t corner;
    } cases[] = {
        {"the preview of these margins", 24, 14, kGreen},
        {"a preview of other margins", 22, 12, kWhite},
        {"no preview", 0, 0, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(20, 10);
        CImageBuffer preview;
        if (c.width)
            preview = Plain(c.width, c.height, kGreen);
        ASSERT_TRUE(view.AddMargins(RECT{2, 2, 2, 2}, 0, kWhite, 0, kBlack, std::move(preview)));
        EXPECT_EQ(Size(), CSize(24, 14));
        EXPECT_EQ(view.GetImage().GetPixel(0, 0), c.corner);
    }
}

TEST_F(ViewDecorateTest, LineOrCornersAloneAreMarginsWithoutGrowing) {
    Open(40, 30);
    // With zero margins the 3-pixel line covers columns 0 to 2 of the picture itself, so (1, 15)
    // turns black while the middle stays red.
    ASSERT_TRUE(view.AddMargins(RECT{0, 0, 0, 0}, 3, kWhite, 0, kBlack, CImageBuffer()));
    EXPECT_EQ(Size(), CSize(40, 30));
    EXPECT_EQ(view.GetImage().GetPixel(1, 15), kBlack) << "the line lies over the picture's edge";
    EXPECT_EQ(view.GetImage().GetPixel(20, 15), kRed);

    Open(40, 30);
    ASSERT_TRUE(view.AddMargins(RECT{0, 0, 0, 0}, 0, kWhite, 10, kBlack, CImageBuffer()));
    EXPECT_EQ(view.GetImage().GetPixel(0, 0), kWhite) << "a rounded corner shows the margin colour";
    EXPECT_EQ(view.GetImage().GetPixel(20, 15), kRed);
}

TEST_F(ViewDecorateTest, NothingToDoOrNoPictureChangesNothing) {
    Open(20, 10);
    EXPECT_FALSE(view.AddMargins(RECT{0, 0, 0, 0}, 0, kWhite, 0, kBlack, CImageBuffer()));
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.IsModified());

    // The margins and line width are non-zero here, so the refusal comes from the missing picture
    // and not from a call without effect.
    CImageView empty;
    EXPECT_FALSE(empty.AddMargins(RECT{5, 5, 5, 5}, 0, kWhite, 0, kBlack, CImageBuffer()));
    EXPECT_FALSE(empty.DrawFrameLine(2, 0, 0, 0, kBlack, nullptr, 0, CImageBuffer()));
    EXPECT_FALSE(empty.HasImage());
}

TEST_F(ViewDecorateTest, AFrameLineIsDrawnIntoThePictureAsOneStep) {
    Open(60, 40);
    ASSERT_TRUE(view.DrawFrameLine(2, 5, 0, 0, kBlack, nullptr, 0, CImageBuffer()));
    EXPECT_EQ(Size(), CSize(60, 40));
    EXPECT_EQ(view.GetImage().GetPixel(6, 20), kBlack) << "2 pixels wide, 5 inside the left edge";
    EXPECT_EQ(view.GetImage().GetPixel(2, 20), kRed);
    EXPECT_EQ(view.GetImage().GetPixel(30, 20), kRed);
    ASSERT_TRUE(view.CanUndo());
    view.Undo(0);
    EXPECT_EQ(view.GetImage().GetPixel(6, 20), kRed);
    EXPECT_FALSE(view.CanUndo());

    // The dialog's preview of the picture's size is what gets committed.
    ASSERT_TRUE(view.DrawFrameLine(2, 5, 0, 0, kBlack, nullptr, 0, Plain(60, 40, kGreen)));
    // This pixel stayed red when the line was drawn by the view, so green here means the preview
    // replaced the whole picture.
    EXPECT_EQ(view.GetImage().GetPixel(30, 20), kGreen);
}

TEST_F(ViewDecorateTest, MergingGrowsThePictureForObjectsBeyondItsEdgesOrCutsThemOff) {
    for (bool grow : {true, false}) {
        SCOPED_TRACE(grow ? "grow" : "keep the size");
        Open(20, 10);
        // 3 pixels beyond the left edge, 2 beyond the bottom.
        view.Objects().Add(CViewObject::MakePicture(Plain(6, 4, kBlack), QRectF(-3, 8, 6, 4)));
        // The object spans x -3 to 3 and y 8 to 12. Adding it to the layer recorded no undo step,
        // so the single Undo below takes back the merge and leaves the object on its layer.
        view.MergeObjects(grow, kGreen);
        EXPECT_TRUE(view.ObjectLayer().IsEmpty());
        if (grow) {
            // The overhang of 3 on the left and 2 at the bottom gives 20 + 3 by 10 + 2. The old
            // pixel (0, 0) is then found at (3, 0).
            EXPECT_EQ(Size(), CSize(23, 12));
            EXPECT_EQ(view.GetImage().GetPixel(0, 9), kBlack);
            EXPECT_EQ(view.GetImage().GetPixel(0, 0), kGreen) << "the added area";
            EXPECT_EQ(view.GetImage().GetPixel(3, 0), kRed) << "the picture moved by the overhang";
        } else {
            EXPECT_EQ(Size(), CSize(20, 10));
            EXPECT_EQ(view.GetImage().GetPixel(0, 9), kBlack);
            // Without growing, the object is cut at the edge and covers columns 0 to 2. Had it
            // been pushed inside whole, its 6 columns would reach x = 5 and make this pixel black.
            EXPECT_EQ(view.GetImage().GetPixel(5, 9), kRed);
        }
        ASSERT_TRUE(view.CanUndo());
        view.Undo(0);
        EXPECT_EQ(Size(), CSize(20, 10));
        EXPECT_EQ(view.ObjectLayer().Count(), 1) << "one step gives the object back";
        EXPECT_FALSE(view.CanUndo());
    }
}

}  // namespace
