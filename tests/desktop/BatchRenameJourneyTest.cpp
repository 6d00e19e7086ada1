// The batch rename from the home page: two photos chosen in the file dialog get a prefix and are renamed in
// their folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class BatchRenameJourney : public JourneyTest {
protected:
    // A point of the rename window given in its template's dialog units (380 x 316).
    void ClickAt(WindowId window, int x, int y) {
        const Rect r = Geometry(window);
        Click(window, x * r.width / 380, y * r.height / 316);
    }
    std::vector<std::string> PhotoNames() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(PhotoFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BatchRenameJourney, TwoPhotosChosenFromTheHomePageGetThePrefix) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    ClickBitmap(MainWindow(), "home/launch-rename.png");
    const WindowId rename = WaitForWindow("Batch Rename");
    ASSERT_NE(rename, 0u) << SaveScreenshot("no-window");

    // Add...: the file dialog starts in the pictures folder; both photos are typed and opened.
    ClickAt(rename, 7 + 32, 142 + 7);
    const WindowId open = WaitForWindow("Open");
    ASSERT_NE(open, 0u) << SaveScreenshot("no-open-dialog");
    for (const char* name : {"photo-1.jpg", "photo-2.jpg"}) {
        Key("shift+apostrophe");
        Type(name);
        Key("shift+apostrophe");
        Type(" ");
    }
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return !IsMapped(open); })) << SaveScreenshot("open-dialog-stays");

    ClickAt(rename, 72 + 50, 190 + 6);
    Type("trip-");
    ClickAt(rename, 207 + 27, 295 + 7);
    // The question, then the message that all went well: both answered with Enter.
    const WindowId question = WaitForNewWindow({rename});
    ASSERT_NE(question, 0u) << SaveScreenshot("no-question");
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return PhotoNames().size() == 2 && PhotoNames()[0].rfind("trip-", 0) == 0; }))
        << SaveScreenshot("not-renamed");
    const WindowId done = WaitForNewWindow({rename, question});
    ASSERT_NE(done, 0u) << SaveScreenshot("no-message");
    Key("Return");

    // The default naming puts the date before the title; the prefix comes first and each photo keeps its
    // title and extension.
    const std::vector<std::string> names = PhotoNames();
    ASSERT_EQ(names.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::string end = "-photo-" + std::to_string(i + 1) + ".jpg";
        EXPECT_EQ(names[i].rfind("trip-", 0), 0u) << names[i];
        ASSERT_GE(names[i].size(), end.size());
        EXPECT_EQ(names[i].substr(names[i].size() - end.size()), end) << names[i];
    }
    // The prefix is remembered.
    Close(MainWindow());
    ASSERT_EQ(WaitForExit(), 0);
    EXPECT_EQ(Setting("RenameText1"), "trip-");
}

}  // namespace
}  // namespace desktop
