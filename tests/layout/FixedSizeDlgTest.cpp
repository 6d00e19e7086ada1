// The fixed-size dialog: which typed sides it accepts, and the dialog driven on the offscreen platform:
// OK with good sides, a refused side with its message while the dialog stays open, Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/WindowText.h"
#include "layout/FixedSizeDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CFixedSizeDlg;

// Fixture for the tests that open a real dialog. The temporary home is a member, so it is
// destroyed after TearDown has run and still exists while the singletons are torn down.
class FixedSizeDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        // The order matters: the hook goes first so that no late request reaches it, pending
        // messages run while the singletons still exist, and the singletons go last.
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Replaces an edit's text by simulated typing. Clearing first keeps the starting value out of the
// result, whatever the caret position or selection was.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

TEST(FixedSizeSideTest, OnlyWholeNumbersWithinTheRangeAreSides) {
    // The limits 1 and 32767 stand beside their refused neighbours 0 and 32768. Surrounding spaces
    // and a plus sign are accepted, while a suffix, a separator or a fraction refuses the whole
    // text. The last entry would not fit in 64 bits either.
    const struct Case {
        const char* typed;
        std::optional<int> side;
    } cases[] = {
        {"1", 1},
        {"32767", 32767},
        {" 640 ", 640},
        {"+200", 200},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"32768", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12px", std::nullopt},
        {"1,024", std::nullopt},
        {"3.5", std::nullopt},
        // Read as a wrapping 32-bit integer this would be 1.
        {"4294967297", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::ParseSide(c.typed), c.side) << '"' << c.typed << '"';
}

TEST_F(FixedSizeDlgTest, ShowsTheSidesAndOkGivesTheTypedOnes) {
    D dialog(176, 0, nullptr);  // 0 starts at the lower bound
    std::string width, height;
    // Must be installed before DoModal, which blocks until the dialog ends. The driven steps run
    // while the dialog is open.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            // Read before the retyping below, so these strings hold the starting sides.
            width = GetWindowTextStr(dialog.GetDlgItem(D::kWidthId));
            height = GetWindowTextStr(dialog.GetDlgItem(D::kHeightId));
            const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
            std::filesystem::create_directories(shots);
            EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/fixed-size-dialog.png"));
            Retype(dialog.GetDlgItem(D::kWidthId), "800");
            Retype(dialog.GetDlgItem(D::kHeightId), "600");
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(width, "176");
    EXPECT_EQ(height, "1");
    EXPECT_EQ(dialog.GetWidth(), 800);
    EXPECT_EQ(dialog.GetHeight(), 600);
}

TEST_F(FixedSizeDlgTest, ABadSideIsRefusedWithTheRangeAndTheDialogStaysOpen) {
    const struct Case {
        const char* width;
        const char* height;
    } cases[] = {{"0", "100"}, {"100", "40000"}, {"abc", "100"}, {"100", ""}};
    // A fresh dialog for each case, so sides accepted in one round cannot pass for the result of
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        D dialog(300, 200, nullptr);
        std::string message;
        UINT boxType = 0;
        bool openAfterRefusal = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            // The refusal's message box is requested from within the first OK click, so this same
            // hook is entered again during the driven steps and answers it.
            if (request.kind == ModalKind::MessageBox) {
                message = request.text;
                boxType = request.type;
                return ModalAnswer::Answer(IDOK);
            }
            return ModalAnswer::Driven([&] {
                Retype(dialog.GetDlgItem(D::kWidthId), c.width);
                Retype(dialog.GetDlgItem(D::kHeightId), c.height);
                wintest::Click(dialog.GetDlgItem(IDOK));
                // Noted here and checked after DoModal, because by then the second OK has ended
                // the dialog.
                openAfterRefusal = IsWindow(dialog.GetSafeHwnd()) && dialog.IsWindowVisible();
                // Both limits form a valid pair, which lets the dialog end with IDOK after the
                // refusal.
                Retype(dialog.GetDlgItem(D::kWidthId), "1");
                Retype(dialog.GetDlgItem(D::kHeightId), "32767");
                wintest::Click(dialog.GetDlgItem(IDOK));
            });
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(openAfterRefusal);
        // The upper limit 32767 contains no digit 1, so it cannot satisfy this search in place of
        // the lower limit.
        EXPECT_NE(message.find("1"), std::string::npos) << message;
        EXPECT_NE(message.find("32767"), std::string::npos) << message;
        // The mask drops the icon bits and leaves the button set.
        EXPECT_EQ(boxType & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        EXPECT_EQ(dialog.GetWidth(), 1);
        EXPECT_EQ(dialog.GetHeight(), 32767);
    }
}

TEST_F(FixedSizeDlgTest, CancelKeepsTheSidesItWasGiven) {
    D dialog(250, 120, nullptr);
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            // 999 is a valid side, so only Cancel can explain a width that is still 250.
            Retype(dialog.GetDlgItem(D::kWidthId), "999");
            wintest::Click(dialog.GetDlgItem(IDCANCEL));
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetWidth(), 250);
    EXPECT_EQ(dialog.GetHeight(), 120);
}

}  // namespace
