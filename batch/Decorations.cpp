// The decoration pictures of the batch editor and their drawing over a photo.
#include "batch/Decorations.h"

#include <algorithm>

#include "common/Paths.h"

namespace {

constexpr char kDecorationFolder[] = "decorations";

struct Decoration {
    const char* file;  // file title in the decorations folder
    const char* captionKey;
};
// A decoration's index is its row here, so moving a row changes the picture an index stands for.
// With fewer rows than kDecorationCount the missing ones would hold null pointers, which InSet
// would still let through.
constexpr Decoration kDecorations[kDecorationCount] = {
    {"rounded-corners", "Batch.Decoration.RoundedCorners"},
    {"soft-edges", "Batch.Decoration.SoftEdges"},
    {"dark-edges", "Batch.Decoration.DarkEdges"},
    {"film-strip", "Batch.Decoration.FilmStrip"},
    {"corner-ornaments", "Batch.Decoration.CornerOrnaments"},
    {"stamp-edge", "Batch.Decoration.StampEdge"},
};

bool InSet(int index) {
    return index >= 0 && index < kDecorationCount;
}

}  // namespace

std::string GetDecorationCaptionKey(int index) {
    return InSet(index) ? kDecorations[index].captionKey : std::string();
}

std::string GetDecorationPath(int index) {
    if (!InSet(index))
        return {};
    // Index 3 gives decorations/film-strip.png below the module folder.
    return JoinPath(JoinPath(GetModuleFolder(), kDecorationFolder),
                    std::string(kDecorations[index].file) + ".png");
}

bool LoadDecoration(int index, CImageBuffer& out) {
    // Emptied before the index check, so a refused index cannot leave the previous picture in a
    // buffer the caller reuses.
    out.Clear();
    if (!InSet(index))
        return false;
    return out.LoadFromFile(GetDecorationPath(index), nullptr, 1);
}

bool DrawDecoration(CImageBuffer& picture, const CImageBuffer& decoration, int strength, int) {
    if (!picture.IsValid() || !decoration.IsValid())
        return false;
    strength = std::clamp(strength, 0, 100);
    // Zero strength counts as success and skips the copy.
    if (strength == 0)
        return true;
    // A copy, since matching the photo's orientation turns the decoration and the caller's stays cached.
    CImageBuffer layer(decoration);
    if (!layer.IsValid())
        return false;
    if (strength < 100) {
        for (int y = 0; y < layer.GetHeight(); ++y) {
            std::uint32_t* row = layer.GetRow(y);
            for (int x = 0; x < layer.GetWidth(); ++x) {
                // Scales only the alpha byte; the added 50 rounds to the nearest value. Alpha 255
                // at strength 50 gives (12750 + 50) / 100 = 128, and the result never exceeds 255
                // because strength is clamped to 100.
                const std::uint32_t a = ((row[x] >> 24) * std::uint32_t(strength) + 50) / 100;
                row[x] = (row[x] & 0x00FFFFFFu) | (a << 24);
            }
        }
    }
    return DrawOverlayImage(picture, layer, true);
}
