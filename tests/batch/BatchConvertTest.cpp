// The batch conversion: LibRaw's development of a small DNG that the test writes with libtiff, the three
// choices, the metadata carried into the output, and the window's list, batch, overwrite question and cancel.
#include "batch/BatchConvertEngine.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/ImageMetadata.h"
#include "tests/support/TempHome.h"

namespace {

// A camera raw fixture: a Bayer mosaic (red, green / green, blue) of width x height 16-bit samples in a DNG
// whose colour matrix makes the camera's colours linear sRGB. The scene is a left-to-right ramp of a
// greenish grey; the recorded white balance (as-shot neutral 0.5, 1, 0.8) warms it.
struct DngFixture {
    int width = 48;
    int height = 32;
    int orientation = 1;
    const char* model = "Fixture One";
};

bool WriteDng(const std::string& path, const DngFixture& f) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803);  // colour filter array
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, f.height);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, f.orientation);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Testmaker");
    TIFFSetField(tiff, TIFFTAG_MODEL, f.model);
    TIFFSetField(tiff, TIFFTAG_DATETIME, "2024:05:06 07:08:09");
    const std::uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Testmaker Fixture One");
    const std::uint16_t repeat[2] = {2, 2};
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    const std::uint8_t pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    const float xyzToCamera[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                  0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, xyzToCamera);
    TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
    const float neutral[3] = {0.5f, 1.0f, 0.8f};
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    const std::uint32_t white[1] = {65535};
    TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, white);
    std::vector<std::uint16_t> row(f.width);
    const double base[3] = {9000, 15000, 7000};
    bool written = true;
    for (int y = 0; y < f.height && written; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const int channel = (y & 1) ? ((x & 1) ? 2 : 1) : ((x & 1) ? 1 : 0);
            row[x] = static_cast<std::uint16_t>(base[channel] * (0.25 + 0.75 * x / (f.width - 1)));
        }
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

struct ChannelMeans {
    double r = 0, g = 0, b = 0;
};
ChannelMeans MeansOf(const CImageBuffer& picture) {
    ChannelMeans m;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const std::uint32_t p = picture.GetPixel(x, y);
            m.r += p >> 16 & 0xFF;
            m.g += p >> 8 & 0xFF;
            m.b += p & 0xFF;
        }
    }
    const double n = double(picture.GetWidth()) * picture.GetHeight();
    return {m.r / n, m.g / n, m.b / n};
}

class RawConverterTest : public ::testing::Test {
protected:
    std::string Dng(const std::string& name, const DngFixture& fixture = {}) {
        const std::string path = home.Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(WriteDng(path, fixture));
        return path;
    }
    TempHome home;
};

