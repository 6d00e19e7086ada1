// Files turned in place: JPEGs on their DCT blocks (turned back, the file decodes exactly as before), with
// every marker kept, the orientation reset and the EXIF thumbnail turned; the edge trim
// only when asked; other formats written back in their own format.
#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <filesystem>

#include <turbojpeg.h>

#include "ImagingTestSupport.h"
#include "imaging/ImageFileTurn.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ops/Operations.h"

using imaging::FileTurn;
using imaging::FileTurnResult;
using imaging::TurnImageFile;
using imaging::ops::Turn;
using imaging_test::ImagesNear;
using imaging_test::ReadBytes;
using imaging_test::TempFolder;
using imaging_test::WriteBytes;

namespace {

// Texture everywhere, so that a block out of place shows.
CImageBuffer Texture(int width, int height) {
    CImageBuffer image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red climbs steeply along x and gently along y, green is quadratic in x, and blue
            // comes from the exclusive or of the coordinates, so the channels do not repeat one
            // another. At x = 3, y = 2 the pixel is red 133, green 19 and blue 9. The alpha is
            // full, since JPEG would drop it anyway.
            const std::uint32_t r = (x * 37 + y * 11) & 0xFF, g = (x * x + y * 5) & 0xFF,
                                b = (x ^ y) * 9 & 0xFF;
            image.SetPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
    return image;
}

// Compresses a picture to JPEG bytes in memory with the given TurboJPEG subsampling, so that a
// test can choose the block size. A failed compression gives an empty string.
std::string Encode(const CImageBuffer& image, int subsampling, int quality = 85) {
    tjhandle h = tjInitCompress();
    // A null pointer with a zero size makes tjCompress2 allocate the output itself. The buffer
    // then belongs to this function and is released with tjFree, after its bytes have been copied
    // into the string.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The stride is passed separately from the width, so padded rows are read correctly. BGRA is
    // how a 0xAARRGGBB pixel lies in memory on a little-endian machine.
    const int result = tjCompress2(h, image.GetBits(), image.GetWidth(), image.GetStride(), image.GetHeight(),
                                   TJPF_BGRA, &jpeg, &size, subsampling, quality, 0);
    std::string bytes;
    if (result == 0)
        bytes.assign(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(h);
    return bytes;
}

// The stored pixels (TurboJPEG reads no orientation tag). Chroma is upsampled by plain replication, which
// treats every direction alike; the smoothing upsampler rounds towards one side.
CImageBuffer Decode(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    tjhandle h = tjInitDecompress();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    CImageBuffer image;
    // The header gives the size the buffer must have before anything is decompressed. When the
    // header cannot be read, or the buffer cannot be created, the picture is returned as it was
    // constructed.
    if (tjDecompressHeader3(h, data, bytes.size(), &width, &height, &subsampling, &colourspace) == 0 &&
        image.Create(width, height)) {
        // A failed decompression is reported as a test failure with TurboJPEG's own message, but
        // does not stop the function: the handle is still destroyed and the picture returned.
        EXPECT_EQ(tjDecompress2(h, data, bytes.size(), image.GetBits(), width, image.GetStride(), height,
                                TJPF_BGRA, TJFLAG_FASTUPSAMPLE),
                  0)
            << tjGetErrorStr2(h);
    }
    tjDestroy(h);
    return image;
}

// A turned block decodes within this of the turned decode: the inverse DCT rounds between its row and column
// passes, so a mirrored or transposed block comes out a few levels apart. Turned back, a file decodes exactly
// as before.
constexpr int kTurnTolerance = 3;

// The JPEG segments before the scan, as (marker, payload).
std::vector<std::pair<int, std::string>> Segments(const std::string& bytes) {
    std::vector<std::pair<int, std::string>> segments;
    // Skips the two bytes of the start-of-image marker, which has no length field.
    std::size_t pos = 2;
    while (pos + 4 <= bytes.size() && std::uint8_t(bytes[pos]) == 0xFF) {
        const int marker = std::uint8_t(bytes[pos + 1]);
        // The length is big-endian and counts its own two bytes but not the marker. A comment of
        // 17 characters therefore has length 19: the payload is 19 - 2 bytes, and the next segment
        // starts 2 + 19 bytes further on.
        const std::size_t length = (std::uint8_t(bytes[pos + 2]) << 8) | std::uint8_t(bytes[pos + 3]);
        // Start of scan. Compressed data without length fields follows its header, so walking on
        // by lengths would no longer work.
        if (marker == 0xDA)
            break;
        segments.emplace_back(marker, bytes.substr(pos + 4, length - 2));
        pos += 2 + length;
    }
    return segments;
}

// Builds one segment in the layout that Segments() takes apart. The length has two bytes and
// includes itself, so a payload may hold at most 65533 bytes. The 270 bytes of kIcc give length
// 272, stored as 0x01 0x10.
std::string Segment(int marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload;
}

// A display profile for a colour space ("RGB " or "GRAY"): a header that names its size and the D50 white of
// the connection space, no tags, padding (libpng takes a profile of the header alone for a cut one).
std::string IccProfile(const char* space = "RGB ") {
    std::string profile(256, '\0');
    // The size field is the first four bytes, big-endian. A 1 in the third byte reads as
    // 0x00000100, which is the 256 bytes of the string; change one and the other must follow.
    profile[2] = 1;
    profile.replace(12, 4, "mntr");
    // These fields sit at fixed offsets of the ICC header, so each replacement must be as long as
    // what it replaces. The colour space passed in needs exactly four characters, hence the
    // trailing blank in "RGB ".
    profile.replace(16, 4, space);
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    // The explicit length of 12 is needed because the text begins with a zero byte, where a plain
    // C string would end.
    profile.replace(68, 12, std::string("\0\0\xF6\xD6\0\x01\0\0\0\0\xD3\x2D", 12));  // D50 white
    return profile;
}
// The payload of an ICC marker: the identifier with its closing zero takes 12 bytes, then come the
// chunk number and the chunk count, here 1 of 1. Passing the length 14 keeps the zero inside the
// string.
const std::string kIcc = std::string("ICC_PROFILE\0\x01\x01", 14) + IccProfile();
const std::string kComment = "taken on the hill";

// A photo with every kind of metadata: JFIF density, ICC and a comment as markers, EXIF (orientation, sizes,
// resolution and a thumbnail of the picture), IPTC and XMP through Exiv2.
std::string WriteTaggedPhoto(const std::string& path, const CImageBuffer& picture, int orientation) {
    // Returns the bytes of the finished file, so a test can compare the turned file with what was
    // really on disk after Exiv2 rewrote it.
    std::string bytes = Encode(picture, TJSAMP_420);
    // The JFIF density: 300 x 150 dots per inch.
    bytes.replace(13, 5, std::string{1, char(300 >> 8), char(300 & 0xFF), 0, char(150)});
    // Position 2 is directly behind the start-of-image marker, so both segments land ahead of the
    // JFIF one.
    bytes.insert(2, Segment(0xE2, kIcc) + Segment(0xFE, kComment));
    WriteBytes(path, bytes);
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    // A fresh set rather than the one just read, so the EXIF data holds the tags set here and
    // nothing else. The casts matter, because Exiv2 derives the stored tag type from the C++ type
    // assigned.
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
    exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(150, 1);
    exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(picture.GetWidth());
    exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(picture.GetHeight());
    CImageBuffer small = picture;
    // A 64 x 32 picture comes down to 32 x 16. Encoded as 4:4:4, with blocks of 8 x 8, the
    // thumbnail has no partial blocks and can be turned without a trim.
    small.ResizeToFit(32, 16, 1);
    const std::string thumbnail = Encode(small, TJSAMP_444);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.data()),
                                            static_cast<long>(thumbnail.size()));
    // The image takes a copy of the EXIF data, so the thumbnail has to be in the set by now.
    image->setExifData(exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = "Harbour";
    image->setIptcData(iptc);
    Exiv2::XmpData xmp;
    xmp["Xmp.photoshop.Headline"] = "Harbour at dawn";
    // The orientation is stored a second time here. A turn that reset only the EXIF tag would
    // leave the two contradicting each other.
    xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
    image->setXmpData(xmp);
    image->writeMetadata();
    return ReadBytes(path);
}

// A tag's value as text; "(none)" when absent.
template <class Data, class Key>
std::string Value(const Data& data, const char* key) {
    // The key type must be the one that belongs to the container, ExifKey for ExifData and so on.
    // It cannot be deduced from the arguments, so callers name both types.
    const auto it = data.findKey(Key(key));
    return it == data.end() ? "(none)" : it->toString();
}

}  // namespace

