// The print page's rules that need no window: its control ids, which controls the state enables and shows,
// the keys the page takes, the caption sizes, the photo-factor slider and the cell orientation.
#pragma once

#include <utility>
#include <vector>

// The page's control ids (template 308).
enum PrintPageControl : int {
    kPrintCanvasId = 1556,
    kPrintStripId = 1306,
    kPrintLayoutTabsId = 1554,
    kPrintTabFrameId = 1558,
    kPrintSizeComboId = 1555,
    kPrintPortraitId = 1896,
    kPrintLandscapeId = 1894,
    kPrintCellSizeLabelId = 1327,
    kPrintCellSizeId = 1557,
    kPrintRowsLabelId = 1321,
    kPrintRowsId = 1341,
    kPrintColumnsLabelId = 1329,
    kPrintColumnsId = 1559,
    kPrintPerPageId = 1572,
    kPrintCaptionLabelId = 1318,
    kPrintCaptionId = 1457,
    kPrintGapLabelId = 1316,
    kPrintGapId = 1492,
    kPrintGapSpinId = 1497,
    kPrintFit0Id = 1548,
    kPrintFit1Id = 1549,
    kPrintFit2Id = 1550,
    kPrintFit4Id = 1757,
    kPrintAlignLabelId = 1323,
    kPrintAlignId = 1337,
    kPrintDpiId = 2030,
    kPrintBordersId = 1588,
    kPrintPhotoFlagId = 1589,
    kPrintFactorLabelId = 1753,
    kPrintFactorSliderId = 1209,
    kPrintFactorValueId = 1569,
    kPrintFactorResetId = 1754,
    kPrintTone101Id = 1036,
    kPrintTone102Id = 1013,
    kPrintResetAllId = 1170,
    kPrintPrinterLabelId = 1564,
    kPrintPrinterId = 1561,
    kPrintPaperLabelId = 1565,
    kPrintPaperId = 1562,
    kPrintAreaLabelId = 1567,
    kPrintAreaId = 1563,
    kPrintSetupId = 1560,
    kPrintPrintId = 1310,
    kPrintAddMenuId = 1307,
    kPrintDeleteId = 1308,
    kPrintRemoveAllId = 1309,
    kPrintCopyMenuId = 1703,
    kPrintTextureId = 1538,
    kPrintWebId = 1311,
    kPrintPageTextId = 1577,
    kPrintPreviousId = 1578,
    kPrintNextId = 1579,
    kPrintLine1Id = 1406,
    kPrintLine2Id = 1415,
    kPrintLine3Id = 1420,
    kPrintLine4Id = 1423,
};

// What the enabling depends on.
struct PrintControlState {
    int layoutMode = 0;  // 0 fixed cell size, 1 rows and columns
    int fitMode = 1;
    int itemCount = 0;
    int selectedCount = 0;
    bool anyWorkingImage = false;  // some photo was changed by a picture command
    bool factorIsNeutral = true;   // the photo factor is at its reset value
    int currentPage = 0;
    int pageCount = 1;
};

// Whether the page enables control `id` in `state`; ids the page does not govern are always enabled.
bool IsPrintControlEnabled(int id, const PrintControlState& state);
// Whether the page shows control `id` in `layoutMode`: the print size and orientation only for the fixed
// cell size, the rows and columns only for the grid; the web button only while `webShown`.
bool IsPrintControlShown(int id, int layoutMode, bool webShown);
// Every control whose enabling or showing follows the state, for the page's update loop.
const std::vector<int>& PrintGovernedControls();

// The fit-mode radios in the order of their modes 0, 1, 2 and 4.
inline constexpr int kPrintFitIds[4] = {kPrintFit0Id, kPrintFit1Id, kPrintFit2Id, kPrintFit4Id};
inline constexpr int kPrintFitModes[4] = {0, 1, 2, 4};
// The radio that shows `fitMode`: modes above 2 show the last one.
int PrintFitRadioFor(int fitMode);

// The caption sizes: row 0 is no caption, the others a size in points.
int PrintCaptionRowCount();
int PrintCaptionSize(int row);
// The first row whose size is at least `stored`; the last row when none is.
int PrintCaptionRowFor(int stored);

// The photo factor's slider: 41 positions, the reset value 1.0 in the middle.
inline constexpr int kPrintFactorSteps = 40;
inline constexpr float kPrintFactorMin = 0.5f;
inline constexpr float kPrintFactorMax = 2.0f;
float PrintFactorFromPosition(int position);
int PrintPositionFromFactor(float factor);

// A print size row's cell (w, h) in the stored orientation: portrait cells are at most as wide as high,
// landscape cells at least as wide as high.
std::pair<int, int> OrientPrintCell(bool portrait, int width, int height);
// Whether a size the user typed disagrees with the stored orientation (and so turns the radios).
bool PrintSizeFlipsOrientation(bool portrait, int width, int height);

// The page's keys (key-down messages).
enum class PrintKeyAction {
    None,     // the dialog's default handling
    Swallow,  // eaten, nothing done (Enter, Escape)
    AddPhotos,
    DeleteSelected,
    RemoveAll,
    MoveUp,
    MoveDown,
    Copy,
    Paste,
    Refresh,         // the side panel refreshes, then the default handling
    RefreshFlushing  // the same, flushing the panel's cache
};
// `focusInEdit`: the focus is in the gap edit, where Delete edits the text.
PrintKeyAction MapPrintKey(unsigned vk, bool control, bool focusInEdit);
