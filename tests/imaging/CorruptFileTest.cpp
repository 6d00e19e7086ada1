// Damaged files of every format: cut short at many offsets they load as false with the buffer empty (a JPEG
// cut after its headers shows what decoded instead, and always when cut inside scan data); with bits flipped
// they either load a picture inside the limit or fail cleanly. Never a crash, never a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ImagingTestSupport.h"

using imaging_test::PhotoPicture;
using imaging_test::TempFolder;

namespace {

// The seeds of every variant and this writer's own file of each format.
std::vector<std::pair<std::string, std::string>> Fixtures() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(imaging_test::SeedFolder())) {
        if (entry.is_regular_file())
            files.emplace_back(entry.path().filename().string(), imaging_test::ReadBytes(entry.path()));
    }
    TempFolder folder;
    for (const char* extension : {"jpg", "bmp", "gif", "png", "tif"}) {
        const std::string path = folder.File(std::string("own.") + extension);
        EXPECT_TRUE(PhotoPicture(24, 18, true).SaveToFile(path));
        files.emplace_back(std::string("own.") + extension, imaging_test::ReadBytes(path));
    }
    return files;
}

std::vector<std::size_t> CutOffsets(std::size_t size) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < size && i < 48; ++i)
        offsets.push_back(i);
    for (std::size_t i = 48; i < size; i += std::max<std::size_t>(1, size / 64))
        offsets.push_back(i);
    for (std::size_t back = 1; back <= 8 && back < size; ++back)
        offsets.push_back(size - back);
    return offsets;
}

// Where a cut ends a JPEG: in its headers (or any other file), inside entropy-coded data, where the decoder
// shows what it read, or in the segments between progressive scans, where a cut table may be fatal.
enum class CutPlace { Header, ScanData, BetweenScans };

CutPlace PlaceOfCut(const std::string& bytes, std::size_t cut) {
    const auto at = [&](std::size_t i) { return std::uint8_t(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return CutPlace::Header;
    bool scanned = false;
    std::size_t pos = 2;
    while (pos + 4 <= bytes.size() && at(pos) == 0xFF) {
        const std::uint8_t marker = at(pos + 1);
        if (marker == 0xD9)
            break;
        pos += 2 + ((at(pos + 2) << 8) | at(pos + 3));
        if (marker != 0xDA)
            continue;
        if (cut < pos)
            return scanned ? CutPlace::BetweenScans : CutPlace::Header;
        scanned = true;
        // Scan data runs to the next marker other than a stuffed zero or a restart.
        std::size_t end = pos;
        while (end + 1 < bytes.size() &&
               !(at(end) == 0xFF && at(end + 1) != 0x00 && (at(end + 1) < 0xD0 || at(end + 1) > 0xD7))) {
            ++end;
        }
        if (cut <= end + 1)  // a cut through the next marker's code ends the scan too
            return CutPlace::ScanData;
        pos = end;
    }
    return scanned ? CutPlace::BetweenScans : CutPlace::Header;
}

}  // namespace

TEST(CorruptFiles, CutShortLoadsAsFalse) {
    for (const auto& [name, bytes] : Fixtures()) {
        CImageBuffer whole;
        ASSERT_TRUE(whole.LoadFromMemory(bytes.data(), bytes.size())) << name;
        for (std::size_t cut : CutOffsets(bytes.size())) {
            CImageBuffer image = PhotoPicture(3, 3);
            const bool loaded = image.LoadFromMemory(bytes.data(), cut);
            const bool refusedAsShort = !loaded && LastImageError().find("too short") != std::string::npos;
            const CutPlace place = PlaceOfCut(bytes, cut);
            if (place == CutPlace::ScanData && !refusedAsShort) {
                ASSERT_TRUE(loaded) << name << " cut at " << cut << ": " << LastImageError();
            }
            if (place == CutPlace::Header) {
                EXPECT_FALSE(loaded) << name << " cut at " << cut << " of " << bytes.size();
            }
            EXPECT_EQ(image.IsValid(), loaded) << name << " cut at " << cut;
            if (loaded) {
                EXPECT_EQ(image.GetWidth(), whole.GetWidth()) << name << " cut at " << cut;
                EXPECT_EQ(image.GetHeight(), whole.GetHeight()) << name << " cut at " << cut;
            } else {
                EXPECT_FALSE(LastImageError().empty());
            }
        }
    }
}

TEST(CorruptFiles, FlippedBitsFailCleanlyOrGiveAPicture) {
    for (const auto& [name, bytes] : Fixtures()) {
        const std::size_t step = std::max<std::size_t>(1, bytes.size() / 300);
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            for (int bit : {0, 3, 7}) {
                std::string damaged = bytes;
                damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
                CImageBuffer image;
                const bool loaded = image.LoadFromMemory(damaged.data(), damaged.size());
                ASSERT_EQ(loaded, image.IsValid()) << name << " byte " << at;
                if (loaded) {
                    EXPECT_TRUE(IsImageSizeAllowed(image.GetWidth(), image.GetHeight())) << name;
                } else {
                    EXPECT_FALSE(LastImageError().empty()) << name;
                }
            }
        }
    }
}

TEST(CorruptFiles, FuzzerFindingsStayFixed) {
    // Inputs the fuzzers found; each must fail at once (the PNG's chunk claims 1.5 GB it does not have).
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(IMAGING_TEST_DATA) + "/regress")) {
        const auto start = std::chrono::steady_clock::now();
        CImageBuffer image;
        EXPECT_FALSE(image.LoadFromFile(entry.path().string())) << entry.path();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
            << entry.path();
        EXPECT_FALSE(LastImageError().empty());
    }
}
