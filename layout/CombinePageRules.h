// The combine page's rules that need no window: which controls the state enables and shows, the default
// name of a saved picture, the zoom presets and the keys the page takes.
#pragma once

#include <string>
#include <vector>

// The page's control ids (template 292).
enum CombinePageControl : int {
    kCombineCanvasId = 1342,
    kCombineStripId = 1306,
    kCombineModeTabsId = 1312,
    kCombineSizeRuleId = 1336,
    kCombineHAlignId = 1595,
    kCombineVAlignId = 1340,
    kCombineColumnsId = 1338,
    kCombineFit0Id = 1548,
    kCombineFit1Id = 1549,
    kCombineFit2Id = 1550,
    kCombineFit3Id = 1552,
    kCombineMarginId = 1489,
    kCombineMarginSpinId = 1496,
    kCombineGapId = 1492,
    kCombineGapSpinId = 1497,
    kCombineBorderId = 1500,
    kCombineBorderSpinId = 1504,
    kCombineCaptionHeightId = 1501,
    kCombineCaptionHeightSpinId = 1505,
    kCombineBackColourId = 1170,
    kCombineCaptionColourId = 1172,
    kCombineNameId = 2013,
    kCombineScaleEditId = 1348,
    kCombineScaleSliderId = 1346,
    kCombineZoomSliderId = 1247,
    kCombineAddMenuId = 1307,
    kCombinePictureMenuId = 1703,
    kCombineTextureId = 1538,
    kCombineFullScreenId = 1701,
    kCombineRemoveSelectedId = 1308,
    kCombineRemoveAllId = 1309,
    kCombineFavouriteFrameId = 1849,  // favourite frame for all photos
    kCombineSaveId = 1313,
    kCombineEditorId = 1315,       // send to the editor
    kCombineChooseFrameId = 1037,  // choose a frame for all photos
    kCombinePictureSizeId = 1345,
    kCombineCellSizeId = 1593,
    kCombineZoomTextId = 2066,  // clicked, it opens the zoom presets
    kCombineScaleLabelId = 1352,
    kCombinePictureSizeLabelId = 1355,
    kCombineCellSizeLabelId = 1592,
    kCombineMarginLabelId = 1331,
    kCombineGapLabelId = 1316,
    kCombineBorderLabelId = 1324,
    kCombineBackColourLabelId = 1320,
    kCombineCaptionHeightLabelId = 2012,
    kCombineCaptionColourLabelId = 1322,
    kCombineHAlignLabelId = 1594,
    kCombineVAlignLabelId = 1326,
    kCombineColumnsLabelId = 1319,
    kCombineZoomLabelId = 1358,
    kCombineSettingsBackId = 1558,
    kCombineLine1Id = 1406,
    kCombineLine2Id = 1415,
    kCombineLine3Id = 1420,
    kCombineLine4Id = 1423,
};

// What the enabling depends on. `ok`: the canvas layout did not fail and the picture is at least 1 x 1.
struct CombineControlState {
    bool ok = false;
    int mode = 0;  // 0 stack, 1 strip, 2 grid
    int sizeRule = 4;
    int fitMode = 1;
    int captionHeight = 0;
    int itemCount = 0;
    int selectedCount = 0;
};

// Whether the page enables control `id` in `state`; ids the page does not govern are always enabled.
bool IsCombineControlEnabled(int id, const CombineControlState& state);
// Whether the page shows control `id`: the columns row only in the grid mode, everything else always.
bool IsCombineControlShown(int id, int mode);
// Every control whose enabling follows the state, for the page's update loop.
const std::vector<int>& CombineGovernedControls();

// The suggested file name (without folder and extension) for the picture combined in `mode`: the file
// title of the first photo's pool key with the characters of the frame separator removed, and the mode's
// suffix. A generated key (a pasted picture, a blank) or one with no title left gives the suffix's word
// alone.
std::string MakeCombineSaveName(const std::string& firstKey, int mode);

// The zoom presets of the view: the fixed values with `current` put in ascending order when it is not one
// of them.
std::vector<int> MakeZoomPresets(int current);

// The page's keys (key-down messages).
enum class CombineKeyAction {
    None,     // the dialog's default handling
    Swallow,  // eaten, nothing done (Enter, Escape)
    MoveUp,
    MoveDown,
    AddPhotos,
    RemoveSelected,
    RemoveAll,
    CopyPicture,
    Save,
    Paste,
    Refresh,         // the side panel refreshes, then the default handling
    RefreshFlushing  // the same, flushing the panel's cache
};
// `focusInValueEdit`: the focus is in one of the number edits or the name edit, where Delete edits text.
CombineKeyAction MapCombineKey(unsigned vk, bool control, bool focusInValueEdit);
