// BMP, our own reader and writer. Reads the core (OS/2), info, V4 and V5 headers with 1, 4, 8, 16, 24 and 32
// bits, RLE4, RLE8 and bit fields, bottom-up and top-down. Writes 24 bits, or 32 bits with a V4 header and an
// alpha mask when the picture has transparency. Every read is checked against the file's size.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/formats/BoxReducer.h"
#include "imaging/formats/Codecs.h"

namespace imaging {

namespace {

// Turns a BMP into rows of 0xAARRGGBB pixels and writes such a picture back as a BMP. Decoding
// parses the header, tests the size, loads the palette and then takes one of three routes.
// Run-length data goes through DecodeRle twice, first as a trial; rows read from a file or meant
// for a reduced picture pass one by one through StoredRows and RowConverter; rows already in
// memory are converted in parallel. Encoding writes the header fields in order and then fills the
// pixel area in parallel.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

std::uint32_t U16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Width and height are 64 bits wide so that the lowest 32-bit height, -2147483648, can be negated
// without overflow.
struct Header {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive: bottom-up
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colours = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool masksGiven = false;
    double dpiX = 0;
    double dpiY = 0;
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;
};

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    int shift = 0;
    int bits = 0;
    std::uint32_t mask = 0;

    // The lowest set bit gives the shift and the number of set bits the range: 0x7C00 gives shift
    // 10 and 5 bits. The cap of 16 keeps both the shift in Get and its multiplication by 255
    // inside 32 bits.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        bits = std::min(std::popcount(m >> shift), 16);
    }
    // Scales to 0..255, rounding down: with 5 bits max is 31, so 16 becomes 16 * 255 / 31 = 131
    // and 31 becomes 255. A mask with gaps can give a v above max, which the clamp keeps within a
    // byte.
    std::uint8_t Get(std::uint32_t pixel) const {
        if (bits == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        const std::uint32_t max = (1u << bits) - 1;
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, max) * 255 / max);
    }
};

bool ParseHeader(const DecodeRequest& request, Header* h, std::string* failure) {
    const std::uint8_t* d = request.data;
    if (request.size < 26) {
        *failure = "file cut short";
        return false;
    }
    h->dataOffset = U32(d + 10);
    h->headerSize = U32(d + 14);
    if (h->headerSize == 12) {
        h->width = U16(d + 18);
        h->height = static_cast<std::int16_t>(U16(d + 20));
        if (U16(d + 22) != 1) {
            *failure = "bad header";
            return false;
        }
        h->bits = static_cast<int>(U16(d + 24));
        h->paletteEntrySize = 3;
    } else if (h->headerSize >= 16 && h->headerSize <= 124) {
        if (request.size < 14 + std::size_t(std::max<std::uint32_t>(h->headerSize, 40))) {
            *failure = "file cut short";
            return false;
        }
        h->width = static_cast<std::int32_t>(U32(d + 18));
        h->height = static_cast<std::int32_t>(U32(d + 22));
        if (U16(d + 26) != 1) {
            *failure = "bad header";
            return false;
        }
        h->bits = static_cast<int>(U16(d + 28));
        if (h->headerSize >= 40) {
            h->compression = U32(d + 30);
            const std::int32_t ppmX = static_cast<std::int32_t>(U32(d + 38));
            const std::int32_t ppmY = static_cast<std::int32_t>(U32(d + 42));
            if (ppmX > 0 && ppmY > 0) {
                // Pixels per metre times 0.0254 metres per inch: 2835 becomes about 72 dpi. Unless
                // both values are positive, both resolutions stay 0.
                h->dpiX = ppmX * 0.0254;
                h->dpiY = ppmY * 0.0254;
            }
            h->colours = U32(d + 46);
        }
        if (h->headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                h->masks[i] = U32(d + 54 + i * 4);
            h->masksGiven = true;
        }
        if (h->headerSize >= 56)
            h->masks[3] = U32(d + 66);
    } else {
        *failure = "unknown header size " + std::to_string(h->headerSize);
        return false;
    }
    h->paletteOffset = 14 + std::size_t(h->headerSize);
    // A 40-byte header has no room for masks, so they follow it and push the palette back by 12 or
    // 16 bytes. Longer headers hold them inside, at the same distance from the start of the file.
    if (h->headerSize == 40 && (h->compression == kBitFields || h->compression == kAlphaBitFields)) {
        const int count = h->compression == kAlphaBitFields ? 4 : 3;
        if (request.size < h->paletteOffset + count * 4) {
            *failure = "file cut short";
            return false;
        }
        for (int i = 0; i < count; ++i)
            h->masks[i] = U32(d + h->paletteOffset + i * 4);
        h->masksGiven = true;
        h->paletteOffset += count * 4;
    }
    if (h->width <= 0 || h->height == 0) {
        *failure = "bad picture size";
        return false;
    }
    const bool rle = h->compression == kRle8 || h->compression == kRle4;
    const bool fields = h->compression == kBitFields || h->compression == kAlphaBitFields;
    const bool known =
        (h->compression == kRgb &&
         (h->bits == 1 || h->bits == 4 || h->bits == 8 || h->bits == 16 || h->bits == 24 || h->bits == 32)) ||
        (h->compression == kRle8 && h->bits == 8) || (h->compression == kRle4 && h->bits == 4) ||
        (fields && (h->bits == 16 || h->bits == 32));
    if (!known) {
        *failure = "unsupported kind (" + std::to_string(h->bits) + " bits, compression " +
                   std::to_string(h->compression) + ")";
        return false;
    }
    if (rle && h->height < 0) {
        *failure = "top-down compressed bitmap";
        return false;
    }
    return true;
}

