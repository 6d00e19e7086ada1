// The GIF maker with real input: the home page's launcher opens it, photos double-clicked in the side panel
// become frames, and Ctrl+S saves them as an animated GIF beside the photos.
#include "tests/desktop/Journeys.h"

#include <filesystem>

namespace desktop {
namespace {

class GifMakerJourney : public JourneyTest {};

TEST_F(GifMakerJourney, PhotosFromTheSidePanelAreSavedAsAnAnimatedGif) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    ClickBitmap(MainWindow(), "home/launch-gif.png");
    for (int photo : {1, 2}) {
        std::optional<QPoint> thumbnail;
        ASSERT_TRUE(WaitFor([&] {
            return (thumbnail = FindColour(Screenshot(MainWindow()), PhotoColour(photo), 400)).has_value();
        })) << SaveScreenshot("gif-no-thumbnail");
        const int before = CountPixels(Screenshot(MainWindow()), PhotoColour(photo));
        DoubleClick(MainWindow(), thumbnail->x(), thumbnail->y());
        // The frame shows in the strip and in the preview.
        EXPECT_TRUE(WaitFor([&] {
            return CountPixels(Screenshot(MainWindow()), PhotoColour(photo)) > 2 * before;
        })) << SaveScreenshot("gif-no-frame");
    }

    const std::filesystem::path saved = std::filesystem::path(PhotoFolder()) / "animation.gif";
    Key("ctrl+s");
    const WindowId dialog = WaitForNewWindow();
    ASSERT_NE(dialog, WindowId{}) << SaveScreenshot("gif-no-save-dialog");
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(saved); })) << SaveScreenshot("gif-not-saved");
    // The message with the file's size.
    ASSERT_NE(WaitForNewWindow({dialog}), WindowId{}) << SaveScreenshot("gif-no-size-message");
    Key("Return");
    EXPECT_GT(std::filesystem::file_size(saved), 100u);
}

}  // namespace
}  // namespace desktop
