// The screen colour picker's pure rules: the colour text, the magnifier's cells and sampled area, and the
// history of picked colours.
#pragma once

#include "platform/draw/Geometry.h"

#include <string>

// "#RRGGBB" in capitals.
std::string FormatColorText(COLORREF color);
// Cells across and down for a magnifier client of width x height at `zoom` (integer division, plus one).
SIZE MagnifierCells(int width, int height, int zoom);
// The top-left screen pixel of the area sampled around `cursor`: never left of or above the screen origin;
// the area may reach past the right and bottom edges.
POINT SampleOrigin(POINT cursor, SIZE cells);
// Newest first: `color` enters at 0 and the oldest entry drops out.
void ShiftHistory(COLORREF (&history)[3], COLORREF color);
