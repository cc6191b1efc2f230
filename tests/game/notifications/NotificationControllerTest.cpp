// Local notifications: what is scheduled on pause and quit, what start and resume cancel, the quiet hours and the messages.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/platform/ApplicationBus.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PrivateSessionBus.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/device/IPUNotificationsModuleImpl.h"
#include "game/device/PUNotificationsModuleImplDevelopment.h"
#include "game/device/PlatformUtils.h"
#include "game/economy/DailyGoal.h"
#include "game/notifications/GameActivation.h"
#include "game/notifications/NotificationController.h"
#include "game/notifications/NotificationLinks.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameScene.h"
#include "tests/game/device/DeviceTestModules.h"

namespace {

using engine::DateTime;
using ID = NotificationController::NotificationID;

// The arguments of one ScheduleNotification call, with the colour packed into one number so that
// it can be compared directly.
struct Scheduled {
    std::string channelId, channelTitle;
    std::int32_t id;
    std::int64_t delay;
    std::string title, message;
    std::int32_t color;
};

// What the game asked of the device, in order.
struct DeviceLog {
    int registered = 0;
    std::vector<Scheduled> scheduled;
    // One entry per cancelling call, not per id: the size counts the calls, and a single cancel is
    // a list of one.
    std::vector<std::vector<std::int32_t>> cancelledAll;
    std::vector<std::string> reads; // "id" and "hour", in the order asked
};

// Stands in for the device module and writes each request to a log shared with the test. The log
// is shared because the module itself is handed over to PlatformUtils, while the test goes on
// reading what was recorded.
class RecordingNotifications : public Nordax::IPUNotificationsModuleImpl {
public:
    RecordingNotifications(std::shared_ptr<DeviceLog> log, std::int32_t launchId, std::int32_t launchHour)
        : log_(std::move(log)), id_(launchId), hour_(launchHour) {}
    void RegisterForNotifications() override { ++log_->registered; }
    void ScheduleNotification(const std::string& channelId, const std::string& channelTitle, std::int32_t id,
                              std::int64_t delay, const std::string& title, const std::string& message,
                              Nordax::NotificationColor color) override {
        log_->scheduled.push_back({channelId, channelTitle, id, delay, title, message, color.Rgb()});
    }
    void CancelNotification(std::int32_t id) override { log_->cancelledAll.push_back({id}); }
    void CancelAllNotifications(const std::vector<std::int32_t>& ids) override { log_->cancelledAll.push_back(ids); }
    // As the Android launch intent: read once, then gone.
    std::int32_t GetStartedNotificationId() override {
        // Logged even when the value is already -1, which is how a test sees that a resume asks
        // again.
        log_->reads.push_back("id");
        return std::exchange(id_, -1);
    }
    std::int32_t GetStartedNotificationHour() override {
        log_->reads.push_back("hour");
        return std::exchange(hour_, -1);
    }

private:
    std::shared_ptr<DeviceLog> log_;
    std::int32_t id_, hour_;
};

// An account the tests can set field by field. The defaults are an empty one whose next unit comes
// in 600 s: 600 + 6 x 1800 = 11400 s until all 7 are there, the delay several tests below expect.
struct FakeEnergy : IEnergyForNotifications {
    std::int32_t count = 0, ceiling = 7, next = 600, interval = 1800;
    bool unlimited = false;
    std::int32_t EnergyCount() override { return count; }
    std::int32_t EnergyCeiling() override { return ceiling; }
    std::int32_t NextEnergyTimer() override { return next; }
    std::int32_t OneEnergyTime() override { return interval; }
    bool IsEnergyUnlimited() override { return unlimited; }
};

class Notifications : public ::testing::Test {
protected:
    // The module is set on PlatformUtils and not on the fixture, so the recording one has to be
    // replaced here or it would stay for the next test.
    ~Notifications() override { UseDevelopmentModules(); }

