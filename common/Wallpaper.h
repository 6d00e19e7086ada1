// The desktop wallpaper from a bitmap file.
#pragma once

// Sets a bitmap file (extension "bmp", any case) as the desktop wallpaper. Style -1 keeps the desktop's
// style, 1 stretches, 2 tiles, any other value centres. False, with nothing changed, for a null or empty path
// or another kind of file; otherwise the desktop's own answer.
bool SetDesktopWallpaper(const char* path, int style);
