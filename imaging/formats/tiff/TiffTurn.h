// Quarter turns and mirrors of a TIFF file on its samples: the picture is written back with its own
// compression, bit depth, sample layout, colour map and ICC profile, so nothing is lost.
#pragma once

#include <string>

#include "imaging/formats/TurnStep.h"

namespace imaging {

enum class TiffTurnResult { Done, NotApplicable, Failed };

// Turns the TIFF at path into `out` (the orientation tag becomes top-left; the caller turns the picture by
// the old tag first). NotApplicable for layouts it does not handle: several pages, tiles, separate planes,
// samples of other than 8 or 16 bits, JPEG or YCbCr data, compressions the library cannot write.
TiffTurnResult TurnTiff(const std::string& path, TurnStep turn, std::string* out, int* width, int* height,
                        double* dpiX, double* dpiY);

}  // namespace imaging
