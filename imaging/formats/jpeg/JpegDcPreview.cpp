// The DC preview through libjpeg's buffered-image mode (TurboJPEG has no way to stop after the first scans).
#include "imaging/formats/jpeg/JpegDcPreview.h"

#include <cstring>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/formats/jpeg/JpegLibErrors.h"

namespace imaging {

namespace {

// Builds a one-eighth-size picture from a progressive JPEG, reading only as many scans as give
// each component its DC values, the block averages. DecodeJpegDcPreview owns the libjpeg state and
// Run drives it; DcComplete tells when to stop, since coef_bits stays negative until a scan has
// carried that coefficient. NotApplicable leaves the file to the caller's ordinary decoder, while
// Failed ends the decode.
bool DcComplete(const jpeg_decompress_struct& info) {
    for (int c = 0; c < info.num_components; ++c) {
        if (info.coef_bits[c][0] < 0)
            return false;
    }
    return true;
}

// Everything that must survive a longjmp lives in this frame's caller.
DcPreview Run(jpeg_decompress_struct& info, JpegLibErrors& errors, const DecodeRequest& request,
              CImageBuffer& out) {
    // Returns 0 when first called; a later libjpeg error jumps back here with a non-zero value, so
    // a half-filled out is cleared.
    if (setjmp(errors.jump)) {
        out.Clear();
        Fail("jpeg", std::string("corrupt data (") + errors.message + ")", request.name);
        return DcPreview::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, request.data, static_cast<unsigned long>(request.size));
    jpeg_read_header(&info, TRUE);
    // libjpeg keeps coef_bits only for progressive files, so DcComplete must not run on others.
    if (!info.progressive_mode ||
        (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE &&
         info.jpeg_color_space != JCS_RGB)) {
        return DcPreview::NotApplicable;
    }
    if (!IsImageSizeAllowed(info.image_width, info.image_height))
        return DcPreview::NotApplicable;
    info.buffered_image = TRUE;
    info.scale_num = 1;
    // At this scale each 8 x 8 block yields one sample, which needs only its DC value; a width of
    // 1001 gives 126.
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRA;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    for (;;) {
        const int state = jpeg_consume_input(&info);
        if (state == JPEG_REACHED_EOI || state == JPEG_SUSPENDED)
            break;
        // coef_bits changes as a scan starts, so it is tested only after the scan has been read to
        // its end.
        if (state == JPEG_SCAN_COMPLETED && DcComplete(info))
            break;
    }
    // A damaged or cut-short file goes the whole way, which shows what decoded.
    if (errors.warned || !DcComplete(info))
        return DcPreview::NotApplicable;
    if (!out.CreateUninitialized(static_cast<int>(info.output_width), static_cast<int>(info.output_height))) {
        return DcPreview::Failed;
    }
    jpeg_start_output(&info, info.input_scan_number);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.GetRow(static_cast<int>(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_output(&info);
    if (errors.warned) {
        out.Clear();
        return DcPreview::NotApplicable;
    }
    return DcPreview::Done;
}

}  // namespace

DcPreview DecodeJpegDcPreview(const DecodeRequest& request, CImageBuffer& out) {
    jpeg_decompress_struct info{};
    JpegLibErrors errors{};
    // Comes before jpeg_create_decompress, which keeps the error handler and may itself report an
    // error.
    errors.Attach(info);
    const DcPreview result = Run(info, errors, request, out);
    // Reached after an error jump too, because Run returns normally from it.
    jpeg_destroy_decompress(&info);
    return result;
}

}  // namespace imaging
