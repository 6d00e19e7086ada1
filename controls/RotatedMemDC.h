// CRotatedMemDC: a memory drawing context for drawing turned by 90 or 270 degrees into a target rectangle.
// Owners draw unturned into its context and drawing rectangle (as wide as the target is tall); when it is
// destroyed the picture is copied into the target rectangle turned by the angle. 90 reads upward, 270
// downward.
#pragma once

#include "platform/draw/DC.h"

#include <QImage>

class CRotatedMemDC {
public:
    // `flag` 1 starts the picture from what the target shows, so transparent drawing keeps the background.
    CRotatedMemDC(CDC* target, const RECT& targetRect, int angle, int flag = 1);
    ~CRotatedMemDC();
    CRotatedMemDC(const CRotatedMemDC&) = delete;
    CRotatedMemDC& operator=(const CRotatedMemDC&) = delete;

    bool IsValid() const { return valid; }
    CDC* GetDC() { return valid ? &dc : nullptr; }
    const RECT& GetDrawRect() const { return drawRect; }
    // The unturned offset that lands at (dx, dy) on the target.
    POINT TurnOffset(int dx, int dy) const;

private:
    CDC* target;
    RECT targetRect;
    int angle;
    bool valid = false;
    QImage image;
    CDC dc;
    RECT drawRect{};
};
