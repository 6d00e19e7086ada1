// CBatchProcessSettings: the batch-processing window's preview control. It shows the selected picture over a
// texture with the tile grid of the current mode drawn on it, reports the grid each mode gives that picture,
// and hands files dropped on it to its receiver. The cutting itself is WriteTiles (BatchProcessTiles.h),
// which the run calls on its worker with a copy of GetTileSettings().
#pragma once

#include <string>

#include "batch/BatchProcessTiles.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Wnd.h"

class IFileListReceiver;
namespace Gdiplus {
class TextureBrush;
}

class CBatchProcessSettings : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyBatchProcessSettings";
    // The preview is decoded to fit this box; the grid is computed on the picture's real size.
    static constexpr int kPreviewBox = 1200;

    CBatchProcessSettings();
    ~CBatchProcessSettings() override;
    static bool RegisterWindowClass();

    // A brush owned elsewhere (the texture brushes); null for the dialog colour.
    void SetBackground(Gdiplus::TextureBrush* brush);
    // Leaves a band of the client area's top free of the picture (for controls laid over it).
    void SetTopBand(int height);
    // The pair of mode 0 (columns, rows) and of mode 1 (tile width, tile height), clamped to their ranges.
    void SetCountPair(int columns, int rows);
    void SetSizePair(int width, int height);
    void SetMode(int mode);
    int GetMode() const { return settings.mode; }
    void GetCountPair(int& columns, int& rows) const;
    void GetSizePair(int& width, int& height) const;
    const TileSettings& GetTileSettings() const { return settings; }
    // Not owned; null stops handing dropped files on.
    void SetFileReceiver(IFileListReceiver* receiver) { fileReceiver = receiver; }

    // Loads the picture to preview; an empty path (or a file that cannot be read) shows none.
    void SetSourcePath(const std::string& path);
    const std::string& GetSourcePath() const { return sourcePath; }
    bool HasPicture() const { return preview.IsValid(); }
    // The picture's width and height as it stands upright; 0 without a picture.
    int GetPictureWidth() const { return pictureWidth; }
    int GetPictureHeight() const { return pictureHeight; }
    // The other pair each mode gives the picture: the tile size for mode 0, the columns and rows for mode 1.
    void GetDerivedCountPair(int& tileWidth, int& tileHeight) const;
    void GetDerivedSizePair(int& columns, int& rows) const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDropFiles(HDROP drop) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void PreSubclassWindow() override;

private:
    TileGrid GridOf(int mode) const;

    TileSettings settings;
    Gdiplus::TextureBrush* background = nullptr;
    int topBand = 0;
    IFileListReceiver* fileReceiver = nullptr;
    std::string sourcePath;
    CImageBuffer preview;
    int pictureWidth = 0;
    int pictureHeight = 0;
};