bool ReadPalette(const DecodeRequest& request, const Header& h, std::uint32_t palette[256],
                 std::string* failure) {
    // Each entry starts as opaque black, so a pixel whose index lies beyond a short palette still
    // reads a defined colour.
    std::fill(palette, palette + 256, 0xFF000000u);
    if (h.bits > 8)
        return true;
    const std::uint32_t maxColours = 1u << h.bits;
    // A stored count of 0 means the full 2^bits. Larger counts are cut to that, so 300 colours at
    // 8 bits read as 256 and stay within the array.
    std::uint32_t count = h.colours == 0 ? maxColours : std::min(h.colours, maxColours);
    const std::size_t need = h.paletteOffset + std::size_t(count) * h.paletteEntrySize;
    if (need > request.size) {
        *failure = "palette cut short";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = request.data + h.paletteOffset + std::size_t(i) * h.paletteEntrySize;
        palette[i] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    }
    return true;
}

// A data offset of 0 is taken to mean that the pixels follow the palette. With a 40-byte header, 4
// bits and a colour count of 0 that is 54 + 16 * 4 = 118.
std::size_t PixelOffset(const Header& h) {
    if (h.dataOffset != 0)
        return h.dataOffset;
    const std::size_t entries = h.bits <= 8 ? (h.colours ? h.colours : (1u << h.bits)) : 0;
    return h.paletteOffset + entries * h.paletteEntrySize;
}

