// The user interface language id from the locale and its test override.
#include "platform/system/LanguageId.h"

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

// Checks language lookup at two levels: turning one locale text into an id, and choosing which
// setting supplies that text. Both tests walk a table and compare one id per row. The first passes
// its text straight to the conversion, while the second goes through the environment, so it has to
// set each variable the lookup reads. At both levels 0x0409 is the answer when nothing usable is
// given.
TEST(LanguageId, LocaleTextsMapToIds) {
    struct Case {
        const char* locale;
        LANGID id;
    };
    // The low ten bits of an id are the primary language and the bits above are the sub-language:
    // 0x0C07 is language 0x07 with sub-language 3, while 0x0407 has sub-language 1. An encoding
    // such as ".UTF-8" or the "@euro" modifier leaves the id alone, but "@latin" moves Serbian
    // from 0x0C1A to 0x081A.
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT", 0x0C07},
        {"de_CH.utf8", 0x0807},
        {"de_DE@euro", 0x0407},
        {"es_ES.UTF-8", 0x0C0A},
        {"es_CO", 0x240A},
        {"es_MX", 0x080A},
        {"pt_PT", 0x0816},
        {"pt_BR.UTF-8", 0x0416},
        {"zh_CN.GB18030", 0x0804},
        {"zh_SG", 0x1004},
        {"zh_TW.Big5", 0x0404},
        {"zh_HK", 0x0C04},
        {"zh_MO", 0x1404},
        {"ko_KR.EUC-KR", 0x0412},
        {"ja_JP.UTF-8", 0x0411},
        {"sr_RS.UTF-8@latin", 0x081A},
        {"sr_RS@latin", 0x081A},
        {"sr_RS", 0x0C1A},
        {"sr_ME@latin", 0x081A},
        {"hr_HR", 0x041A},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"nl_NL", 0x0413},
        {"fr_FR", 0x040C},
        {"fr_CA", 0x0C0C},
        {"ru_RU.KOI8-R", 0x0419},
        {"pl_PL", 0x0415},
        {"it_IT", 0x0410},
        {"th_TH", 0x041E},
        {"hu_HU", 0x040E},
        {"tr_TR", 0x041F},
        {"ca_ES", 0x0403},
        {"sk_SK", 0x041B},
        {"cs_CZ", 0x0405},
        {"nb_NO", 0x0414},
        {"bg_BG", 0x0402},
        {"uk_UA", 0x0422},
        {"el_GR", 0x0408},
        {"sv_SE", 0x041D},
        {"et_EE", 0x0425},
        {"da_DK", 0x0406},
        {"ro_RO", 0x0418},
        {"he_IL", 0x040D},
        {"gl_ES", 0x0456},
        {"fi_FI", 0x040B},
        {"id_ID", 0x0421},
        {"ar_EG", 0x0C01},
        {"ar_SA", 0x0401},
        // A language with an unknown territory: its primary id with the default sub-language.
        {"de_XX", 0x0407},
        {"fr", 0x040C},
        {"ar", 0x0401},
        {"DE-de", 0x0407},
        // Serbian without a known territory stays Serbian, not the Croatian id that sub-language 1 would
        // give.
        {"sr", 0x0C1A},
        {"sr@latin", 0x081A},
        {"C", 0x0409},
        {"C.UTF-8", 0x0409},
        {"POSIX", 0x0409},
        {"", 0x0409},
        {"xx_YY", 0x0409},
        {"klingon", 0x0409},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LanguageIdFromLocale(c.locale), c.id) << "'" << c.locale << "'";
    }
}

TEST(LanguageId, EnvironmentOrderAndOverride) {
    struct Case {
        const char* override;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        LANGID id;
    };
    // The first non-empty setting wins, in the order override, LC_ALL, LC_MESSAGES, LANG. The
    // override may be hexadecimal with either case of prefix, or decimal: 1031 is 0x0407. A
    // rejected override falls through to LC_ALL, here French. 0x10000 is rejected because it needs
    // 17 bits.
    const Case cases[] = {
        {"", "", "", "", 0x0409},
        {"", "", "", "fr_FR.UTF-8", 0x040C},
        {"", "", "ja_JP", "fr_FR", 0x0411},
        {"", "de_AT", "ja_JP", "fr_FR", 0x0C07},
        {"0x0412", "de_AT", "", "", 0x0412},
        {"0X0c0a", "", "", "", 0x0C0A},
        {"1031", "fr_FR", "", "", 0x0407},
        // Values that are not language ids are ignored.
        {"0x", "fr_FR", "", "", 0x040C},
        {"0x10000", "fr_FR", "", "", 0x040C},
        {"abc", "fr_FR", "", "", 0x040C},
        {"-1", "fr_FR", "", "", 0x040C},
        {"0", "fr_FR", "", "", 0x040C},
        {"12x", "fr_FR", "", "", 0x040C},
    };
    for (const auto& c : cases) {
        // Every row sets all the variables, empty ones included, so neither the previous row nor
        // the machine's own locale can decide the result.
        TempHome home;
        home.Set("ORVENLY_UI_LANGID", c.override);
        home.Set("LC_ALL", c.lcAll);
        home.Set("LC_MESSAGES", c.lcMessages);
        home.Set("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultUILanguage(), c.id)
            << c.override << " / " << c.lcAll << " / " << c.lcMessages << " / " << c.lang;
    }
}
