// The GIF maker's output settings and their place in the settings store.
#include "gif/GifOutputSettings.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "gif/GifFrame.h"

namespace {

CAppSettings* Store() {
    return CAppSettings::GetInstance(true);
}

}  // namespace

CGifOutputSettings::CGifOutputSettings() {
    const CAppSettings* store = Store();
    // Stored values may be out of range, so the modes are clamped and the sizes raised to at least
    // 1.
    sizeMode = std::clamp(store->GifSizeMode, kSizeFirst, kSizeCustom);
    customWidth = std::max(1, store->GifWidth);
    customHeight = std::max(1, store->GifHeight);
    defaultDelay = store->GifValue3;
    fitMode = std::clamp(store->GifFitMode, kFitStretch, kFitInsideNoEnlarge);
    anchor = store->GifValue4;
    backgroundColor = store->GifBackColor;
    // Until UpdateAutoSize has seen frames, the custom size also serves as the base for scaling.
    baseWidth = customWidth;
    baseHeight = customHeight;
}

// Takes the values as given, without the clamping of the store-based constructor. With keepInStore
// false the setters change this object alone.
CGifOutputSettings::CGifOutputSettings(int sizeMode, int customWidth, int customHeight, int defaultDelay,
                                       int fitMode, int anchor, COLORREF background, bool keepInStore)
    : sizeMode(sizeMode),
      baseWidth(customWidth),
      baseHeight(customHeight),
      customWidth(customWidth),
      customHeight(customHeight),
      defaultDelay(defaultDelay),
      fitMode(fitMode),
      anchor(anchor),
      backgroundColor(background),
      keepInStore(keepInStore) {}

void CGifOutputSettings::SetSizeMode(int mode) {
    sizeMode = mode;
    if (keepInStore)
        Store()->GifSizeMode = mode;
}

void CGifOutputSettings::SetAutoSize(int width, int height) {
    // Only the base changes; the custom size and the store keep what the user entered, so a
    // measured size never overwrites it.
    baseWidth = width;
    baseHeight = height;
}

void CGifOutputSettings::SetCustomSize(int width, int height) {
    // The base follows along because ScaledSize reads nothing else, in custom mode too.
    customWidth = baseWidth = width;
    customHeight = baseHeight = height;
    if (keepInStore) {
        Store()->GifWidth = width;
        Store()->GifHeight = height;
    }
}

void CGifOutputSettings::SetScalePercent(int percent) {
    if (percent != scalePercent)
        scalePercent = percent;
}

void CGifOutputSettings::SetDefaultDelay(int delay) {
    defaultDelay = delay;
    if (keepInStore)
        Store()->GifValue3 = delay;
}

void CGifOutputSettings::SetFitMode(int mode) {
    fitMode = mode;
    if (keepInStore)
        Store()->GifFitMode = mode;
}

void CGifOutputSettings::SetAnchor(int value) {
    anchor = value;
    if (keepInStore)
        Store()->GifValue4 = value;
}

void CGifOutputSettings::SetBackgroundColor(COLORREF colour) {
    backgroundColor = colour;
    if (keepInStore)
        Store()->GifBackColor = colour;
}

void CGifOutputSettings::ScaledSize(int* width, int* height) const {
    std::int64_t w = baseWidth;
    std::int64_t h = baseHeight;
    // A custom size is used as entered, without the percentage. In the other modes 333 at 50
    // percent gives (16650 + 50) / 100 = 167.
    if (sizeMode != kSizeCustom) {
        // MulDiv's rounding, in 64 bits so that no percent overflows.
        w = (w * scalePercent + 50) / 100;
        h = (h * scalePercent + 50) / 100;
    }
    w = std::max<std::int64_t>(w, 1);
    h = std::max<std::int64_t>(h, 1);
    const std::int64_t longest = std::max(w, h);
    // Both sides shrink by the same ratio, rounded to nearest, so the longer one lands exactly on
    // kMaxOutputSide. A very thin picture keeps at least 1 pixel on its short side.
    if (longest > kMaxOutputSide) {
        w = std::max<std::int64_t>(1, (w * kMaxOutputSide + longest / 2) / longest);
        h = std::max<std::int64_t>(1, (h * kMaxOutputSide + longest / 2) / longest);
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
}

int CGifOutputSettings::GetOutputWidth() const {
    int w = 0, h = 0;
    ScaledSize(&w, &h);
    return w;
}

int CGifOutputSettings::GetOutputHeight() const {
    int w = 0, h = 0;
    ScaledSize(&w, &h);
    return h;
}

bool CGifOutputSettings::IsLargeOutput() const {
    int w = 0, h = 0;
    ScaledSize(&w, &h);
    // The product is formed in 64 bits and uses the limited size; exactly kLargeOutputPixels does
    // not yet count as large.
    return std::int64_t(w) * h > kLargeOutputPixels;
}

bool CGifOutputSettings::UpdateAutoSize(const std::vector<std::unique_ptr<CGifFrame>>& frames) {
    // False means that the base was left alone: there is nothing to measure, or the custom size
    // rules.
    if (frames.empty() || sizeMode == kSizeCustom)
        return false;
    int width = frames.front()->GetPicture().GetWidth();
    int height = frames.front()->GetPicture().GetHeight();
    for (const auto& frame : frames) {
        const int w = frame->GetPicture().GetWidth();
        const int h = frame->GetPicture().GetHeight();
        // Width and height are compared separately, so the result need not match any one frame:
        // 400 x 100 and 200 x 300 give 400 x 300 as largest and 200 x 100 as smallest. Other modes
        // keep the first frame's size.
        if (sizeMode == kSizeLargest) {
            width = std::max(width, w);
            height = std::max(height, h);
        } else if (sizeMode == kSizeSmallest) {
            width = std::min(width, w);
            height = std::min(height, h);
        }
    }
    SetAutoSize(width, height);
    return true;
}
