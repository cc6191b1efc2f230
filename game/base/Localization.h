// Localization: the string table of the device's language, and phrase lookups by key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/base/Singleton.h"
#include "game/base/StringTable.h"

// Loads "Languages/<two-letter code>/strings" once, when the instance is made; the
// English table "Languages/en/strings" stands in for a language the game does not
// ship and for a table that cannot be read.
class Localization : public Singleton<Localization> {
public:
    static constexpr std::string_view FallbackLanguage = "en";

    // Empties the table and loads the one of the device's language (Nordax::PlatformUtils).
    void LoadLanguage();
    // The same for a given two-letter code.
    void LoadLanguage(std::string_view languageCode);

    // The phrase under the key; the key itself, with an error line in the log, when
    // there is none, so a missing phrase shows on screen instead of an empty text.
    static std::string GetText(std::string_view key_name);
    // The list under the key; null, with an error line in the log, when there is none.
    static const std::vector<std::string>* GetStringsList(std::string_view key);
    std::string operator[](std::string_view key) const { return GetText(key); }

    // The code of the table that was loaded ("en" after a fallback); empty when none could be.
    const std::string& LoadedLanguage() const { return loadedLanguage_; }
    const StringTable& Table() const { return table_; }

protected:
    void Awake() override;

private:
    // Loads and parses one table; false (with a log line when it is broken) when it cannot.
    bool TryLoad(std::string_view languageCode, bool reportMissing);

    StringTable table_;
    std::string loadedLanguage_;
};
