// CGifOutputSettings: the output canvas of the GIF maker (its size, how a picture is fitted and anchored in
// it, its background) and the delay new frames receive. The frame strip owns one; every frame points at it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/PlatformTypes.h"

class CGifFrame;

class CGifOutputSettings {
public:
    // Size modes.
    static constexpr int kSizeFirst = 0;
    static constexpr int kSizeLargest = 1;
    static constexpr int kSizeSmallest = 2;
    static constexpr int kSizeCustom = 3;
    // Fit modes.
    static constexpr int kFitStretch = 0;
    static constexpr int kFitCover = 1;
    static constexpr int kFitInside = 2;
    static constexpr int kFitInsideNoEnlarge = 3;
    // Pictures larger than this on either side are scaled down when they are loaded into a frame.
    static constexpr int kMaxFrameSide = 800;
    // No output side exceeds this (the custom size's own maximum): a larger size is scaled down, proportions
    // kept, so a scaled automatic size never asks for more memory than the largest custom canvas.
    static constexpr int kMaxOutputSide = 2048;
    // Outputs of more pixels than this ask before they are saved or previewed.
    static constexpr std::int64_t kLargeOutputPixels = 640 * 480;

    // Reads the size mode, the custom size, the default delay, the fit mode, the anchor and the background
    // from the settings store; the base size starts as the custom size, the scale at 100 percent.
    CGifOutputSettings();
    // The given values, without the settings store (tests, the bench).
    CGifOutputSettings(int sizeMode, int customWidth, int customHeight, int defaultDelay, int fitMode,
                       int anchor, COLORREF background, bool keepInStore);

    // The setters below also write the settings store, except SetAutoSize and SetScalePercent.
    void SetSizeMode(int mode);
    void SetAutoSize(int width, int height);
    void SetCustomSize(int width, int height);
    void SetScalePercent(int percent);
    void SetDefaultDelay(int delay);
    void SetFitMode(int mode);
    void SetAnchor(int anchor);
    void SetBackgroundColor(COLORREF colour);

    int GetSizeMode() const { return sizeMode; }
    int GetBaseWidth() const { return baseWidth; }
    int GetBaseHeight() const { return baseHeight; }
    int GetCustomWidth() const { return customWidth; }
    int GetCustomHeight() const { return customHeight; }
    int GetScalePercent() const { return scalePercent; }
    int GetDefaultDelay() const { return defaultDelay; }
    int GetFitMode() const { return fitMode; }
    int GetAnchor() const { return anchor; }
    COLORREF GetBackgroundColor() const { return backgroundColor; }

    // The canvas: in the custom mode the base size, else the base size scaled by the percent (rounded to
    // nearest, at least 1); either way within kMaxOutputSide.
    int GetOutputWidth() const;
    int GetOutputHeight() const;
    // More than kLargeOutputPixels (computed in 64 bits).
    bool IsLargeOutput() const;

    // The automatic base size for the current mode over the frames: the first frame's picture, the largest or
    // the smallest width and height. False, changing nothing, in the custom mode or without frames.
    bool UpdateAutoSize(const std::vector<std::unique_ptr<CGifFrame>>& frames);

private:
    void ScaledSize(int* width, int* height) const;

    int sizeMode = kSizeFirst;
    int baseWidth = 128;
    int baseHeight = 96;
    int customWidth = 128;
    int customHeight = 96;
    int scalePercent = 100;
    int defaultDelay = 50;
    int fitMode = kFitInside;
    int anchor = 4;
    COLORREF backgroundColor = RGB(255, 255, 255);
    bool keepInStore = true;
};