// RLE8 and RLE4 into palette indices, handed to onRow (when given) row by row in stored order, every row
// once; pixels a delta or an end code skips keep index 0, pixels beyond the picture are dropped. The data
// must reach its end marker: without it the file was cut short. *reached is the number of rows the data
// reaches before its end marker.
template <class OnRow>
bool DecodeRle(const DecodeRequest& request, const Header& h, std::size_t offset, OnRow&& onRow, int* reached,
               std::string* failure) {
    const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
    const std::uint8_t* d = request.data;
    const std::size_t end = request.size;
    std::size_t pos = offset;
    int x = 0, y = 0;
    const bool four = h.compression == kRle4;
    std::vector<std::uint8_t> row(std::size_t(width), 0);
    int flushed = 0;  // rows handed on so far
    bool dirty = false;
    // Hands on the rows before target. The first one carries what put has written; the buffer is
    // then wiped, so rows that a delta jumps over arrive blank. The dirty flag spares the wipe
    // when nothing was written.
    const auto flushTo = [&](int target) {
        target = std::min(target, height);
        while (flushed < target) {
            onRow(flushed, row.data());
            if (dirty)
                std::fill(row.begin(), row.end(), 0);
            dirty = false;
            ++flushed;
        }
    };
    auto put = [&](int value) {
        if (x < width && y < height) {
            row[x] = static_cast<std::uint8_t>(value);
            dirty = true;
        }
        ++x;
    };
    while (true) {
        if (pos + 2 > end) {
            *failure = "compressed data cut short";
            return false;
        }
        const int count = d[pos], value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            // RLE4 runs alternate two indices, high half first: count 5 with value 0x12 writes 1 2
            // 1 2 1. The loop may stop at the right edge, since a run has no further bytes to
            // skip.
            for (int i = 0; i < count && x < width; ++i)
                put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
            flushTo(y);
        } else if (value == 1) {
            *reached = std::min(height, y + (x > 0 ? 1 : 0));
            // Rows the data did not reach are handed on blank, so onRow still sees the full
            // height. The reached count includes a row begun but not closed: ending at y = 2 with
            // x = 5 gives 3.
            flushTo(height);
            return true;
        } else if (value == 2) {
            if (pos + 2 > end) {
                *failure = "compressed data cut short";
                return false;
            }
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
            flushTo(y);
        } else {
            const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : std::size_t(value);
            // Literal runs are padded to an even number of bytes. Five RLE4 pixels need 3 bytes
            // and occupy 4; without the padding the next pair would be read one byte early.
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            if (pos + padded > end) {
                *failure = "compressed data cut short";
                return false;
            }
            for (int i = 0; i < value; ++i) {
                const std::uint8_t b = d[pos + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
            }
            pos += padded;
        }
    }
}

// An RLE bitmap that ends early leaves the rest blank. For a small picture that is a way of writing it; for
// a large one it is a few bytes asking for gigabytes, refused before the picture is taken.
constexpr std::int64_t kBlankRowsAllowedUpTo = 4096 * 4096;

// One stored row into 0xAARRGGBB pixels.
struct RowConverter {
    const Header& h;
    const std::uint32_t* palette;
    Channel red, green, blue, alpha;
    bool opaque;  // a plain 32-bit file whose fourth byte is 0 everywhere

    // Changes no member, so the parallel route can share one converter between its row ranges. The
    // source must hold a full stored row and dst must have room for width pixels.
    void operator()(const std::uint8_t* src, std::uint32_t* dst, int width) const {
        switch (h.bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                for (int x = 0; x < width; ++x)
                    dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (int x = 0; x < width; ++x)
                    dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                for (int x = 0; x < width; ++x)
                    dst[x] = palette[src[x]];
                break;
            case 24:
                for (int x = 0; x < width; ++x, src += 3) {
                    dst[x] = 0xFF000000u | (src[2] << 16) | (src[1] << 8) | src[0];
                }
                break;
            default:
                for (int x = 0; x < width; ++x) {
                    const std::uint32_t p = h.bits == 16 ? U16(src + x * 2) : U32(src + x * 4);
                    // Without an alpha mask Get would return 0 and make the pixel fully
                    // transparent, so such files get 0xFF.
                    const std::uint32_t a = opaque ? 0xFF : alpha.bits ? alpha.Get(p) : 0xFF;
                    dst[x] = (a << 24) | (red.Get(p) << 16) | (green.Get(p) << 8) | blue.Get(p);
                }
                break;
        }
    }
};

// The stored rows, from memory or read from the file a block at a time.
struct StoredRows {
    const DecodeRequest& request;
    std::size_t offset;
    std::size_t stride;
    int rows;
    std::vector<std::uint8_t> block;
    int first = 0;
    int count = 0;

