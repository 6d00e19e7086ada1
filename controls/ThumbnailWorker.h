// CThumbnailWorker: the thread that makes a folder's thumbnails for CThumbnailModel.
//
// It gets everything it needs copied into its job, builds each thumbnail aside and queues it under its lock;
// the model takes the queue on the user-interface thread. `notify` (a posted message) is called from the
// worker at most once per batch interval while results wait, and once when the pass has ended.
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
};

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
    // The stop request: taken after the current file; also aborts the cache's pass.
    void Cancel();
    bool IsCancelled() const;
    // True once the thread's work is over (everything it made is queued).
    bool HasEnded() const;
    // Waits for the thread without handling messages.
    void Join();
    // Moves the queued results to `out` in the order they were made.
    void TakeResults(std::vector<ThumbnailResult>& out);

private:
    void Run();
    void Queue(ThumbnailResult result);

    ThumbnailJob job;
    Notify notify;
    mutable std::mutex lock;
    bool cancel = false;                     // guarded by lock
    CThumbnailCache* activeCache = nullptr;  // guarded by lock
    std::vector<ThumbnailResult> ready;      // guarded by lock
    bool ended = false;                      // guarded by lock
    std::thread thread;
};
