// CJobRunner: the worker thread, its progress sink and the job-done message.
#include "effects/JobRunner.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "imageview/ImageView.h"
#include "imaging/ImageBuffer.h"
#include "imaging/Progress.h"
#include "services/Trace.h"

// Runs one operation at a time on a worker thread and tells windows about it by posted messages.
// The Run methods wrap their arguments in a callable for Start, which joins the previous worker,
// takes the current progress target and launches the thread. There the callable runs with a
// PostingSink in place, its outcome goes to failed_, running_ is cleared and the job-done message
// is posted. The callables hold bare pointers, so the image or job must live until the worker has
// ended.
UINT GetJobDoneMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyJobDone");
    return message;
}

namespace {

// Posts the operation's reports to the target, at most once per percent. The pool's threads may report at
// once; the lock keeps the posts in order. A job of several operations starts a new pass with each (another
// total, or fewer done), which is reported from its start again.
class PostingSink : public imaging::ProgressSink {
public:
    explicit PostingSink(CWnd* target) : target_(target) {}

    void Report(int total, int done) override {
        if (!target_)
            return;
        std::lock_guard<std::mutex> lock(lock_);
        // The start and end marks skip the percent filter and leave its state alone.
        if (total == -1) {
            Post(total, done);
            return;
        }
        // After (200, 150), a report of (200, 0) has fewer done, so the percent is forgotten and 0
        // is posted again.
        if (total != lastTotal_ || done < lastDone_) {
            lastTotal_ = total;
            lastPercent_ = -1;
        }
        // Updated for reports that are not posted too, so the next comparison uses the latest
        // count.
        lastDone_ = done;
        // With a total of 1000, both 15 and 19 done give 1 percent, and only the first is posted.
        const int percent = total > 0 ? static_cast<int>(static_cast<std::int64_t>(done) * 100 / total) : 0;
        if (percent <= lastPercent_)
            return;
        lastPercent_ = percent;
        Post(total, done);
    }

private:
    // Posting does not wait for the window's thread. A sent message would hang if that thread were
    // waiting in Join. The total is widened with its sign so that -1 survives the trip.
    void Post(int total, int done) {
        ::PostMessage(target_, GetViewProgressMessage(), static_cast<WPARAM>(static_cast<LPARAM>(total)),
                      static_cast<LPARAM>(done));
    }

    CWnd* target_;
    std::mutex lock_;
    int lastTotal_ = 0;
    int lastDone_ = 0;
    int lastPercent_ = -1;
};

}  // namespace

CJobRunner::~CJobRunner() {
    // Destroying a std::thread that is still joinable ends the program, so the worker is waited
    // for first.
    Join();
}

void CJobRunner::SetProgressTarget(CWnd* target) {
    std::lock_guard<std::mutex> lock(targetLock_);
    progressTarget_ = target;
}

CWnd* CJobRunner::GetProgressTarget() const {
    std::lock_guard<std::mutex> lock(targetLock_);
    return progressTarget_;
}

bool CJobRunner::IsRunning() const {
    return running_.load();
}

bool CJobRunner::LastJobFailed() const {
    return failed_.load();
}

void CJobRunner::Join() {
    // Before the first start and after an earlier join there is nothing to wait for, and join
    // would throw.
    if (worker_.joinable())
        worker_.join();
}

void CJobRunner::Start(CWnd* notify, std::function<bool()> work) {
    // Assigning to a std::thread that is still joinable ends the program, so the old worker is
    // joined even if its job finished long ago.
    Join();
    // Set before the thread exists: IsRunning is true as soon as Start returns, and a quick job's
    // clearing of the flag cannot be overwritten.
    running_ = true;
    // Read once per job; a later SetProgressTarget affects only the following starts.
    CWnd* target = GetProgressTarget();
    worker_ = std::thread([this, notify, target, work = std::move(work)] {
        PostingSink sink(target);
        bool ok = false;
        {
            imaging::ProgressScope scope(&sink);
            sink.Report(-1, 0);
            // An exception leaving a thread's function would end the program, so both handlers
            // turn it into a failed job.
            try {
                ok = work();
            } catch (const std::exception& e) {
                TraceText(std::string("effects/job: the operation failed: ") + e.what());
            } catch (...) {
                TraceText("effects/job: the operation failed");
            }
            // Sent after a failure too, so the progress window still gets its closing report.
            sink.Report(-1, 1);
        }
        // The result is stored before running_ is cleared, so whoever sees the job ended also
        // reads its own result. Both are set before the message is posted, so its handler finds
        // them up to date.
        failed_ = !ok;
        running_ = false;
        // Posted through the same queue as the progress, so it arrives after the last report.
        ::PostMessage(notify, GetJobDoneMessage(), ok ? 0 : 1, 0);
    });
}

void CJobRunner::RunJob(CWnd* notify, IImageJob* job) {
    // Execute returns nothing, so a job fails only by throwing or by being null.
    Start(notify, [job] {
        if (!job)
            return false;
        job->Execute();
        return true;
    });
}

void CJobRunner::RunFilter11(CWnd* notify, CImageBuffer* image, float amount) {
    // A null image makes the callable return false, which is reported as a failed job; the other
    // filter starts do the same.
    Start(notify, [image, amount] { return image && image->Filter11(amount); });
}

void CJobRunner::RunFilter12(CWnd* notify, CImageBuffer* image, float amount, int mode) {
    Start(notify, [image, amount, mode] { return image && image->Filter12(amount, mode); });
}

void CJobRunner::RunFilter34(CWnd* notify, CImageBuffer* image, int size) {
    Start(notify, [image, size] { return image && image->Filter34(size); });
}

void CJobRunner::RunFilter39(CWnd* notify, CImageBuffer* image, int size, int variant) {
    Start(notify, [image, size, variant] { return image && image->Filter39(size, variant); });
}

void CJobRunner::RunFilter49(CWnd* notify, CImageBuffer* image, int level) {
    Start(notify, [image, level] { return image && image->Filter49(level); });
}

void CJobRunner::RunFilter50(CWnd* notify, CImageBuffer* image, int level) {
    Start(notify, [image, level] { return image && image->Filter50(level); });
}

// ---- The two-value levels effect
void CJobRunner::Run(CWnd* notify, CImageBuffer* image, float first, float second, int) {
    Start(notify, [image, first, second] { return image && image->ApplyTwoFactors(first, second, 2); });
}