// Tries each turn on whole and partial blocks. Where no partial block has to move, the turn must
// succeed at once and be undone exactly. Otherwise it must first ask for the trim and then cut no
// more than the edge in question.
TEST(FileTurn, JpegTurnsMoveBlocksWithoutLoss) {
    struct Size {
        int width, height, subsampling;
        const char* name;
    } sizes[] = {
        {64, 48, TJSAMP_420, "4:2:0, blocks whole"},
        {61, 45, TJSAMP_420, "4:2:0, partial blocks"},
        {64, 48, TJSAMP_444, "4:4:4, blocks whole"},
        {61, 45, TJSAMP_444, "4:4:4, partial blocks"},
        {40, 24, TJSAMP_GRAY, "grey"},
    };
    // JPEG allows partial blocks at the right and bottom edges only, so an edge that ends up at
    // the left or top must consist of whole blocks. A right turn moves the bottom edge to the
    // left, while the right edge becomes the bottom and may stay partial.
    struct Step {
        FileTurn turn;
        Turn pixels;
        bool movesRight, movesBottom;  // the edges that must be whole blocks
    } steps[] = {
        {FileTurn::RotateRight, Turn::Rotate90, false, true},
        {FileTurn::RotateLeft, Turn::Rotate270, true, false},
        {FileTurn::Rotate180, Turn::Rotate180, true, true},
        {FileTurn::FlipA, Turn::FlipA, true, false},
        {FileTurn::FlipB, Turn::FlipB, false, true},
    };
    // Width and height of the smallest unit that can be moved, indexed by the TJSAMP constants in
    // their numeric order: 4:4:4, 4:2:2, 4:2:0, grey, 4:4:0, 4:1:1. The rows must stay in that
    // order.
    const int mcu[][2] = {{8, 8}, {16, 8}, {16, 16}, {8, 8}, {8, 16}, {32, 8}};
    for (const Size& size : sizes) {
        TempFolder folder;
        const std::string path = folder.File("p.jpg");
        const std::string original = Encode(Texture(size.width, size.height), size.subsampling);
        WriteBytes(path, original);
        // The reference is the decoded file and not the texture, since compression has already
        // changed the pixels.
        const CImageBuffer before = Decode(path);
        const int mcuWidth = mcu[size.subsampling][0], mcuHeight = mcu[size.subsampling][1];
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(size.name) + ", turn " + std::to_string(int(step.turn)));
            // The previous step left the file turned, so each one starts again from the original
            // bytes.
            WriteBytes(path, original);
            // With 4:2:0 a width of 61 leaves 61 % 16 = 13 columns in a partial block. That
            // matters only for turns that move the right edge.
            const bool partialRight = step.movesRight && size.width % mcuWidth != 0;
            const bool partialBottom = step.movesBottom && size.height % mcuHeight != 0;
            const bool exact = !partialRight && !partialBottom;
            FileTurnResult result = TurnImageFile(path, step.turn, false);
            if (exact) {
                // Undone by the same turns, the file decodes exactly as before: the DCT blocks were only
                // moved.
                ASSERT_EQ(result, FileTurnResult::Done) << LastImageError();
                // A quarter turn needs three more to complete the circle, while a half turn or a
                // flip is its own inverse.
                const int undo = step.pixels == Turn::Rotate90 || step.pixels == Turn::Rotate270 ? 3 : 1;
                for (int i = 0; i < undo; ++i)
                    ASSERT_EQ(TurnImageFile(path, step.turn, false), FileTurnResult::Done)
                        << LastImageError();
                EXPECT_TRUE(ImagesNear(Decode(path), before, 0, std::string("undone-") + size.name));
                // The undo loop has brought the picture back, so the file is restored and turned
                // once more. The checks after the branches can then expect a single turn in both
                // cases.
                WriteBytes(path, original);
                result = TurnImageFile(path, step.turn, false);
            }
            if (!exact) {
                // Nothing is written until the trim is allowed.
                ASSERT_EQ(result, FileTurnResult::NeedsTrim);
                EXPECT_EQ(ReadBytes(path), original);
                EXPECT_EQ(folder.Count(), 1u);
                result = TurnImageFile(path, step.turn, true);
            }
            ASSERT_EQ(result, FileTurnResult::Done) << LastImageError();
            CImageBuffer expected = before;
            // Integer division rounds down to whole blocks: at 4:2:0 a width of 61 keeps 48
            // columns and a height of 45 keeps 32 rows. A right turn of that picture cuts the
            // bottom alone, so 61 x 32 remains and becomes 32 x 61.
            const int keptWidth = partialRight ? size.width / mcuWidth * mcuWidth : size.width;
            const int keptHeight = partialBottom ? size.height / mcuHeight * mcuHeight : size.height;
            // Cropped before turning, because the kept sizes are measured in the picture as it was
            // stored.
            ASSERT_TRUE(expected.Crop(RECT{0, 0, keptWidth, keptHeight}));
            ASSERT_TRUE(imaging::ops::TurnImage(expected, step.pixels));
            EXPECT_TRUE(ImagesNear(Decode(path), expected, kTurnTolerance, std::string("turn-") + size.name));
            // The photo is still the single file in the folder, so the turn has left no helper
            // file beside it.
            EXPECT_EQ(folder.Count(), 1u);
        }
    }
}

