// The tone dialog: the factor mapping, its preset files (round trip, missing keys, clamping, damaged and
// unreadable files, failures told to the user), and the dialog driven on the view.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/ToneAdjustDlg.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Gives the tests a preset folder below the fixture's home folder, with one method that only names
// a file there and one that also writes it.
class ToneAdjustTest : public EffectsTest {
protected:
    // Binary mode keeps the line ends as given. The stream is a temporary that closes at the end
    // of its statement, so the file is complete before its path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = JoinPathForTest(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Creates the folder but not the file, so the path can also serve as the name of a file that
    // does not exist.
    std::string JoinPathForTest(const std::string& name) {
        const fs::path folder = fs::path(home.root) / "presets";
        fs::create_directories(folder);
        return (folder / name).string();
    }
};

TEST(ToneFactorTest, PositionsMapToFactorsAndBack) {
    // The scale has two halves that meet at position 20, which is neutral. Below it a step is
    // 0.04, so 10 gives 0.2 + 0.4 = 0.6; above it a step is 0.1, so 30 gives 1.0 + 1.0 = 2.0.
    const struct Case {
        int position;
        double factor;
    } cases[] = {{0, 0.2}, {1, 0.24}, {10, 0.6}, {19, 0.96}, {20, 1.0}, {21, 1.1}, {30, 2.0}, {40, 3.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(tone::PositionToFactor(c.position), c.factor, 1e-9) << c.position;
        // The way back has to round: a factor such as 0.96 is not exact as a double, and cutting
        // it off could land one position too low.
        EXPECT_EQ(tone::FactorToPosition(tone::PositionToFactor(c.position)), c.position) << c.position;
    }
    // Outside the slider every position is neutral; beyond the ends every factor is an end.
    for (int p : {-1, -100, 41, 1000})
        EXPECT_EQ(tone::PositionToFactor(p), 1.0) << p;
    // A factor goes to the nearest position: 0.219 is 0.475 steps above the low end and stays at
    // 0, 0.221 is 0.525 steps above it and gives 1. In the same way 1.04 stays at 20 and 1.06
    // gives 21. What is not a number becomes neutral.
    const struct Back {
        double factor;
        int position;
    } backs[] = {{0.0, 0}, {-5.0, 0}, {0.2, 0}, {0.219, 0}, {0.221, 1}, {0.999, 20}, {1.04, 20}, {1.06, 21},
                 {3.0, 40}, {99.0, 40}, {std::nan(""), 20}};
    for (const Back& b : backs)
        EXPECT_EQ(tone::FactorToPosition(b.factor), b.position) << b.factor;
}

TEST_F(ToneAdjustTest, APresetReadsBackAsItWasWritten) {
    // The values are within their ranges, so clamping on the way back cannot change them; they
    // include negative numbers and a shift of 255.
    tone::ToneValues written{true, 10, 20, 30, 0.6, 2.5, -40, 55, -127, 255, 0, 0};
    const std::string path = JoinPathForTest("round.tone");
    ASSERT_TRUE(tone::WritePreset(path, written));
    // A fresh struct is filled, so what is compared comes from the file and not from the written
    // values.
    tone::ToneValues read{};
    ASSERT_TRUE(tone::ReadPreset(path, read));
    EXPECT_EQ(read, written);
}

TEST_F(ToneAdjustTest, MissingKeysKeepTheCallersValuesAndOutOfRangeValuesAreClamped) {
    // Amount1, Amount3, Factor1, Pair1 and both shifts lie outside their ranges and Factor2 is no
    // number. Mode, Amount2 and Pair2 have no key. The last two lines are no known entries and
    // must not make the read fail.
    const std::string path = Write("partial.tone",
                                   "Amount1=500\nAmount3=-4\nFactor1=0.01\nFactor2=nan\nPair1=-1000\n"
                                   "Shift1=129\nShift2=-9999\nnot an entry\nFactor\\q=2\n");
    tone::ToneValues read{};
    // The mode and the second amount get values other than the defaults, so keeping them can be
    // told from resetting them.
    read.mode = true;
    read.amount2 = 7;
    ASSERT_TRUE(tone::ReadPreset(path, read));
    EXPECT_TRUE(read.mode) << "no mode key";
    EXPECT_EQ(read.amount1, 100);
    EXPECT_EQ(read.amount2, 7) << "no key";
    EXPECT_EQ(read.amount3, 0);
    EXPECT_DOUBLE_EQ(read.factor1, tone::kMinFactor);
    EXPECT_DOUBLE_EQ(read.factor2, 1.0) << "not a number";
    // The pairs reach down to -100, while the amounts above stop at 0.
    EXPECT_EQ(read.pair1, -100);
    EXPECT_EQ(read.pair2, 0);
    // The two shifts have different limits: 129 is already too much for the first, while the
    // second goes down to -255.
    EXPECT_EQ(read.shift1, 128);
    EXPECT_EQ(read.shift2, -255);
}

TEST_F(ToneAdjustTest, AFileThatCannotBeReadChangesNothing) {
    // The values differ from the neutral ones, so a read that resets them before it fails would be
    // noticed.
    tone::ToneValues values{false, 1, 2, 3, 1.5, 0.5, 4, 5, 6, 7, 0, 0};
    const tone::ToneValues before = values;
    EXPECT_FALSE(tone::ReadPreset(JoinPathForTest("missing.tone"), values));
    // On some platforms a folder can be opened as a stream and only the reading fails, so a
    // successful open is not enough. The same values pass through both failing reads and are
    // compared once at the end.
    EXPECT_FALSE(tone::ReadPreset(home.root, values)) << "a folder";
    EXPECT_EQ(values, before);
}

TEST(TonePresetNameTest, TheExtensionIsAddedUnlessTheLowerCasePathEndsWithIt) {
    EXPECT_EQ(tone::WithPresetExtension("/p/warm"), "/p/warm.tone");
    EXPECT_EQ(tone::WithPresetExtension("/p/warm.tone"), "/p/warm.tone");
    // The case is ignored for the comparison only; the path comes back with its own spelling.
    EXPECT_EQ(tone::WithPresetExtension("/p/warm.TONE"), "/p/warm.TONE");
    // The extension must be at the very end, so a longer one that merely begins with it gets a
    // second extension.
    EXPECT_EQ(tone::WithPresetExtension("/p/warm.tonex"), "/p/warm.tonex.tone");
}

TEST_F(ToneAdjustTest, TheDialogPreviewsEachChangeAndHandsItsValuesToTheOpener) {
    // The stored mode decides how the check box opens; the dialog clears it again further down.
    CAppSettings::GetInstance(true)->ToneAdjustMode = true;
    RecordingView view;
    view.picture = Solid(12, 8, 0xFF406080);
    CToneAdjustDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            ASSERT_EQ(view.shown.size(), 1u) << "the first preview";
                            EXPECT_FALSE(dialog.resetButton.IsWindowEnabled()) << "all neutral";
                            EXPECT_EQ(dialog.modeCheck.GetCheck(), BST_CHECKED);
                            // Edit boxes and sliders share one index: 0 is the first amount, 3 and
                            // 4 are the factors, 7 and 8 the shifts. The neutral factor is shown
                            // with two decimals.
                            EXPECT_EQ(GetWindowTextStr(&dialog.edits[3]), "1.00");
                            // A slider released previews; its value shows in its edit box.
                            dialog.sliders[7].SetPos(-30);
                            // Setting a position in code does not notify the dialog, so the
                            // message that ends a drag is sent by hand, with the slider it belongs
                            // to.
                            dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                               reinterpret_cast<LPARAM>(&dialog.sliders[7]));
                            EXPECT_EQ(dialog.GetValues().shift1, -30);
                            EXPECT_EQ(GetWindowTextStr(&dialog.edits[7]), "-30");
                            EXPECT_EQ(view.shown.size(), 2u);
                            // The reset button follows the values: it is enabled as soon as one of
                            // them leaves neutral.
                            EXPECT_TRUE(dialog.resetButton.IsWindowEnabled());
                            // Typed values are clamped and move the slider; 0 in a factor box is 1.0.
                            Retype(&dialog.edits[0], "250");
                            EXPECT_EQ(dialog.GetValues().amount1, 100);
                            EXPECT_EQ(dialog.sliders[0].GetPos(), 100);
                            Retype(&dialog.edits[4], "2.5");
                            EXPECT_DOUBLE_EQ(dialog.GetValues().factor2, 2.5);
                            // 2.5 lies 1.5 above neutral, which is 15 steps of 0.1 above position
                            // 20.
                            EXPECT_EQ(dialog.sliders[4].GetPos(), 35);
                            // The factor first leaves neutral, so the return to 1.0 on the next
                            // line is a real change.
                            Retype(&dialog.edits[3], "0.6");
                            Retype(&dialog.edits[3], "0");
                            // A typed 0 is a case of its own: the position mapping alone would
                            // take it to the low end, 0.2.
                            EXPECT_DOUBLE_EQ(dialog.GetValues().factor1, 1.0);
                            EXPECT_EQ(dialog.sliders[3].GetPos(), 20);
                            // Setting the check in code sends no click, so the stored setting can
                            // only follow if the box is read on OK.
                            dialog.modeCheck.SetCheck(BST_UNCHECKED);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    // The values and the result picture stay in the dialog object after its window has closed, and
    // the opener takes them from there.
    const tone::ToneValues& v = dialog.GetValues();
    EXPECT_TRUE(dialog.HasChanges());
    EXPECT_EQ(v.amount1, 100);
    EXPECT_EQ(v.shift1, -30);
    EXPECT_DOUBLE_EQ(v.factor2, 2.5);
    EXPECT_FALSE(CAppSettings::GetInstance(true)->ToneAdjustMode) << "the box is stored on OK";
    // The result has the full width of the view's picture.
    EXPECT_EQ(dialog.resultImage.GetWidth(), 12);
}

