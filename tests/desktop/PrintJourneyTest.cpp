// The print page with real input: a photo of the side panel double-clicked onto the page, and Print, with no
// printer installed, asks for a PDF file and writes the sheet with the photo into it.
#include <cstdlib>
#include <filesystem>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

class PrintJourney : public JourneyTest {};

TEST_F(PrintJourney, APhotoFromTheSidePanelPrintsToAPdfFile) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    OpenTab("tab-print.png");
    std::optional<QPoint> thumbnail;
    ASSERT_TRUE(WaitFor([&] {
        return (thumbnail = FindColour(Screenshot(MainWindow()), PhotoColour(2), 400)).has_value();
    })) << SaveScreenshot("print-no-thumbnail");

    // Print is enabled once the photo is on the page: the page range dialog takes its defaults (all pages,
    // one copy), then the file dialog a path.
    DoubleClick(MainWindow(), thumbnail->x(), thumbnail->y());
    WindowId range = 0;
    ASSERT_TRUE(WaitFor([&] {
        ClickBitmap(MainWindow(), "button-printer.png");
        range = WaitForNewWindow({}, std::chrono::seconds(1));
        return range != 0;
    })) << SaveScreenshot("print-no-range-dialog");
    Key("Return");
    const WindowId save = WaitForNewWindow({range});
    ASSERT_NE(save, 0u) << SaveScreenshot("print-no-file-dialog");
    const std::string pdf = Home() + "/sheet.pdf";
    Key("ctrl+a");
    Type(pdf);
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }))
        << SaveScreenshot("print-no-pdf");
    const std::string command = "pdfinfo '" + pdf + "' | grep -q '^Pages: *1$'";
    EXPECT_TRUE(WaitFor([&] { return std::system(command.c_str()) == 0; }))
        << SaveScreenshot("print-bad-pdf");
    // The printed sheet shows the photo, untinted, over a good part of the page.
    const std::string png = Home() + "/sheet";
    ASSERT_EQ(std::system(("pdftoppm -r 30 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
    const QImage sheet(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GT(CountPixels(sheet, PhotoColour(2)), sheet.width() * sheet.height() / 20);
}

}  // namespace
}  // namespace desktop
