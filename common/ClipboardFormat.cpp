// ClipboardHasFormat over the layer's clipboard.
#include "common/WindowLayout.h"

#include "platform/window/Clipboard.h"

// Walks the formats of the opened clipboard until one matches; a clipboard that cannot be opened
// counts as lacking it.
bool ClipboardHasFormat(UINT format) {
    if (!OpenClipboard(nullptr))
        return false;
    bool found = false;
    for (UINT f = EnumClipboardFormats(0); f != 0 && !found; f = EnumClipboardFormats(f))
        found = f == format;
    CloseClipboard();
    return found;
}
