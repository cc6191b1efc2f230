// ProgressAnalyticsLinks: the progress store and analytics handed to each other through the scene's services.
#pragma once

namespace engine {
class Services;
}

// Registers, where a test has set nothing yet: analytics reads the user id, the days since
// the first start and the coins from PlayerProgressManager, and the progress store reports
// coins spent and a new user id to AnalyticsController. Call before the subsystems' own
// stand-ins are registered.
void RegisterProgressAnalyticsLinks(engine::Services& services);
