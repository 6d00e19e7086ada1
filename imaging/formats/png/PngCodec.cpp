// PNG through libpng: errors come back by longjmp into the function that started the read or write, never
// abort.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/formats/BoxReducer.h"
#include "imaging/formats/Codecs.h"
#include "imaging/formats/ExifFields.h"

namespace imaging {

namespace {

// Decodes PNGs from memory or from an open file into 32-bit BGRA, and encodes them from it.
// DecodePng first walks the chunk lengths and weighs the image data against the declared size,
// then hands the stream to ReadPng, which sets up libpng's conversions and fills the image
// directly or, for a small target box, goes through ReadReduced. EncodePng runs WritePng into a
// string. In both directions the state and the libpng objects belong to the outer function, so its
// destructors still clean up after an error has jumped out of the inner one.
struct ReadState {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t pos;
    std::string error;
    std::FILE* file = nullptr;  // a large file read as libpng asks, from its start
};

struct WriteState {
    std::string* bytes;
    std::string error;
};

// The error pointer is the state's string. Only the first message is kept, since later ones tend
// to follow from it. libpng requires that this handler does not return, hence the jump.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error && error->empty())
        *error = message ? message : "error";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Keeps pos <= size, so the subtraction cannot wrap. A short request ends in png_error, which does
// not return; pos moves only after the bytes have been delivered.
void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (count > state->size - state->pos)
        png_error(png, "file cut short");
    if (state->file) {
        if (std::fread(out, 1, count, state->file) != count)
            png_error(png, "cannot read the file");
    } else {
        std::memcpy(out, state->data + state->pos, count);
    }
    state->pos += count;
}

void WriteBytes(png_structp png, png_bytep in, png_size_t count) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->bytes->append(reinterpret_cast<const char*>(in), count);
}

void Flush(png_structp) {}

// The parts of a read that must outlive a longjmp live outside the setjmp frame.
struct ReadObjects {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    std::vector<std::uint32_t> row;  // a reduced read's one row
    BoxReducer reducer;
    ~ReadObjects() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Rows go one at a time into the reduction; an interlaced file's passes arrive as their own small pictures,
// each pixel in its place.
bool ReadReduced(ReadObjects& o, png_uint_32 width, png_uint_32 height, bool interlaced, int factor,
                 CImageBuffer& out, std::string* failure) {
    // Makes the conversions chosen in ReadPng take effect, so the row size tested next is that of
    // the converted rows. Each must be four bytes a pixel, because o.row holds one 32-bit value
    // per pixel.
    png_read_update_info(o.png, o.info);
    if (png_get_rowbytes(o.png, o.info) != std::size_t(width) * 4) {
        *failure = "unsupported pixel layout";
        return false;
    }
    BoxReducer& reducer = o.reducer;
    if (!reducer.Start(static_cast<int>(width), static_cast<int>(height), factor)) {
        *failure = "out of memory for the reduced picture";
        return false;
    }
    o.row.resize(width);
    auto* row = reinterpret_cast<png_bytep>(o.row.data());
    if (!interlaced) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(o.png, row, nullptr);
            reducer.AddRow(static_cast<int>(y), o.row.data());
        }
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            // A narrow picture has empty passes: at width 4 the second pass, which starts at
            // column 4, has no columns. libpng passes over these itself, so asking for a row of
            // one would take rows from the next pass.
            const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;
            for (png_uint_32 i = 0; i < rows; ++i) {
                png_read_row(o.png, row, nullptr);
                // Maps a row of the pass to its row in the picture: the last pass starts at row 1
                // and steps by 2, so its row 3 is picture row 7. The column start and step go to
                // the reducer in the same way.
                const int y = static_cast<int>(PNG_PASS_START_ROW(pass) + (i << PNG_PASS_ROW_SHIFT(pass)));
                reducer.Add(y, static_cast<int>(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass),
                            o.row.data(), static_cast<int>(columns));
            }
        }
    }
    png_read_end(o.png, nullptr);
    if (!reducer.Finish(out)) {
        *failure = LastImageError();
        return false;
    }
    return true;
}

