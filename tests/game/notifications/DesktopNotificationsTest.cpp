// The desktop's notifications: user timers through systemd-run, cancelling, no manager or bus, and a real session bus.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "game/device/PUNotificationsDesktopBus.h"
#include "game/device/PUNotificationsModuleImplDesktop.h"
#include "game/notifications/NotificationController.h"
#include "game/notifications/NotifyCommand.h"
#include "game/shell/Localization.h"

// Checks how a notification becomes a systemd timer, how it is shown over D-Bus once due, and how
// a click on it opens the game. RecordedDesktop swaps the process calls for lists, so tests
// compare argument vectors and start no real timer. The bus tests start a private dbus-daemon, and
// the one that shows notes adds a mock notification service, each step waiting until the one
// before it is up. What arrived is read back from the mock's log, and the player's answer goes out
// as a signal sent through the mock. Without the programs they need, these tests skip.
extern char** environ;

namespace {

using Desktop = Nordax::PUNotificationsModuleImplDesktop;
using Argv = std::vector<std::string>;

// A desktop with a user manager that records what it was asked to run.
struct RecordedDesktop {
    // The run and open callbacks capture this, so the object must stay where it was built: a moved
    // one would go on recording into the old lists.
    explicit RecordedDesktop(bool managerRunning = true, int exitCode = 0, std::string busAddress = {}) {
        Desktop::Setup setup;
        setup.run = [this, exitCode](const Argv& argv) {
            runs.push_back(argv);
            // Only the start of a timer gets the chosen exit code. A systemctl stop reports
            // success, so a test with exit code 1 fails exactly at the step that creates the
            // timer.
            return argv[0] == "systemd-run" ? exitCode : 0;
        };
        setup.executable = "/opt/tiliora/bin/tiliora";
        setup.notifyArgs = {"--resources", "/opt/tiliora/share/resources"};
        setup.busAddress = std::move(busAddress);
        setup.userManagerRunning = [managerRunning] { return managerRunning; };
        setup.open = [this](const Argv& argv) { opened.push_back(argv); };
        desktop = std::make_unique<Desktop>(setup);
    }
    std::vector<Argv> runs;
    std::vector<Argv> opened;  // the game a clicked notification opened
    // Declared last and so destroyed first, while the lists its callbacks write to still exist.
    std::unique_ptr<Desktop> desktop;
};

// The address of a private bus the test starts in its own folder.
std::string PrivateBusAddress(engine::testing::TempDir& dir) {
    // The daemon creates its socket at this path, so the tests can wait for the file to appear
    // before they connect.
    return "unix:path=" + (dir.Path() / "bus").string();
}

// Scheduling has to reach the bus before it runs any command, and a failure leaves one trace, the
// warning. TimerCommand only builds the arguments, so it can be checked here with no bus at all.
TEST(DesktopNotifications, ATimerRunsTheGameWithTheIdAtTheDueTimeAndNoBusMeansNoTimer) {
    engine::testing::TempDir dir;
    engine::testing::LogCapture logs;
    // A bus nobody listens on is still a bus: the daemon is what the check asks for.
    RecordedDesktop fake(true, 0, "unix:path=" + (dir.Path() / "none").string());
    // Without a reachable bus the module is off; a reachable one is tested below with a
    // real daemon, so here the bus check is the only thing that differs.
    fake.desktop->ScheduleNotification("1", "Tiliora", 1000, 11400, "Tiliora", "Energy is full", {148, 0, 211, 255});
    EXPECT_TRUE(fake.runs.empty()) << "no bus, nothing scheduled";
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "PlatformUtils: notifications are off for this run"));

    const Argv command = fake.desktop->TimerCommand(1000, 11400);
    // The executable and its notify arguments come from the setup and follow the "--", which ends
    // systemd-run's own options. The id appears both in the unit name, so that a later cancel can
    // find the timer, and after --notify, so that the started game knows which note to show.
    const Argv expected = {"systemd-run",
                           "--user",
                           "--quiet",
                           "--collect",
                           "--unit=tiliora-notification-1000",
                           "--description=Tiliora notification 1000",
                           "--on-active=11400s",
                           "--timer-property=AccuracySec=1s",
                           "--",
                           "/opt/tiliora/bin/tiliora",
                           "--resources",
                           "/opt/tiliora/share/resources",
                           "--notify",
                           "1000"};
    EXPECT_EQ(command, expected);
    // Index 6 is the --on-active argument. Delays of 0 and -5 are both raised to 1 second.
    EXPECT_EQ(fake.desktop->TimerCommand(2000, 0)[6], "--on-active=1s") << "never in the past";
    EXPECT_EQ(fake.desktop->TimerCommand(2000, -5)[6], "--on-active=1s");
    EXPECT_EQ(Desktop::UnitName(2000), "tiliora-notification-2000");
}

