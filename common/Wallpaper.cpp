// The desktop wallpaper: the bitmap rule here, the desktop's tools in the system layer.
#include "common/Wallpaper.h"

#include "common/Paths.h"
#include "platform/system/Wallpaper.h"

bool SetDesktopWallpaper(const char* path, int style) {
    if (!path || !*path || !HasExtension(path, "bmp"))
        return false;
    if (style != platform::WallpaperKeepStyle && style != platform::WallpaperStretched &&
        style != platform::WallpaperTiled) {
        style = platform::WallpaperCentred;
    }
    return platform::SetWallpaper(path, style);
}
