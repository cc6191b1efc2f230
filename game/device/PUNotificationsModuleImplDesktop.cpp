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
#include "engine/platform/ApplicationBus.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDir.h"
#include "game/device/AppIds.h"
#include "game/device/PUNotificationsDesktopBus.h"

// Schedules a notification as a transient systemd user timer that starts this same program with
// --notify and the id, so the note can appear after the game has ended. Showing a note goes over
// the session bus and leaves a small record file with the service's id and bus name. These records
// are the state that separate runs share: cancelling reads one to close a note still on screen,
// then stops the timer. A click is offered to a running game first and otherwise starts one.
// Scheduling and stopping timers depend on Available, which checks the bus and the user manager
// once.
extern char** environ;

namespace Nordax {
namespace {

// A timer further out than this is the clock or the arithmetic gone wrong, not a plan.
constexpr std::int64_t kLongestDelaySeconds = 366LL * 24 * 3600;

// Reads the link /proc/self/exe, which gives an absolute path, so the timer's command does not
// depend on a working directory or PATH. If the link cannot be read, the bare name is used and has
// to be found through PATH.
std::string ThisProgram() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("tiliora") : path.string();
}

// Looks for the user manager's socket under $XDG_RUNTIME_DIR without starting a process. An unset
// or empty variable counts as no manager, and so does a failed lookup, because the error_code
// overload answers false instead of throwing.
bool UserManagerSocketExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", error);
}

// The game in this process's place (execvp): the listening run ends as the game starts.
// Returns only when that failed.
void BecomeProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the strings of argv, which must stay alive and unchanged until execvp;
    // the closing null is how execvp finds the end of the list.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    engine::Log::Warning(std::string("PlatformUtils: the game could not be opened from the notification: ") +
                         std::strerror(errno));
}

} // namespace

PUNotificationsModuleImplDesktop::PUNotificationsModuleImplDesktop() : PUNotificationsModuleImplDesktop(Setup{}) {}

// Fills only the parts of the setup that the caller left empty, so one part can be replaced while
// the others keep their defaults. Afterwards run, open and userManagerRunning are callable and
// inServiceUnit holds a value; the other methods use them without testing.
PUNotificationsModuleImplDesktop::PUNotificationsModuleImplDesktop(Setup setup) : setup_(std::move(setup)) {
    if (!setup_.run) setup_.run = &Spawn;
    if (setup_.executable.empty()) setup_.executable = ThisProgram();
    if (!setup_.userManagerRunning) setup_.userManagerRunning = &UserManagerSocketExists;
    if (!setup_.open) setup_.open = &BecomeProgram;
    if (setup_.gameBusName.empty()) {
        setup_.gameBusName =
            engine::ApplicationBus::NameForFolder(DesktopAppId, engine::DataDir::Get(), engine::DataDir::Default());
    }
    if (setup_.recordFolder.empty()) setup_.recordFolder = engine::DataDir::Get();
    if (!setup_.inServiceUnit) {
        // systemd sets INVOCATION_ID for the processes of a unit, so a value here means that this
        // run belongs to one, as a run started by the timer does.
        const char* invocation = std::getenv("INVOCATION_ID");
        setup_.inServiceUnit = invocation != nullptr && *invocation != '\0';
    }
}

// The name follows from the id alone, so a later run can stop a timer that an earlier one started
// without having stored anything. Id 3 gives "tiliora-notification-3", to which CancelNotification
// adds ".timer".
std::string PUNotificationsModuleImplDesktop::UnitName(std::int32_t notificationId) {
    return "tiliora-notification-" + std::to_string(notificationId);
}

std::vector<std::string> PUNotificationsModuleImplDesktop::TimerCommand(std::int32_t notificationId,
                                                                        std::int64_t delaySeconds) const {
    // A zero or negative delay becomes 1 second, and anything above 31,622,400 seconds (366 days)
    // is cut to that. A delay of 90 ends up as "--on-active=90s".
    const std::int64_t delay = std::clamp<std::int64_t>(delaySeconds, 1, kLongestDelaySeconds);
    // --collect has systemd unload the unit even after a failed run; otherwise the failed unit
    // would stay loaded and keep the name that the next timer of this id needs.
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
    // These follow the "--" and the program's path, so systemd-run hands them to the program
    // instead of reading them as its own options.
    argv.insert(argv.end(), setup_.notifyArgs.begin(), setup_.notifyArgs.end());
    argv.push_back("--notify");
    argv.push_back(std::to_string(notificationId));
    return argv;
}

