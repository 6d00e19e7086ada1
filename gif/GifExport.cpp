// The GIF export's three passes (render, palette, reduce) and the write through a temporary file.
#include "gif/GifExport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "gif/GifCompositor.h"
#include "common/Numbers.h"
#include "gif/OctreeQuantizer.h"
#include "imaging/ImageError.h"
#include "imaging/Parallel.h"
#include "imaging/formats/gif/GifAnimation.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystem.h"

namespace gifmaker {

namespace {

std::atomic<bool> exporting{false};

// The rendered pictures are held together until the palette has seen them all; beyond this many bytes the
// export refuses rather than run the machine out of memory.
constexpr std::int64_t kMaxRenderBytes = std::int64_t(3) << 30;

class ExportGuard {
public:
    ExportGuard() : owned(!exporting.exchange(true)) {}
    ~ExportGuard() {
        if (owned)
            exporting = false;
    }
    bool Owned() const { return owned; }

private:
    bool owned;
};

struct Step {
    int frame = 0;
    int progress = 0;
};

// A failure's reason for the caller and, unless the user cancelled, the one trace line of the image service.
bool Fail(std::string* failure, const std::string& reason, const std::string& path = {}) {
    if (failure)
        *failure = reason;
    if (reason != "cancelled")
        imaging::Fail("gif export", reason, path.empty() ? std::string() : imaging::DisplayName(path));
    return false;
}

// Pictures handled between two looks at the progress window: as many as run at once.
int ChunkSize() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

// Runs body(i) for i in [first, last) on the shared pool.
template <class Body>
void ForEachParallel(int first, int last, Body&& body) {
    imaging::ParallelRows(last - first, 1 << 20, [&](int a, int b) {
        for (int i = a; i < b; ++i)
            body(first + i);
    });
}

// The octree's entries moved to the mean of the pixels nearest them, a few rounds (k-means started from the
// octree): the same number of colours, closer to the pictures. Every fourth pixel is gathered into cells of 6
// bits per channel, each with its pixels' mean, and the rounds run over the cells.
constexpr int kRefineRounds = 3;

void RefinePalette(const std::vector<CImageBuffer>& pictures, imaging::GifAnimationPalette& palette,
                   int found) {
    struct Cell {
        std::uint64_t r = 0, g = 0, b = 0, count = 0;
    };
    std::vector<Cell> cells(std::size_t(1) << 18);
    for (const CImageBuffer& p : pictures)
        for (int y = 0; y < p.GetHeight(); y += 2) {
            const std::uint32_t* row = p.GetRow(y);
            for (int x = (y / 2) % 2; x < p.GetWidth(); x += 2) {
                const std::uint32_t c = row[x];
                Cell& cell = cells[((c >> 6) & 0x3F000) | ((c >> 4) & 0xFC0) | ((c >> 2) & 0x3F)];
                cell.r += (c >> 16) & 0xFF;
                cell.g += (c >> 8) & 0xFF;
                cell.b += c & 0xFF;
                ++cell.count;
            }
        }
    struct Point {
        int r, g, b;
        std::uint64_t count;
        const Cell* cell;
    };
    std::vector<Point> points;
    for (const Cell& cell : cells)
        if (cell.count)
            points.push_back({int(cell.r / cell.count), int(cell.g / cell.count), int(cell.b / cell.count),
                              cell.count, &cell});
    std::vector<std::uint8_t> nearest(points.size());
    for (int round = 0; round < kRefineRounds; ++round) {
        int pr[256], pg[256], pb[256];
        for (int i = 0; i < found; ++i) {
            pr[i] = int(palette.colours[i] >> 16) & 0xFF;
            pg[i] = int(palette.colours[i] >> 8) & 0xFF;
            pb[i] = int(palette.colours[i]) & 0xFF;
        }
        imaging::ParallelRows(int(points.size()), found, [&](int first, int last) {
            for (int k = first; k < last; ++k) {
                int best = 0, bestDistance = 1 << 30;
                for (int i = 0; i < found; ++i) {
                    const int dr = points[k].r - pr[i], dg = points[k].g - pg[i], db = points[k].b - pb[i];
                    const int d = 2 * dr * dr + 4 * dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
                nearest[k] = std::uint8_t(best);
            }
        });
        std::vector<Cell> sums(256);
        for (std::size_t k = 0; k < points.size(); ++k) {
            Cell& sum = sums[nearest[k]];
            sum.r += points[k].cell->r;
            sum.g += points[k].cell->g;
            sum.b += points[k].cell->b;
            sum.count += points[k].count;
        }
        for (int i = 0; i < found; ++i) {
            const Cell& t = sums[i];
            if (t.count)
                palette.colours[i] = std::uint32_t((t.r + t.count / 2) / t.count) << 16 |
                                     std::uint32_t((t.g + t.count / 2) / t.count) << 8 |
                                     std::uint32_t((t.b + t.count / 2) / t.count);
        }
    }
}

}  // namespace

int CountExportPictures(const std::vector<std::unique_ptr<CGifFrame>>& frames) {
    int count = 0;
    for (const auto& frame : frames)
        count += frame->GetTransition() != CGifFrame::kNoTransition ? kTransitionPictures : 1;
    return count;
}

bool RenderExportFrame(const std::vector<std::unique_ptr<CGifFrame>>& frames,
                       const CGifOutputSettings& settings, int index, int progress, CImageBuffer& picture,
                       int* delay) {
    const int width = settings.GetOutputWidth(), height = settings.GetOutputHeight();
    if (frames.empty() || width < 1 || height < 1 || !picture.CreateUninitialized(width, height)) {
        picture.Clear();
        return false;
    }
    picture.Fill(ColorRefToArgb(settings.GetBackgroundColor(), 255));
    DrawTransition(picture, 0, 0, width, height, frames, index, progress, nullptr);
    if (delay)
        *delay = progress != 0 ? kTransitionStepDelay
                               : frames[WrapFrameIndex(index, int(frames.size()))]->GetDelay();
    return true;
}

bool IsExporting() {
    return exporting.load();
}

bool ExportGif(const std::vector<std::unique_ptr<CGifFrame>>& frames, const CGifOutputSettings& settings,
               const std::string& path, IGifExportProgress* progress, const GifExportTexts& texts,
               std::string* failure) {
    if (frames.empty())
        return Fail(failure, "no frames");
    ExportGuard guard;
    if (!guard.Owned())
        return Fail(failure, "another export is running");
    const int width = settings.GetOutputWidth(), height = settings.GetOutputHeight();
    std::vector<Step> steps;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        const int count = frames[i]->GetTransition() != CGifFrame::kNoTransition ? kTransitionPictures : 1;
        for (int s = 0; s < count; ++s)
            steps.push_back({i, 10 * s});
    }
    const int n = static_cast<int>(steps.size());
    if (std::int64_t(width) * height * 4 * n > kMaxRenderBytes)
        return Fail(failure, "the output is too large for this many pictures");

