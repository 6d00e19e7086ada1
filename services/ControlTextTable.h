// The built-in texts of the shared controls by key. Controls register their English defaults for keys that have
// no text; the translation table overwrites them with the texts of the language in effect at start-up.
#pragma once

#include <map>
#include <string>

#include "services/SingletonRegistry.h"

class CControlTextTable : public CRegisteredSingleton {
public:
    static CControlTextTable* GetInstance(bool create);

    void SetText(const std::string& key, const std::string& text);
    // The text of the key, or empty when it has none.
    std::string FindText(const std::string& key) const;
    // The text of the key, or the key itself when it has none, so that a missing text shows.
    std::string GetText(const std::string& key) const;
    // Sets the text only when the key has none yet.
    void SetDefaultText(const std::string& key, const std::string& text);

    ~CControlTextTable() override;

private:
    CControlTextTable();
    std::map<std::string, std::string> texts;
};
