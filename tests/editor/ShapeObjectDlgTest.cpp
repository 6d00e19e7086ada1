// The shape-object dialog: the opacity box's accepted values, the enabling rules of the line switch, the
// second colour and the corner value, the pattern list from the dash-pattern library, a record of the wrong
// length, the restore when it closes, and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/WindowText.h"
#include "editor/DashPatternLibrary.h"
#include "editor/ShapeObjectDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CShapeObjectDlg;

// A view with one selected shape that keeps every record it is handed.
class ShapeView : public CImageView {
public:
    // What the view gives out as the selected shape, and the latest line it was handed. A test
    // sets it first, and the dialog's previews then replace it.
    std::string record;
    std::vector<std::string> updates;
    bool HasSelectedObject() const override { return true; }
    int GetSelectedObjectKind() const override { return ObjectKind::kShape; }
    // The text is filled in for any kind; only the return value says whether it applies.
    bool GetSelectedObject(std::string& out, int kind) const override {
        out = record;
        return kind == ObjectKind::kShape;
    }
    // Writes the line back into `record`, so reading the selection returns the latest preview.
    // Lines for other kinds of object are dropped.
    void UpdateSelectedObject(int kind, const std::string& line) override {
        if (kind == ObjectKind::kShape) {
            updates.push_back(line);
            record = line;
        }
    }
};

// The dialog takes its values from a record line and hands them back through GetValues and
// BuildRecord, so most tests need no view and pass a null one.
class ShapeObjectDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // A single made-up screen, so that the dialog's placement doesn't depend on the monitors
        // of the machine running the test.
        SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
    }
    void TearDown() override {
        // The hook goes first, then the waiting messages run, and the singletons are destroyed
        // last, since a handler may still ask for one.
        ClearModalHook();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }
    // Drives this one dialog and leaves other modal windows alone. The driver must close the
    // dialog, otherwise DoModal wouldn't return.
    INT_PTR Run(D& dialog, const std::function<void()>& drive) {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::Dialog && request.window == &dialog)
                return ModalAnswer::Driven(drive);
            return ModalAnswer::Normal();
        });
        return dialog.DoModal();
    }
    static bool Enabled(CWnd* window) { return window->IsWindowEnabled() != FALSE; }
    TempHome home;
};

// Emptied first, then typed one character at a time, so the dialog also sees each unfinished
// number on the way.
void Retype(CWnd* control, const std::string& text) {
    control->SetWindowText("");
    wintest::TypeText(control, text);
}

