// The tone, curves, tint and colour dialogs as the editor runs them, with a recording view: the tone button's
// main part (the dialog, never the menu), the darkening steps' values, each dialog entry committing once
// with the values its dialog gives only after OK and past its test, and the Ctrl+B and Ctrl+M keys.
#include <gtest/gtest.h>

#include "effects/ColorDialogs.h"
#include "effects/CurvesDlg.h"
#include "effects/TintDlgs.h"
#include "effects/ToneAdjustDlg.h"
#include "platform/window/Input.h"
#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;
using Changes = std::vector<std::string>;

// A slider moved and let go, as the user does.
void Release(CDialog& dialog, CSliderCtrl& slider, int position) {
    // In Win32, setting a slider's position from code doesn't notify its parent, so the scroll
    // message is sent by hand. TB_ENDTRACK is the code for letting go, and the slider's address in
    // the last parameter tells the dialog which slider moved.
    slider.SetPos(position);
    dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&slider));
}

// The red, green and blue curve lowered at the top, as a drag on the curve does.
void EditFirstCurve(CDialog& dialog) {
    // The cast to a reference throws when some other dialog has opened, so a wrong menu entry
    // can't pass unnoticed.
    auto& curves = dynamic_cast<CCurvesDlg&>(dialog);
    // Input 255 now gives 90, so the curve differs from the straight line and OK has something to
    // apply.
    curves.curves[0].SetPoints(0, {{0, 0}, {255, 90}});
    // The event is handed to the dialog directly, with the curve as its sender, in place of the
    // report a real drag would cause.
    curves.OnEvent(&curves.curves[0], CCurveCtrl::kCurveChangedEvent, "");
}

