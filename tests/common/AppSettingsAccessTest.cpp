// The settings store's per-module accessors and copies, and the fixed names they are keyed by.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/SettingsTable.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Checks that each module name reaches one folder and, for most modules, one thumbnail size in the
// settings store, and that other names reach nothing. A table pairs the names with pointers to
// members, so the tests can compare what an accessor does by name with the member it should touch.
// Snapshots of the whole store, taken before and after a setter and compared by descriptor, show
// stray writes as well as missing ones. The fixture drops an earlier store, sets up a home folder
// and only then makes the store. The page names are checked on their own, without a store.
struct ModuleRow {
    const char* name;
    // A pointer to member, so one row can read and write its setting in whichever store it is
    // applied to.
    std::string CAppSettings::*folder;
    int CAppSettings::*size;  // null: the module keeps no thumbnail size
};

// The modules in the order the accessors test them, with the settings each one owns.
const ModuleRow kModuleRows[] = {
    {ViewerPageName, &CAppSettings::ViewerFolder, &CAppSettings::ViewerThumbnailSize},
    {EditorPageName, &CAppSettings::EditorFolder, &CAppSettings::EditorThumbnailSize},
    {BatchEditorPageName, &CAppSettings::BatchEditorFolder, &CAppSettings::BatchEditorThumbnailSize},
    {PageLayoutPageName, &CAppSettings::PageLayoutFolder, &CAppSettings::PageLayoutThumbnailSize},
    {CombinePageName, &CAppSettings::CombineFolder, &CAppSettings::CombineThumbnailSize},
    {SpareModuleName, &CAppSettings::ReserveFolderA, &CAppSettings::ReserveThumbnailSizeA},
    {GifMakerPageName, &CAppSettings::GifMakerFolder, &CAppSettings::GifMakerThumbnailSize},
    {PrintPageName, &CAppSettings::PrintFolder, &CAppSettings::PrintThumbnailSize},
    {ServicePageCommand, &CAppSettings::ReserveFolderB, &CAppSettings::ReserveThumbnailSizeB},
    {BatchProcessName, &CAppSettings::BatchProcessFolder, nullptr},
    {RenameModuleName, &CAppSettings::RenameFolder, nullptr},
    {ConvertModuleName, &CAppSettings::ConvertFolder, nullptr},
    {OpenPhotoModuleName, &CAppSettings::OpenPhotoFolder, nullptr},
};

// Copies the values in descriptor order, so position i means the same setting in every snapshot.
// Later changes to the store do not reach a snapshot.
std::vector<SettingValue> Snapshot(const CAppSettings& settings) {
    std::vector<SettingValue> values;
    for (const SettingDescriptor& row : GetSettingDescriptors())
        values.push_back(GetSettingValue(settings, row));
    return values;
}

// The names of the settings whose values differ between two snapshots.
std::vector<std::string> Changed(const std::vector<SettingValue>& before,
                                 const std::vector<SettingValue>& after) {
    std::vector<std::string> keys;
    // Both snapshots must hold one value per descriptor, as those from Snapshot do: the loop
    // indexes them by row and does not compare their sizes.
    const auto rows = GetSettingDescriptors();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(before[i] == after[i]))
            keys.push_back(rows[i].key);
    }
    return keys;
}

// Turns a pointer to member back into the setting's key, so that expected changes can be written
// as members and compared with the keys from Changed.
const char* KeyOf(const SettingMember& member) {
    for (const SettingDescriptor& row : GetSettingDescriptors()) {
        if (row.member == member)
            return row.key;
    }
    // No key in the table is spelled like this, so a member without a descriptor makes the
    // comparison fail with a visible mark.
    return "?";
}

class AppSettingsAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        // Written before the store is made, so the pictures folder is already $HOME/Photos when
        // the store needs it as a fallback.
        home.Write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
        settings = CAppSettings::GetInstance(true);
        // Every module starts with a folder and a size of its own, none of them the fallbacks.
        int n = 0;
        for (const ModuleRow& row : kModuleRows) {
            settings->*(row.folder) = "/modules/" + std::string(row.name);
            // The sizes run from 200 for the first row to 208 for the ninth. The last four rows
            // have a null pointer, which must not be applied to the store.
            if (row.size)
                settings->*(row.size) = 200 + n;
            ++n;
        }
    }
    // Runs before the fixture's members are destroyed, so the store is gone while the temporary
    // home still exists.
    void TearDown() override { CSingletonRegistry::DestroyAll(); }

    TempHome home;
    // Borrowed from the registry, which destroys the store in TearDown. The tests must not delete
    // it.
    CAppSettings* settings = nullptr;
};

TEST_F(AppSettingsAccessTest, EveryModuleReachesItsOwnFolderAndSize) {
    for (const ModuleRow& row : kModuleRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(settings->GetLastFolder(row.name), "/modules/" + std::string(row.name));
        // A module without a size of its own reads as 90. The others start at 200 or more, so the
        // fallback cannot pass for a stored size.
        EXPECT_EQ(settings->GetModuleThumbnailSize(row.name), row.size ? settings->*(row.size) : 90);

        const auto before = Snapshot(*settings);
        settings->SetLastFolder(row.name, "/picked");
        EXPECT_EQ(settings->*(row.folder), "/picked");
        // Comparing the whole store catches two mistakes at once: a folder that was not set gives
        // an empty list, and a second setting written by the same call gives an extra key.
        EXPECT_EQ(Changed(before, Snapshot(*settings)), std::vector<std::string>{KeyOf(row.folder)});

        // A new snapshot is needed here, since the folder set above would otherwise count as a
        // change made by the size setter.
        const auto beforeSize = Snapshot(*settings);
        settings->SetModuleThumbnailSize(row.name, 321);
        // For a module without a size the setter must change nothing, so the expected list is
        // empty and the getter below still gives 90 after 321 was passed in.
        const std::vector<std::string> expected =
            row.size ? std::vector<std::string>{KeyOf(row.size)} : std::vector<std::string>{};
        EXPECT_EQ(Changed(beforeSize, Snapshot(*settings)), expected);
        EXPECT_EQ(settings->GetModuleThumbnailSize(row.name), row.size ? 321 : 90);
    }
}

