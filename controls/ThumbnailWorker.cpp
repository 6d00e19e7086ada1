// The thumbnail worker's pool: decodes each file (or asks the cache), reduces it and queues the result.
#include "controls/ThumbnailWorker.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

#include "common/Paths.h"
#include "controls/ThumbnailCache.h"
#include "services/Trace.h"

// Makes thumbnails in the background: Run and its helper threads draw file numbers from one shared
// counter, take each picture from the cache or the loader, reduce it to fit, and queue the result
// for the owner to fetch with TakeResults. One mutex guards the counter, the queue and the cancel
// and end flags; a second lets one callback run at a time. The callback comes once per batch
// interval and once more at the end. Start begins the pass, and Cancel followed by Join ends it
// early, as the destructor does.
void FitThumbnailSize(int width, int height, int boxWidth, int boxHeight, int maxBytes, int* outWidth,
                      int* outHeight) {
    // Sizes of zero or less become 1, so the divisions below are defined.
    width = std::max(width, 1);
    height = std::max(height, 1);
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    int w = width, h = height;
    if (w > boxWidth || h > boxHeight) {
        // The smaller ratio keeps the proportions: 4000 x 2000 in a box of 160 x 120 gives 0.04
        // and so 160 x 80. The clamp keeps a very thin picture from rounding to 0.
        const double scale = std::min(double(boxWidth) / w, double(boxHeight) / h);
        w = std::clamp(int(std::lround(w * scale)), 1, boxWidth);
        h = std::clamp(int(std::lround(h * scale)), 1, boxHeight);
    }
    // The limit in pixels at 4 bytes each, at least one. For 40000 bytes it is 10000: 200 x 100
    // scales by 0.707 to 141 x 71 = 10011, and the loop takes one column off for 9940.
    const double limit = std::max(maxBytes, 4) / 4.0;
    if (double(w) * h > limit) {
        const double scale = std::sqrt(limit / (double(w) * h));
        w = std::max(1, int(std::lround(w * scale)));
        h = std::max(1, int(std::lround(h * scale)));
        while (double(w) * h > limit) {  // rounding may leave one row or column too many
            // The longer side gives way, which distorts least, and neither side can reach 0
            // because 1 x 1 is within the limit.
            if (w >= h) {
                --w;
            } else {
                --h;
            }
        }
    }
    *outWidth = w;
    *outHeight = h;
}

