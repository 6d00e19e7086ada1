// The adjust menu of split button 1044 with a recording view: its layout and captions, the direct entries'
// view calls (auto contrast, the grouped steps by group, strength and half, the automatic colour
// corrections, the quick adjustments), the colour pick's tool mode, and colour temperature committed after
// OK only. The tone button's main part and the other dialogs: AdjustMenuDialogsTest.cpp.
#include <gtest/gtest.h>

#include "effects/ColorTemperatureDlg.h"
#include "platform/window/Input.h"
#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;

// Square brackets hold a submenu with its caption, numbers are command ids and a bar is a
// separator. The order is the one on screen, not the numeric one, so 129 stands before 124.
constexpr char kLayout[] =
    "[Auto contrast: 2 3 4] [Brightness: 5 6 7 | 8 9 10] [Contrast: 11 12 13 | 14 15 16] "
    "[Saturation: 17 18 19 | 20 21 22] [Darker: 23 24 25 26 27 28 29 30 31 32] | 125 126 127 | "
    "129 124 132 123 128 131 130 133 134 135 | 136 137 138 139";

TEST_F(EffectMenuTest, TheAdjustMenuShowsEveryEntryInItsOrderFromTheDropDownPart) {
    OpenEffects();
    // Set by hand to stand for a click on the arrow part. One opening uses the flag up, which is
    // why it is set again before every choice.
    page->effect1Button.dropDownPressed = true;
    Choose(P::kEffect1Id, 0);
    EXPECT_EQ(layout, kLayout);
    EXPECT_FALSE(page->effect1Button.dropDownPressed) << "the button's state is reset";
    EXPECT_TRUE(page->IsCommandBuilt(P::kEffect1Id));

    const std::pair<int, const char*> expected[] = {
        {14, "Slightly less"},
        {23, "1"},
        {32, "10"},
        {125, "Curves... (Ctrl+M)"},
        {126, "Saturation curve..."},
        {129, "White balance from a picked colour (Ctrl+W)"},
        {124, "Colour balance... (Ctrl+B)"},
        {139, "Level colour..."},
    };
    for (auto [id, caption] : expected) {
        SCOPED_TRACE(id);
        page->effect1Button.dropDownPressed = true;
        Choose(P::kEffect1Id, id);
        EXPECT_EQ(captions, caption);
    }
}

// The ids from 5 to 22 form three runs of six: 5 for group 4, 11 for group 3 and 17 for group 2.
// The first three of a run have half 0, the next three half 1, with strengths 20, 40 and 60. Id 15
// is the fifth from 11, which gives group 3, strength 40, half 1.
TEST_F(EffectMenuTest, TheDirectAdjustEntriesCallTheirViewOperation) {
    const struct Case {
        int id;
        const char* call;
    } cases[] = {
        {2, "ApplyAdjustVariant(0)"},
        {4, "ApplyAdjustVariant(2)"},
        {5, "ApplyGroupedAdjust(4,20,0)"},
        {7, "ApplyGroupedAdjust(4,60,0)"},
        {8, "ApplyGroupedAdjust(4,20,1)"},
        {10, "ApplyGroupedAdjust(4,60,1)"},
        {11, "ApplyGroupedAdjust(3,20,0)"},
        {15, "ApplyGroupedAdjust(3,40,1)"},
        {17, "ApplyGroupedAdjust(2,20,0)"},
        {22, "ApplyGroupedAdjust(2,60,1)"},
        {133, "ApplyAdjust133()"},
        {134, "ApplyAdjust134()"},
        {135, "ApplyAdjust135()"},
        {136, "PictureCommand5()"},
        {137, "QuickAdjustA(5,10)"},
        {138, "QuickAdjustB(5,10)"},
        {0, nullptr},
    };
    OpenEffects();
    // The last row dismisses the menu with 0 and has no call, so it expects an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->calls.clear();
        page->effect1Button.dropDownPressed = true;
        Choose(P::kEffect1Id, c.id);
        EXPECT_EQ(effects->Changes(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(dialogType, nullptr);
        // A depth of 0 shows that each wait cursor that was begun has also been ended.
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(EffectMenuTest, TheColourPickEntryShowsTheInfoBar) {
    OpenEffects();
    // The page must start outside the mode, otherwise the check after the choice would prove
    // nothing.
    ASSERT_FALSE(page->infoModeActive);
    page->effect1Button.dropDownPressed = true;
    Choose(P::kEffect1Id, 129);
    EXPECT_TRUE(page->infoModeActive);
    EXPECT_TRUE(effects->Changes().empty());
}

// Both rows type the same 8000, so the button that closes the dialog is the only difference
// between one commit and none.
TEST_F(EffectMenuTest, ColourTemperatureCommitsItsKelvinAfterOkOnly) {
    const struct Case {
        const char* typed;
        int end;
        const char* call;
    } cases[] = {
        {"8000", IDOK, "CommitFilter32(8000) 20x10"},
        {"8000", IDCANCEL, nullptr},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        view->calls.clear();
        page->effect1Button.dropDownPressed = true;
        Choose(P::kEffect1Id, 128, [&](CDialog& dialog) {
            // The cast to a reference throws if another kind of dialog opens, so the text cannot
            // go into the wrong one.
            TypeInto(&dynamic_cast<CSliderFilterDlg&>(dialog).edit1, c.typed);
            wintest::Click(dialog.GetDlgItem(c.end));
        });
        // Must stop the test on null, because the next line dereferences the pointer.
        ASSERT_NE(dialogType, nullptr);
        EXPECT_EQ(*dialogType, typeid(CColorTemperatureDlg));
        EXPECT_EQ(effects->Changes(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(WaitCursorDepth(), 0);
    }
}

}  // namespace
