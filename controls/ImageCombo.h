// CImageCombo: a drop-down list whose items show a picture and a text (frames, line styles, patterns,
// shapes). Use it on a COMBOBOX with CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS; the pictures
// are drawn reduced into a box of the item size, the text beside them.
#pragma once

#include "imaging/ImageBuffer.h"
#include "platform/window/ControlsCombo.h"

#include <memory>
#include <string>
#include <vector>

class CImageCombo : public CComboBox {
public:
    // The styles the control needs, for templates and Create.
    static constexpr DWORD kStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;

    CImageCombo();
    ~CImageCombo() override;

    // With `pictures` the items show their pictures; without, their texts only.
    void Init(bool pictures);
    // The box each picture is reduced into; the item height follows.
    void SetItemSize(int width, int height);
    int GetItemWidth() const { return itemWidth; }
    int GetItemPictureHeight() const { return itemHeight; }
    // Appends an item with a copy of the picture (an empty picture shows the text only); its index.
    int AddItem(const std::string& text, const CImageBuffer& picture);
    // The picture of item `index`; null outside the items.
    const CImageBuffer* GetItemPicture(int index) const;
    // Removes every item and its picture.
    void RemoveAllItems();
    // The list's background (white until set).
    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return background; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

private:
    int ItemHeight() const;

    std::vector<std::unique_ptr<CImageBuffer>> pictures;
    bool showPictures = true;
    int itemWidth = 40;
    int itemHeight = 40;
    COLORREF background = 0xFFFFFF;
};
