// The view's saves over a temporary folder: what the file holds (pixels, the grown canvas, metadata read back
// with Exiv2, the resolution), the document state after a save and after a copy, and failures that leave the
// old file byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <exiv2/exiv2.hpp>

#include "imageview/ImageView.h"
#include "imaging/ImageError.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"

namespace {

// Saves documents to real files and reads them back as pixels, Exiv2 metadata or raw bytes. Each
// test gets its own temporary folder and view; documents come either from a JPEG written there
// with known tags or from memory, with a picture object that may hang over the edge. After each
// save the tests compare the file with what the view renders and check the path, the modified flag
// and the save counter. Write failures are switched on outside the view, so they have to be
// switched off again before the next save and at teardown.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ViewSaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the name of the new folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-viewsave-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // TearDown also runs after a fatal assertion, so a test that stops early cannot pass its
        // write failure on to the next one.
        platform::testing::FailAtomicWritesAfter(-1);
        // Removing entries needs write permission on the folder, so that is restored before the
        // delete.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    // A left-red, right-blue picture, saved with a camera model and an orientation tag.
    std::string WritePhoto(const std::string& name, int width, int height, int orientation) {
        CImageBuffer picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, x < width / 2 ? 0xFFE02020 : 0xFF2020E0);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(picture.SaveToFile(path, 0, 95));
        auto image = Exiv2::ImageFactory::open(path);
        // Reads what the file already holds first, so that writeMetadata puts it back together
        // with the two tags set here.
        image->readMetadata();
        image->exifData()["Exif.Image.Model"] = "Test Camera";
        // The cast picks the 16-bit Exif type, which is the type of the orientation tag.
        image->exifData()["Exif.Image.Orientation"] = std::uint16_t(orientation);
        image->writeMetadata();
        return path;
    }
    static Exiv2::ExifData ReadExif(const std::string& path) {
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        // Returned by value, because the image that owns the data ends with this function.
        return image->exifData();
    }
    // A 4 x 4 green picture object moved by (dx, dy) from the centre of a 10 x 10 picture.
    void OpenWithObject(int dx, int dy) {
        CImageBuffer base(10, 10);
        base.Fill(0xFF000000);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &base, 0, 0, 0));
        CImageBuffer object(4, 4);
        object.Fill(0xFF00FF00);
        ASSERT_TRUE(view.AddPictureObject(object, 0));
        // Centred, the object covers 3 to 6 on both axes. An offset of (6, 5) moves it to 9 to 12
        // across and 8 to 11 down, over the right and lower edges.
        view.Objects().Offset(dx, dy);
    }

    std::string folder;
    CImageView view;
};

TEST_F(ViewSaveTest, RenderingGrowsTheCanvasByTheOverhangOnlyWhenAsked) {
    // Growth follows the overhang on each side. With (6, 5) the object ends at column 12 and row
    // 11, so the canvas is 13 x 12. With (-6, -5) it starts at (-3, -2), so 3 columns and 2 rows
    // are added in front and the object lands at (0, 0).
    const struct {
        const char* name;
        int dx, dy;
        int extend;
        int width, height;
        int objectX, objectY;  // a pixel of the object in the rendered picture
    } cases[] = {
        {"inside", 0, 0, 1, 10, 10, 4, 4},
        {"right and below, kept", 6, 5, 0, 10, 10, 9, 9},
        {"right and below, grown", 6, 5, 1, 13, 12, 12, 11},
        {"left and above, grown", -6, -5, 1, 13, 12, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithObject(c.dx, c.dy);
        CImageBuffer out;
        // RGB keeps red in its lowest byte, while GetPixel has red above green and blue, so the
        // fill RGB(255, 0, 0) must read back as 0xFFFF0000.
        ASSERT_TRUE(view.RenderToImage(out, c.extend, RGB(255, 0, 0)));
        EXPECT_EQ(out.GetWidth(), c.width);
        EXPECT_EQ(out.GetHeight(), c.height);
        EXPECT_EQ(out.GetPixel(c.objectX, c.objectY), 0xFF00FF00u);
        if (c.width > 10) {
            // The added area has the fill colour; the picture keeps its own pixels.
            const bool right = c.dx > 0;
            // Both points lie in added columns but outside the object's rows: (12, 0) is above
            // rows 8 to 11, and (0, 11) is below rows 0 to 3.
            EXPECT_EQ(out.GetPixel(right ? 12 : 0, right ? 0 : 11), 0xFFFF0000u);
            EXPECT_EQ(out.GetPixel(right ? 1 : 12, right ? 1 : 11), 0xFF000000u);
        }
    }
}

TEST_F(ViewSaveTest, SavingAsTakesTheFileAndCopiesLeaveTheDocumentAlone) {
    OpenWithObject(6, 0);
    view.TurnA();
    ASSERT_TRUE(view.IsModified());
    const std::string copy = folder + "/copy.png";
    const std::string taken = folder + "/taken.png";
    const int stamp = view.savedStamp;

    // The fourth argument decides whether the target becomes the document's file. With false, the
    // path and the modified flag stay as they were, but savedStamp still goes up.
    ASSERT_TRUE(view.SaveAs(copy, true, 0xFF0000FF, false, true, -1)) << LastImageError();
    EXPECT_TRUE(view.IsModified()) << "a copy is not the document's file";
    EXPECT_TRUE(view.documentPath.empty());
    EXPECT_FALSE(view.canSaveInPlace);
    EXPECT_EQ(view.savedStamp, stamp + 1);

    ASSERT_TRUE(view.SaveAs(taken, true, 0xFF0000FF, true, true, -1)) << LastImageError();
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.documentPath, taken);
    EXPECT_TRUE(view.canSaveInPlace);
    EXPECT_FALSE(view.IsJpegDocument());
    EXPECT_EQ(view.savedStamp, stamp + 2);

    CImageBuffer written;
    // PNG is lossless, so the file can be compared with the rendering pixel by pixel.
    ASSERT_TRUE(written.LoadFromFile(taken));
    CImageBuffer rendered;
    // Has to ask for the same growth and fill as the save did: 1 for true, and RGB(0, 0, 255) for
    // 0xFF0000FF.
    ASSERT_TRUE(view.RenderToImage(rendered, 1, RGB(0, 0, 255)));
    ASSERT_EQ(written.GetWidth(), rendered.GetWidth());
    ASSERT_EQ(written.GetHeight(), rendered.GetHeight());
    // The object hung 3 columns over the right edge, and the turn puts that overhang below.
    // Without this check the comparison would also pass if neither picture had grown.
    EXPECT_GT(written.GetHeight(), 10) << "the turned picture grew below for the object";
    for (int y = 0; y < written.GetHeight(); ++y)
        for (int x = 0; x < written.GetWidth(); ++x)
            ASSERT_EQ(written.GetPixel(x, y), rendered.GetPixel(x, y)) << x << "," << y;

    // Undoing back past the saved state is a change again.
    view.Undo(0);
    EXPECT_TRUE(view.IsModified());
    // Redo returns to the state that was written, so the modified flag clears without another
    // save.
    view.Redo();
    EXPECT_FALSE(view.IsModified());
}

