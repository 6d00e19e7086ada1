// The slider-and-choice filter dialogs and the quick-look list: the choice and entry tables, what each
// dialog previews and leaves for the opener, the remembered list entry, and the view after Cancel.
#include <filesystem>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "effects/ChoiceFilterDlgs.h"
#include "platform/window/Input.h"
#include "tests/effects/EffectsTestSupport.h"

namespace {

// Runs each dialog modally through RunDialog, whose callback works the controls while the dialog
// is open and, outside the screenshot test, ends with a click on OK or Cancel. A RecordingView
// stands in for the picture window, and the dialogs write their previews into its picture. The
// tests therefore copy that picture first and compute the expected result by running the same
// filter on the copy. What differs between the dialogs, and is checked here, is who holds the
// picture after closing: the view, the dialog's resultImage or both.
class ChoiceFilterDlgsTest : public EffectsTest {};

TEST(ChoiceTablesTest, ChoicesGiveFlagsAndEntriesGiveRowAndColumn) {
    struct FlagCase {
        int choice, a, b;
    };
    // Choice 0 sets both flags and choice 1 just the first. Choices outside 0 to 2 get the same
    // flags as 2, so -1 and 3 give a = 0 and b = 1.
    for (const FlagCase& c :
         {FlagCase{0, 1, 1}, FlagCase{1, 1, 0}, FlagCase{2, 0, 1}, FlagCase{-1, 0, 1}, FlagCase{3, 0, 1}}) {
        const choice::Flags flags = choice::FlagsOfChoice(c.choice);
        EXPECT_EQ(flags.a, c.a) << c.choice;
        EXPECT_EQ(flags.b, c.b) << c.choice;
    }
    struct EntryCase {
        int index, row, column;
    };
    // Three entries make a row, so the row is index / 3 and the column index % 3: entry 16 is row
    // 5, column 1, and 17 closes the table at row 5, column 2.
    for (const EntryCase& c : {EntryCase{0, 0, 0}, EntryCase{2, 0, 2}, EntryCase{3, 1, 0},
                               EntryCase{16, 5, 1}, EntryCase{17, 5, 2}}) {
        const choice::ListEntry entry = choice::EntryOfIndex(c.index);
        EXPECT_EQ(entry.row, c.row) << c.index;
        EXPECT_EQ(entry.column, c.column) << c.index;
    }
    // Each row is one of the menu's quick looks, every look once.
    const int groups[choice::kListRows] = {-1, 1, 2, 3, 4, 5};
    // Row 0 carries the parameter -1; the later rows carry their own number.
    for (int r = 0; r < choice::kListRows; ++r)
        EXPECT_EQ(choice::RowParameter(r), groups[r]) << r;
}

TEST_F(ChoiceFilterDlgsTest, FrostedGlassReadsItsValuesAndFlagsAndCommitsOnlyAboveOne) {
    RecordingView view;
    view.picture = GradientPhoto(40, 30);
    // The copy has to be taken before the dialog opens, because the preview replaces view.picture.
    const CImageBuffer source = view.picture;
    CFilter41Dlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(dialog.value1, 5);
                            EXPECT_EQ(dialog.value2, 5);
                            EXPECT_EQ(GetWindowTextStr(&dialog.value2Text), "5");
                            EXPECT_TRUE(dialog.HasEffect());
                            ChooseEntry(dialog, dialog.choiceBox, 2);
                            // The first value is moved away from its start of 5 before the second
                            // drops to 1, so the check that follows shows that a changed first
                            // value does not count as an effect on its own.
                            ReleaseSlider(dialog, dialog.slider1, 9);
                            ReleaseSlider(dialog, dialog.slider2, 1);
                            EXPECT_FALSE(dialog.HasEffect()) << "a distance of 1 changes nothing";
                            // The second value goes back above 1 before OK, so there is an effect
                            // to commit.
                            ReleaseSlider(dialog, dialog.slider2, 12);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_EQ(dialog.value1, 9);
    EXPECT_EQ(dialog.value2, 12);
    // Entry 2 of the choice box gives the flags 0 and 1, the same pair as FlagsOfChoice(2).
    EXPECT_EQ(dialog.a, 0);
    EXPECT_EQ(dialog.b, 1);
    CImageBuffer expected = source;
    // The filter takes the two slider values first and then the two flags.
    expected.Filter41(9, 12, 0, 1);
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));
    EXPECT_TRUE(SamePicture(view.picture, expected))
        << "after IDOK the view keeps the preview for the opener";
}

