// The template library and its one scan of the template folder.
#include "layout/TemplateLibrary.h"

#include <algorithm>
#include <cstring>

#include "common/Paths.h"
#include "platform/system/FolderScan.h"
#include "services/Trace.h"

namespace {

// Holds the one published library; the constructor does not set it, so whoever makes a library
// must store it here, and the destructor clears it.
std::atomic<CTemplateLibrary*> library{nullptr};
std::mutex hookMutex;
std::function<void()> scanHook;

bool MatchesTemplatePattern(const std::string& name) {
    // kTemplateFilePattern is "*" followed by the extension.
    const std::string extension = kTemplateFilePattern + 1;
    // The strict size test rejects a name that is only the extension. With a four-character
    // extension, a five-character name is compared from position 1. Case matters.
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

CTemplateLibrary::CTemplateLibrary() : CRegisteredSingleton(3) {}

CTemplateLibrary::~CTemplateLibrary() {
    WaitForScan();
    // Waiting for scanDone is not enough: the worker still uses scanEnded after setting it, and
    // destroying a joinable std::thread ends the process.
    if (loadingThread.joinable())
        loadingThread.join();
    // A failed exchange overwrites its first argument, so it gets a copy of this. The pointer is
    // cleared only if it still names this object.
    CTemplateLibrary* self = this;
    library.compare_exchange_strong(self, nullptr);
}

void CTemplateLibrary::Destroy() {
    WaitForScan();
    delete this;
}

void CTemplateLibrary::SetScanHookForTesting(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hookMutex);
    scanHook = std::move(hook);
}

void CTemplateLibrary::WaitForScan() {
    // loading stays true after the scan; later calls then pass at once because scanDone is already
    // set. A library scanned directly by GetInstance never sets loading and skips the wait.
    if (!loading)
        return;
    std::unique_lock<std::mutex> lock(scanMutex);
    scanEnded.wait(lock, [this] { return scanDone; });
}

CTemplateLibrary* CTemplateLibrary::GetInstance(bool create) {
    CTemplateLibrary* current = library.load();
    if (current) {
        current->WaitForScan();
        return current;
    }
    if (!create)
        return nullptr;
    auto* made = new CTemplateLibrary();
    library.store(made);
    made->Scan(kThumbnailSize, kThumbnailSize);
    return made;
}

bool StartTemplateLibraryScan() {
    if (library.load())
        return true;
    auto* made = new CTemplateLibrary();
    // Set before the pointer is published, so a reader that finds the library also knows it has to
    // wait.
    made->loading = true;
    // Must come before the thread starts, because LoadThreadProc is static and finds its object
    // through this pointer.
    library.store(made);
    try {
        made->loadingThread = std::thread(&CTemplateLibrary::LoadThreadProc);
    } catch (const std::system_error&) {
        TraceText("layout/templates: the scan thread cannot start; scanning now");
        made->Scan(CTemplateLibrary::kThumbnailSize, CTemplateLibrary::kThumbnailSize);
        // With loading set, WaitForScan would block forever, even in the destructor, unless
        // scanDone became true on this path too.
        std::lock_guard<std::mutex> lock(made->scanMutex);
        made->scanDone = true;
    }
    return false;
}

void CTemplateLibrary::LoadThreadProc() {
    CTemplateLibrary* self = library.load();
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(hookMutex);
            // Copied so that the hook runs without hookMutex; a hook that blocks does not hold up
            // SetScanHookForTesting.
            hook = scanHook;
        }
        if (hook)
            hook();
    }
    self->Scan(kThumbnailSize, kThumbnailSize);
    {
        // Changing the flag under the mutex keeps a waiter from missing the notification between
        // its test and its sleep.
        std::lock_guard<std::mutex> lock(self->scanMutex);
        self->scanDone = true;
    }
    self->scanEnded.notify_all();
}

void CTemplateLibrary::Scan(int thumbWidth, int thumbHeight) {
    // The list itself is the guard, so after a scan that found nothing another call reads the
    // folder again.
    if (!templates.empty())
        return;
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolderEntries(GetTemplateFolder(), &entries))
        return;
    for (const platform::FolderEntry& entry : entries) {
        if (entry.isFolder || !MatchesTemplatePattern(entry.name))
            continue;
        auto pageTemplate = std::make_unique<CPageTemplate>();
        if (!pageTemplate->Load(entry.name))
            continue;
        if (thumbWidth > 0 && thumbHeight > 0)
            pageTemplate->MakeThumbnail(thumbWidth, thumbHeight);
        templates.push_back(std::move(pageTemplate));
    }
    // Sorting moves entries, so indexes are meaningful only after this step. Templates with equal
    // display names land in no particular order.
    std::sort(templates.begin(), templates.end(),
              [](const auto& a, const auto& b) { return CompareTemplateNames(a.get(), b.get()); });
}

bool CTemplateLibrary::CompareTemplateNames(const CPageTemplate* a, const CPageTemplate* b) {
    const std::string& x = a->GetDisplayName();
    const std::string& y = b->GetDisplayName();
    // Plain char may be signed: byte 0xE9 would then count as -23 and sort before 'a' (97); as
    // unsigned it is 233 and sorts after.
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
}

CPageTemplate* CTemplateLibrary::GetTemplate(int index) const {
    // The library keeps ownership; the pointer is good only while the library lives.
    return index >= 0 && index < GetCount() ? templates[static_cast<std::size_t>(index)].get() : nullptr;
}

int CTemplateLibrary::FindTemplate(const std::string& fileName) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (templates[static_cast<std::size_t>(i)]->GetFileName() == fileName)
            return i;
    }
    return -1;
}
