// NotificationController: the full-energy note, the goal reminder, the quiet hours and the messages.
#include "game/notifications/NotificationController.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/config/ServerConfig.h"
#include "game/device/PlatformUtils.h"
#include "game/economy/DailyGoal.h"
#include "game/notifications/NotificationLinks.h"

namespace {

// The accent colour of the game's notifications (violet).
constexpr Nordax::NotificationColor kColor{148, 0, 211, 255};

// A plan beyond a year is a clock or a configuration gone wrong.
constexpr std::int64_t kLongestDelay = 366LL * 24 * 3600;

// Works out when a refilled account and an unfinished daily goal deserve a note, and hands those
// delays to the device when the game pauses or quits. On start and resume it reads which note
// opened the game, then cancels both kinds. The static functions hold the arithmetic on plain
// numbers and times; the methods around them fetch the account, goal, configuration and clock, and
// skip the note when a source is missing.
std::string Filled(std::string phrase, const std::string& value) {
    const auto at = phrase.find("{0}");
    // Only the first placeholder is filled, and a phrase without one comes back unchanged.
    if (at != std::string::npos) phrase.replace(at, 3, value);
    return phrase;
}

} // namespace

void NotificationController::Start() {
    Nordax::PlatformUtils::Notifications().RegisterForNotifications();
    // A resume that came before this call has already read the launch's note, so it is not read a
    // second time.
    if (!appPauseCalled) SaveOpeningNotification();
    ClearNotifications();
}

void NotificationController::OnApplicationPause(bool paused) {
    if (paused) {
        ScheduleNotifications();
        return;
    }
    SaveOpeningNotification();
    ClearNotifications();
    // Set only on a return, never on the pause itself; Start uses it to tell whether the opening
    // note was already handled.
    appPauseCalled = true;
}

void NotificationController::OnApplicationQuit() { ScheduleNotifications(); }

bool NotificationController::NotificationsOn() const {
    const ApplicationController* app = ApplicationController::inst();
    // A missing controller counts as notifications switched off.
    return app && app->IsNotificationsEnabled();
}

void NotificationController::ScheduleNotifications() {
    if (!NotificationsOn()) return;
    ScheduleFullEnergy();
    ScheduleDailyGoal();
}

void NotificationController::ClearNotifications() {
    // Cancels by id, so a new kind of note has to be listed here as well or it would survive the
    // player's return.
    Nordax::PlatformUtils::Notifications().CancelAllNotifications(
        {static_cast<std::int32_t>(NotificationID::Lives), static_cast<std::int32_t>(NotificationID::DailyGoal)});
}

void NotificationController::SaveOpeningNotification() {
    auto& notifications = Nordax::PlatformUtils::Notifications();
    // Both reads consume what the launch carried.
    const std::int32_t id = notifications.GetStartedNotificationId();
    // A negative id means no note opened the game; the hour is then left unread.
    if (id < 0) return;
    ReportOpenedFromNotification(id, notifications.GetStartedNotificationHour());
}

void NotificationController::ReportOpenedFromNotification(std::int32_t notificationId, std::int32_t hour) {
    engine::Log::Info("NotificationController: opened from notification " + std::to_string(notificationId) + " (hour " +
                      std::to_string(hour) + ")");
}

void NotificationController::ScheduleFullEnergy() {
    IEnergyForNotifications* energy = GetNode().GetScene().Services().Find<IEnergyForNotifications>();
    if (!energy) return;
    const auto seconds = FullEnergySeconds(energy->EnergyCount(), energy->EnergyCeiling(), energy->NextEnergyTimer(),
                                           energy->OneEnergyTime(), energy->IsEnergyUnlimited());
    if (!seconds) return;
    ScheduleNotification(NotificationID::Lives, CheckLocalTime(*seconds, NotificationID::Lives),
                         GetNotifMessage(NotificationID::Lives));
}

void NotificationController::ScheduleDailyGoal() {
    const DailyGoal* goal = DailyGoal::inst();
    const ServerConfig* config = ServerConfig::inst();
    if (!goal || !config) return;
    const auto seconds =
        GoalReminderSeconds(goal->PassedLevels, config->Config().DailyGoal.LevelsToPass, goal->GetDailyGoalTime());
    if (!seconds) return;
    // Not moved out of the quiet hours: a window that closes at night closes at night.
    ScheduleNotification(NotificationID::DailyGoal, *seconds, GetNotifMessage(NotificationID::DailyGoal));
}

