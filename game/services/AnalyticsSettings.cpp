// AnalyticsSettings: a lenient reader; a missing value leaves that service unconfigured, with a log line.
#include "game/services/AnalyticsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "game/base/BuildConfigurator.h"

namespace {

// Reads the build's JSON resource into the settings struct, field by field, so one bad field
// leaves the others usable. A string that is missing or has another type becomes empty. Hosts and
// the app id sit at the top level, while the measurement values come from the section named after
// the current store.
std::string StringAt(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

AnalyticsSettings AnalyticsSettings::FromBuildSettings() {
    AnalyticsSettings settings;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(engine::Resources::LoadText("Build/settings"));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Analytics] Build settings unreadable, analytics stays unconfigured: ") +
                           e.what());
        return settings;
    }
    if (!doc.is_object()) return settings;
    settings.analyticsHost = StringAt(doc, "analyticsHost");
    settings.servicesHost = StringAt(doc, "servicesHost");
    // Only a JSON integer is taken: 7 is stored, while 7.0 or "7" leaves the id at 0.
    if (const auto app = doc.find("appId"); app != doc.end() && app->is_number_integer()) {
        settings.appId = app->get<int32_t>();
    }
    const std::string store = BuildConfigurator::ToString(BuildConfigurator::Instance().CurrentBuildType);
    const auto stores = doc.find("stores");
    // The contains test comes before operator[], which would insert a null entry for an unknown
    // store.
    if (stores != doc.end() && stores->is_object() && stores->contains(store) && (*stores)[store].is_object()) {
        const auto& section = (*stores)[store];
        settings.measurementEndpoint = StringAt(section, "measurementEndpoint");
        settings.measurementId = StringAt(section, "measurementId");
        settings.measurementSecret = StringAt(section, "measurementSecret");
    }
    return settings;
}
