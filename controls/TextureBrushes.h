// CTextureBrushes: the process-wide set of tiling background textures made from the texture bitmaps.
// Canvases and pages fill their backgrounds with one of them, chosen by an index the user steps through.
#pragma once

#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "services/SingletonRegistry.h"

#include <vector>

class CTextureBrushes : public CRegisteredSingleton {
public:
    // The instance; made (and registered at level 3) on first use when `create` is true.
    static CTextureBrushes* GetInstance(bool create);

    // The number of textures that loaded (at most four).
    int GetCount() const { return static_cast<int>(brushes.size()); }
    // Brush |index| modulo the count, so any index selects a texture; null when none loaded.
    Gdiplus::TextureBrush* GetBrush(int index) const;

    ~CTextureBrushes() override;

private:
    CTextureBrushes();
    std::vector<Gdiplus::TextureBrush*> brushes;
    std::vector<Gdiplus::Bitmap*> bitmaps;
    std::vector<HBITMAP> bitmapHandles;
};
