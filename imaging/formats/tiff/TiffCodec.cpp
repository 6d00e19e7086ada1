// TIFF through libtiff over memory: per-file error handlers (no global state, no stderr), the dimensions of
// the page, its strips and its tiles checked against the limit before any pixel memory, and a cap on
// libtiff's own allocations.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"
#include "imaging/formats/BoxReducer.h"
#include "imaging/formats/Codecs.h"

namespace imaging {

namespace {

// Decodes, counts and encodes TIFF pages with libtiff working on a byte buffer, an open file or an
// output string. The struct below is the client handle that Open passes to the I/O callbacks and
// both message handlers, so a position, a size and the first error text are shared by one whole
// run. Decoding checks sizes and data ranges first, then tries ReadDirect and falls back on
// libtiff's RGBA reader if that declines without an error. With a reduction factor above 1, both
// routes feed rows to a BoxReducer instead of filling the full picture. Encoding writes 8-bit RGB
// or RGBA strips in LZW.
struct Memory {
    const std::uint8_t* data = nullptr;  // reading
    std::FILE* file = nullptr;           // reading a large file as needed
    std::string* bytes = nullptr;        // writing
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    std::string error;
    bool cutShort = false;  // libtiff could not read bytes the file's directory points at
};

// Copies from whichever source is set: the file first, then the memory block, then the output
// string, which libtiff may read back while it writes. The count is cut to what remains, so with a
// size of 100 and a position of 90 a request for 20 bytes gives 10. At or past the end it gives 0,
// which libtiff sees as a short read.
tsize_t ReadProc(thandle_t h, tdata_t buffer, tsize_t count) {
    auto* m = static_cast<Memory*>(h);
    if (count <= 0 || m->pos >= m->size)
        return 0;
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), m->size - m->pos);
    if (m->file) {
        // SeekProc only changes pos and never moves the FILE itself, so the file has to be
        // positioned before each read.
        if (std::fseek(m->file, static_cast<long>(m->pos), SEEK_SET) != 0)
            return 0;
        const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(n), m->file);
        // The position moves by what was really read, so a short fread reaches libtiff as a short
        // count.
        m->pos += read;
        return static_cast<tsize_t>(read);
    }
    const std::uint8_t* source = m->data ? m->data : reinterpret_cast<const std::uint8_t*>(m->bytes->data());
    std::memcpy(buffer, source + m->pos, n);
    m->pos += n;
    return static_cast<tsize_t>(n);
}

// Writes at pos and grows the string when needed. Without an output string it returns -1, so a
// source opened for reading cannot be changed.
tsize_t WriteProc(thandle_t h, tdata_t buffer, tsize_t count) {
    auto* m = static_cast<Memory*>(h);
    if (!m->bytes || count < 0)
        return -1;
    const std::uint64_t end = m->pos + static_cast<std::uint64_t>(count);
    // Only growth resizes: libtiff goes back to patch earlier bytes such as the header's directory
    // offset, and what follows them must stay.
    if (end > m->bytes->size())
        m->bytes->resize(end);
    std::memcpy(m->bytes->data() + m->pos, buffer, static_cast<std::size_t>(count));
    m->pos = end;
    m->size = std::max<std::uint64_t>(m->size, end);
    return count;
}

// Moves pos only, for SEEK_SET from base 0. Sources being read refuse a target past the end and
// keep their old position, while an output may seek beyond its end, and WriteProc then fills the
// gap with zeros as it resizes.
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = m->pos;
    if (whence == SEEK_END)
        base = m->size;
    // toff_t is unsigned, so a negative offset arrives as a huge number and the sum wraps to the
    // right place: position 100 with offset -8 gives 92.
    const std::uint64_t target = base + offset;
    if ((m->data || m->file) && target > m->size)
        return static_cast<toff_t>(-1);
    m->pos = target;
    return target;
}

