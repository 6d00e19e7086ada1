// The factor mapping and the tone preset files.
#include "effects/TonePresets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Files.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "services/KeyValueFile.h"

namespace tone {

namespace {

constexpr char kKeyMode[] = "CombinedMode";
constexpr char kKeyAmount1[] = "Amount1";
constexpr char kKeyAmount2[] = "Amount2";
constexpr char kKeyAmount3[] = "Amount3";
constexpr char kKeyFactor1[] = "Factor1";
constexpr char kKeyFactor2[] = "Factor2";
constexpr char kKeyPair1[] = "Pair1";
constexpr char kKeyPair2[] = "Pair2";
constexpr char kKeyShift1[] = "Shift1";
constexpr char kKeyShift2[] = "Shift2";

// The finite test comes first because std::clamp would hand a NaN back unchanged and turn an
// infinity into a limit instead of neutral.
double ClampFactor(double factor) {
    if (!std::isfinite(factor))
        return 1.0;
    return std::clamp(factor, kMinFactor, kMaxFactor);
}

}  // namespace

// The scale has two halves with their own steps. Position 0 gives kMinFactor, and the first
// position above neutral gives kHighBase + kHighStep. Neutral itself and positions off the scale
// give 1.0.
double PositionToFactor(int position) {
    if (position >= 0 && position < kNeutralPosition)
        return position * kLowStep + kMinFactor;
    if (position > kNeutralPosition && position <= kFactorPositions)
        return (position - kNeutralPosition) * kHighStep + kHighBase;
    return 1.0;
}

// The reverse of PositionToFactor, rounded to the nearest step. A factor of kMinFactor + 3 *
// kLowStep, if below 1.0, gives position 3. Factors beyond either limit take the position of that
// limit.
int FactorToPosition(double factor) {
    if (!std::isfinite(factor) || factor == 1.0)
        return kNeutralPosition;
    if (factor <= kMinFactor)
        return 0;
    if (factor >= kMaxFactor)
        return static_cast<int>(Round((kMaxFactor - 1.0) / kHighStep + kHighOffset));
    if (factor < 1.0)
        return static_cast<int>(Round((factor - kMinFactor) / kLowStep));
    return static_cast<int>(Round((factor - 1.0) / kHighStep + kHighOffset));
}

// For display only, as digits are lost: 1.256 becomes "1.26".
std::string FormatFactor(double factor) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", factor);
    return text;
}

// The mode is left out, since it alone does not alter the picture.
bool ToneValues::HasChanges() const {
    return amount1 != 0 || amount2 != 0 || amount3 != 0 || factor1 != 1.0 || factor2 != 1.0 || pair1 != 0 ||
           pair2 != 0 || shift1 != 0 || shift2 != 0 || shift3 != 0 || shift4 != 0;
}

void ClampValues(ToneValues& values) {
    values.amount1 = Clamp(values.amount1, kAmountMin, kAmountMax);
    values.amount2 = Clamp(values.amount2, kAmountMin, kAmountMax);
    values.amount3 = Clamp(values.amount3, kAmountMin, kAmountMax);
    values.factor1 = ClampFactor(values.factor1);
    values.factor2 = ClampFactor(values.factor2);
    values.pair1 = Clamp(values.pair1, kPairMin, kPairMax);
    values.pair2 = Clamp(values.pair2, kPairMin, kPairMax);
    values.shift1 = Clamp(values.shift1, kShift1Min, kShift1Max);
    values.shift2 = Clamp(values.shift2, kShift2Min, kShift2Max);
}

std::string PresetFolder() {
    return JoinPath(GetAppDataFolder(), kPresetFolderName);
}

// Creates the folder only when it is missing, so repeated calls do no harm.
bool PresetFolderReady() {
    const std::string folder = PresetFolder();
    return FolderExists(folder) || CreateFolder(folder);
}

std::vector<std::string> ListPresets() {
    std::vector<std::string> names;
    ListFilesInFolder(PresetFolder(), kPresetPattern, names);
    return names;
}

// Only the test uses the lower-case copy; the path returned keeps its own case. kPresetExtension
// must itself be lower case for the test to match.
std::string WithPresetExtension(const std::string& path) {
    if (EndsWith(MakeLower(path), kPresetExtension))
        return path;
    return path + kPresetExtension;
}

bool ReadPreset(const std::string& path, ToneValues& values) {
    KvKeys keys;
    KvValues texts;
    if (!ReadKeyValueFile(path, &keys, &texts, kPresetEntryLimit))
        return false;
    // Works on a copy, so the caller never sees values that have not been clamped. shift3 and
    // shift4 have no key and keep what the caller passed in.
    ToneValues read = values;
    KvGetBool(keys, texts, kKeyMode, &read.mode);
    KvGetInt(keys, texts, kKeyAmount1, &read.amount1);
    KvGetInt(keys, texts, kKeyAmount2, &read.amount2);
    KvGetInt(keys, texts, kKeyAmount3, &read.amount3);
    KvGetDouble(keys, texts, kKeyFactor1, &read.factor1);
    KvGetDouble(keys, texts, kKeyFactor2, &read.factor2);
    KvGetInt(keys, texts, kKeyPair1, &read.pair1);
    KvGetInt(keys, texts, kKeyPair2, &read.pair2);
    KvGetInt(keys, texts, kKeyShift1, &read.shift1);
    KvGetInt(keys, texts, kKeyShift2, &read.shift2);
    ClampValues(read);
    values = read;
    return true;
}

// Writes the values as they are, without clamping; the limits are applied on reading.
bool WritePreset(const std::string& path, const ToneValues& values) {
    KvKeys keys;
    KvValues texts;
    KvPutBool(&keys, &texts, kKeyMode, values.mode);
    KvPutInt(&keys, &texts, kKeyAmount1, values.amount1);
    KvPutInt(&keys, &texts, kKeyAmount2, values.amount2);
    KvPutInt(&keys, &texts, kKeyAmount3, values.amount3);
    KvPutDouble(&keys, &texts, kKeyFactor1, values.factor1);
    KvPutDouble(&keys, &texts, kKeyFactor2, values.factor2);
    KvPutInt(&keys, &texts, kKeyPair1, values.pair1);
    KvPutInt(&keys, &texts, kKeyPair2, values.pair2);
    KvPutInt(&keys, &texts, kKeyShift1, values.shift1);
    KvPutInt(&keys, &texts, kKeyShift2, values.shift2);
    return WriteKeyValueFile(path, keys, texts);
}

}  // namespace tone
