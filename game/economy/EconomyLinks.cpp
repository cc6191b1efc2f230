// EconomyLinks: the analytics and progress adapters of the energy shop and the calendar, and the start popup's stand-in.
#include "game/economy/EconomyLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/progress/ProgressLinks.h"
#include "game/services/AnalyticsController.h"

// None of the three holds on to the controller behind it: each looks its target up at the moment
// of a call, so registering needs neither analytics nor the progress store to exist yet.
void RegisterEconomyStandIns(engine::Services& services) {
    services.SetIfAbsent<IEconomyReport>([] { return std::make_shared<EconomyReportToAnalytics>(); });
    services.SetIfAbsent<IStartLevelPopup>([] { return std::make_shared<StartLevelPopupStandIn>(); });
    services.SetIfAbsent<ILevelCompletions>([] { return std::make_shared<ProgressLevelCompletions>(); });
}

void EconomyReportToAnalytics::RegisterPopupView(const std::string& popup) {
    AnalyticsController::inst()->RegisterPopupView(popup);
}

void EconomyReportToAnalytics::RegisterEnergyShopOpened(const std::string& level) {
    AnalyticsController::inst()->RegisterEnergyShopOpened(level);
}

void EconomyReportToAnalytics::RegisterUnlimitedEnergyPurchased(int pack, const std::string& level) {
    // With no analytics controller the purchase goes unreported and the caller carries on.
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterUnlimitedEnergyPurchased(pack, level);
    }
}

void EconomyReportToAnalytics::RegisterCoinsSpent(int coins, const std::string& item) {
    // The progress store's report is the one road of coins spent to analytics.
    engine::Scene* scene = engine::Scene::Current();
    // Either step may come up empty, no current scene or no report set in it; the coins are then
    // left out of analytics and the spending itself is not affected.
    if (IProgressReport* report = scene ? scene->Services().Find<IProgressReport>() : nullptr) {
        report->RegisterCoinsSpent(coins, item);
    }
}

void EconomyReportToAnalytics::RegisterDailyReward(int day) { AnalyticsController::inst()->RegisterDailyReward(day); }

void StartLevelPopupStandIn::ShowPopup(LevelListItemInfo& level) {
    engine::Log::Info("Start popup of level " + level.title + " requested; this scene has no start popup");
}

bool ProgressLevelCompletions::IsLevelCompleted(const std::string& title) {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    // With no progress store each level reads as not completed, the same answer as for a level
    // still to be won.
    return progress && progress->IsLevelCompleted(title);
}

engine::Event<const std::string&>& ProgressLevelCompletions::FirstCompletion() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    // The fallback is a member because a reference is returned and must outlive the call. A
    // listener subscribed to it does not move to the store's event later, so subscribe once the
    // store exists.
    return progress ? progress->LevelCompletedFirstTime : none_;
}
