// The eight quarter turns and mirrors as one value, how they combine, and the turn of raw pixel rows of any
// size: what the lossless file turns of each format share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ops/Operations.h"

namespace imaging {

struct TurnStep {
    bool identity = true;
    ops::Turn turn = ops::Turn::Rotate90;  // when not the identity
};

// The step that first applies `first`, then `second`.
TurnStep ComposeTurns(TurnStep first, TurnStep second);
// The step that makes a picture stored with EXIF orientation 1..8 upright (identity for other values).
TurnStep UprightTurn(int orientation);
bool SwapsSides(TurnStep step);

// Turns width x height pixels of pixelBytes each, rows packed; `out` holds the turned rows.
void TurnPixelRows(const std::uint8_t* pixels, int width, int height, std::size_t pixelBytes, TurnStep step,
                   std::vector<std::uint8_t>* out);

}  // namespace imaging
