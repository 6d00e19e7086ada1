// ChooseImageSource: the small popup where a picture object or an overlay gets its picture: a file on disk,
// the clipboard image or a picture of the program's clip art.
#pragma once

#include "platform/window/Messages.h"

#include <string>
#include <vector>

class CWnd;

// Returned instead of a path when the clipboard image was chosen; a path never ends with '/' nor lacks a
// leading one, so no file path equals it.
inline constexpr char kClipboardMarker[] = "clipboard:/";

// The popup's commands.
inline constexpr int kImageSourceFileCommand = 101;
inline constexpr int kImageSourceClipboardCommand = 102;
inline constexpr int kImageSourceClipArtCommand = 103;

// Shows the popup beside `anchor` and returns (and stores in `out`) the chosen file path, the clipboard
// marker, or "" when nothing was chosen. The file item always shows; the paste item with `withClipboard`
// (enabled only while the clipboard holds a picture), the clip-art item with `withClipArt`.
std::string ChooseImageSource(std::string& out, bool withClipboard, bool withClipArt, CWnd* anchor,
                              CWnd* owner);

// How the "file" choice asks for one photo: it starts in `folder`, returns IDOK or IDCANCEL with the chosen
// paths, and leaves in `folder` the folder it ended in (kept whatever the result).
using PhotoOpenRunner = INT_PTR (*)(std::string& folder, bool useSystemDialog,
                                    std::vector<std::string>& paths);
// Replaces the runner (a test's); null restores the default, the program's photo-open dialog
// (RunPhotoOpenDlgForPhoto in PhotoOpenDlg.h), which shows the system's file dialog when asked to.
void SetPhotoOpenRunner(PhotoOpenRunner runner);
// A runner over the layer's file dialog alone.
INT_PTR RunFileDialogForPhoto(std::string& folder, bool useSystemDialog, std::vector<std::string>& paths);
