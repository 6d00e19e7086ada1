// The print page: its enabling table, key map, caption sizes, photo-factor slider and cell orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/PrintPageRules.h"
#include "platform/window/Input.h"

namespace {

using S = PrintControlState;

S State(int items, int selected, int fit = 1, int page = 0, int pages = 1) {
    S s;
    s.itemCount = items;
    s.selectedCount = selected;
    s.fitMode = fit;
    s.currentPage = page;
    s.pageCount = pages;
    return s;
}

TEST(PrintRulesTest, TheEnablingFollowsPhotosSelectionFitModeAndPage) {
    S edited = State(2, 0);
    edited.anyWorkingImage = true;
    S changedFactor = State(0, 0);
    changedFactor.factorIsNeutral = false;
    const struct Case {
        const char* what;
        int id;
        S state;
        bool enabled;
    } cases[] = {
        {"print without photos", kPrintPrintId, State(0, 0), false},
        {"print with photos", kPrintPrintId, State(1, 0), true},
        {"remove all without photos", kPrintRemoveAllId, State(0, 0), false},
        {"tone for all without photos", kPrintTone101Id, State(0, 0), false},
        {"tone for all with photos", kPrintTone102Id, State(3, 0), true},
        {"reset all with photos, none edited", kPrintResetAllId, State(3, 1), false},
        {"reset all with an edited photo", kPrintResetAllId, edited, true},
        {"delete without a selection", kPrintDeleteId, State(3, 0), false},
        {"delete with a selection", kPrintDeleteId, State(3, 2), true},
        {"alignment when stretched", kPrintAlignId, State(1, 0, 0), false},
        {"alignment when fitted", kPrintAlignId, State(1, 0, 2), true},
        {"resolution when fitted", kPrintDpiId, State(1, 0, 1), false},
        {"resolution at its resolution", kPrintDpiId, State(1, 0, 4), true},
        {"factor reset at 1.0", kPrintFactorResetId, State(0, 0), false},
        {"factor reset away from 1.0", kPrintFactorResetId, changedFactor, true},
        {"previous on the first page", kPrintPreviousId, State(9, 0, 1, 0, 3), false},
        {"previous on the second page", kPrintPreviousId, State(9, 0, 1, 1, 3), true},
        {"next on the last page", kPrintNextId, State(9, 0, 1, 2, 3), false},
        {"next before the last page", kPrintNextId, State(9, 0, 1, 1, 3), true},
        {"printer setup is never governed", kPrintSetupId, State(0, 0), true},
        {"the add button is never governed", kPrintAddMenuId, State(0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPrintControlEnabled(c.id, c.state), c.enabled) << c.what;
}

TEST(PrintRulesTest, EachLayoutModeShowsItsOwnControls) {
    for (int id : {kPrintSizeComboId, kPrintPortraitId, kPrintLandscapeId}) {
        EXPECT_TRUE(IsPrintControlShown(id, 0, false)) << id;
        EXPECT_FALSE(IsPrintControlShown(id, 1, false)) << id;
    }
    for (int id : {kPrintRowsId, kPrintRowsLabelId, kPrintColumnsId, kPrintColumnsLabelId}) {
        EXPECT_FALSE(IsPrintControlShown(id, 0, false)) << id;
        EXPECT_TRUE(IsPrintControlShown(id, 1, false)) << id;
    }
    EXPECT_FALSE(IsPrintControlShown(kPrintWebId, 0, false));
    EXPECT_TRUE(IsPrintControlShown(kPrintWebId, 1, true));
    EXPECT_TRUE(IsPrintControlShown(kPrintCellSizeId, 1, false));
    // The page's update loop reaches every control these rules govern.
    const std::vector<int>& governed = PrintGovernedControls();
    for (int id : {kPrintSizeComboId, kPrintRowsId, kPrintWebId, kPrintDpiId, kPrintNextId, kPrintResetAllId})
        EXPECT_NE(std::find(governed.begin(), governed.end(), id), governed.end()) << id;
}

TEST(PrintRulesTest, AStoredCaptionSizeSelectsTheFirstRowAtLeastAsLarge) {
    ASSERT_EQ(PrintCaptionRowCount(), 14);
    EXPECT_EQ(PrintCaptionSize(0), 0);
    for (int row = 1; row < PrintCaptionRowCount(); ++row) {
        EXPECT_GT(PrintCaptionSize(row), PrintCaptionSize(row - 1)) << row;
        EXPECT_EQ(PrintCaptionRowFor(PrintCaptionSize(row)), row);
        // Between two sizes: the larger row.
        EXPECT_EQ(PrintCaptionRowFor(PrintCaptionSize(row - 1) + 1), row);
    }
    EXPECT_EQ(PrintCaptionRowFor(-5), 0);
    EXPECT_EQ(PrintCaptionRowFor(PrintCaptionSize(13) + 1), 13);
    EXPECT_EQ(PrintCaptionRowFor(1000), 13);
}

TEST(PrintRulesTest, TheFactorSliderHasOneDotZeroInTheMiddleAndEveryPositionComesBack) {
    EXPECT_FLOAT_EQ(PrintFactorFromPosition(0), kPrintFactorMin);
    EXPECT_FLOAT_EQ(PrintFactorFromPosition(kPrintFactorSteps / 2), 1.0f);
    EXPECT_FLOAT_EQ(PrintFactorFromPosition(kPrintFactorSteps), kPrintFactorMax);
    for (int p = 0; p <= kPrintFactorSteps; ++p) {
        EXPECT_EQ(PrintPositionFromFactor(PrintFactorFromPosition(p)), p) << p;
        if (p > 0) {
            EXPECT_GT(PrintFactorFromPosition(p), PrintFactorFromPosition(p - 1)) << p;
        }
    }
    // Values beyond the range sit at the ends; a value between two positions takes the lower one.
    EXPECT_EQ(PrintPositionFromFactor(0.0f), 0);
    EXPECT_EQ(PrintPositionFromFactor(100.0f), kPrintFactorSteps);
    const float between = (PrintFactorFromPosition(25) + PrintFactorFromPosition(26)) / 2;
    EXPECT_EQ(PrintPositionFromFactor(between), 25);
}

TEST(PrintRulesTest, CellsTakeTheStoredOrientationAndTypedSizesTurnIt) {
    const struct Case {
        bool portrait;
        int w, h;
        std::pair<int, int> cell;
        bool flips;
    } cases[] = {
        {false, 100, 150, {150, 100}, true}, {true, 150, 100, {100, 150}, true},
        {true, 100, 150, {100, 150}, false}, {false, 150, 100, {150, 100}, false},
        {true, 90, 90, {90, 90}, false},     {false, 90, 90, {90, 90}, false},
        {true, 200, 100, {100, 200}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrientPrintCell(c.portrait, c.w, c.h), c.cell) << c.w << "x" << c.h;
        EXPECT_EQ(PrintSizeFlipsOrientation(c.portrait, c.w, c.h), c.flips) << c.w << "x" << c.h;
    }
}

TEST(PrintRulesTest, TheKeysMapToThePagesCommands) {
    using A = PrintKeyAction;
    const struct Case {
        unsigned vk;
        bool control;
        bool inEdit;
        A action;
    } cases[] = {
        {VK_RETURN, false, false, A::Swallow},
        {VK_ESCAPE, false, true, A::Swallow},
        {VK_F5, false, false, A::Refresh},
        {VK_F5, true, false, A::RefreshFlushing},
        {VK_INSERT, false, false, A::AddPhotos},
        {VK_DELETE, false, false, A::DeleteSelected},
        {VK_DELETE, true, false, A::RemoveAll},
        // Delete in the gap edit edits the text.
        {VK_DELETE, false, true, A::None},
        {VK_LEFT, true, false, A::MoveUp},
        {VK_UP, true, false, A::MoveUp},
        {VK_RIGHT, true, false, A::MoveDown},
        {VK_DOWN, true, false, A::MoveDown},
        {VK_LEFT, false, false, A::None},
        {'C', true, false, A::Copy},
        {'C', false, false, A::None},
        {'V', true, false, A::Paste},
        {'P', true, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPrintKey(c.vk, c.control, c.inEdit), c.action)
            << c.vk << (c.control ? " with Ctrl" : "") << (c.inEdit ? " in the edit" : "");
}

}  // namespace
