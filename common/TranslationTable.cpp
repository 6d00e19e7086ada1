// The translation table: language choice, language files, look-up and key expansion.
#include "common/TranslationTable.h"

#include <array>
#include <cstddef>

#include "common/AppSettings.h"
#include "common/ControlTextPairs.h"
#include "common/CsvLine.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "platform/system/LanguageId.h"
#include "services/ControlTextTable.h"
#include "services/LanguageFile.h"

namespace {

// Picks the interface language from the stored choice, the system's language id and the presence
// of a user file, then builds one map from keys to texts. The constructor does the loading: the
// base file first, the chosen language's file over it, then selected texts are handed to the
// control text table. After that, GetText reads the map, and key expansion, the program title and
// the language display name go through it. The language functions are static and need no table,
// which lets the constructor call them. A file-level pointer holds the table between its creation
// and its destructor.
constexpr int kTableLevel = 2;
// Entry limit of one language file.
constexpr int kMaxLanguageEntries = 4000;
constexpr char kLanguageFileExtension[] = ".lang";
constexpr char kUserLanguageFileName[] = "user.lang";
constexpr char kKoreanLanguageName[] = "ko";
constexpr char kMissingOpen[] = "[[";
constexpr char kMissingClose[] = "]]";
constexpr char kDisplayKeyPrefix[] = "Language.";
constexpr char kAboutTitleSuffix[] = " - About";
constexpr char kHomePageUrl[] = "https://orvenly.invalid";

// One test of the language-id table: an exact id (one of up to three) or a primary language.
struct LanguageRule {
    const char* name;
    WORD primary;  // 0: test the exact ids instead
    // Unused places are zero, and the look-up skips them.
    WORD ids[3];
};

// Tested in order, first match wins; exact ids stand before the primary language they belong to.
constexpr LanguageRule kLanguageRules[] = {
    {"ko", 0, {0x0412}},
    {"zh-CN", 0, {0x0804, 0x1004}},
    {"zh-TW", 0, {0x0404, 0x0C04, 0x1404}},
    {"de", 0x07, {}},
    {"nl", 0x13, {}},
    {"es-ES", 0, {0x040A, 0x0C0A}},
    {"es-CO", 0, {0x240A}},
    {"es", 0x0A, {}},
    {"fr", 0x0C, {}},
    {"ja", 0x11, {}},
    {"ru", 0x19, {}},
    {"pl", 0x15, {}},
    {"it", 0x10, {}},
    {"pt-PT", 0, {0x0816}},
    {"pt", 0x16, {}},
    {"th", 0x1E, {}},
    {"hu", 0x0E, {}},
    {"tr", 0x1F, {}},
    {"ca", 0x03, {}},
    {"sk", 0x1B, {}},
    {"cs", 0x05, {}},
    {"no", 0x14, {}},
    {"bg", 0x02, {}},
    {"uk", 0x22, {}},
    {"el", 0x08, {}},
    {"sv", 0x1D, {}},
    {"et", 0x25, {}},
    {"da", 0x06, {}},
    {"ro", 0x18, {}},
    {"he", 0x0D, {}},
    {"gl", 0x56, {}},
    {"fi", 0x0B, {}},
    {"id", 0x21, {}},
    {"ar", 0x01, {}},
    {"sr-Latn", 0, {0x081A, 0x181A}},
    {"sr-Cyrl", 0, {0x0C1A}},
};

// Every name GetSystemLanguage can give: the default language, then the table's names.
constexpr auto kLanguageNames = [] {
    // One place more than the rules, as the default language takes index 0 and rule i lands at i +
    // 1: "ko", rule 0, is name 1.
    std::array<const char*, std::size(kLanguageRules) + 1> names{};
    names[0] = CTranslationTable::DefaultLanguageName;
    for (std::size_t i = 0; i < std::size(kLanguageRules); ++i)
        names[i + 1] = kLanguageRules[i].name;
    return names;
}();

// Compares by content and case. The user language is not in the list, so it gets neither a listed
// file name nor a display key.
bool IsListedLanguage(const std::string& name) {
    for (const char* listed : kLanguageNames) {
        if (name == listed)
            return true;
    }
    return false;
}

std::string LanguageFileName(const std::string& name) {
    return name + kLanguageFileExtension;
}

CTranslationTable* instance = nullptr;

}  // namespace

// The instance pointer is still null while this runs, so nothing called from here may ask for the
// table through GetInstance(true): that would start a second one.
CTranslationTable::CTranslationTable() : CRegisteredSingleton(kTableLevel) {
    const std::string language = GetEffectiveLanguage();
    LoadLanguageFile(LanguageFileName(DefaultLanguageName), texts, kMaxLanguageEntries);
    // Entries of the second file replace the base file's; keys it lacks keep the base text.
    if (language == kKoreanLanguageName) {
        supplementLoaded = LoadLanguageFile(LanguageFileName(language), texts, kMaxLanguageEntries);
    } else if (language == UserLanguageName) {
        LoadLanguageFile(GetUserLanguageFilePath(), texts, kMaxLanguageEntries);
    } else if (language != DefaultLanguageName && IsListedLanguage(language)) {
        LoadLanguageFile(LanguageFileName(language), texts, kMaxLanguageEntries);
    }

    // Runs after all loading, so the controls get the final texts; a pair whose key has no text
    // hands over the marked key.
    CControlTextTable* controlTexts = CControlTextTable::GetInstance(true);
    for (const ControlTextPair& pair : kControlTextPairs) {
        controlTexts->SetText(pair.controlKey, GetText(pair.translationKey));
    }
}

