// FirstViewStandIn: logs the main menu it stands in for and starts the ad network.
#include "game/ads/FirstViewStandIn.h"

#include <string>

#include "engine/base/Log.h"
#include "game/ads/AdsController.h"

void FirstViewStandIn::ShowMainMenu(bool noFade) {
    engine::Log::Info(std::string("Main menu requested") + (noFade ? " (no fade)" : "") +
                      "; a developer screen stands in for it");
    // A developer screen has no start-up chain: the ad network starts with it.
    if (AdsController* ads = AdsController::inst()) ads->Init();
}
