// CWorkerThread: the thread, its cancel flag and the completion message.
#include "services/WorkerThread.h"

#include "services/Trace.h"

#include <system_error>

CWorkerThread::~CWorkerThread() {
    Stop();
}

bool CWorkerThread::Start(Job job, CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!job || running.load())
        return false;
    // The previous job's thread clears running shortly before it ends and stays joinable
    // afterwards. Assigning to a joinable std::thread would terminate the program, so it is joined
    // first.
    Join();
    cancel = false;
    {
        std::lock_guard<std::mutex> lock(postMutex);
        postAllowed = true;
    }
    // Set before the thread exists, because a short job may clear it again at once.
    running = true;
    HWND target = window ? window->GetSafeHwnd() : nullptr;
    try {
        thread = std::thread([this, job = std::move(job), target, message, wParam, lParam] {
            job(CancelToken(cancel));
            // Not running any more before the message can arrive, so its handler sees the job as ended.
            std::lock_guard<std::mutex> lock(postMutex);
            running = false;
            if (postAllowed && target && message)
                ::PostMessage(target, message, wParam, lParam);
        });
    } catch (const std::system_error& error) {
        running = false;
        TraceText(std::string("worker thread: cannot start: ") + error.what());
        return false;
    }
    return true;
}

void CWorkerThread::RequestCancel() {
    cancel = true;
}

void CWorkerThread::RequestSilentCancel() {
    {
        std::lock_guard<std::mutex> lock(postMutex);
        postAllowed = false;
    }
    cancel = true;
}

// Once postMutex has been held here, the job's end has either posted already or will find
// postAllowed false. Join then waits out the rest of the job.
void CWorkerThread::Stop() {
    {
        std::lock_guard<std::mutex> lock(postMutex);
        postAllowed = false;
    }
    cancel = true;
    Join();
}

void CWorkerThread::Wait() {
    Join();
}

// A thread cannot join itself, so a call from within the job returns without waiting.
void CWorkerThread::Join() {
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}
