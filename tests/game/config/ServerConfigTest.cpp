// ServerConfig: the start-up download against a real server on loopback, the stored copy, the listeners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/LocalHttpServer.h"
#include "game/config/ServerConfig.h"
#include "game/config/ServerConfigJson.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

using engine::LogLevel;
using engine::testing::HeadlessApp;
using engine::testing::LocalHttpServer;
using namespace std::chrono_literals;

namespace {

// NominalEnergy 4 differs from the default 7 and from the values the tests serve (10, 11, 12), so
// the number alone tells which source a run used.
const char* const StoredDocument = R"({"Common": {"NominalEnergy": 4}})";

// A loopback port that refuses connections: one a server has just given back.
int RefusingPort() {
    LocalHttpServer closed;
    return closed.Port();
}

std::string DownUrl() { return "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/config.json"; }

// Adds the component and gives it its address before the caller runs a frame. The request goes out
// with the first frame, so an address set later would miss it.
ServerConfig& AddServerConfig(HeadlessApp& app, const std::string& url) {
    ServerConfig& config = app.Add<ServerConfig>("ServerConfig");
    config.SetConfigUrl(url);
    return config;
}

// Frames until the download has been handled; real sleeps between them, since the
// server on loopback runs in real time.
bool Handled(HeadlessApp& app, ServerConfig& config) {
    // Returns false if the download has not been handled when the limit runs out, so callers
    // assert on it before looking at the configuration.
    return app.RunUntilReal([&] { return config.ConfigUpdated(); }, 15);
}

// Gives each test its own loopback server and app. A test sets the answer with Serve, creates the
// component with Boot, then runs frames until Handled. Tests that loop over cases build a separate
// HeadlessApp per case, which keeps stored texts and logs from one case out of the next.
struct ServerConfigTest : ::testing::Test {
    // The server outlives the app, whose client then closes its kept-alive connection
    // first and the server stops without waiting for it.
    LocalHttpServer server;
    // Members are destroyed in reverse order of declaration, so app has to stay below server.
    HeadlessApp app;

    // Sets the answer for /config.json. A later call replaces it, which is how one server serves a
    // whole table of cases or changes between two starts.
    void Serve(std::string body, int status = 200, std::chrono::milliseconds delay = 0ms) {
        server.Get("/config.json",
                   {.status = status, .body = std::move(body), .contentType = "application/json", .delay = delay});
    }
    ServerConfig& Boot() { return AddServerConfig(app, server.Url("/config.json")); }
    // The fallback text separates a key that was never written from one that holds an empty
    // string.
    std::string Stored() { return app.Prefs().GetString("server_config", "<absent>"); }
};

} // namespace

// Follows one good download from creation to storage: nothing is sent until a frame runs, the
// answer is read over the defaults, its text is stored, and thirty further frames send nothing
// more.
TEST_F(ServerConfigTest, DownloadsOnceBeforeTheFirstFrameWithTicksAndHeaders) {
    const std::string body = R"({"Common": {"NominalEnergy": 10}})";
    Serve(body);
    const std::int64_t startTicks = app.LocalTime().Ticks();
    ServerConfig& config = Boot();
    EXPECT_FALSE(config.ConfigUpdated());
    EXPECT_EQ(server.ReceivedCount("/config.json"), 0u)
        << "the download starts before the first frame, not at creation";

    ASSERT_TRUE(Handled(app, config));
    EXPECT_EQ(config.Config().Common.NominalEnergy, 10);
    EXPECT_EQ(config.Config().Common.OneEnergyTime, 1800);
    // The text is stored as received, not written out again from the record read.
    EXPECT_EQ(Stored(), body);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "[ServerConfig] Using the downloaded configuration"));

    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].Param("p"), std::to_string(startTicks)) << "local ticks at the start of the first frame";
    EXPECT_EQ(received[0].Header("Accept"), "*/*");
    EXPECT_EQ(received[0].Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(received[0].Header("User-Agent"), "runscope/0.1");

    app.Frame(30);
    EXPECT_EQ(server.ReceivedCount("/config.json"), 1u) << "once per start";
}

