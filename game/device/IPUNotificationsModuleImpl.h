// IPUNotificationsModuleImpl: what each platform does to schedule, cancel and read back the game's local notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Nordax {

// The accent colour of a notification as bytes; platforms that take no alpha drop it.
struct NotificationColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    // red × 65536 + green × 256 + blue, as the Android plug-in takes it.
    std::int32_t Rgb() const { return r * 65536 + g * 256 + b; }
};

// One implementation per platform (Android's plug-in, Apple devices, the desktop's
// session bus and user timers, the development environment); PUNotificationsModule
// is the game's side of it.
class IPUNotificationsModuleImpl {
public:
    virtual ~IPUNotificationsModuleImpl() = default;

    virtual void RegisterForNotifications() = 0;
    // Shows `title` and `message` `delaySeconds` from now under `notificationId`.
    virtual void ScheduleNotification(const std::string& channelId, const std::string& channelTitle,
                                      std::int32_t notificationId, std::int64_t delaySeconds, const std::string& title,
                                      const std::string& message, NotificationColor color) = 0;
    virtual void CancelNotification(std::int32_t notificationId) = 0;
    virtual void CancelAllNotifications(const std::vector<std::int32_t>& possibleNotificationIds) = 0;
    // The notification this launch was opened from, read once: -1 when none (or when
    // it was read before).
    virtual std::int32_t GetStartedNotificationId() = 0;
    virtual std::int32_t GetStartedNotificationHour() = 0;
};

} // namespace Nordax
