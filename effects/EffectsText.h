// The effects dialogs' translated texts by key.
#pragma once

#include <string>

#include "common/TranslationTable.h"

inline std::string EffectText(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// "Effects.Filter<command>.<part>", the keys of a filter's caption and row labels.
inline std::string FilterKey(int command, const char* part) {
    return "Effects.Filter" + std::to_string(command) + "." + part;
}
