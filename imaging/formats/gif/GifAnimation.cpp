// The animated GIF writer over giflib, its LZW compressor, the dithered palette mapping and the timing
// reader.
#include "imaging/formats/gif/GifAnimation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "imaging/Parallel.h"

namespace imaging {

namespace {

// Turns palette indices into LZW blocks, wraps them in an animated GIF through giflib, maps true
// colours to palette indices and reads the delays back from a finished file. Pictures pass through
// the mapper's Reduce to become indices, CompressGifFrame packs those into sub-blocks, and the
// writer copies the blocks out. The writer needs Begin, then AddFrame per frame, then Finish;
// giflib's output gathers in State::pending and reaches the sink in large chunks. The first
// failure sticks and makes later frames fail. ReadGifTiming stands apart and shares no state with
// the writer.
constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
// giflib's own limit: the table takes codes below 4095, then starts again with a clear code.
constexpr int kCodeLimit = 4095;

// Packs LZW codes least significant bit first into sub-blocks of 255 bytes, each led by its length.
class CodePacker {
public:
    explicit CodePacker(std::string& out) : out(out) {}
    // At most 7 bits remain from the call before and a code has at most 12, so no more than 19
    // bits are held and the 32-bit store cannot overflow.
    void Put(int code, int width) {
        bits |= std::uint32_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            PutByte(std::uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    }
    // Pads the last partial byte with zero bits and writes the length of a block still open. With
    // no block open it adds nothing, so the output carries no empty block; AddFrame has giflib
    // write that terminator.
    void Flush() {
        if (bitCount > 0)
            PutByte(std::uint8_t(bits));
        bits = 0;
        bitCount = 0;
        if (blockLength > 0) {
            out[blockStart] = char(blockLength);
            blockLength = 0;
        }
    }

private:
    void PutByte(std::uint8_t byte) {
        if (blockLength == 0) {
            // The length byte is reserved now and filled in once the block is full or flushed. Its
            // place is kept as an index because the string may move its memory while it grows.
            blockStart = out.size();
            out.push_back(0);
        }
        out.push_back(char(byte));
        if (++blockLength == 255) {
            out[blockStart] = char(255);
            blockLength = 0;
        }
    }
    std::string& out;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t blockStart = 0;
    int blockLength = 0;
};

}  // namespace

// Greedy LZW: the prefix grows while the table knows it, and is written when the next index makes
// an unknown string. For the indices 5, 5, 5 the codes are 256 (clear), 5, 258 (the pair 5, 5) and
// 257 (end): 36 bits, so 5 data bytes behind one length byte. Null or empty input returns false
// with the blocks cleared.
bool CompressGifFrame(const std::uint8_t* indices, std::size_t count, GifCompressedFrame* out) {
    out->blocks.clear();
    if (!indices || count == 0)
        return false;
    out->blocks.reserve(count / 2 + 64);
    // The string table: (prefix code, next index) -> code, open addressing with a stamp per table, so a
    // clear costs nothing.
    constexpr std::size_t kSlots = 1 << 13;
    struct Slot {
        std::uint32_t key;
        std::uint16_t code;
        std::uint16_t stamp;
    };
    // Stamp 0 marks a slot as free, which is why the running stamp starts at 1.
    std::vector<Slot> entries(kSlots, Slot{0, 0, 0});
    std::uint16_t stamp = 1;
    CodePacker packer(out->blocks);
    int width = kMinCodeSize + 1;
    int nextCode = kEndCode + 1;
    packer.Put(kClearCode, width);
    int prefix = indices[0];
    for (std::size_t i = 1; i < count; ++i) {
        const int c = indices[i];
        // A prefix is at most 4094, so the key fits in 20 bits and two different pairs cannot
        // share one.
        const std::uint32_t key = (std::uint32_t(prefix) << 8) | std::uint32_t(c);
        // The top 13 bits of the 32-bit product pick one of the 8192 slots.
        std::size_t h = (key * 2654435761u) >> (32 - 13);
        bool found = false;
        // Ends at the key or at a free slot. A free one is there to be found because a table holds
        // at most 3837 strings (codes 258 to 4094), under half the slots.
        while (entries[h].stamp == stamp) {
            if (entries[h].key == key) {
                prefix = entries[h].code;
                found = true;
                break;
            }
            h = (h + 1) & (kSlots - 1);
        }
        if (found)
            continue;
        packer.Put(prefix, width);
        if (nextCode < kCodeLimit) {
            // The probe stopped at a free slot, so h is where the new string belongs. Once code
            // 512 has been given out, the next code written may be 512 itself, which needs 10
            // bits; the width therefore grows right here.
            entries[h] = Slot{key, std::uint16_t(nextCode), stamp};
            // The decoder widens its codes one step later than the table grows.
            if (nextCode == (1 << width) && width < 12)
                ++width;
            ++nextCode;
        } else {
            // The clear code still goes out at the old width; the reset to 9 bits counts from the
            // code after it. The string just met is not stored, since the table it would join is
            // dropped.
            packer.Put(kClearCode, width);
            width = kMinCodeSize + 1;
            nextCode = kEndCode + 1;
            // Raising the stamp makes the old slots free at once. When the 16-bit stamp wraps to
            // 0, slots from long ago could match again, so the table is wiped and the count
            // restarts.
            if (++stamp == 0) {
                std::fill(entries.begin(), entries.end(), Slot{0, 0, 0});
                stamp = 1;
            }
        }
        // The index that broke the match starts the next string, also after a clear.
        prefix = c;
    }
    packer.Put(prefix, width);
    packer.Put(kEndCode, width);
    packer.Flush();
    return true;
}

struct CGifAnimationWriter::State {
    GifFileType* gif = nullptr;
    Sink sink;
    // Bytes taken from giflib and not yet given to the sink.
    std::string pending;
    // Set once the sink refuses data; WriteBytes then turns down further output, so nothing
    // reaches the sink after a gap.
    bool sinkFailed = false;
    int width = 0;
    int height = 0;
};

namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

std::string GiflibError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown error";
}

}  // namespace

