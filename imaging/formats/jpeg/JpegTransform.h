// Quarter turns and mirrors of a JPEG file on its DCT blocks (TurboJPEG's transform): nothing is decoded, so
// nothing is lost. The markers (ICC, EXIF, XMP, IPTC, comments) are copied; the caller adjusts the EXIF.
#pragma once

#include <string>

#include "imaging/formats/TurnStep.h"

namespace imaging {

enum class JpegTransformResult { Done, NeedsTrim, Failed };

// Turns the JPEG in `bytes` into `out`. Where the picture's size is not a multiple of its block size on a
// side that the turn moves, the transform is not exact: NeedsTrim (nothing made) unless trimEdges, which
// drops the partial edge blocks. Failed leaves a reason.
JpegTransformResult TransformJpeg(const std::string& bytes, TurnStep turn, bool trimEdges,
                                  const std::string& name, std::string* out);

}  // namespace imaging