    // Null when the file cannot be read.
    const std::uint8_t* Row(int y) {
        if (!request.file)
            return request.data + offset + stride * std::size_t(y);
        // A block starts at the wanted row and holds about 1 MiB, or one row if that is larger: a
        // stride of 3000 gives 349 rows. Rising y reads the file in sequence, while falling y
        // would load a block for each row. A returned pointer holds only until the next load.
        if (y < first || y >= first + count) {
            first = y;
            count = std::min(rows - y, std::max(1, static_cast<int>((std::size_t(1) << 20) / stride)));
            block.resize(stride * std::size_t(count));
            const long at = static_cast<long>(offset + stride * std::size_t(y));
            if (std::fseek(request.file, at, SEEK_SET) != 0 ||
                std::fread(block.data(), 1, block.size(), request.file) != block.size()) {
                // Marks the block as empty, so a later call goes back to the file instead of
                // handing out stale bytes.
                count = 0;
                return nullptr;
            }
        }
        return block.data() + stride * std::size_t(y - first);
    }
};

}  // namespace

// The info is filled before the size limit is tested, so a refused picture still reports its
// dimensions. Full-size pixel memory is taken only after the stored data has proved long enough,
// or, for run-length data, after a trial run has reached the end marker.
bool DecodeBmp(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info) {
    out.Clear();
    Header h;
    std::string failure;
    if (!ParseHeader(request, &h, &failure))
        return Fail("bmp", failure, request.name);
    const bool topDown = h.height < 0;
    const std::int64_t height = topDown ? -h.height : h.height;
    info.storedWidth = static_cast<int>(std::min<std::int64_t>(h.width, INT32_MAX));
    info.storedHeight = static_cast<int>(std::min<std::int64_t>(height, INT32_MAX));
    info.dpiX = h.dpiX;
    info.dpiY = h.dpiY;
    if (!IsImageSizeAllowed(h.width, height)) {
        return Fail("bmp",
                    "picture size " + std::to_string(h.width) + " x " + std::to_string(height) +
                        " is outside the limit",
                    request.name);
    }
    if (request.headerOnly)
        return true;
    std::uint32_t palette[256];
    if (!ReadPalette(request, h, palette, &failure))
        return Fail("bmp", failure, request.name);
    const std::size_t offset = PixelOffset(h);
    // With a file, data holds just its beginning, so the pixel area is measured against the file's
    // own size.
    const std::uint64_t total = request.file ? request.fileSize : request.size;
    if (offset >= total)
        return Fail("bmp", "no pixel data", request.name);
    const int width = static_cast<int>(h.width), rows = static_cast<int>(height);
    const int factor = BoxReducer::FactorFor(width, rows, request.boxWidth, request.boxHeight, false);
    BoxReducer reducer;
    if (factor > 1 && !reducer.Start(width, rows, factor))
        return Fail("bmp", "out of memory for the reduced picture", request.name);
    std::vector<std::uint32_t> line;
    if (factor > 1)
        line.resize(std::size_t(width));
    const auto finish = [&] {
        if (factor > 1 && !reducer.Finish(out)) {
            out.Clear();
            return false;
        }
        return true;
    };

    if ((h.compression == kRle8 || h.compression == kRle4) && request.file) {
        // Compressed data is read whole.
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(static_cast<std::size_t>(total));
        } catch (const std::bad_alloc&) {
            return Fail("bmp", "out of memory for the file", request.name);
        }
        if (std::fseek(request.file, 0, SEEK_SET) != 0 ||
            std::fread(bytes.data(), 1, bytes.size(), request.file) != bytes.size()) {
            return Fail("bmp", "cannot read the file", request.name);
        }
        // The copy has no file, so the inner call takes the in-memory route and goes no deeper. It
        // starts over from the header, and bytes lives until it returns.
        DecodeRequest whole = request;
        whole.data = bytes.data();
        whole.size = bytes.size();
        whole.file = nullptr;
        return DecodeBmp(whole, out, info);
    }
    if (h.compression == kRle8 || h.compression == kRle4) {
        Header flat = h;
        flat.height = rows;
        int reached = 0;
        // A trial run with an empty row handler shows that the data reaches its end marker and how
        // many rows it covers, before the full-size picture is taken.
        if (!DecodeRle(
                request, flat, offset, [](int, const std::uint8_t*) {}, &reached, &failure))
            return Fail("bmp", failure, request.name);
        // Both conditions must hold to refuse: 4000 x 4000 is 16,000,000 pixels and may end early,
        // while 5000 x 5000 is 25,000,000 and may not.
        if (reached < rows && std::int64_t(width) * rows > kBlankRowsAllowedUpTo) {
            return Fail("bmp",
                        "compressed data ends at row " + std::to_string(reached) + " of a " +
                            std::to_string(width) + " x " + std::to_string(rows) + " picture",
                        request.name);
        }
        // The memory need not be cleared first, since DecodeRle hands on every row and onRow
        // writes each one in full.
        if (factor == 1 && !out.CreateUninitialized(width, rows))
            return false;
        const auto onRow = [&](int y, const std::uint8_t* indices) {
            std::uint32_t* dst = factor > 1 ? line.data() : out.GetRow(rows - 1 - y);
            for (int x = 0; x < width; ++x)
                dst[x] = palette[indices[x]];
            if (factor > 1)
                reducer.AddRow(rows - 1 - y, dst);
        };
        // The trial run has already taken the same bytes to their end marker, so the result needs
        // no second look.
        DecodeRle(request, flat, offset, onRow, &reached, &failure);
        return finish();
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, which round up
    // to 128 bits, or 16 bytes.
    const std::size_t stride = ((std::size_t(width) * h.bits + 31) / 32) * 4;
    if (stride * std::size_t(rows) > total - offset)
        return Fail("bmp", "pixel data cut short", request.name);
    if (factor == 1 && !out.CreateUninitialized(width, rows))
        return false;

    std::uint32_t masks[4];
    std::memcpy(masks, h.masks, sizeof masks);
    // Uncompressed pixels have fixed layouts, 5-5-5 for 16 bits, so masks in a longer header are
    // ignored for them. Bit-field files that gave no masks get the same defaults.
    if (!h.masksGiven || (h.compression == kRgb)) {
        if (h.bits == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
        } else if (h.bits == 32) {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
        }
    }
    StoredRows stored{request, offset, stride, rows, {}};
    // Plain 32-bit files usually leave the fourth byte 0; all-zero alpha there means an opaque picture.
    bool opaque = false;
    // The scan stops at the first fourth byte that is not 0, and the stored alpha values are then
    // used as they are. For a picture read from a file this is an extra read ahead of the
    // conversion, which starts again at row 0.
    if (h.bits == 32 && h.compression == kRgb) {
        opaque = true;
        for (int y = 0; y < rows && opaque; ++y) {
            const std::uint8_t* src = stored.Row(y);
            if (!src)
                return Fail("bmp", "cannot read the pixel data", request.name);
            for (int x = 0; x < width; ++x) {
                if (src[x * 4 + 3]) {
                    opaque = false;
                    break;
                }
            }
        }
    }
    const RowConverter convert{
        h, palette, Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), Channel(masks[3]), opaque};
    // StoredRows keeps one block and line is a single buffer, so these rows have to be handled one
    // after another.
    if (factor > 1 || request.file) {
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* src = stored.Row(y);
            if (!src) {
                out.Clear();
                return Fail("bmp", "cannot read the pixel data", request.name);
            }
            // Bottom-up files hold the last picture row first: with 10 rows, stored row 0 goes to
            // row 9.
            const int target = topDown ? y : rows - 1 - y;
            convert(src, factor > 1 ? line.data() : out.GetRow(target), width);
            if (factor > 1)
                reducer.AddRow(target, line.data());
        }
        return finish();
    }
    const std::uint8_t* base = request.data + offset;
    // Each stored row has its own row in out, so the ranges do not write over one another. The
    // length check above has shown that all rows lie within request.data.
    ParallelRows(rows, width, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            convert(base + stride * std::size_t(y), out.GetRow(topDown ? y : rows - 1 - y), width);
    });
    return true;
}

