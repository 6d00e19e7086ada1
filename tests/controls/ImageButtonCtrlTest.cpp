// The picture button: the frame it shows in each state, its clicks to the parent and its tip.
#include "controls/ImageButtonCtrl.h"

#include <gtest/gtest.h>

#include "platform/draw/SystemLook.h"
#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"

#include <QApplication>
#include <QLabel>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The two controls of the template. SetUp attaches the fixture's member to kBound, while kUnbound
// keeps the window the dialog made for it, so both ways of creating a button are covered.
constexpr int kBound = 1617;
constexpr int kUnbound = 1619;

// Frame colours of the strip: normal, hot, pressed, disabled.
constexpr std::uint32_t kFrameColours[4] = {0xFFD02020, 0xFF20A020, 0xFF2040D0, 0xFF808080};

// Builds a horizontal strip of square frames, one flat colour per frame. With the default size of
// 9, four frames give a 36 x 9 picture in which columns 18 to 26 hold kFrameColours[2]. The count
// must not exceed 4, since it indexes that table.
CImageBuffer Strip(int frames, int size = 9) {
    CImageBuffer strip;
    strip.Create(frames * size, size);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                strip.SetPixel(f * size + x, y, kFrameColours[f]);
    return strip;
}

// A page holding both buttons of its template; records the clicks and can act on one.
class HostDlg : public CDialog {
public:
    using CDialog::CDialog;
    // Pairs of control id and notification code, in the order they arrived.
    std::vector<std::pair<int, int>> commands;
    std::function<void(int)> onClick;
    // Records the command before running onClick, so a click is counted even when the callback
    // disables the button that sent it.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (onClick)
            onClick(LOWORD(wParam));
        return TRUE;
    }
    // Adds up a bool per entry, so other notifications from the same id do not count as clicks.
    int Clicks(int id) const {
        int n = 0;
        for (const auto& c : commands)
            n += c.first == id && c.second == static_cast<int>(BN_CLICKED);
        return n;
    }
};

class ImageButtonCtrlTest : public ::testing::Test {
protected:
    // The template in SetUp names this window class, so it has to be registered before a dialog is
    // created from it.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        CImageButtonCtrl::RegisterWindowClass();
    }
    void SetUp() override {
        static const DialogTemplate t{.id = 9311,
                                      .style = WS_POPUP | WS_CAPTION,
                                      .cx = 120,
                                      .cy = 60,
                                      .controls = {
                                          {CImageButtonCtrl::kClassName, kBound, "", 10, 10, 12, 12, 0},
                                          {CImageButtonCtrl::kClassName, kUnbound, "", 40, 10, 12, 12, 0},
                                      }};
        host = std::make_unique<HostDlg>(t);
        ASSERT_TRUE(host->CreateIndirect(t, nullptr));
        // Subclassing attaches the member to a window that already exists, so the host has to be
        // created first.
        ASSERT_TRUE(button.SubclassDlgItem(kBound, host.get()));
        // At 17 x 17 pixels the client points run from 0 to 16, which makes (8, 8) the exact
        // centre that the tests click and sample.
        button.MoveWindow(20, 20, 17, 17);
        host->GetDlgItem(kUnbound)->MoveWindow(60, 20, 17, 17);
        host->ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // A failed assertion can end a test in the middle of a press. The capture is given up here
        // so that it does not reach into the next test.
        if (GetCapture())
            ReleaseCapture();
        button.DestroyWindow();
        host->DestroyWindow();
        wintest::RunUntilIdle();
    }
    // Runs the pending messages first, so that a repaint caused by the last state change is in the
    // grabbed image. One centre pixel is enough because each frame has a single colour.
    QColor ShownColour() {
        wintest::RunUntilIdle();
        return wintest::Grab(&button).pixelColor(8, 8);
    }

    std::unique_ptr<HostDlg> host;
    CImageButtonCtrl button;
};

enum class State { Normal, Hot, Pressed, Disabled };

