// How a photo is drawn in a cell of a printed or previewed page: where it goes for each fit mode and
// alignment, turned to the cell's shape when asked, lightened by a factor, and drawn within the cell.
// Sizes measured in points (the photo at the print resolution) reach surface units through the caller's
// x and y factors: points x the surface's dpi / 72 x factor.
#pragma once

#include <memory>

#include "platform/system/PlatformTypes.h"

class CImageBuffer;
namespace Gdiplus {
class Graphics;
}

// Fit modes: 0 stretch to the cell, 1 the whole photo inside the cell, 2 the cell covered (the photo
// cropped), 4 the photo at its size at the print resolution (cropped to the cell when larger).
enum PhotoFit { kPhotoStretch = 0, kPhotoInside = 1, kPhotoCover = 2, kPhotoAtResolution = 4 };

// A fit mode the drawing knows: 3 (and anything above) is drawn at the print resolution, below 0 stretched.
int NormalisePhotoFit(int fitMode);

struct PhotoEffect {
    int opacity = 255;  // 0..255
    // Lightness of the printed photo as a gamma: 1.0 draws it as it is, above 1 lightens the middle tones,
    // below 1 darkens them; black and white stay.
    float factor = 1.0f;
};

struct PhotoCellStyle {
    int fitMode = kPhotoInside;
    // 0..8: horizontal position (left, centre, right) + 3 x vertical position (top, centre, bottom).
    int alignment = 4;
    // Turn a landscape photo a quarter in a portrait cell (and the other way round), so it fills more.
    bool turnToFit = true;
    PhotoEffect effect;
    int printDpi = 180;  // fit mode 4: photo pixels per inch of paper
    float xFactor = 1.0f;
    float yFactor = 1.0f;
};

// Where the photo goes. destination lies within the cell (empty when nothing shows); source is the part of
// the picture drawn there, in pixels of the picture after the quarter turn when turned.
struct PhotoCellPlacement {
    bool turned = false;
    RECT destination{};
    RECT source{};
};

// pictureWidth x pictureHeight: the picture drawn; fullWidth x fullHeight: the photo's size in its file
// (what fit mode 4 measures; 0 takes the picture's size). dpiX and dpiY: the surface's dots per inch.
PhotoCellPlacement PlacePhotoForCell(int pictureWidth, int pictureHeight, int fullWidth, int fullHeight,
                                     const RECT& cell, const PhotoCellStyle& style, float dpiX, float dpiY);

// The picture as last drawn in a cell: the part shown, turned, resampled to its size on the surface and
// with its effect, so that a repaint or another copy of a page redraws without scaling the picture again.
// The caller keeps one per item and resets it when the picture's pixels change.
struct CellPhotoCopy {
    const CImageBuffer* picture = nullptr;
    int pictureWidth = 0;
    int pictureHeight = 0;
    PhotoCellPlacement placement;
    int width = 0;
    int height = 0;
    PhotoEffect effect;
    std::unique_ptr<CImageBuffer> image;
};

// Draws the picture in the cell (x, y, width, height in surface units) and returns where it went. Nothing
// is drawn (an empty destination) for an empty picture or cell. copy may be null (nothing is kept).
PhotoCellPlacement DrawPhotoInCell(Gdiplus::Graphics* graphics, const CImageBuffer& picture, int x, int y,
                                   int width, int height, const PhotoCellStyle& style, int fullWidth = 0,
                                   int fullHeight = 0, CellPhotoCopy* copy = nullptr);
