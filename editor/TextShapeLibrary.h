// CTextShapeLibrary: the shapes a shape text is laid on (circle, arc, wave, banner, label), each with a name
// and a picture for the shape list. Entry i is the view's text shape i (imageview/ViewObjectShapes.h), so the
// list and what the view draws always agree.
#pragma once

#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"

class CTextShapeLibrary {
public:
    // The library is made on the first call; `create` is kept for the callers' habit and always makes it.
    static CTextShapeLibrary* GetInstance(bool create);

    int GetCount() const { return static_cast<int>(pictures.size()); }
    // The translated name of entry `index`; "" outside the library.
    std::string GetName(int index) const;
    // The picture of entry `index`: a sample text on the shape, on transparent ground; null outside.
    const CImageBuffer* GetItemOrNull(int index) const;

    static constexpr int kPictureWidth = 72;
    static constexpr int kPictureHeight = 40;

private:
    CTextShapeLibrary();
    std::vector<CImageBuffer> pictures;
};
