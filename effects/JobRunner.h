// CJobRunner: a tool dialog's background runner. Each start runs one image operation on a worker thread that
// changes the given picture in place, reports its progress to a target window and, whatever happens, posts
// the job-done message to the window that started it. IImageJob is a job of the dialog's own making.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/window/Wnd.h"

class CImageBuffer;

// The registered message posted to the notify window when a job has ended: wParam 1 when the operation
// threw or failed (the picture may be half done), 0 otherwise; lParam 0.
UINT GetJobDoneMessage();

class IImageJob {
public:
    virtual ~IImageJob() = default;
    // Runs on the worker thread: touches no window and no settings, only what the job holds.
    virtual void Execute() = 0;
};

class CJobRunner {
public:
    CJobRunner() = default;
    // Waits for a running job to end.
    ~CJobRunner();
    CJobRunner(const CJobRunner&) = delete;
    CJobRunner& operator=(const CJobRunner&) = delete;

    // The window that receives the progress message (GetViewProgressMessage) of the jobs started from now
    // on: (-1, 0) first, (total, done) at most once per percent, (-1, 1) last. Null sends none.
    void SetProgressTarget(CWnd* target);
    CWnd* GetProgressTarget() const;

    // Each start returns at once; the picture belongs to the worker until the job-done message arrives.
    // A start while a job runs waits for that job first. The job is not owned and must outlive the run.
    void RunJob(CWnd* notify, IImageJob* job);
    void RunFilter11(CWnd* notify, CImageBuffer* image, float amount);
    void RunFilter12(CWnd* notify, CImageBuffer* image, float amount, int mode);
    void RunFilter34(CWnd* notify, CImageBuffer* image, int size);
    void RunFilter39(CWnd* notify, CImageBuffer* image, int size, int variant);
    void RunFilter49(CWnd* notify, CImageBuffer* image, int level);
    void RunFilter50(CWnd* notify, CImageBuffer* image, int level);
    // ---- The two-value levels effect: ApplyTwoFactors(first, second, 2) (the detail dialog and the editor's
    // level presets); the last argument is the callers' constant.
    void Run(CWnd* notify, CImageBuffer* image, float first, float second, int flag);

    // True from a start until the operation has returned (just before the job-done message is posted).
    bool IsRunning() const;
    // Whether the last finished job failed; the same as the job-done message's wParam.
    bool LastJobFailed() const;

    // The operation behind every start: true for success. Exposed for the dialogs' own job kinds.
    void Start(CWnd* notify, std::function<bool()> work);
    // Waits for the running job to end; its job-done message may still be on its way.
    void Wait() { Join(); }

private:
    void Join();

    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> failed_{false};
    mutable std::mutex targetLock_;
    CWnd* progressTarget_ = nullptr;
};
