// The GIF export: every frame, and ten steps of every transition, rendered at the output size through the
// compositor; one 256-colour palette for all of them from the octree quantizer; every picture reduced to it
// with dithering; one multi-frame GIF with the delays and an endless loop, written to a temporary file beside
// the target that takes the target's name only when the whole file is written. Runs on the calling (user
// interface) thread and reports through IGifExportProgress between steps; the pixel work of each step is
// spread over the cores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gif/GifFrame.h"
#include "gif/GifOutputSettings.h"
#include "imaging/ImageBuffer.h"

// What the export tells its window, and how it learns of a cancel. All calls come on the exporting thread.
class IGifExportProgress {
public:
    virtual ~IGifExportProgress() = default;
    virtual void SetRange(int total) = 0;
    virtual void SetPos(int position) = 0;
    // Before the file is written.
    virtual void SetMessage(const std::string& text) = 0;
    // Dispatches the waiting messages, then returns true when the user asked to cancel.
    virtual bool PumpMessages() = 0;
};

namespace gifmaker {

// Delay of each transition step, hundredths of a second.
inline constexpr int kTransitionStepDelay = 7;
// Pictures of a frame with a transition: the frame and nine steps at progress 10..90.
inline constexpr int kTransitionPictures = 10;
// The comment written into every exported GIF.
inline constexpr const char* kGifComment = "Made with Orvenly";

// The pictures of the exported sequence: 1 per frame, 10 per frame with a transition.
int CountExportPictures(const std::vector<std::unique_ptr<CGifFrame>>& frames);

// One picture of the sequence: frame `index` at transition progress 0..90, opaque, at the output size. delay
// receives the frame's delay at progress 0, else kTransitionStepDelay. False, with the picture empty, when
// the settings give no canvas or the memory could not be had.
bool RenderExportFrame(const std::vector<std::unique_ptr<CGifFrame>>& frames,
                       const CGifOutputSettings& settings, int index, int progress, CImageBuffer& picture,
                       int* delay);

// True while an export runs in this process: commands that change the frames must do nothing then.
bool IsExporting();

struct GifExportTexts {
    std::string saving;  // shown while the file is written
};

// Exports the frames to path. The caller sets the progress window's title and message first; the export sets
// its range (3 x the pictures), advances it by one per picture and pass, and asks PumpMessages before each
// picture of the palette pass and before each group of pictures the render and reduce passes work on at once
// (as many as there are cores). False with no frames, when the pictures would need more memory than the
// export allows, when a picture cannot be rendered, when the user cancels, while another export runs, or when
// the file cannot be written; then nothing is left at path but what was there before, and failure (when
// given) receives the reason (traced through the image service, except a cancel).
bool ExportGif(const std::vector<std::unique_ptr<CGifFrame>>& frames, const CGifOutputSettings& settings,
               const std::string& path, IGifExportProgress* progress, const GifExportTexts& texts = {},
               std::string* failure = nullptr);

}  // namespace gifmaker
