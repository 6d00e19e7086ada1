// Metadata and resolution: carried from a load to a save when the caller hands the load options, metadata or
// codec over, dropped when it does not; the orientation read, applied and reset. Files are checked with
// Exiv2.
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include "ImagingTestSupport.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"

using imaging_test::PositionPicture;
using imaging_test::TempFolder;

namespace {

// A JPEG with EXIF (camera model, orientation, a thumbnail), IPTC and XMP, written with Exiv2.
void WriteTaggedJpeg(const std::string& path, const CImageBuffer& stored, int orientation) {
    // The pixels are saved as given; the orientation is added as a tag and turns nothing. A
    // failing ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(stored.SaveToFile(path, 0, 90, nullptr));
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Model"] = "Test Camera";
    // The casts choose the EXIF type Exiv2 stores: 16 bits make a SHORT, 32 bits a LONG.
    exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
    exif["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
    // The stored size is recorded so that a later save of a resized picture can be seen to update
    // it.
    exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(stored.GetWidth());
    exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(stored.GetHeight());
    CImageBuffer small = stored;
    small.ResizeToFit(8, 8, 0, 2, 0);
    std::string thumb;
    EXPECT_GT(EstimateEncodedSize(small, "jpeg", 80, nullptr), 0);
    TempFolder folder;
    ASSERT_TRUE(small.SaveToFile(folder.File("t.jpg"), 0, 80, nullptr));
    thumb = imaging_test::ReadBytes(folder.File("t.jpg"));
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.data()),
                                            static_cast<long>(thumb.size()));
    image->iptcData()["Iptc.Application2.Caption"] = "A caption";
    image->xmpData()["Xmp.dc.creator"] = "Somebody";
    // The orientation now stands in EXIF and in XMP, and a save that turned the pixels has to
    // reset both.
    image->xmpData()["Xmp.tiff.Orientation"] = std::to_string(orientation);
    // Everything above changed the image object in memory; this call puts it into the file.
    image->writeMetadata();
}

// Empty strings and -1 stand for a missing tag; -1 cannot be mistaken for an orientation, which
// runs from 1 to 8.
struct Tags {
    std::string model, caption, creator;
    long orientation = -1, xmpOrientation = -1, pixelX = -1, pixelY = -1;
    bool thumbnail = false;
};

// Reads through Exiv2 and not through the imaging code, so an error shared by the imaging reader
// and writer cannot hide itself.
Tags ReadTags(const std::string& path) {
    Tags t;
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    // findKey gives end() for a missing key, which must not be dereferenced, so each lookup is
    // compared with end() first.
    auto find = [&](const char* key) { return exif.findKey(Exiv2::ExifKey(key)); };
    if (find("Exif.Image.Model") != exif.end())
        t.model = find("Exif.Image.Model")->toString();
    if (find("Exif.Image.Orientation") != exif.end())
        t.orientation = find("Exif.Image.Orientation")->toLong();
    if (find("Exif.Photo.PixelXDimension") != exif.end())
        t.pixelX = find("Exif.Photo.PixelXDimension")->toLong();
    if (find("Exif.Photo.PixelYDimension") != exif.end())
        t.pixelY = find("Exif.Photo.PixelYDimension")->toLong();
    t.thumbnail = Exiv2::ExifThumbC(exif).copy().size_ > 0;
    auto caption = image->iptcData().findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
    if (caption != image->iptcData().end())
        t.caption = caption->toString();
    auto creator = image->xmpData().findKey(Exiv2::XmpKey("Xmp.dc.creator"));
    if (creator != image->xmpData().end())
        t.creator = creator->toString();
    auto xo = image->xmpData().findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (xo != image->xmpData().end())
        t.xmpOrientation = xo->toLong();
    return t;
}

}  // namespace

