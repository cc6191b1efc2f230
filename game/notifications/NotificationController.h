// NotificationController: what local notifications the game leaves behind when the player goes, and clears when they return.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/LocalClock.h"
#include "game/base/Singleton.h"

// Schedules on pause and on quit, cancels on start and on resume, so at most one
// notification of each kind is pending. The device side is Nordax::PlatformUtils::
// Notifications(); the energy account is read through IEnergyForNotifications.
class NotificationController : public Singleton<NotificationController> {
public:
    // Also the device's ids of the notifications.
    enum class NotificationID : std::int32_t { Default = 0, Lives = 1000, DailyGoal = 2000 };

    static constexpr const char* ChannelId = "1";
    static constexpr const char* ChannelName = "Tiliora";
    // Quiet from 21:00 to 8:59; a note due then comes at 9:00.
    static constexpr int QuietFromHour = 21;
    static constexpr int WakeHour = 9;
    // A goal reminder comes an hour before the window closes, and not at all when that
    // is less than ten minutes away.
    static constexpr std::int64_t GoalReminderLead = 3600;
    static constexpr std::int64_t ShortestGoalReminder = 600;

    // True after the first return from a pause.
    bool appPauseCalled = false;

    void ScheduleNotifications();
    void ClearNotifications();
    void SaveOpeningNotification();
    // The one report of a note the player opened the game from: at a start or resume
    // (SaveOpeningNotification), and on the desktop when a click reaches the running game.
    static void ReportOpenedFromNotification(std::int32_t notificationId, std::int32_t hour);
    void ScheduleFullEnergy();
    void ScheduleDailyGoal();
    // Moves a note due in the quiet hours to 9:00 (see OffsetLocalTime).
    std::int64_t CheckLocalTime(std::int64_t timeSeconds, NotificationID notificationID) const;
    static bool IsLocalTimeTooLate(engine::DateTime localTime);
    // Seconds from now to 9:00 of localTime's day, or of the next day when localTime is
    // in the evening.
    std::int64_t OffsetLocalTime(engine::DateTime localTime) const;
    static std::string GetNotifMessage(NotificationID notifId);
    void ScheduleNotification(NotificationID type, std::int64_t timeInSec, const std::string& message);

    // The rules above with the time given, for callers that hold it.
    static std::int64_t CheckLocalTime(engine::DateTime now, std::int64_t timeSeconds);
    static std::int64_t OffsetLocalTime(engine::DateTime now, engine::DateTime localTime);
    // Seconds until the account is full again: what is left of the running interval and
    // one interval for each further unit. None when it is not empty (only an empty
    // account is worth a note), unlimited, or has nothing to fill.
    static std::optional<std::int64_t> FullEnergySeconds(std::int32_t count, std::int32_t ceiling,
                                                         std::int32_t nextEnergyTimer, std::int32_t oneEnergyTime,
                                                         bool unlimited);
    // Seconds until the goal reminder, or none (no goal running, already reached, or
    // the window closes too soon).
    static std::optional<std::int64_t> GoalReminderSeconds(std::int32_t passedLevels, std::int32_t levelsToPass,
                                                           std::int32_t secondsLeft);

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    bool NotificationsOn() const;
};