TEST_F(ToneAdjustTest, ResetGoesBackToNeutralAndCancelGivesTheViewItsPicture) {
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF112233);
    CToneAdjustDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            Retype(&dialog.edits[5], "-40");
                            Retype(&dialog.edits[8], "200");
                            EXPECT_TRUE(dialog.HasChanges());
                            wintest::Click(&dialog.resetButton);
                            EXPECT_FALSE(dialog.HasChanges());
                            // Neutral is 0 for a shift but position 20 for a factor, so one slider
                            // of each kind is checked.
                            EXPECT_EQ(dialog.sliders[8].GetPos(), 0);
                            EXPECT_EQ(dialog.sliders[4].GetPos(), 20);
                            EXPECT_FALSE(dialog.resetButton.IsWindowEnabled());
                            // A value is changed again so that Cancel has something to undo.
                            Retype(&dialog.edits[1], "5");
                            // The view gets a black picture in between. Without it the last check
                            // would hold even if Cancel gave nothing back.
                            view.picture = Solid(6, 6, 0xFF000000);
                            wintest::Click(dialog.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    EXPECT_EQ(FirstPixel(view.picture), 0xFF112233u) << "the picture back";
}

TEST_F(ToneAdjustTest, APresetLoadsIntoTheDialogAndFailuresAreTold) {
    CAppSettings::GetInstance(true)->ToneAdjustMode = true;
    const std::string good = Write("good.tone", "Amount2=40\nFactor1=2.0\nShift2=-80\n");
    // No file is written under this name, so reading it fails.
    const std::string damaged = JoinPathForTest("none.tone");
    // The folders in this name are never created, so the file cannot be opened for writing.
    const std::string unwritable = JoinPathForTest("no-such-folder/x/preset");
    std::vector<std::string> messages;
    // Message boxes are recorded and answered with OK at once, so none waits for a user and their
    // texts can be checked afterwards.
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::MessageBox) {
            messages.push_back(r.text);
            return ModalAnswer::Answer(IDOK);
        }
        return ModalAnswer::Normal();
    });
    RecordingView view;
    view.picture = Solid(4, 4, 0xFF808080);
    CToneAdjustDlg dialog(&view, 0, 0);
    // The dialog is created without a modal loop, so the preset methods can be called directly;
    // the window must then be destroyed at the end.
    dialog.Create(CToneAdjustDlg::IDD, nullptr);
    // The first amount is moved away from 0, otherwise the check after loading could not show that
    // a preset starts from neutral.
    Retype(&dialog.edits[0], "9");
    dialog.OpenPreset(good);
    const tone::ToneValues& v = dialog.GetValues();
    EXPECT_EQ(v.amount1, 0) << "a preset starts from neutral";
    EXPECT_EQ(v.amount2, 40);
    EXPECT_DOUBLE_EQ(v.factor1, 2.0);
    // A factor of 2.0 is ten steps of 0.1 above position 20.
    EXPECT_EQ(dialog.sliders[3].GetPos(), 30);
    EXPECT_EQ(dialog.sliders[8].GetPos(), -80);
    EXPECT_TRUE(v.mode) << "no mode key: the stored setting";
    EXPECT_TRUE(messages.empty());

    dialog.OpenPreset(damaged);
    // An assertion rather than an expectation, because the next lines read the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be read"), std::string::npos);
    EXPECT_NE(messages[0].find(damaged), std::string::npos);
    EXPECT_EQ(dialog.GetValues().amount2, 40) << "unchanged";

    dialog.SavePresetAs(unwritable);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("could not be saved"), std::string::npos);
    // The extension is added before the file is written, so the message names the full path that
    // was tried.
    EXPECT_NE(messages[1].find(unwritable + ".tone"), std::string::npos);

    const std::string saved = JoinPathForTest("mine");
    dialog.SavePresetAs(saved);
    // A successful save shows no message, so the count stays at two.
    EXPECT_EQ(messages.size(), 2u);
    tone::ToneValues read{};
    ASSERT_TRUE(tone::ReadPreset(saved + ".tone", read));
    EXPECT_EQ(read, dialog.GetValues());
    dialog.DestroyWindow();
}

