// Image view benchmark: a 24-megapixel JPEG in a 1600 x 1000 view (offscreen), from the open until it is on
// screen, a paint at fit and at 100%, a pan step at 100%, a zoom step from fit, and one undo and one redo
// after 20 full-picture changes, with the resident memory they leave.
//
//   imageview_bench [Google Benchmark options]
//
// The photo is made in a temporary folder at the start (smooth gradients with fine noise, so it decodes as
// heavily as a real photo).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "imageview/ImageView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

std::int64_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field))) * 1024;
    }
    return -1;
}

bool WritePhoto(const std::string& path, int width, int height) {
    CImageBuffer picture(width, height);
    if (!picture.IsValid())
        return false;
    std::minstd_rand random(7);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.GetRow(y);
        for (int x = 0; x < width; ++x) {
            const unsigned noise = random() & 31;
            const unsigned r = (x * 200 / width + noise + 40) & 255;
            const unsigned g = (y * 220 / height + noise) & 255;
            const unsigned b = ((x + y) * 180 / (width + height) + noise) & 255;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return picture.SaveToFile(path, 0, 90);
}

// One process-wide setting: the photo, a 1600 x 1000 window and the view filling it.
struct Stage {
    bool application = (wintest::EnsureApplication(), true);  // before any window object
    std::string folder;
    std::string photo;
    CWnd frame;
    CImageView view;

    Stage() {
        folder = (std::filesystem::temp_directory_path() / "orvenly-viewbench-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        photo = folder + "/photo24.jpg";
        if (!WritePhoto(photo, kPhotoWidth, kPhotoHeight))
            std::abort();
        if (!frame.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000), nullptr, 0) ||
            !view.Create(&frame, CRect(0, 0, 1600, 1000), 1200))
            std::abort();
        wintest::RunUntilIdle();
    }
    // Opens the photo and paints its first picture (a large JPEG's reduced decode).
    void OpenFirst() {
        if (!view.OpenDocument(photo, 0, 0, nullptr, 0, 0, 0))
            std::abort();
        view.UpdateWindow();
    }
    // Until the full picture, with its sharp screen copy, is on screen.
    void Settle() {
        wintest::RunUntil([&] { return !view.IsScreenCopyPending(); }, 5000);
        view.UpdateWindow();
    }
    void Open() {
        OpenFirst();
        Settle();
    }
    void Paint() {
        view.Invalidate(FALSE);
        view.UpdateWindow();
    }
};

// Left to the end of the process: its windows must not outlive the application object.
Stage& TheStage() {
    static Stage* stage = new Stage;
    return *stage;
}

void MegabyteCounters(benchmark::State& state) {
    state.counters["rss_MB"] = static_cast<double>(StatusBytes("VmRSS:")) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(StatusBytes("VmHWM:")) / (1 << 20);
}

// From the call until the first paint is done: a reduced decode covering the window, drawn as it is.
void OpenAndShow(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state) {
        stage.OpenFirst();
        state.PauseTiming();
        stage.Settle();  // a new open waits for the last one's worker
        state.ResumeTiming();
    }
    MegabyteCounters(state);
}
BENCHMARK(OpenAndShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// From the call until the full picture has replaced the reduced one on screen (the worker's decode).
void OpenUntilFull(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state)
        stage.Open();
}
BENCHMARK(OpenUntilFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// The full decode alone, for comparison: the rest of the open is the screen copy and the paint.
void DecodeOnly(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state) {
        CImageBuffer picture;
        if (!picture.LoadFromFile(stage.photo, nullptr, 1))
            std::abort();
        benchmark::DoNotOptimize(picture.GetBits());
    }
}
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void PaintAtFit(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    for (auto _ : state)
        stage.Paint();
}
BENCHMARK(PaintAtFit)->Unit(benchmark::kMillisecond)->UseRealTime();

