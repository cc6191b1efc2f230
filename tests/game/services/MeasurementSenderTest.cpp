// MeasurementSender: batches, the offline queue across restarts, the payload rules, and what never reaches the log.
#include <gtest/gtest.h>
#include <cmath>

#include <atomic>
#include <fstream>

#include "engine/platform/AtomicFile.h"
#include "game/services/AnalyticsController.h"
#include "game/services/MeasurementNames.h"
#include "game/services/MeasurementSender.h"
#include "tests/game/services/AnalyticsTestRun.h"

using engine::testing::HeadlessApp;
using engine::testing::LocalHttpServer;
using namespace analytics_test;

namespace {

// A collector that is up or down as the test says, answering as the real one does.
struct Collector {
    LocalHttpServer server;
    // The handler below holds its own reference to this flag, so the flag lives as long as the
    // handler does. It is atomic so that a test may flip it while requests are being answered.
    std::shared_ptr<std::atomic<bool>> up = std::make_shared<std::atomic<bool>>(true);
    Collector() {
        // Copies the shared pointer, not `this`, into the handler. The flag is read for each
        // request, so a flip takes effect from the next post on: 204 counts as delivered, 503 as a
        // failure to retry.
        server.HandlePost(CollectPath, [up = up](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{.status = *up ? 204 : 503};
        });
    }
};

// ExpectValidPayload compares against the same id and secret, so a change here has to be made
// there too.
MeasurementSender::Config ConfigFor(const LocalHttpServer& server) {
    return {server.Url(CollectPath), "G-TEST", Secret};
}

// The number ends up in the action, so a test can tell which event it got back: Event(7) has the
// action "1-7".
AnalyticsEvent Event(int i) { return {"LevelStarted", "1-" + std::to_string(i), "0", std::nullopt, {{4, "0"}}}; }

// Every rule the collector would hold a payload to, checked here because it answers 2xx anyway.
void ExpectValidPayload(const LocalHttpServer::Request& post) {
    // Malformed JSON, or a key missing from one of the at() calls below, throws and fails the test
    // that called this helper.
    const auto body = nlohmann::json::parse(post.body);
    EXPECT_TRUE(body.at("client_id").is_string());
    EXPECT_FALSE(body.at("client_id").get<std::string>().empty());
    // An ASSERT leaves only this helper, not the calling test. It stands here because the size
    // checks and the loop make sense only for an array.
    ASSERT_TRUE(body.at("events").is_array());
    EXPECT_LE(body.at("events").size(), MeasurementSender::MaxBatch);
    // An empty post is a mistake as well: a batch holds from 1 to MaxBatch events.
    EXPECT_GE(body.at("events").size(), 1u);
    for (const auto& event : body.at("events")) {
        EXPECT_TRUE(MeasurementNames::IsValidEventName(event.at("name").get<std::string>())) << event.dump();
        EXPECT_TRUE(event.at("timestamp_micros").is_number_integer());
        for (const auto& [name, value] : event.at("params").items()) {
            // A name that is already acceptable has to come back from ParameterName unchanged, so
            // comparing a name with its own cleaned form checks it without repeating the rules.
            EXPECT_EQ(MeasurementNames::ParameterName(name), name);
            if (value.is_string()) {
                // size() counts bytes, so a text with accented letters reaches the limit with
                // fewer characters than a plain one.
                EXPECT_LE(value.get<std::string>().size(), MeasurementNames::MaxValueLength);
            }
        }
    }
    // The secret and the id are looked up among the request's parameters, not in the JSON body.
    EXPECT_EQ(post.Param("api_secret"), Secret);
    EXPECT_EQ(post.Param("measurement_id"), "G-TEST");
}

} // namespace

// Each row pairs a raw name with what EventName makes of it. Characters such as '.' and '-' become
// '_'. A name that starts with a digit or an underscore, is empty, or collides with a reserved
// name or prefix gets "g_" in front, whatever its case: "Session_Start" is caught too. The last
// row is cut to 40 characters.
TEST(MeasurementNames, MakesCollectorNames) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GameLaunch", "GameLaunch"},
        {"UnlimitedEnergyPurchased_1", "UnlimitedEnergyPurchased_1"},
        {"Levels.pack1", "Levels_pack1"},
        {"1-12", "g_1_12"},
        {"_hidden", "g__hidden"},
        {"firebase_x", "g_firebase_x"},
        {"screen_view", "g_screen_view"},
        {"Session_Start", "g_Session_Start"},
        {"", "g_"},
        {"AVeryLongCategoryNameThatGoesOnAndOnAndOnForever", "AVeryLongCategoryNameThatGoesOnAndOnAndO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeasurementNames::EventName(c.in), c.out) << c.in;
        // Holds the cleaner and the validator together: whatever EventName returns has to pass
        // IsValidEventName, even for the empty name.
        EXPECT_TRUE(MeasurementNames::IsValidEventName(MeasurementNames::EventName(c.in))) << c.in;
    }
    const std::string longText = std::string(99, 'a') + "ü"; // 101 bytes, the last character split at 100
    // The limit is 100 bytes, but "ü" takes bytes 100 and 101. Keeping byte 100 would leave half a
    // character and break the UTF-8, so the cut steps back to 99.
    EXPECT_EQ(MeasurementNames::ParameterValue(longText), std::string(99, 'a'));
    EXPECT_EQ(MeasurementNames::ParameterValue("short"), "short");
}