// The buffer, FILE or string belongs to the caller, so closing the TIFF leaves it alone.
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    return static_cast<Memory*>(h)->size;
}
// Returning 0 says that mapping is not available, so libtiff goes through ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// Keeps the first message only, since later ones tend to follow from it, and cuts it to 255
// characters. Returning 1 tells libtiff that the message is dealt with, so its global handler does
// not print it.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* m = static_cast<Memory*>(user);
    if (m->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        m->error = text;
    }
    return 1;
}

// libtiff only warns when a tag's data lies beyond the end of the file and carries on without the tag; a file
// cut short must not load, so that warning counts as a failure.
int OnWarning(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* m = static_cast<Memory*>(user);
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    const std::string message = text;
    // The match is on the wording of libtiff's messages, as the handler gets no error code. Other
    // warnings are dropped without a trace.
    if (message.find("IO error") != std::string::npos || message.find("Read error") != std::string::npos) {
        m->cutShort = true;
        if (m->error.empty())
            m->error = message;
    }
    return 1;
}

// Owns the handle and its options. TIFFClose may still call the callbacks and handlers, so the
// Memory given to Open must outlive this object: declare it first, as the functions below do.
struct Tiff {
    TIFF* tif = nullptr;
    TIFFOpenOptions* options = nullptr;
    ~Tiff() {
        if (tif)
            TIFFClose(tif);
        if (options)
            TIFFOpenOptionsFree(options);
    }
};

// Sets up handlers and the allocation cap before opening, because libtiff already reads the header
// and first directory during the open. On failure the options stay in t for its destructor to
// free, and m.error may hold the reason.
bool Open(Tiff& t, Memory& m, const char* mode) {
    t.options = TIFFOpenOptionsAlloc();
    if (!t.options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(t.options, OnError, &m);
    TIFFOpenOptionsSetWarningHandlerExtR(t.options, OnWarning, &m);
    // libtiff's own buffers (strips, tiles, tag arrays) stay within what a picture at the limit could need.
    const auto limit = GetImageSizeLimit();
    // Eight bytes for each allowed pixel, held between 16 MiB and 2 GiB. A limit of 1,000,000
    // pixels gives 8,000,000 bytes and is raised to 16,777,216; one of 1,000,000,000 pixels is
    // lowered to 2,147,483,648.
    const std::int64_t cap = std::clamp<std::int64_t>(limit.maxPixels * 8, 16 << 20, std::int64_t(1) << 31);
    TIFFOpenOptionsSetMaxSingleMemAlloc(t.options, static_cast<tmsize_t>(cap));
    t.tif = TIFFClientOpenExt("memory", mode, &m, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                              UnmapProc, t.options);
    return t.tif != nullptr;
}

std::string Reason(const Memory& m, const char* fallback) {
    return m.error.empty() ? fallback : std::string(fallback) + " (" + m.error + ")";
}

// 8-bit RGB, RGBA and grey strips (what this writer and most others write) are read row by row: exact, and
// unassociated alpha stays unmultiplied. Each row goes into `out` or, when given, the reduction. False
// without an error for every other layout.
bool ReadDirect(TIFF* tif, Memory& m, std::uint32_t width, std::uint32_t height, CImageBuffer& out,
                BoxReducer* reducer) {
    // These start at the TIFF defaults, so a missing tag is judged as the standard reads it: 1 bit
    // and 1 sample, which the test below turns away.
    std::uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    // Associated or unspecified fourth samples do not qualify and are left to the RGBA reader,
    // since copying them as they stand could give wrong colours.
    const bool alpha = samples == 4 && extraCount == 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK && samples == 1;
    if (TIFFIsTiled(tif) || bits != 8 || planar != PLANARCONFIG_CONTIG ||
        !(grey || (photometric == PHOTOMETRIC_RGB && (samples == 3 || alpha)))) {
        return false;
    }
    // The row buffer is sized from width and samples, so libtiff must agree on the row length
    // before it writes there: 100 RGB pixels have to be exactly 300 bytes.
    if (TIFFScanlineSize64(tif) != std::uint64_t(width) * samples)
        return false;
    std::vector<std::uint32_t> line;
    // With a reduction one line of pixels is enough, and `out` is never allocated.
    if (reducer)
        line.resize(width);
    else if (!out.CreateUninitialized(static_cast<int>(width), static_cast<int>(height)))
        return false;
    std::vector<std::uint8_t> row(std::size_t(width) * samples);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are read in ascending order, because most compressed strips can only be decoded
        // from their start onwards.
        if (TIFFReadScanline(tif, row.data(), y, 0) < 0) {
            // The error text must not stay empty here: the callers take false with no error as
            // "try the RGBA reader", which would then decode damaged data again and feed the
            // reducer rows it has already had.
            if (m.error.empty())
                m.error = "cannot read row " + std::to_string(y);
            out.Clear();
            return false;
        }
        auto* dst = reinterpret_cast<std::uint8_t*>(reducer ? line.data() : out.GetRow(static_cast<int>(y)));
        const std::uint8_t* src = row.data();
        if (grey) {
            for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
                dst[0] = dst[1] = dst[2] = src[x];
                dst[3] = 0xFF;
            }
        } else {
            // TIFF stores R, G, B while the buffer holds B, G, R, A, so the outer two swap.
            // Three-sample pixels become opaque.
            for (std::uint32_t x = 0; x < width; ++x, src += samples, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = alpha ? src[3] : 0xFF;
            }
        }
        if (reducer)
            reducer->AddRow(static_cast<int>(y), line.data());
    }
    return true;
}

