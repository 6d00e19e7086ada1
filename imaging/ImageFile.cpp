// CImageBuffer's file operations: reading whole files, dispatching to the codecs by content and by extension,
// metadata carry-over and the atomic save.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageError.h"
#include "imaging/ImageFileIo.h"
#include "imaging/ImageLimits.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"
#include "imaging/formats/Codecs.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystem.h"

namespace imaging {

namespace {

// Turns picture files and byte blocks into pixels and pixels back into files. A load recognises
// the format from the content, decodes into a separate buffer, turns it upright unless told not
// to, and swaps it into the caller's buffer as the last step. A save takes the format from the
// path, encodes in memory, embeds metadata where the format holds it, and only then writes. The
// resource folder is shared by the whole program and has no lock, so set it before other threads
// load resources.
std::string resourceFolder;

// No image file the limit allows is larger than this: 8 bytes per pixel uncompressed, plus room for metadata.
std::uint64_t MaxFileBytes() {
    const auto limit = GetImageSizeLimit();
    // The cast comes before the multiplication so that it runs in 64 bits. A limit of 100 million
    // pixels gives 800,000,000 + 67,108,864 bytes.
    return static_cast<std::uint64_t>(limit.maxPixels) * 8 + (64u << 20);
}

}  // namespace

// Reads the whole file or fails with a reason. The size is checked before anything is allocated,
// so an oversized file costs no memory. On success the bytes belong to the caller's FileBytes.
bool ReadFileBytes(const std::string& path, FileBytes* bytes) {
    const std::string name = DisplayName(path);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A path ending in a slash has no file name, so the full path is shown instead.
    if (error || !std::filesystem::exists(status))
        return Fail("load", "no such file", name.empty() ? path : name);
    if (!std::filesystem::is_regular_file(status))
        return Fail("load", "not a file", name);
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error)
        return Fail("load", "cannot read the size of the file", name);
    if (size == 0)
        return Fail("load", "empty file", name);
    if (size > MaxFileBytes())
        return Fail("load", "file too large for the size limit", name);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return Fail("load", "cannot open the file", name);
    // The nothrow form gives null when memory runs out, so this becomes an ordinary failure and
    // the open file is closed below.
    bytes->data.reset(new (std::nothrow) std::uint8_t[size]);
    if (!bytes->data) {
        std::fclose(file);
        return Fail("load", "out of memory for the file", name);
    }
    const std::size_t read = std::fread(bytes->data.get(), 1, size, file);
    std::fclose(file);
    // Fewer bytes than expected means a read error or a file that shrank after its size was taken;
    // a partial file is not handed on.
    if (read != size) {
        bytes->data.reset();
        return Fail("load", "cannot read the file", name);
    }
    bytes->size = read;
    return true;
}

