// Quarter turns and mirrors of a PNG on its stored samples: the same bit depth, colour type, palette,
// transparency, ICC profile, text and other chunks are written again, so nothing is lost.
#pragma once

#include <string>

#include "imaging/formats/TurnStep.h"

namespace imaging {

enum class PngTurnResult { Done, Failed };

// Turns the PNG in `bytes` into `out`; width and height receive the turned size.
PngTurnResult TurnPng(const std::string& bytes, TurnStep turn, const std::string& name, std::string* out,
                      int* width, int* height);

}  // namespace imaging
