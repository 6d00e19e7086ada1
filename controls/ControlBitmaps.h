// The bitmap resources of the shared controls: their ids and the files in the program's bitmaps folder that
// hold them (drawn by resources/make-control-bitmaps.py).
#pragma once

#include <string>

namespace ControlBitmaps {
// Background textures, in the order the texture brushes use them.
constexpr unsigned kTextureFirst = 2202;
constexpr unsigned kTextureLast = 2205;
// The check mark drawn over checked picture items of popup menus.
constexpr unsigned kMenuCheck = 2210;
// Button pictures (16 x 16, magenta transparent).
constexpr unsigned kButtonFolder = 2220;
constexpr unsigned kButtonDisk = 2221;
constexpr unsigned kButtonPrinter = 2222;
constexpr unsigned kButtonStar = 2223;

// The help buttons' picture (16 x 16, magenta transparent).
constexpr unsigned kHelpButton = 184;

// Registers every control bitmap found in `folder` (the program folder's "bitmaps"); returns how many
// loaded. A missing file leaves its id unregistered, so the controls draw without it.
int Register(const std::string& folder);
// The program folder's bitmaps folder.
std::string DefaultFolder();
// Registers the help buttons' picture, drawn here, unless a picture of that id is registered already.
void EnsureHelpBitmap();
// Registers the batch editor's remove-selected picture (bitmaps/batch/button-237.png), which the buttons of
// other pages share; the first call reads the file, later calls do nothing.
void EnsureRemoveSelectedBitmap();
}  // namespace ControlBitmaps
