// The octree quantizer: bitmaps of every accepted depth read with their full colour tables, depths it
// refuses, leaf folding, the merge below 16 colours and sums that do not wrap.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <tuple>

#include "gif/OctreeQuantizer.h"
#include "platform/window/Clipboard.h"

namespace {

using Colour = std::tuple<int, int, int, int>;  // red, green, blue, alpha

std::vector<Colour> Palette(const COctreeQuantizer& quantizer, int* written = nullptr) {
    std::array<std::uint8_t, 1024> out;
    out.fill(0xEE);
    const int n = quantizer.GetPalette(out.data());
    if (written)
        *written = n;
    std::vector<Colour> colours;
    for (int i = 0; i < n; ++i)
        colours.emplace_back(out[4 * i + 2], out[4 * i + 1], out[4 * i], out[4 * i + 3]);
    // Entries past the colours found stay as the caller left them.
    if (n < 256) {
        EXPECT_EQ(out[4 * n], 0xEE);
    }
    return colours;
}

// A bitmap of `bits` per pixel: header, table (usedColours entries written in the header, tableEntries
// present), then rows of `stride` bytes as given.
std::vector<std::uint8_t> MakeDib(int width, int height, int bits, DWORD usedColours,
                                  const std::vector<std::array<std::uint8_t, 4>>& table,
                                  const std::vector<std::uint8_t>& rows) {
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = static_cast<WORD>(bits);
    header.biClrUsed = usedColours;
    std::vector<std::uint8_t> dib(sizeof header);
    std::memcpy(dib.data(), &header, sizeof header);
    for (const auto& entry : table)
        dib.insert(dib.end(), entry.begin(), entry.end());
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

TEST(OctreeQuantizer, OneColourGivesOneExactEntry) {
    CImageBuffer picture(7, 5);
    picture.Fill(0xFF336699);
    // The same picture as a 24-bit bitmap and as the buffer itself.
    const std::vector<std::uint8_t> dib = MakeDib24(picture);
    COctreeQuantizer fromDib(256, 6), fromBuffer(256, 6);
    ASSERT_TRUE(fromDib.AddImage(dib.data(), dib.size()));
    ASSERT_TRUE(fromBuffer.AddImage(picture));
    for (const COctreeQuantizer* q : {&fromDib, &fromBuffer}) {
        EXPECT_EQ(q->GetLeafCount(), 1u);
        EXPECT_EQ(Palette(*q), std::vector<Colour>{Colour(0x33, 0x66, 0x99, 0)});
    }
}

TEST(OctreeQuantizer, RefusesOtherDepthsAndShortBlocksWithoutAdding) {
    for (int bits : {2, 16, 32}) {
        COctreeQuantizer quantizer(256, 6);
        const std::vector<std::uint8_t> dib = MakeDib(2, 2, bits, 0, {}, std::vector<std::uint8_t>(64, 0x7F));
        EXPECT_FALSE(quantizer.AddImage(dib.data(), dib.size())) << bits;
        EXPECT_EQ(quantizer.GetLeafCount(), 0u) << bits;
    }
    // A 24-bit header whose rows are missing.
    CImageBuffer picture(4, 4);
    std::vector<std::uint8_t> dib = MakeDib24(picture);
    COctreeQuantizer quantizer(256, 6);
    EXPECT_FALSE(quantizer.AddImage(dib.data(), dib.size() - 1));
    EXPECT_EQ(quantizer.GetLeafCount(), 0u);
}

TEST(OctreeQuantizer, FourBitRowsReadHighNibbleFirstAndSkipPadding) {
    // Width 3: nibbles 1, 2, 3 of the first two bytes; the fourth nibble and the two padding bytes hold
    // index 15, whose colour must not appear. The used-colours field is 0: the table has all 16 entries.
    std::vector<std::array<std::uint8_t, 4>> table(16, {0, 0, 0, 0});
    table[1] = {0, 0, 255, 0};  // red (blue, green, red, reserved)
    table[2] = {0, 255, 0, 0};  // green
    table[3] = {255, 0, 0, 0};  // blue
    table[15] = {255, 255, 255, 0};
    const std::vector<std::uint8_t> rows = {0x12, 0x3F, 0xFF, 0xFF};
    const std::vector<std::uint8_t> dib = MakeDib(3, 1, 4, 0, table, rows);
    COctreeQuantizer quantizer(256, 8);
    ASSERT_TRUE(quantizer.AddImage(dib.data(), dib.size()));
    const std::vector<Colour> colours = Palette(quantizer);
    EXPECT_EQ(std::set<Colour>(colours.begin(), colours.end()),
              (std::set<Colour>{{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}));
}

TEST(OctreeQuantizer, OneAndEightBitTablesGiveTheirColours) {
    std::vector<std::array<std::uint8_t, 4>> two = {{10, 20, 30, 0}, {200, 210, 220, 0}};
    // 1 bit, width 9: bits 1 0 0 0 0 0 0 0 | 1, padded to 4 bytes.
    const std::vector<std::uint8_t> oneBit = MakeDib(9, 1, 1, 2, two, {0x80, 0x80, 0x00, 0x00});
    // 8 bits with a table of 2 named in the header: rows start right after it.
    const std::vector<std::uint8_t> eightBit = MakeDib(2, 1, 8, 2, two, {1, 0, 9, 9});
    // Top-down rows (a negative height): two rows of two.
    const std::vector<std::uint8_t> topDown = MakeDib(2, -2, 8, 2, two, {1, 1, 9, 9, 0, 0, 9, 9});
    for (const auto* dib : {&oneBit, &eightBit, &topDown}) {
        COctreeQuantizer quantizer(256, 8);
        ASSERT_TRUE(quantizer.AddImage(dib->data(), dib->size()));
        const std::vector<Colour> colours = Palette(quantizer);
        EXPECT_EQ(std::set<Colour>(colours.begin(), colours.end()),
                  (std::set<Colour>{{30, 20, 10, 0}, {220, 210, 200, 0}}));
    }
}

TEST(OctreeQuantizer, DepthSixJoinsColoursThatDifferInTheLowBits) {
    COctreeQuantizer quantizer(256, 6);
    quantizer.AddColor(255, 0, 0, 0);
    quantizer.AddColor(254, 0, 0, 0);
    EXPECT_EQ(quantizer.GetLeafCount(), 1u);
    EXPECT_EQ(Palette(quantizer), std::vector<Colour>{Colour(254, 0, 0, 0)});
}

TEST(OctreeQuantizer, ManyColoursFoldToTheLimit) {
    CImageBuffer picture(300, 1);
    for (int i = 0; i < 300; ++i)
        picture.SetPixel(i, 0,
                         0xFF000000u | std::uint32_t((i * 37) % 256) << 16 |
                             std::uint32_t((i * 101) % 256) << 8 | std::uint32_t((i * 199) % 256));
    COctreeQuantizer quantizer(256, 6);
    ASSERT_TRUE(quantizer.AddImage(picture));
    EXPECT_LE(quantizer.GetLeafCount(), 256u);
    EXPECT_GT(quantizer.GetLeafCount(), 16u);
    int written = 0;
    Palette(quantizer, &written);
    EXPECT_EQ(written, static_cast<int>(quantizer.GetLeafCount()));
}

TEST(OctreeQuantizer, FewColoursMergeNeighbouringLeavesByPixelCount) {
    // Sixteen reds 0, 16, ..., 240 with i + 1 pixels each: sixteen leaves in ascending order.
    COctreeQuantizer quantizer(4, 8);
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k <= i; ++k)
            quantizer.AddColor(static_cast<std::uint8_t>(i * 16), 0, 0, 0);
    ASSERT_EQ(quantizer.GetLeafCount(), 16u);
    std::vector<Colour> expected;
    for (int d = 0; d < 4; ++d) {
        int sum = 0, count = 0;
        for (int i = 4 * d; i < 4 * d + 4; ++i) {
            sum += i * 16 * (i + 1);
            count += i + 1;
        }
        expected.emplace_back(sum / count, 0, 0, 0);
    }
    EXPECT_EQ(Palette(quantizer), expected);
}

TEST(OctreeQuantizer, MoreThanSixteenMillionWhitePixelsStayWhite) {
    CImageBuffer white(1024, 1024);
    white.Fill(0xFFFFFFFF);
    COctreeQuantizer quantizer(256, 6);
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(quantizer.AddImage(white));
    EXPECT_EQ(Palette(quantizer), std::vector<Colour>{Colour(255, 255, 255, 0)});
}

}  // namespace
