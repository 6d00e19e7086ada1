// The image service's side of bench/peers: each mode does one job over the files it is given and prints the
// time it took in milliseconds, so the script can set it beside the other tools.
//   decode FILE...            best of five full-size decodes of each file, summed
//   thumbs OUTFOLDER FILE...  thumbnails of 90 x 90 (reduced decode, then a quality reduction), saved as JPEG
//   resize OUTFILE FILE       load, ResizeToFit to half size with the quality filter, save as JPEG
//   resizeop FILE...          ResizeToFit to half size alone, on pictures already decoded: best of three,
//   summed memory FILE               peak memory taken by loading the file, against its 32-bit pixel size
//   enlarge OUTFILE FILE W H  writes FILE resized to W x H as a JPEG (makes the 24-megapixel test photo)
//   filter NAME FILE...       one filter alone on pictures already decoded, best of three, summed: gaussian
//                             (sigma 3.5), sharpen (unsharp mask sigma 1.8, amount 1), contrast (+7 %),
//                             saturation (200 %), temperature (4500 K)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/ImageLoadOptions.h"

namespace {

double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident and peak resident memory of this process, in bytes, from the kernel's status file.
std::int64_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field))) * 1024;
    }
    return -1;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "imaging_bench: %s: %s\n", what.c_str(), LastImageError().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: imaging_bench decode|thumbs|resize|resizeop|memory|enlarge|filter ...\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "decode") {
        double total = 0;
        for (int i = 2; i < argc; ++i) {
            double best = 1e18;
            for (int run = 0; run < 5; ++run) {
                CImageBuffer image;
                const double start = Now();
                if (!image.LoadFromFile(argv[i], nullptr, 1))
                    return Fail(argv[i]);
                best = std::min(best, Now() - start);
            }
            total += best;
        }
        std::printf("%.1f\n", total);
        return 0;
    }
    if (mode == "thumbs" && argc >= 4) {
        const double start = Now();
        for (int i = 3; i < argc; ++i) {
            CImageLoadOptions options;
            options.decodeWidth = options.decodeHeight = 90;
            options.readMetadata = false;
            CImageBuffer image, thumb;
            if (!image.LoadFromFile(argv[i], &options, 0))
                return Fail(argv[i]);
            if (!image.MakeThumbnail(90, 90, thumb))
                return Fail(argv[i]);
            if (!thumb.SaveToFile(std::string(argv[2]) + "/" + BaseName(argv[i]) + "_tn.jpg", 0, 75))
                return Fail(argv[i]);
        }
        std::printf("%.1f\n", Now() - start);
        return 0;
    }
    if (mode == "resize" && argc >= 4) {
        const double start = Now();
        CImageBuffer image;
        if (!image.LoadFromFile(argv[3], nullptr, 1))
            return Fail(argv[3]);
        if (!image.ResizeToFit(image.GetWidth() / 2, image.GetHeight() / 2, 0, 2, 0))
            return Fail("resize");
        if (!image.SaveToFile(argv[2], 0, 75))
            return Fail(argv[2]);
        std::printf("%.1f\n", Now() - start);
        return 0;
    }
    if (mode == "resizeop") {
        double total = 0;
        for (int i = 2; i < argc; ++i) {
            CImageBuffer source;
            if (!source.LoadFromFile(argv[i], nullptr, 1))
                return Fail(argv[i]);
            double best = 1e18;
            for (int run = 0; run < 3; ++run) {
                CImageBuffer image = source;
                const double start = Now();
                if (!image.ResizeToFit(image.GetWidth() / 2, image.GetHeight() / 2, 0, 2, 0))
                    return Fail("resize");
                best = std::min(best, Now() - start);
            }
            total += best;
        }
        std::printf("%.1f\n", total);
        return 0;
    }
    if (mode == "memory") {
        const std::int64_t before = StatusBytes("VmRSS:");
        CImageBuffer image;
        if (!image.LoadFromFile(argv[2], nullptr, 1))
            return Fail(argv[2]);
        const std::int64_t peak = StatusBytes("VmHWM:");
        const double pixels = double(image.GetByteCount());
        std::printf("%.3f %lld %lld %d %d\n", (peak - before) / pixels, static_cast<long long>(peak - before),
                    static_cast<long long>(image.GetByteCount()), image.GetWidth(), image.GetHeight());
        return 0;
    }
    if (mode == "enlarge" && argc >= 6) {
        CImageBuffer image;
        if (!image.LoadFromFile(argv[3], nullptr, 1))
            return Fail(argv[3]);
        if (!image.ResizeToFit(std::atoi(argv[4]), std::atoi(argv[5]), 1, 2, 0))
            return Fail("resize");
        if (!image.SaveToFile(argv[2], 0, 92))
            return Fail(argv[2]);
        return 0;
    }
    if (mode == "filter" && argc >= 4) {
        const std::string name = argv[2];
        bool (*op)(CImageBuffer&) = nullptr;
        if (name == "gaussian")
            op = [](CImageBuffer& i) { return i.Filter33(8); };
        else if (name == "sharpen")
            op = [](CImageBuffer& i) { return i.Filter37(3); };
        else if (name == "contrast")
            op = [](CImageBuffer& i) { return i.Filter60(7); };
        else if (name == "saturation")
            op = [](CImageBuffer& i) { return i.Filter58(2, 0, 200.0f); };
        else if (name == "temperature")
            op = [](CImageBuffer& i) { return i.SetColorTemperature(4500); };
        if (!op) {
            std::fprintf(stderr, "imaging_bench: unknown filter %s\n", name.c_str());
            return 2;
        }
        double total = 0;
        for (int i = 3; i < argc; ++i) {
            CImageBuffer source;
            if (!source.LoadFromFile(argv[i], nullptr, 1))
                return Fail(argv[i]);
            double best = 1e18;
            for (int run = 0; run < 3; ++run) {
                CImageBuffer image = source;
                const double start = Now();
                if (!op(image))
                    return Fail(name);
                best = std::min(best, Now() - start);
            }
            total += best;
        }
        std::printf("%.1f\n", total);
        return 0;
    }
    std::fprintf(stderr, "imaging_bench: unknown mode %s\n", mode.c_str());
    return 2;
}
