// Image files changed in place by the thumbnail commands: quarter and half turns, mirrors, and turning a
// photo upright as its camera recorded. JPEGs are turned without loss; where that needs their partial edge
// blocks dropped, the user is asked first (declining leaves the file and counts as done). Other formats keep
// their own format (see imaging/ImageFileTurn.h). Metadata is kept; a failure leaves the file as it was.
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

// Runs one of the codes above on the file; false for another code, a file that cannot be read or written.
// The flag is accepted for the callers' constant.
bool ApplyImageFileCommand(const std::string& path, int code, int flag);
// Turns the photo upright by its EXIF orientation and records the orientation as upright. A photo that is
// upright already is left untouched and counts as done. The flag is accepted for the callers' constant.
bool ProcessImageFileInPlace(const std::string& path, int flag);
