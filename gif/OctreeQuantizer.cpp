// The octree colour quantizer.
#include "gif/OctreeQuantizer.h"

#include <algorithm>
#include <cstring>

#include "platform/window/Clipboard.h"

// Builds one palette from many colours by growing a tree and folding it back whenever it gets too
// large. Each added colour walks from the root to a leaf that sums the channels of its pixels, and
// AddColor then calls Reduce until the leaf count is within the limit. GetPalette can run at any
// time after that, since it reads the leaves and divides their sums without changing the tree. The
// picture overload of AddImage also remembers leaves it has reached, and a generation number
// shared with Reduce tells it when those pointers are stale.
COctreeQuantizer::COctreeQuantizer(int colourCount, int treeDepth)
    : leafLimit(std::max(colourCount, 16)),
      colours(colourCount),
      depth(treeDepth > 7 || treeDepth < 0 ? kMaxDepth : treeDepth) {}

COctreeQuantizer::~COctreeQuantizer() {
    FreeNode(root);
}

// Frees a whole subtree, children before their parent. It leaves the reducible lists and leafCount
// alone, so Reduce corrects those itself.
void COctreeQuantizer::FreeNode(COctreeNode* node) {
    if (!node)
        return;
    for (COctreeNode* child : node->children)
        FreeNode(child);
    delete node;
}

void COctreeQuantizer::AddColorAt(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                  std::uint8_t alpha) {
    // Holding the address of the link rather than the node lets the empty root and a missing child
    // be created by the same code.
    COctreeNode** slot = &root;
    for (int level = 0;; ++level) {
        if (!*slot) {
            auto* node = new COctreeNode();
            // With depth 5 the root is level 0 and leaves are made at level 5, after five
            // branching steps.
            if (level == depth) {
                node->leaf = true;
                ++leafCount;
            } else {
                // A new branch goes to the front of its level's list, which is why Reduce takes
                // the newest one first.
                node->nextReducible = reducible[level];
                reducible[level] = node;
            }
            *slot = node;
        }
        COctreeNode* node = *slot;
        // Reduce can turn a branch above the full depth into a leaf, so the walk stops at
        // whichever leaf comes first.
        if (node->leaf) {
            ++node->pixelCount;
            node->redSum += red;
            node->greenSum += green;
            node->blueSum += blue;
            node->alphaSum += alpha;
            return;
        }
        // The highest bit is read first, so colours that part near the root differ most. Red 200,
        // green 100, blue 50 gives bits 1, 0, 0 at level 0, child 4, then 1, 1, 0 at level 1,
        // child 6.
        const int shift = 7 - level;
        const int index = (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
        slot = &node->children[index];
    }
}

void COctreeQuantizer::AddColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    AddColorAt(red, green, blue, alpha);
    // One fold may not be enough: a branch with a single child swaps one leaf for another and
    // leaves the count as it was.
    while (leafCount > static_cast<unsigned>(leafLimit))
        Reduce();
}

void COctreeQuantizer::Reduce() {
    // Starts just above the full depth, where branches have leaves as children, and climbs to the
    // deepest level that still has a branch. As no deeper branch exists, the chosen node's
    // children are all leaves and their sums are complete.
    int level = depth - 1;
    while (level > 0 && !reducible[level])
        --level;
    COctreeNode* node = reducible[level];
    if (!node)
        return;
    // The node must leave the list before it becomes a leaf, or a later call would fold it again.
    reducible[level] = node->nextReducible;
    node->nextReducible = nullptr;
    std::uint64_t count = 0, r = 0, g = 0, b = 0, a = 0;
    int children = 0;
    for (COctreeNode*& child : node->children) {
        if (!child)
            continue;
        count += child->pixelCount;
        r += child->redSum;
        g += child->greenSum;
        b += child->blueSum;
        a += child->alphaSum;
        FreeNode(child);
        child = nullptr;
        ++children;
    }
    node->pixelCount = count;
    node->redSum = r;
    node->greenSum = g;
    node->blueSum = b;
    node->alphaSum = a;
    node->leaf = true;
    // The children go and their parent counts as one leaf: 17 leaves with a branch of three folded
    // leaves 15.
    leafCount = leafCount + 1 - children;
    // Cached pointers may now refer to freed leaves, so raising the number makes every earlier
    // cache entry miss.
    ++generation;
}

