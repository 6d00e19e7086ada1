// Opening the view's document from a file, a taken picture or a blank one, and its copy-on-write picture.
#include "imageview/ViewDocument.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "imaging/ImageCodec.h"
#include "imaging/ImageError.h"
#include "imaging/ImageFormat.h"
#include "platform/system/PlatformTypes.h"

namespace {

// Goes by the first bytes of the file, not by its name. gcount tells how many were really read, so
// a short file is judged by what it has and one that cannot be opened by zero bytes.
bool IsJpegFile(const std::string& path) {
    char head[16] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(head, sizeof head);
    return DetectImageFormat(head, static_cast<std::size_t>(file.gcount())) == ImageFileFormat::Jpeg;
}

}  // namespace

// The worker's job: it decodes into its own buffer and hands it over under the lock.
struct CViewDocument::FullDecode {
    // Must be joined before this struct is destroyed: the worker writes into the struct through a
    // plain pointer, and destroying a joinable std::thread ends the program.
    std::thread thread;
    std::mutex lock;
    // Read and written under `lock` while the worker runs. Once the thread is joined, the fields
    // can be read without it.
    bool done = false;
    bool ok = false;
    CImageBuffer picture;
};

CViewDocument::CViewDocument() : picture(std::make_shared<CImageBuffer>()) {}

// Blocks until a running decode has ended, since the worker cannot be cancelled.
CViewDocument::~CViewDocument() {
    if (loader)
        loader->thread.join();
}

// Leaves `picture` and `opened` as they are; each caller must set both afterwards. The worker is
// joined before its job is freed.
void CViewDocument::Reset() {
    if (loader) {
        loader->thread.join();
        loader.reset();
    }
    firstPicture.reset();
    firstFull.reset();
    committedBase.reset();
    loadedFromFile = false;
    jpeg = false;
    fileSize = 0;
    resolution = 96;
    sourceSize = CSize(0, 0);
    loadOptions = CImageLoadOptions();
}

bool CViewDocument::Load(const std::string& path, int boxWidth, int boxHeight,
                         std::function<void()> fullDone) {
    Clear();
    CImageLoadOptions options;
    options.readMetadata = true;
    // The file is probed just when a box is given; without one, or for another format, the picture
    // is decoded in full at once.
    const bool reducedFirst = boxWidth > 0 && boxHeight > 0 && IsJpegFile(path);
    if (reducedFirst) {
        options.decodeWidth = boxWidth;
        options.decodeHeight = boxHeight;
    }
    // The full decode starts beside the reduced one, so the full picture comes as early as it can.
    if (reducedFirst)
        StartFullDecode(path, std::move(fullDone));
    auto loaded = std::make_shared<CImageBuffer>();
    // On failure Clear also waits for a worker started above, so no decode of the failed file
    // outlives this call.
    if (!loaded->LoadFromFile(path, &options, reducedFirst ? 0 : 1)) {
        Clear();
        return false;
    }
    picture = std::move(loaded);
    opened = picture;
    loadedFromFile = true;
    jpeg = options.format == ImageFileFormat::Jpeg;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    // The overload with an error code does not throw; an unreadable size is stored as 0.
    fileSize = error ? 0 : static_cast<std::int64_t>(bytes);
    // A file without a resolution keeps the 96 that Reset has set.
    if (options.dpiX > 0)
        resolution = static_cast<int>(std::lround(options.dpiX));
    // The file's size as the picture stands upright.
    const bool sideways = options.orientationApplied && options.orientation >= 5 && options.orientation <= 8;
    // EXIF orientations 5 to 8 turn the picture by a quarter, so its sides change places: 4000 x
    // 3000 with orientation 6 becomes 3000 x 4000. They are swapped just when the decoder has
    // applied the turn.
    sourceSize = sideways ? CSize(options.sourceHeight, options.sourceWidth)
                          : CSize(options.sourceWidth, options.sourceHeight);
    if (sourceSize.cx <= 0 || sourceSize.cy <= 0)
        sourceSize = CSize(picture->GetWidth(), picture->GetHeight());
    // Moved last, since the lines above still read the format, resolution and source size from it.
    loadOptions = std::move(options);
    if (loader && picture->GetWidth() >= sourceSize.cx && picture->GetHeight() >= sourceSize.cy) {
        // Small enough to come in full at once: the worker's picture is not needed.
        loader->thread.join();
        loader.reset();
    }
    return true;
}

