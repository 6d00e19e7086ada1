#include "imaging/Progress.h"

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
    int last = lastPercent_.load();
    while (percent > last) {
        if (lastPercent_.compare_exchange_weak(last, percent)) {
            sink_->Report(total_, static_cast<int>(done > total_ ? total_ : done));
            return;
        }
    }
}

}  // namespace imaging
