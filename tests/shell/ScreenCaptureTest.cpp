// The screen capture window over a fake desktop: region, window, full-screen and last-region grabs fed with
// synthetic pointer and key input, the hooks' bookkeeping, the clipboard and editor outputs, and the texts.
#include "shell/ScreenCaptureDlg.h"

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Icons.h"
#include "platform/window/Input.h"
#include "shell/ColorPickerDlg.h"
#include "shell/FrameOverlay.h"
#include "shell/InputHooks.h"
#include "shell/MainDlg.h"
#include "shell/ScreenCaptureText.h"
#include "shell/WebPages.h"
#include "tests/shell/ScreenCaptureTestFixture.h"

namespace {

using screentest::ShowsPattern;

// The four cases start from each corner of one rectangle in turn; the smaller coordinates must end
// up as left and top.
TEST(ScreenCaptureText, CornersInAnyOrderMarkTheSameRectangle) {
    const RECT expected{10, 20, 40, 70};
    const struct {
        POINT first;
        POINT second;
    } cases[] = {{{10, 20}, {40, 70}}, {{40, 70}, {10, 20}}, {{40, 20}, {10, 70}}, {{10, 70}, {40, 20}}};
    for (const auto& c : cases) {
        const RECT r = NormaliseCaptureRect(c.first, c.second);
        EXPECT_TRUE(EqualRect(&r, &expected)) << c.first.x << "," << c.first.y;
    }
}

TEST(ScreenCaptureText, RegionAndSizeTexts) {
    // Sizes are right minus left by bottom minus top: 40 - 10 = 30 and 70 - 20 = 50. Left of the
    // origin the same sum holds, 0 - (-1280) = 1280. A rectangle without width, such as 5, 5 - 5,
    // 9, yields two empty texts even though its height is 4.
    const struct {
        RECT rect;
        const char* region;
        const char* size;
    } cases[] = {
        {{10, 20, 40, 70}, "10, 20 - 40, 70", "30 x 50"},
        {{-1280, 0, 0, 1024}, "-1280, 0 - 0, 1024", "1280 x 1024"},
        {{0, 0, 0, 0}, "", ""},
        {{5, 5, 5, 9}, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRegionText(c.rect), c.region);
        EXPECT_EQ(FormatSizeText(c.rect), c.size);
    }
}

TEST(ScreenCaptureText, CaptureNamesCarryTheLocalTimeInOrder) {
    // In std::tm the year counts from 1900 and the month from 0, so month 0 has to appear as 01.
    // The other fields all differ, which exposes two that are swapped, and they are single digits,
    // which shows the padding.
    std::tm morning{};
    morning.tm_year = 2027 - 1900;
    morning.tm_mon = 0;
    morning.tm_mday = 2;
    morning.tm_hour = 3;
    morning.tm_min = 4;
    morning.tm_sec = 5;
    EXPECT_EQ(MakeCaptureName(morning), "Capture 2027-01-02 03.04.05.png");
}

// Opens the capture window for each test over the fake desktop. A test starts a pick with Press,
// queues pointer and key input on the screen, and calls Deliver to let the window handle it; the
// pictures then arrive in sink and the message box texts in messages.
class ScreenCaptureTest : public screentest::ScreenToolTest {
protected:
    void SetUp() override {
        ScreenToolTest::SetUp();
        dlg = GetScreenCaptureWindow();
        // Set before the window is shown, so that it opens with empty texts and a disabled
        // last-region button whatever the previous test left.
        dlg->captureRect = RECT{};
        dlg->captureOutput = CScreenCaptureDlg::ToEditor;
        CAppSettings::GetInstance(true)->CaptureSound = false;
        ShowScreenCaptureWindow();
        ASSERT_TRUE(IsWindow(dlg));
    }
    void TearDown() override {
        // Undoes what a test that stopped halfway can leave behind: the window, a running pick,
        // its outline and the replaced clock. The base class follows last and takes the editor
        // sink away.
        DestroyScreenCaptureWindow();
        ReleaseInputHooks();
        DestroyFrameOverlay();
        CScreenCaptureDlg::SetClockForTesting(nullptr);
        ScreenToolTest::TearDown();
    }

