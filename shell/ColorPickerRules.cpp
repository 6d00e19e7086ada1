// The screen colour picker's rules.
#include "shell/ColorPickerRules.h"

#include "common/Text.h"

#include <algorithm>

// The red, green and blue bytes are read separately and written in that order, so RGB(255, 128, 0)
// gives "#FF8000".
std::string FormatColorText(COLORREF color) {
    return FormatString("#%02X%02X%02X", static_cast<int>(GetRValue(color)),
                        static_cast<int>(GetGValue(color)), static_cast<int>(GetBValue(color)));
}

SIZE MagnifierCells(int width, int height, int zoom) {
    if (zoom < 1)
        return SIZE{0, 0};
    // The extra cell covers the remainder of the division: width 130 at zoom 4 gives 32 + 1 = 33
    // cells, 132 pixels.
    return SIZE{width / zoom + 1, height / zoom + 1};
}

POINT SampleOrigin(POINT cursor, SIZE cells) {
    const int halfAcross = static_cast<int>(cells.cx / 2);
    const int halfDown = static_cast<int>(cells.cy / 2);
    // With 33 cells across, half is 16: cursor x 100 gives 84, while x 10 is first raised to 16
    // and gives 0.
    return POINT{std::max<int>(cursor.x, halfAcross) - halfAcross,
                 std::max<int>(cursor.y, halfDown) - halfDown};
}

void ShiftHistory(COLORREF (&history)[3], COLORREF color) {
    // Moves from the oldest end, so an entry is read before it is overwritten.
    history[2] = history[1];
    history[1] = history[0];
    history[0] = color;
}
