// The level-preset and channel-preset tables. Values are sums of halves, so a value times 10 is an exact
// position and truncation never drops one below its step.
#include "imaging/PresetTables.h"

#include <algorithm>
#include <iterator>

namespace imaging {

namespace {

struct LevelPreset {
    float amount;
    float radius;
};
constexpr LevelPreset kLevelPresets[] = {
    {0.5f, 1.0f}, {1.0f, 1.0f}, {1.5f, 1.5f}, {2.0f, 2.0f}, {3.0f, 2.5f},
    {4.0f, 3.0f}, {5.0f, 4.0f}, {6.5f, 4.5f}, {8.0f, 5.0f},
};
static_assert(std::size(kLevelPresets) == kLevelPresetLast - kLevelPresetFirst + 1);

struct ChannelPreset {
    int brightness;
    float radius;
    int amount;
};
constexpr ChannelPreset kChannelPresets[] = {
    {60, 3.0f, 30},
    {75, 5.0f, 50},
    {90, 7.5f, 75},
};
static_assert(std::size(kChannelPresets) == kChannelPresetLast - kChannelPresetFirst + 1);

const LevelPreset& Level(int index) {
    return kLevelPresets[std::clamp(index, kLevelPresetFirst, kLevelPresetLast) - kLevelPresetFirst];
}

const ChannelPreset& Channel(int index) {
    return kChannelPresets[std::clamp(index, kChannelPresetFirst, kChannelPresetLast) - kChannelPresetFirst];
}

}  // namespace

float GetLevelPresetA(int index) {
    return Level(index).amount;
}

float GetLevelPresetB(int index) {
    return Level(index).radius;
}

int GetPresetValueA(int index) {
    return Channel(index).brightness;
}

float GetPresetValueB(int index) {
    return Channel(index).radius;
}

int GetPresetValueC(int index) {
    return Channel(index).amount;
}

}  // namespace imaging