TEST(Metadata, OrientationIsAppliedOnLoadAndReported) {
    TempFolder folder;
    // Stored sideways: orientation 6 means the camera was turned right, so showing it turns it clockwise.
    CImageBuffer stored = PositionPicture(6, 4);
    ASSERT_TRUE(stored.SaveToFile(folder.File("side.png")));
    // Stored 32 x 16 with orientation 6, a quarter turn, so the upright picture is 16 x 32.
    WriteTaggedJpeg(folder.File("side.jpg"), PositionPicture(32, 16), 6);

    CImageLoadOptions options;
    CImageBuffer upright;
    // The options work both ways: they carry the caller's wishes in and come back with what the
    // load found.
    ASSERT_TRUE(upright.LoadFromFile(folder.File("side.jpg"), &options, 1));
    EXPECT_EQ(options.orientation, 6);
    EXPECT_TRUE(options.orientationApplied);
    EXPECT_EQ(upright.GetWidth(), 16);
    EXPECT_EQ(upright.GetHeight(), 32);
    // The source width describes the file as stored, 32, and not the turned picture's 16.
    EXPECT_EQ(options.sourceWidth, 32);

    CImageLoadOptions raw;
    // With this set the pixels come back unturned, and the load must say so, or a caller would
    // take them for upright.
    raw.keepStoredOrientation = true;
    CImageBuffer asStored;
    ASSERT_TRUE(asStored.LoadFromFile(folder.File("side.jpg"), &raw, 1));
    EXPECT_EQ(asStored.GetWidth(), 32);
    EXPECT_FALSE(raw.orientationApplied);

    // A thumbnail load turns too, so thumbnails and the viewer agree.
    CImageBuffer plain;
    ASSERT_TRUE(plain.LoadFromFile(folder.File("side.jpg"), nullptr, 0));
    // The turn has to happen without any options object as well.
    EXPECT_EQ(plain.GetWidth(), 16);
}

TEST(Metadata, CarriedOverWhenAskedAndDroppedOtherwise) {
    TempFolder folder;
    const std::string source = folder.File("source.jpg");
    WriteTaggedJpeg(source, PositionPicture(40, 24), 6);

    for (const char* extension : {"jpg", "png", "tif"}) {
        // Fresh options for each format, so nothing from the previous round can reach this save.
        CImageLoadOptions options;
        CImageBuffer picture;
        ASSERT_TRUE(picture.LoadFromFile(source, &options, 1));
        ASSERT_NE(options.GetMetadataBlock(), nullptr);
        picture.ResizeToFit(12, 20, 0, 2, 0);  // upright 24 x 40 becomes 12 x 20

        const std::string kept = folder.File(std::string("kept.") + extension);
        // The resized buffer is saved with the options of the load it came from; they are what
        // brings the metadata along.
        ASSERT_TRUE(CImageBuffer::SaveBitmapToFile(picture, kept, 0, 90, &options, nullptr))
            << extension << ": " << LastImageError();
        const Tags t = ReadTags(kept);
        EXPECT_EQ(t.model, "Test Camera") << extension;
        EXPECT_EQ(t.creator, "Somebody") << extension;
        if (std::string(extension) != "png") {
            EXPECT_EQ(t.caption, "A caption") << extension;
        }
        EXPECT_EQ(t.orientation, 1) << extension;  // the pixels were turned upright
        EXPECT_EQ(t.xmpOrientation, 1) << extension;
        // The source's tags said 40 x 24. They must follow the saved pixels, which were first
        // turned to 24 x 40 and then halved.
        EXPECT_EQ(t.pixelX, 12) << extension;
        EXPECT_EQ(t.pixelY, 20) << extension;
        // The embedded thumbnail showed the sideways picture at its old size, so it must not
        // survive the save.
        EXPECT_FALSE(t.thumbnail) << extension;
        CImageBuffer reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(kept, nullptr, 1)) << extension;
        // Had orientation 6 stayed in the file, this load would turn 12 x 20 into 20 x 12.
        EXPECT_EQ(reloaded.GetWidth(), 12) << extension;  // not turned a second time

        const std::string dropped = folder.File(std::string("dropped.") + extension);
        // The same buffer saved without options: the pixels alone must not bring metadata with
        // them.
        ASSERT_TRUE(CImageBuffer::SaveBitmapToFile(picture, dropped, 0, 90, nullptr, nullptr));
        const Tags none = ReadTags(dropped);
        EXPECT_EQ(none.model, "") << extension;
        EXPECT_EQ(none.creator, "") << extension;
    }
}

