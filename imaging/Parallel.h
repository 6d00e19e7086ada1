// The one way pixel operations split work across threads: rows in chunks on the shared oneTBB pool.
#pragma once

#include <algorithm>
#include <cstdint>

// Qt's `emit` keyword is a macro; oneTBB has a member of that name.
#pragma push_macro("emit")
#undef emit
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

namespace imaging {

// Calls body(first, last) over [0, count) in chunks. rowCost is the work of one row in pixels (or any unit);
// jobs below a few hundred thousand units run inline, where starting tasks would cost more than they save.
template <class Body>
void ParallelRows(int count, std::int64_t rowCost, Body&& body) {
    if (count <= 0)
        return;
    const std::int64_t total = static_cast<std::int64_t>(count) * std::max<std::int64_t>(rowCost, 1);
    if (total < 262144 || count == 1) {
        body(0, count);
        return;
    }
    const int grain =
        static_cast<int>(std::clamp<std::int64_t>(65536 / std::max<std::int64_t>(rowCost, 1), 1, count));
    tbb::parallel_for(tbb::blocked_range<int>(0, count, grain),
                      [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); });
}

}  // namespace imaging
