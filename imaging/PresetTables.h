// The level-preset and channel-preset tables: the ready-made settings of ApplyTwoFactors and of the glow kind
// of ApplyChannelOp that the editor's effect menus, the two-value effect dialog and the batch steps offer.
// Every index between the first and the last is valid; other indices are held to the nearest end.
#pragma once

namespace imaging {

// ApplyTwoFactors(GetLevelPresetA(i), GetLevelPresetB(i), 2): amount and radius, light to strong. Each value
// times the tool scale (10), truncated, is a slider position: amounts 1..80, radii 1..50.
inline constexpr int kLevelPresetFirst = 0;
inline constexpr int kLevelPresetLast = 8;
float GetLevelPresetA(int index);
float GetLevelPresetB(int index);

// The kinds of ApplyChannelOp.
inline constexpr int kChannelGlow = 3;      // a bright glow screened over the picture
inline constexpr int kChannelMist = 4;      // the picture softened into its own blur, with a haze
inline constexpr int kChannelDarkGlow = 5;  // the shadows spread and multiplied over the picture

// ApplyChannelOp(kChannelGlow, GetPresetValueA(i), GetPresetValueB(i), GetPresetValueC(i)): glow brightness
// 30..100 percent, radius 0..8 (tenths times the tool scale are positions 0..80), amount 0..100 percent;
// light, medium and strong.
inline constexpr int kChannelPresetFirst = 0;
inline constexpr int kChannelPresetLast = 2;
int GetPresetValueA(int index);
float GetPresetValueB(int index);
int GetPresetValueC(int index);

}  // namespace imaging