// Each answer goes the whole way: served, downloaded, read, then looked up through the component.
// The stored text must equal the answer even where its members were unknown and changed nothing.
TEST_F(ServerConfigTest, DocumentsAreReadOverTheDefaults) {
    struct Case {
        const char* name;
        const char* body;
        void (*check)(const ServerConfig&);
    };
    const Case cases[] = {
        {"partial document", R"({"Common": {"NominalEnergy": 10}})",
         [](const ServerConfig& c) {
             ServerConfig::ServerConfigDO expected;
             expected.Common.NominalEnergy = 10;
             EXPECT_EQ(c.Config(), expected);
             EXPECT_EQ(c.Config().Common.LevelEnergy.size(), 62u);
             EXPECT_TRUE(c.IsLevelWithFS("1-10"));
             // Pack 3 starts at level 5 in the default list, so 3-2 is not in it, while 1-10 is
             // its first entry.
             EXPECT_FALSE(c.IsLevelWithFS("3-2"));
         }},
        {"no interstitials", R"({"Ads": {"FullscreenLevels": []}})",
         [](const ServerConfig& c) {
             EXPECT_TRUE(c.Config().Ads.FullscreenLevels.empty());
             EXPECT_FALSE(c.IsLevelWithFS("1-10"));
             EXPECT_EQ(c.Config().Common, ServerConfig::CommonSettingsDO{});
         }},
        {"one timed level", R"({"Common": {"LevelTime": [{"id": "1-1", "value": 90}]}})",
         [](const ServerConfig& c) {
             EXPECT_EQ(c.Config().Common.LevelTime, (std::vector<ServerConfig::IDValueItemDO>{{"1-1", 90}}));
             EXPECT_EQ(c.Config().Common.LevelEnergy.size(), 62u);
         }},
        {"unknown and wrongly cased members",
         R"({"ads": {"FullscreenLevels": []}, "Ads": {"fullscreenLevels": []}, "Extra": {"NominalEnergy": 1}})",
         [](const ServerConfig& c) { EXPECT_EQ(c.Config(), ServerConfig::ServerConfigDO{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp run;
        Serve(c.body);
        ServerConfig& config = AddServerConfig(run, server.Url("/config.json"));
        ASSERT_TRUE(Handled(run, config));
        c.check(config);
        EXPECT_EQ(run.Prefs().GetString("server_config"), c.body);
    }
}

// The refused text is neither used nor stored. The stored copy stays for a later start whose
// download fails, but this run uses the defaults: the copy stands in for a failed download, not
// for a refused one.
TEST_F(ServerConfigTest, AWrongTypedDocumentIsRefusedAndTheRunGoesOn) {
    struct Case {
        const char* body;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"Common": {"LevelEnergy": null}})", "Common.LevelEnergy must be an array"},
        {R"({"Common": {"NominalEnergy": "10"}})", "Common.NominalEnergy must be a 32-bit integer"},
        {R"({"Prices": {"EnergyPrices": [2]}})", "Prices.EnergyPrices needs at least 3 elements, has 1"},
        {R"({"Common": {"DailyRewardAmount": [1, 2]}})", "Common.DailyRewardAmount needs at least 5 elements, has 2"},
        {R"({"Ads": {"FullscreenLevels": [10]}})", "Ads.FullscreenLevels[0] must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        HeadlessApp run;
        run.Prefs().SetString("server_config", StoredDocument);
        Serve(c.body);
        ServerConfig& config = AddServerConfig(run, server.Url("/config.json"));
        int told = 0;
        config.SubscribeForLoadData([&] { ++told; });
        ASSERT_TRUE(Handled(run, config));

        EXPECT_EQ(config.Config(), ServerConfig::ServerConfigDO{}) << "the defaults, not the stored copy";
        EXPECT_EQ(run.Prefs().GetString("server_config"), StoredDocument);
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(run.Logs().Contains(LogLevel::Warning, std::string("[ServerConfig] Refused the downloaded "
                                                                       "configuration: ") +
                                                               c.reason +
                                                               "; using the defaults, the stored copy is kept"));
        EXPECT_FALSE(run.Logs().Contains(c.body)) << "the document is never logged";
        run.Frame(5);
    }
}

TEST_F(ServerConfigTest, AMalformedDownloadKeepsTheStoredCopyAndUsesTheDefaults) {
    app.Prefs().SetString("server_config", StoredDocument);
    // Two closing braces are missing, so the number 12 is there to read but the document is not
    // valid; 12 must not reach the configuration.
    Serve(R"({"Common": {"NominalEnergy": 12)");
    ServerConfig& config = Boot();
    ASSERT_TRUE(Handled(app, config));
    EXPECT_EQ(config.Config(), ServerConfig::ServerConfigDO{});
    EXPECT_EQ(Stored(), StoredDocument);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                    "[ServerConfig] Refused the downloaded configuration: not valid JSON (at byte"));
}

TEST_F(ServerConfigTest, AFailedDownloadUsesTheCopyOfTheLastGoodOne) {
    const std::string body = R"({"DailyGoal": {"LevelsToPass": 3}})";
    Serve(body);
    ASSERT_TRUE(Handled(app, Boot()));

    app.Restart();
    // The body is not JSON; the status must decide before it is read, or a refusal would be
    // reported instead of a failed download.
    Serve("down for maintenance", 503);
    ServerConfig& config = Boot();
    EXPECT_EQ(config.Config().DailyGoal.LevelsToPass, 5) << "defaults until the download is handled";
    ASSERT_TRUE(Handled(app, config));
    EXPECT_EQ(config.Config().DailyGoal.LevelsToPass, 3);
    EXPECT_EQ(Stored(), body);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                    "[ServerConfig] No configuration downloaded; using the stored configuration"));
}

