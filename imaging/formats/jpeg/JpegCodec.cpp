// JPEG through TurboJPEG: decodes straight into the buffer's BGRA pixels, at 1/2, 1/4 or 1/8 scale when a
// smaller picture is asked for (progressive files at full size go through JpegProgressive); encodes from
// BGRA.
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/formats/Codecs.h"
#include "imaging/formats/ExifFields.h"
#include "imaging/formats/jpeg/JpegDcPreview.h"
#include "imaging/formats/jpeg/JpegProgressive.h"
#include "imaging/ops/Operations.h"

namespace imaging {

namespace {

// One decompressor and one compressor per thread, kept between calls. A handle that saw an error is thrown
// away: TurboJPEG can carry state from a failed file into the next one.
struct Handle {
    tjhandle handle = nullptr;
    ~Handle() { Drop(); }
    void Drop() {
        if (handle)
            tjDestroy(handle);
        handle = nullptr;
    }
};

thread_local Handle decompressor;
thread_local Handle compressor;

tjhandle DecompressHandle() {
    if (!decompressor.handle)
        decompressor.handle = tjInitDecompress();
    return decompressor.handle;
}

tjhandle CompressHandle() {
    if (!compressor.handle)
        compressor.handle = tjInitCompress();
    return compressor.handle;
}

bool FailDecode(const std::string& what, const std::string& name) {
    decompressor.Drop();
    return Fail("jpeg", what, name);
}

struct Markers {
    ExifFields exif;
    bool hasExif = false;
    int jfifUnits = 0;
    int jfifX = 0;
    int jfifY = 0;
    bool adobe = false;
    bool arithmetic = false;  // arithmetic-coded frames (SOF9 to SOF15) have no lower bound on their size
    bool progressive = false;
};

// Walks the marker segments before the first scan for JFIF density, EXIF orientation and resolution and the
// Adobe marker. Stops quietly at anything malformed: the decoder reports real damage.
Markers ScanMarkers(const std::uint8_t* d, std::size_t size) {
    Markers m;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (d[pos] != 0xFF)
            break;
        while (pos < size && d[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            break;
        const std::uint8_t marker = d[pos++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xDA || marker == 0xD9 || pos + 2 > size)
            break;
        const std::size_t length = (d[pos] << 8) | d[pos + 1];
        if (length < 2 || length > size - pos)
            break;
        if (marker == 0xC2 || marker == 0xCA)
            m.progressive = true;
        const std::uint8_t* seg = d + pos + 2;
        const std::size_t segSize = length - 2;
        if (marker == 0xE0 && segSize >= 12 && std::memcmp(seg, "JFIF\0", 5) == 0) {
            m.jfifUnits = seg[7];
            m.jfifX = (seg[8] << 8) | seg[9];
            m.jfifY = (seg[10] << 8) | seg[11];
        } else if (marker == 0xE1 && !m.hasExif && segSize > 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
            m.hasExif = ReadExifFields(seg + 6, segSize - 6, &m.exif);
        } else if (marker == 0xEE && segSize >= 5 && std::memcmp(seg, "Adobe", 5) == 0) {
            m.adobe = true;
        } else if (marker >= 0xC9 && marker <= 0xCF && marker != 0xCC) {
            m.arithmetic = true;
        }
        pos += length;
    }
    return m;
}

void ResolutionFrom(const Markers& m, DecodedInfo& info) {
    if ((m.jfifUnits == 1 || m.jfifUnits == 2) && m.jfifX > 0 && m.jfifY > 0) {
        const double scale = m.jfifUnits == 2 ? 2.54 : 1.0;
        info.dpiX = m.jfifX * scale;
        info.dpiY = m.jfifY * scale;
    } else if (m.hasExif && m.exif.xResolution > 0 && m.exif.yResolution > 0) {
        const double scale = m.exif.resolutionUnit == 3 ? 2.54 : 1.0;
        info.dpiX = m.exif.xResolution * scale;
        info.dpiY = m.exif.yResolution * scale;
    }
}

// CMYK as libjpeg gives it (inverted in Adobe files) to BGRA, in place.
void CmykToBgra(CImageBuffer& image, bool inverted) {
    ParallelRows(image.GetHeight(), image.GetWidth(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint8_t* p = reinterpret_cast<std::uint8_t*>(image.GetRow(y));
            for (int x = 0; x < image.GetWidth(); ++x, p += 4) {
                int c = p[0], m = p[1], yy = p[2], k = p[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                p[0] = static_cast<std::uint8_t>(yy * k / 255);
                p[1] = static_cast<std::uint8_t>(m * k / 255);
                p[2] = static_cast<std::uint8_t>(c * k / 255);
                p[3] = 0xFF;
            }
        }
    });
}

// TurboJPEG writes a JFIF header with an aspect ratio only; a known resolution goes into its density fields.
void SetJfifDensity(std::string* bytes, double dpiX, double dpiY) {
    if (bytes->size() < 20 || dpiX <= 0)
        return;
    auto* d = reinterpret_cast<std::uint8_t*>(bytes->data());
    if (d[2] != 0xFF || d[3] != 0xE0 || std::memcmp(d + 6, "JFIF\0", 5) != 0)
        return;
    const int x = std::clamp(int(dpiX + 0.5), 1, 65535);
    const int y = std::clamp(int((dpiY > 0 ? dpiY : dpiX) + 0.5), 1, 65535);
    d[13] = 1;
    d[14] = static_cast<std::uint8_t>(x >> 8);
    d[15] = static_cast<std::uint8_t>(x);
    d[16] = static_cast<std::uint8_t>(y >> 8);
    d[17] = static_cast<std::uint8_t>(y);
}

}  // namespace

bool DecodeJpeg(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info) {
    out.Clear();
    tjhandle h = DecompressHandle();
    if (!h)
        return Fail("jpeg", "cannot start the decoder", request.name);
    if (request.size > ULONG_MAX)
        return Fail("jpeg", "file too large", request.name);
    const auto size = static_cast<unsigned long>(request.size);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(h, request.data, size, &width, &height, &subsampling, &colourspace) != 0) {
        return FailDecode(std::string("bad header (") + tjGetErrorStr2(h) + ")", request.name);
    }
    const Markers markers = ScanMarkers(request.data, request.size);
    info.storedWidth = width;
    info.storedHeight = height;
    info.orientation = markers.hasExif ? markers.exif.orientation : 1;
    ResolutionFrom(markers, info);
    if (!IsImageSizeAllowed(width, height)) {
        return Fail("jpeg",
                    "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is outside the limit",
                    request.name);
    }
    // Huffman coding spends at least one bit on every 8 x 8 block of the first component, so a file shorter
    // than that is cut short; refusing it here saves decoding hundreds of megapixels of filler from a few
    // bytes.
    const std::uint64_t blocks = std::uint64_t((width + 7) / 8) * std::uint64_t((height + 7) / 8);
    if (!markers.arithmetic && std::uint64_t(request.size) * 8 < blocks) {
        return FailDecode(
            "file too short for a " + std::to_string(width) + " x " + std::to_string(height) + " picture",
            request.name);
    }
    if (request.headerOnly)
        return true;