// Logs 60 plain events, one with an overlong label and one screen, 62 in all, which have to leave
// as posts of 25, 25 and 12.
TEST(MeasurementSender, PostsBatchesOfAtMost25) {
    Collector collector;
    HeadlessApp app;
    MeasurementSender sender(ConfigFor(collector.server), app.PrefsFile().parent_path() / "q.json",
                             [] { return true; });
    // In these tests the senders that log events switch dry run off first. Those that merely
    // reload a stored queue post without this call.
    sender.SetDryRun(false);
    // Set so that the log check at the end has a user id to look for.
    sender.SetUserIDOverride("user-42");
    for (int i = 0; i < 60; ++i) sender.LogEvent(Event(i));
    AnalyticsEvent longLabel = Event(99);
    longLabel.label = std::string(300, 'x');
    sender.LogEvent(longLabel);
    sender.LogScreen("Main");
    // The sender is not part of the scene here, so the loop has to call Update itself. An empty
    // queue alone is not enough to stop: the last post must have been answered too. The number at
    // the end limits the wait.
    ASSERT_TRUE(app.RunUntilReal(
        [&] {
            sender.Update();
            return sender.QueuedCount() == 0 && !sender.Posting();
        },
        20));
    const auto posts = ReceivedAt(collector.server, CollectPath);
    ASSERT_EQ(posts.size(), 3u);
    for (const auto& post : posts) ExpectValidPayload(post);
    const auto events = PostedEvents(collector.server);
    ASSERT_EQ(events.size(), 62u);
    EXPECT_EQ(events[0].at("params").at("action"), "1-0") << "in the order they happened";
    // The long label was logged after events 0 to 59, so it sits at index 60, cut from 300 bytes
    // to 100.
    EXPECT_EQ(events[60].at("params").at("label").get<std::string>().size(), 100u);
    // A screen goes through the same queue as the events and arrives under this fixed name, with
    // the screen's own name as a parameter.
    EXPECT_EQ(events[61].at("name"), "game_screen");
    EXPECT_EQ(events[61].at("params").at("screen_name"), "Main");
    // The log may tell neither the secret, nor the user id, nor what an event contained; "1-0"
    // stands for the last, being the first event's action.
    for (const auto& line : app.Logs().Lines()) {
        EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("user-42"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("1-0"), std::string::npos) << line.text;
    }
}

// The inner block ends the first sender before the app restarts, so the second can know the 30
// events only from the queue file. The collector lives outside the app and keeps counting posts
// across the restart.
TEST(MeasurementSender, KeepsEventsWhileTheCollectorIsDownAndDeliversThemAfterARestart) {
    Collector collector;
    *collector.up = false;
    HeadlessApp app;
    const auto queueFile = app.PrefsFile().parent_path() / "q.json";
    {
        MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return true; });
        sender.SetDryRun(false);
        for (int i = 0; i < 30; ++i) sender.LogEvent(Event(i));
        // Update has not run yet, so logging alone makes the sender due.
        EXPECT_EQ(sender.SecondsUntilDue(), 0.0) << "events to post: due now";
        sender.Update();
        EXPECT_TRUE(std::isinf(sender.SecondsUntilDue())) << "while the post runs, its answer is what comes next";
        // Runs until the first post has its 503, which is what starts the pause checked below.
        ASSERT_TRUE(app.RunUntilReal(
            [&] {
                sender.Update();
                return !sender.Posting();
            },
            20));
        // The retry's pause is due work: a loop that sleeps wakes for it.
        EXPECT_GT(sender.SecondsUntilDue(), 0.0);
        EXPECT_LE(sender.SecondsUntilDue(), MeasurementSender::FirstRetrySeconds);
        ASSERT_TRUE(app.RunUntilReal(
            [&] {
                sender.Update();
                return ReceivedAt(collector.server, CollectPath).size() >= 2;
            },
            20))
            << "tried again after a pause";
        // A failed post takes nothing out of the queue: after two tries all 30 events are still
        // there.
        EXPECT_EQ(sender.QueuedCount(), 30u);
        EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Warning, "Events not delivered (status 503)"));
    }
    // Used below as the index of the first post after the restart. It is taken once the first
    // sender is gone, so that sender can add no more tries.
    const std::size_t triedWhileDown = ReceivedAt(collector.server, CollectPath).size();
    app.Restart();
    *collector.up = true;
    MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return true; });
    // Checked before any Update: the constructor itself loads the file.
    EXPECT_EQ(sender.QueuedCount(), 30u) << "the queue outlives the run";
    ASSERT_TRUE(app.RunUntilReal(
        [&] {
            sender.Update();
            return sender.QueuedCount() == 0 && !sender.Posting();
        },
        20));
    const auto posts = ReceivedAt(collector.server, CollectPath);
    // 30 events make two more posts, 25 and then 5, and none of the events is sent twice.
    ASSERT_EQ(posts.size(), triedWhileDown + 2);
    EXPECT_EQ(nlohmann::json::parse(posts[triedWhileDown].body).at("events").size(), 25u);
    EXPECT_EQ(nlohmann::json::parse(posts[triedWhileDown + 1].body).at("events").size(), 5u);
    for (const auto& line : app.Logs().Lines()) EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;
}