// Crosses three kinds of failed download with five states of the stored copy, 15 runs. Whatever
// the failure, the result depends on the stored copy alone: it is used if readable, otherwise the
// defaults stand with NominalEnergy 7.
TEST_F(ServerConfigTest, WithoutADownloadTheStoredCopyOrTheDefaultsStand) {
    struct Stored {
        const char* name;
        const char* text; // null: nothing stored
        int nominalEnergy;
        // A refused or broken copy is left as it was; where nothing was stored the key ends up
        // holding an empty text.
        const char* storedAfter;
        const char* log;
    };
    const Stored stored[] = {
        {"nothing stored", nullptr, 7, "", "No configuration downloaded and none stored; using the defaults"},
        {"a good copy", StoredDocument, 4, StoredDocument,
         "No configuration downloaded; using the stored configuration"},
        {"a broken copy", "{\"Common\": ", 7,
         "{\"Common\": ", "Refused the stored configuration: not valid JSON (at byte "},
        {"a refused copy", R"({"Common": {"OneEnergyTime": 0}})", 7, R"({"Common": {"OneEnergyTime": 0}})",
         "Refused the stored configuration: Common.OneEnergyTime must be at least 1"},
        {"an empty copy", "", 7, "", "No configuration downloaded and the stored one is empty; using the defaults"},
    };
    // Status 0 marks the case without a server, where the component gets DownUrl() instead of the
    // served address.
    const std::pair<const char*, int> failures[] = {{"server error", 500}, {"not found", 404}, {"server down", 0}};
    for (const auto& [failure, status] : failures) {
        for (const Stored& s : stored) {
            SCOPED_TRACE(std::string(failure) + ", " + s.name);
            HeadlessApp run;
            if (s.text) run.Prefs().SetString("server_config", s.text);
            // The body is a good document with NominalEnergy 11, so a run that ignored the error
            // status would show 11.
            Serve(R"({"Common": {"NominalEnergy": 11}})", status);
            ServerConfig& config = AddServerConfig(run, status == 0 ? DownUrl() : server.Url("/config.json"));
            ASSERT_TRUE(Handled(run, config));
            EXPECT_EQ(config.Config().Common.NominalEnergy, s.nominalEnergy);
            EXPECT_EQ(run.Prefs().GetString("server_config", "<absent>"), s.storedAfter);
            EXPECT_TRUE(run.Logs().Contains(LogLevel::Warning, std::string("[ServerConfig] ") + s.log));
        }
    }
}

