// The save-options dialog: what it shows from the settings and its arguments, the three exits with the
// settings and the resolution they leave, the output-folder browser, and the overhang choice's answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/WindowText.h"
#include "editor/SaveOptionsDlg.h"
#include "editor/YesNoChoiceDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CSaveOptionsDlg;

// Every test starts from the same settings, builds a dialog and works it from inside DoModal
// through the modal hook. The settings are a process-wide singleton shared by dialog and test,
// which is how the tests see what an exit stored.
class SaveOptionsDlgTest : public ::testing::Test {
protected:
    // Runs once for the suite. The application has to exist before the first window is made.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // The four switches sit behind check boxes: A behind kOption1Id, B behind kKeepMetadataId,
        // C behind kKeepTimesId and D behind kFixedQualityId. B alone starts off, so a mix-up of B
        // with one of its neighbours shows.
        CAppSettings* s = CAppSettings::GetInstance(true);
        s->SaveOptionA = true;
        s->SaveOptionB = false;
        s->SaveOptionC = true;
        s->SaveOptionD = true;
        s->JpegQuality = 90;
        s->OutputFolder = home.Path("out");
    }
    // Messages still waiting are run while the singletons exist, since a handler may ask for one.
    // Destroying them afterwards gives the next test new settings.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    // Runs the dialog with `drive` acting on it once it is up; the result of DoModal.
    INT_PTR Run(D& dialog, const std::function<void(D&)>& drive) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            // Only the dialog under test is driven; other modal windows behave as usual. The
            // captured references stay valid because DoModal returns before this function does.
            // The driver has to end the dialog, otherwise DoModal wouldn't return.
            if (r.kind == ModalKind::Dialog && r.window == &dialog)
                return ModalAnswer::Driven([&] { drive(dialog); });
            return ModalAnswer::Normal();
        });
        return dialog.DoModal();
    }
    static bool Enabled(D& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Looks at the control's own style bit, so the answer doesn't depend on whether the dialog is
    // visible.
    static bool Shown(D& d, int id) { return (d.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    static void Click(D& d, int id) { wintest::Click(d.GetDlgItem(id)); }

    // A member, so it exists before SetUp asks it for a path and is still there in TearDown.
    TempHome home;
};

TEST_F(SaveOptionsDlgTest, ItShowsTheDocumentTheSettingsAndTheGroupsItAllows) {
    // The slider runs from 70 to 100: a stored 50 is shown as 70, 120 as 100, and 85 is left
    // alone. The last case allows neither in-place saving nor the output folder, so only "save as"
    // remains.
    const struct Case {
        bool inPlace, hasFile;
        int quality, shownQuality;
    } cases[] = {{true, true, 50, 70}, {false, true, 120, 100}, {false, false, 85, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        CAppSettings::GetInstance(true)->JpegQuality = c.quality;
        // The 250 is the document's resolution, chosen because the list checked below has to take
        // it in between 240 and 300.
        D dialog("/photos/summer/beach.jpg", c.inPlace, c.hasFile, 250);
        Run(dialog, [&](D& d) {
            EXPECT_EQ(GetWindowTextStr(d.GetDlgItem(D::kFileTextId)), "beach.jpg");
            EXPECT_EQ(GetWindowTextStr(d.GetDlgItem(D::kOutputFileTextId)), "beach.jpg");
            EXPECT_EQ(GetWindowTextStr(d.GetDlgItem(D::kFolderTextId)), GetDisplayPath("/photos/summer/"));
            EXPECT_EQ(GetWindowTextStr(d.GetDlgItem(D::kOutputFolderTextId)),
                      GetDisplayPath(home.Path("out")));
            // The in-place button and the two texts beside it follow the second argument alone.
            for (int id : {D::kInPlaceId, D::kFolderTextId, D::kFileTextId})
                EXPECT_EQ(Enabled(d, id), c.inPlace) << id;
            // The output-folder group follows the third argument, whatever the in-place one says.
            for (int id : {D::kOutputId, D::kOutputBrowseId, D::kOutputFolderTextId, D::kOutputFileTextId})
                EXPECT_EQ(Enabled(d, id), c.hasFile) << id;
            EXPECT_TRUE(Enabled(d, D::kSaveAsId));
            EXPECT_EQ(d.IsDlgButtonChecked(D::kOption1Id), BST_CHECKED);
            EXPECT_EQ(d.IsDlgButtonChecked(D::kKeepMetadataId), BST_UNCHECKED);
            EXPECT_EQ(d.IsDlgButtonChecked(D::kKeepTimesId), BST_CHECKED);
            EXPECT_EQ(d.IsDlgButtonChecked(D::kResolutionOnId), BST_UNCHECKED);
            // The resolution list is hidden as long as its check box is off.
            EXPECT_FALSE(Shown(d, D::kResolutionId));
            EXPECT_FALSE(Shown(d, D::kDefaultsId));
            EXPECT_TRUE(Shown(d, D::kQualityId));
            EXPECT_EQ(d.qualitySlider.GetPos(), c.shownQuality);
            EXPECT_EQ(GetWindowTextStr(d.GetDlgItem(D::kQualityTextId)), std::to_string(c.shownQuality));
            // 250 is listed once, between 240 and 300, and chosen.
            std::vector<int> listed;
            // stoi takes the number at the start of the entry and throws if there is none, so an
            // entry without a number fails the test.
            for (int i = 0; i < d.resolutionCombo.GetCount(); ++i)
                listed.push_back(std::stoi(d.resolutionCombo.GetLBText(i)));
            EXPECT_EQ(std::count(listed.begin(), listed.end(), 250), 1);
            const auto at = std::find(listed.begin(), listed.end(), 250);
            // Must hold before the neighbours are read, because an iterator at the end can't be
            // dereferenced.
            ASSERT_NE(at, listed.end());
            EXPECT_EQ(*(at - 1), 240);
            EXPECT_EQ(*(at + 1), 300);
            EXPECT_EQ(d.resolutionCombo.GetCurSel(), static_cast<int>(at - listed.begin()));
            // Leaves through Cancel, so nothing is stored and the next case sees only the quality
            // it sets itself.
            d.EndDialog(IDCANCEL);
        });
    }
}

// Every case makes the same changes and then leaves by another exit. The three saving exits return
// IDOK and differ in the exit mode: 0 in place, 1 save as, 2 output folder. A chosen resolution of
// -1 means none.
TEST_F(SaveOptionsDlgTest, TheExitsStoreTheOptionsAndTheResolution) {
    const struct Case {
        const char* name;
        int exitId;
        bool resolutionOn;
        const char* resolutionText;
        int quality;  // slider position set before the exit
        INT_PTR result;
        int exitMode;
        int resolution;
    } cases[] = {
        {"in place, no resolution even after a choice", D::kInPlaceId, false, "300", 80, IDOK, 0, -1},
        {"save as with 300 dpi", D::kSaveAsId, true, "300", 95, IDOK, 1, 300},
        {"output folder with a text that is no number", D::kOutputId, true, "many", 75, IDOK, 2, -1},
        {"cancel", IDCANCEL, true, "300", 72, IDCANCEL, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again by hand because a saving exit of the round before has rewritten the
        // settings.
        SetUp();
        D dialog("/photos/beach.jpg", true, true, 96);
        const INT_PTR result = Run(dialog, [&](D& d) {
            // Chosen while the resolution is still switched off. The first case leaves it so and
            // must end with -1, not 300.
            d.resolutionCombo.SetCurSel(d.resolutionCombo.FindStringExact(-1, "300"));
            if (c.resolutionOn) {
                Click(d, D::kResolutionOnId);
                EXPECT_TRUE(Shown(d, D::kResolutionId));
                // Typed over the choice. "many" can't be read as a number, and the exit still
                // succeeds but reports no resolution.
                d.resolutionCombo.SetWindowText(c.resolutionText);
            }
            Click(d, D::kOption1Id);       // off
            Click(d, D::kKeepMetadataId);  // on
            // Set without a notification, so the exit has to read the slider's position itself.
            d.qualitySlider.SetPos(c.quality);
            Click(d, c.exitId);
        });
        EXPECT_EQ(result, c.result);
        CAppSettings* s = CAppSettings::GetInstance(true);
        const bool stored = c.result == IDOK;
        // A started on and B off, and both were clicked once. After a saving exit they're swapped;
        // after Cancel they're as SetUp left them.
        EXPECT_EQ(s->SaveOptionA, !stored);
        EXPECT_EQ(s->SaveOptionB, stored);
        // Not touched in the dialog, so it has to come through every exit unchanged.
        EXPECT_TRUE(s->SaveOptionC);
        EXPECT_EQ(s->JpegQuality, stored ? c.quality : 90);
        if (stored) {
            EXPECT_EQ(dialog.exitMode, c.exitMode);
            EXPECT_EQ(dialog.chosenResolution, c.resolution);
        }
    }
}

TEST_F(SaveOptionsDlgTest, WithoutTheFixedQualityTheSliderHidesAndTheQualityStays) {
    D dialog("/photos/beach.jpg", true, true, 96);
    const INT_PTR result = Run(dialog, [&](D& d) {
        // The switch starts on, so one click turns it off, and that hides both the slider and its
        // number at once.
        Click(d, D::kFixedQualityId);
        EXPECT_FALSE(Shown(d, D::kQualityId));
        EXPECT_FALSE(Shown(d, D::kQualityTextId));
        // The hidden slider is moved on purpose: the stored quality must stay 90 and not become
        // 71.
        d.qualitySlider.SetPos(71);
        Click(d, D::kSaveAsId);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(CAppSettings::GetInstance(true)->SaveOptionD);
    EXPECT_EQ(CAppSettings::GetInstance(true)->JpegQuality, 90);
}

// Enter arrives as an IDOK command. Where in-place saving is offered it acts as that exit;
// elsewhere it does nothing and the dialog stays open.
TEST_F(SaveOptionsDlgTest, EnterSavesInPlaceOnlyWhereThatIsOffered) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        // Put back for each round, because the first one stores it as true.
        CAppSettings::GetInstance(true)->SaveOptionB = false;
        D dialog("/photos/beach.jpg", inPlace, true, 96);
        const INT_PTR result = Run(dialog, [&](D& d) {
            Click(d, D::kKeepMetadataId);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // Enter hasn't closed the dialog in this round, so the driver has to, and IDCANCEL
            // then shows that the result didn't come from Enter.
            if (!inPlace)
                d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(result, inPlace ? IDOK : IDCANCEL);
        EXPECT_EQ(CAppSettings::GetInstance(true)->SaveOptionB, inPlace) << "stored only by an exit";
        // 0 stands for the in-place exit and is also the value without any exit, so the two rounds
        // are told apart by the result above.
        EXPECT_EQ(dialog.exitMode, 0);
    }
}

// The browser writes the folder to the settings as soon as it is chosen, unlike the other options,
// which wait for a saving exit.
TEST_F(SaveOptionsDlgTest, AChosenOutputFolderIsKeptEvenWhenCancelled) {
    const std::string chosen = home.Path("chosen");
    platform::MakeFolders(chosen);
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        // The first round leaves the chosen folder in the settings, so the start value is set
        // anew.
        CAppSettings::GetInstance(true)->OutputFolder = home.Path("out");
        std::string startFolder;
        D dialog("/photos/beach.jpg", true, true, 96);
        // A hook of its own instead of Run, because a second modal window opens while the first is
        // being driven and needs an answer too.
        ScopedModalHook hook([&](const ModalRequest& r) {
            // The folder browser may come as a file dialog or as a dialog window, so any dialog
            // other than the one under test is taken for it. Its text is the folder it starts in.
            if (r.kind == ModalKind::FileDialog || (r.kind == ModalKind::Dialog && r.window != &dialog)) {
                startFolder = r.text;
                return choose ? ModalAnswer::Answer(IDOK, chosen) : ModalAnswer::Answer(IDCANCEL);
            }
            if (r.window == &dialog)
                return ModalAnswer::Driven([&] {
                    // The click returns only when the browser has been answered, so the text can
                    // be checked right after it.
                    Click(dialog, D::kOutputBrowseId);
                    EXPECT_EQ(GetWindowTextStr(dialog.GetDlgItem(D::kOutputFolderTextId)),
                              GetDisplayPath(choose ? chosen : home.Path("out")));
                    dialog.EndDialog(IDCANCEL);
                });
            return ModalAnswer::Normal();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(startFolder, home.Path("out"));
        EXPECT_EQ(CAppSettings::GetInstance(true)->OutputFolder, choose ? chosen : home.Path("out"));
    }
}

// Yes and No both end with IDOK, so the result only separates an answer from Cancel, and the
// answer itself is read from the dialog afterwards.
TEST_F(SaveOptionsDlgTest, TheOverhangChoiceAnswersYesNoOrCancelWithItsColour) {
    const struct Case {
        int button;
        INT_PTR result;
        bool answer;
    } cases[] = {{IDYES, IDOK, true}, {IDNO, IDOK, false}, {IDCANCEL, IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CYesNoChoiceDlg dialog(RGB(1, 2, 3));
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.window != &dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                EXPECT_EQ(dialog.colorButton.GetColor(), RGB(1, 2, 3));
                EXPECT_FALSE(GetWindowTextStr(dialog.GetDlgItem(CYesNoChoiceDlg::kQuestionId)).empty());
                dialog.colorButton.SetColor(RGB(9, 8, 7));
                // SetColor alone doesn't stand for a user's choice, so the button's change message
                // is sent as well, with the new colour in its last argument.
                dialog.SendMessage(GetColorButtonChangedMessage(), CYesNoChoiceDlg::kColorId, RGB(9, 8, 7));
                wintest::Click(dialog.GetDlgItem(c.button));
            });
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        // After Cancel neither the answer nor the colour is checked.
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.answer, c.answer);
            EXPECT_EQ(dialog.colour, RGB(9, 8, 7));
        }
    }
}

}  // namespace
