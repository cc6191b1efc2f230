// AnalyticsSetup: the developer's options over the build settings.
#include "game/root/AnalyticsSetup.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpAddress.h"
#include "game/root/GameOptions.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsLinks.h"
#include "game/services/ConsoleUtils.h"

// Layers the analytics settings, starting from the build's values and replacing only those for
// which an option is non-empty. The finished settings feed the console node first and then the
// controller. For the host, the option wins over the environment variable.
void AddAnalytics(engine::Scene& scene, const GameOptions& options) {
    RegisterAnalyticsStandIns(scene.Services());
    AnalyticsController::Setup setup;
    setup.logFile = options.analyticsLog;
    setup.forceEnabled = options.analyticsEnabled;
    setup.settings = AnalyticsSettings::FromBuildSettings();
    std::string host = options.analyticsHost;
    if (const char* fromEnvironment = std::getenv(AnalyticsHostVariable); host.empty() && fromEnvironment) {
        host = fromEnvironment;
        if (const std::string refusal = engine::HttpAddress::Refusal(host); !refusal.empty()) {
            engine::Log::Warning(std::string("[Analytics] ") + AnalyticsHostVariable + " ignored: " + refusal);
            // An emptied host skips the block below, so a refused value leaves the build's host
            // and endpoint in force.
            host.clear();
        }
    }
    if (!host.empty()) {
        // Both change together, or measurements would still go to the build's endpoint.
        setup.settings.analyticsHost = host;
        setup.settings.measurementEndpoint = host + AnalyticsSettings::MeasurementPath;
    }
    if (!options.servicesHost.empty()) setup.settings.servicesHost = options.servicesHost;
    if (!options.measurementId.empty()) setup.settings.measurementId = options.measurementId;
    if (!options.measurementSecret.empty()) setup.settings.measurementSecret = options.measurementSecret;

    auto& console = scene.CreateNode("ConsoleUtils").AddComponent<Nordax::ConsoleUtils>();
    // Read from setup here, before the Configure call below moves it away.
    console.appId = setup.settings.appId;
    console.SetAnalyticsHost(setup.settings.analyticsHost);
    scene.CreateNode("AnalyticsController").AddComponent<AnalyticsController>().Configure(std::move(setup));
}