// An empty 200 answer used to replace the last good copy, so the next start without a
// network fell back to the defaults.
TEST_F(ServerConfigTest, AnEmptyOrNullAnswerGivesTheDefaultsAndKeepsTheStoredCopy) {
    // Texts that hold no configuration: there is neither a record to use nor a fault to report,
    // hence an Info line below and not a Warning.
    for (const char* body : {"", "null", " \n"}) {
        SCOPED_TRACE(body);
        HeadlessApp run;
        run.Prefs().SetString("server_config", StoredDocument);
        Serve(body);
        ServerConfig& config = AddServerConfig(run, server.Url("/config.json"));
        ASSERT_TRUE(Handled(run, config));
        // The stored NominalEnergy 4 is not used: the server did answer, and an empty answer
        // stands for the defaults.
        EXPECT_EQ(config.Config(), ServerConfig::ServerConfigDO{});
        EXPECT_EQ(run.Prefs().GetString("server_config"), StoredDocument);
        EXPECT_TRUE(run.Logs().Contains(LogLevel::Info,
                                        "[ServerConfig] The downloaded configuration is empty; using "
                                        "the defaults, the stored copy is kept"));

        // The next start, without the server: the copy from before the empty answer.
        run.Restart();
        ServerConfig& offline = AddServerConfig(run, DownUrl());
        ASSERT_TRUE(Handled(run, offline));
        EXPECT_EQ(offline.Config().Common.NominalEnergy, 4);
    }
}

// A number no double holds made the reader throw past the routine: the configuration
// was never marked as updated and its listeners never ran.
TEST_F(ServerConfigTest, ANumberOutOfRangeIsARefusedAnswerAndTheListenersRun) {
    // The second number sits in a member that is not read, yet it refuses the document as well.
    for (const char* body : {R"({"Common": {"NominalEnergy": 1e400}})", R"({"Unlisted": [-1e999]})"}) {
        SCOPED_TRACE(body);
        HeadlessApp run;
        run.Prefs().SetString("server_config", StoredDocument);
        Serve(body);
        ServerConfig& config = AddServerConfig(run, server.Url("/config.json"));
        int told = 0;
        config.SubscribeForLoadData([&] { ++told; });
        ASSERT_TRUE(Handled(run, config));
        EXPECT_EQ(told, 1);
        EXPECT_EQ(config.Config(), ServerConfig::ServerConfigDO{});
        EXPECT_EQ(run.Prefs().GetString("server_config"), StoredDocument);
        EXPECT_TRUE(run.Logs().Contains(LogLevel::Warning,
                                        "[ServerConfig] Refused the downloaded configuration: not readable JSON (a "
                                        "number out of range); using the defaults, the stored copy is kept"));
        run.Frame(5);
    }
}

