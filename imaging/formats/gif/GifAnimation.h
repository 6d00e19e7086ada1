// Animated GIF files: the multi-frame encoder of the GIF maker (one global palette, a comment, a loop count
// and a delay per frame, every frame covering the whole screen) and the reading of a file's frame delays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/ImageBuffer.h"

struct GifFileType;

namespace imaging {

// The 256 colours as 0x00RRGGBB.
struct GifAnimationPalette {
    std::uint32_t colours[256] = {};
};

// One frame's pixels as LZW-compressed GIF image data (minimum code size 8, codes up to 12 bits, split into
// sub-blocks of at most 255 bytes, without the terminating empty block). Frames can be compressed on any
// thread; the writer only copies the blocks.
struct GifCompressedFrame {
    std::string blocks;
    int delay = 0;  // hundredths of a second
};
bool CompressGifFrame(const std::uint8_t* indices, std::size_t count, GifCompressedFrame* out);

// Writes a GIF89a animation through giflib as frames arrive. Bytes go to the sink in order; a sink that
// returns false fails the write.
class CGifAnimationWriter {
public:
    using Sink = std::function<bool(std::string_view)>;

    CGifAnimationWriter();
    ~CGifAnimationWriter();
    CGifAnimationWriter(const CGifAnimationWriter&) = delete;
    CGifAnimationWriter& operator=(const CGifAnimationWriter&) = delete;

    // The screen and the palette; loopCount 0 repeats for ever; an empty comment writes none.
    bool Begin(int width, int height, const GifAnimationPalette& palette, int loopCount,
               const std::string& comment, Sink sink);
    // A frame of width x height palette indices (a frame at (0, 0) covering the screen, no transparency).
    bool AddFrame(const std::uint8_t* indices, int delay);
    bool AddFrame(const GifCompressedFrame& frame);
    // The trailer; false when anything failed on the way.
    bool Finish();
    const std::string& GetFailure() const { return failure; }

private:
    bool PutFrameHeader(int delay);
    bool Fail(const std::string& reason);
    static int WriteBytes(GifFileType* gif, const unsigned char* data, int count);

    struct State;
    State* state = nullptr;
    std::string failure;
};

// Maps pictures to a palette's colours with Floyd-Steinberg error diffusion (serpentine rows, three quarters
// of the error carried); alpha is not read. The nearest colour is looked up in a table of 7 bits per channel
// made once, so one mapper serves many pictures, from any number of threads at once.
class CGifPaletteMapper {
public:
    // The first `count` colours of the palette (1..256) are candidates.
    CGifPaletteMapper(const GifAnimationPalette& palette, int count);
    // indices receives width x height bytes; false for an empty picture or when the memory could not be had.
    bool Reduce(const CImageBuffer& picture, std::vector<std::uint8_t>* indices) const;
    int Nearest(int red, int green, int blue) const;

private:
    GifAnimationPalette palette;
    int count = 0;
    std::vector<std::uint8_t> table;  // 2^21 cells
};

// The delay of every frame of a GIF file (hundredths of a second, 0 where a frame has none), and its loop
// count (-1 without a loop extension). False when the file cannot be read as a GIF.
bool ReadGifTiming(const std::string& path, std::vector<int>* delays, int* loopCount);

}  // namespace imaging