// Id and hour are consumed separately: reading the id leaves the hour at 9 until it is read
// itself. After that each getter answers -1, the same value a launch without a notification gives.
TEST(DesktopNotifications, LaunchFromANotificationIsReadOnce) {
    Desktop::Setup setup;
    setup.startedNotificationId = 2000;
    setup.startedNotificationHour = 9;
    setup.run = [](const Argv&) { return 0; };
    setup.userManagerRunning = [] { return false; };
    Desktop desktop(setup);
    EXPECT_EQ(desktop.GetStartedNotificationId(), 2000);
    EXPECT_EQ(desktop.GetStartedNotificationHour(), 9);
    EXPECT_EQ(desktop.GetStartedNotificationId(), -1);
    EXPECT_EQ(desktop.GetStartedNotificationHour(), -1);
    EXPECT_EQ(Desktop().GetStartedNotificationId(), -1) << "a plain launch";
}

// Spawn hands back the program's own exit code, so 1 from false is a normal result. The value -1
// is kept for a program that could not be run, which includes an empty argument list.
TEST(DesktopNotifications, SpawnRunsWithoutAShellAndTellsAMissingProgram) {
    EXPECT_EQ(Desktop::Spawn({"true"}), 0);
    EXPECT_EQ(Desktop::Spawn({"false"}), 1);
    EXPECT_EQ(Desktop::Spawn({"no-such-program-of-tiliora"}), -1);
    EXPECT_EQ(Desktop::Spawn({}), -1);
    // One argument stays one argument: no word splitting, no expansion.
    engine::testing::TempDir dir;
    // A shell would split this name at the space, end the command at the semicolon and run the
    // echo. The file exists under its exact name only if the argument arrived untouched.
    const auto file = dir.Path() / "a b;$(echo c)";
    EXPECT_EQ(Desktop::Spawn({"touch", file.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
}

// ---- against a real session bus

std::string FindProgram(const std::string& name) {
    // The first executable match in PATH order wins, and an unset PATH falls back to the two usual
    // folders. An empty result means not found, which callers use to skip their test. Child needs
    // the full path returned here, because it starts programs without searching PATH.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const auto candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// The Python that has dbusmock: Debian's, or the first one on the path.
std::string PythonWithDbusmock() {
    for (const std::string& python : {std::string("/usr/bin/python3"), FindProgram("python3")}) {
        if (python.empty() || access(python.c_str(), X_OK) != 0) continue;
        // Trying the import is the real check: an interpreter may exist and still lack the module,
        // and then the next candidate gets its turn.
        if (Desktop::Spawn({python, "-c", "import dbusmock"}) == 0) return python;
    }
    return {};
}

// A child process the test started and ends by its id.
class Child {
public:
    Child(const Argv& argv, const std::vector<std::string>& extraEnv) {
        std::vector<std::string> env;
        // The environment is copied and completed before any pointer into it is taken. Adding a
        // string later could move the others and leave envp pointing at freed memory.
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // posix_spawn finds the end of both arrays by a null pointer. The strings belong to argv
        // and env, which outlive the call, and the const_cast only satisfies its C signature.
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Input and normal output go to /dev/null, while stderr stays inherited, so a child's
        // error messages still show up in the test output.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns the error number itself, and pid_ is not dependable after a failure,
        // so it is set back to -1, the mark for no child.
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        // The check matters beyond tidiness: kill with 0 signals the test's own process group, and
        // with -1 every process the user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        // Reaping the child leaves no zombie and makes the destructor return only once the process
        // has ended. Locals are destroyed in reverse order, so in the tests the service goes
        // before the bus, and the bus before its folder.
        waitpid(pid_, &status, 0);
    }
    // For a child that ends by itself: its exit code (-1 when it did not exit).
    int Wait() {
        int status = 0;
        const bool exited = pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status);
        // The process is reaped by now and its id may be reused, so the destructor must not signal
        // it.
        pid_ = -1;
        return exited ? WEXITSTATUS(status) : -1;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Asks the daemon itself whether a service has taken the name. Each call opens its own connection
// and any failed step counts as not owned, so the function can be polled while the service is
// still starting.
bool NameHasOwner(const std::string& address, const char* name) {
    sd_bus* bus = nullptr;
    bool owned = false;
    // Declaring the connection a bus client makes sd-bus greet the daemon with Hello, which a
    // message bus requires before other calls.
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0) {
        sd_bus_message* reply = nullptr;
        // sd-bus writes a D-Bus boolean as an int, so a bool here would be too small for what is
        // read into it.
        int has = 0;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", nullptr, &reply, "s", name) >= 0 &&
            sd_bus_message_read(reply, "b", &has) >= 0) {
            owned = has != 0;
        }
        sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    return owned;
}

// The mock service says the player clicked (ActionInvoked "default") or dismissed
// (NotificationClosed) the notifications with the ids 1 to 10: a listener hears only its own.
void PlayerAnswersOnTheMock(const std::string& address, bool click) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0) {
        // The test never learns which id the service gave a note, so it answers a whole range.
        // That covers the five notes the test shows as long as the service counts from 1; showing
        // more than ten would need a wider range.
        for (std::uint32_t id = 1; id <= 10; ++id) {
            sd_bus_message* call = nullptr;
            sd_bus_message* reply = nullptr;
            sd_bus_error error{};
            // EmitSignal takes interface, signal name, argument signature and an array of
            // variants. A click on note 3 is sent as "us" with 3 and "default", a dismissal as
            // "uu" with 3 and 2, the reason the notification specification gives for a note the
            // user dismissed.
            const bool built =
                sd_bus_message_new_method_call(bus, &call, "org.freedesktop.Notifications",
                                               "/org/freedesktop/Notifications", "org.freedesktop.DBus.Mock",
                                               "EmitSignal") >= 0 &&
                sd_bus_message_append(call, "sss", "org.freedesktop.Notifications",
                                      click ? "ActionInvoked" : "NotificationClosed", click ? "us" : "uu") >= 0 &&
                sd_bus_message_open_container(call, 'a', "v") >= 0 && sd_bus_message_append(call, "v", "u", id) >= 0 &&
                (click ? sd_bus_message_append(call, "v", "s", "default") : sd_bus_message_append(call, "v", "u", 2u)) >=
                    0 &&
                sd_bus_message_close_container(call) >= 0;
            EXPECT_TRUE(built);
            if (built) {
                // The timeout is in microseconds, so each call waits at most 2 seconds.
                EXPECT_GE(sd_bus_call(bus, call, 2'000'000, &error, &reply), 0) << (error.name ? error.name : "");
            }
            sd_bus_error_free(&error);
            sd_bus_message_unref(reply);
            sd_bus_message_unref(call);
        }
    }
    sd_bus_flush_close_unref(bus);
}

int NotifyCount(const std::string& calls) {
    int n = 0;
    // The spaces on both sides match the method name as a whole word, so log lines about
    // NotificationClosed are not counted.
    for (size_t at = calls.find(" Notify "); at != std::string::npos; at = calls.find(" Notify ", at + 1)) ++n;
    return n;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more check after the deadline catches a condition that came true during the last sleep,
    // and gives even a zero limit one try.
    return condition();
}

// A file that does not exist yet reads as an empty string, so the log can be polled before the
// service has written it.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopNotificationsOnABus, TheNotificationArrivesWithItsTitleTextAndId) {
    const std::string daemon = FindProgram("dbus-daemon");
    if (daemon.empty()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
    const std::string python = PythonWithDbusmock();
    if (python.empty()) GTEST_SKIP() << "python3-dbusmock is not installed (scripts/deps installs it)";

    engine::testing::TempDir dir;
    const std::string address = PrivateBusAddress(dir);
    Child bus({daemon, "--session", "--nofork", "--nopidfile", "--address=" + address}, {});
    ASSERT_TRUE(bus.Started());
    // A started process is not yet a listening bus. Connecting before the socket exists would
    // fail, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.Path() / "bus"); }, std::chrono::seconds(10)))
        << "the bus did not come up";
    const auto log = dir.Path() / "notifications.log";
    Child service({python, "-m", "dbusmock", "--template", "notification_daemon", "-l", log.string()},
                  {"DBUS_SESSION_BUS_ADDRESS=" + address});
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitFor([&] { return NameHasOwner(address, "org.freedesktop.Notifications"); },
                        std::chrono::seconds(20)))
        << "the mock notification service did not come up";

    // The run a timer starts: the texts of the player's language, our id as a hint.
    engine::testing::HeadlessApp app;
    RecordedDesktop fake(true, 0, address);
    ASSERT_TRUE(ShowDueNotification(1000, *fake.desktop));
    ASSERT_TRUE(ShowDueNotification(2000, *fake.desktop));
    EXPECT_FALSE(ShowDueNotification(7, *fake.desktop)) << "none of the game's notes";

    const std::string title = Localization::GetText("common_notification_title");
    const std::string energy = NotificationController::GetNotifMessage(NotificationController::NotificationID::Lives);
    const std::string crown = NotificationController::GetNotifMessage(NotificationController::NotificationID::DailyGoal);
    std::string calls;
    // The note with id 2000 is sent second, so once its hint is in the log both notes are. The
    // text read here is kept in calls and later marks where the old log ends.
    ASSERT_TRUE(WaitFor(
        [&] {
            calls = ReadAll(log);
            return calls.find("\"x-tiliora-notification-id\": 2000") != std::string::npos;
        },
        std::chrono::seconds(10)))
        << calls;
    std::istringstream lines(calls);
    std::vector<std::string> notifies;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" Notify ") != std::string::npos) notifies.push_back(line);
    }
    ASSERT_EQ(notifies.size(), 2u) << calls;
    // The fields follow the order of the Notify method: application name, id of a note to replace
    // (0 for none), icon, title, text.
    EXPECT_NE(notifies[0].find("\"Tiliora\" 0 \"\" \"" + title + "\" \"" + energy + "\""), std::string::npos)
        << notifies[0];
    EXPECT_NE(notifies[0].find("\"x-tiliora-notification-id\": 1000"), std::string::npos) << notifies[0];
    EXPECT_NE(notifies[1].find("\"" + crown + "\""), std::string::npos) << notifies[1];

    // The game itself, as a timer runs it: `tiliora --notify 1000`.
    const auto game = std::filesystem::path(TILIORA_TEST_BINARY_DIR) / ".." / "app" / "tiliora";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    // With a leak-checking build, a leak report at exit would change the exit code that is
    // compared with 0 below.
    Child timerRun({game.string(), "--notify", "1000"},
                   {"DBUS_SESSION_BUS_ADDRESS=" + address, "ASAN_OPTIONS=detect_leaks=0"});
    // It listens for a click on its note until the player dismisses it.
    ASSERT_TRUE(WaitFor([&] { return NotifyCount(ReadAll(log)) == 3; }, std::chrono::seconds(20)));
    PlayerAnswersOnTheMock(address, false);
    EXPECT_EQ(timerRun.Wait(), 0);
    // Cutting off the length of the earlier text leaves only what was logged since, so the first
    // note with id 1000 cannot satisfy these checks.
    const std::string third = ReadAll(log).substr(calls.size());
    EXPECT_NE(third.find(" Notify \"Tiliora\" 0 \"\" \"" + title + "\" \"" + energy + "\""), std::string::npos)
        << third;
    EXPECT_NE(third.find("\"x-tiliora-notification-id\": 1000"), std::string::npos) << third;
    EXPECT_NE(third.find("\"default\""), std::string::npos) << "a note one can click: " << third;

    // A click on a note opens the game as opened from it; a dismissed one opens nothing.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "clicked" : "dismissed");
        fake.opened.clear();
        const int before = NotifyCount(ReadAll(log));
        bool shown = false;
        // Showing the note blocks while it waits for an answer, so it runs on its own thread and
        // this one plays the player.
        std::thread listener([&] { shown = ShowDueNotification(2000, *fake.desktop, 20); });
        const bool appeared = WaitFor([&] { return NotifyCount(ReadAll(log)) > before; }, std::chrono::seconds(10));
        PlayerAnswersOnTheMock(address, click);
        // Joining comes before any assertion that could leave the test, because destroying a
        // thread that is still joinable ends the program. It also makes shown and fake.opened
        // readable here without a lock.
        listener.join();
        ASSERT_TRUE(appeared);
        EXPECT_TRUE(shown);
        if (click) {
            EXPECT_EQ(fake.opened, (std::vector<Argv>{{"/opt/tiliora/bin/tiliora", "--resources",
                                                       "/opt/tiliora/share/resources", "--opened-from-notification",
                                                       "2000"}}));
        } else {
            EXPECT_TRUE(fake.opened.empty());
        }
    }

    // With the bus there and a user manager, scheduling starts a timer (after stopping an old one).
    fake.desktop->ScheduleNotification("1", "Tiliora", 2000, 1400, title, crown, {148, 0, 211, 255});
    ASSERT_EQ(fake.runs.size(), 2u);
    EXPECT_EQ(fake.runs[0], (Argv{"systemctl", "--user", "--quiet", "stop", "tiliora-notification-2000.timer"}));
    EXPECT_EQ(fake.runs[1], fake.desktop->TimerCommand(2000, 1400));
    fake.desktop->CancelAllNotifications({1000, 2000});
    ASSERT_EQ(fake.runs.size(), 4u);
    EXPECT_EQ(fake.runs[2].back(), "tiliora-notification-1000.timer");
    EXPECT_EQ(fake.runs[3].back(), "tiliora-notification-2000.timer");
}