// The answer is held back 600 ms while the condition is called between frames and samples the
// configuration. It must hold the default 30 up to the moment ConfigUpdated turns true, then 45.
TEST_F(ServerConfigTest, ASlowServerNeverHoldsUpTheFrames) {
    Serve(R"({"Common": {"ContinueTime": 45}})", 200, 600ms);
    ServerConfig& config = Boot();
    int framesWaiting = 0;
    bool sawDefaultsMeanwhile = true;
    ASSERT_TRUE(app.RunUntilReal(
        [&] {
            if (config.ConfigUpdated()) return true;
            ++framesWaiting;
            // The && keeps the flag false once a sample was wrong, so a brief early change is not
            // lost.
            sawDefaultsMeanwhile = sawDefaultsMeanwhile && config.Config().Common.ContinueTime == 30;
            return false;
        },
        15));
    EXPECT_GT(framesWaiting, 20) << "frames ran while the answer was on its way";
    EXPECT_TRUE(sawDefaultsMeanwhile);
    EXPECT_EQ(config.Config().Common.ContinueTime, 45);
}

// Without a server the listener must still run, once, or whatever waits for the configuration
// would wait for ever.
TEST_F(ServerConfigTest, ADownServerGivesTheDefaultsWithinTheTimeout) {
    ServerConfig& config = AddServerConfig(app, DownUrl());
    int listened = 0;
    config.SubscribeForLoadData([&] { ++listened; });
    ASSERT_TRUE(app.RunUntilReal([&] { return config.ConfigUpdated(); }, 10));
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(config.Config(), ServerConfig::ServerConfigDO{});
    EXPECT_EQ(Stored(), "") << "a first start without network keeps the empty text";
}

// Shows both ways a listener is treated: subscribed before the download is handled it is kept and
// called later in order of subscription, subscribed afterwards it is called at once and not kept.
TEST_F(ServerConfigTest, ListenersWaitForTheDownloadOrRunAtOnce) {
    Serve(R"({"Prices": {"HintPrice": 15}})");
    ServerConfig& config = Boot();
    std::vector<std::string> calls;
    // 0 means that nothing was kept, so there is no number to unsubscribe: it is returned for a
    // null listener and for one that runs at once.
    EXPECT_EQ(config.SubscribeForLoadData(nullptr), 0);
    const int first = config.SubscribeForLoadData(
        [&] { calls.push_back("first:" + std::to_string(config.Config().Prices.HintPrice)); });
    const int dropped = config.SubscribeForLoadData([&] { calls.push_back("dropped"); });
    config.SubscribeForLoadData([&] { calls.push_back("third"); });
    EXPECT_NE(first, 0);
    config.UnsubscribeForLoadData(dropped);
    config.UnsubscribeForLoadData(12345); // not there: nothing happens
    app.Frame();
    EXPECT_TRUE(calls.empty()) << "not before the download has been handled";

    ASSERT_TRUE(Handled(app, config));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:15", "third"}));

    EXPECT_EQ(config.SubscribeForLoadData([&] { calls.push_back("late"); }), 0);
    EXPECT_EQ(calls.back(), "late") << "after the download a listener runs at once";

    calls.clear();
    // A second update calls the kept listeners again. "late" does not come back, because it ran at
    // once and was never added.
    config.OnConfigUpdated();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:15", "third"})) << "waiting listeners stay subscribed";
}

// Both blocks use the same server, each with its own app: first the command-line option passed
// through BuildGameScene, then the environment variable with no SetConfigUrl call.
TEST_F(ServerConfigTest, TheAddressComesFromTheOptionThenTheEnvironment) {
    Serve(R"({"DailyGoal": {"GapBetween": 2}})");
    {
        SCOPED_TRACE("--config-url through the game scene");
        std::string error;
        const auto options = ParseGameOptions({"--config-url", server.Url("/config.json")}, error);
        ASSERT_TRUE(options) << error;
        HeadlessApp run;
        BuildGameScene(run.GetScene(), *options);
        ServerConfig& config = *ServerConfig::inst();
        ASSERT_TRUE(Handled(run, config));
        EXPECT_EQ(config.Config().DailyGoal.GapBetween, 2);
    }
    {
        SCOPED_TRACE("the environment");
        // Has to be set before the component is added, as ConfigAddress() is expected to show it
        // straight after.
        ASSERT_EQ(setenv(ServerConfig::ConfigUrlVariable, server.Url("/config.json").c_str(), 1), 0);
        HeadlessApp run;
        ServerConfig& config = run.Add<ServerConfig>("ServerConfig");
        EXPECT_EQ(config.ConfigAddress(), server.Url("/config.json"));
        ASSERT_TRUE(Handled(run, config));
        // The environment belongs to the whole process, so a variable left set would reach later
        // tests.
        unsetenv(ServerConfig::ConfigUrlVariable);
        EXPECT_EQ(config.Config().DailyGoal.GapBetween, 2);
        EXPECT_EQ(server.ReceivedCount("/config.json"), 2u);
    }
    std::string error;
    EXPECT_FALSE(ParseGameOptions({"--config-url"}, error));
    EXPECT_EQ(error, "--config-url needs a value");
}