// Runs commands of the effect buttons and compares what the recording view received. One page
// serves a whole table of cases, so each test clears the view's calls before every command.
class AdjustDialogsTest : public EffectMenuTest {
protected:
    // The adjust menu from the button's drop-down part.
    void ChooseAdjust(int answer, const std::function<void(CDialog&)>& drive = {}) {
        // The flag tells the arrow part of the button from its main part: with false, the same
        // command id opens the tone dialog directly. `answer` is the menu id to choose, and
        // `drive` works the dialog which that id opens, if any.
        page->effect1Button.dropDownPressed = true;
        Choose(P::kEffect1Id, answer, drive);
    }
    // Must hold after OK, after Cancel and after commands without a dialog: every wait cursor is
    // taken back, and the view has the focus again, so the next key reaches it.
    void ExpectCommandEnded() {
        EXPECT_EQ(WaitCursorDepth(), 0);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
};

// In the expected calls the first argument is the mode, and a moved slider n arrives as argument n
// + 2, counted from 1. Slider 0 at 30 gives 30 as the second argument; slider 4 at 30 gives the
// factor 2 as the sixth, where an untouched one gives 1. The 20x10 at the end is the picture's
// size, and a null call means that nothing may be committed.
TEST_F(AdjustDialogsTest, TheMainPartOfTheToneButtonOpensTheToneDialogAndNeverTheMenu) {
    const struct Case {
        const char* name;
        std::function<void(CToneAdjustDlg&)> change;
        int end;
        const char* call;
    } cases[] = {
        {"amounts, factor and shift",
         [](CToneAdjustDlg& d) {
             Release(d, d.sliders[0], 30);
             Release(d, d.sliders[4], 30);
             Release(d, d.sliders[7], -40);
         },
         IDOK, "CommitToneAdjust(0,30,0,0,1,2,0,0,-40,0,0,0) 20x10"},
        {"the mode with brightness, contrast and the second shift",
         [](CToneAdjustDlg& d) {
             d.modeCheck.SetCheck(BST_CHECKED);
             Release(d, d.sliders[5], -25);
             Release(d, d.sliders[6], 15);
             Release(d, d.sliders[8], 200);
         },
         IDOK, "CommitToneAdjust(1,0,0,0,1,1,-25,15,0,200,0,0) 20x10"},
        {"nothing changed", [](CToneAdjustDlg&) {}, IDOK, nullptr},
        {"cancelled", [](CToneAdjustDlg& d) { Release(d, d.sliders[0], 30); }, IDCANCEL, nullptr},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings object is shared by the cases, and one of them ticks the mode. Starting
        // each from false keeps the expected first argument independent of the case before.
        CAppSettings::GetInstance(true)->ToneAdjustMode = false;
        view->calls.clear();
        // A marker that a menu's layout would replace, so finding it unchanged after the command
        // shows that no menu came up.
        layout = "(no menu)";
        page->effect1Button.dropDownPressed = false;
        Choose(P::kEffect1Id, 0, [&](CDialog& dialog) {
            auto& tone = dynamic_cast<CToneAdjustDlg&>(dialog);
            c.change(tone);
            wintest::Click(dialog.GetDlgItem(c.end));
        });
        EXPECT_EQ(layout, "(no menu)");
        ASSERT_NE(dialogType, nullptr);
        EXPECT_EQ(*dialogType, typeid(CToneAdjustDlg));
        // The whole list is compared, so a second commit fails the test just as a missing one
        // does.
        EXPECT_EQ(effects->Changes(), c.call ? Changes{c.call} : Changes{});
        EXPECT_FALSE(page->effect1Button.dropDownPressed);
        ExpectCommandEnded();
    }
}

// For the ids tried, the shift is -20 * (id - 22): 23 gives -20, 27 gives -100 and 32 gives -200.
TEST_F(AdjustDialogsTest, TheDarkeningStepsLowerEveryChannelByTwentyAStep) {
    const std::pair<int, int> steps[] = {{23, -20}, {24, -40}, {27, -100}, {32, -200}};
    OpenEffects();
    for (auto [id, shift] : steps) {
        SCOPED_TRACE(id);
        view->calls.clear();
        ChooseAdjust(id);
        // A step commits straight from the menu, without a dialog in between.
        EXPECT_EQ(dialogType, nullptr);
        // Only the last argument carries the shift; the others stay neutral, 0 for the amounts and
        // 1 for the two factors.
        EXPECT_EQ(effects->Changes(),
                  Changes{"CommitToneAdjust(0,0,0,0,1,1,0,0,0,0,0," + std::to_string(shift) + ") 0x0"})
            << "an empty picture: the view adjusts its own";
        ExpectCommandEnded();
    }
}

TEST_F(AdjustDialogsTest, EachDialogEntryCommitsItsValuesOnceAfterOkAndPastItsTest) {
    const struct Case {
        const char* name;
        int button;
        int id;
        // A type_info can't be copied, so the row refers to the one typeid returns, which lives
        // until the program ends.
        const std::type_info& type;
        std::function<void(CDialog&)> change;
        int end;
        const char* call;  // null: nothing committed
    } cases[] = {
        {"colour balance scaled", P::kEffect1Id, 124, typeid(CColorBalanceDlg),
         [](CDialog& d) {
             // Positions are percentages of 255: 40 * 255 / 100 = 102, and -100 gives -255. The
             // untouched third slider stays 0.
             auto& b = dynamic_cast<CColorBalanceDlg&>(d);
             Release(b, b.slider1, 40);
             Release(b, b.slider2, -100);
         },
         IDOK, "ShiftChannels(102,-255,0) 20x10"},
        {"colour balance at 0", P::kEffect1Id, 124, typeid(CColorBalanceDlg), [](CDialog&) {}, IDOK, nullptr},
        {"colour balance cancelled", P::kEffect1Id, 124, typeid(CColorBalanceDlg),
         [](CDialog& d) {
             auto& b = dynamic_cast<CColorBalanceDlg&>(d);
             Release(b, b.slider3, 50);
         },
         IDCANCEL, nullptr},
        {"channel offset", P::kEffect1Id, 132, typeid(CChannelOffsetDlg),
         [](CDialog& d) {
             // Unlike the colour balance, these positions are passed on unscaled.
             auto& o = dynamic_cast<CChannelOffsetDlg&>(d);
             Release(o, o.slider1, 40);
             Release(o, o.slider3, -20);
         },
         IDOK, "CommitChannelOffset(40,0,-20) 20x10"},
        {"channel offset unchanged", P::kEffect1Id, 132, typeid(CChannelOffsetDlg), [](CDialog&) {}, IDOK,
         nullptr},
        {"channel offset cancelled", P::kEffect1Id, 132, typeid(CChannelOffsetDlg),
         [](CDialog& d) {
             auto& o = dynamic_cast<CChannelOffsetDlg&>(d);
             Release(o, o.slider2, 60);
         },
         IDCANCEL, nullptr},
        {"exposure factor", P::kEffect1Id, 123, typeid(CFactorDlg),
         [](CDialog& d) {
             // Position 10 gives the factor 0.5. Left alone, the dialog stands at 1, which would
             // change nothing, so the next row expects no commit even after OK.
             auto& f = dynamic_cast<CFactorDlg&>(d);
             Release(f, f.slider, 10);
         },
         IDOK, "CommitFactor(0.5) 20x10"},
        {"exposure factor at 1", P::kEffect1Id, 123, typeid(CFactorDlg), [](CDialog&) {}, IDOK, nullptr},
        {"curves", P::kEffect1Id, 125, typeid(CCurvesDlg), EditFirstCurve, IDOK, "ApplyCurves() 20x10"},
        {"curves cancelled", P::kEffect1Id, 127, typeid(CCurvesDlg), EditFirstCurve, IDCANCEL, nullptr},
        {"tint", P::kEffect1Id, 130, typeid(CTintDlg),
         [](CDialog& d) {
             // Hue and saturation pass as they are, while the strength is a percentage: 50 becomes
             // 0.5.
             auto& t = dynamic_cast<CTintDlg&>(d);
             Release(t, t.hueSlider, 40);
             Release(t, t.saturationSlider, 200);
             Release(t, t.strengthSlider, 50);
         },
         IDOK, "CommitHueTint(40,200,0.5,0) 20x10"},
        {"tint without strength", P::kEffect1Id, 130, typeid(CTintDlg),
         [](CDialog& d) {
             // OK alone isn't enough: at strength 0 the tint would have no effect, and nothing is
             // committed.
             auto& t = dynamic_cast<CTintDlg&>(d);
             Release(t, t.strengthSlider, 0);
         },
         IDOK, nullptr},
        {"adjust tint: the opposite hue and the scaled strength", P::kEffect1Id, 131, typeid(CAdjustTintDlg),
         [](CDialog& d) {
             // The hue moves half way round a circle of 256: 200 + 128 - 256 = 72. Strength 50
             // becomes 0.15, three tenths of what the tint dialog makes of the same position.
             auto& t = dynamic_cast<CAdjustTintDlg&>(d);
             Release(t, t.hueSlider, 200);
             Release(t, t.strengthSlider, 50);
         },
         IDOK, "CommitHueTint(72,255,0.15,1) 20x10"},
        {"adjust tint cancelled", P::kEffect1Id, 131, typeid(CAdjustTintDlg),
         [](CDialog& d) {
             auto& t = dynamic_cast<CAdjustTintDlg&>(d);
             Release(t, t.strengthSlider, 50);
         },
         IDCANCEL, nullptr},
        {"hue tint of the filter menu", P::kEffect2Id, 10, typeid(CHueTintDlg),
         [](CDialog& d) {
             // Here the hue is not turned and the strength is a plain percentage, so 100 and 30
             // become 100 and 0.3.
             auto& t = dynamic_cast<CHueTintDlg&>(d);
             Release(t, t.hueSlider, 100);
             Release(t, t.strengthSlider, 30);
         },
         IDOK, "CommitHueTint(100,255,0.3,1) 20x10"},
        {"hue tint without strength", P::kEffect2Id, 10, typeid(CHueTintDlg),
         [](CDialog& d) {
             auto& t = dynamic_cast<CHueTintDlg&>(d);
             Release(t, t.strengthSlider, 0);
         },
         IDOK, nullptr},
        {"level colour", P::kEffect1Id, 139, typeid(CEffect266Dlg),
         [](CDialog& d) {
             // The 90 in parentheses is this slider; the brackets hold the colour from the
             // settings, where 0xCC6633 has blue CC, green 66 and red 33, hence FF3366CC.
             auto& l = dynamic_cast<CEffect266Dlg&>(d);
             Release(l, l.slider, 90);
         },
         IDOK, "ApplyEffect266[FF3366CC](90) 20x10"},
        {"level colour cancelled", P::kEffect1Id, 139, typeid(CEffect266Dlg), [](CDialog&) {}, IDCANCEL,
         nullptr},
    };
    OpenEffects();
    // A plain colour value (0x00BBGGRR) reaches the view as 0xFFRRGGBB.
    CAppSettings::GetInstance(true)->Effect266Color = 0xCC6633;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        page->effect1Button.dropDownPressed = true;
        // The button comes from the row because the hue tint entries belong to the second effect
        // button's menu.
        Choose(c.button, c.id, [&](CDialog& dialog) {
            c.change(dialog);
            wintest::Click(dialog.GetDlgItem(c.end));
        });
        ASSERT_NE(dialogType, nullptr);
        EXPECT_EQ(*dialogType, c.type);
        EXPECT_EQ(effects->Changes(), c.call ? Changes{c.call} : Changes{});
        ExpectCommandEnded();
    }
}

