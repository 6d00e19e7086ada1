#include "imaging/Progress.h"

#include <algorithm>

namespace imaging {

namespace {
thread_local ProgressSink* currentSink = nullptr;
}

ProgressSink* CurrentProgress() {
    return currentSink;
}

ProgressScope::ProgressScope(ProgressSink* sink) : previous_(currentSink) {
    currentSink = sink;
}

ProgressScope::~ProgressScope() {
    currentSink = previous_;
}

RowProgress::RowProgress(int rows) : sink_(currentSink), total_(rows > 0 ? rows : 1) {}

void RowProgress::Add(int rows) {
    if (!sink_)
        return;
    const std::int64_t done = done_.fetch_add(rows) + rows;
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent <= lastPercent_.load(std::memory_order_relaxed))
        return;
    // Under the lock the newest count goes out, so a thread that lost the race never reports a smaller one.
    std::lock_guard<std::mutex> lock(reporting_);
    const std::int64_t now = std::min<std::int64_t>(done_.load(), total_);
    const int nowPercent = static_cast<int>(now * 100 / total_);
    if (nowPercent <= lastPercent_.load(std::memory_order_relaxed))
        return;
    lastPercent_.store(nowPercent, std::memory_order_relaxed);
    sink_->Report(total_, static_cast<int>(now));
}

}  // namespace imaging
