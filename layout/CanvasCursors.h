// The cursors of the layout canvases, drawn once per id for the whole program: the same id looks the same on
// every canvas.
#pragma once

#include "platform/system/PlatformTypes.h"

namespace canvas {

inline constexpr UINT kCursorOpenHand = 2220;     // drag to pan
inline constexpr UINT kCursorClosedHand = 2221;   // panning
inline constexpr UINT kCursorPanBoth = 2224;      // a photo that pans both ways
inline constexpr UINT kCursorCornerFall = 2225;   // top-left and bottom-right handles
inline constexpr UINT kCursorCornerRise = 2226;   // top-right and bottom-left handles
inline constexpr UINT kCursorPanVertical = 2227;  // a photo that pans up and down only
inline constexpr UINT kCursorPanHorizontal = 2228;
inline constexpr UINT kCursorNoPan = 2230;        // nothing to pan
inline constexpr UINT kCursorPhoto = 2231;        // a pointing hand over a photo or a cell

// Registers every cursor above that the program has not registered yet.
void RegisterCursors();

}  // namespace canvas
