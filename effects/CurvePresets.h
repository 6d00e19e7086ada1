// The curves dialog's preset files. A single-curve file is a curve control's own file (its points text); a
// three-curve file holds the three modes' curves, each a key of at most seven characters directly followed
// by that control's points text. Both live in the curve-preset folder of the user's data folder.
#pragma once

#include <string>

class CCurveCtrl;

namespace curvepresets {

constexpr char kFolderName[] = "CurvePresets";
constexpr char kSingleExtension[] = ".curve";
constexpr char kThreeCurveExtension[] = ".curves";
constexpr char kDefaultName[] = "My curves.curves";
// The keys of the three modes' curves in a three-curve file.
constexpr const char* kKeys[3] = {"RGB=", "SAT=", "LIGHT="};

// The built-in presets of the presets button's arrow: a file name without extension in the built-in folder,
// or null for a separator. Menu texts are "Effects.Curves.Preset.<name>"; resources/make-curve-presets.py
// writes the files.
struct PresetRow {
    const char* name;
};
struct PresetTable {
    const PresetRow* rows;
    int count;
};
// Mode 0 has its colour table (26 rows), modes 1 and 2 the single-curve table (23 rows).
PresetTable BuiltInTable(int mode);
std::string BuiltInFolder();
std::string BuiltInPath(const PresetRow& row);

std::string UserFolder();
bool UserFolderReady();
// The open and save filter of a mode: its single curves and the three-curve files.
std::string Filter(int mode);
// The lower-case extension of a path with its dot ("" without one).
std::string LowerExtension(const std::string& path);
bool IsThreeCurvePath(const std::string& path);

// The file's text for the three controls, in mode order.
std::string FormatThreeCurves(const CCurveCtrl* const controls[3]);
bool WriteThreeCurves(const std::string& path, const CCurveCtrl* const controls[3]);
// Each control loads its curve under its own key; true when all three did. A control whose curve is not
// in the file keeps its curve.
bool ReadThreeCurves(const std::string& path, CCurveCtrl* const controls[3]);

}  // namespace curvepresets