namespace {

void Put16(std::string* b, std::uint32_t v) {
    b->push_back(static_cast<char>(v & 0xFF));
    b->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string* b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

}  // namespace

bool EncodeBmp(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
               std::string* bytes) {
    const bool alpha = image.HasTransparency();
    const int bits = alpha ? 32 : 24;
    const std::uint32_t headerSize = alpha ? 108 : 40;
    const std::size_t stride = ((std::size_t(image.GetWidth()) * bits + 31) / 32) * 4;
    const std::uint64_t dataSize = std::uint64_t(stride) * image.GetHeight();
    const std::uint64_t fileSize = 14 + headerSize + dataSize;
    // The header stores the file size in 32 bits, so it is worked out in 64 and compared before
    // bytes is touched.
    if (fileSize > 0xFFFFFFFFull)
        return Fail("bmp", "picture too large for BMP", name);
    // Dots per inch become pixels per metre, rounded to the nearest: 96 / 0.0254 is about 3779.5
    // and is stored as 3780. An unset resolution is written as 0.
    const auto ppm = [](double dpi) { return static_cast<std::uint32_t>(dpi > 0 ? dpi / 0.0254 + 0.5 : 0); };
    bytes->clear();
    bytes->reserve(static_cast<std::size_t>(fileSize));
    bytes->append("BM");
    Put32(bytes, static_cast<std::uint32_t>(fileSize));
    Put32(bytes, 0);
    Put32(bytes, 14 + headerSize);
    Put32(bytes, headerSize);
    Put32(bytes, static_cast<std::uint32_t>(image.GetWidth()));
    Put32(bytes, static_cast<std::uint32_t>(image.GetHeight()));
    Put16(bytes, 1);
    Put16(bytes, bits);
    Put32(bytes, alpha ? kBitFields : kRgb);
    Put32(bytes, static_cast<std::uint32_t>(dataSize));
    Put32(bytes, ppm(settings.dpiX));
    // ParseHeader takes a resolution only when both values are positive, so a missing vertical one
    // borrows the horizontal.
    Put32(bytes, ppm(settings.dpiY > 0 ? settings.dpiY : settings.dpiX));
    Put32(bytes, 0);
    Put32(bytes, 0);
    if (alpha) {
        Put32(bytes, 0x00FF0000);
        Put32(bytes, 0x0000FF00);
        Put32(bytes, 0x000000FF);
        Put32(bytes, 0xFF000000);
        Put32(bytes, 0x73524742);  // LCS_sRGB
        bytes->append(48, '\0');   // end points and gamma, unused with sRGB
    }
    const std::size_t start = bytes->size();
    // The zero fill also sets the row padding, which the loop below skips: 5 pixels of 24 bits
    // have 15 bytes of colour and 1 of padding.
    bytes->resize(start + static_cast<std::size_t>(dataSize), '\0');
    // Taken after the last resize, because growing the string could move its memory. From here the
    // rows are filled in place.
    char* base = bytes->data() + start;
    const int height = image.GetHeight(), width = image.GetWidth();
    ParallelRows(height, width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto* src = reinterpret_cast<const std::uint8_t*>(image.GetRow(height - 1 - y));
            auto* dst = reinterpret_cast<std::uint8_t*>(base + stride * std::size_t(y));
            if (alpha) {
                // On a little-endian machine a 0xAARRGGBB pixel lies in memory as blue, green,
                // red, alpha, which is what the masks written above describe, so whole rows can be
                // copied.
                std::memcpy(dst, src, std::size_t(width) * 4);
            } else {
                for (int x = 0; x < width; ++x, src += 4, dst += 3) {
                    dst[0] = src[0];
                    dst[1] = src[1];
                    dst[2] = src[2];
                }
            }
        }
    });
    return true;
}

}  // namespace imaging
