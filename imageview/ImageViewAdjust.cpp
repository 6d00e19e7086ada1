// CImageView: the commits of the tone, curves, tint and colour dialogs. Each is one undo step that keeps its
// values in `lastFilter`; a result that is empty or of another size never replaces the picture.
#include <initializer_list>

#include "imageview/ImageView.h"

namespace {

// Swaps an adjusted picture into the view and records which command made it and with what values.
// The public methods differ mainly in the command and the values they pack as floats; all of them
// end in CommitAdjusted, with the document's committed picture as the size reference.
// CommitToneAdjust can also build the picture itself through AdjustTone when it is handed an
// invalid result; the others need a finished one.
bool SameSize(const CImageBuffer& a, const CImageBuffer& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// Checks come before the move, so a refused size or an invalid buffer leaves `result` with the
// caller.
bool CommitAdjusted(CImageView& view, const CImageBuffer& picture, int command,
                    std::initializer_list<float> values, CImageBuffer&& result) {
    if (!view.HasImage() || !result.IsValid() || !SameSize(result, picture))
        return false;
    if (!view.CommitImage(std::move(result)))
        return false;
    // Written only after CommitImage succeeds, so a failed commit does not record values that were
    // not applied.
    view.lastFilter = {command, std::vector<float>(values)};
    return true;
}

// The tone adjustment in the order its dialog previews it: the three amounts (one after another with
// `mode`, else as one operation), gamma, exposure, brightness and contrast, the channel offsets.
bool AdjustTone(CImageBuffer& image, bool mode, const int (&amounts)[3], double factor1, double factor2,
                int pair1, int pair2, const int (&shifts)[4]) {
    // The amounts in the order of the operation's kinds 4, 3 and 2.
    const int kinds[] = {4, 3, 2};
    // Pairs each amount with its kind by index: amounts[1] goes to kind 4, amounts[0] to kind 3.
    // Zeros are then dropped, so amounts {10, 0, -5} give usedKinds {3, 2}, usedAmounts {10, -5}
    // and a count of 2.
    const int ordered[] = {amounts[1], amounts[0], amounts[2]};
    int usedKinds[3];
    int usedAmounts[3];
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (ordered[i] != 0) {
            usedKinds[count] = kinds[i];
            usedAmounts[count++] = ordered[i];
        }
    // A failure here or below returns with the earlier steps still in `image`, so callers must
    // pass a working copy.
    if (mode) {
        for (int i = 0; i < count; ++i)
            if (!image.Adjust(usedKinds[i], usedAmounts[i], 1))
                return false;
    } else if (count > 0 && !image.AdjustMulti(count, usedKinds, usedAmounts)) {
        return false;
    }
    if (factor1 != 1.0 && !image.ApplyFirstFactor(static_cast<float>(factor1)))
        return false;
    if (factor2 != 1.0 && !image.ApplyFactor(static_cast<float>(factor2)))
        return false;
    if ((pair1 != 0 || pair2 != 0) && !image.ApplyPair(pair1, pair2))
        return false;
    if (shifts[0] != 0 || shifts[1] != 0 || shifts[2] != 0 || shifts[3] != 0)
        return image.OffsetChannels(shifts[0], shifts[1], shifts[2], shifts[3], 0);
    return true;
}

}  // namespace

bool CImageView::CommitToneAdjust(bool mode, int amount1, int amount2, int amount3, double factor1,
                                  double factor2, int pair1, int pair2, int shift1, int shift2, int shift3,
                                  int shift4, CImageBuffer&& result) {
    const CImageBuffer& picture = *document.Committed();
    if (!result.IsValid()) {
        const int amounts[] = {amount1, amount2, amount3};
        const int shifts[] = {shift1, shift2, shift3, shift4};
        // Stops an unchanged copy from becoming an undo step. `mode` is left out because it only
        // picks how nonzero amounts are applied. A valid incoming result skips this test.
        const bool neutral = amount1 == 0 && amount2 == 0 && amount3 == 0 && factor1 == 1.0 &&
                             factor2 == 1.0 && pair1 == 0 && pair2 == 0 && shift1 == 0 && shift2 == 0 &&
                             shift3 == 0 && shift4 == 0;
        if (!HasImage() || !picture.IsValid() || neutral)
            return false;
        // The work is done in `result`, so a step that fails halfway does not reach the committed
        // picture.
        if (!result.CopyFrom(picture) ||
            !AdjustTone(result, mode, amounts, factor1, factor2, pair1, pair2, shifts))
            return false;
    }
    // Values are told apart by position alone, so readers of `lastFilter` depend on this order,
    // with `mode` first as 1 or 0.
    return CommitAdjusted(
        *this, picture, kToneAdjustCommand,
        {mode ? 1.0f : 0.0f, float(amount1), float(amount2), float(amount3), float(factor1), float(factor2),
         float(pair1), float(pair2), float(shift1), float(shift2), float(shift3), float(shift4)},
        std::move(result));
}

bool CImageView::CommitHueTint(int hue, int saturation, float strength, int mode, CImageBuffer&& result) {
    return CommitAdjusted(*this, *document.Committed(), kHueTintCommand,
                          {float(hue), float(saturation), strength, float(mode)}, std::move(result));
}

bool CImageView::ShiftChannels(int shift1, int shift2, int shift3, CImageBuffer&& result) {
    return CommitAdjusted(*this, *document.Committed(), kShiftChannelsCommand,
                          {float(shift1), float(shift2), float(shift3)}, std::move(result));
}

// The value list is empty, so only the command is recorded, not the curves.
bool CImageView::ApplyCurves(CImageBuffer&& result) {
    return CommitAdjusted(*this, *document.Committed(), kCurvesCommand, {}, std::move(result));
}

bool CImageView::ApplyEffect266(int level, std::uint32_t argb, CImageBuffer&& result) {
    // The mask drops the top byte; the remaining 24 bits fit a float exactly. For example,
    // 0xFF336699 is stored as 3368601.
    return CommitAdjusted(*this, *document.Committed(), kEffect266Command,
                          {float(level), float(argb & 0xFFFFFFu)}, std::move(result));
}

bool CImageView::CommitChannelOffset(int offset1, int offset2, int offset3, CImageBuffer&& result) {
    return CommitAdjusted(*this, *document.Committed(), kChannelOffsetCommand,
                          {float(offset1), float(offset2), float(offset3)}, std::move(result));
}

// The recorded factor is rounded to float precision.
bool CImageView::CommitFactor(double factor, CImageBuffer&& result) {
    return CommitAdjusted(*this, *document.Committed(), kFactorCommand, {float(factor)}, std::move(result));
}
