// The screen capture's pure rules: the rectangle two corners mark, the region and size texts, and the name of
// a capture handed to the editor.
#pragma once

#include "platform/draw/Geometry.h"

#include <ctime>
#include <string>

// The rectangle between two corners, whatever their order: left <= right and top <= bottom.
RECT NormaliseCaptureRect(POINT a, POINT b);
// "left, top - right, bottom" and "width x height"; both empty for an empty rectangle.
std::string FormatRegionText(const RECT& rect);
std::string FormatSizeText(const RECT& rect);
// The editor's document name of a capture taken at a local date and time.
std::string MakeCaptureName(const std::tm& local);