namespace {

bool FormatHoldsMetadata(ImageFileFormat format) {
    return format == ImageFileFormat::Jpeg || format == ImageFileFormat::Png ||
           format == ImageFileFormat::Tiff;
}

// `owner`, when given, holds `data` and may be let go as soon as the decoder has read it.
bool LoadBytes(const std::uint8_t* data, std::size_t size, const std::string& name,
               CImageLoadOptions* options, int flag, CImageBuffer& out, FileBytes* owner = nullptr,
               std::FILE* file = nullptr, std::uint64_t fileSize = 0) {
    // The buffer is emptied here and filled again only by the Swap at the end, so a failed load
    // leaves it empty. The results in options are likewise written only after success.
    out.Clear();
    DecodeRequest request;
    request.data = data;
    request.size = size;
    request.name = name;
    request.file = file;
    request.fileSize = fileSize;
    if (owner)
        request.releaseData = [owner] { owner->data.reset(); };
    // Read before the pixels, which may outlive the file's bytes. A file whose pixels decode but whose
    // metadata Exiv2 refuses still loads, without metadata.
    std::shared_ptr<const MetadataBlock> block;
    const bool wantMetadata = options && options->readMetadata;
    // The result is ignored on purpose: block stays null if nothing was read, and the load goes
    // on.
    if (wantMetadata && FormatHoldsMetadata(DetectImageFormat(data, size)))
        ReadMetadata(data, size, name, &block);
    if (options) {
        // A negative frame number means the first frame.
        request.frame = std::max(options->frame, 0);
        // Only flag 0 passes the box on to the decoder. Callers that need the full size pass 1,
        // and decodeWidth and decodeHeight then have no effect.
        if (flag == 0) {
            request.boxWidth = std::max(options->decodeWidth, 0);
            request.boxHeight = std::max(options->decodeHeight, 0);
        }
    }
    CImageBuffer picture;
    DecodedInfo info;
    ImageFileFormat format = ImageFileFormat::Unknown;
    if (!DecodeImage(request, picture, info, &format))
        return false;
    const bool keepStored = options && options->keepStoredOrientation;
    // Orientation 1 is upright already, and values outside 1 to 8 have no meaning, so just 2 to 8
    // turn the picture.
    if (!keepStored && info.orientation >= 2 && info.orientation <= 8) {
        picture.ApplyOrientation(info.orientation);
        // ApplyOrientation is checked through its result: an invalid picture afterwards means the
        // turn failed.
        if (!picture.IsValid())
            return false;
    }
    if (options) {
        options->format = format;
        options->sourceWidth = info.storedWidth;
        options->sourceHeight = info.storedHeight;
        options->orientation = info.orientation;
        options->orientationApplied = !keepStored && info.orientation != 1;
        options->dpiX = info.dpiX;
        options->dpiY = info.dpiY;
        options->frameCount = info.frameCount;
        options->metadata = std::move(block);
    }
    out.Swap(picture);
    return true;
}

// Files up to this size are read whole.
constexpr std::uint64_t kReadWholeUpTo = 32u << 20;

// A reduced load of a large BMP, GIF, PNG or TIFF reads the file as the decoder needs it instead of whole, so
// the thumbnail of a huge picture takes memory near its own size. *handled is false for every other file.
bool LoadLargeFileReduced(const std::string& path, CImageLoadOptions* options, CImageBuffer& out,
                          bool* handled) {
    *handled = false;
    if (options->decodeWidth <= 0 || options->decodeHeight <= 0)
        return false;
    std::error_code error;
    // The early returns up to the format check set no reason, because LoadFromFile then takes the
    // ordinary path, which reports its own errors.
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error || size <= kReadWholeUpTo || size > MaxFileBytes())
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    // The start of the file is enough to recognise the format. The vector is cut to what was
    // really read.
    std::vector<std::uint8_t> head(64 * 1024);
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    const ImageFileFormat format = DetectImageFormat(head.data(), head.size());
    const bool withoutMetadata = format == ImageFileFormat::Bmp || format == ImageFileFormat::Gif;
    const bool metadataUnwanted =
        (format == ImageFileFormat::Tiff || format == ImageFileFormat::Png) && !options->readMetadata;
    // A PNG or TIFF whose metadata is wanted is read whole, since here only the first 64 KB are in
    // memory. A 40 MB BMP is handled here, a 40 MB JPEG is not.
    if (!withoutMetadata && !metadataUnwanted)
        return false;
    *handled = true;
    // The decoder gets the head as its data and reads the rest through the open file, which closes
    // when this function returns.
    return LoadBytes(head.data(), head.size(), DisplayName(path), options, 0, out, nullptr, file.get(), size);
}

}  // namespace

