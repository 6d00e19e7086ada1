// GIF through giflib 5: frames are read record by record (never slurped), each frame's size is checked
// against the limit before its memory is taken, and frames are composed onto the logical screen with their
// disposal.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"
#include "imaging/formats/BoxReducer.h"
#include "imaging/formats/Codecs.h"
#include "imaging/formats/gif/GifQuantizer.h"

namespace imaging {

namespace {

// Decodes GIFs from memory or a file into composed pictures, counts their frames and encodes a
// single picture. WalkGif drives the decoding: it reads the records in order through ReadInput and
// calls back for the screen, the frames and their rows. Compose plugs a Composer into it to draw
// frames on one canvas, while ReduceFirstFrame feeds the rows to a BoxReducer with no canvas.
// DecodeGif picks between the two; CountGifFrames and DecodeAllGifFrames use Compose. The bytes
// left in the input bound the sizes a file may claim. EncodeGif quantizes the picture and writes
// it through giflib to a string.
struct Input {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t pos;
    std::FILE* file = nullptr;  // a large file read as giflib asks, from its start
};

// giflib's input callback. A count below what was asked makes giflib report a read error, which is
// how the end of the input shows.
int ReadInput(GifFileType* gif, GifByteType* out, int count) {
    auto* in = static_cast<Input*>(gif->UserData);
    // A negative count would turn into a huge unsigned number in the min below.
    if (count <= 0)
        return 0;
    // pos does not pass size, so the subtraction cannot wrap.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, in->size - in->pos));
    if (in->file) {
        const std::size_t read = std::fread(out, 1, n, in->file);
        // Advances by what was really read, so that size - pos stays a true count of the bytes
        // left after a short read.
        in->pos += read;
        return static_cast<int>(read);
    }
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

// Closes the giflib handle on whichever path WalkGif returns. It is declared there after the Input
// that giflib points to, so it goes first.
struct GifFile {
    GifFileType* gif = nullptr;
    ~GifFile() {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

std::string GifError(int code) {
    // giflib has no text for some codes, among them 0, and returns null for them.
    const char* text = GifErrorString(code);
    return text ? text : "corrupt data";
}

// Skips the compressed data of a frame whose pixels are not needed.
bool SkipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    // A null block is the terminator; stopping before it would leave the reader in the middle of
    // the image.
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

// An LZW code of w bits (at most 12) stands for at most 2^w pixels, so a byte of image data holds at most
// 8 * 4096 / 12 of them. A frame larger than its file's remaining bytes could hold is corrupt.
constexpr std::uint64_t kMaxPixelsPerByte = 4096 * 8 / 12 + 1;
// A logical screen is the frames' canvas and may be larger than any frame; up to this size it needs no
// data behind it.
constexpr std::uint64_t kScreenWithoutData = 4096 * 4096;

// Walks every record of the file. For each frame, onFrame(desc, gcb) returns true when it wants the frame's
// indices, which then arrive line by line: onBegin(desc, gcb), onLine(row, indices) for each row in the
// order stored, onEnd(). A file must end with its trailer to count as whole.
template <class OnScreen, class OnFrame, class OnBegin, class OnLine, class OnEnd>
bool WalkGif(const DecodeRequest& request, OnScreen&& onScreen, OnFrame&& onFrame, OnBegin&& onBegin,
             OnLine&& onLine, OnEnd&& onEnd, std::string* failure) {
    Input input{request.data, request.size, 0};
    if (request.file) {
        input.file = request.file;
        input.size = request.fileSize;
        // The same file may be walked more than once, for a count and then a decode, so each walk
        // starts by rewinding.
        if (std::fseek(request.file, 0, SEEK_SET) != 0) {
            *failure = "cannot read the file";
            return false;
        }
    }
    int error = 0;
    GifFile file;
    file.gif = DGifOpen(&input, ReadInput, &error);
    if (!file.gif) {
        *failure = "bad header (" + GifError(error) + ")";
        return false;
    }
    GifFileType* gif = file.gif;
    // By now giflib has read the header and any global colour table, so the second argument counts
    // the bytes that follow them.
    if (!onScreen(gif, input.size - input.pos))
        return false;
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    std::vector<GifByteType> line;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            *failure = "corrupt data (" + GifError(gif->Error) + ")";
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE)
            return true;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                *failure = "corrupt extension (" + GifError(gif->Error) + ")";
                return false;
            }
            // The control data is kept until the next image. The length test guards the fields
            // about to be read.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                DGifExtensionToGCB(block[0], block + 1, &gcb);
            }
            // The remaining blocks must be read up to the null one, or the next record type would
            // be taken from the middle of an extension.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    *failure = "corrupt extension (" + GifError(gif->Error) + ")";
                    return false;
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            *failure = "unknown record";
            return false;
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            *failure = "bad frame header (" + GifError(gif->Error) + ")";
            return false;
        }
        // The copy still points to giflib's colour table for this frame, which holds until the
        // next image descriptor is read.
        const GifImageDesc desc = gif->Image;
        bool wanted = false;
        // Called for each frame, wanted or not, so that the callers can check its size and count
        // it. When it returns false, the callback has set the failure.
        if (!onFrame(gif, desc, gcb, &wanted))
            return false;
        if (!wanted) {
            if (!SkipImageData(gif)) {
                *failure = "corrupt frame (" + GifError(gif->Error) + ")";
                return false;
            }
        } else {
            const std::uint64_t pixels = std::uint64_t(desc.Width) * std::uint64_t(desc.Height);
            // Tested before onBegin, where the picture memory is taken. The factor is 32768 / 12 +
            // 1 = 2731, so a 1000 x 1000 frame needs at least 367 bytes left in the input.
            if (pixels > (input.size - input.pos) * kMaxPixelsPerByte) {
                *failure = "file too short for a " + std::to_string(desc.Width) + " x " +
                           std::to_string(desc.Height) + " frame";
                return false;
            }
            if (!onBegin(gif, desc, gcb))
                return false;
            line.resize(std::size_t(desc.Width));
            // Decodes one row into the shared line buffer; the pointer given to onLine holds until
            // the next row. Reading the last row also makes giflib pass the end of the image data,
            // so the next record can follow.
            const auto readRow = [&](int row) {
                if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                    return false;
                onLine(row, line.data());
                return true;
            };
            bool ok = true;
            // Interlaced rows are stored in four passes. With a height of 10 they come as 0, 8,
            // then 4, then 2, 6, then 1, 3, 5, 7, 9.
            if (desc.Interlace) {
                static const int start[4] = {0, 4, 2, 1};
                static const int step[4] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4 && ok; ++pass) {
                    for (int row = start[pass]; row < desc.Height && ok; row += step[pass])
                        ok = readRow(row);
                }
            } else {
                for (int row = 0; row < desc.Height && ok; ++row)
                    ok = readRow(row);
            }
            if (!ok) {
                *failure = "corrupt frame (" + GifError(gif->Error) + ")";
                return false;
            }
            if (!onEnd())
                return false;
        }
        // Control data belongs to one image, so the next frame must not inherit this delay,
        // disposal or transparency.
        gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
}

