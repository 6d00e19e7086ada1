// CFullScreenLoader: the wait list, the worker's decode and the hand-over of its result.
#include "controls/FullScreenLoader.h"

#include "imaging/ImageError.h"
#include "imaging/ImageFormat.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

// Decodes picture files one at a time on a worker thread and hands each result to its owner
// through a slot guarded by a mutex. Want replaces the wait list, StartNext moves its front
// request to the worker, and TakeResult collects the finished picture and starts the next. The
// wait list and the running request are used without a lock, so these calls belong on the owner's
// thread; the job shares just the slot with them.
CFullScreenLoader::CFullScreenLoader() : decoder(DefaultDecoder()), slot(std::make_shared<Slot>()) {}

CFullScreenLoader::~CFullScreenLoader() {
    Stop();
}

void CFullScreenLoader::SetTarget(CWnd* window, UINT completionMessage) {
    target = window;
    message = completionMessage;
}

void CFullScreenLoader::SetDecoder(Decoder newDecoder) {
    decoder = newDecoder ? std::move(newDecoder) : DefaultDecoder();
}

CFullScreenLoader::Failure CFullScreenLoader::ClassifyFailure(const std::string& path,
                                                              const std::string& reason) {
    // The checks go from the file system inwards, each relying on the ones before it; the reason
    // text is read last, once the first bytes show a known picture format.
    if (!platform::PathExists(path))
        return Failure::Missing;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return Failure::NotAPicture;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return Failure::Unreadable;
    char head[16] = {};
    file.read(head, sizeof head);
    if (file.bad())
        return Failure::Unreadable;
    // A file shorter than 16 bytes sets the fail state but not bad(), so gcount() passes on just
    // the bytes that were read.
    if (DetectImageFormat(head, static_cast<std::size_t>(file.gcount())) == ImageFileFormat::Unknown)
        return Failure::NotAPicture;
    if (reason.find("too large") != std::string::npos || reason.find("out of memory") != std::string::npos)
        return Failure::TooLarge;
    return Failure::Damaged;
}

CFullScreenLoader::Decoder CFullScreenLoader::DefaultDecoder() {
    return [](const Request& request, Result& result) {
        const bool reduced = request.boxWidth > 0 && request.boxHeight > 0;
        CImageLoadOptions options;
        options.readMetadata = false;
        if (reduced) {
            options.decodeWidth = request.boxWidth;
            options.decodeHeight = request.boxHeight;
        }
        CImageBuffer image;
        if (!image.LoadFromFile(request.path, &options, reduced ? 0 : 1)) {
            result.reason = LastImageError();
            result.failure = ClassifyFailure(request.path, result.reason);
            return;
        }
        // Orientations 5 to 8 include a quarter turn, so the sides swap: a 4000 x 3000 file turned
        // by orientation 6 is reported as 3000 x 4000.
        const bool turned =
            options.orientation >= 5 && options.orientation <= 8 && options.orientationApplied;
        result.sourceWidth = turned ? options.sourceHeight : options.sourceWidth;
        result.sourceHeight = turned ? options.sourceWidth : options.sourceHeight;
        if (result.sourceWidth <= 0 || result.sourceHeight <= 0) {
            result.sourceWidth = image.GetWidth();
            result.sourceHeight = image.GetHeight();
        }
        // A reduced decode still covers the box; take it down to the box so the cache stays small.
        if (reduced && (image.GetWidth() > request.boxWidth || image.GetHeight() > request.boxHeight)) {
            // The smaller ratio keeps the proportions: 4000 x 3000 in a box of 1920 x 1080 gives
            // 0.36, so 1440 x 1080.
            const double scale = std::min(double(request.boxWidth) / image.GetWidth(),
                                          double(request.boxHeight) / image.GetHeight());
            const int width = std::max(1, int(std::lround(image.GetWidth() * scale)));
            const int height = std::max(1, int(std::lround(image.GetHeight() * scale)));
            image.ResizeToFit(width, height, 1, 3);
        }
        result.image = std::move(image);
    };
}

void CFullScreenLoader::Want(std::vector<Request> requests) {
    waiting.clear();
    for (Request& request : requests) {
        // Equality takes in the box, so the same path at another size is a new request.
        if (running && *running == request)
            continue;
        if (std::find(waiting.begin(), waiting.end(), request) != waiting.end())
            continue;
        waiting.push_back(std::move(request));
    }
    StartNext();
}

std::optional<CFullScreenLoader::Result> CFullScreenLoader::TakeResult() {
    std::optional<Result> result;
    {
        std::lock_guard<std::mutex> lock(slot->mutex);
        // Moving out of an optional leaves it engaged, so without the reset the next call would
        // hand over an emptied result.
        result = std::move(slot->result);
        slot->result.reset();
    }
    if (result)
        running.reset();
    StartNext();
    return result;
}

bool CFullScreenLoader::IsBusy() const {
    return running.has_value() || !waiting.empty();
}

void CFullScreenLoader::Stop() {
    waiting.clear();
    // The worker stops before the slot is cleared, so a result it stored at the last moment is
    // dropped too.
    worker.Stop();
    running.reset();
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->result.reset();
}

void CFullScreenLoader::StartNext() {
    // A finished decode whose result was not taken yet keeps the worker's place.
    if (running || worker.IsRunning() || waiting.empty())
        return;
    Request request = std::move(waiting.front());
    waiting.pop_front();
    // The job holds its own copies of the request and decoder and a share of the slot, so it uses
    // none of the loader's members.
    auto job = [request, decode = decoder, shared = slot](const CWorkerThread::CancelToken&) {
        Result result;
        result.request = request;
        decode(request, result);
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(result);
    };
    if (worker.Start(std::move(job), target, message))
        running = std::move(request);
}
