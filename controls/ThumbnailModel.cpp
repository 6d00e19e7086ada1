// CThumbnailModel: listing, the hand-over from the worker, and the list operations.
#include "controls/ThumbnailModel.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <chrono>
#include <thread>

#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/ThumbnailCache.h"
#include "controls/ThumbnailWorker.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/system/Clock.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Wnd.h"

namespace {

// Carries the hand-over from worker threads to the user-interface thread. The worker only posts
// this message. The notify window then calls DeliverResults, which drains the queued results, so
// the item lists and the views are changed on the thread that handles messages.
constexpr UINT kResultsReadyMessage = WM_APP + 0x2101;
constexpr char kSizeFormatKey[] = "Control.Thumbnails.SizeFormat";
// Placed before the file size in a tip text.
constexpr char kInfoSeparator[] = "\n";

const char* const kImageExtensions[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff"};

// The casts to unsigned char matter because std::tolower is undefined for negative values, which
// bytes above 127 would give where char is signed.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    // Both texts must end together: "jpe" against "jpeg" leaves the loop at i = 3 with 'g' still
    // unread, so it is no match.
    return i == a.size() && !b[i];
}

// "/pics//" becomes "/pics", while the root "/" is kept because at least one character has to
// stay.
std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

// Judges by the extension after the last dot, in any letter case, and never opens the file:
// "a.tar.PNG" passes, "photo." does not.
bool IsSupportedImageFile(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    const std::size_t slash = path.find_last_of('/');
    // In "/a.b/photo" the last dot is at 2 and the last slash at 4, so the file itself has no
    // extension.
    if (slash != std::string::npos && slash > dot)
        return false;  // the dot belongs to a folder name
    const std::string ext = path.substr(dot + 1);
    for (const char* known : kImageExtensions) {
        if (EqualsIgnoringCase(ext, known))
            return true;
    }
    return false;
}

// A hidden window that receives the worker's posted notices on the user-interface thread.
class CThumbnailNotifyWnd : public CWnd {
public:
    explicit CThumbnailNotifyWnd(CThumbnailModel* model) : model(model) {}

    LRESULT OnResultsReady(WPARAM, LPARAM) {
        model->DeliverResults();
        return 0;
    }

    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(
            CWnd::GetMessageMap(),
            {
                on::Message(kResultsReadyMessage, &CThumbnailNotifyWnd::OnResultsReady),
            });
        return &map;
    }

private:
    // Not owned. The model owns this window and destroys it in its own destructor, so the pointer
    // outlives every message handled here.
    CThumbnailModel* model;
};

namespace {

// One row of the four parallel lists, held together while MoveItemsTo has it out of them.
struct Item {
    std::string path;
    std::string info;
    std::unique_ptr<CImageBuffer> thumbnail;
    ThumbnailState state = ThumbnailState::Pending;
};

}  // namespace

// The alive token is never read for its value. StopLoading watches it through a weak_ptr to learn
// whether the model was destroyed while messages were being handled.
CThumbnailModel::CThumbnailModel()
    : loader(DefaultLoader()),
      clock([] { return static_cast<std::uint32_t>(GetTickCount()); }),
      alive(std::make_shared<bool>(true)) {}

// The order matters: the destroying flag turns late DeliverResults calls into no-ops, the views
// let go, the worker is joined, and only then does the window go. The worker's callback holds that
// window's handle, so destroying the window before the join could leave a thread posting to a dead
// one.
CThumbnailModel::~CThumbnailModel() {
    destroying = true;
    alive.reset();  // a StopLoading waiting further up the stack returns at once
    // Views that outlive the model forget it, so they never reach back into it.
    const std::vector<IThumbnailModelView*> attached = views;
    views.clear();
    for (IThumbnailModelView* view : attached)
        view->SetModel(nullptr);
    if (worker) {
        // No messages are handled here: the worker finishes the files it is on and its threads are joined.
        worker->Cancel();
        worker->Join();
        worker.reset();
    }
    if (notifyWnd && notifyWnd->GetSafeHwnd())
        notifyWnd->DestroyWindow();
    notifyWnd.reset();
}

