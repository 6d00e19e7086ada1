// The view's document: the picture (shared with the history), its source size, file, size on disk,
// resolution, metadata and codec.
//
// The shown picture is shared with the history and never written while shared. A preview (SetImage, or a
// tool writing through Writable) shows its own copy and keeps the committed picture in `committedBase` until
// the next commit or undo ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/draw/Geometry.h"

class CImageCodec;

class CViewDocument {
public:
    CViewDocument();
    ~CViewDocument();

    // Each replaces the whole document. Load reads the file (every pixel, upright by its EXIF orientation,
    // with its metadata); false leaves the document empty and the reason in LastImageError().
    bool Load(const std::string& path);
    void Take(CImageBuffer&& image);
    bool MakeBlank(int width, int height, COLORREF colour);
    void Clear();

    bool HasPicture() const { return picture && picture->IsValid(); }
    // The picture of the current history state (the shown one unless a preview shows).
    const std::shared_ptr<CImageBuffer>& Committed() const { return committedBase ? committedBase : picture; }
    // The shown picture for writing: the first write of a state starts a preview on a copy, which is the only
    // buffer ever written in place.
    CImageBuffer& Writable();
    void ShowPreview(const CImageBuffer& preview);
    bool InPreview() const { return committedBase != nullptr; }
    // A new current state: the picture is the committed one, the preview ends.
    void SetCommitted(std::shared_ptr<CImageBuffer> newPicture);

    std::shared_ptr<CImageBuffer> picture;
    std::shared_ptr<CImageBuffer> committedBase;
    // The picture as opened, for the eraser.
    std::shared_ptr<const CImageBuffer> opened;
    bool loadedFromFile = false;
    bool jpeg = false;
    std::int64_t fileSize = 0;
    int resolution = 96;
    CSize sourceSize{0, 0};
    // What the load found (format, metadata, resolution), for a later save.
    CImageLoadOptions loadOptions;
    std::unique_ptr<CImageCodec> codec;

private:
    void Reset();
};
