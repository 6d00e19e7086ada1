// CToolTipButton: the editor's push button with a caption, a tool tip and an optional picture drawn with a
// key colour.
#pragma once

#include <string>

#include "controls/SkinButton.h"

// The hot-track look: flat until the pointer is over it. A button without a caption shows its picture
// centred; with one, the picture is left of the caption.
class CToolTipButton : public CSkinButton {
public:
    CToolTipButton();
    // The picture of a bitmap resource, drawn left of the caption.
    void SetPicture(int bitmapId, COLORREF keyColour = kDefaultKeyColour);
    int GetPicture() const { return pictureId; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    int pictureId = 0;
    bool captionShown = true;
};