ThumbnailLoader CThumbnailModel::DefaultLoader() {
    return [](const std::string& path, int boxWidth, int boxHeight, CImageBuffer& image, int& width,
              int& height) {
        CImageLoadOptions options;
        // The options go both ways: the decode size is a request to the decoder, and the source
        // size and orientation are read back from them after loading. A box side below 1 is raised
        // to 1.
        options.decodeWidth = std::max(boxWidth, 1);
        options.decodeHeight = std::max(boxHeight, 1);
        options.readMetadata = false;
        if (!image.LoadFromFile(path, &options, 0) || !image.IsValid())
            return false;
        // The full size comes from the decoder when it reports one, since the decoded image may
        // already be reduced to fit the box.
        width = options.sourceWidth > 0 ? options.sourceWidth : image.GetWidth();
        height = options.sourceHeight > 0 ? options.sourceHeight : image.GetHeight();
        // Orientations from 5 up include a quarter turn: a file stored as 4000 by 3000 is reported
        // as 3000 by 4000.
        if (options.orientationApplied && options.orientation >= 5)
            std::swap(width, height);  // the file's size is given as stored; the picture stands upright
        return true;
    };
}

void CThumbnailModel::SetLoader(ThumbnailLoader newLoader) {
    // An empty loader restores the default, so MakeThumbnail and the worker always have one to
    // call.
    loader = newLoader ? std::move(newLoader) : DefaultLoader();
}

void CThumbnailModel::SetClock(ThumbnailClock newClock) {
    if (newClock) {
        clock = std::move(newClock);
    } else {
        clock = [] { return static_cast<std::uint32_t>(GetTickCount()); };
    }
}

void CThumbnailModel::SetThreadCount(int threads) {
    threadCount = std::max(threads, 0);
}

// A height of -1 asks for a square box: (64, -1) gives 64 by 64, and (0, -1) gives 1 by 1.
// Thumbnails already made keep their size; the new box counts from the next one made or the next
// folder opened.
void CThumbnailModel::SetThumbnailSize(int width, int height) {
    if (height == -1)
        height = width;
    thumbWidth = std::max(width, 1);
    thumbHeight = std::max(height, 1);
}

// A null view or one already attached is ignored, so no view is told of a change twice.
void CThumbnailModel::AttachView(IThumbnailModelView* view) {
    if (!view || std::find(views.begin(), views.end(), view) != views.end())
        return;
    view->SetModel(this);
    views.push_back(view);
}

// The view's own model pointer is not touched here; an unknown view is ignored.
void CThumbnailModel::DetachView(IThumbnailModelView* view) {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// ---- Access ---------------------------------------------------------------------------------------

std::string CThumbnailModel::GetPath(int index) const {
    return index >= 0 && index < GetCount() ? paths[index] : std::string();
}

std::string CThumbnailModel::GetCaption(int index) const {
    return index >= 0 && index < GetCount() ? GetFileNamePart(paths[index]) : std::string();
}

std::string CThumbnailModel::GetInfo(int index) const {
    return index >= 0 && index < GetCount() ? infos[index] : std::string();
}

CImageBuffer* CThumbnailModel::GetThumbnail(int index) const {
    return index >= 0 && index < GetCount() ? thumbnails[index].get() : nullptr;
}

// An index outside the list reads as Failed, not Pending, so a caller does not wait for a
// thumbnail that will never come.
ThumbnailState CThumbnailModel::GetThumbnailState(int index) const {
    return index >= 0 && index < GetCount() ? states[index] : ThumbnailState::Failed;
}

// Compares the exact spelling of the path and returns the first match, or -1.
int CThumbnailModel::FindPath(const std::string& path) const {
    const auto it = std::find(paths.begin(), paths.end(), path);
    return it == paths.end() ? -1 : static_cast<int>(it - paths.begin());
}

void CThumbnailModel::RedrawRange(int first, int count) {
    for (IThumbnailModelView* view : views)
        view->DrawRange(first, count);
}

void CThumbnailModel::SelectItem(int index) {
    if (index < 0 || index >= GetCount())
        return;
    for (IThumbnailModelView* view : views) {
        view->SelectOnly(index);
        view->EnsureVisible(index, false);
    }
}

// Empty in another mode, before any OpenFolder, and when the folder has vanished. It is also empty
// when OpenFolder was given an empty path, although the desktop folder is what is listed then.
std::string CThumbnailModel::GetFolderPath() const {
    if (mode != 0 || !hasFolder || folder.empty() || !FolderExists(folder))
        return std::string();
    return folder;
}

// ---- Folder mode ----------------------------------------------------------------------------------

std::vector<std::string> CThumbnailModel::ListFolder(const std::string& folderPath) const {
    std::vector<std::string> listed;
    std::vector<std::string> names;
    if (folderPath.empty() || !platform::ListFolder(folderPath, &names))
        return listed;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.')
            continue;  // hidden
        const std::string path = JoinPath(folderPath, name);
        platform::PathStatus status;
        // The status check keeps out folders whose name merely looks like a picture, such as
        // "old.jpg".
        if (!platform::GetPathStatus(path, &status) || !status.isFile)
            continue;
        if (IsSupportedImageFile(path))
            listed.push_back(path);
    }
    return listed;
}