// Returns false with a reason in *failure; DecodePng reports it. A libpng error in here or in
// ReadReduced comes back to the setjmp, whose frame is still active during that call.
bool ReadPng(ReadObjects& o, ReadState& state, const DecodeRequest& request, CImageBuffer& out,
             DecodedInfo& info, std::string* failure) {
    if (setjmp(png_jmpbuf(o.png))) {
        out.Clear();
        *failure = state.error.empty() ? "corrupt data" : "corrupt data (" + state.error + ")";
        return false;
    }
    // DecodePng checked the size against the limit already; libpng's own limits must not refuse first.
    png_set_user_limits(o.png, 0x7FFFFFFFu, 0x7FFFFFFFu);
    png_set_chunk_malloc_max(o.png, 64u << 20);
    png_set_read_fn(o.png, &state, ReadBytes);
    // Reads up to the first image data, so a header-only request gets its size, density and
    // orientation without any pixels being decoded.
    png_read_info(o.png, o.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(o.png, o.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // Filled before the limit check, so the caller has the stored size even when the picture is
    // refused.
    info.storedWidth = static_cast<int>(width);
    info.storedHeight = static_cast<int>(height);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(o.png, o.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        // pHYs counts pixels per metre and an inch is 0.0254 m: 11811 gives 299.9994 dpi.
        info.dpiX = resX * 0.0254;
        info.dpiY = resY * 0.0254;
    }
    png_bytep exif = nullptr;
    png_uint_32 exifSize = 0;
    if (png_get_eXIf_1(o.png, o.info, &exifSize, &exif) && exif) {
        ExifFields fields;
        if (ReadExifFields(exif, exifSize, &fields))
            info.orientation = fields.orientation;
    }
    if (!IsImageSizeAllowed(width, height)) {
        *failure = "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                   " is outside the limit";
        return false;
    }
    if (request.headerOnly)
        return true;

    // Whatever the stored type, these steps lead to 8-bit B, G, R, A: palettes and small grey
    // samples are widened, tRNS becomes alpha, 16 bits are scaled to 8 and grey is spread over
    // three channels.
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(o.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(o.png);
    if (png_get_valid(o.png, o.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(o.png);
    if (depth == 16)
        png_set_scale_16(o.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(o.png);
    png_set_bgr(o.png);
    // Adds an opaque fourth byte only to pixels that have no alpha by now; real alpha is left as
    // it is.
    png_set_filler(o.png, 0xFF, PNG_FILLER_AFTER);
    // Orientations 5 to 8 exchange width and height when shown, so the box has to be compared with
    // the sides swapped.
    const bool turned = info.orientation >= 5 && info.orientation <= 8;
    const int factor = BoxReducer::FactorFor(static_cast<int>(width), static_cast<int>(height),
                                             request.boxWidth, request.boxHeight, turned);
    // Branches off before png_set_interlace_handling: ReadReduced needs the passes as separate
    // small pictures, whereas png_read_image below needs libpng to merge them into full rows.
    if (factor > 1)
        return ReadReduced(o, width, height, interlace != PNG_INTERLACE_NONE, factor, out, failure);
    png_set_interlace_handling(o.png);
    png_read_update_info(o.png, o.info);
    if (png_get_rowbytes(o.png, o.info) != std::size_t(width) * 4) {
        *failure = "unsupported pixel layout";
        return false;
    }
    if (!out.CreateUninitialized(static_cast<int>(width), static_cast<int>(height))) {
        *failure = LastImageError();
        return false;
    }
    o.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        o.rows[y] = reinterpret_cast<png_bytep>(out.GetRow(static_cast<int>(y)));
    png_read_image(o.png, o.rows.data());
    // Reads on to IEND. A fatal error there still jumps back and clears the picture, although its
    // pixels were complete.
    png_read_end(o.png, nullptr);
    return true;
}

struct WriteObjects {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~WriteObjects() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// On an error it returns false with the message in state.error; EncodePng then discards the
// partial output.
bool WritePng(WriteObjects& o, WriteState& state, const CImageBuffer& image, const EncodeSettings& settings) {
    if (setjmp(png_jmpbuf(o.png)))
        return false;
    png_set_write_fn(o.png, &state, WriteBytes, Flush);
    // Without transparency the file gets three channels, and the filler call below makes libpng
    // drop the fourth byte of each pixel.
    const bool alpha = image.HasTransparency();
    png_set_IHDR(o.png, o.info, static_cast<png_uint_32>(image.GetWidth()),
                 static_cast<png_uint_32>(image.GetHeight()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (settings.dpiX > 0) {
        const double dpiY = settings.dpiY > 0 ? settings.dpiY : settings.dpiX;
        // Dots per inch to pixels per metre, rounded: 72 / 0.0254 is 2834.6 and is stored as 2835.
        // A missing vertical density takes the horizontal one.
        png_set_pHYs(o.png, o.info, static_cast<png_uint_32>(settings.dpiX / 0.0254 + 0.5),
                     static_cast<png_uint_32>(dpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
    }
    // Speed over the last percent of size: photos gain little from the slowest zlib levels.
    png_set_compression_level(o.png, 6);
    png_write_info(o.png, o.info);
    // The row conversions come after png_write_info, which sets libpng's channel layout from the
    // IHDR values.
    png_set_bgr(o.png);
    if (!alpha)
        png_set_filler(o.png, 0, PNG_FILLER_AFTER);
    o.rows.resize(image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y) {
        // libpng asks for non-const rows but converts a copy of each, so the image is not changed.
        o.rows[y] = const_cast<png_bytep>(reinterpret_cast<const std::uint8_t*>(image.GetRow(y)));
    }
    png_write_image(o.png, o.rows.data());
    png_write_end(o.png, nullptr);
    return true;
}

// Every chunk's length is checked against the file's size before libpng sizes a buffer by it: a corrupt
// length would otherwise make it allocate up to 2 GB for a chunk that is not there. The IDAT lengths add up
// to *pictureBytes.
bool ChunksFitTheFile(const DecodeRequest& request, std::uint64_t* pictureBytes, std::string* failure) {
    const std::uint64_t size = request.file ? request.fileSize : request.size;
    // Starts after the signature. The size must be at least 8, or the subtraction below wraps.
    std::uint64_t pos = 8;
    *pictureBytes = 0;
    for (;;) {
        // A chunk takes 12 bytes beside its data: length, type and checksum. With 92 bytes left
        // the data may be 80 long at most, so pos never passes the end, and each round advances by
        // at least 12.
        if (size - pos < 12) {
            *failure = "file cut short";
            return false;
        }
        std::uint8_t d[8];
        if (!request.file) {
            std::memcpy(d, request.data + pos, 8);
        } else if (std::fseek(request.file, static_cast<long>(pos), SEEK_SET) != 0 ||
                   std::fread(d, 1, 8, request.file) != 8) {
            *failure = "cannot read the file";
            return false;
        }
        const std::uint32_t length = (std::uint32_t(d[0]) << 24) | (d[1] << 16) | (d[2] << 8) | d[3];
        if (length > 0x7FFFFFFFu || length > size - pos - 12) {
            *failure = "chunk longer than the file";
            return false;
        }
        const bool end = std::memcmp(d + 4, "IEND", 4) == 0;
        if (std::memcmp(d + 4, "IDAT", 4) == 0)
            *pictureBytes += length;
        pos += 12 + std::uint64_t(length);
        // IEND is the only successful end; what follows it is not looked at.
        if (end)
            return true;
    }
}

}  // namespace

bool DecodePng(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info) {
    out.Clear();
    std::string failure;
    std::uint64_t pictureBytes = 0;
    if (request.size < 8 || !ChunksFitTheFile(request, &pictureBytes, &failure)) {
        return Fail("png", failure.empty() ? "file cut short" : failure, request.name);
    }
    const std::uint8_t* d = request.data;
    // 29 bytes reach to the end of the IHDR data, with width at 16, height at 20, depth at 24 and
    // colour type at 25. If they are not there, ReadPng checks the size once libpng has read the
    // header.
    if (request.size >= 29 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        const std::uint32_t width = (std::uint32_t(d[16]) << 24) | (d[17] << 16) | (d[18] << 8) | d[19];
        const std::uint32_t height = (std::uint32_t(d[20]) << 24) | (d[21] << 16) | (d[22] << 8) | d[23];
        if (!IsImageSizeAllowed(width, height)) {
            return Fail("png",
                        "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is outside the limit",
                        request.name);
        }
        // Deflate turns one byte into at most 1032: image data that could not fill the rows the header
        // declares is refused before any row is taken.
        static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        const int depth = d[24], colour = d[25];
        const int channels = colour <= 6 ? kChannels[colour] : 0;
        // One filter byte, then the samples rounded up to whole bytes: 10 pixels of 1 bit take 3.
        const std::uint64_t rowBytes = 1 + (std::uint64_t(width) * channels * depth + 7) / 8;
        // A 1000 x 1000 RGB picture of 8 bits needs 3001000 bytes, so fewer than 2907 bytes of
        // image data are refused. Undefined colour types have 0 channels and are left to libpng.
        if (!request.headerOnly && channels > 0 && pictureBytes * 1032 + 1032 < rowBytes * height) {
            return Fail(
                "png",
                "file too short for a " + std::to_string(width) + " x " + std::to_string(height) + " picture",
                request.name);
        }
    }
    ReadState state{request.data, request.size, 0, {}};
    if (request.file) {
        state.file = request.file;
        state.size = request.fileSize;
        // The chunk walk has moved the file position, and libpng must begin at the signature.
        if (std::fseek(request.file, 0, SEEK_SET) != 0)
            return Fail("png", "cannot read the file", request.name);
    }
    // Declared after state, so it is destroyed first: libpng holds pointers to state until then.
    ReadObjects objects;
    objects.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, OnError, OnWarning);
    if (objects.png)
        objects.info = png_create_info_struct(objects.png);
    if (!objects.png || !objects.info)
        return Fail("png", "cannot start the decoder", request.name);
    if (!ReadPng(objects, state, request, out, info, &failure)) {
        out.Clear();
        return Fail("png", failure, request.name);
    }
    return true;
}

// Output is appended to what `bytes` already holds; a failed encode empties it.
bool EncodePng(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
               std::string* bytes) {
    WriteState state{bytes, {}};
    WriteObjects objects;
    objects.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, OnError, OnWarning);
    if (objects.png)
        objects.info = png_create_info_struct(objects.png);
    if (!objects.png || !objects.info)
        return Fail("png", "cannot start the encoder", name);
    if (!WritePng(objects, state, image, settings)) {
        bytes->clear();
        return Fail("png", "cannot encode (" + state.error + ")", name);
    }
    return true;
}

}  // namespace imaging
