// The photo pool: entries keyed by path, path and frame, or a generated number; purged by asking its users.
#include "layout/PhotoPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/Numbers.h"
#include "imaging/ImageLoadOptions.h"

// Holds decoded photos once and lends them to page items, reading a file only when its key is not
// in the pool. A file request looks for existing entries first, then decodes through the
// replaceable decoder, reducing pictures to the held size while noting their size in the file.
// Pasted, handed-over and blank pictures get a numbered key instead of a path. The pool owns its
// entries and gives out plain pointers, which last until a purge finds no registered user claiming
// the entry. Items show the shared picture until they ask for a working copy of their own.
const char* const kGeneratedEntryPrefix = "\x01pool:";
// Starts with a control byte that ordinary file names do not contain, so GetPictureForSize can
// split a key back into path and frame number.
const char* const kFrameSeparator = "\x01#";

namespace {

// One running number for every pool of the process; each attempt at a generated entry takes one.
std::atomic<int> runningNumber{1};

// The atomic step gives two threads different numbers, so generated keys do not collide between
// pools either.
std::string NextGeneratedKey() {
    return kGeneratedEntryPrefix + std::to_string(runningNumber.fetch_add(1));
}

// A limit of 0 or less leaves that side free: 800 x 600 fits a box of 1000 x 0.
bool FitsBox(int width, int height, int maxWidth, int maxHeight) {
    return (maxWidth <= 0 || width <= maxWidth) && (maxHeight <= 0 || height <= maxHeight);
}

// Reduces the picture to fit the box, never enlarging it; an empty picture stays empty.
void ReduceToBox(CImageBuffer& image, int maxWidth, int maxHeight) {
    if (!image.IsValid() || FitsBox(image.GetWidth(), image.GetHeight(), maxWidth, maxHeight))
        return;
    // A free side takes the picture's own length, so it does not limit the result: 4000 x 3000
    // with the limits 1000 and 0 gets the box 1000 x 3000.
    const int boxWidth = maxWidth > 0 ? maxWidth : image.GetWidth();
    const int boxHeight = maxHeight > 0 ? maxHeight : image.GetHeight();
    // A failed reduction empties the picture, so callers find out through IsValid and never keep
    // one that exceeds the box.
    if (!image.ResizeToFit(boxWidth, boxHeight, 0, 3))
        image.Clear();
}

// Frame `index` of the file, decoded at a reduced scale that still covers the box, then fitted to it.
bool LoadReducedFrame(const std::string& path, int index, int maxWidth, int maxHeight, PoolFrame& frame) {
    CImageLoadOptions options;
    options.frame = index;
    options.readMetadata = false;
    options.decodeWidth = std::max(maxWidth, 0);
    options.decodeHeight = std::max(maxHeight, 0);
    const bool reduced = maxWidth > 0 || maxHeight > 0;
    auto image = std::make_unique<CImageBuffer>();
    if (!image->LoadFromFile(path, &options, reduced ? 0 : 1)) {
        // Clears what the caller passed in, so a failed load cannot leave an earlier frame's
        // picture or size behind.
        frame = PoolFrame{};
        return false;
    }
    // Orientations 5 to 8 include a quarter turn, and the sizes reported are those stored in the
    // file. A 4000 x 3000 file with orientation 6 is therefore noted as 3000 x 4000, which lets
    // IsReduced compare like sides.
    const bool turned = options.orientationApplied && options.orientation >= 5;
    frame.sourceWidth = turned ? options.sourceHeight : options.sourceWidth;
    frame.sourceHeight = turned ? options.sourceWidth : options.sourceHeight;
    ReduceToBox(*image, maxWidth, maxHeight);
    frame.image = std::move(image);
    return true;
}

}  // namespace

// Frames count from 0, and GetOrAddFile relies on frame 0 being there to recognise a file with
// several frames.
std::string MakeFrameKey(const std::string& path, int n) {
    return path + kFrameSeparator + std::to_string(n);
}

