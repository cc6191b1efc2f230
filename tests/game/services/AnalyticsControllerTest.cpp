// AnalyticsController: the event table, the dimensions, the switches, and the recorder of --analytics-log.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/testing/TempDir.h"
#include "game/base/BuildTypeSettings.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ConsoleUtils.h"
#include "tests/game/services/AnalyticsTestRun.h"

using engine::testing::HeadlessApp;
using engine::testing::TempDir;

namespace {

// Records what reaches the tracker, as the plug-in would get it.
struct RecordingTracker : IAnalyticsTracker {
    // Kept in order of arrival, which lets the tests check events by index.
    std::vector<AnalyticsEvent> events;
    std::vector<std::string> screens;
    std::string userId;
    bool dryRun = false;
    // Set by SetTrackingCode alone, so it tells a tracker that was never set up from one set up in
    // dry-run mode.
    bool configured = false;
    void SetTrackingCode(const std::string&) override { configured = true; }
    void SetBundleIdentifier(const std::string&) override {}
    void SetBundleVersion(const std::string&) override {}
    void SetDryRun(bool d) override { dryRun = d; }
    void SetUserIDOverride(const std::string& id) override { userId = id; }
    void LogEvent(const AnalyticsEvent& e) override { events.push_back(e); }
    void LogScreen(const std::string& n) override { screens.push_back(n); }
};

// These constants come back in the expectations: "3" is the day label and dimension 4, "17" the
// coins left after a level, and "u-1" the user id override.
struct FixedProgress : IProgressForAnalytics {
    std::string UserId() override { return "u-1"; }
    int DaysFromFirstLaunch() override { return 3; }
    int Coins() override { return 17; }
};

// A scene with the controller started; `enabled` is --analytics-enabled.
struct AnalyticsRun {
    HeadlessApp app;
    RecordingTracker tracker;
    FixedProgress progress;
    AnalyticsController* analytics = nullptr;

    // The progress link, the settings and ConsoleUtils are in place before the controller is
    // added, and the controller has its configuration and tracker before the first frame. That
    // frame starts it, so with both switches on, the launch events are already recorded when the
    // constructor returns; tests that look at later events clear them first.
    explicit AnalyticsRun(bool enabled = true, bool statistics = true, std::string logFile = {}) {
        app.GetScene().Services().SetBorrowed<IProgressForAnalytics>(progress);
        app.Add<BuildTypeSettings>("BuildTypeSettings").StatisticsCollection = statistics;
        app.Add<Nordax::ConsoleUtils>("ConsoleUtils");
        RegisterAnalyticsStandIns(app.GetScene().Services());
        analytics = &app.Add<AnalyticsController>("AnalyticsController");
        analytics->Configure({std::move(logFile), enabled, {}});
        analytics->SetTracker(&tracker);
        app.Frame();
    }
    // Reduces the recorded events to their categories, so that one comparison checks number, kind
    // and order.
    std::vector<std::string> Categories() const {
        std::vector<std::string> out;
        for (const auto& e : tracker.events) out.push_back(e.category);
        return out;
    }
};

} // namespace

