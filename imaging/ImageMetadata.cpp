// Metadata through Exiv2: read from files in memory, carried as a shared block, written into freshly encoded
// files. No Exiv2 exception leaves this file.
#include "imaging/ImageMetadata.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <mutex>

#include "imaging/ImageCodec.h"
#include "imaging/ImageError.h"
#include "imaging/ImageFileIo.h"
#include "platform/system/FileSystem.h"

namespace imaging {

// Moves EXIF, IPTC and XMP data between image files and the objects that carry them from a load to
// a save. Reading parses a file in memory into a block that is const from then on and shared by
// pointer, so the writing paths edit copies of its EXIF and XMP. Writing opens the target's
// encoded bytes, replaces their metadata and puts the new file into the same string, which goes to
// disk only in WriteBlockInto. The functions that open an image start Exiv2 first, because that
// installs the lock for the XMP toolkit.
struct MetadataBlock {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
};

namespace {

// The XMP toolkit registers the namespaces it meets in one table for the process: the batch run reads and
// writes metadata on two threads at once, so the registrations take this lock.
std::recursive_mutex xmpLock;
// Exiv2 calls this back with lock true before it enters the XMP toolkit and false after it; data
// is the pointer handed to initialize, here xmpLock. Being recursive, the mutex lets a thread that
// already holds it enter again.
void LockXmp(void* data, bool lock) {
    auto* mutex = static_cast<std::recursive_mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

// Must run before a function opens an image. call_once makes a second thread wait until the first
// has finished, so neither can parse XMP before the lock is in place; later calls cost next to
// nothing.
void StartExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Exiv2 reports through exceptions here; its own log would go to stderr.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, &xmpLock);
    });
}

// Looks the key up without adding it, unlike operator[] on the same containers, which creates a
// missing tag.
template <class Data, class Key>
bool Has(const Data& data, const char* key) {
    return data.findKey(Key(key)) != data.end();
}

// Whole values keep the denominator 1, so 300 becomes 300/1; others are rounded to thousandths, so
// 118.11 becomes 118110/1000. The tolerance catches values that miss a whole number only through
// floating-point arithmetic.
Exiv2::URational Rational(double value) {
    const double rounded = std::round(value);
    if (std::fabs(value - rounded) < 1e-6)
        return {static_cast<std::int32_t>(rounded), 1};
    return {static_cast<std::int32_t>(std::lround(value * 1000)), 1000};
}

// Writes the image's metadata into its bytes in memory and hands the whole file back.
bool WriteBack(Exiv2::Image& image, const std::string& name, std::string* bytes) {
    // After the write the image's io holds the complete new file, and its position may be
    // anywhere, hence the seek before the read.
    image.writeMetadata();
    Exiv2::BasicIo& io = image.io();
    io.seek(0, Exiv2::BasicIo::beg);
    const long size = io.size();
    Exiv2::DataBuf written = io.read(size);
    // A short read would leave a truncated picture, so the caller's bytes are replaced only once
    // the full length has arrived.
    if (written.size_ != size)
        return Fail("metadata", "cannot write metadata", name);
    bytes->assign(reinterpret_cast<const char*>(written.pData_), static_cast<std::size_t>(written.size_));
    return true;
}

}  // namespace

bool ReadMetadata(const void* data, std::size_t size, const std::string& name,
                  std::shared_ptr<const MetadataBlock>* block) {
    StartExiv2();
    // Cleared up front, so a failure never leaves the caller with the block of an earlier file.
    block->reset();
    try {
        Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(static_cast<const Exiv2::byte*>(data), static_cast<long>(size));
        if (!image.get())
            return Fail("metadata", "unknown file type", name);
        image->readMetadata();
        // Success with a null block is how "no metadata" is told apart from "cannot be parsed";
        // later code tests only the pointer to know whether there is anything to carry.
        if (image->exifData().empty() && image->iptcData().empty() && image->xmpData().empty())
            return true;
        // Filled completely before it is published: should a copy throw, the caller still sees
        // null. The copies are needed because the image object dies with this scope.
        auto read = std::make_shared<MetadataBlock>();
        read->exif = image->exifData();
        read->iptc = image->iptcData();
        read->xmp = image->xmpData();
        *block = std::move(read);
        return true;
    } catch (const std::exception& e) {
        return Fail("metadata", std::string("cannot read metadata (") + e.what() + ")", name);
    }
}

