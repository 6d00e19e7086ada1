// The thumbnail cache: one file per folder under the per-user cache folder (layout in ThumbnailCache.h).
#include "controls/ThumbnailCache.h"

#include <cstring>
#include <set>

#include <zlib.h>

#include "common/Paths.h"
#include "controls/ThumbnailWorker.h"
#include "platform/system/FileSystem.h"
#include "services/Trace.h"

namespace {

// Keeps compressed thumbnails of one folder in memory and in a single file, so that pictures need
// not be decoded again. Lookup answers from an entry whose file size and time still match, or
// makes a new one through the loader. The stored file is read once, at the first Lookup or Finish,
// and written by Finish after entries of vanished files are dropped. The entries, counters and the
// loaded and dirty flags are used under one lock; Load and Save expect their caller to hold it.
constexpr char kMagic[4] = {'O', 'V', 'T', 'C'};
// Parse refuses any other number, so a change to the layout in Save needs a new one here.
constexpr std::uint32_t kVersion = 1;
constexpr std::int64_t kMaxCacheFileBytes = std::int64_t(512) << 20;
constexpr std::uint32_t kMaxNameLength = 4096;

// Folder texts compare without their trailing separator ("/a/b/" and "/a/b" are one folder).
std::string NormalizeFolder(std::string folder) {
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::uint64_t HashText(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // The result names the cache file, so another constant or order of steps would leave the
    // existing files unused.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

class Writer {
public:
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void I32(std::int32_t v) { Raw(&v, 4); }
    void I64(std::int64_t v) { Raw(&v, 8); }
    void Text(const std::string& s) {
        // The length goes first and there is no terminator: "ab" takes 4 + 2 bytes.
        U32(static_cast<std::uint32_t>(s.size()));
        bytes.append(s);
    }
    void Raw(const void* p, std::size_t n) {
        // The layout is little-endian; so is every machine this program is built for.
        bytes.append(static_cast<const char*>(p), n);
    }
    std::string bytes;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes(bytes) {}
    bool Raw(void* p, std::size_t n) {
        // pos does not pass the end, so the subtraction cannot wrap, whereas pos + n could for a
        // huge n. A refused read leaves the position alone.
        if (n > bytes.size() - pos)
            return false;
        std::memcpy(p, bytes.data() + pos, n);
        pos += n;
        return true;
    }
    bool U32(std::uint32_t* v) { return Raw(v, 4); }
    bool I32(std::int32_t* v) { return Raw(v, 4); }
    bool I64(std::int64_t* v) { return Raw(v, 8); }
    bool Text(std::string* s, std::uint32_t maxLength) {
        std::uint32_t n = 0;
        if (!U32(&n) || n > maxLength || n > bytes.size() - pos)
            return false;
        s->assign(bytes.data() + pos, n);
        pos += n;
        return true;
    }
    // Gives a pointer into the text being read, without a copy, so it is valid only as long as
    // that text is.
    bool View(const char** p, std::uint32_t n) {
        if (n > bytes.size() - pos)
            return false;
        *p = bytes.data() + pos;
        pos += n;
        return true;
    }
    bool AtEnd() const { return pos == bytes.size(); }

private:
    // A reference, so the text must outlive the reader.
    const std::string& bytes;
    std::size_t pos = 0;
};

bool ReadFileKey(const std::string& path, std::int64_t* size, std::int64_t* modified) {
    platform::PathStatus status;
    platform::PathTimes times;
    // The outputs are set only on success; a folder or a missing path fails.
    if (!platform::GetPathStatus(path, &status) || !status.isFile || !platform::GetPathTimes(path, &times))
        return false;
    *size = status.size;
    *modified = times.modification;
    return true;
}

}  // namespace

CThumbnailCache::CThumbnailCache(const std::string& folder, int width, int height)
    : folder(NormalizeFolder(folder)),
      boxWidth(std::max(width, 1)),
      boxHeight(std::max(height, 1)),
      loader(CThumbnailModel::DefaultLoader()) {}

CThumbnailCache::~CThumbnailCache() = default;

void CThumbnailCache::SetLoader(ThumbnailLoader newLoader) {
    // An empty function brings back the default loader. Lookup calls the loader without holding
    // the lock, so it should be set before lookups run on other threads.
    loader = newLoader ? std::move(newLoader) : CThumbnailModel::DefaultLoader();
}

std::string CThumbnailCache::GetCacheFolder() {
    const std::string cache = platform::XdgCacheHome();
    return cache.empty() ? std::string() : JoinPath(JoinPath(cache, "Orvenly"), "thumbnails");
}

int CThumbnailCache::GetHitCount() const {
    std::lock_guard guard(lock);
    return hits;
}

int CThumbnailCache::GetMadeCount() const {
    std::lock_guard guard(lock);
    return made;
}

std::string CThumbnailCache::GetCacheFilePath() const {
    char name[32];
    // Sixteen hex digits, the ending and the terminator take 23 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx.cache", static_cast<unsigned long long>(HashText(folder)));
    return JoinPath(GetCacheFolder(), name);
}

void CThumbnailCache::Load() {
    if (loaded)
        return;
    // Set before reading, so a missing or unreadable file is tried just once.
    loaded = true;
    const std::string path = GetCacheFilePath();
    if (!platform::PathExists(path))
        return;
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes, kMaxCacheFileBytes) || !Parse(bytes)) {
        // A damaged file is ignored; the next Finish writes a sound one in its place.
        TraceText("controls/thumbnail cache: damaged cache file ignored: " + path);
        entries.clear();
        // Makes Finish write even if no entry is added. Parse also refuses a file for another box
        // size, so such a file is replaced in the same way.
        dirty = true;
    }
}