bool IsGeneratedKey(const std::string& key) {
    return key.starts_with(kGeneratedEntryPrefix);
}

// ---- CFilePhotoDecoder

bool CFilePhotoDecoder::DecodeFrames(const std::string& path, int maxWidth, int maxHeight,
                                     std::vector<PoolFrame>& frames, std::unique_ptr<CImageCodec>& codec) {
    frames.clear();
    // The opened codec is handed to the caller together with the frames; if opening fails, it is
    // released and the caller gets null.
    codec = CreateImageCodec();
    if (!codec || !codec->Open(path)) {
        codec.reset();
        return false;
    }
    const int count = std::max(codec->GetFrameCount(), 1);
    if (count > 1 && codec->GetFormat() == ImageFileFormat::Gif) {
        // Each frame of an animation is composed over the ones before: decode them in one pass.
        std::vector<std::unique_ptr<CImageBuffer>> decoded;
        if (!LoadImageFrames(path, decoded))
            return false;
        for (auto& image : decoded) {
            PoolFrame frame;
            // The size has to be noted before ReduceToBox, which changes the picture it is read
            // from.
            frame.sourceWidth = image->GetWidth();
            frame.sourceHeight = image->GetHeight();
            ReduceToBox(*image, maxWidth, maxHeight);
            frame.image = std::move(image);
            frames.push_back(std::move(frame));
        }
        return !frames.empty();
    }
    for (int i = 0; i < count; ++i) {
        PoolFrame frame;
        if (!LoadReducedFrame(path, i, maxWidth, maxHeight, frame)) {
            // With a single frame there is nothing else to offer, so the whole file fails. In a
            // longer file the vector position must stay equal to the page number, because the keys
            // are built from it.
            if (count == 1)
                return false;
            // A page that does not decode still gets its place, without a picture.
            frame.image = std::make_unique<CImageBuffer>();
        }
        frames.push_back(std::move(frame));
    }
    return true;
}

bool CFilePhotoDecoder::DecodeFrame(const std::string& path, int index, int maxWidth, int maxHeight,
                                    PoolFrame& frame) {
    return LoadReducedFrame(path, index, maxWidth, maxHeight, frame);
}

// ---- CPoolPhoto

void CPoolPhoto::Reset() {
    // Key and frame count are left alone; the setters that call this assign both straight
    // afterwards.
    image.reset();
    codec.reset();
    sourceWidth = 0;
    sourceHeight = 0;
}

bool CPoolPhoto::SetFromFile(const std::string& newKey, std::unique_ptr<CImageBuffer> newImage,
                             std::unique_ptr<CImageCodec> newCodec, int newFrameCount, int newSourceWidth,
                             int newSourceHeight) {
    Reset();
    // Key and count are set before the picture is tested. A page that failed to decode can thus
    // still be found under its key, although this returns false.
    key = newKey;
    frameCount = std::max(newFrameCount, 1);
    if (!newImage || !newImage->IsValid())
        return false;
    image = std::move(newImage);
    codec = std::move(newCodec);
    // A size that is not given falls back to the picture's own, which makes the entry count as not
    // reduced.
    sourceWidth = newSourceWidth > 0 ? newSourceWidth : image->GetWidth();
    sourceHeight = newSourceHeight > 0 ? newSourceHeight : image->GetHeight();
    return true;
}

bool CPoolPhoto::SetFromClipboard() {
    Reset();
    // The number is taken before the paste is tried. The frame count of 0 sets the entry apart
    // from file entries, which have at least 1.
    key = NextGeneratedKey();
    frameCount = 0;
    auto pasted = std::make_unique<CImageBuffer>();
    if (!pasted->PasteFromClipboard(nullptr) || !pasted->IsValid())
        return false;
    image = std::move(pasted);
    sourceWidth = image->GetWidth();
    sourceHeight = image->GetHeight();
    return true;
}

