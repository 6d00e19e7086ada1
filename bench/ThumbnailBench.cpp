// Thumbnail browser benchmark: a folder shown in a thumbnail view, from the folder's opening until every
// thumbnail is installed and painted, with the longest stretch in which the user-interface thread did not get
// back to its event loop.
//
//   thumbnail_bench first FOLDER [THREADS]    an empty cache (fresh per-user data and cache folders): prints
//                                             ms, gap ms, count, thumbnails made
//   thumbnail_bench second FOLDER [THREADS]   a visit that fills the cache, then the timed one that reads it
//
// THREADS is how many files the worker decodes at once (default: the model's own choice from the cores).
//
// The view runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise. THUMBBENCH_TRACE=1 prints
// the opening and every turn of the loop above 10 ms to stderr.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "platform/window/Application.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct VisitFigures {
    double totalMs = 0;
    double longestGapMs = 0;
    int count = 0;
};

// Opens the folder and turns the event loop until the last thumbnail is painted.
VisitFigures Visit(CThumbnailModel& model, const std::string& folder) {
    VisitFigures figures;
    const Clock::time_point start = Clock::now();
    model.OpenFolder(folder, true);
    Clock::time_point turnEnd = Clock::now();
    figures.longestGapMs = Ms(turnEnd - start);  // listing the folder runs on this thread too
    if (std::getenv("THUMBBENCH_TRACE"))
        std::fprintf(stderr, "open %.1f ms\n", figures.longestGapMs);
    while (model.IsLoading()) {
        const Clock::time_point turnStart = Clock::now();
        PumpWaitingMessages();
        turnEnd = Clock::now();
        figures.longestGapMs = std::max(figures.longestGapMs, Ms(turnEnd - turnStart));
        if (std::getenv("THUMBBENCH_TRACE") && Ms(turnEnd - turnStart) > 10)
            std::fprintf(stderr, "turn %.1f ms at %.1f\n", Ms(turnEnd - turnStart), Ms(turnStart - start));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const Clock::time_point paintStart = Clock::now();
    PumpWaitingMessages();  // the final full repaint
    const Clock::time_point end = Clock::now();
    figures.longestGapMs = std::max(figures.longestGapMs, Ms(end - paintStart));
    figures.totalMs = Ms(end - start);
    figures.count = model.GetCount();
    return figures;
}

int Usage() {
    std::fprintf(stderr, "usage: thumbnail_bench first|second FOLDER [THREADS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return Usage();
    const std::string what = argv[1];
    const std::string folder = std::filesystem::absolute(argv[2]).string();
    if (what != "first" && what != "second")
        return Usage();
    int threads = 0;
    if (argc == 4) {
        char* end = nullptr;
        const long n = std::strtol(argv[3], &end, 10);
        if (!end || *end || n < 1 || n > 64)
            return Usage();
        threads = static_cast<int>(n);
    }

    // Per-user data and cache folders of its own, so the cache starts empty and nothing of the user's is
    // touched.
    std::string data = (std::filesystem::temp_directory_path() / "orvenly-thumbbench-XXXXXX").string();
    if (!::mkdtemp(data.data()))
        return 1;
    ::setenv("XDG_DATA_HOME", (data + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (data + "/cache").c_str(), 1);

    wintest::EnsureApplication();
    CWnd frame;
    if (!frame.CreateEx(0, nullptr, "thumbnails", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 620),
                        nullptr, 0))
        return 1;
    CThumbnailView view;
    if (!view.Create(&frame, CRect(0, 0, 800, 600), 1005))
        return 1;
    int status = 0;
    {
        CThumbnailModel model;
        model.SetThreadCount(threads);
        model.AttachView(&view);
        if (what == "second")
            Visit(model, folder);
        const VisitFigures figures = Visit(model, folder);
        int ready = 0;
        for (int i = 0; i < model.GetCount(); ++i)
            ready += model.GetThumbnailState(i) == ThumbnailState::Ready;
        std::printf("%.1f %.1f %d %d\n", figures.totalMs, figures.longestGapMs, figures.count, ready);
        status = ready == figures.count ? 0 : 1;
    }
    view.DestroyWindow();
    frame.DestroyWindow();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return status;
}
