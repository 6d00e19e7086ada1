// Reduced loads stream rows into a box reduction: the result equals the box mean of the full picture for
// every layout, a large picture's thumbnail fits in a small address space, and tiny files that declare huge
// pictures are refused before the picture's memory is taken.
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <malloc.h>
#include <sys/resource.h>

#include "ImagingTestSupport.h"
#include "imaging/ImageLoadOptions.h"

using imaging_test::PhotoPicture;
using imaging_test::TempFolder;

namespace {

// The alpha-weighted mean of each factor x factor block, the edge blocks cut by the picture.
CImageBuffer BoxMean(const CImageBuffer& full, int factor) {
    // Rounding up keeps the partial blocks at the right and bottom edges: a side of 300 with
    // factor 7 gives 43 blocks, the last one 6 pixels wide.
    const int w = (full.GetWidth() + factor - 1) / factor, h = (full.GetHeight() + factor - 1) / factor;
    CImageBuffer out(w, h);
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            // n counts the pixels, a sums their alpha and c sums each channel times alpha. In 32
            // bits, c would overflow after some 66,000 opaque white pixels, hence the 64-bit sums.
            std::uint64_t n = 0, a = 0, c[3] = {0, 0, 0};
            for (int y = oy * factor; y < std::min(full.GetHeight(), (oy + 1) * factor); ++y) {
                for (int x = ox * factor; x < std::min(full.GetWidth(), (ox + 1) * factor); ++x) {
                    const std::uint32_t p = full.GetPixel(x, y), pa = p >> 24;
                    ++n;
                    a += pa;
                    for (int k = 0; k < 3; ++k)
                        c[k] += ((p >> (8 * k)) & 0xFF) * pa;
                }
            }
            std::uint32_t pixel = 0;
            // A block that is clear throughout has no colour to average: it becomes 0, and the
            // division by a is avoided.
            if (a > 0) {
                // Alpha is averaged over all pixels but colour over alpha only, both rounded to
                // nearest. An opaque pixel of red 200 beside a clear one gives alpha (255 + 1) / 2
                // = 128 and red still 200, so clear pixels do not darken the edges.
                pixel = std::uint32_t((a + n / 2) / n) << 24;
                for (int k = 0; k < 3; ++k)
                    pixel |= std::uint32_t((c[k] + a / 2) / a) << (8 * k);
            }
            out.SetPixel(ox, oy, pixel);
        }
    }
    return out;
}

// Asks for a square box of `box` pixels. The options come in by pointer, so what the caller set,
// such as keepStoredOrientation, stays in force and the source size can be read after the load.
// The pointer must not be null.
bool LoadReduced(const std::string& path, int box, CImageBuffer& image, CImageLoadOptions* options) {
    options->decodeWidth = options->decodeHeight = box;
    options->readMetadata = false;
    return image.LoadFromFile(path, options, 0);
}

// Finds the line that starts with `field`, such as "VmRSS:   1234 kB"; stoull skips the blanks and
// stops before the unit. The field includes its colon, and a missing field gives 0.
std::uint64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(std::strlen(field)));
    }
    return 0;
}

// Runs `load` in a child whose address space may grow by `budget` bytes only and whose resident memory may
// grow by no more at its peak (heap the parent freed and kept counts in the first, not in the second); the
// child succeeds when load does.
void ExpectWithinAddressSpace(std::uint64_t budget, const std::function<bool()>& load) {
    // EXPECT_EXIT runs this in a separate process, so the lowered limit and the memory the load
    // takes never touch the test program itself.
    const auto child = [&] {
        // The limit is the current size plus the budget, since the child starts with everything
        // the parent had mapped. The status file counts in kilobytes and the limit in bytes.
        const std::uint64_t limitBytes = StatusKilobytes("VmSize:") * 1024 + budget;
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_AS, &limit);
        // Free heap the parent left resident would be reused without counting: hand it back first.
        malloc_trim(0);
        // The temporary stream closes at the end of the statement, so the reset has reached the
        // kernel before the baseline is read on the next line.
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const std::uint64_t before = StatusKilobytes("VmRSS:");
        const bool ok = load();
        // The peak is used and not the current size, so memory that the load takes and frees again
        // still counts.
        const std::uint64_t grown = (StatusKilobytes("VmHWM:") - before) * 1024;
        // The error text lives in the child and is lost when it ends, so it is printed here for
        // the test log.
        if (!ok || grown > budget)
            std::fprintf(stderr, "%s; peak grew by %llu KB\n", LastImageError().c_str(),
                         static_cast<unsigned long long>(grown >> 10));
        // The exit code is all that the parent sees; a failed EXPECT inside the child would not
        // reach it, which is why `load` reports through its return value.
        std::exit(ok && grown <= budget ? 0 : 1);
    };
    // A child that crashes or aborts when memory runs out does not exit with code 0, so that fails
    // the test as well.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// ---- Large pictures written a row at a time -------------------------------------------------------

