// The pictures of the screen tools, drawn here: the help button (bitmap 184), the copy buttons (223) and the
// eyedropper cursor (2235). Each is registered only when the program has none under its id.
#pragma once

inline constexpr unsigned kHelpButtonBitmap = 184;
inline constexpr unsigned kCopyButtonBitmap = 223;
inline constexpr unsigned kEyedropperCursor = 2235;

void RegisterScreenToolPictures();

class CWnd;
// Gives a tool window the program's icon (resource 128), as the main window has; nothing without one.
void SetProgramIcon(CWnd* window);
