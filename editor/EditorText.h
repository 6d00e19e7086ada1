// The editor's translated texts by key.
#pragma once

#include <string>

#include "common/TranslationTable.h"

inline std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}
