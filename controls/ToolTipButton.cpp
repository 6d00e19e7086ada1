// CToolTipButton: a hot-track CSkinButton whose text style follows whether it has a caption.
#include "controls/ToolTipButton.h"

CToolTipButton::CToolTipButton() {
    SetButtonType(HotTrack);
    SetTextStyle(CentredText);
}

void CToolTipButton::SetPicture(int bitmapId, COLORREF keyColour) {
    pictureId = bitmapId;
    SetImage(bitmapId, keyColour);
}

void CToolTipButton::DrawItem(LPDRAWITEMSTRUCT item) {
    // Without a caption the picture is the whole face and sits in its middle.
    const bool caption = !GetWindowText().empty();
    if (caption != captionShown) {
        captionShown = caption;
        SetTextStyle(caption ? CentredText : NoText);
    }
    CSkinButton::DrawItem(item);
}
