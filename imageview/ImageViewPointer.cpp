// The pointer's picture position, as the window's mouse handlers track it.
#include "imageview/ImageView.h"

bool CImageView::GetPointerPosition(CPoint& out) const {
    if (!pointerOnPicture || !HasImage())
        return false;
    out = pointerPicture;
    return true;
}