TEST_F(ViewSaveTest, MetadataIsCarriedUprightOrDroppedAndTheResolutionWritten) {
    const struct {
        const char* name;
        bool keep;
        int resolution;
        bool hasModel;
        double dpi;  // 0: not checked
    } cases[] = {
        {"kept", true, -1, true, 0},
        {"dropped", false, -1, false, 0},
        {"kept with a resolution", true, 300, true, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Orientation 6 means the stored 40 x 20 pixels are shown after a quarter turn clockwise,
        // as 20 x 40.
        const std::string source = WritePhoto("source.jpg", 40, 20, 6);
        ASSERT_TRUE(view.OpenDocument(source, 0, 0, nullptr, 0, 0, 0));
        ASSERT_TRUE(view.IsJpegDocument());
        const std::string target = folder + "/saved.jpg";
        ASSERT_TRUE(view.SaveAs(target, false, 0xFFFFFFFF, true, c.keep, c.resolution)) << LastImageError();

        const Exiv2::ExifData exif = ReadExif(target);
        const auto model = exif.findKey(Exiv2::ExifKey("Exif.Image.Model"));
        EXPECT_EQ(model != exif.end(), c.hasModel);
        const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (c.hasModel) {
            ASSERT_NE(orientation, exif.end());
            // The saved pixels are already turned; if the old 6 were carried over, viewers would
            // turn them a second time.
            EXPECT_EQ(orientation->toLong(), 1) << "the pixels stand upright";
        }
        CImageLoadOptions options;
        CImageBuffer written;
        ASSERT_TRUE(written.LoadFromFile(target, &options, 1));
        EXPECT_EQ(written.GetWidth(), 20) << "stored as it stands";
        EXPECT_EQ(written.GetHeight(), 40);
        if (c.dpi > 0) {
            EXPECT_NEAR(options.dpiX, c.dpi, 0.5);
        }
        // Removed so that the next row cannot pass by reading this row's file.
        std::filesystem::remove(target);
    }
}

TEST_F(ViewSaveTest, AFailedSaveLeavesTheOldFileByteForByteAndSaysWhy) {
    const std::string path = WritePhoto("photo.jpg", 16, 16, 1);
    ASSERT_TRUE(view.OpenDocument(path, 0, 0, nullptr, 0, 0, 0));
    // Gives the save something to write and sets the modified flag that the failed saves must
    // leave set.
    view.TurnA();
    const std::string before = ReadBytes(path);
    const struct {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*breakDisk)(const std::string& folder, const std::string& path);
    } cases[] = {
        {"a disk that fails mid-write",
         [](const std::string&, const std::string&) { platform::testing::FailAtomicWritesAfter(10); }},
        {"a read-only file",
         [](const std::string&, const std::string& file) { platform::SetPathWritable(file, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakDisk(folder, path);
        // Clears older messages, so the text found after the save comes from this attempt.
        ClearImageError();
        EXPECT_FALSE(view.Save(false, 0xFFFFFFFF, true, true, -1));
        EXPECT_FALSE(LastImageError().empty());
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(view.IsModified());
        // Both faults are lifted after every row, whichever was in force, so each row meets only
        // its own.
        platform::testing::FailAtomicWritesAfter(-1);
        platform::SetPathWritable(path, true);
        std::vector<std::string> names;
        platform::ListFolder(folder, &names);
        // photo.jpg is the one file expected in the folder; a leftover from the failed write would
        // raise the count.
        EXPECT_EQ(names.size(), 1u) << "no temporary file is left";
    }
    // The same call now succeeds, which shows that the faults caused the refusals and that the
    // view can still save after them.
    EXPECT_TRUE(view.Save(false, 0xFFFFFFFF, true, true, -1)) << LastImageError();
    EXPECT_NE(ReadBytes(path), before);
    EXPECT_FALSE(view.IsModified());

    // An empty path with no picture leaves the view without a document: SaveAs then has a target
    // but nothing to write, and Save has neither.
    view.OpenDocument("", 0, 0, nullptr, 0, 0, 0);
    EXPECT_FALSE(view.SaveAs(folder + "/empty.png", false, 0, true, true, -1)) << "no picture";
    EXPECT_FALSE(view.Save(false, 0, true, true, -1)) << "no file";
}

}  // namespace
