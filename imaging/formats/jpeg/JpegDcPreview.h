// Thumbnails of progressive JPEGs from their first scans. At 1/8 scale a JPEG's picture depends on the DC
// coefficients alone, and a progressive file sends those first: the scans after them need not be read at all.
#pragma once

#include "imaging/formats/Codecs.h"

namespace imaging {

enum class DcPreview { Done, NotApplicable, Failed };

// Decodes a progressive JPEG at 1/8 scale from the scans that complete its DC coefficients. NotApplicable for
// a sequential file, a colour space it does not handle or damaged scans (the full decode shows what it can);
// Failed (with the reason given) for a fatal fault.
DcPreview DecodeJpegDcPreview(const DecodeRequest& request, CImageBuffer& out);

}  // namespace imaging