bool EmbedMetadata(std::string* bytes, ImageFileFormat format, const MetadataBlock* block, int width,
                   int height, bool resetOrientation, double dpiX, double dpiY, const std::string& name) {
    // Without a block the bytes stay exactly as encoded, and the dpi values are not written
    // either.
    if (block == nullptr)
        return true;
    StartExiv2();
    try {
        // Copies, because the block is const and may be shared with other holders; the adjustments
        // below belong to this one file.
        Exiv2::ExifData exif = block->exif;
        Exiv2::XmpData xmp = block->xmp;
        if (!exif.empty()) {
            // The tag is reset only where it exists, so a file that had no orientation does not
            // gain one. When the pixels were left as stored, the old value must stay, or viewers
            // would show the picture unturned.
            if (resetOrientation && Has<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.Orientation")) {
                exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
            }
            exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(width);
            exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(height);
            // The embedded preview showed the source; what is saved may be turned, cut or edited.
            Exiv2::ExifThumb(exif).erase();
            // In a TIFF these two tags describe the image's own layout and have to stay. In other
            // formats they would only repeat the source's size, which the saved picture may no
            // longer have.
            if (format != ImageFileFormat::Tiff) {
                for (const char* key : {"Exif.Image.ImageWidth", "Exif.Image.ImageLength"}) {
                    auto it = exif.findKey(Exiv2::ExifKey(key));
                    if (it != exif.end())
                        exif.erase(it);
                }
            }
            // Applies only when the block has EXIF data. A missing vertical value takes the
            // horizontal one: 300 and 0 give 300/1 for both. Unit 2 means inches in EXIF.
            if (dpiX > 0) {
                exif["Exif.Image.XResolution"] = Rational(dpiX);
                exif["Exif.Image.YResolution"] = Rational(dpiY > 0 ? dpiY : dpiX);
                exif["Exif.Image.ResolutionUnit"] = static_cast<std::uint16_t>(2);
            }
        }
        if (!xmp.empty()) {
            if (resetOrientation && Has<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.tiff.Orientation")) {
                xmp["Xmp.tiff.Orientation"] = "1";
            }
            // The XMP sizes are corrected where present but not added, whereas the EXIF sizes
            // above are always set.
            if (Has<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.exif.PixelXDimension")) {
                xmp["Xmp.exif.PixelXDimension"] = std::to_string(width);
            }
            if (Has<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.exif.PixelYDimension")) {
                xmp["Xmp.exif.PixelYDimension"] = std::to_string(height);
            }
        }
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes->data()), static_cast<long>(bytes->size()));
        if (!image.get())
            return Fail("metadata", "cannot write metadata into this file type", name);
        // Loads what the encoder already put into the file, so the parts not replaced below can be
        // carried over into the rewritten file.
        image->readMetadata();
        image->setExifData(exif);
        // Empty IPTC data is handed over for the other formats, where it clears what the file
        // held; for a PNG the call is left out.
        if (format != ImageFileFormat::Png || !block->iptc.empty())
            image->setIptcData(block->iptc);
        image->setXmpData(xmp);
        return WriteBack(*image, name, bytes);
    } catch (const std::exception& e) {
        return Fail("metadata", std::string("cannot write metadata (") + e.what() + ")", name);
    }
}

// Falls back to 1, the upright orientation, for a null block, a missing or empty tag, a value that
// cannot be read and one outside 1..8, such as 0 or 9. Callers can therefore use the result
// without checking its range.
int MetadataOrientation(const MetadataBlock* block) {
    if (block == nullptr)
        return 1;
    try {
        auto it = block->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it != block->exif.end() && it->count() > 0) {
            const long value = it->toLong();
            if (value >= 1 && value <= 8)
                return static_cast<int>(value);
        }
    } catch (const std::exception&) {
    }
    return 1;
}

namespace {

// Sets an existing tag of either kind to the text.
template <class Data, class Key>
void Replace(Data& data, const char* key, const std::string& text) {
    // Absent tags stay absent. For a present one Exiv2 parses the text into the type the tag
    // already has, so "1" remains a short in the EXIF orientation.
    auto it = data.findKey(Key(key));
    if (it != data.end())
        it->setValue(text);
}

// Turns the EXIF thumbnail along with the picture, or drops it: a preview the other way round would mislead.
void TurnExifThumbnail(Exiv2::ExifData& exif, const ThumbnailTurner& turnThumbnail) {
    Exiv2::ExifThumbC reader(exif);
    // An owned copy of the thumbnail, so it stays valid while the EXIF data it came from is
    // changed below.
    const Exiv2::DataBuf thumbnail = reader.copy();
    if (thumbnail.size_ <= 0)
        return;
    std::string turned;
    const bool isJpeg = std::string(reader.mimeType()) == "image/jpeg";
    // An empty turnThumbnail counts as a failed turn, as does a thumbnail that is not a JPEG; both
    // end in the erase branch.
    if (isJpeg && turnThumbnail &&
        turnThumbnail(std::string(reinterpret_cast<const char*>(thumbnail.pData_), thumbnail.size_),
                      &turned)) {
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(turned.data()),
                                                static_cast<long>(turned.size()));
    } else {
        Exiv2::ExifThumb(exif).erase();
    }
}

}  // namespace

