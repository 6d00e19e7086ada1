// The margins and plain-margins dialogs: which values have an effect, the margins as they apply, the
// values and the settings (the batch use writes none), and the dialogs driven on the offscreen platform:
// typed numbers clamped with the text kept, the enabling of the side boxes, the preview on a real view and
// the view's picture given back on Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "editor/MarginsDlg.h"
#include "editor/SimpleMarginsDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CMarginsDlg;

// Runs the two margin dialogs as real modal windows and checks the values, the settings and the
// view picture they leave behind. A dialog test fills the settings or hands the dialog a
// MarginValues, passes a driver to RunDialog, and checks the dialog again once DoModal has
// returned. The driver runs while the dialog is open, so what it sees there is copied into locals
// of the test and judged afterwards. The settings are one shared singleton, so tests write the
// fields they depend on before they build a dialog, and TearDown destroys the singletons again.
class MarginsDlgTest : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture, so the tests share one application and one
    // executable path.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // Pending messages run while the singletons still exist, and DestroyAll comes last, so no
    // queued work finds them gone. The hook goes first, so nothing that runs in between is
    // answered by it.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    // A real view with a 40 x 30 red picture.
    void OpenView() {
        CImageBuffer picture(40, 30);
        // The top byte is the alpha, so this is opaque red. It differs from the white margin that
        // the preview test looks for in the corner.
        picture.Fill(0xFFFF0000);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
    }
    CSize ViewSize() const { return CSize(view.GetImage().GetWidth(), view.GetImage().GetHeight()); }

    // Both members outlive TearDown. They are destroyed in reverse order, the view before the
    // home.
    TempHome home;
    CImageView view;
};

// Installs a hook for the length of one DoModal call and returns that call's result. The dialog
// itself is handed to drive, and the hook is gone when the function returns.
INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& drive, COLORREF chosenColour = 0) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        // A colour dialog opened by the driven dialog comes to this same hook. It is answered with
        // OK and the colour as its number, so drive is not run a second time for it.
        if (request.kind == ModalKind::ColorDialog)
            return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(chosenColour));
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

// Empties the box and then types, so the dialog sees the number grow: "300" passes through "3" and
// "30" before it is complete.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

// Leaves both colours as MarginValues sets them up, so two results of this function differ in the
// numbers and the flag alone.
MarginValues Values(bool same, int single, int left, int top, int right, int bottom, int line, int radius) {
    MarginValues v;
    v.sameForAll = same;
    v.single = single;
    v.left = left;
    v.top = top;
    v.right = right;
    v.bottom = bottom;
    v.lineWidth = line;
    v.radius = radius;
    return v;
}