// Ids 125, 126 and 127 stand for modes 0, 1 and 2.
TEST_F(AdjustDialogsTest, EachCurvesEntryOpensItsMode) {
    OpenEffects();
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // No mode is -1, so a dialog that never opens fails the comparison below.
        int opened = -1;
        ChooseAdjust(125 + mode, [&](CDialog& dialog) {
            opened = dynamic_cast<CCurvesDlg&>(dialog).GetMode();
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(opened, mode);
    }
}

TEST_F(AdjustDialogsTest, CtrlBAndCtrlMOpenTheirDialogOnlyWithAPicture) {
    const struct Case {
        UINT key;
        bool picture;
        const std::type_info* type;
    } cases[] = {
        {'B', true, &typeid(CColorBalanceDlg)},
        {'M', true, &typeid(CCurvesDlg)},
        {'B', false, nullptr},
        {'M', false, nullptr},
    };
    OpenEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.key)) + (c.picture ? " with a picture" : " without"));
        view->hasImage = c.picture;
        const std::type_info* opened = nullptr;
        // The dialog is started by a key, not through Choose, so this test answers it with a hook
        // of its own. The hook must be in place before the key is pressed.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // Taken from the object behind the pointer, this is the dialog's real class. The
            // type_info outlives the dialog, so the pointer can be compared after it has closed.
            opened = &typeid(*request.window);
            return ModalAnswer::Answer(IDCANCEL);
        });
        // The shortcut is sent to the view, and the focus check at the end also needs this when no
        // dialog opens.
        page->viewObject->SetFocus();
        view->calls.clear();
        wintest::PressKey(c.key, wintest::kCtrl, page->viewObject.get());
        wintest::RunUntilIdle();
        if (c.type) {
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(*opened, *c.type);
        } else {
            EXPECT_EQ(opened, nullptr);
        }
        // Holds for all four cases: the dialog was either cancelled or not opened.
        EXPECT_TRUE(effects->Changes().empty());
        ExpectCommandEnded();
    }
}

}  // namespace
