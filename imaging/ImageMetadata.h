// A file's EXIF, IPTC and XMP metadata and its resolution, read through Exiv2, and the objects that carry
// them from a load to a save (CImageSaveExtras: the load options and the metadata object).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/ImageFormat.h"

class CImageCodec;

namespace imaging {
struct MetadataBlock;  // Exiv2's data, shared read-only between copies
}

// What a save may take from its source: the metadata and the resolution. Both may be empty.
class CImageSaveExtras {
public:
    virtual ~CImageSaveExtras() = default;
    virtual std::shared_ptr<const imaging::MetadataBlock> GetMetadataBlock() const = 0;
    virtual double GetDpiX() const = 0;
    virtual double GetDpiY() const = 0;
    // False when the pixels were left in the file's stored orientation, so the orientation tag still applies.
    virtual bool PixelsTurnedUpright() const { return true; }
};

class CImageMetadataSource;

class CImageMetadata : public CImageSaveExtras {
public:
    CImageMetadata() = default;

    // A new source for the file's metadata, or null when the file cannot be read.
    static std::unique_ptr<CImageMetadataSource> LoadFromFile(const std::string& path);
    // The metadata as parallel lists of keys ("Exif.Image.Model") and their values as text.
    static bool GetPairs(const CImageMetadata& metadata, std::vector<std::string>& names,
                         std::vector<std::string>& values);
    // Copies the metadata of `source` into the existing image file `output` (written atomically). The flags
    // are accepted for the callers' constant.
    static bool CopyMetadata(const std::string& output, const std::string& source, int flags = 124);

    void Clear();
    bool IsEmpty() const;
    bool ReadFromFile(const std::string& path);
    bool FillFromCodec(const CImageCodec& codec);
    // Writes this metadata into the existing image file at path (JPEG, PNG or TIFF), atomically.
    bool WriteToFile(const std::string& path, int flag = 0) const;
    // A value as text ("Exif.Photo.DateTimeOriginal"); empty when absent.
    std::string GetValue(const std::string& key) const;
    int GetOrientation() const;  // 1..8; 1 when absent

    std::shared_ptr<const imaging::MetadataBlock> GetMetadataBlock() const override { return block_; }
    double GetDpiX() const override { return dpiX_; }
    double GetDpiY() const override { return dpiY_; }
    void SetBlock(std::shared_ptr<const imaging::MetadataBlock> block, double dpiX, double dpiY);

private:
    std::shared_ptr<const imaging::MetadataBlock> block_;
    double dpiX_ = 0;
    double dpiY_ = 0;
};

// The result of CImageMetadata::LoadFromFile: hands out the metadata it read.
class CImageMetadataSource {
public:
    virtual ~CImageMetadataSource() = default;
    virtual bool GetMetadata(std::unique_ptr<CImageMetadata>& out) const = 0;
};

namespace imaging {

// Reads the metadata of an image file held in memory; false (with a reason) when Exiv2 cannot parse it. A
// file without metadata gives true and a null block.
bool ReadMetadata(const void* data, std::size_t size, const std::string& name,
                  std::shared_ptr<const MetadataBlock>* block);
// Writes metadata into freshly encoded bytes of the format, adjusted for the saved picture: the orientation
// tag becomes 1 when the pixels were turned upright, the EXIF pixel dimensions become the saved size and the
// EXIF thumbnail is dropped (it showed the source, not what is saved). A null block writes nothing. A
// positive dpi also becomes the EXIF resolution.
bool EmbedMetadata(std::string* bytes, ImageFileFormat format, const MetadataBlock* block, int width,
                   int height, bool resetOrientation, double dpiX, double dpiY, const std::string& name);
// The EXIF orientation of a metadata block; 1 when absent.
int MetadataOrientation(const MetadataBlock* block);
// Adjusts the metadata inside a JPEG that was turned without loss, leaving every other marker as it is: the
// orientation tag becomes 1, the pixel dimensions become width x height, a quarter turn (swapsSides) swaps
// the resolution, and the EXIF thumbnail is turned by turnThumbnail or dropped where that fails.
using ThumbnailTurner = std::function<bool(const std::string& jpeg, std::string* turned)>;
bool AdjustTurnedJpegMetadata(std::string* bytes, int width, int height, bool swapsSides,
                              const ThumbnailTurner& turnThumbnail, const std::string& name);

}  // namespace imaging
