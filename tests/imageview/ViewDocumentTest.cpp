// Opening the view's document: real small files made here (JPEG, PNG, an upright-turned JPEG, a corrupt and a
// missing file), a taken picture (the caller's buffer left empty), a blank picture and the clearing call,
// with what each leaves in the document's state.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <exiv2/exiv2.hpp>

#include "imageview/ImageView.h"
#include "imaging/ImageError.h"
#include "platform/window/Testing.h"

namespace {

// Each test works in its own temporary folder with a new view, and the files are encoded on the
// spot by the same image buffer class the view works with.
class ViewDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string. The result
        // goes to folder after the call has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-viewdoc-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The left half is red and the right half blue, which shows a turn or mirroring and survives
    // JPEG loss. The calls differ in the file name and size alone, so the extension decides the
    // format written.
    std::string Write(const std::string& name, int width, int height) {
        CImageBuffer picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, x < width / 2 ? 0xFFE02020 : 0xFF2020E0);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(picture.SaveToFile(path, 0, 95));
        return path;
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the path is handed to a reader.
    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string folder;
    CImageView view;
};

TEST_F(ViewDocumentTest, FilesOpenWithTheirStateAndBadFilesLeaveTheViewEmpty) {
    const std::string jpeg = Write("photo.jpg", 64, 48);
    const std::string png = Write("drawing.png", 30, 20);
    // The bytes begin like a JPEG and go on as plain text, so neither the name nor the start of
    // the file gives it away. The length 26 counts the literal's 25 characters and its closing
    // null.
    const std::string corrupt =
        WriteBytes("broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture at all", 26));
    const std::string missing = folder + "/missing.png";
    const struct {
        std::string path;
        bool opens;
        bool isJpeg;
        int width, height;
    } cases[] = {
        {jpeg, true, true, 64, 48},
        {png, true, false, 30, 20},
        {corrupt, false, false, 0, 0},
        {missing, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A good picture first, so a bad file must clear it.
        CImageBuffer before(10, 10);
        before.Fill(0xFF00FF00);
        view.OpenDocument("", 0, 0, &before, 0, 0, 0);
        // Clears any earlier error, so a reason found after a failed open must come from that
        // open.
        ClearImageError();

        EXPECT_EQ(view.OpenDocument(c.path, 0, 0, nullptr, 0, 0, 0), c.opens);
        EXPECT_EQ(view.HasImage(), c.opens);
        EXPECT_EQ(view.IsJpegDocument(), c.isJpeg);
        EXPECT_EQ(view.canSaveInPlace, c.opens);
        // A failed open leaves the path empty instead of keeping the one that was tried, and the
        // earlier green picture is gone as well.
        EXPECT_EQ(view.documentPath, c.opens ? c.path : std::string());
        EXPECT_FALSE(view.IsModified());
        EXPECT_FALSE(view.CanSave()) << "an unchanged file needs no save; an empty view has nothing to save";
        EXPECT_FALSE(view.CanUndo());
        CSize size{0, 0}, source{0, 0};
        EXPECT_EQ(view.GetImageSize(size), c.opens);
        EXPECT_EQ(view.GetSourceSize(source), c.opens);
        if (c.opens) {
            EXPECT_EQ(size.cx, c.width);
            EXPECT_EQ(size.cy, c.height);
            EXPECT_EQ(source.cx, c.width);
            EXPECT_EQ(source.cy, c.height);
            EXPECT_EQ(view.GetFileSize(), static_cast<std::int64_t>(std::filesystem::file_size(c.path)));
            COLORREF left = 0, right = 0;
            // The probes sit near the outer edges, far from the colour border in the middle. The
            // limit of 180 stays well below the written 0xE0 (224) to allow for JPEG loss.
            ASSERT_TRUE(view.GetColorAt(1, 1, left));
            ASSERT_TRUE(view.GetColorAt(c.width - 2, 1, right));
            EXPECT_GT(GetRValue(left), 180);
            EXPECT_GT(GetBValue(right), 180);
            // Valid columns run from 0 to width - 1, so x equal to the width must be refused.
            EXPECT_FALSE(view.GetColorAt(c.width, 0, left));
        } else {
            EXPECT_FALSE(LastImageError().empty()) << "the imaging layer gives the reason";
            EXPECT_EQ(view.GetFileSize(), 0);
        }
    }
}