TEST_F(AppSettingsAccessTest, OtherNamesGiveThePicturesFolderAnd90AndChangeNothing) {
    const std::string names[] = {
        "",
        HomePageName,  // the home page keeps no folder
        "Viewer",      // names compare exactly: case counts
        "VIEWER",     "viewer ", " editor", std::string(BatchProcessName) + "/", "unknown",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_EQ(settings->GetLastFolder(name), home.Path("Photos"));
        EXPECT_EQ(settings->GetModuleThumbnailSize(name), 90);
        // Module folders start with "/modules/" and sizes at 200, so writing "/elsewhere" or 7 to
        // any module's setting would show as a difference.
        const auto before = Snapshot(*settings);
        settings->SetLastFolder(name, "/elsewhere");
        settings->SetModuleThumbnailSize(name, 7);
        EXPECT_EQ(Changed(before, Snapshot(*settings)), std::vector<std::string>{});
    }
}

TEST_F(AppSettingsAccessTest, CopiesReadTheirOwnSetting) {
    // Each row pairs a getter with the member it must return. Some names differ, such as
    // GetRenamePrefix, which reads RenameText1.
    const struct {
        std::string (CAppSettings::*get)() const;
        std::string CAppSettings::*member;
    } copies[] = {
        {&CAppSettings::GetLanguage, &CAppSettings::UiLanguage},
        {&CAppSettings::GetViewerFolder, &CAppSettings::ViewerFolder},
        {&CAppSettings::GetEditorFolder, &CAppSettings::EditorFolder},
        {&CAppSettings::GetBatchEditorFolder, &CAppSettings::BatchEditorFolder},
        {&CAppSettings::GetPageLayoutFolder, &CAppSettings::PageLayoutFolder},
        {&CAppSettings::GetCombineFolder, &CAppSettings::CombineFolder},
        {&CAppSettings::GetReserveFolderA, &CAppSettings::ReserveFolderA},
        {&CAppSettings::GetGifMakerFolder, &CAppSettings::GifMakerFolder},
        {&CAppSettings::GetPrintFolder, &CAppSettings::PrintFolder},
        {&CAppSettings::GetReserveFolderB, &CAppSettings::ReserveFolderB},
        {&CAppSettings::GetBatchProcessFolder, &CAppSettings::BatchProcessFolder},
        {&CAppSettings::GetRenameFolder, &CAppSettings::RenameFolder},
        {&CAppSettings::GetConvertFolder, &CAppSettings::ConvertFolder},
        {&CAppSettings::GetOpenPhotoFolder, &CAppSettings::OpenPhotoFolder},
        {&CAppSettings::GetOutputFolder, &CAppSettings::OutputFolder},
        {&CAppSettings::GetNamePatternText1, &CAppSettings::NamePatternText1},
        {&CAppSettings::GetNamePatternText2, &CAppSettings::NamePatternText2},
        {&CAppSettings::GetRenamePrefix, &CAppSettings::RenameText1},
        {&CAppSettings::GetRenameSuffix, &CAppSettings::RenameText2},
        {&CAppSettings::GetLastVersionText, &CAppSettings::LastVersionText},
        {&CAppSettings::GetBannerId, &CAppSettings::HomeBannerId},
    };
    // Each text setting gets a distinct value, so a copy of the wrong one shows.
    for (const SettingDescriptor& row : GetSettingDescriptors()) {
        // Other types are skipped because the value built below is a string. Every getter in the
        // table returns a text setting, so all of them are covered.
        if (row.type == SettingType::Text)
            SetSettingValue(*settings, row, SettingValue(std::string("value of ") + row.key));
    }
    for (const auto& copy : copies) {
        SCOPED_TRACE(KeyOf(copy.member));
        // The outer parentheses are required: a call binds tighter than the .* operator, so the
        // member function must be selected before it is called.
        EXPECT_EQ(((*settings).*(copy.get))(), std::string("value of ") + KeyOf(copy.member));
    }
}

// The names are compared by the home page's dispatcher and the per-module accessors, and stand unencoded in
// settings keys: two equal names would shadow each other.
TEST(PageNamesTest, NamesAreDistinctPlainWords) {
    const std::string names[] = {
        HomePageName,       ViewerPageName,   EditorPageName,   BatchEditorPageName, PageLayoutPageName,
        CombinePageName,    GifMakerPageName, PrintPageName,    BatchProcessName,    ScreenCaptureName,
        ColorPickerName,    BatchConvertName, BatchRenameName,  PaperPrintName,      CommandPageCommand,
        ServicePageCommand, SpareModuleName,  RenameModuleName, ConvertModuleName,   OpenPhotoModuleName,
    };
    std::set<std::string> seen;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // insert gives false in second when the name is already in the set. The loop goes on, so
        // one run reports every repeated name.
        EXPECT_TRUE(seen.insert(name).second) << "used twice";
        ASSERT_FALSE(name.empty());
        // Capitals, spaces, '=' and '#' all fail here, so a name cannot be mistaken for the
        // punctuation of a key=value line.
        for (const char c : name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << "character " << c;
    }
}

}  // namespace
