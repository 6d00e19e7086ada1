// The decoders and encoders behind CImageBuffer's file operations, one family per format folder. Decoders
// read a whole file held in memory, check its dimensions against the size limit and against what the file's
// bytes could possibly encode before they take pixel memory, and on failure leave `out` empty and call
// imaging::Fail once. A reduced decode (PNG, GIF, TIFF, BMP) streams rows into a BoxReducer, so the full
// picture is never held. Encoders write a whole file into `bytes`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFormat.h"

namespace imaging {

struct DecodeRequest {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::string name;  // for messages
    int boxWidth = 0;  // a reduced decode that still covers this box is allowed (0: full size)
    int boxHeight = 0;
    int frame = 0;
    bool headerOnly = false;  // fill DecodedInfo from the header and stop, leaving `out` empty
    // A large file read as needed (BMP, GIF, PNG, TIFF): `data` holds its first `size` bytes, the rest stays
    // in the file.
    std::FILE* file = nullptr;
    std::uint64_t fileSize = 0;
    // Called once a decoder has read all it needs of `data`, before it takes the pixel memory (may be empty).
    std::function<void()> releaseData;
};

struct DecodedInfo {
    int storedWidth = 0;  // in the file, before any reduced decode
    int storedHeight = 0;
    int orientation = 1;
    double dpiX = 0;
    double dpiY = 0;
    int frameCount = 1;
};

bool DecodeJpeg(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info);
bool DecodePng(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info);
bool DecodeGif(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info);
bool DecodeTiff(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info);
bool DecodeBmp(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info);
// Any of the five by content.
bool DecodeImage(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info, ImageFileFormat* format);

// Frame counts without decoding pixels (1 for single-picture formats); false for an unreadable file.
bool CountGifFrames(const DecodeRequest& request, int* count);
bool CountTiffPages(const DecodeRequest& request, int* count);
// Calls sink(frame) for each composed frame in order; the sink takes the frame over.
bool DecodeAllGifFrames(const DecodeRequest& request, const std::function<void(CImageBuffer&&)>& sink);

struct EncodeSettings {
    int quality = 90;
    double dpiX = 0;
    double dpiY = 0;
};

bool EncodeJpeg(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
                std::string* bytes);
bool EncodePng(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
               std::string* bytes);
bool EncodeGif(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
               std::string* bytes);
bool EncodeTiff(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
                std::string* bytes);
bool EncodeBmp(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
               std::string* bytes);
bool EncodeImage(const CImageBuffer& image, ImageFileFormat format, const EncodeSettings& settings,
                 const std::string& name, std::string* bytes);

// The size of a picture of width x height fitted into a box, never enlarged, each side at least 1.
void FitInside(int width, int height, int boxWidth, int boxHeight, int* outWidth, int* outHeight);

}  // namespace imaging