void CViewDocument::StartFullDecode(const std::string& path, std::function<void()> fullDone) {
    loader = std::make_unique<FullDecode>();
    // The worker gets the address of the job, not the document's `loader`, which TakeFullPicture
    // moves away; the job itself stays where it is. The path is captured by value because the
    // thread outlives this call.
    FullDecode* job = loader.get();
    job->thread = std::thread([job, path, fullDone = std::move(fullDone)] {
        CImageBuffer full;
        CImageLoadOptions options;
        options.readMetadata = false;
        const bool ok = full.LoadFromFile(path, &options, 1);
        {
            // The result and `done` are published together under the lock, so whoever sees `done`
            // also sees the finished picture.
            std::lock_guard<std::mutex> hold(job->lock);
            job->ok = ok;
            job->picture = std::move(full);
            job->done = true;
        }
        // Runs on the worker, after the lock is released. The callback must not take the picture
        // over itself: that joins this very thread, and a thread cannot join itself.
        if (fullDone)
            fullDone();
    });
}

void CViewDocument::TakeFullPicture() const {
    // Needs a loader. After the join nobody else touches the job, so its fields are read without
    // the lock, and moving it out of `loader` ends the loading state.
    loader->thread.join();
    std::unique_ptr<FullDecode> job = std::move(loader);
    if (job->ok && job->picture.IsValid()) {
        // The reduced picture is kept for TakeFirstPicture. `firstFull` is a weak pointer, so it
        // does not hold the full picture in memory.
        firstPicture = picture;
        picture = std::make_shared<CImageBuffer>(std::move(job->picture));
        firstFull = picture;
    } else {
        // The file decoded at a reduced scale but not in full: the reduced picture is the document.
        imaging::Trace("view", "the full decode failed, the reduced picture stays", "");
        sourceSize = CSize(picture->GetWidth(), picture->GetHeight());
    }
    opened = picture;
}

bool CViewDocument::FinishIfDone() const {
    if (!loader)
        return true;
    {
        // The inner scope releases the mutex before TakeFullPicture destroys the job that contains
        // it.
        std::lock_guard<std::mutex> hold(loader->lock);
        if (!loader->done)
            return false;
    }
    TakeFullPicture();
    return true;
}

void CViewDocument::Finish() const {
    if (loader)
        TakeFullPicture();
}

const std::shared_ptr<CImageBuffer>& CViewDocument::Picture() const {
    Finish();
    return picture;
}

const std::shared_ptr<CImageBuffer>& CViewDocument::Committed() const {
    Finish();
    return committedBase ? committedBase : picture;
}

const CImageBuffer* CViewDocument::Opened() const {
    Finish();
    return opened.get();
}

int CViewDocument::Width() const {
    // While the worker runs, `picture` is the reduced one, so the size comes from the file
    // instead.
    return loader ? sourceSize.cx : picture->GetWidth();
}

int CViewDocument::Height() const {
    return loader ? sourceSize.cy : picture->GetHeight();
}

void CViewDocument::Take(CImageBuffer&& image) {
    Reset();
    picture = std::make_shared<CImageBuffer>(std::move(image));
    // Leaves the caller's buffer empty after its pixels have been moved out.
    image.Clear();
    opened = picture;
    sourceSize = CSize(picture->GetWidth(), picture->GetHeight());
}

bool CViewDocument::MakeBlank(int width, int height, COLORREF colour) {
    Reset();
    auto blank = std::make_shared<CImageBuffer>();
    if (!blank->CreateUninitialized(width, height)) {
        Clear();
        return false;
    }
    // A COLORREF holds red in its lowest byte, while the picture holds blue there, so the channels
    // are reordered: pure red, 0x000000FF, becomes the opaque pixel 0xFFFF0000.
    blank->Fill(0xFF000000u | std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 |
                GetBValue(colour));
    picture = std::move(blank);
    opened = picture;
    sourceSize = CSize(width, height);
    return true;
}

void CViewDocument::Clear() {
    Reset();
    // An empty buffer, not a null pointer: Width, Height and others dereference `picture` without
    // a test.
    picture = std::make_shared<CImageBuffer>();
    opened.reset();
}

CImageBuffer& CViewDocument::Writable() {
    Finish();
    // The first call of a state makes the copy; later calls return the same copy, so strokes add
    // up until SetCommitted. Finish comes first, or the reduced picture would become the base.
    if (!committedBase) {
        committedBase = picture;
        picture = std::make_shared<CImageBuffer>(*committedBase);
    }
    return *picture;
}

void CViewDocument::ShowPreview(const CImageBuffer& preview) {
    Finish();
    // The base is stored by the first preview alone; a second one replaces the shown copy and
    // leaves the committed picture intact.
    if (!committedBase)
        committedBase = picture;
    picture = std::make_shared<CImageBuffer>(preview);
}

void CViewDocument::SetCommitted(std::shared_ptr<CImageBuffer> newPicture) {
    Finish();
    committedBase.reset();
    // Null gives an empty buffer, which keeps `picture` from ever being null.
    picture = newPicture ? std::move(newPicture) : std::make_shared<CImageBuffer>();
}