// Gives the largest size with the same proportions that fits the box, without enlarging. The box
// sides must be positive.
void FitInside(int width, int height, int boxWidth, int boxHeight, int* outWidth, int* outHeight) {
    if (width <= boxWidth && height <= boxHeight) {
        *outWidth = width;
        *outHeight = height;
        return;
    }
    const double sx = double(boxWidth) / width;
    const double sy = double(boxHeight) / height;
    // The smaller scale decides, as the other side then fits too. For 4000 by 3000 in a 200 by 200
    // box, sx is 0.05 and sy about 0.067, which gives 200 by 150. The clamp keeps very flat
    // pictures visible: 10000 by 10 in 100 by 100 would round to a height of 0 and gets 1.
    if (sx <= sy) {
        *outWidth = boxWidth;
        *outHeight = std::clamp(int(height * sx + 0.5), 1, boxHeight);
    } else {
        *outHeight = boxHeight;
        *outWidth = std::clamp(int(width * sy + 0.5), 1, boxWidth);
    }
}

// Picks the decoder by the content of the data, not by the file's name. The format found is
// reported even when decoding then fails.
bool DecodeImage(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info,
                 ImageFileFormat* format) {
    out.Clear();
    const ImageFileFormat found = DetectImageFormat(request.data, request.size);
    if (format)
        *format = found;
    const bool singlePicture =
        found == ImageFileFormat::Jpeg || found == ImageFileFormat::Png || found == ImageFileFormat::Bmp;
    // These formats are treated as holding one picture. For GIF and TIFF the frame number goes on
    // to the decoder.
    if (singlePicture && request.frame != 0) {
        return Fail(FormatName(found), "no frame " + std::to_string(request.frame), request.name);
    }
    switch (found) {
        case ImageFileFormat::Jpeg:
            return DecodeJpeg(request, out, info);
        case ImageFileFormat::Png:
            return DecodePng(request, out, info);
        case ImageFileFormat::Gif:
            return DecodeGif(request, out, info);
        case ImageFileFormat::Tiff:
            return DecodeTiff(request, out, info);
        case ImageFileFormat::Bmp:
            return DecodeBmp(request, out, info);
        case ImageFileFormat::Unknown:
            break;
    }
    return Fail("load", "not a picture of a known format", request.name);
}

bool EncodeImage(const CImageBuffer& image, ImageFileFormat format, const EncodeSettings& settings,
                 const std::string& name, std::string* bytes) {
    // The output is emptied first, so a refusal here does not leave bytes from an earlier call.
    bytes->clear();
    if (!image.IsValid())
        return Fail("save", "empty picture", name);
    switch (format) {
        case ImageFileFormat::Jpeg:
            return EncodeJpeg(image, settings, name, bytes);
        case ImageFileFormat::Png:
            return EncodePng(image, settings, name, bytes);
        case ImageFileFormat::Gif:
            return EncodeGif(image, settings, name, bytes);
        case ImageFileFormat::Tiff:
            return EncodeTiff(image, settings, name, bytes);
        case ImageFileFormat::Bmp:
            return EncodeBmp(image, settings, name, bytes);
        case ImageFileFormat::Unknown:
            break;
    }
    return Fail("save", "no image type for the file's extension", name);
}

