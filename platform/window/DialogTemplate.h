// Dialog templates: a plain table in the dialog's own .cpp with the id, style, caption, size in dialog units,
// font, and the controls (class name, id, text, rectangle in dialog units, style, ex-style). Dialog units
// become pixels from the dialog font's average character size, as the platform computes them.
#pragma once

#include "platform/window/Messages.h"

#include <QFont>

#include <vector>

struct DialogControl {
    const char* className = "STATIC";
    int id = IDC_STATIC;
    const char* text = "";
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;  // WS_CHILD is implied, and WS_VISIBLE unless `hidden`
    DWORD exStyle = 0;
    bool hidden = false;
};

struct DialogTemplate {
    UINT id = 0;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    const char* caption = "";
    int x = 0;
    int y = 0;
    int cx = 0;  // the client size, in dialog units
    int cy = 0;
    const char* fontFace = "MS Shell Dlg";
    int pointSize = 8;
    std::vector<DialogControl> controls{};
};

// Keeps a copy under its id, for Create(id, parent) callers; a later registration of the id replaces it.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
const DialogTemplate* FindDialogTemplate(UINT id);

// The average character width and the height of a font: one horizontal dialog unit is x / 4 pixels, one
// vertical unit y / 8 pixels.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};
QFont DialogFontOf(const DialogTemplate& dialogTemplate);
DialogBaseUnits DialogBaseUnitsOf(const QFont& font);
RECT MapDialogUnits(const RECT& dialogUnits, DialogBaseUnits units);
// The base units of the default dialog font, as GetDialogBaseUnits gives them (x in the low word).
LONG GetDialogBaseUnits();
