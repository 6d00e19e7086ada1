// CImageBuffer: the picture in memory that every page passes around. 32-bit pixels, not premultiplied, in the
// byte order B, G, R, A (QImage::Format_ARGB32 on little-endian machines, so a QImage can wrap them without a
// copy); rows are width * 4 bytes apart. A buffer is a value: copies are deep, Swap and moves exchange
// pixels. Colours are 0xAARRGGBB values. A buffer is used by one thread at a time; it takes no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/system/PlatformTypes.h"

class CImageCodec;
class CImageLoadOptions;
class CImageSaveExtras;
class CBitmap;
class CWnd;
namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

class CImageBuffer {
public:
    CImageBuffer() = default;
    // A blank picture (transparent black), or an empty buffer when the size is not allowed.
    CImageBuffer(int width, int height);
    CImageBuffer(const CImageBuffer& other);
    CImageBuffer& operator=(const CImageBuffer& other);
    CImageBuffer(CImageBuffer&& other) noexcept;
    CImageBuffer& operator=(CImageBuffer&& other) noexcept;
    ~CImageBuffer() = default;

    // Deep copy; an empty source gives an empty picture. False only when the memory could not be had.
    bool CopyFrom(const CImageBuffer& source);
    void Swap(CImageBuffer& other) noexcept;
    void Clear();

    bool IsValid() const { return pixels_ != nullptr; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsSquare() const { return IsValid() && width_ == height_; }
    bool IsLandscape() const { return IsValid() && width_ > height_; }

    // A blank picture (every byte 0) of the size; false, and empty, when the size is outside the limit or the
    // memory could not be had.
    bool Create(int width, int height);
    // Like Create, but the pixels are left undefined: for decoders and operations that write every pixel.
    bool CreateUninitialized(int width, int height);
    void Fill(std::uint32_t argb);

    // Pixels. GetPixel gives 0 outside the picture; SetPixel ignores points outside.
    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t argb);
    std::uint8_t* GetBits() { return pixels_.get(); }
    const std::uint8_t* GetBits() const { return pixels_.get(); }
    std::uint32_t* GetRow(int y) {
        return reinterpret_cast<std::uint32_t*>(pixels_.get()) + std::size_t(y) * width_;
    }
    const std::uint32_t* GetRow(int y) const {
        return reinterpret_cast<const std::uint32_t*>(pixels_.get()) + std::size_t(y) * width_;
    }
    int GetStride() const { return width_ * 4; }
    std::size_t GetByteCount() const { return std::size_t(width_) * height_ * 4; }
    // True when some pixel is not fully opaque.
    bool HasTransparency() const;

    // A QImage over these pixels (no copy); valid while this buffer keeps its pixels. Null when empty.
    QImage WrapAsQImage();
    QImage WrapAsQImage() const;
    // Copies a QImage of any format in.
    bool CopyFromQImage(const QImage& image);

    // Files. LoadFromFile reads the format by content. flag 0 allows a reduced decode when the options give a
    // decode size (thumbnails); flag 1 always decodes the full picture. Pictures are turned upright by their
    // EXIF orientation unless the options say otherwise. False leaves the buffer empty and a reason in
    // LastImageError().
    bool LoadFromFile(const std::string& path, CImageLoadOptions* options = nullptr, int flag = 0);
    bool LoadFromMemory(const void* bytes, std::size_t size, CImageLoadOptions* options = nullptr);
    // A picture of the program's resources: <resource folder>/<type>/<name> (see SetImageResourceFolder).
    bool LoadFromResource(const std::string& name, const std::string& type, int flag = 0);
    // Writes the format the extension names through a temporary file beside the target (JPEG with the
    // quality, 1..100). The codec, when given, carries its source's metadata and resolution into the file.
    bool SaveToFile(const std::string& path, int flag = 0, int quality = 90,
                    const CImageCodec* codec = nullptr) const;
    // As SaveToFile for a picture handed over as a bitmap. extras is the load options or metadata object that
    // carries a source's metadata (null: none); codec as above. flag is accepted for the callers' constant.
    static bool SaveBitmapToFile(const CImageBuffer& bitmap, const std::string& path, int flag, int quality,
                                 const CImageSaveExtras* extras, const CImageCodec* codec);
    // ---- A save that never replaces (the batch run, where only the user's Yes replaces an output): as
    // SaveBitmapToFile, but false, with nothing written, when something has the name already.
    static bool SaveBitmapToNewFile(const CImageBuffer& bitmap, const std::string& path, int quality,
                                    const CImageSaveExtras* extras, const CImageCodec* codec);

