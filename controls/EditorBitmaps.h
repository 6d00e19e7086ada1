// The bitmap resources of the editor's buttons (16 x 16 on the magenta key colour), from the program folder's
// bitmaps/editor (drawn by resources/make-editor-pictures.py) and, for the pictures the viewer shares, from
// bitmaps/viewer.
#pragma once

#include <string>
#include <vector>

namespace EditorBitmaps {
// The ids drawn for the editor, and the viewer's ids the editor uses as they are.
const std::vector<unsigned>& EditorIds();
const std::vector<unsigned>& SharedViewerIds();
// The file of an id inside the bitmaps folder, such as "editor/button-145.png".
std::string FileOf(unsigned id);
}  // namespace EditorBitmaps

// Registers them once from the program folder; later calls do nothing. Returns how many loaded; a missing
// file leaves its id unregistered, so its button draws without a picture.
int RegisterEditorBitmaps();
