// The curves dialog: the preview from all three curves, mode switches, undo and redo with their keys, the
// three-curve file round trip and the messages of presets that cannot be read or written.
#include <filesystem>
#include <fstream>

#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "effects/CurvePresets.h"
#include "effects/CurvesDlg.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// Works the curves dialog mostly as a modeless window, so that a test can change curves, press
// keys and read state step by step. Open creates it and records the text of message boxes,
// answering them with OK. The dialog holds three curve controls, one per mode, and the mode picks
// the one shown and edited, while the preview uses all three. Edit and SelectTab change a control
// and then report the event to the dialog themselves. A test that has called Open ends with
// DestroyWindow.
class CurvesDlgTest : public EffectsTest {
protected:
    // Makes the dialog modeless so that a test can work on it between steps; messages are recorded.
    void Open(CCurvesDlg& dialog) {
        // Kept in a member, because the message boxes appear after Open has returned and the hook
        // has to be there for them.
        hook = std::make_unique<ScopedModalHook>([this](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox) {
                // Recorded before the answer, so the tests can count the messages and look into
                // their text.
                messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            }
            return ModalAnswer::Normal();
        });
        // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
        ASSERT_TRUE(dialog.Create(CCurvesDlg::IDD, nullptr));
        dialog.ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    // A curve edit as the control reports it.
    static void Edit(CCurvesDlg& dialog, int mode, const CurvePoints& points) {
        // Replaces the points of channel 0 and then sends the change event by hand, since the
        // dialog learns of the edit through OnEvent.
        dialog.curves[mode].SetPoints(0, points);
        dialog.OnEvent(&dialog.curves[mode], CCurveCtrl::kCurveChangedEvent, "");
    }
    static void SelectTab(CCurvesDlg& dialog, const char* name) {
        // Same pattern as Edit: the tab is selected first and the event then names it, so the
        // dialog finds the tab control already switched.
        dialog.tabs.SelectByName(name);
        dialog.OnEvent(&dialog.tabs, name, "");
    }
    std::unique_ptr<ScopedModalHook> hook;
    std::vector<std::string> messages;
};

// Raises the black end from 0 to 40 and keeps white, so it is easily told from the identity curve.
const CurvePoints kLifted{{0, 40}, {255, 255}};

TEST_F(CurvesDlgTest, TheModeGivesTheActiveCurveAndTheTabsSwitchItWithoutAPreview) {
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF808080);
    // The first argument is the start mode, which is also the index into `curves`.
    CCurvesDlg dialog(1, &view, 0, 0);
    Open(dialog);
    EXPECT_EQ(dialog.GetActiveCurve(), &dialog.curves[1]);
    EXPECT_TRUE(view.shown.empty()) << "no preview before the first change";
    // The curve of mode 0 holds three channels, which is why its channel boxes are hidden in the
    // other modes.
    EXPECT_EQ(dialog.curves[0].GetChannelCount(), 3);
    EXPECT_FALSE(dialog.channel0Box.IsWindowVisible()) << "mode 1";
    EXPECT_TRUE(dialog.curves[1].IsWindowVisible());
    EXPECT_FALSE(dialog.curves[0].IsWindowVisible());
    EXPECT_EQ(dialog.bar1.GetModel(), 1);

    SelectTab(dialog, "rgb");
    EXPECT_EQ(dialog.GetMode(), 0);
    EXPECT_EQ(dialog.GetActiveCurve(), &dialog.curves[0]);
    EXPECT_TRUE(dialog.channel0Box.IsWindowVisible());
    EXPECT_EQ(dialog.bar1.GetModel(), 0);
    // Switching changes what is shown, not the result, so no preview is due.
    EXPECT_TRUE(view.shown.empty());

    // A curve set in one mode stays in the preview after a switch.
    Edit(dialog, 0, kLifted);
    EXPECT_EQ(view.shown.size(), 1u);
    SelectTab(dialog, "lightness");
    Edit(dialog, 2, kLifted);
    EXPECT_EQ(view.shown.size(), 2u);
    EXPECT_TRUE(dialog.HasEffect());
    // The edit made in mode 0 is still held by its own control although mode 2 is now active.
    EXPECT_TRUE(dialog.curves[0].IsModified());
    dialog.DestroyWindow();
}

