// Image files turned in place: quarter and half turns, mirrors, and upright by the EXIF orientation. JPEGs
// are turned on their DCT blocks, without loss, keeping every marker; TIFFs and PNGs on their samples,
// keeping compression, bit depth, palette, ICC profile and chunks; GIF, BMP and TIFF layouts that cannot be
// are decoded and written back in their own format. Metadata is kept, files of several frames are refused,
// and the write is atomic: a failure leaves the file as it was.
#pragma once

#include <string>

namespace imaging {

enum class FileTurn { RotateLeft, RotateRight, Rotate180, FlipA, FlipB, Upright };

enum class FileTurnResult {
    Done,       // turned and written, or already upright for FileTurn::Upright
    NeedsTrim,  // a JPEG whose size is not a multiple of its block size on a moved side: nothing written
    Failed,     // a reason in LastImageError()
};

// Turns the picture as it is shown (upright by its EXIF orientation); the file then records orientation 1.
// With trimEdges, a JPEG's partial edge blocks are dropped where the turn needs it (NeedsTrim otherwise).
FileTurnResult TurnImageFile(const std::string& path, FileTurn turn, bool trimEdges);

}  // namespace imaging
