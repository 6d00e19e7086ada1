// CDownloader: one HTTP(S) GET at a time on a worker thread, reported to a window with DownloadDoneMessage
// (wParam = the kind given to Start). What comes back is untrusted: it is capped in size, limited in time and
// kept as bytes; the caller checks its shape before using any of it.
#pragma once

#include "services/WorkerThread.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

// The process-wide registered message of every downloader.
extern const UINT DownloadDoneMessage;

struct DownloadLimits {
    std::size_t maxBytes = 4u << 20;  // a longer body fails the download
    long connectTimeoutMs = 10000;    // to reach the server
    long totalTimeoutMs = 30000;      // for the whole transfer
    long maxRedirects = 3;            // redirects are followed to http and https only
};

class CDownloader {
public:
    CDownloader();
    // Stops a running transfer.
    ~CDownloader();
    CDownloader(const CDownloader&) = delete;
    CDownloader& operator=(const CDownloader&) = delete;

    void SetLimits(const DownloadLimits& limits);
    const DownloadLimits& GetLimits() const { return limits; }

    // Starts fetching `url` (http or https only) and posts `message` (kind, 0) to `window` when it ends,
    // successful or not. `flags` is kept for callers and has no use yet. False, starting nothing, while a
    // transfer runs, for another scheme, or when the thread cannot start.
    bool Start(const std::string& url, CWnd* window, UINT message, int kind, int flags = 0);
    // Cancels a running transfer at once and waits for its thread; no message follows. The result is a
    // failure.
    void Stop();
    // Stops, then forgets the result: not finished, not successful, no bytes.
    void Reset();

    bool IsRunning() const { return worker.IsRunning(); }
    // A transfer ended (by itself) since the last Start or Reset.
    bool IsFinished() const;
    // The transfer ended with a complete body and an HTTP status of 2xx.
    bool Succeeded() const;
    // The body as text, and as bytes; empty unless finished.
    std::string GetResult() const;
    const std::string& GetData() const { return data; }
    std::size_t GetSize() const { return data.size(); }
    long GetStatusCode() const;
    // Why the transfer failed ("" after success).
    std::string GetError() const;
    int GetKind() const { return kind; }

private:
    // The transfer, on the worker; it reads nothing of the object but the result it writes at the end.
    void Run(const std::string& url, const DownloadLimits& caps, const CWorkerThread::CancelToken& cancel);

    DownloadLimits limits;
    CWorkerThread worker;
    int kind = 0;

    // Written by the worker before its message is posted, read on the owner's thread after it.
    mutable std::mutex resultMutex;
    std::string data;
    bool finished = false;
    bool success = false;
    long statusCode = 0;
    std::string error;

    // The running transfer's multi handle, so that Stop can wake its wait.
    std::mutex wakeMutex;
    void* multi = nullptr;
};
