// PUNotificationsModuleImplDesktop: transient user timers through systemd-run, and the session bus through sd-bus.
#include "game/device/PUNotificationsModuleImplDesktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/base/Log.h"
#include "game/device/PUNotificationsDesktopBus.h"

// Keeps notifications on a Linux desktop in two halves that may run in different processes.
// Scheduling asks once whether the session bus and the user manager are there, then has
// systemd-run start a timer whose command is this program with --notify and the id. The showing
// half sends the note over the bus and, on a click, hands the command from OpenCommand() to
// Setup::open. Cancelling rebuilds the timer's name from the id, so no list of pending notes is
// kept in memory. environ is declared for Spawn(), which passes this process's environment on to
// the child.
extern char** environ;

namespace Nordax {
namespace {

// A timer further out than this is the clock or the arithmetic gone wrong, not a plan.
constexpr std::int64_t kLongestDelaySeconds = 366LL * 24 * 3600;

// The link gives the absolute path of the running binary, so a timer can start it whatever its
// working directory. If the link cannot be read, the bare name is left to a PATH search.
std::string ThisProgram() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("tiliora") : path.string();
}

// Only looks for the socket's file and does not connect. An unset or empty XDG_RUNTIME_DIR counts
// as no manager, and the error_code overload turns a failed lookup into false instead of an
// exception.
bool UserManagerSocketExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", error);
}

// The game in this process's place (execvp): the timer's run ends as the game starts,
// and the game keeps the unit the timer started. Returns only when that failed.
void BecomeProgram(const std::vector<std::string>& argv) {
    // Without this, args[0] would be the null terminator rather than a program name.
    if (argv.empty()) return;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // A successful execvp never comes back, so reaching this line already means failure and errno
    // still holds its reason.
    engine::Log::Warning(std::string("PlatformUtils: the game could not be opened from the notification: ") +
                         std::strerror(errno));
}

} // namespace

PUNotificationsModuleImplDesktop::PUNotificationsModuleImplDesktop() : PUNotificationsModuleImplDesktop(Setup{}) {}

// Fills each unset callable and an empty executable with its default, so the other methods can
// call them without checking; an empty std::function would throw when called. Tests can replace
// one part and keep the rest.
PUNotificationsModuleImplDesktop::PUNotificationsModuleImplDesktop(Setup setup) : setup_(std::move(setup)) {
    if (!setup_.run) setup_.run = &Spawn;
    if (setup_.executable.empty()) setup_.executable = ThisProgram();
    if (!setup_.userManagerRunning) setup_.userManagerRunning = &UserManagerSocketExists;
    if (!setup_.open) setup_.open = &BecomeProgram;
}

// The id alone decides the name, so a later run of the game can still find and stop a timer set by
// an earlier one.
std::string PUNotificationsModuleImplDesktop::UnitName(std::int32_t notificationId) {
    return "tiliora-notification-" + std::to_string(notificationId);
}

// For id 1000 and a delay of 3600 the list names the unit tiliora-notification-1000, asks for
// --on-active=3600s and ends with this program, notifyArgs, --notify and 1000.
std::vector<std::string> PUNotificationsModuleImplDesktop::TimerCommand(std::int32_t notificationId,
                                                                        std::int64_t delaySeconds) const {
    // Zero and negative delays become 1 second, and anything above 366 days becomes 31622400
    // seconds.
    const std::int64_t delay = std::clamp<std::int64_t>(delaySeconds, 1, kLongestDelaySeconds);
    // --collect lets systemd unload the unit even after a failed run, which frees its name for the
    // next schedule. The "--" ends systemd-run's own options, so the --notify that follows reaches
    // the program instead.
    std::vector<std::string> argv = {
        "systemd-run",
        "--user",
        "--quiet",
        "--collect",
        "--unit=" + UnitName(notificationId),
        "--description=Tiliora notification " + std::to_string(notificationId),
        "--on-active=" + std::to_string(delay) + "s",
        // Timers are coalesced to a minute by default; a note a minute late is fine,
        // but the tests and the quiet-hours move want the second they asked for.
        "--timer-property=AccuracySec=1s",
        "--",
        setup_.executable,
    };
    argv.insert(argv.end(), setup_.notifyArgs.begin(), setup_.notifyArgs.end());
    argv.push_back("--notify");
    argv.push_back(std::to_string(notificationId));
    return argv;
}

// Remembers the first answer for the life of this object, a negative one included. A bus or
// manager that appears later is not noticed, and the warning is not repeated at each call.
bool PUNotificationsModuleImplDesktop::Available() {
    if (checked_) return available_;
    checked_ = true;
    std::string error;
    if (!PUNotificationsDesktopBus::CanConnect(setup_.busAddress, error)) {
        engine::Log::Warning("PlatformUtils: notifications are off for this run: " + error);
        return available_ = false;
    }
    // Asked only after the bus has answered, so a machine lacking both logs just the bus.
    if (!setup_.userManagerRunning()) {
        engine::Log::Warning("PlatformUtils: notifications are off for this run: no user service manager to keep "
                             "their timers");
        return available_ = false;
    }
    return available_ = true;
}

void PUNotificationsModuleImplDesktop::RegisterForNotifications() {
    if (Available()) engine::Log::Info("PlatformUtils: Registered for notifications");
}

