// The view's filter commits and one-click effects: a dialog's result of the picture's size becomes the
// picture as one undo step with its values kept, any other result (empty, another size, no picture) changes
// nothing; the one-click effects change the picture as one step each; a job's turned picture carries the
// objects with it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "imageview/ImageView.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"
#include "tests/imageview/ViewCommitSupport.h"
#include "tests/support/TempHome.h"

namespace {

using namespace viewcommit;

// Covers three kinds of change to the view: finished results handed over by a caller, effects the
// view computes itself, and a turned picture whose objects must move too. All are judged the same
// way: the change shows, one undo brings the old state back, and no further step remains. The
// commit rows go through the base fixture's loops, while the other tests open their own pictures.
class ViewCommitTest : public ViewCommitFixture {};

const std::vector<CommitCase>& CommitCases() {
    // Rows are named by their command number. Flags are recorded as numbers too, so the false
    // passed for 53 is expected back as 0.
    static const std::vector<CommitCase> cases = {
        {"11",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter11(2.5f, std::move(r)); },
         11,
         {2.5f}},
        {"12",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter12(1.5f, 20, std::move(r)); },
         12,
         {1.5f, 20}},
        {"32", [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter32(7, std::move(r)); }, 32, {7}},
        {"35", [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter35(std::move(r)); }, 35, {}},
        {"39",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter39(9, 2, std::move(r)); },
         39,
         {9, 2}},
        {"53",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter53(false, 30, std::move(r)); },
         53,
         {0, 30}},
        {"58",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter58(2, 0, 150, std::move(r)); },
         58,
         {2, 0, 150}},
        {"62",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter62(5, 40, std::move(r)); },
         62,
         {5, 40}},
    };
    return cases;
}

TEST_F(ViewCommitTest, AResultOfThePictureSizeIsOneStepWithItsValuesKept) {
    ExpectEachIsOneStepWithItsValuesKept(CommitCases());
}

TEST_F(ViewCommitTest, AnEmptyResultOrOneOfAnotherSizeChangesNothing) {
    ExpectEachRefusesABadResult(CommitCases());
}

TEST_F(ViewCommitTest, EachOneClickEffectIsOneStepOfTheSameSize) {
    // Each call is kept as a function of the view because it runs twice: on the opened picture,
    // where it must succeed, and on a view without one, where it must return false.
    const struct Case {
        const char* name;
        std::function<bool(CImageView&)> apply;
    } cases[] = {
        {"effect preset", [](CImageView& v) { return v.ApplyEffectPreset(1, 3, CImageBuffer()); }},
        {"filter 64", [](CImageView& v) { return v.ApplyFilter64(0, 2); }},
        {"auto contrast", [](CImageView& v) { return v.ApplyAdjustVariant(2); }},
        {"grouped adjust", [](CImageView& v) { return v.ApplyGroupedAdjust(4, 40, false); }},
        {"133", [](CImageView& v) { return v.ApplyAdjust133(); }},
        {"134", [](CImageView& v) { return v.ApplyAdjust134(); }},
        {"135", [](CImageView& v) { return v.ApplyAdjust135(); }},
        {"enhance", [](CImageView& v) { return v.PictureCommand5(); }},
        {"quick lighter", [](CImageView& v) { return v.QuickAdjustA(5, 10); }},
        {"quick darker", [](CImageView& v) { return v.QuickAdjustB(5, 10); }},
    };
    // A gradient rather than a flat colour, since an adjustment that spreads or shifts tones could
    // leave a single colour as it was and fail the check for a change.
    const CImageBuffer gradient = Gradient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(gradient);
        ASSERT_TRUE(c.apply(view));
        // The size is checked separately because SameBytes also returns false for pictures of
        // different sizes, so a resized result would pass as a changed one.
        EXPECT_EQ(view.GetImage().GetWidth(), 24);
        EXPECT_EQ(view.GetImage().GetHeight(), 16);
        EXPECT_FALSE(SameBytes(view.GetImage(), gradient));
        view.Undo(0);
        EXPECT_TRUE(SameBytes(view.GetImage(), gradient));
        EXPECT_FALSE(view.CanUndo()) << "one step";

        CImageView empty;
        EXPECT_FALSE(c.apply(empty));
    }
    // The table uses group 4 successfully, so with a picture open it is the group number 7 that is
    // refused. The fresh picture also means any undo step would come from this call.
    Open(gradient);
    EXPECT_FALSE(view.ApplyGroupedAdjust(7, 20, false)) << "a group the menus do not have";
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(ViewCommitTest, APictureFileIsDrawnOverThePictureAndAMissingOneChangesNothing) {
    TempHome home;
    const std::string path = home.root + "/over.png";
    CImageBuffer over(4, 2);
    // Everything is clear except one opaque red pixel in the corner. PNG keeps alpha, so this
    // survives the save.
    over.Fill(0x00000000);
    over.SetPixel(0, 0, kRed);
    ASSERT_TRUE(over.SaveToFile(path));
    Open(Flat(8, 4, kBlue));
    // An empty buffer is accepted here, unlike in the commit rows, where an empty result is
    // refused.
    ASSERT_TRUE(view.ApplyPictureFile(path, 100, 1, CImageBuffer()));
    // Going from 4 x 2 to 8 x 4 doubles both sides, so the red pixel covers a 2 x 2 block at the
    // top left, and its outermost corner must be pure red.
    EXPECT_EQ(view.GetImage().GetPixel(0, 0), kRed) << "stretched to the picture's size";
    // The opposite corner maps to source pixel (3, 1), which is clear, so the blue below must show
    // unchanged.
    EXPECT_EQ(view.GetImage().GetPixel(7, 3), kBlue) << "clear where the file is clear";
    view.Undo(0);
    // The history has to be empty at this point, or the check after the missing file would prove
    // nothing.
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.ApplyPictureFile(home.root + "/none.png", 100, 1, CImageBuffer()));
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(ViewCommitTest, AJobsTurnedPictureCarriesTheObjectsAsOneStep) {
    Open(Flat(40, 20, kBlue));
    CImageBuffer sticker = Flat(8, 4, kRed);
    ASSERT_TRUE(view.AddPictureObject(sticker, 0));
    view.UpdateSelectedObject(1, "0,0,8,4,8,4,0,100,0,0,0,0,0,0");
    // The turn is made on a copy, as a job would do it, and the view keeps its own picture until
    // CommitRotated takes the result.
    CImageBuffer turned(view.GetImage());
    ASSERT_TRUE(CImageView::RotatePicture(turned, 180, 4, 2, true));
    // Adding and placing the object may already have left steps to undo, so the state is noted
    // here and compared afterwards instead of expecting an empty history.
    const int steps = view.CanUndo() ? 1 : 0;
    ASSERT_TRUE(view.CommitRotated(180, std::move(turned)));
    // A half turn measures the position from the opposite corner: x is 40 - 0 - 8 = 32 and y is 20
    // - 0 - 4 = 16, with the 8 x 4 size unchanged.
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(32, 16, 8, 4));
    view.Undo(0);
    // The same undo step must bring back the object's place along with the picture, or the two
    // would no longer match.
    EXPECT_EQ(view.ObjectLayer().At(0).rect, QRectF(0, 0, 8, 4));
    EXPECT_EQ(view.CanUndo() ? 1 : 0, steps) << "one step";
    EXPECT_FALSE(view.CommitRotated(90, CImageBuffer()));
}

}  // namespace
