// PUNotificationsModule: every call goes straight to the platform.
#include "game/device/PUNotificationsModule.h"

#include <utility>

namespace Nordax {

// Forwards each call unchanged to the platform implementation handed over at construction and
// returns its answers as they come. The constructor moves the unique_ptr in, so this object then
// owns the implementation; no method tests it for null, so a real object has to be passed. Nothing
// is checked or cached here.
PUNotificationsModule::PUNotificationsModule(std::unique_ptr<IPUNotificationsModuleImpl> impl)
    : notificationsModuleImpl(std::move(impl)) {}

void PUNotificationsModule::RegisterForNotifications() { notificationsModuleImpl->RegisterForNotifications(); }

void PUNotificationsModule::ScheduleNotification(const std::string& channelId, const std::string& channelTitle,
                                                 std::int32_t notificationId, std::int64_t delaySeconds,
                                                 const std::string& title, const std::string& message,
                                                 NotificationColor color) {
    notificationsModuleImpl->ScheduleNotification(channelId, channelTitle, notificationId, delaySeconds, title, message,
                                                  color);
}

void PUNotificationsModule::CancelNotification(std::int32_t notificationId) {
    notificationsModuleImpl->CancelNotification(notificationId);
}

void PUNotificationsModule::CancelAllNotifications(const std::vector<std::int32_t>& possibleNotificationIds) {
    notificationsModuleImpl->CancelAllNotifications(possibleNotificationIds);
}

// Reading can use the value up: the desktop implementation gives the id once and -1 afterwards, so
// a caller has to keep the result.
std::int32_t PUNotificationsModule::GetStartedNotificationId() {
    return notificationsModuleImpl->GetStartedNotificationId();
}

std::int32_t PUNotificationsModule::GetStartedNotificationHour() {
    return notificationsModuleImpl->GetStartedNotificationHour();
}

} // namespace Nordax
