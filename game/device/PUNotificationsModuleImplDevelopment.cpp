// PUNotificationsModuleImplDevelopment: one log line per call.
#include "game/device/PUNotificationsModuleImplDevelopment.h"

#include <string>

#include "engine/base/Log.h"

namespace Nordax {

// Logs the call and nothing more. The class has no fields, so registering changes nothing for the
// later calls, and no order of calls is needed.
void PUNotificationsModuleImplDevelopment::RegisterForNotifications() {
    engine::Log::Info("PlatformUtils: Registered for notifications");
}

// Each call gives one line, also when the same id comes twice, because earlier ids are not
// remembered. The delay is written as it was given, so zero or a negative number shows up
// unchanged. The colour appears as the number Rgb() returns, in decimal rather than hex.
void PUNotificationsModuleImplDevelopment::ScheduleNotification(
    const std::string& channelId, const std::string& /*channelTitle*/, std::int32_t notificationId,
    std::int64_t delaySeconds, const std::string& /*title*/, const std::string& /*message*/, NotificationColor color) {
    engine::Log::Info("PlatformUtils: Scheduled notification with id " + std::to_string(notificationId) + " in " +
                      std::to_string(delaySeconds) + " s on channel " + channelId + ", colour " +
                      std::to_string(color.Rgb()));
}

void PUNotificationsModuleImplDevelopment::CancelNotification(std::int32_t notificationId) {
    engine::Log::Info("PlatformUtils: Canceled notification with id " + std::to_string(notificationId));
}

// The list is ignored: an empty one gives the same line as a full one.
void PUNotificationsModuleImplDevelopment::CancelAllNotifications(const std::vector<std::int32_t>& /*ids*/) {
    engine::Log::Info("PlatformUtils: Canceled all notifications");
}

std::int32_t PUNotificationsModuleImplDevelopment::GetStartedNotificationId() { return -1; }

std::int32_t PUNotificationsModuleImplDevelopment::GetStartedNotificationHour() { return -1; }

} // namespace Nordax
