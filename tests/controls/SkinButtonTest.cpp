// CSkinButton on the offscreen platform: each type driven by mouse and keys, with the look checked in pixels
// where the look is the behaviour (pressed, checked, disabled, hover, split arrow).
#include "ControlsTestSupport.h"

#include "controls/SkinButton.h"
#include "platform/window/ToolTip.h"

#include <QLabel>

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Monitors.h"

#include <memory>

namespace {

constexpr UINT kPictureId = 2990;  // a 10 x 10 picture: magenta with a red 4 x 4 square at (3, 3)
constexpr int kWidth = 40;
constexpr int kHeight = 30;

void RegisterPicture() {
    QImage image(10, 10, QImage::Format_RGB32);
    // Magenta is the key colour, which the button leaves out when it draws; the red square has a
    // margin of three pixels on each side.
    image.fill(QColor(255, 0, 255));
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    RegisterBitmapResource(kPictureId, image);
}

class SkinButtonTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.Open(320, 200));
        RegisterPicture();
    }
    // A button of `type` at (10, 10), 40 x 30 unless told, text style 0 unless text is given.
    CSkinButton& Make(int type, const std::string& text = "", int width = kWidth, int height = kHeight) {
        // The vector holds pointers, so a button keeps its address when the vector grows and
        // references from earlier calls stay valid.
        auto& button = buttons.emplace_back(std::make_unique<CSkinButton>());
        // The new button is already in the vector, so ids start at 101 and differ within a test,
        // which lets Clicks count each button by itself.
        const int id = 100 + static_cast<int>(buttons.size());
        // Buttons fill rows of four, 70 pixels apart across and 40 down. The fifth gets (5 - 1) %
        // 4 = 0 and (5 - 1) / 4 = 1 and so sits at (10, 50). Widths above 70 reach into the next
        // column.
        const int x = 10 + (static_cast<int>(buttons.size()) - 1) % 4 * 70;
        const int y = 10 + (static_cast<int>(buttons.size()) - 1) / 4 * 40;
        EXPECT_TRUE(button->Create(text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                   RECT{x, y, x + width, y + height}, &owner, id));
        // Type and text style are set on the live window, and the idle run lets the repaint finish
        // before a test takes a picture.
        button->SetButtonType(type);
        button->SetTextStyle(text.empty() ? CSkinButton::NoText : CSkinButton::CentredText);
        wintest::RunUntilIdle();
        return *button;
    }
    // The count covers the whole test so far, so a test that has already clicked compares it with
    // an earlier value.
    int Clicks(CSkinButton& b) const { return owner.Count(b.GetDlgCtrlID(), BN_CLICKED); }

    // Declared before the buttons, so it outlives the children that notify it.
    CommandRecorder owner;
    std::vector<std::unique_ptr<CSkinButton>> buttons;
};

TEST_F(SkinButtonTest, OnlyTheCheckableTypesKeepACheckedState) {
    struct Case {
        int type;
        bool keeps;
    };
    // Types 7 to 10 can be checked; for the others SetCheck has no lasting effect.
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
                          {6, false}, {7, true},  {8, true},  {9, true},  {10, true}, {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSkinButton button;  // setters before the window exists only store
        button.SetButtonType(c.type);
        button.SetCheck(true);
        EXPECT_EQ(button.IsChecked(), c.keeps);
    }
}

TEST_F(SkinButtonTest, ChangingTheTypeClearsTheCheckUnlessItStaysAToggle) {
    struct Case {
        int newType;
        bool stillChecked;
    };
    // The button starts as a checked toggle, type 7. Types 7 and 8 keep the check; 9 and 10 can be
    // checked too, yet changing to them starts unchecked.
    for (const Case& c : {Case{7, true}, Case{8, true}, Case{9, false}, Case{10, false}, Case{1, false}}) {
        SCOPED_TRACE(c.newType);
        CSkinButton button;
        button.SetButtonType(CSkinButton::Toggle);
        button.SetCheck(true);
        button.SetButtonType(c.newType);
        EXPECT_EQ(button.IsChecked(), c.stillChecked);
    }
}

