// The names of the files and folders of the per-user data folder that the program ships defaults for. On the
// first run (no data folder yet) the program copies each default from its program folder.
#pragma once

// The batch editor's last processing record.
inline constexpr char BatchLastRecordFileName[] = "batch-last.kv";
// The favourite folders, one path a line.
inline constexpr char FavoriteFoldersFileName[] = "favourite-folders.txt";
// The home page's cached banner picture.
inline constexpr char BannerCacheFileName[] = "banner.cache";
// A short note on what the data folder holds.
inline constexpr char DataFolderNoteFileName[] = "readme.txt";
// The settings file (the settings store's own name for it).
inline constexpr char SettingsFileName[] = "settings.kv";
// The favourite frames, one frame a line, and the default list they start from.
inline constexpr char FavoriteFramesFileName[] = "favourite-frames.txt";
inline constexpr char DefaultFavoriteFramesFileName[] = "favourite-frames-default.txt";

// Preset folders and the patterns of their files. The batch editor's folder carries its page name.
inline constexpr char BatchPresetPattern[] = "*.batch";
inline constexpr char TonePresetFolder[] = "tone-presets";
inline constexpr char TonePresetPattern[] = "*.tone";
inline constexpr char CurvePresetFolder[] = "curve-presets";
inline constexpr char CurvePresetPattern[] = "*.curve";
