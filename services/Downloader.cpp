// CDownloader over libcurl's multi interface: the worker waits in curl_multi_poll, which Stop wakes, so a
// cancel takes effect at once even while the server keeps silent.
#include "services/Downloader.h"

#include "services/Trace.h"

#include <curl/curl.h>

#include <cctype>

#include <mutex>

// Fetches one body at a time on a worker thread and hands it to the owner through fields guarded
// by a mutex. Start clears the last result and gives the worker copies of the address and limits;
// Run drives a curl easy handle inside a multi handle, collects bytes in a local string through
// WriteBody and publishes the outcome in one locked step at the end. Stop silences and cancels the
// worker, wakes curl's wait through the shared multi pointer, then waits for the thread.
// IsFinished, Succeeded and GetResult hold the outcome back while the worker runs.
const UINT DownloadDoneMessage = RegisterWindowMessage("OrvenlyDownloadDone");

namespace {

// curl's global set-up must precede any transfer and run once, even when two downloaders are
// constructed at the same moment on different threads.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size())
            return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Points at Run's local body, which outlives the transfer. The overflow flag tells the size cap
// apart from other write errors.
struct Sink {
    std::string* data;
    std::size_t maxBytes;
    bool overflow = false;
};

size_t WriteBody(char* bytes, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never exceeds the cap: with a cap of 10 and 8 bytes
    // held, a chunk of 2 fits and one of 3 is refused whole.
    if (sink->data->size() + n > sink->maxBytes) {
        sink->overflow = true;
        return 0;  // curl ends the transfer with a write error
    }
    sink->data->append(bytes, n);
    return n;
}

}  // namespace

CDownloader::CDownloader() {
    InitCurlOnce();
}

CDownloader::~CDownloader() {
    Stop();
}

void CDownloader::SetLimits(const DownloadLimits& newLimits) {
    limits = newLimits;
}

bool CDownloader::Start(const std::string& url, CWnd* window, UINT message, int downloadKind, int) {
    if (IsRunning())
        return false;
    if (!IsHttpAddress(url)) {
        TraceText("downloader: refused an address that is not http or https");
        return false;
    }
    // No earlier worker may write its result after the fields below are cleared.
    worker.Stop();
    {
        std::lock_guard<std::mutex> lock(resultMutex);
        data.clear();
        finished = false;
        success = false;
        statusCode = 0;
        error.clear();
    }
    kind = downloadKind;
    // The limits are captured by value, so a SetLimits during the transfer counts only from the
    // next Start.
    return worker.Start(
        [this, url, limits = limits](const CWorkerThread::CancelToken& cancel) { Run(url, limits, cancel); },
        window, message, static_cast<WPARAM>(downloadKind), 0);
}

void CDownloader::Run(const std::string& url, const DownloadLimits& caps,
                      const CWorkerThread::CancelToken& cancel) {
    std::string body;
    Sink sink{&body, caps.maxBytes};
    std::string reason;
    long status = 0;
    bool ok = false;

    CURL* easy = curl_easy_init();
    CURLM* multiHandle = curl_multi_init();
    if (!easy || !multiHandle) {
        reason = "cannot make a transfer";
    } else {
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // With 0 redirects allowed, a 3xx reply is not followed and fails the status check below.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, caps.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, caps.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, caps.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, caps.totalTimeoutMs);
        // Lets curl refuse a body whose announced size is too large; WriteBody still counts the
        // bytes for replies that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(caps.maxBytes));
        // curl must not use signals for its timeouts on a worker thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Orvenly");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        curl_multi_add_handle(multiHandle, easy);
        {
            // From here Stop can wake the wait. A Stop that came earlier and found null is noticed
            // by the loop's cancel test before the first poll.
            std::lock_guard<std::mutex> lock(wakeMutex);
            multi = multiHandle;
        }

        CURLcode code = CURLE_OK;
        bool done = false;
        int runningHandles = 1;
        while (!done && !cancel.IsCancelled()) {
            if (curl_multi_perform(multiHandle, &runningHandles) != CURLM_OK) {
                reason = "transfer failed";
                break;
            }
            int queued = 0;
            // The transfer's own result arrives only in this queue; a good return from
            // curl_multi_perform does not mean that the download succeeded.
            while (CURLMsg* msg = curl_multi_info_read(multiHandle, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    code = msg->data.result;
                    done = true;
                }
            }
            if (!done && runningHandles > 0)
                curl_multi_poll(multiHandle, nullptr, 0, 10000, nullptr);  // shortened by curl's own timers
        }
        {
            // Withdrawn under the lock before the handle is freed, so Stop cannot wake a dead
            // handle.
            std::lock_guard<std::mutex> lock(wakeMutex);
            multi = nullptr;
        }
        // A transfer that completed just as the cancel came is still judged by its result.
        if (cancel.IsCancelled() && !done) {
            reason = "stopped";
        } else if (done) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // Checked first, because the cap makes curl report a mere write error.
            if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
                reason = "reply larger than the limit";
            } else if (code != CURLE_OK) {
                reason = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
            } else if (status < 200 || status > 299) {
                reason = "HTTP status " + std::to_string(status);
            } else {
                ok = true;
            }
        }
        curl_multi_remove_handle(multiHandle, easy);
    }
    if (multiHandle)
        curl_multi_cleanup(multiHandle);
    if (easy)
        curl_easy_cleanup(easy);

    if (!ok)
        body.clear();
    std::lock_guard<std::mutex> lock(resultMutex);
    data = std::move(body);
    success = ok;
    statusCode = status;
    error = reason;
    // A cancelled transfer counts as finished only when its body was already complete.
    finished = !cancel.IsCancelled() || ok;
}

void CDownloader::Stop() {
    // Silenced before the wake-up: a transfer that ends at once must not post its message after Stop.
    worker.RequestSilentCancel();
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        if (multi)
            curl_multi_wakeup(static_cast<CURLM*>(multi));
    }
    worker.Stop();
}

void CDownloader::Reset() {
    // Called before taking resultMutex: Run needs that lock to end, so waiting for it with the
    // lock held would deadlock.
    Stop();
    std::lock_guard<std::mutex> lock(resultMutex);
    data.clear();
    finished = false;
    success = false;
    statusCode = 0;
    error.clear();
}

bool CDownloader::IsFinished() const {
    if (IsRunning())
        return false;
    std::lock_guard<std::mutex> lock(resultMutex);
    return finished;
}

bool CDownloader::Succeeded() const {
    if (IsRunning())
        return false;
    std::lock_guard<std::mutex> lock(resultMutex);
    return success;
}

std::string CDownloader::GetResult() const {
    if (IsRunning())
        return {};
    std::lock_guard<std::mutex> lock(resultMutex);
    return data;
}

long CDownloader::GetStatusCode() const {
    std::lock_guard<std::mutex> lock(resultMutex);
    return statusCode;
}

std::string CDownloader::GetError() const {
    std::lock_guard<std::mutex> lock(resultMutex);
    return error;
}