TEST_F(ChoiceFilterDlgsTest, EngravingAndEdgesPreviewWhatTheyShowAndCancelRestoresTheView) {
    RecordingView view;
    view.picture = GradientPhoto(40, 30);
    const CImageBuffer source = view.picture;
    CFilter45Dlg engraving(&view, 0, 0);
    EXPECT_EQ(RunDialog(engraving,
                        [&] {
                            ChooseEntry(engraving, engraving.choiceBox, 1);
                            ReleaseSlider(engraving, engraving.slider, 1);
                            EXPECT_FALSE(engraving.HasEffect());
                            ReleaseSlider(engraving, engraving.slider, 7);
                            // Entry 1 of the choice box gives the flags 1 and 0, which follow the
                            // slider's 7 in the call.
                            CImageBuffer expected = source;
                            expected.Filter45(7, 1, 0);
                            // Compared while the dialog is still open, since Cancel takes this
                            // preview away again.
                            EXPECT_TRUE(SamePicture(view.picture, expected));
                            wintest::Click(engraving.GetDlgItem(IDCANCEL));
                        }),
              IDCANCEL);
    EXPECT_TRUE(SamePicture(view.picture, source));

    // The second dialog works on the same view. Its expected picture can start from `source`
    // because the Cancel before it put that picture back.
    CFilter46Dlg edges(&view, 0, 0);
    EXPECT_EQ(RunDialog(edges,
                        [&] {
                            EXPECT_EQ(edges.value1, 3);
                            EXPECT_EQ(edges.value2, 4);
                            // The box starts unchecked, so a single click sets the flag.
                            wintest::Click(&edges.neonBox);
                            EXPECT_TRUE(edges.flag);
                            ReleaseSlider(edges, edges.slider1, 8);
                            wintest::Click(edges.GetDlgItem(IDOK));
                        }),
              IDOK);
    CImageBuffer expected = source;
    // The 4 is the second slider's start value, which the test leaves alone. The flag is true from
    // the click and the 8 comes from the first slider.
    expected.Filter46(true, 8, 4, 2);
    EXPECT_TRUE(SamePicture(edges.resultImage, expected)) << "the mode is always 2";
}

// The glow dialog gives the view its picture back however it ends; the opener commits the result.
TEST_F(ChoiceFilterDlgsTest, SoftGlowReadsValueAndBlendAndLeavesTheViewAsItWas) {
    RecordingView view;
    view.picture = GradientPhoto(40, 30);
    const CImageBuffer source = view.picture;
    // Both endings share one view. The Cancel pass starts from the right picture because the OK
    // pass has given it back.
    for (int ending : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(ending == IDOK ? "OK" : "Cancel");
        CFilter59Dlg dialog(&view, 0, 0);
        EXPECT_EQ(RunDialog(dialog,
                            [&] {
                                EXPECT_EQ(dialog.value, 20);
                                ChooseEntry(dialog, dialog.choiceBox, 1);
                                ReleaseSlider(dialog, dialog.slider, 33);
                                // Shows that the preview did reach the view; without this, the
                                // check after closing would also pass for a dialog that does not
                                // preview.
                                EXPECT_FALSE(SamePicture(view.picture, source));
                                wintest::Click(dialog.GetDlgItem(ending));
                            }),
                  ending);
        // The members stay readable once the window is closed, after Cancel as well as after OK.
        EXPECT_EQ(dialog.value, 33);
        EXPECT_EQ(dialog.choice, 1);
        EXPECT_TRUE(SamePicture(view.picture, source));
        CImageBuffer expected = source;
        // Entry 1 of the choice box becomes the filter's `true`.
        expected.Filter59(33, true);
        // resultImage holds the last preview in both passes, so the return value of the dialog,
        // not the image, tells whether to commit it.
        EXPECT_TRUE(SamePicture(dialog.resultImage, expected));
    }
}

