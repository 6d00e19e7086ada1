// The view's tone, curves, tint and colour commits: a dialog's result of the picture's size is one undo step
// with its values kept, any other result (empty, another size, no picture) changes nothing; the tone commit
// given no result adjusts the picture itself, as the darkening steps of the adjust menu ask.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imageview/ImageView.h"
#include "platform/window/Testing.h"
#include "tests/imageview/ViewCommitSupport.h"

namespace {

using namespace viewcommit;

// Sends a table of commit calls through shared checks: a result of the picture's size becomes one
// undo step and leaves its command and values in lastFilter, while a result of another size leaves
// picture, history and lastFilter alone. The tone commit is the exception for an empty result, as
// it then computes the change from its own arguments, and the last test checks that arithmetic.
// The tests work on the fixture's view and open a fresh picture for each case.
class ViewAdjustTest : public ViewCommitFixture {};

// Each row pairs a call with the command and values expected in lastFilter, in argument order and
// as floats; a true becomes 1. The level colour goes in as 0xFF3366CC and is kept without its
// alpha as 0x3366CC, which a float holds exactly. The table is built once, on first use.
const std::vector<CommitCase>& CommitCases() {
    static const std::vector<CommitCase> cases = {
        {"tone",
         [](CImageView& v, CImageBuffer&& r) {
             return v.CommitToneAdjust(true, 10, 20, 30, 0.5, 2.0, -5, 6, -7, 8, 0, 0, std::move(r));
         },
         CImageView::kToneAdjustCommand,
         {1, 10, 20, 30, 0.5f, 2.0f, -5, 6, -7, 8, 0, 0}},
        {"hue tint",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitHueTint(72, 255, 0.15f, 1, std::move(r)); },
         CImageView::kHueTintCommand,
         {72, 255, 0.15f, 1}},
        {"colour balance",
         [](CImageView& v, CImageBuffer&& r) { return v.ShiftChannels(102, -255, 0, std::move(r)); },
         CImageView::kShiftChannelsCommand,
         {102, -255, 0}},
        {"curves",
         [](CImageView& v, CImageBuffer&& r) { return v.ApplyCurves(std::move(r)); },
         CImageView::kCurvesCommand,
         {}},
        {"level colour",
         [](CImageView& v, CImageBuffer&& r) { return v.ApplyEffect266(90, 0xFF3366CC, std::move(r)); },
         CImageView::kEffect266Command,
         {90, float(0x3366CC)}},
        {"channel offset",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitChannelOffset(40, 0, -20, std::move(r)); },
         CImageView::kChannelOffsetCommand,
         {40, 0, -20}},
        {"exposure factor",
         [](CImageView& v, CImageBuffer&& r) { return v.CommitFactor(0.5, std::move(r)); },
         CImageView::kFactorCommand,
         {0.5f}},
    };
    return cases;
}

TEST_F(ViewAdjustTest, AResultOfThePictureSizeIsOneStepWithItsValuesKept) {
    ExpectEachIsOneStepWithItsValuesKept(CommitCases());
}

TEST_F(ViewAdjustTest, AResultOfAnotherSizeOrAnEmptyOneChangesNothing) {
    for (const CommitCase& c : CommitCases()) {
        SCOPED_TRACE(c.name);
        Open(Flat(20, 10, kBlue));
        // Cleared after opening, so a command found later can only come from the refused commit.
        view.lastFilter = {};
        // The tone commit adjusts the picture itself when handed none (next test).
        if (c.command != CImageView::kToneAdjustCommand) {
            EXPECT_FALSE(c.commit(view, CImageBuffer()));
        }
        // One pixel too wide here and one too low in the next call, so both sides of the size have
        // to be compared.
        EXPECT_FALSE(c.commit(view, Flat(21, 10, kRed)));
        EXPECT_FALSE(c.commit(view, Flat(20, 9, kRed)));
        EXPECT_FALSE(view.CanUndo());
        EXPECT_EQ(view.GetImage().GetPixel(5, 5), kBlue);
        EXPECT_EQ(view.lastFilter.command, 0);

        // Without a picture even the tone commit has nothing to adjust, so it refuses the empty
        // result as well.
        CImageView empty;
        EXPECT_FALSE(c.commit(empty, Flat(20, 10, kRed))) << "no picture";
        EXPECT_FALSE(c.commit(empty, CImageBuffer())) << "no picture";
    }
}

TEST_F(ViewAdjustTest, TheToneCommitWithoutAResultAdjustsThePictureItself) {
    // The shift is added to each colour channel and stops at 0. With -20, 0x80 becomes 0x6C, 0x50
    // becomes 0x3C and 0x30 becomes 0x1C. With -200, 0xF0 leaves 0x28, 0xD0 leaves 0x08, and 0x08
    // ends at 0.
    const struct Case {
        const char* name;
        int shift4;
        std::uint32_t before;
        std::uint32_t after;  // 0: no step
    } cases[] = {
        {"darkened by 20", -20, 0xFF805030, 0xFF6C3C1C},
        {"darkened by 200: every channel stops at black", -200, 0xFFF0D008, 0xFF280800},
        {"the alpha is kept", -100, 0x80808080, 0x801C1C1C},
        {"neutral values make no step", 0, 0xFF805030, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Flat(6, 4, c.before));
        view.lastFilter = {};
        // The zeros and the two factors of 1.0 are neutral, so shift4 alone decides whether there
        // is a step.
        const bool committed =
            view.CommitToneAdjust(false, 0, 0, 0, 1.0, 1.0, 0, 0, 0, 0, 0, c.shift4, CImageBuffer());
        EXPECT_EQ(committed, c.after != 0);
        EXPECT_EQ(view.GetImage().GetPixel(3, 2), c.after ? c.after : c.before);
        EXPECT_EQ(view.GetImage().GetWidth(), 6);
        EXPECT_EQ(view.GetImage().GetHeight(), 4);
        EXPECT_EQ(view.CanUndo(), committed) << "one step or none";
        if (committed) {
            // The shift is the last number passed before the result, so it is also the last value
            // kept.
            EXPECT_EQ(view.lastFilter.values.back(), float(c.shift4));
            view.Undo(0);
            EXPECT_EQ(view.GetImage().GetPixel(3, 2), c.before);
            EXPECT_FALSE(view.CanUndo());
        }
    }
}

}  // namespace