    // Everything the controller looks at when it starts has to be in place before the scene is
    // built and the first frame runs: the module with its launch values, the energy account and
    // the player's switch. A launch id of -1 is a plain start.
    void Build(bool notificationsOn = true, std::int32_t launchId = -1, std::int32_t launchHour = -1) {
        Nordax::PlatformUtils::SetNotificationsImpl(
            std::make_unique<RecordingNotifications>(device, launchId, launchHour));
        app.GetScene().Services().SetBorrowed<IEnergyForNotifications>(energy);
        app.Prefs().SetInt(PlayerPrefsUtils::NotificationsKey.key, notificationsOn ? 1 : 0);
        BuildGameScene(app.GetScene(), {});
        app.Frame(); // Start
    }
    // The goal with `passed` levels counted and `secondsLeft` left in its window.
    void GoalAt(int passed, std::int32_t secondsLeft) {
        // Needs a built scene. The levels are passed first and the clock is moved afterwards,
        // because the window's start is read back from the saved preferences.
        PackInfo* pack = LevelSerialization::inst()->FindPackById("pack1");
        for (int i = 0; i < passed; ++i) {
            PlayerProgressManager::inst()->SaveLevelCompleted(pack->levels[i].title);
            DailyGoal::inst()->PassLevel(pack->levels[i]);
        }
        const DateTime start = PlayerPrefsUtils::GetDateTime(PlayerPrefsUtils::DGStart.key);
        // The window's last second is 86399 s after its start. For 5000 s left the clock goes to
        // start + 81399 s.
        app.SetLocalTime(start.AddSeconds(86399 - secondsLeft));
        // Checks the clock arithmetic against the game's own countdown. A failed assertion leaves
        // only this helper, not the test that called it.
        ASSERT_EQ(DailyGoal::inst()->GetDailyGoalTime(), secondsLeft);
    }
    // Keeps the order of the calls, so comparing with a list also checks which note was scheduled
    // first.
    std::vector<std::int32_t> ScheduledIds() const {
        std::vector<std::int32_t> ids;
        for (const auto& s : device->scheduled) ids.push_back(s.id);
        return ids;
    }
    // Gives the first note with this id, or nothing when none was scheduled.
    std::optional<Scheduled> Find(ID id) const {
        for (const auto& s : device->scheduled) {
            if (s.id == static_cast<std::int32_t>(id)) return s;
        }
        return std::nullopt;
    }

    // The order of these members matters: the app is declared last and so destroyed first, while
    // the energy account its scene borrowed and the log still exist.
    std::shared_ptr<DeviceLog> device = std::make_shared<DeviceLog>();
    FakeEnergy energy;
    engine::testing::HeadlessApp app;
};

// Energy first, then the goal. The same order is expected of the ids in a cancelling call and of
// the notes scheduled on a pause.
const std::vector<std::int32_t> kBothIds{1000, 2000};

TEST(NotificationSchedule, FullEnergyIsDueWhenTheLastUnitArrives) {
    struct Case {
        std::int32_t count, ceiling, next, interval;
        bool unlimited;
        std::optional<std::int64_t> seconds;
    };
    // The wait is the next unit's countdown plus one interval for each further missing unit. The
    // countdown is held between 0 and the interval: 5000 becomes 1800 and gives 1800 + 6 x 1800 =
    // 12600, -20 becomes 0 and gives 10800. With -2 units nine are missing: 600 + 8 x 1800 =
    // 15000. In the last row the product is near 4 x 10^18, far beyond 32 bits, and the result is
    // cut to 366 days.
    const Case cases[] = {
        {0, 7, 600, 1800, false, 11400}, // 600 + 6 x 1800: full, not one interval later
        {0, 1, 600, 1800, false, 600},
        {0, 7, 1800, 1800, false, 12600},
        {0, 7, 5000, 1800, false, 12600}, // a stale countdown never promises more than an interval
        {0, 7, -20, 1800, false, 10800},
        {-2, 7, 600, 1800, false, 15000},       // spent below zero: two more units to wait for
        {1, 7, 600, 1800, false, std::nullopt}, // only an empty account is worth a note
        {0, 7, 600, 1800, true, std::nullopt},
        {0, 0, 600, 1800, false, std::nullopt}, // a ceiling of 0 has nothing to fill
        {0, 7, 600, 0, false, std::nullopt},
        {0, 2'000'000'000, 1800, 2'000'000'000, false, 366LL * 24 * 3600}, // 64-bit, then clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.ceiling << " next " << c.next << " every "
                                        << c.interval);
        EXPECT_EQ(NotificationController::FullEnergySeconds(c.count, c.ceiling, c.next, c.interval, c.unlimited),
                  c.seconds);
    }
}