// A first run reports two events, GameFirstLaunch with label "0" and GameLaunch with the day count
// "3", both with dimension 5 set to "1". The run after the restart reports GameLaunch alone,
// without dimension 5.
TEST(AnalyticsController, FirstRunLaunchesWithDimensionFiveEveryRunAfterWithout) {
    AnalyticsRun run;
    EXPECT_FALSE(run.tracker.dryRun);
    EXPECT_EQ(run.tracker.userId, "u-1");
    ASSERT_EQ(run.Categories(), (std::vector<std::string>{"GameFirstLaunch", "GameLaunch"}));
    EXPECT_EQ(run.tracker.events[0].action, "0");
    EXPECT_EQ(run.tracker.events[0].label, "0");
    EXPECT_EQ(run.tracker.events[1].label, "3");
    for (const auto& e : run.tracker.events) {
        EXPECT_EQ(e.dimensions.at(4), "3");
        EXPECT_EQ(e.dimensions.at(5), "1");
    }
    // The frame has already started the controller, so this second Init must add nothing to the
    // two events.
    run.analytics->Init();
    EXPECT_EQ(run.tracker.events.size(), 2u) << "once per run";

    run.app.Restart();
    // The new run needs its progress link, ConsoleUtils and controller put in again before its
    // first frame. What the app kept from the first run is what makes this one a later launch.
    run.app.GetScene().Services().SetBorrowed<IProgressForAnalytics>(run.progress);
    // The tracker lives outside the app and still holds the first run's events.
    run.tracker.events.clear();
    run.app.Add<Nordax::ConsoleUtils>("ConsoleUtils");
    auto& second = run.app.Add<AnalyticsController>("AnalyticsController");
    second.Configure({{}, true, {}});
    second.SetTracker(&run.tracker);
    run.app.Frame();
    ASSERT_EQ(run.Categories(), (std::vector<std::string>{"GameLaunch"}));
    EXPECT_FALSE(run.tracker.events[0].dimensions.count(5));
}

// One call yields five events that share the level as action and differ in category and label.
TEST(AnalyticsController, LevelCompletedSendsItsEventsInOrder) {
    AnalyticsRun run;
    run.tracker.events.clear();
    // The labels trace back to this call and the progress link: day 3 from the link, 4 attempts,
    // 45.7 seconds cut down to "45" rather than rounded to 46, 2 hints, and 17 coins from the
    // link. The zero shows up in no label.
    run.analytics->RegisterLevelCompleted("1-12", 4, 2, 0, 45.7);
    ASSERT_EQ(run.Categories(), (std::vector<std::string>{"LevelCompletedDay", "LevelCompletedAtempts", "LevelTime",
                                                          "LevelHintsUsed", "LevelCoinsLeft"}));
    const std::vector<std::string> labels{"3", "4", "45", "2", "17"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(run.tracker.events[i].action, "1-12");
        EXPECT_EQ(run.tracker.events[i].label, labels[i]);
        EXPECT_FALSE(run.tracker.events[i].value);
    }
}

// Each row is one call that must produce exactly one event. The label is the day count "3" for
// most of them, but "0" for the ad events and the daily reward. An empty level name becomes
// "Unknown", and the number given to RegisterUnlimitedEnergyPurchased goes into the category, as
// in UnlimitedEnergyPurchased_2.
TEST(AnalyticsController, EventTable) {
    AnalyticsRun run;
    auto& a = *run.analytics;
    struct Case {
        std::function<void()> call;
        const char* category;
        const char* action;
        const char* label;
    } cases[] = {
        {[&] { a.RegisterTutorialCompleted("1-1"); }, "TutorialCompleted", "1-1", "3"},
        {[&] { a.RegisterLevelStarted("2-5"); }, "LevelStarted", "2-5", "3"},
        {[&] { a.RegisterPackUnlocked("pack2"); }, "PackUnlocked", "pack2", "3"},
        {[&] { a.RegisterPaidPackPopupShowed("pack7"); }, "PaidPackPopupShowed", "pack7", "3"},
        {[&] { a.RegisterEnergyShopOpened(""); }, "EnergyShopOpened", "Unknown", "3"},
        {[&] { a.RegisterEnergyShopOpened("1-3"); }, "EnergyShopOpened", "1-3", "3"},
        {[&] { a.RegisterNoEnergy(""); }, "NoEnergy", "Unknown", "3"},
        {[&] { a.RegisterUnlimitedEnergyPurchased(2, ""); }, "UnlimitedEnergyPurchased_2", "Unknown", "3"},
        {[&] { a.RegisterCrownReceived("3-1"); }, "CrownReceived", "3-1", "3"},
        {[&] { a.RegisterFSTry("1-4"); }, "FSAdTry", "1-4", "0"},
        {[&] { a.RegisterFSResult("1-4", true); }, "FSAdShowed", "1-4", "0"},
        {[&] { a.RegisterFSResult("1-4", false); }, "FSAdFailed", "1-4", "0"},
        {[&] { a.RegisterNotifications(true); }, "NotificationsON", "0", "3"},
        {[&] { a.RegisterNotifications(false); }, "NotificationsOFF", "0", "3"},
        {[&] { a.RegisterCoinsSpent("PaidPack_pack3"); }, "CoinsSpent", "PaidPack_pack3", "3"},
        {[&] { a.RegisterDailyReward(4); }, "DailyReward", "4", "0"},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so index 0 below is the event of this row.
        run.tracker.events.clear();
        c.call();
        // ASSERT, because the next lines read element 0 and must not run on an empty vector.
        ASSERT_EQ(run.tracker.events.size(), 1u) << c.category;
        EXPECT_EQ(run.tracker.events[0].category, c.category);
        EXPECT_EQ(run.tracker.events[0].action, c.action) << c.category;
        EXPECT_EQ(run.tracker.events[0].label, c.label) << c.category;
    }
    run.tracker.events.clear();
    // The video hint is the call here that reports twice, as a screen view and as an event.
    a.RegisterVideoHintUse("1-2");
    EXPECT_EQ(run.tracker.screens, (std::vector<std::string>{"VideoForHint"}));
    EXPECT_EQ(run.Categories(), (std::vector<std::string>{"VideoHintUsed"}));
    a.RegisterScreenView("Game", "1-2");
    a.RegisterPopupView("StartLevelPopup.1-2");
    EXPECT_EQ(run.tracker.screens.back(), "StartLevelPopup.1-2");
    // A screen view with a detail is joined by a dot, so "Game" and "1-2" arrive as "Game.1-2",
    // while the popup's name arrives as it was given. Index 0 is still VideoForHint from above.
    EXPECT_EQ(run.tracker.screens[1], "Game.1-2");
}

