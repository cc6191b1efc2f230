// PUNotificationsModule: the game's local-notification calls, handed to the platform's implementation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/device/IPUNotificationsModuleImpl.h"

namespace Nordax {

// Gives the game one concrete class for local notifications while the platform's work stays behind
// the implementation it owns. PlatformUtils makes it on first request or wraps a replacement in
// it.
class PUNotificationsModule {
public:
    explicit PUNotificationsModule(std::unique_ptr<IPUNotificationsModuleImpl> impl);

    void RegisterForNotifications();
    void ScheduleNotification(const std::string& channelId, const std::string& channelTitle,
                              std::int32_t notificationId, std::int64_t delaySeconds, const std::string& title,
                              const std::string& message, NotificationColor color);
    void CancelNotification(std::int32_t notificationId);
    void CancelAllNotifications(const std::vector<std::int32_t>& possibleNotificationIds);
    std::int32_t GetStartedNotificationId();
    std::int32_t GetStartedNotificationHour();

private:
    // Sole owner, which also makes the module impossible to copy; the implementation is destroyed
    // with it.
    std::unique_ptr<IPUNotificationsModuleImpl> notificationsModuleImpl;
};

} // namespace Nordax