TEST(NotificationSchedule, QuietHoursMoveANoteToNineInTheMorning) {
    struct Case {
        DateTime now;
        std::int64_t seconds;
        std::int64_t expected;
    };
    // The result is again a delay from now, not a time of day. At 19:00 a delay of 11400 s ends at
    // 22:10; nine o'clock is 14 hours after 19:00, so 50400 comes back. A due time after midnight
    // moves to nine of that same day. The rows around 20:59 and 08:59 fix both edges to the
    // second.
    const Case cases[] = {
        {DateTime(2026, 3, 10, 10, 0, 0), 11400, 11400},                     // 13:10
        {DateTime(2026, 3, 10, 19, 0, 0), 11400, 14 * 3600},                 // 22:10 -> 09:00 next day
        {DateTime(2026, 3, 10, 0, 50, 0), 11400, 8 * 3600 + 10 * 60},        // 04:00 -> 09:00 that morning
        {DateTime(2026, 3, 10, 20, 59, 0), 59, 59},                          // 20:59:59 is still the evening
        {DateTime(2026, 3, 10, 20, 59, 0), 60, 12 * 3600 + 60},              // 21:00 is quiet
        {DateTime(2026, 3, 10, 8, 0, 0), 3599, 3600},                        // 08:59:59 -> 09:00
        {DateTime(2026, 12, 31, 22, 30, 30), 600, 10 * 3600 + 29 * 60 + 30}, // over the year's end
        {DateTime(2026, 2, 28, 23, 0, 0), 100, 10 * 3600},                   // into March
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString() + " + " + std::to_string(c.seconds));
        EXPECT_EQ(NotificationController::CheckLocalTime(c.now, c.seconds), c.expected);
    }
    // Half past each hour shows that the hour alone decides: 20:30 is still allowed, 21:30 and
    // 08:30 are quiet.
    for (int hour = 0; hour < 24; ++hour) {
        EXPECT_EQ(NotificationController::IsLocalTimeTooLate(DateTime(2026, 5, 1, hour, 30)), hour > 20 || hour < 9)
            << hour;
    }
}

