// AnalyticsLinks: analytics asks the progress store itself; a scene without the main menu's consent gets a stand-in.
#include "game/services/AnalyticsLinks.h"

#include <memory>

#include "engine/core/Services.h"
#include "game/progress/PlayerProgressManager.h"

// Connects analytics to the progress store through scene services: the adapter keeps no state and
// asks PlayerProgressManager anew at each call, so the store may be created after registration.
// SetIfAbsent leaves services set earlier in place.
void RegisterAnalyticsStandIns(engine::Services& services) {
    services.SetIfAbsent<IProgressForAnalytics>([] { return std::make_shared<ProgressForAnalytics>(); });
    services.SetIfAbsent<IPrivacyConsent>([] { return std::make_shared<PrivacyConsentStandIn>(); });
}

std::string ProgressForAnalytics::UserId() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    // Without a store the id is an empty string, not an error.
    return progress ? progress->UserId() : std::string();
}

int ProgressForAnalytics::DaysFromFirstLaunch() {
    const PlayerProgressManager* progress = PlayerProgressManager::inst();
    return progress ? progress->DaysFromFirstLaunch() : 0;
}

int ProgressForAnalytics::Coins() {
    const PlayerProgressManager* progress = PlayerProgressManager::inst();
    // No store reads the same as a balance of 0.
    return progress ? progress->Coins() : 0;
}