TEST(FileTurn, JpegMarkersAreKeptAndTheOrientationReset) {
    struct Case {
        const char* name;
        int orientation;
        FileTurn turn;
        // Orientation 6 asks for a quarter turn to the right when shown. Turning such a photo left
        // cancels that, so the stored picture keeps its sides, whereas making it upright swaps
        // them.
        bool swapsSides;  // in the stored picture
    } cases[] = {
        {"turned right", 1, FileTurn::RotateRight, true},
        {"upright by a camera's 6", 6, FileTurn::Upright, true},
        {"upright by 3", 3, FileTurn::Upright, false},
        {"turned left while tagged 6", 6, FileTurn::RotateLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("tagged.jpg");
        // 64 x 32 is whole 16 x 16 blocks in both directions, so none of the cases needs the trim
        // that the call below refuses.
        const std::string original = WriteTaggedPhoto(path, Texture(64, 32), c.orientation);
        // Decode() ignores the orientation tag, so it is applied by hand to get what a viewer
        // would show.
        CImageBuffer shown = Decode(path);
        shown.ApplyOrientation(c.orientation);
        ASSERT_EQ(TurnImageFile(path, c.turn, false), FileTurnResult::Done) << LastImageError();
        const std::string turned = ReadBytes(path);

        // The picture as shown, turned; seen through a viewer that follows the (now reset) tag.
        CImageBuffer expected = shown;
        if (c.turn != FileTurn::Upright) {
            // Anything other than a right turn is taken for a left one here. A case with a flip or
            // a half turn would need its own mapping.
            const Turn userTurn = c.turn == FileTurn::RotateRight ? Turn::Rotate90 : Turn::Rotate270;
            ASSERT_TRUE(imaging::ops::TurnImage(expected, userTurn));
        }
        // Decoded without regard to the tag, so a match shows that the stored blocks themselves
        // were turned.
        const CImageBuffer after = Decode(path);
        EXPECT_TRUE(ImagesNear(after, expected, kTurnTolerance, std::string("tagged-") + c.name));

        // ICC profile and comment byte for byte.
        const auto markers = [](const std::string& bytes, int wanted) {
            // Collects all payloads of the wanted marker, so a segment written twice shows up as
            // well as a lost one.
            std::vector<std::string> found;
            for (const auto& [marker, payload] : Segments(bytes)) {
                if (marker == wanted)
                    found.push_back(payload);
            }
            return found;
        };
        EXPECT_EQ(markers(turned, 0xE2), std::vector<std::string>{kIcc});
        ASSERT_EQ(markers(turned, 0xFE).size(), 1u);
        EXPECT_EQ(markers(turned, 0xFE), markers(original, 0xFE));
        // Only the leading characters are compared with the text; the line above already holds the
        // full payload against the file before the turn.
        EXPECT_EQ(markers(turned, 0xFE)[0].substr(0, kComment.size()), kComment);
        CImageLoadOptions options;
        CImageBuffer loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path, &options, 1));
        // The two densities differ on purpose: 300 x 150 must become 150 x 300 when the sides
        // swap, which equal values would hide.
        EXPECT_EQ(options.dpiX, c.swapsSides ? 150 : 300);
        EXPECT_EQ(options.dpiY, c.swapsSides ? 300 : 150);

        // Opened on the bytes read above and not on the path, so the metadata and the markers are
        // checked on the same snapshot of the file.
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(turned.data()),
                                               static_cast<long>(turned.size()));
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto exifValue = Value<Exiv2::ExifData, Exiv2::ExifKey>;
        EXPECT_EQ(exifValue(exif, "Exif.Image.Orientation"), "1");
        // Compared with the decoded size, so the tags must follow the picture: a 64 x 32 photo
        // turned right has to say 32 and 64.
        EXPECT_EQ(exifValue(exif, "Exif.Photo.PixelXDimension"), std::to_string(after.GetWidth()));
        EXPECT_EQ(exifValue(exif, "Exif.Photo.PixelYDimension"), std::to_string(after.GetHeight()));
        EXPECT_EQ(exifValue(exif, "Exif.Image.XResolution"), c.swapsSides ? "150/1" : "300/1");
        // The extra parentheses keep the comma between the template arguments from being taken for
        // a separator of macro arguments.
        EXPECT_EQ((Value<Exiv2::IptcData, Exiv2::IptcKey>(image->iptcData(), "Iptc.Application2.Caption")),
                  "Harbour");
        const auto xmpValue = Value<Exiv2::XmpData, Exiv2::XmpKey>;
        EXPECT_EQ(xmpValue(image->xmpData(), "Xmp.photoshop.Headline"), "Harbour at dawn");
        EXPECT_EQ(xmpValue(image->xmpData(), "Xmp.tiff.Orientation"), "1");

        // The thumbnail turned with the picture (32 x 16 is whole blocks either way).
        const Exiv2::DataBuf thumbnail = Exiv2::ExifThumbC(exif).copy();
        // The size is checked first, as a lost thumbnail would leave nothing to load.
        ASSERT_GT(thumbnail.size_, 0);
        CImageBuffer thumb;
        ASSERT_TRUE(thumb.LoadFromMemory(thumbnail.pData_, thumbnail.size_));
        EXPECT_EQ(thumb.GetWidth(), c.swapsSides ? 16 : 32);
        EXPECT_EQ(thumb.GetHeight(), c.swapsSides ? 32 : 16);
    }
}