bool COctreeQuantizer::AddImage(const CImageBuffer& picture) {
    if (!picture.IsValid())
        return false;
    // Runs of pixels whose key has a known leaf skip the walk; any reduction makes the known leaves stale.
    const int keyBits = depth;
    // At depth 5 the mask is 0xF8 and the shift 3, which keeps the five bits the walk looks at.
    // Colours equal in those bits take the same path, so they can share a cache entry.
    const std::uint32_t mask = keyBits >= 8 ? 0xFFu : (0xFFu << (8 - keyBits)) & 0xFFu;
    const int keyShift = 8 - keyBits;
    // The table has one entry per key, 32768 at depth 5. At depth 8 it would need 2^24 entries, so
    // that depth goes without a cache and walks the tree for each pixel.
    if (leafCache.empty() && keyBits <= 7)
        leafCache.resize(std::size_t(1) << (3 * keyBits));
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint32_t* row = picture.GetRow(y);
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const std::uint32_t p = row[x];
            const std::uint8_t r = std::uint8_t(p >> 16), g = std::uint8_t(p >> 8), b = std::uint8_t(p);
            if (!leafCache.empty()) {
                // Red takes the top bits, then green, then blue. At depth 5, 200, 100, 50 reduces
                // to 25, 12, 6 and gives key 25990.
                const std::uint32_t key = (((r & mask) >> keyShift) << (2 * keyBits)) |
                                          (((g & mask) >> keyShift) << keyBits) | ((b & mask) >> keyShift);
                LeafCacheEntry& entry = leafCache[key];
                // Entries start at generation 0 and the quantizer at 1, so an unused entry misses
                // here. A hit adds no leaf, so no reduction is needed, and alphaSum stays as it is
                // because the alpha is 0.
                if (entry.generation == generation) {
                    COctreeNode* leaf = entry.leaf;
                    ++leaf->pixelCount;
                    leaf->redSum += r;
                    leaf->greenSum += g;
                    leaf->blueSum += b;
                    continue;
                }
                AddColor(r, g, b, 0);
                // Find the leaf the colour reached, unless the tree changed shape on the way.
                COctreeNode* node = root;
                for (int level = 0; node && !node->leaf; ++level) {
                    const int shift = 7 - level;
                    node = node->children[(((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) |
                                          ((b >> shift) & 1)];
                }
                // Stored with the generation as it stands after AddColor, since that call may have
                // folded the tree; the second walk started from the root for the same reason.
                if (node && node->leaf)
                    entry = {node, generation};
                continue;
            }
            AddColor(r, g, b, 0);
        }
    }
    return true;
}

