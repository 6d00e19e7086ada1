// Full-size decodes of progressive JPEGs. A progressive decoder keeps every DCT coefficient until the last
// scan; reading all scans before the pixels are taken lets the file's bytes go first, so the peak is the
// pixels and the coefficients.
#pragma once

#include "imaging/formats/Codecs.h"

namespace imaging {

// Decodes the whole picture as BGRA (CMYK as libjpeg gives it when cmyk), calling request.releaseData once
// the file is read. Damaged scans show what decoded, with one trace line; fatal faults fail with the reason.
bool DecodeProgressiveJpeg(const DecodeRequest& request, bool cmyk, CImageBuffer& out);

}  // namespace imaging
