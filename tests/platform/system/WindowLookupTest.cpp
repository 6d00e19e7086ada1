// Tests of finding and restacking top-level X11 windows: nothing happens without a display, and on a private
// Xvfb server windows are found by class and moved in the stacking order.
#include "platform/system/WindowLookup.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with names in it.
#include "tests/platform/system/XServer.h"

namespace {

using platform::WindowLookup;

TEST(WindowLookupTest, WithoutADisplayNothingIsFoundOrDone) {
    const char* old = std::getenv("DISPLAY");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    const std::optional<std::string> displays[] = {std::nullopt, std::string(), std::string(":9876")};
    for (const auto& display : displays) {
        if (display)
            ::setenv("DISPLAY", display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        WindowLookup lookup;
        const std::string label = display ? "DISPLAY=" + *display : "no DISPLAY";
        EXPECT_FALSE(lookup.Connected()) << label;
        EXPECT_EQ(lookup.FindTopLevelWindowByClass("Anything"), 0u) << label;
        EXPECT_FALSE(lookup.WindowExists(0x200001)) << label;
        EXPECT_FALSE(lookup.PushWindowToBottom(0x200001)) << label;
        EXPECT_FALSE(lookup.BringWindowToFront(0x200001)) << label;
        EXPECT_EQ(lookup.WindowTitle(0x200001), "") << label;
    }
    if (saved)
        ::setenv("DISPLAY", saved->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

class WindowLookupOnServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.Name().empty()) << "Xvfb could not be started";
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(lookup.Connected());
    }

    XServer server;
    XClient client;
    WindowLookup lookup;
};

TEST_F(WindowLookupOnServerTest, FindsTopLevelWindowsByTheirClass) {
    const Window first = client.Create("first", "OrvenlyTest", "First", true);
    const Window other = client.Create("other", "OrvenlyOther", "Other", true);
    const Window hidden = client.Create("hidden", "OrvenlyHidden", "Hidden", false);
    const Window inner = client.Create("inner", "OrvenlyInner", "Inner", true, other);
    const Window upper = client.Create("upper", "OrvenlyTest", "Upper", true);

    const std::pair<std::string, Window> cases[] = {
        {"OrvenlyTest", upper},  // the topmost of two
        {"OrvenlyOther", other},
        {"OrvenlyHidden", hidden},
        {"OrvenlyInner", inner},  // a client window inside a frame-like parent
        {"first", 0},             // the instance part does not count
        {"orvenlytest", 0},       // nor another case
        {"Nothing", 0},
    };
    for (const auto& [className, expected] : cases)
        EXPECT_EQ(lookup.FindTopLevelWindowByClass(className), expected) << className;
    EXPECT_TRUE(lookup.WindowExists(first));
    EXPECT_EQ(lookup.WindowTitle(first), "First");

    client.Destroy(upper);
    EXPECT_FALSE(lookup.WindowExists(upper));
    EXPECT_EQ(lookup.FindTopLevelWindowByClass("OrvenlyTest"), first);
    // A window that has gone is an error of the server, which must not end the program.
    EXPECT_FALSE(lookup.PushWindowToBottom(upper));
    EXPECT_FALSE(lookup.BringWindowToFront(upper));
    EXPECT_EQ(lookup.WindowTitle(upper), "");
}

TEST_F(WindowLookupOnServerTest, UsesTheWindowManagersListWhereThereIsOne) {
    const Window lower = client.Create("lower", "OrvenlyTest", "Lower", true);
    const Window upper = client.Create("upper", "OrvenlyTest", "Upper", true);
    const Window unlisted = client.Create("unlisted", "OrvenlyUnlisted", "Unlisted", true);
    // The manager's order, not the server's, tells which is on top; what it does not list is not a window
    // of the desktop.
    client.SetClientStacking({upper, lower});
    EXPECT_EQ(lookup.FindTopLevelWindowByClass("OrvenlyTest"), lower);
    EXPECT_EQ(lookup.FindTopLevelWindowByClass("OrvenlyUnlisted"), 0u);
    client.SetClientStacking({});
    EXPECT_EQ(lookup.FindTopLevelWindowByClass("OrvenlyUnlisted"), unlisted);
}

TEST_F(WindowLookupOnServerTest, PushesToTheBottomAndBringsToTheFront) {
    const Window a = client.Create("a", "OrvenlyA", "A", true);
    const Window b = client.Create("b", "OrvenlyB", "B", true);
    const Window c = client.Create("c", "OrvenlyC", "C", true);
    ASSERT_EQ(client.Stacking(), (std::vector<Window>{a, b, c}));

    EXPECT_TRUE(lookup.PushWindowToBottom(c));
    EXPECT_EQ(client.Stacking(), (std::vector<Window>{c, a, b}));
    EXPECT_TRUE(lookup.BringWindowToFront(a));
    EXPECT_EQ(client.Stacking(), (std::vector<Window>{c, b, a}));
    EXPECT_TRUE(lookup.PushWindowToBottom(a));
    EXPECT_EQ(client.Stacking(), (std::vector<Window>{a, c, b}));
}

TEST_F(WindowLookupOnServerTest, NeverRevealsAHiddenWindow) {
    const Window shown = client.Create("shown", "OrvenlyShown", "Shown", true);
    const Window hidden = client.Create("hidden", "OrvenlyHidden", "Hidden", false);
    const Window child = client.Create("child", "OrvenlyChild", "Child", true, shown);
    const Window top = client.Create("top", "OrvenlyTop", "Top", true);
    const std::vector<Window> before = client.Stacking();

    EXPECT_FALSE(lookup.BringWindowToFront(hidden));
    EXPECT_FALSE(client.IsShown(hidden));
    EXPECT_FALSE(lookup.BringWindowToFront(child));
    EXPECT_FALSE(lookup.BringWindowToFront(0));
    EXPECT_EQ(client.Stacking(), before);
    EXPECT_EQ(before.back(), top);
}

TEST_F(WindowLookupOnServerTest, TitlesAreCutAtCharacters) {
    std::string longTitle;
    for (int i = 0; i < 300; ++i)
        longTitle += "\xc3\xa9";  // two bytes each
    const Window window = client.Create("t", "OrvenlyTitle", longTitle, true);
    const std::string title = lookup.WindowTitle(window);
    EXPECT_EQ(title, longTitle.substr(0, 255 * 2));
    EXPECT_EQ(lookup.WindowTitle(window, 3), "\xc3\xa9\xc3\xa9\xc3\xa9");
}

}  // namespace