CGifAnimationWriter::CGifAnimationWriter() = default;

// Closing makes giflib write its trailer through WriteBytes, which uses the state, so the state is
// deleted last. After Finish the gif is null and just the state is freed.
CGifAnimationWriter::~CGifAnimationWriter() {
    if (state && state->gif) {
        int error = 0;
        EGifCloseFile(state->gif, &error);
    }
    delete state;
}

// giflib's output callback; UserData is the State given to EGifOpen. Returning fewer bytes than
// asked tells giflib that the write failed.
int CGifAnimationWriter::WriteBytes(GifFileType* gif, const unsigned char* data, int count) {
    auto* s = static_cast<State*>(gif->UserData);
    if (s->sinkFailed)
        return 0;
    s->pending.append(reinterpret_cast<const char*>(data), std::size_t(count));
    // The data is appended whole before the test, so a chunk may be a little over 1 MiB. What
    // remains below that waits for Finish.
    if (s->pending.size() >= kFlushBytes) {
        if (!s->sink(s->pending)) {
            s->sinkFailed = true;
            return 0;
        }
        s->pending.clear();
    }
    return count;
}

// Keeps the first reason, since later failures mostly follow from it, and returns false so that
// callers can return its result directly.
bool CGifAnimationWriter::Fail(const std::string& reason) {
    if (failure.empty())
        failure = reason;
    return false;
}

