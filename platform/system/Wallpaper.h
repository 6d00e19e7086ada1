// The desktop wallpaper, set through the settings tools of the running desktop.
//
// The desktop is found from $XDG_CURRENT_DESKTOP (its ':'-separated names in order), else from
// $DESKTOP_SESSION. Each tool is run with an argument vector and no shell through RunAndWait(), so a test can
// answer in its place; the picture travels as one argument, as a path or as a percent-encoded file:// URI.
#pragma once

#include <string>

namespace platform {

enum class Desktop { None, Gnome, Cinnamon, Mate, Xfce, Kde, Lxqt, Lxde };

// GNOME, Unity and Budgie count as Gnome: they share its background settings.
Desktop DesktopFromNames(const std::string& currentDesktop, const std::string& session);
Desktop CurrentDesktop();

enum WallpaperStyle {
    WallpaperKeepStyle = -1,
    WallpaperCentred = 0,
    WallpaperStretched = 1,
    WallpaperTiled = 2
};

// Sets an existing picture file as the wallpaper in a style, or keeps the desktop's style with
// WallpaperKeepStyle. True only when every tool run for it succeeded; false, with nothing run, where no
// desktop that allows it is found (reason in LastFileError()).
bool SetWallpaper(const std::string& path, int style);

// "file://" and the absolute path with every byte but A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string FileUri(const std::string& absolutePath);

}  // namespace platform
