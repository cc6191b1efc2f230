// PUNotificationsModuleImplDesktop: the desktop build's notifications: the session bus now, a per-user systemd timer for later.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/device/IPUNotificationsModuleImpl.h"
#include "game/device/PUNotificationsDesktopBus.h"

namespace Nordax {

// A notification due later is a transient timer of the user's service manager,
// "tiliora-notification-<id>", started with
//   systemd-run --user --on-active=<delay>s ... <this program> --notify <id>
// (run without a shell, the arguments as a list), so it fires while the game is closed;
// cancelling stops that timer. `tiliora --notify <id>` then shows the notification
// through the freedesktop notification service on the session bus and listens for a
// click on it. A click goes to the game running on the same data folder
// (org.freedesktop.Application.ActivateAction "open-notification" with the id, on the
// folder's bus name), or starts the game opened from that note when none runs.
// The run keeps a record of its shown note in the data folder
// ("shown-notification-<id>": the service's id of it and the service's bus name), so
// cancelling also closes a note already on screen (CloseNotification), which ends the
// run that listens to it. Without a user service manager or a session bus the module
// says so once in the log and schedules nothing; it never stops the game.
class PUNotificationsModuleImplDesktop : public IPUNotificationsModuleImpl {
public:
    // Runs a program without a shell and waits for it: its exit code, or -1 when it
    // could not be started.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    struct Setup {
        Runner run;                          // default: spawn and wait, output discarded
        std::string executable;              // default: this program (/proc/self/exe)
        std::vector<std::string> notifyArgs; // given to the --notify run before "--notify"
        std::string busAddress;              // empty: the session bus of this login
        // Default: the manager's socket under $XDG_RUNTIME_DIR exists.
        std::function<bool()> userManagerRunning;
        // The notification this launch was opened from (--opened-from-notification), or -1.
        std::int32_t startedNotificationId = -1;
        std::int32_t startedNotificationHour = -1;
        // Becomes the game opened from a clicked notification when none runs and it
        // cannot be started in a unit of its own (default: execvp, the game takes the
        // place of the run). Returns only when that failed.
        std::function<void(const std::vector<std::string>& argv)> open;
        // The game's name on the session bus for this data folder (default: the one of
        // engine::DataDir::Get(), see engine::ApplicationBus::NameForFolder).
        std::string gameBusName;
        // Where the records of shown notes are kept (default: engine::DataDir::Get()).
        std::filesystem::path recordFolder;
        // Whether this run is a unit of the user's service manager (default: systemd set
        // $INVOCATION_ID): a game started from it then gets a unit of its own, or it would
        // hold the note's unit name and the next timer of that id could not be made.
        std::optional<bool> inServiceUnit;
    };

    PUNotificationsModuleImplDesktop();
    explicit PUNotificationsModuleImplDesktop(Setup setup);

    void RegisterForNotifications() override;
    void ScheduleNotification(const std::string& channelId, const std::string& channelTitle,
                              std::int32_t notificationId, std::int64_t delaySeconds, const std::string& title,
                              const std::string& message, NotificationColor color) override;
    void CancelNotification(std::int32_t notificationId) override;
    void CancelAllNotifications(const std::vector<std::int32_t>& possibleNotificationIds) override;
    std::int32_t GetStartedNotificationId() override;
    std::int32_t GetStartedNotificationHour() override;

    // Shows the notification now on the session bus; false (logged) when it could not.
    bool ShowNow(std::int32_t notificationId, const std::string& title, const std::string& message);
    // The same, then listens for at most `waitSeconds`: a click on it is handed to the
    // running game, or opens the game as opened from that notification; its closing or
    // the end of the wait ends the listening.
    bool ShowNowAndOpenOnClick(std::int32_t notificationId, const std::string& title, const std::string& message,
                               double waitSeconds);
    // The command line of the game opened from `notificationId`.
    std::vector<std::string> OpenCommand(std::int32_t notificationId) const;
    // The same game in a transient unit of its own: systemd-run --user ... -- <OpenCommand>.
    std::vector<std::string> OpenInUnitCommand(std::int32_t notificationId) const;
    // "shown-notification-1000" in the record folder.
    std::filesystem::path RecordFile(std::int32_t notificationId) const;

    // "tiliora-notification-1000"; the timer is that with ".timer".
    static std::string UnitName(std::int32_t notificationId);
    // The systemd-run command line of a timer for `notificationId` in `delaySeconds`.
    std::vector<std::string> TimerCommand(std::int32_t notificationId, std::int64_t delaySeconds) const;
    // The real runner: posix_spawnp, stdin and output on /dev/null, waits for the end.
    static int Spawn(const std::vector<std::string>& argv);

private:
    // Both the bus and the user manager, asked once; the first missing one is logged once.
    bool Available();
    // A click on the shown note: to the running game, else a game opened from it.
    void OpenFromClick(std::int32_t notificationId);
    void Record(std::int32_t notificationId, const PUNotificationsDesktopBus::Shown& shown);
    void DropRecord(std::int32_t notificationId, const PUNotificationsDesktopBus::Shown& shown);
    // Closes the note of `notificationId` that a run showed, if its record is there.
    void CloseShown(std::int32_t notificationId);

    Setup setup_;
    bool checked_ = false;
    bool available_ = false;
};

} // namespace Nordax
