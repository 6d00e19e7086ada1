// Full-screen viewer benchmark: stepping through a folder of 20-megapixel JPEGs in a 1920 x 1080 view, from
// the key press until the next picture is on screen. The user looks at each picture for a while (the dwell)
// before the next key, as people do; a second run presses the keys back to back, where decoding ahead cannot
// help.
//
//   fullscreen_bench [FOLDER] [DWELL-MS]   the JPEGs of FOLDER (made in a temporary folder when omitted)
//
// Prints one line per run: the dwell, the median and the longest time from key to picture, and the count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "controls/FullScreenView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A photo-like picture: smooth gradients with fine noise, so the JPEG is as heavy to decode as a real one.
bool WritePhoto(const std::string& path, int width, int height, unsigned seed) {
    CImageBuffer picture(width, height);
    if (!picture.IsValid())
        return false;
    std::minstd_rand random(seed);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.GetRow(y);
        for (int x = 0; x < width; ++x) {
            const unsigned noise = random() & 31;
            const unsigned r = (x * 200 / width + noise + seed * 40) & 255;
            const unsigned g = (y * 220 / height + noise) & 255;
            const unsigned b = ((x + y) * 180 / (width + height) + noise) & 255;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return picture.SaveToFile(path, 0, 90);
}

struct RunFigures {
    double medianMs = 0;
    double longestMs = 0;
    int steps = 0;
};

// Steps through every file once; each key comes after `dwellMs` of the loop running.
RunFigures Run(CFullScreenView& view, const std::vector<std::string>& files, int dwellMs) {
    view.SetFiles(files, 0);
    view.Start();
    wintest::RunUntil([&] { return view.IsCurrentShown(); }, 10000);
    std::vector<double> times;
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (dwellMs > 0)
            wintest::RunFor(dwellMs);
        const Clock::time_point start = Clock::now();
        wintest::PressKey(VK_RIGHT, wintest::kNone, &view);
        while (!view.IsCurrentShown()) {
            PumpWaitingMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        view.UpdateWindow();  // the paint is part of showing it
        times.push_back(Ms(Clock::now() - start));
    }
    RunFigures figures;
    figures.steps = static_cast<int>(times.size());
    if (times.empty())
        return figures;
    std::sort(times.begin(), times.end());
    figures.medianMs = times[times.size() / 2];
    figures.longestMs = times.back();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "";
    const int dwellMs = argc > 2 ? std::atoi(argv[2]) : 500;
    std::string made;
    if (folder.empty()) {
        made = (std::filesystem::temp_directory_path() / "orvenly-fullscreen-XXXXXX").string();
        if (!::mkdtemp(made.data()))
            return 1;
        folder = made;
        for (unsigned i = 0; i < 8; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/photo%02u.jpg", i);
            if (!WritePhoto(folder + name, 5472, 3648, i))
                return 1;
        }
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG"))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    if (files.size() < 2) {
        std::fprintf(stderr, "fullscreen_bench: need at least two JPEGs in %s\n", folder.c_str());
        return 2;
    }

    wintest::EnsureApplication();
    CWnd frame;
    if (!frame.CreateEx(0, nullptr, "full screen", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1920, 1080), nullptr,
                        0))
        return 1;
    int status = 0;
    {
        CFullScreenView view;
        if (!view.Create(&frame, CRect(0, 0, 1920, 1080), 1656))
            return 1;
        view.SetFitMode(CFullScreenView::FitView);
        view.SetLoop(false);
        for (int dwell : {dwellMs, 0}) {
            const RunFigures figures = Run(view, files, dwell);
            std::printf(
                "full screen, key to picture, dwell %4d ms: median %6.1f ms, longest %6.1f ms, %d steps   "
                "%s\n",
                dwell, figures.medianMs, figures.longestMs, figures.steps,
                dwell > 0 ? "(goal: longest <= 150 ms)" : "(keys back to back: decode time, no goal)");
            if (dwell > 0 && figures.longestMs > 150)
                status = 1;
        }
        view.DestroyWindow();
    }
    frame.DestroyWindow();
    if (!made.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    }
    return status;
}
