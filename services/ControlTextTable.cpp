// The control text table: one process-wide map of the shared controls' texts.
#include "services/ControlTextTable.h"

namespace {

CControlTextTable* instance = nullptr;

}  // namespace

// Level 1: torn down after the translation table (level 2), which fills it at start-up.
CControlTextTable::CControlTextTable() : CRegisteredSingleton(1) {}

CControlTextTable::~CControlTextTable() {
    if (instance == this)
        instance = nullptr;
}

CControlTextTable* CControlTextTable::GetInstance(bool create) {
    if (!instance && create)
        instance = new CControlTextTable();
    return instance;
}

void CControlTextTable::SetText(const std::string& key, const std::string& text) {
    texts[key] = text;
}

std::string CControlTextTable::FindText(const std::string& key) const {
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

std::string CControlTextTable::GetText(const std::string& key) const {
    const auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

void CControlTextTable::SetDefaultText(const std::string& key, const std::string& text) {
    texts.try_emplace(key, text);
}
