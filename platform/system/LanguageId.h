// The user's interface language as the platform's 16-bit language id, taken from the locale.
#pragma once

#include <string>

#include "platform/system/PlatformTypes.h"

// ORVENLY_UI_LANGID ("0x0407" or "1031") overrides; otherwise the first non-empty of LC_ALL, LC_MESSAGES and
// LANG. C, POSIX, empty and unknown locales give 0x0409 (English, United States).
LANGID GetUserDefaultUILanguage();

namespace platform {
// The language id of one locale text, language[_TERRITORY][.codeset][@modifier].
LANGID LanguageIdFromLocale(const std::string& locale);
}  // namespace platform
