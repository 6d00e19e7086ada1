// The overlay pictures: the picture files of the "overlays" folder beside the program, listed for the overlay
// dialog, the editor's overlay menu and the batch editor's overlay step (which names one by its file title).
#pragma once

#include <string>
#include <vector>

// The program folder joined with "overlays".
std::string GetOverlayFolderPath();
// Appends the full paths of the overlay files: the plain files (no folders, nothing below them) whose
// extension names a picture format the program reads, in any case, sorted by file name without regard to
// case (ties in byte order), so every listing of the same folder has the same order. Always true; a
// missing folder lists nothing.
bool ListOverlayFiles(std::vector<std::string>& paths);
// The same for any folder: the listing rule on its own, for the tests.
bool ListOverlayFilesIn(const std::string& folder, std::vector<std::string>& paths);
// The first listed overlay whose file title is `title` (letter case ignored); empty when none is.
std::string FindOverlayFile(const std::string& title);
