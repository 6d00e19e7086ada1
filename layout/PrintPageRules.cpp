// The print page's enabling table, caption sizes, photo-factor slider, cell orientation and key map.
#include "layout/PrintPageRules.h"

#include <algorithm>
#include <iterator>

#include "platform/window/Input.h"

namespace {

// Answers the print page's questions as plain functions of their arguments, so nothing here holds
// mutable state or touches a window. The id groups below feed both the enabling and showing tests
// and the list of governed controls, which lets an update loop walk that list and ask the two
// tests about each id. The rest converts between stored values and what the controls display:
// caption rows, slider positions, fit radios, cell orientation and key actions.
constexpr int kFixedCellOnly[] = {kPrintSizeComboId, kPrintPortraitId, kPrintLandscapeId};
constexpr int kGridOnly[] = {kPrintRowsLabelId, kPrintRowsId, kPrintColumnsLabelId, kPrintColumnsId};
constexpr int kWithPhotos[] = {kPrintRemoveAllId, kPrintPrintId, kPrintTone101Id, kPrintTone102Id};
constexpr int kAlignment[] = {kPrintAlignLabelId, kPrintAlignId};

// Sizes in points; 0 is no caption.
constexpr int kCaptionSizes[] = {0, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28};

// The slider's two pieces: value = p x a + b up to the middle, (p - middle) x c + d above it.
constexpr int kFactorMiddle = kPrintFactorSteps / 2;
// With limits 0.5 and 2.0 and the middle at 20, A is 0.025 and C is 0.05 per step. Both pieces
// give 1.0 at position 20, so the slider has no jump there.
constexpr double kFactorA = (1.0 - kPrintFactorMin) / kFactorMiddle;
constexpr double kFactorB = kPrintFactorMin;
constexpr double kFactorC = (kPrintFactorMax - 1.0) / kFactorMiddle;
constexpr double kFactorD = 1.0;
// Keeps a value that a position gave from truncating to the position below.
constexpr double kFactorSlack = 1e-4;

template <std::size_t N>
bool In(const int (&ids)[N], int id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

bool IsPrintControlEnabled(int id, const PrintControlState& s) {
    if (id == kPrintDeleteId)
        return s.selectedCount > 0;
    if (In(kWithPhotos, id))
        return s.itemCount > 0;
    if (id == kPrintResetAllId)
        return s.anyWorkingImage;
    if (In(kAlignment, id))
        return s.fitMode != 0;
    if (id == kPrintDpiId)
        return s.fitMode == 4;
    if (id == kPrintFactorResetId)
        return !s.factorIsNeutral;
    if (id == kPrintPreviousId)
        return s.currentPage > 0;
    // Pages count from 0: with 3 pages, page 2 is the last and 2 + 1 < 3 fails. A page count of 0
    // also disables the button.
    if (id == kPrintNextId)
        return s.currentPage + 1 < s.pageCount;
    return true;
}

bool IsPrintControlShown(int id, int layoutMode, bool webShown) {
    if (In(kFixedCellOnly, id))
        return layoutMode == 0;
    if (In(kGridOnly, id))
        return layoutMode == 1;
    if (id == kPrintWebId)
        return webShown;
    return true;
}

// Built once on first use. An id newly tested in IsPrintControlEnabled or IsPrintControlShown must
// be added here too, or a loop over this list passes it by.
const std::vector<int>& PrintGovernedControls() {
    static const std::vector<int> ids = [] {
        std::vector<int> all{kPrintDeleteId,   kPrintResetAllId, kPrintDpiId, kPrintFactorResetId,
                             kPrintPreviousId, kPrintNextId,     kPrintWebId};
        all.insert(all.end(), std::begin(kFixedCellOnly), std::end(kFixedCellOnly));
        all.insert(all.end(), std::begin(kWithPhotos), std::end(kWithPhotos));
        all.insert(all.end(), std::begin(kGridOnly), std::end(kGridOnly));
        all.insert(all.end(), std::begin(kAlignment), std::end(kAlignment));
        return all;
    }();
    return ids;
}

int PrintFitRadioFor(int fitMode) {
    if (fitMode >= 0 && fitMode <= 2)
        return kPrintFitIds[fitMode];
    return kPrintFit4Id;
}

int PrintCaptionRowCount() {
    return static_cast<int>(std::size(kCaptionSizes));
}

int PrintCaptionSize(int row) {
    return kCaptionSizes[std::clamp(row, 0, PrintCaptionRowCount() - 1)];
}

// Relies on the sizes ascending. A stored 13 gives the row of 14, 0 or less gives row 0, and 40
// gives the row of 28.
int PrintCaptionRowFor(int stored) {
    for (int row = 0; row < PrintCaptionRowCount(); ++row)
        if (kCaptionSizes[row] >= stored)
            return row;
    return PrintCaptionRowCount() - 1;
}

float PrintFactorFromPosition(int position) {
    const int p = std::clamp(position, 0, kPrintFactorSteps);
    if (p <= kFactorMiddle)
        return static_cast<float>(p * kFactorA + kFactorB);
    return static_cast<float>((p - kFactorMiddle) * kFactorC + kFactorD);
}

// Inverse of PrintFactorFromPosition. Position 8 gives 0.7, which as a float is slightly less, so
// the division yields 7.9999995; the slack lifts it over 8 before the cast truncates. A factor
// between steps goes down: 1.02 gives 20.4, so 20.
int PrintPositionFromFactor(float factor) {
    const double v =
        std::clamp(static_cast<double>(factor), double(kPrintFactorMin), double(kPrintFactorMax));
    const double position = v < 1.0 ? (v - kFactorB) / kFactorA : (v - kFactorD) / kFactorC + kFactorMiddle;
    return static_cast<int>(position + kFactorSlack);
}

// Landscape with 102 x 152 returns 152 x 102. A square cell fits both orientations and is never
// swapped.
std::pair<int, int> OrientPrintCell(bool portrait, int width, int height) {
    if ((portrait && width > height) || (!portrait && width < height))
        return {height, width};
    return {width, height};
}

bool PrintSizeFlipsOrientation(bool portrait, int width, int height) {
    return (portrait && width > height) || (!portrait && width < height);
}

PrintKeyAction MapPrintKey(unsigned vk, bool control, bool focusInEdit) {
    using A = PrintKeyAction;
    switch (vk) {
        case VK_RETURN:
        case VK_ESCAPE:
            return A::Swallow;
        case VK_F5:
            return control ? A::RefreshFlushing : A::Refresh;
        case VK_INSERT:
            return A::AddPhotos;
        case VK_DELETE:
            // Tested before Control, so in the edit neither Delete nor Ctrl+Delete reaches the
            // photos.
            if (focusInEdit)
                return A::None;
            return control ? A::RemoveAll : A::DeleteSelected;
        case VK_LEFT:
        case VK_UP:
            return control ? A::MoveUp : A::None;
        case VK_RIGHT:
        case VK_DOWN:
            return control ? A::MoveDown : A::None;
        case 'C':
            return control ? A::Copy : A::None;
        case 'V':
            return control ? A::Paste : A::None;
        default:
            return A::None;
    }
}
