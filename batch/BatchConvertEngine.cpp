// CRawConverter over LibRaw: the information query, the development with the window's three choices and the
// abort through LibRaw's progress callback.
#include "batch/BatchConvertEngine.h"

#include <libraw.h>

#include <memory>

#include "common/Text.h"
#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "platform/system/FileSystem.h"
#include "services/Trace.h"

// Develops camera raw files into 32-bit pictures through LibRaw and carries their metadata over to
// saved files. GetInfo and Convert each open the file with their own LibRaw object from OpenRaw;
// GetInfo stops at the size, while Convert goes on to unpack, develop and copy the pixels. The
// aborted flag is looked at on entry, after unpacking and in LibRaw's callback, so another thread
// can stop a development. Convert's failures pass through Fail, which keeps the reason in
// lastError. Metadata comes from a separate read of the source file.
const char* const kRawExtensions[kRawExtensionCount] = {
    "dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "orf",
    "rw2", "raf", "pef", "srw", "rwl", "3fr", "erf", "mrw", "kdc", "iiq",
};

bool IsRawFileExtension(const std::string& extension) {
    for (const char* known : kRawExtensions) {
        if (EqualsNoCase(extension, known))
            return true;
    }
    return false;
}

namespace {

// LibRaw calls this between the stages of a development; a non-zero answer cancels it.
int AbortCallback(void* data, enum LibRaw_progress, int, int) {
    return static_cast<const std::atomic<bool>*>(data)->load() ? 1 : 0;
}

// LibRaw's working memory is large (several copies of the raw data); it lives on the heap.
std::unique_ptr<LibRaw> OpenRaw(const std::string& path, int& error) {
    // The flags turn off LibRaw's default error callbacks; errors are taken from the return codes
    // instead. The object is returned even when opening fails, so callers must check error first.
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    error = raw->open_file(path.c_str());
    return raw;
}

}  // namespace

// Only opens the file and does not unpack it, which keeps the query cheap enough to run for each
// file added to a list.
bool CRawConverter::GetInfo(const std::string& path, int& width, int& height, std::string* reason) {
    int error = 0;
    std::unique_ptr<LibRaw> raw = OpenRaw(path, error);
    if (error != LIBRAW_SUCCESS) {
        if (reason)
            *reason = libraw_strerror(error);
        return false;
    }
    width = raw->imgdata.sizes.width;
    height = raw->imgdata.sizes.height;
    if (width <= 0 || height <= 0) {
        if (reason)
            *reason = "no picture";
        return false;
    }
    return true;
}

// The result is false in every case, so that Convert can record the reason and leave in one
// statement.
bool CRawConverter::Fail(const std::string& path, const std::string& what) {
    lastError = what;
    TraceText("batch/raw: " + what + " in " + imaging::DisplayName(path));
    return false;
}

bool CRawConverter::Convert(const std::string& path, CImageBuffer& out, const RawConvertOptions& options) {
    lastError.clear();
    if (aborted.load())
        return Fail(path, "conversion stopped");
    int error = 0;
    std::unique_ptr<LibRaw> raw = OpenRaw(path, error);
    if (error != LIBRAW_SUCCESS)
        return Fail(path, std::string("cannot read the raw file (") + libraw_strerror(error) + ")");
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    // Checked before unpack, ahead of the large allocations. The full size counts, even when
    // halfSize would give a smaller picture.
    if (!IsImageSizeAllowed(sizes.width, sizes.height))
        return Fail(path, "the picture is larger than the size limit");

    libraw_output_params_t& params = raw->imgdata.params;
    params.output_bps = 8;
    params.output_color = 1;  // sRGB
    // The automatic balance wins if both are asked for: camera and auto both true give 0 here and
    // 1 below.
    params.use_camera_wb = options.cameraWhiteBalance && !options.autoWhiteBalance ? 1 : 0;
    params.use_auto_wb = options.autoWhiteBalance ? 1 : 0;
    params.half_size = options.halfSize ? 1 : 0;
    raw->set_progress_handler(AbortCallback, &aborted);

    error = raw->unpack();
    // Catches a stop that came during unpacking, before the long development starts.
    if (error == LIBRAW_SUCCESS && aborted.load())
        error = LIBRAW_CANCELLED_BY_CALLBACK;
    if (error == LIBRAW_SUCCESS)
        error = raw->dcraw_process();
    if (error == LIBRAW_CANCELLED_BY_CALLBACK)
        return Fail(path, "conversion stopped");
    if (error != LIBRAW_SUCCESS)
        return Fail(path, std::string("cannot develop the raw file (") + libraw_strerror(error) + ")");

    libraw_processed_image_t* developed = raw->dcraw_make_mem_image(&error);
    if (!developed)
        return Fail(path, std::string("cannot develop the raw file (") + libraw_strerror(error) + ")");
    // LibRaw allocated this block, so dcraw_clear_mem must free it; the owner does so on each
    // return below.
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> owned(
        developed, [](libraw_processed_image_t* image) { LibRaw::dcraw_clear_mem(image); });
    // The size is taken from the developed picture, since half size or rotation makes it differ
    // from sizes.
    const int width = developed->width;
    const int height = developed->height;
    const int colors = developed->colors;
    // The loop below reads width * height * colors bytes, so the block must hold that many: 6000 x
    // 4000 in three colours needs 72,000,000.
    if (developed->type != LIBRAW_IMAGE_BITMAP || developed->bits != 8 || (colors != 1 && colors != 3) ||
        developed->data_size < static_cast<unsigned>(width) * height * colors) {
        return Fail(path, "unexpected developed picture");
    }
    CImageBuffer picture;
    if (!picture.CreateUninitialized(width, height))
        return Fail(path, "not enough memory for the picture");
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = developed->data + std::size_t(y) * width * colors;
        std::uint32_t* to = picture.GetRow(y);
        for (int x = 0; x < width; ++x, from += colors) {
            const std::uint32_t r = from[0];
            // A grey picture has one sample per pixel, used for all three channels. Samples 255,
            // 128, 0 become 0xFFFF8000, with alpha full.
            const std::uint32_t g = colors == 3 ? from[1] : r;
            const std::uint32_t b = colors == 3 ? from[2] : r;
            to[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    // out changes only here, so a failed conversion leaves the caller's picture as it was.
    out.Swap(picture);
    return true;
}

std::unique_ptr<CImageMetadata> ReadRawMetadata(const std::string& path) {
    // Raw files of medium-format backs reach a few hundred megabytes.
    constexpr std::int64_t kLargestRawFile = std::int64_t(1) << 30;
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes, kLargestRawFile))
        return nullptr;
    std::shared_ptr<const imaging::MetadataBlock> block;
    if (!imaging::ReadMetadata(bytes.data(), bytes.size(), imaging::DisplayName(path), &block) || !block)
        return nullptr;
    auto metadata = std::make_unique<CImageMetadata>();
    metadata->SetBlock(std::move(block), 0, 0);
    return metadata;
}

bool SaveConvertedPicture(const CImageBuffer& picture, const std::string& source, const std::string& output,
                          int quality) {
    if (!picture.SaveToFile(output, 0, quality))
        return false;
    // The metadata goes into the file just written. Missing metadata does not make the save a
    // failure.
    if (std::unique_ptr<CImageMetadata> metadata = ReadRawMetadata(source))
        metadata->WriteToFile(output, 0);
    return true;
}