    int decodedWidth = width, decodedHeight = height;
    bool reduced = false;
    if (request.boxWidth > 0 && request.boxHeight > 0) {
        int fitWidth = 0, fitHeight = 0;
        // The box is for the upright picture; a turned picture fills it the other way round.
        const bool turned = info.orientation >= 5;
        FitInside(turned ? height : width, turned ? width : height, request.boxWidth, request.boxHeight,
                  &fitWidth, &fitHeight);
        if (turned)
            std::swap(fitWidth, fitHeight);
        for (const tjscalingfactor factor :
             {tjscalingfactor{1, 8}, tjscalingfactor{1, 4}, tjscalingfactor{1, 2}}) {
            const int w = TJSCALED(width, factor);
            const int hh = TJSCALED(height, factor);
            if (w >= fitWidth && hh >= fitHeight) {
                decodedWidth = w;
                decodedHeight = hh;
                reduced = true;
                break;
            }
        }
    }
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    if (reduced && decodedWidth == TJSCALED(width, (tjscalingfactor{1, 8})) &&
        decodedHeight == TJSCALED(height, (tjscalingfactor{1, 8}))) {
        const DcPreview preview = DecodeJpegDcPreview(request, out);
        if (preview == DcPreview::Done)
            return true;
        if (preview == DcPreview::Failed)
            return false;
    }
    if (!reduced && markers.progressive) {
        if (!DecodeProgressiveJpeg(request, cmyk, out))
            return false;
        if (cmyk)
            CmykToBgra(out, markers.adobe);
        return true;
    }
    if (!out.CreateUninitialized(decodedWidth, decodedHeight))
        return false;
    int flags = TJFLAG_LIMITSCANS;
    if (reduced)
        flags |= TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    const int pixelFormat = cmyk ? TJPF_CMYK : TJPF_BGRA;
    if (tjDecompress2(h, request.data, size, out.GetBits(), decodedWidth, decodedWidth * 4, decodedHeight,
                      pixelFormat, flags) != 0) {
        if (tjGetErrorCode(h) == TJERR_FATAL) {
            const std::string message = tjGetErrorStr2(h);
            out.Clear();
            return FailDecode("corrupt data (" + message + ")", request.name);
        }
        // A file cut short or with a damaged scan still shows what decoded; libjpeg fills the rest.
        const std::string message = tjGetErrorStr2(h);
        decompressor.Drop();
        Trace("jpeg", "damaged data, showing what decoded (" + message + ")", request.name);
    }
    if (cmyk)
        CmykToBgra(out, markers.adobe);
    return true;
}

bool EncodeJpeg(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
                std::string* bytes) {
    if (image.GetWidth() > 65535 || image.GetHeight() > 65535) {
        return Fail("jpeg", "picture too large for JPEG", name);
    }
    tjhandle h = CompressHandle();
    if (!h)
        return Fail("jpeg", "cannot start the encoder", name);
    const CImageBuffer* source = &image;
    CImageBuffer flat;
    if (image.HasTransparency()) {
        // JPEG has no alpha: transparent areas become white rather than whatever colour they hide.
        if (!flat.CopyFrom(image))
            return false;
        ops::FlattenOnto(flat, 0xFFFFFF);
        source = &flat;
    }
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int quality = std::clamp(settings.quality, 1, 100);
    const int subsampling = quality >= 90 ? TJSAMP_444 : TJSAMP_420;
    if (tjCompress2(h, source->GetBits(), source->GetWidth(), source->GetStride(), source->GetHeight(),
                    TJPF_BGRA, &jpeg, &jpegSize, subsampling, quality, 0) != 0) {
        const std::string message = tjGetErrorStr2(h);
        tjFree(jpeg);
        compressor.Drop();
        return Fail("jpeg", "cannot encode (" + message + ")", name);
    }
    bytes->assign(reinterpret_cast<const char*>(jpeg), jpegSize);
    tjFree(jpeg);
    SetJfifDensity(bytes, settings.dpiX, settings.dpiY);
    return true;
}

}  // namespace imaging