TEST_F(ToneAdjustTest, TheArrowOfThePresetsButtonListsThePresetFolder) {
    fs::create_directories(tone::PresetFolder());
    // One preset and one other file, to show that the menu lists by extension.
    std::ofstream(fs::path(tone::PresetFolder()) / "Warm.tone") << "Pair1=30\n";
    std::ofstream(fs::path(tone::PresetFolder()) / "notes.txt") << "x";
    std::vector<std::string> menus;
    RecordingView view;
    view.picture = Solid(4, 4, 0xFF808080);
    CToneAdjustDlg dialog(&view, 0, 0);
    RunDialog(dialog, [&] {
        // This hook lives inside the driving callback and answers the popup menu only. Item 1 is
        // the single preset in the folder.
        ScopedModalHook menu([&](const ModalRequest& r) {
            if (r.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            menus.push_back(r.text);
            return ModalAnswer::Answer(1);
        });
        // The flag tells a press on the arrow from one on the button itself. It is set by hand
        // because the command message sent next does not say which part was pressed.
        dialog.presetsButton.dropDownPressed = true;
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CToneAdjustDlg::kPresetsId, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.presetsButton.m_hWnd));
        // Sending the message returns after the menu was answered and the preset loaded, so the
        // value is there at once.
        EXPECT_EQ(dialog.GetValues().pair1, 30);
        EXPECT_FALSE(dialog.presetsButton.dropDownPressed) << "the button's state is reset";
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("Warm.tone"), std::string::npos);
    EXPECT_EQ(menus[0].find("notes.txt"), std::string::npos);
}

TEST_F(ToneAdjustTest, Screenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    fs::create_directories(shots);
    CToneAdjustDlg dialog(nullptr, 0, 0);
    RunDialog(dialog, [&] {
        // Pending messages are handled first, so that the controls are painted before the picture
        // is taken.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-tone.png"));
    });
}

}  // namespace
