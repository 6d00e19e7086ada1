// CImageBuffer on the GDI+ layer: a Gdiplus::Bitmap over the buffer's own pixels, the draw operations, and
// the exchange with device bitmaps and other GDI+ bitmaps.
#include <algorithm>
#include <cstring>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "platform/draw/Gdiplus.h"

// Connects the buffer's pixels with GDI+ drawing and with foreign bitmaps. Drawing goes through
// GetBitmap, which wraps the pixels without copying them and keeps the wrapper for the next call;
// an empty buffer gives null, and the draw methods then do nothing. Pictures coming in are copied
// row by row by CopyFromBitmap, which the overloads taking a Gdiplus::Bitmap use before they save
// or estimate.
void CImageBuffer::BitmapDeleter::operator()(Gdiplus::Bitmap* p) const {
    delete p;
}

// Returns a wrapper that this buffer owns, so the caller must not delete it or use it after the
// pixels have been replaced.
Gdiplus::Bitmap* CImageBuffer::GetBitmap(int flag) {
    if (!IsValid()) {
        bitmap_.reset();
        return nullptr;
    }
    // Operations that make a new picture swap it in with its own (empty) bitmap, so a bitmap that exists
    // still wraps these pixels; the size check guards against anything that resized in place.
    if (!bitmap_ || bitmap_->GetWidth() != static_cast<UINT>(width_) ||
        bitmap_->GetHeight() != static_cast<UINT>(height_)) {
        // This constructor does not take over the pixel memory: pixels_ has to outlive the bitmap,
        // and drawing into the bitmap changes the buffer itself.
        bitmap_.reset(
            new Gdiplus::Bitmap(width_, height_, GetStride(), Gdiplus::PixelFormat32bppARGB, pixels_.get()));
    }
    return bitmap_.get();
}

void CImageBuffer::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int flag) {
    Gdiplus::Bitmap* bitmap = GetBitmap(0);
    if (!graphics || !bitmap || width <= 0 || height <= 0)
        return;
    graphics->DrawImage(bitmap, x, y, width, height);
}

void CImageBuffer::DrawAt(Gdiplus::Graphics* graphics, int x, int y, float scaleX, float scaleY) {
    Gdiplus::Bitmap* bitmap = GetBitmap(0);
    if (!graphics || !bitmap)
        return;
    // The size is passed outright because DrawImage without one scales by the picture's
    // resolution. At scale 0.5 a 200 by 100 picture covers 100 by 50 units.
    graphics->DrawImage(bitmap, static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                        static_cast<Gdiplus::REAL>(width_ * scaleX),
                        static_cast<Gdiplus::REAL>(height_ * scaleY));
}

void CImageBuffer::DrawStretched(Gdiplus::Graphics* graphics, int x, int y, int width, int height) {
    Gdiplus::Bitmap* bitmap = GetBitmap(0);
    if (!graphics || !bitmap || width <= 0 || height <= 0)
        return;
    // The graphics object belongs to the caller, so its interpolation mode is put back after the
    // draw.
    const Gdiplus::InterpolationMode mode = graphics->GetInterpolationMode();
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics->DrawImage(bitmap, x, y, width, height);
    graphics->SetInterpolationMode(mode);
}

