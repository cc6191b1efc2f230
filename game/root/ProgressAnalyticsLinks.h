// ProgressAnalyticsLinks: the progress store's reports handed to analytics through the scene's services.
#pragma once

namespace engine {
class Services;
}

// Registers, where a test has set nothing yet: the progress store reports coins spent and a
// new user id to AnalyticsController (analytics reads the store itself). Call before the
// progress store's own stand-ins are registered.
void RegisterProgressAnalyticsLinks(engine::Services& services);
