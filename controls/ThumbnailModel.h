// CThumbnailModel: the list behind every thumbnail grid. Image files with a caption, a tip text and a small
// thumbnail each, listed from a folder and filled by a background worker (folder mode) or filled file by file
// by the owner (list mode).
//
// Threads: every member function runs on the user-interface thread. The worker works on a copy of the paths,
// decodes several files at once on a small pool, builds each finished thumbnail aside and hands it over under
// a lock; a posted message (at most one per
// 250 ms, plus one at the end) makes the user-interface thread install what is ready and tell the views. The
// worker never touches the lists or a window, so the lists may change while it runs: a result whose path no
// longer names its item is placed by path or dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/PlatformTypes.h"

class CImageBuffer;
class CThumbnailModel;
class CThumbnailWorker;
class CThumbnailNotifyWnd;
struct ThumbnailResult;

// True when the text after the last dot of the path (none: false) is, ignoring case, one of the image
// extensions the lists show: jpg, jpeg, png, gif, bmp, tif, tiff.
bool IsSupportedImageFile(const std::string& path);

// What the model asks of a window that shows it: CThumbnailView implements it; tests attach recorders.
// The model calls these on the user-interface thread only.
// The model's destructor calls SetModel(nullptr) on the views still attached.
class IThumbnailModelView {
public:
    virtual ~IThumbnailModelView() = default;
    virtual void SetModel(CThumbnailModel* model) = 0;  // stores it, lays out, updates the scroll bars
    virtual void DrawRange(int first, int count) = 0;   // draws items first .. first + count - 1 now
    virtual void Redraw() = 0;                          // full repaint
    virtual void UpdateScrollBars() = 0;
    virtual void ResetView() = 0;       // scroll to the origin, clear the selection, update the scroll bars
    virtual void OnItemsRemoved() = 0;  // clear the selection, update the scroll bars
    virtual void SelectOnly(int index) = 0;
    virtual void EnsureVisible(int index, bool onlyIfHidden) = 0;
};

// What is known of an item's thumbnail.
enum class ThumbnailState {
    Pending,  // not made yet
    Ready,    // GetThumbnail gives it
    Failed,   // the file was unreadable, corrupt or gone: the views may draw a placeholder
};

// Decodes one file for a thumbnail: `image` receives the picture, decoded at a reduced scale where the format
// allows as long as it still covers boxWidth by boxHeight, and width/height the picture's full size. False
// when the file gives no picture. Called on the worker's threads, several at once, so it must not touch
// shared state.
using ThumbnailLoader = std::function<bool(const std::string& path, int boxWidth, int boxHeight,
                                           CImageBuffer& image, int& width, int& height)>;
// Milliseconds, wrapping at 2^32 (the tick count).
using ThumbnailClock = std::function<std::uint32_t()>;

class CThumbnailModel {
public:
    // A held thumbnail never takes more than this many bytes, whatever the thumbnail size asked for.
    static constexpr int kMaxThumbnailBytes = 64 * 1024;
    // Views hear of finished thumbnails at most this often while the worker runs.
    static constexpr std::uint32_t kBatchMilliseconds = 250;

    CThumbnailModel();
    virtual ~CThumbnailModel();
    CThumbnailModel(const CThumbnailModel&) = delete;
    CThumbnailModel& operator=(const CThumbnailModel&) = delete;

    // Set by owners directly.
    int mode = 0;                    // 0 = folder mode, 1 = list mode
    bool showInfo = true;            // tip texts get the image size and the file size
    COLORREF background = 0xFFFFFF;  // views fill each cell with it before drawing the thumbnail

    // Setup. A height of -1 means the width; values below 1 become 1. Only later thumbnails use the size.
    void SetThumbnailSize(int width, int height = -1);
    int GetThumbnailWidth() const { return thumbWidth; }
    int GetThumbnailHeight() const { return thumbHeight; }
    // Calls the view's SetModel, then appends it. A view that dies before its model detaches itself.
    void AttachView(IThumbnailModelView* view);
    void DetachView(IThumbnailModelView* view);

    // Tests and benchmarks replace how files are decoded and how time is read; an empty function restores
    // the default (a reduced-scale decode through CImageBuffer; the tick count). Takes effect at the next
    // OpenFolder.
    void SetLoader(ThumbnailLoader loader);
    void SetClock(ThumbnailClock clock);
    // How many files the worker decodes at once; 0 (the default) sizes the pool from the machine's cores.
    void SetThreadCount(int threads);
    static ThumbnailLoader DefaultLoader();