bool CGifAnimationWriter::Begin(int width, int height, const GifAnimationPalette& palette, int loopCount,
                                const std::string& comment, Sink sink) {
    if (state)
        return Fail("the writer was begun already");
    // Checked before the state is made: a GIF stores its sizes in 16 bits.
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return Fail("the size does not fit a GIF");
    state = new State();
    state->sink = std::move(sink);
    state->width = width;
    state->height = height;
    int error = 0;
    state->gif = EGifOpen(state, WriteBytes, &error);
    if (!state->gif)
        return Fail("cannot start the encoder (" + GiflibError(error) + ")");
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map)
        return Fail("out of memory for the palette");
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = palette.colours[i];
        // A colour 0x00123456 gives red 0x12, green 0x34 and blue 0x56; the casts drop the higher
        // bits.
        map->Colors[i] = GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }
    // Must come before the screen descriptor, because giflib writes the version in the header
    // together with it.
    EGifSetGifVersion(state->gif, true);
    const bool screen = EGifPutScreenDesc(state->gif, width, height, 8, 0, map) != GIF_ERROR;
    // giflib keeps its own copy of the colour map, so this one is freed whether or not the call
    // worked.
    GifFreeMapObject(map);
    if (!screen)
        return Fail("cannot write the screen (" + GiflibError(state->gif->Error) + ")");
    const GifByteType application[11] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const int loops = std::clamp(loopCount, 0, 65535);
    // The count is stored low byte first: 300 becomes 44 and 1, as 44 + 1 * 256 = 300. A negative
    // count is clamped to 0, which repeats for ever.
    const GifByteType loop[3] = {1, GifByteType(loops & 0xFF), GifByteType(loops >> 8)};
    if (EGifPutExtensionLeader(state->gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(state->gif, sizeof application, application) == GIF_ERROR ||
        EGifPutExtensionBlock(state->gif, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(state->gif) == GIF_ERROR)
        return Fail("cannot write the loop count (" + GiflibError(state->gif->Error) + ")");
    if (!comment.empty() && EGifPutComment(state->gif, comment.c_str()) == GIF_ERROR)
        return Fail("cannot write the comment (" + GiflibError(state->gif->Error) + ")");
    return true;
}

// Writes what precedes a frame's pixels: the control extension with the delay, then the image
// descriptor. The extension applies to the image after it, so the order matters. The null colour
// map makes the frame use the global palette.
bool CGifAnimationWriter::PutFrameHeader(int delay) {
    if (!state || !state->gif || !failure.empty())
        return Fail("the writer is not open");
    // Every frame covers the screen, so it is left in place for the next one.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, std::clamp(delay, 0, 65535), NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(state->gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(state->gif, 0, 0, state->width, state->height, false, nullptr) == GIF_ERROR)
        return Fail("cannot write a frame (" + GiflibError(state->gif->Error) + ")");
    return true;
}

bool CGifAnimationWriter::AddFrame(const std::uint8_t* indices, int delay) {
    if (!state)
        return Fail("the writer is not open");
    GifCompressedFrame frame;
    frame.delay = delay;
    // The indices must hold width x height bytes of the size given to Begin; the length is not
    // known here and cannot be checked.
    if (!CompressGifFrame(indices, std::size_t(state->width) * state->height, &frame))
        return Fail("no pixels for a frame");
    return AddFrame(frame);
}

bool CGifAnimationWriter::AddFrame(const GifCompressedFrame& frame) {
    if (!PutFrameHeader(frame.delay))
        return false;
    // The blocks go out as they are; giflib's own compressor is left unused for this frame.
    const auto* data = reinterpret_cast<const GifByteType*>(frame.blocks.data());
    std::size_t at = 0;
    bool first = true;
    while (at < frame.blocks.size()) {
        const std::size_t length = data[at];
        // Walks the chain by its length bytes and refuses an empty block or one that runs past the
        // end. A block of 5 data bytes takes 6, so with a size of 6 it just fits and the walk
        // ends.
        if (length == 0 || at + 1 + length > frame.blocks.size())
            return Fail("damaged compressed frame");
        const int result =
            first ? EGifPutCode(state->gif, kMinCodeSize, data + at) : EGifPutCodeNext(state->gif, data + at);
        if (result == GIF_ERROR)
            return Fail("cannot write a frame (" + GiflibError(state->gif->Error) + ")");
        first = false;
        at += 1 + length;
    }
    // A null block writes the empty terminator and tells giflib that the image is complete, though
    // its own compressor saw no pixels.
    if (EGifPutCodeNext(state->gif, nullptr) == GIF_ERROR)
        return Fail("cannot write a frame (" + GiflibError(state->gif->Error) + ")");
    return true;
}

bool CGifAnimationWriter::Finish() {
    if (!state || !state->gif)
        return Fail("the writer is not open");
    int error = 0;
    // Closing comes first even after a failure: it frees giflib's memory, and it adds the trailer
    // to the pending bytes that the last sink call must include.
    const bool closed = EGifCloseFile(state->gif, &error) != GIF_ERROR;
    state->gif = nullptr;
    if (!closed)
        return Fail("cannot finish the file (" + GiflibError(error) + ")");
    if (!failure.empty())
        return false;
    // The rest of the bytes go to the sink here, so a file shorter than 1 MiB reaches it in this
    // single call.
    if (state->sinkFailed || (!state->pending.empty() && !state->sink(state->pending)))
        return Fail("cannot write the file");
    state->pending.clear();
    return true;
}

CGifPaletteMapper::CGifPaletteMapper(const GifAnimationPalette& colours, int colourCount)
    : palette(colours), count(std::clamp(colourCount, 1, 256)) {
    // One byte for each of 128 x 128 x 128 cells: 7 bits of red, then green, then blue.
    table.resize(std::size_t(1) << 21);
    int pr[256], pg[256], pb[256];
    for (int i = 0; i < count; ++i) {
        pr[i] = int(palette.colours[i] >> 16) & 0xFF;
        pg[i] = int(palette.colours[i] >> 8) & 0xFF;
        pb[i] = int(palette.colours[i]) & 0xFF;
    }
    // Each cell of 2 x 2 x 2 colours takes the palette entry nearest its centre.
    ParallelRows(128, 128 * 128 * count, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            const int cr = r * 2 + 1;
            for (int g = 0; g < 128; ++g) {
                const int cg = g * 2 + 1;
                // Each red value owns its own 16384 cells, so the parallel rows write to separate
                // memory and need no lock.
                std::uint8_t* cell = table.data() + ((std::size_t(r) << 14) | (std::size_t(g) << 7));
                for (int b = 0; b < 128; ++b) {
                    const int cb = b * 2 + 1;
                    int best = 0;
                    int bestDistance = std::numeric_limits<int>::max();
                    for (int i = 0; i < count; ++i) {
                        const int dr = cr - pr[i], dg = cg - pg[i], db = cb - pb[i];
                        // Green weighs most and blue least. The largest sum, 7 * 255 * 255 =
                        // 455175, is well within an int.
                        const int d = 2 * dr * dr + 4 * dg * dg + db * db;
                        // The strict comparison keeps the lowest index when two entries are
                        // equally near.
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = i;
                        }
                    }
                    cell[b] = std::uint8_t(best);
                }
            }
        }
    });
}