bool COctreeQuantizer::AddImage(const void* dib, std::size_t size) {
    if (!dib || size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    // Copied out because the block need not be aligned for the header structure.
    std::memcpy(&header, dib, sizeof header);
    const int bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;
    if (header.biCompression != BI_RGB || header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size ||
        header.biWidth <= 0 || header.biHeight == 0)
        return false;
    const std::int64_t width = header.biWidth;
    // Widened before negating, since the lowest 32-bit height has no positive 32-bit counterpart.
    const std::int64_t height = header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight;
    std::uint64_t tableCount = 0;
    if (bits <= 8) {
        tableCount = header.biClrUsed ? header.biClrUsed : (1u << bits);
        if (tableCount > (1u << bits))
            return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(dib);
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which take 16
    // bytes.
    const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    const std::uint64_t tableOffset = header.biSize;
    const std::uint64_t rowsOffset = tableOffset + tableCount * 4;
    // The first test keeps the subtraction from wrapping below zero. The product fits in 64 bits
    // even for the largest width and height. All checks come before the first pixel, so a rejected
    // block leaves the tree untouched.
    if (rowsOffset > size || stride * std::uint64_t(height) > size - rowsOffset)
        return false;
    const std::uint8_t* table = bytes + tableOffset;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes + rowsOffset + stride * std::uint64_t(y);
        for (std::int64_t x = 0; x < width; ++x) {
            if (bits == 24) {
                AddColor(row[3 * x + 2], row[3 * x + 1], row[3 * x], 0);
                continue;
            }
            unsigned index = 0;
            // At 4 bits the left pixel of a pair is the high half of the byte. At 1 bit the
            // leftmost pixel is the top bit, so x = 10 is bit 5 of byte 1.
            if (bits == 8)
                index = row[x];
            else if (bits == 4)
                index = (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F);
            else
                index = (row[x / 8] >> (7 - x % 8)) & 1;
            // An index past the table reads as black, as a viewer shows it.
            if (index >= tableCount) {
                AddColor(0, 0, 0, 0);
                continue;
            }
            const std::uint8_t* entry = table + 4 * index;
            AddColor(entry[2], entry[1], entry[0], entry[3]);
        }
    }
    return true;
}

// Visits children in index order, so leaves next to each other in the list tend to share their
// high colour bits. GetPalette relies on this order when it merges neighbours.
void COctreeQuantizer::CollectLeaves(const COctreeNode* node, std::vector<const COctreeNode*>& leaves) const {
    if (!node)
        return;
    if (node->leaf) {
        leaves.push_back(node);
        return;
    }
    for (const COctreeNode* child : node->children)
        CollectLeaves(child, leaves);
}

int COctreeQuantizer::GetPalette(std::uint8_t* out) const {
    std::vector<const COctreeNode*> leaves;
    CollectLeaves(root, leaves);
    auto write = [&](int at, std::uint64_t count, std::uint64_t r, std::uint64_t g, std::uint64_t b,
                     std::uint64_t a) {
        // Keeps the division defined for an entry without pixels, which then comes out as zeros.
        if (count == 0)
            count = 1;
        out[4 * at] = std::uint8_t(b / count);
        out[4 * at + 1] = std::uint8_t(g / count);
        out[4 * at + 2] = std::uint8_t(r / count);
        out[4 * at + 3] = std::uint8_t(a / count);
    };
    const int found = static_cast<int>(leaves.size());
    // The tree may hold up to 16 leaves even when fewer colours were asked for. If they fit the
    // request, each leaf becomes one entry; otherwise neighbouring leaves are merged below.
    if (colours >= 16 || colours >= found) {
        const int n = std::min(found, leafLimit);
        for (int i = 0; i < n; ++i) {
            const COctreeNode* leaf = leaves[i];
            write(i, leaf->pixelCount, leaf->redSum, leaf->greenSum, leaf->blueSum, leaf->alphaSum);
        }
        return n;
    }
    for (int d = 0; d < colours; ++d) {
        // Splits the list into consecutive groups that together cover each leaf once. Ten leaves
        // for 4 colours give the ranges 0-2, 2-5, 5-7 and 7-10, end excluded; no group is empty
        // because there are more leaves than colours.
        const int first = d * found / colours, last = (d + 1) * found / colours;
        std::uint64_t count = 0, r = 0, g = 0, b = 0, a = 0;
        for (int i = first; i < last; ++i) {
            count += leaves[i]->pixelCount;
            // The leaf sums are the channel times its count already.
            r += leaves[i]->redSum;
            g += leaves[i]->greenSum;
            b += leaves[i]->blueSum;
            a += leaves[i]->alphaSum;
        }
        write(d, count, r, g, b, a);
    }
    return std::max(colours, 0);
}

std::vector<std::uint8_t> MakeDib24(const CImageBuffer& picture) {
    std::vector<std::uint8_t> dib;
    if (!picture.IsValid())
        return dib;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    const std::size_t stride = ((std::size_t(width) * 24 + 31) / 32) * 4;
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(stride * height);
    dib.assign(sizeof header + stride * height, 0);
    std::memcpy(dib.data(), &header, sizeof header);
    for (int y = 0; y < height; ++y) {
        // The top row of the picture goes last in memory: with height 3, row 0 is written at twice
        // the stride. Padding bytes keep the zero from the assign above.
        std::uint8_t* out = dib.data() + sizeof header + stride * (height - 1 - y);
        const std::uint32_t* row = picture.GetRow(y);
        for (int x = 0; x < width; ++x) {
            out[3 * x] = std::uint8_t(row[x]);
            out[3 * x + 1] = std::uint8_t(row[x] >> 8);
            out[3 * x + 2] = std::uint8_t(row[x] >> 16);
        }
    }
    return dib;
}