// The two switches work at different depths. Without statistics collection the tracker is not even
// configured; with analytics disabled it is configured in dry-run mode, and still the controller
// hands it no events or screens. The launch events count too, since nothing is cleared here.
TEST(AnalyticsController, SwitchedOffNothingReachesTheTracker) {
    {
        AnalyticsRun run(true, false);
        run.analytics->RegisterLevelStarted("1-1");
        run.analytics->RegisterScreenView("Main");
        EXPECT_TRUE(run.tracker.events.empty());
        EXPECT_TRUE(run.tracker.screens.empty());
        EXPECT_FALSE(run.tracker.configured) << "Init configures nothing";
    }
    {
        AnalyticsRun run(false, true);
        EXPECT_TRUE(run.tracker.configured);
        EXPECT_TRUE(run.tracker.dryRun);
        run.analytics->RegisterLevelStarted("1-1");
        run.analytics->RegisterScreenView("Main");
        EXPECT_TRUE(run.tracker.events.empty());
        EXPECT_TRUE(run.tracker.screens.empty());
    }
}

// The recorder sits apart from the tracker's switch: analytics is disabled here, yet each report
// becomes one JSON line in the file. The inner scope ends the run before the file is opened for
// reading.
TEST(AnalyticsController, TheRecorderWritesWhatTheGameReportsEnabledOrNot) {
    TempDir dir;
    const auto file = dir / "a.jsonl";
    {
        AnalyticsRun run(false, true, file.string());
        run.analytics->RegisterScreenView("Levels.pack1");
        run.analytics->RegisterLevelStarted("1 \"quoted\"");
    }
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Two launch events written during the first frame, then the screen view and the level start.
    ASSERT_EQ(lines.size(), 4u);
    // Parsed objects are compared, so key order does not matter. An event without a value must
    // still carry the key, as null.
    EXPECT_EQ(lines[0], nlohmann::json::parse(
                            R"({"type":"event","category":"GameFirstLaunch","action":"0","label":"0","value":null})"));
    EXPECT_EQ(lines[1].at("category"), "GameLaunch");
    EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"type":"screen","name":"Levels.pack1"})"));
    // The quotes come back intact, which shows they were escaped in the line.
    EXPECT_EQ(lines[3].at("action"), "1 \"quoted\"");
}