TEST_F(ChoiceFilterDlgsTest, TheListRemembersItsEntry) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    RecordingView view;
    view.picture = GradientPhoto(24, 18);
    const CImageBuffer source = view.picture;
    struct Case {
        int stored, opensAt;
    };
    // A stored index beyond the list is held to its nearest end: 40 opens at 17, the last entry,
    // and -1 at 0.
    for (const Case& c : {Case{16, 16}, Case{40, 17}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        // Stored before the dialog is built, so that the dialog meets this value on opening.
        settings->EffectListIndex = c.stored;
        CEffectListDlg dialog(&view, 0, 0);
        RunDialog(dialog, [&] {
            EXPECT_EQ(dialog.list.GetCount(), choice::kListEntries);
            EXPECT_EQ(dialog.list.GetCurSel(), c.opensAt);
            // The opening selection alone must fill variant and parameter: 17 is row 5, column 2,
            // so the variant is 2 and the parameter RowParameter(5), which is 5.
            const choice::ListEntry entry = choice::EntryOfIndex(c.opensAt);
            EXPECT_EQ(dialog.variant, entry.column);
            EXPECT_EQ(dialog.parameter, choice::RowParameter(entry.row));
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        // The stored value survives even when it was out of range: 40 stays 40 although the list
        // opened at 17.
        EXPECT_EQ(settings->EffectListIndex, c.stored) << "Cancel keeps the stored entry";
    }

    settings->EffectListIndex = 16;
    CEffectListDlg dialog(&view, 0, 0);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                            EXPECT_EQ(dialog.list.GetText(16), "Faded film, medium");
                            ChooseEntry(dialog, dialog.list, 4);
                            wintest::Click(dialog.GetDlgItem(IDOK));
                        }),
              IDOK);
    EXPECT_EQ(settings->EffectListIndex, 4);
    // Entry 4 is row 4 / 3 = 1 and column 4 % 3 = 1. The column becomes the variant, and row 1 has
    // the parameter 1.
    EXPECT_EQ(dialog.variant, 1);
    EXPECT_EQ(dialog.parameter, 1);
    CImageBuffer expected = source;
    expected.ApplyPreset(1, 1);
    EXPECT_TRUE(SamePicture(dialog.resultImage, expected));

    // Nothing selected at OK is stored as -1, which the next opening turns into the first entry.
    CEffectListDlg none(&view, 0, 0);
    // The list opens at entry 4 from the OK before. Clearing the selection then makes OK store the
    // list box's own value for no selection.
    RunDialog(none, [&] {
        none.list.SetCurSel(-1);
        wintest::Click(none.GetDlgItem(IDOK));
    });
    EXPECT_EQ(settings->EffectListIndex, -1);
}

TEST_F(ChoiceFilterDlgsTest, WithoutAViewThePreviewBoxIsOff) {
    CFilter41Dlg glass(nullptr, 0, 0);
    // With no view the dialog must still open, follow its sliders and close on OK; just the
    // preview is missing.
    RunDialog(glass, [&] {
        EXPECT_FALSE(glass.previewBox.IsWindowEnabled());
        ReleaseSlider(glass, glass.slider2, 3);
        EXPECT_EQ(glass.value2, 3);
        wintest::Click(glass.GetDlgItem(IDOK));
    });
    // There was no source picture to filter, so a caller has to check IsValid before using
    // resultImage.
    EXPECT_FALSE(glass.resultImage.IsValid());
    CEffectListDlg list(nullptr, 0, 0);
    RunDialog(list, [&] {
        EXPECT_FALSE(list.previewBox.IsWindowEnabled());
        wintest::Click(list.GetDlgItem(IDCANCEL));
    });
}

TEST_F(ChoiceFilterDlgsTest, Screenshots) {
    // The folder sits next to the directory named by the build's ORVENLY_BIN_DIR macro.
    // create_directories accepts a folder that is already there, so repeated runs are fine.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CFilter41Dlg glass(nullptr, 0, 0);
    // The callback grabs the freshly opened dialog and presses no button, so the pictures show the
    // start values. There is no view, so the preview box is captured disabled.
    RunDialog(glass, [&] { EXPECT_TRUE(wintest::GrabToPng(&glass, shots + "/effects-filter41.png")); });
    CFilter45Dlg engraving(nullptr, 0, 0);
    RunDialog(engraving,
              [&] { EXPECT_TRUE(wintest::GrabToPng(&engraving, shots + "/effects-filter45.png")); });
    CFilter46Dlg edges(nullptr, 0, 0);
    RunDialog(edges, [&] { EXPECT_TRUE(wintest::GrabToPng(&edges, shots + "/effects-filter46.png")); });
    CFilter59Dlg glow(nullptr, 0, 0);
    RunDialog(glow, [&] { EXPECT_TRUE(wintest::GrabToPng(&glow, shots + "/effects-filter59.png")); });
    CEffectListDlg list(nullptr, 0, 0);
    RunDialog(list, [&] { EXPECT_TRUE(wintest::GrabToPng(&list, shots + "/effects-looks.png")); });
}

}  // namespace
