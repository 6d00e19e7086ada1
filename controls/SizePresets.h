// The size-preset popup (named image sizes for resizing; the value is the size the caller applies) and the
// resolution list of the dialogs that ask for a print or file resolution.
#pragma once

#include <vector>

class CPopupMenuBuilder;
class CWnd;

// Menu commands of the presets: kSizePresetFirstId + entry index.
inline constexpr int kSizePresetFirstId = 350;

// Shows the plain presets beside `anchor`; true (and `value` set) when one was chosen.
bool RunSizePresetMenu(int& value, CWnd* anchor, CWnd* owner);
// The limited presets: entries of `limit` or more are disabled (none when limit <= 0), `current` is checked.
bool RunSizePresetMenuLimited(int& value, int current, int limit, CWnd* anchor, CWnd* owner);
void AppendSizePresetItemsLimited(CPopupMenuBuilder& menu, int current, int limit);
// The value of a preset command; 0 for a command outside the table in use.
int GetSizePresetValue(int id);
// The number of presets in the table in use (the long one with the supplement language file).
int GetSizePresetCount();

// Appends the standard resolutions with `current` merged in at its place (when it lies between two of them
// or above the largest, up to 10240); returns the index of `current`, or 0 when it is not in the list.
int BuildDpiList(std::vector<int>& out, int current);
