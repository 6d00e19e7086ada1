// CBackgroundMenu: the swatch menu of the editor's background button. One picture item per background
// texture (the texture brushes' bitmaps, in their order), the current one checked; the answer is
// kFirstId + the texture's index, or 0 when the menu was closed without a choice.
#pragma once

#include <QImage>

#include <vector>

class CWnd;

class CBackgroundMenu {
public:
    static constexpr int kFirstId = 3640;
    // The texture a page shows when its setting holds -1 (nothing chosen yet).
    static constexpr int kReferenceIndex = 0;
    // The size of a swatch in the menu.
    static constexpr int kSwatchWidth = 96;
    static constexpr int kSwatchHeight = 28;

    explicit CBackgroundMenu(int currentIndex) : current(currentIndex) {}

    int TrackBeside(CWnd* anchor, CWnd* owner) const;

    // The textures as tiles for a view's background, index for index with the texture brushes.
    static std::vector<QImage> TextureTiles();
    // The index a stored setting stands for, and the setting that keeps an index.
    static int IndexFromSetting(int setting) { return setting < 0 ? kReferenceIndex : setting; }
    static int SettingFromIndex(int index) { return index == kReferenceIndex ? -1 : index; }

private:
    int current;
};