TEST(FileTurn, UprightPhotosAndFailuresLeaveTheFile) {
    TempFolder folder;
    const std::string upright = folder.File("upright.jpg");
    const std::string bytes = Encode(Texture(24, 16), TJSAMP_420);
    WriteBytes(upright, bytes);
    // The photo carries no orientation tag, so there is nothing to turn. The call reports success,
    // and the bytes must not change at all, not even through a rewrite.
    EXPECT_EQ(TurnImageFile(upright, FileTurn::Upright, false), FileTurnResult::Done);
    EXPECT_EQ(ReadBytes(upright), bytes);

    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"garbage", "not a picture"},
        {"cut inside its scan", bytes.substr(0, bytes.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(std::string(c.name) + ".jpg");
        WriteBytes(path, c.content);
        // The trim is allowed here, so the result cannot be NeedsTrim and has to be the failure
        // itself.
        EXPECT_EQ(TurnImageFile(path, FileTurn::RotateRight, true), FileTurnResult::Failed);
        EXPECT_FALSE(LastImageError().empty());
        EXPECT_EQ(ReadBytes(path), c.content);
    }
    // Files of several frames would keep only the first.
    for (const char* seed : {"gif/animated.gif", "tiff/pages.tif"}) {
        SCOPED_TRACE(seed);
        const std::string content = ReadBytes(imaging_test::SeedFolder() + "/" + seed);
        const std::string path = folder.File(std::filesystem::path(seed).filename().string());
        WriteBytes(path, content);
        EXPECT_EQ(TurnImageFile(path, FileTurn::RotateRight, false), FileTurnResult::Failed);
        EXPECT_NE(LastImageError().find("several frames"), std::string::npos) << LastImageError();
        EXPECT_EQ(ReadBytes(path), content);
    }
    EXPECT_EQ(TurnImageFile(folder.File("missing.jpg"), FileTurn::FlipA, false), FileTurnResult::Failed);
    // The five are upright.jpg, the two broken JPEGs, the GIF and the TIFF. The missing file must
    // not have been created by the failed call.
    EXPECT_EQ(folder.Count(), 5u);  // no temporary file left behind
}

