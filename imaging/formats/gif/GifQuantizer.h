// The palette of a GIF save: the picture's own colours when there are few enough, else a median cut of a
// 15-bit histogram. Pixels with alpha 0 get the transparent index. (The GIF maker has its own octree
// quantizer.)
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"

namespace imaging {

struct GifPalette {
    std::uint32_t colours[256] = {};  // 0x00RRGGBB
    int count = 0;
    int transparent = -1;
};

bool QuantizeForGif(const CImageBuffer& image, GifPalette* palette, std::vector<std::uint8_t>* indices);

}  // namespace imaging
