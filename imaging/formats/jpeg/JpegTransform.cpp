// Lossless JPEG turns through tjTransform. Every marker of the source is copied (TJXOPT_COPYNONE is never
// set); TurboJPEG keeps the density of the JFIF header as it was, so a quarter turn swaps it here.
#include "imaging/formats/jpeg/JpegTransform.h"

#include <turbojpeg.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "imaging/ImageError.h"

namespace imaging {

namespace {

// Turns a JPEG by rearranging its coded blocks. TransformJpeg reads the header, maps the step to a
// TurboJPEG operation and tests whether the edges which that operation moves end on whole blocks;
// if not, it either stops with NeedsTrim or lets the transform drop the partial blocks. The
// segment walk serves twice: on the source, to keep a progressive file progressive, and on the
// result, to find the density that a side-swapping turn must exchange.
int OpOf(TurnStep step) {
    if (step.identity)
        return TJXOP_NONE;
    switch (step.turn) {
        case ops::Turn::FlipA:
            return TJXOP_HFLIP;
        case ops::Turn::FlipB:
            return TJXOP_VFLIP;
        case ops::Turn::Transpose:
            return TJXOP_TRANSPOSE;
        case ops::Turn::Transverse:
            return TJXOP_TRANSVERSE;
        case ops::Turn::Rotate90:
            return TJXOP_ROT90;
        case ops::Turn::Rotate180:
            return TJXOP_ROT180;
        case ops::Turn::Rotate270:
            return TJXOP_ROT270;
    }
    return TJXOP_NONE;
}

// Whether the turn moves the right or the bottom edge, where partial blocks cannot go.
bool MovesRightEdge(int op) {
    // ROT90 is absent because it sends the right edge to the bottom, where a partial block may
    // stay; it is the source's bottom edge that lands on the left.
    return op == TJXOP_HFLIP || op == TJXOP_ROT270 || op == TJXOP_TRANSVERSE || op == TJXOP_ROT180;
}
bool MovesBottomEdge(int op) {
    return op == TJXOP_VFLIP || op == TJXOP_ROT90 || op == TJXOP_TRANSVERSE || op == TJXOP_ROT180;
}

// Walks the segments before the first scan: the offset of the JFIF header and whether the frame is
// progressive.
struct Layout {
    // A header that is found starts at offset 6 or later, so 0 is free to mean none.
    std::size_t jfif = 0;  // 0: none
    bool progressive = false;
};

Layout ReadLayout(const std::uint8_t* d, std::size_t size) {
    Layout layout;
    std::size_t pos = 2;
    while (pos + 4 <= size && d[pos] == 0xFF) {
        const std::uint8_t marker = d[pos + 1];
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next one at 20.
        const std::size_t length = (d[pos + 2] << 8) | d[pos + 3];
        if (marker == 0xDA || length < 2)
            break;
        // Twelve bytes of the header must be present, because SwapJfifDensity writes up to its
        // offset 11.
        if (marker == 0xE0 && length >= 16 && pos + 4 + 12 <= size &&
            std::memcmp(d + pos + 4, "JFIF\0", 5) == 0)
            layout.jfif = pos + 4;
        if (marker == 0xC2)
            layout.progressive = true;
        pos += 2 + length;
    }
    return layout;
}

void SwapJfifDensity(std::string* bytes) {
    auto* d = reinterpret_cast<std::uint8_t*>(bytes->data());
    const Layout layout = ReadLayout(d, bytes->size());
    if (layout.jfif == 0)
        return;
    std::uint8_t* density = d + layout.jfif + 8;  // X then Y, two bytes each
    // Both bytes of a value move together, so their order holds: 300 x 72 stored as 01 2C 00 48
    // becomes 00 48 01 2C.
    std::swap(density[0], density[2]);
    std::swap(density[1], density[3]);
}

}  // namespace

JpegTransformResult TransformJpeg(const std::string& bytes, TurnStep turn, bool trimEdges,
                                  const std::string& name, std::string* out) {
    out->clear();
    if (bytes.size() > ULONG_MAX) {
        Fail("jpeg", "file too large", name);
        return JpegTransformResult::Failed;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    tjhandle h = tjInitTransform();
    if (!h) {
        Fail("jpeg", "cannot start the transform", name);
        return JpegTransformResult::Failed;
    }
    struct Closer {
        tjhandle h;
        ~Closer() { tjDestroy(h); }
    } closer{h};
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // The subsampling indexes tjMCUWidth and tjMCUHeight below, so a value outside the tables is
    // refused here.
    if (tjDecompressHeader3(h, data, size, &width, &height, &subsampling, &colourspace) != 0 ||
        subsampling < 0 || subsampling >= TJ_NUMSAMP) {
        Fail("jpeg", std::string("cannot turn without loss (") + tjGetErrorStr2(h) + ")", name);
        return JpegTransformResult::Failed;
    }
    const int op = OpOf(turn);
    // With 4:2:0 the blocks are 16 x 16: a width of 1000 leaves 8 over, so a horizontal flip needs
    // trimming, while a vertical flip depends on the height alone.
    const bool perfect = (!MovesRightEdge(op) || width % tjMCUWidth[subsampling] == 0) &&
                         (!MovesBottomEdge(op) || height % tjMCUHeight[subsampling] == 0);
    if (!perfect && !trimEdges)
        return JpegTransformResult::NeedsTrim;

    tjtransform transform{};
    transform.op = op;
    transform.options = perfect ? TJXOPT_PERFECT : TJXOPT_TRIM;
    if (ReadLayout(data, bytes.size()).progressive)
        transform.options |= TJXOPT_PROGRESSIVE;
    // Starting from null makes TurboJPEG allocate the result, which is released with tjFree on
    // both paths.
    unsigned char* turned = nullptr;
    unsigned long turnedSize = 0;
    if (tjTransform(h, data, size, 1, &turned, &turnedSize, &transform, 0) != 0) {
        const std::string message = tjGetErrorStr2(h);
        tjFree(turned);
        Fail("jpeg", "cannot turn without loss (" + message + ")", name);
        return JpegTransformResult::Failed;
    }
    out->assign(reinterpret_cast<const char*>(turned), turnedSize);
    tjFree(turned);
    if (SwapsSides(turn))
        SwapJfifDensity(out);
    return JpegTransformResult::Done;
}

}  // namespace imaging
