// CToolTipButton: the editor's push button with a caption, a tool tip and an optional picture drawn with a
// key colour.
#pragma once

#include <string>

#include "controls/SkinButton.h"

class CToolTipButton : public CSkinButton {
public:
    CToolTipButton();
    // The picture of a bitmap resource, drawn left of the caption.
    void SetPicture(int bitmapId, COLORREF keyColour = kDefaultKeyColour);
};
