// Localization: choosing and loading the table with the English fallback, switching it while
// the game runs, and the lookups every screen makes.
#include "game/base/Localization.h"

#include <exception>
#include <map>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/device/PlatformUtils.h"

namespace {

std::string TablePath(std::string_view languageCode) { return "Languages/" + std::string(languageCode) + "/strings"; }

engine::PreferenceStore* Store() {
    return engine::PreferenceStore::HasInstance() ? &engine::PreferenceStore::Instance() : nullptr;
}

// Every phrase and list item of a table, to the key (and list index) it stands under.
struct PhraseSource {
    std::string key;
    int item = -1; // -1: a phrase
};

std::map<std::string, PhraseSource, std::less<>> PhraseSources(const StringTable& table) {
    std::map<std::string, PhraseSource, std::less<>> sources;
    for (const auto& [key, list] : table.phrasesArraysDict) {
        for (size_t i = 0; i < list.size(); ++i) sources.try_emplace(list[i], PhraseSource{key, static_cast<int>(i)});
    }
    // Phrases win over list items: they are what most texts show.
    for (const auto& [key, phrase] : table.phrases) sources.insert_or_assign(phrase, PhraseSource{key, -1});
    return sources;
}

} // namespace

const Localization::Language* Localization::FindLanguage(std::string_view code) {
    for (const Language& language : Languages) {
        if (language.code == code) return &language;
    }
    return nullptr;
}

void Localization::Awake() { LoadLanguage(); }

std::string Localization::WantedLanguage() const {
    if (!runLanguage_.empty()) return runLanguage_;
    if (const engine::PreferenceStore* store = Store()) {
        const std::string stored = store->GetString(PlayerPrefsUtils::LanguageKey.key, "");
        if (FindLanguage(stored)) return stored;
        if (!stored.empty()) {
            // A hand-edited or newer store: keep it (a later version may ship it), use the device's.
            engine::Log::Warning("Localization: the stored language \"" + stored +
                                 "\" is not one the game ships; using the device's language");
        }
    }
    return Nordax::PlatformUtils::Common().GetDeviceShortLocale();
}

void Localization::LoadLanguage() { LoadLanguage(WantedLanguage()); }

void Localization::LoadLanguage(std::string_view languageCode) {
    table_.Clear();
    loadedLanguage_.clear();
    // A language we do not ship is the usual case on many phones, not a fault: it
    // quietly gets English.
    if (languageCode != FallbackLanguage && TryLoad(languageCode, false)) return;
    if (!TryLoad(FallbackLanguage, true)) {
        engine::Log::Error("Localization: no string table could be loaded; texts show their keys");
    }
}

void Localization::UseRunLanguage(std::string_view languageCode) {
    if (FindLanguage(languageCode)) {
        runLanguage_ = std::string(languageCode);
    } else {
        runLanguage_ = Nordax::PlatformUtils::Common().GetDeviceShortLocale();
        engine::Log::Warning("Localization: --lang " + std::string(languageCode) +
                             " is not a language the game ships (en, de, es, fr, ja, ru); using the device's language");
    }
    // Given before the screens are built: nothing shows a text yet.
    if (loadedLanguage_ != runLanguage_) LoadLanguage(runLanguage_);
}

void Localization::ChooseLanguage(std::string_view languageCode) {
    if (!FindLanguage(languageCode)) {
        engine::Log::Warning("Localization: \"" + std::string(languageCode) +
                             "\" is not a language the game ships; the language stays " + loadedLanguage_);
        return;
    }
    // The player's own choice from now on, also over a --lang of this run.
    runLanguage_.clear();
    if (engine::PreferenceStore* store = Store()) {
        store->SetString(PlayerPrefsUtils::LanguageKey.key, std::string(languageCode));
        store->Save();
    }
    if (loadedLanguage_ != languageCode) ApplyLanguage(languageCode);
}

void Localization::ApplyLanguage(std::string_view languageCode) {
    ApplicationController* app = ApplicationController::inst();
    const std::string oldFont = app ? app->ActualFont() : std::string();
    const auto sources = PhraseSources(table_);
    LoadLanguage(languageCode);
    const std::string newFont = app ? app->ActualFont() : std::string();
    engine::Log::Info("Localization: the texts are now in " + loadedLanguage_);

    // The screens are built once, so their texts are re-read where they stand: a text that
    // shows a phrase of the old table gets the same phrase of the new one; the font of the
    // old language gives way to the new one's.
    for (engine::Text* text : GetScene().FindAll<engine::Text>(true)) {
        if (!oldFont.empty() && text->font == oldFont) text->font = newFont;
        const auto found = sources.find(text->text);
        if (found == sources.end()) continue;
        const PhraseSource& source = found->second;
        if (source.item < 0) {
            if (const std::string* phrase = table_.FindPhrase(source.key)) text->text = *phrase;
        } else if (const auto* list = table_.FindList(source.key);
                   list && source.item < static_cast<int>(list->size())) {
            text->text = (*list)[static_cast<size_t>(source.item)];
        }
    }
    LanguageChanged.Invoke();
}

bool Localization::TryLoad(std::string_view languageCode, bool reportMissing) {
    const std::string path = TablePath(languageCode);
    std::string text;
    try {
        text = engine::Resources::LoadText(path);
    } catch (const std::exception& e) {
        if (reportMissing) engine::Log::Error("Localization: cannot read " + path + ": " + e.what());
        return false;
    }
    if (const auto error = table_.Parse(text, path)) {
        table_.Clear();
        engine::Log::Error("Localization: " + path + " is " + *error +
                           (languageCode != FallbackLanguage ? "; using " + TablePath(FallbackLanguage) : ""));
        return false;
    }
    loadedLanguage_ = std::string(languageCode);
    engine::Log::Info("Localization: " + path + " loaded, " + std::to_string(table_.phrases.size()) + " phrases");
    return true;
}

std::string Localization::GetText(std::string_view key_name) {
    if (const Localization* self = inst()) {
        if (const std::string* phrase = self->table_.FindPhrase(key_name)) return *phrase;
    }
    engine::Log::Error("phrase not found in translation list: " + std::string(key_name));
    return std::string(key_name);
}

const std::vector<std::string>* Localization::GetStringsList(std::string_view key) {
    if (const Localization* self = inst()) {
        if (const auto* list = self->table_.FindList(key)) return list;
    }
    engine::Log::Error("phrase array not found in translation list: " + std::string(key));
    return nullptr;
}