// Consent is refused while the events age, so only their age can remove them. Event 1 is logged at
// hour 0 and event 2 at hour 71; at hour 73 the first is past the 72 hours and the second is 2
// hours old.
TEST(MeasurementSender, DropsEventsOlderThan72HoursAndABrokenQueue) {
    Collector collector;
    HeadlessApp app;
    const auto queueFile = app.PrefsFile().parent_path() / "q.json";
    {
        MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return false; });
        sender.SetDryRun(false);
        sender.LogEvent(Event(1));
        app.SetLocalTime(app.LocalTime().AddHours(71));
        sender.LogEvent(Event(2));
    }
    app.SetLocalTime(app.LocalTime().AddHours(2));
    {
        MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return false; });
        // No Update has run, so the old event was already left out when the file was loaded.
        EXPECT_EQ(sender.QueuedCount(), 1u);
    }
    // This is valid JSON of the wrong shape, a number where the name should be a string, so a
    // parser that accepts it is not enough. The temporary stream closes at the end of the
    // statement, which puts the text on disk before the next sender reads it.
    std::ofstream(queueFile, std::ios::trunc) << R"({"events": [{"name": 3}]})";
    MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return true; });
    EXPECT_EQ(sender.QueuedCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(queueFile)) << "set aside, not overwritten";
}

// Ten events too many are logged, so Event(0) to Event(9) have to make way and Event(10) becomes
// the oldest one kept.
TEST(MeasurementSender, TheQueueIsBoundedAndKeepsTheNewest) {
    Collector collector;
    HeadlessApp app;
    const auto queueFile = app.PrefsFile().parent_path() / "q.json";
    {
        MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return false; });
        sender.SetDryRun(false);
        for (std::size_t i = 0; i < MeasurementSender::MaxQueued + 10; ++i) sender.LogEvent(Event(static_cast<int>(i)));
        EXPECT_EQ(sender.QueuedCount(), MeasurementSender::MaxQueued);
    }
    MeasurementSender sender(ConfigFor(collector.server), queueFile, [] { return true; });
    ASSERT_EQ(sender.QueuedCount(), MeasurementSender::MaxQueued);
    // Stops at the first post, since the front of the first batch is all that is needed to see
    // which event is the oldest.
    ASSERT_TRUE(app.RunUntilReal(
        [&] {
            sender.Update();
            return collector.server.ReceivedCount(CollectPath) == 1;
        },
        10));
    EXPECT_EQ(PostedEvents(collector.server).front().at("params").at("action"), "1-10") << "the oldest went first";
}

// The consent callback reads a local variable by reference. The sender has to ask it again on
// later updates, so flipping the variable releases the event without a new sender.
TEST(MeasurementSender, HoldsEverythingUntilConsent) {
    Collector collector;
    HeadlessApp app;
    bool consent = false;
    MeasurementSender sender(ConfigFor(collector.server), {}, [&] { return consent; });
    sender.SetDryRun(false);
    sender.LogEvent(Event(1));
    // The condition is never true, so this runs for the full 0.3 and gives a premature post time
    // to show up. The result is left unchecked because running out of time is what is expected.
    app.RunUntilReal(
        [&] {
            sender.Update();
            return false;
        },
        0.3);
    EXPECT_EQ(collector.server.ReceivedCount(CollectPath), 0u);
    consent = true;
    EXPECT_TRUE(app.RunUntilReal(
        [&] {
            sender.Update();
            return collector.server.ReceivedCount(CollectPath) == 1;
        },
        10));
}

