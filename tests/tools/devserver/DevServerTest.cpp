// DevServer: the game's own configuration download against it, its file, its outage switch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <httplib.h>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"
#include "game/services/ServerConfig.h"
#include "tools/devserver/DevServer.h"

using engine::LogLevel;
using engine::testing::HeadlessApp;
using engine::testing::TempDir;

namespace {

DevServer::Options Quiet() {
    DevServer::Options options;
    options.port = 0;
    options.logRequests = false;
    return options;
}

// One start of the game against the server: what the configuration became.
ServerConfig::ServerConfigDO StartGameAgainst(const DevServer& server, HeadlessApp& app) {
    ServerConfig& config = app.Add<ServerConfig>("ServerConfig");
    config.SetConfigUrl(server.ConfigUrl());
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
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "[ServerConfig] Using the downloaded configuration"));
    }
    httplib::Client client(server.BaseUrl());
    auto gp = client.Get("/services/projects/hex-tlr/data/v230/config/gp/config.json?p=1");
    ASSERT_TRUE(gp);
    EXPECT_EQ(gp->status, 200);
    EXPECT_EQ(gp->get_header_value("Content-Type"), "application/json");
    auto other = client.Get("/services/progress/reg_progress.php");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404) << "not served yet";
}

TEST(DevServer, ServesItsFileAsItIsAtEachRequest) {
    TempDir dir;
    const auto file = dir / "config.json";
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
    app.Prefs().SetString("server_config", R"({"DailyGoal": {"LevelsToPass": 2}})");
    EXPECT_EQ(StartGameAgainst(server, app).DailyGoal.LevelsToPass, 2);
}

TEST(DevServer, RefusesAPortThatIsTaken) {
    DevServer first(Quiet());
    std::string error;
    ASSERT_TRUE(first.Start(error)) << error;
    DevServer::Options options = Quiet();
    options.port = first.Port();
    DevServer second(options);
    EXPECT_FALSE(second.Start(error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.Port()));
}