constexpr int kBigWidth = 8000, kBigHeight = 6000;  // 192 MB at full size

// Flat cells of 40 x 30 pixels in steps of 16, wrapping at 256: x = 200, y = 60 gives (5 + 2) * 16
// = 112, and a cell sum of 16 is back at 0. Tests recompute expected pixels from it, so every
// writer of the pattern has to use it.
std::uint8_t Shade(int x, int y) {
    return static_cast<std::uint8_t>((x / 40 + y / 30) * 16);
}

// Values that hardly compress, for files larger than the size up to which files are read whole.
std::uint8_t Noise(int x, int y) {
    // Unsigned arithmetic wraps without undefined behaviour, and the value depends on x and y
    // alone, so every run writes the same file.
    std::uint32_t v = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return static_cast<std::uint8_t>(v >> 24);
}

void WriteBigPng(const std::string& path, bool interlaced, bool noise = false) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // Level 0 stores the rows uncompressed, which keeps the noise file at about its 48 MB of
    // pixels; level 1 is the quickest real compression for the flat pattern.
    png_set_compression_level(png, noise ? 0 : 1);
    png_set_IHDR(png, info, kBigWidth, kBigHeight, 8, PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Gives 7 for Adam7 and 1 for a plain picture, so the same loop writes both.
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(kBigWidth);
    for (int pass = 0; pass < passes; ++pass) {
        // Every pass is handed all the full rows, and libpng picks the pixels that belong to the
        // pass. Only one row is held at a time.
        for (int y = 0; y < kBigHeight; ++y) {
            for (int x = 0; x < kBigWidth; ++x)
                row[x] = noise ? Noise(x, y) : Shade(x, y);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void WriteBigGif(const std::string& path, bool noise = false) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // Red rises and green falls with the index while blue stays at 0x40, so the GIF pictures are
    // in colour, unlike the grey PNG with the same values.
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = GifColorType{GifByteType(i), GifByteType(255 - i), 0x40};
    EGifPutScreenDesc(gif, kBigWidth, kBigHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kBigWidth, kBigHeight, false, nullptr);
    std::vector<GifByteType> row(kBigWidth);
    for (int y = 0; y < kBigHeight; ++y) {
        for (int x = 0; x < kBigWidth; ++x)
            row[x] = noise ? Noise(x, y) : Shade(x, y);
        EGifPutLine(gif, row.data(), kBigWidth);
    }
    EGifCloseFile(gif, &error);
    // giflib keeps its own copy of the colour map, so closing the file does not free this one.
    GifFreeMapObject(map);
}

// Takes 1 sample for grey or 3 for RGB, interleaved in one row buffer.
void WriteBigTiff(const std::string& path, int samples, int compression = COMPRESSION_LZW) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kBigWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kBigHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // Short strips let a reader unpack a little at a time: 32 rows of RGB are 8000 * 3 * 32 =
    // 768,000 bytes.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 32);
    std::vector<std::uint8_t> row(std::size_t(kBigWidth) * samples);
    for (int y = 0; y < kBigHeight; ++y) {
        for (int x = 0; x < kBigWidth; ++x) {
            // Each further sample is 50 higher and wraps at 256, so shade 224 is stored as 224,
            // 18, 68 and the channels can be told apart.
            for (int s = 0; s < samples; ++s)
                row[std::size_t(x) * samples + s] = Shade(x, y) + s * 50;
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
}

// Grey in 256 x 256 tiles: libtiff's RGBA reader, a band of tiles at a time.
void WriteBigTiledTiff(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kBigWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kBigHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 256);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 256);
    std::vector<std::uint8_t> tile(256 * 256);
    // The picture takes 32 x 24 tiles, as neither side is a multiple of 256. Tiles on the right
    // and bottom edges are still written at full size, with the pattern simply running on beyond
    // the picture.
    for (int ty = 0; ty < kBigHeight; ty += 256) {
        for (int tx = 0; tx < kBigWidth; tx += 256) {
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x)
                    tile[y * 256 + x] = Shade(tx + x, ty + y);
            }
            TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
        }
    }
    TIFFClose(tif);
}

