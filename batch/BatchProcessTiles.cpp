// The tile grid: its geometry for both modes, the tiles' file names and their writing.
#include "batch/BatchProcessTiles.h"

#include <algorithm>
#include <cstring>

#include "common/Paths.h"

// Cuts a picture into a grid of tiles and writes each tile to its own numbered file. Settings pass
// through Clamped before use, so counts and sizes are at least 1 and can be divided by.
// ComputeTileGrid fixes the number of columns and rows, ComputeTileCuts their starts, and
// ComputeTiles turns the starts into rectangles. TilePaths names the files in the same row-by-row
// order, which lets WriteTiles pair rectangle and path by index.
TileSettings TileSettings::Clamped() const {
    TileSettings clamped;
    clamped.mode = mode == 1 ? 1 : 0;
    clamped.columns = std::clamp(columns, kMinCount, kMaxCount);
    clamped.rows = std::clamp(rows, kMinCount, kMaxCount);
    clamped.tileWidth = std::clamp(tileWidth, kMinSize, kMaxSize);
    clamped.tileHeight = std::clamp(tileHeight, kMinSize, kMaxSize);
    return clamped;
}

namespace {

// Rounds up for a of 0 or more and b of 1 or more: 10 / 3 gives 4, 12 / 3 gives 4.
int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Where piece `index` of `count` even pieces of `length` starts.
int EvenStart(int length, int count, int index) {
    // Multiplies before dividing, in 64 bits so the product cannot overflow. A length of 10 in 3
    // pieces starts at 0, 3 and 6, giving widths 3, 3 and 4.
    return static_cast<int>(static_cast<long long>(length) * index / count);
}

int Digits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

std::string Padded(int value, int digits) {
    std::string text = std::to_string(value);
    // `digits` is a minimum; a longer number is left whole.
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, std::size_t(digits) - text.size(), '0');
    return text;
}

}  // namespace

TileGrid ComputeTileGrid(int width, int height, const TileSettings& settings) {
    TileGrid grid;
    if (width <= 0 || height <= 0)
        return grid;
    const TileSettings s = settings.Clamped();
    if (s.mode == 0) {
        // A picture 5 pixels wide asked for 10 columns gets 5, so no tile is empty.
        grid.columns = std::min(s.columns, width);
        grid.rows = std::min(s.rows, height);
        grid.tileWidth = CeilDiv(width, grid.columns);
        grid.tileHeight = CeilDiv(height, grid.rows);
    } else {
        // A tile larger than the picture shrinks to it and gives a single column or row.
        grid.tileWidth = std::min(s.tileWidth, width);
        grid.tileHeight = std::min(s.tileHeight, height);
        grid.columns = CeilDiv(width, grid.tileWidth);
        grid.rows = CeilDiv(height, grid.tileHeight);
    }
    return grid;
}

void ComputeTileCuts(int width, int height, const TileSettings& settings, std::vector<int>& columnStarts,
                     std::vector<int>& rowStarts) {
    columnStarts.clear();
    rowStarts.clear();
    const TileGrid grid = ComputeTileGrid(width, height, settings);
    // Takes the mode from Clamped, as the grid does; a raw mode of 7 must count as 0 in both
    // places.
    const bool even = settings.Clamped().mode == 0;
    for (int column = 0; column < grid.columns; ++column)
        columnStarts.push_back(even ? EvenStart(width, grid.columns, column) : column * grid.tileWidth);
    for (int row = 0; row < grid.rows; ++row)
        rowStarts.push_back(even ? EvenStart(height, grid.rows, row) : row * grid.tileHeight);
}

std::vector<TileRect> ComputeTiles(int width, int height, const TileSettings& settings) {
    std::vector<int> xs, ys;
    ComputeTileCuts(width, height, settings, xs, ys);
    std::vector<TileRect> tiles;
    tiles.reserve(xs.size() * ys.size());
    for (std::size_t row = 0; row < ys.size(); ++row) {
        // Each tile ends where the next begins, and the last at the picture's edge, so there are
        // no gaps or overlaps. A width of 1000 by 300 starts at 0, 300, 600 and 900, and the last
        // tile is 100 wide.
        const int bottom = row + 1 < ys.size() ? ys[row + 1] : height;
        for (std::size_t column = 0; column < xs.size(); ++column) {
            const int right = column + 1 < xs.size() ? xs[column + 1] : width;
            tiles.push_back({xs[column], ys[row], right - xs[column], bottom - ys[row]});
        }
    }
    return tiles;
}

std::string TilePath(const std::string& outputPath, const TileGrid& grid, int row, int column) {
    const std::string folder = GetFolderPart(outputPath);
    const std::string title = GetFileTitlePart(outputPath);
    const std::string extension = GetFileExtWithDot(outputPath);
    // Both numbers get the same width, so names sort in grid order. With 3 rows and 12 columns,
    // row 0 and column 4 give "_r01_c05".
    const int digits = Digits(std::max(grid.rows, grid.columns));
    return folder + title + "_r" + Padded(row + 1, digits) + "_c" + Padded(column + 1, digits) + extension;
}

std::vector<std::string> TilePaths(const std::string& outputPath, const TileGrid& grid) {
    std::vector<std::string> paths;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column)
            paths.push_back(TilePath(outputPath, grid, row, column));
    }
    return paths;
}

bool WriteTiles(const CImageBuffer& picture, const TileSettings& settings, const std::string& outputPath,
                int quality, std::string* failedPath) {
    const TileGrid grid = ComputeTileGrid(picture.GetWidth(), picture.GetHeight(), settings);
    const std::vector<TileRect> tiles = ComputeTiles(picture.GetWidth(), picture.GetHeight(), settings);
    const std::vector<std::string> paths = TilePaths(outputPath, grid);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileRect& rect = tiles[i];
        CImageBuffer tile;
        bool written = tile.CreateUninitialized(rect.width, rect.height);
        if (written) {
            for (int y = 0; y < rect.height; ++y) {
                // Copies the tile's part of one picture row, 4 bytes a pixel. Together these
                // copies fill the whole tile, which was created without cleared pixels.
                std::memcpy(tile.GetRow(y), picture.GetRow(rect.y + y) + rect.x, std::size_t(rect.width) * 4);
            }
            written = tile.SaveToFile(paths[i], 0, quality);
        }
        if (!written) {
            if (failedPath)
                *failedPath = paths[i];
            // Tiles written before the failure stay on disk.
            return false;
        }
    }
    // An empty picture has no tiles and returns false with `failedPath` left untouched.
    return !tiles.empty();
}
