// Icons: the program's icon resources, WM_SETICON and DrawIcon. An icon holds one picture per size; a window
// given one with WM_SETICON shows it as its window icon (the desktop picks the size it needs).
#pragma once

#include <string>
#include <vector>

#include "platform/draw/GdiDefs.h"
#include "platform/window/Input.h"

struct IconResource;
using HICON = const IconResource*;

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Makes the PNG files (one per size) the icon resource `id`; files that cannot be read are skipped. False
// when none could be read. A later registration replaces the pictures; handles stay valid.
bool RegisterIconResource(UINT id, const std::vector<std::string>& pngFiles);
// The registered icon, or null.
HICON LoadIcon(HINSTANCE instance, UINT id);
// Draws the icon's picture nearest to SM_CXICON at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// The icon a window was given with WM_SETICON (ICON_BIG or ICON_SMALL), or null.
HICON GetWindowIcon(const void* window, WPARAM which);
