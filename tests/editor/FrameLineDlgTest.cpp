// The frame-line dialog: the drawing colour with the opacity as alpha, the dash patterns of the list, and
// the dialog driven on the offscreen platform: clamped numbers, the opacity slider and the pattern list,
// every value kept in the settings at once (also after Cancel), the preview on a real view and the picture
// given back when the dialog closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QPen>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "editor/FrameLineDlg.h"
#include "imageview/ViewDrawing.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CFrameLineDlg;

// Runs the dialog on a temporary home folder. The settings tests ask for the settings object
// themselves and write the values they need before they construct the dialog.
class FrameLineDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        // The hook goes first so that the remaining messages cannot reach a finished test's
        // lambda. The singletons are destroyed last, while the temporary home still exists,
        // because fixture members outlive TearDown.
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Opens the dialog modally and runs the given steps inside it. The steps have to close the dialog
// themselves, or DoModal does not return; the hook is removed when the function ends.
INT_PTR RunDialog(D& dialog, const std::function<void()>& drive) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

// Empties the field before typing, so the old number does not stay in front of the new one. The
// keys arrive one by one: "300" passes through 3 and 30, and only the final value is checked.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

TEST(FrameLineValuesTest, TheOpacityIsTheAlphaBeforeRedGreenAndBlue) {
    // A COLORREF keeps red in its lowest byte, so RGB(0x12, 0x34, 0x56) is 0x00563412. With
    // opacity 128, which is 0x80, the expected value is 0x80123456.
    const struct Case {
        COLORREF colour;
        int opacity;
        std::uint32_t argb;
    } cases[] = {
        {RGB(0x12, 0x34, 0x56), 255, 0xFF123456},
        {RGB(0x12, 0x34, 0x56), 128, 0x80123456},
        {RGB(255, 0, 0), 64, 0x40FF0000},  // red stays red: the bytes of the plain colour are exchanged
        {RGB(0, 0, 255), 200, 0xC80000FF},
    };
    for (const Case& c : cases) {
        FrameLineValues v;
        v.colour = c.colour;
        v.opacity = c.opacity;
        EXPECT_EQ(v.GetArgb(), c.argb) << std::hex << c.colour << " at " << std::dec << c.opacity;
    }
}

TEST(FrameLineValuesTest, ThePatternsAreThePensDashes) {
    EXPECT_TRUE(D::DashPattern(0).empty()) << "the first style is the solid line";
    // An index beyond the list gives the same empty pattern as the solid line instead of reading
    // past the table.
    EXPECT_TRUE(D::DashPattern(99).empty());
    for (int index = 1; index < kDashStyleCount; ++index) {
        SCOPED_TRACE(index);
        const std::vector<float> dashes = D::DashPattern(index);
        const QList<qreal> pen = QPen(DashStyle(index)).dashPattern();
        // The sizes must agree before the loop uses one index for both lists.
        ASSERT_EQ(dashes.size(), static_cast<std::size_t>(pen.size()));
        EXPECT_EQ(dashes.size() % 2, 0u) << "dash and gap pairs";
        for (std::size_t i = 0; i < dashes.size(); ++i)
            EXPECT_FLOAT_EQ(dashes[i], static_cast<float>(pen[static_cast<int>(i)]));
    }
}

TEST_F(FrameLineDlgTest, TypedNumbersAreClampedAndEveryChangeIsKeptAtOnce) {
    const struct Case {
        int id;
        const char* typed;
        // Pointers to members let one row name both the dialog's value and the setting that has to
        // follow it.
        int FrameLineValues::*value;
        int expected;
        int CAppSettings::*setting;
    } cases[] = {
        {D::kWidthId, "0", &FrameLineValues::width, 1, &CAppSettings::LineStyleValue1},
        {D::kWidthId, "40", &FrameLineValues::width, 32, &CAppSettings::LineStyleValue1},
        {D::kWidthId, "7", &FrameLineValues::width, 7, &CAppSettings::LineStyleValue1},
        {D::kDistanceId, "300", &FrameLineValues::distance, 255, &CAppSettings::LineStyleValue2},
        {D::kDistanceId, "-2", &FrameLineValues::distance, 0, &CAppSettings::LineStyleValue2},
        {D::kCornerId, "12", &FrameLineValues::corner, 12, &CAppSettings::LineStyleValue3},
    };
    CAppSettings* settings = CAppSettings::GetInstance(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.id));
        // No row expects 3, so finding the expected number proves that it was written. The
        // settings are filled before the dialog is constructed because the constructor reads them.
        settings->LineStyleValue1 = 3;
        settings->LineStyleValue2 = 3;
        settings->LineStyleValue3 = 3;
        D dialog(nullptr, 0, 0);
        std::string shown;
        int whileOpen = 0;
        RunDialog(dialog, [&] {
            Retype(dialog.GetDlgItem(c.id), c.typed);
            // Clamping changes the stored value but not the text: after typing 40 the field still
            // shows 40 while the width is 32.
            shown = GetWindowTextStr(dialog.GetDlgItem(c.id));
            whileOpen = settings->*c.setting;
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(dialog.GetValues().*c.value, c.expected);
        EXPECT_EQ(shown, c.typed);
        EXPECT_EQ(whileOpen, c.expected);
        EXPECT_EQ(settings->*c.setting, c.expected) << "Cancel keeps what was written";
    }
}