// A frame's colours by index, 0 where its index is the transparent one.
bool FramePalette(const GifFileType* gif, const GifImageDesc& desc, const GraphicsControlBlock& gcb,
                  std::uint32_t palette[256], std::string* failure) {
    // A frame's own colour table goes before the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr) {
        *failure = "frame without a colour table";
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        if (i < map->ColorCount) {
            const GifColorType c = map->Colors[i];
            // The full alpha sets a real black, 0xFF000000, apart from the 0 that means
            // transparent.
            palette[i] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
        } else {
            // Fills up to 256 entries with opaque black, so an index byte beyond the file's table
            // still finds a colour.
            palette[i] = 0xFF000000u;
        }
    }
    // The value is -1 when the frame has no transparent colour.
    if (gcb.TransparentColor >= 0 && gcb.TransparentColor < 256)
        palette[gcb.TransparentColor] = 0;
    return true;
}

// The canvas and the disposal state while frames are composed. The canvas is taken when the first frame's
// pixels arrive.
struct Composer {
    int screenWidth = 0;
    int screenHeight = 0;
    CImageBuffer canvas;
    CImageBuffer saved;  // the canvas before a frame that restores to previous
    int pendingDisposal = DISPOSAL_UNSPECIFIED;
    // The area of the frame drawn last. Its colour table pointer may be stale by the time it is
    // used, so just the rectangle may be read.
    GifImageDesc pendingRect{};
    GifImageDesc frame{};
    std::uint32_t palette[256];

