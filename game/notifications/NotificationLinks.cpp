// NotificationLinks: the energy stand-in answers from the configuration.
#include "game/notifications/NotificationLinks.h"

#include <memory>

#include "engine/core/Services.h"
#include "game/config/ServerConfig.h"

void RegisterNotificationStandIns(engine::Services& services) {
    services.SetIfAbsent<IEnergyForNotifications>([] { return std::make_shared<EnergyForNotificationsStandIn>(); });
}

std::int32_t EnergyForNotificationsStandIn::EnergyCeiling() {
    const ServerConfig* config = ServerConfig::inst();
    // Without a configuration the value comes from a freshly made settings object, that is, its
    // built-in default.
    return config ? config->Config().Common.NominalEnergy : ServerConfig::CommonSettingsDO{}.NominalEnergy;
}

std::int32_t EnergyForNotificationsStandIn::OneEnergyTime() {
    const ServerConfig* config = ServerConfig::inst();
    return config ? config->Config().Common.OneEnergyTime : ServerConfig::CommonSettingsDO{}.OneEnergyTime;
}
