// The few EXIF fields a decoder needs at once (orientation and resolution), read from a TIFF-structured EXIF
// block without Exiv2. Every offset is checked against the block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

struct ExifFields {
    int orientation = 1;
    double xResolution = 0;
    double yResolution = 0;
    int resolutionUnit = 2;  // 2 inch, 3 centimetre
};

// `tiff` starts at the byte-order mark ("II" or "MM"). False when the block is not EXIF; fields stay as
// found.
bool ReadExifFields(const std::uint8_t* tiff, std::size_t size, ExifFields* fields);

}  // namespace imaging