std::optional<std::int64_t> NotificationController::FullEnergySeconds(std::int32_t count, std::int32_t ceiling,
                                                                      std::int32_t nextEnergyTimer,
                                                                      std::int32_t oneEnergyTime, bool unlimited) {
    // The second comparison matters for an empty account whose ceiling is zero or less, which has
    // nothing to fill. A negative interval must stop here too, because it would give the clamp
    // below an upper bound under its lower one.
    if (unlimited || count > 0 || count >= ceiling || oneEnergyTime <= 0) return std::nullopt;
    const std::int64_t interval = oneEnergyTime;
    // A timer outside the running interval is pulled back into it.
    const std::int64_t left = std::clamp<std::int64_t>(nextEnergyTimer, 0, interval);
    // The running interval already brings one unit, hence the minus one. With 0 of 5 units, 1800
    // seconds per unit and 600 left, 4 further units give 600 + 4 * 1800 = 7800 seconds. The
    // arithmetic is in 64 bits because the product can pass 32.
    const std::int64_t furtherUnits = static_cast<std::int64_t>(ceiling) - count - 1;
    return std::min(left + furtherUnits * interval, kLongestDelay);
}

std::optional<std::int64_t> NotificationController::GoalReminderSeconds(std::int32_t passedLevels,
                                                                        std::int32_t levelsToPass,
                                                                        std::int32_t secondsLeft) {
    // No level passed yet means there is no started goal to remind of.
    if (passedLevels <= 0 || passedLevels >= levelsToPass) return std::nullopt;
    // With 10000 seconds left the reminder comes in 6400. With 4200 left it comes in exactly 600,
    // still allowed; 4199 gives none.
    const std::int64_t t = static_cast<std::int64_t>(secondsLeft) - GoalReminderLead;
    if (t < ShortestGoalReminder) return std::nullopt;
    return std::min(t, kLongestDelay);
}

std::int64_t NotificationController::CheckLocalTime(std::int64_t timeSeconds, NotificationID /*notificationID*/) const {
    // The kind plays no part in the shift; this form only adds the current local time.
    return CheckLocalTime(engine::LocalClock::Now(), timeSeconds);
}

std::int64_t NotificationController::CheckLocalTime(engine::DateTime now, std::int64_t timeSeconds) {
    const engine::DateTime due = now.AddSeconds(timeSeconds);
    // The hour tested is that of the due time, not of now; a delay ending in the daytime comes
    // back unchanged.
    return IsLocalTimeTooLate(due) ? OffsetLocalTime(now, due) : timeSeconds;
}

bool NotificationController::IsLocalTimeTooLate(engine::DateTime localTime) {
    // The quiet span crosses midnight, so the two tests are joined by "or": hours 21, 23, 0 and 8
    // are too late, 9 and 20 are not.
    return localTime.Hour() >= QuietFromHour || localTime.Hour() < WakeHour;
}

std::int64_t NotificationController::OffsetLocalTime(engine::DateTime localTime) const {
    return OffsetLocalTime(engine::LocalClock::Now(), localTime);
}

std::int64_t NotificationController::OffsetLocalTime(engine::DateTime now, engine::DateTime localTime) {
    // An evening time needs the next date, since 9:00 of its own day has already passed. At 20:00,
    // a note due at 22:30 moves to 9:00 tomorrow, 13 hours or 46800 seconds away. One due at 2:00
    // already carries the new date and keeps it.
    if (localTime.Hour() >= QuietFromHour) localTime = localTime.AddDays(1);
    return localTime.Date().AddHours(WakeHour).WholeSecondsSince(now);
}

std::string NotificationController::GetNotifMessage(NotificationID notifId) {
    // Any id but these two gives an empty text.
    switch (notifId) {
    case NotificationID::Lives: return Filled(Localization::GetText("notification_FullLives"), "\xE2\x9A\xA1"); // ⚡
    case NotificationID::DailyGoal: return Filled(Localization::GetText("notification_Crown"), "\xF0\x9F\x91\x91"); // 👑
    default: return {};
    }
}

void NotificationController::ScheduleNotification(NotificationID type, std::int64_t timeInSec,
                                                  const std::string& message) {
    // Asked again here because this method is public and can be called without going through
    // ScheduleNotifications.
    if (!NotificationsOn()) return;
    Nordax::PlatformUtils::Notifications().ScheduleNotification(
        ChannelId, ChannelName, static_cast<std::int32_t>(type), timeInSec,
        Localization::GetText("common_notification_title"), message, kColor);
}
