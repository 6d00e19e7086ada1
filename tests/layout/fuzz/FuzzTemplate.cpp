// libFuzzer target for the page template reader: any file text must load or be refused cleanly, and what
// loads must give elements whose screen geometry can be computed at any zoom.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/PageTemplate.h"
#include "layout/TemplateElements.h"
#include "services/KeyValueFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A template folder with one picture, so that fixed-picture options can both succeed and fail.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvenly-fuzz-templates";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "star.png") << "x";
    SetTemplateFolderForTesting(folder.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> keys;
    std::vector<std::string> values;
    ParseKeyValueText(text, &keys, &values, CPageTemplate::kMaxEntries);
    CPageTemplate page;
    const bool loaded = page.LoadFromLists("fuzz.tpl", keys, values);
    if (loaded != page.IsLoaded() || (loaded && (page.GetWidth() < 1 || page.GetHeight() < 1)))
        __builtin_trap();
    if (!loaded && page.GetLastError().empty())
        __builtin_trap();
    for (int i = 0; i < page.GetElementCount(); ++i) {
        const CTemplateElement* element = page.GetElement(i);
        if (element->width < 1 || element->height < 1)
            __builtin_trap();
        for (double zoom : {0.01, 1.0, 37.5}) {
            RECT r{};
            element->GetScreenRect(&r, 3, 5, 0.7, zoom);
            volatile bool hit = element->HitTest(r.left + 1, r.top + 1, 3, 5, 0.7, zoom);
            volatile double w = element->GetScaledWidth(0.7, zoom) + element->GetScaledHeight(0.7, zoom);
            (void)hit;
            (void)w;
        }
    }
    return 0;
}