TEST_F(SkinButtonTest, ClicksChangeTheCheckedStateByType) {
    struct Case {
        const char* name;
        int type;
        bool checkedBefore;
        bool releaseInside;
        bool checkedAfter;
    };
    const Case cases[] = {
        {"toggle checks", CSkinButton::Toggle, false, true, true},
        {"toggle unchecks", CSkinButton::Toggle, true, true, false},
        {"hot-track toggle unchecks", CSkinButton::HotTrackToggle, true, true, false},
        {"check box checks", CSkinButton::CheckBox, false, true, true},
        {"check box unchecks", CSkinButton::CheckBox, true, true, false},
        {"radio checks", CSkinButton::Radio, false, true, true},
        {"checked radio stays checked", CSkinButton::Radio, true, true, true},
        {"release outside changes nothing", CSkinButton::Toggle, false, false, false},
        {"release outside keeps the check", CSkinButton::CheckBox, true, false, true},
        {"push button has no check", CSkinButton::Push, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinButton& button = Make(c.type);
        button.SetCheck(c.checkedBefore);
        // Taken after SetCheck, so only what the mouse does is counted.
        const int before = Clicks(button);
        wintest::MouseDown(&button, POINT{20, 15});
        // The button is 40 wide, so x = 60 is 20 pixels past its right edge.
        const POINT up = c.releaseInside ? POINT{20, 15} : POINT{kWidth + 20, 15};
        // The move tells the pressed button that the pointer has left before the release arrives
        // there.
        if (!c.releaseInside)
            wintest::MouseMove(&button, up);
        wintest::MouseUp(&button, up);
        wintest::RunUntilIdle();
        EXPECT_EQ(button.IsChecked(), c.checkedAfter);
        // A release outside cancels the press: no notification and no change of state.
        EXPECT_EQ(Clicks(button) - before, c.releaseInside ? 1 : 0);
    }
}

TEST_F(SkinButtonTest, TheOwnerSeesTheNewStateInTheClickNotification) {
    // Reads the button from inside the notification. The state must therefore change before
    // BN_CLICKED is sent, or an owner that asks the button would get the old value.
    class Reader : public CommandRecorder {
    public:
        CSkinButton* button = nullptr;
        std::vector<bool> seen;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
            // The pointer is set only once the button is complete, so notifications before that
            // are ignored.
            if (HIWORD(wParam) == BN_CLICKED && button)
                seen.push_back(button->IsChecked());
            return TRUE;
        }
    } reader;
    ASSERT_TRUE(reader.Open(200, 100));
    CSkinButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 40}, &reader, 7));
    button.SetButtonType(CSkinButton::CheckBox);
    reader.button = &button;
    wintest::Click(&button);
    wintest::Click(&button);
    // The button starts unchecked. Had the notification come before the change, the order would be
    // false, then true.
    EXPECT_EQ(reader.seen, (std::vector<bool>{true, false}));
}