    // Sets the part of the rectangle that lies on the canvas to transparent. On a canvas 100 wide,
    // a frame at 90 with width 20 clears columns 90 to 99; one wholly outside gives an empty
    // range.
    void ClearRect(const GifImageDesc& r) {
        const int x0 = std::clamp(r.Left, 0, canvas.GetWidth()),
                  x1 = std::clamp(r.Left + r.Width, 0, canvas.GetWidth());
        const int y0 = std::clamp(r.Top, 0, canvas.GetHeight()),
                  y1 = std::clamp(r.Top + r.Height, 0, canvas.GetHeight());
        for (int y = y0; y < y1; ++y)
            std::fill(canvas.GetRow(y) + x0, canvas.GetRow(y) + x1, 0u);
    }

    // Undoes the previous frame as its disposal asks, then readies this one.
    bool Begin(const GifFileType* gif, const GifImageDesc& desc, const GraphicsControlBlock& gcb,
               std::string* failure) {
        // Creation waits until here, so a walk that wants no frames takes no canvas memory.
        if (!canvas.IsValid() && !canvas.Create(screenWidth, screenHeight)) {
            *failure = LastImageError();
            return false;
        }
        // The disposal a frame asks for is carried out when the next one begins, which leaves its
        // pixels in place for the sink.
        if (pendingDisposal == DISPOSE_BACKGROUND) {
            ClearRect(pendingRect);
        } else if (pendingDisposal == DISPOSE_PREVIOUS && saved.IsValid()) {
            canvas.CopyFrom(saved);
        }
        // Saved after the previous frame has been undone and before this one is drawn. Saving
        // earlier would later bring back pixels that were due to go.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            if (!saved.CopyFrom(canvas)) {
                *failure = LastImageError();
                return false;
            }
        }
        if (!FramePalette(gif, desc, gcb, palette, failure))
            return false;
        frame = desc;
        // Remembered for the next call; set at the end because the undo above still needed the old
        // values.
        pendingDisposal = gcb.DisposalMode;
        pendingRect = desc;
        return true;
    }

    // Draws one row at the frame's offset. Pixels off the canvas are clipped, and a colour of 0
    // leaves what earlier frames drew.
    void Line(int y, const GifByteType* src) {
        const int cy = frame.Top + y;
        if (cy < 0 || cy >= canvas.GetHeight())
            return;
        std::uint32_t* row = canvas.GetRow(cy);
        for (int x = 0; x < frame.Width; ++x) {
            const int cx = frame.Left + x;
            const std::uint32_t colour = palette[src[x]];
            if (cx >= 0 && cx < canvas.GetWidth() && colour != 0)
                row[cx] = colour;
        }
    }
};

bool ScreenSize(const GifFileType* gif, std::uint64_t remaining, std::string* failure) {
    if (!IsImageSizeAllowed(gif->SWidth, gif->SHeight)) {
        *failure = "screen size " + std::to_string(gif->SWidth) + " x " + std::to_string(gif->SHeight) +
                   " is outside the limit";
        return false;
    }
    const std::uint64_t pixels = std::uint64_t(gif->SWidth) * std::uint64_t(gif->SHeight);
    // A 4000 x 4000 screen passes whatever the file's length, being under 4096 * 4096. A 5000 x
    // 5000 one has 25000000 pixels and needs at least 9155 bytes after the header.
    if (pixels > std::max<std::uint64_t>(kScreenWithoutData, remaining * kMaxPixelsPerByte)) {
        *failure = "file too short for a " + std::to_string(gif->SWidth) + " x " +
                   std::to_string(gif->SHeight) + " screen";
        return false;
    }
    return true;
}

