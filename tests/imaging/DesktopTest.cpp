// The picture on the clipboard and as the desktop wallpaper.
#include "imaging/ImageBuffer.h"

#include "platform/system/FileSystem.h"
#include "platform/system/ProcessRun.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Testing.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A 3 x 2 picture whose pixels all differ, with one half-transparent pixel.
CImageBuffer Fixture() {
    CImageBuffer picture(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t alpha = (x == 1 && y == 1) ? 128 : 255;
            // Red counts x + y, green follows the row and blue the column, so a swapped channel,
            // row or column shows up. Pixel (1, 1) becomes 0x80166428: alpha 128, red 22, green
            // 100, blue 40.
            picture.GetRow(y)[x] = (alpha << 24) | (std::uint32_t(20 + x + y) << 16) | (std::uint32_t(100 * y) << 8) |
                                   std::uint32_t(40 * x);
        }
    }
    return picture;
}

bool SamePixels(const CImageBuffer& a, const CImageBuffer& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    // Rows are compared one at a time through GetRow, so nothing is assumed about how one row
    // follows another in memory. The sizes must match first, or the row reads could run past the
    // smaller picture.
    for (int y = 0; y < a.GetHeight(); ++y) {
        if (std::memcmp(a.GetRow(y), b.GetRow(y), std::size_t(a.GetWidth()) * 4) != 0)
            return false;
    }
    return true;
}

class DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // The runners set below capture locals of their test by reference, so an empty one replaces
    // them before the next test starts.
    void TearDown() override { platform::SetProcessRunner({}); }
    TempHome home;
};

TEST_F(DesktopTest, ClipboardRoundTripKeepsEveryPixel) {
    const CImageBuffer picture = Fixture();
    ASSERT_TRUE(picture.CopyToClipboard(nullptr));
    EXPECT_TRUE(CImageBuffer::CanPasteFromClipboard());
    CImageBuffer pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard(nullptr));
    EXPECT_TRUE(SamePixels(picture, pasted));
}

TEST_F(DesktopTest, PasteWithoutAPictureFailsAndKeepsTheBuffer) {
    // Putting text on the clipboard first also makes the result independent of a picture left
    // there by the test before.
    ASSERT_TRUE(SetClipboardText("no picture here"));
    EXPECT_FALSE(CImageBuffer::CanPasteFromClipboard());
    CImageBuffer buffer = Fixture();
    EXPECT_FALSE(buffer.PasteFromClipboard(nullptr));
    EXPECT_TRUE(SamePixels(buffer, Fixture()));
    EXPECT_FALSE(CImageBuffer().CopyToClipboard(nullptr));
}

TEST_F(DesktopTest, WallpaperIsWrittenAsABitmapAndHandedToTheDesktop) {
    home.Set("XDG_CURRENT_DESKTOP", "GNOME");
    std::vector<std::vector<std::string>> runs;
    // Records each command line instead of starting it, and reports a clean exit so that the call
    // can succeed.
    platform::SetProcessRunner([&](const std::vector<std::string>& argv, int) {
        runs.push_back(argv);
        platform::ProcessResult result;
        result.started = result.finished = true;
        result.exitCode = 0;
        return result;
    });
    ASSERT_TRUE(Fixture().SetAsWallpaper(1, true));
    const std::string path = CImageBuffer::GetWallpaperFilePath();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // path begins with the temporary home.
    EXPECT_EQ(path.rfind(home.root, 0), 0u) << path;
    CImageBuffer written;
    ASSERT_TRUE(written.LoadFromFile(path, nullptr, 1));
    EXPECT_EQ(written.GetWidth(), 3);
    ASSERT_FALSE(runs.empty());
    // One argument naming the file in one of the runs is enough; the number and order of the
    // commands stay open.
    bool named = false;
    for (const auto& argv : runs) {
        for (const auto& arg : argv)
            named = named || arg.find("Wallpaper.bmp") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

TEST_F(DesktopTest, WallpaperFailsWhereNoDesktopTakesIt) {
    // Both variables are emptied so that the session running the tests can't supply a desktop
    // name.
    home.Set("XDG_CURRENT_DESKTOP", "");
    home.Set("DESKTOP_SESSION", "");
    bool ran = false;
    platform::SetProcessRunner([&](const std::vector<std::string>&, int) {
        ran = true;
        return platform::ProcessResult{};
    });
    EXPECT_FALSE(Fixture().SetAsWallpaper(0, false));
    // The refusal has to come before a command is launched, not from a command that failed.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(CImageBuffer().SetAsWallpaper(0, false));
}

}  // namespace
