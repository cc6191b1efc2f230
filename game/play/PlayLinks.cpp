// PlayLinks: the stand-ins log what the rest of the game does, for scenes that lack it.
#include "game/play/PlayLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PackInfo.h"

// Fills the gaps in a scene's services, so that level play can call all its hand-overs without
// testing them for null. gameview::Link calls this when a lookup fails and looks up again at once.
// SetIfAbsent leaves a hand-over that is already set, so a repeated call replaces nothing.
void RegisterPlayStandIns(engine::Services& services) {
    services.SetIfAbsent<IPlayAds>([] { return std::make_shared<PlayAdsStandIn>(); });
    services.SetIfAbsent<IPlayDailyGoal>([] { return std::make_shared<PlayDailyGoalStandIn>(); });
    services.SetIfAbsent<IPlaySync>([] { return std::make_shared<PlaySyncStandIn>(); });
    services.SetIfAbsent<ILevelEndPanels>([] { return std::make_shared<LevelEndPanelsStandIn>(); });
    services.SetIfAbsent<IPlayMenus>([] { return std::make_shared<PlayMenusStandIn>(); });
    services.SetIfAbsent<IPlayTutorials>([] { return std::make_shared<PlayTutorialsStandIn>(); });
}

void PlayAdsStandIn::ShowVideoAd(std::function<void(bool loaded, bool success)> answer) {
    engine::Log::Info("No video ads in this build");
    // Runs before ShowVideoAd returns, so a caller must have its own state ready before it asks.
    // An empty answer is skipped, as calling an empty std::function throws.
    if (answer) answer(false, false);
}

void PlayDailyGoalStandIn::PassLevel(LevelListItemInfo& level) {
    engine::Log::Info("Daily goal: level " + level.title + " passed");
}

void LevelEndPanelsStandIn::ShowFinish(LevelListItemInfo& level) {
    // IsFinishOpen then stays true until CloseFinish or FinishToPack clears the flag.
    finishOpen = true;
    engine::Log::Info("Level " + level.title + " finished");
}

void LevelEndPanelsStandIn::ShowTimeOut() {
    timeOutOpen = true;
    engine::Log::Info("Level time is up");
}

void PlayMenusStandIn::OpenPack(PackInfo& pack) { engine::Log::Info("Level menu of " + pack.packId); }

void PlayMenusStandIn::ShowPacksMenu() { engine::Log::Info("Pack menu"); }

void PlayMenusStandIn::ShowPaidPackPopup(PackInfo& pack) {
    engine::Log::Info("Coin-priced pack popup of " + pack.packId);
}
