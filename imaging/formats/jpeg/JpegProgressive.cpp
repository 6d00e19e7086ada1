// The progressive decoder through libjpeg (TurboJPEG takes the pixel memory before it reads the scans).
#include "imaging/formats/jpeg/JpegProgressive.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>

#include "imaging/ImageError.h"
#include "imaging/formats/jpeg/JpegLibErrors.h"

namespace imaging {

namespace {

// As TurboJPEG's scan limit: a few bytes can announce thousands of tiny scans, each a pass over the picture.
constexpr int kMaxScans = 500;

struct Progress {
    jpeg_progress_mgr manager;
    JpegLibErrors* errors;
};

void CheckScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans) {
        auto* progress = reinterpret_cast<Progress*>(info->progress);
        std::snprintf(progress->errors->message, sizeof progress->errors->message, "more than %d scans",
                      kMaxScans);
        std::longjmp(progress->errors->jump, 1);
    }
}

// Everything that must survive a longjmp lives in this frame's caller.
bool Run(jpeg_decompress_struct& info, JpegLibErrors& errors, Progress& progress,
         const DecodeRequest& request, bool cmyk, CImageBuffer& out) {
    if (setjmp(errors.jump)) {
        out.Clear();
        return Fail("jpeg", std::string("corrupt data (") + errors.message + ")", request.name);
    }
    jpeg_create_decompress(&info);
    progress.manager.progress_monitor = CheckScans;
    progress.errors = &errors;
    info.progress = &progress.manager;
    jpeg_mem_src(&info, request.data, static_cast<unsigned long>(request.size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // A file of several scans is read whole here, into the coefficient buffer.
    jpeg_start_decompress(&info);
    if (request.releaseData)
        request.releaseData();
    if (!out.CreateUninitialized(static_cast<int>(info.output_width), static_cast<int>(info.output_height)))
        return false;
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const int first = static_cast<int>(info.output_scanline);
        const int count = std::min<int>(16, static_cast<int>(info.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(out.GetRow(first + i));
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
    }
    if (errors.warned)
        Trace("jpeg", std::string("damaged data, showing what decoded (") + errors.message + ")",
              request.name);
    return true;
}

}  // namespace

bool DecodeProgressiveJpeg(const DecodeRequest& request, bool cmyk, CImageBuffer& out) {
    jpeg_decompress_struct info{};
    JpegLibErrors errors{};
    Progress progress{};
    errors.Attach(info);
    const bool decoded = Run(info, errors, progress, request, cmyk, out);
    jpeg_destroy_decompress(&info);
    return decoded;
}

}  // namespace imaging
