// The new-picture dialog: which typed sizes OK refuses (with "0" and the focus in the field), when it asks
// about a large picture and what the answer does, the sizes whose product leaves 32 bits, the list entries,
// and the values it keeps for the next time.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "editor/NewImageDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CNewImageDlg;

// Types sizes into the new-picture dialog as a person would and checks whether OK takes them,
// refuses them or asks first. Most cases go through TypeAndPressOk, which runs one dialog and
// returns a DialogRun with the result, the field texts, the focus and the questions asked. An OK
// that does not close the dialog shows up as IDCANCEL, because the modal layer cancels a dialog
// its driver leaves open. The start values come from the settings singleton, which TearDown
// destroys after each test.
class NewImageDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Replaces a field's text by typing, as a person does: every key is an edit of the field. An empty text
// is typed as one character taken back.
void TypeInto(CWnd* combo, const std::string& text) {
    // Clearing is done by the program, so at least one key has to follow to make an edit by
    // typing. That is why an empty text is not simply left at this line.
    combo->SetWindowText("");
    if (text.empty()) {
        wintest::TypeText(combo, "1");
        wintest::PressKey(VK_BACK);
    } else {
        wintest::TypeText(combo, text);
    }
}

// One dialog typed into and OK pressed: whether it ended, what the fields held and which had the focus
// just after OK, and the questions it asked.
struct DialogRun {
    INT_PTR result = 0;
    std::string widthText, heightText;
    // The id of the field with the focus, or 0 when it is in neither of them.
    int focus = 0;
    std::vector<std::string> questions;
    int width = 0, height = 0;
};

// The answer is used only if a message box comes up. With the default of No, a size that is asked
// about is not taken.
DialogRun TypeAndPressOk(const std::string& width, const std::string& height, int answer = IDNO) {
    DialogRun run;
    D dialog(nullptr);
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox) {
            run.questions.push_back(request.text);
            // The mask leaves the set of buttons and drops other flags such as the icon.
            EXPECT_EQ(request.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
            return ModalAnswer::Answer(answer);
        }
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        // A dialog left open by the driver is cancelled by the layer.
        return ModalAnswer::Driven([&] {
            TypeInto(dialog.GetDlgItem(D::kWidthId), width);
            TypeInto(dialog.GetDlgItem(D::kHeightId), height);
            // Enter stands for OK here, so the lines that follow see the dialog as OK left it,
            // before DoModal returns.
            wintest::PressKey(VK_RETURN);
            run.widthText = GetWindowTextStr(dialog.GetDlgItem(D::kWidthId));
            run.heightText = GetWindowTextStr(dialog.GetDlgItem(D::kHeightId));
            const CWnd* focus = CWnd::GetFocus();
            for (int id : {D::kWidthId, D::kHeightId})
                for (const CWnd* w = focus; w; w = w->GetParent())
                    if (w == dialog.GetDlgItem(id))
                        run.focus = id;
        });
    });
    run.result = dialog.DoModal();
    // Copied because the dialog ends with this function.
    run.width = dialog.width;
    run.height = dialog.height;
    return run;
}

