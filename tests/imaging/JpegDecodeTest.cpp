// JPEG decoding of damaged files (what decoded shows, the rest filled, one trace line) and the fit of
// thumbnails made from a reduced decode.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <turbojpeg.h>

#include "ImagingTestSupport.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/formats/Codecs.h"

using imaging_test::PhotoPicture;
using imaging_test::TempFolder;

namespace {

// Encodes through TurboJPEG directly, so that the file can be progressive.
std::string EncodeJpeg(const CImageBuffer& image, int subsampling, bool progressive) {
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
    const int result = tjCompress2(h, image.GetBits(), image.GetWidth(), image.GetStride(), image.GetHeight(),
                                   TJPF_BGRA, &jpeg, &size, subsampling, 85, flags);
    std::string bytes;
    if (result == 0)
        bytes.assign(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(h);
    return bytes;
}

// The offset just past the first start-of-scan segment.
std::size_t ScanStart(const std::string& bytes) {
    std::size_t pos = 2;
    while (pos + 4 <= bytes.size() && std::uint8_t(bytes[pos]) == 0xFF) {
        const std::uint8_t marker = std::uint8_t(bytes[pos + 1]);
        const std::size_t length = (std::uint8_t(bytes[pos + 2]) << 8) | std::uint8_t(bytes[pos + 3]);
        pos += 2 + length;
        if (marker == 0xDA)
            return pos;
    }
    return std::string::npos;
}

struct TraceCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    TraceCapture() {
        imaging::SetTraceHook([this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
    }
    ~TraceCapture() { imaging::SetTraceHook(nullptr); }
};

}  // namespace

TEST(JpegDecode, DamagedScansShowWhatDecoded) {
    const CImageBuffer picture = PhotoPicture(64, 64);
    enum class Damage { CutHalfway, CutAtScanStart, GarbageInScan };
    struct Case {
        const char* name;
        bool progressive;
        Damage damage;
        bool topRowsExact;  // the rows before the damage decode as in the whole file
    } cases[] = {
        {"baseline cut halfway", false, Damage::CutHalfway, true},
        {"baseline cut after the scan header", false, Damage::CutAtScanStart, false},
        {"baseline with garbage in the scan", false, Damage::GarbageInScan, true},
        {"progressive cut halfway", true, Damage::CutHalfway, false},
        {"progressive with garbage in a scan", true, Damage::GarbageInScan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = EncodeJpeg(picture, TJSAMP_420, c.progressive);
        ASSERT_FALSE(whole.empty());
        const std::size_t scan = ScanStart(whole);
        ASSERT_NE(scan, std::string::npos);
        std::string damaged = whole;
        switch (c.damage) {
            case Damage::CutHalfway:
                damaged.resize(scan + (whole.size() - scan) / 2);
                break;
            case Damage::CutAtScanStart:
                damaged.resize(scan);
                break;
            case Damage::GarbageInScan:
                for (std::size_t i = scan + (whole.size() - scan) / 2, n = i + 40; i < n; ++i)
                    damaged[i] = static_cast<char>(0xFF - (i & 7));
                break;
        }
        CImageBuffer expected;
        ASSERT_TRUE(expected.LoadFromMemory(whole.data(), whole.size()));
        TraceCapture trace;
        CImageBuffer image;
        ASSERT_TRUE(image.LoadFromMemory(damaged.data(), damaged.size())) << LastImageError();
        EXPECT_EQ(image.GetWidth(), 64);
        EXPECT_EQ(image.GetHeight(), 64);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("imaging/jpeg: damaged data"), std::string::npos) << trace.lines[0];
        if (c.topRowsExact) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(image.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
            }
        }
        // The rest is filled with opaque pixels, not left as whatever the memory held.
        EXPECT_EQ(image.GetPixel(63, 63) >> 24, 0xFFu);

        // A thumbnail of the damaged file shows too, also for a progressive one read by its first scans.
        CImageLoadOptions options;
        options.decodeWidth = options.decodeHeight = 8;
        CImageBuffer reduced;
        TempFolder folder;
        imaging_test::WriteBytes(folder.File("damaged.jpg"), damaged);
        ASSERT_TRUE(reduced.LoadFromFile(folder.File("damaged.jpg"), &options, 0)) << LastImageError();
        EXPECT_EQ(reduced.GetWidth(), 8);
    }
}

TEST(JpegDecode, FatalFaultsStillFail) {
    const std::string whole = EncodeJpeg(PhotoPicture(64, 64), TJSAMP_420, false);
    const std::size_t scan = ScanStart(whole);
    ASSERT_NE(scan, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut inside the headers", whole.substr(0, scan - 6)},
        {"cut right after the start marker", whole.substr(0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageBuffer image = PhotoPicture(3, 3);
        EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(LastImageError().empty());
    }
    // A file far too short for the size it claims is refused before any pixel memory is taken.
    const CImageBuffer large = PhotoPicture(2048, 2048);
    const std::string big = EncodeJpeg(large, TJSAMP_420, false);
    const std::size_t bigScan = ScanStart(big);
    ASSERT_NE(bigScan, std::string::npos);
    CImageBuffer image;
    EXPECT_FALSE(image.LoadFromMemory(big.data(), bigScan + 16));
    EXPECT_NE(LastImageError().find("too short"), std::string::npos) << LastImageError();
}

TEST(JpegDecode, ThumbnailsFitTheFilesOwnSize) {
    // A reduced decode is rounded up to whole pixels (721 / 8 gives 91); the thumbnail keeps the file's
    // aspect.
    struct Case {
        int width, height, box, wantWidth, wantHeight;
    } cases[] = {
        {721, 719, 90, 90, 90},
        {719, 721, 90, 90, 90},
        {1601, 1199, 200, 200, 150},
        {800, 600, 90, 90, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TempFolder folder;
        ASSERT_TRUE(PhotoPicture(c.width, c.height).SaveToFile(folder.File("p.jpg"), 0, 80, nullptr));
        CImageLoadOptions options;
        options.decodeWidth = options.decodeHeight = c.box;
        CImageBuffer decoded;
        ASSERT_TRUE(decoded.LoadFromFile(folder.File("p.jpg"), &options, 0));
        ASSERT_LT(decoded.GetWidth(), c.width);  // a reduced decode
        CImageBuffer thumb;
        ASSERT_TRUE(decoded.MakeThumbnail(c.box, c.box, thumb, options.sourceWidth, options.sourceHeight));
        EXPECT_EQ(thumb.GetWidth(), c.wantWidth);
        EXPECT_EQ(thumb.GetHeight(), c.wantHeight);
    }
}

TEST(JpegDecode, ProgressiveFilesLetTheirBytesGoBeforeThePixelsAreTaken) {
    // A progressive decoder holds every coefficient; with the file's bytes gone first, the peak is the
    // coefficients and the pixels. Spoiling the bytes on release shows that nothing reads them afterwards.
    const CImageBuffer picture = PhotoPicture(96, 64);
    for (int subsampling : {TJSAMP_420, TJSAMP_444, TJSAMP_GRAY}) {
        SCOPED_TRACE(subsampling);
        std::string bytes = EncodeJpeg(picture, subsampling, true);
        ASSERT_FALSE(bytes.empty());
        CImageBuffer expected(96, 64);
        tjhandle h = tjInitDecompress();
        ASSERT_EQ(tjDecompress2(h, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                expected.GetBits(), 96, expected.GetStride(), 64, TJPF_BGRA, 0),
                  0);
        tjDestroy(h);

        CImageBuffer image;
        imaging::DecodedInfo info;
        imaging::DecodeRequest request;
        request.data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        request.size = bytes.size();
        int releases = 0;
        bool pixelsTakenFirst = false;
        request.releaseData = [&] {
            ++releases;
            pixelsTakenFirst = image.IsValid();
            std::fill(bytes.begin(), bytes.end(), '\0');
        };
        ASSERT_TRUE(imaging::DecodeJpeg(request, image, info)) << LastImageError();
        EXPECT_EQ(releases, 1);
        EXPECT_FALSE(pixelsTakenFirst);
        EXPECT_TRUE(imaging_test::ImagesNear(image, expected, 0, "progressive-release"));
    }
}