TEST_F(SkinButtonTest, ADoubleClickIsTwoPlainClicks) {
    struct Case {
        int type;
        bool checkedAfter;
    };
    // Two clicks switch a toggle or check box on and off again. A radio button is checked by the
    // first and stays so on the second.
    const Case cases[] = {
        {CSkinButton::Push, false},
        {CSkinButton::Toggle, false},
        {CSkinButton::CheckBox, false},
        {CSkinButton::Radio, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSkinButton& button = Make(c.type);
        wintest::DoubleClick(&button, POINT{20, 15});
        wintest::RunUntilIdle();
        EXPECT_EQ(button.IsChecked(), c.checkedAfter);
        EXPECT_EQ(Clicks(button), 2);
        // An owner that handles only BN_CLICKED therefore misses nothing when the user clicks
        // fast.
        EXPECT_EQ(owner.Count(button.GetDlgCtrlID(), BN_DOUBLECLICKED), 0);
    }
}

TEST_F(SkinButtonTest, SpaceClicksAndTogglesLikeTheMouse) {
    CSkinButton& box = Make(CSkinButton::CheckBox);
    CSkinButton& push = Make(CSkinButton::Push);
    // The key goes to the named button itself, so the test does not depend on where the focus is.
    wintest::PressKey(VK_SPACE, wintest::kNone, &box);
    wintest::RunUntilIdle();
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(Clicks(box), 1);
    wintest::PressKey(VK_SPACE, wintest::kNone, &push);
    wintest::RunUntilIdle();
    EXPECT_EQ(Clicks(push), 1);
    EXPECT_FALSE(push.IsChecked());
}

TEST_F(SkinButtonTest, ARadioGroupKeepsOneChecked) {
    CSkinButton& a = Make(CSkinButton::Radio);
    CSkinButton& b = Make(CSkinButton::Radio);
    CSkinButton& c = Make(CSkinButton::Toggle);
    CSkinButton& outsider = Make(CSkinButton::Radio);
    // The group is made by name alone and may mix types. The outsider gets no name, although it
    // has the same owner and type as two members.
    for (CSkinButton* button : {&a, &b, &c})
        button->SetGroupName("size");
    // Checked beforehand, so it would show if a click in the group reached it.
    outsider.SetCheck(true);
    wintest::Click(&a);
    wintest::Click(&b);
    EXPECT_FALSE(a.IsChecked());
    EXPECT_TRUE(b.IsChecked());
    // A toggle of a group checks on every click, and unchecks the others.
    wintest::Click(&c);
    // The second click is the telling one: a toggle without a group would be unchecked by it.
    wintest::Click(&c);
    EXPECT_TRUE(c.IsChecked());
    EXPECT_FALSE(b.IsChecked());
    EXPECT_TRUE(outsider.IsChecked());
}

TEST_F(SkinButtonTest, ADestroyedGroupMemberLeavesItsGroup) {
    CSkinButton& a = Make(CSkinButton::Radio);
    a.SetGroupName("g");
    {
        // Lives only inside this block, so it is destroyed while it is still a checked member of
        // the group.
        CSkinButton gone;
        ASSERT_TRUE(gone.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &owner, 900));
        gone.SetGroupName("g");
        gone.SetCheck(true);
    }
    // A new button that may reuse the address is in no group: checking a member leaves it alone.
    CSkinButton& later = Make(CSkinButton::Radio);
    later.SetCheck(true);
    // Checking a member unchecks the others of its group, so a leftover entry for the destroyed
    // button would now act on whatever lives at its address.
    a.SetCheck(true);
    EXPECT_TRUE(later.IsChecked());
}

// ---- Pixels -------------------------------------------------------------------------------------

TEST_F(SkinButtonTest, APressedPushButtonSinksItsEdgeAndPicture) {
    CSkinButton& button = Make(CSkinButton::Push);
    button.SetImage(kPictureId);
    wintest::RunUntilIdle();
    // The picture is centred: x = (40 - 10) / 2 = 15, y = (30 - 10 + 1) / 2 = 10; red at 18..21, 13..16.
    QImage up = wintest::Grab(&button);
    // A raised edge is light at the top left and dark at the bottom right; pressing turns the top
    // left dark.
    EXPECT_EQ(up.pixelColor(0, 0), SysColour(COLOR_3DHILIGHT));
    EXPECT_EQ(up.pixelColor(kWidth - 1, kHeight - 1), SysColour(COLOR_3DSHADOW));
    EXPECT_EQ(up.pixelColor(18, 13), QColor(255, 0, 0));
    // The picture starts at (15, 10), so this pixel is inside its magenta margin.
    EXPECT_EQ(up.pixelColor(16, 11), SysColour(COLOR_BTNFACE)) << "the key colour is transparent";
    // The picture has to be taken between press and release, as the sunken look lasts only that
    // long.
    wintest::MouseDown(&button, POINT{20, 15});
    QImage down = wintest::Grab(&button);
    wintest::MouseUp(&button, POINT{20, 15});
    EXPECT_EQ(down.pixelColor(0, 0), SysColour(COLOR_3DSHADOW));
    // The square has moved to 19..22, 14..17, so its old first pixel is background and (22, 17) is
    // its new last one.
    EXPECT_EQ(down.pixelColor(18, 13), SysColour(COLOR_BTNFACE));
    EXPECT_EQ(down.pixelColor(22, 17), QColor(255, 0, 0)) << "moved by one pixel";
}

