// CImageView: the photo that text objects fill their placeholder tags from.
#include "imageview/ImageView.h"

#include "imaging/ImageMetadata.h"

void CImageView::SetObjectMetadata(const std::string& path, const CImageSaveExtras* metadata) {
    CImageMetadata values;
    if (metadata)
        values.SetBlock(metadata->GetMetadataBlock(), metadata->GetDpiX(), metadata->GetDpiY());
    CSize size(0, 0);
    GetSourceSize(size);
    objects.SetTagFacts(std::make_shared<const ObjectTagFacts>(
        ObjectTagFacts::Collect(path, &values, size.cx, size.cy, HasImage() ? GetResolution() : 0)));
    RepaintOverlay();
}
