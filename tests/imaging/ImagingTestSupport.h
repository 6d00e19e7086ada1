// Fixtures and checks shared by the image service's tests: small pictures made in code, a private folder, and
// a picture comparison that writes both pictures as PNG when they differ.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"

namespace imaging_test {

// Each pixel names its own position: red = x, green = y, blue = 0x80, opaque. Turns and flips can be checked
// pixel by pixel.
inline std::uint32_t PositionColour(int x, int y) {
    return 0xFF000080u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8);
}

inline CImageBuffer PositionPicture(int width, int height) {
    CImageBuffer image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, PositionColour(x, y));
    }
    return image;
}

// A smooth picture with an edge and a spot, like a small photo; `alpha` adds a transparent hole and a soft
// ramp.
inline CImageBuffer PhotoPicture(int width, int height, bool alpha = false) {
    CImageBuffer image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t r = 40 + 180 * x / width, g = 60 + 150 * y / height,
                          b = (x + y) * 200 / (width + height);
            if (x > width / 2 && y < height / 3)
                r = g = b = 230;
            std::uint32_t a = 255;
            if (alpha) {
                if (x < width / 4 && y < height / 4)
                    a = 0;
                else if (y > height * 3 / 4)
                    a = 255 * (width - x) / width;
            }
            image.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return image;
}

inline CImageBuffer FlatPicture(int width, int height, std::uint32_t argb) {
    CImageBuffer image(width, height);
    image.Fill(argb);
    return image;
}

// The small pictures the operation tables run on: one half-transparent pixel, the position picture and a
// photo with transparent parts.
inline std::vector<std::pair<const char*, CImageBuffer>> SmallFixtures() {
    CImageBuffer one(1, 1);
    one.SetPixel(0, 0, 0xC0804020u);
    return {{"1x1", one},
            {"7x5 positions", PositionPicture(7, 5)},
            {"40x30 photo with alpha", PhotoPicture(40, 30, true)}};
}

// One row of an operation table: its name and the call, false when the operation refuses.
struct OpSetting {
    const char* name;
    std::function<bool(CImageBuffer&)> op;
};

inline bool SameAlpha(const CImageBuffer& a, const CImageBuffer& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) >> 24 != b.GetPixel(x, y) >> 24)
                return false;
    return true;
}

// The largest difference of any channel of any pixel; 256 when the sizes differ.
inline int MaxDifference(const CImageBuffer& a, const CImageBuffer& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const std::uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
        }
    }
    return worst;
}

// A setting on a fixture succeeds twice with the same bytes and keeps the size and every alpha.
inline void ExpectKeepsSizeAndAlphaAndRepeats(const OpSetting& s, const CImageBuffer& fixture) {
    CImageBuffer first = fixture, second = fixture;
    ASSERT_TRUE(s.op(first));
    ASSERT_TRUE(s.op(second));
    ASSERT_EQ(first.GetWidth(), fixture.GetWidth());
    ASSERT_EQ(first.GetHeight(), fixture.GetHeight());
    EXPECT_TRUE(SameAlpha(first, fixture));
    EXPECT_EQ(MaxDifference(first, second), 0);
}

// A setting of a filter with a visible effect: it changes a small photo by more than 8 levels somewhere,
// keeps size and alpha and repeats itself on every small fixture, and refuses an empty picture.
inline void ExpectVisibleSetting(const OpSetting& s) {
    const CImageBuffer photo = PhotoPicture(64, 48);
    CImageBuffer changed = photo;
    ASSERT_TRUE(s.op(changed));
    EXPECT_GT(MaxDifference(changed, photo), 8);
    for (const auto& [name, fixture] : SmallFixtures()) {
        SCOPED_TRACE(name);
        ExpectKeepsSizeAndAlphaAndRepeats(s, fixture);
    }
    CImageBuffer empty;
    EXPECT_FALSE(s.op(empty));
}

inline std::string OutputFolder() {
    const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../test-output/imaging";
    std::filesystem::create_directories(folder);
    return folder;
}

// Passes when every channel is within `tolerance`; otherwise writes <name>-actual.png and
// <name>-expected.png.
inline ::testing::AssertionResult ImagesNear(const CImageBuffer& actual, const CImageBuffer& expected,
                                             int tolerance, const std::string& name) {
    const int difference = MaxDifference(actual, expected);
    if (difference <= tolerance)
        return ::testing::AssertionSuccess();
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '-');
    const std::string base = OutputFolder() + "/" + file;
    actual.WrapAsQImage().save(QString::fromStdString(base + "-actual.png"));
    expected.WrapAsQImage().save(QString::fromStdString(base + "-expected.png"));
    return ::testing::AssertionFailure()
           << name << ": difference " << difference << " > " << tolerance << " (" << actual.GetWidth() << "x"
           << actual.GetHeight() << " against " << expected.GetWidth() << "x" << expected.GetHeight()
           << "), see " << base << "-*.png";
}

// A private folder removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-imaging-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }
    std::size_t Count() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
            ++n;
        return n;
    }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string SeedFolder() {
    return std::string(IMAGING_TEST_DATA) + "/seeds";
}

// Restores the default size limit when a test changed it.
struct LimitGuard {
    ImageSizeLimit saved = GetImageSizeLimit();
    ~LimitGuard() { SetImageSizeLimit(saved.maxWidth, saved.maxHeight, saved.maxPixels); }
};

}  // namespace imaging_test