    // Frames: takes over a decoded frame (the frame's buffer is left empty), or decodes frame `index` of the
    // file the codec is open on.
    bool AttachFrame(CImageBuffer&& frame);
    bool AttachFrame(std::unique_ptr<CImageBuffer> frame);
    bool AttachFrame(const CImageCodec& codec, int index);

    // Geometry. Quarter turns are clockwise; FlipA mirrors left to right, FlipB turns top to bottom.
    void Rotate90();
    void Rotate180();
    void Rotate270();
    void FlipA();
    void FlipB();
    // Turns a picture stored with EXIF orientation 1..8 upright; other values change nothing.
    void ApplyOrientation(int orientation);

    // out receives the picture reduced to fit width x height, never enlarged (a smaller picture is copied).
    // For a reduced decode, the source's size (as it stands upright) gives the aspect ratio to fit.
    bool MakeThumbnail(int width, int height, CImageBuffer& out, int sourceWidth = 0,
                       int sourceHeight = 0) const;
    // Scales to fit width x height keeping the aspect ratio (fitMode 0) or to exactly width x height (fitMode
    // 1). method: 0 nearest, 1 bilinear, 2 Lanczos-3, 3 area average, 4 bicubic, 5 Lanczos-3. flag is
    // accepted for the callers' constant. False on an empty picture or a size outside the limit.
    bool ResizeToFit(int width, int height, int fitMode = 0, int method = 2, int flag = 0);
    // The crop rectangle of the picture scaled to exactly width x height.
    bool CropResize(const RECT& crop, int width, int height, int flag = 0, int method = 2);
    bool Crop(const RECT& rect);
    // A canvas of width x height in the colour with the picture centred on it (cut where the canvas is
    // smaller); on an empty buffer, a blank picture in the colour.
    bool ResizeCanvas(int width, int height, std::uint32_t argb);
    // Rotation by any angle in degrees, clockwise. quality 0 bilinear, otherwise bicubic. fillKind for the
    // uncovered corners: 2 a colour (cornerColour, or opaque white when null), 4 the nearest edge pixel,
    // 5 the picture mirrored at its edges, 6 the picture repeated. antialias (1) smooths the picture's edges
    // against a colour fill. keepSize keeps width and height (corners cut); otherwise the picture grows to
    // hold the whole turned picture.
    bool RotateByAngle(float angle, int quality = 4, int fillKind = 2,
                       const std::uint32_t* cornerColour = nullptr, int antialias = 1, bool keepSize = true);
    // Margins around the picture in argb1; a line of lineWidth pixels in argb2 around the picture, inside the
    // margins; the picture's corners rounded with radius (the cut-off corners show the margin colour).
    bool AddMargins(int left, int top, int right, int bottom, int lineWidth, std::uint32_t argb1, int radius,
                    std::uint32_t argb2);
    bool AddMargins(const RECT& margins, int lineWidth, std::uint32_t argb1, int radius, std::uint32_t argb2);
    // A rectangle line of width pixels, `distance` pixels inside the picture's edges, with corners rounded by
    // the two radii, in argb (its alpha blends), dashed by pattern (dash and gap lengths in line widths;
    // none: solid).
    bool DrawFrameLine(int width, int distance, int cornerX, int cornerY, std::uint32_t argb,
                       const float* pattern, int patternLength);

    // A white balance that makes the picked colour (COLORREF) a neutral grey of the same brightness, by
    // scaling each colour channel of the whole picture (ops/PickedColor.cpp). False on an empty picture.
    bool ApplyPickedColor(COLORREF colour);