TEST_F(CurvesDlgTest, UndoRedoAndResetFollowTheActiveCurveAndItsKeys) {
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF808080);
    CCurvesDlg dialog(2, &view, 0, 0);
    Open(dialog);
    EXPECT_FALSE(dialog.undoButton.IsWindowEnabled());
    EXPECT_FALSE(dialog.resetButton.IsWindowEnabled());
    // Two edits give a history of three states: identity, kLifted and the line down to 100. The
    // keys below walk through these.
    Edit(dialog, 2, kLifted);
    Edit(dialog, 2, {{0, 0}, {255, 100}});
    EXPECT_TRUE(dialog.undoButton.IsWindowEnabled());
    EXPECT_TRUE(dialog.resetButton.IsWindowEnabled());
    EXPECT_FALSE(dialog.redoButton.IsWindowEnabled());

    // The rows build on each other: `after` is the curve once that key and those before it have
    // been pressed. Two undos lead back to the identity, Ctrl+Y goes to kLifted and Ctrl+Shift+Z
    // redoes the second edit. Ctrl+Alt+Z then leaves the curve alone, although an undo would be
    // possible.
    const struct Key {
        UINT vk;
        UINT modifiers;
        const char* name;
        CurvePoints after;
    } keys[] = {
        {'Z', wintest::kCtrl, "Ctrl+Z", kLifted},
        {'Z', wintest::kCtrl, "Ctrl+Z", curves::Identity()},
        {'Y', wintest::kCtrl, "Ctrl+Y", kLifted},
        {'Z', wintest::kCtrl | wintest::kShift, "Ctrl+Shift+Z", {{0, 0}, {255, 100}}},
        {'Z', wintest::kCtrl | wintest::kAlt, "Ctrl+Alt+Z", {{0, 0}, {255, 100}}},
        {'Y', wintest::kCtrl | wintest::kShift, "Ctrl+Shift+Y", {{0, 0}, {255, 100}}},
    };
    // The keys go to the curve control, so they have to work while it has the focus and not just
    // from the buttons.
    dialog.curves[2].SetFocus();
    for (const Key& k : keys) {
        wintest::PressKey(k.vk, k.modifiers, &dialog.curves[2]);
        EXPECT_EQ(dialog.curves[2].GetPoints(0), k.after) << k.name;
    }
    // Counted after the keys, so the difference covers just the one click on undo.
    const size_t before = view.shown.size();
    wintest::Click(&dialog.undoButton);
    EXPECT_EQ(dialog.curves[2].GetPoints(0), kLifted);
    EXPECT_EQ(view.shown.size(), before + 1) << "each step previews";
    wintest::Click(&dialog.resetButton);
    EXPECT_FALSE(dialog.curves[2].IsModified());
    EXPECT_FALSE(dialog.resetButton.IsWindowEnabled());
    // The reset is a step in the history like an edit, so it can be taken back.
    EXPECT_TRUE(dialog.undoButton.IsWindowEnabled());
    dialog.DestroyWindow();
}

TEST_F(CurvesDlgTest, AThreeCurveFileReadsBackIntoTheThreeCurves) {
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF808080);
    CCurvesDlg dialog(0, &view, 0, 0);
    Open(dialog);
    const CurvePoints red{{0, 0}, {100, 150}, {255, 255}};
    // Set directly on the controls, with no change event: saving has to read the curves from the
    // controls themselves.
    dialog.curves[0].SetPoints(0, red);
    dialog.curves[1].SetPoints(0, kLifted);
    dialog.curves[2].SetPoints(0, {{0, 0}, {255, 90}});
    const std::string path = home.root + "/mine";
    dialog.SavePresetAs(path);
    // ASSERT, because reading the file back further down makes no sense without it.
    ASSERT_TRUE(std::filesystem::exists(path + ".curves")) << "no extension: a three-curve file";
    EXPECT_TRUE(messages.empty());
    // Clears the three controls, so that the points found afterwards can only come from the file.
    for (CCurveCtrl& curve : dialog.curves)
        curve.Reset();
    dialog.OpenPreset(path + ".curves");
    EXPECT_EQ(dialog.curves[0].GetPoints(0), red);
    // A channel that was not edited must come back as the identity and not as a copy of channel 0.
    EXPECT_EQ(dialog.curves[0].GetPoints(1), curves::Identity());
    EXPECT_EQ(dialog.curves[1].GetPoints(0), kLifted);
    EXPECT_EQ(dialog.curves[2].GetPoints(0), (CurvePoints{{0, 0}, {255, 90}}));
    EXPECT_TRUE(messages.empty());

    // A single curve goes to the active control alone, in its own format.
    dialog.SavePresetAs(home.root + "/red.curve");
    dialog.curves[0].Reset();
    dialog.OpenPreset(home.root + "/red.curve");
    EXPECT_EQ(dialog.curves[0].GetPoints(0), red);
    dialog.DestroyWindow();
}

TEST_F(CurvesDlgTest, PresetsThatCannotBeReadOrWrittenAreTold) {
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF808080);
    CCurvesDlg dialog(1, &view, 0, 0);
    Open(dialog);
    // Gives the active curve a known shape, so that a partly read file would show.
    Edit(dialog, 1, kLifted);
    // The second curve has a point at 999, far beyond the 255 where the curves in these tests end,
    // so the file has to be refused.
    const std::string damaged = home.Write("damaged.curves", "RGB=C3(0,0 255,255)SAT=C1(0,0 999,1)");
    dialog.OpenPreset(damaged);
    // Checked with ASSERT because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be read"), std::string::npos);
    EXPECT_EQ(dialog.curves[1].GetPoints(0), kLifted) << "the damaged curve is not taken";
    dialog.OpenPreset(home.root + "/missing.curve");
    EXPECT_EQ(messages.size(), 2u);
    // The folder does not exist, so the file cannot be created; saving must report that and leave
    // the dialog usable.
    dialog.SavePresetAs(home.root + "/no/such/folder/x");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].find("could not be saved"), std::string::npos);
    // The message names the file with the extension that was added, not the bare name passed in.
    EXPECT_NE(messages[2].find("x.curves"), std::string::npos);
    dialog.DestroyWindow();
}

