// SyncSetup: the service host and application number of the build settings, replaced by the developer's options.
#include "game/root/SyncSetup.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "game/progress/ProgressLinks.h"
#include "game/root/GameOptions.h"
#include "game/services/AnalyticsSettings.h"
#include "game/sync/DeveloperSyncLogin.h"
#include "game/sync/SyncController.h"

// Builds the synchronisation from two sources: a non-empty servicesHost in the options wins over
// the host of the build settings, while the application number comes from the settings alone. The
// controller is created and configured before the link that wraps it is set as a service.
void AddSync(engine::Scene& scene, const GameOptions& options) {
    const AnalyticsSettings settings = AnalyticsSettings::FromBuildSettings();
    if (!options.syncLogin.empty()) {
        // A text that Parse rejects sets no login provider here, and the controller is still
        // created.
        if (auto login = DeveloperSyncLogin::Parse(options.syncLogin)) {
            scene.Services().Set<ISyncStateManager>(std::make_shared<DeveloperSyncLogin>(std::move(*login)));
        }
    }
    auto& controller = scene.CreateNode("SyncController").AddComponent<SyncController>();
    controller.Configure(options.servicesHost.empty() ? settings.servicesHost : options.servicesHost, settings.appId);
    scene.Services().Set<IUncompletedGameSync>(std::make_shared<SyncUncompletedGameLink>(controller));
}
