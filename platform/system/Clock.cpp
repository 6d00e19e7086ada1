/*
 * Counts milliseconds from the monotonic clock unless a test has set a replacement, which both
 * functions reach under one mutex.
 */
#include "platform/system/Clock.h"

#include <time.h>

#include <mutex>

namespace {
std::mutex clockLock;
std::function<DWORD()>& TestClock() {
    static std::function<DWORD()> clock;
    return clock;
}
}  // namespace

DWORD GetTickCount() {
    {
        // Held during the replacement's call too, so it must not call either function here.
        std::lock_guard lock(clockLock);
        if (TestClock())
            return TestClock()();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ms =
        static_cast<unsigned long long>(now.tv_sec) * 1000ULL + static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL;
    return static_cast<DWORD>(ms);
}

void SetTickCountForTesting(std::function<DWORD()> clock) {
    std::lock_guard lock(clockLock);
    TestClock() = std::move(clock);
}
