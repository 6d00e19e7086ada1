// PNG turns through libpng: rows read as stored (samples below 8 bits one to a byte, 16-bit samples as their
// two bytes), pixels moved whole, and the chunks that describe them copied to the new file. Errors come back
// by longjmp into the function that started the read or write.
#include "imaging/formats/png/PngTurn.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/ImageError.h"
#include "imaging/ImageLimits.h"

namespace imaging {

namespace {

// Turns a PNG without changing its samples. TurnPng creates a reading and a writing libpng object,
// and Run takes the file through them: it reads the whole picture into memory, moves the pixels,
// copies the chunks that came before and after them, and writes a file of the same depth, colour
// type and interlacing. Errors from either side put their first message in one shared string and
// jump back into Run, while TurnPng's Objects keeps the buffers and libpng structures until it is
// destroyed.
struct Input {
    const std::string* bytes;
    std::size_t pos = 0;
};

void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error && error->empty())
        *error = message ? message : "error";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Keeps pos within the string, so the subtraction cannot wrap; a request beyond the end does not
// return from png_error.
void ReadInput(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    if (count > input->bytes->size() - input->pos)
        png_error(png, "file cut short");
    std::memcpy(out, input->bytes->data() + input->pos, count);
    input->pos += count;
}

void WriteOutput(png_structp png, png_bytep in, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(in), count);
}

void Flush(png_structp) {}

// Everything that must outlive a longjmp lives outside the setjmp frames.
struct Objects {
    // `info` takes the chunks before the pixels and `end` those after them; `written` gathers both
    // for the new file. libpng holds a pointer to `error`, which is still alive while the
    // destructor's body releases the structures.
    png_structp read = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;
    png_structp write = nullptr;
    png_infop written = nullptr;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> turned;
    std::vector<png_bytep> rows;
    std::string error;
    ~Objects() {
        if (read)
            png_destroy_read_struct(&read, info ? &info : nullptr, end ? &end : nullptr);
        if (write)
            png_destroy_write_struct(&write, written ? &written : nullptr);
    }
};

// The chunks beside the pixels: palette and transparency, colour description, density (turned with the
// picture), text and the chunks libpng does not know. An eXIf chunk is left to the metadata writer, which
// writes the EXIF again with the orientation reset; a copy would keep the old one.
void CopyChunks(Objects& o, png_infop from, bool swaps) {
    // Each getter returns 0 for an absent chunk, so nothing is added that the source did not have.
    // That also lets the second call, for the chunks after the pixels, leave the first call's
    // values in place.
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(o.read, from, &palette, &paletteSize))
        png_set_PLTE(o.write, o.written, palette, paletteSize);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    // Palette files carry a list of alpha values here, grey and RGB files a single transparent
    // colour; both are handed on.
    if (png_get_tRNS(o.read, from, &alpha, &alphaCount, &transparent))
        png_set_tRNS(o.write, o.written, alpha, alphaCount, transparent);
    png_color_16p background = nullptr;
    if (png_get_bKGD(o.read, from, &background))
        png_set_bKGD(o.write, o.written, background);
    png_color_8p significant = nullptr;
    if (png_get_sBIT(o.read, from, &significant))
        png_set_sBIT(o.write, o.written, significant);
    double gamma = 0;
    if (png_get_gAMA(o.read, from, &gamma))
        png_set_gAMA(o.write, o.written, gamma);
    double wx, wy, rx, ry, gx, gy, bx, by;
    if (png_get_cHRM(o.read, from, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by))
        png_set_cHRM(o.write, o.written, wx, wy, rx, ry, gx, gy, bx, by);
    int intent = 0;
    if (png_get_sRGB(o.read, from, &intent))
        png_set_sRGB(o.write, o.written, intent);
    png_charp iccName = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    if (png_get_iCCP(o.read, from, &iccName, &compression, &profile, &profileSize))
        png_set_iCCP(o.write, o.written, iccName, compression, profile, profileSize);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(o.read, from, &resX, &resY, &unit)) {
        // Density belongs to the axes: 300 x 72 has to become 72 x 300 when the sides change
        // places.
        if (swaps)
            std::swap(resX, resY);
        png_set_pHYs(o.write, o.written, resX, resY, unit);
    }
    png_textp text = nullptr;
    int textCount = 0;
    if (png_get_text(o.read, from, &text, &textCount) > 0)
        png_set_text(o.write, o.written, text, textCount);
    png_unknown_chunkp unknown = nullptr;
    const int unknownCount = png_get_unknown_chunks(o.read, from, &unknown);
    if (unknownCount > 0)
        png_set_unknown_chunks(o.write, o.written, unknown, unknownCount);
}

