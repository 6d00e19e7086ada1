// The size limit, readable from any thread.
#include "imaging/ImageLimits.h"

#include <atomic>

namespace {

std::atomic<int> maxWidth{40000};
std::atomic<int> maxHeight{40000};
std::atomic<std::int64_t> maxPixels{600'000'000};

}  // namespace

// Zero or negative limits become 1. The three values are stored one after another, so a concurrent
// reader can see a mix of old and new.
void SetImageSizeLimit(int width, int height, std::int64_t pixels) {
    maxWidth = width > 0 ? width : 1;
    maxHeight = height > 0 ? height : 1;
    maxPixels = pixels > 0 ? pixels : 1;
}

ImageSizeLimit GetImageSizeLimit() {
    return {maxWidth.load(), maxHeight.load(), maxPixels.load()};
}

bool IsImageSizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        return false;
    if (width > maxWidth.load() || height > maxHeight.load())
        return false;
    // Both sides are within int limits here, so the 64-bit product cannot overflow. With the
    // defaults, 40000 x 40000 passes the side tests but its 1.6 billion pixels exceed 600 million.
    return width * height <= maxPixels.load();
}
