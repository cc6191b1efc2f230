// MainMenuLinks: the main menu's stand-in says what the reward calendar will do.
#include "game/mainmenu/MainMenuLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"

void RegisterMainMenuStandIns(engine::Services& services) {
    services.SetIfAbsent<IStartupRewards>([] { return std::make_shared<StartupRewardsStandIn>(); });
}

void StartupRewardsStandIn::ShowPopup(std::function<void()> onClose) {
    engine::Log::Info("Reward calendar requested; it is not part of this build yet");
    if (onClose) onClose();
}