TEST_F(SkinButtonTest, ADisabledPictureIsEmbossedAndItsKeyColourStaysBackground) {
    CSkinButton& button = Make(CSkinButton::Push);
    button.SetImage(kPictureId);
    button.EnableWindow(FALSE);
    wintest::RunUntilIdle();
    QImage shot = wintest::Grab(&button);
    // The square is drawn in shadow colour at 18..21, 13..16, over a highlight copy shifted by one
    // pixel. Of that copy only the lower and right rim stays visible, which (22, 17) belongs to;
    // (23, 18) is already outside it.
    EXPECT_EQ(shot.pixelColor(18, 13), SysColour(COLOR_3DSHADOW));
    EXPECT_EQ(shot.pixelColor(22, 17), SysColour(COLOR_3DHILIGHT)) << "highlight one pixel down and right";
    EXPECT_EQ(shot.pixelColor(16, 11), SysColour(COLOR_BTNFACE));
    EXPECT_EQ(shot.pixelColor(23, 18), SysColour(COLOR_BTNFACE));
}

TEST_F(SkinButtonTest, DisabledTextIsEmbossedInHighlightAndGreyText) {
    // Text is smoothed, so the test reads the darkest and the lightest pixel rather than exact colours.
    const auto range = [](const QImage& shot) {
        // The start values are the opposite ends of the range, so the first pixel replaces both.
        int darkest = 255, lightest = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                darkest = std::min(darkest, shot.pixelColor(x, y).green());
                lightest = std::max(lightest, shot.pixelColor(x, y).green());
            }
        return std::pair{darkest, lightest};
    };
    CSkinButton& button = Make(CSkinButton::Label, "IIIIII", 80, 24);
    const auto [enabledDark, enabledLight] = range(wintest::Grab(&button));
    button.EnableWindow(FALSE);
    wintest::RunUntilIdle();
    const auto [disabledDark, disabledLight] = range(wintest::Grab(&button));
    const int face = SysColour(COLOR_BTNFACE).green();
    EXPECT_LT(enabledDark, 60);
    // Nothing in the enabled button is lighter than its face, so a lighter pixel after disabling
    // can only come from the highlight copy.
    EXPECT_EQ(enabledLight, face);
    EXPECT_NEAR(disabledDark, SysColour(COLOR_GRAYTEXT).green(), 20) << "grey text, not button text";
    EXPECT_GT(disabledLight, face) << "the highlight copy shows below and right";
}

TEST_F(SkinButtonTest, PicturePlacementFollowsTheTextStyle) {
    CSkinButton& bare = Make(CSkinButton::Label, "", 60, kHeight);
    bare.SetImage(kPictureId);
    CSkinButton& titled = Make(CSkinButton::Label, "Go", 60, kHeight);
    titled.SetImage(kPictureId);
    wintest::RunUntilIdle();
    // Without text the picture is centred (x = 25); with text it sits 5 pixels from the left.
    EXPECT_EQ(wintest::Grab(&bare).pixelColor(28, 13), QColor(255, 0, 0));
    // The red square begins three pixels inside the picture, so at x = 5 it covers 8 to 11, and
    // the centred one at x = 25 covers 28 to 31. The next check shows that the titled button has
    // no second, centred picture.
    EXPECT_EQ(wintest::Grab(&titled).pixelColor(8, 13), QColor(255, 0, 0));
    EXPECT_NE(wintest::Grab(&titled).pixelColor(28, 13), QColor(255, 0, 0));
}

TEST_F(SkinButtonTest, CheckedLooks) {
    CSkinButton& toggle = Make(CSkinButton::Toggle);
    CSkinButton& box = Make(CSkinButton::CheckBox, "Box", 80, 24);
    // The box is sized from a system metric and centred vertically. For a side of 13 in the height
    // of 24 its centre would be at (6, 5 + 6) = (6, 11).
    const int side = GetSystemMetrics(SM_CXSIZE) - 5;
    const POINT boxCentre{side / 2, (24 - side) / 2 + side / 2};
    // The unchecked pictures are taken before SetCheck, as the same two buttons are used for both
    // looks.
    const QImage toggleOff = wintest::Grab(&toggle);
    const QImage boxOff = wintest::Grab(&box);
    toggle.SetCheck(true);
    box.SetCheck(true);
    wintest::RunUntilIdle();
    const QImage toggleOn = wintest::Grab(&toggle);
    const QImage boxOn = wintest::Grab(&box);
    EXPECT_EQ(toggleOff.pixelColor(0, 0), SysColour(COLOR_3DLIGHT));
    EXPECT_EQ(toggleOn.pixelColor(0, 0), SysColour(COLOR_3DDKSHADOW)) << "sunken while checked";
    // A checked toggle also gets a lighter face, seen here in the middle of the button.
    EXPECT_EQ(toggleOn.pixelColor(20, 15), SysColour(COLOR_3DLIGHT));
    // The centre of the box shows the window colour while it is empty and is covered by the mark
    // once it is checked.
    EXPECT_EQ(boxOff.pixelColor(boxCentre.x, boxCentre.y), SysColour(COLOR_WINDOW));
    EXPECT_EQ(boxOn.pixelColor(boxCentre.x, boxCentre.y), SysColour(COLOR_WINDOWTEXT));
}