// Here the bus is real and only the user manager is missing, so the bus check cannot be what keeps
// the commands from running. Registering, scheduling and cancelling all meet the same problem, yet
// it is logged a single time.
TEST(DesktopNotificationsOnABus, NoUserManagerSchedulesNothingAndSaysSoOnce) {
    const std::string daemon = FindProgram("dbus-daemon");
    if (daemon.empty()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
    engine::testing::TempDir dir;
    const std::string address = PrivateBusAddress(dir);
    Child bus({daemon, "--session", "--nofork", "--nopidfile", "--address=" + address}, {});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.Path() / "bus"); }, std::chrono::seconds(10)));

    engine::testing::LogCapture logs;
    RecordedDesktop fake(false, 0, address);
    fake.desktop->RegisterForNotifications();
    fake.desktop->ScheduleNotification("1", "Tiliora", 1000, 600, "t", "m", {});
    fake.desktop->CancelAllNotifications({1000, 2000});
    EXPECT_TRUE(fake.runs.empty());
    int said = 0;
    // The comparison adds 1 for each matching line, so repeated messages would show as a larger
    // count.
    for (const auto& line : logs.Lines()) said += line.text.find("no user service manager") != std::string::npos;
    EXPECT_EQ(said, 1);

    // A timer that cannot be started is logged, and the game goes on.
    RecordedDesktop failing(true, 1, address);
    failing.desktop->ScheduleNotification("1", "Tiliora", 1000, 600, "t", "m", {});
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "the timer of notification 1000 could not be started"));
}

} // namespace
