// Options for a load and what the load found out about the file; handed on to a save, they carry the file's
// metadata and resolution into the new file.
#pragma once

#include <memory>

#include "imaging/ImageFormat.h"
#include "imaging/ImageMetadata.h"

class CImageLoadOptions : public CImageSaveExtras {
public:
    // Asked by the caller.
    int decodeWidth = 0;  // with flag 0: a decoder may decode at a reduced scale that still covers this box
    int decodeHeight = 0;
    bool keepStoredOrientation = false;  // leave the pixels as stored instead of turning them upright
    bool readMetadata = true;            // keep the file's EXIF, IPTC and XMP for a later save
    int frame = 0;                       // the frame or page to load

    // Found by the load.
    ImageFileFormat format = ImageFileFormat::Unknown;
    int sourceWidth = 0;  // the picture's size in the file, before a reduced decode or a turn
    int sourceHeight = 0;
    int orientation = 1;  // the file's EXIF orientation, 1..8
    bool orientationApplied = false;
    double dpiX = 0;  // 0 when the file gives none
    double dpiY = 0;
    int frameCount = 1;
    std::shared_ptr<const imaging::MetadataBlock> metadata;

    std::shared_ptr<const imaging::MetadataBlock> GetMetadataBlock() const override { return metadata; }
    double GetDpiX() const override { return dpiX; }
    double GetDpiY() const override { return dpiY; }
    bool PixelsTurnedUpright() const override { return !keepStoredOrientation || orientation == 1; }
};
