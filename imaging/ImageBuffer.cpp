// CImageBuffer: storage, value semantics, pixel access and the thin geometry methods over ops/.
#include "imaging/ImageBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/formats/Codecs.h"
#include "imaging/ops/Operations.h"
#include "platform/system/LargeMemory.h"

namespace {

// Rows start on a cache line so the row loops vectorise cleanly; large pictures get huge pages, which halves
// the time of decoding a large baseline JPEG into a fresh buffer.
std::uint8_t* AllocatePixels(std::size_t bytes) {
    return static_cast<std::uint8_t*>(platform::AllocateLargeBlock(bytes));
}

}  // namespace

void CImageBuffer::FreeDeleter::operator()(std::uint8_t* p) const {
    // The blocks do not come from new[], so the default deleter would be wrong. Whatever
    // AllocatePixels calls must return memory that std::free accepts.
    std::free(p);
}

// A constructor cannot return Create's result, so callers have to ask IsValid afterwards.
CImageBuffer::CImageBuffer(int width, int height) {
    Create(width, height);
}

CImageBuffer::CImageBuffer(const CImageBuffer& other) {
    CopyFrom(other);
}

CImageBuffer& CImageBuffer::operator=(const CImageBuffer& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CImageBuffer::CImageBuffer(CImageBuffer&& other) noexcept {
    // This buffer starts out empty from its member initialisers, so the swap leaves the source
    // empty.
    Swap(other);
}

CImageBuffer& CImageBuffer::operator=(CImageBuffer&& other) noexcept {
    if (this != &other) {
        // Clearing first means the source receives an empty state from the swap, not this buffer's
        // old pixels.
        Clear();
        Swap(other);
    }
    return *this;
}

bool CImageBuffer::CopyFrom(const CImageBuffer& source) {
    if (&source == this)
        return true;
    if (!source.IsValid()) {
        Clear();
        return true;
    }
    // The copy is built apart and swapped in when complete. If the memory cannot be had, the old
    // picture is dropped too, so false always means an empty buffer here.
    CImageBuffer copy;
    if (!copy.CreateUninitialized(source.width_, source.height_)) {
        Clear();
        return false;
    }
    // One block copy is enough because rows have no padding between them.
    std::memcpy(copy.pixels_.get(), source.pixels_.get(), source.GetByteCount());
    Swap(copy);
    return true;
}

void CImageBuffer::Swap(CImageBuffer& other) noexcept {
    std::swap(pixels_, other.pixels_);
    // The bitmap looks at the pixel memory, so the two must change owners together.
    std::swap(bitmap_, other.bitmap_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
}

void CImageBuffer::Clear() {
    // The bitmap goes before the pixels it lies over, so it never outlives their memory.
    bitmap_.reset();
    pixels_.reset();
    width_ = 0;
    height_ = 0;
}

bool CImageBuffer::Create(int width, int height) {
    if (!CreateUninitialized(width, height))
        return false;
    std::memset(pixels_.get(), 0, GetByteCount());
    return true;
}

bool CImageBuffer::CreateUninitialized(int width, int height) {
    // The old picture is released before the new block is requested, which keeps peak memory down
    // but loses the picture even when the call fails. Size and pixels are set only on success, so
    // a failure leaves width and height at 0.
    Clear();
    if (!IsImageSizeAllowed(width, height)) {
        return imaging::Fail("buffer",
                             "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is outside the limit",
                             "");
    }
    // The cast makes the whole product std::size_t; in int, 30000 x 30000 x 4 = 3,600,000,000
    // would overflow.
    std::uint8_t* p = AllocatePixels(std::size_t(width) * height * 4);
    if (p == nullptr) {
        return imaging::Fail(
            "buffer",
            "out of memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels", "");
    }
    pixels_.reset(p);
    width_ = width;
    height_ = height;
    return true;
}

void CImageBuffer::Fill(std::uint32_t argb) {
    imaging::ops::FillImage(*this, argb);
}

std::uint32_t CImageBuffer::GetPixel(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return GetRow(y)[x];
}

void CImageBuffer::SetPixel(int x, int y, std::uint32_t argb) {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    GetRow(y)[x] = argb;
}

bool CImageBuffer::HasTransparency() const {
    if (!IsValid())
        return false;
    const auto* p = reinterpret_cast<const std::uint32_t*>(pixels_.get());
    const std::size_t count = std::size_t(width_) * height_;
    // AND the pixels in blocks (a loop the compiler vectorises) and look at the alpha byte once per block.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t start = 0; start < count; start += kBlock) {
        const std::size_t end = std::min(count, start + kBlock);
        std::uint32_t all = 0xFFFFFFFFu;
        for (std::size_t i = start; i < end; ++i)
            all &= p[i];
        // The alpha byte of the AND stays 0xFF only if every pixel in the block has alpha 0xFF; a
        // single 0xFE clears a bit. The search stops at the first such block.
        if ((all >> 24) != 0xFF)
            return true;
    }
    return false;
}

// Drawing on the returned image changes this buffer. The QImage does not own the memory, so it
// must not be used after Clear, Create or a swap.
QImage CImageBuffer::WrapAsQImage() {
    if (!IsValid())
        return {};
    return QImage(pixels_.get(), width_, height_, GetStride(), QImage::Format_ARGB32);
}

QImage CImageBuffer::WrapAsQImage() const {
    if (!IsValid())
        return {};
    // The const pointer selects QImage's read-only constructor: writing to that image makes it
    // take its own copy first, so this buffer stays unchanged.
    return QImage(static_cast<const uchar*>(pixels_.get()), width_, height_, GetStride(),
                  QImage::Format_ARGB32);
}

bool CImageBuffer::CopyFromQImage(const QImage& image) {
    if (image.isNull()) {
        Clear();
        return true;
    }
    // An image already in the right format is only shared here, not copied; the pixels are copied
    // once, in the loop below.
    const QImage converted =
        image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    CImageBuffer copy;
    // Unlike CopyFrom, a failure here leaves the current picture in place, since only the local
    // copy was touched.
    if (!copy.CreateUninitialized(converted.width(), converted.height()))
        return false;
    for (int y = 0; y < converted.height(); ++y) {
        // Source rows are found through constScanLine, so the copy does not depend on how QImage
        // spaces them.
        std::memcpy(copy.GetRow(y), converted.constScanLine(y), std::size_t(converted.width()) * 4);
    }
    Swap(copy);
    return true;
}

bool CImageBuffer::AttachFrame(CImageBuffer&& frame) {
    // With this buffer emptied first, the swap hands the frame nothing but an empty state. An
    // empty frame therefore gives false and an empty buffer.
    Clear();
    Swap(frame);
    return IsValid();
}

bool CImageBuffer::AttachFrame(std::unique_ptr<CImageBuffer> frame) {
    if (!frame) {
        Clear();
        return false;
    }
    // Only the pixels are taken over; the emptied frame object is destroyed when the parameter
    // goes out of scope.
    return AttachFrame(std::move(*frame));
}

void CImageBuffer::Rotate90() {
    imaging::ops::TurnImage(*this, imaging::ops::Turn::Rotate90);
}
void CImageBuffer::Rotate180() {
    imaging::ops::TurnImage(*this, imaging::ops::Turn::Rotate180);
}
void CImageBuffer::Rotate270() {
    imaging::ops::TurnImage(*this, imaging::ops::Turn::Rotate270);
}
void CImageBuffer::FlipA() {
    imaging::ops::TurnImage(*this, imaging::ops::Turn::FlipA);
}
void CImageBuffer::FlipB() {
    imaging::ops::TurnImage(*this, imaging::ops::Turn::FlipB);
}

void CImageBuffer::ApplyOrientation(int orientation) {
    using imaging::ops::Turn;
    // Each case undoes the stored orientation: 6, for example, needs a quarter turn clockwise.
    // Cases 5 to 8 exchange width and height, so sizes read earlier are stale afterwards. 1 is
    // upright already and falls to the default.
    switch (orientation) {
        case 2:
            imaging::ops::TurnImage(*this, Turn::FlipA);
            break;
        case 3:
            imaging::ops::TurnImage(*this, Turn::Rotate180);
            break;
        case 4:
            imaging::ops::TurnImage(*this, Turn::FlipB);
            break;
        case 5:
            imaging::ops::TurnImage(*this, Turn::Transpose);
            break;
        case 6:
            imaging::ops::TurnImage(*this, Turn::Rotate90);
            break;
        case 7:
            imaging::ops::TurnImage(*this, Turn::Transverse);
            break;
        case 8:
            imaging::ops::TurnImage(*this, Turn::Rotate270);
            break;
        default:
            break;
    }
}

bool CImageBuffer::MakeThumbnail(int width, int height, CImageBuffer& out, int sourceWidth,
                                 int sourceHeight) const {
    // This check comes before anything clears out, which would otherwise wipe the source.
    if (&out == this)
        return imaging::Fail("thumbnail", "the target is the source", "");
    if (!IsValid() || width <= 0 || height <= 0) {
        out.Clear();
        return imaging::Fail("thumbnail", IsValid() ? "empty target size" : "empty picture", "");
    }
    // A reduced decode is rounded up to whole pixels, which skews its aspect ratio: the source's size fits.
    const bool fromSource = sourceWidth > 0 && sourceHeight > 0;
    int w = 0, h = 0;
    imaging::FitInside(fromSource ? sourceWidth : width_, fromSource ? sourceHeight : height_, width, height,
                       &w, &h);
    // A fit computed from the source's size can exceed the pixels held here: for a 4000 x 3000
    // source decoded at 500 x 375, a fit of 800 x 600 is cut back to 500 x 375. This is what keeps
    // a thumbnail from being enlarged.
    w = std::min(w, width_);
    h = std::min(h, height_);
    if (w == width_ && h == height_)
        return out.CopyFrom(*this);
    // Lanczos-3 keeps small thumbnails sharp; the resampler averages blocks first at large factors, so it
    // stays cheap.
    CImageBuffer result;
    if (!imaging::ops::ResampleImage(*this, result, {w, h, imaging::ops::ResampleFilter::Lanczos3})) {
        out.Clear();
        return false;
    }
    out.Swap(result);
    return true;
}

bool CImageBuffer::ResizeToFit(int width, int height, int fitMode, int method, int flag) {
    if (!IsValid())
        return imaging::Fail("resize", "empty picture", "");
    if (width <= 0 || height <= 0)
        return imaging::Fail("resize", "empty target size", "");
    int w = width, h = height;
    if (fitMode == 0) {
        // Scale by the tighter side; the other side follows the aspect ratio and stays inside the box.
        const double sx = double(width) / width_;
        const double sy = double(height) / height_;
        // For 4000 x 3000 into 800 x 800, sx = 0.2 is below sy = 0.267, so the width is 800 and
        // the height 3000 * 0.2 = 600. Factors above 1 are allowed, so a small picture is
        // enlarged.
        if (sx <= sy) {
            w = width;
            // The lower bound matters for very flat pictures: 5000 x 2 into 100 x 100 gives 2 *
            // 0.02 + 0.5, cut to 0, which is raised to 1.
            h = std::clamp(int(height_ * sx + 0.5), 1, height);
        } else {
            h = height;
            w = std::clamp(int(width_ * sy + 0.5), 1, width);
        }
    }
    if (w == width_ && h == height_)
        return true;
    // The result is built apart, so a failed resample leaves this picture as it was.
    CImageBuffer result;
    if (!imaging::ops::ResampleImage(*this, result, {w, h, imaging::ops::FilterForMethod(method)}))
        return false;
    Swap(result);
    return true;
}

bool CImageBuffer::CropResize(const RECT& crop, int width, int height, int flag, int method) {
    // Working on a deep copy keeps this picture whole if the resize fails after the crop has
    // succeeded, at the cost of a second full-size buffer.
    CImageBuffer cut(*this);
    if (!cut.Crop(crop))
        return false;
    // Mode 1 scales to exactly the given size, so a crop of another aspect ratio is stretched.
    // ResizeToFit takes method before flag, the reverse of this method's own order.
    if (!cut.ResizeToFit(width, height, 1, method, flag))
        return false;
    Swap(cut);
    return true;
}

bool CImageBuffer::Crop(const RECT& rect) {
    // The rectangle is handed on as four edges, not as a corner and a size.
    return imaging::ops::CropImage(*this, {rect.left, rect.top, rect.right, rect.bottom});
}

bool CImageBuffer::ResizeCanvas(int width, int height, std::uint32_t argb) {
    return imaging::ops::ResizeCanvasImage(*this, {width, height, argb});
}

bool CImageBuffer::RotateByAngle(float angle, int quality, int fillKind, const std::uint32_t* cornerColour,
                                 int antialias, bool keepSize) {
    imaging::ops::RotateParams params;
    params.degrees = angle;
    params.bicubic = quality != 0;
    // Only 4, 5 and 6 pick a special fill; every other value, 2 included, means a plain colour.
    switch (fillKind) {
        case 4:
            params.fill = imaging::ops::CornerFill::Edge;
            break;
        case 5:
            params.fill = imaging::ops::CornerFill::Mirror;
            break;
        case 6:
            params.fill = imaging::ops::CornerFill::Tile;
            break;
        default:
            params.fill = imaging::ops::CornerFill::Colour;
            break;
    }
    params.colour = cornerColour ? *cornerColour : 0xFFFFFFFF;
    params.antialias = antialias != 0;
    params.keepSize = keepSize;
    return imaging::ops::RotateImage(*this, params);
}

bool CImageBuffer::AddMargins(int left, int top, int right, int bottom, int lineWidth, std::uint32_t argb1,
                              int radius, std::uint32_t argb2) {
    // The parameters are filled by position, so the order here has to match the order of the
    // fields in the operation's struct.
    return imaging::ops::AddMarginsToImage(*this,
                                           {left, top, right, bottom, lineWidth, argb1, radius, argb2});
}

// The RECT carries four margin widths here, not the corners of a rectangle.
bool CImageBuffer::AddMargins(const RECT& margins, int lineWidth, std::uint32_t argb1, int radius,
                              std::uint32_t argb2) {
    return AddMargins(margins.left, margins.top, margins.right, margins.bottom, lineWidth, argb1, radius,
                      argb2);
}

bool CImageBuffer::DrawFrameLine(int width, int distance, int cornerX, int cornerY, std::uint32_t argb,
                                 const float* pattern, int patternLength) {
    // The dash pattern is passed as a bare pointer with its length, so the caller's array must
    // stay alive until the call returns.
    return imaging::ops::DrawFrameLineOnImage(
        *this, {width, distance, cornerX, cornerY, argb, pattern, patternLength});
}

const std::string& CImageBuffer::GetLastError() {
    return LastImageError();
}