bool CPoolPhoto::SetFromImage(const std::string& name, CImageBuffer& handed) {
    Reset();
    // The number comes first, so the key still passes IsGeneratedKey and two pictures handed over
    // under the same name stay separate.
    key = NextGeneratedKey() + kFrameSeparator + name;
    frameCount = 0;
    auto taken = std::make_unique<CImageBuffer>();
    // Swapping takes the pixels without copying them and leaves the caller's buffer empty.
    taken->Swap(handed);
    if (!taken->IsValid())
        return false;
    image = std::move(taken);
    sourceWidth = image->GetWidth();
    sourceHeight = image->GetHeight();
    return true;
}

bool CPoolPhoto::SetBlank(int width, int height, COLORREF colour) {
    Reset();
    key = NextGeneratedKey();
    frameCount = 0;
    if (width < 1 || height < 1)
        return false;
    auto blank = std::make_unique<CImageBuffer>();
    // Growing the canvas of an empty buffer fills it with the colour at full opacity.
    if (!blank->ResizeCanvas(width, height, ColorRefToArgb(colour, 255)) || !blank->IsValid())
        return false;
    image = std::move(blank);
    sourceWidth = width;
    sourceHeight = height;
    return true;
}

// One shorter side is enough: a 4000 x 3000 file held at 1000 x 750 is reduced. Pasted,
// handed-over and blank pictures start with equal sizes.
bool CPoolPhoto::IsReduced() const {
    return image && (sourceWidth > image->GetWidth() || sourceHeight > image->GetHeight());
}

// ---- CPhotoPool

CPhotoPool::CPhotoPool() : CPhotoPool(std::make_unique<CFilePhotoDecoder>()) {}

// In the initialiser the outer name is the member and the inner one the parameter. A null decoder
// is accepted: lookups still work, but no file is read.
CPhotoPool::CPhotoPool(std::unique_ptr<IPhotoDecoder> decoder) : decoder(std::move(decoder)) {}

CPhotoPool::~CPhotoPool() = default;

// The pool keeps a plain pointer and calls it on each purge, so a user must be removed before it
// is destroyed. Adding it twice is harmless, since RemoveUser erases every occurrence.
void CPhotoPool::AddUser(IPhotoPoolUser* user) {
    if (user)
        users.push_back(user);
}

void CPhotoPool::RemoveUser(IPhotoPoolUser* user) {
    std::erase(users, user);
}

// Affects later decoding only; entries already in the pool keep their size. 0 means no limit.
void CPhotoPool::SetHeldSize(int width, int height) {
    heldWidth = std::max(width, 0);
    heldHeight = std::max(height, 0);
}

// The entries are allocated one by one, so the pointer returned stays valid when the list grows.
CPoolPhoto* CPhotoPool::FindByKey(const std::string& key) const {
    for (const auto& entry : entries) {
        if (entry->GetKey() == key)
            return entry.get();
    }
    return nullptr;
}

CPoolPhoto* CPhotoPool::GetEntry(int index) const {
    return index >= 0 && index < int(entries.size()) ? entries[index].get() : nullptr;
}

