// The combine page: its enabling table, the default save name, the zoom presets and the key map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/CombinePageRules.h"
#include "layout/PhotoPool.h"
#include "platform/window/Input.h"

namespace {

using S = CombineControlState;

S Good(int mode, int rule, int fit = 1, int caption = 0, int items = 3, int selected = 1) {
    return S{true, mode, rule, fit, caption, items, selected};
}

TEST(CombineRulesTest, TheEnablingFollowsModeRuleFitCaptionAndSelection) {
    const struct Case {
        const char* what;
        int id;
        S state;
        bool enabled;
    } cases[] = {
        {"remove selected without a selection", kCombineRemoveSelectedId, Good(0, 4, 1, 0, 3, 0), false},
        {"remove selected with one", kCombineRemoveSelectedId, Good(0, 4), true},
        {"remove all on a failed layout with photos", kCombineRemoveAllId, S{false, 0, 4, 1, 0, 2, 0}, true},
        {"remove all without photos", kCombineRemoveAllId, S{false, 0, 4, 1, 0, 0, 0}, false},
        {"save on a failed layout", kCombineSaveId, S{false, 2, 4, 1, 0, 2, 1}, false},
        {"save when good", kCombineSaveId, Good(1, 2), true},
        {"full screen on a failed layout", kCombineFullScreenId, S{false, 0, 4, 1, 0, 2, 1}, false},
        {"fit buttons in the grid", kCombineFit2Id, Good(2, 4), true},
        {"fit buttons in the grid with own sizes", kCombineFit2Id, Good(2, 1), false},
        {"fit buttons in the stack", kCombineFit0Id, Good(0, 4), false},
        {"horizontal alignment, stack with own sizes", kCombineHAlignId, Good(0, 1), true},
        {"horizontal alignment, stack scaled to one width", kCombineHAlignId, Good(0, 4), false},
        {"horizontal alignment, strip with own sizes", kCombineHAlignId, Good(1, 1), false},
        {"horizontal alignment, grid fitted", kCombineHAlignLabelId, Good(2, 4, 1), true},
        {"horizontal alignment, grid stretched", kCombineHAlignId, Good(2, 4, 0), false},
        {"horizontal alignment, grid stretched with own sizes", kCombineHAlignId, Good(2, 1, 0), true},
        {"vertical alignment, strip with own sizes", kCombineVAlignId, Good(1, 1), true},
        {"vertical alignment, stack with own sizes", kCombineVAlignLabelId, Good(0, 1), false},
        {"vertical alignment, grid stretched", kCombineVAlignId, Good(2, 3, 0), false},
        {"caption colour without captions", kCombineCaptionColourId, Good(0, 4, 1, 0), false},
        {"caption colour with captions", kCombineCaptionColourId, Good(0, 4, 1, 12), true},
        {"name edit without captions", kCombineNameId, Good(2, 4, 1, 0), false},
        {"name edit with captions, nothing selected", kCombineNameId, Good(2, 4, 1, 12, 3, 0), false},
        {"name edit with captions and a selection", kCombineNameId, Good(2, 4, 1, 12), true},
        {"scale under the fixed size", kCombineScaleSliderId, Good(1, 0), false},
        {"scale edit under the smallest", kCombineScaleEditId, Good(1, 4), true},
        {"columns in the grid", kCombineColumnsId, Good(2, 4), true},
        {"columns in the strip", kCombineColumnsId, Good(1, 4), false},
        {"columns on a failed grid", kCombineColumnsId, S{false, 2, 4, 1, 0, 1, 0}, false},
        {"the add button is never governed", kCombineAddMenuId, S{}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCombineControlEnabled(c.id, c.state), c.enabled) << c.what;
}

TEST(CombineRulesTest, EveryGovernedControlIsOffOnAFailedLayoutWithoutPhotos) {
    for (int id : CombineGovernedControls())
        for (int mode : {0, 1, 2})
            EXPECT_FALSE(IsCombineControlEnabled(id, S{false, mode, 1, 1, 20, 0, 0}))
                << id << " mode " << mode;
}

TEST(CombineRulesTest, TheColumnsRowShowsOnlyInTheGrid) {
    for (int id : {kCombineColumnsId, kCombineColumnsLabelId, kCombineLine4Id}) {
        EXPECT_FALSE(IsCombineControlShown(id, 0)) << id;
        EXPECT_FALSE(IsCombineControlShown(id, 1)) << id;
        EXPECT_TRUE(IsCombineControlShown(id, 2)) << id;
    }
    EXPECT_TRUE(IsCombineControlShown(kCombineHAlignId, 0));
}

TEST(CombineRulesTest, TheSaveNameIsTheFirstTitleWithoutSeparatorsAndTheModesSuffix) {
    CPhotoPool pool;
    const std::string blankKey = pool.AddBlank(8, 8, RGB(255, 255, 255))->GetKey();
    const struct Case {
        std::string key;
        int mode;
        const char* name;
    } cases[] = {
        {"/photos/beach.jpg", 0, "beach_stack"},
        {"/photos/beach.jpg", 1, "beach_strip"},
        {"/photos/beach.jpg", 2, "beach_grid"},
        {MakeFrameKey("/scans/album.tif", 2), 2, "album_grid"},
        {MakeFrameKey("/scans/no extension", 12), 1, "no extension12_strip"},
        {std::string("/photos/odd") + kFrameSeparator + "name.png", 0, "oddname_stack"},
        {blankKey, 0, "stack"},
        {"", 2, "grid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCombineSaveName(c.key, c.mode), c.name) << c.key;
}

TEST(CombineRulesTest, TheZoomPresetsTakeTheCurrentZoomInOrder) {
    const std::vector<int> fixed{10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 100};
    EXPECT_EQ(MakeZoomPresets(50), fixed);
    EXPECT_EQ(MakeZoomPresets(35), (std::vector<int>{10, 20, 25, 30, 35, 40, 50, 60, 70, 75, 80, 90, 100}));
    EXPECT_EQ(MakeZoomPresets(11).at(1), 11);
    EXPECT_EQ(MakeZoomPresets(99).at(11), 99);
    EXPECT_EQ(MakeZoomPresets(99).back(), 100);
}

TEST(CombineRulesTest, TheKeysMapToThePagesCommands) {
    using A = CombineKeyAction;
    const struct Case {
        unsigned vk;
        bool control;
        bool inEdit;
        A action;
    } cases[] = {
        {VK_LEFT, true, false, A::MoveUp},
        {VK_UP, true, false, A::MoveUp},
        {VK_RIGHT, true, false, A::MoveDown},
        {VK_DOWN, true, false, A::MoveDown},
        {VK_LEFT, false, false, A::None},
        {VK_DOWN, false, false, A::None},
        {VK_INSERT, false, false, A::AddPhotos},
        {VK_DELETE, false, false, A::RemoveSelected},
        {VK_DELETE, true, false, A::RemoveAll},
        // Delete in the margin or name edit edits the text.
        {VK_DELETE, false, true, A::None},
        {VK_DELETE, true, true, A::None},
        {VK_RETURN, false, false, A::Swallow},
        {VK_ESCAPE, false, true, A::Swallow},
        {'C', true, false, A::CopyPicture},
        {'C', false, false, A::None},
        {'S', true, false, A::Save},
        {'V', true, true, A::Paste},
        {VK_F5, false, false, A::Refresh},
        {VK_F5, true, false, A::RefreshFlushing},
        {'A', true, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapCombineKey(c.vk, c.control, c.inEdit), c.action)
            << c.vk << (c.control ? " with Ctrl" : "") << (c.inEdit ? " in an edit" : "");
}

}  // namespace
