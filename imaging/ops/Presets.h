// The editor's one-click effects: the presets of the filter and adjust menus and the two background looks,
// each composed from the picture operations. Every one changes the picture in place, keeps its size and
// alpha, gives the same bytes for the same input and changes a typical photo visibly; false on an empty
// picture or an unknown group or variant. Variants 0, 1, 2 are light, medium and strong.
#pragma once

class CImageBuffer;

namespace imaging {

// Quick looks in six groups: -1 sepia, 1 black and white, 2 cyanotype, 3 warm, 4 cool, 5 faded film.
bool ApplyEffectPreset(CImageBuffer& image, int variant, int group);
inline constexpr int kEffectPresetGroups[] = {-1, 1, 2, 3, 4, 5};

// Group 0: film grain (mono, the same grain for the same picture); group 1: solarise.
bool ApplyFilter64(CImageBuffer& image, int group, int variant);

// Auto contrast: the brightness spread over the whole range (the darkest and lightest 0.5 % clipped), the
// variant choosing how much of the stretch is taken. Reports its rows (a background job runs it).
bool ApplyAdjustVariant(CImageBuffer& image, int variant);

// Group 4 brightness, 3 contrast, 2 saturation; strength 1..100 percent; the second half lowers instead of
// raising.
bool ApplyGroupedAdjust(CImageBuffer& image, int group, int strength, bool secondHalf);

// 133: automatic colour balance (the channels' means brought together); 134: automatic levels for each
// channel on its own; 135: the negative.
bool ApplyAutoColor(CImageBuffer& image);
bool ApplyAutoLevels(CImageBuffer& image);
bool ApplyNegative(CImageBuffer& image);

// Quick adjustments: brightness -100..100 (a share of the range added) and contrast -100..100 percent
// around the middle grey, in one table.
bool ApplyQuickAdjust(CImageBuffer& image, int brightness, int contrast);
// One-click enhancement: the medium auto contrast, then 10 % more saturation.
bool ApplyEnhance(CImageBuffer& image);

// The home tab's level buttons, strength 0 (low) .. 1 (high), every strength a visible change: A lifts the
// mid-tones (a gamma from 1 / 1.15 down to 1 / 1.5), B adds contrast with an S-curve around middle grey
// (shadows and highlights eased in, no clipping).
inline constexpr float kLevelEffectMedium = 0.5f;
inline constexpr float kLevelEffectHigh = 1.0f;
bool ApplyLevelEffectA(CImageBuffer& image, float strength);
bool ApplyLevelEffectB(CImageBuffer& image, float strength);
// The soften button, amount 25..200: `first` softens the whole picture (a Gaussian of sigma amount / 50
// pixels); otherwise a soft focus, a Gaussian of sigma amount / 25 laid over the picture at half strength.
bool ApplyAmountEffect(CImageBuffer& image, int amount, bool first);

// A cartoon: smoothed colours in a few flat levels with dark outlines; `mono` makes it a black and white
// comic. Reports its rows (a background job runs it).
bool ApplyCartoon(CImageBuffer& image, bool mono);

// `layer` (the picture's size) drawn over the picture through its own alpha at `opacity` percent (0..100).
bool DrawPictureOver(CImageBuffer& image, const CImageBuffer& layer, int opacity);

}  // namespace imaging