TEST(FileTurn, OtherFormatsStayInTheirFormat) {
    for (const char* extension : {"png", "bmp", "tif", "gif"}) {
        SCOPED_TRACE(extension);
        TempFolder folder;
        const std::string path = folder.File(std::string("p.") + extension);
        // The sides of 6 and 4 are not multiples of 8, yet the turn below must succeed without
        // permission to trim: the block limits of JPEG do not apply to these formats.
        const CImageBuffer picture = imaging_test::PositionPicture(6, 4);
        ASSERT_TRUE(picture.SaveToFile(path));
        CImageBuffer before;
        // Loaded back from the file, so a change made by the first save, such as a reduction to a
        // palette, is not blamed on the turn.
        ASSERT_TRUE(before.LoadFromFile(path));
        ASSERT_EQ(TurnImageFile(path, FileTurn::RotateLeft, false), FileTurnResult::Done) << LastImageError();
        CImageLoadOptions options;
        CImageBuffer after;
        ASSERT_TRUE(after.LoadFromFile(path, &options));
        // Goes by the format the loader reports, so a file rewritten as another type under its old
        // name would be noticed.
        EXPECT_EQ(CanonicalExtension(options.format), std::string(extension));
        ASSERT_TRUE(imaging::ops::TurnImage(before, Turn::Rotate270));
        EXPECT_TRUE(ImagesNear(after, before, 0, std::string("other-") + extension));
    }
}