    // ---- Filters of the two-slider dialogs (ops/Filters*.cpp; effects and parameters in ops/README.md)
    // Each changes the picture in place, keeps its size and alpha, treats the edges by clamping or mirroring,
    // and gives the same bytes for the same input. False on an empty picture. A "size" is in pixels. The long
    // ones report their progress through imaging/Progress.h when a sink is set on the calling thread.
    bool Filter11(float amount);
    bool Filter12(float amount, int mode);
    bool Filter32(int value);
    bool Filter33(int size);
    bool Filter34(int size);
    bool Filter36(int size);
    bool Filter37(int size);
    bool Filter38(int value);
    bool Filter39(int size, int variant);
    bool Filter40(int size);
    bool ApplyFloatStep(float amount, int flag);
    bool Filter42(float base, int level, int shift);
    bool ToneEffect101();
    bool ToneEffect102();
    bool ToneEffect103();
    bool ApplyLevel(int levels);
    // Blends other (the same size) over this picture in a blend mode at amount 0..100 percent.
    bool CombineWith(const CImageBuffer& other, int mode, int amount);
    bool PrepareFilter48();
    bool Filter49(int level);
    bool Filter50(int level);
    bool Filter52(int first, int second);
    bool Filter52Single(bool firstRow, int value);
    bool Filter57(int value);
    bool Filter58(int mode, int flag, float amount);
    bool Filter60(int value);
    bool Filter61(int value);
    bool Filter62(int first, int second);
    // kelvin 3000..15000; 6500 leaves the picture as it is.
    bool SetColorTemperature(int kelvin);

    // ---- Point filters (ops/OptionFilters.cpp; effects and parameters in ops/README.md)
    // Spotlight: the picture darkened away from the point (centreX, centreY), fractions 0..1 of the picture,
    // by amount 0..1 (0 neutral); radius 0..0.5 is the untouched disc in fractions of the diagonal.
    bool Filter7(float centreX, float centreY, float amount, float radius, int flag);
    // Sparkle: rays of light from the point (x, y) in pixels: rays 2..60, size their length in pixels (0
    // neutral), glow 1..100 the core's radius in percent of the size, argb the light's colour and opacity
    // (alpha 0 neutral), flag adds a halo ring; the rays' angles and lengths come from the seed alone.
    bool Filter35(int x, int y, int rays, int size, int glow, std::uint32_t argb, bool flag, int seed, int,
                  int);

    // ---- Adjustments of the tone, curves, tint and colour dialogs (ops/Adjust*.cpp)
    // In place, size and alpha kept, deterministic; the neutral values leave the picture byte for byte.
    // kind 2, 3 or 4; amount 0..100 (0 neutral); flag as the callers pass it.
    bool Adjust(int kind, int amount, int flag);
    // count 1..3 adjustments of the kinds with their amounts 1..100, in the order given.
    bool AdjustMulti(int count, const int* kinds, const int* amounts);
    // Factors of 1.0 are neutral.
    bool ApplyFirstFactor(float factor);
    bool ApplyFactor(float factor);
    // a and b -100..100; (0, 0) neutral.
    bool ApplyPair(int a, int b);
    // Offsets -255..255 of up to four channels; all 0 neutral.
    bool OffsetChannels(int s1, int s2, int s3, int s4, int flag);
    // Shifts -255..255 of the three colour balances; all 0 neutral.
    bool BalanceColors(int a, int b, int c);
    // A statistic of the picture on a 0..255 scale; 128 for an empty picture.
    double GetLevelEstimate() const;
    // level 0..255 with an opaque colour.
    bool Effect266(int level, std::uint32_t argb);
    // hue and saturation 0..255, strength 0..1 (0 neutral), mode 0 or 1.
    bool Tint(int hue, int saturation, float strength, int mode);
    // hue 0..255, strength 0..100 (0 neutral).
    bool HueTint(int hue, int strength);
    // Three 256-entry look-up tables for red, green and blue; identity tables leave the picture as it is.
    bool ApplyCurves(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue);
    // Look-up tables of the curves' second and third modes; a null table is skipped.
    bool ApplyToneCurves(int flag, const std::uint8_t* tableA, const std::uint8_t* tableB);

    // ---- The batch editor's one-click adjustments (ops/BatchAdjust.cpp; effects in ops/README.md)
    // In place, size and alpha kept, deterministic; false on an empty picture. The strengths run from 0 (the
    // light look) to 1 (the strong one) and have no neutral value.
    // Fill light: the shadows lifted, hue kept.
    bool StrengthA(float amount);
    // Highlight recovery: the bright tones pulled down, white kept.
    bool StrengthB(float amount);
    // Brightness up or down by amount 25..200 (0 neutral).
    bool StepAmount(int amount, bool up);
    // Colour grade, teal shadows and orange highlights: level 0, 1, 2 light, medium, strong (below 0 neutral).
    bool GradeLevel(int level);
    // Cooler below 0, warmer above, -500..500 (0 neutral); the flag is the callers' constant.
    bool Shift(int amount, int flag);
    // Clarity, the local contrast of a broad area: level 1..10 the area's size (0 neutral).
    bool LevelStep(int level);

