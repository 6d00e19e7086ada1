// CImageView: committing a picked colour's balance and ending the point picks.
#include "imageview/ImageView.h"

bool CImageView::CommitPickedColor(COLORREF colour, CImageBuffer&& processed) {
    if (!HasImage())
        return false;
    CImageBuffer result(std::move(processed));
    if (!result.IsValid() && (!result.CopyFrom(GetImage()) || !result.ApplyPickedColor(colour)))
        return false;
    // The objects stand on the picture's pixels: a picture of another size is not this one balanced.
    if (result.GetWidth() != GetImage().GetWidth() || result.GetHeight() != GetImage().GetHeight())
        return false;
    return CommitImage(std::move(result));
}

void CImageView::EndColorPick() {
    if (!tools.IsPickingPoint())
        return;
    tools.EndPointPick();
    SetPointerCursor(mode == 0 ? Qt::OpenHandCursor : mode == 5 ? Qt::ArrowCursor : Qt::CrossCursor);
}
