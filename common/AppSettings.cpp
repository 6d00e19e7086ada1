// The settings store: creation on first use, defaults, and the settings file.
#include "common/AppSettings.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "common/DataFiles.h"
#include "common/Paths.h"
#include "common/SettingsTable.h"
#include "imageview/PatternStyle.h"
#include "platform/system/FileSystem.h"
#include "services/KeyValueFile.h"
#include "services/Trace.h"

namespace {

constexpr int kStoreLevel = 2;
constexpr const char* kSettingsFileName = SettingsFileName;
// The reader's limits: the file holds one entry per setting, some ten kilobytes, well below both.
constexpr int kMaxFileEntries = 512;
constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 20;
// Names of the files that keep an unreadable settings file aside: settings.kv.damaged, then -2, -3, ...
constexpr char kAsideSuffix[] = ".damaged";
constexpr int kMaxAsideNames = 1000;

// The published store, or null. CreateInstance sets it and the destructor clears it. There is no
// lock, so creation and use belong on one thread.
CAppSettings* instance = nullptr;

// A reference to the setting a table row stands for. T must be the type behind the row's member
// pointer; callers pick it from row.type, so a row's type and member have to agree.
template <class T>
T& Field(CAppSettings& settings, const SettingDescriptor& row) {
    return settings.*std::get<T CAppSettings::*>(row.member);
}

// Each converter gets the address of the field itself, so values go straight into the store. The
// switch has no default: a new SettingType needs a case here and in WriteSetting, or its settings
// are passed over silently.
void ReadSetting(CAppSettings& settings, const SettingDescriptor& row, const KvKeys& keys,
                 const KvValues& values) {
    switch (row.type) {
        case SettingType::Text:
            KvGetString(keys, values, row.key, &Field<std::string>(settings, row));
            break;
        case SettingType::Integer:
            KvGetInt(keys, values, row.key, &Field<int>(settings, row));
            break;
        case SettingType::Flag:
            KvGetBool(keys, values, row.key, &Field<bool>(settings, row));
            break;
        case SettingType::Real:
            KvGetFloat(keys, values, row.key, &Field<float>(settings, row));
            break;
        case SettingType::Colour:
            KvGetColor(keys, values, row.key, &Field<COLORREF>(settings, row));
            break;
        case SettingType::Choice:
            KvGetEnum(keys, values, row.key, &Field<int>(settings, row), row.choices->names,
                      row.choices->count);
            break;
        case SettingType::Rectangle:
            KvGetRectangle(keys, values, row.key, &Field<RECT>(settings, row));
            break;
    }
}

void WriteSetting(CAppSettings& settings, const SettingDescriptor& row, KvKeys* keys, KvValues* values) {
    switch (row.type) {
        case SettingType::Text:
            KvPutString(keys, values, row.key, Field<std::string>(settings, row));
            break;
        case SettingType::Integer:
            KvPutInt(keys, values, row.key, Field<int>(settings, row));
            break;
        case SettingType::Flag:
            KvPutBool(keys, values, row.key, Field<bool>(settings, row));
            break;
        case SettingType::Real:
            KvPutDouble(keys, values, row.key, static_cast<double>(Field<float>(settings, row)));
            break;
        case SettingType::Colour:
            KvPutColor(keys, values, row.key, Field<COLORREF>(settings, row));
            break;
        case SettingType::Choice:
            KvPutEnum(keys, values, row.key, Field<int>(settings, row), row.choices->names,
                      row.choices->count);
            break;
        case SettingType::Rectangle:
            KvPutRectangle(keys, values, row.key, Field<RECT>(settings, row));
            break;
    }
}

// The filter that Load gives the reader. The set is built on the first call and holds views of the
// keys, not copies, so the descriptor table's text must stay alive as long as keys are looked up.
bool IsSettingKey(const std::string& key) {
    static const std::unordered_set<std::string_view> keys = [] {
        std::unordered_set<std::string_view> set;
        for (const SettingDescriptor& row : GetSettingDescriptors())
            set.insert(row.key);
        return set;
    }();
    return keys.count(key) > 0;
}

// Moves the settings file to a name of its own, so that the next save overwrites nothing; false when it
// stays.
bool KeepAside(const std::string& path, const std::string& reason) {
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string aside = path + kAsideSuffix + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (platform::RenameNoReplace(path, aside)) {
            TraceText("settings: " + path + " could not be read whole (" + reason + "); kept as " + aside);
            return true;
        }
        // If the rename failed though the new name is free, a taken name was not the cause and
        // higher numbers would not help. Otherwise the search goes on: with settings.kv.damaged
        // taken, n = 2 tries settings.kv.damaged-2.
        if (!platform::PathExists(aside))
            break;
    }
    TraceText("settings: " + path + " could not be read whole (" + reason + ") nor kept aside (" +
              platform::LastFileError() + "); the settings will not be saved over it");
    return false;
}

}  // namespace

