// COctreeQuantizer: one palette for a set of pictures. Each colour walks down a tree by one bit of red, green
// and blue per level; when the tree holds more leaves than allowed, the deepest most recently made branch is
// folded into a leaf. Sums are 64-bit, so any number of pixels of one colour averages to that colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"

struct COctreeNode {
    bool leaf = false;
    std::uint64_t pixelCount = 0;
    std::uint64_t redSum = 0;
    std::uint64_t greenSum = 0;
    std::uint64_t blueSum = 0;
    std::uint64_t alphaSum = 0;
    COctreeNode* children[8] = {};
    COctreeNode* nextReducible = nullptr;
};

class COctreeQuantizer {
public:
    static constexpr int kMaxDepth = 8;

    // colours: the palette entries asked for (the leaf limit is max(colours, 16)); depth: the tree's levels,
    // 8 when above 7 or negative.
    COctreeQuantizer(int colours, int depth);
    virtual ~COctreeQuantizer();
    COctreeQuantizer(const COctreeQuantizer&) = delete;
    COctreeQuantizer& operator=(const COctreeQuantizer&) = delete;

    // A device-independent bitmap in memory: its 40-byte (or longer) information header, its colour table
    // (biClrUsed entries, or 2^bits when that is 0) and its rows, bottom-up for a positive height. Adds every
    // pixel; false, adding nothing, for a depth other than 1, 4, 8 or 24, a compressed bitmap, or a block
    // too short for what its header claims.
    bool AddImage(const void* dib, std::size_t size);
    // Every pixel of a picture as a 24-bit colour (its alpha is not read; entries get alpha 0). False for
    // an empty picture.
    bool AddImage(const CImageBuffer& picture);
    // One colour (tests and callers with their own pixels).
    void AddColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

    // Writes the palette as 4-byte entries (blue, green, red, alpha) to out, which holds at least 256 entries
    // (at least the leaf limit when more colours were asked for); entries past the colours found are left as
    // the caller prepared them. Returns the number of entries written.
    int GetPalette(std::uint8_t* out) const;

    unsigned GetLeafCount() const { return leafCount; }
    int GetLeafLimit() const { return leafLimit; }

private:
    void AddColorAt(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void Reduce();
    void CollectLeaves(const COctreeNode* node, std::vector<const COctreeNode*>& leaves) const;
    static void FreeNode(COctreeNode* node);

    COctreeNode* root = nullptr;
    unsigned leafCount = 0;
    COctreeNode* reducible[kMaxDepth + 1] = {};
    int leafLimit = 16;
    int colours = 0;
    int depth = kMaxDepth;
    // Leaves found for a colour key (its top `depth` bits per channel) since the tree last changed shape.
    struct LeafCacheEntry {
        COctreeNode* leaf = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<LeafCacheEntry> leafCache;
    std::uint32_t generation = 1;
};

// A picture as a packed 24-bit device-independent bitmap (header, rows bottom-up, each padded to 4 bytes).
std::vector<std::uint8_t> MakeDib24(const CImageBuffer& picture);
