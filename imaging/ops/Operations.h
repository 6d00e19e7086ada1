// The pixel operations behind CImageBuffer's geometry methods, one per file in this folder. Each takes the
// picture and a small parameter struct, works row-parallel through Parallel.h, and is pure: no windows, no
// settings.
#pragma once

#include <cstdint>

#include "imaging/ImageBuffer.h"
#include "imaging/Progress.h"

namespace imaging::ops {

// Quarter turns and mirrors (Turn.cpp). Transpose swaps x and y; Transverse is a transpose turned a half.
enum class Turn { Rotate90, Rotate180, Rotate270, FlipA, FlipB, Transpose, Transverse };
bool TurnImage(CImageBuffer& image, Turn turn);

// Resampling to an exact size (Resample.cpp).
enum class ResampleFilter { Nearest, Bilinear, Bicubic, Lanczos3, Area };
struct ResampleParams {
    int width = 0;
    int height = 0;
    ResampleFilter filter = ResampleFilter::Lanczos3;
};
bool ResampleImage(const CImageBuffer& source, CImageBuffer& target, const ResampleParams& params);
ResampleFilter FilterForMethod(int method);

// Canvas operations (Canvas.cpp).
void FillImage(CImageBuffer& image, std::uint32_t argb);
struct CropParams {
    int left = 0, top = 0, right = 0, bottom = 0;  // clipped to the picture
};
bool CropImage(CImageBuffer& image, const CropParams& params);
struct CanvasParams {
    int width = 0;
    int height = 0;
    std::uint32_t argb = 0;
};
bool ResizeCanvasImage(CImageBuffer& image, const CanvasParams& params);

// Rotation by any angle (RotateByAngle.cpp).
enum class CornerFill { Colour = 2, Edge = 4, Mirror = 5, Tile = 6 };
struct RotateParams {
    double degrees = 0;  // clockwise
    bool bicubic = true;
    CornerFill fill = CornerFill::Colour;
    std::uint32_t colour = 0xFFFFFFFF;
    bool antialias = true;
    bool keepSize = true;
};
bool RotateImage(CImageBuffer& image, const RotateParams& params);

// Margins with a line and rounded corners (Margins.cpp).
struct MarginParams {
    int left = 0, top = 0, right = 0, bottom = 0;
    int lineWidth = 0;
    std::uint32_t marginArgb = 0xFFFFFFFF;
    int radius = 0;
    std::uint32_t lineArgb = 0xFF000000;
};
bool AddMarginsToImage(CImageBuffer& image, const MarginParams& params);

// A frame line inside the picture (FrameLine.cpp).
struct FrameLineParams {
    int width = 1;
    int distance = 0;
    int cornerX = 0;
    int cornerY = 0;
    std::uint32_t argb = 0xFF000000;
    const float* pattern = nullptr;
    int patternLength = 0;
};
bool DrawFrameLineOnImage(CImageBuffer& image, const FrameLineParams& params);

// White balance to a picked colour (PickedColor.cpp): each channel is scaled so that the picked colour
// becomes the grey of its own luma (Rec. 601 weights). Gains are held within kMinGain .. kMaxGain, so a
// pick with a channel near 0 is balanced only part of the way; a pick whose brightest channel is below
// kMinPickLevel tells no colour cast and changes nothing. Alpha is kept.
struct PickedColorParams {
    int red = 128, green = 128, blue = 128;
    static constexpr double kMinGain = 0.25;
    static constexpr double kMaxGain = 4.0;
    static constexpr int kMinPickLevel = 8;
};
bool BalanceToPickedColor(CImageBuffer& image, const PickedColorParams& params);

// Alpha helpers (Alpha.cpp), used by the resampler and the encoders.
void Premultiply(CImageBuffer& image);
void Unpremultiply(CImageBuffer& image);
// Blends every pixel over an opaque colour, leaving an opaque picture.
void FlattenOnto(CImageBuffer& image, std::uint32_t rgb);

// ---- Filters of the two-slider dialogs (Filters*.cpp; the table of effects is in README.md)
// The kernels the filters share. Edges are clamped (the outermost pixels repeat), so no border darkens;
// with keepAlpha the alpha channel is left as it was.

// A Gaussian blur of standard deviation sigma pixels: a direct kernel below kDirectSigma, three box passes
// above it (FiltersBlur.cpp). sigma <= 0 changes nothing.
constexpr double kDirectSigma = 2.5;
// With a progress, the blur adds one unit per row and one per column strip: BlurProgressUnits of the picture.
bool GaussianBlurImage(CImageBuffer& image, double sigma, bool keepAlpha = true,
                       RowProgress* progress = nullptr);
int BlurProgressUnits(const CImageBuffer& image);
// The mean over a box of radius rx by ry pixels; a fractional radius weighs the two outermost pixels by its
// fraction, so every step of a radius counts. 0 in a direction leaves that direction alone.
bool BoxBlurImage(CImageBuffer& image, double rx, double ry, bool keepAlpha = true);

// The program's blend-mode numbers (CombineWith); amount 0..100 is the share of the blended result.
enum class BlendMode { Multiply = 1, Screen = 2, Overlay = 3, Normal = 4, Luminosity = 14 };
bool BlendImages(CImageBuffer& base, const CImageBuffer& layer, BlendMode mode, int amount);

// Luma of 8-bit B, G, R (Rec. 601 weights in 1/256), as the colour looks use it.
inline int LumaOf(int b, int g, int r) {
    return (29 * b + 150 * g + 77 * r + 128) >> 8;
}

// ---- Overlay pictures (Overlay.cpp)
// The overlay stretched over the whole target (bicubic) and laid over it by its alpha. With
// matchOrientation, an overlay whose orientation differs from the target's is turned a quarter first, in
// place (neither picture square). False, with the target unchanged, when either picture is empty.
struct OverlayParams {
    bool matchOrientation = true;
};
bool OverlayImage(CImageBuffer& target, CImageBuffer& overlay, const OverlayParams& params);

}  // namespace imaging::ops