// Hot, pressed and disabled ask for frames 1, 2 and 3. A strip too short for the wanted frame
// falls back to frame 0 and not to its last one: with two frames, pressed shows 0 although frame 1
// exists.
TEST_F(ImageButtonCtrlTest, ShowsTheFrameOfItsStateAndTheFirstWhereTheStripHasNone) {
    struct Case {
        int frames;
        State state;
        int frame;
    };
    const Case cases[] = {
        {4, State::Normal, 0},   {4, State::Hot, 1},      {4, State::Pressed, 2},  {4, State::Disabled, 3},
        {3, State::Hot, 1},      {3, State::Pressed, 2},  {3, State::Disabled, 0}, {2, State::Hot, 1},
        {2, State::Pressed, 0},  {2, State::Disabled, 0}, {1, State::Hot, 0},      {1, State::Pressed, 0},
        {1, State::Disabled, 0},
    };
    const POINT centre{8, 8};
    // Used relative to the button and relative to the host. It is outside the 17 x 17 button in
    // the first case, and clear of both buttons, at x 20 to 36 and 60 to 76, in the second.
    const POINT away{100, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, state " << static_cast<int>(c.state));
        button.SetPicture(Strip(c.frames), c.frames);
        ASSERT_EQ(button.GetFrameCount(), c.frames);
        switch (c.state) {
            case State::Normal:
                break;
            case State::Hot:
                wintest::MouseMove(&button, centre);
                break;
            case State::Pressed:
                wintest::MouseMove(&button, centre);
                wintest::MouseDown(&button, centre);
                break;
            case State::Disabled:
                button.EnableWindow(FALSE);
                break;
        }
        // The frame number and the painted pixel are checked separately, so a right state with a
        // stale or wrong drawing is still caught.
        EXPECT_EQ(button.GetShownFrame(), c.frame);
        EXPECT_EQ(ShownColour(), QColor::fromRgba(kFrameColours[c.frame]));
        // Back to rest: released away from the button (no click), enabled, pointer elsewhere.
        if (c.state == State::Pressed)
            wintest::MouseUp(&button, away);
        button.EnableWindow(TRUE);
        wintest::MouseMove(host.get(), away);
        wintest::RunUntilIdle();
        // Makes sure that the next case starts from rest; a state left over shows up here and not
        // as a puzzling failure later.
        EXPECT_EQ(button.GetShownFrame(), 0);
    }
    // The four pressed cases were all released away from the button, so none may have counted as a
    // click.
    EXPECT_EQ(host->Clicks(kBound), 0);
}

TEST_F(ImageButtonCtrlTest, APressReleasedOverTheButtonSendsOneClickToTheParent) {
    button.SetPicture(Strip(4), 4);
    wintest::Click(&button, POINT{8, 8});
    EXPECT_EQ(host->Clicks(kBound), 1);
    // The total is checked too, so that no other notification travels along with the click.
    EXPECT_EQ(host->commands.size(), 1u);

    // Released elsewhere: the press is dropped without a click.
    wintest::MouseDown(&button, POINT{8, 8});
    EXPECT_EQ(GetCapture(), &button);
    // x = 40 is beyond the 17 pixel wide button, yet the button still gets the move because it
    // holds the capture.
    wintest::MouseMove(&button, POINT{40, 8});
    EXPECT_EQ(button.GetShownFrame(), 0) << "the pressed look holds only over the button";
    wintest::MouseUp(&button, POINT{40, 8});
    EXPECT_EQ(host->Clicks(kBound), 1);
    EXPECT_NE(GetCapture(), &button);

    // A control of the template that no member binds is a button too.
    wintest::Click(host->GetDlgItem(kUnbound), POINT{8, 8});
    EXPECT_EQ(host->Clicks(kUnbound), 1);
}