TEST(FileTurn, EveryJpegVariantTurns) {
    // CMYK with its Adobe marker, grey, 4:4:4, a camera's sideways photo and a progressive file (which stays
    // progressive): a quarter turn each way brings the picture back within the trimmed edge.
    for (const char* seed :
         {"cmyk.jpg", "gray.jpg", "444.jpg", "oriented.jpg", "progressive.jpg", "baseline.jpg"}) {
        SCOPED_TRACE(seed);
        TempFolder folder;
        const std::string path = folder.File(seed);
        const std::string original = ReadBytes(imaging_test::SeedFolder() + "/jpeg/" + seed);
        WriteBytes(path, original);
        CImageBuffer shown;
        ASSERT_TRUE(shown.LoadFromFile(path, nullptr, 1));
        // The order matters for the sizes: the second turn undoes the first, so what remains of
        // the picture can be laid over the start without turning it.
        for (FileTurn turn : {FileTurn::RotateRight, FileTurn::RotateLeft}) {
            ASSERT_EQ(TurnImageFile(path, turn, true), FileTurnResult::Done) << LastImageError();
        }
        CImageBuffer after;
        ASSERT_TRUE(after.LoadFromFile(path, nullptr, 1));
        // The largest block side in JPEG's usual subsamplings is 32, so trimming a partial edge
        // costs at most 31 pixels. The lower bound makes sure the picture never grows.
        EXPECT_LE(shown.GetWidth() - after.GetWidth(), 31);
        EXPECT_GE(shown.GetWidth() - after.GetWidth(), 0);
        EXPECT_LE(shown.GetHeight() - after.GetHeight(), 31);
        EXPECT_GE(shown.GetHeight() - after.GetHeight(), 0);
        CImageBuffer kept = shown;
        ASSERT_TRUE(kept.Crop(RECT{0, 0, after.GetWidth(), after.GetHeight()}));
        // Two turns were made, so the allowance for one is doubled to 6 levels.
        EXPECT_TRUE(ImagesNear(after, kept, 2 * kTurnTolerance, std::string("variant-") + seed));
        const auto segments = Segments(ReadBytes(path));
        // 0xC2 is the frame header of a progressive JPEG. The comparison below works both ways:
        // the progressive seed must stay so, and the others must not become so.
        const bool progressive = std::any_of(segments.begin(), segments.end(),
                                             [](const auto& segment) { return segment.first == 0xC2; });
        EXPECT_EQ(progressive, std::string(seed) == "progressive.jpg");
    }
}

