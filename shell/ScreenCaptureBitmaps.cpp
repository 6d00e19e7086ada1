// Pixel patterns of the screen tools' pictures: '.' is the key colour (or clear for the cursor), '#' the ink,
// 'o' white.
#include "shell/ScreenCaptureBitmaps.h"

#include "imaging/ImageBuffer.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Application.h"
#include "platform/window/Icons.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Wnd.h"
#include "shell/MainDlg.h"

#include <cstdint>

namespace {

// Turns 16 by 16 character grids into pictures and registers them under resource ids, so that
// other code can load them like ordinary resources. Draw maps each character to a pixel, with the
// caller choosing the background: opaque magenta for bitmaps, full transparency for the cursor.
// SetProgramIcon stands apart and hands the program's icon to a window.
constexpr const char* kHelpPattern[16] = {
    ".....######.....", "...##oooooo##...", "..#oooooooooo#..", ".#oooo####oooo#.",
    ".#ooo##oo##ooo#.", "#ooooooooo##ooo#", "#oooooooo##oooo#", "#ooooooo##ooooo#",
    "#oooooo##oooooo#", "#oooooo##oooooo#", ".#oooooooooooo#.", ".#oooooo##oooo#.",
    "..#ooooo##ooo#..", "...##oooooo##...", ".....######.....", "................",
};

constexpr const char* kCopyPattern[16] = {
    "################", "#oooooooo#......", "#o######o#......", "#oooooooo#......",
    "#o######o#......", "#ooooo#########.", "#o####o#ooooooo#", "#ooooo#o#####o#.",
    "#o####o#ooooooo#", "#######o#####o#.", "......#ooooooo#.", "......#o#####o#.",
    "......#ooooooo#.", "......#########.", "................", "................",
};

constexpr const char* kEyedropperPattern[16] = {
    "............###.", "...........#####", "..........######", ".........#######",
    "........######..", ".......#o###....", "......#oo#......", ".....#oo#.......",
    "....#oo#........", "...#oo#.........", "..#oo#..........", ".#oo#...........",
    ".#o#............", "#.#.............", "#...............", "................",
};

// The reference to an array of 16 makes the compiler reject a grid with another number of rows.
// Row length is not checked, so each string needs 16 characters. In the help picture's first row,
// x 0 to 4 get `clear`, 5 to 10 the ink and 11 to 15 `clear` again.
CImageBuffer Draw(const char* const (&pattern)[16], std::uint32_t clear) {
    CImageBuffer picture;
    picture.Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = pattern[y][x];
            picture.SetPixel(x, y, c == '#' ? 0xFF202830u : c == 'o' ? 0xFFFFFFFFu : clear);
        }
    return picture;
}

void RegisterBitmapOnce(unsigned id, const char* const (&pattern)[16]) {
    CBitmap known;
    // Loading serves as the test for existence: success means the id is taken and that picture
    // stays, which also makes repeated calls harmless.
    if (known.LoadBitmap(id))
        return;
    // Draw's result is a temporary that ends with this statement; copy() gives the registered
    // image pixels of its own.
    RegisterBitmapResource(id, Draw(pattern, 0xFFFF00FFu).WrapAsQImage().copy());
}

}  // namespace

void RegisterScreenToolPictures() {
    RegisterBitmapOnce(kHelpButtonBitmap, kHelpPattern);
    RegisterBitmapOnce(kCopyButtonBitmap, kCopyPattern);
    if (!LoadCursor(AfxGetInstanceHandle(), kEyedropperCursor))
        RegisterCursorResource(kEyedropperCursor, Draw(kEyedropperPattern, 0x00000000u).WrapAsQImage().copy(),
                               0, 15);
}

void SetProgramIcon(CWnd* window) {
    const HICON icon = LoadIcon(AfxGetResourceHandle(), IDR_MAINFRAME);
    if (!window || !icon)
        return;
    // Both sizes are set from the same icon.
    window->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    window->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}