int DefaultThumbnailThreads() {
    // hardware_concurrency may return 0 when the number is unknown; that becomes one thread.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

CThumbnailWorker::CThumbnailWorker(ThumbnailJob job, Notify notify)
    : job(std::move(job)), notify(std::move(notify)) {}

// Cancel comes first, or Join would wait for the whole list. The thread must be joined before its
// object is destroyed, else the program terminates.
CThumbnailWorker::~CThumbnailWorker() {
    Cancel();
    Join();
}

// A second call before Join does nothing.
void CThumbnailWorker::Start() {
    if (!thread.joinable())
        thread = std::thread([this] { Run(); });
}

// Files already being decoded are finished; each thread looks at the flag before taking the next.
// The cache pointer is used under the lock because Run clears it under the same lock before the
// cache is destroyed.
void CThumbnailWorker::Cancel() {
    std::lock_guard guard(lock);
    cancel = true;
    if (activeCache)
        activeCache->abort = true;
}

bool CThumbnailWorker::IsCancelled() const {
    std::lock_guard guard(lock);
    return cancel;
}

bool CThumbnailWorker::HasEnded() const {
    std::lock_guard guard(lock);
    return ended;
}

void CThumbnailWorker::Join() {
    // A thread cannot join itself, so a call from the callback on the main worker thread returns
    // at once.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

// Adds to out without clearing it. The order by index holds within one call only; a slow file may
// arrive later with a lower index.
void CThumbnailWorker::TakeResults(std::vector<ThumbnailResult>& out) {
    std::lock_guard guard(lock);
    for (auto& result : ready)
        out.push_back(std::move(result));
    ready.clear();
}

void CThumbnailWorker::Queue(ThumbnailResult result) {
    bool due = false;
    {
        std::lock_guard guard(lock);
        // Files finish nearly in order, so the place is found from the back.
        auto at = ready.end();
        while (at != ready.begin() && std::prev(at)->index > result.index)
            --at;
        ready.insert(at, std::move(result));
        const std::uint32_t now = job.clock();
        // The unsigned difference stays right when the clock wraps: from 4294967290 to 5 is 11.
        if (std::uint32_t(now - batchStart) > job.batchMilliseconds) {
            due = true;
            batchStart = now;
        }
    }
    if (due) {
        // Called after the queue's lock is released, so the callback can itself call TakeResults.
        std::lock_guard guard(notifyLock);
        notify();
    }
}

// Runs without the lock, so several files decode at once. A failure still yields a result, with
// loaded false, so the owner hears of each file taken.
ThumbnailResult CThumbnailWorker::Make(std::size_t index, CThumbnailCache* cache) const {
    const std::string& path = job.paths[index];
    ThumbnailResult result;
    result.listing = job.listing;
    result.index = static_cast<int>(index);
    result.path = path;
    // A loader that throws (out of memory on a huge picture, say) costs this file, not the pass.
    try {
        CImageBuffer picture;
        int width = 0, height = 0;
        bool found = false;
        if (cache)
            found = cache->Lookup(GetFolderPart(path), GetFileNamePart(path), &picture, &width, &height);
        if (!found) {
            // Drops anything a failed lookup left in the buffer before the loader fills it.
            picture.Clear();
            found = job.loader(path, job.thumbWidth, job.thumbHeight, picture, width, height);
        }
        if (found && picture.IsValid()) {
            int w = 0, h = 0;
            // The file's own size: a reduced decode is rounded up.
            FitThumbnailSize(width > 0 ? width : picture.GetWidth(),
                             height > 0 ? height : picture.GetHeight(), job.thumbWidth, job.thumbHeight,
                             CThumbnailModel::kMaxThumbnailBytes, &w, &h);
            auto thumbnail = std::make_unique<CImageBuffer>();
            if (picture.MakeThumbnail(w, h, *thumbnail, width, height)) {
                result.loaded = true;
                result.width = width;
                result.height = height;
                result.thumbnail = std::move(thumbnail);
            }
        }
    } catch (const std::exception& e) {
        TraceText("controls/thumbnails: " + std::string(e.what()) + " in " + GetFileNamePart(path));
        result.loaded = false;
        result.thumbnail.reset();
    } catch (...) {
        TraceText("controls/thumbnails: decoding failed in " + GetFileNamePart(path));
        result.loaded = false;
        result.thumbnail.reset();
    }
    return result;
}

// One thread of the pool: takes the next file until none is left or the pass is cancelled.
void CThumbnailWorker::Decode(CThumbnailCache* cache) {
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard guard(lock);
            if (cancel || next >= job.paths.size())
                return;
            // Taken under the lock, so no two threads get the same file.
            index = next++;
        }
        Queue(Make(index, cache));
    }
}

void CThumbnailWorker::Run() {
    std::unique_ptr<CThumbnailCache> cache;
    if (job.useCache) {
        cache = std::make_unique<CThumbnailCache>(job.folder, 90, 90);
        cache->enabled = true;
        cache->SetLoader(job.loader);
        // A Cancel that came before the cache was published could not reach it, so the flag is
        // checked under the same lock.
        std::lock_guard guard(lock);
        activeCache = cache.get();
        if (cancel)
            cache->abort = true;
    }
    {
        std::lock_guard guard(lock);
        batchStart = job.clock();
    }

    const int threads = job.threads > 0 ? job.threads : DefaultThumbnailThreads();
    // This thread decodes too and is not counted as a helper: 4 threads for 2 files start min(3,
    // 1) = 1 helper.
    const std::size_t helpers = std::min<std::size_t>(static_cast<std::size_t>(threads - 1),
                                                      job.paths.size() > 1 ? job.paths.size() - 1 : 0);
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            pool.emplace_back([this, c = cache.get()] { Decode(c); });
        } catch (const std::exception& e) {
            // No more threads to be had: the ones running share the files.
            TraceText("controls/thumbnails: " + std::string(e.what()));
            break;
        }
    }
    Decode(cache.get());
    // The helpers hold a bare pointer to the cache, so they must be done before it is finished and
    // destroyed.
    for (std::thread& t : pool)
        t.join();

    if (cache) {
        try {
            // Also reached after a cancel. A failure here costs only the stored cache; the results
            // already queued stand.
            cache->Finish(job.paths);
        } catch (const std::exception& e) {
            TraceText("controls/thumbnails: the cache was not written: " + std::string(e.what()));
        }
    }
    bool cancelled = false;
    {
        std::lock_guard guard(lock);
        // Cleared before the cache goes at the end of Run, so a late Cancel finds no pointer to
        // it.
        activeCache = nullptr;
        ended = true;
        cancelled = cancel;
    }
    TraceText(cancelled ? "controls/thumbnails: loading cancelled" : "controls/thumbnails: loading complete");
    std::lock_guard guard(notifyLock);
    // Sent whatever the batch time, to deliver the last results. The end flag is already set, so a
    // callback that asks HasEnded gets true.
    notify();
}