void PaintAt100(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    stage.view.SetZoomPreset2();
    stage.view.UpdateWindow();
    for (auto _ : state)
        stage.Paint();
}
BENCHMARK(PaintAt100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag step of the hand: move by 25 pixels and show it.
void PanStepAt100(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    stage.view.SetZoomPreset2();
    stage.view.UpdateWindow();
    int direction = 1;
    int steps = 0;
    for (auto _ : state) {
        stage.view.ScrollByScreen(25 * direction, 15 * direction);
        stage.view.UpdateWindow();
        if (++steps % 40 == 0)
            direction = -direction;
    }
}
BENCHMARK(PanStepAt100)->Unit(benchmark::kMillisecond)->UseRealTime();

// One zoom step from fit, until it is on screen: a copy of the picture at the fit stands in, scaled.
void ZoomStepShown(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    for (auto _ : state) {
        state.PauseTiming();
        stage.view.SetZoomPreset1();
        stage.view.RepaintPicture();
        stage.Settle();  // only the fit's copy is left
        state.ResumeTiming();
        stage.view.ZoomIn();
        stage.view.UpdateWindow();
    }
}
BENCHMARK(ZoomStepShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same step with no copy of the picture left: drawn from its own pixels (smooth, unfiltered).
void ZoomStepNoCopy(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    for (auto _ : state) {
        state.PauseTiming();
        stage.view.SetZoomPreset1();
        stage.Settle();
        stage.view.RepaintPicture();  // forgets every copy; no paint yet
        state.ResumeTiming();
        stage.view.ZoomIn();
        stage.view.UpdateWindow();
    }
}
BENCHMARK(ZoomStepNoCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A step from fit until the sharp copy is painted: this includes the view's 120 ms pause before it makes it.
void ZoomStepSettled(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    for (auto _ : state) {
        state.PauseTiming();
        stage.view.SetZoomPreset1();
        stage.view.RepaintPicture();
        stage.Settle();
        state.ResumeTiming();
        stage.view.ZoomIn();
        stage.view.UpdateWindow();
        stage.Settle();
    }
}
BENCHMARK(ZoomStepSettled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// 20 full-picture changes (flips: each a new picture), then undo (or redo) with its repaint.
void AfterTwentyChanges(benchmark::State& state, bool undo) {
    Stage& stage = TheStage();
    stage.Open();
    for (int i = 0; i < 20; ++i) {
        stage.view.FlipA();
        stage.Settle();  // the sharp copy comes between a person's commands
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!undo)
            stage.view.Undo(0);
        stage.view.UpdateWindow();
        state.ResumeTiming();
        if (undo)
            stage.view.Undo(0);
        else
            stage.view.Redo();
        stage.view.UpdateWindow();
        state.PauseTiming();
        if (undo)
            stage.view.Redo();
        stage.view.UpdateWindow();
        state.ResumeTiming();
    }
    MegabyteCounters(state);
}
void UndoAfterTwentyChanges(benchmark::State& state) {
    AfterTwentyChanges(state, true);
}
void RedoAfterTwentyChanges(benchmark::State& state) {
    AfterTwentyChanges(state, false);
}
// Two steps back and two forward per round: the copies of those pictures are long gone.
void UndoTwiceAfterTwentyChanges(benchmark::State& state) {
    Stage& stage = TheStage();
    stage.Open();
    for (int i = 0; i < 20; ++i) {
        stage.view.FlipA();
        stage.Settle();
    }
    for (auto _ : state) {
        stage.view.Undo(0);
        stage.view.Undo(0);
        stage.view.UpdateWindow();
        state.PauseTiming();
        stage.view.RepaintPicture();  // this picture's copy goes, so the next round makes it again
        stage.view.Redo();
        stage.view.Redo();
        stage.view.UpdateWindow();
        state.ResumeTiming();
    }
}

BENCHMARK(UndoAfterTwentyChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(RedoAfterTwentyChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(UndoTwiceAfterTwentyChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(TheStage().folder);
    benchmark::Shutdown();
    return 0;
}