TEST_F(ImageButtonCtrlTest, ADisabledButtonSendsNothing) {
    button.SetPicture(Strip(4), 4);
    button.EnableWindow(FALSE);
    wintest::Click(&button, POINT{8, 8});
    // Also when the messages reach it directly.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
    EXPECT_EQ(host->Clicks(kBound), 0);
    // The direct press must not replace the disabled look with the pressed one.
    EXPECT_EQ(button.GetShownFrame(), 3);
}

TEST_F(ImageButtonCtrlTest, DisabledByItsOwnClickItLetsThePointerGoAndShowsTheDisabledFrame) {
    // The banner-request button is disabled by the request its click starts.
    button.SetPicture(Strip(4), 4);
    // Runs from the host's OnCommand, so the button is disabled while its parent is still handling
    // the click.
    host->onClick = [&](int id) {
        if (id == kBound)
            button.EnableWindow(FALSE);
    };
    wintest::Click(&button, POINT{8, 8});
    EXPECT_EQ(host->Clicks(kBound), 1);
    EXPECT_NE(GetCapture(), &button);
    EXPECT_EQ(button.GetShownFrame(), 3);
    EXPECT_EQ(ShownColour(), QColor::fromRgba(kFrameColours[3]));
    // Enabled again, it rests; it was not left pressed.
    host->onClick = nullptr;
    button.EnableWindow(TRUE);
    EXPECT_EQ(button.GetShownFrame(), 0);

    // Disabled in the middle of a press: the release is no click.
    wintest::MouseDown(&button, POINT{8, 8});
    button.EnableWindow(FALSE);
    EXPECT_NE(GetCapture(), &button);
    // Enabled again before the release, so the missing click can only come from the dropped press
    // and not from the button being disabled at that moment.
    button.EnableWindow(TRUE);
    wintest::MouseUp(&button, POINT{8, 8});
    EXPECT_EQ(host->Clicks(kBound), 1);
}

TEST_F(ImageButtonCtrlTest, StripsAreCutIntoAtLeastOneFrameOfAtLeastOneColumn) {
    struct Case {
        int width;
        int frames;
        int count;
    };
    // 36 columns in 4 frames stay 4; counts of 0 and -3 are raised to 1; a strip 3 wide asked for
    // 4 frames is limited to 3, one column each.
    for (const Case& c : {Case{36, 4, 4}, Case{17, 0, 1}, Case{17, -3, 1}, Case{3, 4, 3}}) {
        CImageBuffer strip;
        strip.Create(c.width, 9);
        button.SetPicture(strip, c.frames);
        EXPECT_EQ(button.GetFrameCount(), c.count) << c.width << " wide, " << c.frames << " frames";
    }
    // No picture: nothing to draw, and no failure.
    button.SetPicture(CImageBuffer(), 4);
    // Without a picture the button shows the plain window colour. A COLORREF keeps red in its low
    // byte, unlike the ARGB values above, so the channels are taken out one by one.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(ShownColour(), QColor(GetRValue(window), GetGValue(window), GetBValue(window)));
}

// Finds the tip as the first visible top-level QLabel and gives an empty string when there is
// none. Another visible label window would be mistaken for the tip.
QString VisibleTipText() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible())
            return label->text();
    return {};
}

TEST_F(ImageButtonCtrlTest, TheTipShowsWhileThePointerRestsOnTheButton) {
    button.SetPicture(Strip(4), 4);
    button.SetToolTip("Ask for another banner");
    // The pointer starts away from the button, so that the next move really enters it.
    wintest::MouseMove(host.get(), POINT{110, 45});
    wintest::RunUntilIdle();  // the pointer's own leave and enter settle first
    wintest::MouseMove(&button, POINT{8, 8});
    // Polled with a limit, because the tip need not appear, or vanish, at once after a move.
    EXPECT_TRUE(wintest::RunUntil([] { return VisibleTipText() == "Ask for another banner"; }, 2500));
    wintest::MouseMove(host.get(), POINT{110, 45});
    EXPECT_TRUE(wintest::RunUntil([] { return VisibleTipText().isEmpty(); }, 1500));
}

}  // namespace