TEST_F(FrameLineDlgTest, SliderAndPatternListSetOpacityAndDashes) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->LineStyleValue4 = 10;  // below the range: read as 64
    settings->LineStyleValue5 = 0;
    D dialog(nullptr, 0, 0);
    // Checked before the dialog is shown, so the limit is already applied on construction. A solid
    // line has length 0 and a null pattern pointer, which callers have to expect.
    EXPECT_EQ(dialog.GetValues().opacity, 64);
    EXPECT_EQ(dialog.GetPatternLength(), 0);
    EXPECT_EQ(dialog.GetPattern(), nullptr);
    int items = 0;
    RunDialog(dialog, [&] {
        items = dialog.patternList.GetCount();
        // End takes the slider to its maximum of 255, and Down moves the list from row 0 to row 1.
        // Both go through real key presses, so the dialog's own handlers do the storing.
        wintest::PressKey(VK_END, wintest::kNone, &dialog.opacitySlider);
        dialog.patternList.SetFocus();
        wintest::PressKey(VK_DOWN, wintest::kNone, &dialog.patternList);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(items, kDashStyleCount);
    EXPECT_EQ(dialog.GetValues().opacity, 255);
    EXPECT_EQ(settings->LineStyleValue4, 255);
    EXPECT_EQ(dialog.GetValues().pattern, 1);
    EXPECT_EQ(settings->LineStyleValue5, 1);
    EXPECT_EQ(std::vector<float>(dialog.GetPattern(), dialog.GetPattern() + dialog.GetPatternLength()),
              D::DashPattern(1));
}

TEST_F(FrameLineDlgTest, ThePreviewDrawsOnTheViewUntilTheDialogCloses) {
    CImageBuffer picture(60, 40);
    picture.Fill(0xFFFF0000);
    CImageView view;
    ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->LineStyleValue1 = 2;
    settings->LineStyleValue2 = 5;
    settings->LineStyleValue3 = 0;
    settings->LineStyleValue4 = 255;
    settings->LineStyleValue5 = 0;
    settings->LineStyleColor = RGB(0, 0, 255);
    D dialog(&view, 0, 0);
    std::uint32_t onLine = 0, movedLine = 0;
    RunDialog(dialog, [&] {
        // Read before any input, so the preview must be drawn as the dialog opens. Row 20 is half
        // way down the picture and meets only the left side of the frame; with distance 5 and
        // width 2, column 6 lies on the line.
        onLine = view.GetImage().GetPixel(6, 20);
        Retype(&dialog.distanceEdit, "10");
        // Distance 10 moves the line by 5 columns, so the column to test moves from 6 to 11.
        movedLine = view.GetImage().GetPixel(11, 20);
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(onLine, 0xFF0000FFu) << "blue, 5 pixels inside the edge";
    EXPECT_EQ(movedLine, 0xFF0000FFu);
    // Column 11 was blue a moment ago and must be red again. No undo step may remain, because the
    // previews were never committed.
    EXPECT_EQ(view.GetImage().GetPixel(11, 20), 0xFFFF0000u) << "the picture is given back";
    EXPECT_FALSE(view.CanUndo());
    EXPECT_EQ(dialog.GetResult().GetPixel(11, 20), 0xFF0000FFu) << "the last preview stays for the commit";
}

TEST_F(FrameLineDlgTest, ScreenshotOfTheDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Does nothing when the folder is already there, so repeated runs work.
    std::filesystem::create_directories(shots);
    D dialog(nullptr, 10, 10);
    RunDialog(dialog, [&] {
        // Lets the dialog finish painting before the picture is taken.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-frame-line.png"));
        wintest::PressKey(VK_ESCAPE);
    });
}

}  // namespace
