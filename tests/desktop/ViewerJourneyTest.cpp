// The viewer page with real input: the full-screen buttons, the menus of its skin buttons, the thumbnails'
// right click, Ctrl+A (also before any click) and clicks on a selected group.
#include <filesystem>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

class ViewerJourney : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MakePhotos(3);
        ASSERT_TRUE(StartAndPaint());
        OpenViewer();
    }

    // The pixels of photo i (1-based) on the full-screen window.
    int PhotoPixels(WindowId full, int i) { return CountPixels(Screenshot(full), PhotoColour(i)); }
};

// Both buttons open full screen at the selected photo, and the window takes keys and clicks as it does when
// opened with Enter.
class FullScreenButtons : public ViewerJourney, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreenButtons, FullScreenTakesKeysAndClicks) {
    ClickThumbnail(0);
    ASSERT_TRUE(WaitForSelection({0}));
    ClickBitmap(MainWindow(), GetParam());
    const WindowId full = WaitForFullScreen();
    ASSERT_NE(full, 0u) << SaveScreenshot("no-full-screen");
    ASSERT_TRUE(WaitFor([&] { return PhotoPixels(full, 1) > 10000; })) << SaveScreenshot("first");
    // Right steps to the next photo, + zooms in, Left steps back.
    Key("Right");
    EXPECT_TRUE(WaitFor([&] { return PhotoPixels(full, 2) > 10000; })) << SaveScreenshot("right");
    const QImage unzoomed = Screenshot(full);
    Key("KP_Add");
    EXPECT_TRUE(WaitFor([&] { return Screenshot(full) != unzoomed; })) << SaveScreenshot("zoom");
    Key("Left");
    EXPECT_TRUE(WaitFor([&] { return PhotoPixels(full, 1) > 10000; })) << SaveScreenshot("left");
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(full); })) << SaveScreenshot("esc");

    // A click leaves it too.
    ClickBitmap(MainWindow(), GetParam());
    const WindowId again = WaitForFullScreen();
    ASSERT_NE(again, 0u) << SaveScreenshot("no-full-screen-again");
    ASSERT_TRUE(WaitFor([&] { return PhotoPixels(again, 1) > 10000; }));
    Click(again, 200, 200);
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(again); })) << SaveScreenshot("click");
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == MainWindow(); }));
}

TEST_F(ViewerJourney, DoubleClickOpensFullScreenAndEscLeaves) {
    const QPoint photo = ThumbnailPoint(1);
    DoubleClick(MainWindow(), photo.x(), photo.y());
    const WindowId full = WaitForFullScreen();
    ASSERT_NE(full, 0u) << SaveScreenshot("no-full-screen");
    EXPECT_TRUE(WaitFor([&] { return PhotoPixels(full, 2) > 10000; })) << SaveScreenshot("photo");
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(full); })) << SaveScreenshot("esc");
}

INSTANTIATE_TEST_SUITE_P(Viewer, FullScreenButtons,
                         ::testing::Values("viewer/button-170.png", "viewer/button-171.png"));

// The menus of the star and refresh buttons highlight the item under the pointer and take its click.
TEST_F(ViewerJourney, FavouritesMenuTakesThePointer) {
    ClickBitmap(MainWindow(), "viewer/button-169.png");
    const WindowId menu = WaitForNewWindow();
    ASSERT_NE(menu, 0u) << SaveScreenshot("no-menu");
    const Rect area = Geometry(menu);
    // The first item is "Add Current Folder".
    const QImage plain = Screenshot(menu);
    MoveTo(menu, area.width / 2, 12);
    EXPECT_TRUE(WaitFor([&] { return Screenshot(menu) != plain; })) << SaveScreenshot("no-highlight");
    Click(menu, area.width / 2, 12);
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); })) << SaveScreenshot("menu-stays");
    // The folder became a favourite: the notice says so.
    const WindowId notice = WaitForNewWindow({menu});
    EXPECT_NE(notice, 0u) << SaveScreenshot("no-notice");
    if (notice) {
        Key("Return");
        EXPECT_TRUE(WaitFor([&] { return !IsMapped(notice); })) << SaveScreenshot("notice-stays");
    }
}

TEST_F(ViewerJourney, RefreshMenuTakesKeys) {
    ClickBitmap(MainWindow(), "viewer/button-182.png");
    const WindowId menu = WaitForNewWindow();
    ASSERT_NE(menu, 0u) << SaveScreenshot("no-menu");
    const QImage plain = Screenshot(menu);
    Key("Down");
    EXPECT_TRUE(WaitFor([&] { return Screenshot(menu) != plain; })) << SaveScreenshot("no-highlight");
    Key("Return");
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); })) << SaveScreenshot("menu-stays");
    // The view shows the photos again after the refresh.
    EXPECT_TRUE(WaitFor([&] { return CountPixels(Screenshot(MainWindow()), PhotoColour(2)) > 200; }));
}

// The thumbnails' own menu, not the window menu (which has the one About item).
TEST_F(ViewerJourney, RightClickOnAThumbnailOpensItsMenu) {
    ClickThumbnail(1, 3);
    const WindowId menu = WaitForNewWindow();
    ASSERT_NE(menu, 0u) << SaveScreenshot("no-menu");
    EXPECT_GT(Geometry(menu).height, 100) << SaveScreenshot("window-menu");
    // The menu opens at the pointer.
    const QPoint point = ThumbnailPoint(1);
    const Rect main = Geometry(MainWindow());
    EXPECT_LE(std::abs(Geometry(menu).x - (main.x + point.x())), 2) << SaveScreenshot("menu-place");
    EXPECT_TRUE(WaitForSelection({1}));
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); }));
}

TEST_F(ViewerJourney, CtrlARightAfterTheTabSelectsAll) {
    // No click on a thumbnail first: the viewer gives its thumbnails the keys when it shows.
    Key("ctrl+a");
    EXPECT_TRUE(WaitForSelection({0, 1, 2})) << SaveScreenshot("ctrl-a");
}

TEST_F(ViewerJourney, CtrlASelectsAllAndAClickOnTheGroupKeepsIt) {
    ClickThumbnail(0);
    ASSERT_TRUE(WaitForSelection({0})) << SaveScreenshot("click");
    Key("ctrl+a");
    ASSERT_TRUE(WaitForSelection({0, 1, 2})) << SaveScreenshot("ctrl-a");
    // A click without a drag on an item of the group keeps the group.
    ClickThumbnail(1);
    EXPECT_FALSE(WaitFor([&] { return !IsThumbnailSelected(0) || !IsThumbnailSelected(2); },
                         std::chrono::milliseconds(1500)))
        << SaveScreenshot("group-lost");
}

}  // namespace
}  // namespace desktop
