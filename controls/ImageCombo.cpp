// CImageCombo: the item pictures and their drawing.
#include "controls/ImageCombo.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"

#include <algorithm>

namespace {

// Keeps a heap copy of each item's picture and stores its address as the list item's data, where
// GetItemPicture and DrawItem find it again. AddItem and RemoveAllItems change the list and the
// copies together. The item size and the picture switch decide the row height, which is set on an
// existing window and also given when the list asks for its measure.
constexpr int kPadding = 2;
constexpr int kTextGap = 6;

}  // namespace

CImageCombo::CImageCombo() = default;

CImageCombo::~CImageCombo() {
    // The window goes before the members, while the pictures its items point to still exist.
    if (m_hWnd)
        DestroyWindow();
}

int CImageCombo::ItemHeight() const {
    // A height of 40 gives rows of 44; 0 tells callers to leave the list's own row height alone.
    return showPictures ? itemHeight + 2 * kPadding : 0;
}

void CImageCombo::Init(bool withPictures) {
    showPictures = withPictures;
    if (m_hWnd && ItemHeight() > 0)
        SetItemHeight(0, static_cast<UINT>(ItemHeight()));
}

void CImageCombo::SetItemSize(int width, int height) {
    itemWidth = std::max(1, width);
    itemHeight = std::max(1, height);
    if (m_hWnd && ItemHeight() > 0)
        SetItemHeight(0, static_cast<UINT>(ItemHeight()));
}

int CImageCombo::AddItem(const std::string& text, const CImageBuffer& picture) {
    if (!m_hWnd)
        return CB_ERR;
    const int index = AddString(text);
    // A failed add returns the list's negative code and stores no picture.
    if (index < 0)
        return index;
    // Held by pointer, so the address in the item data stays valid when the vector grows.
    pictures.push_back(std::make_unique<CImageBuffer>(picture));
    SetItemData(index, reinterpret_cast<DWORD_PTR>(pictures.back().get()));
    return index;
}

const CImageBuffer* CImageCombo::GetItemPicture(int index) const {
    if (!m_hWnd || index < 0 || index >= GetCount())
        return nullptr;
    return reinterpret_cast<const CImageBuffer*>(GetItemData(index));
}

void CImageCombo::RemoveAllItems() {
    // Items go first, so none is left pointing to a freed picture.
    if (m_hWnd)
        ResetContent();
    pictures.clear();
}

void CImageCombo::SetBackgroundColor(COLORREF colour) {
    background = colour;
    if (m_hWnd)
        Invalidate();
}

void CImageCombo::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (ItemHeight() > 0)
        item->itemHeight = static_cast<UINT>(ItemHeight());
}

void CImageCombo::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc)
        return;
    const RECT& rect = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&rect, selected ? GetSysColor(COLOR_HIGHLIGHT) : background);
    // An item number of -1 means there is no item to draw, so only the background is painted.
    if (static_cast<int>(item->itemID) < 0)
        return;
    int textLeft = rect.left + kPadding;
    auto* picture = reinterpret_cast<CImageBuffer*>(item->itemData);  // one of ours
    if (showPictures) {
        if (picture && picture->IsValid()) {
            // Reduced into the item box, never enlarged past it, centred in it.
            const double scale = std::min(
                {1.0, double(itemWidth) / picture->GetWidth(), double(itemHeight) / picture->GetHeight()});
            // A 100 x 50 picture in a 40 x 40 box has scale 0.4 and becomes 40 x 20; the floor of
            // 1 keeps very thin pictures visible.
            const int w = std::max(1, int(picture->GetWidth() * scale));
            const int h = std::max(1, int(picture->GetHeight() * scale));
            const int x = rect.left + kPadding + (itemWidth - w) / 2;
            const int y = rect.top + (rect.bottom - rect.top - h) / 2;
            Gdiplus::Graphics graphics(item->hDC);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            picture->Draw(&graphics, x, y, w, h);
        }
        // Applied even when the item has no valid picture, so all texts line up.
        textLeft += itemWidth + kTextGap;
    }
    const std::string text = GetLBText(static_cast<int>(item->itemID));
    if (text.empty())
        return;
    RECT textRect{textLeft, rect.top, rect.right - kPadding, rect.bottom};
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}
