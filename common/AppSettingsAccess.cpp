// The settings store's accessors: per-module folders and thumbnail sizes, copies of single settings, and the
// addresses of the program's web pages.
#include <iterator>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"

namespace {

// Thumbnail size of a module that keeps none.
constexpr int kDefaultThumbnailSize = 90;

// One row of the table that turns a module name into its settings. The fields point to members,
// not to values, so the constant table works with whichever store object the accessors apply it
// to.
struct ModuleSettings {
    const char* name;
    std::string CAppSettings::*folder;
    int CAppSettings::*thumbnailSize;  // null: the module keeps no size
};

// Tested in this order; the first exact match wins.
const ModuleSettings kModules[] = {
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

// Compares the text of the names, case included. The result points into the static table, so
// nobody frees it; null means an unknown name, which each caller has to handle.
const ModuleSettings* FindModule(const std::string& name) {
    for (const ModuleSettings& module : kModules) {
        if (name == module.name)
            return &module;
    }
    return nullptr;
}

// Paths and queries below the program's web address; each %s receives an encoded text.
constexpr char kPageFormat[] = "/help?version=%s&page=%s";
// The placeholders stand in the order of the arguments in GetLocalizedWebPageUrl: version, page,
// language.
constexpr char kLocalizedPageFormat[] = "/help?version=%s&page=%s&lang=%s";
constexpr char kBannerFormat[] = "/banner?n=%d";
constexpr char kInfoRequestPath[] = "/info?version=";
constexpr char kInfoQuerySeparator[] = "&";

// Pages that no module names.
constexpr char kServicePageKorean[] = "service-ko";
constexpr char kMoreLanguagesPage[] = "languages";

// The program's web address without a trailing '/', so that a configured "https://host/" gives no "//".
std::string WebAddress() {
    // A local copy is trimmed, and an address ending in two slashes loses both. The empty test
    // comes first because back() on an empty string is undefined.
    std::string address = CTranslationTable::GetHomePageUrl();
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

}  // namespace

// Works on bytes: "a b&c" gives "a%20b%26c", and a two-byte UTF-8 letter gives two %XX groups.
// Encode a text only once, as a second pass would turn %20 into %2520.
std::string PercentEncode(std::string_view text) {
    return platform::PercentEncode(text);
}

// The fallback depends on the name alone: a known module whose folder is empty gets the empty text
// back, not the pictures folder.
std::string CAppSettings::GetLastFolder(const std::string& moduleName) const {
    if (const ModuleSettings* module = FindModule(moduleName))
        return this->*(module->folder);
    return GetSpecialFolderPath(CSIDL_MYPICTURES);
}

// The folder is stored as given, without a check that it exists, and reaches the file only with
// the next Save.
void CAppSettings::SetLastFolder(const std::string& moduleName, const std::string& folder) {
    if (const ModuleSettings* module = FindModule(moduleName))
        this->*(module->folder) = folder;
}

int CAppSettings::GetModuleThumbnailSize(const std::string& moduleName) const {
    const ModuleSettings* module = FindModule(moduleName);
    // Both tests are needed: FindModule gives null for an unknown name, and a known module such as
    // BatchProcessName has a null size member, which must not be applied to an object.
    if (module && module->thumbnailSize)
        return this->*(module->thumbnailSize);
    return kDefaultThumbnailSize;
}

// The size is stored as given, since ClampSettingValue runs in Load and not here.
void CAppSettings::SetModuleThumbnailSize(const std::string& moduleName, int size) {
    const ModuleSettings* module = FindModule(moduleName);
    if (module && module->thumbnailSize)
        this->*(module->thumbnailSize) = size;
}

// The stored choice, which can differ from the language in effect that GetLocalizedWebPageUrl asks
// the translation table for.
std::string CAppSettings::GetLanguage() const {
    return UiLanguage;
}
std::string CAppSettings::GetViewerFolder() const {
    return ViewerFolder;
}
std::string CAppSettings::GetEditorFolder() const {
    return EditorFolder;
}
std::string CAppSettings::GetBatchEditorFolder() const {
    return BatchEditorFolder;
}
std::string CAppSettings::GetPageLayoutFolder() const {
    return PageLayoutFolder;
}
std::string CAppSettings::GetCombineFolder() const {
    return CombineFolder;
}
std::string CAppSettings::GetReserveFolderA() const {
    return ReserveFolderA;
}
std::string CAppSettings::GetGifMakerFolder() const {
    return GifMakerFolder;
}
std::string CAppSettings::GetPrintFolder() const {
    return PrintFolder;
}
std::string CAppSettings::GetReserveFolderB() const {
    return ReserveFolderB;
}
std::string CAppSettings::GetBatchProcessFolder() const {
    return BatchProcessFolder;
}
std::string CAppSettings::GetRenameFolder() const {
    return RenameFolder;
}
std::string CAppSettings::GetConvertFolder() const {
    return ConvertFolder;
}
std::string CAppSettings::GetOpenPhotoFolder() const {
    return OpenPhotoFolder;
}
std::string CAppSettings::GetOutputFolder() const {
    return OutputFolder;
}
std::string CAppSettings::GetNamePatternText1() const {
    return NamePatternText1;
}
std::string CAppSettings::GetNamePatternText2() const {
    return NamePatternText2;
}
// The prefix and the suffix are kept in RenameText1 and RenameText2.
std::string CAppSettings::GetRenamePrefix() const {
    return RenameText1;
}
std::string CAppSettings::GetRenameSuffix() const {
    return RenameText2;
}
std::string CAppSettings::GetLastVersionText() const {
    return LastVersionText;
}
std::string CAppSettings::GetBannerId() const {
    return HomeBannerId;
}

// Each text is encoded before it goes into the format, so the separators are the format's own. The
// version text "a b" and the page "x&y" give version=a%20b&page=x%26y.
std::string CAppSettings::GetWebPageUrl(const std::string& pageName) const {
    return WebAddress() + FormatString(kPageFormat, PercentEncode(LastVersionText), PercentEncode(pageName));
}

std::string CAppSettings::GetLocalizedWebPageUrl(const std::string& pageName) const {
    std::string language = CTranslationTable::GetEffectiveLanguage();
    // The swap has to come before the encoding below, as the name is compared in its plain form.
    if (language == CTranslationTable::UserLanguageName)
        language = CTranslationTable::GetSystemLanguage();
    return WebAddress() + FormatString(kLocalizedPageFormat, PercentEncode(LastVersionText),
                                       PercentEncode(pageName), PercentEncode(language));
}

std::string CAppSettings::GetCommandPageUrl() const {
    return GetLocalizedWebPageUrl(CommandPageCommand);
}

std::string CAppSettings::GetServicePageUrl() const {
    return GetLocalizedWebPageUrl(ServicePageCommand);
}

// Only the page name differs from GetServicePageUrl; the lang part is found in the same way.
std::string CAppSettings::GetServicePageUrlKorean() const {
    return GetLocalizedWebPageUrl(kServicePageKorean);
}

std::string CAppSettings::GetRegionalServicePageUrl() const {
    return CTranslationTable::GetInstance(true)->supplementLoaded ? GetServicePageUrlKorean()
                                                                  : GetServicePageUrl();
}

std::string CAppSettings::GetMoreLanguagesUrl() const {
    return GetLocalizedWebPageUrl(kMoreLanguagesPage);
}

// An int prints as digits with at most a minus sign, so it needs no encoding: n = 3 gives
// /banner?n=3.
std::string CAppSettings::GetBannerRequestUrl(int n) const {
    return WebAddress() + FormatString(kBannerFormat, n);
}

// Only the version text is encoded here. With the version text "a b", the query "x=1" gives
// /info?version=a%20b&x=1; an empty query adds no separator, so the address ends after the
// version.
std::string CAppSettings::BuildInfoRequestUrl(const std::string& query) const {
    std::string url = WebAddress() + kInfoRequestPath + PercentEncode(LastVersionText);
    if (!query.empty())
        url += kInfoQuerySeparator + query;
    return url;
}