TEST_F(SkinButtonTest, HotTrackButtonsAreFlatUntilThePointerIsOver) {
    CSkinButton& button = Make(CSkinButton::HotTrack);
    // A second button beside the first gives the pointer somewhere to go, so the hover has to end
    // without the pointer leaving the owner.
    CSkinButton& other = Make(CSkinButton::Label);
    EXPECT_EQ(wintest::Grab(&button).pixelColor(0, 0), SysColour(COLOR_BTNFACE));
    wintest::MouseMove(&owner, POINT{300, 180});  // the pointer enters from outside
    wintest::RunUntilIdle();
    wintest::MouseMove(&button, POINT{20, 15});
    wintest::RunUntilIdle();
    EXPECT_TRUE(button.IsHovering());
    EXPECT_EQ(wintest::Grab(&button).pixelColor(0, 0), SysColour(COLOR_3DHILIGHT));
    wintest::MouseMove(&other, POINT{20, 15});
    wintest::RunUntilIdle();
    EXPECT_FALSE(button.IsHovering());
    EXPECT_EQ(wintest::Grab(&button).pixelColor(0, 0), SysColour(COLOR_BTNFACE));
}

TEST_F(SkinButtonTest, ASplitButtonPressedOnItsArrowKeepsItsTextInPlace) {
    CSkinButton& button = Make(CSkinButton::Split, "Menu", 90, 26);
    const QImage idle = wintest::Grab(&button);
    // The arrow part takes the last 14 of the 90 pixels, from x = 76, so 85 presses the arrow and
    // 20, further down, the main part.
    wintest::MouseDown(&button, POINT{85, 13});
    EXPECT_TRUE(button.IsArrowActive());
    const QImage arrow = wintest::Grab(&button);
    wintest::MouseUp(&button, POINT{85, 13});
    // The arrow counts as active only while it is held down.
    EXPECT_FALSE(button.IsArrowActive());
    // The arrow part (14 pixels) is drawn sunken; the text area is what it was.
    EXPECT_EQ(arrow.pixelColor(90 - 14, 0), SysColour(COLOR_3DDKSHADOW));
    // The area covers x 4 to 63 and y 4 to 21, inside the edge and clear of the arrow, so any
    // movement of the text would change it.
    EXPECT_EQ(arrow.copy(4, 4, 60, 18), idle.copy(4, 4, 60, 18));
    // A press on the main part moves the text.
    wintest::MouseDown(&button, POINT{20, 13});
    EXPECT_FALSE(button.IsArrowActive());
    const QImage main = wintest::Grab(&button);
    wintest::MouseUp(&button, POINT{20, 13});
    EXPECT_NE(main.copy(4, 4, 60, 18), idle.copy(4, 4, 60, 18));
}

TEST_F(SkinButtonTest, FocusMarkByTypeAndStyle) {
    struct Case {
        int type;
        int focusStyle;
        bool marked;
    };
    // Style 0 shows no mark. Label and hot-track buttons show none even with style 1, so the type
    // overrides the style.
    const Case cases[] = {{CSkinButton::Push, 0, false},     {CSkinButton::Push, 1, true},
                          {CSkinButton::Push, 2, true},      {CSkinButton::Label, 1, false},
                          {CSkinButton::HotTrack, 1, false}, {CSkinButton::Toggle, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " focus style " << c.focusStyle);
        CSkinButton& button = Make(c.type, "Focus", 60, 24);
        button.SetFocusStyle(c.focusStyle);
        wintest::RunUntilIdle();
        // Taken before the button gets the focus; the two pictures differ in nothing but the
        // focus.
        const QImage blurred = wintest::Grab(&button);
        button.SetFocus();
        wintest::RunUntilIdle();
        const QImage focused = wintest::Grab(&button);
        EXPECT_EQ(focused != blurred, c.marked);
        // Takes the focus away again before the next case makes its button.
        owner.SetFocus();
    }
}

