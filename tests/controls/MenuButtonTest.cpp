// CMenuButton: a press on the main part or on the drop-down part sends the command of that part, once, with
// dropDownPressed telling them apart until ResetState.
#include "ControlsTestSupport.h"

#include "controls/MenuButton.h"

namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 26;
constexpr UINT kButtonId = 1700;

// Records the commands that reach the owner's handlers, with the button's part at that moment.
class MenuOwner : public CWnd {
public:
    struct Command {
        UINT id;
        UINT code;
        bool dropDown;
    };
    CMenuButton* button = nullptr;
    std::vector<Command> commands;
    // TRUE reports the command as handled. The button's state is read here, during the call,
    // because a later press changes it. Without a button the part is recorded as the main one.
    BOOL OnCmdMsg(UINT id, UINT code) override {
        commands.push_back({id, code, button && button->dropDownPressed});
        return TRUE;
    }
};

class MenuButtonTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{40, 40, 240, 120}, nullptr, 0));
        ASSERT_TRUE(button.Create("Text", WS_CHILD | WS_VISIBLE, RECT{10, 10, 10 + kWidth, 10 + kHeight},
                                  &owner, kButtonId));
        owner.button = &button;
        wintest::RunUntilIdle();
    }
    // Clicks at half height, so that x alone decides which part is hit.
    void ClickAt(int x) {
        wintest::Click(&button, POINT{x, kHeight / 2});
        wintest::RunUntilIdle();
    }
    MenuOwner owner;
    CMenuButton button;
};

TEST_F(MenuButtonTest, EachPartSendsItsCommandOnce) {
    struct Case {
        const char* what;
        // An id of 0 leaves the button's own id in force, as the last case shows.
        UINT mainId;
        UINT dropDownId;
        int x;
        UINT expectedId;
        bool dropDown;
    };
    // The first column of the drop-down part. The cases at this column and the one before it pin
    // the border to the pixel.
    constexpr int arrowEdge = kWidth - CSkinButton::kArrowHitWidth;
    const Case cases[] = {
        {"main part, the button's own id", kButtonId, kButtonId, 20, kButtonId, false},
        {"drop-down part, the button's own id", kButtonId, kButtonId, kWidth - 4, kButtonId, true},
        {"main part, its own command", 2001, 2002, 20, 2001, false},
        {"drop-down part, its own command", 2001, 2002, kWidth - 4, 2002, true},
        {"the drop-down part's first column", 2001, 2002, arrowEdge, 2002, true},
        {"the main part's last column", 2001, 2002, arrowEdge - 1, 2001, false},
        {"no ids: the button's own", 0, 0, kWidth - 4, kButtonId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button.SetIds(c.mainId, c.dropDownId);
        // The state outlasts a click, so it is cleared before the next case.
        button.ResetState();
        owner.commands.clear();
        ClickAt(c.x);
        // Stops the test before commands[0] is read from an empty list, and rejects a command sent
        // twice.
        ASSERT_EQ(owner.commands.size(), 1u);
        EXPECT_EQ(owner.commands[0].id, c.expectedId);
        EXPECT_EQ(owner.commands[0].code, static_cast<UINT>(BN_CLICKED));
        EXPECT_EQ(owner.commands[0].dropDown, c.dropDown);
    }
}

TEST_F(MenuButtonTest, TheDropDownStateLastsUntilResetOrTheNextPressOnTheMainPart) {
    button.SetIds(kButtonId, kButtonId);
    ClickAt(kWidth - 4);
    EXPECT_TRUE(button.dropDownPressed) << "the handler may still ask after the click";
    button.ResetState();
    EXPECT_FALSE(button.dropDownPressed);
    ClickAt(kWidth - 4);
    // No ResetState comes before this press, so the press on the main part has to clear the state
    // itself.
    ClickAt(20);
    EXPECT_FALSE(button.dropDownPressed);
    // Two presses on the drop-down part and one on the main part; the recorded flags tell what
    // each handler saw.
    ASSERT_EQ(owner.commands.size(), 3u);
    EXPECT_TRUE(owner.commands[1].dropDown);
    EXPECT_FALSE(owner.commands[2].dropDown);
    // Leaves the pointer on the main part, so the picture shows the button under the mouse.
    wintest::MouseMove(&button, POINT{20, kHeight / 2});
    wintest::RunUntilIdle();
    wintest::GrabToPng(&owner, ShotPath("menu-button"));
}

}  // namespace
