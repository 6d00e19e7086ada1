// The picture steps of the batch editor: what a processing record makes of one picture, shared by the preview
// worker and the batch run. Steps 1..23 run in order; steps 4..21 only while the record's adjustments are on.
// Each step is a function of the record, the picture, the caller's caches and a cancel flag that reports
// whether it applied an operation; an operation is reached through CPictureOperations so tests can record it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "imaging/ImageBuffer.h"
#include "platform/system/PlatformTypes.h"

class CFrameCatalogItem;
class CProcessingRecord;

// A photo of the batch editor's file list with the turns and flips the user gave it.
struct CBatchFileItem {
    std::string path;
    int quarterTurns = 0;  // clockwise; only the count modulo 4 counts
    bool mirror = false;   // left to right
    bool flip = false;     // top to bottom
};

// The operations the steps call. Each default calls the image buffer's (or the frame's, decoration's, overlay
// library's) operation of the same name; a test overrides them to record what ran with which values.
class CPictureOperations {
public:
    virtual ~CPictureOperations() = default;

    virtual void FlipA(CImageBuffer& picture);
    virtual void FlipB(CImageBuffer& picture);
    virtual void Rotate90(CImageBuffer& picture);
    virtual void Rotate180(CImageBuffer& picture);
    virtual void Rotate270(CImageBuffer& picture);
    virtual bool ResizeToFit(CImageBuffer& picture, int width, int height, int fitMode, int method, int flag);
    virtual bool CropResize(CImageBuffer& picture, const RECT& crop, int width, int height, int flag,
                            int method);
    virtual bool StrengthA(CImageBuffer& picture, float amount);
    virtual bool StrengthB(CImageBuffer& picture, float amount);
    virtual bool ApplyTwoFactors(CImageBuffer& picture, float amount, float radius, int mode);
    virtual bool StepAmount(CImageBuffer& picture, int amount, bool up);
    virtual bool GradeLevel(CImageBuffer& picture, int level);
    virtual bool ApplyPair(CImageBuffer& picture, int a, int b);
    virtual bool Shift(CImageBuffer& picture, int amount, int flag);
    virtual bool AdjustMulti(CImageBuffer& picture, int count, const int* kinds, const int* amounts);
    virtual bool Adjust(CImageBuffer& picture, int kind, int amount, int flag);
    virtual bool ApplyChannelOp(CImageBuffer& picture, int kind, int value, float strength, int amount);
    virtual bool ApplyPreset(CImageBuffer& picture, int column, int group);
    virtual bool LoadDecoration(int index, CImageBuffer& out);
    virtual bool DrawDecoration(CImageBuffer& picture, const CImageBuffer& decoration, int strength,
                                int flag);
    // The overlay picture of that file title in the overlay folder.
    virtual bool LoadOverlay(const std::string& name, CImageBuffer& out);
    virtual bool DrawOverlayImage(CImageBuffer& picture, CImageBuffer& overlay, bool matchOrientation);
    virtual bool ToneEffect101(CImageBuffer& picture);
    virtual bool ToneEffect102(CImageBuffer& picture);
    virtual bool ToneEffect103(CImageBuffer& picture);
    virtual bool ApplyFloatStep(CImageBuffer& picture, float amount, int flag);
    virtual bool LevelStep(CImageBuffer& picture, int level);
    virtual bool ApplyLevel(CImageBuffer& picture, int levels);
    // The picture framed by the item at scale percent, in a new picture of the frame's output size drawn on
    // opaque white, which replaces the picture.
    virtual bool ApplyFrame(CImageBuffer& picture, const CFrameCatalogItem& frame, int scale);
    virtual bool AddMargins(CImageBuffer& picture, const RECT& margins, int lineWidth,
                            std::uint32_t marginArgb, int radius, std::uint32_t lineArgb);
};

// The image buffer's own operations.
CPictureOperations& DefaultPictureOperations();

// The pictures the decoration and overlay steps keep while the record names the same one. Each caller (the
// preview worker, the batch run) owns its own, so no picture is shared between threads.
struct CStepCaches {
    int decorationIndex = -1;  // -1: none loaded yet
    CImageBuffer decoration;
    std::string overlayName;
    CImageBuffer overlay;

    void Clear();
};

// How the steps run: the cancel flag tested between operations (null: never cancelled), the operations (null:
// DefaultPictureOperations) and the resize flag handed to the resampler unchanged (the settings' option).
struct StepOptions {
    const std::atomic<bool>* cancel = nullptr;
    CPictureOperations* operations = nullptr;
    int resizeFlag = 0;
};

inline constexpr int kFirstPictureStep = 1;
inline constexpr int kLastPictureStep = 23;
// The step number after the last: the picture is finished.
inline constexpr int kPictureStepsDone = 24;

// Step 0's orientation: the item's quarter turns, mirror and flip (a mirror with a flip is a half turn).
// Nothing for a null item or an empty picture.
void ApplyItemOrientation(CImageBuffer& picture, const CBatchFileItem* item,
                          CPictureOperations* operations = nullptr);

// What the resize step (3) does to a picture of width x height.
struct ResizePlan {
    enum Action { kKeep, kFit, kCropResize };
    Action action = kKeep;
    int width = 0;  // the new size
    int height = 0;
    RECT crop{};     // kCropResize: the part of the picture scaled to width x height
    int method = 5;  // the resampling method of the image buffer
};
ResizePlan PlanResize(int width, int height, const CProcessingRecord& record);

// Whether step runs for this record at all (the adjustments' gate of steps 4..21).
bool IsPictureStepEnabled(int step, const CProcessingRecord& record);
// Runs step 1..23 on the picture; true when it applied an operation. A gated or unknown step is false.
bool ApplyPictureStep(int step, const CProcessingRecord& record, CImageBuffer& picture, CStepCaches& caches,
                      const StepOptions& options = {});
// Runs the steps from `step` on until one applies an operation (or the last has run) and gives the step to
// run next; kPictureStepsDone when the picture is finished. The batch run does one applied step per turn.
int ApplyNextPictureStep(int step, const CProcessingRecord& record, CImageBuffer& picture,
                         CStepCaches& caches, const StepOptions& options = {});
// Runs steps 1..23, testing the cancel flag after every step that applied an operation. False when cancelled:
// the picture is then half processed and must not be shown or saved.
bool RunPictureSteps(const CProcessingRecord& record, CImageBuffer& picture, CStepCaches& caches,
                     const StepOptions& options = {});
