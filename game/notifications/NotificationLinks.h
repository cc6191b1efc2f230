// NotificationLinks: what the notification schedule reads of the energy account, with a stand-in.
#pragma once

#include <cstdint>

namespace engine {
class Services;
}

// A hand-over of the scene, looked up as `scene.Services().Find<IEnergyForNotifications>()`;
// the energy account registers the real one with `Set`.
class IEnergyForNotifications {
public:
    virtual ~IEnergyForNotifications() = default;
    virtual std::int32_t EnergyCount() = 0;
    // The refill ceiling in use now (the downloaded configuration once it has arrived).
    virtual std::int32_t EnergyCeiling() = 0;
    // Seconds left to the next unit of the running refill interval.
    virtual std::int32_t NextEnergyTimer() = 0;
    // Seconds per unit.
    virtual std::int32_t OneEnergyTime() = 0;
    virtual bool IsEnergyUnlimited() = 0;
};

// Sets the stand-in where nothing has set the hand-over yet.
void RegisterNotificationStandIns(engine::Services& services);

// Until the energy account is in the scene: a full account on the configuration's
// ceiling and interval, so nothing is promised that the game cannot keep.
class EnergyForNotificationsStandIn : public IEnergyForNotifications {
public:
    std::int32_t EnergyCount() override { return EnergyCeiling(); }
    std::int32_t EnergyCeiling() override;
    std::int32_t NextEnergyTimer() override { return 0; }
    std::int32_t OneEnergyTime() override;
    bool IsEnergyUnlimited() override { return false; }
};
