// BuildConfigurator: picks the store variant and reads its hosts, keys and links from the build settings.
#include "game/shell/BuildConfigurator.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Resources.h"
#include "game/shell/BuildTypeSettings.h"

namespace {

// Kept per scene, as the single instances are: the game has one scene for its whole run,
// and a test that builds another variant does so in a scene of its own.
struct BuiltConfigurator {
    std::unique_ptr<BuildConfigurator> instance;
    uint64_t sceneSerial = 0;
};

BuiltConfigurator& Built() {
    static BuiltConfigurator built;
    return built;
}

std::string StringAt(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsHexKey(const std::string& key) {
    if (key.size() != 48) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

} // namespace

std::mutex BuildConfigurator::_lock;

BuildConfigurator& BuildConfigurator::Instance() {
    std::lock_guard lock(_lock);
    auto& built = Built();
    const engine::Scene* scene = engine::Scene::Current();
    const uint64_t serial = scene ? scene->Serial() : 0;
    if (!built.instance || built.sceneSerial != serial) {
        built.instance = createConfigurator();
        built.sceneSerial = serial;
    }
    return *built.instance;
}

std::unique_ptr<BuildConfigurator> BuildConfigurator::createConfigurator() {
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
#if defined(TILIORA_STORE_AppleStore)
    BuildType type = BuildType::AppleStore;
#else
    BuildType type = BuildType::GooglePlay;
#endif
#if !defined(__ANDROID__) && !defined(TILIORA_DEVICE_BUILD)
    // On the desktop the developer may look at the other store's settings.
    if (settings && settings->OverridePlatform) type = settings->BuildType;
#else
    (void)settings;
#endif
    if (type == BuildType::AppleStore) return std::make_unique<AppleStoreConfig>();
    return std::make_unique<GooglePlayConfig>();
}

std::string BuildConfigurator::ToString(BuildType type) {
    return type == BuildType::AppleStore ? "AppleStore" : "GooglePlay";
}

void BuildConfigurator::ReadBuildSettings(const std::string& store, const std::string& configPath) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(engine::Resources::LoadText("Build/settings"));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Build settings unreadable, services and links stay empty: ") + e.what());
        return;
    }
    if (!doc.is_object()) {
        engine::Log::Error("Build settings are not a JSON object; services and links stay empty");
        return;
    }
    const std::string host = StringAt(doc, "configHost");
    const std::string site = StringAt(doc, "webSite");
    if (!host.empty()) Common.ServerConfigUrl = host + configPath;
    Common.SocialPageUrl = StringAt(doc, "socialPage");
    if (!site.empty()) {
        Common.PrivacyPolicyUrl = site + "/privacy-policy";
        Common.TermsOfUseUrl = site + "/terms-of-service";
    }
    const auto stores = doc.find("stores");
    if (stores == doc.end() || !stores->is_object() || !stores->contains(store) || !(*stores)[store].is_object()) {
        engine::Log::Error("Build settings have no section for " + store);
        return;
    }
    const auto& section = (*stores)[store];
    Common.GoogleAnalyticsApiKey = StringAt(section, "googleAnalyticsId");
    Common.RateUri = StringAt(section, "rateUri");
    Common.RateWebUri = StringAt(section, "rateWebUri");
    Ads.AdNetworkKey = StringAt(section, "adNetworkKey");
    if (!IsHexKey(Ads.AdNetworkKey)) {
        // Never print the key itself.
        engine::Log::Warning("Build settings: the ad network key of " + store + " is not 48 lowercase hex digits");
    }
}

void BuildConfigurator::SetUpStore(BuildType type, std::string platformId, const std::string& configPath) {
    CurrentBuildType = type;
    // Moved in rather than assigned from a literal: g++ 12 at -O3 reports a false
    // -Wrestrict on assigning short literals to strings here.
    Common.PlatformId = std::move(platformId);
    Common.GoogleAnalyticsEnabled = false;
    ReadBuildSettings(ToString(type), configPath);
}

GooglePlayConfig::GooglePlayConfig() {
    SetUpStore(BuildType::GooglePlay, std::string("2"), "/services/projects/hex-tlr/data/v230/config/gp/config.json");
}

AppleStoreConfig::AppleStoreConfig() {
    SetUpStore(BuildType::AppleStore, std::string("1"), "/services/projects/hex-tlr/data/v230/config/ios/config.json");
}
