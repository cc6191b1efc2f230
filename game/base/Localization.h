// Localization: the string table of the player's language, and phrase lookups by key.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Event.h"
#include "game/base/Singleton.h"
#include "game/base/StringTable.h"

// Loads "Languages/<two-letter code>/strings" when the instance is made: the language of
// the run (--lang), else the one the player chose in the settings, else the device's. The
// English table "Languages/en/strings" stands in for a language the game does not ship
// and for a table that cannot be read.
class Localization : public Singleton<Localization> {
public:
    static constexpr std::string_view FallbackLanguage = "en";

    // A language the game ships, named in itself (as the settings offer it).
    struct Language {
        std::string_view code;
        std::string_view name;
    };
    static constexpr std::array<Language, 6> Languages{{
        {"en", "English"},
        {"de", "Deutsch"},
        {"es", "Español"},
        {"fr", "Français"},
        {"ja", "日本語"},
        {"ru", "Русский"},
    }};
    // The language of `code`; null when the game does not ship it.
    static const Language* FindLanguage(std::string_view code);

    // Empties the table and loads the one of the language the player gets (above).
    void LoadLanguage();
    // The same for a given two-letter code.
    void LoadLanguage(std::string_view languageCode);

    // The language of this run only (--lang), over the stored choice; nothing is stored.
    // Given before the screens are built. A code the game does not ship is logged and the
    // run gets the device's language.
    void UseRunLanguage(std::string_view languageCode);
    // The player's choice: stored, and shown at once (ApplyLanguage). A code the game
    // does not ship is logged and changes nothing.
    void ChooseLanguage(std::string_view languageCode);
    // Loads `languageCode` and re-reads every text of the scene that shows a phrase of
    // the table before, in the new language and its font; then raises LanguageChanged
    // for the texts a screen puts together itself.
    void ApplyLanguage(std::string_view languageCode);
    // Raised after the language changed while the game runs.
    engine::Event<> LanguageChanged;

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
    // The run's language, else a stored choice the game ships, else the device's.
    std::string WantedLanguage() const;
    // Loads and parses one table; false (with a log line when it is broken) when it cannot.
    bool TryLoad(std::string_view languageCode, bool reportMissing);

    StringTable table_;
    std::string loadedLanguage_;
    std::string runLanguage_;
};
