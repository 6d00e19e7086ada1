// The curve preset files.
#include "effects/CurvePresets.h"

#include <fstream>
#include <iterator>

#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "controls/CurveCtrl.h"
#include "effects/EffectsText.h"

namespace curvepresets {

namespace {

// Supplies the curves dialog with its preset tables, folders, file filter and the reading and
// writing of three-curve files. A named table row becomes a file path through BuiltInPath, while a
// path picked by the user is sorted by its extension. FormatThreeCurves and ReadThreeCurves go
// through the same kKeys in the same mode order, so changing a key cuts off files written earlier.
const PresetRow kRgbRows[] = {
    {"rgb-lighter"},
    {"rgb-much-lighter"},
    {"rgb-darker"},
    {"rgb-much-darker"},
    {nullptr},
    {"rgb-contrast"},
    {"rgb-strong-contrast"},
    {"rgb-less-contrast"},
    {nullptr},
    {"rgb-negative"},
    {"rgb-solarize"},
    {"rgb-posterize"},
    {nullptr},
    {"rgb-warm"},
    {"rgb-warmer"},
    {"rgb-cool"},
    {"rgb-cooler"},
    {nullptr},
    {"rgb-sepia"},
    {"rgb-green"},
    {"rgb-magenta"},
    {nullptr},
    {"rgb-cross"},
    {"rgb-faded"},
    {"rgb-matte"},
    {nullptr},
};

const PresetRow kSingleRows[] = {
    {"raise"},
    {"raise-more"},
    {"lower"},
    {"lower-more"},
    {nullptr},
    {"s-curve"},
    {"strong-s-curve"},
    {"flat-curve"},
    {nullptr},
    {"raise-low"},
    {"raise-high"},
    {"lower-low"},
    {"lower-high"},
    {nullptr},
    {"invert"},
    {"solarize"},
    {"steps"},
    {nullptr},
    {"lift-floor"},
    {"lower-ceiling"},
    {"compress"},
    {"expand"},
    {nullptr},
};

}  // namespace

PresetTable BuiltInTable(int mode) {
    // Only mode 0 is tested, so a mode outside 0..2 also gets the single-curve table.
    if (mode == 0)
        return {kRgbRows, static_cast<int>(std::size(kRgbRows))};
    return {kSingleRows, static_cast<int>(std::size(kSingleRows))};
}

std::string BuiltInFolder() {
    return JoinPath(JoinPath(GetModuleFolder(), kFolderName), "BuiltIn");
}

std::string BuiltInPath(const PresetRow& row) {
    // The row must not be a separator: a std::string cannot be built from its null name.
    return JoinPath(BuiltInFolder(), std::string(row.name) + kSingleExtension);
}

std::string UserFolder() {
    return JoinPath(GetAppDataFolder(), kFolderName);
}

bool UserFolderReady() {
    const std::string folder = UserFolder();
    return FolderExists(folder) || CreateFolder(folder);
}

std::string Filter(int mode) {
    const std::string single = std::string("*") + kSingleExtension;
    const std::string three = std::string("*") + kThreeCurveExtension;
    const char* singleKey = mode == 0 ? "Effects.Curves.RgbFilter" : "Effects.Curves.SingleFilter";
    // Label and pattern alternate between bars and a double bar ends the list, as in "label
    // (*.curve)|*.curve|label (*.curves)|*.curves||".
    return EffectText(singleKey) + " (" + single + ")|" + single + "|" + EffectText("Effects.Curves.SetFilter") +
           " (" + three + ")|" + three + "||";
}

std::string LowerExtension(const std::string& path) {
    const std::string name = GetFileNamePart(path);
    // Searching the name part alone keeps a dot in a folder name from counting: "a.b/look" has no
    // extension, "a.b/Look.CURVE" gives ".curve".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : MakeLower(name.substr(dot));
}

bool IsThreeCurvePath(const std::string& path) {
    return LowerExtension(path) == kThreeCurveExtension;
}

std::string FormatThreeCurves(const CCurveCtrl* const controls[3]) {
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += std::string(kKeys[i]) + controls[i]->GetPointsText();
    return text + "\n";
}

bool WriteThreeCurves(const std::string& path, const CCurveCtrl* const controls[3]) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << FormatThreeCurves(controls);
    // Closing flushes the buffer before the state is tested, so a write that fails only at the end
    // still returns false.
    out.close();
    return static_cast<bool>(out);
}

bool ReadThreeCurves(const std::string& path, CCurveCtrl* const controls[3]) {
    bool all = true;
    // LoadFile stands left of the && so that the remaining curves are still loaded after one has
    // failed.
    for (int i = 0; i < 3; ++i)
        all = controls[i]->LoadFile(path, kKeys[i]) && all;
    return all;
}

}  // namespace curvepresets