// R, G, B, A bytes as libtiff's RGBA reader gives them, alpha multiplied in or not, into 0xAARRGGBB pixels
// without.
void FromRgba(std::uint32_t* p, std::size_t count, bool premultiplied) {
    for (std::size_t i = 0; i < count; ++i) {
        auto* b = reinterpret_cast<std::uint8_t*>(p + i);
        std::swap(b[0], b[2]);
        // Alpha 0 would divide by zero, and alpha 255 changes nothing. Otherwise the division
        // rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at
        // 255 catches channels larger than their alpha.
        if (premultiplied && b[3] != 0 && b[3] != 255) {
            for (int c = 0; c < 3; ++c)
                b[c] = static_cast<std::uint8_t>(std::min(255, (b[c] * 255 + b[3] / 2) / b[3]));
        }
    }
}

// Every other layout through libtiff's RGBA reader, a band of strips or tiles at a time, into the reduction.
bool ReadRgbaReduced(TIFF* tif, Memory& m, std::uint32_t width, std::uint32_t height, BoxReducer& reducer,
                     std::string* failure) {
    char message[1024] = "";
    if (!TIFFRGBAImageOK(tif, message)) {
        *failure = std::string("unsupported layout (") + message + ")";
        return false;
    }
    std::uint32_t band = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
    // A file without RowsPerStrip defaults to 2^32-1, meaning one strip for the whole picture, and
    // becomes the height here. A value of 0 becomes 1, so that the loop below moves on.
    band = std::clamp<std::uint32_t>(band, 1, height);
    TIFFRGBAImage reader{};
    if (!TIFFRGBAImageBegin(&reader, tif, 1, message)) {
        *failure = std::string("unsupported layout (") + message + ")";
        return false;
    }
    // Asking for the stored orientation stops libtiff from flipping. It would flip inside each
    // band on its own and so put rows in the wrong order for the reducer.
    reader.req_orientation = reader.orientation;
    // libtiff's RGBA reader multiplies unassociated alpha into the colours too, so both kinds have
    // to be undone.
    const bool premultiplied =
        reader.alpha == EXTRASAMPLE_ASSOCALPHA || reader.alpha == EXTRASAMPLE_UNASSALPHA;
    std::vector<std::uint32_t> pixels;
    bool ok = true;
    // The exception is caught here so that control still reaches TIFFRGBAImageEnd, which frees
    // what Begin allocated.
    try {
        pixels.resize(std::size_t(width) * band);
    } catch (const std::bad_alloc&) {
        ok = false;
        *failure = "out of memory for a strip";
    }
    // Each round decodes one band from row y. With 1000 rows and a band of 256 the rounds take
    // 256, 256, 256 and 232 rows. Starting on strip or tile edges means that no strip is decoded
    // twice.
    for (std::uint32_t y = 0; ok && y < height; y += band) {
        const std::uint32_t rows = std::min(band, height - y);
        reader.row_offset = static_cast<int>(y);
        reader.col_offset = 0;
        // The read can report success although a warning marked the data as cut short, so both are
        // checked.
        ok = TIFFRGBAImageGet(&reader, pixels.data(), width, rows) && !m.cutShort;
        if (!ok) {
            *failure = Reason(m, "corrupt data");
            break;
        }
        FromRgba(pixels.data(), std::size_t(width) * rows, premultiplied);
        for (std::uint32_t r = 0; r < rows; ++r)
            reducer.AddRow(static_cast<int>(y + r), pixels.data() + std::size_t(r) * width);
    }
    TIFFRGBAImageEnd(&reader);
    return ok;
}

