// combine_bench: photos joined into one picture by the combine canvas, end to end as the page does it: the
// files added to a fresh pool and canvas (decoded at the size the canvas holds), laid out as a grid, rendered
// and saved as a JPEG. Prints "total-ms render-ms width height", each the best of three runs.
//   combine_bench OUTFILE COLUMNS CELLWIDTH CELLHEIGHT FILE...   a grid of COLUMNS columns of cells of that size,
//                                                                each photo fitted inside its cell
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/ImageBuffer.h"
#include "layout/CombineCanvas.h"
#include "layout/PhotoPool.h"

namespace {

double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: combine_bench OUTFILE COLUMNS CELLWIDTH CELLHEIGHT FILE...\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string out = argv[1];
    const int columns = std::max(1, std::atoi(argv[2]));
    const int cellWidth = std::max(1, std::atoi(argv[3]));
    const int cellHeight = std::max(1, std::atoi(argv[4]));
    const std::vector<std::string> files(argv + 5, argv + argc);

    double bestTotal = 1e18, bestRender = 1e18;
    int pictureWidth = 0, pictureHeight = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = Now();
        CPhotoPool pool;
        CCombineCanvas canvas;
        canvas.SetPhotoPool(&pool);
        canvas.SetMode(combine::kGrid);
        canvas.SetColumns(columns);
        canvas.SetMargin(0);
        canvas.SetGap(0);
        canvas.SetCaptionHeight(0);
        canvas.SetBorderWidth(0);
        if (canvas.AddFiles(files) != int(files.size())) {
            std::fprintf(stderr, "combine_bench: a photo did not load\n");
            return 1;
        }
        canvas.SetFixedSize(cellWidth, cellHeight);
        canvas.SetSizeRule(combine::kFixedSize);
        canvas.SetFitMode(combine::kFitInside);
        const double renderStart = Now();
        CImageBuffer picture;
        if (!canvas.RenderToImage(picture)) {
            std::fprintf(stderr, "combine_bench: the render failed\n");
            return 1;
        }
        const double renderEnd = Now();
        if (!CImageBuffer::SaveBitmapToFile(picture, out, 1, 90, nullptr, nullptr)) {
            std::fprintf(stderr, "combine_bench: %s was not written\n", out.c_str());
            return 1;
        }
        const double end = Now();
        bestTotal = std::min(bestTotal, end - start);
        bestRender = std::min(bestRender, renderEnd - renderStart);
        pictureWidth = picture.GetWidth();
        pictureHeight = picture.GetHeight();
    }
    std::printf("%.1f %.1f %d %d\n", bestTotal, bestRender, pictureWidth, pictureHeight);
    return 0;
}
