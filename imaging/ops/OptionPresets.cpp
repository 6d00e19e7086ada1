// The picture-option presets: fixed combinations of the ten picture options, each run through
// ApplyImageOptions, so a preset looks exactly as the options dialog shows the same choice.
#include <iterator>

#include "imaging/ImageBuffer.h"

namespace {

struct PresetRow {
    int options[3];
    int count;
    int value;
    bool flag;
};

// Option numbers as in ApplyImageOption: 0 vignette, 1 cross-processed, 2 warmer, 3 cooler, 4 grain,
// 5 sepia, 6 white border, 7 frame line, 8 scan lines, 9 graduated sky.
const PresetRow kPresets[] = {
    {{0, 2}, 2, 100, false},     // warm with a vignette
    {{1, 4}, 2, 100, false},     // cross-processed film with grain
    {{0, 4, 5}, 3, 120, false},  // old photo: sepia, grain and a vignette
    {{3, 9}, 2, 100, false},     // cool with a darker sky
    {{2, 6}, 2, 80, true},       // gently warmer with a white border
};

}  // namespace

int GetPresetCount() {
    return int(std::size(kPresets)) - 1;
}

bool GetImageOptionPreset(int index, ImageOptionPreset& out) {
    if (index < 0 || index > GetPresetCount())
        return false;
    const PresetRow& row = kPresets[index];
    out.options.assign(row.options, row.options + row.count);
    out.value = row.value;
    out.flag = row.flag;
    return true;
}

bool ApplyImageOptionPreset(CImageBuffer& image, int index) {
    ImageOptionPreset preset;
    return GetImageOptionPreset(index, preset) &&
           ApplyImageOptions(image, preset.options, preset.value, preset.flag);
}
