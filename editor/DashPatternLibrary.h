// CDashPatternLibrary: the line patterns of the editor's shape objects and line tools, each with a sample
// picture for the pattern lists. Index i is the view's dash style i (imageview/ViewDrawing.h), so a list
// entry and the line the view draws always agree.
#pragma once

#include <vector>

#include "imaging/ImageBuffer.h"

class CDashPatternLibrary {
public:
    // The library is made on the first call; `create` is kept for the callers' habit and always makes it.
    static CDashPatternLibrary* GetInstance(bool create);

    int GetCount() const { return static_cast<int>(samples.size()); }
    int GetSampleWidth() const { return kSampleWidth; }
    int GetSampleHeight() const { return kSampleHeight; }
    // The sample of pattern `index`: a black line across a white strip; null outside the library.
    const CImageBuffer* GetItemOrNull(int index) const;

    static constexpr int kSampleWidth = 96;
    static constexpr int kSampleHeight = 14;

private:
    CDashPatternLibrary();
    std::vector<CImageBuffer> samples;
};
