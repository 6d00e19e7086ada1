// The turn algebra as 2 x 2 matrices on centred coordinates (y down), and the row turner.
#include "imaging/formats/TurnStep.h"

#include <array>
#include <cstring>

namespace imaging {

namespace {

// x' = m[0] x + m[1] y, y' = m[2] x + m[3] y.
using Matrix = std::array<int, 4>;

// Ties a step to its matrix. MatrixOf searches the table one way and ComposeTurns the other;
// SourceOf spells out the same turns as pixel positions, so a changed entry has to be changed
// there too.
struct Entry {
    TurnStep step;
    Matrix matrix;
};

// The identity must stay first, because MatrixOf falls back to entry 0.
constexpr Entry kSteps[] = {
    {{true, ops::Turn::Rotate90}, {1, 0, 0, 1}},      {{false, ops::Turn::FlipA}, {-1, 0, 0, 1}},
    {{false, ops::Turn::FlipB}, {1, 0, 0, -1}},       {{false, ops::Turn::Transpose}, {0, 1, 1, 0}},
    {{false, ops::Turn::Transverse}, {0, -1, -1, 0}}, {{false, ops::Turn::Rotate90}, {0, -1, 1, 0}},
    {{false, ops::Turn::Rotate180}, {-1, 0, 0, -1}},  {{false, ops::Turn::Rotate270}, {0, 1, -1, 0}},
};

const Matrix& MatrixOf(TurnStep step) {
    for (const Entry& entry : kSteps) {
        // The identity entry also carries Rotate90 as its turn, so both identity flags are tested
        // before the turns are compared.
        if (!step.identity && !entry.step.identity && entry.step.turn == step.turn)
            return entry.matrix;
    }
    return kSteps[0].matrix;
}

// Where the pixel at (x, y) of the turned picture comes from, for a source of width x height.
void SourceOf(TurnStep step, int x, int y, int width, int height, int* sx, int* sy) {
    *sx = x;
    *sy = y;
    if (step.identity)
        return;
    switch (step.turn) {
        case ops::Turn::Rotate90:
            *sx = y, *sy = height - 1 - x;
            break;
        case ops::Turn::Rotate270:
            *sx = width - 1 - y, *sy = x;
            break;
        case ops::Turn::Rotate180:
            *sx = width - 1 - x, *sy = height - 1 - y;
            break;
        case ops::Turn::FlipA:
            *sx = width - 1 - x;
            break;
        case ops::Turn::FlipB:
            *sy = height - 1 - y;
            break;
        case ops::Turn::Transpose:
            *sx = y, *sy = x;
            break;
        case ops::Turn::Transverse:
            *sx = width - 1 - y, *sy = height - 1 - x;
            break;
    }
}

}  // namespace

// Multiplies second by first, since the matrix applied last stands on the left. FlipA then
// Rotate90 gives {0, -1, -1, 0}, which is Transverse; the other order gives {0, 1, 1, 0}, which is
// Transpose.
TurnStep ComposeTurns(TurnStep first, TurnStep second) {
    const Matrix& a = MatrixOf(first);
    const Matrix& b = MatrixOf(second);
    const Matrix product = {b[0] * a[0] + b[1] * a[2], b[0] * a[1] + b[1] * a[3], b[2] * a[0] + b[3] * a[2],
                            b[2] * a[1] + b[3] * a[3]};
    for (const Entry& entry : kSteps) {
        if (entry.matrix == product)
            return entry.step;
    }
    return {};
}

TurnStep UprightTurn(int orientation) {
    switch (orientation) {
        case 2:
            return {false, ops::Turn::FlipA};
        case 3:
            return {false, ops::Turn::Rotate180};
        case 4:
            return {false, ops::Turn::FlipB};
        case 5:
            return {false, ops::Turn::Transpose};
        case 6:
            return {false, ops::Turn::Rotate90};
        case 7:
            return {false, ops::Turn::Transverse};
        case 8:
            return {false, ops::Turn::Rotate270};
        default:
            return {};
    }
}

bool SwapsSides(TurnStep step) {
    // A zero in m[0] means the new x does not depend on the old x, so width and height change
    // places.
    return MatrixOf(step)[0] == 0;
}

// Works backwards from the target: each turned pixel asks SourceOf where it comes from, so every
// pixel of out is written once. With a 3 x 2 source and Rotate90 the target is 2 x 3, and its (0,
// 0) comes from source (0, 1), the bottom left. The pixels must not lie in out, which is resized
// first.
void TurnPixelRows(const std::uint8_t* pixels, int width, int height, std::size_t pixelBytes, TurnStep step,
                   std::vector<std::uint8_t>* out) {
    const bool swaps = SwapsSides(step);
    const int tw = swaps ? height : width, th = swaps ? width : height;
    const std::size_t rowBytes = std::size_t(width) * pixelBytes;
    out->resize(rowBytes * height);
    for (int y = 0; y < th; ++y) {
        std::uint8_t* row = out->data() + std::size_t(y) * tw * pixelBytes;
        for (int x = 0; x < tw; ++x) {
            int sx = 0, sy = 0;
            SourceOf(step, x, y, width, height, &sx, &sy);
            std::memcpy(row + std::size_t(x) * pixelBytes,
                        pixels + std::size_t(sy) * rowBytes + sx * pixelBytes, pixelBytes);
        }
    }
}

}  // namespace imaging
