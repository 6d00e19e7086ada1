// CTemplateLibrary: the process-wide list of page templates, read once from the template folder on a worker
// thread that the main window starts while it makes its pages. Every reader goes through GetInstance, which
// waits for that scan to end, so no reader sees a partial list and the list needs no lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "layout/PageTemplate.h"
#include "services/SingletonRegistry.h"

class CTemplateLibrary : public CRegisteredSingleton {
public:
    static constexpr int kThumbnailSize = 42;

    // The library once its scan has ended. Without a library: with `create`, made and scanned on the calling
    // thread; else null.
    static CTemplateLibrary* GetInstance(bool create);

    // Lists the template folder once (a second call reloads nothing); the templates that load get a
    // thumbnail when both sizes are positive; sorted by display name in byte order.
    void Scan(int thumbWidth, int thumbHeight);
    int GetCount() const { return static_cast<int>(templates.size()); }
    // Null outside 0..count-1.
    CPageTemplate* GetTemplate(int index) const;
    // The first template with exactly this file name, or -1.
    int FindTemplate(const std::string& fileName) const;

    // Display names compared byte by byte as unsigned characters; a prefix sorts first.
    static bool CompareTemplateNames(const CPageTemplate* a, const CPageTemplate* b);

    // Waits for the scan, then deletes the library.
    void Destroy() override;
    ~CTemplateLibrary() override;

    // Run at the start of the worker's scan (tests hold it there); empty for none.
    static void SetScanHookForTesting(std::function<void()> hook);

private:
    friend bool StartTemplateLibraryScan();
    CTemplateLibrary();
    void WaitForScan();
    static void LoadThreadProc();

    std::vector<std::unique_ptr<CPageTemplate>> templates;
    std::thread loadingThread;
    bool loading = false;
    std::mutex scanMutex;
    std::condition_variable scanEnded;
    bool scanDone = false;
};

// Makes the library and starts its scan on a worker; false when it started, true when the library already
// existed (nothing is started then). Returns at once.
bool StartTemplateLibraryScan();