// A refused field reads as 0 and stops OK without a question. For "640" x "-1" the width 640 is
// kept, the height becomes 0, and the height field gets "0" and the focus.
TEST_F(NewImageDlgTest, OkRefusesSizesThatAreNoPositiveNumber) {
    const struct Case {
        const char* width;
        const char* height;
        int refused;  // the field given "0" and the focus; 0 when OK is taken
        // The numbers the dialog holds afterwards. The underscore keeps them apart from the typed
        // texts of the same name.
        int width_, height_;
    } cases[] = {
        {"0", "480", D::kWidthId, 0, 480},
        {"-5", "480", D::kWidthId, 0, 480},
        {"abc", "480", D::kWidthId, 0, 480},
        {"", "480", D::kWidthId, 0, 480},
        {"640", "0", D::kHeightId, 640, 0},
        {"640", "-1", D::kHeightId, 640, 0},
        {"640", "", D::kHeightId, 640, 0},
        // The width is looked at first.
        {"x", "y", D::kWidthId, 0, 0},
        // Leading digits count, as in atoi.
        {"800px", " 12x", 0, 800, 12},
        {"1", "1", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        const DialogRun run = TypeAndPressOk(c.width, c.height);
        EXPECT_TRUE(run.questions.empty());
        EXPECT_EQ(run.width, c.width_);
        EXPECT_EQ(run.height, c.height_);
        if (c.refused) {
            // The driver never cancels, so this result means that OK left the dialog open.
            EXPECT_EQ(run.result, IDCANCEL) << "stays open";
            EXPECT_EQ(run.focus, c.refused);
            EXPECT_EQ(c.refused == D::kWidthId ? run.widthText : run.heightText, "0");
        } else {
            EXPECT_EQ(run.result, IDOK);
        }
    }
}

// The limit is 4,194,304 pixels, and that number itself still passes: 2048 x 2048 is taken at
// once, 2049 x 2048 = 4,196,352 is asked about. In 32 bits 65536 x 65536 would be 0, and 46341 x
// 46341 = 2,147,488,281 would be negative.
TEST_F(NewImageDlgTest, ALargePictureIsAskedAboutAndOnlyYesTakesIt) {
    const struct Case {
        const char* width;
        const char* height;
        int answer;
        // Tells a size taken without a question from one taken after Yes, since both end with
        // IDOK.
        bool asked;
        INT_PTR result;
    } cases[] = {
        {"2048", "2048", IDNO, false, IDOK},  // exactly 4,194,304 pixels
        {"2049", "2048", IDYES, true, IDOK},
        {"2049", "2048", IDNO, true, IDCANCEL},
        {"2049", "2048", IDCANCEL, true, IDCANCEL},
        // Products that leave 32 bits would read as small or negative there.
        {"65536", "65536", IDNO, true, IDCANCEL},
        {"46341", "46341", IDNO, true, IDCANCEL},
        {"99999999999", "1", IDNO, true, IDCANCEL},
        {"4194305", "1", IDNO, true, IDCANCEL},
        {"4194304", "1", IDNO, false, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " answered " + std::to_string(c.answer));
        const DialogRun run = TypeAndPressOk(c.width, c.height, c.answer);
        EXPECT_EQ(run.questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(run.result, c.result);
        // The question keeps what was typed.
        EXPECT_EQ(run.widthText, c.width);
        EXPECT_EQ(run.heightText, c.height);
    }
    const DialogRun asked = TypeAndPressOk("3000", "2000");
    // Must stop the test here, because the lines below read the first question.
    ASSERT_EQ(asked.questions.size(), 1u);
    EXPECT_NE(asked.questions[0].find("3000 x 2000"), std::string::npos) << asked.questions[0];
    // 3000 x 2000 is 6,000,000 pixels, shown in millions with one decimal.
    EXPECT_NE(asked.questions[0].find("6.0 megapixels"), std::string::npos) << asked.questions[0];
}

// In 32 bits INT_MAX x 2 would wrap to -2 and INT_MAX x INT_MAX to 1, and both would pass as
// small. INT_MAX x 0 is truly 0 and so not large.
TEST_F(NewImageDlgTest, TheLargePictureTestNeverOverflows) {
    EXPECT_FALSE(D::IsLargePicture(2048, 2048));
    EXPECT_TRUE(D::IsLargePicture(65536, 65536));
    EXPECT_TRUE(D::IsLargePicture(INT_MAX, INT_MAX));
    EXPECT_TRUE(D::IsLargePicture(INT_MAX, 2));
    EXPECT_FALSE(D::IsLargePicture(INT_MAX, 0));
}

TEST_F(NewImageDlgTest, AnEntryChosenFromTheListIsTheSize) {
    D dialog(nullptr);
    std::string chosen;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(D::kWidthId));
            // Makes sure there are entries for the Down key to reach.
            ASSERT_GT(combo->GetCount(), 2);
            combo->SetFocus();
            wintest::PressKey(VK_DOWN);
            // Read before Enter, while the list still exists, and compared afterwards with the
            // width the dialog returns.
            chosen = combo->GetLBText(combo->GetCurSel());
            wintest::PressKey(VK_RETURN);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(chosen.empty());
    EXPECT_EQ(dialog.width, std::stoi(chosen));
    // The height was not touched, so it is still the start value.
    EXPECT_EQ(dialog.height, 480);
}

// Runs three dialogs in a row. Each one reports what it showed before anything was typed, which is
// how the values kept by the one before are seen.
TEST_F(NewImageDlgTest, OkKeepsTheValuesForTheNextDialogAndCancelKeepsNothing) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    EXPECT_EQ(settings->NewImageWidth, 640);
    EXPECT_EQ(settings->NewImageHeight, 480);
    EXPECT_EQ(settings->NewImageColor, RGB(255, 255, 255));

    // What each dialog showed at its start, then typed, coloured and ended.
    const auto runDialog = [](const std::string& width, const std::string& height, COLORREF colour, int end,
                              std::string& shown) {
        D dialog(nullptr);
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::ColorDialog)
                return ModalAnswer::Answer(IDOK, "", static_cast<INT_PTR>(colour));
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                // Must come before the typing below, since it records the start values and colour.
                shown = GetWindowTextStr(dialog.GetDlgItem(D::kWidthId)) + " x " +
                        GetWindowTextStr(dialog.GetDlgItem(D::kHeightId)) + " " +
                        std::to_string(dialog.colorButton.GetColor());
                TypeInto(dialog.GetDlgItem(D::kWidthId), width);
                TypeInto(dialog.GetDlgItem(D::kHeightId), height);
                // The colour dialog this opens is answered by the same hook with the colour passed
                // in.
                wintest::Click(dialog.GetDlgItem(D::kColorId));
                wintest::Click(dialog.GetDlgItem(end));
            });
        });
        const INT_PTR result = dialog.DoModal();
        return std::make_tuple(result, dialog.width, dialog.height, dialog.color);
    };
    std::string shown;
    EXPECT_EQ(runDialog("1000", "700", RGB(10, 20, 30), IDOK, shown),
              std::make_tuple(INT_PTR(IDOK), 1000, 700, RGB(10, 20, 30)));
    EXPECT_EQ(shown, "640 x 480 " + std::to_string(RGB(255, 255, 255)));
    EXPECT_EQ(settings->NewImageWidth, 1000);
    EXPECT_EQ(settings->NewImageHeight, 700);
    EXPECT_EQ(settings->NewImageColor, RGB(10, 20, 30));

    // This dialog shows what OK kept. It takes the next one to show that cancelling this one kept
    // nothing.
    runDialog("50", "60", RGB(1, 2, 3), IDCANCEL, shown);
    EXPECT_EQ(shown, "1000 x 700 " + std::to_string(RGB(10, 20, 30)));
    runDialog("50", "60", RGB(1, 2, 3), IDCANCEL, shown);
    EXPECT_EQ(shown, "1000 x 700 " + std::to_string(RGB(10, 20, 30))) << "a cancelled dialog keeps nothing";
}

TEST_F(NewImageDlgTest, ScreenshotOfTheDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    D dialog(nullptr);
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            wintest::RunUntilIdle();
            EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-new-image.png"));
            wintest::PressKey(VK_ESCAPE);
        });
    });
    // Escape closes the dialog as Cancel does.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