bool CThumbnailCache::Parse(const std::string& bytes) {
    Reader in(bytes);
    char magic[4];
    std::uint32_t version = 0, w = 0, h = 0, count = 0;
    std::string storedFolder;
    if (!in.Raw(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !in.U32(&version) || version != kVersion ||
        !in.U32(&w) || !in.U32(&h) || !in.Text(&storedFolder, 1 << 16) || !in.U32(&count))
        return false;
    // Another box size or a folder whose name hashed alike: nothing stored here is of use.
    if (int(w) != boxWidth || int(h) != boxHeight || storedFolder != folder)
        return false;
    // Filled apart from the real entries, which are replaced only after the whole file has passed.
    std::map<std::string, Entry> read;
    // The count comes from the file and reserves nothing; if it is too high, the loop ends at the
    // first read past the end.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        Entry entry;
        std::int32_t fullWidth = 0, fullHeight = 0, tw = 0, th = 0;
        std::uint32_t packedLength = 0;
        const char* packed = nullptr;
        if (!in.Text(&name, kMaxNameLength) || name.empty() || !in.I64(&entry.size) ||
            !in.I64(&entry.modified) || !in.I32(&fullWidth) || !in.I32(&fullHeight) || !in.I32(&tw) ||
            !in.I32(&th) || !in.U32(&packedLength) || !in.View(&packed, packedLength))
            return false;
        // Unpack allocates from these sizes, so they must be positive and fit the box before they
        // are kept.
        if (fullWidth <= 0 || fullHeight <= 0 || tw <= 0 || th <= 0 || tw > boxWidth || th > boxHeight)
            return false;
        entry.width = tw;
        entry.height = th;
        entry.packed.assign(packed, packedLength);
        entry.fullWidth = fullWidth;
        entry.fullHeight = fullHeight;
        read[name] = std::move(entry);
    }
    // Bytes left over mean that the count and the content disagree, so the file is refused.
    if (!in.AtEnd())
        return false;
    entries = std::move(read);
    return true;
}

bool CThumbnailCache::Save() const {
    Writer out;
    out.Raw(kMagic, 4);
    out.U32(kVersion);
    out.U32(static_cast<std::uint32_t>(boxWidth));
    out.U32(static_cast<std::uint32_t>(boxHeight));
    out.Text(folder);
    out.U32(static_cast<std::uint32_t>(entries.size()));
    // The order of the fields must stay the same as in Parse, which reads them one by one without
    // any tags.
    for (const auto& [name, entry] : entries) {
        out.Text(name);
        out.I64(entry.size);
        out.I64(entry.modified);
        out.I32(entry.fullWidth);
        out.I32(entry.fullHeight);
        out.I32(entry.width);
        out.I32(entry.height);
        out.U32(static_cast<std::uint32_t>(entry.packed.size()));
        out.Raw(entry.packed.data(), entry.packed.size());
    }
    if (!platform::MakeFolders(GetCacheFolder()) ||
        !platform::WriteFileAtomically(GetCacheFilePath(), out.bytes)) {
        TraceText("controls/thumbnail cache: not written: " + platform::LastFileError());
        return false;
    }
    return true;
}

bool CThumbnailCache::Pack(const CImageBuffer& thumbnail, Entry* entry) {
    // compressBound gives the largest size the result can have. compress2 takes length as the room
    // available and sets it to the bytes used, to which the text is then cut. Level 1 favours
    // speed over size.
    uLongf length = compressBound(static_cast<uLong>(thumbnail.GetByteCount()));
    entry->packed.resize(length);
    if (compress2(reinterpret_cast<Bytef*>(entry->packed.data()), &length, thumbnail.GetBits(),
                  static_cast<uLong>(thumbnail.GetByteCount()), 1) != Z_OK)
        return false;
    entry->packed.resize(length);
    entry->width = thumbnail.GetWidth();
    entry->height = thumbnail.GetHeight();
    return true;
}

