// Turning files in place: JPEGs on their DCT blocks, TIFFs on their samples, and decode, turn and write back
// for the other formats.
#include "imaging/ImageFileTurn.h"

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/ImageFileIo.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"
#include "imaging/formats/Codecs.h"
#include "imaging/formats/jpeg/JpegTransform.h"
#include "imaging/formats/png/PngTurn.h"
#include "imaging/formats/tiff/TiffTurn.h"
#include "imaging/ops/Operations.h"

namespace imaging {

namespace {

// Turns count clockwise, so RotateLeft becomes Rotate270. Upright takes the default step and adds
// no turn of its own: its correction comes from the file's orientation, composed in by the callers
// or already applied by the loader.
TurnStep TurnOf(FileTurn turn) {
    switch (turn) {
        case FileTurn::RotateLeft:
            return {false, ops::Turn::Rotate270};
        case FileTurn::RotateRight:
            return {false, ops::Turn::Rotate90};
        case FileTurn::Rotate180:
            return {false, ops::Turn::Rotate180};
        case FileTurn::FlipA:
            return {false, ops::Turn::FlipA};
        case FileTurn::FlipB:
            return {false, ops::Turn::FlipB};
        case FileTurn::Upright:
            break;
    }
    return {};
}

// The orientation the loader turns the picture by, so that a turn starts from what is shown.
int ShownOrientation(const std::string& bytes, const std::string& name) {
    // A header-only decode finds the orientation, and the buffer is just a required argument. If
    // the decode fails the answer is 1, so the turn starts from the pixels as stored.
    DecodeRequest request;
    request.data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    request.size = bytes.size();
    request.name = name;
    request.headerOnly = true;
    CImageBuffer none;
    DecodedInfo info;
    return DecodeImage(request, none, info, nullptr) ? info.orientation : 1;
}

// Builds the whole turned file in memory (blocks, then metadata) and writes only as the last step,
// so every earlier return leaves the file on disk untouched.
FileTurnResult TurnJpegFile(const std::string& path, const std::string& bytes, FileTurn turn,
                            bool trimEdges) {
    const std::string name = DisplayName(path);
    std::shared_ptr<const MetadataBlock> block;
    ReadMetadata(bytes.data(), bytes.size(), name,
                 &block);  // unreadable metadata: the stored pixels as they are
    const int orientation = ShownOrientation(bytes, name);
    // Already upright: done without rewriting the file.
    if (turn == FileTurn::Upright && orientation == 1)
        return FileTurnResult::Done;
    // The correction to upright comes first and the requested turn second; with mirrors the order
    // changes the result. For example, orientation 6 needs a quarter turn right, so RotateRight on
    // top of it makes a half turn, and the sides do not swap.
    const TurnStep combined = ComposeTurns(UprightTurn(orientation), TurnOf(turn));
    std::string turned;
    switch (TransformJpeg(bytes, combined, trimEdges, name, &turned)) {
        case JpegTransformResult::NeedsTrim:
            return FileTurnResult::NeedsTrim;
        case JpegTransformResult::Failed:
            return FileTurnResult::Failed;
        case JpegTransformResult::Done:
            break;
    }
    // The size is read back from the turned bytes, because a quarter turn swaps the sides and
    // trimming can shorten them; the metadata must record the size the file now has.
    int width = 0, height = 0;
    if (!ReadPictureSize(reinterpret_cast<const std::uint8_t*>(turned.data()), turned.size(), name, &width,
                         &height)) {
        return FileTurnResult::Failed;
    }
    // The embedded thumbnail takes the same combined turn as the picture. It is trimmed whatever
    // trimEdges says, so partial blocks in a small preview do not stop the turn of the main
    // picture.
    const ThumbnailTurner turnThumbnail = [&](const std::string& thumbnail, std::string* out) {
        return TransformJpeg(thumbnail, combined, true, name, out) == JpegTransformResult::Done;
    };
    if (!AdjustTurnedJpegMetadata(&turned, width, height, SwapsSides(combined), turnThumbnail, name))
        return FileTurnResult::Failed;
    return WriteImageBytes(path, turned, name) ? FileTurnResult::Done : FileTurnResult::Failed;
}

// Other formats: loaded upright, turned and saved in their format with the file's metadata, orientation 1.
FileTurnResult TurnDecodedFile(const std::string& path, FileTurn turn) {
    // The load fills in the format, frame count and orientation here, and the same options then go
    // to the save.
    CImageLoadOptions options;
    CImageBuffer image;
    if (!image.LoadFromFile(path, &options, 1))
        return FileTurnResult::Failed;
    // Tested before the frame count, so an upright request on a file of several frames that needs
    // no turn is Done, not Failed.
    if (turn == FileTurn::Upright && options.orientation == 1)
        return FileTurnResult::Done;
    // Written back, the file would keep its first frame only.
    if (options.frameCount > 1) {
        Fail(FormatName(options.format), "cannot turn a file of several frames", DisplayName(path));
        return FileTurnResult::Failed;
    }
    // The loaded pixels are already upright, so only the requested turn is applied, without
    // composing the orientation again. For Upright the step is the identity, and saving the loaded
    // pixels is the whole correction.
    const TurnStep step = TurnOf(turn);
    if (!step.identity && !ops::TurnImage(image, step.turn))
        return FileTurnResult::Failed;
    return CImageBuffer::SaveBitmapToFile(image, path, 0, 100, &options, nullptr) ? FileTurnResult::Done
                                                                                  : FileTurnResult::Failed;
}

// TIFFs on their samples, keeping compression, bit depth, colour map and ICC profile; other layouts as above.
FileTurnResult TurnTiffFile(const std::string& path, const std::string& bytes, FileTurn turn) {
    const std::string name = DisplayName(path);
    std::shared_ptr<const MetadataBlock> block;
    // The result is not checked: a file whose metadata cannot be read is still turned.
    ReadMetadata(bytes.data(), bytes.size(), name, &block);
    const int orientation = ShownOrientation(bytes, name);
    if (turn == FileTurn::Upright && orientation == 1)
        return FileTurnResult::Done;
    std::string turned;
    int width = 0, height = 0;
    double dpiX = 0, dpiY = 0;
    // The samples are stored as they were before any orientation is applied, so the step must
    // combine the correction with the requested turn. Size and resolution come back for the
    // metadata written below.
    switch (TurnTiff(path, ComposeTurns(UprightTurn(orientation), TurnOf(turn)), &turned, &width, &height,
                     &dpiX, &dpiY)) {
        // The fallback gets the plain requested turn, not the combined one: it loads the file
        // again from its path, already upright, and a composed step would apply the orientation
        // twice.
        case TiffTurnResult::NotApplicable:
            return TurnDecodedFile(path, turn);
        case TiffTurnResult::Failed:
            return FileTurnResult::Failed;
        case TiffTurnResult::Done:
            break;
    }
    // Metadata goes into the turned bytes in memory, with the size after the turn, before anything
    // reaches the disk.
    if (!EmbedMetadata(&turned, ImageFileFormat::Tiff, block.get(), width, height, true, dpiX, dpiY, name))
        return FileTurnResult::Failed;
    return WriteImageBytes(path, turned, name) ? FileTurnResult::Done : FileTurnResult::Failed;
}

// PNGs on their samples, keeping bit depth, palette and chunks.
FileTurnResult TurnPngFile(const std::string& path, const std::string& bytes, FileTurn turn) {
    const std::string name = DisplayName(path);
    std::shared_ptr<const MetadataBlock> block;
    ReadMetadata(bytes.data(), bytes.size(), name, &block);
    const int orientation = ShownOrientation(bytes, name);
    if (turn == FileTurn::Upright && orientation == 1)
        return FileTurnResult::Done;
    std::string turned;
    int width = 0, height = 0;
    const TurnStep step = ComposeTurns(UprightTurn(orientation), TurnOf(turn));
    // Unlike TIFF there is no fallback to decoding: any result but Done ends the turn, with the
    // file unchanged.
    if (TurnPng(bytes, step, name, &turned, &width, &height) != PngTurnResult::Done)
        return FileTurnResult::Failed;
    if (!EmbedMetadata(&turned, ImageFileFormat::Png, block.get(), width, height, true, 0, 0, name))
        return FileTurnResult::Failed;
    return WriteImageBytes(path, turned, name) ? FileTurnResult::Done : FileTurnResult::Failed;
}

}  // namespace

// Reads the file once and picks the path by its content, so a PNG named .jpg is turned as a PNG.
// Only the JPEG path uses trimEdges.
FileTurnResult TurnImageFile(const std::string& path, FileTurn turn, bool trimEdges) {
    FileBytes file;
    if (!ReadFileBytes(path, &file))
        return FileTurnResult::Failed;
    const ImageFileFormat format = DetectImageFormat(file.data.get(), file.size);
    if (format != ImageFileFormat::Jpeg && format != ImageFileFormat::Tiff &&
        format != ImageFileFormat::Png) {
        // The decoding path loads the file again by itself, so the raw bytes are freed first
        // rather than held beside the decoded picture.
        file.data.reset();
        return TurnDecodedFile(path, turn);
    }
    // The turn functions take a string; once the copy is made the read buffer is released, so that
    // one copy of the file stays in memory during the turn.
    const std::string bytes(reinterpret_cast<const char*>(file.data.get()), file.size);
    file.data.reset();
    if (format == ImageFileFormat::Tiff)
        return TurnTiffFile(path, bytes, turn);
    if (format == ImageFileFormat::Png)
        return TurnPngFile(path, bytes, turn);
    return TurnJpegFile(path, bytes, turn, trimEdges);
}

}  // namespace imaging