TEST_F(SkinButtonTest, HyperlinksShowTheHandCursorAndBlueUnderlinedText) {
    CSkinButton& link = Make(CSkinButton::Hyperlink, "www", 60, 20);
    CSkinButton& push = Make(CSkinButton::Push, "www", 60, 20);
    wintest::MouseMove(&link, POINT{30, 10});
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // Reset by hand, because the cursor would otherwise still be the hand from the link and the
    // check of the push button would fail.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    wintest::MouseMove(&push, POINT{30, 10});
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_HAND)) << "other types set no cursor of their own";
    const QImage shot = wintest::Grab(&link);
    // Smoothing blends the rims of letters with the background, so only pixels in the full link
    // colour are counted.
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            blue += shot.pixelColor(x, y) == Colour(CSkinButton::kHyperlinkColour);
    EXPECT_GT(blue, 10);
}

TEST_F(SkinButtonTest, TheBandedGradientMatchesTheSystemFill) {
    QImage system(4, 300, QImage::Format_RGB32);
    QImage banded(4, 300, QImage::Format_RGB32);
    const RECT rect{0, 0, 4, 300};
    // Red rises while green and blue fall, so both directions of the rounding are covered. In the
    // last band green is 100 - 100 * 254 / 255 = 100 - 99 = 1 and blue is 250 - 245 * 254 / 255 =
    // 250 - 244 = 6.
    const COLORREF from = RGB(0, 100, 250);
    const COLORREF to = RGB(255, 0, 5);
    // The fill function is loaded only while a button exists, and DrawGradient is static. Without
    // this object the first drawing would not use the system fill.
    CSkinButton keepsTheFunctionLoaded;
    {
        // The inner block ends the drawing on the picture before its pixels are read.
        CDC dc(&system);
        CSkinButton::DrawGradient(&dc, rect, from, to, true);
    }
    // Takes the function away although a button exists, so the same call now has to draw the
    // gradient in bands.
    CSkinButton::SetGradientFillAvailableForTesting(false);
    EXPECT_FALSE(CSkinButton::IsGradientFillLoaded());
    {
        CDC dc(&banded);
        CSkinButton::DrawGradient(&dc, rect, from, to, true);
    }
    // The switch is shared by all buttons, so it must be set back for the tests that follow.
    CSkinButton::SetGradientFillAvailableForTesting(true);
    EXPECT_TRUE(CSkinButton::IsGradientFillLoaded());
    EXPECT_EQ(banded.pixelColor(0, 0), Colour(from));
    // Band 254 (the last) is from + (to - from) * 254 / 255 in each channel.
    EXPECT_EQ(banded.pixelColor(0, 299), QColor(254, 1, 6)) << "truncated towards zero";
    // Samples nine rows, 0 to 296. Bands change colour in steps where the system fill blends,
    // hence the tolerance of 3.
    for (int y = 0; y < 300; y += 37) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(banded.pixelColor(2, y).red(), system.pixelColor(2, y).red(), 3);
        EXPECT_NEAR(banded.pixelColor(2, y).blue(), system.pixelColor(2, y).blue(), 3);
    }
}

TEST_F(SkinButtonTest, TheGradientFunctionLivesWithTheButtons) {
    {
        // The block ends the life of the only button, which is what unloads the function. The
        // fixture's own list is empty in this test; a button in it would keep the function loaded.
        CSkinButton one;
        EXPECT_TRUE(CSkinButton::IsGradientFillLoaded());
    }
    EXPECT_FALSE(CSkinButton::IsGradientFillLoaded());
    // Loading must work again after an unload, and not just for the first button of the program.
    CSkinButton again;
    EXPECT_TRUE(CSkinButton::IsGradientFillLoaded());
}

