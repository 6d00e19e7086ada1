// Zoom and scroll arithmetic of the view: the fit factor, the zoom steps, the scroll position clamped to the
// picture, and the transform between picture and window.
#pragma once

#include "imageview/ViewHost.h"

class CViewZoom {
public:
    ViewTransform transform;
};
