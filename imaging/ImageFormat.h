// The five file formats of the service, in the order of the save dialog's filter: how a file's content names
// its format (magic bytes, never the extension) and how an extension names the format to write.
#pragma once

#include <cstddef>
#include <string>

enum class ImageFileFormat { Unknown = 0, Jpeg = 1, Bmp = 2, Gif = 3, Png = 4, Tiff = 5 };

// The format a file's first bytes announce; Unknown for anything else. Sixteen bytes are enough.
ImageFileFormat DetectImageFormat(const void* data, std::size_t size);
// The format an extension (without the dot, any case) or a path's extension names; Unknown when none.
ImageFileFormat ImageFormatFromExtension(const std::string& extension);
ImageFileFormat ImageFormatFromPath(const std::string& path);
// "jpg", "bmp", "gif", "png", "tif"; empty for Unknown.
const char* CanonicalExtension(ImageFileFormat format);
// "jpeg", "bmp", "gif", "png", "tiff": the component name in failure reasons.
const char* FormatName(ImageFileFormat format);

// The extension tests of the save prompt (filter positions 1 to 5), each on an extension without its dot.
bool IsJpegExt(const std::string& extension);       // jpg, jpeg, jpe, jfif
bool IsSaveType2Ext(const std::string& extension);  // bmp, dib
bool IsGifExt(const std::string& extension);        // gif
bool IsSaveType4Ext(const std::string& extension);  // png
bool IsSaveType5Ext(const std::string& extension);  // tif, tiff
bool IsImageExt(const std::string& extension);      // any of the five
