// The size limit refuses a picture before its memory is taken: crafted headers of 50000 x 50000 in every
// format load as false at once, with the limit as the reason, even where the address space could not hold the
// picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

#include "ImagingTestSupport.h"

using imaging_test::PhotoPicture;
using imaging_test::TempFolder;

namespace {

// Bitwise CRC-32 as PNG chunks use it: the register starts as all ones and is inverted at the end.
// HugeHeaders needs it after editing a PNG header, or the file could be refused for its checksum
// and not for its size.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The term 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial goes in without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Overwrites in place, high byte first: 50000 (0xC350) in two bytes becomes C3 50. The string must
// already reach at + bytes, since nothing grows it.
void PutBE(std::string& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
}
// The low byte goes first here: 50000 in four bytes becomes 50 C3 00 00.
void PutLE(std::string& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

std::string Encoded(const char* extension) {
    TempFolder folder;
    const std::string path = folder.File(std::string("small.") + extension);
    EXPECT_TRUE(PhotoPicture(16, 16).SaveToFile(path));
    return imaging_test::ReadBytes(path);
}

// Sets a TIFF's tag (SHORT or LONG) in its first directory.
void PatchTiffTag(std::string& b, std::uint16_t tag, std::uint32_t value) {
    // Both readers take the low byte first, so the TIFF must be a little-endian one.
    auto u16 = [&](std::size_t o) {
        return std::uint32_t(std::uint8_t(b[o])) | (std::uint32_t(std::uint8_t(b[o + 1])) << 8);
    };
    auto u32 = [&](std::size_t o) { return u16(o) | (u16(o + 2) << 16); };
    const std::size_t ifd = u32(4);
    for (std::uint32_t i = 0, n = u16(ifd); i < n; ++i) {
        // A directory is a two-byte count followed by 12-byte entries: tag at 0, type at 2, count
        // at 4, value at 8.
        const std::size_t e = ifd + 2 + i * 12;
        if (u16(e) != tag)
            continue;
        // Type 3 is SHORT and holds two bytes, so its value must stay within 65535. A tag that is
        // absent leaves the file unchanged without any sign.
        PutLE(b, e + 8, value, u16(e + 2) == 3 ? 2 : 4);
    }
}

// Starts each file from a valid small one and changes just its size fields, so the size is what
// the loader should object to.
std::map<std::string, std::string> HugeHeaders() {
    std::map<std::string, std::string> files;
    {
        std::string jpeg = Encoded("jpg");
        // Looks for the first baseline (C0) or progressive (C2) frame header. Height sits at i + 5
        // and width at i + 7, after marker, length and precision; the loop bound keeps both writes
        // inside the string.
        for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
            if (std::uint8_t(jpeg[i]) == 0xFF &&
                (std::uint8_t(jpeg[i + 1]) == 0xC0 || std::uint8_t(jpeg[i + 1]) == 0xC2)) {
                PutBE(jpeg, i + 5, 50000, 2);
                PutBE(jpeg, i + 7, 50000, 2);
                break;
            }
        }
        files["huge.jpg"] = jpeg;
    }
    {
        std::string png = Encoded("png");
        PutBE(png, 16, 50000, 4);
        PutBE(png, 20, 50000, 4);
        // The checksum at 29 covers the chunk type and its 13 data bytes, 17 bytes from offset 12,
        // so it must be computed after both sizes are written.
        PutBE(png, 29, Crc32(reinterpret_cast<const std::uint8_t*>(png.data()) + 12, 17), 4);
        files["huge.png"] = png;
    }
    {
        std::string gif = Encoded("gif");
        PutLE(gif, 6, 50000, 2);
        PutLE(gif, 8, 50000, 2);
        files["huge-screen.gif"] = gif;
        std::string frame = Encoded("gif");
        // With the top bit set, low bits n mean 2^(n+1) colours of three bytes: n = 7 gives 3 << 8
        // = 768 bytes.
        const std::size_t palette =
            (std::uint8_t(frame[10]) & 0x80) ? 3u << ((std::uint8_t(frame[10]) & 7) + 1) : 0;
        std::size_t pos = 13 + palette;
        while (pos < frame.size() && frame[pos] == '!') {  // extensions
            pos += 2;
            // Sub-blocks carry their length in front and end with a zero length, which the
            // increment after this loop steps over.
            while (std::uint8_t(frame[pos]) != 0)
                pos += std::uint8_t(frame[pos]) + 1;
            ++pos;
        }
        EXPECT_EQ(frame[pos], ',');
        PutLE(frame, pos + 5, 50000, 2);
        PutLE(frame, pos + 7, 50000, 2);
        files["huge-frame.gif"] = frame;
    }
    {
        std::string bmp = Encoded("bmp");
        PutLE(bmp, 18, 50000, 4);
        PutLE(bmp, 22, 50000, 4);
        files["huge.bmp"] = bmp;
    }
    {
        std::string tiff = Encoded("tif");
        PatchTiffTag(tiff, 256, 50000);
        PatchTiffTag(tiff, 257, 50000);
        files["huge.tif"] = tiff;
        std::string tiles = imaging_test::ReadBytes(imaging_test::SeedFolder() + "/tiff/tiledlzw.tif");
        // The picture's own size stays small here; just the tile is huge. 49152 is a multiple of
        // 16, as TIFF requires of tile sides.
        PatchTiffTag(tiles, 322, 49152);
        PatchTiffTag(tiles, 323, 49152);
        files["huge-tiles.tif"] = tiles;
        std::string strips = Encoded("tif");
        PatchTiffTag(strips, 278, 65535);  // rows per strip beyond the picture are fine
        files["long-strips.tif"] = strips;
    }
    return files;
}

// Returns the number of files that behaved wrongly, which becomes the child's exit code.
int LoadInSmallAddressSpace(const TempFolder& folder, const std::map<std::string, std::string>& files) {
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer's shadow memory needs far more address space
    // 3 GiB, while 50000 x 50000 pixels of four bytes need about 9.3 GiB. The hard limit drops too
    // and an ordinary process cannot raise it again, hence the child process.
    rlimit limit{std::uint64_t(3) << 30, std::uint64_t(3) << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    int wrong = 0;
    for (const auto& entry : files) {
        const std::string& name = entry.first;
        const auto start = std::chrono::steady_clock::now();
        CImageBuffer image;
        const bool loaded = image.LoadFromFile(folder.File(name), nullptr, 1);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool expected = name == "long-strips.tif";
        const bool refused = LastImageError().find("outside the limit") != std::string::npos;
        if (loaded != expected || (!expected && !refused) || seconds > 1) {
            std::fprintf(stderr, "%s: loaded %d, %.3f s, %s\n", name.c_str(), loaded, seconds,
                         LastImageError().c_str());
            ++wrong;
        }
    }
    return wrong;
}

}  // namespace

TEST(Limits, HugeHeadersAreRefusedBeforeAllocation) {
    // std::exit in the child does not run this object's destructor, so the files stay until the
    // parent is done.
    TempFolder folder;
    const auto files = HugeHeaders();
    for (const auto& [name, bytes] : files)
        imaging_test::WriteBytes(folder.File(name), bytes);
    // In a child whose address space cannot hold a 50000 x 50000 picture, so an allocation before the check
    // would fail with a different reason.
    EXPECT_EXIT(std::exit(LoadInSmallAddressSpace(folder, files)), ::testing::ExitedWithCode(0), "");
}

TEST(Limits, TheSettingIsHonoured) {
    // Puts the limit back even when an ASSERT leaves early; otherwise later tests would run under
    // the small one.
    imaging_test::LimitGuard guard;
    TempFolder folder;
    ASSERT_TRUE(PhotoPicture(300, 100).SaveToFile(folder.File("wide.png")));
    ASSERT_TRUE(PhotoPicture(300, 100).SaveToFile(folder.File("wide.jpg")));
    // 300 x 100 is 30000 pixels and within 40000, so the width alone causes the refusal.
    SetImageSizeLimit(200, 200, 40000);
    for (const char* name : {"wide.png", "wide.jpg"}) {
        CImageBuffer image;
        EXPECT_FALSE(image.LoadFromFile(folder.File(name)));
        EXPECT_NE(LastImageError().find("300 x 100 is outside the limit"), std::string::npos)
            << LastImageError();
    }
    SetImageSizeLimit(400, 400, 40000);
    CImageBuffer image;
    EXPECT_TRUE(image.LoadFromFile(folder.File("wide.png")));
    // Operations that would make a picture beyond the limit refuse too.
    EXPECT_FALSE(image.ResizeCanvas(500, 10, 0));
    // The pixel count is enough to refuse this: even with the aspect kept, 400 x 133 is 53200
    // pixels, over 40000.
    EXPECT_FALSE(image.ResizeToFit(400, 400, 1, 2, 0));
    // A refused operation must leave the picture usable.
    EXPECT_TRUE(image.IsValid());
}
