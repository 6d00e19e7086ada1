// A new user's first steps: the first run fills the data folder, the viewer shows the photos, Enter opens one
// full screen and Esc leaves it, and the window's close button quits with the settings saved.
#include <filesystem>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class FirstRunJourney : public JourneyTest {};

TEST_F(FirstRunJourney, FirstStartFillsTheDataFolderAndShowsTheHomePage) {
    ASSERT_FALSE(fs::exists(DataFolder()));
    ASSERT_TRUE(StartAndPaint());
    EXPECT_EQ(Title(MainWindow()), "Orvenly");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(DataFolder()) && !fs::is_empty(DataFolder()); }));
    // The main window is on screen, inside the work area, and can be minimised and maximised.
    EXPECT_TRUE(WorkArea().Contains(Geometry(MainWindow()))) << SaveScreenshot("placement");
    EXPECT_EQ(MotifDecorations(MainWindow()) & 0x60, 0x60);
}

TEST_F(FirstRunJourney, ViewerShowsTheFixturePhotos) {
    MakePhotos(3);
    ASSERT_TRUE(StartAndPaint());
    OpenViewer();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(WaitFor([&] { return CountPixels(Screenshot(MainWindow()), PhotoColour(i)) > 200; }))
            << "photo " << i << " not seen: " << SaveScreenshot("thumbnails");
}

TEST_F(FirstRunJourney, EnterOpensThePhotoFullScreenAndEscLeaves) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    OpenViewer();
    ClickThumbnail(0);
    Key("Return");
    const WindowId full = WaitForFullScreen();
    ASSERT_NE(full, 0u) << SaveScreenshot("no-full-screen");
    EXPECT_TRUE(WaitFor([&] { return CountPixels(Screenshot(full), PhotoColour(1)) > 10000; }))
        << SaveScreenshot("full-screen");
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(full); })) << SaveScreenshot("still-full-screen");
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == MainWindow(); }));
}

TEST_F(FirstRunJourney, CloseButtonQuitsAndTheNextStartComesBackTheSameSize) {
    MakePhotos(1);
    ASSERT_TRUE(StartAndPaint());
    OpenViewer();
    ASSERT_TRUE(WaitFor([&] { return IsMaximized(MainWindow()); }));  // the first start is maximised
    SetMaximized(MainWindow(), false);
    ASSERT_TRUE(WaitFor([&] { return !IsMaximized(MainWindow()); }));
    Resize(MainWindow(), 1000, 760);
    ASSERT_TRUE(WaitFor([&] { return Geometry(MainWindow()).width == 1000; }));
    ClickCloseButton(MainWindow());
    ASSERT_EQ(WaitForExit(), 0) << SaveScreenshot("not-closed");
    EXPECT_EQ(Setting("MainWindowMaximized"), "0");
    EXPECT_EQ(Setting("ViewerFolder"), "Computer/Pictures");

    ASSERT_TRUE(StartAndPaint());
    EXPECT_FALSE(IsMaximized(MainWindow()));
    EXPECT_TRUE(WaitFor([&] {
        const Rect r = Geometry(MainWindow());
        return r.width == 1000 && r.height == 760;
    })) << Geometry(MainWindow()).width
        << " x " << Geometry(MainWindow()).height;
}

}  // namespace
}  // namespace desktop
