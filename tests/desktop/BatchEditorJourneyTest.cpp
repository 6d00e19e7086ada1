// The batch editor with real input: a photo of the side panel added to the list by a double click, and its
// preview on the page's view after the delay.
#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

class BatchEditorJourney : public JourneyTest {};

TEST_F(BatchEditorJourney, APhotoAddedFromTheSidePanelShowsItsPreview) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    OpenTab("tab-batch.png");
    // The side panel shows the photos' folder; the photo's colour shows only in its thumbnail so far.
    std::optional<QPoint> thumbnail;
    ASSERT_TRUE(WaitFor([&] { return (thumbnail = FindColour(Screenshot(MainWindow()), PhotoColour(2), 400)).has_value(); }))
        << SaveScreenshot("no-thumbnail");
    const int thumbnailPixels = CountPixels(Screenshot(MainWindow()), PhotoColour(2));

    DoubleClick(MainWindow(), thumbnail->x(), thumbnail->y());
    EXPECT_TRUE(WaitFor([&] { return CountPixels(Screenshot(MainWindow()), PhotoColour(2)) > 4 * thumbnailPixels; }))
        << SaveScreenshot("no-preview");
}

}  // namespace
}  // namespace desktop