bool SaveImageFile(const CImageBuffer& image, const std::string& path, int quality,
                   const CImageSaveExtras* extras, const CImageCodec* codec, bool replace = true) {
    const std::string name = DisplayName(path);
    const ImageFileFormat format = ImageFormatFromPath(path);
    // Checked before encoding, so a path with an unknown extension costs no work and leaves the
    // target untouched.
    if (format == ImageFileFormat::Unknown)
        return Fail("save", "no image type for the file's extension", name);
    if (!image.IsValid())
        return Fail("save", "empty picture", name);

    EncodeSettings settings;
    settings.quality = std::clamp(quality, 1, 100);
    std::shared_ptr<const MetadataBlock> block = extras ? extras->GetMetadataBlock() : nullptr;
    // Metadata comes from extras first and from the codec only when extras has none. Resolution
    // below goes the other way round: the codec wins if its dpiX is above 0.
    if (!block && codec)
        block = codec->GetMetadataBlock();
    if (codec && codec->GetDpiX() > 0) {
        settings.dpiX = codec->GetDpiX();
        // A missing vertical value copies the horizontal one, so 300 and 0 are saved as 300 by
        // 300. If neither source has a resolution, the defaults of EncodeSettings stay.
        settings.dpiY = codec->GetDpiY() > 0 ? codec->GetDpiY() : codec->GetDpiX();
    } else if (extras && extras->GetDpiX() > 0) {
        settings.dpiX = extras->GetDpiX();
        settings.dpiY = extras->GetDpiY() > 0 ? extras->GetDpiY() : extras->GetDpiX();
    }

    std::string bytes;
    // Encoding and embedding both finish in memory before the target is touched, so a failure in
    // either leaves an existing file as it was.
    if (!EncodeImage(image, format, settings, name, &bytes))
        return false;
    // Saving to GIF or BMP drops the block without an error.
    if (block && FormatHoldsMetadata(format)) {
        // Without extras the pixels are taken to be upright, so the stored orientation is reset;
        // otherwise a viewer would turn the picture a second time.
        const bool resetOrientation = extras ? extras->PixelsTurnedUpright() : true;
        if (!EmbedMetadata(&bytes, format, block.get(), image.GetWidth(), image.GetHeight(), resetOrientation,
                           settings.dpiX, settings.dpiY, name)) {
            return false;
        }
    }
    if (!replace)
        return WriteNewImageBytes(path, bytes, name);
    return WriteImageBytes(path, bytes, name);
}

bool WriteNewImageBytes(const std::string& path, const std::string& bytes, const std::string& name) {
    platform::AtomicFileWriter writer(path);
    platform::AtomicCommitOptions options;
    // The commit itself refuses an existing target. A separate check beforehand would leave a gap
    // in which another program could create the file.
    options.replace = false;
    if (!writer.IsOpen() || !writer.Write(bytes) || !writer.Commit(options))
        return Fail("save", platform::PathExists(path) ? "the file exists already" : platform::LastFileError(),
                    name);
    return true;
}

bool WriteImageBytes(const std::string& path, const std::string& bytes, const std::string& name) {
    // Renaming over a file would replace it even when it is read-only; the save prompt's "keep it read-only"
    // answer relies on the save failing then.
    platform::PathStatus status;
    // If no status can be had, as for a file that does not exist yet, the write goes ahead and
    // reports its own failure.
    if (platform::GetPathStatus(path, &status) && (!status.isFile || !status.writable)) {
        return Fail("save", status.isFile ? "the file is read-only" : "the target is not a file", name);
    }
    if (!platform::WriteFileAtomically(path, bytes)) {
        return Fail("save", platform::LastFileError(), name);
    }
    return true;
}

// Gives the size as stored, before any orientation is applied: a 4000 by 3000 photo with
// orientation 6 still reports 4000 by 3000.
bool ReadPictureSize(const std::uint8_t* data, std::size_t size, const std::string& name, int* width,
                     int* height) {
    DecodeRequest request;
    request.data = data;
    request.size = size;
    request.name = name;
    request.headerOnly = true;
    CImageBuffer none;
    DecodedInfo info;
    if (!DecodeImage(request, none, info, nullptr))
        return false;
    *width = info.storedWidth;
    *height = info.storedHeight;
    return true;
}

bool DecodeFileFrame(const std::string& path, int index, CImageBuffer& out) {
    FileBytes bytes;
    if (!ReadFileBytes(path, &bytes)) {
        out.Clear();
        return false;
    }
    CImageLoadOptions options;
    options.frame = index;
    // The caller gets pixels only, so reading the metadata would be wasted work.
    options.readMetadata = false;
    return LoadBytes(bytes.data.get(), bytes.size, DisplayName(path), &options, 1, out);
}

