// The main window's size limit, and the home and viewer pages at the smallest and a large size.
#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

class MainWindowJourney : public JourneyTest {
protected:
    // Every picture is on the screen and whole (a covered or cut button is not found).
    void ExpectShown(const std::vector<std::string>& bitmaps, const std::string& label) {
        const QImage shot = Screenshot(MainWindow());
        for (const std::string& bitmap : bitmaps)
            EXPECT_TRUE(FindBitmap(shot, bitmap).has_value()) << bitmap << ": " << SaveScreenshot(label);
    }
    void ExpectPagesUsable(const std::string& label) {
        const std::vector<std::string> home = {
            "tab-home.png",           "tab-viewer.png",          "tab-help.png",
            "home/launch-viewer.png", "home/launch-capture.png", "home/launch-picker.png",
            "home/tool-options.png",  "home/tool-language.png",  "home/tool-guide.png"};
        OpenTab("tab-home.png");
        ASSERT_TRUE(WaitFor([&] {
            return FindBitmap(Screenshot(MainWindow()), "home/tool-options.png").has_value();
        })) << SaveScreenshot(label + "-home");
        ExpectShown(home, label + "-home");
        OpenViewer();
        ExpectShown({"viewer/button-169.png", "viewer/button-182.png", "viewer/button-170.png",
                     "viewer/button-171.png"},
                    label + "-viewer");
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(IsThumbnailSelected(i));
    }
};

TEST_F(MainWindowJourney, TheWindowKeepsTheTemplateSizeAndThePagesFitAtIt) {
    MakePhotos(3);
    ASSERT_TRUE(StartAndPaint());
    const auto minimum = MinimumSize(MainWindow());
    // 560 x 360 dialog units of an 8-point dialog font.
    EXPECT_GT(minimum.first, 700);
    EXPECT_GT(minimum.second, 500);
    SetMaximized(MainWindow(), false);
    ASSERT_TRUE(WaitFor([&] { return !IsMaximized(MainWindow()); }));
    Resize(MainWindow(), 200, 150);
    EXPECT_TRUE(WaitFor([&] {
        const Rect r = Geometry(MainWindow());
        return r.width == minimum.first && r.height == minimum.second;
    })) << SaveScreenshot("small");
    ExpectPagesUsable("smallest");

    Resize(MainWindow(), 1200, 950);
    ASSERT_TRUE(WaitFor([&] { return Geometry(MainWindow()).width == 1200; }));
    ExpectPagesUsable("large");
}

}  // namespace
}  // namespace desktop
