// CTextureBrushes: one texture brush per texture bitmap that loads, in resource order.
#include "controls/TextureBrushes.h"

#include "controls/ControlBitmaps.h"

#include <cstdlib>

namespace {
// Builds the shared set of tiling brushes on the first GetInstance(true) and hands them out by
// index. The three lists run in parallel, and a bitmap that fails to load is left out, so later
// ones move up.
CTextureBrushes* instance = nullptr;
constexpr int kTextureLevel = 3;
}  // namespace

CTextureBrushes* CTextureBrushes::GetInstance(bool create) {
    // With create false the result may be null.
    if (!instance && create)
        instance = new CTextureBrushes();
    return instance;
}

CTextureBrushes::CTextureBrushes() : CRegisteredSingleton(kTextureLevel) {
    for (unsigned id = ControlBitmaps::kTextureFirst; id <= ControlBitmaps::kTextureLast; ++id) {
        auto* handle = new CBitmap;
        if (!handle->LoadBitmap(id)) {
            delete handle;
            continue;
        }
        auto* bitmap = Gdiplus::Bitmap::FromHBITMAP(handle, nullptr);
        if (!bitmap) {
            delete handle;
            continue;
        }
        brushes.push_back(new Gdiplus::TextureBrush(bitmap, Gdiplus::WrapModeTile));
        bitmaps.push_back(bitmap);
        bitmapHandles.push_back(handle);
    }
}

CTextureBrushes::~CTextureBrushes() {
    // Taken down in the reverse order of making: brush, bitmap, then handle.
    for (Gdiplus::TextureBrush* brush : brushes)
        delete brush;
    for (Gdiplus::Bitmap* bitmap : bitmaps)
        delete bitmap;
    for (HBITMAP handle : bitmapHandles)
        delete handle;
    // Lets a later GetInstance(true) build a new set and not return a deleted one.
    if (instance == this)
        instance = nullptr;
}

Gdiplus::TextureBrush* CTextureBrushes::GetBrush(int index) const {
    if (brushes.empty())
        return nullptr;
    // |index| without overflow for the most negative int.
    const long long magnitude = std::llabs(static_cast<long long>(index));
    return brushes[static_cast<std::size_t>(magnitude % static_cast<long long>(brushes.size()))];
}
