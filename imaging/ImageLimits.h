// The largest picture the service will make or decode. Every decoder checks a file's dimensions against it
// before it takes the pixel memory; the program sets it from its settings.
#pragma once

#include <cstdint>

struct ImageSizeLimit {
    int maxWidth = 40000;
    int maxHeight = 40000;
    std::int64_t maxPixels = 600'000'000;
};

void SetImageSizeLimit(int maxWidth, int maxHeight, std::int64_t maxPixels);
ImageSizeLimit GetImageSizeLimit();
// True when a picture of width x height is positive in both sides and within the limit.
bool IsImageSizeAllowed(std::int64_t width, std::int64_t height);
