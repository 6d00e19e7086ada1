// The resize dialog: the lock and percent arithmetic (MulDiv rounding, at least 1, at most 32767 a side) and
// the dialog driven on the offscreen platform: typed sizes with the lock on and off, the slider, the percent
// edit, the lock picture, OK and Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/WindowText.h"
#include "editor/ResizeDlg.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

using D = CResizeDlg;

class ResizeDlgTest : public ::testing::Test {
protected:
    // Runs once before the first test, because the application object has to exist before any
    // dialog window is made.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // The order matters: the modal hook goes first, then queued events are run while the
    // singletons still exist, and only then are those destroyed. This way no test leaves a hook,
    // an event or a singleton to the next one.
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Runs the dialog with `drive` inside its modal loop; the layer cancels a dialog the driver leaves open.
INT_PTR RunDialog(D& dialog, const std::function<void()>& drive) {
    // The hook lasts only for this call, which also keeps `drive` alive for as long as the lambda
    // refers to it. Requests of another kind, such as message boxes, get the normal answer and
    // don't start the driver.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

// Focus and an empty field come first, so that `text` replaces the old digits instead of joining
// them.
void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

// Works only inside the driver, while the dialog's controls exist; callers copy the text out for
// checks after DoModal.
std::string Shown(D& dialog, int id) {
    return GetWindowTextStr(dialog.GetDlgItem(id));
}

TEST(ResizeArithmeticTest, SidesFollowWithMulDivRoundingWithinTheBounds) {
    // The expected side is typed * otherCurrent / typedCurrent, rounded and then bounded: 1000 *
    // 3000 / 4000 gives 750.
    const struct Case {
        int typed, otherCurrent, typedCurrent, follows;
    } follow[] = {
        {1000, 3000, 4000, 750},   {1001, 4000, 3000, 1335},  // 1334.67
        {1, 3000, 4000, 1},                                   // 0.75 rounds to 1
        {1, 1, 4000, 1},                                      // 0 becomes 1
        {30000, 4000, 100, 32767},                            // 1.2 million is bounded
        {32767, 32767, 1, 32767},                             // beyond 32 bits
    };
    for (const Case& c : follow)
        EXPECT_EQ(D::FollowSide(c.typed, c.otherCurrent, c.typedCurrent), c.follows)
            << c.typed << " of " << c.typedCurrent;

    // The side is current * percent / 100, with halves rounded up: 5 at 10 % is 0.5 and gives 1,
    // 15 at 10 % is 1.5 and gives 2. 1 at 10 % is 0.1, which rounds to 0 and is raised to 1.
    const struct Percent {
        int current, percent, side;
    } percents[] = {
        {4000, 10, 400}, {3000, 300, 9000},   {4000, 37, 1480},     {1, 10, 1},          {5, 10, 1},
        {15, 10, 2},     {3000, 1000, 30000}, {4000, 30000, 32767}, {32767, 300, 32767},
    };
    for (const Percent& c : percents)
        EXPECT_EQ(D::PercentSide(c.current, c.percent), c.side) << c.current << " at " << c.percent << " %";

    // Both limits pass unchanged, while their neighbours 0 and 32768 are pulled back to them.
    for (auto [value, side] : {std::pair{0, 1}, {-4, 1}, {1, 1}, {32767, 32767}, {32768, 32767}})
        EXPECT_EQ(D::ClampSide(value), side) << value;
}

TEST_F(ResizeDlgTest, SizesBelowOneStartAsOneAndAnUnchangedOkChangesNothing) {
    D dialog(0, -3, 0, 0, 10, 10);
    std::string texts[4];
    const INT_PTR result = RunDialog(dialog, [&] {
        int i = 0;
        for (int id : {D::kCurrentWidthId, D::kCurrentHeightId, D::kNewWidthId, D::kNewHeightId})
            texts[i++] = Shown(dialog, id);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    for (const std::string& text : texts)
        EXPECT_EQ(text, "1");
    // No change is reported although the dialog was given 0 and -3: the comparison has to use the
    // sizes after they were raised to 1, not the raw arguments.
    EXPECT_FALSE(dialog.IsSizeChanged());
    EXPECT_EQ(dialog.GetNewSize(), (std::pair{1, 1}));
}

TEST_F(ResizeDlgTest, TypedSidesFollowEachOtherOnlyWhileTheLockIsOn) {
    // The typed side is bounded before the other one follows. 99999 becomes 32767, and 32767 *
    // 3000 / 4000 = 24575.25 gives 24575; following from the raw 99999 would give 74999 and end at
    // 32767 as well. Likewise 0 becomes 1 first, and its 0.75 rounds to 1.
    const struct Case {
        const char* name;
        bool lock;
        int field;
        const char* typed;
        std::pair<int, int> size;
    } cases[] = {
        {"width, locked", true, D::kNewWidthId, "1000", {1000, 750}},
        {"height, locked", true, D::kNewHeightId, "1001", {1335, 1001}},
        {"width, unlocked", false, D::kNewWidthId, "1000", {1000, 3000}},
        {"height, unlocked", false, D::kNewHeightId, "1001", {4000, 1001}},
        {"zero", true, D::kNewWidthId, "0", {1, 1}},
        {"far too wide", true, D::kNewWidthId, "99999", {32767, 24575}},
        {"far too high, unlocked", false, D::kNewHeightId, "50000", {4000, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, since the lock state and typed digits would otherwise carry
        // over. The lock starts on, so one click is enough to turn it off.
        D dialog(4000, 3000, 4000, 3000, 10, 10);
        std::string width, height;
        const INT_PTR result = RunDialog(dialog, [&] {
            if (!c.lock)
                wintest::Click(dialog.GetDlgItem(D::kLockId));
            Retype(dialog.GetDlgItem(c.field), c.typed);
            width = Shown(dialog, D::kNewWidthId);
            height = Shown(dialog, D::kNewHeightId);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(result, IDOK);
        // The result is the bounded size even where the typed field still shows something else,
        // such as 99999.
        EXPECT_EQ(dialog.GetNewSize(), c.size);
        EXPECT_TRUE(dialog.IsSizeChanged());
        // The side that follows shows its new value; the typed one keeps what was typed.
        if (c.lock)
            EXPECT_EQ(c.field == D::kNewWidthId ? height : width,
                      std::to_string(c.field == D::kNewWidthId ? c.size.second : c.size.first));
    }
}

TEST_F(ResizeDlgTest, TheSliderAndThePercentEditScaleBothSides) {
    D dialog(4000, 3000, 4000, 3000, 10, 10);
    struct Seen {
        std::pair<int, int> size;
        std::string percent;
        int position;
    };
    std::vector<Seen> seen;
    const INT_PTR result = RunDialog(dialog, [&] {
        // Takes the size, the percent text and the slider position at one moment, so that each
        // step below can be checked after the dialog has closed.
        auto note = [&] {
            seen.push_back(
                {dialog.GetNewSize(), Shown(dialog, D::kPercentId), dialog.percentSlider.GetPos()});
        };
        note();
        wintest::PressKey(VK_HOME, wintest::kNone, &dialog.percentSlider);  // position 2
        note();
        wintest::PressKey(VK_END, wintest::kNone, &dialog.percentSlider);  // position 60
        note();
        Retype(&dialog.percentEdit, "37");
        note();
        Retype(&dialog.percentEdit, "0");  // ignored
        note();
        Retype(&dialog.percentEdit, "1000");  // beyond the slider; each side bounded
        note();
        wintest::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(result, IDCANCEL);
    // Stops the test here if a step was not recorded, since the indexing below would run past the
    // end.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].size, (std::pair{4000, 3000}));
    EXPECT_EQ(seen[0].percent, "100");
    // One slider position is 5 percent: 100 % is position 20, the lower end 2 is 10 % and the
    // upper end 60 is 300 %.
    EXPECT_EQ(seen[0].position, 20);
    EXPECT_EQ(seen[1].size, (std::pair{400, 300}));
    EXPECT_EQ(seen[1].percent, "10");
    EXPECT_EQ(seen[2].size, (std::pair{12000, 9000}));
    EXPECT_EQ(seen[2].percent, "300");
    EXPECT_EQ(seen[3].size, (std::pair{1480, 1110}));
    // 37 / 5 is 7.4, so the slider goes to 7, but the size keeps the exact 37 %: 4000 becomes
    // 1480, where position 7 itself would mean 35 % and 1400.
    EXPECT_EQ(seen[3].position, 7);
    EXPECT_EQ(seen[4].size, (std::pair{1480, 1110}));
    EXPECT_EQ(seen[4].position, 7);
    // Ten times 4000 is 40000 and is cut to 32767, while ten times 3000 fits. Each side is bounded
    // alone, so the proportions are not kept here.
    EXPECT_EQ(seen[5].size, (std::pair{32767, 30000}));
    EXPECT_EQ(seen[5].position, 60);
}

TEST_F(ResizeDlgTest, ATinyPictureStaysOneByOneAndTheLockPictureFollowsTheBox) {
    D dialog(1, 1, 1, 1, 10, 10);
    QImage locked, unlocked;
    RunDialog(dialog, [&] {
        // 10 % of 1 rounds to 0 and is raised to 1, so even the smallest scale leaves the
        // picture's size unchanged.
        wintest::PressKey(VK_HOME, wintest::kNone, &dialog.percentSlider);
        locked = wintest::Grab(&dialog.lockPicture);
        wintest::Click(dialog.GetDlgItem(D::kLockId));
        unlocked = wintest::Grab(&dialog.lockPicture);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(dialog.GetNewSize(), (std::pair{1, 1}));
    EXPECT_FALSE(dialog.IsSizeChanged());
    // A failed first grab would be a null image, which also differs from a real one, so the
    // comparison below means something only after this check.
    ASSERT_FALSE(locked.isNull());
    EXPECT_NE(locked, unlocked) << "the open lock shows another picture";
}

TEST_F(ResizeDlgTest, ScreenshotOfTheDialog) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Does nothing if the folder is already there, and has to come before the grab, which writes
    // its file into it.
    std::filesystem::create_directories(shots);
    D dialog(4000, 3000, 4000, 3000, 10, 10);
    RunDialog(dialog, [&] {
        // Lets pending layout and painting finish, so that the picture shows the completed dialog.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&dialog, shots + "/editor-resize.png"));
        wintest::PressKey(VK_ESCAPE);
    });
}

}  // namespace