// Refusing sizes of zero or less here is what lets WalkGif cast width and height to unsigned and
// size its line buffer.
bool FrameAllowed(const GifImageDesc& desc, std::string* failure) {
    if (desc.Width <= 0 || desc.Height <= 0 || !IsImageSizeAllowed(desc.Width, desc.Height)) {
        *failure = "frame size " + std::to_string(desc.Width) + " x " + std::to_string(desc.Height) +
                   " is outside the limit";
        return false;
    }
    return true;
}

// Decodes frames up to `last` (all when negative), handing each composed frame to sink; the sink may take
// the canvas of the last frame wanted.
bool Compose(const DecodeRequest& request, int last, const std::function<void(CImageBuffer&)>& sink,
             DecodedInfo* info, std::string* failure) {
    // The index counts frames met so far. With last = 2, frames 0 to 2 are drawn, the sink is
    // called at frame 2, and later frames are skipped but still counted.
    Composer composer;
    int index = 0;
    auto onScreen = [&](GifFileType* gif, std::uint64_t remaining) {
        // Stored before the size check, so the caller learns the dimensions even of a screen that
        // is refused.
        if (info) {
            info->storedWidth = gif->SWidth;
            info->storedHeight = gif->SHeight;
        }
        composer.screenWidth = gif->SWidth;
        composer.screenHeight = gif->SHeight;
        return ScreenSize(gif, remaining, failure);
    };
    auto onFrame = [&](GifFileType*, const GifImageDesc& desc, const GraphicsControlBlock&, bool* wanted) {
        // Earlier frames are wanted too, since the requested one is drawn over them. With
        // headerOnly no frame is wanted, so nothing is decompressed and the sink is not called.
        if (!FrameAllowed(desc, failure))
            return false;
        *wanted = !request.headerOnly && (last < 0 || index <= last);
        // A skipped frame has no onEnd, so it is counted here; a drawn one is counted there.
        if (!*wanted)
            ++index;
        return true;
    };
    auto onBegin = [&](GifFileType* gif, const GifImageDesc& desc, const GraphicsControlBlock& gcb) {
        return composer.Begin(gif, desc, gcb, failure);
    };
    auto onLine = [&](int row, const GifByteType* indices) { composer.Line(row, indices); };
    auto onEnd = [&] {
        // A negative last passes on each frame as it is completed, so that sink must leave the
        // canvas intact for the next one.
        if (last < 0 || index == last)
            sink(composer.canvas);
        ++index;
        return true;
    };
    if (!WalkGif(request, onScreen, onFrame, onBegin, onLine, onEnd, failure))
        return false;
    if (info)
        info->frameCount = index;
    // A file can be well formed and hold no image at all, which counts as a failure here.
    if (index == 0) {
        *failure = "no frames";
        return false;
    }
    // The number is compared with the full count, so a request for frame 3 of a file with three
    // frames fails.
    if (last >= index) {
        *failure = "no frame " + std::to_string(last);
        return false;
    }
    return true;
}

