// DevServer: the game's own configuration download and analytics against it, its file, its outage switch, its record.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"
#include "game/config/ServerConfig.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/services/AnalyticsController.h"
#include "tools/devserver/DevServer.h"

using engine::LogLevel;
using engine::testing::HeadlessApp;
using engine::testing::TempDir;

namespace {

// Port 0 asks for a free port, so tests can run side by side; they reach the server through
// ConfigUrl(), BaseUrl(), AnalyticsHost() or Port() and not through a fixed number.
DevServer::Options Quiet() {
    DevServer::Options options;
    options.port = 0;
    options.logRequests = false;
    return options;
}

// One start of the game against the server: what the configuration became.
ServerConfig::ServerConfigDO StartGameAgainst(const DevServer& server, HeadlessApp& app) {
    ServerConfig& config = app.Add<ServerConfig>("ServerConfig");
    // The address has to be in place before the app runs, because the loop below is what lets the
    // download happen.
    config.SetConfigUrl(server.ConfigUrl());
    // A gtest ASSERT cannot be used in a function that returns a value, so a timeout is only
    // recorded as a failure and the caller still gets whatever Config() holds. ConfigUpdated() has
    // to turn true after a failed download as well, since the outage tests wait here too.
    EXPECT_TRUE(app.RunUntilReal([&] { return config.ConfigUpdated(); }, 15));
    return config.Config();
}

} // namespace

TEST(DevServer, ServesTheBuiltInDefaultsOnTheGamesPaths) {
    DevServer server(Quiet());
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    {
        HeadlessApp app;
        EXPECT_EQ(StartGameAgainst(server, app), ServerConfig::ServerConfigDO{});
        // A configuration that was never touched would also equal the default-constructed one, so
        // this log line is what shows that the values came over HTTP.
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "[ServerConfig] Using the downloaded configuration"));
    }
    httplib::Client client(server.BaseUrl());
    // Asked without the game, so that the status and content type can be checked directly. The
    // query string must not keep the path from matching.
    auto gp = client.Get("/services/projects/hex-tlr/data/v230/config/gp/config.json?p=1");
    ASSERT_TRUE(gp);
    EXPECT_EQ(gp->status, 200);
    EXPECT_EQ(gp->get_header_value("Content-Type"), "application/json");
    // An unserved path must still get an HTTP answer: the ASSERT wants a response, and only then
    // is its status compared with 404.
    auto other = client.Get("/services/progress/reg_progress.php");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404) << "not served yet";
}

// One server stays up through three starts of the game. The starts see 9, then 12 after the file
// is rewritten, then the stored 3 once the file is gone, which holds only if the server reads the
// file again for each request.
TEST(DevServer, ServesItsFileAsItIsAtEachRequest) {
    TempDir dir;
    const auto file = dir / "config.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server has to read it.
    std::ofstream(file) << R"({"Common": {"NominalEnergy": 9}})";
    DevServer::Options options = Quiet();
    options.configFile = file;
    DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    {
        HeadlessApp app;
        EXPECT_EQ(StartGameAgainst(server, app).Common.NominalEnergy, 9);
    }
    std::ofstream(file, std::ios::trunc) << R"({"Common": {"NominalEnergy": 12}})";
    {
        HeadlessApp app;
        EXPECT_EQ(StartGameAgainst(server, app).Common.NominalEnergy, 12);
    }
    std::filesystem::remove(file);
    {
        HeadlessApp app;
        // The stored value differs from both 9 and 12, so neither earlier answer can pass for the
        // fallback.
        app.Prefs().SetString("server_config", R"({"Common": {"NominalEnergy": 3}})");
        EXPECT_EQ(StartGameAgainst(server, app).Common.NominalEnergy, 3) << "a missing file is an outage";
    }
}

TEST(DevServer, AnOutageSendsTheGameToItsStoredCopy) {
    DevServer::Options options = Quiet();
    options.configStatus = 503;
    DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    HeadlessApp app;
    // Stored before StartGameAgainst adds ServerConfig, so the copy is there whenever the
    // component looks for it.
    app.Prefs().SetString("server_config", R"({"DailyGoal": {"LevelsToPass": 2}})");
    EXPECT_EQ(StartGameAgainst(server, app).DailyGoal.LevelsToPass, 2);
}

