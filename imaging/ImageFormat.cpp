// Content sniffing and the extension tables.
#include "imaging/ImageFormat.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 text, pass
// through unchanged.
std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Only the extension is lowered, so the names in the list must be lower case. The match is on the
// whole text: "JPG" matches "jpg", ".jpg" does not.
bool OneOf(const std::string& extension, std::initializer_list<const char*> names) {
    const std::string lower = Lower(extension);
    for (const char* name : names) {
        if (lower == name)
            return true;
    }
    return false;
}

}  // namespace

// Each test checks the size before it reads a byte, so short or empty input falls through to
// Unknown.
ImageFileFormat DetectImageFormat(const void* data, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    if (b == nullptr)
        return ImageFileFormat::Unknown;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ImageFileFormat::Jpeg;
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(b, png, 8) == 0)
        return ImageFileFormat::Png;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) {
        return ImageFileFormat::Gif;
    }
    // The number after the byte-order mark is 42 for classic TIFF and 43 for BigTIFF. It is stored
    // in the order the mark names, so its low byte is b[2] after "II" and b[3] after "MM".
    if (size >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43)))) {
        return ImageFileFormat::Tiff;
    }
    // The header size is the little-endian number in bytes 14 to 17, hence the 18 bytes: 40, 0, 0,
    // 0 gives 40. The top byte is made unsigned before its shift, since 128 or more would not fit
    // a signed int.
    if (size >= 18 && b[0] == 'B' && b[1] == 'M') {
        // "BM" alone starts many texts; a bitmap also names one of the known header sizes.
        const std::uint32_t header =
            b[14] | (b[15] << 8) | (b[16] << 16) | (static_cast<std::uint32_t>(b[17]) << 24);
        for (std::uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
            if (header == known)
                return ImageFileFormat::Bmp;
        }
    }
    return ImageFileFormat::Unknown;
}

// No extension is in two of the lists, so the order of the tests does not matter.
ImageFileFormat ImageFormatFromExtension(const std::string& extension) {
    if (IsJpegExt(extension))
        return ImageFileFormat::Jpeg;
    if (IsSaveType2Ext(extension))
        return ImageFileFormat::Bmp;
    if (IsGifExt(extension))
        return ImageFileFormat::Gif;
    if (IsSaveType4Ext(extension))
        return ImageFileFormat::Png;
    if (IsSaveType5Ext(extension))
        return ImageFileFormat::Tiff;
    return ImageFileFormat::Unknown;
}

ImageFileFormat ImageFormatFromPath(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/photo" has no extension. A name
    // ending in a dot gives an empty one, which matches no list and is Unknown too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return ImageFileFormat::Unknown;
    return ImageFormatFromExtension(path.substr(dot + 1));
}

// The enum value is the index, so both name tables must keep the order of ImageFileFormat and grow
// with it; the lookup has no bounds check.
const char* CanonicalExtension(ImageFileFormat format) {
    static const std::array<const char*, 6> names = {"", "jpg", "bmp", "gif", "png", "tif"};
    return names[static_cast<std::size_t>(format)];
}

// Unknown reads "load", which names the step for a failure that has no format.
const char* FormatName(ImageFileFormat format) {
    static const std::array<const char*, 6> names = {"load", "jpeg", "bmp", "gif", "png", "tiff"};
    return names[static_cast<std::size_t>(format)];
}

bool IsJpegExt(const std::string& extension) {
    return OneOf(extension, {"jpg", "jpeg", "jpe", "jfif"});
}
bool IsSaveType2Ext(const std::string& extension) {
    return OneOf(extension, {"bmp", "dib"});
}
bool IsGifExt(const std::string& extension) {
    return OneOf(extension, {"gif"});
}
bool IsSaveType4Ext(const std::string& extension) {
    return OneOf(extension, {"png"});
}
bool IsSaveType5Ext(const std::string& extension) {
    return OneOf(extension, {"tif", "tiff"});
}
bool IsImageExt(const std::string& extension) {
    return ImageFormatFromExtension(extension) != ImageFileFormat::Unknown;
}
