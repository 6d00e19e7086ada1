// Image files changed in place by the thumbnail commands: quarter and half turns, mirrors, and turning a
// photo upright as its camera recorded. Each reads the file, changes the picture and writes it back over
// itself through a temporary file, with its metadata; a failure leaves the file as it was.
#pragma once

#include <string>

// The command codes of ApplyImageFileCommand.
enum ImageFileCommandCode {
    kRotateLeftCode = 13,
    kRotate180Code = 14,
    kRotateRightCode = 15,
    kFlipHorizontalCode = 16,
    kFlipVerticalCode = 17,
};

// The quality of JPEG files written back.
inline constexpr int kInPlaceJpegQuality = 95;

// Runs one of the codes above on the file; false for another code, a file that cannot be read or written.
// The flag is accepted for the callers' constant.
bool ApplyImageFileCommand(const std::string& path, int code, int flag);
// Turns the photo upright by its EXIF orientation and records the orientation as upright. A photo that is
// upright already is left untouched and counts as done. The flag is accepted for the callers' constant.
bool ProcessImageFileInPlace(const std::string& path, int flag);