// Builds the whole game once per row, each with its own collector and app, so nothing posted or
// stored in one case reaches the next. Either switch being off is enough to stop the posts.
TEST(MeasurementSender, TheGamePostsNothingWithStatisticsOffOrAnalyticsOff) {
    struct Case {
        const char* name;
        bool statistics;
        bool enabled;
        bool posts;
    } cases[] = {
        {"no statistics", false, true, false}, {"analytics off", true, false, false}, {"enabled", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collector collector;
        collector.server.Get(RegistrationPath, {.body = "ok"});
        HeadlessApp app;
        app.Prefs().SetInt("policy_popup_shown_", 1); // past the consent
        GameOptions options = OptionsFor(collector.server);
        options.statistics = c.statistics;
        options.analyticsEnabled = c.enabled;
        BuildGameScene(app.GetScene(), options);
        // When posts are expected the wait ends with the first one, up to a limit of 10. When none
        // are, only letting the time pass can show it, so those cases take the full 0.5.
        app.RunUntilReal([&] { return collector.server.ReceivedCount(CollectPath) > 0; }, c.posts ? 10 : 0.5);
        EXPECT_EQ(collector.server.ReceivedCount(CollectPath) > 0, c.posts);
        if (c.posts) {
            const auto events = PostedEvents(collector.server);
            // An ASSERT, because the lines below index the first two events.
            ASSERT_GE(events.size(), 2u);
            EXPECT_EQ(events[0].at("name"), "GameFirstLaunch");
            EXPECT_EQ(events[0].at("params").at("dimension5"), "1");
            EXPECT_EQ(events[1].at("name"), "GameLaunch");
            for (const auto& post : ReceivedAt(collector.server, CollectPath)) ExpectValidPayload(post);
        }
        for (const auto& line : app.Logs().Lines()) EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;
    }
}

// Compares the queue in memory, the file on disk and the count of writes while the controller
// drives the sender. Logging only marks work to do; the end of a frame, a pause or the quit does
// the writing.
TEST(MeasurementSender, ABurstOfEventsInOneFrameWritesTheQueueOnceAndAPauseOrTheQuitWritesWhatCameSince) {
    HeadlessApp app;
    Consent consent;
    consent.given = false; // nothing is posted: the queue only grows
    app.GetScene().Services().SetBorrowed<IPrivacyConsent>(consent);
    RegisterAnalyticsStandIns(app.GetScene().Services());
    AnalyticsController& analytics = app.Add<AnalyticsController>("AnalyticsController");
    AnalyticsController::Setup setup;
    setup.forceEnabled = true;
    setup.settings.measurementEndpoint = "http://127.0.0.1:1/mp/collect";
    setup.settings.measurementId = "G-TEST";
    setup.settings.measurementSecret = Secret;
    analytics.Configure(setup);
    app.Frame();
    MeasurementSender& sender = *analytics.Sender();
    const auto queueFile = app.PrefsFile().parent_path() / MeasurementSender::QueueFileName;
    // Reads the file afresh on each call and counts its events, or gives 0 if there is nothing to
    // read. It looks at the disk and not at the sender, so an event that is merely queued does not
    // count.
    const auto storedCount = [&] {
        engine::AtomicFile file(queueFile, "test");
        const auto read = file.Read();
        return read.kind == engine::AtomicFile::ReadResult::Kind::Read
                   ? nlohmann::json::parse(read.text).at("events").size()
                   : std::size_t{0};
    };
    const std::size_t launched = sender.QueuedCount();
    EXPECT_EQ(storedCount(), launched) << "the launch events, written at the end of their frame";

    // The launch events have already been written, so the checks below compare with this count and
    // not with zero.
    const std::size_t before = sender.QueueWrites();
    for (int i = 0; i < 40; ++i) analytics.RegisterLevelStarted("1-" + std::to_string(i));
    EXPECT_EQ(sender.QueueWrites(), before) << "not written on the event's own path";
    app.Frame();
    EXPECT_EQ(sender.QueueWrites(), before + 1) << "forty events, one write";
    EXPECT_EQ(storedCount(), launched + 40);
    app.Frame(3);
    EXPECT_EQ(sender.QueueWrites(), before + 1) << "nothing new, nothing written";

    // Between frames, then the game is put aside: written before it sleeps.
    analytics.RegisterLevelStarted("2-1");
    // No frame runs between the event and the pause, so the pause itself has to write: 40 events
    // and this one make 41.
    app.Pause(true);
    EXPECT_EQ(storedCount(), launched + 41);
    app.Pause(false);
    analytics.RegisterLevelStarted("2-2");
    // The quit likewise has to write without a frame before it, which brings the count to 42.
    app.Quit();
    EXPECT_EQ(storedCount(), launched + 42) << "and at the quit";
}