TEST_F(SkinButtonTest, ToolTipShowsAfterItsDelayAndHidesOnAClick) {
    CSkinButton& button = Make(CSkinButton::Push, "Tip", 60, 24);
    button.SetToolTipText("Opens a photo");
    CToolTipCtrl* tip = button.GetToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetDelayTime(TTDT_INITIAL), 400);
    EXPECT_EQ(tip->GetDelayTime(TTDT_AUTOPOP), 10000);
    EXPECT_EQ(tip->GetDelayTime(TTDT_RESHOW), 500);
    EXPECT_EQ(tip->GetToolCount(), 1);
    wintest::MouseMove(&button, POINT{30, 12});
    // 250 ms is less than the 400 ms initial delay, so the tip must not be up yet; the wait after
    // it leaves ample time for it to appear.
    wintest::RunFor(250);
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_TRUE(wintest::RunUntil([&] { return tip->IsWindowVisible() != FALSE; }, 1500));
    // The tip is checked right after the press, with no message loop in between, so the press
    // itself has to hide it.
    wintest::MouseDown(&button, POINT{30, 12});
    EXPECT_FALSE(tip->IsWindowVisible());
    wintest::MouseUp(&button, POINT{30, 12});
    // A new text replaces the one tool's; deactivated, the tip never shows.
    button.SetToolTipText("Opens a picture", false);
    EXPECT_EQ(tip->GetToolCount(), 1);
    // Leaving and coming back starts a new hover, without which a missing tip would prove nothing.
    wintest::MouseMove(&owner, POINT{300, 180});
    wintest::MouseMove(&button, POINT{31, 12});
    // Longer than both the 400 ms initial and the 500 ms reshow delay, so an active tip would have
    // appeared.
    wintest::RunFor(700);
    EXPECT_FALSE(tip->IsWindowVisible());
    std::string text;
    // Being deactivated stops the tip from showing but not from taking the new text.
    tip->GetText(text, &button, 1);
    EXPECT_EQ(text, "Opens a picture");
}

TEST_F(SkinButtonTest, ATipSetBeforeTheWindowExistsCoversTheButtonOnceMade) {
    CSkinButton button;
    button.SetToolTipText("Early & late");
    EXPECT_EQ(button.GetToolTip(), nullptr) << "no window yet: the text is only stored";
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 70, 34}, &owner, 77));
    wintest::MouseMove(&owner, POINT{300, 180});
    wintest::RunUntilIdle();  // the pointer's own leave and enter settle first
    wintest::MouseMove(&button, POINT{30, 12});
    // Stops the test before the tip is used below, in case it was never made from the stored text.
    ASSERT_NE(button.GetToolTip(), nullptr);
    EXPECT_TRUE(wintest::RunUntil([&] { return button.GetToolTip()->IsWindowVisible() != FALSE; }, 1500));
    // Reads the text from the widget on screen, which is where a mnemonic would have changed the
    // ampersand.
    auto* shown = qobject_cast<QLabel*>(button.GetToolTip()->GetWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), "Early & late") << "an ampersand is no mnemonic";
    // The pointer leaving the button puts the tip away.
    wintest::MouseMove(&owner, POINT{300, 180});
    EXPECT_TRUE(wintest::RunUntil([&] { return !button.GetToolTip()->IsWindowVisible(); }, 1000));
}

TEST_F(SkinButtonTest, AttachingToATemplateButtonMakesItOwnerDrawn) {
    CSkinButton button;
    // On the heap, so that this object can be deleted while the window it created lives on.
    CButton* plain = new CButton;
    ASSERT_TRUE(
        plain->Create("OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, RECT{10, 10, 70, 34}, &owner, 1));
    // Has to come before the delete: it passes the window to the new object, and a button object
    // that still owns its window takes the window with it when destroyed.
    ASSERT_TRUE(button.SubclassWindow(plain->m_hWnd));
    delete plain;
    // The button type is one value within the masked bits and not a flag of its own, so owner
    // drawing replaces the default push button type.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    button.SetFocusStyle(CSkinButton::FocusRectAndDefaultFrame);
    // The frame is tied to the focus style set above, and the button takes the focus before the
    // picture is taken.
    button.SetFocus();
    wintest::RunUntilIdle();
    // The default frame: a dark-shadow outline round the face.
    EXPECT_EQ(wintest::Grab(&button).pixelColor(0, 12), SysColour(COLOR_3DDKSHADOW));
}

}  // namespace
