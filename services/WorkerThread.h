// CWorkerThread: one job at a time on a thread of its own, and a registered message posted to a window when
// the job has ended. The job gets a cancel flag to test between its steps; it never touches a window.
#pragma once

#include "platform/window/Wnd.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class CWorkerThread {
public:
    // The job's view of its thread: whether the owner asked it to stop.
    class CancelToken {
    public:
        explicit CancelToken(const std::atomic<bool>& flag) : flag(flag) {}
        bool IsCancelled() const { return flag.load(std::memory_order_relaxed); }

    private:
        const std::atomic<bool>& flag;
    };
    using Job = std::function<void(const CancelToken&)>;

    CWorkerThread() = default;
    // Stops a running job and waits for it.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Runs `job` on a new thread; when it returns, posts `message` (wParam, lParam) to `window` unless Stop
    // was called meanwhile. A null window or a zero message posts nothing. False, starting nothing, while a
    // job runs or when the thread cannot be made.
    bool Start(Job job, CWnd* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Asks the job to stop; returns at once.
    void RequestCancel();
    // Asks the job to stop and that its end posts no message; returns at once (Stop then waits).
    void RequestSilentCancel();
    // Asks the job to stop and waits for its thread; no message is posted after this returns. A message that
    // was posted before may still be waiting in the queue.
    void Stop();
    // Waits for the job to end by itself (its message is posted as usual).
    void Wait();
    bool IsRunning() const { return running.load(); }
    bool IsCancelRequested() const { return cancel.load(); }

private:
    void Join();

    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
    std::mutex postMutex;  // orders the final post against Stop
    bool postAllowed = true;
};
