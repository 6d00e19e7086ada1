// The batch conversion window's engine: camera raw files read and developed with LibRaw into 8-bit sRGB
// pictures. One engine converts one file at a time; Abort may be called from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageMetadata.h"

// The three conversion choices the window offers. The two white balances exclude each other; with neither,
// the picture is developed for daylight from the camera's colour matrix.
struct RawConvertOptions {
    bool cameraWhiteBalance = true;  // the white balance the camera recorded with the shot
    bool autoWhiteBalance = false;   // a white balance that makes the picture's average grey
    bool halfSize = false;           // half the width and height, developed without demosaicing (fast)
};

// The extensions (without dot, compared without case) of the raw kinds the window takes.
bool IsRawFileExtension(const std::string& extension);
inline constexpr int kRawExtensionCount = 20;
extern const char* const kRawExtensions[kRawExtensionCount];

class CRawConverter {
public:
    // The raw picture's width and height as the camera stored it (before any turn); false with a reason
    // when LibRaw cannot read the file.
    static bool GetInfo(const std::string& path, int& width, int& height, std::string* reason = nullptr);

    // Develops the file into `out`, turned upright by the camera's orientation. False, leaving `out` as it
    // was, when the file cannot be read, its picture is over the size limit, or Abort was called since the
    // last ClearAbort; the reason is then in LastError().
    bool Convert(const std::string& path, CImageBuffer& out, const RawConvertOptions& options);

    // Stops the conversion that runs (at its next stage) and every later one until ClearAbort.
    void Abort() { aborted.store(true); }
    void ClearAbort() { aborted.store(false); }
    bool IsAborted() const { return aborted.load(); }

    const std::string& LastError() const { return lastError; }

private:
    bool Fail(const std::string& path, const std::string& what);

    std::atomic<bool> aborted{false};
    std::string lastError;
};

// The raw file's EXIF, IPTC and XMP as Exiv2 reads them; null when it holds none or cannot be read.
std::unique_ptr<CImageMetadata> ReadRawMetadata(const std::string& path);

// Saves a developed picture to `output` by its extension (JPEG with `quality`), then copies the raw source's
// metadata into it with the orientation set upright (the pixels are). False when the save
// failed (the reason in LastImageError()); a file whose metadata could not be copied still counts as saved.
bool SaveConvertedPicture(const CImageBuffer& picture, const std::string& source, const std::string& output,
                          int quality);