void CPhotoPool::GetOrAddFile(const std::string& path, std::vector<CPoolPhoto*>& out) {
    // Finds a file with one frame, whose key is the bare path, and also a generated entry that is
    // still in the pool.
    if (CPoolPhoto* whole = FindByKey(path)) {
        out.push_back(whole);
        return;
    }
    // A generated key names no file: once purged, it is gone.
    if (IsGeneratedKey(path) || path.empty())
        return;
    // Frame 0 knows how many frames belong to the file. A purge works entry by entry, so some may
    // be gone; the found ones are appended only if the set is complete, otherwise the file is
    // decoded again.
    if (CPoolPhoto* first = FindByKey(MakeFrameKey(path, 0))) {
        const int count = std::max(first->GetFrameCount(), 1);
        std::vector<CPoolPhoto*> found;
        for (int i = 0; i < count; ++i) {
            CPoolPhoto* frame = FindByKey(MakeFrameKey(path, i));
            if (!frame)
                break;
            found.push_back(frame);
        }
        if (int(found.size()) == count) {
            out.insert(out.end(), found.begin(), found.end());
            return;
        }
    }
    std::vector<PoolFrame> frames;
    std::unique_ptr<CImageCodec> codec;
    // On failure nothing is appended, so the caller sees it by out not having grown.
    if (!decoder || !decoder->DecodeFrames(path, heldWidth, heldHeight, frames, codec) || frames.empty())
        return;
    // The codec goes with frame 0, and only with a picture.
    if (!frames[0].image || !frames[0].image->IsValid())
        codec.reset();
    const int count = int(frames.size());
    for (int i = 0; i < count; ++i) {
        const std::string key = count == 1 ? path : MakeFrameKey(path, i);
        // Entries that survived a purge are reused, because items may hold pointers to them. If
        // frame 1 of 3 was purged, only frame 1 is made anew and the order in out is still 0, 1,
        // 2.
        CPoolPhoto* entry = FindByKey(key);
        if (!entry) {
            PoolFrame& frame = frames[i];
            auto made = std::make_unique<CPoolPhoto>();
            // The result is ignored on purpose of keeping a page without a picture as an entry.
            // The full count goes into each frame, and the codec can be moved just once, for frame
            // 0.
            made->SetFromFile(key, std::move(frame.image), i == 0 ? std::move(codec) : nullptr, count,
                              frame.sourceWidth, frame.sourceHeight);
            entry = made.get();
            entries.push_back(std::move(made));
        }
        out.push_back(entry);
    }
}

// The entry joins the pool only after a successful paste. Until a user claims it, the next purge
// deletes it.
CPoolPhoto* CPhotoPool::AddFromClipboard() {
    auto entry = std::make_unique<CPoolPhoto>();
    if (!entry->SetFromClipboard())
        return nullptr;
    entries.push_back(std::move(entry));
    return entries.back().get();
}

// The picture is moved into the pool, so the caller's buffer is empty afterwards.
CPoolPhoto* CPhotoPool::AddImage(const std::string& name, CImageBuffer& image) {
    auto entry = std::make_unique<CPoolPhoto>();
    if (!entry->SetFromImage(name, image))
        return nullptr;
    entries.push_back(std::move(entry));
    return entries.back().get();
}

CPoolPhoto* CPhotoPool::AddBlank(int width, int height, COLORREF colour) {
    auto entry = std::make_unique<CPoolPhoto>();
    if (!entry->SetBlank(width, height, colour))
        return nullptr;
    entries.push_back(std::move(entry));
    return entries.back().get();
}

// One claim is enough to keep an entry. With no users registered nothing is in use, and a purge
// empties the pool.
bool CPhotoPool::IsEntryInUse(const CPoolPhoto* entry) const {
    if (!entry)
        return false;
    for (IPhotoPoolUser* user : users) {
        if (user->UsesEntry(entry))
            return true;
    }
    return false;
}

void CPhotoPool::PurgeUnused() {
    std::vector<std::unique_ptr<CPoolPhoto>> old;
    // Survivors move back in their old order and keep their addresses. While users are being
    // asked, the pool holds only the entries already kept, so UsesEntry should not look others up
    // in it.
    old.swap(entries);
    for (auto& entry : old) {
        if (IsEntryInUse(entry.get()))
            entries.push_back(std::move(entry));
    }
    // What is left in old is deleted here.
}