// The first frame reduced while its lines arrive: on the blank screen it needs no canvas.
bool ReduceFirstFrame(const DecodeRequest& request, int factor, CImageBuffer& out, DecodedInfo& info,
                      std::string* failure) {
    // Built for the screen's size, not the frame's, because the first frame may cover just a part
    // of it.
    BoxReducer reducer;
    bool started = false, done = false;
    int frames = 0;
    GifImageDesc frame{};
    std::uint32_t palette[256];
    std::vector<std::uint32_t> colours;
    auto onScreen = [&](GifFileType* gif, std::uint64_t remaining) {
        info.storedWidth = gif->SWidth;
        info.storedHeight = gif->SHeight;
        return ScreenSize(gif, remaining, failure);
    };
    auto onFrame = [&](GifFileType*, const GifImageDesc& desc, const GraphicsControlBlock&, bool* wanted) {
        if (!FrameAllowed(desc, failure))
            return false;
        *wanted = frames == 0;
        // The first frame is counted in onEnd and the later ones here. They are walked but not
        // decoded, as the caller still wants the total.
        if (frames > 0)
            ++frames;
        return true;
    };
    auto onBegin = [&](GifFileType* gif, const GifImageDesc& desc, const GraphicsControlBlock& gcb) {
        frame = desc;
        colours.resize(std::size_t(desc.Width));
        // The palette is resolved before the reducer takes its memory; a frame with no colour
        // table ends the walk here.
        if (!FramePalette(gif, desc, gcb, palette, failure))
            return false;
        started = reducer.Start(info.storedWidth, info.storedHeight, factor);
        if (!started)
            *failure = "out of memory for the reduced picture";
        return started;
    };
    auto onLine = [&](int row, const GifByteType* indices) {
        for (int x = 0; x < frame.Width; ++x)
            colours[x] = palette[indices[x]];
        // The row number goes along because interlaced rows arrive out of order. Transparent
        // pixels are passed as 0.
        reducer.Add(frame.Top + row, frame.Left, 1, colours.data(), frame.Width);
    };
    auto onEnd = [&] {
        ++frames;
        done = true;
        return true;
    };
    if (!WalkGif(request, onScreen, onFrame, onBegin, onLine, onEnd, failure))
        return false;
    if (!done) {
        *failure = "no frames";
        return false;
    }
    info.frameCount = frames;
    // Finish runs after the whole walk, so a file that breaks off after its first frame gives an
    // error and not a picture.
    if (!reducer.Finish(out)) {
        *failure = LastImageError();
        return false;
    }
    return true;
}

}  // namespace

// Fills out with the requested frame, or with a reduced first frame when the box allows a factor
// above 1. In header mode out stays empty and just info is filled.
bool DecodeGif(const DecodeRequest& request, CImageBuffer& out, DecodedInfo& info) {
    out.Clear();
    std::string failure;
    // The shortcut needs the bytes in memory and a first-frame request, since a later frame
    // depends on the canvas. Ten bytes cover the signature and the screen size.
    if (request.frame == 0 && !request.headerOnly && request.data && request.size >= 10) {
        // The size follows the 6-byte signature, low byte first: 0x80, 0x02 gives 128 + 2 * 256 =
        // 640. It just picks the factor; giflib checks the header itself during the walk.
        const int width = request.data[6] | (request.data[7] << 8);
        const int height = request.data[8] | (request.data[9] << 8);
        const int factor = BoxReducer::FactorFor(width, height, request.boxWidth, request.boxHeight, false);
        if (factor > 1) {
            if (!ReduceFirstFrame(request, factor, out, info, &failure)) {
                // Drops what the reducer may have left, so a failed decode hands back an empty
                // picture.
                out.Clear();
                return Fail("gif", failure.empty() ? LastImageError() : failure, request.name);
            }
            return true;
        }
    }
    CImageBuffer frame;
    // For a frame number of 0 or more, the swap takes the canvas without copying. That works
    // because no frame is drawn after the last one wanted.
    const bool ok = Compose(
        request, request.frame, [&](CImageBuffer& canvas) { frame.Swap(canvas); }, &info, &failure);
    // A missing picture is an error unless the caller asked for the header alone.
    if (!ok || (!request.headerOnly && !frame.IsValid())) {
        return Fail("gif", failure.empty() ? LastImageError() : failure, request.name);
    }
    out.Swap(frame);
    return true;
}

bool CountGifFrames(const DecodeRequest& request, int* count) {
    // Works on a copy with headerOnly set and passes -1 for the frame, so the frame number in the
    // caller's request has no effect and no pixels are decoded.
    DecodeRequest header = request;
    header.headerOnly = true;
    DecodedInfo info;
    std::string failure;
    if (!Compose(
            header, -1, [](CImageBuffer&) {}, &info, &failure))
        return Fail("gif", failure, request.name);
    *count = info.frameCount;
    return true;
}

