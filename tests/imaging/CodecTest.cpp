// The five formats: round trips, reading by content, the seed files of every variant, frames and pages
// through the codec object, and hand-made BMP variants.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImagingTestSupport.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageLoadOptions.h"

using imaging_test::ImagesNear;
using imaging_test::PhotoPicture;
using imaging_test::TempFolder;

namespace {

// How a format is expected to treat a picture. keepsAlpha picks the branch in the alpha test, and
// tolerance is the largest difference allowed after a round trip.
struct FormatCase {
    const char* extension;
    bool keepsAlpha;
    int tolerance;  // 0: lossless
};

// In the save dialog's order.
const FormatCase kFormats[] = {
    {"jpg", false, 16}, {"bmp", true, 0}, {"gif", false, 0}, {"png", true, 0}, {"tif", true, 0}};

// A picture with few colours, so the GIF palette is exact.
CImageBuffer FewColours(int w, int h) {
    // Diagonal steps of blocks 3 wide and 2 high in six opaque colours. The pixel at (3, 2) has
    // index 1 + 1 = 2 and is blue.
    CImageBuffer image(w, h);
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF202020, 0xFFC08040};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, colours[(x / 3 + y / 2) % 6]);
    }
    return image;
}

}  // namespace

TEST(Codecs, RoundTripEveryFormat) {
    TempFolder folder;
    for (const FormatCase& f : kFormats) {
        const bool gif = std::string(f.extension) == "gif";
        // GIF holds at most 256 colours in a palette, so its tolerance of 0 can be met only by the
        // picture with six colours. The size 37 x 23 is not a multiple of the 8-pixel JPEG block,
        // so the blocks at the right and bottom edges are only partly filled.
        const CImageBuffer input = gif ? FewColours(37, 23) : PhotoPicture(37, 23);
        const std::string path = folder.File(std::string("round.") + f.extension);
        ASSERT_TRUE(input.SaveToFile(path, 0, 95, nullptr)) << f.extension << ": " << LastImageError();
        CImageBuffer loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path, nullptr, 1)) << f.extension << ": " << LastImageError();
        EXPECT_TRUE(ImagesNear(loaded, input, f.tolerance, std::string("round-") + f.extension));
    }
}

TEST(Codecs, AlphaSurvivesWhereTheFormatHoldsIt) {
    TempFolder folder;
    const CImageBuffer input = PhotoPicture(20, 16, true);
    for (const FormatCase& f : kFormats) {
        const std::string path = folder.File(std::string("alpha.") + f.extension);
        ASSERT_TRUE(input.SaveToFile(path, 0, 95, nullptr)) << f.extension;
        CImageBuffer loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path, nullptr, 1)) << f.extension;
        if (f.keepsAlpha) {
            EXPECT_TRUE(ImagesNear(loaded, input, 0, std::string("alpha-") + f.extension));
        } else if (std::string(f.extension) == "gif") {
            // Alpha 0 becomes the transparent index; everything else is opaque.
            EXPECT_EQ(loaded.GetPixel(0, 0) >> 24, 0u);
            // A pixel at the right edge, to show that only the transparent area got the
            // transparent index.
            EXPECT_EQ(loaded.GetPixel(19, 5) >> 24, 255u);
        } else {
            // What remains is JPEG, which has no alpha channel, so the picture must come back
            // opaque.
            EXPECT_FALSE(loaded.HasTransparency());
            // The blue byte of the corner. It is tested against 240 instead of 255 because lossy
            // compression may shift the white a little.
            EXPECT_GT(loaded.GetPixel(0, 0) & 0xFF, 240u);  // transparent areas became white, not black
        }
    }
}

TEST(Codecs, GifOfAPhotoQuantizesClosely) {
    TempFolder folder;
    const CImageBuffer input = PhotoPicture(64, 48);
    ASSERT_TRUE(input.SaveToFile(folder.File("photo.gif"), 0, 90, nullptr));
    CImageBuffer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(folder.File("photo.gif")));
    // With 3072 pixels against at most 256 palette entries the colours are approximated, hence the
    // tolerance of 24 where the few-colour round trip allows none.
    EXPECT_TRUE(ImagesNear(loaded, input, 24, "gif-photo"));
}