CTranslationTable::~CTranslationTable() {
    // Clearing the pointer lets a later GetInstance(true) build a new table instead of returning a
    // dangling one.
    if (instance == this)
        instance = nullptr;
}

CTranslationTable* CTranslationTable::GetInstance(bool create) {
    if (!instance && create)
        CreateInstance();
    return instance;
}

CTranslationTable* CTranslationTable::CreateInstance() {
    if (instance)
        return nullptr;
    instance = new CTranslationTable();
    return instance;
}

std::string CTranslationTable::GetText(const std::string& key) const {
    const auto found = texts.find(key);
    if (found == texts.end())
        return kMissingOpen + key + kMissingClose;
    const QuotePair& tab = kQuotePairs[2];
    const QuotePair& lineFeed = kQuotePairs[0];
    return ReplaceAll(ReplaceAll(found->second, tab.escape, tab.character), lineFeed.escape,
                      lineFeed.character);
}

std::string CTranslationTable::ExpandKeys(const std::string& text) const {
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = text.find('{', pos);
        // A key needs at least three characters, "{x}", from the brace on; a shorter tail is left
        // to the final append.
        if (open == std::string::npos || text.size() < open + 3)
            break;
        result.append(text, pos, open - pos);
        const std::size_t brace = text.find_first_of("{}", open + 1);
        if (brace == std::string::npos) {
            // The text before the brace is already in the result, so the tail starts at the brace
            // itself.
            pos = open;
            break;
        }
        // In "{a{Key}" the scan finds the second brace at 2, copies "{a" and then expands "Key".
        if (text[brace] == '{') {
            // The first brace has no partner: copied as it stands, and the scan goes on at the new one.
            result.append(text, open, brace - open);
            pos = brace;
            continue;
        }
        // The inserted text is not scanned again, so braces inside a translation stay as they are.
        result += GetText(text.substr(open + 1, brace - open - 1));
        pos = brace + 1;
    }
    result.append(text, pos, std::string::npos);
    return result;
}

std::string CTranslationTable::GetLanguageNameForId(LANGID id) {
    // The primary language is the low ten bits of the id: 0x0C07 gives 0x07, hence "de", whatever
    // the region.
    const WORD primary = PRIMARYLANGID(id);
    for (const LanguageRule& rule : kLanguageRules) {
        if (rule.primary != 0) {
            if (primary == rule.primary)
                return rule.name;
            continue;
        }
        for (const WORD exact : rule.ids) {
            // Without the zero test, an id of 0 would match the empty places of the first rule and
            // give "ko".
            if (exact != 0 && exact == id)
                return rule.name;
        }
    }
    // Serbian is matched by exact ids only, so 0x041A, which shares its primary language 0x1A,
    // ends here.
    return DefaultLanguageName;
}

std::string CTranslationTable::GetSystemLanguage() {
    return GetLanguageNameForId(GetUserDefaultUILanguage());
}

// The result is the default language, the system's language or the user language, nothing else. A
// stored "fr" on a German system gives "user" when the user file exists and "de" otherwise.
std::string CTranslationTable::GetEffectiveLanguage() {
    const std::string stored = CAppSettings::GetInstance(true)->UiLanguage;
    if (stored == UserLanguageName)
        return HasUserLanguageFile() ? UserLanguageName : GetSystemLanguage();
    const std::string system = GetSystemLanguage();
    if (stored == DefaultLanguageName || stored == system)
        return stored;
    return HasUserLanguageFile() ? UserLanguageName : system;
}

std::string CTranslationTable::GetUserLanguageFilePath() {
    return JoinPath(GetModuleFolder(), kUserLanguageFileName);
}

bool CTranslationTable::HasUserLanguageFile() {
    return FileExists(GetUserLanguageFilePath());
}

// The view refers to a constant array that lasts as long as the program, so callers may keep it.
std::span<const char* const> CTranslationTable::GetLanguageNames() {
    return kLanguageNames;
}

std::string CTranslationTable::GetLanguageDisplayKey(const std::string& languageName) {
    return IsListedLanguage(languageName) ? kDisplayKeyPrefix + languageName : std::string();
}

std::string CTranslationTable::GetSystemLanguageDisplayName() const {
    const std::string key = GetLanguageDisplayKey(GetSystemLanguage());
    // An empty key is not looked up, since GetText would turn it into a bare pair of markers.
    return key.empty() ? std::string() : GetText(key);
}

// The title is the translated program name alone: the program has no fixed tail (an edition name, say), and
// without a tail no separator follows the name.
std::string CTranslationTable::GetProgramTitle() const {
    return GetText(ProgramTitleKey);
}

std::string CTranslationTable::GetAboutTitleSuffix() {
    return kAboutTitleSuffix;
}

std::string CTranslationTable::GetHomePageUrl() {
    return kHomePageUrl;
}