    // ---- Preset, channel and region effects (ops/ChannelEffects.cpp, ops/RegionBlend.cpp; ops/README.md)
    // Sharpening by the detail above a blur of radius x 2 pixels, raised by amount (0..10; 0 or a radius of
    // 0 neutral); mode 0 every colour channel, 1 the luma, 2 the luma with halos held back.
    bool ApplyTwoFactors(float amount, float radius, int mode);
    // kind 3 glow, 4 mist, 5 dark glow (imaging/PresetTables.h): value 0..100 the layer's brightness or
    // share, strength its blur (x 3 pixels, 0..40), amount 0..100 percent (0 neutral; mist also needs
    // value 0). False for another kind.
    bool ApplyChannelOp(int kind, int value, float strength, int amount);
    // Lays other (the same size) into the picture through a soft mask of a shape around the centre (0..1 of
    // the width and height): 0 above and 1 left of the centre, softened over b; 2 a circle, 3 an ellipse
    // and 4 a rectangle of size a softened over b; 7 the outside of an ellipse rising from a to b. A mask
    // covering nothing leaves the picture, one covering all gives other byte for byte.
    bool BlendRegion(const CImageBuffer& other, int shape, float centreX, float centreY, float a, float b);
    // A named colour look ("warm", "cool", "vivid", "mono", "sepia") mixed in by amount 0..1 (0 neutral).
    bool ApplyNamedStep(const std::string& name, float amount);

    // ---- Slider-and-choice and colour filters (ops/ChoiceFilters.cpp, ops/ColourFilters.cpp; effects in
    // ops/README.md). In place, size and alpha kept, edges clamped, deterministic; false on an empty picture.
    // Flags a and b pick the directions: a horizontal, b vertical. Colours are opaque 0xAARRGGBB values.
    bool Filter41(int grain, int size, int a, int b);
    bool Filter45(int size, int a, int b);
    bool Filter46(bool neon, int width, int strength, int mode);
    bool Filter59(int size, bool overlay);
    // column 0..2 (light, medium, strong) of the quick look rowParam (the groups of imaging::ApplyEffectPreset).
    bool ApplyPreset(int column, int rowParam);
    bool Filter70(float tone, float contrast, float brightness, std::uint32_t argb);
    bool Filter55(int mode, float amount, std::uint32_t argb);
    bool Filter8(int mode, std::uint32_t argb, float amount, int width);
    bool Filter56(int cellHeight, int cellWidth, int levels, int grout, std::uint32_t argb, int style);

