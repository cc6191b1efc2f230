// GameScene: one node per single-instance component, in the order the start-up needs them.
#include "game/root/GameScene.h"

#include <memory>

#include "game/audio/AudioController.h"
#include "game/base/ApplicationController.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/Localization.h"
#include "game/config/ServerConfig.h"
#include "game/economy/DailyGoal.h"
#include "game/economy/DailyGoalLinks.h"
#include "game/economy/DailyGoalPopup.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyController.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/economy/RewardsController.h"
#include "game/economy/RewardsPopup.h"
#include "game/mainmenu/MainMenu.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PacksMenuView.h"
#include "game/menus/PaidPackPopup.h"
#include "game/menus/StartLevelPopup.h"
#include "game/notifications/NotificationController.h"
#include "game/notifications/NotificationLinks.h"
#include "game/panels/LevelEndPanels.h"
#include "game/play/GameView.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/progress/ProgressLinks.h"
#include "game/root/AdsSetup.h"
#include "game/root/AnalyticsSetup.h"
#include "game/root/GameLinks.h"
#include "game/root/ProgressAnalyticsLinks.h"
#include "game/root/ShellStandIns.h"
#include "game/root/SyncSetup.h"
#include "game/settings/SettingsMenuView.h"
#include "game/views/PopUp.h"
#include "game/views/ScreenLock.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"
#include "game/widgets/FrameRateCounter.h"

void BuildGameScene(engine::Scene& scene, const GameOptions& options) {
    RegisterAudioSoundLink(scene.Services());
    // --play goes straight to its level: no menu and no start-up chain over it.
    if (!options.play.empty()) scene.Services().Set<IFirstView>(std::make_shared<FirstViewStandIn>());
    // The real hand-overs before any stand-in, so a stand-in only fills what is left.
    RegisterGameLinks(scene.Services());
    RegisterMainMenuLinks(scene.Services());
    RegisterShellStandIns(scene.Services());
    RegisterProgressAnalyticsLinks(scene.Services());
    RegisterProgressStandIns(scene.Services());
    RegisterMenuStandIns(scene.Services());
    RegisterNotificationStandIns(scene.Services());
    RegisterDailyGoalStandIns(scene.Services());
    RegisterEconomyStandIns(scene.Services());
    auto& settings = scene.CreateNode("BuildTypeSettings").AddComponent<BuildTypeSettings>();
    settings.LevelsUnlocked = options.levelsUnlocked;
    settings.TestButtonEnabled = options.testButtons;
    settings.LevelsAvailable = options.levelsAvailable;
    settings.StatisticsCollection = options.statistics;
    if (!options.store.empty()) {
        settings.OverridePlatform = true;
        settings.BuildType = options.store == "AppleStore" ? BuildConfigurator::BuildType::AppleStore
                                                           : BuildConfigurator::BuildType::GooglePlay;
    }
    // The texts' language before anything reads a phrase: --lang wins for this run.
    if (!options.lang.empty()) Localization::inst()->UseRunLanguage(options.lang);
    // Analytics before the application controller: it may report the notification switch.
    AddAnalytics(scene, options);
    scene.CreateNode("ApplicationController").AddComponent<ApplicationController>();
    scene.CreateNode("AudioController").AddComponent<AudioController>();
    auto& serverConfig = scene.CreateNode("ServerConfig").AddComponent<ServerConfig>();
    if (!options.configUrl.empty()) serverConfig.SetConfigUrl(options.configUrl);
    // Progress first (it reads the unfinished games when it wakes), then the catalogue,
    // which reads the pack list now, so a list that cannot be read is told once at the
    // start, and hands every pack's open levels to the progress store.
    scene.CreateNode("PlayerProgressManager").AddComponent<PlayerProgressManager>();
    scene.CreateNode("LevelSerialization").AddComponent<LevelSerialization>().ParsePacks();
    AddAds(scene, options);
    scene.CreateNode("DailyGoal").AddComponent<DailyGoal>();
    scene.CreateNode("NotificationController").AddComponent<NotificationController>();
    // Energy and the calendar read the progress store and the completions when they wake.
    scene.CreateNode("EnergyController").AddComponent<EnergyController>();
    scene.CreateNode("RewardsController").AddComponent<RewardsController>();
    AddSync(scene, options);

    // The navigation frame: views go under the view layer (drawn first), then the generic
    // popup, then the screen lock, which covers everything while it fades.
    scene.CreateNode("ViewManager").AddComponent<ViewManager>();
    ViewLayer(scene);
    BuildMainMenu(scene);
    BuildSettingsMenuView(scene);
    BuildPacksMenuView(scene);
    BuildLevelsMenuView(scene);
    BuildStartLevelPopup(scene.Root());
    BuildPaidPackPopup(scene.Root());
    // The bare level screen of --level stands in for level play; otherwise the level view.
    if (options.level.empty()) BuildGameView(scene);
    if (options.level.empty()) BuildLevelEndPanels(scene);
    if (!options.play.empty()) PlayLevelWhenStarted(scene, options.play);
    BuildPopUp(scene.Root());
    BuildDailyGoalPopup(scene.Root());
    BuildEnergyStorePopup(scene.Root());
    BuildRewardsPopup(scene.Root());
    BuildScreenLock(scene.Root());
    // The developer's frame rate, over everything.
    BuildFrameRateCounter(scene);
}