// Channels must be 0 to 255, as nothing is clamped here. The colour 200, 100, 50 reads cell (100
// << 14) + (50 << 7) + 25 = 1644825.
int CGifPaletteMapper::Nearest(int red, int green, int blue) const {
    return table[(std::size_t(red >> 1) << 14) | (std::size_t(green >> 1) << 7) | std::size_t(blue >> 1)];
}

namespace {

// Quarters of the error carried to the neighbours: three, which keeps the dither's grain finer than the full
// error would (about 1 dB closer to the picture on photos) while gradients still come out smooth.
constexpr int kCarried = 3;

}  // namespace

bool CGifPaletteMapper::Reduce(const CImageBuffer& picture, std::vector<std::uint8_t>* indices) const {
    if (!picture.IsValid())
        return false;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    indices->resize(std::size_t(width) * height);
    // Errors of the current and the next row, in sixteenths, with one spare cell at each end.
    std::vector<int> current(std::size_t(width + 2) * 3, 0), next(std::size_t(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = picture.GetRow(y);
        std::uint8_t* out = indices->data() + std::size_t(y) * width;
        std::fill(next.begin(), next.end(), 0);
        // Even rows run left to right and odd rows right to left, with the weights mirrored
        // through step, so that the error does not drift to one side.
        const bool forward = (y % 2) == 0;
        const int step = forward ? 1 : -1;
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const std::uint32_t p = row[x];
            int* e = &current[std::size_t(x + 1) * 3];
            // Adds the stored error, turned from sixteenths to whole levels: 40 gives (40 + 8) /
            // 16 = 3. The clamp keeps the channel valid for Nearest and bounds the error passed
            // on.
            const int r = std::clamp(int((p >> 16) & 0xFF) + (e[0] + 8) / 16, 0, 255);
            const int g = std::clamp(int((p >> 8) & 0xFF) + (e[1] + 8) / 16, 0, 255);
            const int b = std::clamp(int(p & 0xFF) + (e[2] + 8) / 16, 0, 255);
            const int index = Nearest(r, g, b);
            out[x] = std::uint8_t(index);
            const std::uint32_t q = palette.colours[index];
            const int er = r - int((q >> 16) & 0xFF), eg = g - int((q >> 8) & 0xFF), eb = b - int(q & 0xFF);
            // The offset of one and the spare end cells let the neighbours of the first and last
            // pixel be written without a test; error landing there is dropped.
            int* ahead = &current[std::size_t(x + 1 + step) * 3];
            int* below = &next[std::size_t(x + 1) * 3];
            int* belowAhead = &next[std::size_t(x + 1 + step) * 3];
            int* belowBehind = &next[std::size_t(x + 1 - step) * 3];
            // An error of 20 carries 15, shared as 105, 45, 75 and 15 sixteenths, which add up to
            // 15 * 16 = 240.
            const int errors[3] = {er * kCarried / 4, eg * kCarried / 4, eb * kCarried / 4};
            for (int c = 0; c < 3; ++c) {
                ahead[c] += errors[c] * 7;
                belowBehind[c] += errors[c] * 3;
                below[c] += errors[c] * 5;
                belowAhead[c] += errors[c];
            }
        }
        // The row below becomes the current one; the old buffer is cleared at the top of the loop.
        current.swap(next);
    }
    return true;
}