void CThumbnailModel::OpenFolder(const std::string& newFolder, bool newUseCache) {
    // False means that the model was destroyed while waiting, so not one member may be touched
    // after it.
    if (!StopLoading(true))
        return;
    hasFolder = true;
    // Refresh passes the model's own folder as newFolder. The helper takes its argument by value,
    // so the text is copied before the member is assigned.
    folder = WithoutTrailingSeparator(newFolder);
    ClearLists();
    // Results carry the number of the listing they were made for, so InstallResult can drop those
    // of an earlier one, even when both folders hold the same paths.
    ++listing;

    const std::string listed =
        folder.empty() ? platform::UserFolderPath(platform::UserFolder::Desktop) : folder;
    paths = ListFolder(listed);
    SortNatural(paths);
    // The lists run in parallel: index i means the same file in paths, infos, thumbnails and
    // states. Every change has to keep them equally long and in the same order.
    infos.assign(paths.size(), std::string());
    thumbnails.resize(paths.size());
    states.assign(paths.size(), ThumbnailState::Pending);

    for (IThumbnailModelView* view : views) {
        view->ResetView();
        view->UpdateScrollBars();
        view->Redraw();
    }

    useCache = newUseCache;
    // The window is created once and reused for later folders. It stays null when creation fails,
    // which selects the direct path below.
    if (!notifyWnd) {
        auto window = std::make_unique<CThumbnailNotifyWnd>(this);
        if (window->CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0))
            notifyWnd = std::move(window);
    }

    // The job gets its own copy of the paths and settings, so the lists here may change while it
    // runs.
    ThumbnailJob job;
    job.listing = listing;
    job.folder = listed;
    job.paths = paths;
    job.thumbWidth = thumbWidth;
    job.thumbHeight = thumbHeight;
    job.useCache = useCache;
    job.loader = loader;
    job.clock = clock;
    job.threads = threadCount;

    if (!notifyWnd) {
        // Without a message loop nothing could hand the results over: make them here.
        worker = std::make_shared<CThumbnailWorker>(std::move(job), [] {});
        worker->Start();
        // Join waits for the whole pass, so the single DeliverResults call takes everything at
        // once and lets the worker go.
        worker->Join();
        DeliverResults();
        return;
    }
    // The callback captures the window handle and not the model, so a worker thread never reaches
    // into the lists.
    HWND target = notifyWnd.get();
    worker = std::make_shared<CThumbnailWorker>(
        std::move(job), [target] { ::PostMessage(target, kResultsReadyMessage, 0, 0); });
    worker->Start();
}

// Lists the same folder again with the cache setting of the last OpenFolder. With flushCache the
// stored thumbnails are forgotten first, so every file is decoded anew.
void CThumbnailModel::Refresh(bool flushCache) {
    if (!hasFolder)
        return;  // nothing was ever listed: a list-mode model keeps its items
    if (flushCache) {
        if (!StopLoading(true))
            return;
        CThumbnailCache cache(
            folder.empty() ? platform::UserFolderPath(platform::UserFolder::Desktop) : folder, 90, 90);
        cache.Clear();
    }
    OpenFolder(folder, useCache);
}

bool CThumbnailModel::IsLoading() const {
    return worker != nullptr;
}

