// StatisticsButton: reads and writes the switch through the analytics controller.
#include "game/settings/StatisticsButton.h"

#include "game/services/AnalyticsController.h"

// The consent lives in the analytics controller. Reading it goes through a static call that needs
// no instance here, whereas the subscription is skipped when no controller exists.
bool StatisticsButton::GetState() { return AnalyticsController::IsSharingOn(); }

void StatisticsButton::SetState(bool value) { AnalyticsController::inst()->SetSharing(value); }

void StatisticsButton::SubscribeStateChangedEvent() {
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->OnSharingChanged.Subscribe(Lifetime(), [this] { OnStateChanged(); });
    }
}
