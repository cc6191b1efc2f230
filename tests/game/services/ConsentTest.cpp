// Consent: the game's scene against a recording loopback host: nothing about the player leaves before the
// consent, what waited goes in the same run after it, the statistics row takes it back, --no-statistics wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>

#include "engine/testing/PointerDriver.h"
#include "game/base/BuildConfigurator.h"
#include "game/mainmenu/PolicyPopup.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ConsoleUtils.h"
#include "game/services/MeasurementSender.h"
#include "game/settings/SettingsMenuView.h"
#include "game/views/ViewManager.h"
#include "tests/game/services/AnalyticsTestRun.h"

using engine::testing::HeadlessApp;
using engine::testing::LocalHttpServer;
using namespace analytics_test;

namespace {

// A fresh install of the whole game with analytics on, the maker's analytics host and the
// collector played by one loopback server that records what reaches it.
struct ConsentRun {
    // Declared before the app and therefore destroyed after it, so the server is still there while
    // the app shuts down.
    LocalHttpServer server;
    // Shared with the handler the server holds, and atomic so a test can take the collector down
    // or bring it back while the server is answering.
    std::shared_ptr<std::atomic<bool>> collectorUp = std::make_shared<std::atomic<bool>>(true);
    HeadlessApp app;
    engine::testing::PointerDriver pointer{app};

    // The routes exist before any scene is built, so the first request already finds its answer:
    // "ok" for the registration, and 204 or 503 for a post depending on collectorUp at that
    // moment.
    ConsentRun() {
        server.Get(RegistrationPath, {.body = "ok"});
        server.HandlePost(CollectPath, [up = collectorUp](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = *up ? 204 : 503};
        });
    }
    // Also used after app.Restart(), to put the scene up again for the next start.
    void Build(GameOptions options) {
        BuildGameScene(app.GetScene(), options);
        app.Frame(2);
    }
    void Build() { Build(Options()); }
    GameOptions Options() const {
        GameOptions options = OptionsFor(server);
        options.analyticsEnabled = true;
        return options;
    }

    std::size_t Registrations() const { return server.ReceivedCount(RegistrationPath); }
    std::size_t Posts() const { return server.ReceivedCount(CollectPath); }
    // Frames against the real clock, long enough for anything sent to have arrived.
    void Linger(double realSeconds = 0.5) {
        // The condition is never true, so the wait runs its full time. That is how the tests show
        // that nothing was sent.
        app.RunUntilReal([] { return false; }, realSeconds);
    }
    bool RunUntilBothArrived() {
        // Posts count as arrived even when the collector answers 503, so this says nothing about
        // the queue being empty.
        return app.RunUntilReal([&] { return Registrations() > 0 && Posts() > 0; }, 10);
    }

    PolicyPopup& Policy() { return *PolicyPopup::inst(); }
    // The player waits out the countdown and presses Continue.
    void Continue() {
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_TRUE(Policy().IsOpen());
        // The button becomes active when the countdown is over; a tap before that would not reach
        // it.
        ASSERT_TRUE(app.RunUntilReal([&] { return Policy().okButton->ActiveSelf(); }, 10));
        pointer.Tap(*Policy().okButton);
        app.Frame();
    }
    MeasurementSender& Sender() { return *AnalyticsController::inst()->Sender(); }
    // The queue file lies beside the preferences file, so it is found through the app's own path.
    std::filesystem::path QueueFile() const { return app.PrefsFile().parent_path() / MeasurementSender::QueueFileName; }

