// CPhotoPool: the decoded pictures behind a canvas that lays several photos out. Each picture is decoded once
// and shared by every layout item that shows it; entries are deleted only by a purge, and only when no
// registered user still refers to them. Pictures from files are held reduced to the pool's held size.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageCodec.h"
#include "platform/system/PlatformTypes.h"

namespace Gdiplus {
class Bitmap;
}

// Keys of generated entries (clipboard, blanks, handed-over images) begin with this prefix; it begins with a
// control character, so no file path the program handles begins with it.
extern const char* const kGeneratedEntryPrefix;
// Between a path and a frame number, and between a generated number and an image's name.
extern const char* const kFrameSeparator;

// path, the frame separator, then n in decimal.
std::string MakeFrameKey(const std::string& path, int n);
// True for a key made by AddFromClipboard, AddImage or AddBlank.
bool IsGeneratedKey(const std::string& key);

// One frame as the decoder gives it: the picture (already reduced to the requested box) and the size it has
// in the file, turned upright.
struct PoolFrame {
    std::unique_ptr<CImageBuffer> image;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

// How the pool reads files; tests hand in a fake.
class IPhotoDecoder {
public:
    virtual ~IPhotoDecoder() = default;
    // Every frame or page of the file in frame order, each reduced to fit maxWidth x maxHeight (never
    // enlarged; 0 x 0: full size), and a codec object open on the file (it carries the file's metadata into a
    // save; may stay null). False, with frames empty, when the file cannot be read. A frame whose picture
    // could not be made has an empty image.
    virtual bool DecodeFrames(const std::string& path, int maxWidth, int maxHeight,
                              std::vector<PoolFrame>& frames, std::unique_ptr<CImageCodec>& codec) = 0;
    // Frame `index` alone, reduced the same way; false when it cannot be read.
    virtual bool DecodeFrame(const std::string& path, int index, int maxWidth, int maxHeight,
                             PoolFrame& frame) = 0;
};

// The image service's decoder: reduced-scale decodes where the codec offers them, then a reduction to the
// box.
class CFilePhotoDecoder : public IPhotoDecoder {
public:
    bool DecodeFrames(const std::string& path, int maxWidth, int maxHeight, std::vector<PoolFrame>& frames,
                      std::unique_ptr<CImageCodec>& codec) override;
    bool DecodeFrame(const std::string& path, int index, int maxWidth, int maxHeight,
                     PoolFrame& frame) override;
};

class CPoolPhoto {
public:
    CPoolPhoto() = default;
    virtual ~CPoolPhoto() = default;
    CPoolPhoto(const CPoolPhoto&) = delete;
    CPoolPhoto& operator=(const CPoolPhoto&) = delete;

    // Each drops what the entry held before and returns whether the entry now holds a picture. The generated
    // ones take the next running number, whether or not they succeed.
    bool SetFromFile(const std::string& key, std::unique_ptr<CImageBuffer> image,
                     std::unique_ptr<CImageCodec> codec, int frameCount, int sourceWidth = 0,
                     int sourceHeight = 0);
    bool SetFromClipboard();
    bool SetFromImage(const std::string& name, CImageBuffer& image);
    bool SetBlank(int width, int height, COLORREF colour);

    const std::string& GetKey() const { return key; }
    // Frames of the entry's file (at least 1); 0 for generated entries.
    int GetFrameCount() const { return frameCount; }
    // The held picture; null when no valid picture was made.
    CImageBuffer* GetImage() const { return image.get(); }
    // Kept for frame 0 of a file entry with a picture; null otherwise.
    const CImageCodec* GetCodec() const { return codec.get(); }
    // The picture's size in its file, upright (the held size for generated entries; 0 without a picture).
    int GetSourceWidth() const { return sourceWidth; }
    int GetSourceHeight() const { return sourceHeight; }
    // True when the held picture is smaller than the picture in the file.
    bool IsReduced() const;
    bool IsGenerated() const { return IsGeneratedKey(key); }

private:
    void Reset();

