// CThumbnailCache: small thumbnails of a folder's files kept between visits, one file per folder in the
// per-user cache folder.
//
// The cache files live in $XDG_CACHE_HOME/Orvenly/thumbnails (~/.cache when the variable is unset or not
// absolute). An entry is keyed by the file's name in its folder, its size and its modification time: when
// either changed, the entry is stale and is made again. A cache file that cannot be read whole (damaged, cut
// short, of another version or another folder) is ignored and rewritten at Finish. Files are written
// atomically.
//
// File layout (little-endian): "OVTC", u32 version, u32 box width, u32 box height, u32 path length, the
// folder path, u32 entry count; per entry: u32 name length, the name, i64 size, i64 modification time (ns),
// i32 full width, i32 full height, i32 thumbnail width, i32 thumbnail height, u32 packed length, the
// thumbnail's BGRA pixels packed with zlib. An entry whose pixels do not unpack is made again. Lookup may run
// on several threads at once (files are decoded outside the cache's lock); the other calls run alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/ThumbnailModel.h"
#include "imaging/ImageBuffer.h"

class CThumbnailCache {
public:
    // `folder` is the folder whose files are cached; the stored thumbnails fit width by height.
    CThumbnailCache(const std::string& folder, int width, int height);
    ~CThumbnailCache();
    CThumbnailCache(const CThumbnailCache&) = delete;
    CThumbnailCache& operator=(const CThumbnailCache&) = delete;

    // Set right after construction; a cache that is not enabled finds nothing and writes nothing.
    bool enabled = false;
    // Set (under the model's lock) to cut the current pass short: Lookup then only answers from what is
    // stored and makes no new entries.
    std::atomic<bool> abort{false};

    // How files are decoded when an entry is made (the default: CThumbnailModel::DefaultLoader()).
    void SetLoader(ThumbnailLoader loader);

    // Fills `image` with the file's small thumbnail (fitting the cache's size) and width/height with the
    // picture's full size. An entry that is missing or stale is made from the file first. False when the
    // file gives no picture, when the cache is not enabled or `folder` is not the cache's folder.
    bool Lookup(const std::string& folder, const std::string& fileName, CImageBuffer* image, int* width,
                int* height);
    // Forgets every entry of the folder, the stored file included.
    void Clear();
    // Ends a pass: entries of files that are not among `paths` are dropped, and the cache is written back
    // when anything changed.
    void Finish(const std::vector<std::string>& paths);

    // The folder of all cache files, and the file of this folder's cache.
    static std::string GetCacheFolder();
    std::string GetCacheFilePath() const;

    // What the last pass did, for tests and benchmarks.
    int GetHitCount() const;
    int GetMadeCount() const;

private:
    // Thumbnails stay packed in memory (about a third of their pixels) and are unpacked when looked up.
    struct Entry {
        std::int64_t size = 0;
        std::int64_t modified = 0;
        int fullWidth = 0;
        int fullHeight = 0;
        int width = 0;
        int height = 0;
        std::string packed;
    };

    void Load();
    bool Parse(const std::string& bytes);
    bool Save() const;
    static bool Pack(const CImageBuffer& thumbnail, Entry* entry);
    static bool Unpack(const Entry& entry, CImageBuffer* thumbnail);

    std::string folder;
    int boxWidth;
    int boxHeight;
    ThumbnailLoader loader;
    mutable std::mutex lock;
    std::map<std::string, Entry> entries;  // guarded by lock, as are the four below
    bool loaded = false;
    bool dirty = false;
    int hits = 0;
    int made = 0;
};