// Every page's strips or tiles must lie inside the file: a file cut short in a later page does not load, as a
// GIF cut short in a later frame does not. Leaves the reader on page `current`.
bool AllDataInsideFile(TIFF* tif, const Memory& m, tdir_t current) {
    const tdir_t pages = TIFFNumberOfDirectories(tif);
    bool inside = true;
    for (tdir_t page = 0; page < pages && inside; ++page) {
        // Changing the page makes libtiff replace its tag arrays, so the offsets and counts have
        // to be fetched again for each page.
        if (!TIFFSetDirectory(tif, page))
            return false;
        const bool tiled = TIFFIsTiled(tif);
        std::uint64_t* offsets = nullptr;
        std::uint64_t* counts = nullptr;
        if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
            !TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) ||
            !offsets || !counts) {
            return false;
        }
        const std::uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        for (std::uint32_t i = 0; i < n && inside; ++i) {
            // The offset is tested first so that the subtraction cannot wrap, and the sum offset +
            // count, which could overflow, is never formed. In a file of 1000 bytes, offset 900
            // with count 200 fails because only 100 bytes are left.
            inside = offsets[i] <= m.size && counts[i] <= m.size - offsets[i];
        }
    }
    // The page is set back before `inside` is looked at, so it also happens when a range failed.
    return TIFFSetDirectory(tif, current) && inside;
}

}  // namespace

// Counts by following the chain of directories and decodes no pixels. `count` is written only on
// success.
bool CountTiffPages(const DecodeRequest& request, int* count) {
    Memory m;
    m.data = request.data;
    m.file = request.file;
    m.size = request.file ? request.fileSize : request.size;
    Tiff t;
    // The "m" in the mode turns off memory mapping in libtiff, in line with MapProc.
    if (!Open(t, m, "rm"))
        return Fail("tiff", Reason(m, "bad header"), request.name);
    const tdir_t pages = TIFFNumberOfDirectories(t.tif);
    if (pages == 0)
        return Fail("tiff", Reason(m, "no pages"), request.name);
    *count = static_cast<int>(pages);
    return true;
}

