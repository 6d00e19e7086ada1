// The view's document: the picture (shared with the history), its source size, file, size on disk,
// resolution, metadata and codec.
//
// The shown picture is shared with the history and never written while shared. A preview (SetImage, or a
// tool writing through Writable) shows its own copy and keeps the committed picture in `committedBase` until
// the next commit or undo ends it.
//
// A large JPEG opens in two parts: a reduced decode (the codec's 1/2, 1/4 or 1/8 scale, covering the window)
// shows at once, and a worker decodes every pixel behind it. Everything that reads or changes the picture
// waits for the full one (it takes it over on the spot); only painting uses the reduced one meanwhile.
#pragma once

#include <cstdint>
#include <functional>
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

    // Each replaces the whole document. Load reads the file (upright by its EXIF orientation, with its
    // metadata); false leaves the document empty and the reason in LastImageError(). With a box (the window's
    // size) a JPEG larger than it shows a reduced decode first, and `fullDone` runs on the worker when the
    // full picture is ready.
    bool Load(const std::string& path, int boxWidth = 0, int boxHeight = 0,
              std::function<void()> fullDone = {});
    void Take(CImageBuffer&& image);
    bool MakeBlank(int width, int height, COLORREF colour);
    void Clear();

    bool HasPicture() const { return picture && picture->IsValid(); }
    // The shown picture, in full (waits for the full decode).
    const std::shared_ptr<CImageBuffer>& Picture() const;
    // What to paint now: the reduced picture while the full one is decoded.
    const std::shared_ptr<CImageBuffer>& ScreenPicture() const { return picture; }
    bool IsLoading() const { return loader != nullptr; }
    // The full picture's size, without waiting.
    int Width() const;
    int Height() const;
    // Takes the full picture over when the worker is done; false while it works. Finish waits for it.
    bool FinishIfDone() const;
    void Finish() const;
    // The reduced picture, once the full one replaced it (a screen copy at its scale), handed out once.
    // `full` receives the full picture it stands for (which may no longer be the shown one).
    std::shared_ptr<CImageBuffer> TakeFirstPicture(std::shared_ptr<CImageBuffer>& full) {
        full = firstFull.lock();
        firstFull.reset();
        std::shared_ptr<CImageBuffer> first = std::move(firstPicture);
        return full ? first : nullptr;
    }
    // The picture of the current history state (the shown one unless a preview shows).
    const std::shared_ptr<CImageBuffer>& Committed() const;
    const CImageBuffer* Opened() const;
    // The shown picture for writing: the first write of a state starts a preview on a copy, which is the only
    // buffer ever written in place.
    CImageBuffer& Writable();
    void ShowPreview(const CImageBuffer& preview);
    bool InPreview() const { return committedBase != nullptr; }
    // A new current state: the picture is the committed one, the preview ends.
    void SetCommitted(std::shared_ptr<CImageBuffer> newPicture);

    std::shared_ptr<CImageBuffer> committedBase;
    bool loadedFromFile = false;
    bool jpeg = false;
    std::int64_t fileSize = 0;
    int resolution = 96;
    mutable CSize sourceSize{0, 0};
    // What the load found (format, metadata, resolution), for a later save.
    CImageLoadOptions loadOptions;
    std::unique_ptr<CImageCodec> codec;

private:
    struct FullDecode;
    void Reset();
    void StartFullDecode(const std::string& path, std::function<void()> fullDone);
    void TakeFullPicture() const;

    // Mutable: a reader of the picture takes the full decode over when it comes first.
    mutable std::shared_ptr<CImageBuffer> picture;
    // The picture as opened, for the eraser.
    mutable std::shared_ptr<const CImageBuffer> opened;
    mutable std::shared_ptr<CImageBuffer> firstPicture;
    mutable std::weak_ptr<CImageBuffer> firstFull;
    mutable std::unique_ptr<FullDecode> loader;
};
