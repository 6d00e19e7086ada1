// The worker of the batch conversion and batch-processing windows: the file loop runs on a thread of its own
// and never touches a window. What it has to show or ask goes to the window's user-interface thread as a
// call: posted (progress, pictures) or waited for (the overwrite question). When the loop returns, the one
// registered message both windows share is posted to the window.
//
// The window handles GetBatchWorkerCallMessage() by calling RunPendingCalls, and its OnDestroy calls Stop,
// which also releases a loop that waits for a call.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "services/WorkerThread.h"

// Posted to the window when a loop has returned.
const UINT& GetBatchWorkerDoneMessage();
// Posted to the window when calls wait in its worker's queue.
const UINT& GetBatchWorkerCallMessage();

class CBatchProcessWorker {
public:
    using Loop = std::function<void(CBatchProcessWorker& worker)>;

    CBatchProcessWorker() = default;
    ~CBatchProcessWorker();
    CBatchProcessWorker(const CBatchProcessWorker&) = delete;
    CBatchProcessWorker& operator=(const CBatchProcessWorker&) = delete;

    // Runs `loop` on a new thread for `window`; false, starting nothing, while a loop runs or when no
    // thread can be had.
    bool Start(Loop loop, CWnd* window);
    // Asks the loop to stop, releases a waiting call, waits for the thread and drops the calls not run yet.
    // No done message is posted after this returns.
    void Stop();
    bool IsRunning() const { return thread.IsRunning(); }

    // From the loop. Whether Stop was asked for.
    bool IsStopping() const { return stopping.load(); }
    // Runs `call` on the user-interface thread and waits for its answer; `fallback` when it could not run
    // (the window is gone, or Stop came first). The call keeps its own copy of what it needs: Stop may
    // release the loop while a call still runs in a nested modal loop.
    int CallOnUiThread(std::function<int()> call, int fallback);
    // Hands `call` to the user-interface thread without waiting; dropped when the window is gone.
    void PostToUiThread(std::function<void()> call);

    // On the user-interface thread, from the window's handler of GetBatchWorkerCallMessage().
    void RunPendingCalls();

private:
    struct Call {
        std::function<int()> function;
        bool waited = false;
        bool done = false;
        int answer = 0;
    };
    bool Enqueue(const std::shared_ptr<Call>& call);

    CWorkerThread thread;
    CWnd* target = nullptr;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable answered;
    std::deque<std::shared_ptr<Call>> calls;
};