// The first call decides for the life of this object, and a failure is kept like a success: a bus
// or manager that appears later is not noticed, and the warning is logged once.
bool PUNotificationsModuleImplDesktop::Available() {
    if (checked_) return available_;
    checked_ = true;
    std::string error;
    if (!PUNotificationsDesktopBus::CanConnect(setup_.busAddress, error)) {
        engine::Log::Warning("PlatformUtils: notifications are off for this run: " + error);
        return available_ = false;
    }
    if (!setup_.userManagerRunning()) {
        engine::Log::Warning(
            "PlatformUtils: notifications are off for this run: no user service manager to keep "
            "their timers");
        return available_ = false;
    }
    return available_ = true;
}

// Nothing is registered with the desktop; this only brings the Available check forward, and its
// result then holds for the later calls.
void PUNotificationsModuleImplDesktop::RegisterForNotifications() {
    if (Available()) engine::Log::Info("PlatformUtils: Registered for notifications");
}

// Replaces instead of adding: the old timer of the id is stopped first, since systemd-run cannot
// create a unit whose name is in use. A note of the same id still on screen is closed by that as
// well. When notifications are off it returns before either step. A failed start is only logged,
// so the caller does not learn of it.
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

// Covers both states of a notification: already on screen, or still waiting for its timer. Only
// the timer unit is stopped, so a --notify run that the timer has already started carries on.
void PUNotificationsModuleImplDesktop::CancelNotification(std::int32_t notificationId) {
    // A note already on screen goes too (it needs only the bus, not the manager).
    CloseShown(notificationId);
    if (!Available()) return;
    // Stopping a timer that is not there fails quietly: that is the usual case.
    setup_.run({"systemctl", "--user", "--quiet", "stop", UnitName(notificationId) + ".timer"});
}

// Only the listed ids are touched, so an id left out keeps its timer and its note. While
// notifications are available, each id costs one systemctl run that is waited for.
void PUNotificationsModuleImplDesktop::CancelAllNotifications(const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids) CancelNotification(id);
}

// Hands the id out once and leaves -1 behind, so a second call cannot act on the same click again.
std::int32_t PUNotificationsModuleImplDesktop::GetStartedNotificationId() {
    return std::exchange(setup_.startedNotificationId, -1);
}

// Used up separately from the id: reading one leaves the other in place.
std::int32_t PUNotificationsModuleImplDesktop::GetStartedNotificationHour() {
    return std::exchange(setup_.startedNotificationHour, -1);
}

// Shows the note without a click action and does not wait for an answer. False means only that it
// was not shown; if the record cannot be written, the result is still true.
bool PUNotificationsModuleImplDesktop::ShowNow(std::int32_t notificationId, const std::string& title,
                                               const std::string& message) {
    std::string error;
    const auto shown = PUNotificationsDesktopBus::Notify(setup_.busAddress, notificationId, title, message, error);
    if (!shown) {
        engine::Log::Warning("PlatformUtils: notification " + std::to_string(notificationId) +
                             " could not be shown: " + error);
        return false;
    }
    Record(notificationId, *shown);
    engine::Log::Info("PlatformUtils: Showed notification with id " + std::to_string(notificationId));
    return true;
}

// Blocks for up to waitSeconds after the note is shown. True means that it was shown, whether or
// not it was clicked.
bool PUNotificationsModuleImplDesktop::ShowNowAndOpenOnClick(std::int32_t notificationId, const std::string& title,
                                                             const std::string& message, double waitSeconds) {
    std::string error;
    std::optional<PUNotificationsDesktopBus::Shown> shown;
    const auto answer = PUNotificationsDesktopBus::NotifyAndListen(
        setup_.busAddress, notificationId, title, message, waitSeconds,
        [&](const PUNotificationsDesktopBus::Shown& note) {
            // Runs before the listening starts, so the record is on disk during the wait and
            // another run can already close the note.
            shown = note;
            Record(notificationId, note);
        },
        error);
    if (!answer) {
        engine::Log::Warning("PlatformUtils: notification " + std::to_string(notificationId) +
                             " could not be shown: " + error);
        return false;
    }
    engine::Log::Info("PlatformUtils: Showed notification with id " + std::to_string(notificationId));
    // A note still on screen at the end of the wait keeps its record, so the game's next
    // start or resume closes it.
    if (shown && *answer != PUNotificationsDesktopBus::Answer::NoAnswer) DropRecord(notificationId, *shown);
    // Has to come last: OpenFromClick may replace this process and never return, and the record
    // must be dropped by then.
    if (*answer == PUNotificationsDesktopBus::Answer::Clicked) OpenFromClick(notificationId);
    return true;
}