TEST(Metadata, CodecAndMetadataObjectsCarryToo) {
    TempFolder folder;
    const std::string source = folder.File("source.jpg");
    // Orientation 1 means no turn, so this test is about the carrying alone.
    WriteTaggedJpeg(source, PositionPicture(20, 10), 1);
    CImageBuffer picture;
    ASSERT_TRUE(picture.LoadFromFile(source, nullptr, 1));

    std::unique_ptr<CImageCodec> codec = CreateImageCodec();
    // Opening the codec on the source is what gives the save its metadata, since the options
    // argument below is null.
    ASSERT_TRUE(codec->Open(source));
    ASSERT_TRUE(
        CImageBuffer::SaveBitmapToFile(picture, folder.File("by-codec.jpg"), 1, 90, nullptr, codec.get()));
    EXPECT_EQ(ReadTags(folder.File("by-codec.jpg")).model, "Test Camera");

    std::unique_ptr<CImageMetadataSource> from = CImageMetadata::LoadFromFile(source);
    ASSERT_NE(from, nullptr);
    // Two steps: the file gives a source object, and that one fills the pointer with the metadata
    // itself.
    std::unique_ptr<CImageMetadata> metadata;
    ASSERT_TRUE(from->GetMetadata(metadata));
    EXPECT_EQ(metadata->GetValue("Exif.Image.Model"), "Test Camera");
    std::vector<std::string> names, values;
    ASSERT_TRUE(CImageMetadata::GetPairs(*metadata, names, values));
    // The two lists run in parallel, a name and its value sharing one index.
    ASSERT_EQ(names.size(), values.size());
    EXPECT_NE(std::find(names.begin(), names.end(), "Iptc.Application2.Caption"), names.end());
    // The metadata object takes the argument place the load options had in the previous test.
    ASSERT_TRUE(CImageBuffer::SaveBitmapToFile(picture, folder.File("by-metadata.png"), 1, 90, metadata.get(),
                                               nullptr));
    EXPECT_EQ(ReadTags(folder.File("by-metadata.png")).model, "Test Camera");

    // The batch conversion's route: save plainly, then copy the source's metadata into the new file.
    ASSERT_TRUE(picture.SaveToFile(folder.File("converted.tif")));
    // The destination comes first and the source second; the destination must already exist.
    ASSERT_TRUE(CImageMetadata::CopyMetadata(folder.File("converted.tif"), source, 124)) << LastImageError();
    EXPECT_EQ(ReadTags(folder.File("converted.tif")).model, "Test Camera");
    CImageBuffer converted;
    // Rewriting the metadata must leave the picture readable.
    EXPECT_TRUE(converted.LoadFromFile(folder.File("converted.tif")));

    // A missing file gives a null pointer and no exception.
    EXPECT_EQ(CImageMetadata::LoadFromFile(folder.File("missing.jpg")), nullptr);
    // No converted.bmp was written to this folder, so the copy has no target and must report
    // failure.
    EXPECT_FALSE(CImageMetadata::CopyMetadata(folder.File("converted.bmp"), source, 124));
}

TEST(Metadata, ResolutionTravelsWithTheSave) {
    TempFolder folder;
    const CImageBuffer picture = PositionPicture(10, 8);
    for (const char* extension : {"jpg", "png", "tif", "bmp"}) {
        const std::string first = folder.File(std::string("a.") + extension);
        std::unique_ptr<CImageCodec> codec = CreateImageCodec();
        // This codec has no file open; it serves just to hand a resolution to the save.
        codec->SetResolution(300);
        ASSERT_TRUE(CImageBuffer::SaveBitmapToFile(picture, first, 0, 90, nullptr, codec.get())) << extension;

        // Read back, then carried by the load options and by a codec opened on the file.
        CImageLoadOptions options;
        CImageBuffer loaded;
        ASSERT_TRUE(loaded.LoadFromFile(first, &options, 1));
        // The tolerance allows for formats that store whole pixels per metre: 300 dpi is 11811.02,
        // kept as 11811 and read back as 299.9994.
        EXPECT_NEAR(options.dpiX, 300, 0.5) << extension;
        EXPECT_NEAR(options.dpiY, 300, 0.5) << extension;
        const std::string second = folder.File(std::string("b.") + extension);
        ASSERT_TRUE(CImageBuffer::SaveBitmapToFile(loaded, second, 0, 90, &options, nullptr));
        std::unique_ptr<CImageCodec> reopened = CreateImageCodec();
        ASSERT_TRUE(reopened->Open(second));
        // The second file is checked through a codec, so both ways of reading a resolution are
        // covered.
        EXPECT_NEAR(reopened->GetDpiX(), 300, 0.5) << extension;
        // No extras, no codec: no resolution.
        const std::string third = folder.File(std::string("c.") + extension);
        // The buffer was loaded from a file with 300 dpi, so this also shows that the resolution
        // does not travel inside the pixels.
        ASSERT_TRUE(loaded.SaveToFile(third));
        // A new object is needed, as the earlier options still hold 300. Zero stands for no
        // resolution in the file.
        CImageLoadOptions plain;
        ASSERT_TRUE(loaded.LoadFromFile(third, &plain, 1));
        EXPECT_EQ(plain.dpiX, 0) << extension;
    }
}
