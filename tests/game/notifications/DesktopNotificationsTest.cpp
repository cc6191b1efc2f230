// The desktop's notifications: user timers through systemd-run, cancelling, no manager or bus, and a real session bus.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ApplicationBus.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/PrivateSessionBus.h"
#include "engine/testing/TempDir.h"
#include "game/base/Localization.h"
#include "game/device/PUNotificationsDesktopBus.h"
#include "game/device/PUNotificationsModuleImplDesktop.h"
#include "game/notifications/NotificationController.h"
#include "game/notifications/NotifyCommand.h"
#include "tests/game/notifications/MockNotificationService.h"

namespace {

using Desktop = Nordax::PUNotificationsModuleImplDesktop;
using Argv = std::vector<std::string>;

// A desktop with a user manager that records what it was asked to run.
struct RecordedDesktop {
    explicit RecordedDesktop(bool managerRunning = true, int exitCode = 0, std::string busAddress = {},
                             std::filesystem::path recordFolder = {}, bool inServiceUnit = false) {
        Desktop::Setup setup;
        setup.run = [this, exitCode](const Argv& argv) {
            runs.push_back(argv);
            return argv[0] == "systemd-run" ? exitCode : 0;
        };
        setup.executable = "/opt/tiliora/bin/tiliora";
        setup.notifyArgs = {"--resources", "/opt/tiliora/share/resources"};
        setup.busAddress = std::move(busAddress);
        setup.userManagerRunning = [managerRunning] { return managerRunning; };
        setup.open = [this](const Argv& argv) { opened.push_back(argv); };
        setup.gameBusName = "com.brendale.tlr.test";
        // Never the developer's own folder.
        setup.recordFolder = recordFolder.empty() ? records.Path() : recordFolder;
        setup.inServiceUnit = inServiceUnit;
        desktop = std::make_unique<Desktop>(setup);
    }
    engine::testing::TempDir records;
    std::vector<Argv> runs;
    std::vector<Argv> opened; // the game a clicked notification opened
    std::unique_ptr<Desktop> desktop;
};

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

using engine::testing::ChildProcess;
using engine::testing::WaitFor;
using notification_test::MockNotificationService;
using notification_test::ReadAll;

TEST(DesktopNotificationsOnABus, TheNotificationArrivesWithItsTitleTextAndId) {
    const MockNotificationService mock;
    if (!mock.SkipReason().empty()) GTEST_SKIP() << mock.SkipReason();
    ASSERT_TRUE(mock.Up()) << "the mock notification service did not come up";
    const std::string address = mock.Address();
    const auto log = mock.Log();
    engine::testing::TempDir data;

    // The run a timer starts: the texts of the player's language, our id as a hint.
    engine::testing::HeadlessApp app;
    RecordedDesktop fake(true, 0, address, data.Path());
    ASSERT_TRUE(ShowDueNotification(1000, *fake.desktop));
    ASSERT_TRUE(ShowDueNotification(2000, *fake.desktop));
    EXPECT_FALSE(ShowDueNotification(7, *fake.desktop)) << "none of the game's notes";

    const std::string title = Localization::GetText("common_notification_title");
    const std::string energy = NotificationController::GetNotifMessage(NotificationController::NotificationID::Lives);
    const std::string crown =
        NotificationController::GetNotifMessage(NotificationController::NotificationID::DailyGoal);
    std::string calls;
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
    EXPECT_NE(notifies[0].find("\"Tiliora\" 0 \"\" \"" + title + "\" \"" + energy + "\""), std::string::npos)
        << notifies[0];
    EXPECT_NE(notifies[0].find("\"x-tiliora-notification-id\": 1000"), std::string::npos) << notifies[0];
    EXPECT_NE(notifies[1].find("\"" + crown + "\""), std::string::npos) << notifies[1];

    // The game itself, as a timer runs it: `tiliora --notify 1000`.
    const auto game = std::filesystem::path(TILIORA_TEST_BINARY_DIR) / ".." / "app" / "tiliora";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    ChildProcess timerRun({game.string(), "--notify", "1000", "--data-dir", data.Path().string()},
                          {"DBUS_SESSION_BUS_ADDRESS=" + address, "ASAN_OPTIONS=detect_leaks=0"});
    // It listens for a click on its note until the player dismisses it.
    ASSERT_TRUE(WaitFor([&] { return mock.NotifyCount() == 3; }, std::chrono::seconds(20)));
    mock.PlayerAnswers(false);
    EXPECT_EQ(timerRun.Wait(), 0);
    const std::string third = ReadAll(log).substr(calls.size());
    EXPECT_NE(third.find(" Notify \"Tiliora\" 0 \"\" \"" + title + "\" \"" + energy + "\""), std::string::npos)
        << third;
    EXPECT_NE(third.find("\"x-tiliora-notification-id\": 1000"), std::string::npos) << third;
    EXPECT_NE(third.find("\"default\""), std::string::npos) << "a note one can click: " << third;

    // A click on a note opens the game as opened from it; a dismissed one opens nothing.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "clicked" : "dismissed");
        fake.opened.clear();
        const int before = mock.NotifyCount();
        bool shown = false;
        std::thread listener([&] { shown = ShowDueNotification(2000, *fake.desktop, 20); });
        const bool appeared = WaitFor([&] { return mock.NotifyCount() > before; }, std::chrono::seconds(10));
        mock.PlayerAnswers(click);
        listener.join();
        ASSERT_TRUE(appeared);
        EXPECT_TRUE(shown);
        if (click) {
            // No game runs on the folder: the click opens one.
            EXPECT_EQ(fake.opened,
                      (std::vector<Argv>{{"/opt/tiliora/bin/tiliora", "--resources", "/opt/tiliora/share/resources",
                                          "--opened-from-notification", "2000"}}));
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

TEST(DesktopNotificationsOnABus, NoUserManagerSchedulesNothingAndSaysSoOnce) {
    const engine::testing::PrivateSessionBus bus;
    if (!bus.Available()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
    const std::string address = bus.Address();

    engine::testing::LogCapture logs;
    RecordedDesktop fake(false, 0, address);
    fake.desktop->RegisterForNotifications();
    fake.desktop->ScheduleNotification("1", "Tiliora", 1000, 600, "t", "m", {});
    fake.desktop->CancelAllNotifications({1000, 2000});
    EXPECT_TRUE(fake.runs.empty());
    int said = 0;
    for (const auto& line : logs.Lines()) said += line.text.find("no user service manager") != std::string::npos;
    EXPECT_EQ(said, 1);

    // A timer that cannot be started is logged, and the game goes on.
    RecordedDesktop failing(true, 1, address);
    failing.desktop->ScheduleNotification("1", "Tiliora", 1000, 600, "t", "m", {});
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "the timer of notification 1000 could not be started"));
}

// ---- one game per save: a click goes to the running game, cancelling closes what is shown

// What a game running on the folder was asked on the bus.
struct RunningGame {
    explicit RunningGame(const std::string& address) {
        engine::ApplicationBus::OwnResult result = engine::ApplicationBus::OwnResult::NoBus;
        std::string error;
        bus = engine::ApplicationBus::Own("com.brendale.tlr.test", address, result, error);
        EXPECT_TRUE(bus) << error;
        if (!bus) return;
        engine::ApplicationBus::Handlers handlers;
        handlers.activateAction = [this](const std::string& action, std::optional<std::int64_t> parameter) {
            std::lock_guard lock(mutex);
            actions.push_back(action + " " + std::to_string(parameter.value_or(-1)));
        };
        bus->SetHandlers(std::move(handlers));
    }
    std::vector<std::string> Actions() {
        std::lock_guard lock(mutex);
        return actions;
    }
    std::mutex mutex;
    std::vector<std::string> actions;
    std::unique_ptr<engine::ApplicationBus> bus;
};

// Shows note 2000 as its timer's run would, and has the player click it.
void ClickANote(const MockNotificationService& mock, Desktop& desktop) {
    const int before = mock.NotifyCount();
    bool shown = false;
    std::thread listener([&] { shown = ShowDueNotification(2000, desktop, 20); });
    const bool appeared = WaitFor([&] { return mock.NotifyCount() > before; }, std::chrono::seconds(10));
    mock.PlayerAnswers(true);
    listener.join();
    EXPECT_TRUE(appeared);
    EXPECT_TRUE(shown);
}

TEST(SingleInstanceNotifications, AClickGoesToTheGameRunningOnTheFolderAndOpensOneOnlyWhenNoneRuns) {
    const MockNotificationService mock;
    if (!mock.SkipReason().empty()) GTEST_SKIP() << mock.SkipReason();
    ASSERT_TRUE(mock.Up());
    engine::testing::HeadlessApp app;
    const Argv game = {"/opt/tiliora/bin/tiliora", "--resources", "/opt/tiliora/share/resources",
                       "--opened-from-notification", "2000"};
    {
        // The game runs: the click is its ActivateAction, and no second game is started.
        RunningGame running(mock.Address());
        RecordedDesktop fake(true, 0, mock.Address());
        ClickANote(mock, *fake.desktop);
        EXPECT_TRUE(WaitFor([&] { return running.Actions().size() == 1; }, std::chrono::seconds(5)));
        EXPECT_EQ(running.Actions(), std::vector<std::string>{"open-notification 2000"});
        EXPECT_TRUE(fake.opened.empty());
        EXPECT_TRUE(fake.runs.empty());
        EXPECT_TRUE(app.Logs().Contains("notification 2000 clicked; the running game opens it"));
    }
    {
        // None runs, and the note's run is a unit of the user's manager: the game gets a
        // unit of its own (in the note's, it would keep the next timer of that id from
        // being made), with this run's display and bus.
        RecordedDesktop fake(true, 0, mock.Address(), {}, true);
        ClickANote(mock, *fake.desktop);
        EXPECT_TRUE(fake.opened.empty());
        ASSERT_EQ(fake.runs.size(), 1u);
        const Argv& unit = fake.runs[0];
        EXPECT_EQ(Argv(unit.begin(), unit.begin() + 5),
                  (Argv{"systemd-run", "--user", "--quiet", "--collect", "--description=Tiliora"}));
        const auto dashes = std::find(unit.begin(), unit.end(), "--");
        ASSERT_NE(dashes, unit.end());
        EXPECT_EQ(Argv(dashes + 1, unit.end()), game);
        EXPECT_NE(std::find(unit.begin(), dashes, "--setenv=DBUS_SESSION_BUS_ADDRESS=" + mock.Address()), dashes);
        EXPECT_EQ(fake.desktop->OpenInUnitCommand(2000), unit);
    }
    {
        // systemd-run fails: the game takes the run's place, as outside a unit.
        RecordedDesktop fake(true, 1, mock.Address(), {}, true);
        ClickANote(mock, *fake.desktop);
        EXPECT_EQ(fake.opened, std::vector<Argv>{game});
    }
}

TEST(SingleInstanceNotifications, CancellingClosesTheShownNotesAndEndsTheRunsThatListenToThem) {
    const MockNotificationService mock;
    if (!mock.SkipReason().empty()) GTEST_SKIP() << mock.SkipReason();
    ASSERT_TRUE(mock.Up());
    engine::testing::HeadlessApp app;
    engine::testing::TempDir data;
    RecordedDesktop note(true, 0, mock.Address(), data.Path()); // the timer's run of note 1000
    RecordedDesktop game(true, 0, mock.Address(), data.Path()); // the game, at its next start

    std::atomic<bool> ended{false};
    bool shown = false;
    std::thread listener([&] {
        shown = ShowDueNotification(1000, *note.desktop, 20);
        ended = true;
    });
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(note.desktop->RecordFile(1000)); }, std::chrono::seconds(10)));
    game.desktop->CancelAllNotifications({1000, 2000});
    // The note is closed, and its run hears that and ends well before its wait is out.
    const bool endedSoon = WaitFor([&] { return ended.load(); }, std::chrono::seconds(5));
    listener.join();
    EXPECT_TRUE(endedSoon);
    EXPECT_TRUE(shown);
    EXPECT_EQ(notification_test::CountOf(mock.Calls(), " CloseNotification 1\n"), 1) << mock.Calls();
    EXPECT_FALSE(std::filesystem::exists(game.desktop->RecordFile(1000)));
    EXPECT_TRUE(app.Logs().Contains("PlatformUtils: Closed shown notification with id 1000"));
    // Timers are still stopped as before.
    ASSERT_EQ(game.runs.size(), 2u);
    EXPECT_EQ(game.runs[0].back(), "tiliora-notification-1000.timer");

    // A record from a service that is gone (another login) closes nothing of anyone's; an
    // unreadable one is dropped.
    engine::testing::WriteFile(game.desktop->RecordFile(2000), "7 :1.99999\n");
    game.desktop->CancelNotification(2000);
    EXPECT_EQ(notification_test::CountOf(mock.Calls(), "CloseNotification"), 1) << mock.Calls();
    EXPECT_FALSE(std::filesystem::exists(game.desktop->RecordFile(2000)));
    engine::testing::WriteFile(game.desktop->RecordFile(2000), "seven :1.2; rm -rf\n");
    game.desktop->CancelNotification(2000);
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Warning, "the record of shown notification 2000 cannot be read"));
    EXPECT_FALSE(std::filesystem::exists(game.desktop->RecordFile(2000)));

    // The game's own timer run, `tiliora --notify 2000`, on the same folder.
    const auto program = std::filesystem::path(TILIORA_TEST_BINARY_DIR) / ".." / "app" / "tiliora";
    const int before = mock.NotifyCount();
    ChildProcess timerRun({program.string(), "--notify", "2000", "--data-dir", data.Path().string()},
                          {"DBUS_SESSION_BUS_ADDRESS=" + mock.Address(), "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(game.desktop->RecordFile(2000)); }, std::chrono::seconds(20)));
    EXPECT_EQ(mock.NotifyCount(), before + 1);
    game.desktop->CancelAllNotifications({1000, 2000});
    EXPECT_TRUE(WaitFor([&] { return timerRun.Ended(); }, std::chrono::seconds(10))) << "the run ends with its note";
    EXPECT_EQ(timerRun.Wait(), 0);
}

} // namespace
