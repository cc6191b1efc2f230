// ShellStandIns: the first view and the notification report of scenes the game's builders set up.
#include "game/root/ShellStandIns.h"

#include <memory>

#include "engine/core/Services.h"
#include "game/services/AnalyticsController.h"

void RegisterShellStandIns(engine::Services& services) {
    services.SetIfAbsent<IFirstView>([] { return std::make_shared<FirstViewStandIn>(); });
    services.SetIfAbsent<INotificationReport>([] { return std::make_shared<NotificationReportStandIn>(); });
    RegisterShellBaseStandIns(services);
}

void NotificationReportStandIn::RegisterNotifications(bool enabled) {
    AnalyticsController::inst()->RegisterNotifications(enabled);
}
