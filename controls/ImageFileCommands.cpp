// The in-place image file commands: load with the file's metadata, change, save over the file.
#include "controls/ImageFileCommands.h"

#include "imaging/ImageBuffer.h"
#include "imaging/ImageLoadOptions.h"

namespace {

bool Transform(CImageBuffer& image, int code) {
    switch (code) {
        case kRotateLeftCode:
            image.Rotate270();
            return true;
        case kRotate180Code:
            image.Rotate180();
            return true;
        case kRotateRightCode:
            image.Rotate90();
            return true;
        case kFlipHorizontalCode:
            image.FlipA();
            return true;
        case kFlipVerticalCode:
            image.FlipB();
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ApplyImageFileCommand(const std::string& path, int code, int) {
    if (code < kRotateLeftCode || code > kFlipVerticalCode)
        return false;
    CImageLoadOptions options;
    CImageBuffer image;
    // Loaded upright, so the saved file's orientation tag becomes upright too.
    if (!image.LoadFromFile(path, &options, 1))
        return false;
    if (!Transform(image, code))
        return false;
    return CImageBuffer::SaveBitmapToFile(image, path, 0, kInPlaceJpegQuality, &options, nullptr);
}

bool ProcessImageFileInPlace(const std::string& path, int) {
    CImageLoadOptions options;
    CImageBuffer image;
    if (!image.LoadFromFile(path, &options, 1))
        return false;
    if (options.orientation == 1)
        return true;
    return CImageBuffer::SaveBitmapToFile(image, path, 0, kInPlaceJpegQuality, &options, nullptr);
}
