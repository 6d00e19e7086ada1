// The batch dialogs on the offscreen platform: the save options write every change to the settings at once
// and show a sample name, the enabling rules, OK's checks and Cancel; the file-name prompt's decisions; the
// overwrite question's answers; the progress window's pump, Cancel and its fresh start.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "../support/TempHome.h"
#include "batch/BatchProgressDlg.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "batch/FileNamePattern.h"
#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"

namespace {

using S = CBatchSaveOptionsDlg;

// Stands in for the clock so that names built from the date are the same on every run. Month, day,
// hour, minute and second all have one digit, which makes zero padding visible in the expected
// text: 2024-03-05 and 090703.
class FixedNow : public INameDateSource {
public:
    NameDateTime Now() const override { return {2024, 3, 5, 9, 7, 3}; }
    // No file has a creation or recording date here, so the two date sources that depend on a file
    // always come up empty and no photo has to exist on disk.
    std::optional<NameDateTime> FileCreated(const std::string&) const override { return std::nullopt; }
    std::optional<NameDateTime> Recorded(const std::string&) const override { return std::nullopt; }
};

// Googletest builds a new fixture for each test, so the temporary home, the clock and the list of
// boxes start fresh, while the settings are a singleton and have to be put into a known state by
// SetUp.
class BatchDialogsTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first test of the suite, because the application has to be there
    // before a window is made. ORVENLY_BIN_DIR has to be defined by the build.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // The baseline the expectations are worked out from. Quality 95 becomes 94 after one key
    // press, counter start 1 with 3 digits gives "001", and resolution 72 is the value that must
    // survive a Cancel. Changing a number here changes expected results further down.
    void SetUp() override {
        SetNameDateSource(&clock);
        CAppSettings& s = Settings();
        s.BatchJpegQuality = 95;
        s.BatchSaveChoice5 = 0;
        s.BatchSaveChoice2A = 0;
        s.OutputFolder = home.Path("out");
        s.BatchSaveChoice2B = 1;
        s.NamePatternText1 = "";
        s.NamePatternText2 = "";
        s.NamePatternKind = 1;
        s.NamePatternSource = 0;
        s.NamePatternSeparator = 1;
        s.NamePatternDateStyle = 5;
        s.NamePatternTimeStyle = 5;
        s.NamePatternCounterStart = 1;
        s.NamePatternCounterDigits = 3;
        s.BatchSaveFlagA = true;
        s.BatchSaveFlagB = false;
        s.BatchSaveFlagC = false;
        s.BatchSaveNumber = 72;
    }
    // The order matters. The date source is a bare pointer to the fixture's clock and has to be
    // reset while that clock still exists; waiting messages are handled before the singletons go,
    // as a handler may still ask for the settings.
    void TearDown() override {
        ClearModalHook();
        SetNameDateSource(nullptr);
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    // Looks the singleton up on every call. A reference taken from it is good only until TearDown
    // destroys the singletons, so it must not be kept beyond one test.
    static CAppSettings& Settings() { return *CAppSettings::GetInstance(true); }
    static std::string Text(CWnd& d, int id) { return GetWindowTextStr(d.GetDlgItem(id)); }
    static bool Enabled(CWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also depend on the parent windows
    // being visible, which is not what the tests ask.
    static bool Shown(CWnd& d, int id) { return (d.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    static void Click(CWnd& d, int id) { wintest::Click(d.GetDlgItem(id)); }
    // A choice in a list as the user makes it.
    static void Choose(CWnd& d, int id, int index) {
        // SetCurSel changes the selection without notifying the parent, so the CBN_SELCHANGE that
        // a user's choice would cause is sent by hand. The cast is unchecked: the id has to belong
        // to a combo box.
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(id));
        list->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    // Replaces the content: the control is emptied first, since typed characters would otherwise
    // be added to what it already holds.
    static void Type(CWnd& d, int id, const std::string& text) {
        SetWindowTextStr(d.GetDlgItem(id), "");
        wintest::TypeText(d.GetDlgItem(id), text);
    }
    // Runs a modal dialog with `drive` acting on it once it is up; message boxes and the folder browser get
    // `answer` (and are recorded); the result of DoModal.
    INT_PTR Run(CDialog& dialog, const std::function<void()>& drive,
                const std::function<ModalAnswer(const ModalRequest&)>& answer = nullptr) {
        // The hook lives as long as DoModal runs. The window pointer tells the dialog under test
        // from anything modal it opens itself; only the former is driven, and the rest falls
        // through to the answer. Captures by reference are fine because DoModal does not return
        // before the dialog has ended.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::Dialog && r.window == &dialog)
                return ModalAnswer::Driven(drive);
            // The text is recorded before the answer is worked out, so a box counts whatever it is
            // answered with. Without an `answer` function everything is answered with OK.
            if (r.kind == ModalKind::MessageBox)
                boxes.push_back(r.text);
            return answer ? answer(r) : ModalAnswer::Answer(IDOK);
        });
        return dialog.DoModal();
    }

    TempHome home;
    FixedNow clock;
    // Texts of the message boxes in the order they appeared. Run only adds to it, so a test that
    // calls Run in a loop has to clear it for each round.
    std::vector<std::string> boxes;
};

// ---- Save options ---------------------------------------------------------------------------------

TEST_F(BatchDialogsTest, SaveOptionsShowTheSettings) {
    // The settings are changed before the dialog is built, so that what the controls show can only
    // have come from them.
    CAppSettings& s = Settings();
    s.BatchSaveChoice5 = 3;
    s.BatchSaveChoice2A = 2;
    s.NamePatternKind = 9;
    s.NamePatternText1 = "pre ";
    s.NamePatternSource = 2;
    s.NamePatternCounterDigits = 9;  // shown clamped to the four offered
    s.BatchSaveNumber = 250;         // not a standard value: inserted in order
    s.BatchSaveFlagC = true;
    S dialog("/photos/summer/a.jpg");
    Run(dialog, [&] {
        // Kinds are stored as the list index, 0 to 12, so a stored 9 selects entry 9.
        EXPECT_EQ(dialog.kindList.GetCount(), 13);
        EXPECT_EQ(dialog.kindList.GetCurSel(), 9);
        EXPECT_EQ(dialog.formatList.GetCurSel(), 3);
        EXPECT_EQ(dialog.formatList.GetLBText(1), "JPG");
        EXPECT_EQ(dialog.digitsList.GetCount(), 4);
        // The index is the digit count less one: 9 digits is clamped to 4, which is entry 3. In
        // the other direction, choosing entry 0 stores 1 digit.
        EXPECT_EQ(dialog.digitsList.GetCurSel(), 3);
        EXPECT_EQ(dialog.IsDlgButtonChecked(S::kChosenFolderRadioId), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(S::kDateRecordedRadioId), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(S::kRenameRadioId), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(S::kKeepMetadataCheckId), BST_CHECKED);
        // The label is built from the first file's folder, so "/photos/summer/a.jpg" gives the
        // batch subfolder inside "/photos/summer/".
        EXPECT_EQ(dialog.firstFolderLabel.GetText(),
                  GetDisplayPath(JoinPath("/photos/summer/", GetBatchOutputSubfolderName())));
        EXPECT_EQ(dialog.outputFolderLabel.GetText(), GetDisplayPath(home.Path("out")));
        EXPECT_EQ(GetWindowTextStr(&dialog.resolutionList), "250");
        EXPECT_TRUE(Shown(dialog, S::kResolutionListId));
        EXPECT_EQ(Text(dialog, S::kQualityNumberId), "95");
        EXPECT_EQ(Text(dialog, S::kPrefixEditId), "pre ");
        // The recorded date is the chosen source and FixedNow has none to give, yet the sample
        // must still come out without a "[[" in it.
        EXPECT_EQ(Text(dialog, S::kPreviewId).find("[["), std::string::npos);
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(BatchDialogsTest, EveryChangeIsStoredAtOnceAndCancelKeepsIt) {
    // One change made by the user and the check that it reached the settings. The check is run
    // twice: right after the change, and again once the dialog has been cancelled.
    struct Step {
        const char* name;
        std::function<void(S&)> act;
        std::function<bool(const CAppSettings&)> stored;
    };
    // All steps act on one dialog, so each starts from what the earlier ones left. Kind 11 comes
    // before the separator, date, time and counter steps because it enables all of those controls,
    // and "keep names" comes last because it disables them again.
    const Step steps[] = {
        {"quality by a key on the slider, before a format without it",
         [](S& d) { wintest::PressKey(VK_LEFT, wintest::kNone, &d.qualitySlider); },
         [](auto& s) { return s.BatchJpegQuality == 94; }},
        {"format", [](S& d) { Choose(d, S::kFormatListId, 4); },
         [](auto& s) { return s.BatchSaveChoice5 == 4; }},
        {"each folder", [](S& d) { Click(d, S::kEachFolderRadioId); },
         [](auto& s) { return s.BatchSaveChoice2A == 1; }},
        {"chosen folder", [](S& d) { Click(d, S::kChosenFolderRadioId); },
         [](auto& s) { return s.BatchSaveChoice2A == 2; }},
        {"kind", [](S& d) { Choose(d, S::kKindListId, 11); },
         [](auto& s) { return s.NamePatternKind == 11; }},
        {"separator", [](S& d) { Choose(d, S::kSeparatorListId, 3); },
         [](auto& s) { return s.NamePatternSeparator == 3; }},
        {"date style", [](S& d) { Choose(d, S::kDateStyleListId, 1); },
         [](auto& s) { return s.NamePatternDateStyle == 1; }},
        {"time style", [](S& d) { Choose(d, S::kTimeStyleListId, 0); },
         [](auto& s) { return s.NamePatternTimeStyle == 0; }},
        {"date source", [](S& d) { Click(d, S::kDateCreatedRadioId); },
         [](auto& s) { return s.NamePatternSource == 1; }},
        {"prefix without its leading blanks", [](S& d) { Type(d, S::kPrefixEditId, "  x y"); },
         [](auto& s) { return s.NamePatternText1 == "x y"; }},
        {"suffix as typed", [](S& d) { Type(d, S::kSuffixEditId, " z "); },
         [](auto& s) { return s.NamePatternText2 == " z "; }},
        {"counter", [](S& d) { Type(d, S::kCounterEditId, "250"); },
         [](auto& s) { return s.NamePatternCounterStart == 250; }},
        {"counter above the range", [](S& d) { Type(d, S::kCounterEditId, "99999"); },
         [](auto& s) { return s.NamePatternCounterStart == 32767; }},
        {"counter below it", [](S& d) { SetWindowTextStr(d.GetDlgItem(S::kCounterEditId), "-5"); },
         [](auto& s) { return s.NamePatternCounterStart == 0; }},
        {"digits", [](S& d) { Choose(d, S::kDigitsListId, 0); },
         [](auto& s) { return s.NamePatternCounterDigits == 1; }},
        {"metadata", [](S& d) { Click(d, S::kKeepMetadataCheckId); },
         [](auto& s) { return !s.BatchSaveFlagA; }},
        {"modification date", [](S& d) { Click(d, S::kKeepDateCheckId); },
         [](auto& s) { return s.BatchSaveFlagB; }},
        {"set resolution", [](S& d) { Click(d, S::kSetResolutionCheckId); },
         [](auto& s) { return s.BatchSaveFlagC; }},
        {"keep names", [](S& d) { Click(d, S::kKeepNamesRadioId); },
         [](auto& s) { return s.BatchSaveChoice2B == 0; }},
    };
    S dialog("/photos/a.jpg");
    const INT_PTR result = Run(dialog, [&] {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act(dialog);
            EXPECT_TRUE(step.stored(Settings()));
        }
        Click(dialog, IDCANCEL);
    });
    // The literal 2 is IDCANCEL, the result of the Cancel button.
    EXPECT_EQ(result, 2);
    // What the last change of each setting left stays after Cancel.
    const std::set<std::string> overwritten = {"each folder", "counter", "counter above the range"};
    // Steps whose value a later step replaced are skipped. The counter goes 250, 32767, 0, so only
    // "counter below it" still holds, and folder choice 1 gave way to 2. A new step that writes a
    // setting a second time needs the name of the earlier one added to the set.
    for (const Step& step : steps)
        if (!overwritten.count(step.name))
            EXPECT_TRUE(step.stored(Settings())) << step.name;
    EXPECT_EQ(Settings().BatchSaveNumber, 72);  // only OK stores the resolution
}

TEST_F(BatchDialogsTest, NamingControlsFollowTheKindAndQualityTheFormat) {
    // The choice to make, then which groups of controls it must leave enabled.
    struct Case {
        bool rename;
        int kind;
        bool counter, date, time, separator;
    };
    // The separator does not simply follow the other parts: kind 4 has a counter but no separator,
    // while kinds 1 and 8 have one beside a single part. The last row repeats kind 11, which
    // enables everything, with renaming off, to show that keeping the names overrides the kind.
    const Case cases[] = {
        {true, 0, false, false, false, false},   {true, 1, true, false, false, true},
        {true, 3, false, true, true, true},      {true, 4, true, false, false, false},
        {true, 11, true, true, true, true},      {true, 8, false, true, false, true},
        {false, 11, false, false, false, false},
    };
    S dialog("/photos/a.jpg");
    Run(dialog, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.rename) + " kind " + std::to_string(c.kind));
            Click(dialog, c.rename ? S::kRenameRadioId : S::kKeepNamesRadioId);
            // Choose sends the notification even when the list is disabled. In the row that keeps
            // the names, the dialog therefore handles a change of kind and must still not enable
            // the naming controls.
            Choose(dialog, S::kKindListId, c.kind);
            // These three depend on renaming alone; even kind 0, which has no counter, date or
            // separator, leaves them enabled.
            for (int id : {S::kKindListId, S::kPrefixEditId, S::kSuffixEditId})
                EXPECT_EQ(Enabled(dialog, id), c.rename) << id;
            for (int id : {S::kCounterEditId, S::kCounterSpinId, S::kDigitsListId})
                EXPECT_EQ(Enabled(dialog, id), c.counter) << id;
            for (int id :
                 {S::kDateNowRadioId, S::kDateCreatedRadioId, S::kDateRecordedRadioId, S::kDateStyleListId})
                EXPECT_EQ(Enabled(dialog, id), c.date) << id;
            EXPECT_EQ(Enabled(dialog, S::kTimeStyleListId), c.time);
            EXPECT_EQ(Enabled(dialog, S::kSeparatorListId), c.separator);
        }
        // Only formats 0 and 1 use the quality; 2, 3 and 4 must disable the slider.
        for (int format = 0; format <= 4; ++format) {
            Choose(dialog, S::kFormatListId, format);
            EXPECT_EQ(Enabled(dialog, S::kQualitySliderId), format <= 1) << format;
        }
        Click(dialog, S::kFirstFolderRadioId);
        EXPECT_TRUE(Enabled(dialog, S::kFirstFolderLabelId));
        EXPECT_FALSE(Enabled(dialog, S::kBrowseId));
        Click(dialog, S::kChosenFolderRadioId);
        EXPECT_FALSE(Enabled(dialog, S::kFirstFolderLabelId));
        EXPECT_TRUE(Enabled(dialog, S::kBrowseId));
        EXPECT_TRUE(Enabled(dialog, S::kOutputFolderLabelId));
        // SetUp leaves this box unticked, so the first click ticks it and the second takes the
        // tick away. The resolution list is hidden, not merely disabled, which is why Shown is
        // used here.
        Click(dialog, S::kSetResolutionCheckId);
        EXPECT_TRUE(Shown(dialog, S::kResolutionListId));
        Click(dialog, S::kSetResolutionCheckId);
        EXPECT_FALSE(Shown(dialog, S::kResolutionListId));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(BatchDialogsTest, TheSampleNameFollowsEveryChange) {
    S dialog("/photos/a.jpg");
    const std::string sample = kBatchSampleFileName;
    // The expected line for a given new name. The name goes in as an argument and not as part of
    // the format, so a '%' in it stays as it is.
    auto shows = [&](const std::string& name) { return FormatString("%s becomes %s", sample, name); };
    Run(dialog, [&] {
        // From the baseline: the sample's own name, a hyphen for separator 1, then the counter 1
        // padded to three digits.
        EXPECT_EQ(Text(dialog, S::kPreviewId), shows("IMG_0001-001.jpg"));
        Choose(dialog, S::kFormatListId, 2);
        EXPECT_EQ(Text(dialog, S::kPreviewId), shows("IMG_0001-001.png"));
        Type(dialog, S::kPrefixEditId, "  100% ");  // a '%' is text, the leading blanks go
        Type(dialog, S::kCounterEditId, "42");
        Choose(dialog, S::kKindListId, 7);
        Choose(dialog, S::kDateStyleListId, 1);
        // Traced: the prefix "100% " keeps its trailing blank, 42 is padded to 042, date style 1
        // gives 2024-03-05, and time style 5 from SetUp gives 090703, all joined by hyphens. The
        // extension stays png from the format chosen above.
        EXPECT_EQ(Text(dialog, S::kPreviewId), shows("100% 042-2024-03-05-090703.png"));
        // A slash in either name part makes the name unusable, and the message then takes the
        // place of the sample.
        Type(dialog, S::kSuffixEditId, "/..");
        EXPECT_EQ(Text(dialog, S::kPreviewId), FormatForbiddenCharsMessage());
        // The bad suffix is still in its box, but it plays no part once the names are kept, so the
        // sample returns. The extension goes on following the format.
        Click(dialog, S::kKeepNamesRadioId);
        EXPECT_EQ(Text(dialog, S::kPreviewId), shows("IMG_0001.png"));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(BatchDialogsTest, OkChecksTheNamePartsOnlyWhenRenamingAndStoresTheResolution) {
    struct Case {
        bool rename;
        const char* prefix;
        const char* suffix;
        const char* resolution;
        bool closes;
        int stored;
    };
    // A resolution that is not a usable number is stored as 0 and does not keep the dialog open:
    // both "many" and "-4" end that way. Only a forbidden character in a name part, and only while
    // renaming, stops OK.
    const Case cases[] = {
        {true, "  ok", "fine", "300", true, 300},
        {true, "a/b", "", "300", false, 300},  // stored before the names are checked
        {true, "", "x/", "96", false, 96},
        {false, "a/b", "../", "96", true, 96},
        {false, "", "", "many", true, 0},
        {false, "", "", "-4", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.suffix);
        // Put back to 72 for each round, so that a stored 96 has to come from this round and not
        // from the one before.
        Settings().BatchSaveNumber = 72;
        boxes.clear();
        S dialog("/photos/a.jpg");
        CWnd* focus = nullptr;
        // A dialog the driver leaves open is cancelled by the layer.
        const INT_PTR result = Run(dialog, [&] {
            Click(dialog, c.rename ? S::kRenameRadioId : S::kKeepNamesRadioId);
            Type(dialog, S::kPrefixEditId, c.prefix);
            Type(dialog, S::kSuffixEditId, c.suffix);
            SetWindowTextStr(&dialog.resolutionList, c.resolution);
            Click(dialog, IDOK);
            // Taken inside the driver, because the dialog's windows are gone once DoModal returns.
            // After a refusal the focus has to be on the part to correct.
            focus = CWnd::GetFocus();
        });
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        EXPECT_EQ(Settings().BatchSaveNumber, c.stored);
        if (!c.closes) {
            // An assertion that ends the test, as reading boxes[0] from an empty list would be
            // undefined.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], FormatForbiddenCharsMessage());
            // The prefix is taken as the culprit whenever it is not empty. That fits the rows that
            // fail, where the prefix is either bad or blank; a row with a good prefix and a bad
            // suffix would need another rule.
            EXPECT_EQ(focus, *c.prefix ? static_cast<CWnd*>(&dialog.prefixEdit) : &dialog.suffixEdit);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(BatchDialogsTest, BrowseTakesThePickedFolder) {
    const std::string picked = home.Path("picked");
    platform::MakeFolders(picked);
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick);
        Settings().OutputFolder = home.Path("out");
        std::string start;
        S dialog("/photos/a.jpg");
        Run(
            dialog,
            [&] {
                // Browse is enabled only while the chosen folder is selected, so this click has to
                // come first.
                Click(dialog, S::kChosenFolderRadioId);
                Click(dialog, S::kBrowseId);
                EXPECT_EQ(dialog.outputFolderLabel.GetText(),
                          GetDisplayPath(pick ? picked : home.Path("out")));
                dialog.EndDialog(IDCANCEL);
            },
            [&](const ModalRequest& r) {
                // For the folder browser the request's text is the folder it opens at, which has
                // to be the current output folder.
                start = r.text;
                return pick ? ModalAnswer::Answer(IDOK, picked) : ModalAnswer::Answer(IDCANCEL);
            });
        EXPECT_EQ(start, home.Path("out"));
        // A picked folder is kept although the dialog itself is cancelled afterwards, while
        // cancelling the browser leaves the old one.
        EXPECT_EQ(Settings().OutputFolder, pick ? picked : home.Path("out"));
    }
}

TEST_F(BatchDialogsTest, SaveOptionsScreenshot) {
    S dialog("/home/someone/Pictures/Holiday 2024/IMG_0001.jpg");
    Run(dialog, [&] {
        // Kind 11 is used because it enables all the naming controls. The test checks only that
        // the picture was taken, not how it looks.
        Choose(dialog, S::kKindListId, 11);
        wintest::RunUntilIdle();
        EXPECT_TRUE(
            wintest::GrabToPng(&dialog, std::string(ORVENLY_BIN_DIR) + "/../tests/batch-save-options.png"));
        dialog.EndDialog(IDCANCEL);
    });
}

// ---- File name prompt -----------------------------------------------------------------------------

TEST_F(BatchDialogsTest, FileNameOkDecisions) {
    const std::string folder = home.Path("presets");
    platform::MakeFolders(folder);
    { std::ofstream(JoinPath(folder, "taken.batch")) << "x"; }
    // What is typed and how a box would be answered, then the expected outcome.
    struct Case {
        const char* typed;
        bool confirm;
        int boxAnswer;   // what a message box is answered with
        INT_PTR result;  // IDCANCEL also for a dialog left open, which the layer cancels
        int boxesShown;
        const char* path;
    };
    // The extension is added to what is typed, so "taken" meets the existing "taken.batch". The
    // question needs both confirmOverwrite and an existing file: "new" with confirmation on shows
    // no box. Forbidden names are refused whether or not confirmation is on, as ".." shows.
    const Case cases[] = {
        {"new", true, IDYES, IDOK, 0, "new.batch"},
        {"", true, IDYES, IDCANCEL, 0, ""},     // empty: nothing happens
        {"a/b", true, IDYES, IDCANCEL, 1, ""},  // forbidden: the message, still open
        {"..", false, IDYES, IDCANCEL, 1, ""},
        {"taken", false, IDYES, IDOK, 0, "taken.batch"},  // no confirmation asked for
        {"taken", true, IDYES, IDOK, 1, "taken.batch"},
        {"taken", true, IDCANCEL, IDCANCEL, 1, ""},
        {"100% ü", true, IDYES, IDOK, 0, "100% ü.batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.confirm ? " confirm" : "") + " " +
                     std::to_string(c.boxAnswer));
        boxes.clear();
        CFileNameDlg dialog(folder, "proposed", "batch");
        dialog.confirmOverwrite = c.confirm;
        const INT_PTR result = Run(
            dialog,
            [&] {
                EXPECT_EQ(GetWindowTextStr(&dialog.nameEdit), "proposed");
                Type(dialog, CFileNameDlg::kNameEditId, c.typed);
                Click(dialog, IDOK);
            },
            [&](const ModalRequest&) { return ModalAnswer::Answer(c.boxAnswer); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(static_cast<int>(boxes.size()), c.boxesShown);
        // The path is filled only when OK was accepted. An empty expectation is compared with ""
        // directly, since joining it to the folder would not give an empty string.
        EXPECT_EQ(dialog.GetPath(), *c.path ? JoinPath(folder, c.path) : "");
    }
}

TEST_F(BatchDialogsTest, FileNameNoToReplacingLetsTheUserTypeAnother) {
    const std::string folder = home.Path("presets");
    platform::MakeFolders(folder);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before the dialog looks for it.
    std::ofstream(JoinPath(folder, "taken.batch")) << "x";
    CFileNameDlg dialog(folder, "taken", "batch");
    dialog.confirmOverwrite = true;
    std::string kept;
    const INT_PTR result = Run(
        dialog,
        [&] {
            Click(dialog, IDOK);
            // Answering No leaves the dialog open with the name untouched. The second OK is for
            // "other", which does not exist, so one box in all is expected.
            kept = GetWindowTextStr(&dialog.nameEdit);
            Type(dialog, CFileNameDlg::kNameEditId, "other");
            Click(dialog, IDOK);
        },
        [&](const ModalRequest&) { return ModalAnswer::Answer(IDNO); });
    EXPECT_EQ(kept, "taken");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPath(), JoinPath(folder, "other.batch"));
}

TEST_F(BatchDialogsTest, FileNameCaptionIsTheTitleOrTheDefault) {
    // A title set before the window exists has to be remembered and used when it opens; one set
    // while it is open has to change the caption at once. With an empty title SetTitle is not
    // called, which leaves the default.
    for (const char* title : {"", "Save the preset"}) {
        CFileNameDlg dialog("/tmp", "n", "batch");
        if (*title)
            dialog.SetTitle(title);
        std::string caption, later;
        Run(dialog, [&] {
            caption = dialog.GetWindowText();
            dialog.SetTitle("Changed");
            later = dialog.GetWindowText();
            dialog.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(caption, *title ? title : "File Name");
        EXPECT_EQ(later, "Changed");
    }
}

// ---- Overwrite question ---------------------------------------------------------------------------

TEST_F(BatchDialogsTest, OverwriteQuestionAnswers) {
    // Whether "apply to all" is ticked first, how the question is answered, and what the caller
    // then finds.
    struct Case {
        const char* name;
        bool tick;
        std::function<void(CMessageDlg&)> answer;
        INT_PTR result;
        bool yes;
    };
    // Yes and No both end with IDOK, and answerYes tells them apart; IDCANCEL comes from Cancel,
    // Escape and the close box alike. The tick is reported even after Cancel, as the "cancel" row
    // shows, so a caller has to look at the result before it uses applyToAll.
    const Case cases[] = {
        {"yes", false, [](CMessageDlg& d) { Click(d, IDYES); }, IDOK, true},
        {"yes to all", true, [](CMessageDlg& d) { Click(d, IDYES); }, IDOK, true},
        {"no to all", true, [](CMessageDlg& d) { Click(d, IDNO); }, IDOK, false},
        {"enter takes the default, yes", false,
         [](CMessageDlg& d) { wintest::PressKey(VK_RETURN, wintest::kNone, &d); }, IDOK, true},
        {"cancel", true, [](CMessageDlg& d) { Click(d, IDCANCEL); }, IDCANCEL, false},
        {"escape", false, [](CMessageDlg& d) { wintest::PressKey(VK_ESCAPE, wintest::kNone, &d); }, IDCANCEL,
         false},
        {"close box", false, [](CMessageDlg& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageDlg dialog("IMG_0001-001.jpg");
        std::string shown;
        const INT_PTR result = Run(dialog, [&] {
            shown = GetWindowTextStr(&dialog.textLabel);
            if (c.tick)
                Click(dialog, CMessageDlg::kApplyToAllId);
            c.answer(dialog);
            // Lets anything the answer has posted be handled before the driver returns.
            wintest::RunUntilIdle();
        });
        EXPECT_EQ(shown, "IMG_0001-001.jpg");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.answerYes, c.yes);
        EXPECT_EQ(dialog.applyToAll, c.tick);
    }
}

// ---- Progress window --------------------------------------------------------------------------------

class StopListener : public IEventListener {
public:
    // Event and argument are joined by "|", so an event with an empty argument is recorded as its
    // name followed by a bare "|".
    void OnEvent(CWnd* from, const std::string& event, const std::string& argument) override {
        events.push_back(event + "|" + argument);
        sender = from;
    }
    std::vector<std::string> events;
    CWnd* sender = nullptr;
};

// A window that counts the messages it is sent.
class Counter : public CWnd {
public:
    int got = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A message from the WM_APP range is private to the application, so nothing the system
        // sends can raise the count.
        if (message == WM_APP + 7)
            ++got;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(BatchDialogsTest, ProgressPumpsCancelsOnceAndStartsFresh) {
    CBatchProgressDlg progress;
    ASSERT_TRUE(progress.Create(CBatchProgressDlg::IDD, nullptr));
    progress.ShowWindow(SW_SHOW);
    StopListener listener;
    progress.SetListener(&listener);
    progress.SetRanges(24, 3);
    progress.SetPositions(5, 1);
    progress.SetTexts("a.jpg", "a-001.jpg", FormatFileCounterText(2, 3));
    EXPECT_EQ(progress.stepBar.GetPos(), 5);
    EXPECT_EQ(progress.fileBar.GetPos(), 1);
    EXPECT_EQ(Text(progress, CBatchProgressDlg::kThirdLineId), "File 2 of 3");
    EXPECT_EQ(progress.GetWindowText(), "Batch Processing");

    // An empty queue answers at once; a waiting message is handled by the pump.
    EXPECT_FALSE(progress.PumpMessages());
    Counter counter;
    ASSERT_TRUE(counter.CreateEx(0, nullptr, "c", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    // The message is posted and not sent, so it waits in the queue until the pump runs. It belongs
    // to another window, which shows that the pump serves the whole thread and not just the
    // progress window.
    counter.PostMessage(WM_APP + 7);
    EXPECT_FALSE(progress.PumpMessages());
    EXPECT_EQ(counter.got, 1);

    // Cancel: the flag, the disabled button and one stop event; the window stays.
    Click(progress, IDCANCEL);
    EXPECT_TRUE(progress.PumpMessages());
    EXPECT_FALSE(Enabled(progress, IDCANCEL));
    // Escape and the close box are further ways to cancel. With the batch already cancelled they
    // must neither raise a second stop event nor destroy the window.
    wintest::PressKey(VK_ESCAPE, wintest::kNone, &progress);
    progress.SendMessage(WM_CLOSE);
    wintest::RunUntilIdle();
    EXPECT_EQ(listener.events, (std::vector<std::string>{std::string(CBatchProgressDlg::kStopEvent) + "|"}));
    EXPECT_EQ(listener.sender, &progress);
    EXPECT_TRUE(IsWindow(progress.GetSafeHwnd()));
    // A worker sees the flag.
    std::atomic<bool> seen{false};
    // The thread is joined before `seen` is read, so the check cannot run ahead of the worker.
    std::thread([&] { seen = progress.IsCancelled(); }).join();
    EXPECT_TRUE(seen);

    // The next batch starts clean.
    progress.SetRanges(24, 70000);
    EXPECT_FALSE(progress.PumpMessages());
    EXPECT_TRUE(Enabled(progress, IDCANCEL));
    int low = 0, high = 0;
    progress.fileBar.GetRange(low, high);
    // The range is capped at 16 bits, so 70000 files give an upper limit of 65535.
    EXPECT_EQ(high, 0xFFFF);
    EXPECT_TRUE(wintest::GrabToPng(&progress, std::string(ORVENLY_BIN_DIR) + "/../tests/batch-progress.png"));
    // Both windows are destroyed here by hand, while the listener still exists. Locals are
    // destroyed in reverse order, so the listener would otherwise go before the progress window
    // that points to it.
    counter.DestroyWindow();
    progress.DestroyWindow();
}

TEST_F(BatchDialogsTest, QuestionAndFileNameScreenshots) {
    // A long path with blanks, to show in the picture how the question copes with one.
    CMessageDlg question("/home/someone/Pictures/Holiday 2024/Orvenly Output/IMG_0001-001.jpg");
    Run(question, [&] {
        wintest::RunUntilIdle();
        EXPECT_TRUE(
            wintest::GrabToPng(&question, std::string(ORVENLY_BIN_DIR) + "/../tests/batch-overwrite.png"));
        question.EndDialog(IDCANCEL);
    });
    CFileNameDlg name("/tmp", "My preset", "batch");
    Run(name, [&] {
        wintest::RunUntilIdle();
        EXPECT_TRUE(
            wintest::GrabToPng(&name, std::string(ORVENLY_BIN_DIR) + "/../tests/batch-file-name.png"));
        name.EndDialog(IDCANCEL);
    });
}

}  // namespace
