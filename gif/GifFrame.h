// CGifFrame: one picture of the GIF maker with its display time and the transition that leads from it to the
// next frame, plus the picture resampled to the size at which the compositor last drew it.
#pragma once

#include <string>

#include "imaging/ImageBuffer.h"
#include "platform/system/PlatformTypes.h"

class CDC;
class CWnd;
class CGifOutputSettings;
struct CFrameDrawState;

class CGifFrame {
public:
    // Transitions to the next frame.
    static constexpr int kNoTransition = 0;
    static constexpr int kSlideUp = 1;
    static constexpr int kSlideDown = 2;
    static constexpr int kSlideLeft = 3;
    static constexpr int kSlideRight = 4;
    static constexpr int kFadeBackground = 5;
    static constexpr int kFadeBlack = 6;
    static constexpr int kFadeWhite = 7;
    static constexpr int kTransitionCount = 8;
    // The delay of a frame without an owner, in hundredths of a second.
    static constexpr int kOwnerlessDelay = 200;

    explicit CGifFrame(CGifOutputSettings* owner = nullptr);
    virtual ~CGifFrame() = default;
    CGifFrame(const CGifFrame&) = delete;
    CGifFrame& operator=(const CGifFrame&) = delete;

    // Takes a decoded picture in: refused (false, the frame unchanged) when it is empty. A picture larger
    // than 800 pixels on a side is scaled down to fit 800 x 800 first, unless Shift or Ctrl is held down at
    // this moment. The delay is pictureDelay (the delay stored with an animated source's frame) when above 0,
    // else the owner's default delay.
    bool Load(const CImageBuffer& picture, const std::string& path, int pictureDelay = 0);
    // The same with the key state given: keepFullSize skips the 800-pixel cap.
    bool Load(const CImageBuffer& picture, const std::string& path, int pictureDelay, bool keepFullSize);

    // Puts the picture on the clipboard; false when there is no picture or the clipboard refused it.
    bool CopyToClipboard(CWnd* owner) const;

    // The compositor (GifCompositor.cpp): draws the frame as the output canvas into the target rectangle and
    // returns the canvas rectangle, or an empty rectangle when nothing was drawn. state may be null.
    RECT Draw(CDC* dc, int x, int y, int width, int height, const CFrameDrawState* state);
    // The same into a picture, clipped to `clip` (null: the whole picture).
    RECT Draw(CImageBuffer& surface, int x, int y, int width, int height, const CFrameDrawState* state,
              const RECT* clip = nullptr);

    // A quarter turn (clockwise or not); clears the cache.
    void Rotate(bool clockwise);

    CGifOutputSettings* GetOwner() const { return owner; }
    void SetOwner(CGifOutputSettings* settings) { owner = settings; }
    const std::string& GetPath() const { return path; }
    const CImageBuffer& GetPicture() const { return picture; }
    int GetDelay() const { return delay; }
    void SetDelay(int hundredths) { delay = hundredths; }
    int GetTransition() const { return transition; }
    // Values outside 0..7 become 0.
    void SetTransition(int value);

    // The picture resampled for the compositor: rebuilt when the wanted size differs, dropped when the
    // picture changes. EnsureCache makes it width x height now (false when the memory could not be had).
    bool EnsureCache(int width, int height);
    const CImageBuffer& GetCache() const { return cache; }
    int GetCacheWidth() const { return cacheWidth; }
    int GetCacheHeight() const { return cacheHeight; }
    void ClearCache();

private:
    CGifOutputSettings* owner = nullptr;
    std::string path;
    CImageBuffer picture;
    int delay = 0;
    int transition = kNoTransition;
    CImageBuffer cache;
    int cacheWidth = 0;
    int cacheHeight = 0;
};