// Tries three ways in order: an action sent to the running game, a new game in a unit of its own,
// and at last the game in place of this process.
void PUNotificationsModuleImplDesktop::OpenFromClick(std::int32_t notificationId) {
    const std::string id = std::to_string(notificationId);
    std::string error;
    const auto delivery = engine::ApplicationBus::ActivateAction(setup_.gameBusName, setup_.busAddress,
                                                                 OpenNotificationAction, notificationId, error);
    if (delivery == engine::ApplicationBus::Delivery::Delivered) {
        engine::Log::Info("PlatformUtils: notification " + id + " clicked; the running game opens it");
        return;
    }
    // None runs (or it did not answer: the start below then finds it and ends).
    engine::Log::Info("PlatformUtils: notification " + id + " clicked; opening the game");
    // Taking over this process inside the timer's unit would leave the game running under the
    // notification's unit name, which a new timer of the same id needs.
    if (*setup_.inServiceUnit) {
        const int code = setup_.run(OpenInUnitCommand(notificationId));
        if (code == 0) return;
        engine::Log::Warning("PlatformUtils: the game could not be started in a unit of its own (systemd-run " +
                             (code < 0 ? std::string("not found") : "exit code " + std::to_string(code)) +
                             "); it takes the place of the notification's run");
    }
    setup_.open(OpenCommand(notificationId));
}

// Starts with the same program and leading arguments as the timer's command, so both runs get the
// same setup. For id 7 the command ends in "--opened-from-notification 7".
std::vector<std::string> PUNotificationsModuleImplDesktop::OpenCommand(std::int32_t notificationId) const {
    std::vector<std::string> argv = {setup_.executable};
    argv.insert(argv.end(), setup_.notifyArgs.begin(), setup_.notifyArgs.end());
    argv.push_back("--opened-from-notification");
    argv.push_back(std::to_string(notificationId));
    return argv;
}

// No --unit is given, so systemd picks a fresh name and two starts do not collide.
std::vector<std::string> PUNotificationsModuleImplDesktop::OpenInUnitCommand(std::int32_t notificationId) const {
    std::vector<std::string> argv = {"systemd-run", "--user", "--quiet", "--collect", "--description=Tiliora"};
    // A unit gets the manager's environment; the display and the bus are the ones of this run.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            argv.push_back(std::string("--setenv=") + name + "=" + value);
        }
    }
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address from the setup wins over the environment. With neither, no option is added and
    // the game gets whatever the manager's environment holds. The inner test keeps a null pointer
    // from being made into a string.
    const std::string address = !setup_.busAddress.empty() ? setup_.busAddress : bus ? bus : "";
    if (!address.empty()) argv.push_back("--setenv=DBUS_SESSION_BUS_ADDRESS=" + address);
    argv.push_back("--");
    const std::vector<std::string> game = OpenCommand(notificationId);
    argv.insert(argv.end(), game.begin(), game.end());
    return argv;
}

// One file per notification id, not per note shown, so a newer note of the same id takes the place
// of the older record.
std::filesystem::path PUNotificationsModuleImplDesktop::RecordFile(std::int32_t notificationId) const {
    return setup_.recordFolder / ("shown-notification-" + std::to_string(notificationId));
}