void CImageBuffer::DrawRounded(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int radius) {
    Gdiplus::Bitmap* bitmap = GetBitmap(0);
    if (!graphics || !bitmap || width <= 0 || height <= 0)
        return;
    // The radius is held to half the shorter side so that opposite arcs cannot overlap: 30 on a
    // 100 by 40 rectangle becomes 20. A zero or negative radius means square corners.
    const float r = static_cast<float>(std::clamp(radius, 0, std::min(width, height) / 2));
    if (r <= 0) {
        DrawStretched(graphics, x, y, width, height);
        return;
    }
    // The picture as a brush mapped onto the rectangle, painted through the rounded outline.
    Gdiplus::TextureBrush brush(bitmap, Gdiplus::WrapModeClamp);
    // GDI+ puts each new transform in front of the earlier ones, so the scale acts first and the
    // move second. Swapping the two calls would scale x and y as well. A 200 wide picture drawn
    // 100 wide at x = 10 gets scale 0.5, and its right edge lands on 110.
    brush.TranslateTransform(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    brush.ScaleTransform(static_cast<Gdiplus::REAL>(width) / width_,
                         static_cast<Gdiplus::REAL>(height) / height_);
    Gdiplus::GraphicsPath path;
    const float d = 2 * r, left = float(x), top = float(y), right = float(x + width),
                bottom = float(y + height);
    // The arcs run clockwise from the top left corner, each a quarter turn in a box of side d, and
    // AddArc joins them with the straight edges.
    path.AddArc(left, top, d, d, 180, 90);
    path.AddArc(right - d, top, d, d, 270, 90);
    path.AddArc(right - d, bottom - d, d, d, 0, 90);
    path.AddArc(left, bottom - d, d, d, 90, 90);
    path.CloseFigure();
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->FillPath(&brush, &path);
    graphics->SetSmoothingMode(smoothing);
}

// A null bitmap empties the buffer. Later failures leave the old picture in place, since the work
// happens in a separate copy until Swap.
bool CImageBuffer::CopyFromBitmap(Gdiplus::Bitmap* bitmap) {
    if (bitmap == nullptr) {
        Clear();
        return imaging::Fail("bitmap", "no bitmap", "");
    }
    // The wrapper from GetBitmap already shows these pixels, so there is nothing to copy.
    if (bitmap == bitmap_.get())
        return true;
    const int width = static_cast<int>(bitmap->GetWidth()), height = static_cast<int>(bitmap->GetHeight());
    CImageBuffer copy;
    if (!copy.CreateUninitialized(width, height))
        return false;
    Gdiplus::BitmapData data;
    const Gdiplus::Rect all(0, 0, width, height);
    // Asking for 32-bit ARGB makes GDI+ convert other pixel formats, which is why the loop below
    // can count on 4 bytes per pixel.
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok) {
        return imaging::Fail("bitmap", "cannot read the bitmap's pixels", "");
    }
    for (int y = 0; y < height; ++y) {
        // Stride may be wider than the row's own bytes, or negative for a bottom-up bitmap, so
        // rows are copied one at a time with a signed offset.
        std::memcpy(copy.GetRow(y),
                    static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride,
                    std::size_t(width) * 4);
    }
    bitmap->UnlockBits(&data);
    Swap(copy);
    return true;
}

bool CImageBuffer::CreateFromBitmap(CBitmap* bitmap, int flag) {
    // Unlike CopyFromBitmap, the old picture goes first, so a failure here leaves the buffer
    // empty.
    Clear();
    if (bitmap == nullptr)
        return imaging::Fail("bitmap", "no device bitmap", "");
    Gdiplus::Bitmap copy(bitmap, nullptr);
    if (copy.GetLastStatus() != Gdiplus::Ok)
        return imaging::Fail("bitmap", "cannot read the device bitmap", "");
    return CopyFromBitmap(&copy);
}

CBitmap* CImageBuffer::CreateHBitmap() const {
    if (!IsValid())
        return nullptr;
    // A temporary view keeps this method const. It is only read from, which is what makes the
    // const_cast acceptable.
    Gdiplus::Bitmap view(width_, height_, GetStride(), Gdiplus::PixelFormat32bppARGB,
                         const_cast<std::uint8_t*>(pixels_.get()));
    HBITMAP handle = nullptr;
    // White is the background colour given for the transparent parts of the picture.
    if (view.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &handle) != Gdiplus::Ok)
        return nullptr;
    return handle;
}

bool CImageBuffer::SaveBitmapToFile(Gdiplus::Bitmap* bitmap, const std::string& path, int flag, int quality,
                                    const CImageSaveExtras* extras, const CImageCodec* codec) {
    CImageBuffer picture;
    if (!picture.CopyFromBitmap(bitmap))
        return false;
    return SaveBitmapToFile(picture, path, flag, quality, extras, codec);
}

std::int64_t EstimateEncodedSize(Gdiplus::Bitmap* image, const std::string& format, int quality,
                                 const CImageSaveExtras* extras) {
    CImageBuffer picture;
    if (!picture.CopyFromBitmap(image))
        return -1;
    return EstimateEncodedSize(picture, format, quality, extras);
}
