// The settings store's descriptor table: one row per setting, in file order, with its key, type, member and
// default. The defaults, Load and Save all walk this one table, so the three cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "common/AppSettings.h"

enum class SettingType { Text, Integer, Flag, Real, Colour, Choice, Rectangle };

// The fixed names of a choice setting; the settings file holds the name, not the index.
struct ChoiceNames {
    const char* const* names;
    int count;
};

// Defaults that are not constants of the table.
enum class DefaultRule {
    None,              // the row's default value
    MyPictures,        // the user's pictures folder, looked up once when the store is made
    FixedFolder,       // kFixedOutputFolderName inside the pictures folder
    SystemFileDialog,  // whether the system runs a version that has the system file dialog
    ViewToolChoice,    // the image view's default tool choice
};

using SettingMember = std::variant<std::string CAppSettings::*, int CAppSettings::*, bool CAppSettings::*,
                                   float CAppSettings::*, COLORREF CAppSettings::*, RECT CAppSettings::*>;
using SettingValue = std::variant<std::string, int, bool, float, COLORREF, RECT>;

struct SettingDescriptor {
    const char* key;  // the setting's name, which is its key in the settings file too
    SettingType type;
    SettingMember member;        // choice settings hold their index in an int
    const ChoiceNames* choices;  // choice settings only
    SettingValue defaultValue;   // used when rule is None
    DefaultRule rule;
    // Integers and each side of a rectangle are brought into [low, high] when the settings file is read.
    bool ranged = false;
    int low = 0;
    int high = 0;
};

// The output folder that OutputFolder and BatchProcessOutputFolder start with, inside the pictures folder.
extern const char kFixedOutputFolderName[];

std::span<const SettingDescriptor> GetSettingDescriptors();
// The row of a key, or null.
const SettingDescriptor* FindSettingDescriptor(const std::string& key);

// Brings a ranged setting into its range; others are left as they are.
void ClampSettingValue(CAppSettings& settings, const SettingDescriptor& setting);

SettingValue GetSettingValue(const CAppSettings& settings, const SettingDescriptor& setting);
// Assigns a value of the setting's own kind (an int for choices); a value of another kind changes nothing.
void SetSettingValue(CAppSettings& settings, const SettingDescriptor& setting, const SettingValue& value);
