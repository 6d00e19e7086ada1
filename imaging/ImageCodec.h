// The codec object: opened on a file, it knows the file's format, frame count, metadata and resolution
// without keeping its pixels, decodes any frame on request, and passed to a save carries metadata and
// resolution over.
#pragma once

#include <memory>
#include <string>

#include "imaging/ImageFormat.h"
#include "imaging/ImageMetadata.h"

class CImageBuffer;

class CImageCodec : public CImageSaveExtras {
public:
    CImageCodec() = default;

    // Reads the file's header, frame count and metadata. False (and reset) when it cannot be read.
    bool Open(const std::string& path);
    void Reset();
    bool IsOpen() const { return !path_.empty(); }
    const std::string& GetPath() const { return path_; }
    ImageFileFormat GetFormat() const { return format_; }
    int GetFrameCount() const { return frameCount_; }
    // Decodes frame `index` (upright by its orientation) into out.
    bool DecodeFrame(int index, CImageBuffer& out) const;
    std::unique_ptr<CImageCodec> Clone() const;

    // The resolution written by a save; SetResolution overrides the file's.
    void SetResolution(double dpi) { SetResolution(dpi, dpi); }
    void SetResolution(double dpiX, double dpiY);
    bool GetMetadata(CImageMetadata& out) const;

    std::shared_ptr<const imaging::MetadataBlock> GetMetadataBlock() const override { return metadata_; }
    double GetDpiX() const override { return dpiX_; }
    double GetDpiY() const override { return dpiY_; }

private:
    std::string path_;
    ImageFileFormat format_ = ImageFileFormat::Unknown;
    int frameCount_ = 0;
    double dpiX_ = 0;
    double dpiY_ = 0;
    std::shared_ptr<const imaging::MetadataBlock> metadata_;
};

std::unique_ptr<CImageCodec> CreateImageCodec();