TEST(Codecs, ReadsByContentNotByName) {
    TempFolder folder;
    const CImageBuffer input = PhotoPicture(12, 9);
    for (const FormatCase& f : kFormats) {
        const std::string right = folder.File(std::string("true.") + f.extension);
        ASSERT_TRUE(input.SaveToFile(right));
        // Each file gets the extension of another format: the JPEG becomes .png and the others
        // become .jpg.
        const std::string wrong =
            folder.File(std::string("misnamed-") + f.extension + (f.extension[0] == 'j' ? ".png" : ".jpg"));
        // Renamed only after saving, because SaveToFile picks the format from the extension.
        std::filesystem::rename(right, wrong);
        CImageBuffer loaded;
        EXPECT_TRUE(loaded.LoadFromFile(wrong)) << f.extension << ": " << LastImageError();
        EXPECT_EQ(loaded.GetWidth(), 12);
    }
    // The text starts with BM, the signature of a bitmap, so recognising the type is not enough.
    // The loader has to reject the header that follows and name the file in its error.
    imaging_test::WriteBytes(folder.File("text.jpg"), "BM not really a bitmap, just text in a file");
    CImageBuffer text;
    EXPECT_FALSE(text.LoadFromFile(folder.File("text.jpg")));
    EXPECT_NE(LastImageError().find("text.jpg"), std::string::npos);

    CImageBuffer unknown = input;
    EXPECT_FALSE(unknown.SaveToFile(folder.File("picture.xyz")));
    EXPECT_NE(LastImageError().find("extension"), std::string::npos);
}

TEST(Codecs, EverySeedVariantLoads) {
    // Seeds made by other writers: palettes, grey, 16 bits, interlacing, CMYK, tiles, bit fields, RLE, OS/2.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(imaging_test::SeedFolder())) {
        if (!entry.is_regular_file())
            continue;
        // Counted after the check for regular files, so folders don't add to the total.
        ++files;
        CImageBuffer image;
        CImageLoadOptions options;
        ASSERT_TRUE(image.LoadFromFile(entry.path().string(), &options, 1)) << LastImageError();
        // Orientations 5 to 8 swap the axes, so a 24 x 16 file comes out as 16 x 24. sourceWidth
        // still reports the stored width, 24, in that case.
        const bool turned = options.orientation >= 5;
        EXPECT_EQ(image.GetWidth(), turned ? 16 : 24) << entry.path();
        EXPECT_EQ(image.GetHeight(), turned ? 24 : 16) << entry.path();
        EXPECT_EQ(options.sourceWidth, 24) << entry.path();
    }
    // With an empty folder the loop would check nothing and the test would pass. This lower bound
    // prevents that.
    EXPECT_GT(files, 30);
}

TEST(Codecs, SeedsOfOneFormatLookAlike) {
    // The same source picture written by several variants decodes to nearly the same pixels.
    CImageBuffer reference;
    ASSERT_TRUE(reference.LoadFromFile(imaging_test::SeedFolder() + "/png/rgb.png"));
    // A tolerance of 0 asks for the same pixels, small values allow for rounding between 16-bit or
    // CMYK and 8-bit RGB, and larger ones for lossy or palette formats. 255 would accept any
    // picture, so that entry only has to load and the comparison is skipped.
    struct Case {
        const char* file;
        int tolerance;
    } cases[] = {{"tiff/lzw.tif", 0},        {"tiff/tiledlzw.tif", 1},  {"tiff/rgb16be.tif", 1},
                 {"bmp/rgb24.bmp", 0},       {"png/interlaced.png", 0}, {"jpeg/444.jpg", 40},
                 {"gif/interlaced.gif", 60}, {"tiff/cmyk.tif", 3},      {"jpeg/cmyk.jpg", 60},
                 {"png/rgba16.png", 255}};
    for (const auto& c : cases) {
        CImageBuffer image;
        ASSERT_TRUE(image.LoadFromFile(imaging_test::SeedFolder() + "/" + c.file)) << c.file;
        if (c.tolerance < 255) {
            EXPECT_TRUE(ImagesNear(image, reference, c.tolerance, std::string("seed-") + c.file));
        }
    }
}

