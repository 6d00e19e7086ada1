// The picture steps 1..23, the resize planner and step 0's orientation.
#include "batch/PictureSteps.h"

#include <algorithm>

#include "batch/Decorations.h"
#include "batch/ProcessingRecord.h"
#include "controls/FrameCatalog.h"
#include "effects/OverlayLibrary.h"
#include "imaging/PresetTables.h"
#include "platform/system/PlatformTypes.h"

namespace {

// The strength steps' amounts for the values 1, 2 and 3: light, medium, strong.
constexpr float kStrengthK1 = 0.5f;
constexpr float kStrengthK2 = 1.0f;
// The channel adjustments' amounts for the values 1..3 (first method) and 4..6 (second method).
constexpr int kChannelAmounts[] = {20, 40, 60};

// Relaxed ordering is enough because only the flag's own value matters: no other data is read on
// the strength of it. A cancel seen a little late just lets one more operation run.
bool IsCancelled(const StepOptions& options) {
    return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

// The pointer is borrowed, so a caller that passes its own operations has to keep that object
// alive until the step returns.
CPictureOperations& OperationsOf(const StepOptions& options) {
    return options.operations ? *options.operations : DefaultPictureOperations();
}

float StrengthAmount(int value) {
    switch (value) {
        case 1:
            return 0.0f;
        case 3:
            return kStrengthK2;
        default:
            return kStrengthK1;
    }
}

// COLORREF (0x00BBGGRR) to opaque 0xAARRGGBB.
std::uint32_t OpaqueArgb(COLORREF colour) {
    // GetRValue takes the low byte of a COLORREF and GetBValue the third, so red and blue change
    // places. Pure red, 0x000000FF, becomes 0xFFFF0000. The casts keep the shifts in 32-bit
    // unsigned arithmetic.
    return 0xFF000000u | (std::uint32_t(GetRValue(colour)) << 16) | (std::uint32_t(GetGValue(colour)) << 8) |
           std::uint32_t(GetBValue(colour));
}

// PlanResize decides and this function carries the plan out, so size rules can change there
// without touching the calls here. True means that an operation was called; the operation's own
// result is not passed on.
bool ResizeStep(const CProcessingRecord& r, CImageBuffer& picture, const StepOptions& options) {
    if (!picture.IsValid())
        return false;
    const ResizePlan plan = PlanResize(picture.GetWidth(), picture.GetHeight(), r);
    CPictureOperations& ops = OperationsOf(options);
    switch (plan.action) {
        case ResizePlan::kFit:
            // This path alone receives options.resizeFlag; the crop path below gets a fixed 0 for
            // its flag.
            ops.ResizeToFit(picture, plan.width, plan.height, 0, plan.method, options.resizeFlag);
            return true;
        case ResizePlan::kCropResize:
            ops.CropResize(picture, plan.crop, plan.width, plan.height, 0, plan.method);
            return true;
        case ResizePlan::kKeep:
            // Keeping the size counts as no operation. The false below lets ApplyNextPictureStep
            // go straight on to step 4 in the same turn.
            break;
    }
    return false;
}

bool ChannelStep(const CProcessingRecord& r, CImageBuffer& picture, const StepOptions& options) {
    // values and kinds are parallel: the same index names one adjustment in both. The order 4, 3,
    // 2 is also the order in which both passes below work.
    const int values[] = {r.m_channelAdjust4, r.m_channelAdjust3, r.m_channelAdjust2};
    const int kinds[] = {4, 3, 2};
    if (std::none_of(std::begin(values), std::end(values), [](int v) { return v > 0; }))
        return false;
    CPictureOperations& ops = OperationsOf(options);
    int count = 0;
    int listKinds[3];
    int listAmounts[3];
    for (int i = 0; i < 3; ++i) {
        // The first pass packs the values 1..3 into one list for a single AdjustMulti call, and
        // the second pass makes one Adjust call for each value 4..6. With the values 2, 5 and 0
        // the list holds kind 4 with amount 40, then kind 3 is adjusted by 40 on its own. The
        // range tests also keep the index into kChannelAmounts within its three entries.
        if (values[i] >= 1 && values[i] <= 3) {
            listKinds[count] = kinds[i];
            listAmounts[count] = kChannelAmounts[values[i] - 1];
            ++count;
        }
    }
    if (count > 0) {
        ops.AdjustMulti(picture, count, listKinds, listAmounts);
        // A cancelled step still returns true, because the picture has already changed.
        // RunPictureSteps tests the flag after a true result and turns it into its own false.
        if (IsCancelled(options))
            return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (values[i] >= 4 && values[i] <= 6) {
            ops.Adjust(picture, kinds[i], kChannelAmounts[values[i] - 4], 1);
            if (IsCancelled(options))
                return true;
        }
    }
    return true;
}

bool DecorationStep(const CProcessingRecord& r, CImageBuffer& picture, CStepCaches& caches,
                    const StepOptions& options) {
    // The record counts decorations from 1, with 0 for none, while LoadDecoration counts from 0;
    // hence the minus one below.
    if (r.m_decorationIndex < 1)
        return false;
    CPictureOperations& ops = OperationsOf(options);
    if (r.m_decorationIndex != caches.decorationIndex) {
        // The index is stored before the load and stays there even when the load fails, so a
        // decoration that cannot be loaded is tried once and not again for each further picture
        // with the same record.
        caches.decorationIndex = r.m_decorationIndex;
        // The old picture goes first. Otherwise a load that fails without touching the buffer
        // would leave the former decoration to be drawn under the new index.
        caches.decoration.Clear();
        ops.LoadDecoration(r.m_decorationIndex - 1, caches.decoration);
    }
    // Without a valid decoration nothing is drawn, yet the step still reports true, so the batch
    // run spends a turn on it.
    if (caches.decoration.IsValid())
        ops.DrawDecoration(picture, caches.decoration, 100, 0);
    return true;
}

bool OverlayStep(const CProcessingRecord& r, CImageBuffer& picture, CStepCaches& caches,
                 const StepOptions& options) {
    if (r.m_overlayName.empty())
        return false;
    CPictureOperations& ops = OperationsOf(options);
    // Same scheme as the decoration, with the name as the key. A fresh cache has an empty name and
    // an empty record name has returned above, so the first overlay is sure to be loaded.
    if (r.m_overlayName != caches.overlayName) {
        caches.overlayName = r.m_overlayName;
        caches.overlay.Clear();
        ops.LoadOverlay(r.m_overlayName, caches.overlay);
    }
    if (caches.overlay.IsValid())
        ops.DrawOverlayImage(picture, caches.overlay, true);
    return true;
}

// One applied operation of steps 16..21 when its toggle is on.
bool ToneSteps(int step, const CProcessingRecord& r, CImageBuffer& picture, CPictureOperations& ops) {
    switch (step) {
        case 16:
            // Steps 16 and 17 exclude each other. With m_tone1 and m_tone2 both on, step 16 is
            // skipped and step 17 applies ToneEffect101; with m_tone2 alone, only step 16 acts.
            // Either effect is followed by the same ApplyPair call.
            if (r.m_tone1 || !r.m_tone2)
                return false;
            ops.ToneEffect102(picture);
            ops.ApplyPair(picture, 5, 10);
            return true;
        case 17:
            if (!r.m_tone1)
                return false;
            ops.ToneEffect101(picture);
            ops.ApplyPair(picture, 5, 10);
            return true;
        case 18:
            if (!r.m_tone3)
                return false;
            ops.ToneEffect103(picture);
            return true;
        case 19:
            if (!r.m_floatStepOn)
                return false;
            ops.ApplyFloatStep(picture, 1.0f, 0);
            return true;
        case 20:
            if (!r.m_levelStepOn)
                return false;
            ops.LevelStep(picture, 2);
            return true;
        case 21:
            if (!r.m_radiusStepOn)
                return false;
            ops.ApplyLevel(picture, 2);
            return true;
        // Steps 1 and 2 also end up here: they pass the gate in IsPictureStepEnabled, have no case
        // in ApplyPictureStep, and so report that nothing was applied.
        default:
            return false;
    }
}

}  // namespace

// ---- The default operations

void CPictureOperations::FlipA(CImageBuffer& picture) {
    picture.FlipA();
}
void CPictureOperations::FlipB(CImageBuffer& picture) {
    picture.FlipB();
}
void CPictureOperations::Rotate90(CImageBuffer& picture) {
    picture.Rotate90();
}
void CPictureOperations::Rotate180(CImageBuffer& picture) {
    picture.Rotate180();
}
void CPictureOperations::Rotate270(CImageBuffer& picture) {
    picture.Rotate270();
}
bool CPictureOperations::ResizeToFit(CImageBuffer& picture, int width, int height, int fitMode, int method,
                                     int flag) {
    return picture.ResizeToFit(width, height, fitMode, method, flag);
}
bool CPictureOperations::CropResize(CImageBuffer& picture, const RECT& crop, int width, int height, int flag,
                                    int method) {
    return picture.CropResize(crop, width, height, flag, method);
}
bool CPictureOperations::StrengthA(CImageBuffer& picture, float amount) {
    return picture.StrengthA(amount);
}
bool CPictureOperations::StrengthB(CImageBuffer& picture, float amount) {
    return picture.StrengthB(amount);
}
bool CPictureOperations::ApplyTwoFactors(CImageBuffer& picture, float amount, float radius, int mode) {
    return picture.ApplyTwoFactors(amount, radius, mode);
}
bool CPictureOperations::StepAmount(CImageBuffer& picture, int amount, bool up) {
    return picture.StepAmount(amount, up);
}
bool CPictureOperations::GradeLevel(CImageBuffer& picture, int level) {
    return picture.GradeLevel(level);
}
bool CPictureOperations::ApplyPair(CImageBuffer& picture, int a, int b) {
    return picture.ApplyPair(a, b);
}
bool CPictureOperations::Shift(CImageBuffer& picture, int amount, int flag) {
    return picture.Shift(amount, flag);
}
bool CPictureOperations::AdjustMulti(CImageBuffer& picture, int count, const int* kinds, const int* amounts) {
    return picture.AdjustMulti(count, kinds, amounts);
}
bool CPictureOperations::Adjust(CImageBuffer& picture, int kind, int amount, int flag) {
    return picture.Adjust(kind, amount, flag);
}
bool CPictureOperations::ApplyChannelOp(CImageBuffer& picture, int kind, int value, float strength,
                                        int amount) {
    return picture.ApplyChannelOp(kind, value, strength, amount);
}
bool CPictureOperations::ApplyPreset(CImageBuffer& picture, int column, int group) {
    return picture.ApplyPreset(column, group);
}
bool CPictureOperations::LoadDecoration(int index, CImageBuffer& out) {
    // The leading :: is needed. Inside the class the bare name finds this member, which has the
    // same parameters, and the call would recurse without end. The same holds for DrawDecoration
    // and DrawOverlayImage below.
    return ::LoadDecoration(index, out);
}
bool CPictureOperations::DrawDecoration(CImageBuffer& picture, const CImageBuffer& decoration, int strength,
                                        int flag) {
    return ::DrawDecoration(picture, decoration, strength, flag);
}
bool CPictureOperations::LoadOverlay(const std::string& name, CImageBuffer& out) {
    const std::string path = FindOverlayFile(name);
    // The empty path is tested first, so the buffer is not asked to load when no file was found
    // for the name. The false result leaves out unloaded, and OverlayStep then finds no valid
    // picture to draw.
    return !path.empty() && out.LoadFromFile(path, nullptr, 1);
}
bool CPictureOperations::DrawOverlayImage(CImageBuffer& picture, CImageBuffer& overlay,
                                          bool matchOrientation) {
    return ::DrawOverlayImage(picture, overlay, matchOrientation);
}
bool CPictureOperations::ToneEffect101(CImageBuffer& picture) {
    return picture.ToneEffect101();
}
bool CPictureOperations::ToneEffect102(CImageBuffer& picture) {
    return picture.ToneEffect102();
}
bool CPictureOperations::ToneEffect103(CImageBuffer& picture) {
    return picture.ToneEffect103();
}
bool CPictureOperations::ApplyFloatStep(CImageBuffer& picture, float amount, int flag) {
    return picture.ApplyFloatStep(amount, flag);
}
bool CPictureOperations::LevelStep(CImageBuffer& picture, int level) {
    return picture.LevelStep(level);
}
bool CPictureOperations::ApplyLevel(CImageBuffer& picture, int levels) {
    return picture.ApplyLevel(levels);
}
bool CPictureOperations::ApplyFrame(CImageBuffer& picture, const CFrameCatalogItem& frame, int scale) {
    // The output size has to be worked out from the unframed picture, before the swap below
    // replaces it.
    const SIZE size = frame.GetOutputSize(picture.GetWidth(), picture.GetHeight(), 0, scale);
    // Render reads the picture while it fills the result, so the result needs a buffer of its own.
    // The swap comes only after success; a failed render leaves the picture as it was. After the
    // swap the old pixels go away with the local buffer.
    CImageBuffer framed;
    if (!frame.Render(picture, size.cx, size.cy, scale, 100, nullptr, framed))
        return false;
    picture.Swap(framed);
    return true;
}
bool CPictureOperations::AddMargins(CImageBuffer& picture, const RECT& margins, int lineWidth,
                                    std::uint32_t marginArgb, int radius, std::uint32_t lineArgb) {
    return picture.AddMargins(margins, lineWidth, marginArgb, radius, lineArgb);
}

CPictureOperations& DefaultPictureOperations() {
    // Created on the first call, which C++ guarantees to happen once even when several threads
    // arrive together. The class has no data members, so the preview and the batch run can use the
    // same object.
    static CPictureOperations operations;
    return operations;
}

void CStepCaches::Clear() {
    // Keys and pictures are reset together. If a picture were cleared while its key stayed, the
    // step would take the key as a match, skip the load and draw nothing.
    decorationIndex = -1;
    decoration.Clear();
    overlayName.clear();
    overlay.Clear();
}

// ---- Step 0

void ApplyItemOrientation(CImageBuffer& picture, const CBatchFileItem* item, CPictureOperations* operations) {
    if (!item || !picture.IsValid())
        return;
    CPictureOperations& ops = operations ? *operations : DefaultPictureOperations();
    // The remainder of a negative number is negative or zero in C++, so 4 is added and the
    // remainder taken again: -1 becomes 3, -5 becomes 3 and 5 becomes 1.
    int turns = ((item->quarterTurns % 4) + 4) % 4;
    if (item->mirror && item->flip) {
        // The half turn is added to the count so that one rotation does the whole job. Three
        // quarter turns with mirror and flip give (3 + 2) % 4 = 1, a single Rotate90. A half turn
        // can be merged this way because it gives the same picture before or after a quarter turn.
        turns = (turns + 2) % 4;
    } else {
        // At most one of the two runs in this branch, and it runs before the rotation. The order
        // matters: mirroring and then turning by 90 degrees gives a different picture from turning
        // first.
        if (item->mirror)
            ops.FlipA(picture);
        if (item->flip)
            ops.FlipB(picture);
    }
    switch (turns) {
        case 1:
            ops.Rotate90(picture);
            break;
        case 2:
            ops.Rotate180(picture);
            break;
        case 3:
            ops.Rotate270(picture);
            break;
        default:
            break;
    }
}

// ---- Step 3

ResizePlan PlanResize(int w, int h, const CProcessingRecord& r) {
    ResizePlan plan;
    // An empty size returns the default plan, kKeep. The aspect ratios and MulDiv calls below
    // divide by w and h and rely on this.
    if (w <= 0 || h <= 0)
        return plan;
    // Only a picture that is strictly higher than wide uses the portrait values; a square one
    // keeps the normal set.
    const bool portrait = r.m_portraitRules && h > w;
    plan.method = r.m_resampleQuality == 0 ? 3 : r.m_resampleQuality == 1 ? 4 : 5;
    int mode = portrait ? r.m_portraitResizeMode : r.m_resizeMode;
    int W = portrait ? r.m_portraitWidth : r.m_resizeWidth;
    int H = portrait ? r.m_portraitHeight : r.m_resizeHeight;
    const int longSide = portrait ? r.m_portraitLongSide : r.m_longSide;
    const int shortSide = portrait ? r.m_portraitShortSide : r.m_shortSide;
    switch (mode) {
        case kResizeLongSide:
        case kResizeLongSideShrink: {
            // The long side is translated into a plain width or height mode, so the code further
            // down handles both. 3000 x 4000 with a long side of 800 becomes the height mode with
            // 800, which gives 600 x 800. A square picture goes by width.
            const bool byHeight = w < h;
            mode = mode == kResizeLongSide ? (byHeight ? kResizeHeight : kResizeWidth)
                                           : (byHeight ? kResizeHeightShrink : kResizeWidthShrink);
            W = H = longSide;
            break;
        }
        case kResizeShortSide:
        case kResizeShortSideShrink: {
            // The test is the reverse of the one above: a landscape picture has its short side in
            // the height. 4000 x 3000 with a short side of 600 becomes 800 x 600.
            const bool byHeight = w > h;
            mode = mode == kResizeShortSide ? (byHeight ? kResizeHeight : kResizeWidth)
                                            : (byHeight ? kResizeHeightShrink : kResizeWidthShrink);
            W = H = shortSide;
            break;
        }
        default:
            break;
    }
    const CFrameCatalogItem* frame = r.m_frameItem;
    const int scale = r.m_frameScale;

    if (mode == kResizeToBox || mode == kResizeFillBox) {
        // The frame's borders are taken off the box, so that the picture leaves room for the frame
        // that step 22 adds. Insets of 20 on each side turn a 400 x 400 box into 360 x 360. The
        // lower limit of 1 covers borders that are wider than the box.
        const RECT insets = frame ? frame->GetInsets(W, H, 1, scale) : RECT{};
        W = std::max(W - insets.left - insets.right, 1);
        H = std::max(H - insets.top - insets.bottom, 1);
        plan.width = W;
        plan.height = H;
        // For this mode the plan holds the box itself and not a size in the picture's proportions.
        if (mode == kResizeToBox) {
            plan.action = ResizePlan::kFit;
            return plan;
        }
        const float pictureAspect = float(w) / float(h);
        const float boxAspect = float(W) / float(H);
        if (pictureAspect == boxAspect) {
            plan.crop = RECT{0, 0, w, h};
        } else if (boxAspect < pictureAspect) {
            // The picture is wider than the box, so the full height stays and the sides are cut
            // evenly. For 4000 x 3000 into 400 x 400, cw is 3000 and x is 500, which gives the
            // crop 500, 0, 3500, 3000.
            const int cw = MulDiv(h, W, H);
            const int x = (w - cw) / 2;
            plan.crop = RECT{x, 0, x + cw, h};
        } else {
            // The picture is higher than the box, so top and bottom are cut. For 3000 x 4000 into
            // 400 x 300, ch is 2250 and y is 875, which gives the crop 0, 875, 3000, 3125.
            const int ch = MulDiv(w, H, W);
            const int y = (h - ch) / 2;
            plan.crop = RECT{0, y, w, y + ch};
        }
        plan.action = ResizePlan::kCropResize;
        return plan;
    }

    int newWidth = 0;
    int newHeight = 0;
    if (mode == kResizeWidth || mode == kResizeWidthShrink) {
        if (frame) {
            const SIZE size = frame->SizeForWidth(w, h, W, 1, scale);
            newWidth = size.cx;
            newHeight = size.cy;
        } else {
            newWidth = std::max(W, 1);
            // The height follows in proportion: 4000 x 3000 at width 400 gives 300. The limit of 1
            // matters for very flat pictures, where 4000 x 3 would otherwise come out with no
            // height.
            newHeight = std::max(MulDiv(h, newWidth, w), 1);
        }
        // The shrink modes never enlarge. An equal width also keeps the picture, which avoids
        // resampling it to the same size. The test uses the width left after the frame's share,
        // where there is one.
        if (mode == kResizeWidthShrink && w <= newWidth)
            return plan;
    } else if (mode == kResizeHeight || mode == kResizeHeightShrink) {
        if (frame) {
            const SIZE size = frame->SizeForHeight(w, h, H, 1, scale);
            newWidth = size.cx;
            newHeight = size.cy;
        } else {
            newHeight = std::max(H, 1);
            newWidth = std::max(MulDiv(w, newHeight, h), 1);
        }
        if (mode == kResizeHeightShrink && h <= newHeight)
            return plan;
    } else {
        return plan;
    }
    // Sizes without a frame are at least 1 by now, so this catches an unusable size given by the
    // frame.
    if (newWidth <= 0 || newHeight <= 0)
        return plan;
    plan.action = ResizePlan::kFit;
    plan.width = newWidth;
    plan.height = newHeight;
    return plan;
}

// ---- The steps

bool IsPictureStepEnabled(int step, const CProcessingRecord& record) {
    if (step < kFirstPictureStep || step > kLastPictureStep)
        return false;
    return record.m_adjustEnabled || step < 4 || step > 21;
}

bool ApplyPictureStep(int step, const CProcessingRecord& r, CImageBuffer& picture, CStepCaches& caches,
                      const StepOptions& options) {
    if (!IsPictureStepEnabled(step, r) || !picture.IsValid())
        return false;
    CPictureOperations& ops = OperationsOf(options);
    switch (step) {
        case 3:
            return ResizeStep(r, picture, options);
        case 4:
            if (r.m_strengthA == 0)
                return false;
            ops.StrengthA(picture, StrengthAmount(r.m_strengthA));
            return true;
        case 5:
            if (r.m_strengthB == 0)
                return false;
            ops.StrengthB(picture, StrengthAmount(r.m_strengthB));
            return true;
        case 6: {
            if (r.m_levelPreset < 1)
                return false;
            // The record counts presets from 1 and the tables from their first index, and the
            // clamp keeps a value beyond the range inside the tables. Step 12 does the same with
            // its own limits.
            const int i =
                std::clamp(r.m_levelPreset - 1, imaging::kLevelPresetFirst, imaging::kLevelPresetLast);
            ops.ApplyTwoFactors(picture, imaging::GetLevelPresetA(i), imaging::GetLevelPresetB(i), 2);
            return true;
        }
        case 7: {
            if (r.m_stepAmount <= 0)
                return false;
            // One number holds amount and direction. Values 1 to 8 give 25 to 200 upwards; from 9
            // on the amount starts again downwards. A value of 3 gives 75 up, and 9 gives 225 and
            // so 25 down.
            const int d = 25 * std::min(r.m_stepAmount, RecordRange::kStepAmountLast);
            if (d <= 200)
                ops.StepAmount(picture, d, true);
            else
                ops.StepAmount(picture, d - 200, false);
            return true;
        }
        case 8:
            if (r.m_gradeLevel <= 0)
                return false;
            ops.GradeLevel(picture, std::min(r.m_gradeLevel, RecordRange::kGradeLevelLast) - 1);
            return true;
        case 9:
            if (r.m_pairA == 0 && r.m_pairB == 0)
                return false;
            ops.ApplyPair(picture, 3 * r.m_pairA, 3 * r.m_pairB);
            return true;
        case 10:
            if (r.m_shiftLevel == 0)
                return false;
            // ClampValues keeps the level at or below zero, so the amount of a loaded record is
            // negative: level -2 gives -40.
            ops.Shift(picture, 20 * r.m_shiftLevel, 0);
            return true;
        case 11:
            return ChannelStep(r, picture, options);
        case 12: {
            if (r.m_channelPreset <= 0)
                return false;
            const int i =
                std::clamp(r.m_channelPreset - 1, imaging::kChannelPresetFirst, imaging::kChannelPresetLast);
            ops.ApplyChannelOp(picture, imaging::kChannelGlow, imaging::GetPresetValueA(i),
                               imaging::GetPresetValueB(i), imaging::GetPresetValueC(i));
            return true;
        }
        case 13: {
            if (r.m_effectPreset <= 0)
                return false;
            // One number is split into a table position with three columns per group. Preset 5
            // gives n = 4, which is column 1 of group 1.
            const int n = std::min(r.m_effectPreset, RecordRange::kEffectPresetLast) - 1;
            ops.ApplyPreset(picture, n % 3, n / 3);
            return true;
        }
        case 14:
            return DecorationStep(r, picture, caches, options);
        case 15:
            return OverlayStep(r, picture, caches, options);
        case 22:
            if (!r.m_frameItem)
                return false;
            ops.ApplyFrame(picture, *r.m_frameItem, r.m_frameScale);
            return true;
        case 23:
            if (!r.m_marginsOn)
                return false;
            // The margins come after the frame of step 22, so they are laid around the framed
            // picture.
            ops.AddMargins(picture, r.GetMargins(), r.m_lineWidth, OpaqueArgb(r.m_marginColor),
                           r.m_cornerRadius, OpaqueArgb(r.m_lineColor));
            return true;
        default:
            return ToneSteps(step, r, picture, ops);
    }
}

int ApplyNextPictureStep(int step, const CProcessingRecord& record, CImageBuffer& picture,
                         CStepCaches& caches, const StepOptions& options) {
    // A start below 1 is raised, so a caller that has just finished step 0 can pass 0 or 1. Steps
    // that apply nothing are passed over in the same call. When step 23 applies, the result is 24,
    // which equals kPictureStepsDone. The flag is not tested here, and a cancel inside step 11
    // comes back as 12 like a full step, so the caller has to look at the flag itself.
    for (step = std::max(step, kFirstPictureStep); step <= kLastPictureStep; ++step) {
        if (ApplyPictureStep(step, record, picture, caches, options))
            return step + 1;
    }
    return kPictureStepsDone;
}

bool RunPictureSteps(const CProcessingRecord& record, CImageBuffer& picture, CStepCaches& caches,
                     const StepOptions& options) {
    if (IsCancelled(options))
        return false;
    for (int step = kFirstPictureStep; step <= kLastPictureStep; ++step) {
        // The order of the two operands matters: the flag is tested only after a step that changed
        // the picture. A cancel seen after the last applied step also gives false, even though no
        // work was left.
        if (ApplyPictureStep(step, record, picture, caches, options) && IsCancelled(options))
            return false;
    }
    return true;
}
