// The combine page's enabling table, save name, zoom presets and key map.
#include "layout/CombinePageRules.h"

#include <algorithm>

#include "common/Paths.h"
#include "common/Text.h"
#include "layout/PhotoPool.h"
#include "platform/window/Input.h"

namespace {

// Enabled whenever the layout is good.
constexpr int kWhenOk[] = {
    kCombineSaveId,
    kCombineEditorId,
    kCombineFullScreenId,
    kCombineSizeRuleId,
    kCombineCellSizeLabelId,
    kCombineCellSizeId,
    kCombineMarginLabelId,
    kCombineMarginId,
    kCombineMarginSpinId,
    kCombineGapLabelId,
    kCombineGapId,
    kCombineGapSpinId,
    kCombineBorderLabelId,
    kCombineBorderId,
    kCombineBorderSpinId,
    kCombineBackColourLabelId,
    kCombineBackColourId,
    kCombineChooseFrameId,
    kCombineFavouriteFrameId,
    kCombineCaptionHeightLabelId,
    kCombineCaptionHeightId,
    kCombineCaptionHeightSpinId,
    kCombinePictureSizeLabelId,
    kCombinePictureSizeId,
};
constexpr int kFitButtons[] = {kCombineFit0Id, kCombineFit1Id, kCombineFit2Id, kCombineFit3Id};
// This array, kVAlign and kCaption must have the same number of ids: CombineGovernedControls loops
// over pointers to them in one braced list, which compiles only if their types match.
constexpr int kHAlign[] = {kCombineHAlignLabelId, kCombineHAlignId};
constexpr int kVAlign[] = {kCombineVAlignLabelId, kCombineVAlignId};
constexpr int kCaption[] = {kCombineCaptionColourLabelId, kCombineCaptionColourId};
constexpr int kScale[] = {kCombineScaleSliderId, kCombineScaleLabelId, kCombineScaleEditId};
// Used twice: the group is enabled only in the grid and is also the one group hidden outside it.
constexpr int kGridOnly[] = {kCombineColumnsLabelId, kCombineColumnsId, kCombineLine4Id};

// Must stay in ascending order, because MakeZoomPresets searches it by halves.
constexpr int kZoomPresets[] = {10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 100};

template <std::size_t N>
bool In(const int (&ids)[N], int id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

// The first group containing the id decides, so an id should belong to one group only. An id found
// in none is reported as enabled.
bool IsCombineControlEnabled(int id, const CombineControlState& s) {
    const bool grid = s.mode == 2;
    // In the grid the photo is fitted into its cell by the alignments unless the fit mode stretches it.
    const bool gridAligns = grid && (s.sizeRule == 1 || s.fitMode != 0);
    if (id == kCombineRemoveSelectedId)
        return s.selectedCount > 0;
    if (id == kCombineRemoveAllId)
        return s.itemCount > 0;
    if (In(kWhenOk, id))
        return s.ok;
    if (In(kFitButtons, id))
        return s.ok && grid && s.sizeRule != 1;
    // Outside the grid, size rule 1 frees one direction only: the horizontal alignment in the
    // stack and, in the test below, the vertical one in the strip.
    if (In(kHAlign, id))
        return s.ok && ((s.mode == 0 && s.sizeRule == 1) || gridAligns);
    if (In(kVAlign, id))
        return s.ok && ((s.mode == 1 && s.sizeRule == 1) || gridAligns);
    if (In(kCaption, id))
        return s.ok && s.captionHeight > 0;
    if (id == kCombineNameId)
        return s.ok && s.captionHeight > 0 && s.selectedCount > 0;
    // Size rule 0 takes its size from the fixed-size dialog, so the scale controls are disabled
    // for it.
    if (In(kScale, id))
        return s.ok && s.sizeRule != 0;
    if (In(kGridOnly, id))
        return s.ok && grid;
    return true;
}

bool IsCombineControlShown(int id, int mode) {
    return mode == 2 || !In(kGridOnly, id);
}

// A control missing from this list is not touched by the page's update loop, even if a rule above
// covers it. The list is built on the first call and the reference stays valid afterwards.
const std::vector<int>& CombineGovernedControls() {
    static const std::vector<int> ids = [] {
        std::vector<int> all{kCombineRemoveSelectedId, kCombineRemoveAllId, kCombineNameId};
        for (const auto* group : {&kHAlign, &kVAlign, &kCaption})
            all.insert(all.end(), std::begin(*group), std::end(*group));
        all.insert(all.end(), std::begin(kWhenOk), std::end(kWhenOk));
        all.insert(all.end(), std::begin(kFitButtons), std::end(kFitButtons));
        all.insert(all.end(), std::begin(kScale), std::end(kScale));
        all.insert(all.end(), std::begin(kGridOnly), std::end(kGridOnly));
        return all;
    }();
    return ids;
}

std::string MakeCombineSaveName(const std::string& firstKey, int mode) {
    static const char* const kSuffixes[] = {"_stack", "_strip", "_grid"};
    // The clamp keeps the index inside the table: a mode of 7 would use "_grid".
    const char* suffix = kSuffixes[std::clamp(mode, 0, 2)];
    const std::string title =
        IsGeneratedKey(firstKey) ? std::string() : RemoveChars(GetFileTitlePart(firstKey), kFrameSeparator);
    // Stepping over the underscore leaves the bare word, so a pasted picture in the grid gives
    // "grid", while a photo titled "beach" gives "beach_grid".
    if (title.empty())
        return suffix + 1;
    return title + suffix;
}

std::vector<int> MakeZoomPresets(int current) {
    std::vector<int> presets(std::begin(kZoomPresets), std::end(kZoomPresets));
    const auto at = std::lower_bound(presets.begin(), presets.end(), current);
    // The end test must come first, since end cannot be dereferenced. 33 goes in between 30 and
    // 40, 150 goes at the end, and 50 is found and not added again.
    if (at == presets.end() || *at != current)
        presets.insert(at, current);
    return presets;
}

CombineKeyAction MapCombineKey(unsigned vk, bool control, bool focusInValueEdit) {
    using A = CombineKeyAction;
    switch (vk) {
        case VK_LEFT:
        case VK_UP:
            // Plain arrows are left to the default handling, so they still move the caret or the
            // selection.
            return control ? A::MoveUp : A::None;
        case VK_RIGHT:
        case VK_DOWN:
            return control ? A::MoveDown : A::None;
        case VK_INSERT:
            return A::AddPhotos;
        case VK_DELETE:
            if (focusInValueEdit)
                return A::None;
            return control ? A::RemoveAll : A::RemoveSelected;
        // The default dialog handling would turn these keys into OK and Cancel and could close the
        // page.
        case VK_RETURN:
        case VK_ESCAPE:
            return A::Swallow;
        // Virtual key codes of letters equal their capitals, so this matches with or without
        // Shift.
        case 'C':
            return control ? A::CopyPicture : A::None;
        case 'S':
            return control ? A::Save : A::None;
        case 'V':
            return control ? A::Paste : A::None;
        case VK_F5:
            return control ? A::RefreshFlushing : A::Refresh;
        default:
            return A::None;
    }
}
