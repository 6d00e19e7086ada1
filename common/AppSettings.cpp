// The settings store: creation on first use, defaults, and the settings file.
#include "common/AppSettings.h"

#include "common/DataFiles.h"
#include "common/Paths.h"
#include "platform/system/FileSystem.h"
#include "common/SettingsTable.h"
#include "imageview/PatternStyle.h"
#include "services/KeyValueFile.h"

namespace {

constexpr int kStoreLevel = 2;
constexpr const char* kSettingsFileName = SettingsFileName;
// The reader's entry limit: the file holds one entry per setting, well below it.
constexpr int kMaxFileEntries = 512;
// A loaded side panel is never narrower than this.
constexpr int kMinPanelWidth = 120;

constexpr int CAppSettings::*kPanelWidths[] = {
    &CAppSettings::ViewerPanelWidth,      &CAppSettings::EditorPanelWidth,
    &CAppSettings::BatchEditorPanelWidth, &CAppSettings::PageLayoutPanelWidth,
    &CAppSettings::CombinePanelWidth,     &CAppSettings::GifMakerPanelWidth,
    &CAppSettings::PrintPanelWidth,       &CAppSettings::ReservePanelWidth,
};

CAppSettings* instance = nullptr;

template <class T>
T& Field(CAppSettings& settings, const SettingDescriptor& row) {
    return settings.*std::get<T CAppSettings::*>(row.member);
}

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

}  // namespace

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
    instance = new CAppSettings();
    instance->Load();
    return instance;
}

std::string CAppSettings::GetSettingsFilePath() {
    // Without a data folder there is no settings file; a bare name would land in the working folder.
    const std::string folder = GetAppDataFolder();
    return folder.empty() ? std::string() : JoinPath(folder, kSettingsFileName);
}

bool CAppSettings::Load() {
    const std::string path = GetSettingsFilePath();
    KvKeys keys;
    KvValues values;
    if (path.empty() || !ReadKeyValueFile(path, &keys, &values, kMaxFileEntries))
        return false;
    for (const SettingDescriptor& row : GetSettingDescriptors())
        ReadSetting(*this, row, keys, values);
    for (int CAppSettings::*width : kPanelWidths) {
        if (this->*width < kMinPanelWidth)
            this->*width = kMinPanelWidth;
    }
    return true;
}

bool CAppSettings::Save() {
    const std::string path = GetSettingsFilePath();
    if (path.empty())
        return false;
    // The data folder may have gone since the start (or never have been made): settings are not lost for it.
    platform::MakeFolders(GetAppDataFolder());
    KvKeys keys;
    KvValues values;
    for (const SettingDescriptor& row : GetSettingDescriptors())
        WriteSetting(*this, row, &keys, &values);
    return WriteKeyValueFile(path, keys, values);
}
