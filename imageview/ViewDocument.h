// The view's document: the picture (shared with the history), its source size, file, size on disk, resolution,
// metadata and codec, and the modified state.
#pragma once

#include <memory>

#include "imaging/ImageBuffer.h"

class CViewDocument {
public:
    std::shared_ptr<CImageBuffer> picture = std::make_shared<CImageBuffer>();
};
