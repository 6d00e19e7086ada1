// Lossless JPEG turns through tjTransform. Every marker of the source is copied (TJXOPT_COPYNONE is never
// set); TurboJPEG keeps the density of the JFIF header as it was, so a quarter turn swaps it here.
#include "imaging/formats/jpeg/JpegTransform.h"

#include <turbojpeg.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "imaging/ImageError.h"

namespace imaging {

namespace {

// Each turn as the matrix that moves centred coordinates (y down): x' = m[0] x + m[1] y, y' = m[2] x + m[3]
// y.
using Matrix = std::array<int, 4>;

struct TurnEntry {
    JpegTurn turn;
    Matrix matrix;
    int op;
};

constexpr TurnEntry kTurns[] = {
    {{true, ops::Turn::Rotate90}, {1, 0, 0, 1}, TJXOP_NONE},
    {{false, ops::Turn::FlipA}, {-1, 0, 0, 1}, TJXOP_HFLIP},
    {{false, ops::Turn::FlipB}, {1, 0, 0, -1}, TJXOP_VFLIP},
    {{false, ops::Turn::Transpose}, {0, 1, 1, 0}, TJXOP_TRANSPOSE},
    {{false, ops::Turn::Transverse}, {0, -1, -1, 0}, TJXOP_TRANSVERSE},
    {{false, ops::Turn::Rotate90}, {0, -1, 1, 0}, TJXOP_ROT90},
    {{false, ops::Turn::Rotate180}, {-1, 0, 0, -1}, TJXOP_ROT180},
    {{false, ops::Turn::Rotate270}, {0, 1, -1, 0}, TJXOP_ROT270},
};

const TurnEntry& EntryOf(JpegTurn turn) {
    for (const TurnEntry& entry : kTurns) {
        if (entry.turn.identity == turn.identity && (turn.identity || entry.turn.turn == turn.turn))
            return entry;
    }
    return kTurns[0];
}

// Whether the turn moves the right or the bottom edge, where partial blocks cannot go.
bool MovesRightEdge(int op) {
    return op == TJXOP_HFLIP || op == TJXOP_ROT270 || op == TJXOP_TRANSVERSE || op == TJXOP_ROT180;
}
bool MovesBottomEdge(int op) {
    return op == TJXOP_VFLIP || op == TJXOP_ROT90 || op == TJXOP_TRANSVERSE || op == TJXOP_ROT180;
}

// Walks the segments before the first scan: the offset of the JFIF header and whether the frame is
// progressive.
struct Layout {
    std::size_t jfif = 0;  // 0: none
    bool progressive = false;
};

Layout ReadLayout(const std::uint8_t* d, std::size_t size) {
    Layout layout;
    std::size_t pos = 2;
    while (pos + 4 <= size && d[pos] == 0xFF) {
        const std::uint8_t marker = d[pos + 1];
        const std::size_t length = (d[pos + 2] << 8) | d[pos + 3];
        if (marker == 0xDA || length < 2)
            break;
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
    std::swap(density[0], density[2]);
    std::swap(density[1], density[3]);
}

}  // namespace

JpegTurn ComposeTurns(JpegTurn first, JpegTurn second) {
    const Matrix& a = EntryOf(first).matrix;
    const Matrix& b = EntryOf(second).matrix;
    const Matrix product = {b[0] * a[0] + b[1] * a[2], b[0] * a[1] + b[1] * a[3], b[2] * a[0] + b[3] * a[2],
                            b[2] * a[1] + b[3] * a[3]};
    for (const TurnEntry& entry : kTurns) {
        if (entry.matrix == product)
            return entry.turn;
    }
    return {};
}

JpegTurn UprightTurn(int orientation) {
    switch (orientation) {
        case 2:
            return {false, ops::Turn::FlipA};
        case 3:
            return {false, ops::Turn::Rotate180};
        case 4:
            return {false, ops::Turn::FlipB};
        case 5:
            return {false, ops::Turn::Transpose};
        case 6:
            return {false, ops::Turn::Rotate90};
        case 7:
            return {false, ops::Turn::Transverse};
        case 8:
            return {false, ops::Turn::Rotate270};
        default:
            return {};
    }
}

bool SwapsSides(JpegTurn turn) {
    return EntryOf(turn).matrix[0] == 0;
}

JpegTransformResult TransformJpeg(const std::string& bytes, JpegTurn turn, bool trimEdges,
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
    if (tjDecompressHeader3(h, data, size, &width, &height, &subsampling, &colourspace) != 0 ||
        subsampling < 0 || subsampling >= TJ_NUMSAMP) {
        Fail("jpeg", std::string("cannot turn without loss (") + tjGetErrorStr2(h) + ")", name);
        return JpegTransformResult::Failed;
    }
    const int op = EntryOf(turn).op;
    const bool perfect = (!MovesRightEdge(op) || width % tjMCUWidth[subsampling] == 0) &&
                         (!MovesBottomEdge(op) || height % tjMCUHeight[subsampling] == 0);
    if (!perfect && !trimEdges)
        return JpegTransformResult::NeedsTrim;

    tjtransform transform{};
    transform.op = op;
    transform.options = perfect ? TJXOPT_PERFECT : TJXOPT_TRIM;
    if (ReadLayout(data, bytes.size()).progressive)
        transform.options |= TJXOPT_PROGRESSIVE;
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
