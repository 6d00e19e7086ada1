// Window texts as numbers, enabling lists of windows, the plain message, and null windows.
#include "common/WindowText.h"

#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"

#include <gtest/gtest.h>

namespace {

// A popup stands in for the dialog and holds two edit fields, so focus and enabling can be checked
// on one field against the other.
class WindowTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(
            dialog.CreateEx(0, nullptr, "text", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
        ASSERT_TRUE(edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE, RECT{5, 5, 100, 25}, &dialog, 1070));
        ASSERT_TRUE(other.Create("EDIT", "", WS_CHILD | WS_VISIBLE, RECT{5, 30, 100, 50}, &dialog, 1071));
    }
    void TearDown() override {
        // Destroying the parent destroys its child windows too, so the fields need no call of
        // their own.
        dialog.DestroyWindow();
        wintest::RunUntilIdle();
    }
    CWnd dialog;
    CWnd edit;
    CWnd other;
};

TEST_F(WindowTextTest, NumbersReadAsAtoiAndAtofReadThem) {
    struct Case {
        const char* text;
        int integer;
        double real;
    };
    // The integer is read with the commas removed, so "1,2,3" gives 123, while the real number
    // stops at the first comma and gives 1. The integer also stops at a point, so "-0.25e1" is 0
    // but -2.5 as a real, and a number too large for int becomes the largest int.
    const Case cases[] = {
        {"1,000", 1000, 1.0},  // commas are thousands separators for integers only
        {"", 0, 0.0},         {"-5", -5, -5.0},    {"  42", 42, 42.0},
        {"12ab", 12, 12.0},   {"1,2,3", 123, 1.0}, {"3.75", 3, 3.75},
        {"-0.25e1", 0, -2.5}, {"abc", 0, 0.0},     {"99999999999", 2147483647, 99999999999.0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetWindowTextStr(&edit, c.text));
        EXPECT_EQ(GetWindowTextStr(&edit), c.text);
        EXPECT_EQ(GetWindowInt(&edit), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(GetWindowDouble(&edit), c.real) << c.text;
    }
    ASSERT_TRUE(SetWindowInt(&edit, -1234));
    EXPECT_EQ(GetWindowTextStr(&edit), "-1234");
}

TEST_F(WindowTextTest, FocusAndEnablingLists) {
    edit.SetFocus();
    EXPECT_TRUE(HasFocus(&edit));
    EXPECT_FALSE(HasFocus(&other));
    // The lists carry no length; a null pointer ends them.
    CWnd* const list[] = {&edit, &other, nullptr};
    DisableWindows(list);
    EXPECT_FALSE(edit.IsWindowEnabled());
    EXPECT_FALSE(other.IsWindowEnabled());
    EnableWindows(list, true);
    EXPECT_TRUE(edit.IsWindowEnabled());
    EXPECT_TRUE(other.IsWindowEnabled());
    // The field after the null must stay enabled, which shows that nothing behind the end is
    // touched.
    CWnd* const stopsAtNull[] = {&edit, nullptr, &other};
    DisableWindows(stopsAtNull);
    EXPECT_FALSE(edit.IsWindowEnabled());
    EXPECT_TRUE(other.IsWindowEnabled());
}

TEST_F(WindowTextTest, ShowMessageIsAPlainBox) {
    ModalRequest seen;
    // The hook answers in place of a user, so the modal box does not block the test, and keeps the
    // request for the checks.
    ScopedModalHook hook([&](const ModalRequest& r) {
        seen = r;
        return ModalAnswer::Answer(IDOK);
    });
    ShowMessage("Saved.");
    EXPECT_EQ(seen.kind, ModalKind::MessageBox);
    EXPECT_EQ(seen.text, "Saved.");
    EXPECT_EQ(seen.type, MB_OK);
}

TEST_F(WindowTextTest, NullWindowsAreHarmless) {
    CWnd never;
    // The same answers are expected for no object and for an object without a window. The cast
    // gives both list elements one type, which the loop needs.
    for (CWnd* w : {static_cast<CWnd*>(nullptr), &never}) {
        EXPECT_EQ(GetWindowTextStr(w), "");
        EXPECT_EQ(GetWindowInt(w), 0);
        EXPECT_EQ(GetWindowDouble(w), 0.0);
        EXPECT_FALSE(SetWindowTextStr(w, "x"));
        EXPECT_FALSE(SetWindowInt(w, 5));
        EXPECT_FALSE(HasFocus(w));
    }
    // The list itself may be null as well, and an entry without a window is accepted.
    EnableWindows(nullptr, true);
    CWnd* const withDead[] = {&never, nullptr};
    DisableWindows(withDead);
}

}  // namespace