TEST(FileTurn, TiffsKeepTheirCompressionSamplesAndProfile) {
    struct Case {
        const char* seed;
        bool onSamples;  // turned on its samples; tiles, JPEG data and 4-bit palettes are decoded and
                         // rewritten
    } cases[] = {
        {"lzw.tif", true},   {"rgb16be.tif", true},  {"palette.tif", false},  {"cmyk.tif", true},
        {"alpha.tif", true}, {"oriented.tif", true}, {"tiledlzw.tif", false}, {"jpeg.tif", false},
    };
    // Together these tags describe how the samples are stored. They are compared only for the
    // files turned on their samples, since decoding and rewriting may choose another layout.
    const char* layoutTags[] = {"Exif.Image.Compression", "Exif.Image.BitsPerSample",
                                "Exif.Image.PhotometricInterpretation", "Exif.Image.SamplesPerPixel"};
    const auto exifValue = Value<Exiv2::ExifData, Exiv2::ExifKey>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        TempFolder folder;
        const std::string path = folder.File(c.seed);
        WriteBytes(path, ReadBytes(imaging_test::SeedFolder() + "/tiff/" + c.seed));
        // A profile to carry along.
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        // Starts from the tags already in the file, because in a TIFF the metadata shares its
        // directories with the tags that describe the picture. The profile is added to that set.
        Exiv2::ExifData exif = image->exifData();
        // Both temporary strings live until the end of this declaration, and DataValue copies the
        // bytes, so nothing dangles afterwards.
        Exiv2::DataValue profile(reinterpret_cast<const Exiv2::byte*>(IccProfile().data()),
                                 static_cast<long>(IccProfile().size()), Exiv2::invalidByteOrder,
                                 Exiv2::undefined);
        exif.add(Exiv2::ExifKey("Exif.Image.InterColorProfile"), &profile);
        image->setExifData(exif);
        image->writeMetadata();
        // Read again so that the reference holds what was actually stored, not what was handed
        // over.
        image->readMetadata();
        const Exiv2::ExifData before = image->exifData();

        CImageBuffer shown;
        ASSERT_TRUE(shown.LoadFromFile(path, nullptr, 1)) << LastImageError();
        ASSERT_EQ(TurnImageFile(path, FileTurn::RotateRight, false), FileTurnResult::Done)
            << LastImageError();
        CImageLoadOptions options;
        CImageBuffer after;
        ASSERT_TRUE(after.LoadFromFile(path, &options, 1)) << LastImageError();
        EXPECT_EQ(options.orientation, 1);
        ASSERT_TRUE(imaging::ops::TurnImage(shown, Turn::Rotate90));
        // JPEG data goes through a lossy decode and rewrite, so up to 16 levels are allowed there.
        // The other seeds must match exactly.
        EXPECT_TRUE(ImagesNear(after, shown, c.seed == std::string("jpeg.tif") ? 16 : 0,
                               std::string("tiff-") + c.seed));

        auto turned = Exiv2::ImageFactory::open(path);
        turned->readMetadata();
        if (c.onSamples) {
            // Value() gives "(none)" for an absent tag, so a tag missing before the turn must be
            // missing afterwards too.
            for (const char* tag : layoutTags)
                EXPECT_EQ(exifValue(turned->exifData(), tag), exifValue(before, tag)) << tag;
        }
        EXPECT_EQ(exifValue(turned->exifData(), "Exif.Image.InterColorProfile"),
                  exifValue(before, "Exif.Image.InterColorProfile"));
    }
}