    std::string key;
    int frameCount = 0;
    std::unique_ptr<CImageBuffer> image;
    std::unique_ptr<CImageCodec> codec;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

class IPhotoPoolUser {
public:
    virtual ~IPhotoPoolUser() = default;
    // True while the user still refers to the entry.
    virtual bool UsesEntry(const CPoolPhoto* entry) = 0;
};

class CPhotoPool {
public:
    // The held size when none is set: a box large enough for a full-window canvas on a large screen.
    static constexpr int kDefaultHeldWidth = 2048;
    static constexpr int kDefaultHeldHeight = 2048;

    // Decodes through the image service, or through the given decoder (tests).
    CPhotoPool();
    explicit CPhotoPool(std::unique_ptr<IPhotoDecoder> decoder);
    virtual ~CPhotoPool();
    CPhotoPool(const CPhotoPool&) = delete;
    CPhotoPool& operator=(const CPhotoPool&) = delete;

    // Users are asked in registration order. RemoveUser is for a user that goes before the pool.
    void AddUser(IPhotoPoolUser* user);
    void RemoveUser(IPhotoPoolUser* user);

    // Pictures decoded from now on are reduced to fit width x height (never enlarged); 0 x 0 keeps them at
    // full size. Entries already held keep their pictures.
    void SetHeldSize(int width, int height);
    int GetHeldWidth() const { return heldWidth; }
    int GetHeldHeight() const { return heldHeight; }

    // First entry in insertion order whose key equals the key byte for byte; null when none.
    CPoolPhoto* FindByKey(const std::string& key) const;
    // Appends to out the entry of the file, or its frame entries in frame order, decoding only when some are
    // missing. A file that cannot be read, or a generated key no longer pooled, appends nothing.
    void GetOrAddFile(const std::string& path, std::vector<CPoolPhoto*>& out);
    // New generated entries; null, with the pool unchanged, when no picture could be made.
    CPoolPhoto* AddFromClipboard();
    // Takes over the image's pixels (the caller's image is left empty).
    CPoolPhoto* AddImage(const std::string& name, CImageBuffer& image);
    CPoolPhoto* AddBlank(int width, int height, COLORREF colour);

    // Deletes every entry no user uses; the survivors keep their order.
    void PurgeUnused();
    bool IsEntryInUse(const CPoolPhoto* entry) const;

    // The entry's picture reduced to fit width x height, decoded again from its file when the held picture is
    // smaller than that box (a render larger than the held size). False when there is no picture.
    bool GetPictureForSize(const CPoolPhoto& entry, int width, int height, CImageBuffer& out) const;

    int GetEntryCount() const { return int(entries.size()); }
    CPoolPhoto* GetEntry(int index) const;

private:
    std::vector<std::unique_ptr<CPoolPhoto>> entries;
    std::vector<IPhotoPoolUser*> users;
    std::unique_ptr<IPhotoDecoder> decoder;
    int heldWidth = kDefaultHeldWidth;
    int heldHeight = kDefaultHeldHeight;
};

// The base of the layout items of the canvases: a name, the pool entry shown, and the item's own copy of the
// picture once it must differ from the entry's.
class CPoolItem {
public:
    CPoolItem() = default;
    CPoolItem(CPoolPhoto* entry, const std::string& name) : name(name), entry(entry) {}
    virtual ~CPoolItem() = default;
    CPoolItem(const CPoolItem&) = delete;
    CPoolItem& operator=(const CPoolItem&) = delete;

    // The item's own copy, made from the entry's picture on first use (an empty buffer when the entry has
    // none); never null.
    CImageBuffer* GetWorkingImage();
    bool HasWorkingImage() const { return workingImage != nullptr; }
    // Drops the working image, so the item shows its entry again.
    void DropWorkingImage() { workingImage.reset(); }
    // The picture shown: the working image, else the entry's picture; null when neither.
    CImageBuffer* GetPicture() const;
    // The GDI+ bitmap of the picture shown; null when there is none.
    Gdiplus::Bitmap* GetBitmap() const;
    std::string GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    // The entry's key; empty without an entry.
    std::string GetKey() const;
    CPoolPhoto* GetEntry() const { return entry; }
    // The picture shown at the size it has in its file: the held picture scaled back by the entry's
    // reduction (a working image turned a quarter keeps its turned shape). 0 x 0 without a picture.
    int GetFullWidth() const;
    int GetFullHeight() const;

protected:
    std::string name;
    CPoolPhoto* entry = nullptr;
    std::unique_ptr<CImageBuffer> workingImage;
};
