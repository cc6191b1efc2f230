// ShellStandIns: the composition root's stand-ins of the shell hand-overs, the ones that reach the ad network (FirstViewStandIn) and analytics.
#pragma once

#include "game/ads/FirstViewStandIn.h"
#include "game/base/ShellLinks.h"

namespace engine {
class Services;
}

// Gives the scene today's stand-in for every shell hand-over it has none for yet (the
// four of game/base/ShellLinks.h and ISoundLink); what a test or a real implementation
// set stays.
void RegisterShellStandIns(engine::Services& services);

// Hands the switch to AnalyticsController.
class NotificationReportStandIn : public INotificationReport {
public:
    void RegisterNotifications(bool enabled) override;
};