// Needs no window and no fixture, since MarginValues works out its margins and its effect from its
// own fields.
TEST(MarginValuesTest, TheMarginsThatApplyAndWhetherTheyHaveAnEffect) {
    const struct Case {
        const char* name;
        MarginValues values;
        RECT margins;
        bool effect;
    } cases[] = {
        {"one width for all", Values(true, 12, 1, 2, 3, 4, 0, 0), {12, 12, 12, 12}, true},
        {"the side boxes do not count while one width is on",
         Values(true, 0, 1, 2, 3, 4, 0, 0),
         {0, 0, 0, 0},
         false},
        {"four sides", Values(false, 12, 1, 2, 3, 4, 0, 0), {1, 2, 3, 4}, true},
        {"one side only", Values(false, 12, 0, 0, 0, 9, 0, 0), {0, 0, 0, 9}, true},
        {"no margin but a line", Values(true, 0, 0, 0, 0, 0, 3, 0), {0, 0, 0, 0}, true},
        {"no margin, only rounded corners", Values(false, 5, 0, 0, 0, 0, 0, 8), {0, 0, 0, 0}, true},
        {"nothing at all", Values(false, 7, 0, 0, 0, 0, 0, 0), {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One width for all gives that width on four sides and ignores the side fields: single 0
        // with sides 1, 2, 3, 4 gives four zeros. With the flag off the sides count and single
        // does not.
        const RECT m = c.values.GetMargins();
        EXPECT_EQ(m.left, c.margins.left);
        EXPECT_EQ(m.top, c.margins.top);
        EXPECT_EQ(m.right, c.margins.right);
        EXPECT_EQ(m.bottom, c.margins.bottom);
        // A margin that applies, a line or a corner radius is enough for an effect. In the last
        // row single is 7, but the flag is off and the rest is 0, so there is none.
        EXPECT_EQ(c.values.HasEffect(), c.effect);
    }
}

// The numbered settings run top, bottom, left, right, while a RECT runs left, top, right, bottom.
// The stored sides 6, 7, 8 and 9 all differ, so a mixed-up pair would show.
TEST_F(MarginsDlgTest, ValuesComeFromTheSettingsAndGoBackUnchanged) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->MarginColor = RGB(1, 2, 3);
    settings->MarginLineWidth = 300;  // a stored value beyond the range is read within it
    settings->MarginUniform = false;
    settings->MarginValue1 = 5;
    settings->MarginValue2 = 6;  // top
    settings->MarginValue3 = 7;  // bottom
    settings->MarginValue4 = 8;  // left
    settings->MarginValue5 = 9;  // right
    // The radius has a lower limit than the line width: 200 is read as 127, while the 300 above is
    // read as 255.
    settings->MarginRadius = 200;
    settings->MarginLineColor = RGB(4, 5, 6);
    // The last argument turns off writing to the settings. The start values are read from them all
    // the same.
    D dialog(nullptr, 0, 0, false);
    const MarginValues read = dialog.GetValues();
    EXPECT_EQ(read.colour1, RGB(1, 2, 3));
    EXPECT_EQ(read.lineWidth, 255);
    EXPECT_FALSE(read.sameForAll);
    EXPECT_EQ(read.GetMargins().left, 8);
    EXPECT_EQ(read.GetMargins().top, 6);
    EXPECT_EQ(read.GetMargins().right, 9);
    EXPECT_EQ(read.GetMargins().bottom, 7);
    EXPECT_EQ(read.radius, 127);
    EXPECT_EQ(read.colour2, RGB(4, 5, 6));

    // Each field differs from what was read above, so the comparison cannot pass on values left
    // over from the settings.
    MarginValues set = Values(true, 20, 1, 2, 3, 4, 6, 10);
    set.colour1 = RGB(200, 100, 50);
    set.colour2 = RGB(9, 8, 7);
    dialog.SetValues(set);
    EXPECT_EQ(dialog.GetValues(), set);
    // SetValues clamps too: 999 and 256 become 255, -3 and -1 become 0, and the radius 128 becomes
    // 127. The colours are the same on both sides of the comparison.
    dialog.SetValues(Values(false, 999, -3, 256, 0, 0, -1, 128));
    EXPECT_EQ(dialog.GetValues(), Values(false, 255, 0, 255, 0, 0, 0, 127)) << "clamped";
}

// The value is clamped when it is read, but the text in the box is not rewritten. After "300" the
// box still shows 300 while the margin is 255.
TEST_F(MarginsDlgTest, TypedNumbersAreClampedAndTheBoxKeepsTheText) {
    const struct Case {
        int id;
        const char* typed;
        // Names the field that the row's box feeds, so one loop can check different fields.
        int MarginValues::*value;
        int expected;
    } cases[] = {
        {D::kTopId, "300", &MarginValues::top, 255},
        {D::kBottomId, "-5", &MarginValues::bottom, 0},
        {D::kLeftId, "17", &MarginValues::left, 17},
        {D::kRightId, "abc", &MarginValues::right, 0},
        {D::kLineWidthId, "256", &MarginValues::lineWidth, 255},
        {D::kRadiusId, "128", &MarginValues::radius, 127},
        {D::kRadiusId, "40", &MarginValues::radius, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.id));
        // A new dialog for each row keeps the two radius rows apart.
        D dialog(nullptr, 0, 0, false);
        // All numbers start at 1, which no row expects, so a box whose typing had no effect fails
        // the check.
        dialog.SetValues(Values(false, 1, 1, 1, 1, 1, 1, 1));
        std::string shown;
        RunDialog(dialog, [&] {
            Retype(dialog.GetDlgItem(c.id), c.typed);
            // Read before OK is clicked, while the box still exists.
            shown = GetWindowTextStr(dialog.GetDlgItem(c.id));
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(dialog.GetValues().*c.value, c.expected);
        EXPECT_EQ(shown, c.typed);
    }
}

TEST_F(MarginsDlgTest, TheUpDownStepsItsMarginWithinTheRange) {
    D dialog(nullptr, 0, 0, false);
    // The top starts one below its limit: the first key takes it from 254 to 255 and the second
    // must leave it there. The left goes from 0 to 1, which shows that the keys do step.
    dialog.SetValues(Values(false, 0, 0, 254, 0, 0, 0, 0));
    RunDialog(dialog, [&] {
        dialog.topEdit.SetFocus();
        wintest::PressKey(VK_UP, wintest::kNone, &dialog.topEdit);
        wintest::PressKey(VK_UP, wintest::kNone, &dialog.topEdit);
        dialog.leftEdit.SetFocus();
        wintest::PressKey(VK_UP, wintest::kNone, &dialog.leftEdit);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(dialog.GetValues().top, 255) << "the up-down stops at its range";
    EXPECT_EQ(dialog.GetValues().left, 1);
}

TEST_F(MarginsDlgTest, TheCheckBoxSwitchesBetweenOneWidthAndFourSides) {
    D dialog(nullptr, 0, 0, false);
    dialog.SetValues(Values(true, 10, 1, 2, 3, 4, 0, 0));
    // Each flag starts as the opposite of what is expected, so the test also fails if the driver
    // never runs.
    bool singleOn = false, sidesOn = true, singleAfter = true, sidesAfter = false;
    RunDialog(dialog, [&] {
        singleOn = dialog.singleEdit.IsWindowEnabled();
        // Joined with "or" because one side control enabled at the start is already wrong. After
        // the click the sides are joined with "and", because all those asked must be on.
        sidesOn = dialog.topEdit.IsWindowEnabled() || dialog.rightSpin.IsWindowEnabled();
        wintest::Click(&dialog.sameForAllCheck);
        singleAfter = dialog.singleEdit.IsWindowEnabled() || dialog.singleSpin.IsWindowEnabled();
        sidesAfter = dialog.topEdit.IsWindowEnabled() && dialog.bottomEdit.IsWindowEnabled() &&
                     dialog.leftEdit.IsWindowEnabled() && dialog.rightSpin.IsWindowEnabled();
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_TRUE(singleOn);
    EXPECT_FALSE(sidesOn);
    EXPECT_FALSE(singleAfter);
    EXPECT_TRUE(sidesAfter);
    EXPECT_FALSE(dialog.GetValues().sameForAll);
    // The sides given before the dialog opened were kept while one width was on, and they apply as
    // soon as the box is cleared.
    EXPECT_EQ(dialog.GetMargins().left, 1);
    EXPECT_EQ(dialog.GetMargins().bottom, 4);
}

// A storing dialog writes while it is still open, so Cancel cannot undo it. The other one leaves
// the settings alone, yet its own values still hold what was typed and chosen.
TEST_F(MarginsDlgTest, OnlyTheStoringDialogWritesTheSettingsAndAtOnce) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->MarginUniform = true;
    settings->MarginValue1 = 3;
    settings->MarginColor = RGB(255, 255, 255);
    // The storing run comes second because it changes the settings, and the first run expects the
    // 3 and the white set above.
    for (bool store : {false, true}) {
        SCOPED_TRACE(store ? "storing" : "batch use");
        D dialog(nullptr, 0, 0, store);
        // Neither run expects -1, so a driver that did not run is noticed.
        int whileOpen = -1;
        RunDialog(
            dialog,
            [&] {
                Retype(&dialog.singleEdit, "42");
                // Opens the colour dialog, which RunDialog's hook answers with the colour given as
                // its last argument.
                wintest::Click(&dialog.colour1Button);
                whileOpen = settings->MarginValue1;
                wintest::Click(dialog.GetDlgItem(IDCANCEL));
            },
            RGB(10, 20, 30));
        EXPECT_EQ(dialog.GetValues().single, 42);
        EXPECT_EQ(dialog.GetValues().colour1, RGB(10, 20, 30));
        EXPECT_EQ(whileOpen, store ? 42 : 3);
        EXPECT_EQ(settings->MarginValue1, store ? 42 : 3) << "Cancel takes nothing back";
        EXPECT_EQ(settings->MarginColor, store ? RGB(10, 20, 30) : RGB(255, 255, 255));
    }
}

// The margins change the picture the view shows, not its document: after either ending the view
// has its old size, no undo step and no modified mark.
TEST_F(MarginsDlgTest, ThePreviewShowsOnTheViewAndCancelGivesThePictureBack) {
    OpenView();
    // Both rounds use the same view, so the second start size also shows that the first round gave
    // the picture back.
    for (int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end == IDOK ? "OK" : "Cancel");
        D dialog(&view, 0, 0, false);
        // With nothing to apply, the first preview has the size of the picture itself.
        dialog.SetValues(Values(true, 0, 0, 0, 0, 0, 0, 0));
        CSize shownAtStart, shownTyped;
        RunDialog(dialog, [&] {
            shownAtStart = ViewSize();
            Retype(&dialog.singleEdit, "5");
            shownTyped = ViewSize();
            wintest::Click(dialog.GetDlgItem(end));
        });
        EXPECT_EQ(shownAtStart, CSize(40, 30));
        // A margin of 5 on both sides of each direction: 40 + 5 + 5 = 50 and 30 + 5 + 5 = 40.
        EXPECT_EQ(shownTyped, CSize(50, 40));
        EXPECT_EQ(ViewSize(), CSize(40, 30)) << "the view has its picture back";
        EXPECT_FALSE(view.CanUndo()) << "the dialog commits nothing";
        EXPECT_FALSE(view.IsModified());
        // The last preview stays with the dialog for the commit.
        EXPECT_EQ(dialog.GetResult().GetWidth(), 50);
        // The corner lies in the margin, so it is white and not the picture's red.
        EXPECT_EQ(dialog.GetResult().GetPixel(0, 0), 0xFFFFFFFF);
    }
}

TEST_F(MarginsDlgTest, PlainMarginsHaveTheirOwnSettingsAndNoLineOrCorners) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Set to something other than 0, so the zeros expected below cannot come from the margins
    // dialog's settings.
    settings->MarginLineWidth = 9;
    settings->MarginRadius = 9;
    settings->Dialog302Color = RGB(7, 8, 9);
    // With the flag off, the 1 stored as the single width does not count. The four sides are set
    // to 0 below, so the dialog starts without an effect.
    settings->Dialog302Flag = false;
    settings->Dialog302Value1 = 1;
    for (int* side : {&settings->Dialog302Value2, &settings->Dialog302Value3, &settings->Dialog302Value4,
                      &settings->Dialog302Value5})
        *side = 0;
    // Remembered to show at the end that the plain dialog wrote its own bottom value and not this
    // one.
    const int marginsBottom = settings->MarginValue3;
    CSimpleMarginsDlg dialog(nullptr, 0, 0);
    EXPECT_EQ(dialog.GetColor(), RGB(7, 8, 9));
    EXPECT_EQ(dialog.GetValues().lineWidth, 0);
    EXPECT_EQ(dialog.GetValues().radius, 0);
    EXPECT_FALSE(dialog.HasEffect()) << "all margins 0: nothing to do";

    bool lineBox = true;
    RunDialog(dialog, [&] {
        // The plain dialog has no control with this id at all, so the lookup gives null and not a
        // disabled box.
        lineBox = dialog.GetDlgItem(D::kLineWidthId) != nullptr;
        Retype(&dialog.bottomEdit, "30");
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_FALSE(lineBox);
    EXPECT_TRUE(dialog.HasEffect());
    EXPECT_EQ(dialog.GetMargins().bottom, 30);
    EXPECT_EQ(settings->Dialog302Value3, 30) << "always kept in the settings";
    EXPECT_EQ(settings->MarginValue3, marginsBottom) << "the margins dialog's are left alone";
}

TEST_F(MarginsDlgTest, ScreenshotsOfTheDialogs) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Does nothing when the folder is already there, so repeated runs are fine.
    std::filesystem::create_directories(shots);
    D margins(nullptr, 10, 10, false);
    CSimpleMarginsDlg plain(nullptr, 10, 10);
    for (std::pair<CDialog*, const char*> shot :
         {std::pair<CDialog*, const char*>{&margins, "margins"}, {&plain, "plain-margins"}}) {
        RunDialog(*shot.first, [&] {
            // Lets pending painting finish before the picture is taken.
            wintest::RunUntilIdle();
            EXPECT_TRUE(wintest::GrabToPng(shot.first, shots + "/editor-" + shot.second + ".png"));
            wintest::PressKey(VK_ESCAPE);
        });
    }
}

}  // namespace