// Sets defaults only; CreateInstance calls Load afterwards, so they stand when the file cannot be
// read. A row's rule decides whether its value comes from the table or is worked out here. A rule
// without a case would leave the field as the class initializes it.
CAppSettings::CAppSettings() : CRegisteredSingleton(kStoreLevel) {
    const std::string myPictures = GetSpecialFolderPath(CSIDL_MYPICTURES);
    const std::string fixedFolder = JoinPath(myPictures, kFixedOutputFolderName);
    for (const SettingDescriptor& row : GetSettingDescriptors()) {
        switch (row.rule) {
            case DefaultRule::None:
                SetSettingValue(*this, row, row.defaultValue);
                break;
            case DefaultRule::MyPictures:
                SetSettingValue(*this, row, myPictures);
                break;
            case DefaultRule::FixedFolder:
                SetSettingValue(*this, row, fixedFolder);
                break;
            case DefaultRule::SystemFileDialog:
                SetSettingValue(*this, row, IsVistaOrLater());
                break;
            case DefaultRule::ViewToolChoice:
                SetSettingValue(*this, row, GetDefaultToolChoice());
                break;
        }
    }
}

CAppSettings::~CAppSettings() {
    // Without this, GetInstance would go on returning a destroyed object. The test leaves the
    // pointer alone when it names another store.
    if (instance == this)
        instance = nullptr;
}

CAppSettings* CAppSettings::GetInstance(bool create) {
    if (!instance && create)
        CreateInstance();
    return instance;
}

CAppSettings* CAppSettings::CreateInstance() {
    if (instance)
        return nullptr;
    // Published before Load, so a GetInstance(true) call made during loading gets this store and
    // does not start a second one.
    instance = new CAppSettings();
    instance->Load();
    return instance;
}

std::string CAppSettings::GetSettingsFilePath() {
    // Without a data folder there is no settings file; a bare name would land in the working folder.
    const std::string folder = GetAppDataFolder();
    return folder.empty() ? std::string() : JoinPath(folder, kSettingsFileName);
}

// Reads the file into key and value lists, moves a file with faults aside, then copies the lists
// into the settings row by row. After a successful move, the next Save starts a new file.
bool CAppSettings::Load() {
    const std::string path = GetSettingsFilePath();
    if (path.empty())
        return false;
    KeyValueReadRequest request;
    request.maxEntries = kMaxFileEntries;
    request.maxBytes = kMaxFileBytes;
    // Keys of other versions neither count towards the limit nor hide the settings after them.
    request.accept = IsSettingKey;
    KvKeys keys;
    KvValues values;
    KeyValueReadResult result;
    if (!ReadKeyValueFile(path, request, &keys, &values, &result)) {
        // A missing file is a first run; anything else there is kept for the user.
        if (platform::PathExists(path))
            keepFile = !KeepAside(path, platform::LastFileError());
        return false;
    }
    // A cut-off or damaged read still goes on to the loop below with the entries it gave. When
    // both apply, only the entry limit is traced as the reason.
    if (result.truncated) {
        keepFile = !KeepAside(path, "more than " + std::to_string(kMaxFileEntries) + " entries");
    } else if (result.damagedLines > 0) {
        keepFile = !KeepAside(path, "damaged lines: " + std::to_string(result.damagedLines));
    }
    for (const SettingDescriptor& row : GetSettingDescriptors()) {
        ReadSetting(*this, row, keys, values);
        // The file can hold numbers out of range, so each value is brought into range before
        // CreateInstance returns the store.
        ClampSettingValue(*this, row);
    }
    return true;
}

bool CAppSettings::Save() {
    const std::string path = GetSettingsFilePath();
    if (path.empty()) {
        // No write was tried that could have left an error, so the reason is set by hand for
        // callers that read platform::LastFileError().
        platform::SetLastFileError("write: the settings file: there is no data folder");
        TraceText("settings: not saved: there is no data folder");
        return false;
    }
    // Set by Load when KeepAside failed: the old file may still be at this path, and writing would
    // destroy what the user could recover from it.
    if (keepFile) {
        platform::SetLastFileError("write: " + path + ": the file could not be read and is kept as it is");
        TraceText("settings: not saved over " + path + ", which could not be read nor kept aside");
        return false;
    }
    // The data folder may have gone since the start (or never have been made): settings are not lost for it.
    platform::MakeFolders(GetAppDataFolder());
    // Both lists start empty and are filled from the table in its order, so keys that IsSettingKey
    // turned away in Load are not among them.
    KvKeys keys;
    KvValues values;
    for (const SettingDescriptor& row : GetSettingDescriptors())
        WriteSetting(*this, row, &keys, &values);
    if (!WriteKeyValueFile(path, keys, values)) {
        TraceText("settings: not saved: " + platform::LastFileError());
        return false;
    }
    return true;
}