bool CPhotoPool::GetPictureForSize(const CPoolPhoto& entry, int width, int height, CImageBuffer& out) const {
    const CImageBuffer* held = entry.GetImage();
    if (!held || !held->IsValid()) {
        out.Clear();
        return false;
    }
    // For a 4000 x 3000 photo held at 1000 x 750, a request for 800 x 600 is served from memory,
    // while 1600 x 1200 goes back to the file.
    const bool heldCovers = !entry.IsReduced() || (held->GetWidth() >= width && held->GetHeight() >= height);
    if (!heldCovers && !entry.IsGenerated() && decoder) {
        // The key is the path, or the path and the frame number.
        std::string path = entry.GetKey();
        int index = 0;
        // A single-frame key is the path itself and must not be cut. Otherwise the last separator
        // counts, and the number is read before resize removes it.
        if (entry.GetFrameCount() > 1) {
            const std::size_t at = path.rfind(kFrameSeparator);
            if (at != std::string::npos) {
                index = std::atoi(path.c_str() + at + std::char_traits<char>::length(kFrameSeparator));
                path.resize(at);
            }
        }
        PoolFrame frame;
        if (decoder->DecodeFrame(path, index, width, height, frame) && frame.image &&
            frame.image->IsValid()) {
            out.Swap(*frame.image);
            return true;
        }
    }
    // Also reached when decoding again fails, so the held picture stands in. It is copied to leave
    // the pool's own untouched, and never enlarged, so the result may be smaller than asked.
    if (!out.CopyFrom(*held))
        return false;
    ReduceToBox(out, width, height);
    return out.IsValid();
}

// ---- CPoolItem

CImageBuffer* CPoolItem::GetWorkingImage() {
    // The first call copies the shared picture, so edits do not reach other items using the entry.
    // From then on GetPicture returns this copy. Without a picture the result is an empty buffer,
    // not null.
    if (!workingImage) {
        workingImage = std::make_unique<CImageBuffer>();
        if (entry && entry->GetImage())
            workingImage->CopyFrom(*entry->GetImage());
    }
    return workingImage.get();
}

// The pointer is borrowed from the item or the pool entry; the caller must not delete it.
CImageBuffer* CPoolItem::GetPicture() const {
    if (workingImage)
        return workingImage.get();
    return entry ? entry->GetImage() : nullptr;
}

Gdiplus::Bitmap* CPoolItem::GetBitmap() const {
    CImageBuffer* picture = GetPicture();
    return picture ? picture->GetBitmap(0) : nullptr;
}

std::string CPoolItem::GetKey() const {
    return entry ? entry->GetKey() : std::string();
}

namespace {

// The factor from the entry's held picture back to the picture in its file.
double HeldScale(const CPoolPhoto* entry) {
    const CImageBuffer* held = entry ? entry->GetImage() : nullptr;
    if (!held || !held->IsValid() || !entry->IsReduced())
        return 1.0;
    // Rounding can make the two ratios differ slightly, so the larger is used for both sides. 4000
    // x 3000 held at 1000 x 750 gives 4.
    return std::max(double(entry->GetSourceWidth()) / held->GetWidth(),
                    double(entry->GetSourceHeight()) / held->GetHeight());
}

}  // namespace

int CPoolItem::GetFullWidth() const {
    const CImageBuffer* picture = GetPicture();
    if (!picture || !picture->IsValid())
        return 0;
    // An unedited item reports the exact size in the file. An edited one is scaled up from its
    // working copy: cropped to 500 wide at a scale of 4, it counts as 2000.
    if (!workingImage && entry)
        return entry->GetSourceWidth();
    return std::max(1, int(std::lround(picture->GetWidth() * HeldScale(entry))));
}

int CPoolItem::GetFullHeight() const {
    const CImageBuffer* picture = GetPicture();
    if (!picture || !picture->IsValid())
        return 0;
    if (!workingImage && entry)
        return entry->GetSourceHeight();
    // Uses the same factor as the width, so an edited picture keeps its proportions; the minimum
    // of 1 guards against rounding down to nothing.
    return std::max(1, int(std::lround(picture->GetHeight() * HeldScale(entry))));
}
