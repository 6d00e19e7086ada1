// The window picker: the topmost window under the pointer, never the bare desktop.
#include "shell/WindowPicker.h"

#include <gtest/gtest.h>

#include "platform/system/ScreenAccessFake.h"

namespace {

TEST(WindowPicker, PicksTheTopmostWindowUnderThePointer) {
    platform::ScopedFakeScreen screen;
    screen->SetDesktop(300, 200, [](int, int) { return 0u; });
    screen->AddWindow(1, {10, 10, 110, 90});   // bottom
    screen->AddWindow(2, {60, 40, 160, 120});  // above 1
    screen->AddWindow(3, {150, 0, 300, 30});   // above 2
    const struct {
        int x, y;
        platform::DesktopWindow picked;
    } cases[] = {
        {20, 20, 1},  {100, 80, 2}, {155, 25, 3},  {155, 45, 2},  {109, 89, 2},
        {110, 20, 0}, {5, 150, 0},  {159, 119, 2}, {160, 119, 0},
    };
    CWindowPicker picker;
    picker.Start(nullptr);
    EXPECT_TRUE(picker.active);
    for (const auto& c : cases) {
        screen->pointerX = c.x;
        screen->pointerY = c.y;
        picker.Track(nullptr);
        EXPECT_EQ(picker.pickedWindow, c.picked) << c.x << "," << c.y;
    }
    // A stopped picker keeps its last window and no longer follows the pointer.
    screen->pointerX = 20;
    screen->pointerY = 20;
    picker.Track(nullptr);
    picker.Stop(nullptr);
    EXPECT_FALSE(picker.active);
    screen->pointerX = 100;
    screen->pointerY = 80;
    EXPECT_FALSE(picker.Track(nullptr));
    EXPECT_EQ(picker.pickedWindow, 1u);
}

}  // namespace
