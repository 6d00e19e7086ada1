// CEditorPage: the crop-size list of the crop tab (combo 1019) and what its entries hand the view's crop
// frame: no constraint, a ratio, the custom size of CCustomSizeDlg, or the picture's own proportions.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/TranslationTable.h"
#include "editor/CustomSizeDlg.h"

namespace {

using Row = CEditorPage::CropSizeRow;
using P = CEditorPage;

// Ratios and print sizes; the caption is shown as it is. Photo prints and paper sizes come in both turns.
constexpr Row kBaseTable[] = {
    {"Editor.Crop.Free", P::kCropFree, 0},
    {"Editor.Crop.PictureSize", P::kCropPictureSize, P::kCropPictureSize},
    {"Editor.Crop.Custom", P::kCropCustom, P::kCropCustom},
    {"1:1", 1, 1},
    {"4:3", 4, 3},
    {"3:4", 3, 4},
    {"3:2", 3, 2},
    {"2:3", 2, 3},
    {"16:9", 16, 9},
    {"9:16", 9, 16},
    {"16:10", 16, 10},
    {"10:16", 10, 16},
    {"5:4", 5, 4},
    {"4:5", 4, 5},
    {"7:5", 7, 5},
    {"5:7", 5, 7},
    {"2:1", 2, 1},
    {"1:2", 1, 2},
    {"21:9", 21, 9},
    {"9 x 13 cm", 9, 13},
    {"13 x 9 cm", 13, 9},
    {"10 x 15 cm", 10, 15},
    {"15 x 10 cm", 15, 10},
    {"13 x 18 cm", 13, 18},
    {"18 x 13 cm", 18, 13},
    {"20 x 30 cm", 20, 30},
    {"30 x 20 cm", 30, 20},
    {"A4 210 x 297 mm", 210, 297},
    {"A4 297 x 210 mm", 297, 210},
    {"35 x 45 mm", 35, 45},
    {"4 x 6 in", 4, 6},
    {"6 x 4 in", 6, 4},
    {"8 x 10 in", 8, 10},
    {"10 x 8 in", 10, 8},
    {"8.5 x 11 in", 17, 22},
    {"11 x 8.5 in", 22, 17},
};

// With the supplement language file: the identity and passport photo sizes of that country take the
// places of the rarer ratios, and the prints are named in centimetres.
constexpr Row kSupplementTable[] = {
    {"Editor.Crop.Free", P::kCropFree, 0},
    {"Editor.Crop.PictureSize", P::kCropPictureSize, P::kCropPictureSize},
    {"Editor.Crop.Custom", P::kCropCustom, P::kCropCustom},
    {"1:1", 1, 1},
    {"4:3", 4, 3},
    {"3:4", 3, 4},
    {"3:2", 3, 2},
    {"2:3", 2, 3},
    {"16:9", 16, 9},
    {"9:16", 9, 16},
    {"16:10", 16, 10},
    {"10:16", 10, 16},
    {"5:4", 5, 4},
    {"4:5", 4, 5},
    {"2.5 x 3 cm", 25, 30},
    {"3 x 4 cm", 3, 4},
    {"3.5 x 4.5 cm", 35, 45},
    {"5 x 7 cm", 5, 7},
    {"21:9", 21, 9},
    {"8.9 x 12.7 cm", 89, 127},
    {"12.7 x 8.9 cm", 127, 89},
    {"10.2 x 15.2 cm", 102, 152},
    {"15.2 x 10.2 cm", 152, 102},
    {"12.7 x 17.8 cm", 127, 178},
    {"17.8 x 12.7 cm", 178, 127},
    {"20.3 x 25.4 cm", 203, 254},
    {"25.4 x 20.3 cm", 254, 203},
    {"A4 210 x 297 mm", 210, 297},
    {"A4 297 x 210 mm", 297, 210},
    {"B5 182 x 257 mm", 182, 257},
    {"B5 257 x 182 mm", 257, 182},
    {"A5 148 x 210 mm", 148, 210},
    {"A5 210 x 148 mm", 210, 148},
    {"A3 297 x 420 mm", 297, 420},
    {"A3 420 x 297 mm", 420, 297},
    {"2:1", 2, 1},
};

// SelectedCropSizeIndex checks against kCropSizeCount whichever table is in use, so both tables
// must have exactly that many rows. A row added to one needs a row in the other and a new count.
static_assert(std::size(kBaseTable) == CEditorPage::kCropSizeCount);
static_assert(std::size(kSupplementTable) == CEditorPage::kCropSizeCount);

}  // namespace

// The span views arrays of static storage, so a reference to one of their rows stays valid after
// the span itself is gone; SelectedCropSizeRow relies on this.
std::span<const CEditorPage::CropSizeRow> CEditorPage::CropSizeTable(bool supplement) {
    if (supplement)
        return kSupplementTable;
    return kBaseTable;
}

// Only the rows marked by one of the three special widths carry a text key that goes through Text.
// The other captions, such as "4:3", are returned unchanged.
std::string CEditorPage::CropSizeCaption(const CropSizeRow& row) {
    if (row.width == kCropFree || row.width == kCropCustom || row.width == kCropPictureSize)
        return Text(row.caption);
    return row.caption;
}