    // Drawing through the GDI+ layer (ImageDrawing.cpp). GetBitmap gives a 32-bit ARGB bitmap over these very
    // pixels, owned by the buffer and valid until the picture changes size or is replaced; drawing on it
    // changes the picture. Null when empty. The flag is accepted for the callers' constant.
    Gdiplus::Bitmap* GetBitmap(int flag = 0);
    // Scaled into the rectangle with the surface's own interpolation mode.
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int flag = 0);
    // At a point, at its own size times the factors.
    void DrawAt(Gdiplus::Graphics* graphics, int x, int y, float scaleX = 1.0f, float scaleY = 1.0f);
    // Scaled into the rectangle with high-quality bicubic interpolation, whatever the surface's mode.
    void DrawStretched(Gdiplus::Graphics* graphics, int x, int y, int width, int height);
    // Scaled into the rectangle and cut to a rectangle with corners rounded by radius, antialiased.
    void DrawRounded(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int radius);
    // A copy of a device bitmap's pixels (opaque); the caller still deletes the bitmap.
    bool CreateFromBitmap(CBitmap* bitmap, int flag = 0);
    // A new device bitmap of the picture over white, for the caller to delete; null when empty.
    CBitmap* CreateHBitmap() const;
    // SaveBitmapToFile for a GDI+ bitmap (a buffer's own or any other): its pixels are read, then saved.
    static bool SaveBitmapToFile(Gdiplus::Bitmap* bitmap, const std::string& path, int flag, int quality,
                                 const CImageSaveExtras* extras, const CImageCodec* codec);
    // Copies any GDI+ bitmap's pixels in.
    bool CopyFromBitmap(Gdiplus::Bitmap* bitmap);

    // The clipboard: the picture goes out as an image other programs read (image/png among others); any image
    // on the clipboard comes in. The owner window is accepted for the callers' constant.
    bool CopyToClipboard(CWnd* owner) const;
    bool PasteFromClipboard(CWnd* owner);
    static bool CanPasteFromClipboard();
    // Makes the picture the desktop wallpaper: written as a bitmap file in the per-user data folder, then set
    // in style 0 centred, 1 stretched or 2 tiled. With shrinkToScreen a picture larger than the screen is
    // reduced to fit it first. True only when the desktop took it.
    bool SetAsWallpaper(int style, bool shrinkToScreen) const;
    // The file SetAsWallpaper writes.
    static std::string GetWallpaperFilePath();

    // The reason of the last failure on this thread.
    static const std::string& GetLastError();

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const;
    };
    struct BitmapDeleter {
        void operator()(Gdiplus::Bitmap* p) const;
    };
    std::unique_ptr<std::uint8_t[], FreeDeleter> pixels_;
    int width_ = 0;
    int height_ = 0;
    // The GDI+ view of the pixels, made on first use; it follows the pixels through Swap and moves.
    std::unique_ptr<Gdiplus::Bitmap, BitmapDeleter> bitmap_;
};

// ---- Image options (ops/OptionFilters.cpp; effects in ops/README.md)
// Ten looks, indexes 0..9, each at value 30..200 percent of its usual strength (100); flag true blends the
// combined result half and half with the picture. Several options apply in ascending index order, each once;
// no index leaves the picture as it is. False on an empty picture or an unknown index.
inline constexpr int kImageOptionCount = 10;
bool ApplyImageOption(CImageBuffer& image, int index, int value, int flag);
bool ApplyImageOptions(CImageBuffer& image, const std::vector<int>& indexes, int value, bool flag);

// The folder LoadFromResource reads from (the program's resources folder); empty until the program sets it.
void SetImageResourceFolder(const std::string& folder);

// The byte count of the picture encoded in a format ("jpeg", "image/jpeg", "png", ...) at a quality; -1 on
// failure.
std::int64_t EstimateEncodedSize(const CImageBuffer& image, const std::string& format, int quality,
                                 const CImageSaveExtras* extras);
std::int64_t EstimateEncodedSize(Gdiplus::Bitmap* image, const std::string& format, int quality,
                                 const CImageSaveExtras* extras);

// Decodes every frame or page of a file (GIF frames composed as shown, TIFF pages); false when the file
// cannot be read, with `frames` empty.
bool LoadImageFrames(const std::string& path, std::vector<std::unique_ptr<CImageBuffer>>& frames);

// ---- Overlay pictures (ops/Overlay.cpp)
// Draws `overlay` stretched over the whole of `target` (bicubic), blended by the overlay's alpha. With
// matchOrientation, when neither picture is square and their orientations differ, the overlay itself is
// first turned a quarter: Rotate270 onto a landscape target, Rotate90 onto a portrait one, so a cached
// overlay keeps the orientation of the last target it met. False, with the target unchanged, when either
// picture is empty.
bool DrawOverlayImage(CImageBuffer& target, CImageBuffer& overlay, bool matchOrientation);
// The same for the picture file at `path`; false when it does not load (the reason in LastImageError()).
bool DrawOverlayFile(CImageBuffer& target, const std::string& path, bool matchOrientation);

// ---- Picture-option presets (ops/OptionPresets.cpp)
// Ready-made combinations of the picture options for the editor's filter menu: preset i, for i from 0 up to
// and including GetPresetCount() (the highest index), is ApplyImageOptions with its options, value and flag.
struct ImageOptionPreset {
    std::vector<int> options;
    int value = 100;
    bool flag = false;
};
int GetPresetCount();
// False for an index outside 0 .. GetPresetCount().
bool GetImageOptionPreset(int index, ImageOptionPreset& out);
bool ApplyImageOptionPreset(CImageBuffer& image, int index);