// Hands over a copy of the canvas for each frame, since Compose goes on drawing on the original. A
// false return can come after some frames were delivered, so the caller must be ready to drop
// them.
bool DecodeAllGifFrames(const DecodeRequest& request, const std::function<void(CImageBuffer&&)>& sink) {
    std::string failure;
    bool copied = true;
    // All frames together stay within the pixel limit, so a file of many tiny frames on a large screen cannot
    // take unbounded memory.
    std::int64_t pixels = 0;
    const std::int64_t budget = GetImageSizeLimit().maxPixels;
    const bool ok = Compose(
        request, -1,
        [&](CImageBuffer& canvas) {
            // The sink cannot stop the walk, so after a failure the remaining frames are composed
            // but ignored.
            if (!copied)
                return;
            // Each frame costs a whole canvas however small its own rectangle. On a 1000 x 1000
            // screen with a budget of 10000000 pixels, ten frames pass and the eleventh fails.
            pixels += std::int64_t(canvas.GetWidth()) * canvas.GetHeight();
            CImageBuffer frame;
            copied = pixels <= budget && frame.CopyFrom(canvas);
            if (copied)
                sink(std::move(frame));
        },
        nullptr, &failure);
    // The sum stops growing after the first failure, so it still tells the limit from a failed
    // copy, which reports the last image error instead.
    if (ok && !copied && pixels > budget)
        failure = "frames together exceed the size limit";
    if (!ok || !copied)
        return Fail("gif", failure.empty() ? LastImageError() : failure, request.name);
    return true;
}

namespace {

struct Output {
    std::string* bytes;
};

// giflib's output callback. It appends to the caller's string and reports the full count, so a
// write is not reported as short.
int WriteOutput(GifFileType* gif, const GifByteType* data, int count) {
    static_cast<Output*>(gif->UserData)->bytes->append(reinterpret_cast<const char*>(data), count);
    return count;
}

}  // namespace

// Writes one picture as a GIF89a with a global colour table. The steps run while ok holds, and the
// clean-up at the end is shared by success and failure.
bool EncodeGif(const CImageBuffer& image, const EncodeSettings& settings, const std::string& name,
               std::string* bytes) {
    // Width and height are 16-bit fields in the file.
    if (image.GetWidth() > 65535 || image.GetHeight() > 65535)
        return Fail("gif", "picture too large for GIF", name);
    GifPalette palette;
    std::vector<std::uint8_t> indices;
    if (!QuantizeForGif(image, &palette, &indices))
        return Fail("gif", "out of memory for the palette", name);

    Output output{bytes};
    int error = 0;
    GifFileType* gif = EGifOpen(&output, WriteOutput, &error);
    if (!gif)
        return Fail("gif", "cannot start the encoder (" + GifError(error) + ")", name);
    int bits = 1;
    // Finds the smallest table that holds the palette, as its size must be a power of two: 5
    // colours need 3 bits and 8 entries, 1 or 2 colours take 1 bit, 256 take 8.
    while ((1 << bits) < palette.count)
        ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    bool ok = map != nullptr;
    if (ok) {
        for (int i = 0; i < (1 << bits); ++i) {
            // Entries past the palette's own colours are filled with black.
            const std::uint32_t c = i < palette.count ? palette.colours[i] : 0;
            map->Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                          static_cast<GifByteType>(c)};
        }
        // The version must be set before the screen descriptor, which writes the header.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, image.GetWidth(), image.GetHeight(), bits, 0, map) != GIF_ERROR;
    }
    // The control extension is written just for a picture with a transparent index, and before the
    // image descriptor it applies to.
    if (ok && palette.transparent >= 0) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, palette.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR;
    }
    if (ok)
        ok = EGifPutImageDesc(gif, 0, 0, image.GetWidth(), image.GetHeight(), false, nullptr) != GIF_ERROR;
    // Unlike the animation writer, this leaves the compression to giflib, one row at a time, and
    // stops at the first row that fails.
    for (int y = 0; ok && y < image.GetHeight(); ++y) {
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * image.GetWidth(), image.GetWidth()) !=
             GIF_ERROR;
    }
    // Read before closing, because EGifCloseFile frees the object that holds it.
    const int writeError = gif->Error;
    // Runs on failure as well, since it releases the encoder; on success it also writes the
    // trailer, so its result counts.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        ok = false;
    GifFreeMapObject(map);
    if (!ok) {
        // Leaves the caller no partial GIF. The first write error is reported in preference to the
        // one from closing.
        bytes->clear();
        return Fail("gif", "cannot encode (" + GifError(writeError ? writeError : error) + ")", name);
    }
    return true;
}

}  // namespace imaging
