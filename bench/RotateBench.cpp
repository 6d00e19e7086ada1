// rotate_bench: rotation by any angle on 24 megapixels. Without arguments it times the rows of
// bench/README.md on a picture of its own (best of five); `rotate_bench op ANGLE QUALITY FILE...` loads each
// file (not timed), turns it by ANGLE with the canvas grown to hold the whole turn (QUALITY 0 bilinear, 4
// bicubic) and prints the sum of the best of three turns in milliseconds, for bench/peers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "imageview/ImageView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// 6000 x 4000: smooth gradients with fine noise, like a photo.
CImageBuffer Photo() {
    CImageBuffer image(6000, 4000);
    std::uint32_t seed = 12345;
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::uint32_t* row = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const auto channel = [&](int v) { return std::uint32_t(std::clamp(v + noise, 0, 255)); };
            row[x] = 0xFF000000u | channel(x * 255 / 6000) << 16 | channel(y * 255 / 4000) << 8 |
                     channel((x + y) * 255 / 10000);
        }
    }
    return image;
}

// The best of `runs` timings of `op` on a fresh copy of `source` (the copy is not timed).
double Best(const CImageBuffer& source, int runs, const std::function<void(CImageBuffer&)>& op) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        CImageBuffer image = source;
        const auto t0 = Clock::now();
        op(image);
        best = std::min(best, Milliseconds(t0, Clock::now()));
    }
    return best;
}

int Rows() {
    wintest::EnsureApplication();
    const CImageBuffer photo = Photo();
    const struct Row {
        const char* name;
        std::function<void(CImageBuffer&)> op;
    } rows[] = {
        {"bicubic 7.5 degrees, same size, corner colour",
         [](CImageBuffer& i) { CImageView::RotatePicture(i, 7.5f, 4, 0, true); }},
        {"bicubic 7.5 degrees, grown",
         [](CImageBuffer& i) { CImageView::RotatePicture(i, 7.5f, 4, 2, false); }},
        {"bicubic 30 degrees, same size, mirrored corners",
         [](CImageBuffer& i) { CImageView::RotatePicture(i, 30, 4, 4, true); }},
        {"bilinear 7.5 degrees, grown",
         [](CImageBuffer& i) { CImageView::RotatePicture(i, 7.5f, 0, 2, false); }},
    };
    for (const Row& row : rows)
        std::printf("%-48s %8.1f ms\n", row.name, Best(photo, 5, row.op));

    // The view's command: the copy of the picture, the turn and the undo step.
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        CImageView view;
        CImageBuffer picture = photo;
        view.OpenDocument("", 0, 0, &picture, 0, 0, 0);
        const auto t0 = Clock::now();
        view.RotateFree(7.5f, 0, true);
        best = std::min(best, Milliseconds(t0, Clock::now()));
    }
    std::printf("%-48s %8.1f ms\n", "view RotateFree 7.5 degrees, same size", best);
    return 0;
}

int Files(float angle, int quality, int count, char** files) {
    double total = 0;
    for (int i = 0; i < count; ++i) {
        CImageBuffer source;
        if (!source.LoadFromFile(files[i], nullptr, 1)) {
            std::fprintf(stderr, "rotate_bench: cannot read %s\n", files[i]);
            return 1;
        }
        total += Best(source, 3, [&](CImageBuffer& image) {
            image.RotateByAngle(angle, quality, 2, nullptr, 1, false);
        });
    }
    std::printf("%.0f\n", total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "op")
        return Files(std::strtof(argv[2], nullptr), std::atoi(argv[3]), argc - 4, argv + 4);
    if (argc == 1)
        return Rows();
    std::fprintf(stderr, "usage: rotate_bench [op ANGLE QUALITY FILE...]\n");
    return 2;
}
