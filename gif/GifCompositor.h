// The GIF maker's compositor: every picture the GIF maker shows or writes is a frame drawn as the output
// canvas (CGifFrame::Draw) or a transition between two frames built from two such draws. The pixels are
// composed straight on a CImageBuffer; the device-context forms render into one and copy it out.
#pragma once

#include <memory>
#include <vector>

#include "gif/GifFrame.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/PlatformTypes.h"

class CDC;
class CGifOutputSettings;
namespace Gdiplus {
class Brush;
}

// Options of one draw; a caller that passes none gets every field zero.
struct CFrameDrawState {
    bool overlay = false;   // the background is not painted: the picture goes over what is there
    int shiftX = 0;         // percent of the canvas width, negative moves left
    int shiftY = 0;         // percent of the canvas height, negative moves up
    int whiteFade = 0;      // 0..100: white laid over the canvas
    int blackFade = 0;      // 0..100: black laid over the canvas
    int colorFade = 0;      // 0..100: the background colour laid over the canvas
    bool selected = false;  // the selection border around the canvas and a blue tint over it
    int borderWidth = 0;    // of the selection border, in pixels
    bool useCache = false;  // draw the frame's resampled copy instead of scaling the picture while drawing

    void Clear() { *this = CFrameDrawState(); }
};

namespace gifmaker {

// The centring factor of the canvas in a target and of the anchors' middle positions.
inline constexpr float kCentre = 0.5f;

// Frame index |index| modulo the count, as the transitions count; -1 without frames.
int WrapFrameIndex(int index, int count);

// Fills (x, y, width, height) of the surface with the texture brush (nothing when null), then draws frame
// `index` at transition progress 0..100 to the next frame (the last frame's transition leads to the first),
// clipped to that rectangle; a negative index counts as its magnitude. Without frames only the texture shows.
void DrawTransition(CImageBuffer& surface, int x, int y, int width, int height,
                    const std::vector<std::unique_ptr<CGifFrame>>& frames, int index, int progress,
                    Gdiplus::Brush* texture);
// The same on a device context.
void DrawTransition(CDC* dc, int x, int y, int width, int height,
                    const std::vector<std::unique_ptr<CGifFrame>>& frames, int index, int progress,
                    Gdiplus::Brush* texture);

// The canvas rectangle as CGifFrame::Draw places it in a box of boxWidth x boxHeight at the origin; false
// when the box or the output size is not positive.
bool GetCanvasBox(const CGifOutputSettings& settings, int boxWidth, int boxHeight, RECT& rect);

}  // namespace gifmaker