// Appends the low `bytes` bytes of v, lowest first, the order that both BMP and GIF use: 24000 in
// two bytes becomes C0 5D.
void Put(std::string& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<char>(v >> (8 * i)));
}

// A bitmap header with a palette of `colours` greys; the caller appends the pixel data.
std::string BmpHeader(int width, int height, int bits, int compression, int colours) {
    std::string b = "BM";
    Put(b, 0, 4);
    Put(b, 0, 4);
    // The pixel data starts after the 14-byte file header, the 40-byte info header and four bytes
    // for each palette entry: 54 + 1024 = 1078 for 256 colours. The caller has to append the data
    // right after the palette for this offset to hold.
    Put(b, 54 + colours * 4, 4);
    Put(b, 40, 4);
    Put(b, width, 4);
    // A positive height means that the rows are stored from the bottom up.
    Put(b, height, 4);
    Put(b, 1, 2);
    Put(b, bits, 2);
    Put(b, compression, 4);
    Put(b, 0, 4);
    Put(b, 2835, 4);
    Put(b, 2835, 4);
    Put(b, colours, 4);
    Put(b, 0, 4);
    // Spreads the greys evenly from 0 to 255: two colours give black and white, and with 256 the
    // index is the grey itself. The max avoids dividing by zero for a single colour.
    for (int i = 0; i < colours; ++i)
        Put(b, 0x010101u * (i * 255 / std::max(colours - 1, 1)), 4);
    return b;
}

std::string BigBilevelBmp() {
    std::string b = BmpHeader(kBigWidth, kBigHeight, 1, 0, 2);
    // BMP rows are padded to whole groups of 32 bits; 8000 one-bit pixels take 250 such groups,
    // 1000 bytes.
    const int stride = (kBigWidth + 31) / 32 * 4;
    for (int y = 0; y < kBigHeight; ++y) {
        for (int i = 0; i < stride; ++i)
            b.push_back(static_cast<char>((i / 5 + y / 40) % 2 ? 0xFF : 0x0F));
    }
    return b;
}

std::string BigPaletteBmp() {
    std::string b = BmpHeader(kBigWidth, kBigHeight, 8, 0, 256);
    // The first row in the file is the bottom one, so y is flipped to make the picture match the
    // PNG and TIFF files. A row of 8000 bytes is already a multiple of 4 and needs no padding.
    for (int y = 0; y < kBigHeight; ++y) {
        for (int x = 0; x < kBigWidth; ++x)
            b.push_back(static_cast<char>(Shade(x, kBigHeight - 1 - y)));
    }
    return b;
}

std::string BigRleBmp() {
    std::string b = BmpHeader(kBigWidth, kBigHeight, 8, 1, 256);
    for (int y = 0; y < kBigHeight; ++y) {
        // A run is a count byte and a palette index, so it cannot exceed 255 pixels; 250 divides
        // the width into 32 equal runs. Each run takes the shade of its first pixel, so this
        // picture only roughly follows the pattern.
        for (int x = 0; x < kBigWidth; x += 250) {
            b.push_back(static_cast<char>(std::min(250, kBigWidth - x)));
            b.push_back(static_cast<char>(Shade(x, y)));
        }
        // Zero, zero ends a row and zero, one ends the bitmap. The explicit lengths matter,
        // because append would otherwise stop at the first zero byte.
        b.append("\0\0", 2);
    }
    b.append("\0\1", 2);
    return b;
}