// Works on the metadata already inside the turned file instead of a carried block, and leaves the
// bytes untouched when there is neither EXIF nor XMP. IPTC is not set here, so the image keeps
// what readMetadata found.
bool AdjustTurnedJpegMetadata(std::string* bytes, int width, int height, bool swapsSides,
                              const ThumbnailTurner& turnThumbnail, const std::string& name) {
    StartExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes->data()), static_cast<long>(bytes->size()));
        if (!image.get())
            return Fail("metadata", "unknown file type", name);
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        Exiv2::XmpData xmp = image->xmpData();
        if (exif.empty() && xmp.empty())
            return true;
        if (!exif.empty()) {
            Replace<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.Orientation", "1");
            exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(width);
            exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(height);
            Replace<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.ImageWidth", std::to_string(width));
            Replace<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.ImageLength", std::to_string(height));
            // A quarter turn makes the old horizontal density the vertical one: 300/1 by 150/1
            // becomes 150/1 by 300/1. The first value is saved as text because setting x
            // overwrites it. With only one of the tags present nothing is swapped.
            if (swapsSides) {
                auto x = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
                auto y = exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution"));
                if (x != exif.end() && y != exif.end()) {
                    const std::string xText = x->toString();
                    x->setValue(y->toString());
                    y->setValue(xText);
                }
            }
            TurnExifThumbnail(exif, turnThumbnail);
        }
        // Needs no test for empty XMP, since Replace ignores keys that are not there.
        Replace<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.tiff.Orientation", "1");
        Replace<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.exif.PixelXDimension", std::to_string(width));
        Replace<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.exif.PixelYDimension", std::to_string(height));
        image->setExifData(exif);
        image->setXmpData(xmp);
        return WriteBack(*image, name, bytes);
    } catch (const std::exception& e) {
        return Fail("metadata", std::string("cannot write metadata (") + e.what() + ")", name);
    }
}

namespace {

// Keeps the block alive by shared ownership; each GetMetadata call makes a new object that points
// to the same block, so no metadata is copied.
class FileMetadataSource : public CImageMetadataSource {
public:
    FileMetadataSource(std::shared_ptr<const MetadataBlock> block, double dpiX, double dpiY)
        : block_(std::move(block)), dpiX_(dpiX), dpiY_(dpiY) {}
    bool GetMetadata(std::unique_ptr<CImageMetadata>& out) const override {
        out = std::make_unique<CImageMetadata>();
        out->SetBlock(block_, dpiX_, dpiY_);
        return true;
    }

private:
    std::shared_ptr<const MetadataBlock> block_;
    double dpiX_;
    double dpiY_;
};

// Writes `block` into the image file at `path`, adjusted to the picture the file holds.
bool WriteBlockInto(const std::string& path, const MetadataBlock* block, double dpiX, double dpiY) {
    const std::string name = DisplayName(path);
    FileBytes file;
    if (!ReadFileBytes(path, &file))
        return false;
    // The type comes from the content, not from the file name, so a PNG named .jpg is treated as a
    // PNG.
    const ImageFileFormat content = DetectImageFormat(file.data.get(), file.size);
    if (content != ImageFileFormat::Jpeg && content != ImageFileFormat::Png &&
        content != ImageFileFormat::Tiff) {
        return Fail("metadata", "this file type holds no metadata", name);
    }
    int width = 0, height = 0;
    // The size is taken from the target file, because the block may come from a picture of another
    // size.
    if (!ReadPictureSize(file.data.get(), file.size, name, &width, &height))
        return false;
    std::string bytes(reinterpret_cast<const char*>(file.data.get()), file.size);
    // Frees the first copy of the file before Exiv2 builds another one, which keeps the peak
    // memory down for large pictures.
    file.data.reset();
    if (!EmbedMetadata(&bytes, content, block, width, height, true, dpiX, dpiY, name)) {
        return false;
    }
    // The last step, so that a failure before it leaves the file on disk as it was.
    if (!platform::WriteFileAtomically(path, bytes))
        return Fail("metadata", platform::LastFileError(), name);
    return true;
}

}  // namespace

}  // namespace imaging