TEST(DevServer, RefusesAPortThatIsTaken) {
    DevServer first(Quiet());
    std::string error;
    ASSERT_TRUE(first.Start(error)) << error;
    DevServer::Options options = Quiet();
    // Port() gives the port really bound, not the 0 that was asked for. The first server lives to
    // the end of the test, which keeps that port taken while the second one tries it.
    options.port = first.Port();
    DevServer second(options);
    EXPECT_FALSE(second.Start(error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.Port()));
}

namespace {

// One JSON document per line, in file order. A file that does not exist yet gives an empty list,
// so this can be polled before the first request is recorded; a line that is not complete JSON
// makes parse throw.
std::vector<nlohmann::json> RecordedLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Keeps the recorded order, which the final check on event names relies on. A line without a
// "path" makes at() throw.
std::vector<nlohmann::json> At(const std::vector<nlohmann::json>& lines, const std::string& path) {
    std::vector<nlohmann::json> found;
    for (const auto& line : lines) {
        if (line.at("path") == path) found.push_back(line);
    }
    return found;
}

} // namespace

TEST(DevServer, RecordsTheGamesRegistrationAndMeasurementsAsTheyWereSent) {
    TempDir dir;
    DevServer::Options options = Quiet();
    options.recordFile = dir / "record.jsonl";
    DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    GameOptions game;
    game.analyticsHost = server.AnalyticsHost();
    game.analyticsEnabled = true;
    game.measurementId = "G-DEV";
    game.measurementSecret = "dev-secret";
    {
        HeadlessApp app;
        // The space and the ampersand are there to be escaped: the query must carry them as
        // a%20b%26c, or the id would be cut at the ampersand.
        app.Prefs().SetString("user_id", "a b&c");
        app.Prefs().SetInt("policy_popup_shown_", 1); // past the consent, which is not tested here
        BuildGameScene(app.GetScene(), game);
        ASSERT_TRUE(app.RunUntilReal(
            [&] {
                const auto lines = RecordedLines(options.recordFile);
                const MeasurementSender* sender = AnalyticsController::inst()->Sender();
                // Delivered means answered: a post cut off by the quit goes again next time.
                return !At(lines, DevServer::RegistrationPath).empty() && sender->QueuedCount() == 0 &&
                       !sender->Posting();
            },
            15));
        // The second start of the same app must find what the first one stored: it sends
        // GameLaunch again, but neither a registration nor GameFirstLaunch.
        app.Restart();
        BuildGameScene(app.GetScene(), game);
        // The condition is never true, so the app runs for the whole limit and the false result is
        // expected. That leaves time for the second launch event to arrive and for an unwanted
        // second registration to show up.
        app.RunUntilReal([] { return false; }, 1);
    }
    const auto lines = RecordedLines(options.recordFile);
    const auto registrations = At(lines, DevServer::RegistrationPath);
    ASSERT_EQ(registrations.size(), 1u) << "the second start registers nothing";
    const auto& registration = registrations.front();
    EXPECT_EQ(registration.at("method"), "GET");
    const std::string query = registration.at("query");
    EXPECT_NE(query.find("userid=a%20b%26c"), std::string::npos) << query;
    // Searching for the three parameters as one piece also fixes their order, while the value of
    // the locale is left open.
    EXPECT_NE(query.find("app=230&platform=2&locale="), std::string::npos) << query;
    EXPECT_EQ(registration.at("headers").at("User-Agent"), "runscope/0.1");
    EXPECT_EQ(registration.at("headers").at("Accept"), "*/*");
    EXPECT_EQ(registration.at("headers").at("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(registration.at("bodyLength"), 0);

    std::vector<std::string> names;
    for (const auto& post : At(lines, DevServer::CollectPath)) {
        EXPECT_EQ(post.at("method"), "POST");
        EXPECT_NE(post.at("query").get<std::string>().find("measurement_id=G-DEV"), std::string::npos);
        const auto body = nlohmann::json::parse(post.at("body").get<std::string>());
        EXPECT_EQ(post.at("bodyLength"), post.at("body").get<std::string>().size());
        EXPECT_LE(body.at("events").size(), 25u);
        // A post may carry several events, so the names are gathered across all posts before they
        // are compared.
        for (const auto& event : body.at("events")) {
            // The main menu's and its consent popup's screen views come along; the
            // launches are what this test follows.
            if (event.at("name") != "game_screen") names.push_back(event.at("name"));
        }
    }
    // The first start gives GameFirstLaunch and GameLaunch, the second only GameLaunch. Comparing
    // whole vectors checks order and count, so an event sent twice would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"GameFirstLaunch", "GameLaunch", "GameLaunch"}));
}