// A number outside the range leaves the last accepted opacity standing. "300" passes through 3, 30
// and 300, none of them accepted, so 200 stays. "255" passes through 2 and 25, both too small,
// before 255 is taken.
TEST_F(ShapeObjectDlgTest, TheOpacityBoxTakesOnly64To255) {
    struct Case {
        const char* typed;
        int opacity;
    };
    const Case cases[] = {{"300", 200}, {"20", 200}, {"64", 64}, {"255", 255}, {"128", 128}};
    for (const Case& c : cases) {
        ShapeRecord r;
        r.opacity = 200;
        D dialog(BuildShapeRecord(r), nullptr, 0, 0);
        int slider = 0;
        Run(dialog, [&] {
            Retype(&dialog.opacityEdit, c.typed);
            // Read before OK is clicked, so the slider has to follow the typing and not just the
            // closing of the dialog.
            slider = dialog.opacitySlider.GetPos();
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(dialog.GetValues().opacity, c.opacity) << c.typed;
        EXPECT_EQ(slider, c.opacity) << c.typed;
    }
}

TEST_F(ShapeObjectDlgTest, EnablingFollowsTheSwitches) {
    // The first four fields go into the record, the last six are the expected states. The slider
    // follows the opacity switch; width, pattern and the second-colour box need the line; the
    // second colour needs both the line and its own switch; the corner box needs shape type 1.
    struct Case {
        bool opacityOn, lineOff, secondOn;
        int type;
        bool slider, width, pattern, secondCheck, secondColour, corner;
    };
    const Case cases[] = {
        {true, false, true, 1, true, true, true, true, true, true},
        {false, false, false, 0, false, true, true, true, false, false},
        {true, true, true, 2, true, false, false, false, false, false},
        {true, false, false, 1, true, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        ShapeRecord r;
        r.opacityOn = c.opacityOn;
        r.lineOff = c.lineOff;
        r.secondColorOn = c.secondOn;
        r.shapeType = c.type;
        r.corner = 25;
        D dialog(BuildShapeRecord(r), nullptr, 0, 0);
        Run(dialog, [&] {
            EXPECT_EQ(Enabled(&dialog.opacitySlider), c.slider);
            EXPECT_EQ(Enabled(&dialog.widthEdit), c.width);
            EXPECT_EQ(Enabled(&dialog.patternList), c.pattern);
            EXPECT_EQ(Enabled(&dialog.secondColorCheck), c.secondCheck);
            EXPECT_EQ(Enabled(&dialog.secondColorButton), c.secondColour);
            EXPECT_EQ(Enabled(&dialog.cornerEdit), c.corner);
            // The corner value is shown even where its box is disabled.
            EXPECT_EQ(GetWindowInt(&dialog.cornerEdit), 25);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        // A corner value that is not used stays in the record.
        EXPECT_EQ(dialog.GetValues().corner, 25);
    }
}

TEST_F(ShapeObjectDlgTest, TheLineSwitchDisablesTheSecondColourEvenWhenItIsOn) {
    ShapeRecord r;
    r.secondColorOn = true;
    // The line is on in a default record, so the second colour starts out enabled and a single
    // click takes it away.
    D dialog(BuildShapeRecord(r), nullptr, 0, 0);
    Run(dialog, [&] {
        EXPECT_TRUE(Enabled(&dialog.secondColorButton));
        wintest::Click(&dialog.lineOffCheck);
        EXPECT_FALSE(Enabled(&dialog.secondColorButton));
        EXPECT_FALSE(Enabled(&dialog.widthEdit));
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_TRUE(dialog.GetValues().lineOff);
    // Switching the line off only disables the second colour. Its own switch keeps its value in
    // the record.
    EXPECT_TRUE(dialog.GetValues().secondColorOn);
}

TEST_F(ShapeObjectDlgTest, ThePatternListShowsTheLibraryAndAChoiceIsPreviewed) {
    const CDashPatternLibrary* library = CDashPatternLibrary::GetInstance(true);
    ASSERT_EQ(library->GetCount(), 5);
    // The samples differ: each pattern leaves its own gaps.
    for (int i = 0; i < library->GetCount(); ++i)
        for (int j = i + 1; j < library->GetCount(); ++j) {
            const CImageBuffer* a = library->GetItemOrNull(i);
            const CImageBuffer* b = library->GetItemOrNull(j);
            // QImage compares the pixels, so two patterns held in separate buffers would still
            // count as equal if they looked the same.
            EXPECT_NE(a->WrapAsQImage(), b->WrapAsQImage()) << i << " " << j;
        }
    // Valid indexes are 0 to 4, and a number on either side gives null.
    EXPECT_EQ(library->GetItemOrNull(5), nullptr);
    EXPECT_EQ(library->GetItemOrNull(-1), nullptr);

    ShapeView view;
    ShapeRecord r;
    r.linePattern = 1;
    view.record = BuildShapeRecord(r);
    // A copy, because the preview overwrites the view's record while the dialog is open.
    const std::string first = view.record;
    D dialog(first, &view, 0, 0);
    Run(dialog, [&] {
        EXPECT_EQ(dialog.patternList.GetCount(), 5);
        EXPECT_EQ(dialog.patternList.GetCurSel(), 1);
        dialog.patternList.SetCurSel(3);
        // SetCurSel sends no notification, so the change message is sent by hand; it is what
        // starts the preview.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(D::kPatternId, CBN_SELCHANGE), 0);
        ShapeRecord shown;
        // Looked at while the dialog is still open, since closing it puts the first record back
        // into the view.
        ASSERT_TRUE(ParseShapeRecord(view.record, shown));
        EXPECT_EQ(shown.linePattern, 3);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    // The view shows the first record again; the record built holds the choice for the caller to commit.
    EXPECT_EQ(view.record, first);
    EXPECT_EQ(dialog.GetValues().linePattern, 3);
    EXPECT_TRUE(dialog.IsChanged());
}

TEST_F(ShapeObjectDlgTest, ARecordOfAnotherLengthKeepsTheNewShapeValues) {
    ShapeRecord r;
    // Differs from the default, so a value taken over from a rejected record would show up in the
    // comparison.
    r.opacity = 99;
    const std::string eighteen = BuildShapeRecord(r);
    // Cutting at the last space drops one field, adding " 7" makes one too many, and the empty
    // string has none. All three are rejected whole and not read as far as they go.
    for (const std::string& line : {eighteen.substr(0, eighteen.rfind(' ')), eighteen + " 7", std::string()}) {
        D dialog(line, nullptr, 0, 0);
        // The dialog isn't run here: the record is read on construction, and BuildRecord works
        // from those values without a window.
        EXPECT_EQ(dialog.BuildRecord(), BuildShapeRecord(ShapeRecord{})) << line;
    }
    D dialog(eighteen, nullptr, 0, 0);
    EXPECT_EQ(dialog.GetValues().opacity, 99);
    // Reading a good record and building it again must not count as a change.
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(ShapeObjectDlgTest, ScreenshotAtItsNormalSize) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    ShapeRecord r;
    // Type 1 enables the corner box, so the shot shows it in use.
    r.shapeType = 1;
    r.corner = 20;
    D dialog(BuildShapeRecord(r), nullptr, 100, 100);
    Run(dialog, [&] {
        // Lets the pending paint messages run before the picture is taken.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/shape-object-dialog.png"));
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

}  // namespace
