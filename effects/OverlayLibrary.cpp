// The overlay folder and its listing.
#include "effects/OverlayLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "imaging/ImageFormat.h"

namespace {

// Finds the overlay pictures by reading their folder afresh on each call, so added or removed
// files show up without a restart. ListOverlayFiles gives the fixed folder to ListOverlayFilesIn,
// which filters and sorts the names, and FindOverlayFile searches that list by title.
constexpr const char* kOverlayFolderName = "overlays";

std::string Lower(std::string text) {
    // The characters go in as unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string GetOverlayFolderPath() {
    return JoinPath(GetModuleFolder(), kOverlayFolderName);
}

bool ListOverlayFilesIn(const std::string& folder, std::vector<std::string>& paths) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code the iterator does not throw: a missing folder ends the loop at once and a
    // failed step ends it early.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // A separate code, so an entry whose kind cannot be read is skipped without ending the
        // scan.
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        const std::string name = it->path().filename().string();
        if (IsImageExt(GetFileExt(name)))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    // Appended, so entries the caller already had stay in front and unsorted.
    for (const std::string& name : names)
        paths.push_back(JoinPath(folder, name));
    return true;
}

bool ListOverlayFiles(std::vector<std::string>& paths) {
    return ListOverlayFilesIn(GetOverlayFolderPath(), paths);
}

std::string FindOverlayFile(const std::string& title) {
    std::vector<std::string> paths;
    ListOverlayFiles(paths);
    const std::string wanted = Lower(title);
    for (const std::string& path : paths)
        if (Lower(GetFileTitlePart(path)) == wanted)
            return path;
    return {};
}
