// The tab bar: layout, clicks, keys, the tool button and files dropped on a tab.
#include "controls/TabBarCtrl.h"

#include <gtest/gtest.h>

#include "platform/window/Dialog.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"

#include "tests/support/DropFiles.h"

namespace {

// Event and argument are stored as one pair, so a whole sequence, order included, can be compared
// in a single expectation.
struct Recorder : IEventListener {
    std::vector<std::pair<std::string, std::string>> events;
    void OnEvent(CWnd*, const std::string& e, const std::string& a) override { events.emplace_back(e, a); }
};

// SetUp builds a dialog holding a bar with the three tabs home, viewer and help, in that order,
// and with the tool button and file drop switched on. Tests take their click and drop points from
// the bar's current layout, then compare the recorded events.
class TabBarCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        static const DialogTemplate t{.id = 9301, .style = WS_POPUP | WS_CAPTION, .cx = 300, .cy = 60, .controls = {}};
        host = std::make_unique<CDialog>(t);
        ASSERT_TRUE(host->CreateIndirect(t, nullptr));
        // Replaces the size from the template with a fixed one in pixels, wide enough for the
        // bar's rectangle below.
        host->SetWindowPos(nullptr, 0, 0, 600, 80, SWP_NOZORDER);
        ASSERT_TRUE(bar.Create(CTabBarCtrl::kClassName, CTabBarCtrl::kClassName, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                               RECT{1, 3, 599, 23}, host.get(), 99908));
        bar.SetListener(&recorder);
        bar.EnableToolButton();
        bar.EnableFileDrop();
        CImageBuffer picture;
        picture.Create(16, 16);
        for (const char* name : {"home", "viewer", "help"})
            bar.AddItem(name, &picture, nullptr, std::string("Tab ") + name, "");
        host->ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    // This runs before the members are destroyed, so the child window goes before its host, and
    // while the recorder the bar reports to still exists.
    void TearDown() override {
        bar.DestroyWindow();
        host->DestroyWindow();
    }
    // The rectangle is read afresh on every call, so the point stays right after the bar has been
    // resized.
    POINT Centre(int index) const {
        const RECT r = bar.GetItem(index).rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::unique_ptr<CDialog> host;
    CTabBarCtrl bar;
    Recorder recorder;
};

TEST_F(TabBarCtrlTest, TabsLieSideBySideLeftOfTheToolButton) {
    const RECT tool = bar.GetToolButtonRect();
    for (int i = 0; i < bar.GetItemCount(); ++i) {
        const RECT r = bar.GetItem(i).rect;
        EXPECT_GT(r.right, r.left);
        // The right edge of a RECT is exclusive, so equal edges mean touching, not overlapping;
        // the comparison of neighbouring tabs below allows it too.
        EXPECT_LE(r.right, tool.left);
        if (i > 0) {
            EXPECT_GE(r.left, bar.GetItem(i - 1).rect.right);
        }
        EXPECT_EQ(bar.HitTest(Centre(i)), i);
    }
    EXPECT_EQ(bar.HitTest(POINT{tool.left + 2, 5}), -1);
    // A narrow bar shrinks the tabs but keeps them apart and inside it.
    bar.MoveWindow(1, 3, 160, 20);
    // The centres are recomputed for the 160-pixel width. A tab whose centre was covered by a
    // neighbour or cut off would not return its own index.
    for (int i = 0; i < bar.GetItemCount(); ++i)
        EXPECT_EQ(bar.HitTest(Centre(i)), i);
}

TEST_F(TabBarCtrlTest, ClicksSelectAndReportTheTabWithAnEmptyArgument) {
    EXPECT_EQ(bar.GetSelectedName(), "");
    wintest::Click(&bar, Centre(1));
    EXPECT_EQ(bar.GetSelectedName(), "viewer");
    wintest::Click(&bar, POINT{bar.GetToolButtonRect().left + 4, 8});
    using Events = std::vector<std::pair<std::string, std::string>>;
    // The tool button reports an event of its own and leaves the selected tab alone.
    EXPECT_EQ(recorder.events, (Events{{"viewer", ""}, {CTabBarCtrl::kToolMenuEvent, ""}}));
    EXPECT_EQ(bar.GetSelectedName(), "viewer");
    // The program's selection reports nothing; an unknown name keeps the selection.
    recorder.events.clear();
    EXPECT_TRUE(bar.SelectByName("home"));
    EXPECT_FALSE(bar.SelectByName("nothing"));
    EXPECT_EQ(bar.GetSelectedName(), "home");
    EXPECT_TRUE(recorder.events.empty());
    // Arrow keys step and report.
    wintest::PressKey(VK_RIGHT, wintest::kNone, &bar);
    EXPECT_EQ(bar.GetSelectedName(), "viewer");
    wintest::PressKey(VK_LEFT, wintest::kNone, &bar);
    // The second press comes when the first tab is already selected: the selection neither wraps
    // round to the last tab nor reports again, which is why two events are expected for three key
    // presses.
    wintest::PressKey(VK_LEFT, wintest::kNone, &bar);
    EXPECT_EQ(bar.GetSelectedName(), "home");
    EXPECT_EQ(recorder.events, (Events{{"viewer", ""}, {"home", ""}}));
}

TEST_F(TabBarCtrlTest, FilesDroppedOnATabAreReportedUnderItsName) {
    DropFiles(&bar, Centre(1), {"/p/a.jpg", "/p/b c.png"});
    // A drop on the tool button hits no tab and must add no event.
    DropFiles(&bar, POINT{bar.GetToolButtonRect().left + 4, 8}, {"/p/x.jpg"});
    using Events = std::vector<std::pair<std::string, std::string>>;
    // Several paths arrive as one argument joined by a vertical bar, in the order dropped, and the
    // space in the second path is kept as it is.
    EXPECT_EQ(recorder.events, (Events{{"viewer", "/p/a.jpg|/p/b c.png"}}));
}

}  // namespace