// A readable file without metadata still gives a source, whose block is null; a null result means
// only that reading failed.
std::unique_ptr<CImageMetadataSource> CImageMetadata::LoadFromFile(const std::string& path) {
    CImageMetadata metadata;
    if (!metadata.ReadFromFile(path))
        return nullptr;
    return std::make_unique<imaging::FileMetadataSource>(metadata.block_, metadata.dpiX_, metadata.dpiY_);
}

// Both lists are emptied first and then filled in step, EXIF before IPTC before XMP, so names[i]
// belongs to values[i]. A null block is a success with empty lists.
bool CImageMetadata::GetPairs(const CImageMetadata& metadata, std::vector<std::string>& names,
                              std::vector<std::string>& values) {
    names.clear();
    values.clear();
    const imaging::MetadataBlock* block = metadata.block_.get();
    if (block == nullptr)
        return true;
    try {
        for (const auto& datum : block->exif) {
            if (datum.size() > 4096)
                continue;  // binary blobs such as maker notes
            names.push_back(datum.key());
            // The whole EXIF set goes along because Exiv2 may need other tags, such as the camera
            // model, to word a value.
            values.push_back(datum.print(&block->exif));
        }
        for (const auto& datum : block->iptc) {
            names.push_back(datum.key());
            values.push_back(datum.print());
        }
        for (const auto& datum : block->xmp) {
            names.push_back(datum.key());
            values.push_back(datum.print());
        }
    } catch (const std::exception& e) {
        return imaging::Fail("metadata", std::string("cannot list metadata (") + e.what() + ")", "");
    }
    return true;
}

bool CImageMetadata::CopyMetadata(const std::string& output, const std::string& source, int flags) {
    CImageMetadata metadata;
    if (!metadata.ReadFromFile(source))
        return false;
    // An empty source leaves the output file unwritten and its existing metadata in place.
    if (metadata.IsEmpty())
        return true;
    return metadata.WriteToFile(output, 0);
}

void CImageMetadata::Clear() {
    block_.reset();
    dpiX_ = dpiY_ = 0;
}

bool CImageMetadata::IsEmpty() const {
    return block_ == nullptr;
}

bool CImageMetadata::ReadFromFile(const std::string& path) {
    // Drops the former file's block and resolution, so they cannot outlive a failed probe. The
    // format and frame count are asked for only because ProbeFile returns them too.
    Clear();
    ImageFileFormat format = ImageFileFormat::Unknown;
    int frames = 0;
    return imaging::ProbeFile(path, &format, &frames, &dpiX_, &dpiY_, &block_);
}

// The fields are replaced whether or not the codec is open; the result only reports which of the
// two it was.
bool CImageMetadata::FillFromCodec(const CImageCodec& codec) {
    block_ = codec.GetMetadataBlock();
    dpiX_ = codec.GetDpiX();
    dpiY_ = codec.GetDpiY();
    return codec.IsOpen();
}

bool CImageMetadata::WriteToFile(const std::string& path, int flag) const {
    return imaging::WriteBlockInto(path, block_.get(), dpiX_, dpiY_);
}

std::string CImageMetadata::GetValue(const std::string& key) const {
    if (!block_)
        return {};
    try {
        // The prefix chooses the key class, as each Exiv2 container takes its own. A malformed or
        // unknown key makes the key's constructor throw, which ends in the same empty text as an
        // absent tag.
        if (key.rfind("Exif.", 0) == 0) {
            auto it = block_->exif.findKey(Exiv2::ExifKey(key));
            if (it != block_->exif.end())
                return it->print(&block_->exif);
        } else if (key.rfind("Iptc.", 0) == 0) {
            auto it = block_->iptc.findKey(Exiv2::IptcKey(key));
            if (it != block_->iptc.end())
                return it->print();
        } else if (key.rfind("Xmp.", 0) == 0) {
            auto it = block_->xmp.findKey(Exiv2::XmpKey(key));
            if (it != block_->xmp.end())
                return it->print();
        }
    } catch (const std::exception&) {
    }
    return {};
}

int CImageMetadata::GetOrientation() const {
    return imaging::MetadataOrientation(block_.get());
}

void CImageMetadata::SetBlock(std::shared_ptr<const imaging::MetadataBlock> block, double dpiX, double dpiY) {
    block_ = std::move(block);
    dpiX_ = dpiX;
    dpiY_ = dpiY;
}
