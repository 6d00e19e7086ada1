// The home tab's level and soften buttons with a recording view: a plain press applies the middle preset, the
// drop-down part's menu applies the chosen one (nothing when dismissed), one view call each.
#include <gtest/gtest.h>

#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;

// The fixture adds a lookup from command id to the page's button, so that one table can drive
// three buttons.
class PresetButtonsTest : public EffectMenuTest {
protected:
    // An id other than the two level ids falls through to the soften button, so a case for a
    // fourth button needs its own branch here or it would quietly press this one.
    CMenuButton& Button(int id) {
        return id == P::kLevelAId ? page->levelAButton : id == P::kLevelBId ? page->levelBButton : page->amountButton;
    }
};

TEST_F(PresetButtonsTest, APlainPressOrAChosenPresetIsOneViewCall) {
    const struct Case {
        const char* name;
        int button;
        bool dropDown;
        // The menu command handed to Choose: 0 is a dismissed menu when the drop-down part is
        // pressed, and has no effect on a plain press, where the preset is still applied.
        int answer;
        const char* call;  // null: nothing applied
    } cases[] = {
        {"brightness, plain", P::kLevelAId, false, 0, "ApplyLevelEffectA(0.5)"},
        {"brightness, low", P::kLevelAId, true, 1, "ApplyLevelEffectA(0)"},
        {"brightness, high", P::kLevelAId, true, 3, "ApplyLevelEffectA(1)"},
        {"brightness, dismissed", P::kLevelAId, true, 0, nullptr},
        {"contrast, plain", P::kLevelBId, false, 0, "ApplyLevelEffectB(0.5)"},
        {"contrast, medium", P::kLevelBId, true, 2, "ApplyLevelEffectB(0.5)"},
        {"soften, plain: the soft focus at 50", P::kAmountId, false, 0, "ApplyAmountEffect(50,0)"},
        {"soften, first of the first kind", P::kAmountId, true, 100, "ApplyAmountEffect(25,1)"},
        {"soften, last of the first kind", P::kAmountId, true, 107, "ApplyAmountEffect(200,1)"},
        {"soften, first of the second kind", P::kAmountId, true, 108, "ApplyAmountEffect(25,0)"},
        {"soften, last of the second kind", P::kAmountId, true, 115, "ApplyAmountEffect(200,0)"},
        {"soften, dismissed", P::kAmountId, true, 0, nullptr},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        // The marker survives only if no menu was built, so the comparison below catches both a
        // missing menu and an unwanted one.
        layout = "(no menu)";
        // Set by hand in place of a click on the arrow. The flag must be down again after the
        // command, or the next plain press would count as a drop-down.
        Button(c.button).dropDownPressed = c.dropDown;
        Choose(c.button, c.answer);
        EXPECT_EQ(layout == "(no menu)", !c.dropDown);
        EXPECT_EQ(effects->Changes(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_FALSE(Button(c.button).dropDownPressed);
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
}

TEST_F(PresetButtonsTest, TheMenusListTheirPresets) {
    OpenEffects();
    page->levelAButton.dropDownPressed = true;
    Choose(P::kLevelAId, 0);
    EXPECT_EQ(layout, "1 2 3");
    page->amountButton.dropDownPressed = true;
    // 108 starts the second kind at 25 and each entry adds 25, so 109 is 50, the value a plain
    // press applies.
    Choose(P::kAmountId, 109);
    EXPECT_EQ(layout, "100 101 102 103 104 105 106 107 | 108 109 110 111 112 113 114 115");
    EXPECT_EQ(captions, "Soft focus 50 % (default)");
}

}  // namespace
