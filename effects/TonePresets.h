// The tone dialog's values, the factor mapping of its sliders and its preset files (key/value lists in the
// tone-preset folder of the user's data folder). Everything read from a file is clamped to the rows' ranges.
#pragma once

#include <string>
#include <vector>

namespace tone {

// Factor slider positions 0..40: 0 is kMinFactor, 20 is 1.0 and 40 is kMaxFactor.
constexpr int kFactorPositions = 40;
constexpr int kNeutralPosition = 20;
constexpr double kMinFactor = 0.2;
constexpr double kLowStep = 0.04;
constexpr double kHighBase = 1.0;
constexpr double kHighStep = 0.1;
constexpr int kHighOffset = 20;
constexpr double kMaxFactor = kHighBase + (kFactorPositions - kNeutralPosition) * kHighStep;

constexpr int kAmountMin = 0, kAmountMax = 100;
constexpr int kPairMin = -100, kPairMax = 100;
constexpr int kShift1Min = -127, kShift1Max = 128;
constexpr int kShift2Min = -255, kShift2Max = 255;

// Positions outside 0..40 and 20 itself give 1.0.
double PositionToFactor(int position);
// The nearest position; factors beyond the ends give the end positions.
int FactorToPosition(double factor);
// Factors are shown with two decimals.
std::string FormatFactor(double factor);

// Every value of the tone dialog, in member order; the neutral values change nothing.
struct ToneValues {
    bool mode = false;
    int amount1 = 0;
    int amount2 = 0;
    int amount3 = 0;
    double factor1 = 1.0;
    double factor2 = 1.0;
    int pair1 = 0;
    int pair2 = 0;
    int shift1 = 0;
    int shift2 = 0;
    int shift3 = 0;
    int shift4 = 0;

    // True when any value other than the mode is not neutral.
    bool HasChanges() const;
    bool operator==(const ToneValues&) const = default;
};

// Amounts, factors, pair and the two shifts into their ranges; a factor that is not a finite number is 1.0.
void ClampValues(ToneValues& values);

constexpr char kPresetExtension[] = ".tone";
constexpr char kPresetPattern[] = "*.tone";
constexpr char kPresetFolderName[] = "TonePresets";
constexpr char kDefaultPresetName[] = "My tone.tone";
// At most this many entries of a preset file are read.
constexpr int kPresetEntryLimit = 512;

// The tone-preset folder under the user's data folder; PresetFolderReady also makes it.
std::string PresetFolder();
bool PresetFolderReady();
// The preset files' names in the folder.
std::vector<std::string> ListPresets();
// The path with the preset extension appended unless its lower-case form already ends with it.
std::string WithPresetExtension(const std::string& path);

// Reads the keys present in the file over `values` (so the caller's values stand for missing keys) and
// clamps them; false, with `values` untouched, when the file cannot be read.
bool ReadPreset(const std::string& path, ToneValues& values);
// The ten stored values (mode, amounts, factors, pair, shifts 1 and 2) in that order.
bool WritePreset(const std::string& path, const ToneValues& values);

}  // namespace tone
