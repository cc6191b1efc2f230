// PUNotificationsModuleImplDevelopment: notifications as log lines, for tests and developer runs.
#pragma once

#include "game/device/IPUNotificationsModuleImpl.h"

namespace Nordax {

// Never notifies and was never opened from a notification: both queries answer -1.
// Message texts are not logged, only ids and delays.
class PUNotificationsModuleImplDevelopment : public IPUNotificationsModuleImpl {
public:
    void RegisterForNotifications() override;
    void ScheduleNotification(const std::string& channelId, const std::string& channelTitle,
                              std::int32_t notificationId, std::int64_t delaySeconds, const std::string& title,
                              const std::string& message, NotificationColor color) override;
    void CancelNotification(std::int32_t notificationId) override;
    void CancelAllNotifications(const std::vector<std::int32_t>& possibleNotificationIds) override;
    std::int32_t GetStartedNotificationId() override;
    std::int32_t GetStartedNotificationHour() override;
};

} // namespace Nordax
