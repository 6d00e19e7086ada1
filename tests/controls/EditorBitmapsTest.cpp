// The editor's button pictures: each id loads from the program folder as a 16 x 16 picture on the magenta key
// colour, and the script's outputs are exactly the ids the registration knows.
#include "ControlsTestSupport.h"

#include "controls/EditorBitmaps.h"
#include "platform/draw/Gdi.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace {

const std::string kBitmaps = std::string(ORVENLY_BIN_DIR) + "/bitmaps";

TEST(EditorBitmapsTest, EveryIdLoadsAsASixteenPixelPictureOnTheKeyColour) {
    wintest::EnsureApplication();
    platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    const auto& editor = EditorBitmaps::EditorIds();
    const auto& viewer = EditorBitmaps::SharedViewerIds();
    EXPECT_EQ(RegisterEditorBitmaps(), static_cast<int>(editor.size() + viewer.size()));
    platform::testing::SetExecutablePath("");

    for (const auto* ids : {&editor, &viewer}) {
        for (unsigned id : *ids) {
            SCOPED_TRACE(id);
            CBitmap bitmap;
            ASSERT_TRUE(bitmap.LoadBitmap(id));
            BITMAP info{};
            bitmap.GetBitmap(&info);
            EXPECT_EQ(info.bmWidth, 16);
            EXPECT_EQ(info.bmHeight, 16);

            const QImage picture(QString::fromStdString(kBitmaps + "/" + EditorBitmaps::FileOf(id)));
            ASSERT_FALSE(picture.isNull());
            int key = 0;
            int fringe = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    if (c == QColor(255, 0, 255))
                        ++key;
                    else if (c.red() > 180 && c.blue() > 180 && c.green() < 90)
                        ++fringe;
                }
            // Some background to see through, a picture to see, and no pink edge on a grey button.
            EXPECT_GT(key, 0);
            EXPECT_GT(256 - key, 30);
            EXPECT_EQ(fringe, 0);
        }
    }
}

TEST(EditorBitmapsTest, TheEditorFolderHoldsTheEditorIdsAndNoneOfTheViewers) {
    std::set<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(ORVENLY_SOURCE_DIR "/resources/bitmaps/editor"))
        files.insert("editor/" + entry.path().filename().string());
    std::set<std::string> expected;
    for (unsigned id : EditorBitmaps::EditorIds())
        expected.insert(EditorBitmaps::FileOf(id));
    EXPECT_EQ(files, expected);
    for (unsigned id : EditorBitmaps::SharedViewerIds())
        EXPECT_TRUE(std::filesystem::exists(kBitmaps + "/" + EditorBitmaps::FileOf(id))) << id;
}

}  // namespace