    // The collector's names of everything posted, screen views as "screen:" + name.
    std::vector<std::string> Posted() const {
        std::vector<std::string> names;
        for (const auto& event : PostedEvents(server)) {
            const std::string name = event.at("name").get<std::string>();
            names.push_back(name == "game_screen" ? "screen:" + event.at("params").at("screen_name").get<std::string>()
                                                  : name);
        }
        return names;
    }
    bool WasPosted(const std::string& name) const {
        const auto names = Posted();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

} // namespace

// The wait goes past the countdown on purpose: an enabled button is not yet a consent. Only the
// tap in Continue may start the registration and the first post, and the events queued until then
// must all be among those posted.
TEST(ConsentGate, NothingLeavesWhileThePopupCountsDownAndEverythingQueuedGoesAfterContinue) {
    ConsentRun run;
    run.Build();
    ASSERT_TRUE(run.Policy().IsOpen());
    // Through the countdown and on: the player reads.
    ASSERT_TRUE(run.app.RunUntilReal([&] { return run.Policy().okButton->ActiveSelf(); }, 10));
    run.Linger();
    EXPECT_EQ(run.Registrations(), 0u) << "the install registration went before the consent";
    EXPECT_EQ(run.Posts(), 0u) << "an analytics post went before the consent";
    // What was reported meanwhile waits in the queue, on disk too.
    EXPECT_GE(run.Sender().QueuedCount(), 3u) << "GameFirstLaunch, GameLaunch and the popup's own view";
    EXPECT_TRUE(std::filesystem::exists(run.QueueFile()));

    run.Continue();
    ASSERT_TRUE(run.RunUntilBothArrived()) << "the consent goes to work in the same run";
    // The server seeing a post does not mean the sender is done with it. Waiting for an empty
    // queue with no post under way makes sure the names checked below have all arrived.
    ASSERT_TRUE(run.app.RunUntilReal([&] { return run.Sender().QueuedCount() == 0 && !run.Sender().Posting(); }, 10));
    EXPECT_EQ(run.Registrations(), 1u);
    for (const char* name : {"GameFirstLaunch", "GameLaunch", "screen:Main", "screen:PolicyPopup"}) {
        EXPECT_TRUE(run.WasPosted(name)) << name;
    }
    EXPECT_EQ(run.app.Prefs().GetInt("policy_popup_shown_"), 1);
}

// Three starts on one install. The first is left during the countdown, the second gets the consent
// and must send the registration and the events of both, and the third must send no further
// registration.
TEST(ConsentGate, AFirstRunLeftBeforeTheConsentRegistersOnTheStartThatGetsIt) {
    ConsentRun run;
    run.Build();
    run.Linger(0.3);
    // The player leaves during the countdown.
    run.app.Restart();
    run.Build();
    EXPECT_FALSE(Nordax::ConsoleUtils::inst()->IsFirstLaunch());
    ASSERT_TRUE(run.Policy().IsOpen()) << "not agreed yet: asked again";
    run.Linger(0.3);
    EXPECT_EQ(run.Registrations() + run.Posts(), 0u);

    run.Continue();
    ASSERT_TRUE(run.RunUntilBothArrived());
    ASSERT_TRUE(run.app.RunUntilReal([&] { return run.Sender().QueuedCount() == 0 && !run.Sender().Posting(); }, 10));
    EXPECT_EQ(run.Registrations(), 1u);
    EXPECT_TRUE(run.WasPosted("GameFirstLaunch")) << "the first run's events waited in the queue file";
    // The pending mark kept over the restart is removed once the registration has gone, so the
    // next start has nothing to make up for.
    EXPECT_FALSE(run.app.Prefs().HasKey("registration_pending"));

    run.app.Restart();
    run.Build();
    run.Linger(0.3);
    EXPECT_EQ(run.Registrations(), 1u) << "registered once";
}

// Two ways past the popup: the consent is already in the preferences, or the build has the privacy
// policy switched off. Either way the popup stays closed, sending starts without a tap, and the
// preference ends up as 1.
TEST(ConsentGate, AConsentGivenOnAnEarlierStartOrNotAskedForByTheBuildCountsAtOnce) {
    struct Case {
        const char* name;
        bool stored;
        bool popupInBuild;
    } cases[] = {{"stored", true, true}, {"no popup in this build", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentRun run;
        if (c.stored) run.app.Prefs().SetInt("policy_popup_shown_", 1);
        BuildGameScene(run.app.GetScene(), run.Options());
        // Set after the scene is built but before its first frame, which is why this test does not
        // use Build(): that would run the frames first, with the popup still in the build.
        BuildConfigurator::Instance().Common.PrivacyPolicyEnabled = c.popupInBuild;
        run.app.Frame(2);
        EXPECT_FALSE(run.Policy().IsOpen());
        EXPECT_TRUE(run.RunUntilBothArrived());
        EXPECT_EQ(run.app.Prefs().GetInt("policy_popup_shown_"), 1) << "the chain stores it";
    }
}

// The row and the consent are separate conditions and both must hold. Off clears the queue and its
// file and stops new events from being kept, though the registration still owed survives and goes
// out when the row is on again.
TEST(ConsentSettingsRow, OffBeforeTheConsentKeepsEverythingHomeAndOnAgainSendsWhatWaits) {
    ConsentRun run;
    run.Build();
    EXPECT_GE(run.Sender().QueuedCount(), 1u);
    AnalyticsController& analytics = *AnalyticsController::inst();
    analytics.SetSharing(false);
    EXPECT_EQ(run.app.Prefs().GetInt("share_statistics"), 0);
    EXPECT_EQ(run.Sender().QueuedCount(), 0u) << "the queue is emptied";
    EXPECT_FALSE(std::filesystem::exists(run.QueueFile())) << "and its file";

    run.Continue();
    analytics.RegisterLevelStarted("1-1");
    run.Linger();
    EXPECT_EQ(run.Registrations() + run.Posts(), 0u) << "agreed in the popup, but the row says no";
    EXPECT_EQ(run.Sender().QueuedCount(), 0u) << "nothing is even kept while it is off";
    EXPECT_FALSE(std::filesystem::exists(run.QueueFile()));

    analytics.SetSharing(true);
    analytics.RegisterLevelStarted("1-2");
    ASSERT_TRUE(run.RunUntilBothArrived()) << "the registration not yet sent goes now";
    ASSERT_TRUE(run.app.RunUntilReal([&] { return run.Sender().QueuedCount() == 0 && !run.Sender().Posting(); }, 10));
    EXPECT_EQ(run.Registrations(), 1u);
    const auto events = PostedEvents(run.server);
    // The launch events and level 1-1 were dropped for good, so 1-2 is the sole event to arrive.
    ASSERT_EQ(events.size(), 1u) << "only what came after the row was on again";
    EXPECT_EQ(events[0].at("params").at("action"), "1-2");
}

// Here the consent was given and posts were tried, but the collector answered 503, so the events
// are still queued when the player turns the row off. The switch must drop them, stop the post
// under way and delete the file, so that the collector's return brings nothing out.
TEST(ConsentSettingsRow, TheSwitchWithdrawsAfterTheConsentDroppingWhatWaitsForTheCollector) {
    ConsentRun run;
    *run.collectorUp = false;
    run.Build();
    run.Continue();
    ASSERT_TRUE(run.RunUntilBothArrived());
    // The collector is down: the events wait for another try.
    ASSERT_TRUE(run.app.RunUntilReal([&] { return !run.Sender().Posting(); }, 10));
    // A 503 leaves the events in the queue; without this the check for an empty queue after the
    // tap would prove nothing.
    ASSERT_GE(run.Sender().QueuedCount(), 3u);

    // The player opens the settings and switches the row off.
    run.Linger(0.2); // the popup has left
    ViewManager::inst()->ShowView(SettingsMenuView::inst(), true);
    // Gives the view time to open before the tap aims at its switch.
    run.app.Advance(0.5);
    engine::Node* row = SettingsMenuView::inst()->statisticsBlock;
    ASSERT_NE(row, nullptr);
    engine::Node* toggle = row->FindChild("switch")->FindChild("statisticsButton");
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(AnalyticsController::IsSharingOn());
    run.pointer.Tap(*toggle);
    run.app.Frame();
    EXPECT_FALSE(AnalyticsController::IsSharingOn());
    EXPECT_EQ(run.app.Prefs().GetInt("share_statistics"), 0);
    EXPECT_EQ(run.Sender().QueuedCount(), 0u);
    EXPECT_FALSE(run.Sender().Posting());
    EXPECT_FALSE(std::filesystem::exists(run.QueueFile()));
    // A try stopped on its way may still have reached the collector: count from here.
    run.Linger(0.3);
    const std::size_t triedWhileDown = run.Posts();

    // The collector is back; nothing of the player's reaches it, not even on the next start.
    *run.collectorUp = true;
    AnalyticsController::inst()->RegisterLevelStarted("1-1");
    // Waits half a second longer than the first retry delay, so a retry still scheduled would show
    // up in the count.
    run.Linger(MeasurementSender::FirstRetrySeconds + 0.5);
    // Compared with the count taken after the switch, not with zero, because the posts tried while
    // the collector was down are included in it.
    EXPECT_EQ(run.Posts(), triedWhileDown);
    run.app.Restart();
    run.Build();
    run.Linger();
    EXPECT_EQ(run.Posts(), triedWhileDown);
    EXPECT_EQ(run.Sender().QueuedCount(), 0u);
}

// --no-statistics outranks the other two conditions. With the consent given and the row switched
// off and on again, IsSharingOn is true, yet MaySend stays false and no queue file is written.
TEST(ConsentNoStatistics, NothingLeavesEvenWithTheConsentAndTheRowOn) {
    ConsentRun run;
    GameOptions options = run.Options();
    options.statistics = false;
    run.Build(options);
    run.Continue();
    AnalyticsController::inst()->SetSharing(false);
    AnalyticsController::inst()->SetSharing(true);
    AnalyticsController::inst()->RegisterLevelStarted("1-1");
    run.Linger();
    EXPECT_TRUE(AnalyticsController::IsSharingOn());
    // Counts requests to any path, not just the two analytics ones.
    EXPECT_EQ(run.server.Received().size(), 0u);
    EXPECT_FALSE(AnalyticsController::MaySend());
    EXPECT_FALSE(std::filesystem::exists(run.QueueFile()));
}
