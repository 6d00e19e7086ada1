// TIFF turns on the stored samples: rows read as they are (any compression libtiff decodes), pixels moved as
// whole groups of bytes, and a new file written with the source's tags that describe the samples.
#include "imaging/formats/tiff/TiffTurn.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"

namespace imaging {

namespace {

// Turns or mirrors a single-page TIFF by reading its stored rows into memory, moving whole pixels
// and writing a new TIFF into the caller's string. This struct is the handle for the output
// callbacks, while File owns a libtiff handle with its error text, once for the source and once
// for the result. Layouts that cannot be handled are turned away before any pixel is read. The
// source stays open until the end, because its tags are copied while the new file is set up.
struct Output {
    std::string* bytes;
    std::uint64_t pos = 0;
};

tsize_t ReadOut(thandle_t h, tdata_t buffer, tsize_t count) {
    auto* o = static_cast<Output*>(h);
    if (count <= 0 || o->pos >= o->bytes->size())
        return 0;
    const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(count), o->bytes->size() - o->pos);
    std::memcpy(buffer, o->bytes->data() + o->pos, n);
    o->pos += n;
    return static_cast<tsize_t>(n);
}

// Overwrites in place and grows the string only past its end, since libtiff returns to earlier
// bytes to fill in offsets. A gap left by a seek is filled with zeros.
tsize_t WriteOut(thandle_t h, tdata_t buffer, tsize_t count) {
    auto* o = static_cast<Output*>(h);
    if (count < 0)
        return -1;
    const std::uint64_t end = o->pos + std::uint64_t(count);
    if (end > o->bytes->size())
        o->bytes->resize(end);
    std::memcpy(o->bytes->data() + o->pos, buffer, static_cast<std::size_t>(count));
    o->pos = end;
    return count;
}

toff_t SeekOut(thandle_t h, toff_t offset, int whence) {
    auto* o = static_cast<Output*>(h);
    // The sum wraps for negative offsets, which arrive as large unsigned numbers: position 100 and
    // offset -8 give 92.
    const std::uint64_t base = whence == SEEK_CUR ? o->pos : whence == SEEK_END ? o->bytes->size() : 0;
    o->pos = base + offset;
    return o->pos;
}

int CloseOut(thandle_t) {
    return 0;
}
toff_t SizeOut(thandle_t h) {
    return static_cast<Output*>(h)->bytes->size();
}
int MapOut(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void UnmapOut(thandle_t, tdata_t, toff_t) {}

// Keeps the first error only. A non-zero return stops libtiff from passing the message on to its
// global handler.
int OnMessage(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* error = static_cast<std::string*>(user);
    if (error && error->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        *error = text;
    }
    return 1;
}
// Swallows warnings, so an odd tag in the source neither prints anything nor counts as an error.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The options hold the address of `error`, so an object must stay where it was built and must not
// be copied. The destructor closes the handle while `error` still exists, as closing can report
// errors.
struct File {
    TIFF* tif = nullptr;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    std::string error;
    File() {
        if (options) {
            TIFFOpenOptionsSetErrorHandlerExtR(options, OnMessage, &error);
            TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
        }
    }
    ~File() {
        if (tif)
            TIFFClose(tif);
        if (options)
            TIFFOpenOptionsFree(options);
    }
};

// T must be exactly the type libtiff stores for the tag, because TIFFGetField writes through an
// untyped pointer. Tags with several values, such as the extra samples, colour map and ICC
// profile, do not fit this form and are copied by hand. A tag the source lacks is left out.
template <class T>
void CopyTag(TIFF* from, TIFF* to, ttag_t tag) {
    T value{};
    if (TIFFGetField(from, tag, &value))
        TIFFSetField(to, tag, value);
}

}  // namespace

// NotApplicable is returned only before any row is read, so the caller can still choose another
// way. Once reading starts, problems are reported through Fail and give Failed. `width` and
// `height` are set only on Done.
TiffTurnResult TurnTiff(const std::string& path, TurnStep turn, std::string* out, int* width, int* height,
                        double* dpiX, double* dpiY) {
    const std::string name = DisplayName(path);
    out->clear();
    File in;
    in.tif = in.options ? TIFFOpenExt(path.c_str(), "r", in.options) : nullptr;
    if (!in.tif)
        return TiffTurnResult::NotApplicable;  // the decoder gives the reason
    std::uint32_t w = 0, h = 0;
    std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE,
                  photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetField(in.tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(in.tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(in.tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(in.tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(in.tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(in.tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(in.tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // Each condition guards the plain move of pixels: one page because only one is written, no
    // tiles or planes so that a row holds whole pixels, 8 or 16 bits so that a pixel is whole
    // bytes. JPEG would lose quality when encoded again, and YCbCr may share colour samples
    // between pixels. The codec must be present in this libtiff build.
    const bool handled = TIFFNumberOfDirectories(in.tif) == 1 && !TIFFIsTiled(in.tif) &&
                         planar == PLANARCONFIG_CONTIG && (bits == 8 || bits == 16) && samples >= 1 &&
                         samples <= 8 && compression != COMPRESSION_JPEG &&
                         compression != COMPRESSION_OJPEG && photometric != PHOTOMETRIC_YCBCR &&
                         TIFFIsCODECConfigured(compression) &&
                         IsImageSizeAllowed(int(std::min<std::uint32_t>(w, INT32_MAX)),
                                            int(std::min<std::uint32_t>(h, INT32_MAX)));
    if (!handled)
        return TiffTurnResult::NotApplicable;
    // Four samples of 16 bits make 8 bytes, the group that is moved as one unit.
    const std::size_t pixelBytes = std::size_t(samples) * bits / 8;
    const std::size_t rowBytes = pixelBytes * w;
    // The buffer is laid out in steps of rowBytes, so a different row length in libtiff would
    // write over the next row or leave gaps.
    if (std::size_t(TIFFScanlineSize64(in.tif)) != rowBytes)
        return TiffTurnResult::NotApplicable;
    std::vector<std::uint8_t> source(rowBytes * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(in.tif, source.data() + rowBytes * y, y, 0) < 0) {
            Fail("tiff", "cannot read row " + std::to_string(y) + " (" + in.error + ")", name);
            return TiffTurnResult::Failed;
        }
    }
    // Quarter turns exchange the sides: 300 x 200 becomes 200 x 300. Mirrors and half turns keep
    // them.
    const bool swaps = SwapsSides(turn);
    const int tw = swaps ? int(h) : int(w), th = swaps ? int(w) : int(h);
    std::vector<std::uint8_t> turned;
    TurnPixelRows(source.data(), int(w), int(h), pixelBytes, turn, &turned);
    source.clear();

    // Declared before `file`, so it is destroyed after it: when an error ends the function early,
    // closing the handle still writes through this object.
    Output output{out};
    File file;
    file.tif = TIFFClientOpenExt("turned", "w", &output, ReadOut, WriteOut, SeekOut, CloseOut, SizeOut,
                                 MapOut, UnmapOut, file.options);
    if (!file.tif) {
        Fail("tiff", "cannot start the encoder", name);
        return TiffTurnResult::Failed;
    }
    TIFF* o = file.tif;
    TIFFSetField(o, TIFFTAG_IMAGEWIDTH, std::uint32_t(tw));
    TIFFSetField(o, TIFFTAG_IMAGELENGTH, std::uint32_t(th));
    // libtiff hands over 16-bit samples in the machine's byte order and writes them in it too, so
    // the byte order of the source file does not matter here.
    TIFFSetField(o, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(o, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(o, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(o, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(o, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(o, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The predictor belongs to the codec, so it can be set only after the compression tag.
    CopyTag<std::uint16_t>(in.tif, o, TIFFTAG_PREDICTOR);
    CopyTag<std::uint16_t>(in.tif, o, TIFFTAG_SAMPLEFORMAT);
    CopyTag<std::uint16_t>(in.tif, o, TIFFTAG_INKSET);
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    // `extra` points into memory of the open source, as do the colour map and the profile below.
    if (TIFFGetField(in.tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra))
        TIFFSetField(o, TIFFTAG_EXTRASAMPLES, extraCount, extra);
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // The number of entries in the three tables follows from the bits per sample, 256 for 8 bits,
    // so that tag must already be set on the output.
    if (photometric == PHOTOMETRIC_PALETTE && TIFFGetField(in.tif, TIFFTAG_COLORMAP, &red, &green, &blue))
        TIFFSetField(o, TIFFTAG_COLORMAP, red, green, blue);
    std::uint32_t iccSize = 0;
    void* icc = nullptr;
    if (TIFFGetField(in.tif, TIFFTAG_ICCPROFILE, &iccSize, &icc))
        TIFFSetField(o, TIFFTAG_ICCPROFILE, iccSize, icc);
    std::uint16_t unit = RESUNIT_INCH;
    float resX = 0, resY = 0;
    TIFFGetFieldDefaulted(in.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    *dpiX = *dpiY = 0;
    if (TIFFGetField(in.tif, TIFFTAG_XRESOLUTION, &resX) &&
        TIFFGetField(in.tif, TIFFTAG_YRESOLUTION, &resY)) {
        // The resolution turns with the picture: 300 across by 150 down becomes 150 by 300, which
        // keeps the printed shape.
        if (swaps)
            std::swap(resX, resY);
        TIFFSetField(o, TIFFTAG_RESOLUTIONUNIT, unit);
        TIFFSetField(o, TIFFTAG_XRESOLUTION, resX);
        TIFFSetField(o, TIFFTAG_YRESOLUTION, resY);
        // The file keeps its own unit, but the caller gets dots per inch, so 100 per centimetre is
        // reported as 254. Without a unit both values stay 0.
        if (unit != RESUNIT_NONE) {
            const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
            *dpiX = resX * scale;
            *dpiY = resY * scale;
        }
    }
    // Depends on the row length, so it comes after the size, depth and sample tags.
    TIFFSetField(o, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(o, 0));
    const std::size_t turnedRow = std::size_t(tw) * pixelBytes;
    for (int y = 0; y < th; ++y) {
        if (TIFFWriteScanline(o, turned.data() + turnedRow * y, std::uint32_t(y), 0) < 0) {
            Fail("tiff", "cannot encode (" + file.error + ")", name);
            return TiffTurnResult::Failed;
        }
    }
    // The last strip and the directory are written here, and TIFFClose has no result, so
    // file.error is read only afterwards. Clearing the pointer keeps the destructor from closing
    // twice.
    TIFFClose(o);
    file.tif = nullptr;
    if (!file.error.empty()) {
        Fail("tiff", "cannot encode (" + file.error + ")", name);
        return TiffTurnResult::Failed;
    }
    *width = tw;
    *height = th;
    return TiffTurnResult::Done;
}

}  // namespace imaging
