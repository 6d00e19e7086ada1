// The batch-processing window's operation: a picture cut into a grid of tiles, each written as a file of its
// own. Mode 0 gives the grid by count (columns x rows, 1..100), mode 1 by tile size (width x height in
// pixels, 1..10000); for a picture each mode derives the other pair. Window-free: the run calls it on its
// worker.
#pragma once

#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"

struct TileSettings {
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 100;
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 10000;

    int mode = 0;     // 0: by count, 1: by tile size
    int columns = 3;  // mode 0
    int rows = 3;
    int tileWidth = 300;  // mode 1
    int tileHeight = 300;

    // The values brought into their ranges (a mode other than 1 counts as 0).
    TileSettings Clamped() const;
};

struct TileRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The grid a picture of width x height gets: columns and rows, and the size of its largest tile. By count,
// a grid never has more columns or rows than the picture has pixels, and the tiles share the picture evenly
// (their sizes differ by one pixel at most); by size, the last column and row take what is left.
struct TileGrid {
    int columns = 0;
    int rows = 0;
    int tileWidth = 0;
    int tileHeight = 0;
};
TileGrid ComputeTileGrid(int width, int height, const TileSettings& settings);
// Where the grid's columns and rows start (the first at 0), in picture pixels.
void ComputeTileCuts(int width, int height, const TileSettings& settings, std::vector<int>& columnStarts,
                     std::vector<int>& rowStarts);
// The tiles row by row, left to right; empty for an empty picture.
std::vector<TileRect> ComputeTiles(int width, int height, const TileSettings& settings);

// The file of the tile in `row` and `column` (from 0) of a grid: the output path with "_r<row>_c<column>"
// before its extension, both counted from 1 and padded to the digits of the grid's largest number.
std::string TilePath(const std::string& outputPath, const TileGrid& grid, int row, int column);
// Every tile file of the grid, in the order of ComputeTiles.
std::vector<std::string> TilePaths(const std::string& outputPath, const TileGrid& grid);

// Writes the tiles of `picture` under the names of TilePaths, JPEG with `quality`. Stops at the first file
// that cannot be written: false, with its path in `failedPath` and the image service's reason in
// LastImageError().
bool WriteTiles(const CImageBuffer& picture, const TileSettings& settings, const std::string& outputPath,
                int quality, std::string* failedPath = nullptr);
