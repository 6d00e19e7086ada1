// A frame of the GIF maker: loading a picture into it, its clipboard copy, its turns and its cache.
#include "gif/GifFrame.h"

#include "gif/GifOutputSettings.h"
#include "platform/window/Input.h"

namespace {

// Lanczos-3, the smooth resampler the frames and the compositor's cache use.
constexpr int kResampleMethod = 5;

}  // namespace

CGifFrame::CGifFrame(CGifOutputSettings* owner) : owner(owner) {}

bool CGifFrame::Load(const CImageBuffer& source, const std::string& sourcePath, int pictureDelay) {
    // The high bit of GetKeyState is set while the key is down, and either key is enough on its
    // own.
    const bool keepFullSize =
        (GetKeyState(VK_SHIFT) & 0x8000) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    return Load(source, sourcePath, pictureDelay, keepFullSize);
}

bool CGifFrame::Load(const CImageBuffer& source, const std::string& sourcePath, int pictureDelay,
                     bool keepFullSize) {
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    if (!source.IsValid() || width < 1 || height < 1)
        return false;
    // Each step that can fail works on this local copy, so a refusal leaves path, picture, delay
    // and cache as they were.
    CImageBuffer copy;
    if (!copy.CopyFrom(source))
        return false;
    const int limit = CGifOutputSettings::kMaxFrameSide;
    if (!keepFullSize && (width > limit || height > limit)) {
        // The longer side becomes the limit and the other follows in proportion, with the product
        // taken in 64 bits so that it cannot overflow: 1600 x 1200 gives 1200 * 800 / 1600 = 600,
        // so 800 x 600. For a very thin picture such as 5000 x 3 the division gives 0, which
        // std::max lifts to 1.
        const int newWidth = width > height ? limit : static_cast<int>(std::int64_t(width) * limit / height);
        const int newHeight = width > height ? static_cast<int>(std::int64_t(height) * limit / width) : limit;
        if (!copy.ResizeToFit(std::max(newWidth, 1), std::max(newHeight, 1), 1, kResampleMethod, 0))
            return false;
    }
    path = sourcePath;
    picture.Swap(copy);
    if (pictureDelay > 0)
        delay = pictureDelay;
    else
        delay = owner ? owner->GetDefaultDelay() : kOwnerlessDelay;
    // EnsureCache compares sizes, not pictures, so a cache left over from the old picture would
    // pass as current.
    ClearCache();
    return true;
}

bool CGifFrame::CopyToClipboard(CWnd* clipboardOwner) const {
    return picture.IsValid() && picture.CopyToClipboard(clipboardOwner);
}

void CGifFrame::Rotate(bool clockwise) {
    if (clockwise)
        picture.Rotate90();
    else
        picture.Rotate270();
    ClearCache();
}

void CGifFrame::SetTransition(int value) {
    transition = value >= 0 && value < kTransitionCount ? value : kNoTransition;
}

bool CGifFrame::EnsureCache(int width, int height) {
    if (width < 1 || height < 1 || !picture.IsValid())
        return false;
    if (cache.IsValid() && cacheWidth == width && cacheHeight == height)
        return true;
    // Scaled aside and swapped in when complete. On failure the old cache goes too, since it does
    // not have the wanted size.
    CImageBuffer scaled;
    if (!scaled.CopyFrom(picture) || !scaled.ResizeToFit(width, height, 1, kResampleMethod, 0)) {
        ClearCache();
        return false;
    }
    cache.Swap(scaled);
    cacheWidth = width;
    cacheHeight = height;
    return true;
}

void CGifFrame::ClearCache() {
    cache.Clear();
    cacheWidth = 0;
    cacheHeight = 0;
}
