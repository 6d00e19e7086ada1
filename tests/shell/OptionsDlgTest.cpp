// The options dialog: the five switches against the settings store, Defaults and Cancel, the hand-over to
// the file-type dialog, the help page and the home page's launcher effect.
#include "shell/OptionsDlg.h"

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "shell/FileTypesDlg.h"
#include "tests/shell/ShellDialogFixture.h"

namespace {

// Ties a check box to the setting behind it, so the tests can loop over both with one index.
struct SwitchRow {
    int id;
    bool CAppSettings::*flag;
};
// The order counts: the value lists in the tests and the result of Flags() are matched to these
// rows by position, so a new row needs a value at the same place in each list.
const SwitchRow kRows[] = {
    {COptionsDlg::IDC_DOUBLE_CLICK_FULL_SCREEN, &CAppSettings::ViewerDoubleClickFullScreen},
    {COptionsDlg::IDC_RESIZE_OPTION, &CAppSettings::ResizeOptionFlag},
    {COptionsDlg::IDC_SYSTEM_FILE_DIALOG, &CAppSettings::UseSystemFileDialog},
    {COptionsDlg::IDC_THUMBNAIL_CACHE, &CAppSettings::UseThumbnailCache},
    {COptionsDlg::IDC_LAUNCHER_EFFECT, &CAppSettings::LauncherEffects},
};

// Stands in for the home page and keeps the event names in order of arrival; the window and the
// argument are dropped.
class RecordingHomePage : public IEventListener {
public:
    std::vector<std::string> events;
    void OnEvent(CWnd*, const std::string& event, const std::string&) override { events.push_back(event); }
};

// Gives the dialog a recording home page through its lookup hook, so a test can read from
// homePage.events what the dialog sent and from Flags() what it stored.
class OptionsDlgTest : public ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        COptionsDlg::SetHomePageLookupForTesting([this] { return &homePage; });
    }
    void TearDown() override {
        // The lookup returns the address of a member, so it is removed before the fixture goes
        // away.
        COptionsDlg::SetHomePageLookupForTesting({});
        ShellDialogTest::TearDown();
    }
    CAppSettings& Settings() { return *CAppSettings::GetInstance(true); }
    std::vector<bool> Flags() {
        std::vector<bool> flags;
        for (const SwitchRow& row : kRows)
            flags.push_back(Settings().*(row.flag));
        return flags;
    }
    RecordingHomePage homePage;
};

TEST_F(OptionsDlgTest, ShowsTheStoredSwitchesAndOkStoresTheBoxes) {
    // Neighbouring values differ, so a box wired to the setting next to it shows up.
    const std::vector<bool> stored = {false, true, false, true, false};
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        Settings().*(kRows[i].flag) = stored[i];
    COptionsDlg dialog(nullptr);
    std::vector<bool> shown;
    EXPECT_EQ(RunDialog(dialog,
                        [&](CDialog& d) {
                            SaveScreenshot(d, "options-dialog");
                            // The boxes are read before the first click; after one click on each,
                            // OK has to store the exact opposite of the list above.
                            for (const SwitchRow& row : kRows)
                                shown.push_back(Checked(d, row.id));
                            for (const SwitchRow& row : kRows)
                                wintest::Click(Item(d, row.id));
                            wintest::Click(Item(d, IDOK));
                        }),
              IDOK);
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(OptionsDlgTest, DefaultsSetTheBoxesAndOnlyOkStoresThem) {
    for (const SwitchRow& row : kRows)
        Settings().*(row.flag) =
            row.id == COptionsDlg::IDC_RESIZE_OPTION;  // each the opposite of its default
    const std::vector<bool> before = Flags();
    // In the order of kRows. The third value follows IsVistaOrLater(), the others are fixed.
    const std::vector<bool> defaults = {true, false, IsVistaOrLater(), true, true};

    // Cancel has to come first: it must leave the flags as they were before, while the round with
    // OK overwrites them with the defaults.
    for (UINT button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        COptionsDlg dialog(nullptr);
        std::vector<bool> shown;
        RunDialog(dialog, [&](CDialog& d) {
            wintest::Click(Item(d, COptionsDlg::IDC_DEFAULTS));
            for (const SwitchRow& row : kRows)
                shown.push_back(Checked(d, row.id));
            wintest::Click(Item(d, static_cast<int>(button)));
        });
        EXPECT_EQ(shown, defaults);
        EXPECT_EQ(Flags(), button == IDOK ? defaults : before);
    }
}

TEST_F(OptionsDlgTest, TheFileTypeButtonKeepsWhatIsTickedAndOpensTheFileTypeDialog) {
    // Worked out from the store before the dialog opens, since the file type button is expected to
    // write the new values without a click on OK.
    std::vector<bool> flipped = Flags();
    flipped.flip();
    COptionsDlg dialog(nullptr);
    RunDialog(dialog, [&](CDialog& d) {
        for (const SwitchRow& row : kRows)
            wintest::Click(Item(d, row.id));
        wintest::Click(Item(d, COptionsDlg::IDC_FILE_TYPES));
    });
    EXPECT_EQ(Flags(), flipped);
    EXPECT_EQ(otherDialogs, std::vector<UINT>{CFileTypesDlg::IDD});
    // The launcher effect changed too, so the home page applies it as after OK.
    EXPECT_EQ(homePage.events, std::vector<std::string>{LauncherEffectCommand});
}

TEST_F(OptionsDlgTest, OnlyAChangedLauncherEffectReachesTheHomePage) {
    struct Case {
        const char* name;
        std::vector<int> clicks;
        std::size_t events;
    };
    const Case cases[] = {
        {"launcher effect", {COptionsDlg::IDC_LAUNCHER_EFFECT}, 1},
        {"other boxes", {COptionsDlg::IDC_RESIZE_OPTION, COptionsDlg::IDC_THUMBNAIL_CACHE}, 0},
        {"launcher effect there and back",
         {COptionsDlg::IDC_LAUNCHER_EFFECT, COptionsDlg::IDC_LAUNCHER_EFFECT},
         0},
    };
    // The settings carry over from case to case. The first one leaves the launcher effect flipped
    // and the next dialog starts from that value, so what counts is a change between opening a
    // dialog and its OK. Two clicks bring the box back to where it started and send nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives as long as the test, so it is emptied to count each case by itself.
        homePage.events.clear();
        COptionsDlg dialog(nullptr);
        RunDialog(dialog, [&](CDialog& d) {
            for (int id : c.clicks)
                wintest::Click(Item(d, id));
            wintest::Click(Item(d, IDOK));
        });
        ASSERT_EQ(homePage.events.size(), c.events);
        if (c.events) {
            EXPECT_EQ(homePage.events[0], LauncherEffectCommand);
        }
    }
}

TEST_F(OptionsDlgTest, HelpOpensTheOptionsHelpPage) {
    COptionsDlg dialog(nullptr);
    RunDialog(dialog, [&](CDialog& d) {
        wintest::Click(Item(d, COptionsDlg::IDC_HELP_BUTTON));
        // The help button is not expected to close the dialog, so the test ends it.
        d.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(launched.size(), 1u);
    // The address is the last argument of the launched command, and it is compared with the one
    // the settings build for the same page name.
    EXPECT_EQ(launched[0].back(), Settings().GetWebPageUrl(OptionsCommand));
}

}  // namespace
