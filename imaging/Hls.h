// Hue, lightness and saturation on a 0..255 scale, as the tint dialogs and their hue strips use them.
#pragma once

#include <cstdint>

#include "platform/system/PlatformTypes.h"

// The opaque colour 0xFFRRGGBB of (hue, lightness, saturation).
std::uint32_t HlsToColor(int hue, int lightness, int saturation);
// The hue, lightness and saturation of a colour given as 0x..RRGGBB (alpha ignored).
void ColorToHls(std::uint32_t rgb, int& hue, int& lightness, int& saturation);
// (hue, saturation, lightness) as a COLORREF (0x00BBGGRR) for painting.
COLORREF HlsToRgb(int hue, int saturation, int lightness);

// The same conversions on 0..1 without rounding, for the pixel operations (a hue of 1 is a hue of 0).
void UnitHlsToRgb(double hue, double lightness, double saturation, double& r, double& g, double& b);
void UnitRgbToHls(double r, double g, double b, double& hue, double& lightness, double& saturation);
