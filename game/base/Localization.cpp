// Localization: loading with the English fallback, and the lookups every screen makes.
#include "game/base/Localization.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "game/device/PlatformUtils.h"

namespace {

std::string TablePath(std::string_view languageCode) { return "Languages/" + std::string(languageCode) + "/strings"; }

} // namespace

void Localization::Awake() { LoadLanguage(); }

void Localization::LoadLanguage() { LoadLanguage(Nordax::PlatformUtils::Common().GetDeviceShortLocale()); }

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