bool Run(Objects& o, Input& input, TurnStep turn, std::string* out, int* width, int* height) {
    if (setjmp(png_jmpbuf(o.read)))
        return false;
    // Keeps the chunks libpng has no handler for, which it would otherwise drop. The acTL test
    // below and the copy in CopyChunks both depend on it.
    png_set_keep_unknown_chunks(o.read, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    png_set_read_fn(o.read, &input, ReadInput);
    png_read_info(o.read, o.info);
    png_unknown_chunkp unknown = nullptr;
    const int unknownCount = png_get_unknown_chunks(o.read, o.info, &unknown);
    for (int i = 0; i < unknownCount; ++i) {
        // acTL marks an animated PNG. Only the main picture is turned here, so its other frames
        // would no longer match it.
        if (std::memcmp(unknown[i].name, "acTL", 4) == 0)
            png_error(o.read, "cannot turn a file of several frames");
    }
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(o.read, o.info, &w, &h, &depth, &colour, &interlace, &compression, &filter);
    // Clamped first, so that a huge unsigned side cannot become a negative int.
    if (!IsImageSizeAllowed(int(std::min<png_uint_32>(w, INT32_MAX)),
                            int(std::min<png_uint_32>(h, INT32_MAX))))
        png_error(o.read, "picture size outside the limit");
    // Gives each small sample its own byte, so that a pixel is a whole number of bytes: a 1-bit
    // row of 10 pixels becomes 10 bytes instead of 2.
    if (depth < 8)
        png_set_packing(o.read);
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(o.read);
    png_read_update_info(o.read, o.info);
    const std::size_t rowBytes = png_get_rowbytes(o.read, o.info);
    // Exact after the unpacking: 3 for 8-bit RGB, 8 for 16-bit RGBA. The two bytes of a 16-bit
    // sample stay in file order, both when read and when written.
    const std::size_t pixelBytes = rowBytes / w;
    o.pixels.resize(rowBytes * h);
    o.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        o.rows[y] = o.pixels.data() + rowBytes * y;
    png_read_image(o.read, o.rows.data());
    png_read_end(o.read, o.end);

    const bool swaps = SwapsSides(turn);
    // A quarter turn of 40 x 30 gives tw = 30 and th = 40. Both are used after the setjmp below,
    // and volatile keeps them in memory across it.
    volatile const png_uint_32 tw = swaps ? h : w, th = swaps ? w : h;
    TurnPixelRows(o.pixels.data(), int(w), int(h), pixelBytes, turn, &o.turned);
    o.pixels.clear();
    // The writer has its own jump buffer, which must be set before its first call that can fail.
    // Reader errors during CopyChunks still go to the first setjmp, as this frame is active.
    if (setjmp(png_jmpbuf(o.write)))
        return false;
    // Without this, libpng writes only those unknown chunks whose names mark them as safe to copy.
    png_set_keep_unknown_chunks(o.write, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    png_set_write_fn(o.write, out, WriteOutput, Flush);
    png_set_IHDR(o.write, o.written, tw, th, depth, colour, interlace, compression, filter);
    CopyChunks(o, o.info, swaps);
    CopyChunks(o, o.end, swaps);
    png_write_info(o.write, o.written);
    // Packs the samples back to the stored depth. It follows png_write_info because libpng acts on
    // it only once the writer knows that depth from the IHDR.
    if (depth < 8)
        png_set_packing(o.write);
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(o.write);
    // The pointers still led into the source pixels; they are set again for the turned rows, whose
    // number and length may differ.
    o.rows.resize(th);
    for (png_uint_32 y = 0; y < th; ++y)
        o.rows[y] = o.turned.data() + std::size_t(tw) * pixelBytes * y;
    png_write_image(o.write, o.rows.data());
    // Given `written` once more, so that unknown chunks which stood after the pixels are written
    // there again.
    png_write_end(o.write, o.written);
    *width = int(tw);
    *height = int(th);
    return true;
}

}  // namespace

// `out` must not be the same string as `bytes`, since it is emptied first. On failure it is left
// empty, and *width and *height are not set.
PngTurnResult TurnPng(const std::string& bytes, TurnStep turn, const std::string& name, std::string* out,
                      int* width, int* height) {
    out->clear();
    Objects o;
    o.read = png_create_read_struct(PNG_LIBPNG_VER_STRING, &o.error, OnError, OnWarning);
    o.info = o.read ? png_create_info_struct(o.read) : nullptr;
    o.end = o.read ? png_create_info_struct(o.read) : nullptr;
    o.write = png_create_write_struct(PNG_LIBPNG_VER_STRING, &o.error, OnError, OnWarning);
    o.written = o.write ? png_create_info_struct(o.write) : nullptr;
    // An info structure exists only if its parent does, so these three tests cover all five
    // objects.
    if (!o.info || !o.end || !o.written) {
        Fail("png", "cannot start libpng", name);
        return PngTurnResult::Failed;
    }
    Input input{&bytes};
    if (!Run(o, input, turn, out, width, height)) {
        out->clear();
        Fail("png", "cannot turn (" + (o.error.empty() ? std::string("corrupt data") : o.error) + ")", name);
        return PngTurnResult::Failed;
    }
    return PngTurnResult::Done;
}

}  // namespace imaging