// Fills `info` as the tags are read, so a refused file may leave part of it set. The order
// matters: page, sizes and data ranges are settled before the first pixel buffer is allocated.
bool DecodeTiff(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info) {
    out.Clear();
    Memory m;
    m.data = request.data;
    m.file = request.file;
    m.size = request.file ? request.fileSize : request.size;
    Tiff t;
    if (!Open(t, m, "rm"))
        return Fail("tiff", Reason(m, "bad header"), request.name);
    // Opening already leaves libtiff on page 0, so only later pages need a change.
    if (request.frame > 0 && !TIFFSetDirectory(t.tif, static_cast<tdir_t>(request.frame))) {
        return Fail("tiff", "no page " + std::to_string(request.frame), request.name);
    }
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(t.tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(t.tif, TIFFTAG_IMAGELENGTH, &height)) {
        return Fail("tiff", Reason(m, "no picture size"), request.name);
    }
    // Stored before the limit check, so the caller has the size of a refused picture too. The cap
    // keeps a width above 2^31-1 from turning negative in an int.
    info.storedWidth = static_cast<int>(std::min<std::uint32_t>(width, INT32_MAX));
    info.storedHeight = static_cast<int>(std::min<std::uint32_t>(height, INT32_MAX));
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    // A value outside 1 to 8 is ignored and info.orientation keeps what it had.
    if (TIFFGetField(t.tif, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8) {
        info.orientation = orientation;
    }
    float resX = 0, resY = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Both resolutions must be present and positive. RESUNIT_NONE gives only an aspect ratio, so
    // no dpi is set. Values per centimetre are scaled to inches: 100 per cm gives 254 dpi.
    if (TIFFGetField(t.tif, TIFFTAG_XRESOLUTION, &resX) && TIFFGetField(t.tif, TIFFTAG_YRESOLUTION, &resY) &&
        resX > 0 && resY > 0 && unit != RESUNIT_NONE) {
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        info.dpiX = resX * scale;
        info.dpiY = resY * scale;
    }
    if (!IsImageSizeAllowed(width, height)) {
        return Fail("tiff",
                    "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is outside the limit",
                    request.name);
    }
    // The reader takes a tile or a strip of rows at a time: those must fit the limit too.
    if (TIFFIsTiled(t.tif)) {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(t.tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(t.tif, TIFFTAG_TILELENGTH, &tileHeight);
        if (!IsImageSizeAllowed(tileWidth, tileHeight)) {
            return Fail("tiff",
                        "tile size " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                            " is outside the limit",
                        request.name);
        }
    } else {
        std::uint32_t rows = height;
        TIFFGetFieldDefaulted(t.tif, TIFFTAG_ROWSPERSTRIP, &rows);
        if (!IsImageSizeAllowed(width, std::min(rows, height))) {
            return Fail("tiff", "strip size is outside the limit", request.name);
        }
    }
    if (m.cutShort || !AllDataInsideFile(t.tif, m, static_cast<tdir_t>(request.frame))) {
        return Fail("tiff", Reason(m, "file cut short"), request.name);
    }
    // A header request ends after all checks on the file but before info.frameCount is set.
    if (request.headerOnly)
        return true;
    const tdir_t pages = TIFFNumberOfDirectories(t.tif);
    info.frameCount = std::max<int>(static_cast<int>(pages), 1);
    // Orientations 5 to 8 swap width and height when applied, so the box has to be compared with
    // the sides exchanged.
    const int factor = BoxReducer::FactorFor(static_cast<int>(width), static_cast<int>(height),
                                             request.boxWidth, request.boxHeight, info.orientation >= 5);
    if (factor > 1) {
        BoxReducer reducer;
        if (!reducer.Start(static_cast<int>(width), static_cast<int>(height), factor))
            return Fail("tiff", "out of memory for the reduced picture", request.name);
        // Stands in for the output picture: with a reducer, ReadDirect puts no pixels in it.
        CImageBuffer none;
        std::string failure;
        // When ReadDirect declines a layout it has not yet passed on a row, so the same reducer
        // can go on to ReadRgbaReduced. Once an error is recorded, there is no second attempt.
        if (!ReadDirect(t.tif, m, width, height, none, &reducer)) {
            if (!m.error.empty())
                return Fail("tiff", Reason(m, "corrupt data"), request.name);
            if (!ReadRgbaReduced(t.tif, m, width, height, reducer, &failure))
                return Fail("tiff", failure, request.name);
        }
        if (!reducer.Finish(out))
            return false;
        return true;
    }
    if (ReadDirect(t.tif, m, width, height, out, nullptr))
        return true;
    if (!m.error.empty())
        return Fail("tiff", Reason(m, "corrupt data"), request.name);

    char message[1024] = "";
    if (!TIFFRGBAImageOK(t.tif, message)) {
        return Fail("tiff", std::string("unsupported layout (") + message + ")", request.name);
    }
    TIFFRGBAImage reader{};
    // The argument 1 makes the reader stop at the first error instead of going on with a partly
    // decoded picture.
    if (!TIFFRGBAImageBegin(&reader, t.tif, 1, message)) {
        return Fail("tiff", std::string("unsupported layout (") + message + ")", request.name);
    }
    // Rows as stored; the caller turns the picture by its orientation tag like every other format.
    reader.req_orientation = reader.orientation;
    // Here libtiff decodes the whole page straight into the picture's own pixels, four bytes each,
    // and the bytes are put in order afterwards in place.
    if (!out.CreateUninitialized(static_cast<int>(width), static_cast<int>(height))) {
        TIFFRGBAImageEnd(&reader);
        return false;
    }
    const int ok = TIFFRGBAImageGet(&reader, reinterpret_cast<std::uint32_t*>(out.GetBits()), width, height);
    const bool premultiplied =
        reader.alpha == EXTRASAMPLE_ASSOCALPHA || reader.alpha == EXTRASAMPLE_UNASSALPHA;
    TIFFRGBAImageEnd(&reader);
    // libtiff also reports oddities it reads past; only a failed read (it stops on errors) fails the picture.
    if (!ok || m.cutShort) {
        out.Clear();
        return Fail("tiff", Reason(m, "corrupt data"), request.name);
    }
    // libtiff gives R, G, B, A bytes with alpha multiplied in; the buffer holds B, G, R, A without.
    ParallelRows(out.GetHeight(), out.GetWidth(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto* p = reinterpret_cast<std::uint8_t*>(out.GetRow(y));
            for (int x = 0; x < out.GetWidth(); ++x, p += 4)
                std::swap(p[0], p[2]);
        }
    });
    if (premultiplied)
        imaging::ops::Unpremultiply(out);
    return true;
}

// The string plays the part of the file: it is emptied first and then grows through WriteProc.
// Rows are written from top to bottom, so the orientation tag is top-left.
bool EncodeTiff(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
                std::string* bytes) {
    Memory m;
    m.bytes = bytes;
    bytes->clear();
    Tiff t;
    if (!Open(t, m, "w"))
        return Fail("tiff", Reason(m, "cannot start the encoder"), name);
    // An opaque picture is written with three samples, which saves the alpha channel. Both forms
    // are ones that ReadDirect takes back without loss.
    const bool alpha = image.HasTransparency();
    const int samples = alpha ? 4 : 3;
    const std::uint32_t width = image.GetWidth(), height = image.GetHeight();
    TIFFSetField(t.tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t.tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t.tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t.tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t.tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t.tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t.tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Has to follow the compression tag, because libtiff knows the predictor tag only once a codec
    // that uses it is chosen.
    TIFFSetField(t.tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (alpha) {
        // The fourth sample is declared as unassociated because the colours are written without
        // alpha multiplied in. Readers would otherwise show wrong colours at half-transparent
        // pixels.
        const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t.tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Without a horizontal dpi no resolution is written. A missing vertical one takes the
    // horizontal value.
    if (settings.dpiX > 0) {
        TIFFSetField(t.tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t.tif, TIFFTAG_XRESOLUTION, static_cast<float>(settings.dpiX));
        TIFFSetField(t.tif, TIFFTAG_YRESOLUTION,
                     static_cast<float>(settings.dpiY > 0 ? settings.dpiY : settings.dpiX));
    }
    // libtiff works out the rows per strip from the length of a row, so width, bits and samples
    // must be set before this call.
    TIFFSetField(t.tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t.tif, 0));
    std::vector<std::uint8_t> row(std::size_t(width) * samples);
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(image.GetRow(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < width; ++x, p += 4) {
            std::uint8_t* q = row.data() + std::size_t(x) * samples;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (alpha)
                q[3] = p[3];
        }
        if (TIFFWriteScanline(t.tif, row.data(), y, 0) < 0) {
            bytes->clear();
            return Fail("tiff", Reason(m, "cannot encode"), name);
        }
    }
    // Closing writes the last strip and the directory. TIFFClose returns nothing, so a failure
    // there shows only in m.error, which is why the check comes after it. The pointer is cleared
    // so that the destructor does not close the handle again.
    TIFFClose(t.tif);
    t.tif = nullptr;
    if (!m.error.empty()) {
        bytes->clear();
        return Fail("tiff", Reason(m, "cannot encode"), name);
    }
    bytes->resize(m.size);
    return true;
}

}  // namespace imaging
