// Failure reasons and the trace hook.
#include "imaging/ImageError.h"

#include <mutex>

namespace imaging {

namespace {

// Builds the text of a failure, keeps it as the thread's last reason and passes it to the trace
// hook. The reason is kept per thread, while the hook is shared by all threads and guarded by
// hookMutex.
thread_local std::string lastError;
std::mutex hookMutex;
TraceHook traceHook;

}  // namespace

void SetTraceHook(TraceHook hook) {
    std::lock_guard lock(hookMutex);
    traceHook = std::move(hook);
}

namespace {

std::string TraceLine(std::string_view component, std::string_view what, std::string_view name) {
    std::string line = "imaging/";
    line += component;
    line += ": ";
    line += what;
    if (!name.empty()) {
        line += " in ";
        line += name;
    }
    return line;
}

void WriteTrace(const std::string& line) {
    // The hook runs with the lock held, so it must not call Fail, Trace or SetTraceHook itself.
    std::lock_guard lock(hookMutex);
    if (traceHook)
        traceHook(line);
}

}  // namespace

bool Fail(std::string_view component, std::string_view what, std::string_view name) {
    // The line is complete before the assignment, so the arguments may point into the old reason.
    lastError = TraceLine(component, what, name);
    WriteTrace(lastError);
    return false;
}

void Trace(std::string_view component, std::string_view what, std::string_view name) {
    WriteTrace(TraceLine(component, what, name));
}

std::string DisplayName(const std::string& path) {
    // A path ending in a slash gives an empty name.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace imaging

// The reference follows this thread's later failures; copy the string to keep it.
const std::string& LastImageError() {
    return imaging::lastError;
}

void ClearImageError() {
    imaging::lastError.clear();
}
