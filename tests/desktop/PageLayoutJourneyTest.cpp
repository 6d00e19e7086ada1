// The page-layout page with real input: a template chosen in the list, a photo put into a cell through the
// photo dialog by a click on the empty cell, and the page saved as a picture with Ctrl+S.
#include <QImage>

#include <filesystem>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

class PageLayoutJourney : public JourneyTest {
protected:
    // The page's frame from two of its buttons: the file menu (right column, 27 pixels down) and the
    // texture button (bottom row). Fills the canvas's centre and the template list's first cell.
    bool LocatePage(QPoint& canvasCentre, QPoint& firstTemplate) {
        const QImage shot = Screenshot(MainWindow());
        const auto file = FindBitmap(shot, "editor/button-187.png");
        const auto texture = FindBitmap(shot, "editor/button-185.png");
        if (!file || !texture)
            return false;
        const int column = file->x() - 10 - 138;  // d
        const int top = file->y() - 10 - 27;
        const int bottom = texture->y() - 10 + 20;  // the page's client height ends with the bottom row
        const int width = column + 180;
        const int rowStart = texture->x() - 10 - 265;  // e = (P + W - 490) / 2
        const int panel = 2 * rowStart - width + 490;
        canvasCentre = QPoint((panel + 4 + width - 185) / 2, top + (bottom - top - 22) / 2);
        firstTemplate = QPoint(column + 25, top + 219 + 25);
        return true;
    }
};

TEST_F(PageLayoutJourney, ATemplateFilledWithAPhotoIsSavedAsAPicture) {
    MakePhotos(1);
    ASSERT_TRUE(StartAndPaint());
    OpenTab("tab-layout.png");
    QPoint centre, firstTemplate;
    ASSERT_TRUE(WaitFor([&] { return LocatePage(centre, firstTemplate); })) << SaveScreenshot("layout-no-page");

    // The last template of the list is a strip of five photo cells; its middle one lies at the page's centre.
    const QImage before = Screenshot(MainWindow());
    Click(MainWindow(), firstTemplate.x(), firstTemplate.y());
    Key("End");
    ASSERT_TRUE(WaitFor([&] { return Screenshot(MainWindow()) != before; })) << SaveScreenshot("layout-no-choice");

    // A click on an empty cell asks for its photo.
    Click(MainWindow(), centre.x(), centre.y());
    const WindowId dialog = WaitForNewWindow();
    ASSERT_NE(dialog, 0u) << SaveScreenshot("layout-no-photo-dialog");
    // The photo dialog (the system one by default) takes the typed name.
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == dialog; })) << SaveScreenshot("layout-dialog-inactive");
    Type((std::filesystem::path(PhotoFolder()) / "photo-1.jpg").string());
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return CountPixels(Screenshot(MainWindow()), PhotoColour(1)) > 3000; }))
        << SaveScreenshot("layout-cell-not-filled");

    const std::string target = (std::filesystem::path(PhotoFolder()) / "page.png").string();
    Key("ctrl+s");
    const WindowId save = WaitForNewWindow({dialog});
    ASSERT_NE(save, 0u) << SaveScreenshot("layout-no-save-dialog");
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == save; })) << SaveScreenshot("layout-save-inactive");
    Key("ctrl+a");
    Type(target);
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(target); })) << SaveScreenshot("layout-not-saved");
    QImage saved;
    ASSERT_TRUE(WaitFor([&] { return saved.load(QString::fromStdString(target)); }));
    EXPECT_GT(CountPixels(saved, PhotoColour(1)), 1000);
}

}  // namespace
}  // namespace desktop
