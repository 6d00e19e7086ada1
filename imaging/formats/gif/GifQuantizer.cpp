// Exact palettes and median cut for the GIF writer.
#include "imaging/formats/gif/GifQuantizer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "imaging/Parallel.h"

namespace imaging {

namespace {

// Reduces a 32-bit picture to at most 256 colours and one palette index per pixel. QuantizeForGif
// sizes the index array, looks for pixels with alpha 0 and, if there are some, holds back one
// palette slot for them. ExactPalette runs first and gives up once the distinct colours exceed the
// room; MedianCut then groups colours in a 15-bit histogram and maps pixels through a per-bin
// table. In both, a non-negative palette->transparent on entry asks for a slot, and on success it
// holds that slot's index, placed after the colours.
constexpr int kBins = 1 << 15;

// Keeps the top five bits of red, green and blue and drops alpha: 0xFF8040C8 gives 16, 8 and 25,
// packed as 16665.
int Key(std::uint32_t argb) {
    return ((argb >> 9) & 0x7C00) | ((argb >> 6) & 0x03E0) | ((argb >> 3) & 0x001F);
}

struct Bin {
    int key;
    std::uint32_t count;
};

// A half-open range of the bins array. Splitting sorts only inside one range, so the other boxes
// stay valid.
struct Box {
    int begin;
    int end;
    std::uint64_t count;
};

// Channel 0 is red, 1 green, 2 blue, each 0 to 31; Channel(16665, 1) is 8.
int Channel(int key, int channel) {
    return (key >> (10 - channel * 5)) & 31;
}

bool ExactPalette(const CImageBuffer& image, int room, GifPalette* palette,
                  std::vector<std::uint8_t>* indices) {
    std::unordered_map<std::uint32_t, std::uint8_t> seen;
    const std::size_t count = std::size_t(image.GetWidth()) * image.GetHeight();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.GetBits());
    for (std::size_t i = 0; i < count; ++i) {
        if ((pixels[i] >> 24) == 0)
            continue;
        const std::uint32_t rgb = pixels[i] & 0xFFFFFF;
        if (seen.find(rgb) != seen.end())
            continue;
        // Checked only for a colour not seen before, so exactly room colours still succeed.
        // Nothing has been written to palette or indices yet, which leaves them intact for
        // MedianCut.
        if (static_cast<int>(seen.size()) == room)
            return false;
        // Indices follow first appearance and end at 255 at the latest, so they fit a byte.
        seen.emplace(rgb, static_cast<std::uint8_t>(seen.size()));
    }
    palette->count = 0;
    for (const auto& [rgb, index] : seen)
        palette->colours[index] = rgb;
    palette->count = static_cast<int>(seen.size());
    // With 255 opaque colours the transparent slot becomes 255 and count 256.
    if (palette->transparent >= 0)
        palette->transparent = palette->count++;
    if (palette->count == 0)
        palette->count = 1;
    for (std::size_t i = 0; i < count; ++i) {
        (*indices)[i] = (pixels[i] >> 24) == 0 ? static_cast<std::uint8_t>(palette->transparent)
                                               : seen[pixels[i] & 0xFFFFFF];
    }
    return true;
}

void MedianCut(const CImageBuffer& image, int room, GifPalette* palette, std::vector<std::uint8_t>* indices) {
    std::vector<std::uint32_t> histogram(kBins, 0);
    std::array<std::vector<std::uint64_t>, 3> sums;
    for (auto& s : sums)
        s.assign(kBins, 0);
    const std::size_t count = std::size_t(image.GetWidth()) * image.GetHeight();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.GetBits());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        if ((p >> 24) == 0)
            continue;
        const int k = Key(p);
        ++histogram[k];
        // Full 8-bit values are summed, so a palette entry can be a true average rather than a
        // 5-bit step.
        sums[0][k] += (p >> 16) & 0xFF;
        sums[1][k] += (p >> 8) & 0xFF;
        sums[2][k] += p & 0xFF;
    }
    std::vector<Bin> bins;
    for (int k = 0; k < kBins; ++k) {
        if (histogram[k])
            bins.push_back({k, histogram[k]});
    }
    std::vector<Box> boxes;
    if (!bins.empty())
        boxes.push_back({0, static_cast<int>(bins.size()), count});
    while (static_cast<int>(boxes.size()) < room) {
        // Split the box with the most pixels times its widest channel range.
        int best = -1, bestChannel = 0;
        std::uint64_t bestScore = 0;
        for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            for (int c = 0; c < 3; ++c) {
                int lo = 31, hi = 0;
                for (int i = boxes[b].begin; i < boxes[b].end; ++i) {
                    lo = std::min(lo, Channel(bins[i].key, c));
                    hi = std::max(hi, Channel(bins[i].key, c));
                }
                const std::uint64_t score = boxes[b].count * static_cast<std::uint64_t>(hi - lo);
                // A zero score never wins, so best stays -1 once each box is down to one bin; the
                // palette may then end up smaller than room.
                if (score > bestScore) {
                    bestScore = score;
                    best = b;
                    bestChannel = c;
                }
            }
        }
        if (best < 0)
            break;
        Box box = boxes[best];
        // Ordering along the widest channel makes any cut point separate low values from high
        // ones.
        std::sort(bins.begin() + box.begin, bins.begin() + box.end, [&](const Bin& a, const Bin& b) {
            return Channel(a.key, bestChannel) < Channel(b.key, bestChannel);
        });
        std::uint64_t running = 0;
        int split = box.begin + 1;
        // Cuts where half the pixels are reached: counts 2, 3, 4, 1 with box.count 10 stop after
        // the second bin. Ending before the last bin keeps both halves non-empty.
        for (int i = box.begin; i < box.end - 1; ++i) {
            running += bins[i].count;
            split = i + 1;
            if (running * 2 >= box.count)
                break;
        }
        std::uint64_t left = 0;
        for (int i = box.begin; i < split; ++i)
            left += bins[i].count;
        boxes[best] = {box.begin, split, left};
        boxes.push_back({split, box.end, box.count - left});
    }
    palette->count = 0;
    for (const Box& box : boxes) {
        std::uint64_t r = 0, g = 0, b = 0, n = 0;
        for (int i = box.begin; i < box.end; ++i) {
            const int k = bins[i].key;
            r += sums[0][k];
            g += sums[1][k];
            b += sums[2][k];
            n += bins[i].count;
        }
        if (n == 0)
            continue;
        // Each average is at most 255, so the shifted fields cannot overlap.
        palette->colours[palette->count++] =
            static_cast<std::uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
    }
    if (palette->transparent >= 0)
        palette->transparent = palette->count++;
    if (palette->count == 0)
        palette->count = 1;

    // Nearest palette colour for every histogram bin in use, then a table lookup per pixel.
    const int colours = palette->transparent >= 0 ? palette->count - 1 : palette->count;
    std::vector<std::uint8_t> nearest(kBins, 0);
    // Each k writes only its own slot of nearest and the palette is just read, so ranges can run
    // in parallel.
    ParallelRows(kBins, 256, [&](int first, int last) {
        for (int k = first; k < last; ++k) {
            if (!histogram[k])
                continue;
            // Uses the middle of the bin: channel value 16 covers 128 to 135 and becomes 132.
            const int r = (Channel(k, 0) << 3) | 4, g = (Channel(k, 1) << 3) | 4,
                      b = (Channel(k, 2) << 3) | 4;
            int bestIndex = 0, bestDistance = 1 << 30;
            // The loop ends before the transparent slot, so no opaque pixel can be mapped to it.
            for (int i = 0; i < colours; ++i) {
                const std::uint32_t c = palette->colours[i];
                const int dr = r - int((c >> 16) & 0xFF), dg = g - int((c >> 8) & 0xFF),
                          db = b - int(c & 0xFF);
                // Weighted squared distance, green counting most. It stays far below the starting
                // 1 << 30, and a tie keeps the lower index.
                const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    bestIndex = i;
                }
            }
            nearest[k] = static_cast<std::uint8_t>(bestIndex);
        }
    });
    for (std::size_t i = 0; i < count; ++i) {
        (*indices)[i] = (pixels[i] >> 24) == 0 ? static_cast<std::uint8_t>(palette->transparent)
                                               : nearest[Key(pixels[i])];
    }
}

}  // namespace

bool QuantizeForGif(const CImageBuffer& image, GifPalette* palette, std::vector<std::uint8_t>* indices) {
    *palette = GifPalette{};
    const std::size_t count = std::size_t(image.GetWidth()) * image.GetHeight();
    try {
        // Must come before either helper, since both write indices by position without growing the
        // vector.
        indices->assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool anyTransparent = false;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.GetBits());
    for (std::size_t i = 0; i < count && !anyTransparent; ++i)
        anyTransparent = (pixels[i] >> 24) == 0;
    // The 0 is only a request for a slot; the helper that succeeds replaces it with the real
    // index.
    palette->transparent = anyTransparent ? 0 : -1;
    const int room = anyTransparent ? 255 : 256;
    if (ExactPalette(image, room, palette, indices))
        return true;
    palette->transparent = anyTransparent ? 0 : -1;
    MedianCut(image, room, palette, indices);
    return true;
}

}  // namespace imaging
