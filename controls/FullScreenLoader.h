// CFullScreenLoader: decodes the pictures the full-screen view asks for, one at a time on a worker thread.
// The wait list is replaced as a whole at each request (the newest request wins); the decode under way is
// finished and handed over. Results wait under a lock until the owner's handler of the posted message takes
// them; the worker never touches a window.
#pragma once

#include "imaging/ImageBuffer.h"
#include "services/WorkerThread.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CFullScreenLoader {
public:
    // Decode `path` so that the picture covers boxWidth x boxHeight (reduced when larger, never enlarged);
    // a box of 0 x 0 asks for the full picture.
    struct Request {
        std::string path;
        int boxWidth = 0;
        int boxHeight = 0;
        friend bool operator==(const Request&, const Request&) = default;
    };
    // Why a file gave no picture, in the kinds the user is told about.
    enum class Failure { None, Missing, Unreadable, NotAPicture, Damaged, TooLarge };
    struct Result {
        Request request;
        CImageBuffer image;   // upright; empty when the file gave no picture
        int sourceWidth = 0;  // the upright picture's full size
        int sourceHeight = 0;
        Failure failure = Failure::None;  // set when the image is empty
        std::string reason;               // the image service's own words, for the trace; never shown
    };
    // Fills `result` (all but its request) from the file; runs on the worker thread.
    using Decoder = std::function<void(const Request& request, Result& result)>;

    CFullScreenLoader();
    // Stops the worker and waits for it.
    ~CFullScreenLoader();
    CFullScreenLoader(const CFullScreenLoader&) = delete;
    CFullScreenLoader& operator=(const CFullScreenLoader&) = delete;

    // Where the completion message goes; set before the first request.
    void SetTarget(CWnd* window, UINT message);
    // Tests and benchmarks replace the decoder; an empty function restores DefaultDecoder().
    void SetDecoder(Decoder decoder);
    // A reduced-scale decode through CImageBuffer, turned upright by the file's EXIF orientation, then
    // reduced to cover the box.
    static Decoder DefaultDecoder();
    // The kind of a failed decode of `path`: from the file itself (there, readable, a known format by its
    // first bytes) and, for a known format, from the image service's reason (too large, else damaged).
    static Failure ClassifyFailure(const std::string& path, const std::string& reason);

    // Replaces the waiting requests by `requests` (first wanted first), without the one being decoded, and
    // starts the next when the worker is idle.
    void Want(std::vector<Request> requests);
    // The finished result, if one waits; then starts the next waiting request. The owner calls it from its
    // handler of the completion message.
    std::optional<Result> TakeResult();
    // True while a decode runs or requests wait.
    bool IsBusy() const;
    const std::deque<Request>& GetWaiting() const { return waiting; }
    // Drops the waiting requests and stops the worker; no result is handed over after this.
    void Stop();

private:
    void StartNext();

    struct Slot {
        std::mutex mutex;
        std::optional<Result> result;
    };

    CWnd* target = nullptr;
    UINT message = 0;
    Decoder decoder;
    std::deque<Request> waiting;
    std::optional<Request> running;
    std::shared_ptr<Slot> slot;
    CWorkerThread worker;  // last: stopped first, while the rest is still there
};
