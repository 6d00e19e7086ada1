// The translation table: language choice, language files in a program folder of the test's own, look-up, key
// expansion and the texts handed to the shared controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/AppSettings.h"
#include "common/ControlTextPairs.h"
#include "common/TranslationTable.h"
#include "platform/system/FileSystem.h"
#include "services/ControlTextTable.h"
#include "services/LanguageFile.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Runs the translation table against a temporary program folder, so that which language files
// exist is up to each test. The fixture points the executable path into that folder, passes the
// system language through an environment variable as text such as 0x0407, and keeps the stored
// choice in the settings singleton. Tests set up files and languages first and then call Table(),
// which makes the singleton on first use. Since the singletons outlive a single call, a test that
// needs a second table with other files destroys them all in between.
std::string IdText(LANGID id) {
    char text[8];
    // An id such as 0x0407 takes six characters and the closing zero, which fits the buffer; the
    // size passed here keeps the write inside it in any case.
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

class TranslationTableTest : public ::testing::Test {
protected:
    // Singletons left from an earlier test would still hold its texts and settings, so they go
    // first. Only the path of the executable is set; no such file is written. The default system
    // language is 0x0409, which maps to "en".
    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(ProgramFolder() + "/orvenly");
        SetSystemLanguage(0x0409);
    }
    // This runs before the members are destroyed, so the temporary folder still exists while the
    // singletons go down.
    void TearDown() override {
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath("");
    }

    std::string ProgramFolder() const { return home.Path("program"); }
    // The relative path must name the same folder as ProgramFolder(), because the table looks
    // beside the executable path set in SetUp.
    void WriteLanguageFile(const std::string& name, const std::string& text) const {
        home.Write("program/lang/" + name, text);
    }
    void WriteUserFile(const std::string& text) const { home.Write("program/user.lang", text); }
    // Brings in the real base file from the source tree, for tests that depend on its actual keys.
    // The folder is created first because copy_file does not make missing directories.
    void CopyBaseFile() const {
        std::filesystem::create_directories(ProgramFolder() + "/lang");
        std::filesystem::copy_file(std::string(ORVENLY_SOURCE_DIR) + "/resources/lang/en.lang",
                                   ProgramFolder() + "/lang/en.lang",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Takes effect on the next query, without remaking any singleton; the two language rule tests
    // rely on this when they change it inside their loops.
    void SetSystemLanguage(LANGID id) { home.Set("ORVENLY_UI_LANGID", IdText(id)); }
    // Creates the settings if there are none yet. Call it after DestroyAll, not before, so that
    // the name lands in the instance the table will read.
    void SetStoredLanguage(const std::string& name) { CAppSettings::GetInstance(true)->UiLanguage = name; }
    CTranslationTable& Table() { return *CTranslationTable::GetInstance(true); }

    TempHome home;
};

TEST_F(TranslationTableTest, SystemLanguageFollowsTheLanguageIdTable) {
    // The low ten bits of an id are the language and the rest is the region, and the region can
    // decide the result. 0x0412 gives ko but 0x0812 gives en, although both share language 0x12.
    // Likewise 0x1A covers both Serbian scripts and ids that fall back to English.
    const struct {
        LANGID id;
        const char* name;
    } cases[] = {
        {0x0412, "ko"},      {0x0812, "en"},      {0x0804, "zh-CN"},   {0x1004, "zh-CN"}, {0x0404, "zh-TW"},
        {0x0C04, "zh-TW"},   {0x1404, "zh-TW"},   {0x0407, "de"},      {0x0807, "de"},    {0x0413, "nl"},
        {0x0813, "nl"},      {0x040A, "es-ES"},   {0x0C0A, "es-ES"},   {0x240A, "es-CO"}, {0x080A, "es"},
        {0x2C0A, "es"},      {0x040C, "fr"},      {0x0C0C, "fr"},      {0x0411, "ja"},    {0x0419, "ru"},
        {0x0415, "pl"},      {0x0410, "it"},      {0x0816, "pt-PT"},   {0x0416, "pt"},    {0x041E, "th"},
        {0x040E, "hu"},      {0x041F, "tr"},      {0x0403, "ca"},      {0x041B, "sk"},    {0x0405, "cs"},
        {0x0414, "no"},      {0x0814, "no"},      {0x0402, "bg"},      {0x0422, "uk"},    {0x0408, "el"},
        {0x041D, "sv"},      {0x0425, "et"},      {0x0406, "da"},      {0x0418, "ro"},    {0x040D, "he"},
        {0x0456, "gl"},      {0x040B, "fi"},      {0x0421, "id"},      {0x0401, "ar"},    {0x0C01, "ar"},
        {0x081A, "sr-Latn"}, {0x181A, "sr-Latn"}, {0x0C1A, "sr-Cyrl"}, {0x041A, "en"},    {0x101A, "en"},
        {0x0409, "en"},      {0x0809, "en"},      {0x0427, "en"},
    };
    for (const auto& c : cases) {
        SetSystemLanguage(c.id);
        EXPECT_EQ(CTranslationTable::GetSystemLanguage(), c.name) << IdText(c.id);
    }
}

TEST_F(TranslationTableTest, EffectiveLanguageRules) {
    enum UserFile { None, Present, Folder };
    // The rows follow one order of decision. A stored "en" wins outright, and so does a stored
    // name equal to the system language, even beside a user file. Otherwise an existing user file
    // gives "user", and without one the system language is used. So "fr" on a German system yields
    // "user" or "de", never "fr". A folder named user.lang does not count as a file.
    const struct {
        const char* stored;
        UserFile userFile;
        LANGID system;
        const char* effective;
    } cases[] = {
        {"", None, 0x0407, "de"},     {"", Present, 0x0407, "user"},  {"user", Present, 0x0407, "user"},
        {"user", None, 0x0407, "de"}, {"user", Folder, 0x0407, "de"}, {"en", Present, 0x0407, "en"},
        {"en", None, 0x0407, "en"},   {"de", Present, 0x0407, "de"},  {"fr", Present, 0x0407, "user"},
        {"fr", None, 0x0407, "de"},   {"fr", None, 0x040C, "fr"},     {"klingon", None, 0x041A, "en"},
        {"", Folder, 0x0412, "ko"},   {"ko", Present, 0x0412, "ko"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "', user file " + std::to_string(c.userFile) +
                     ", system " + IdText(c.system));
        // The rows share one program folder, so what the previous row left must go. remove_all
        // handles a file, a folder and nothing at all alike.
        std::filesystem::remove_all(ProgramFolder() + "/user.lang");
        if (c.userFile == Present)
            WriteUserFile("A=mine\n");
        if (c.userFile == Folder)
            std::filesystem::create_directories(ProgramFolder() + "/user.lang");
        SetSystemLanguage(c.system);
        SetStoredLanguage(c.stored);
        EXPECT_EQ(CTranslationTable::GetEffectiveLanguage(), c.effective);
    }
}

// Each key tests one case: A exists only in the base file, B in both, where the German text wins,
// and C only in the German file. The French file is there to show that a file for another language
// has no influence.
TEST_F(TranslationTableTest, LanguageFileOverridesTheBaseFile) {
    WriteLanguageFile("en.lang", "A=base a\nB=base b\n");
    WriteLanguageFile("de.lang", "B=german b\nC=german c\n");
    WriteLanguageFile("fr.lang", "B=french b\n");
    SetSystemLanguage(0x0407);
    CTranslationTable& table = Table();
    EXPECT_EQ(table.GetText("A"), "base a");
    EXPECT_EQ(table.GetText("B"), "german b");
    EXPECT_EQ(table.GetText("C"), "german c");
    EXPECT_FALSE(table.supplementLoaded);
}

TEST_F(TranslationTableTest, UserFileOverridesTheBaseFile) {
    WriteLanguageFile("en.lang", "A=base a\nB=base b\n");
    WriteLanguageFile("de.lang", "C=german c\n");
    WriteUserFile("B=user b\n");
    SetSystemLanguage(0x0407);
    SetStoredLanguage(CTranslationTable::UserLanguageName);
    CTranslationTable& table = Table();
    EXPECT_EQ(table.GetText("A"), "base a");
    EXPECT_EQ(table.GetText("B"), "user b");
    // C exists only in de.lang. The marked key proves that the user file takes the place of the
    // system language's file instead of being laid over it.
    EXPECT_EQ(table.GetText("C"), "[[C]]");
}

// Both other files offer a text for the same key, so loading either of them on top would change
// the result.
TEST_F(TranslationTableTest, DefaultLanguageLoadsOnlyTheBaseFile) {
    WriteLanguageFile("en.lang", "A=base a\n");
    WriteLanguageFile("de.lang", "A=german a\n");
    WriteUserFile("A=user a\n");
    SetSystemLanguage(0x0407);
    SetStoredLanguage(CTranslationTable::DefaultLanguageName);
    EXPECT_EQ(Table().GetText("A"), "base a");
}

TEST_F(TranslationTableTest, MissingFilesFallBackToBaseTextsThenMarkedKeys) {
    WriteLanguageFile("en.lang", "A=base a\n");
    SetSystemLanguage(0x0407);  // no de.lang
    EXPECT_EQ(Table().GetText("A"), "base a");

    // The first table still holds the base text in memory, so removing the files alone would not
    // show the case without any files.
    CSingletonRegistry::DestroyAll();
    std::filesystem::remove_all(ProgramFolder());
    CTranslationTable& bare = Table();
    EXPECT_TRUE(bare.texts.empty());
    EXPECT_EQ(bare.GetText("A"), "[[A]]");
    // Making the table also hands the texts to the shared controls, so even without files they
    // receive marked keys instead of staying empty. Table() has to come before this look-up.
    EXPECT_EQ(CControlTextTable::GetInstance(true)->FindText(kControlTextPairs[0].controlKey),
              std::string("[[") + kControlTextPairs[0].translationKey + "]]");
}

TEST_F(TranslationTableTest, SupplementFlagNeedsKoreanAndItsFile) {
    // The flag needs Korean in effect and ko.lang on disk. The rows take away one condition at a
    // time: the file, then the system language, and last the choice of language, where a stored
    // "en" overrules a Korean system.
    const struct {
        LANGID system;
        bool koreanFile;
        const char* stored;
        bool supplement;
    } cases[] = {
        {0x0412, true, "", true},  {0x0412, false, "", false},  {0x0407, true, "", false},
        {0x0409, true, "", false}, {0x0412, true, "en", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(IdText(c.system) + (c.koreanFile ? " with ko.lang" : " without ko.lang") + ", stored '" +
                     c.stored + "'");
        // Each row starts from nothing: a table from the row before would keep its flag, and its
        // ko.lang would still be in the folder.
        CSingletonRegistry::DestroyAll();
        std::filesystem::remove_all(ProgramFolder());
        WriteLanguageFile("en.lang", "A=base a\n");
        WriteLanguageFile("de.lang", "A=german a\n");
        if (c.koreanFile)
            WriteLanguageFile("ko.lang", "A=korean a\n");
        SetSystemLanguage(c.system);
        SetStoredLanguage(c.stored);
        EXPECT_EQ(Table().supplementLoaded, c.supplement);
    }
}

TEST_F(TranslationTableTest, GetTextUndoesTabAndLineFeedEscapesAndMarksMissingKeys) {
    CTranslationTable& table = Table();
    // Filling the map directly leaves file loading out, so what is tested here is only how GetText
    // treats stored text.
    table.texts = {
        {"tab", "a\\tb"}, {"lines", "one\\ntwo\\n"}, {"other", "c:\\r\\x"}, {"both", "\\t\\n\\\\n"}};
    // Only backslash-t and backslash-n are converted, and \r and \x stay as written. A double
    // backslash is no escape of its own: in "both" the first of the pair stays and the second
    // joins the n to make a line feed.
    const std::map<std::string, std::string> cases = {
        {"tab", "a\tb"},
        {"lines", "one\ntwo\n"},
        {"other", "c:\\r\\x"},
        {"both", "\t\n\\\n"},
        {"No.Such.Key", "[[No.Such.Key]]"},
        {"", "[[]]"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(table.GetText(key), text) << key;
    // Asking for an unknown key must not add it, which the index operator of a map would do. An
    // added empty text would hide the missing key from the next look-up.
    EXPECT_EQ(table.texts.count("No.Such.Key"), 0u);
    EXPECT_EQ(table.texts.count(""), 0u);
}

TEST_F(TranslationTableTest, ExpandKeysReplacesBracedKeys) {
    CTranslationTable& table = Table();
    table.texts = {{"a", "A"}, {"b", "B"}};
    // A key runs from the last opening brace to the next closing one. In "{a{b}" the second brace
    // starts afresh, so "{a" stays as text and only b is replaced. Braces without a partner are
    // kept. An empty key inside longer text is marked as missing, while a text of just "{}" comes
    // back unchanged.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"", ""},
        {"no braces here", "no braces here"},
        {"ends in {", "ends in {"},
        {"ends in {x", "ends in {x"},
        {"{a}", "A"},
        {"x{a}y{b}z", "xAyBz"},
        {"{a{b}", "{aB"},
        {"{{a}", "{A"},
        {"{ab{", "{ab{"},
        {"{unclosed", "{unclosed"},
        {"}{a}}", "}A}"},
        {"{missing}", "[[missing]]"},
        {"x{}y", "x[[]]y"},
        {"{}", "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.ExpandKeys(c.text), c.expanded) << c.text;
}

TEST_F(TranslationTableTest, SharedControlsGetTheTextsOfTheLanguageInEffect) {
    CopyBaseFile();
    // One German text on top of the full base file shows both sources at once: this control gets
    // the German text, the others the English one.
    WriteLanguageFile("de.lang", "Control.ThumbView.Open=Im Editor öffnen\n");
    SetSystemLanguage(0x0407);
    CControlTextTable* controls = CControlTextTable::GetInstance(true);
    // Set before the table exists, to show that making the table replaces a text the control
    // already had.
    controls->SetText("ThumbView.Open", "built-in text");

    CTranslationTable& table = Table();
    std::set<std::string> controlKeys;
    for (const ControlTextPair& pair : kControlTextPairs) {
        SCOPED_TRACE(pair.controlKey);
        // insert reports false for a key that is already in the set. Two pairs with the same
        // control key would overwrite each other, and only one text would reach the control.
        EXPECT_TRUE(controlKeys.insert(pair.controlKey).second) << "control key used twice";
        const std::string text = controls->FindText(pair.controlKey);
        EXPECT_EQ(text, table.GetText(pair.translationKey));
        // The marker would appear here if a translation key were in neither file; the comparison
        // above cannot notice that, since both sides would be marked alike.
        EXPECT_FALSE(text.starts_with("[[")) << "no text in en.lang";
    }
    EXPECT_EQ(controls->FindText("ThumbView.Open"), "Im Editor öffnen");
}

TEST_F(TranslationTableTest, BaseFileHoldsEveryKeyTheCodeUses) {
    std::map<std::string, std::string> texts;
    // Reads the file straight into a local map, without a table or fixture files. If it cannot be
    // read the test stops here, as otherwise each key would be reported as missing.
    ASSERT_TRUE(LoadLanguageFile(std::string(ORVENLY_SOURCE_DIR) + "/resources/lang/en.lang", texts, 4000));
    std::set<std::string> used = {CTranslationTable::ProgramTitleKey};
    for (const ControlTextPair& pair : kControlTextPairs)
        used.insert(pair.translationKey);
    for (const char* name : CTranslationTable::GetLanguageNames()) {
        const std::string key = CTranslationTable::GetLanguageDisplayKey(name);
        EXPECT_FALSE(key.empty()) << name;
        used.insert(key);
    }
    for (const std::string& key : used) {
        const auto found = texts.find(key);
        // An assertion that ends the test, because the next line reads through the iterator and
        // must not do so at the end of the map.
        ASSERT_NE(found, texts.end()) << key << " is missing from en.lang";
        EXPECT_FALSE(found->second.empty()) << key;
    }
}

TEST_F(TranslationTableTest, DisplayNameAndTitleComeFromTheLanguageFiles) {
    CopyBaseFile();
    // The name belongs to the language in use, not to the id itself: 0x041A maps to en and
    // therefore shows "English". No translated files are present, so all names come from the base
    // file.
    const struct {
        LANGID system;
        const char* displayName;
    } cases[] = {{0x0C0A, "Spanish (Spain)"},
                 {0x080A, "Spanish"},
                 {0x041A, "English"},
                 {0x0C1A, "Serbian (Cyrillic)"}};
    for (const auto& c : cases) {
        CSingletonRegistry::DestroyAll();
        SetSystemLanguage(c.system);
        EXPECT_EQ(Table().GetSystemLanguageDisplayName(), c.displayName) << IdText(c.system);
    }
    // Still uses the table made for the last row of the loop.
    EXPECT_EQ(Table().GetProgramTitle(), "Orvenly");
    EXPECT_EQ(CTranslationTable::GetLanguageDisplayKey(CTranslationTable::UserLanguageName), "");
    EXPECT_TRUE(CTranslationTable::GetHomePageUrl().starts_with("https://"));
}

TEST_F(TranslationTableTest, GetInstanceMakesOneRegisteredTable) {
    // Both are made ahead of the count, so that the table is the only instance that can raise it
    // afterwards.
    CAppSettings::GetInstance(true);
    CControlTextTable::GetInstance(true);
    const int before = CSingletonRegistry::GetCount();
    // With false the call only looks and creates nothing, which lets callers ask for the table
    // during start-up or shutdown without bringing it to life.
    EXPECT_EQ(CTranslationTable::GetInstance(false), nullptr);
    CTranslationTable* first = CTranslationTable::GetInstance(true);
    EXPECT_EQ(CTranslationTable::GetInstance(true), first);
    // A second creation is refused with null, not answered with the existing table. The count
    // below confirms that neither this call nor the repeated GetInstance registered anything more.
    EXPECT_EQ(CTranslationTable::CreateInstance(), nullptr);
    EXPECT_EQ(CSingletonRegistry::GetCount(), before + 1);
    EXPECT_EQ(first->level, 2);

    CSingletonRegistry::DestroyAll();
    // After destruction the class must have forgotten its pointer, or callers would be given an
    // object that no longer exists.
    EXPECT_EQ(CTranslationTable::GetInstance(false), nullptr);
}

}  // namespace
