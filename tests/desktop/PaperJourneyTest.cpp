// The printable-paper window from the home page: grid paper chosen in the kind list and printed, with no
// printer on the machine, into a PDF file named in the file dialog.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class PaperJourney : public JourneyTest {
protected:
    // A point of the paper window given in its template's dialog units (524 x 300).
    void ClickAt(WindowId window, int x, int y) {
        const Rect r = Geometry(window);
        Click(window, x * r.width / 524, y * r.height / 300);
    }
    static int PdfPages(const std::string& path) {
        std::string out;
        if (FILE* pipe = popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        const auto at = out.find("Pages:");
        return at == std::string::npos ? 0 : std::stoi(out.substr(at + 6));
    }
};

TEST_F(PaperJourney, GridPaperFromTheHomePageIsPrintedIntoAPdfFile) {
    ASSERT_TRUE(StartAndPaint());
    ClickBitmap(MainWindow(), "home/launch-paper.png");
    const WindowId paper = WaitForWindow("Printable Paper");
    ASSERT_NE(paper, 0u) << SaveScreenshot("paper-no-window");

    // The kind list's second picture (grid paper), then Print: grid paper hides
    // the year and month rows, so the button sits two rows (2 x 17) higher.
    Click(paper, 84, 37);
    ClickAt(paper, 387 + 65, 245 - 2 * 17 + 9);
    const WindowId range = WaitForNewWindow({MainWindow(), paper});
    ASSERT_NE(range, 0u) << SaveScreenshot("paper-no-copies-dialog");
    Key("Return");
    const WindowId save = WaitForNewWindow({MainWindow(), paper, range});
    if (save == 0)
        GTEST_SKIP() << "a printer is installed: the paper went to it";
    const std::string pdf = Home() + "/grid-paper.pdf";
    Key("ctrl+a");
    Type(pdf);
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(pdf) && PdfPages(pdf) == 1; }))
        << SaveScreenshot("paper-no-pdf");
    Close(MainWindow());
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
}  // namespace desktop