// The address is refused before a request exists and then treated like a failed download, so
// NominalEnergy comes out as the stored 4.
TEST_F(ServerConfigTest, PlainHttpToAnotherHostIsNeverAsked) {
    app.Prefs().SetString("server_config", StoredDocument);
    ServerConfig& config = AddServerConfig(app, "http://example.com/config.json");
    ASSERT_TRUE(Handled(app, config));
    EXPECT_EQ(app.Http().PendingCount(), 0u);
    EXPECT_EQ(config.Config().Common.NominalEnergy, 4) << "as a failed download: the stored copy";
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                    "[ServerConfig] Configuration not requested: plain http is "
                                    "allowed only to a loopback host"));
}

// The address rule held only for the first address: a redirect from the loopback
// server to another host was followed.
TEST_F(ServerConfigTest, ARedirectToAnotherHostIsAFailedDownload) {
    app.Prefs().SetString("server_config", StoredDocument);
    // Names under .invalid are reserved not to resolve, so following the redirect would fail too;
    // the log text below is what shows that it was refused instead.
    server.Get("/config.json", {.status = 302, .headers = {{"Location", "http://elsewhere.invalid/config.json"}}});
    ServerConfig& config = Boot();
    int told = 0;
    config.SubscribeForLoadData([&] { ++told; });
    ASSERT_TRUE(Handled(app, config));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(config.Config().Common.NominalEnergy, 4) << "as a failed download: the stored copy";
    EXPECT_EQ(Stored(), StoredDocument);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                    "failed: redirect refused: plain http is allowed only to a "
                                    "loopback host"));
}

// Destroying the node midway must cancel the request: a late answer would otherwise reach a
// component that is gone.
TEST_F(ServerConfigTest, DestroyedWhileDownloadingItLetsTheRequestGo) {
    Serve(R"({"Common": {"NominalEnergy": 10}})", 200, 400ms);
    ServerConfig& config = Boot();
    bool told = false;
    config.SubscribeForLoadData([&] { told = true; });
    app.Frame();
    ASSERT_EQ(app.Http().PendingCount(), 1u);
    config.GetNode().Destroy();
    app.Frame();
    EXPECT_EQ(app.Http().PendingCount(), 0u);
    // The condition is never true, so this runs for the full 0.6 seconds, past the 400 ms after
    // which the answer would arrive.
    app.RunUntilReal([] { return false; }, 0.6);
    EXPECT_FALSE(told);
    EXPECT_EQ(Stored(), "<absent>");
}

// The returned text must be the logged one and must read back to the defaults. The headers are the
// ones the first test finds in the received request.
TEST_F(ServerConfigTest, DebugDefaultConfigLogsTheDefaultDocument) {
    const std::string text = ServerConfig::DebugDefaultConfig();
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, text));
    EXPECT_EQ(ServerConfigJson::Read(text), ServerConfig::ServerConfigDO{});
    EXPECT_EQ(ServerConfig::GetHeaders(), (std::map<std::string, std::string>{
                                              {"Accept", "*/*"},
                                              {"Accept-Encoding", "gzip, deflate"},
                                              {"User-Agent", "runscope/0.1"},
                                          }));
}
