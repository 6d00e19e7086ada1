// CThumbnailWorker: the threads that make a folder's thumbnails for CThumbnailModel.
//
// It gets everything it needs copied into its job. A small pool of threads takes the files in index order,
// each builds its thumbnail aside and queues it under the worker's lock; the model takes the queue on the
// user-interface thread. `notify` (a posted message) is called from one worker thread at a time, at most once
// per batch interval while results wait, and once when the whole pass has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/ThumbnailModel.h"
#include "imaging/ImageBuffer.h"

class CThumbnailCache;

// One finished item, handed from the worker to the user-interface thread.
struct ThumbnailResult {
    std::uint64_t listing = 0;  // the model's OpenFolder count when the job started
    int index = 0;              // the item's index when the job started
    std::string path;
    bool loaded = false;  // false: the file gave no picture
    int width = 0;        // the picture's full size
    int height = 0;
    std::unique_ptr<CImageBuffer> thumbnail;
};

struct ThumbnailJob {
    std::uint64_t listing = 0;
    std::string folder;  // the cache's folder
    std::vector<std::string> paths;
    int thumbWidth = 90;
    int thumbHeight = 90;
    bool useCache = false;
    ThumbnailLoader loader;
    ThumbnailClock clock;
    std::uint32_t batchMilliseconds = CThumbnailModel::kBatchMilliseconds;
    int threads = 0;  // files decoded at once; 0: DefaultThumbnailThreads()
};

// min(4, the machine's cores), at least 1.
int DefaultThumbnailThreads();

// The size a thumbnail of a width x height picture gets in a box: fitted inside (never enlarged) and shrunk
// further when it would take more than maxBytes at four bytes a pixel. Each side is at least 1.
void FitThumbnailSize(int width, int height, int boxWidth, int boxHeight, int maxBytes, int* outWidth,
                      int* outHeight);

class CThumbnailWorker {
public:
    using Notify = std::function<void()>;

    CThumbnailWorker(ThumbnailJob job, Notify notify);
    // Cancels and waits for the thread.
    ~CThumbnailWorker();
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

    void Start();
    // The stop request: taken after the files in flight (one per thread); also aborts the cache's pass.
    void Cancel();
    bool IsCancelled() const;
    // True once the threads' work is over (everything they made is queued).
    bool HasEnded() const;
    // Waits for the threads without handling messages.
    void Join();
    // Moves the queued results to `out`, by index.
    void TakeResults(std::vector<ThumbnailResult>& out);

private:
    void Run();
    void Decode(CThumbnailCache* cache);
    ThumbnailResult Make(std::size_t index, CThumbnailCache* cache) const;
    void Queue(ThumbnailResult result);

    ThumbnailJob job;
    Notify notify;
    std::mutex notifyLock;  // one notice at a time
    mutable std::mutex lock;
    bool cancel = false;  // guarded by lock, as are the five below
    CThumbnailCache* activeCache = nullptr;
    std::vector<ThumbnailResult> ready;  // sorted by index
    std::size_t next = 0;                // the next file to take
    std::uint32_t batchStart = 0;        // the clock at the last notice
    bool ended = false;
    std::thread thread;
};