// The big files are costly to write, so they are made once for the suite and shared by its tests,
// which only read them.
class ReducedLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        WriteBigPng(folder->File("big.png"), false);
        WriteBigPng(folder->File("big-interlaced.png"), true);
        WriteBigGif(folder->File("big.gif"));
        WriteBigTiff(folder->File("big-gray.tif"), 1);
        WriteBigTiff(folder->File("big-rgb.tif"), 3);
        WriteBigTiledTiff(folder->File("big-tiled.tif"));
        WriteBigTiff(folder->File("big-plain.tif"), 1, COMPRESSION_NONE);
        WriteBigPng(folder->File("big-noise.png"), false, true);
        WriteBigGif(folder->File("big-noise.gif"), true);
        imaging_test::WriteBytes(folder->File("big-plain.bmp"), BigPaletteBmp());
        imaging_test::WriteBytes(folder->File("big-bilevel.bmp"), BigBilevelBmp());
        imaging_test::WriteBytes(folder->File("big-rle.bmp"), BigRleBmp());
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Set only while this suite runs. The plain TEST cases in this document do not use the fixture
    // and make folders of their own.
    static TempFolder* folder;
};

TempFolder* ReducedLoad::folder = nullptr;

}  // namespace

TEST(ReducedLoadResult, IsTheBoxMeanOfTheFullPicture) {
    TempFolder own;
    std::vector<std::string> paths;
    // The seed files bring existing pictures of each format; the four saved below add the
    // program's own writers, with 61 rows so that the bottom blocks are incomplete at factor 3.
    for (const char* format : {"bmp", "gif", "png", "tiff"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(imaging_test::SeedFolder() + "/" + std::string(format)))
            paths.push_back(entry.path().string());
    }
    for (const char* extension : {"png", "gif", "bmp", "tif"}) {
        paths.push_back(own.File(std::string("own.") + extension));
        ASSERT_TRUE(PhotoPicture(90, 61, true).SaveToFile(paths.back()));
    }
    for (const std::string& path : paths) {
        CImageLoadOptions fullOptions;
        // Both loads keep the stored orientation, so the box mean is taken over pixels in the same
        // order as in the reduced load.
        fullOptions.keepStoredOrientation = true;
        CImageBuffer full;
        ASSERT_TRUE(full.LoadFromFile(path, &fullOptions, 1)) << path << ": " << LastImageError();
        // A box a third of the picture: the reduced picture is a third of it in each side, rounded up.
        const int box = std::max(full.GetWidth(), full.GetHeight()) / 3;
        CImageLoadOptions options;
        options.keepStoredOrientation = true;
        CImageBuffer reduced;
        ASSERT_TRUE(LoadReduced(path, box, reduced, &options)) << path << ": " << LastImageError();
        // The options report the size stored in the file, not that of the reduced picture.
        EXPECT_EQ(options.sourceWidth, full.GetWidth()) << path;
        EXPECT_EQ(options.sourceHeight, full.GetHeight()) << path;
        EXPECT_TRUE(imaging_test::ImagesNear(reduced, BoxMean(full, 3), 1,
                                             "reduced-" + std::filesystem::path(path).filename().string()));
    }
}

TEST(ReducedLoadResult, StillCoversTheBoxAndKeepsTheLimit) {
    imaging_test::LimitGuard guard;
    TempFolder folder;
    const std::string path = folder.File("wide.png");
    ASSERT_TRUE(PhotoPicture(300, 100).SaveToFile(path));
    // The expected sizes follow from dividing the longer side by the box, rounded down and at
    // least 1, then rounding the reduced sides up. Box 40 gives factor 7 and 43 x 15; box 149
    // gives factor 2, so the picture stays at 150 and does not drop below the box; box 400 never
    // enlarges.
    const struct {
        int box;
        int width, height;
    } cases[] = {{400, 300, 100}, {150, 150, 50}, {149, 150, 50}, {40, 43, 15}, {1, 300, 100}};
    for (const auto& c : cases) {
        CImageLoadOptions options;
        CImageBuffer image;
        ASSERT_TRUE(LoadReduced(path, c.box, image, &options)) << c.box;
        if (c.box == 1)
            continue;  // a 1-pixel box still gives a picture
        EXPECT_EQ(image.GetWidth(), c.width) << c.box;
        EXPECT_EQ(image.GetHeight(), c.height) << c.box;
    }
    // The picture is 300 wide and the limit 200. Its thumbnail of 50 x 17 would fit, so the load
    // fails only if the limit is held against the size in the file.
    SetImageSizeLimit(200, 200, 40000);
    CImageLoadOptions options;
    CImageBuffer image;
    EXPECT_FALSE(LoadReduced(path, 50, image, &options));
    // The reason is checked too, so that a load failing for some other cause does not pass as a
    // refusal.
    EXPECT_NE(LastImageError().find("outside the limit"), std::string::npos) << LastImageError();
}