bool CThumbnailCache::Unpack(const Entry& entry, CImageBuffer* thumbnail) {
    if (!thumbnail->CreateUninitialized(entry.width, entry.height))
        return false;
    // The size follows from the stored width and height. A result that is shorter or does not fit
    // means a damaged entry, and the image is cleared so that no half-filled picture gets out.
    uLongf length = static_cast<uLongf>(thumbnail->GetByteCount());
    if (uncompress(thumbnail->GetBits(), &length, reinterpret_cast<const Bytef*>(entry.packed.data()),
                   static_cast<uLong>(entry.packed.size())) != Z_OK ||
        length != thumbnail->GetByteCount()) {
        thumbnail->Clear();
        TraceText("controls/thumbnail cache: damaged entry made again");
        return false;
    }
    return true;
}

bool CThumbnailCache::Lookup(const std::string& fileFolder, const std::string& fileName, CImageBuffer* image,
                             int* width, int* height) {
    // One cache serves one folder; a request for another is refused, though a trailing separator
    // makes no difference.
    if (!enabled || !image || fileName.empty() || NormalizeFolder(fileFolder) != folder)
        return false;
    const std::string path = JoinPath(folder, fileName);
    std::int64_t size = 0, modified = 0;
    // Read before the picture is decoded. If the file's size or time changes meanwhile, the entry
    // carries the old values and the next lookup makes it again.
    const bool exists = ReadFileKey(path, &size, &modified);
    {
        std::lock_guard guard(lock);
        Load();
        if (!exists) {
            // The file is gone, so its entry goes too, and the change is marked for Finish.
            if (entries.erase(fileName))
                dirty = true;
            return false;
        }
        auto it = entries.find(fileName);
        // Size and time must both match. A failed Unpack also ends up below, so a damaged entry is
        // made again like a stale one.
        if (it != entries.end() && it->second.size == size && it->second.modified == modified &&
            Unpack(it->second, image)) {
            if (width)
                *width = it->second.fullWidth;
            if (height)
                *height = it->second.fullHeight;
            ++hits;
            return true;
        }
    }
    // Placed after the stored entries were tried: with abort set, those are still served but no
    // further file is decoded.
    if (abort)
        return false;
    // Missing or stale: make the entry from the file, outside the lock so that other files go on meanwhile.
    CImageBuffer picture;
    int fullWidth = 0, fullHeight = 0;
    if (!loader || !loader(path, boxWidth, boxHeight, picture, fullWidth, fullHeight) || !picture.IsValid()) {
        std::lock_guard guard(lock);
        // A picture that cannot be loaded must not keep an entry from its earlier content.
        if (entries.erase(fileName))
            dirty = true;
        return false;
    }
    Entry entry;
    entry.size = size;
    entry.modified = modified;
    // When the loader gives no full size, that of the loaded picture stands in.
    entry.fullWidth = fullWidth > 0 ? fullWidth : picture.GetWidth();
    entry.fullHeight = fullHeight > 0 ? fullHeight : picture.GetHeight();
    int w = 0, h = 0;
    FitThumbnailSize(entry.fullWidth, entry.fullHeight, boxWidth, boxHeight, boxWidth * boxHeight * 4, &w,
                     &h);
    CImageBuffer thumbnail;
    if (!picture.MakeThumbnail(w, h, thumbnail, entry.fullWidth, entry.fullHeight) ||
        !Pack(thumbnail, &entry))
        return false;
    // Comes after Pack, which still needs the pixels that the swap hands to the caller.
    image->Swap(thumbnail);
    if (width)
        *width = entry.fullWidth;
    if (height)
        *height = entry.fullHeight;
    std::lock_guard guard(lock);
    // Two threads that miss the same file both make it; the later one replaces the entry and made
    // counts both.
    entries[fileName] = std::move(entry);
    dirty = true;
    ++made;
    return true;
}

void CThumbnailCache::Clear() {
    std::lock_guard guard(lock);
    entries.clear();
    // Counts as loaded, so the old file is not read back even when it could not be removed.
    loaded = true;
    dirty = false;
    const std::string path = GetCacheFilePath();
    if (platform::PathExists(path) && !platform::RemovePath(path))
        TraceText("controls/thumbnail cache: not removed: " + platform::LastFileError());
}

void CThumbnailCache::Finish(const std::vector<std::string>& paths) {
    if (!enabled)
        return;
    std::lock_guard guard(lock);
    // Needed even if no lookup took place; otherwise the stored entries would be unknown here and
    // could not be pruned.
    Load();
    std::set<std::string> names;
    for (const auto& path : paths) {
        if (NormalizeFolder(GetFolderPart(path)) == folder)
            names.insert(GetFileNamePart(path));
    }
    for (auto it = entries.begin(); it != entries.end();) {
        // The paths must name all files to keep: with entries a.png and b.png and a list of just
        // a.png, b.png is dropped. An empty list drops everything.
        if (names.count(it->first)) {
            ++it;
        } else {
            // erase returns the next element; the old iterator is no longer valid.
            it = entries.erase(it);
            dirty = true;
        }
    }
    // The flag stays set when writing fails, so the next Finish tries again.
    if (dirty && Save())
        dirty = false;
}