TEST(Codecs, FramesAndPagesThroughTheCodec) {
    struct Case {
        const char* file;
        int frames;
    } cases[] = {{"gif/animated.gif", 2},
                 {"gif/offset.gif", 2},
                 {"tiff/pages.tif", 2},
                 {"png/rgb.png", 1},
                 {"jpeg/baseline.jpg", 1}};
    for (const auto& c : cases) {
        const std::string path = imaging_test::SeedFolder() + "/" + c.file;
        std::unique_ptr<CImageCodec> codec = CreateImageCodec();
        ASSERT_TRUE(codec->Open(path)) << c.file << ": " << LastImageError();
        EXPECT_EQ(codec->GetFrameCount(), c.frames) << c.file;
        // The frames are read by two routes, all at once here and one at a time through the open
        // codec below, and both have to give identical pixels.
        std::vector<std::unique_ptr<CImageBuffer>> frames;
        ASSERT_TRUE(LoadImageFrames(path, frames)) << c.file;
        ASSERT_EQ(static_cast<int>(frames.size()), c.frames) << c.file;
        for (int i = 0; i < c.frames; ++i) {
            CImageBuffer frame;
            ASSERT_TRUE(frame.AttachFrame(*codec, i)) << c.file << " frame " << i;
            EXPECT_TRUE(ImagesNear(frame, *frames[i], 0, std::string("frame-") + std::to_string(i)));
        }
        CImageBuffer beyond;
        // Frame numbers start at 0, so the count itself is the first number out of range.
        EXPECT_FALSE(beyond.AttachFrame(*codec, c.frames));
        CImageBuffer attached;
        // This hands the first frame over and leaves its slot in the vector null, so it has to
        // come after the loop that compares the frames.
        ASSERT_TRUE(attached.AttachFrame(std::move(frames[0])));
        EXPECT_TRUE(attached.IsValid());
    }
    // The first frame of the offset animation is disposed to the background before the second, smaller frame
    // is drawn at its offset.
    std::vector<std::unique_ptr<CImageBuffer>> frames;
    ASSERT_TRUE(LoadImageFrames(imaging_test::SeedFolder() + "/gif/offset.gif", frames));
    EXPECT_EQ(frames[0]->GetPixel(0, 0) >> 24, 255u);
    // The corner lies outside the second frame and must be clear again, while (5, 6) lies inside
    // it. A decoder that left the first frame in place would show an opaque corner.
    EXPECT_EQ(frames[1]->GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(frames[1]->GetPixel(5, 6) >> 24, 255u);
}

TEST(Codecs, HandMadeBitmaps) {
    // 4 x 2 pictures written byte by byte: RLE4 with a delta, top-down 24-bit, 16-bit bit fields 5-6-5.
    auto header = [](int width, int height, int bits, int compression, int colours, std::size_t dataSize) {
        std::string b = "BM";
        // BMP fields are little-endian, so the low byte goes first: 54 is written as 36 00 00 00
        // in hex.
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto put16 = [&](std::uint32_t v) {
            b.push_back(static_cast<char>(v));
            b.push_back(static_cast<char>(v >> 8));
        };
        // Compression 3 means bit fields: three 32-bit masks, 12 bytes, follow the 40-byte info
        // header and push the pixel data back.
        const std::uint32_t masks = compression == 3 ? 12 : 0;
        put32(static_cast<std::uint32_t>(54 + masks + colours * 4 + dataSize));
        put32(0);
        // Offset of the pixel data: 14 bytes of file header, 40 of info header, then masks and
        // palette. The RLE4 picture with two colours has it at 62, the 5-6-5 picture at 66.
        put32(54 + masks + colours * 4);
        put32(40);
        put32(static_cast<std::uint32_t>(width));
        // A negative height marks rows stored from the top down. The cast keeps its two's
        // complement bits, so -2 is written as 0xFFFFFFFE.
        put32(static_cast<std::uint32_t>(height));
        put16(1);
        put16(bits);
        put32(compression);
        put32(static_cast<std::uint32_t>(dataSize));
        // Pixels per metre across, then down: 2835 * 0.0254 is about 72 dpi, which the RLE4 case
        // reads back.
        put32(2835);
        put32(2835);
        put32(colours);
        put32(0);
        if (compression == 3) {
            // The masks for red, green and blue: five, six and five bits from the top of the
            // 16-bit value down.
            put32(0xF800);
            put32(0x07E0);
            put32(0x001F);
        }
        return b;
    };
    TempFolder folder;
    {
        // Compression 2 is RLE4. The data size is given as 0, so the decoder has to find the end
        // through the end-of-bitmap code.
        std::string rle = header(4, 2, 4, 2, 2, 0);
        // The lengths are spelled out because these strings contain zero bytes, at which a plain
        // literal would be cut off. Palette entries are blue, green, red and a reserved byte.
        rle += std::string("\0\0\0\0", 4) + std::string("\xFF\xFF\xFF\0", 4);  // palette: black, white
        // Bottom row: 4 pixels alternating 1,0; end of line; top row: delta right by 2, 2 white; end of
        // bitmap.
        rle += std::string("\x04\x10\x00\x00\x00\x02\x02\x00\x02\x11\x00\x01", 12);
        imaging_test::WriteBytes(folder.File("rle4.bmp"), rle);
        CImageBuffer image;
        CImageLoadOptions options;
        ASSERT_TRUE(image.LoadFromFile(folder.File("rle4.bmp"), &options)) << LastImageError();
        // The first row in the data is the bottom one, y 1. Its run byte 0x10 alternates index 1,
        // white, with index 0, black.
        EXPECT_EQ(image.GetPixel(0, 1), 0xFFFFFFFFu);
        EXPECT_EQ(image.GetPixel(1, 1), 0xFF000000u);
        EXPECT_EQ(image.GetPixel(2, 0), 0xFFFFFFFFu);
        EXPECT_NEAR(options.dpiX, 72, 0.1);
    }
    {
        // Four pixels of 3 bytes make 12 bytes a row. That is already a multiple of 4, so the rows
        // need no padding and the data is 24 bytes.
        std::string topDown = header(4, -2, 24, 0, 0, 24);
        for (int i = 0; i < 4; ++i)
            topDown += std::string("\x00\x00\xFF", 3);  // top row red
        for (int i = 0; i < 4; ++i)
            topDown += std::string("\xFF\x00\x00", 3);  // bottom row blue
        imaging_test::WriteBytes(folder.File("topdown.bmp"), topDown);
        CImageBuffer image;
        ASSERT_TRUE(image.LoadFromFile(folder.File("topdown.bmp"))) << LastImageError();
        EXPECT_EQ(image.GetPixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(image.GetPixel(3, 1), 0xFF0000FFu);
    }
    {
        // Two bytes per pixel give 8 bytes a row and 16 in all. With a positive height the row
        // written first is the bottom one.
        std::string fields = header(4, 2, 16, 3, 0, 16);
        for (int i = 0; i < 4; ++i)
            fields += std::string("\x00\xF8", 2);  // bottom row red
        for (int i = 0; i < 4; ++i)
            fields += std::string("\xE0\x07", 2);  // top row green
        imaging_test::WriteBytes(folder.File("565.bmp"), fields);
        CImageBuffer image;
        ASSERT_TRUE(image.LoadFromFile(folder.File("565.bmp"))) << LastImageError();
        // Red fills its five bits with 31, which must widen to 255. A plain shift by three would
        // give only 248, and the six bits of green would stop at 252.
        EXPECT_EQ(image.GetPixel(0, 1), 0xFFFF0000u);
        EXPECT_EQ(image.GetPixel(0, 0), 0xFF00FF00u);
    }
}

TEST(Codecs, ReducedJpegDecodeStillCoversTheBox) {
    TempFolder folder;
    const CImageBuffer input = PhotoPicture(800, 600);
    ASSERT_TRUE(input.SaveToFile(folder.File("big.jpg"), 0, 85, nullptr));
    // The JPEG decoder can scale by 1/8, 1/4 and 1/2, which gives widths 100, 200 and 400 here.
    // The smallest one that still covers the box is expected: 90 fits in 100, while 500 is more
    // than 400 and needs the full 800.
    struct Case {
        int box, decodedWidth;
    } cases[] = {{90, 100}, {150, 200}, {300, 400}, {500, 800}};
    for (const auto& c : cases) {
        CImageLoadOptions options;
        options.decodeWidth = options.decodeHeight = c.box;
        CImageBuffer image;
        ASSERT_TRUE(image.LoadFromFile(folder.File("big.jpg"), &options, 0));
        EXPECT_EQ(image.GetWidth(), c.decodedWidth) << c.box;
        EXPECT_EQ(options.sourceWidth, 800);
        CImageBuffer thumb;
        ASSERT_TRUE(image.MakeThumbnail(c.box, c.box, thumb));
        // The picture is wider than high, so its width is what fills the square box. Starting from
        // a decode at least that wide, the thumbnail is only ever reduced.
        EXPECT_EQ(thumb.GetWidth(), std::min(c.box, 800));
    }
    // Flag 1 always decodes the whole picture.
    CImageLoadOptions options;
    // The same box that gave a width of 100 above, so only the flag can explain the full size.
    options.decodeWidth = options.decodeHeight = 90;
    CImageBuffer full;
    ASSERT_TRUE(full.LoadFromFile(folder.File("big.jpg"), &options, 1));
    EXPECT_EQ(full.GetWidth(), 800);
}

TEST(Codecs, ProgressiveThumbnailFromTheFirstScans) {
    // A progressive file decoded for a tiny box reads only its DC scans; the result matches the full picture
    // reduced, and a file cut before its DC scan is complete still shows, through the whole decode.
    const std::string path = imaging_test::SeedFolder() + "/jpeg/progressive.jpg";
    CImageLoadOptions options;
    options.decodeWidth = options.decodeHeight = 2;
    CImageBuffer preview;
    ASSERT_TRUE(preview.LoadFromFile(path, &options, 0)) << LastImageError();
    // One eighth of 24 x 16 is 3 x 2, which still covers the box of 2.
    EXPECT_EQ(preview.GetWidth(), 3);
    EXPECT_EQ(preview.GetHeight(), 2);
    CImageBuffer full;
    ASSERT_TRUE(full.LoadFromFile(path, nullptr, 1));
    ASSERT_TRUE(full.ResizeToFit(3, 2, 1, 3, 0));
    EXPECT_TRUE(ImagesNear(preview, full, 40, "progressive-preview"));

    const std::string bytes = imaging_test::ReadBytes(path);
    // FF DA is the marker that starts a scan, so the first hit is the beginning of the first scan.
    std::size_t firstScan = bytes.find("\xFF\xDA");
    ASSERT_NE(firstScan, std::string::npos);
    TempFolder folder;
    // Everything before the scan is kept, plus 20 bytes from the marker on. A scan header for
    // three components takes 14 of them, so hardly any picture data is left.
    imaging_test::WriteBytes(folder.File("cut.jpg"), bytes.substr(0, firstScan + 20));
    CImageLoadOptions cut = options;
    CImageBuffer broken;
    EXPECT_TRUE(broken.LoadFromFile(folder.File("cut.jpg"), &cut, 0)) << LastImageError();
    EXPECT_EQ(broken.GetWidth(), 3);
}

TEST(Codecs, LoadFromMemoryAndResources) {
    TempFolder folder;
    const CImageBuffer input = PhotoPicture(10, 6);
    ASSERT_TRUE(input.SaveToFile(folder.File("banner.png")));
    const std::string bytes = imaging_test::ReadBytes(folder.File("banner.png"));
    CImageBuffer image;
    ASSERT_TRUE(image.LoadFromMemory(bytes.data(), bytes.size()));
    EXPECT_TRUE(ImagesNear(image, input, 0, "memory"));
    // 20 bytes hold the PNG signature and end inside the header chunk, right after the width.
    EXPECT_FALSE(image.LoadFromMemory(bytes.data(), 20));
    // A failed load also drops the picture that was there from the successful load before.
    EXPECT_FALSE(image.IsValid());

    std::filesystem::create_directories(folder.File("PNG"));
    // The resource type is the name of a subfolder, so the file has to lie in PNG below the
    // resource folder.
    std::filesystem::copy_file(folder.File("banner.png"), folder.File("PNG/logo.png"));
    SetImageResourceFolder(folder.Path());
    EXPECT_TRUE(image.LoadFromResource("logo.png", "PNG", 0));
    // banner.png does exist one level above PNG, so this fails because of the path in the name and
    // not because the file is absent.
    EXPECT_FALSE(image.LoadFromResource("../banner.png", "PNG", 0));
    SetImageResourceFolder("");
}

TEST(Codecs, EstimatedSizeIsTheEncodedSize) {
    TempFolder folder;
    const CImageBuffer input = PhotoPicture(50, 40);
    ASSERT_TRUE(input.SaveToFile(folder.File("q.jpg"), 0, 80, nullptr));
    // The estimate has to match the saved file to the byte, so both must encode with the same
    // quality and settings.
    EXPECT_EQ(EstimateEncodedSize(input, "image/jpeg", 80, nullptr),
              static_cast<std::int64_t>(std::filesystem::file_size(folder.File("q.jpg"))));
    // The short name "jpeg" is accepted as well as the MIME type, and a lower quality must give
    // fewer bytes.
    EXPECT_LT(EstimateEncodedSize(input, "jpeg", 70, nullptr),
              EstimateEncodedSize(input, "jpeg", 100, nullptr));
    // A picture without pixels can't be encoded, and -1 can't be mistaken for a size.
    EXPECT_EQ(EstimateEncodedSize(CImageBuffer(), "jpeg", 80, nullptr), -1);
}

TEST(Codecs, ExtensionTestsFollowTheSaveDialogOrder) {
    struct Case {
        const char* extension;
        ImageFileFormat format;
    } cases[] = {
        {"JPG", ImageFileFormat::Jpeg}, {"jpeg", ImageFileFormat::Jpeg},   {"Bmp", ImageFileFormat::Bmp},
        {"gif", ImageFileFormat::Gif},  {"PNG", ImageFileFormat::Png},     {"tiff", ImageFileFormat::Tiff},
        {"tif", ImageFileFormat::Tiff}, {"txt", ImageFileFormat::Unknown}, {"", ImageFileFormat::Unknown}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageFormatFromExtension(c.extension), c.format) << c.extension;
    // The number in the name is the place in the dialog's list: 1 jpg, 2 bmp, 3 gif, 4 png, 5 tif.
    // dib counts as bmp, and case doesn't matter.
    EXPECT_TRUE(IsSaveType2Ext("dib"));
    EXPECT_TRUE(IsSaveType4Ext("png"));
    EXPECT_TRUE(IsSaveType5Ext("TIF"));
    // The start of a known extension is not a match.
    EXPECT_FALSE(IsImageExt("jp"));
    // The only dot belongs to a folder name, so the search for an extension must not look beyond
    // the last slash.
    EXPECT_EQ(ImageFormatFromPath("/a.b/photo"), ImageFileFormat::Unknown);
    EXPECT_EQ(std::string(CanonicalExtension(ImageFileFormat::Tiff)), "tif");
}