    // Folder mode. `folder` is a folder path; "" stands for the desktop root (the user's desktop folder is
    // listed, GetFolderPath gives ""). Cancels a running worker, lists the folder in natural order and starts
    // the worker. With useCache the worker reads and fills the thumbnail cache (CThumbnailCache).
    void OpenFolder(const std::string& folder, bool useCache);
    // With flushCache the folder's cache entries are forgotten first; then the folder is listed again.
    void Refresh(bool flushCache);
    // Stops (cancel) or awaits the worker, keeping the windows alive by handling waiting messages. Safe when
    // called again from inside a message it handles, and when the model is destroyed meanwhile: then false is
    // returned and the caller must not touch the model. True otherwise (also without a worker).
    bool StopLoading(bool cancel);
    // True while a worker has thumbnails still to hand over.
    bool IsLoading() const;
    // In folder mode, the folder's path when one is open and it is not the desktop root; else "".
    std::string GetFolderPath() const;

    // Access; callers pass indices in 0 .. count - 1.
    int GetCount() const { return static_cast<int>(paths.size()); }
    std::string GetPath(int index) const;
    std::string GetCaption(int index) const;  // GetFileNamePart of the path
    std::string GetInfo(int index) const;
    CImageBuffer* GetThumbnail(int index) const;  // null while not made or when the file gave no picture
    ThumbnailState GetThumbnailState(int index) const;
    // The first item whose path equals `path` exactly, else -1.
    int FindPath(const std::string& path) const;
    // Every attached view draws items first .. first + count - 1 at once.
    void RedrawRange(int first, int count);
    // Ignored outside 0 .. count - 1; else every view selects that item alone and scrolls it into view.
    void SelectItem(int index);

    // Filling (list mode). A non-null image is taken over (the caller's buffer is left empty).
    void AppendFile(const std::string& path, CImageBuffer* image, bool redrawNow);
    // Awaits the worker; appends the paths that exist and are not listed yet, then remakes the thumbnails of
    // all of them (listed ones included).
    void AddFiles(const std::vector<std::string>& paths);
    // Makes the item's thumbnail from `image` (taken over; width and height its full size) or, when null,
    // from the item's file. Returns true.
    bool MakeThumbnail(int index, bool redrawNow, CImageBuffer* image, int width, int height);
    void RegenerateThumbnail(int index);
    void RegenerateThumbnailOf(const std::string& path);
    bool RenameItem(int index, const std::string& newPath);

    // Removing and reordering.
    bool RemoveItems(std::vector<int> indices);
    bool RemoveAll();
    bool DropVanishedItems();
    // Move the given items one place; the caller's indices follow the items.
    bool MoveItemsUp(std::vector<int>& indices);
    bool MoveItemsDown(std::vector<int>& indices);
    // Moves the items as one block to `target` (0 .. count, counted before the move); the caller's indices
    // become the block's new indices.
    bool MoveItemsTo(std::vector<int>& indices, int target);

    // File commands of the context menu (defined in ThumbnailModelCommands.cpp).
    void ApplyFileCommand(const std::vector<int>& indices, int code, int flag);
    bool DeleteToRecycleBin(const std::vector<int>& indices);
    void ProcessFiles(const std::vector<int>& indices, int flag);
    bool AreAllJpegOrType2(const std::vector<int>& indices) const;
    void CopyImageToClipboard(const std::vector<int>& indices);
    void SetImageAsWallpaper(const std::vector<int>& indices, int style, bool flag);
    // Dropping files into the model's folder (defined in ThumbnailModelCommands.cpp).
    static void MapIntoFolder(const std::vector<std::string>& paths, const std::string& folder,
                              std::vector<std::string>& out);
    void CopyFilesHere(const std::vector<std::string>& paths);
    void MoveFilesHere(const std::vector<std::string>& paths);

private:
    friend class CThumbnailNotifyWnd;

    // Installs what the worker has handed over and tells the views (the posted message's handler).
    void DeliverResults();
    void InstallResult(ThumbnailResult& result, std::vector<int>& installed);
    void ReleaseFinishedWorker();
    void ClearLists();
    void EraseItem(int index);
    void SetThumbnailFrom(int index, CImageBuffer& picture, int width, int height);
    std::string MakeInfoText(const std::string& path, int width, int height) const;
    std::vector<std::string> ListFolder(const std::string& folderPath) const;

    std::vector<IThumbnailModelView*> views;
    bool hasFolder = false;  // false before the first OpenFolder
    std::string folder;
    std::vector<std::string> paths;
    std::vector<std::string> infos;
    std::vector<std::unique_ptr<CImageBuffer>> thumbnails;
    std::vector<ThumbnailState> states;
    int thumbWidth = 90;
    int thumbHeight = 90;
    bool useCache = false;
    ThumbnailLoader loader;
    ThumbnailClock clock;
    int threadCount = 0;
    std::shared_ptr<CThumbnailWorker> worker;        // null when no worker runs
    std::unique_ptr<CThumbnailNotifyWnd> notifyWnd;  // receives the worker's posted messages
    std::uint64_t listing = 0;    // counts OpenFolder calls: results of older ones are dropped
    std::shared_ptr<bool> alive;  // expires with the model (waits inside StopLoading see it)
    bool destroying = false;
};
