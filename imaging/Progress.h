// Progress of long pixel operations. A job sets a sink on its thread for the length of a scope; operations
// read it once on entry (CurrentProgress) and report (total, done) pairs, which may come from any thread of
// the pool, so a sink must be thread-safe. Without a sink nothing is reported.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace imaging {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // (-1, 0) starts, (-1, 1) ends, other pairs are done out of total.
    virtual void Report(int total, int done) = 0;
};

// The sink of the calling thread; null when none is set.
ProgressSink* CurrentProgress();

class ProgressScope {
public:
    explicit ProgressScope(ProgressSink* sink);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressSink* previous_;
};

// Counts finished rows of one operation and reports them at most once per percent, in increasing order even
// when rows finish on several threads at once.
class RowProgress {
public:
    explicit RowProgress(int rows);
    void Add(int rows);

private:
    ProgressSink* sink_;
    int total_;
    std::atomic<std::int64_t> done_{0};
    std::atomic<int> lastPercent_{-1};
    std::mutex reporting_;
};

}  // namespace imaging