// Rebuilds the list from scratch and puts the choice, the remembered index and the option check
// back to their starting state. The view is not told; that happens in ApplyCropSizePreset.
void CEditorPage::FillCropSizeList() {
    const CTranslationTable* texts = CTranslationTable::GetInstance(true);
    // The list holds captions only, and a row is found again by its index, so the table used here
    // has to be remembered. Without a translation table the base rows are taken.
    cropSizesFromSupplement = texts && texts->supplementLoaded;
    cropSizeList.ResetContent();
    for (const CropSizeRow& row : CropSizeTable(cropSizesFromSupplement))
        cropSizeList.AddString(CropSizeCaption(row).c_str());
    cropSizeList.SetCurSel(0);
    sizePresetIndex = 0;
    cropOptionCheck.SetCheck(BST_UNCHECKED);
}

// GetCurSel gives -1 when nothing is selected. That and any index past the table become 0, the
// free row, so the result can index either table unchecked.
int CEditorPage::SelectedCropSizeIndex() const {
    const int index = cropSizeList.GetCurSel();
    return index >= 0 && index < kCropSizeCount ? index : 0;
}

// The row comes from the table that filled the list, whatever language file is in effect now.
const CEditorPage::CropSizeRow& CEditorPage::SelectedCropSizeRow() const {
    return CropSizeTable(cropSizesFromSupplement)[static_cast<std::size_t>(SelectedCropSizeIndex())];
}

// Hands the selected row to the view along one of three routes: the row's own ratio, the custom
// size in pixels, or the custom proportions. It reads the list and customCropSize as they stand,
// so OnCropSizeSelected has to store new custom values first.
void CEditorPage::ApplyCropSizePreset() {
    const CropSizeRow& row = SelectedCropSizeRow();
    view.SetCropPresetFlag(true);
    // Two non-negative numbers are passed on directly, so "8.5 x 11 in" goes out as 17 and 22, the
    // same ratio in whole numbers. A negative number means the row has no size of its own and
    // customCropSize supplies it.
    if (row.width >= 0 && row.height >= 0)
        view.SetCropSize(row.width, row.height, false, 0, 0);
    else if (customCropSize.pixelMode)
        view.SetCropSize(customCropSize.width, customCropSize.height, true, customCropSize.value3,
                         customCropSize.value4);
    else
        view.SetCropSize(customCropSize.percentWidth, customCropSize.percentHeight, false, 0, 0);
    view.SetCropOption(cropOptionCheck.GetCheck() == BST_CHECKED);
    Refresh();
}

// Runs when another row is picked. Depending on the row it first asks for a custom size or
// measures the picture, and only then remembers the row and applies it.
void CEditorPage::OnCropSizeSelected() {
    const int index = SelectedCropSizeIndex();
    const int width = SelectedCropSizeRow().width;
    CSize picture(0, 0);
    view.GetImageSize(picture);
    if (width == kCropCustom) {
        // The picture size starts at 0 x 0 and is raised to at least 1 x 1, so the dialog never
        // receives a zero dimension. The stored values of both modes go in as its starting point.
        CCustomSizeDlg dialog(std::max<int>(1, picture.cx), std::max<int>(1, picture.cy),
                              customCropSize.pixelMode, customCropSize.width, customCropSize.height,
                              customCropSize.value3, customCropSize.value4, customCropSize.percentWidth,
                              customCropSize.percentHeight, nullptr);
        if (dialog.DoModal() != IDOK) {
            // sizePresetIndex still holds the row accepted last, so cancelling puts the list back
            // on it. If "4:3" (index 4) was active, the list returns to 4, and customCropSize and
            // the view's crop stay as they were.
            cropSizeList.SetCurSel(sizePresetIndex);
            view.SetFocus();
            return;
        }
        customCropSize.pixelMode = dialog.pixelMode;
        // Only the values of the mode chosen in the dialog are stored. Those of the other mode
        // survive and are offered again the next time the dialog opens.
        if (dialog.pixelMode) {
            customCropSize.width = dialog.width;
            customCropSize.height = dialog.height;
            customCropSize.value3 = dialog.value3;
            customCropSize.value4 = dialog.value4;
        } else {
            customCropSize.percentWidth = dialog.percentWidth;
            customCropSize.percentHeight = dialog.percentHeight;
        }
    } else if (width == kCropPictureSize) {
        // The picture's proportions borrow the percent pair: for an 800 x 600 picture it becomes
        // 800 and 600, used as a ratio because pixelMode is off. This replaces earlier custom
        // percentages but leaves the custom pixel values alone.
        customCropSize.pixelMode = false;
        customCropSize.percentWidth = std::max<int>(1, picture.cx);
        customCropSize.percentHeight = std::max<int>(1, picture.cy);
    }
    // Set only past the cancel return, since this index is what a later cancel goes back to.
    sizePresetIndex = index;
    ApplyCropSizePreset();
    view.SetFocus();
}

// Applies the selected row again without opening the dialog; a custom row uses the numbers stored
// when it was last accepted.
void CEditorPage::OnApplyCropSize() {
    ApplyCropSizePreset();
    view.SetFocus();
}
