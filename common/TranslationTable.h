// The translation table: the user-interface texts of the language in effect, by key. A missing key shows as
// the key between two markers, so that a missing translation is visible on screen.
#pragma once

#include <map>
#include <span>
#include <string>

#include "platform/system/PlatformTypes.h"
#include "services/SingletonRegistry.h"

class CTranslationTable : public CRegisteredSingleton {
public:
    // Language names are short codes that may stand in web addresses as they are.
    static constexpr char DefaultLanguageName[] = "en";  // the base file's language
    static constexpr char UserLanguageName[] = "user";   // the user language file in the program folder
    static constexpr char ProgramTitleKey[] = "Program.Title";

    // The table; with `create` true it is made (and filled) on first use, so callers never receive null.
    static CTranslationTable* GetInstance(bool create);
    // Makes, fills and publishes the table; null, doing nothing, when a table exists already.
    static CTranslationTable* CreateInstance();

    // The text of a key with its \t and \n escapes undone; "[[key]]" when the key has no text.
    std::string GetText(const std::string& key) const;
    // Replaces every {key} of a text by GetText(key); an unmatched or too short tail is copied unchanged.
    std::string ExpandKeys(const std::string& text) const;

    // The language name of the system's user-interface language; the default language for ids not listed.
    static std::string GetSystemLanguage();
    // The language name of a 16-bit language id.
    static std::string GetLanguageNameForId(LANGID id);
    // The language in effect, from the stored choice, the system language and the user language file.
    static std::string GetEffectiveLanguage();
    static std::string GetUserLanguageFilePath();
    static bool HasUserLanguageFile();
    // The 37 language names that GetSystemLanguage can give, the default language first.
    static std::span<const char* const> GetLanguageNames();
    // The translation key of a language's display name; empty for a name that has none.
    static std::string GetLanguageDisplayKey(const std::string& languageName);

    // The display name of the system language in the language in effect.
    std::string GetSystemLanguageDisplayName() const;
    std::string GetProgramTitle() const;
    static std::string GetAboutTitleSuffix();
    // The program's web address, base of every web link.
    static std::string GetHomePageUrl();

    ~CTranslationTable() override;

    // True when Korean is in effect and its file was loaded over the base file.
    bool supplementLoaded = false;
    std::map<std::string, std::string> texts;

private:
    // Registers the table, loads the base file and the file of the language in effect, and hands the shared
    // controls their texts.
    CTranslationTable();
};
