// The picture on the clipboard and as the desktop wallpaper.
#include "imaging/ImageBuffer.h"

#include <QGuiApplication>
#include <QScreen>

#include "imaging/ImageError.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Wallpaper.h"
#include "platform/window/Clipboard.h"

// Exchanges the buffer's picture with the clipboard and sets it as the desktop wallpaper. The
// wallpaper goes through a file: a copy is reduced if asked, saved in the data folder, and its
// path is handed to the platform.
bool CImageBuffer::CopyToClipboard(CWnd*) const {
    if (!IsValid())
        return imaging::Fail("clipboard", "empty picture", "");
    // The clipboard keeps its own copy: the wrapped pixels belong to this buffer.
    return SetClipboardImage(WrapAsQImage().copy());
}

bool CImageBuffer::PasteFromClipboard(CWnd*) {
    const QImage image = GetClipboardImage();
    if (image.isNull())
        return imaging::Fail("clipboard", "no picture on the clipboard", "");
    return CopyFromQImage(image);
}

bool CImageBuffer::CanPasteFromClipboard() {
    return HasClipboardImage();
}

std::string CImageBuffer::GetWallpaperFilePath() {
    return platform::XdgDataHome() + "/Orvenly/Wallpaper.bmp";
}

bool CImageBuffer::SetAsWallpaper(int style, bool shrinkToScreen) const {
    if (!IsValid())
        return imaging::Fail("wallpaper", "empty picture", "");
    // Resizing works on this copy, so the caller's picture keeps its size.
    CImageBuffer picture(*this);
    if (shrinkToScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize size = screen->size();
            // A 3840 by 2160 picture is reduced for a 1920 by 1080 screen, while an 800 by 600 one
            // is left alone, never enlarged.
            if (size.width() > 0 && size.height() > 0 &&
                (picture.GetWidth() > size.width() || picture.GetHeight() > size.height()) &&
                !picture.ResizeToFit(size.width(), size.height(), 0, 2, 0))
                return false;
        }
    }
    const std::string path = GetWallpaperFilePath();
    // The folder must exist before SaveToFile writes into it. The path is fixed, so each call
    // replaces the previous wallpaper file.
    if (!platform::MakeFolders(platform::XdgDataHome() + "/Orvenly"))
        return imaging::Fail("wallpaper", "cannot make the data folder", path);
    if (!picture.SaveToFile(path, 0, 100))
        return false;
    return platform::SetWallpaper(path, style);
}
