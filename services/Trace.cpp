/*
 * Keeps one log file open behind a lock and appends a time-stamped line to it per call. InitTrace
 * opens the file and records its path. TraceText writes through the same handle and does nothing
 * while that handle is null. Each line is flushed as soon as it is written.
 */
#include "services/Trace.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <mutex>

#include "platform/system/Unicode.h"

namespace {
constexpr long long kMaxTraceBytes = 1 << 20;

std::mutex traceLock;
std::FILE* traceFile = nullptr;
std::string tracePath;

// Callers hold traceLock and have checked that traceFile is not null. Milliseconds come from whole
// division: 7,900,000 ns gives .007.
void WriteLine(const std::string& text) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03ld ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  now.tv_nsec / 1000000L);
    std::string line = stamp;
    for (char c : text)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), traceFile);
    std::fflush(traceFile);
}
}  // namespace

void InitTrace(const std::string& path, const std::u16string& text) {
    std::lock_guard lock(traceLock);
    if (traceFile) {
        std::fclose(traceFile);
        traceFile = nullptr;
    }
    tracePath.clear();
    struct stat info{};
    // The test is strict: a file of exactly 1,048,576 bytes is still appended to.
    const bool tooBig = ::stat(path.c_str(), &info) == 0 && info.st_size > kMaxTraceBytes;
    traceFile = std::fopen(path.c_str(), tooBig ? "w" : "a");
    if (!traceFile)
        return;
    tracePath = path;
    WriteLine(Utf16ToUtf8(text));
}

void TraceText(const std::string& text) {
    std::lock_guard lock(traceLock);
    if (traceFile)
        WriteLine(text);
}

std::string GetTracePath() {
    std::lock_guard lock(traceLock);
    return tracePath;
}
