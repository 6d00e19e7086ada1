// One libFuzzer target per decoder (chosen by FUZZ_TARGET_<format>): every input must decode or fail cleanly,
// within a small size limit so that a hostile header cannot ask for more memory than the fuzzer allows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFormat.h"
#include "imaging/ImageLimits.h"
#include "imaging/formats/Codecs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetImageSizeLimit(4096, 4096, 4 << 20);
    return 0;
}

namespace {

using Decoder = bool (*)(const imaging::DecodeRequest&, CImageBuffer&, imaging::DecodedInfo&);

void Check(const CImageBuffer& image, bool ok) {
    // A success gives a picture inside the limit; a failure leaves the buffer empty.
    if (ok != image.IsValid() || (ok && !IsImageSizeAllowed(image.GetWidth(), image.GetHeight())))
        __builtin_trap();
    if (ok) {
        volatile std::uint32_t sum = 0;
        sum = sum + image.GetPixel(image.GetWidth() - 1, image.GetHeight() - 1);
    }
}

[[maybe_unused]] void Run(Decoder decode, const imaging::DecodeRequest& base) {
    imaging::DecodeRequest request = base;
    CImageBuffer out;
    imaging::DecodedInfo info;
    Check(out, decode(request, out, info));
    request.headerOnly = true;
    CImageBuffer none;
    decode(request, none, info);
    if (none.IsValid())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imaging::DecodeRequest request;
    request.data = data;
    request.size = size;
    request.name = "fuzz";
#if defined(FUZZ_TARGET_jpeg)
    Run(imaging::DecodeJpeg, request);
    request.boxWidth = request.boxHeight = 40;
    Run(imaging::DecodeJpeg, request);
    // A tiny box takes the 1/8 scale, and with it the DC preview of progressive files.
    request.boxWidth = request.boxHeight = 2;
    Run(imaging::DecodeJpeg, request);
#elif defined(FUZZ_TARGET_png)
    Run(imaging::DecodePng, request);
    // A small box streams the rows into the reduction.
    request.boxWidth = request.boxHeight = 4;
    Run(imaging::DecodePng, request);
#elif defined(FUZZ_TARGET_gif)
    Run(imaging::DecodeGif, request);
    request.boxWidth = request.boxHeight = 4;
    Run(imaging::DecodeGif, request);
    request.boxWidth = request.boxHeight = 0;
    int count = 0;
    if (imaging::CountGifFrames(request, &count) && count > 1) {
        request.frame = count - 1;
        Run(imaging::DecodeGif, request);
        request.frame = 0;
    }
    int frames = 0;
    imaging::DecodeAllGifFrames(request, [&](CImageBuffer&& frame) {
        if (!frame.IsValid())
            __builtin_trap();
        ++frames;
    });
#elif defined(FUZZ_TARGET_tiff)
    Run(imaging::DecodeTiff, request);
    request.boxWidth = request.boxHeight = 4;
    Run(imaging::DecodeTiff, request);
    request.boxWidth = request.boxHeight = 0;
    int pages = 0;
    if (imaging::CountTiffPages(request, &pages) && pages > 1) {
        request.frame = 1;
        Run(imaging::DecodeTiff, request);
    }
#elif defined(FUZZ_TARGET_bmp)
    Run(imaging::DecodeBmp, request);
    request.boxWidth = request.boxHeight = 4;
    Run(imaging::DecodeBmp, request);
#elif defined(FUZZ_TARGET_sniff)
    // The sniffer and the dispatcher behind it, with every frame index a caller may ask for.
    const ImageFileFormat format = DetectImageFormat(data, size);
    if (format == ImageFileFormat::Unknown && size >= 2 && data[0] == 0xFF && data[1] == 0xD8 && size >= 3 &&
        data[2] == 0xFF) {
        __builtin_trap();
    }
    for (int frame : {0, 1}) {
        request.frame = frame;
        CImageBuffer out;
        imaging::DecodedInfo info;
        ImageFileFormat found = ImageFileFormat::Unknown;
        Check(out, imaging::DecodeImage(request, out, info, &found));
        if (found != format)
            __builtin_trap();
    }
#endif
    return 0;
}
