// Frames benchmark: a 24-megapixel picture (6000 x 4000) in a 1600 x 1000 image view (offscreen) with a frame of
// each kind: the framed picture rendered for a save, the first paint after the frame is chosen (its screen
// layer made) and a repaint with the layer made, at fit and at 100 %.
//
//   frames_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "controls/FrameCatalog.h"
#include "imageview/ImageView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// A frame of `style` as the program's frames are made: a 240-pixel nine-piece picture with 40-pixel edges,
// a 400 x 400 mask (an ellipse), or a 400 x 400 picture clear in its middle.
std::unique_ptr<CFrameCatalogItem> MakeFrame(int style) {
    auto item = std::make_unique<CFrameCatalogItem>();
    item->kind = CFrameCatalogItem::Frame;
    item->style = style;
    item->reference = 400;
    item->insets = RECT{40, 40, 40, 40};
    const bool nine = style != CFrameCatalogItem::Mask && style != CFrameCatalogItem::Picture;
    const int side = nine ? 240 : 400;
    CImageBuffer& art = item->framePicture;
    art.Create(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = (x - side / 2.0) / (side / 2.0), dy = (y - side / 2.0) / (side / 2.0);
            bool covered = nine ? x < 40 || y < 40 || x >= side - 40 || y >= side - 40 : dx * dx + dy * dy > 0.8;
            if (style == CFrameCatalogItem::Mask)
                covered = !covered;  // the photo shows inside the ellipse
            art.SetPixel(x, y, covered ? 0xFFC09030u : 0x00000000u);
        }
    return item;
}

struct Stage {
    bool application = (wintest::EnsureApplication(), true);  // before any window object
    CWnd window;
    CImageView view;
    std::unique_ptr<CFrameCatalogItem> frames[4] = {
        MakeFrame(CFrameCatalogItem::Border), MakeFrame(CFrameCatalogItem::OverlayTiled),
        MakeFrame(CFrameCatalogItem::Mask), MakeFrame(CFrameCatalogItem::Picture)};

    Stage() {
        if (!window.CreateEx(0, nullptr, "frames", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000), nullptr, 0) ||
            !view.Create(&window, CRect(0, 0, 1600, 1000), 1200))
            std::abort();
        CImageBuffer photo(kPhotoWidth, kPhotoHeight);
        for (int y = 0; y < kPhotoHeight; ++y) {
            std::uint32_t* row = photo.GetRow(y);
            for (int x = 0; x < kPhotoWidth; ++x)
                row[x] = 0xFF000000u | std::uint32_t(x * 255 / kPhotoWidth) << 16 |
                         std::uint32_t(y * 255 / kPhotoHeight) << 8 | 0x60u;
        }
        if (!view.OpenDocument("", 0, 0, &photo, 0, 0, 0))
            std::abort();
        view.SetFrameRenderer(&GetViewFrameRenderer());
        wintest::RunUntil([&] { return !view.IsScreenCopyPending(); }, 5000);
        view.UpdateWindow();
    }
    void Paint() {
        view.Invalidate(FALSE);
        view.UpdateWindow();
    }
};

Stage& TheStage() {
    static Stage* stage = new Stage;
    return *stage;
}

const char* const kStyleNames[] = {"border", "overlay-tiled", "mask", "picture"};

// The framed picture a save writes.
void RenderFramed(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.view.SetFrame(stage.frames[state.range(0)].get());
    for (auto _ : state) {
        CImageBuffer out;
        if (!stage.view.RenderToImage(out, 0, -1))
            std::abort();
        benchmark::DoNotOptimize(out.GetBits());
    }
    state.SetLabel(kStyleNames[state.range(0)]);
    stage.view.SetFrame(nullptr);
}
BENCHMARK(RenderFramed)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From choosing the frame until it is on screen (range 1: at 100 %, where the layer has the picture's size,
// at most 16 megapixels).
void ChooseAndShow(benchmark::State& state) {
    Stage& stage = TheStage();
    const bool actual = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.view.SetFrame(nullptr);
        if (actual)
            stage.view.SetZoomPreset2();
        else
            stage.view.SetZoomPreset1();
        wintest::RunUntil([&] { return !stage.view.IsScreenCopyPending(); }, 5000);
        stage.view.UpdateWindow();
        state.ResumeTiming();
        stage.view.SetFrame(stage.frames[state.range(0)].get());
        stage.view.UpdateWindow();
    }
    state.SetLabel(std::string(kStyleNames[state.range(0)]) + (actual ? ", 100%" : ", fit"));
    stage.view.SetFrame(nullptr);
}
BENCHMARK(ChooseAndShow)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// A repaint with the frame's layer made.
void PaintFramed(benchmark::State& state) {
    Stage& stage = TheStage();
    const bool actual = state.range(1) != 0;
    if (actual)
        stage.view.SetZoomPreset2();
    else
        stage.view.SetZoomPreset1();
    stage.view.SetFrame(stage.frames[state.range(0)].get());
    wintest::RunUntil([&] { return !stage.view.IsScreenCopyPending(); }, 5000);
    stage.Paint();
    for (auto _ : state)
        stage.Paint();
    state.SetLabel(std::string(kStyleNames[state.range(0)]) + (actual ? ", 100%" : ", fit"));
    stage.view.SetFrame(nullptr);
}
BENCHMARK(PaintFramed)->ArgsProduct({{0, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
