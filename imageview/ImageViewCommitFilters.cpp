// CImageView: the commits of the preset, region, point, choice, colour, overlay and option filters, the
// picture-option presets, and the detail and channel effects. Each is one undo step; a result of another
// size never replaces the picture, since the objects stand on its pixels.
#include <initializer_list>

#include "imageview/ImageView.h"

namespace {

// Says nothing about validity or pixel format, so Commit tests IsValid() before asking this.
bool SameSize(const CImageBuffer& a, const CImageBuffer& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// A colour's RGB, which a float holds exactly.
float Rgb(std::uint32_t argb) {
    // The mask drops the alpha: 0xFF336699 is recorded as 3368601, and so is the same colour at
    // any other opacity. The largest value, 16777215, is still below the limit up to which floats
    // hold whole numbers exactly.
    return float(argb & 0xFFFFFFu);
}

// The gate for the commits below: it refuses an invalid or differently sized result before
// anything is moved. The value list comes by value, so callers can build one of any length.
bool Commit(CImageView& view, const CImageBuffer& picture, int command, std::vector<float> values,
            CImageBuffer&& result) {
    if (!view.HasImage() || !result.IsValid() || !SameSize(result, picture))
        return false;
    if (!view.CommitImage(std::move(result)))
        return false;
    // Comes last, so that lastFilter describes a filter that really reached the picture; a failed
    // commit leaves the older entry in place.
    view.lastFilter = {command, std::move(values)};
    return true;
}

// The two single values go in front because the number of options varies, which keeps them at
// positions 0 and 1. Options {3, 0, 5} with value 40 and flag 1 give {40, 1, 3, 0, 5}; with no
// options the list has just two entries.
std::vector<float> Filter74Values(const std::vector<int>& options, int value, int flag) {
    std::vector<float> values = {float(value), float(flag)};
    for (int option : options)
        values.push_back(float(option));
    return values;
}

}  // namespace

bool CImageView::CommitPresetFilter(CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 6, {}, std::move(result));
}
// The reserved number has no effect on the commit but is still recorded, as the fifth value.
bool CImageView::CommitFilter7(float centreX, float centreY, float amount, float radius, int reserved,
                               CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 7, {centreX, centreY, amount, radius, float(reserved)},
                  std::move(result));
}
// The colour loses its alpha in the record, second in the list after the mode; the committed
// pixels come from the result alone.
bool CImageView::CommitFilter8(int mode, std::uint32_t argb, float amount, int width, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 8, {float(mode), Rgb(argb), amount, float(width)},
                  std::move(result));
}
bool CImageView::CommitFilter9(CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 9, {}, std::move(result));
}
// Only commits a finished result, under command 13. Without a valid one it returns false, whereas
// ApplyEffectPreset would compute the effect itself.
bool CImageView::ApplyEffectList(int variant, int parameter, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 13, {float(variant), float(parameter)}, std::move(result));
}
bool CImageView::CommitFilter41(int size1, int size2, int flag1, int flag2, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 41, {float(size1), float(size2), float(flag1), float(flag2)},
                  std::move(result));
}
bool CImageView::CommitFilter45(int size, int flag1, int flag2, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 45, {float(size), float(flag1), float(flag2)},
                  std::move(result));
}
bool CImageView::CommitFilter46(CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 46, {}, std::move(result));
}
bool CImageView::CommitFilter55(int mode, float amount, std::uint32_t argb, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 55, {float(mode), amount, Rgb(argb)}, std::move(result));
}
// The record follows the parameter order, with value2 ahead of value1: (20, 10, 30, 40,
// 0xFF000000, 2) is kept as {20, 10, 30, 40, 0, 2}.
bool CImageView::CommitFilter56(int value2, int value1, int value3, int value4, std::uint32_t argb,
                                int choice, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 56,
                  {float(value2), float(value1), float(value3), float(value4), Rgb(argb), float(choice)},
                  std::move(result));
}
bool CImageView::CommitFilter59(int value, int choice, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 59, {float(value), float(choice)}, std::move(result));
}
bool CImageView::CommitFilter70(float value1, float value2, float value3, std::uint32_t argb,
                                CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 70, {value1, value2, value3, Rgb(argb)}, std::move(result));
}
bool CImageView::CommitOverlay(CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 72, {}, std::move(result));
}
bool CImageView::CommitFilter74(const std::vector<int>& options, int value, int flag, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 74, Filter74Values(options, value, flag), std::move(result));
}

// Needs no finished result: it looks up the preset, runs its options on a copy and commits that as
// filter 74, with the same record a CommitFilter74 call with these settings would leave.
bool CImageView::ApplyFilter74Preset(int index) {
    ImageOptionPreset preset;
    const CImageBuffer& picture = *document.Committed();
    // The preset is read only after the lookup has succeeded; an index it doesn't accept ends the
    // call before the picture is copied.
    if (!HasImage() || !GetImageOptionPreset(index, preset))
        return false;
    CImageBuffer work;
    // Works on a copy, so options that fail halfway don't leave a half-changed picture in the
    // document.
    if (!work.CopyFrom(picture) || !ApplyImageOptions(work, preset.options, preset.value, preset.flag))
        return false;
    // The flag becomes 1 or 0 to fit the list of numbers, and Commit still compares the sizes, so
    // options that resized the copy would be refused.
    return Commit(*this, picture, 74, Filter74Values(preset.options, preset.value, preset.flag ? 1 : 0),
                  std::move(work));
}

bool CImageView::ApplyEffect336(float first, float second, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 336, {first, second}, std::move(result));
}
// The strength is recorded as given, while the three whole numbers around it are converted to
// floats.
bool CImageView::ApplyEffect338(int type, int value, float strength, int amount, CImageBuffer&& result) {
    return Commit(*this, *document.Committed(), 338, {float(type), float(value), strength, float(amount)},
                  std::move(result));
}
