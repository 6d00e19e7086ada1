// The combine page with real input: a photo of the side panel double-clicked onto the page shows in the
// strip and, larger, on the canvas.
#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

class CombineJourney : public JourneyTest {};

TEST_F(CombineJourney, APhotoDoubleClickedInTheSidePanelJoinsTheStripAndTheCanvas) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    OpenTab("tab-combine.png");
    std::optional<QPoint> thumbnail;
    ASSERT_TRUE(WaitFor([&] {
        return (thumbnail = FindColour(Screenshot(MainWindow()), PhotoColour(2), 400)).has_value();
    })) << SaveScreenshot("combine-no-thumbnail");
    const int thumbnailPixels = CountPixels(Screenshot(MainWindow()), PhotoColour(2));

    DoubleClick(MainWindow(), thumbnail->x(), thumbnail->y());
    EXPECT_TRUE(WaitFor([&] { return CountPixels(Screenshot(MainWindow()), PhotoColour(2)) > 4 * thumbnailPixels; }))
        << SaveScreenshot("combine-no-canvas");
}

}  // namespace
}  // namespace desktop