// Collects what CImageCodec::Open needs without handing out pixels. Results are written along the
// way, so after a failure they may hold partial values; use them only when this returns true.
bool ProbeFile(const std::string& path, ImageFileFormat* format, int* frameCount, double* dpiX, double* dpiY,
               std::shared_ptr<const MetadataBlock>* block) {
    FileBytes bytes;
    if (!ReadFileBytes(path, &bytes))
        return false;
    const std::string name = DisplayName(path);
    DecodeRequest request;
    request.data = bytes.data.get();
    request.size = bytes.size;
    request.name = name;
    *format = DetectImageFormat(bytes.data.get(), bytes.size);
    *frameCount = 1;
    *dpiX = *dpiY = 0;
    switch (*format) {
        case ImageFileFormat::Unknown:
            return Fail("load", "not a picture of a known format", name);
        case ImageFileFormat::Gif:
            // GIF and TIFF can hold several pictures and have to be counted; the others keep the 1
            // set above.
            if (!CountGifFrames(request, frameCount))
                return false;
            break;
        case ImageFileFormat::Tiff:
            if (!CountTiffPages(request, frameCount))
                return false;
            break;
        default:
            break;
    }
    CImageBuffer none;
    DecodedInfo info;
    // Set after the counting, so that just the DecodeImage call below works on the header alone.
    request.headerOnly = true;
    if (!DecodeImage(request, none, info, nullptr))
        return false;
    *dpiX = info.dpiX;
    *dpiY = info.dpiY;
    block->reset();
    if (FormatHoldsMetadata(*format)) {
        std::shared_ptr<const MetadataBlock> read;
        // Unreadable metadata does not fail the probe; the block just stays empty.
        if (ReadMetadata(bytes.data.get(), bytes.size, name, &read))
            *block = std::move(read);
    }
    return true;
}

}  // namespace imaging

bool CImageBuffer::LoadFromFile(const std::string& path, CImageLoadOptions* options, int flag) {
    Clear();
    if (flag == 0 && options) {
        bool handled = false;
        const bool loaded = imaging::LoadLargeFileReduced(path, options, *this, &handled);
        // Once handled, the result is final even if it is a failure. The file is not tried again
        // the ordinary way.
        if (handled)
            return loaded;
    }
    imaging::FileBytes bytes;
    if (!imaging::ReadFileBytes(path, &bytes))
        return false;
    // Passing bytes as the owner lets the decoder free the file's memory early, so the file and
    // the finished pixels need not be held together.
    return imaging::LoadBytes(bytes.data.get(), bytes.size, imaging::DisplayName(path), options, flag, *this,
                              &bytes);
}

bool CImageBuffer::LoadFromMemory(const void* bytes, std::size_t size, CImageLoadOptions* options) {
    Clear();
    if (bytes == nullptr || size == 0)
        return imaging::Fail("load", "no bytes", "");
    // The memory belongs to the caller, so no owner is passed. Flag 1 means the picture is decoded
    // at full size whatever box the options hold.
    return imaging::LoadBytes(static_cast<const std::uint8_t*>(bytes), size, "", options, 1, *this);
}

bool CImageBuffer::LoadFromResource(const std::string& name, const std::string& type, int flag) {
    Clear();
    if (imaging::resourceFolder.empty())
        return imaging::Fail("load", "no resource folder set", name);
    // Two dots in a row are refused anywhere, so that a name cannot climb out of the folder; this
    // also rejects a name such as a..b.png.
    if (name.empty() || name.find("..") != std::string::npos || type.find("..") != std::string::npos) {
        return imaging::Fail("load", "not a resource name", name);
    }
    std::string path = imaging::resourceFolder;
    // Type is a subfolder: type icons and name open.png give icons/open.png below the resource
    // folder.
    if (!type.empty())
        path += "/" + type;
    path += "/" + name;
    return LoadFromFile(path, nullptr, flag);
}

