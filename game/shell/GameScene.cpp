// GameScene: one node per single-instance component, in the order the start-up needs them.
#include "game/shell/GameScene.h"

#include "game/play/GameView.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/progress/ProgressLinks.h"
#include "game/puzzle/LevelSerialization.h"
#include "game/services/AnalyticsSetup.h"
#include "game/services/ServerConfig.h"
#include "game/shell/ApplicationController.h"
#include "game/shell/BuildTypeSettings.h"
#include "game/shell/ProgressAnalyticsLinks.h"
#include "game/shell/ShellLinks.h"
#include "game/views/PopUp.h"
#include "game/views/ScreenLock.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"

void BuildGameScene(engine::Scene& scene, const GameOptions& options) {
    RegisterShellStandIns(scene.Services());
    RegisterProgressAnalyticsLinks(scene.Services());
    RegisterProgressStandIns(scene.Services());
    auto& settings = scene.CreateNode("BuildTypeSettings").AddComponent<BuildTypeSettings>();
    settings.LevelsUnlocked = options.levelsUnlocked;
    settings.TestButtonEnabled = options.testButtons;
    settings.LevelsAvailable = options.levelsAvailable;
    settings.StatisticsCollection = options.statistics;
    if (!options.store.empty()) {
        settings.OverridePlatfrom = true;
        settings.BuildType = options.store == "AppleStore" ? BuildConfigurator::BuildType::AppleStore
                                                           : BuildConfigurator::BuildType::GooglePlay;
    }
    // Analytics before the application controller: it may report the notification switch.
    AddAnalytics(scene, options);
    scene.CreateNode("ApplicationController").AddComponent<ApplicationController>();
    auto& serverConfig = scene.CreateNode("ServerConfig").AddComponent<ServerConfig>();
    if (!options.configUrl.empty()) serverConfig.SetConfigUrl(options.configUrl);
    // Progress first (it reads the unfinished games when it wakes), then the catalogue,
    // which reads the pack list now, so a list that cannot be read is told once at the
    // start, and hands every pack's open levels to the progress store.
    scene.CreateNode("PlayerProgressManager").AddComponent<PlayerProgressManager>();
    scene.CreateNode("LevelSerialization").AddComponent<LevelSerialization>().ParsePacks();

    // The navigation frame: views go under the view layer (drawn first), then the generic
    // popup, then the screen lock, which covers everything while it fades.
    scene.CreateNode("ViewManager").AddComponent<ViewManager>();
    ViewLayer(scene);
    // The bare level screen of --level stands in for level play; otherwise the level view.
    if (options.level.empty()) BuildGameView(scene);
    if (!options.play.empty()) PlayLevelWhenStarted(scene, options.play);
    BuildPopUp(scene.Root());
    BuildScreenLock(scene.Root());
}