TEST_F(RawConverterTest, InformationIsTheRawSizeAndRefusesOtherFiles) {
    int width = 0, height = 0;
    ASSERT_TRUE(CRawConverter::GetInfo(Dng("a.dng", {.width = 48, .height = 32, .orientation = 6}), width,
                                       height));
    // The stored size, before the camera's turn.
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 32);

    const std::string text = home.Write("notes.dng", "not a raw file at all");
    const std::string missing = home.Path("missing.dng");
    for (const std::string& path : {text, missing}) {
        std::string reason;
        EXPECT_FALSE(CRawConverter::GetInfo(path, width, height, &reason)) << path;
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(RawConverterTest, EachChoiceDevelopsAsItSays) {
    const std::string path = Dng("scene.dng");
    CRawConverter converter;
    struct Case {
        const char* name;
        RawConvertOptions options;
        int width, height;
    };
    const Case cases[] = {
        {"camera", {.cameraWhiteBalance = true, .autoWhiteBalance = false, .halfSize = false}, 48, 32},
        {"auto", {.cameraWhiteBalance = false, .autoWhiteBalance = true, .halfSize = false}, 48, 32},
        {"daylight", {.cameraWhiteBalance = false, .autoWhiteBalance = false, .halfSize = false}, 48, 32},
        {"half", {.cameraWhiteBalance = true, .autoWhiteBalance = false, .halfSize = true}, 24, 16},
    };
    ChannelMeans means[4];
    for (int i = 0; i < 4; ++i) {
        CImageBuffer picture;
        ASSERT_TRUE(converter.Convert(path, picture, cases[i].options)) << cases[i].name << converter.LastError();
        EXPECT_EQ(picture.GetWidth(), cases[i].width) << cases[i].name;
        EXPECT_EQ(picture.GetHeight(), cases[i].height) << cases[i].name;
        EXPECT_FALSE(picture.HasTransparency());
        means[i] = MeansOf(picture);
    }
    // The recorded balance doubles red against green; daylight leaves the scene's green cast; the automatic
    // balance greys the average.
    EXPECT_GT(means[0].r, means[0].g);
    EXPECT_LT(means[2].r, means[2].g - 20);
    EXPECT_NEAR(means[1].r, means[1].g, 12);
    EXPECT_NEAR(means[1].b, means[1].g, 12);
    // Half size keeps the colours.
    EXPECT_NEAR(means[3].r, means[0].r, 12);
    EXPECT_NEAR(means[3].g, means[0].g, 12);
}

TEST_F(RawConverterTest, PictureIsTurnedUprightByTheCameraOrientation) {
    CRawConverter converter;
    CImageBuffer picture;
    ASSERT_TRUE(converter.Convert(Dng("turned.dng", {.orientation = 6}), picture, {}));
    EXPECT_EQ(picture.GetWidth(), 32);
    EXPECT_EQ(picture.GetHeight(), 48);
}

TEST_F(RawConverterTest, AbortStopsEveryConversionUntilCleared) {
    const std::string path = Dng("a.dng");
    CRawConverter converter;
    CImageBuffer picture(5, 5);
    converter.Abort();
    EXPECT_FALSE(converter.Convert(path, picture, {}));
    EXPECT_EQ(picture.GetWidth(), 5) << "a failed conversion leaves the picture";
    EXPECT_FALSE(converter.LastError().empty());
    converter.ClearAbort();
    EXPECT_TRUE(converter.Convert(path, picture, {}));
    EXPECT_EQ(picture.GetWidth(), 48);
}

TEST_F(RawConverterTest, SavedOutputCarriesTheRawFilesMetadataUpright) {
    const std::string source = Dng("shots/IMG_1.dng", {.orientation = 6, .model = "Fixture Two"});
    CRawConverter converter;
    CImageBuffer picture;
    ASSERT_TRUE(converter.Convert(source, picture, {}));
    const std::string output = home.Path("shots/IMG_1.jpg");
    ASSERT_TRUE(SaveConvertedPicture(picture, source, output, 95));

    CImageBuffer loaded;
    ASSERT_TRUE(loaded.LoadFromFile(output, nullptr, 1));
    // Upright pixels with orientation 1: a viewer that honours the tag shows them the same way.
    EXPECT_EQ(loaded.GetWidth(), 32);
    EXPECT_EQ(loaded.GetHeight(), 48);
    CImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFromFile(output));
    EXPECT_EQ(metadata.GetValue("Exif.Image.Model"), "Fixture Two");
    EXPECT_EQ(metadata.GetValue("Exif.Image.Make"), "Testmaker");
    EXPECT_EQ(metadata.GetOrientation(), 1);
}

TEST(RawExtensions, KnownKindsMatchWithoutRegardToCase) {
    for (const char* extension : {"dng", "DNG", "Cr2", "nef", "ARW", "orf", "rw2", "raf", "pef", "cr3"})
        EXPECT_TRUE(IsRawFileExtension(extension)) << extension;
    for (const char* extension : {"", "jpg", "tif", "png", "dn", "dngx"})
        EXPECT_FALSE(IsRawFileExtension(extension)) << extension;
}

}  // namespace
