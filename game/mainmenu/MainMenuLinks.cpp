// MainMenuLinks: the main menu's stand-in for scenes without the reward calendar.
#include "game/mainmenu/MainMenuLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"

void RegisterMainMenuStandIns(engine::Services& services) {
    services.SetIfAbsent<IStartupRewards>([] { return std::make_shared<StartupRewardsStandIn>(); });
}

void StartupRewardsStandIn::ShowPopup(std::function<void()> onClose) {
    engine::Log::Info("Reward calendar requested; this scene has no calendar");
    if (onClose) onClose();
}