TEST(FileTurn, PngsKeepTheirDepthPaletteAndChunks) {
    // The bytes of IHDR after width and height: depth, colour type, compression, filter, interlace.
    const auto layout = [](const std::string& png) { return png.substr(24, 5); };
    for (const char* seed : {"bilevel.png", "gray16.png", "interlaced.png", "palette.png", "rgb.png",
                             "rgba.png", "rgba16.png"}) {
        SCOPED_TRACE(seed);
        TempFolder folder;
        const std::string path = folder.File(seed);
        WriteBytes(path, ReadBytes(imaging_test::SeedFolder() + "/png/" + seed));
        {
            // The block limits the lifetime of this image, so it is gone before the file is read,
            // turned and opened again below.
            auto image = Exiv2::ImageFactory::open(path);
            image->readMetadata();
            Exiv2::ExifData exif;
            // Orientation 6 stands for a quarter turn to the right and the test turns left, so tag
            // and turn have to be combined: here they cancel out in the stored pixels.
            exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(6);
            image->setExifData(exif);
            Exiv2::XmpData xmp;
            xmp["Xmp.photoshop.Headline"] = "Harbour at dawn";
            image->setXmpData(xmp);
            image->writeMetadata();
        }
        const std::string before = ReadBytes(path);
        CImageBuffer shown;
        ASSERT_TRUE(shown.LoadFromFile(path, nullptr, 1)) << LastImageError();
        ASSERT_EQ(TurnImageFile(path, FileTurn::RotateLeft, false), FileTurnResult::Done) << LastImageError();
        const std::string after = ReadBytes(path);
        // Equal bytes mean that a bilevel, palette or 16-bit file was not widened or reduced, and
        // that an interlaced one stays interlaced.
        EXPECT_EQ(layout(after), layout(before));

        CImageLoadOptions options;
        CImageBuffer turned;
        ASSERT_TRUE(turned.LoadFromFile(path, &options, 1)) << LastImageError();
        EXPECT_EQ(options.orientation, 1);
        ASSERT_TRUE(imaging::ops::TurnImage(shown, Turn::Rotate270));
        EXPECT_TRUE(ImagesNear(turned, shown, 0, std::string("png-") + seed));

        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        EXPECT_EQ((Value<Exiv2::XmpData, Exiv2::XmpKey>(image->xmpData(), "Xmp.photoshop.Headline")),
                  "Harbour at dawn");
        EXPECT_EQ((Value<Exiv2::ExifData, Exiv2::ExifKey>(image->exifData(), "Exif.Image.Orientation")), "1");
        // The file's own text chunks.
        EXPECT_NE(after.find("date:create"), std::string::npos);
    }
}
