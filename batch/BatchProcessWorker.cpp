// CBatchProcessWorker: the thread, the queue of calls to the user-interface thread and the done message.
#include "batch/BatchProcessWorker.h"

// Runs a loop on a worker thread and carries its window work to the user-interface thread through
// a locked queue. Enqueue stores a call and posts a message; the window answers with
// RunPendingCalls, which runs the call and wakes a loop waiting for the answer.
const UINT& GetBatchWorkerDoneMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyBatchWorkerDone");
    return message;
}

const UINT& GetBatchWorkerCallMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyBatchWorkerCall");
    return message;
}

CBatchProcessWorker::~CBatchProcessWorker() {
    Stop();
}

bool CBatchProcessWorker::Start(Loop loop, CWnd* window) {
    if (!loop || !window || thread.IsRunning())
        return false;
    thread.Stop();
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }
    // Cleared before the thread starts, or the new loop would see the previous Stop and have its
    // calls refused.
    stopping = false;
    target = window;
    return thread.Start([this, loop = std::move(loop)](const CWorkerThread::CancelToken&) { loop(*this); },
                        window, GetBatchWorkerDoneMessage());
}

void CBatchProcessWorker::Stop() {
    // No done message once the released loop returns.
    thread.RequestSilentCancel();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so a waiting CallOnUiThread cannot miss it between testing its
        // condition and falling asleep.
        stopping = true;
    }
    answered.notify_all();
    thread.Stop();
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
}

bool CBatchProcessWorker::Enqueue(const std::shared_ptr<Call>& call) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping)
            return false;
        calls.push_back(call);
    }
    if (::PostMessage(target, GetBatchWorkerCallMessage()))
        return true;
    std::lock_guard<std::mutex> lock(mutex);
    std::erase(calls, call);
    return false;
}

// Must come from the loop's thread: the user-interface thread would wait for a call only it can
// run.
int CBatchProcessWorker::CallOnUiThread(std::function<int()> call, int fallback) {
    auto entry = std::make_shared<Call>();
    entry->function = std::move(call);
    entry->waited = true;
    if (!Enqueue(entry))
        return fallback;
    std::unique_lock<std::mutex> lock(mutex);
    answered.wait(lock, [&] { return entry->done || stopping; });
    // An answer that arrived wins over a Stop that came at the same time.
    return entry->done ? entry->answer : fallback;
}

void CBatchProcessWorker::PostToUiThread(std::function<void()> call) {
    auto entry = std::make_shared<Call>();
    entry->function = [call = std::move(call)] {
        call();
        return 0;
    };
    Enqueue(entry);
}

void CBatchProcessWorker::RunPendingCalls() {
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (calls.empty())
                return;
            call = calls.front();
            // Taken off the queue and run unlocked: a call may open a dialog whose message loop
            // enters this method again.
            calls.pop_front();
        }
        const int answer = call->function();
        if (call->waited) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                call->answer = answer;
                call->done = true;
            }
            answered.notify_all();
        }
    }
}