// Waits for the worker while still handling messages, so the window stays responsive. With cancel
// false the pass runs to its end. The handled messages may open another folder, change the lists
// or destroy the model: callers must return at once on false and look up again any index they
// held.
bool CThumbnailModel::StopLoading(bool cancel) {
    std::shared_ptr<CThumbnailWorker> job = worker;  // kept alive here even if a nested call lets it go
    if (!job)
        return true;
    if (cancel)
        job->Cancel();
    // The weak pointer lives on the stack, so it can still be tested when the model itself is
    // gone.
    const std::weak_ptr<bool> watch = alive;
    bool pumping = true;
    while (!job->HasEnded()) {
        if (pumping && !PumpWaitingMessages()) {
            // The application is ending: stop handling messages and let the worker stop after its file.
            pumping = false;
            job->Cancel();
        }
        if (watch.expired())
            return false;
        if (!job->HasEnded())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (watch.expired())
        return false;
    // A message handled in the loop may already have delivered the last results and released this
    // worker; then nothing is left to do.
    if (worker == job)
        DeliverResults();
    return true;
}

void CThumbnailModel::DeliverResults() {
    if (destroying)
        return;
    std::shared_ptr<CThumbnailWorker> job = worker;
    if (!job)
        return;
    // Reading it after TakeResults would leave a gap: a result queued in between, followed by the
    // end, would be lost with the worker.
    const bool ended = job->HasEnded();  // read first: everything queued before the end is taken below
    std::vector<ThumbnailResult> results;
    job->TakeResults(results);
    std::vector<int> installed;
    for (ThumbnailResult& result : results)
        InstallResult(result, installed);

    // Neighbouring rows are redrawn as one range: installed 7, 3, 4 sorts to 3, 4, 7 and gives
    // RedrawRange(3, 2) and RedrawRange(7, 1).
    std::sort(installed.begin(), installed.end());
    installed.erase(std::unique(installed.begin(), installed.end()), installed.end());
    for (std::size_t i = 0; i < installed.size();) {
        std::size_t j = i + 1;
        while (j < installed.size() && installed[j] == installed[j - 1] + 1)
            ++j;
        RedrawRange(installed[i], static_cast<int>(j - i));
        i = j;
    }
    // The views called above may have started another pass, so the worker is released only when it
    // is still this one. It is reset before the final redraw, so IsLoading already answers false
    // there.
    if (ended && worker == job) {
        worker.reset();
        job->Join();
        for (IThumbnailModelView* view : views)
            view->Redraw();
    }
}

// Puts one result into its row and notes the index for the redraw. Results of an older listing, of
// removed files and of rows no longer pending are dropped, so a thumbnail made meanwhile by
// MakeThumbnail is not overwritten.
void CThumbnailModel::InstallResult(ThumbnailResult& result, std::vector<int>& installed) {
    if (result.listing != listing)
        return;
    int index = result.index;
    if (index < 0 || index >= GetCount() || paths[index] != result.path)
        index = FindPath(result.path);  // the list changed meanwhile: the result follows its file
    if (index < 0 || states[index] != ThumbnailState::Pending)
        return;
    if (result.loaded && result.thumbnail) {
        infos[index] = MakeInfoText(result.path, result.width, result.height);
        thumbnails[index] = std::move(result.thumbnail);
        states[index] = ThumbnailState::Ready;
    } else {
        states[index] = ThumbnailState::Failed;
    }
    installed.push_back(index);
}

// ---- Thumbnails -----------------------------------------------------------------------------------

std::string CThumbnailModel::MakeInfoText(const std::string& path, int width, int height) const {
    std::string info = GetFileNamePart(path);
    if (!showInfo)
        return info;
    if (width > 0 && height > 0) {
        const CTranslationTable* table = CTranslationTable::GetInstance(true);
        info += kInfoSeparator + FormatString(table->GetText(kSizeFormatKey), width, height);
    }
    const std::int64_t length = GetFileLength(path);
    if (length > 0)
        info += kInfoSeparator + FormatByteSize(length);
    return info;
}

void CThumbnailModel::SetThumbnailFrom(int index, CImageBuffer& picture, int width, int height) {
    int w = 0, h = 0;
    // A width or height of 0 or less means that the full size is unknown. The picture's own size
    // then serves for the fitting, but MakeInfoText still gets the unknown value and leaves the
    // size out.
    FitThumbnailSize(width > 0 ? width : picture.GetWidth(), height > 0 ? height : picture.GetHeight(),
                     thumbWidth, thumbHeight, kMaxThumbnailBytes, &w, &h);
    auto thumbnail = std::make_unique<CImageBuffer>();
    if (!picture.MakeThumbnail(w, h, *thumbnail, width, height)) {
        states[index] = ThumbnailState::Failed;
        return;
    }
    infos[index] = MakeInfoText(paths[index], width, height);
    thumbnails[index] = std::move(thumbnail);
    states[index] = ThumbnailState::Ready;
}

// Makes one thumbnail on the calling thread, from the given image or else through the loader. The
// return value is true in every case; success or failure shows in the row's state.
bool CThumbnailModel::MakeThumbnail(int index, bool redrawNow, CImageBuffer* image, int width, int height) {
    if (index < 0 || index >= GetCount())
        return true;
    thumbnails[index].reset();
    states[index] = ThumbnailState::Pending;
    CImageBuffer picture;
    bool found = false;
    if (image) {
        // The pixels are taken over without copying, so the caller's image no longer holds the
        // picture afterwards.
        picture.Swap(*image);
        found = picture.IsValid();
    } else {
        width = height = 0;
        try {
            found =
                loader(paths[index], thumbWidth, thumbHeight, picture, width, height) && picture.IsValid();
        } catch (...) {
            found = false;  // a decoder that throws costs this file only
        }
    }
    if (found) {
        SetThumbnailFrom(index, picture, width, height);
    } else {
        states[index] = ThumbnailState::Failed;  // the information text stays as it was
    }
    if (redrawNow)
        RedrawRange(index, 1);
    return true;
}

// Adds a row without looking for duplicates, checking that the file exists or waiting for a
// running pass. The text starts as the file name, so a file that cannot be decoded still has one.
void CThumbnailModel::AppendFile(const std::string& path, CImageBuffer* image, bool redrawNow) {
    paths.push_back(path);
    infos.push_back(GetFileNamePart(path));
    thumbnails.emplace_back();
    states.push_back(ThumbnailState::Pending);
    MakeThumbnail(GetCount() - 1, redrawNow, image, -1, -1);
    for (IThumbnailModelView* view : views)
        view->UpdateScrollBars();
}

// Waits for the running pass, then adds the files not yet listed and makes the thumbnail of each
// one, including those already there. Paths that are neither listed nor existing are skipped.
void CThumbnailModel::AddFiles(const std::vector<std::string>& newPaths) {
    if (!StopLoading(false))
        return;
    std::vector<std::string> remembered;
    for (const std::string& path : newPaths) {
        if (FindPath(path) >= 0) {
            remembered.push_back(path);
        } else if (FileExists(path)) {
            paths.push_back(path);
            infos.emplace_back();
            thumbnails.emplace_back();
            states.push_back(ThumbnailState::Pending);
            remembered.push_back(path);
        }
    }
    for (const std::string& path : remembered)
        RegenerateThumbnailOf(path);
    if (!remembered.empty()) {
        for (IThumbnailModelView* view : views)
            view->UpdateScrollBars();
    }
}

void CThumbnailModel::RegenerateThumbnail(int index) {
    if (index < 0 || index >= GetCount())
        return;
    // The path is copied because the wait below may handle messages that move or remove the row;
    // the path finds it again.
    const std::string path = paths[index];
    if (!StopLoading(false))
        return;
    if (index >= GetCount() || paths[index] != path)
        index = FindPath(path);  // a message handled while waiting changed the list
    if (index >= 0)
        MakeThumbnail(index, true, nullptr, -1, -1);
}

void CThumbnailModel::RegenerateThumbnailOf(const std::string& path) {
    // Looking first avoids waiting for the worker on behalf of an unlisted file. The second search
    // is needed because the list may change during the wait.
    if (FindPath(path) < 0 || !StopLoading(false))
        return;
    const int index = FindPath(path);
    if (index >= 0)
        MakeThumbnail(index, true, nullptr, -1, -1);
}

// Changes the path in the list only, not the file on disk, and makes the thumbnail again from the
// new path. The row keeps its place, even if the folder's sorting would put it elsewhere.
bool CThumbnailModel::RenameItem(int index, const std::string& newPath) {
    if (index < 0 || index >= GetCount())
        return false;
    const std::string oldPath = paths[index];
    if (!StopLoading(false))
        return false;
    if (index >= GetCount() || paths[index] != oldPath)
        index = FindPath(oldPath);
    if (index < 0)
        return false;
    paths[index] = newPath;
    RegenerateThumbnail(index);
    for (IThumbnailModelView* view : views)
        view->Redraw();
    return true;
}

// ---- Removing and reordering ----------------------------------------------------------------------

void CThumbnailModel::ClearLists() {
    paths.clear();
    infos.clear();
    thumbnails.clear();
    states.clear();
}

void CThumbnailModel::EraseItem(int index) {
    paths.erase(paths.begin() + index);
    infos.erase(infos.begin() + index);
    thumbnails.erase(thumbnails.begin() + index);
    states.erase(states.begin() + index);
}

namespace {

// The sorted indices without repeats; empty when any lies outside 0 .. count - 1.
std::vector<int> SortedInRange(std::vector<int> indices, int count) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // After sorting, the two ends are enough to check the range.
    if (!indices.empty() && (indices.front() < 0 || indices.back() >= count))
        indices.clear();
    return indices;
}

}  // namespace