TEST_F(CurvesDlgTest, EveryBuiltInPresetLoadsIntoTheCurveOfItsMode) {
    const struct Case {
        // Expected size of the table for each mode, counting its unnamed rows, and the channel
        // count of the curve that takes the presets.
        int mode;
        int rows;
        int channels;
    } cases[] = {{0, 26, 3}, {1, 23, 1}, {2, 23, 1}};
    for (const Case& c : cases) {
        const curvepresets::PresetTable table = curvepresets::BuiltInTable(c.mode);
        ASSERT_EQ(table.count, c.rows) << c.mode;
        for (int i = 0; i < table.count; ++i) {
            // Rows without a name are the menu's separators and have no file to load.
            if (!table.rows[i].name)
                continue;
            // A fresh control for each preset, so that IsModified speaks for this file and not for
            // the one before.
            CCurveCtrl curve;
            curve.SetChannelCount(c.channels);
            EXPECT_TRUE(curve.LoadFile(curvepresets::BuiltInPath(table.rows[i]), "")) << table.rows[i].name;
            EXPECT_TRUE(curve.IsModified()) << table.rows[i].name;
        }
    }
}

TEST_F(CurvesDlgTest, TheArrowOfThePresetsButtonOffersTheBuiltInPresetsOnlyWithTheSupplement) {
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF808080);
    CCurvesDlg dialog(1, &view, 0, 0);
    Open(dialog);
    std::vector<std::string> menus;
    int answer = 0;
    // A second hook next to the one from Open. It records the menu's text and answers with
    // `answer`, captured by reference so that the test can change the choice between presses.
    ScopedModalHook menu([&](const ModalRequest& r) {
        if (r.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        menus.push_back(r.text);
        return ModalAnswer::Answer(answer);
    });
    auto pressArrow = [&] {
        // The flag tells a press on the arrow from one on the button itself, so it is set before
        // the click message is sent. The handler clears it again, or the next plain click would
        // count as the arrow.
        dialog.presetsButton.dropDownPressed = true;
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CCurvesDlg::kPresetsId, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.presetsButton.m_hWnd));
        EXPECT_FALSE(dialog.presetsButton.dropDownPressed);
    };
    CTranslationTable* texts = CTranslationTable::GetInstance(true);
    // The table is a shared instance, so the flag is set back to false at the end of the test.
    texts->supplementLoaded = false;
    pressArrow();
    // Without the supplement no menu opens at all, rather than an empty one.
    EXPECT_TRUE(menus.empty());
    texts->supplementLoaded = true;
    answer = 5;  // a separator row: nothing
    pressArrow();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("Raise more"), std::string::npos);
    // The answer is a row number in the preset table. Row 5 has no preset behind it, so the curve
    // stays untouched.
    EXPECT_FALSE(dialog.curves[1].IsModified());
    answer = 2;
    pressArrow();
    // Row 2 lifts the middle from 128 to 192 and leaves both ends in place.
    EXPECT_EQ(dialog.curves[1].GetPoints(0), (CurvePoints{{0, 0}, {128, 192}, {255, 255}}));
    // One preview in total: neither opening the dialog nor the separator row caused one.
    EXPECT_EQ(view.shown.size(), 1u);
    texts->supplementLoaded = false;
    dialog.DestroyWindow();
}

TEST_F(CurvesDlgTest, CancelGivesTheViewItsPictureAndAScreenshot) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    RecordingView view;
    view.picture = Solid(6, 6, 0xFF123456);
    CCurvesDlg dialog(0, &view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            // Bends the curve before the picture is taken, so that the screenshot
                            // shows more than a straight line.
                            dialog.curves[0].SetPoints(0, {{0, 0}, {90, 160}, {255, 255}});
                            dialog.OnEvent(&dialog.curves[0], CCurveCtrl::kCurveChangedEvent, "");
                            // Lets pending painting finish before the window is grabbed.
                            wintest::RunUntilIdle();
                            EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/effects-curves.png"));
                            // Black stands for a preview left on the view, so the check after
                            // closing fails unless Cancel puts the old picture back.
                            view.picture = Solid(6, 6, 0xFF000000);
                            wintest::Click(dialog.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    EXPECT_EQ(FirstPixel(view.picture), 0xFF123456u);
}

}  // namespace
