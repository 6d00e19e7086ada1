// The view's commits of the preset, region, point, choice, colour, overlay and option filters: a result of
// the picture's size becomes the picture as one undo step with the values the batch editor repeats, any
// other result changes nothing; the picture-option presets are one step each, equal to the options they
// name, and an index past the table is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "imageview/ImageView.h"
#include "platform/window/Testing.h"
#include "tests/imageview/ViewCommitSupport.h"

namespace {

using namespace viewcommit;

// Runs each table row through the two loops of the base fixture, one for results that must be
// taken and one for results that must be refused, then checks the option presets against the same
// options applied by hand. Google Test builds a new fixture for each test, but within a test all
// rows share one view. Each row or preset therefore starts with Open, and the later check that
// nothing is left to undo holds only if opening a picture leaves no earlier steps behind.
class ViewCommitFiltersTest : public ViewCommitFixture {};

// Built on the first call and then shared by both tests. The last field of a row lists the
// expected values in recorded order, which need not be the order of the call's arguments, and the
// helper compares them for exact equality.
const std::vector<CommitCase>& CommitCases() {
    // A colour's alpha is not kept: the record holds its RGB exactly.
    static const std::vector<CommitCase> cases = {
        {"preset filter",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitPresetFilter(std::move(r)); },
         6,
         {}},
        {"spotlight",
         [](CImageView& v, CImageBuffer&& r) {
             // The four fractions all differ, so two swapped arguments would show up in the
             // recorded values.
             return v.CommitFilter7(0.25f, 0.75f, 0.5f, 0.125f, 0, std::move(r));
         },
         7,
         {0.25f, 0.75f, 0.5f, 0.125f, 0}},
        {"colour layer",
         [](CImageView& v, CImageBuffer&& r) {
             // Values are stored as floats, which hold whole numbers exactly up to 2^24. An RGB is
             // at most 0xFFFFFF, just below that, while 0xFF123456 with its alpha would be
             // rounded.
             return v.CommitFilter8(1, 0xFF123456, 0.5f, 12, std::move(r));
         },
         8,
         {1, float(0x123456), 0.5f, 12}},
        {"centre focus",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter9(std::move(r)); },
         9,
         {}},
        {"quick-look list",
         [](CImageView& v, CImageBuffer&& r) { return v.ApplyEffectList(2, 5, std::move(r)); },
         13,
         {2, 5}},
        {"frosted glass",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter41(3, 7, 1, 0, std::move(r)); },
         41,
         {3, 7, 1, 0}},
        {"engraving",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter45(6, 0, 1, std::move(r)); },
         45,
         {6, 0, 1}},
        {"glowing edges",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter46(std::move(r)); },
         46,
         {}},
        {"graduated filter",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter55(1, -0.5f, 0xFFFFFFFF, std::move(r)); },
         55,
         {1, -0.5f, float(0xFFFFFF)}},
        {"tile mosaic",
         [](CImageView& v, CImageBuffer&& r) {
             // Opaque black is recorded as 0, since only its alpha bits are set.
             return v.CommitFilter56(5, 4, 8, 16, 0xFF000000, 2, std::move(r));
         },
         56,
         {5, 4, 8, 16, 0, 2}},
        {"soft glow",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFilter59(20, 1, std::move(r)); },
         59,
         {20, 1}},
        {"toned print",
         [](CImageView& v, CImageBuffer&& r) {
             return v.CommitFilter70(0.5f, 1.25f, -0.25f, 0xFF806040, std::move(r));
         },
         70,
         {0.5f, 1.25f, -0.25f, float(0x806040)}},
        {"overlay", [](CImageView& v, CImageBuffer&& r) { return v.CommitOverlay(std::move(r)); }, 72, {}},
        {"picture options",
         [](CImageView& v, CImageBuffer&& r) {
             // The call takes the option list first, but the record puts it last: {2, 5}, 150, 1
             // becomes 150, 1, 2, 5. The list varies in length, so the two fixed values keep their
             // positions.
             return v.CommitFilter74({2, 5}, 150, 1, std::move(r));
         },
         74,
         {150, 1, 2, 5}},
        {"detail",
         [](CImageView& v, CImageBuffer&& r) { return v.ApplyEffect336(1.5f, 2.5f, std::move(r)); },
         336,
         {1.5f, 2.5f}},
        {"channel effect",
         [](CImageView& v, CImageBuffer&& r) { return v.ApplyEffect338(4, 60, 3.5f, 40, std::move(r)); },
         338,
         {4, 60, 3.5f, 40}},
    };
    return cases;
}

TEST_F(ViewCommitFiltersTest, AResultOfThePictureSizeIsOneStepWithItsValuesKept) {
    ExpectEachIsOneStepWithItsValuesKept(CommitCases());
}

TEST_F(ViewCommitFiltersTest, AnEmptyResultOrOneOfAnotherSizeChangesNothing) {
    // The wrong sizes are off by one pixel in width alone (21 x 10) and in height alone (20 x 9),
    // so a commit that compares only one side fails here.
    ExpectEachRefusesABadResult(CommitCases());
}

TEST_F(ViewCommitFiltersTest, EachPictureOptionPresetIsOneStepOfItsOwnOptions) {
    const CImageBuffer gradient = Gradient();
    ASSERT_GE(GetPresetCount(), 1);
    // The last valid index is GetPresetCount() itself, so the loop includes it and runs once more
    // than the count.
    for (int i = 0; i <= GetPresetCount(); ++i) {
        SCOPED_TRACE(i);
        ImageOptionPreset preset;
        ASSERT_TRUE(GetImageOptionPreset(i, preset));
        ASSERT_FALSE(preset.options.empty());
        // ApplyImageOptions changes its buffer in place, so it works on a copy and the gradient
        // stays intact for the later comparisons.
        CImageBuffer expected = gradient;
        ASSERT_TRUE(ApplyImageOptions(expected, preset.options, preset.value, preset.flag));

        Open(gradient);
        ASSERT_TRUE(view.ApplyFilter74Preset(i));
        EXPECT_TRUE(SameBytes(view.GetImage(), expected)) << "the options it names, deterministic";
        // Without this, a preset that does nothing would pass, as both sides would equal the
        // gradient.
        EXPECT_FALSE(SameBytes(view.GetImage(), gradient));
        // Same layout as the picture options row of the table: value, flag as 1 or 0, then the
        // options in their own order.
        std::vector<float> values = {float(preset.value), preset.flag ? 1.0f : 0.0f};
        for (int option : preset.options)
            values.push_back(float(option));
        EXPECT_EQ(view.lastFilter.command, 74);
        EXPECT_EQ(view.lastFilter.values, values) << "recorded as the options dialog would";
        view.Undo(0);
        EXPECT_TRUE(SameBytes(view.GetImage(), gradient));
        EXPECT_FALSE(view.CanUndo()) << "one step";
    }
    // Reopening clears the history, so the CanUndo check below can only see steps left by the two
    // refused calls.
    Open(gradient);
    EXPECT_FALSE(view.ApplyFilter74Preset(-1));
    // The count itself is accepted above, so the first index past the end is one more.
    EXPECT_FALSE(view.ApplyFilter74Preset(GetPresetCount() + 1));
    EXPECT_FALSE(view.CanUndo());
    // Index 0 is valid, so the refusal here comes from the missing picture alone.
    CImageView empty;
    EXPECT_FALSE(empty.ApplyFilter74Preset(0));
}

}  // namespace