// All or nothing: indices 2 and 9 in a list of 5 remove nothing. It does not wait for a running
// pass; results still to come find their rows by path or are dropped.
bool CThumbnailModel::RemoveItems(std::vector<int> indices) {
    const std::vector<int> sorted = SortedInRange(std::move(indices), GetCount());
    if (sorted.empty())
        return false;
    // Goes from the highest index down, so the rows still to be erased keep their numbers.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        EraseItem(*it);
    for (IThumbnailModelView* view : views)
        view->OnItemsRemoved();
    for (IThumbnailModelView* view : views)
        view->Redraw();
    return true;
}

bool CThumbnailModel::RemoveAll() {
    if (paths.empty())
        return false;
    ClearLists();
    for (IThumbnailModelView* view : views) {
        view->ResetView();
        view->Redraw();
    }
    return true;
}

bool CThumbnailModel::DropVanishedItems() {
    if (!StopLoading(false))
        return false;
    bool removed = false;
    // Backwards, because erasing row i shifts only the rows behind it, which were checked already.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (FileExists(paths[i]))
            continue;
        EraseItem(i);
        removed = true;
        for (IThumbnailModelView* view : views)
            view->OnItemsRemoved();
    }
    if (removed) {
        for (IThumbnailModelView* view : views)
            view->Redraw();
    }
    return removed;
}