    // What the grab and the key observation report reaches the window's handlers.
    void Deliver() {
        // The order matters: the pump takes in the queued input, for which the hook procedures
        // post messages, and the message loop then hands these to the window.
        PumpInputHooks();
        wintest::RunUntilIdle();
    }
    void ClickAt(int x, int y) {
        // The click carries no position of its own, so the pointer is moved there first.
        screen->QueueMove(x, y);
        screen->QueueClick();
        Deliver();
    }
    // Sends the button's command directly, so its handler has finished when this returns.
    void Press(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // A pick is running exactly as long as the hooks are installed for this window.
    bool Picking() const { return AreInputHooksInstalled(dlg); }

    CScreenCaptureDlg* dlg = nullptr;
};

// Marks by two separate clicks: the first sets a corner, the second sets the opposite one and
// takes the picture. The three cases run the same rectangle through different corners.
TEST_F(ScreenCaptureTest, RegionMarkedInAnyDirectionGrabsTheSamePixels) {
    const RECT expected{30, 40, 90, 75};
    const struct {
        POINT first;
        POINT second;
    } cases[] = {{{30, 40}, {90, 75}}, {{90, 75}, {30, 40}}, {{90, 40}, {30, 75}}};
    for (const auto& c : cases) {
        // Earlier passes left a picture here; without this the count of 1 below would fail.
        sink.images.clear();
        Press(CScreenCaptureDlg::kRegionButton);
        ASSERT_TRUE(Picking());
        // The tool hides itself while picking, so that it does not cover the desktop it is about
        // to grab.
        EXPECT_FALSE(dlg->IsWindowVisible());
        ClickAt(c.first.x, c.first.y);
        // Press and release on one spot keep the marking going; the drag test below ends it with a
        // release somewhere else.
        EXPECT_TRUE(dlg->dragging);
        screen->QueueMove(60, 60);
        Deliver();
        // The band runs one pixel outside the marked corners, so it is never part of the grab.
        ASSERT_EQ(screen->ShownOutlines(), 1);
        ClickAt(c.second.x, c.second.y);

        EXPECT_FALSE(Picking());
        EXPECT_FALSE(screen->pointerGrabbed);
        EXPECT_FALSE(screen->observingKeys);
        EXPECT_EQ(screen->ShownOutlines(), 0);
        EXPECT_TRUE(dlg->IsWindowVisible());
        ASSERT_EQ(sink.images.size(), 1u);
        // The picture must be 90 - 30 = 60 wide and 75 - 40 = 35 high, with its pixel 0, 0 showing
        // the desktop at 30, 40.
        EXPECT_TRUE(ShowsPattern(sink.images[0], expected));
        EXPECT_TRUE(EqualRect(&dlg->captureRect, &expected));
        // The region goes to the settings as well as to the window's own member.
        const RECT stored = CAppSettings::GetInstance(true)->CaptureRegion;
        EXPECT_TRUE(EqualRect(&stored, &expected));
    }
}

// The other way to mark: the button stays down while the pointer moves, and the release away from
// the first corner takes the picture without a second click.
TEST_F(ScreenCaptureTest, RegionIsDraggedOutWithTheBandFollowingAndEndsOnTheRelease) {
    Press(CScreenCaptureDlg::kRegionButton);
    screen->QueueMove(30, 40);
    screen->QueueButton(1, true);
    Deliver();
    ASSERT_TRUE(dlg->dragging);
    for (const POINT at : {POINT{50, 45}, POINT{90, 75}}) {
        screen->QueueMove(at.x, at.y);
        Deliver();
        ASSERT_EQ(screen->ShownOutlines(), 1);
        // One pixel outside on each side: for 30, 40 to 50, 45 the band's outer edge is 29, 39 to
        // 51, 46. The second move must change the same single band, not add another.
        EXPECT_EQ(screen->outlines.begin()->second.outer, (platform::ScreenRect{29, 39, at.x + 1, at.y + 1}));
    }
    screen->QueueButton(1, false);
    Deliver();

    EXPECT_FALSE(Picking());
    EXPECT_FALSE(dlg->dragging);
    EXPECT_EQ(screen->ShownOutlines(), 0);
    ASSERT_EQ(sink.images.size(), 1u);
    EXPECT_TRUE(ShowsPattern(sink.images[0], RECT{30, 40, 90, 75}));
}

TEST_F(ScreenCaptureTest, EscapeWhileMarkingErasesTheBandAndGrabsNothing) {
    // A recognisable earlier region, to prove at the end that the abandoned pick did not overwrite
    // it.
    dlg->captureRect = RECT{1, 2, 3, 4};
    Press(CScreenCaptureDlg::kRegionButton);
    ClickAt(20, 20);
    screen->QueueMove(50, 50);
    Deliver();
    ASSERT_EQ(screen->ShownOutlines(), 1);
    // Escape comes in through the key observation, since the hidden window has no input of its own
    // during a pick.
    screen->QueueKey(VK_ESCAPE);
    Deliver();

    EXPECT_FALSE(Picking());
    EXPECT_FALSE(screen->pointerGrabbed);
    EXPECT_FALSE(dlg->dragging);
    EXPECT_EQ(screen->ShownOutlines(), 0);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // A click after the pick ended is no longer the tool's.
    ClickAt(80, 80);
    EXPECT_TRUE(sink.images.empty());
    const RECT unchanged{1, 2, 3, 4};
    EXPECT_TRUE(EqualRect(&dlg->captureRect, &unchanged));
}

// Escape ends a pick and the left button drives it. Everything queued here has to leave it
// waiting, with no corner set and no band on the screen.
TEST_F(ScreenCaptureTest, OtherKeysAndButtonsNeitherEndNorDriveAPick) {
    Press(CScreenCaptureDlg::kRegionButton);
    screen->QueueMove(20, 20);
    screen->QueueKey('A');
    screen->QueueKey(VK_RETURN);
    screen->QueueClick(3);  // right button
    screen->QueueClick(2);  // middle button
    screen->QueueClick(4);  // wheel up
    screen->QueueClick(5);  // wheel down
    Deliver();
    EXPECT_TRUE(Picking());
    EXPECT_FALSE(dlg->dragging);
    EXPECT_EQ(screen->ShownOutlines(), 0);
}

// A window that keeps the hook messages it receives.
class CHookTarget : public CStatic {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Other messages are not recorded, so the tests can count exactly; recorded or not, each
        // one still goes on to CStatic.
        if (message == GetHookMoveMessage() || message == GetHookPressMessage() ||
            message == GetHookReleaseMessage() || message == GetHookKeyMessage())
            received.push_back({message, wParam, lParam});
        return CStatic::WindowProc(message, wParam, lParam);
    }
    std::vector<Received> received;
};

// Calls the hook procedures directly instead of queueing input, because their return values
// matter: 1 takes the input away from the desktop, 0 lets it pass.
TEST(InputHookProcedures, OnlyMovesPassAndOnlyTheLeftButtonReports) {
    wintest::EnsureApplication();
    platform::ScopedFakeScreen screen;
    CHookTarget target;
    ASSERT_TRUE(target.Create("", 0, RECT{0, 0, 10, 10}, CWnd::GetDesktopWindow()));
    ASSERT_TRUE(InstallInputHooks(&target));
    using Input = platform::ScreenInput;
    // The negative coordinate checks that the point survives being packed into an LPARAM: -6 must
    // not come back as 65530. Buttons other than the left one are taken but not reported.
    const struct {
        Input input;
        LRESULT result;
        UINT posted;  // 0: nothing
    } cases[] = {
        {{Input::Move, 5, -6, 0, 0}, 0, GetHookMoveMessage()},
        {{Input::ButtonDown, 5, -6, 1, 0}, 1, GetHookPressMessage()},
        {{Input::ButtonUp, 5, -6, 1, 0}, 1, GetHookReleaseMessage()},
        {{Input::ButtonDown, 5, -6, 3, 0}, 1, 0},
        {{Input::ButtonUp, 5, -6, 3, 0}, 1, 0},
        {{Input::ButtonDown, 5, -6, 2, 0}, 1, 0},
        {{Input::ButtonDown, 5, -6, 4, 0}, 1, 0},
        {{Input::ButtonDown, 5, -6, 5, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        target.received.clear();
        EXPECT_EQ(CaptureMouseHookProc(c.input), c.result) << c.input.kind << "/" << c.input.button;
        // The procedures post their messages, so nothing reaches the target until the message loop
        // has run.
        wintest::RunUntilIdle();
        if (c.posted == 0) {
            EXPECT_TRUE(target.received.empty()) << c.input.kind << "/" << c.input.button;
            continue;
        }
        // Stops the test when nothing came, as the lines below read the first entry.
        ASSERT_EQ(target.received.size(), 1u) << c.input.kind << "/" << c.input.button;
        EXPECT_EQ(target.received[0].message, c.posted);
        EXPECT_EQ(HookPoint(target.received[0].lParam).x, 5);
        EXPECT_EQ(HookPoint(target.received[0].lParam).y, -6);
    }
    // Keys are reported with their code and never taken.
    target.received.clear();
    EXPECT_EQ(CaptureKeyboardHookProc({Input::KeyDown, 0, 0, 0, 'Q'}), 0);
    wintest::RunUntilIdle();
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].message, GetHookKeyMessage());
    EXPECT_EQ(target.received[0].wParam, static_cast<WPARAM>('Q'));
    // The hooks are removed while their target still exists; destroying it first would leave the
    // grab in place until a later pump.
    EXPECT_TRUE(RemoveInputHooks(&target));
    target.DestroyWindow();
}

// Follows a window pick from its first outline to the grab. Two windows overlap, so the test also
// shows that the upper one is chosen where both lie under the pointer.
TEST_F(ScreenCaptureTest, WindowPickOutlinesTheWindowUnderThePointerAndGrabsIt) {
    const RECT lower{10, 10, 110, 90};
    const RECT upper{60, 40, 160, 120};
    screen->AddWindow(101, {lower.left, lower.top, lower.right, lower.bottom});
    screen->AddWindow(102, {upper.left, upper.top, upper.right, upper.bottom});
    // The pointer is placed before the pick starts, at a spot inside the lower window alone, so
    // the first outline needs no movement.
    screen->pointerX = 20;
    screen->pointerY = 20;
    Press(CScreenCaptureDlg::kWindowButton);
    ASSERT_TRUE(Picking());
    // The window under the pointer is outlined from the start.
    ASSERT_EQ(screen->outlines.size(), 1u);
    // Used just for the checks before the next input; after each move the outline is looked up
    // afresh, as the pick may replace or remove it.
    const platform::FakeScreenAccess::Outline& ring = screen->outlines.begin()->second;
    EXPECT_EQ(ring.outer, (platform::ScreenRect{10, 10, 110, 90}));
    EXPECT_EQ(ring.thickness, 4);
    EXPECT_EQ(ring.rgb, 0x3C803Cu);

    // The point 100, 80 lies in both rectangles: 10 to 110 by 10 to 90, and 60 to 160 by 40 to
    // 120.
    screen->QueueMove(100, 80);  // where the upper window covers the lower one
    Deliver();
    ASSERT_EQ(screen->outlines.size(), 1u);
    EXPECT_EQ(screen->outlines.begin()->second.outer, (platform::ScreenRect{60, 40, 160, 120}));
    // Counts how often the ring was shown. An equal count after a move within the same window
    // proves that it was not drawn again, which its position alone could not tell.
    const int shows = screen->outlines.begin()->second.showCount;
    screen->QueueMove(101, 81);  // the same window: the ring stays where it is
    Deliver();
    EXPECT_EQ(screen->outlines.begin()->second.showCount, shows);

    screen->QueueClick();
    Deliver();
    EXPECT_FALSE(Picking());
    // Stricter than asking for no shown outline: the ring must be gone from the screen's list, not
    // just hidden.
    EXPECT_TRUE(screen->outlines.empty());
    EXPECT_FALSE(dlg->windowPicker.active);
    ASSERT_EQ(sink.images.size(), 1u);
    EXPECT_TRUE(ShowsPattern(sink.images[0], upper));
}

TEST_F(ScreenCaptureTest, WindowPickOverTheBareDesktopGrabsNothing) {
    dlg->captureRect = RECT{5, 5, 50, 50};
    Press(CScreenCaptureDlg::kWindowButton);
    // No window was added to the fake desktop, so there is nothing under the click to grab; the
    // pick still has to end and the tool has to come back.
    ClickAt(200, 200);
    EXPECT_FALSE(Picking());
    EXPECT_TRUE(sink.images.empty());
    EXPECT_TRUE(dlg->IsWindowVisible());
}

TEST_F(ScreenCaptureTest, HooksAreInstalledBothOrNeither) {
    const struct {
        bool failPointer;
        bool failKeys;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    // Whichever half of the installation fails, the other one must not stay behind: a pointer grab
    // without key observation would leave the user no Escape.
    for (const auto& c : cases) {
        screen->failPointerGrab = c.failPointer;
        screen->failKeyObservation = c.failKeys;
        Press(CScreenCaptureDlg::kRegionButton);
        EXPECT_FALSE(Picking());
        EXPECT_FALSE(screen->pointerGrabbed);
        EXPECT_FALSE(screen->observingKeys);
        // The window stays up when the pick cannot start.
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
    screen->failPointerGrab = false;
    screen->failKeyObservation = false;
    // The bookkeeping rules in turn: a null target is refused, a second installation is refused
    // while one is active, and a removal counts only for the very target that is installed. After
    // the true removal, a repeated one returns false.
    EXPECT_FALSE(InstallInputHooks(nullptr));
    ASSERT_TRUE(InstallInputHooks(dlg));
    EXPECT_FALSE(InstallInputHooks(dlg));
    EXPECT_FALSE(RemoveInputHooks(nullptr));
    CStatic other;
    EXPECT_FALSE(RemoveInputHooks(&other));
    // The two refused removals must not have disturbed the active installation.
    EXPECT_TRUE(AreInputHooksInstalled(dlg));
    EXPECT_TRUE(RemoveInputHooks(dlg));
    EXPECT_FALSE(RemoveInputHooks(dlg));
}

TEST_F(ScreenCaptureTest, AFailedPointerReleaseStillRemovesTheKeyHookAndTheTarget) {
    ASSERT_TRUE(InstallInputHooks(dlg));
    // The removal reports the failure but still forgets the target and stops observing keys;
    // otherwise every later installation would be refused.
    screen->failPointerRelease = true;
    EXPECT_FALSE(RemoveInputHooks(dlg));
    EXPECT_FALSE(AreInputHooksInstalled(dlg));
    EXPECT_FALSE(screen->observingKeys);
    // A new pick can start again once the grab is gone.
    screen->failPointerRelease = false;
    // Cleared by hand, in the place of a grab that ended without the program's help.
    screen->pointerGrabbed = false;
    EXPECT_TRUE(InstallInputHooks(dlg));
}

TEST_F(ScreenCaptureTest, ClosingTheWindowOrEndingTheProgramDuringAPickReleasesTheDesktop) {
    Press(CScreenCaptureDlg::kRegionButton);
    // One corner is set, so closing the window has to clear away a half-marked region too.
    ClickAt(20, 20);
    ASSERT_TRUE(screen->pointerGrabbed);
    DestroyScreenCaptureWindow();
    EXPECT_FALSE(screen->pointerGrabbed);
    EXPECT_FALSE(screen->observingKeys);
    EXPECT_EQ(screen->ShownOutlines(), 0);

    // The exit action's function, for a pick whose target is still there.
    CStatic target;
    ASSERT_TRUE(target.Create("", 0, RECT{0, 0, 10, 10}, CWnd::GetDesktopWindow()));
    ASSERT_TRUE(InstallInputHooks(&target));
    // Unlike RemoveInputHooks this needs no target, so it fits the end of the program, where the
    // caller does not know who started the pick.
    ReleaseInputHooks();
    EXPECT_FALSE(screen->pointerGrabbed);

    // A target that went away without removing the hooks: the next input releases them.
    ASSERT_TRUE(InstallInputHooks(&target));
    target.DestroyWindow();
    // The pump has to notice that the target's window is gone and release the pointer itself,
    // because nobody else will remove these hooks.
    PumpInputHooks();
    EXPECT_FALSE(screen->pointerGrabbed);
    EXPECT_FALSE(AreInputHooksInstalled(&target));
}

TEST_F(ScreenCaptureTest, ClipboardMessageOnlyWhenTheClipboardTookThePicture) {
    dlg->captureOutput = CScreenCaptureDlg::ToClipboard;
    // The last-region button grabs this rectangle at once, without a pick. The picture is 50 - 10
    // = 40 wide and 45 - 20 = 25 high.
    dlg->captureRect = RECT{10, 20, 50, 45};
    Press(CScreenCaptureDlg::kLastRegionButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CTranslationTable::GetInstance(true)->GetText("Capture.OnClipboard"));
    const QImage copied = GetClipboardImage();
    EXPECT_EQ(copied.width(), 40);
    EXPECT_EQ(copied.height(), 25);
    // Pixel 3, 4 of the copy is the desktop at 10 + 3, 20 + 4, which is 13, 24. The mask leaves
    // out the alpha byte, which the pattern does not set.
    EXPECT_EQ(copied.pixel(3, 4) & 0xFFFFFF, screentest::PatternPixel(13, 24));

    // Another window holds the clipboard open: the grab fails and nothing says otherwise.
    messages.clear();
    CStatic holder;
    ASSERT_TRUE(holder.Create("", 0, RECT{0, 0, 10, 10}, CWnd::GetDesktopWindow()));
    ASSERT_TRUE(OpenClipboard(&holder));
    // Called directly rather than through the button, as its return value is part of the check.
    EXPECT_FALSE(dlg->CaptureRect());
    // The clipboard is given back before its holder is destroyed, so later tests can open it.
    CloseClipboard();
    EXPECT_TRUE(messages.empty());
    holder.DestroyWindow();
}

TEST_F(ScreenCaptureTest, SoundsBeforeAndAfterOnlyASuccessfulGrab) {
    const struct {
        bool sound;
        bool readFails;
        // The first pair sounds before the desktop is read, the second after a successful grab, so
        // a failed read leaves the first one alone. With the sound switched off the list stays
        // empty either way.
        std::vector<std::pair<int, int>> bells;
    } cases[] = {
        {true, false, {{2400, 60}, {1200, 60}}},
        {true, true, {{2400, 60}}},
        {false, false, {}},
        {false, true, {}},
    };
    for (const auto& c : cases) {
        // Bells add up on the fake screen, so each case starts with an empty list.
        screen->bells.clear();
        screen->failReads = c.readFails;
        CAppSettings::GetInstance(true)->CaptureSound = c.sound;
        dlg->captureRect = RECT{0, 0, 8, 8};
        EXPECT_EQ(dlg->CaptureRect(), !c.readFails);
        EXPECT_EQ(screen->bells, c.bells) << c.sound << c.readFails;
    }
}

// A full-screen grab has the whole desktop as its region. When the read fails, that must not
// replace the region the user marked before.
TEST_F(ScreenCaptureTest, FailedFullScreenGrabKeepsThePreviousRegion) {
    dlg->captureRect = RECT{10, 10, 20, 20};
    screen->failReads = true;
    Press(CScreenCaptureDlg::kFullScreenButton);
    const RECT kept{10, 10, 20, 20};
    EXPECT_TRUE(EqualRect(&dlg->captureRect, &kept));
    EXPECT_TRUE(sink.images.empty());

    screen->failReads = false;
    // A fixed clock makes the file name predictable. The fields are local time and the name is
    // built from local time again, so the result does not depend on the machine's time zone.
    CScreenCaptureDlg::SetClockForTesting([] {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 26;
        local.tm_hour = 19;
        local.tm_min = 3;
        local.tm_sec = 8;
        // A negative value lets mktime find out whether summer time applies; a fixed 0 or 1 could
        // shift the hour.
        local.tm_isdst = -1;
        return std::mktime(&local);
    });
    Press(CScreenCaptureDlg::kFullScreenButton);
    ASSERT_EQ(sink.images.size(), 1u);
    // The region of the grab is the full 400 by 300 desktop that the base fixture sets up.
    EXPECT_TRUE(ShowsPattern(sink.images[0], RECT{0, 0, 400, 300}));
    EXPECT_EQ(sink.names[0], "Capture 2026-12-26 19.03.08.png");
}

TEST_F(ScreenCaptureTest, WithoutAnEditorAnEditorGrabIsDropped) {
    SetEditorDocumentSink(nullptr);
    dlg->captureRect = RECT{0, 0, 10, 10};
    // A missing editor does not count as a failure: the grab returns true, the picture goes
    // nowhere and the user sees no message.
    EXPECT_TRUE(dlg->CaptureRect());
    EXPECT_TRUE(sink.images.empty());
    EXPECT_TRUE(messages.empty());
}

// The button is enabled and both texts are filled once a region exists. Control 1806 shows its
// corners and 1345 its size.
TEST_F(ScreenCaptureTest, LastRegionButtonAndTextsFollowTheRegion) {
    CWnd* last = dlg->GetDlgItem(CScreenCaptureDlg::kLastRegionButton);
    EXPECT_FALSE(last->IsWindowEnabled());
    EXPECT_EQ(GetWindowTextStr(dlg->GetDlgItem(1806)), "");
    EXPECT_EQ(GetWindowTextStr(dlg->GetDlgItem(1345)), "");

    Press(CScreenCaptureDlg::kRegionButton);
    // Marked from bottom right to top left, so the texts also prove that the corners were put in
    // order: 40 - 10 = 30 and 30 - 20 = 10.
    ClickAt(40, 30);
    ClickAt(10, 20);
    EXPECT_TRUE(last->IsWindowEnabled());
    EXPECT_EQ(GetWindowTextStr(dlg->GetDlgItem(1806)), "10, 20 - 40, 30");
    EXPECT_EQ(GetWindowTextStr(dlg->GetDlgItem(1345)), "30 x 10");
    wintest::GrabToPng(dlg, screentest::ShotPath("screen-capture"));

    // Two clicks on one point mark nothing: the previous region stays.
    Press(CScreenCaptureDlg::kRegionButton);
    ClickAt(70, 70);
    ClickAt(70, 70);
    // Still the one picture from the first pick: a region without width or height is not grabbed.
    EXPECT_EQ(sink.images.size(), 1u);
    EXPECT_EQ(GetWindowTextStr(dlg->GetDlgItem(1806)), "10, 20 - 40, 30");
}

TEST_F(ScreenCaptureTest, OutputChoiceAndSoundAreKeptInTheSettings) {
    // A real click, since Press would send the command without changing the control's own state.
    // The fixture starts with the editor chosen, so the clipboard goes first to make both clicks a
    // change. The settings hold 0 for the clipboard and 1 for the editor.
    wintest::Click(dlg->GetDlgItem(1804));
    EXPECT_EQ(dlg->captureOutput, CScreenCaptureDlg::ToClipboard);
    EXPECT_EQ(CAppSettings::GetInstance(true)->CaptureOutput, 0);
    wintest::Click(dlg->GetDlgItem(1805));
    EXPECT_EQ(dlg->captureOutput, CScreenCaptureDlg::ToEditor);
    EXPECT_EQ(CAppSettings::GetInstance(true)->CaptureOutput, 1);
    wintest::Click(dlg->GetDlgItem(1855));
    EXPECT_TRUE(CAppSettings::GetInstance(true)->CaptureSound);
}

TEST_F(ScreenCaptureTest, ShowingAgainKeepsTheOneWindow) {
    dlg->ShowWindow(SW_HIDE);
    ShowScreenCaptureWindow();
    // The same object comes back, so pointers such as dlg stay valid while the window behind them
    // is destroyed and created again.
    EXPECT_EQ(GetScreenCaptureWindow(), dlg);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // Closing destroys the window; the object stays for the next show.
    dlg->SendMessage(WM_CLOSE);
    wintest::RunUntilIdle();
    EXPECT_FALSE(IsWindow(dlg));
    ShowScreenCaptureWindow();
    EXPECT_TRUE(IsWindow(dlg));
}

TEST_F(ScreenCaptureTest, BothToolWindowsCarryTheProgramIcon) {
    CImageBuffer picture(32, 32);
    picture.Fill(0xFF2060A0u);
    const std::string png = home.Path("icon-32.png");
    ASSERT_TRUE(picture.SaveToFile(png, 0, 90, nullptr));
    // The icon is loaded by its resource number, so a picture has to be registered under
    // IDR_MAINFRAME before the windows look for it.
    ASSERT_TRUE(RegisterIconResource(IDR_MAINFRAME, {png}));
    const HICON icon = LoadIcon(AfxGetResourceHandle(), IDR_MAINFRAME);
    // The fixture opened the capture window before the icon was registered. Both windows are
    // destroyed here so that they are created anew with it.
    DestroyScreenCaptureWindow();
    DestroyColorPickerWindow();
    ShowScreenCaptureWindow();
    ShowColorPickerWindow();
    for (CWnd* window :
         {static_cast<CWnd*>(GetScreenCaptureWindow()), static_cast<CWnd*>(GetColorPickerWindow())}) {
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(GetWindowIcon(window, ICON_BIG), icon);
        // Checks the widget too, as the handle kept for the window does not prove that the visible
        // window received a picture.
        EXPECT_FALSE(window->GetWidget()->windowIcon().isNull());
    }
    // The fixture closes just the capture window, so the colour picker is the test's own to close.
    DestroyColorPickerWindow();
}

TEST_F(ScreenCaptureTest, HelpButtonsOpenTheirPageOrSayThereIsNone) {
    std::vector<std::string> launched;
    // Records the last argument instead of starting a browser. The function refers to a local
    // variable, so it is taken out at the end of the test.
    platform::SetProcessLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv.back());
        return true;
    });
    ShowColorPickerWindow();
    const struct {
        CWnd* window;
        int button;
        const char* page;
    } tools[] = {
        {GetScreenCaptureWindow(), CScreenCaptureDlg::kHelpButton, ScreenCaptureName},
        {GetColorPickerWindow(), CColorPickerDlg::kHelpButton, ColorPickerName},
    };
    const std::string noPages = CTranslationTable::GetInstance(true)->GetText("Shell.Web.NoPages");
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.page);
        ASSERT_TRUE(IsWindow(tool.window));
        // The program's address is a placeholder: the user is told so.
        messages.clear();
        launched.clear();
        tool.window->SendMessage(WM_COMMAND, MAKEWPARAM(tool.button, BN_CLICKED), 0);
        EXPECT_EQ(messages, std::vector<std::string>{noPages});
        EXPECT_TRUE(launched.empty());
        // With a real address the browser opens the tool's page.
        AcceptPlaceholderAddressForTesting(true);
        messages.clear();
        tool.window->SendMessage(WM_COMMAND, MAKEWPARAM(tool.button, BN_CLICKED), 0);
        // Switched back before the checks, so that a failing one cannot leave the setting on for
        // the next tests.
        AcceptPlaceholderAddressForTesting(false);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_NE(launched[0].find(tool.page), std::string::npos) << launched[0];
    }
    platform::SetProcessLauncher({});
    DestroyColorPickerWindow();
}

// Does without the fixture, whose SetUp insists that the capture window opens; here neither window
// may appear.
TEST(ScreenToolsWithoutX11, SayWhyAndDoNothingElse) {
    wintest::EnsureApplication();
    TempHome home;
    platform::ScopedFakeScreen screen;
    // Has to be set before the windows are asked for, as showing them is what reports the missing
    // X11.
    screen->available = false;
    std::vector<std::string> messages;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::MessageBox)
            messages.push_back(request.text);
        return ModalAnswer::Answer(IDOK);
    });
    // The tool windows are shared by the whole program, so one left open by another test would
    // make the checks below fail.
    DestroyScreenCaptureWindow();
    DestroyColorPickerWindow();
    ShowScreenCaptureWindow();
    ShowColorPickerWindow();
    EXPECT_FALSE(IsWindow(GetScreenCaptureWindow()));
    EXPECT_FALSE(IsWindow(GetColorPickerWindow()));
    const std::string why = CTranslationTable::GetInstance(true)->GetText("Capture.NeedsX11");
    // One message for each tool, both with the same text.
    EXPECT_EQ(messages, (std::vector<std::string>{why, why}));
}

}  // namespace