namespace {

// Id 42 from service ":1.85" gives "42 :1.85" and a newline. ParseRecord must accept this form,
// and DropRecord compares it character for character, so a change of format has to keep all three
// in step.
std::string RecordText(const PUNotificationsDesktopBus::Shown& shown) {
    return std::to_string(shown.id) + " " + shown.service + "\n";
}

// "<service id> <service name>", as RecordText wrote it; none for anything else.
std::optional<PUNotificationsDesktopBus::Shown> ParseRecord(const std::string& text) {
    const auto space = text.find(' ');
    // The largest 32-bit id, 4294967295, has ten digits, so the space must stand at index 1 to 10.
    // The limit also keeps the sum below from overflowing its 64 bits.
    if (space == std::string::npos || space == 0 || space > 10) return std::nullopt;
    PUNotificationsDesktopBus::Shown shown;
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < space; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        id = id * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    // Ten digits can still be too many: 4294967296 passes the loop and is refused here. Zero is
    // refused because it stands for a note that no service has answered for.
    if (id == 0 || id > UINT32_MAX) return std::nullopt;
    shown.id = static_cast<std::uint32_t>(id);
    shown.service = text.substr(space + 1);
    if (!shown.service.empty() && shown.service.back() == '\n') shown.service.pop_back();
    // A unique bus name: ":" then dots and digits, short.
    if (shown.service.size() < 2 || shown.service.size() > 64 || shown.service[0] != ':') return std::nullopt;
    // ":1.42" passes, while a well-known name or a second line after the record does not.
    for (std::size_t i = 1; i < shown.service.size(); ++i) {
        const char c = shown.service[i];
        if (!(c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    }
    return shown;
}

} // namespace

void PUNotificationsModuleImplDesktop::Record(std::int32_t notificationId,
                                              const PUNotificationsDesktopBus::Shown& shown) {
    if (shown.service.empty()) return; // nothing to check a later close against
    const engine::AtomicFile file(RecordFile(notificationId), "PlatformUtils");
    // Write returns a reason only when it fails, so an empty result is the success. A failure
    // leaves the note on screen.
    if (const auto failed = file.Write(RecordText(shown))) {
        engine::Log::Warning("PlatformUtils: the shown notification " + std::to_string(notificationId) +
                             " is not recorded (" + *failed + "); the game cannot close it");
    }
}

// Compares the whole text and not just the id, because a restarted service can give the same
// number again under another bus name.
void PUNotificationsModuleImplDesktop::DropRecord(std::int32_t notificationId,
                                                  const PUNotificationsDesktopBus::Shown& shown) {
    const engine::AtomicFile file(RecordFile(notificationId), "PlatformUtils");
    const auto read = file.Read();
    // A later run of the same id may have written its own note there.
    if (read.kind != engine::AtomicFile::ReadResult::Kind::Read || read.text != RecordText(shown)) return;
    std::error_code error;
    std::filesystem::remove(file.Path(), error);
}

void PUNotificationsModuleImplDesktop::CloseShown(std::int32_t notificationId) {
    const std::filesystem::path path = RecordFile(notificationId);
    std::error_code error;
    // symlink_status looks at the entry itself, so a link with a missing target still counts as
    // present and is removed below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return; // the usual case
    const engine::AtomicFile file(path, "PlatformUtils");
    const auto read = file.Read();
    const auto shown = read.kind == engine::AtomicFile::ReadResult::Kind::Read ? ParseRecord(read.text) : std::nullopt;
    const std::string id = std::to_string(notificationId);
    if (!shown) {
        engine::Log::Warning("PlatformUtils: the record of shown notification " + id +
                             " cannot be read; it is dropped");
    } else if (std::string why; PUNotificationsDesktopBus::Close(setup_.busAddress, *shown, why)) {
        engine::Log::Info("PlatformUtils: Closed shown notification with id " + id);
    } else {
        engine::Log::Info("PlatformUtils: shown notification " + id + " not closed: " + why);
    }
    // The record goes whether or not the close succeeded, so each one gets a single attempt and a
    // stale one does not come up again at the next cancel.
    std::filesystem::remove(path, error);
}

// Runs a program found through PATH and waits for it to end, blocking the calling thread. No shell
// is involved, so arguments arrive exactly as given. Returns the exit code, or -1 when the program
// could not be started or waited for, or was ended by a signal.
int PUNotificationsModuleImplDesktop::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With all three streams on /dev/null, messages such as systemctl's about a missing timer do
    // not reach the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error instead of setting errno; without a child there is no pid to
    // wait for.
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal caught during the wait gives EINTR and the wait is repeated; any other error
        // means that the exit status cannot be had.
        if (errno != EINTR) return -1;
    }
    // The exit code has a meaning only after a normal exit, so a child ended by a signal is sorted
    // out first.
    if (!WIFEXITED(status)) return -1;
    // posix_spawnp reports a missing program as the child's exit code 127.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

} // namespace Nordax
