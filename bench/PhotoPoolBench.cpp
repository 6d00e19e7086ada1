// photo_pool_bench: resident memory of a photo pool over many 24-megapixel JPEGs held at a canvas's size.
// Usage: photo_pool_bench [photos [held width [held height]]]; a held size of 0 0 keeps full-size pictures.
// Every photo has a path of its own (links to one file), so each is decoded and held on its own.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchPhotos.h"
#include "layout/PhotoPool.h"

namespace {

namespace fs = std::filesystem;

std::int64_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field))) * 1024;
    }
    return -1;
}

double Megabytes(std::int64_t bytes) {
    return double(bytes) / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    const int photos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int heldWidth = argc > 2 ? std::atoi(argv[2]) : CPhotoPool::kDefaultHeldWidth;
    const int heldHeight = argc > 3 ? std::atoi(argv[3]) : heldWidth;

    std::string pattern = (fs::temp_directory_path() / "photo-pool-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "photo_pool_bench: no temporary folder\n");
        return 1;
    }
    const fs::path folder = pattern;
    const std::string source = (folder / "source.jpg").string();
    {
        const CImageBuffer photo = bench::MakePhoto(6000, 4000);
        if (!photo.SaveToFile(source, 0, 90)) {
            std::fprintf(stderr, "photo_pool_bench: cannot write %s\n", source.c_str());
            return 1;
        }
    }
    std::vector<std::string> paths;
    for (int i = 0; i < photos; ++i) {
        paths.push_back((folder / ("photo" + std::to_string(i) + ".jpg")).string());
        fs::create_symlink(source, paths.back());
    }
    // The photo made above is gone; start from what the process holds without it.
    malloc_trim(0);
    const std::int64_t before = StatusBytes("VmRSS:");

    CPhotoPool pool;
    pool.SetHeldSize(heldWidth, heldHeight);
    std::vector<CPoolPhoto*> entries;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths)
        pool.GetOrAddFile(path, entries);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t after = StatusBytes("VmRSS:");
    const std::int64_t peak = StatusBytes("VmHWM:");

    std::int64_t heldBytes = 0;
    int heldW = 0;
    int heldH = 0;
    for (const CPoolPhoto* entry : entries) {
        if (entry->GetImage()) {
            heldBytes += std::int64_t(entry->GetImage()->GetByteCount());
            heldW = entry->GetImage()->GetWidth();
            heldH = entry->GetImage()->GetHeight();
        }
    }
    const std::int64_t fullBytes = std::int64_t(photos) * 6000 * 4000 * 4;
    std::printf("photos %d of 6000 x 4000, held size %d x %d: each held at %d x %d\n", int(entries.size()),
                heldWidth, heldHeight, heldW, heldH);
    std::printf("resident memory added %.0f MB (%.1f MB a photo), peak %.0f MB; held pixels %.0f MB\n",
                Megabytes(after - before), Megabytes(after - before) / photos, Megabytes(peak),
                Megabytes(heldBytes));
    std::printf("full-size pixels would be %.0f MB; decoding took %.1f s (%.0f ms a photo)\n",
                Megabytes(fullBytes), seconds, seconds * 1000 / photos);
    // What the allocator keeps for later (the decoders' freed rows, the worker threads' arenas) against what
    // the pool itself holds.
    malloc_trim(0);
    std::printf("resident memory added once the allocator gives back its free memory: %.0f MB\n",
                Megabytes(StatusBytes("VmRSS:") - before));

    fs::remove_all(folder);
    return entries.size() == std::size_t(photos) ? 0 : 1;
}