namespace {

// Swaps neighbouring items a and a + 1 in all lists.
template <class... Lists>
void SwapNeighbours(int a, Lists&... lists) {
    (std::swap(lists[a], lists[a + 1]), ...);
}

}  // namespace

// Moves each chosen row up by one and adjusts the caller's indices to match, in their given order.
// Nothing moves when the first row is among them, as it has no place to go. The views are not told
// here.
bool CThumbnailModel::MoveItemsUp(std::vector<int>& indices) {
    if (!StopLoading(false))
        return false;
    const std::vector<int> sorted = SortedInRange(indices, GetCount());
    if (sorted.empty() || sorted.front() == 0)
        return false;
    // Ascending order keeps a block together: rows 1 and 2 of a b c d give b a c d, then b c a d.
    // The other way round, c would end up ahead of b.
    for (int d : sorted)
        SwapNeighbours(d - 1, paths, infos, thumbnails, states);
    for (int& index : indices)
        --index;
    return true;
}

bool CThumbnailModel::MoveItemsDown(std::vector<int>& indices) {
    if (!StopLoading(false))
        return false;
    const std::vector<int> sorted = SortedInRange(indices, GetCount());
    if (sorted.empty() || sorted.back() == GetCount() - 1)
        return false;
    // Descending for the same reason: rows 1 and 2 of a b c d give a b d c, then a d b c.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        SwapNeighbours(*it, paths, infos, thumbnails, states);
    for (int& index : indices)
        ++index;
    return true;
}

// The target is a gap in the list as it is before the move, from 0 to count, where count means
// behind the last row. Choosing all rows is refused, as nothing would be left to move past. On
// success the indices are replaced by the new positions in ascending order.
bool CThumbnailModel::MoveItemsTo(std::vector<int>& indices, int target) {
    if (!StopLoading(false))
        return false;
    const int count = GetCount();
    const std::vector<int> sorted = SortedInRange(indices, count);
    if (target < 0 || target > count || sorted.empty() || static_cast<int>(sorted.size()) >= count)
        return false;
    // Counts the chosen rows in front of the target; taking them out shifts the gap down by that
    // many. Moving rows 1 and 3 of a b c d e to 4 leaves a c e and a gap at 4 - 2 = 2.
    const int before =
        static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), target) - sorted.begin());
    std::vector<Item> taken;  // highest index first
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const int d = *it;
        taken.push_back({std::move(paths[d]), std::move(infos[d]), std::move(thumbnails[d]), states[d]});
        EraseItem(d);
    }
    indices.clear();
    target -= before;
    // The rows go in at the same place, highest first, so each pushes the earlier ones back and
    // the old order returns: d, then b, gives a c b d e, with indices 2 and 3.
    for (Item& item : taken) {
        paths.insert(paths.begin() + target, std::move(item.path));
        infos.insert(infos.begin() + target, std::move(item.info));
        thumbnails.insert(thumbnails.begin() + target, std::move(item.thumbnail));
        states.insert(states.begin() + target, item.state);
    }
    for (int i = 0; i < static_cast<int>(taken.size()); ++i)
        indices.push_back(target + i);
    return true;
}