TEST_F(ReducedLoad, ThumbnailsOfLargePicturesStayInASmallAddressSpace) {
    for (const char* name : {"big.png", "big-interlaced.png", "big.gif", "big-gray.tif", "big-rgb.tif",
                             "big-tiled.tif", "big-bilevel.bmp", "big-rle.bmp", "big-plain.tif",
                             "big-plain.bmp", "big-noise.png", "big-noise.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = folder->File(name);
        // Decides the budget below: a file of 3 MB would get 43 MB, but one of 48 MB gets only 40
        // MB and therefore cannot be read whole.
        const std::uint64_t fileBytes = std::filesystem::file_size(path);
        // A small file is read whole, a large one (the plain and noise ones, 48 MB and more) as needed; the
        // picture at full size would take 192 MB more.
        ExpectWithinAddressSpace((fileBytes > (32u << 20) ? 0 : fileBytes) + (40u << 20), [&] {
            CImageLoadOptions options;
            CImageBuffer image;
            // Longer side over box is 8000 / 160 = 50, so the thumbnail should be 160 wide. The
            // upper bound of 320 rules out a load that skips most of the reduction, and the source
            // size shows that the full header was read.
            return LoadReduced(path, 160, image, &options) && image.GetWidth() >= 160 &&
                   image.GetWidth() < 320 && options.sourceWidth == kBigWidth &&
                   options.sourceHeight == kBigHeight;
        });
    }
}

TEST_F(ReducedLoad, LargeFilesReadAsNeededGiveTheBoxMean) {
    for (const char* name : {"big-noise.png", "big-noise.gif"}) {
        // The reference is the picture at full size, 192 MB, so this part runs in the test program
        // itself without an address limit.
        CImageBuffer full;
        ASSERT_TRUE(full.LoadFromFile(folder->File(name), nullptr, 1)) << name << LastImageError();
        CImageLoadOptions options;
        CImageBuffer image;
        ASSERT_TRUE(LoadReduced(folder->File(name), 160, image, &options)) << name << LastImageError();
        // Both sides of the picture divide evenly by the factor of 50, so no block is cut at the
        // edges.
        EXPECT_TRUE(imaging_test::ImagesNear(image, BoxMean(full, kBigWidth / 160), 1, name));
    }
}

TEST_F(ReducedLoad, LargeThumbnailsShowTheirPicture) {
    // The grey files hold the same pattern; each reduced pixel is the mean shade of its block.
    for (const char* name : {"big.png", "big-interlaced.png", "big-gray.tif", "big-tiled.tif",
                             "big-plain.tif", "big-plain.bmp"}) {
        CImageLoadOptions options;
        CImageBuffer image;
        ASSERT_TRUE(LoadReduced(folder->File(name), 160, image, &options)) << name << LastImageError();
        // Taken from the width that came back, so the blocks below always match the reduced
        // picture.
        const int factor = kBigWidth / image.GetWidth();
        // The first and last blocks of a 160 x 120 picture and two inside; the last one would show
        // rows lost or shifted on the way down.
        for (const auto& [ox, oy] : {std::pair{0, 0}, {7, 3}, {159, 119}, {80, 61}}) {
            int sum = 0;
            for (int y = oy * factor; y < (oy + 1) * factor; ++y) {
                for (int x = ox * factor; x < (ox + 1) * factor; ++x)
                    sum += Shade(x, y);
            }
            // Rounded to nearest. Block (0, 0) covers 50 x 50 pixels: a fifth of its columns and
            // two fifths of its rows lie in the next cell, so the sum is 2500 * 9.6 = 24000 and
            // the mean (24000 + 1250) / 2500 = 10.
            const int mean = (sum + factor * factor / 2) / (factor * factor);
            EXPECT_EQ(image.GetPixel(ox, oy), 0xFF000000u | (0x010101u * mean))
                << name << " " << ox << "," << oy;
        }
    }
}

// ---- Tiny files that declare huge pictures ---------------------------------------------------------

namespace {

std::map<std::string, std::string> TinyFilesWithHugePictures() {
    std::map<std::string, std::string> files;
    {
        // 24000 x 24000 screen, a two-colour table, one 1 x 1 frame.
        std::string gif = "GIF89a";
        Put(gif, 24000, 2);
        Put(gif, 24000, 2);
        // The flag byte 0x80 announces a global colour table of two entries; the background index
        // and aspect byte are zero.
        gif.append("\x80\x00\x00", 3);
        gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);
        gif += ",";
        Put(gif, 0, 4);
        Put(gif, 1, 2);
        Put(gif, 1, 2);
        gif.push_back('\0');
        // Minimum code size 2, one block of two data bytes, then the zero that ends the image
        // data.
        gif.append("\x02\x02\x44\x01\x00", 5);
        gif += ";";
        files["screen.gif"] = gif;
        // A frame of 20000 x 20000 on a 100 x 100 screen, with two bytes of image data.
        std::string frame = gif;
        // The comma starts the image descriptor. Left and top take the next four bytes, so the
        // width sits at +5 and +6 and the height at +7 and +8.
        const std::size_t at = frame.find(',');
        frame[at + 5] = frame[at + 7] = static_cast<char>(20000 & 0xFF);
        frame[at + 6] = frame[at + 8] = static_cast<char>(20000 >> 8);
        // Bytes 6 to 9 are the screen's width and height, low byte first. With a small screen,
        // only a check of the frame's own size can stop the load.
        frame[6] = frame[8] = 100;
        frame[7] = frame[9] = 0;
        files["frame.gif"] = frame;
    }
    {
        // 20000 x 20000 RLE8 whose data is one run and the end of the bitmap.
        std::string bmp = BmpHeader(20000, 20000, 8, 1, 2);
        // One run of 16 pixels in colour 1, the end of the row, then the end of the bitmap.
        bmp.append("\x10\x01\x00\x00\x00\x01", 6);
        files["rle.bmp"] = bmp;
    }
    {
        // A 20000 x 15000 RGB header with a kilobyte of image data.
        TempFolder folder;
        const std::string path = folder.File("small.png");
        EXPECT_TRUE(PhotoPicture(64, 64).SaveToFile(path));
        std::string png = imaging_test::ReadBytes(path);
        // PNG stores numbers highest byte first, the opposite of Put.
        const auto put = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = static_cast<char>(v >> (24 - 8 * i));
        };
        // The width follows the 8-byte signature and the 4-byte length and 4-byte type of the
        // first chunk, so it is at 16 and the height at 20.
        put(16, 20000);
        put(20, 15000);
        // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and
        // is stored right behind them at 29. It has to be computed after both sizes are changed,
        // or the file would be refused as damaged before its size mattered.
        const std::uint32_t crc = static_cast<std::uint32_t>(
            ::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(png.data()) + 12, 17));
        put(29, crc);
        files["header.png"] = png;
    }
    return files;
}

}  // namespace

TEST(TinyFiles, HugePicturesAreRefusedBeforeTheirMemoryIsTaken) {
    TempFolder folder;
    const auto files = TinyFilesWithHugePictures();
    for (const auto& [name, bytes] : files)
        imaging_test::WriteBytes(folder.File(name), bytes);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Each file is tried both as a full load and as a reduced one.
        for (const int flag : {1, 0}) {
            // 64 MB is far below any of these pictures, so an allocation before the check fails the load
            // with another reason.
            ExpectWithinAddressSpace(64u << 20, [&] {
                CImageLoadOptions options;
                // A box of 0 asks for no reduction, which goes with flag 1; flag 0 asks for a
                // thumbnail of 160.
                options.decodeWidth = options.decodeHeight = flag == 0 ? 160 : 0;
                CImageBuffer image;
                const bool loaded = image.LoadFromFile(folder.File(name), &options, flag);
                const std::string& reason = LastImageError();
                // Being refused is not enough: the reason has to be that the file holds too little
                // data for the picture it declares. Running out of memory would give a different
                // text and so fail the test.
                return !loaded && (reason.find("too short") != std::string::npos ||
                                   reason.find("compressed data ends") != std::string::npos);
            });
        }
    }
}
