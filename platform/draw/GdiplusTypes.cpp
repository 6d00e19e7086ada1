// GDI+ start-up, shut-down and the count of live objects.
#include "platform/draw/GdiplusTypes.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace Gdiplus {

namespace {

// Atomic because constructors and destructors change it without taking tokenMutex, which guards
// only the token set and the next token.
std::atomic<int> liveObjects{0};
std::atomic<int> leakedAtShutdown{0};
std::mutex tokenMutex;
std::set<ULONG_PTR> tokens;
ULONG_PTR nextToken = 1;

}  // namespace

GdiplusBase::GdiplusBase() {
    ++liveObjects;
}
// A copy is one more live object. It takes counted_ from the member's default, not from its
// source, so a copy of an uncounted object is counted.
GdiplusBase::GdiplusBase(const GdiplusBase&) {
    ++liveObjects;
}
GdiplusBase::~GdiplusBase() {
    if (counted_)
        --liveObjects;
}
// Clearing counted_ keeps the destructor, or a second call, from subtracting the same object
// again.
void GdiplusBase::Uncount() {
    if (counted_)
        --liveObjects;
    counted_ = false;
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1 && input->GdiplusVersion != 2)
        return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output)
        *output = GdiplusStartupOutput{};
    // Every check has passed by now, so a rejected call leaves the caller's token and output
    // untouched.
    std::lock_guard<std::mutex> lock(tokenMutex);
    *token = nextToken++;
    tokens.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard<std::mutex> lock(tokenMutex);
    // An unknown token, or one with others still open, ends here without a report and leaves the
    // last leak count as it was.
    if (tokens.erase(token) == 0 || !tokens.empty())
        return;
    const int live = liveObjects.load();
    leakedAtShutdown = live;
    if (live > 0)
        std::fprintf(stderr, "platform/draw: %d GDI+ objects still alive at shutdown\n", live);
}

int LiveObjectCount() {
    return liveObjects.load();
}
int LeakedAtLastShutdown() {
    return leakedAtShutdown.load();
}

}  // namespace Gdiplus