// Scheduling an id again replaces its earlier timer: the cancel comes first because systemd-run
// refuses a unit name that is still in use. The channel, texts and colour are unused here.
void PUNotificationsModuleImplDesktop::ScheduleNotification(const std::string& /*channelId*/,
                                                            const std::string& /*channelTitle*/,
                                                            std::int32_t notificationId, std::int64_t delaySeconds,
                                                            const std::string& /*title*/,
                                                            const std::string& /*message*/,
                                                            NotificationColor /*color*/) {
    if (!Available()) return;
    // The --notify run builds the texts again in the player's language; nothing of
    // them goes on a command line another user could read.
    CancelNotification(notificationId);
    // Blocks until systemd-run has exited, which happens once the timer is set up, not when it
    // fires.
    const int code = setup_.run(TimerCommand(notificationId, delaySeconds));
    if (code != 0) {
        engine::Log::Warning("PlatformUtils: the timer of notification " + std::to_string(notificationId) +
                             " could not be started (systemd-run " +
                             (code < 0 ? std::string("not found") : "exit code " + std::to_string(code)) + ")");
        return;
    }
    engine::Log::Info("PlatformUtils: Scheduled notification with id " + std::to_string(notificationId) + " in " +
                      std::to_string(delaySeconds) + " s");
}

// Stops the timer unit only. A --notify run that the timer has already started is a separate
// service unit and carries on. The exit code is dropped on purpose.
void PUNotificationsModuleImplDesktop::CancelNotification(std::int32_t notificationId) {
    if (!Available()) return;
    // Stopping a timer that is not there fails quietly: that is the usual case.
    setup_.run({"systemctl", "--user", "--quiet", "stop", UnitName(notificationId) + ".timer"});
}

// Runs one systemctl per id, one after the other, so the time taken grows with the list. An empty
// list does nothing.
void PUNotificationsModuleImplDesktop::CancelAllNotifications(const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids) CancelNotification(id);
}

// Hands the id out once: a launch opened from note 1000 answers 1000 first and -1 from then on, so
// the same opening is not handled twice.
std::int32_t PUNotificationsModuleImplDesktop::GetStartedNotificationId() {
    return std::exchange(setup_.startedNotificationId, -1);
}

// Cleared separately from the id; reading one leaves the other in place.
std::int32_t PUNotificationsModuleImplDesktop::GetStartedNotificationHour() {
    return std::exchange(setup_.startedNotificationHour, -1);
}

// Goes straight to the bus without asking Available(), since showing a note now needs no user
// manager.
bool PUNotificationsModuleImplDesktop::ShowNow(std::int32_t notificationId, const std::string& title,
                                               const std::string& message) {
    std::string error;
    if (!PUNotificationsDesktopBus::Notify(setup_.busAddress, notificationId, title, message, error)) {
        engine::Log::Warning("PlatformUtils: notification " + std::to_string(notificationId) +
                             " could not be shown: " + error);
        return false;
    }
    engine::Log::Info("PlatformUtils: Showed notification with id " + std::to_string(notificationId));
    return true;
}

// The result tells whether the note was shown, not whether it was clicked: a closed note, a wait
// that ran out and a failed opening all give true.
bool PUNotificationsModuleImplDesktop::ShowNowAndOpenOnClick(std::int32_t notificationId, const std::string& title,
                                                             const std::string& message, double waitSeconds) {
    std::string error;
    const auto answer =
        PUNotificationsDesktopBus::NotifyAndListen(setup_.busAddress, notificationId, title, message, waitSeconds, error);
    // No answer at all means the note never appeared; every outcome after showing it comes back as
    // a value.
    if (!answer) {
        engine::Log::Warning("PlatformUtils: notification " + std::to_string(notificationId) +
                             " could not be shown: " + error);
        return false;
    }
    engine::Log::Info("PlatformUtils: Showed notification with id " + std::to_string(notificationId));
    if (*answer == PUNotificationsDesktopBus::Answer::Clicked) {
        // Logged before opening, because with the default Setup::open a successful start replaces
        // this process and nothing after it runs.
        engine::Log::Info("PlatformUtils: notification " + std::to_string(notificationId) + " clicked; opening the game");
        setup_.open(OpenCommand(notificationId));
    }
    return true;
}

std::vector<std::string> PUNotificationsModuleImplDesktop::OpenCommand(std::int32_t notificationId) const {
    std::vector<std::string> argv = {setup_.executable};
    // The same leading arguments as in TimerCommand(), so the opened game starts with the settings
    // the --notify run was given.
    argv.insert(argv.end(), setup_.notifyArgs.begin(), setup_.notifyArgs.end());
    argv.push_back("--opened-from-notification");
    argv.push_back(std::to_string(notificationId));
    return argv;
}

// Runs a program found through PATH and waits for its end, so the caller is blocked meanwhile and
// no zombie is left. A result of 0 or more is the program's own exit code; -1 covers a failed
// start, a failed wait and an end by signal.
int PUNotificationsModuleImplDesktop::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer into argv's strings, which outlive the child's start. The const_cast is
    // there only because the POSIX signature takes char* const[].
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens take place in the child, so the game's own streams stay as they are.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait while the child still runs; only EINTR is retried, any other
    // error gives up.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child ended by a signal has no exit code to read.
    if (!WIFEXITED(status)) return -1;
    // posix_spawnp reports a missing program as the child's exit code 127.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

} // namespace Nordax