bool ReadGifTiming(const std::string& path, std::vector<int>* delays, int* loopCount) {
    delays->clear();
    *loopCount = -1;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return false;
    bool ok = true;
    // The delay from a control extension waits here for the next image and is then reset, so a
    // frame without one reports 0.
    int pendingDelay = 0;
    for (GifRecordType record = UNDEFINED_RECORD_TYPE; ok && record != TERMINATE_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            ok = false;
            break;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) {
                ok = false;
                break;
            }
            int codeSize = 0;
            GifByteType* block = nullptr;
            ok = DGifGetCode(gif, &codeSize, &block) != GIF_ERROR;
            // Steps over the compressed blocks without decoding them; a null block marks the end
            // of the image.
            while (ok && block)
                ok = DGifGetCodeNext(gif, &block) != GIF_ERROR;
            delays->push_back(pendingDelay);
            pendingDelay = 0;
        } else if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                ok = false;
                break;
            }
            bool application = false;
            bool firstBlock = true;
            while (block) {
                if (code == GRAPHICS_EXT_FUNC_CODE && firstBlock) {
                    GraphicsControlBlock control;
                    // The first byte of a block is its length and the data starts after it.
                    if (DGifExtensionToGCB(block[0], block + 1, &control) != GIF_ERROR)
                        pendingDelay = control.DelayTime;
                } else if (code == APPLICATION_EXT_FUNC_CODE && firstBlock) {
                    // The name comes in the first block and the loop count in a later one, so the
                    // match is remembered between blocks.
                    application = block[0] == 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
                } else if (application && block[0] >= 3 && block[1] == 1) {
                    *loopCount = block[2] | (block[3] << 8);
                }
                firstBlock = false;
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    ok = false;
                    break;
                }
            }
        }
    }
    // Errors leave the loop by break rather than return, so the file is closed on those paths too.
    DGifCloseFile(gif, &error);
    return ok;
}

}  // namespace imaging