bool CImageBuffer::SaveToFile(const std::string& path, int flag, int quality,
                              const CImageCodec* codec) const {
    return imaging::SaveImageFile(*this, path, quality, nullptr, codec);
}

bool CImageBuffer::SaveBitmapToFile(const CImageBuffer& bitmap, const std::string& path, int flag,
                                    int quality, const CImageSaveExtras* extras, const CImageCodec* codec) {
    return imaging::SaveImageFile(bitmap, path, quality, extras, codec);
}

bool CImageBuffer::SaveBitmapToNewFile(const CImageBuffer& bitmap, const std::string& path, int quality,
                                       const CImageSaveExtras* extras, const CImageCodec* codec) {
    // The final false turns off replacing, so the save fails if the path is already taken.
    return imaging::SaveImageFile(bitmap, path, quality, extras, codec, false);
}

bool CImageBuffer::AttachFrame(const CImageCodec& codec, int index) {
    return codec.DecodeFrame(index, *this);
}

void SetImageResourceFolder(const std::string& folder) {
    imaging::resourceFolder = folder;
}

// Really encodes the picture in memory and counts the bytes, so it costs about as much time as the
// encoding in a save. Returns -1 when the type is unknown or encoding fails.
std::int64_t EstimateEncodedSize(const CImageBuffer& image, const std::string& format, int quality,
                                 const CImageSaveExtras* extras) {
    std::string type = format;
    // Accepts both a MIME type and a bare extension: image/png loses its first 6 characters and
    // becomes png.
    if (type.rfind("image/", 0) == 0)
        type = type.substr(6);
    ImageFileFormat chosen = ImageFormatFromExtension(type);
    // MIME subtypes that differ from the usual file extensions are mapped by hand.
    if (type == "tiff" || type == "x-tiff")
        chosen = ImageFileFormat::Tiff;
    if (type == "x-ms-bmp")
        chosen = ImageFileFormat::Bmp;
    imaging::EncodeSettings settings;
    settings.quality = std::clamp(quality, 1, 100);
    std::string bytes;
    if (!imaging::EncodeImage(image, chosen, settings, "", &bytes))
        return -1;
    return static_cast<std::int64_t>(bytes.size());
}

// All or nothing: if one frame fails, the list comes back empty. The file is read once and its
// bytes serve every frame.
bool LoadImageFrames(const std::string& path, std::vector<std::unique_ptr<CImageBuffer>>& frames) {
    frames.clear();
    imaging::FileBytes bytes;
    if (!imaging::ReadFileBytes(path, &bytes))
        return false;
    const std::string name = imaging::DisplayName(path);
    const ImageFileFormat format = DetectImageFormat(bytes.data.get(), bytes.size);
    imaging::DecodeRequest request;
    request.data = bytes.data.get();
    request.size = bytes.size;
    request.name = name;
    if (format == ImageFileFormat::Gif) {
        // GIF frames build on the ones before, so a single pass delivers them in order instead of
        // starting over for each frame.
        const bool ok = imaging::DecodeAllGifFrames(request, [&](CImageBuffer&& frame) {
            frames.push_back(std::make_unique<CImageBuffer>(std::move(frame)));
        });
        if (!ok)
            frames.clear();
        return ok;
    }
    // Other formats count as one picture. Unknown content also gets this far and fails in
    // LoadBytes, which sets the reason.
    int count = 1;
    if (format == ImageFileFormat::Tiff && !imaging::CountTiffPages(request, &count))
        return false;
    for (int i = 0; i < count; ++i) {
        CImageLoadOptions options;
        options.frame = i;
        options.readMetadata = false;
        auto frame = std::make_unique<CImageBuffer>();
        // No owner is passed here, because a decoder that released the bytes would leave nothing
        // for the next page.
        if (!imaging::LoadBytes(bytes.data.get(), bytes.size, name, &options, 1, *frame)) {
            frames.clear();
            return false;
        }
        frames.push_back(std::move(frame));
    }
    return true;
}
