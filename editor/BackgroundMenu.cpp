// CBackgroundMenu: swatches of the background textures in a popup menu.
#include "editor/BackgroundMenu.h"

#include <QPainter>

#include "controls/ControlBitmaps.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/TextureBrushes.h"
#include "platform/draw/Gdi.h"

// Shows the background textures as swatches in a popup menu and returns the chosen item's id.
// TextureTiles loads the bitmaps in resource order, and TrackBeside paints each one as a repeating
// brush into a framed swatch. A tile's position is its texture index, so the tiles and the texture
// brushes must leave out the same bitmaps.
std::vector<QImage> CBackgroundMenu::TextureTiles() {
    // The same bitmaps in the same order as the texture brushes, skipping those that do not load.
    std::vector<QImage> tiles;
    for (unsigned id = ControlBitmaps::kTextureFirst; id <= ControlBitmaps::kTextureLast; ++id) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap(id) && bitmap.GetImage() && !bitmap.GetImage()->isNull())
            tiles.push_back(bitmap.GetImage()->convertToFormat(QImage::Format_ARGB32));
    }
    return tiles;
}

int CBackgroundMenu::TrackBeside(CWnd* anchor, CWnd* owner) const {
    const std::vector<QImage> tiles = TextureTiles();
    const int count = CTextureBrushes::GetInstance(true)->GetCount();
    CPopupMenuBuilder menu;
    for (int index = 0; index < count && index < static_cast<int>(tiles.size()); ++index) {
        CImageBuffer swatch;
        if (!swatch.Create(kSwatchWidth, kSwatchHeight))
            continue;
        {
            // The painter has to finish before the swatch is handed to the menu.
            QImage target = swatch.WrapAsQImage();
            QPainter painter(&target);
            painter.fillRect(target.rect(), QBrush(tiles[static_cast<std::size_t>(index)]));
            painter.setPen(QColor(96, 96, 96));
            // A one-pixel pen draws one pixel past the rectangle's size, so 96 x 28 is reduced to
            // 95 x 27.
            painter.drawRect(target.rect().adjusted(0, 0, -1, -1));
        }
        menu.AddImageItem(kFirstId + index, swatch, true, index == current);
    }
    return menu.TrackBeside(anchor, owner, true);
}