TEST(NotificationSchedule, GoalReminderComesAnHourBeforeTheWindowCloses) {
    struct Case {
        std::int32_t passed, toPass, left;
        std::optional<std::int64_t> seconds;
    };
    // The delay is the time left minus 3600 s, and it has to be at least 600 s: 4200 left gives
    // exactly 600 and a reminder, 4199 gives 599 and none. A goal with no level passed and one
    // already reached get no reminder however much time is left.
    const Case cases[] = {
        {2, 5, 5000, 1400},         {2, 5, 4000, std::nullopt},           {2, 5, 4200, 600},
        {2, 5, 4199, std::nullopt}, {0, 5, 50000, std::nullopt},          {5, 5, 50000, std::nullopt},
        {4, 5, 86399, 82799},       {2, 5, -2'000'000'000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passed << " of " << c.toPass << ", " << c.left << " s left");
        EXPECT_EQ(NotificationController::GoalReminderSeconds(c.passed, c.toPass, c.left), c.seconds);
    }
}

TEST(NotificationSchedule, MessagesFillTheirPlaceholders) {
    engine::testing::HeadlessApp app;
    BuildGameScene(app.GetScene(), {});
    const std::string lives = NotificationController::GetNotifMessage(ID::Lives);
    const std::string crown = NotificationController::GetNotifMessage(ID::DailyGoal);
    // Written as escaped bytes, so the check does not depend on the encoding of this source file.
    EXPECT_NE(lives.find("\xE2\x9A\xA1"), std::string::npos) << lives;
    EXPECT_EQ(lives.find("{0}"), std::string::npos);
    EXPECT_NE(crown.find("\xF0\x9F\x91\x91"), std::string::npos) << crown;
    // An id without a message of its own gives an empty text rather than an error.
    EXPECT_EQ(NotificationController::GetNotifMessage(ID::Default), "");
}

TEST_F(Notifications, StartRegistersReadsTheLaunchOnceAndCancelsBoth) {
    // A launch from note 1000 at hour 14. The hour is asked for only after an id was found, which
    // the order of the reads shows.
    Build(true, 1000, 14);
    EXPECT_EQ(device->registered, 1);
    EXPECT_EQ(device->reads, (std::vector<std::string>{"id", "hour"}));
    EXPECT_EQ(device->cancelledAll, std::vector<std::vector<std::int32_t>>{kBothIds});
    EXPECT_TRUE(device->scheduled.empty());

    // The resume cancels a second time and asks for the id again. It gets -1 now, so no second
    // "hour" follows in the reads.
    app.Pause(true);
    app.Pause(false);
    EXPECT_EQ(device->reads, (std::vector<std::string>{"id", "hour", "id"})) << "the launch was consumed at start";
    EXPECT_EQ(device->cancelledAll.size(), 2u);
    EXPECT_TRUE(NotificationController::inst()->appPauseCalled);
}

// One game per save: a click on a note while the game runs reaches it on the session bus.
class SingleInstanceActivation : public Notifications {};

TEST_F(SingleInstanceActivation, AClickThatReachesTheRunningGameIsReportedAsAStartFromTheNote) {
    const engine::testing::PrivateSessionBus bus;
    if (!bus.Available()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
    Build(true, 1000, 14);
    EXPECT_TRUE(app.Logs().Contains("NotificationController: opened from notification 1000 (hour 14)"))
        << "a start from the note";

    engine::ApplicationBus::OwnResult owned = engine::ApplicationBus::OwnResult::NoBus;
    std::string error;
    const std::string name = "com.brendale.tlr.test";
    // The test process plays both sides: it owns the name as the running game does, and below it
    // sends the clicks as a note's run would.
    auto game = engine::ApplicationBus::Own(name, bus.Address(), owned, error);
    ASSERT_TRUE(game) << error;
    int raised = 0;
    // The handlers are given the poster of the main thread's queue, so the test has to keep the
    // app running with RunUntilReal before it looks at the results.
    game->SetHandlers(GameActivationHandlers(engine::MainThreadQueue::Current()->GetPoster(), [&] { ++raised; }));

    using engine::ApplicationBus;
    // Delivered only says that the call reached the owner of the name. The unknown action further
    // down is delivered as well, so what the game did with it has to be checked separately.
    ASSERT_EQ(ApplicationBus::ActivateAction(name, bus.Address(), "open-notification", 2000, error),
              ApplicationBus::Delivery::Delivered)
        << error;
    // The same report as the start's, at the hour of the click.
    EXPECT_TRUE(app.RunUntilReal(
        [&] { return app.Logs().Contains("NotificationController: opened from notification 2000 (hour 12)"); }, 5));
    EXPECT_EQ(raised, 1);

    // Activation without an action brings the window forward but belongs to no note: raised goes
    // from 1 to 2.
    ASSERT_EQ(ApplicationBus::Activate(name, bus.Address(), error), ApplicationBus::Delivery::Delivered);
    EXPECT_TRUE(app.RunUntilReal([&] { return raised == 2; }, 5));
    EXPECT_TRUE(app.Logs().Contains("another start asked for the game; its window comes forward"));

    // What is not a note of ours raises nothing and reports nothing.
    ASSERT_EQ(ApplicationBus::ActivateAction(name, bus.Address(), "delete-save", 1000, error),
              ApplicationBus::Delivery::Delivered);
    // The right action without an id is treated like an unknown one, as there is no note to open.
    ASSERT_EQ(ApplicationBus::ActivateAction(name, bus.Address(), "open-notification", std::nullopt, error),
              ApplicationBus::Delivery::Delivered);
    // Waits until both refusals are in the log. Without that, the unchanged count below could
    // simply mean that the calls had not been handled yet.
    EXPECT_TRUE(app.RunUntilReal(
        [&] {
            int unknown = 0;
            for (const auto& line : app.Logs().Lines()) unknown += line.text.find("does not know") != std::string::npos;
            return unknown == 2;
        },
        5));
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(app.Logs().Contains("delete-save")) << "another process's words stay out of the log";
}

TEST_F(Notifications, EmptyEnergyAtTenIsFullAtTenPastOne) {
    Build();
    // 11400 s after 10:00 is 13:10, outside the quiet hours, so the delay arrives unchanged.
    app.SetLocalTime(DateTime(2026, 3, 10, 10, 0, 0));
    app.Pause(true);
    ASSERT_EQ(ScheduledIds(), std::vector<std::int32_t>{1000}) << "no goal running, no reminder";
    const Scheduled& s = device->scheduled[0];
    EXPECT_EQ(s.delay, 11400);
    EXPECT_EQ(s.channelId, "1");
    EXPECT_EQ(s.channelTitle, "Tiliora");
    EXPECT_EQ(s.title, Localization::GetText("common_notification_title"));
    EXPECT_EQ(s.message, NotificationController::GetNotifMessage(ID::Lives));
    // 148 x 65536 + 0 x 256 + 211.
    EXPECT_EQ(s.color, 9699539);
}

TEST_F(Notifications, PauseAndQuitScheduleAfreshAtTheirOwnTimes) {
    Build();
    const struct {
        DateTime now;
        std::int64_t delay;
    } cases[] = {
        {DateTime(2026, 3, 10, 19, 0, 0), 50400},          // moved to 09:00 the next day
        {DateTime(2026, 3, 11, 0, 50, 0), 8 * 3600 + 600}, // due at 04:00: 09:00 that morning
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        // Emptied for each case, so that index 0 is the note of this pause and not one left from
        // the case before.
        device->scheduled.clear();
        app.SetLocalTime(c.now);
        app.Pause(true);
        ASSERT_EQ(ScheduledIds(), std::vector<std::int32_t>{1000});
        EXPECT_EQ(device->scheduled[0].delay, c.delay);
        // Ends the pause, so that the next round is a new pause and schedules again.
        app.Pause(false);
    }
    device->scheduled.clear();
    app.SetLocalTime(DateTime(2026, 3, 10, 10, 0, 0));
    // No pause comes before it here, so the note can only come from quitting.
    app.Quit();
    EXPECT_EQ(ScheduledIds(), std::vector<std::int32_t>{1000}) << "quitting schedules too";
}

TEST_F(Notifications, GoalReminderOfARunningGoal) {
    const struct {
        int passed;
        std::int32_t left;
        std::optional<std::int64_t> delay;
    } cases[] = {{2, 5000, 1400}, {2, 4000, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // Each case gets an app, a log and an account of its own, so the levels passed in one do
        // not count towards the goal of the next. The fixture's own app is not built in this test.
        engine::testing::HeadlessApp run;
        auto log = std::make_shared<DeviceLog>();
        Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<RecordingNotifications>(log, -1, -1));
        FakeEnergy full;
        full.count = 7; // above 0: no energy note, the reminder is still considered
        run.GetScene().Services().SetBorrowed<IEnergyForNotifications>(full);
        run.Prefs().SetInt(PlayerPrefsUtils::NotificationsKey.key, 1);
        BuildGameScene(run.GetScene(), {});
        run.Frame();
        PackInfo* pack = LevelSerialization::inst()->FindPackById("pack1");
        for (int i = 0; i < c.passed; ++i) {
            PlayerProgressManager::inst()->SaveLevelCompleted(pack->levels[i].title);
            DailyGoal::inst()->PassLevel(pack->levels[i]);
        }
        const DateTime start = PlayerPrefsUtils::GetDateTime(PlayerPrefsUtils::DGStart.key);
        // The same arithmetic as in GoalAt. With 5000 s left the reminder is due in 1400 s; with
        // 4000 s left it would be 400 s, which is too soon for one.
        run.SetLocalTime(start.AddSeconds(86399 - c.left));
        run.Pause(true);
        if (c.delay) {
            // The full account gives no note, so the reminder has to be the only entry.
            ASSERT_EQ(log->scheduled.size(), 1u);
            EXPECT_EQ(log->scheduled[0].id, 2000);
            EXPECT_EQ(log->scheduled[0].delay, *c.delay);
            EXPECT_EQ(log->scheduled[0].message, NotificationController::GetNotifMessage(ID::DailyGoal));
        } else {
            EXPECT_TRUE(log->scheduled.empty());
        }
    }
}

TEST_F(Notifications, BothNotesWhenTheEnergyIsEmptyAndAGoalRuns) {
    Build();
    GoalAt(3, 80000);
    const DateTime at = app.LocalTime();
    // The delays below are expected unmoved, so the due times must miss the quiet hours. This
    // stops the test if the clock stands in the early morning, when they could be shifted.
    ASSERT_GE(at.Hour(), 9);
    app.Pause(true);
    EXPECT_EQ(ScheduledIds(), kBothIds) << "energy first, then the goal";
    // 80000 - 3600: the reminder's hour before the end, independent of the energy note next to it.
    EXPECT_EQ(Find(ID::DailyGoal)->delay, 76400);
    EXPECT_EQ(Find(ID::Lives)->delay, 11400);
}

TEST_F(Notifications, SwitchedOffSchedulesNothingButStillCancels) {
    Build(false);
    // An empty account and 5000 s left would give both notes, after 11400 s and 1400 s. Only the
    // switch holds them back.
    GoalAt(2, 5000);
    app.Pause(true);
    app.Quit();
    EXPECT_TRUE(device->scheduled.empty());
    // Still a single call after the pause and the quit: neither of them cancels.
    EXPECT_EQ(device->cancelledAll, std::vector<std::vector<std::int32_t>>{kBothIds}) << "at start";

    app.Restart();
    // The new module writes to the same log, so the count runs on: one cancel from the first
    // start, one from this start and one from the resume make three.
    Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<RecordingNotifications>(device, -1, -1));
    BuildGameScene(app.GetScene(), {});
    app.Frame();
    app.Pause(true);
    app.Pause(false);
    EXPECT_TRUE(device->scheduled.empty());
    EXPECT_EQ(device->cancelledAll.size(), 3u) << "at the next start and at the resume";
}

TEST_F(Notifications, TheDevelopmentEnvironmentLogsInsteadOfNotifying) {
    // Goes through the steps of Build by hand, because Build would put the recording module in
    // place of the development one.
    UseDevelopmentModules();
    app.GetScene().Services().SetBorrowed<IEnergyForNotifications>(energy);
    app.Prefs().SetInt(PlayerPrefsUtils::NotificationsKey.key, 1);
    BuildGameScene(app.GetScene(), {});
    app.Frame();
    EXPECT_TRUE(app.Logs().Contains("PlatformUtils: Registered for notifications"));
    EXPECT_TRUE(app.Logs().Contains("PlatformUtils: Canceled all notifications"));
    app.SetLocalTime(DateTime(2026, 3, 10, 10, 0, 0));
    app.Pause(true);
    EXPECT_TRUE(app.Logs().Contains("PlatformUtils: Scheduled notification with id 1000 in 11400 s"));
    // The line with the id and the delay is expected, but the text shown to the player must not be
    // logged.
    EXPECT_FALSE(app.Logs().Contains(NotificationController::GetNotifMessage(ID::Lives)))
        << "no message body in the log";
    // Made directly, apart from the one the game uses: it has no launch to report, so both reads
    // give -1.
    Nordax::PUNotificationsModuleImplDevelopment dev;
    EXPECT_EQ(dev.GetStartedNotificationId(), -1);
    EXPECT_EQ(dev.GetStartedNotificationHour(), -1);
    dev.CancelNotification(2000);
    EXPECT_TRUE(app.Logs().Contains("PlatformUtils: Canceled notification with id 2000"));
}

TEST_F(Notifications, WithoutTheEnergyAccountTheStandInPromisesNothing) {
    Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<RecordingNotifications>(device, -1, -1));
    app.Prefs().SetInt(PlayerPrefsUtils::NotificationsKey.key, 1);
    BuildGameScene(app.GetScene(), {});
    app.Frame();
    app.Pause(true);
    // No goal runs either, so an entry here could only be an energy note. With the fake account
    // the same pause would schedule one.
    EXPECT_TRUE(device->scheduled.empty());
}

} // namespace