TEST_F(ViewDocumentTest, AnExifTurnedJpegOpensUpright) {
    // The file stores 40 x 20 pixels, and the tag asks for a quarter turn. The stored left half
    // becomes the upper half of a 20 x 40 picture, so (10, 2) must be red.
    const std::string path = Write("turned.jpg", 40, 20);
    {
        // The inner block destroys the Exiv2 image before the view opens the same file.
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        image->exifData()["Exif.Image.Orientation"] = std::uint16_t(6);  // shown after a clockwise turn
        image->writeMetadata();
    }
    ASSERT_TRUE(view.OpenDocument(path, 0, 0, nullptr, 0, 0, 0));
    CSize size, source;
    ASSERT_TRUE(view.GetImageSize(size));
    ASSERT_TRUE(view.GetSourceSize(source));
    EXPECT_EQ(size.cx, 20);
    EXPECT_EQ(size.cy, 40);
    EXPECT_EQ(source.cx, 20) << "the source size as the picture stands";
    EXPECT_EQ(source.cy, 40);
    COLORREF top = 0;
    ASSERT_TRUE(view.GetColorAt(10, 2, top));
    EXPECT_GT(GetRValue(top), 180) << "the red left half is on top after the turn";
}

TEST_F(ViewDocumentTest, TakenAndBlankPicturesAreUntitledDocuments) {
    // A leftover path is set by hand to show that opening a buffer resets it.
    view.documentPath = "/somewhere/old.jpg";
    CImageBuffer taken(12, 8);
    taken.Fill(0xFF336699);
    ASSERT_TRUE(view.OpenDocument("", 0, 0, &taken, 0, 0, 0));
    EXPECT_FALSE(taken.IsValid()) << "the caller's buffer is left empty";
    EXPECT_TRUE(view.HasImage());
    EXPECT_TRUE(view.documentPath.empty());
    EXPECT_FALSE(view.canSaveInPlace);
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(view.CanSave()) << "an untitled picture can be saved at once";
    // An exact comparison is possible because the buffer is taken over without any encoding.
    EXPECT_EQ(view.GetImage().GetPixel(3, 3), 0xFF336699u);

    // With neither path nor buffer, the last three arguments are the width, height and colour of a
    // blank picture. The same form with a size of 0 x 0 empties the view further down.
    ASSERT_TRUE(view.OpenDocument("", 0, 0, nullptr, 30, 20, RGB(10, 200, 30)));
    CSize size;
    ASSERT_TRUE(view.GetImageSize(size));
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(size.cy, 20);
    COLORREF colour = 0;
    ASSERT_TRUE(view.GetColorAt(29, 19, colour));
    EXPECT_EQ(colour, RGB(10, 200, 30));
    // A COLORREF carries no alpha, so the view has to add full opacity itself.
    EXPECT_EQ(view.GetImage().GetPixel(0, 0) >> 24, 0xFFu) << "opaque";

    CImageBuffer rendered;
    ASSERT_TRUE(view.RenderToImage(rendered, 0, -1));
    EXPECT_EQ(rendered.GetWidth(), 30);
    EXPECT_EQ(rendered.GetPixel(5, 5), view.GetImage().GetPixel(5, 5));

    view.OpenDocument("", 0, 0, nullptr, 0, 0, RGB(255, 255, 255));
    EXPECT_FALSE(view.HasImage()) << "the clearing call";
    EXPECT_FALSE(view.CanSave());
    EXPECT_FALSE(view.RenderToImage(rendered, 0, -1));
    EXPECT_FALSE(view.GetImageSize(size));
    // The request is for 2^40 pixels, a product that does not fit in 32 bits. It must fail and
    // leave the view empty.
    EXPECT_FALSE(view.OpenDocument("", 0, 0, nullptr, 1 << 20, 1 << 20, 0)) << "above the size limit";
    EXPECT_FALSE(view.HasImage());
}

TEST_F(ViewDocumentTest, ResolutionComesFromTheFileOrTheDefault) {
    // A blank picture has no file to supply a resolution, so the default of 96 applies until one
    // is set.
    ASSERT_TRUE(view.OpenDocument("", 0, 0, nullptr, 4, 4, 0));
    EXPECT_EQ(view.GetResolution(), 96);
    view.SetResolution(300);
    EXPECT_EQ(view.GetResolution(), 300);
    view.SetResolution(0);
    EXPECT_EQ(view.GetResolution(), 300) << "no resolution is no change";
}

}  // namespace