    int position = 0;
    auto cancelled = [&] { return progress && progress->PumpMessages(); };
    auto advance = [&](int by) {
        position += by;
        if (progress)
            progress->SetPos(position);
    };
    if (progress)
        progress->SetRange(3 * n);

    // Render: each frame's own picture first, which makes every frame's cache at the output size; then the
    // transition steps, which only read the caches, so pictures are drawn side by side.
    std::vector<CImageBuffer> pictures(n);
    std::vector<int> delays(n, 0);
    std::vector<char> rendered(n, 0);
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        if (steps[i].progress == 0)
            order.push_back(i);
    const std::size_t ownPictures = order.size();
    for (int i = 0; i < n; ++i)
        if (steps[i].progress != 0)
            order.push_back(i);
    const int chunk = ChunkSize();
    bool cachesReady = true;
    for (std::size_t at = 0; at < order.size();) {
        if (cancelled())
            return Fail(failure, "cancelled");
        // The own pictures touch one frame each; the steps run side by side once every cache exists.
        const std::size_t end = at < ownPictures ? std::min(at + chunk, ownPictures)
                                                 : std::min(at + (cachesReady ? chunk : 1), order.size());
        ForEachParallel(int(at), int(end), [&](int k) {
            const Step& step = steps[order[k]];
            rendered[order[k]] = RenderExportFrame(frames, settings, step.frame, step.progress,
                                                   pictures[order[k]], &delays[order[k]]);
        });
        for (std::size_t k = at; k < end; ++k)
            if (!rendered[order[k]])
                return Fail(failure, "a picture could not be rendered (out of memory)");
        advance(int(end - at));
        at = end;
        if (at == ownPictures)
            for (const auto& frame : frames)
                cachesReady = cachesReady && frame->GetCacheWidth() > 0;
    }

    // Palette: one tree over every picture, in order.
    COctreeQuantizer quantizer(256, 6);
    for (int i = 0; i < n; ++i) {
        if (cancelled())
            return Fail(failure, "cancelled");
        if (!quantizer.AddImage(pictures[i]))
            return Fail(failure, "the palette could not take a picture");
        advance(1);
    }
    std::uint8_t entries[256 * 4] = {};
    const int found = quantizer.GetPalette(entries);
    imaging::GifAnimationPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.colours[i] = (std::uint32_t(entries[4 * i + 2]) << 16) |
                             (std::uint32_t(entries[4 * i + 1]) << 8) | entries[4 * i];
    if (found < 1)
        return Fail(failure, "no colours");
    RefinePalette(pictures, palette, found);

    // Reduce: every picture mapped to the palette with dithering and compressed, side by side; the full
    // picture is let go as soon as its indices exist.
    const imaging::CGifPaletteMapper mapper(palette, found);
    std::vector<imaging::GifCompressedFrame> compressed(n);
    std::vector<char> reduced(n, 0);
    for (int at = 0; at < n;) {
        if (cancelled())
            return Fail(failure, "cancelled");
        const int end = std::min(at + chunk, n);
        ForEachParallel(at, end, [&](int k) {
            std::vector<std::uint8_t> indices;
            reduced[k] = mapper.Reduce(pictures[k], &indices) &&
                         imaging::CompressGifFrame(indices.data(), indices.size(), &compressed[k]);
            compressed[k].delay = delays[k];
            pictures[k].Clear();
        });
        for (int k = at; k < end; ++k)
            if (!reduced[k])
                return Fail(failure, "a picture could not be reduced (out of memory)");
        advance(end - at);
        at = end;
    }

    // Write: into a temporary file beside the target, which takes the target's name only when complete.
    if (progress && !texts.saving.empty())
        progress->SetMessage(texts.saving);
    platform::AtomicFileWriter file(path);
    if (!file.IsOpen())
        return Fail(failure, "cannot create the file (" + platform::LastFileError() + ")", path);
    imaging::CGifAnimationWriter writer;
    bool ok = writer.Begin(width, height, palette, 0, kGifComment,
                           [&](std::string_view bytes) { return file.Write(bytes); });
    for (int i = 0; ok && i < n; ++i)
        ok = writer.AddFrame(compressed[i]);
    ok = ok && writer.Finish();
    if (!ok) {
        file.Discard();
        return Fail(failure, writer.GetFailure().empty() ? "cannot write the file" : writer.GetFailure(),
                    path);
    }
    if (!file.Commit())
        return Fail(failure, "cannot save the file (" + platform::LastFileError() + ")", path);
    return true;
}

}  // namespace gifmaker
