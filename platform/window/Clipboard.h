// The clipboard over QClipboard, in the platform's shape (OpenClipboard ... CloseClipboard with handles) and
// as a direct API without handles. Formats map to MIME types so that other programs exchange data with us:
//   CF_DIB, CF_DIBV5, CF_BITMAP    a picture: image/png (and Qt's image) out; image/png or any image in
//   CF_TEXT, CF_UNICODETEXT        text/plain in UTF-8 (CF_TEXT bytes are UTF-8, CF_UNICODETEXT UTF-16)
//   CF_HDROP                       text/uri-list of local files, handed over as a DROPFILES block
//   registered formats             application/x-orvenly-<name>, the bytes as they are
// Writes reach the system clipboard at CloseClipboard. On X11 the program serves the data while it runs; it
// is gone when the program ends unless a clipboard manager keeps it.
#pragma once

#include "platform/system/GlobalMemory.h"
#include "platform/window/Wnd.h"

#include <QByteArray>
#include <QImage>

#include <map>
#include <optional>
#include <string>
#include <vector>

using CLIPFORMAT = UINT;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_DIBV5 = 17;

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;  // positive: rows bottom-up
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;

// The shell's file-list header: the names follow at pFiles, each ending in a zero, the list in one more.
struct DropFiles {
    DWORD pFiles = sizeof(DropFiles);
    POINT pt{};
    BOOL fNC = FALSE;
    BOOL fWide = FALSE;  // names in UTF-16 rather than narrow (UTF-8) text
};
static_assert(sizeof(DropFiles) == 20);
using DROPFILES = DropFiles;

// ---- The platform's calls -----------------------------------------------------------------------
// Fails while the clipboard is open (by any window) or when there is no application.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open; what is set afterwards replaces the clipboard at CloseClipboard.
BOOL EmptyClipboard();
// Only while open and after EmptyClipboard. The clipboard owns `data` from then on (a global block, or an
// HBITMAP for CF_BITMAP) and frees it when it is emptied again or the program ends; null (and `data` still
// the caller's) on failure or for a format that is not offered.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Only while open. The handle belongs to the clipboard and lives until CloseClipboard.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// Only while open: the format after `format` (0 starts), 0 after the last.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// One number per name (compared without case) from 0xC000 on, stable for the run; 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR name);
// The name of a registered format into `buffer`; returns its length, 0 for an unknown format.
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// ---- Direct calls (each replaces the clipboard's content; false while the clipboard is open) ------------
bool SetClipboardImage(const QImage& image);
// The clipboard's picture (image/png preferred, else any image type Qt reads); null image when none.
QImage GetClipboardImage();
bool HasClipboardImage();
bool SetClipboardText(const std::string& utf8);
std::optional<std::string> GetClipboardText();
bool SetClipboardFiles(const std::vector<std::string>& paths);
// Local files of the clipboard's text/uri-list, in order; other addresses are left out.
std::vector<std::string> GetClipboardFiles();

// ---- Conversions, shared with drag and drop ------------------------------------------------------
class QMimeData;

namespace layer {
// Data in the platform's formats on its way to or from a QMimeData (the clipboard's and a drag's content).
struct ExchangeData {
    std::optional<QImage> image;
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> files;
    std::map<UINT, QByteArray> privateData;
    std::vector<UINT> order;  // the formats in the order they were set

    // Takes a block's bytes in `format`; false for a format not offered or bytes that do not parse.
    bool Accept(UINT format, const QByteArray& bytes);
    QMimeData* ToMimeData() const;  // the caller owns it
};
// The formats a QMimeData offers, in the platform's order, and one of them as a new global block.
std::vector<UINT> FormatsOfMimeData(const QMimeData* mime);
HGLOBAL GlobalDataOfMime(const QMimeData* mime, UINT format);
// The picture of a QMimeData (Qt's image first, then image/png, then other image types), or a null image.
QImage ImageOfMimeData(const QMimeData* mime);
std::vector<std::string> FilesOfMimeData(const QMimeData* mime);
// The bytes of a global block (nothing for an unknown handle).
std::optional<QByteArray> BytesOfGlobalBlock(HGLOBAL block);
// The MIME type of a registered format, or empty for other numbers.
std::string MimeTypeOfFormat(UINT format);
// The registered format of a MIME type of ours (registering the name), or 0.
UINT FormatOfMimeType(const std::string& mime);
// A packed DIB (header, colour table, pixels) and back. The reader accepts 1, 4, 8, 24 and 32 bits, BI_RGB
// and BI_BITFIELDS, either row order and the V4/V5 headers; a block that is too small or claims a picture
// over 30000 x 30000 gives a null image.
std::vector<unsigned char> PackedDibOfImage(const QImage& image, bool v5);
QImage ImageOfPackedDib(const unsigned char* data, std::size_t size);
// A DROPFILES block in a global memory block (narrow UTF-8 names), and the names of a block.
HGLOBAL MakeDropFilesBlock(const std::vector<std::string>& paths, POINT point = {});
std::vector<std::string> FilesOfDropBlock(const DropFiles* drop, std::size_t size);
}  // namespace layer
