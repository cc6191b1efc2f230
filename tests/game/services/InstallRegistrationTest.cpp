// InstallRegistration: the first start's registration against a loopback host: once, encoded, after consent.
#include <gtest/gtest.h>

#include "game/services/ConsoleUtils.h"
#include "tests/game/services/AnalyticsTestRun.h"

using engine::testing::HeadlessApp;
using engine::testing::LocalHttpServer;
using namespace analytics_test;

// Starts the game twice on the same preferences. The first start sends a single GET whose user id
// must decode to exactly the stored text, and records the first launch; the second must leave the
// server's count at one.
TEST(InstallRegistration, FirstStartSendsOneEncodedRegistrationTheSecondNone) {
    LocalHttpServer server;
    server.Get(RegistrationPath, {.body = "ok"});
    HeadlessApp app;
    // Characters that would break the query or the path if they went in as they are.
    const std::string userId = "ann & bob/ü?=x#1";
    app.Prefs().SetString("user_id", userId);
    // Past the consent, which is not what this tests (the Consent* suites are).
    app.Prefs().SetInt("policy_popup_shown_", 1);
    BuildGameScene(app.GetScene(), OptionsFor(server));
    ASSERT_TRUE(app.RunUntilReal([&] { return server.ReceivedCount(RegistrationPath) > 0; }, 10));
    // Half a second more after the first arrival, so a duplicate would have time to show before
    // the count below.
    app.Advance(0.5);

    const auto sent = ReceivedAt(server, RegistrationPath);
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.Param("app"), "230");
    EXPECT_EQ(request.Param("platform"), "2");
    EXPECT_EQ(request.Param("build"), "GooglePlay");
    EXPECT_FALSE(request.Param("locale").empty());
    EXPECT_FALSE(request.Param("ver").empty());
    EXPECT_EQ(request.Param("userid"), userId);
    // The six are app, platform, build, locale, ver and userid. A raw "&" in the id would add to
    // them, and a raw "#" would cut the id short.
    EXPECT_EQ(request.params.size(), 6u) << "an unescaped & or = would split the query";
    EXPECT_EQ(request.Header("Accept"), "*/*");
    EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(request.Header("User-Agent"), "runscope/0.1");
    EXPECT_EQ(app.Prefs().GetInt("first_launch"), 1);
    EXPECT_TRUE(app.Prefs().HasKey("first_launch_date_minute"));
    // The user id must not reach the log either; a piece of it is enough to fail.
    for (const auto& line : app.Logs().Lines()) EXPECT_EQ(line.text.find("ann"), std::string::npos) << line.text;

    app.Restart();
    BuildGameScene(app.GetScene(), OptionsFor(server));
    app.RunUntilReal([] { return false; }, 0.5);
    EXPECT_FALSE(Nordax::ConsoleUtils::inst()->IsFirstLaunch());
    EXPECT_EQ(server.ReceivedCount(RegistrationPath), 1u) << "the second start registers nothing";
}

// The consent link is set before the scene is built, so the scene starts with the answer no.
// Changing it to yes later must release the registration without a restart.
TEST(InstallRegistration, WaitsForConsentAndGoesInTheSameRun) {
    LocalHttpServer server;
    server.Get(RegistrationPath, {.body = "ok"});
    HeadlessApp app;
    Consent consent;
    consent.given = false;
    app.GetScene().Services().SetBorrowed<IPrivacyConsent>(consent);
    BuildGameScene(app.GetScene(), OptionsFor(server));
    // Runs the full half second, enough for a registration sent too early to arrive.
    app.RunUntilReal([] { return false; }, 0.5);
    EXPECT_EQ(server.ReceivedCount(RegistrationPath), 0u);
    consent.given = true;
    EXPECT_TRUE(app.RunUntilReal([&] { return server.ReceivedCount(RegistrationPath) == 1; }, 10));
}

// Unencrypted hosts are accepted on the loopback address alone, and the refusal says so. HTTPS may
// go to another host, with a trailing slash allowed, while another scheme such as ftp is refused
// even for 127.0.0.1.
TEST(InstallRegistration, PlainHttpOnlyToThisMachine) {
    HeadlessApp app;
    GameOptions options;
    std::string error;
    EXPECT_FALSE(ParseGameOptions({"--analytics-host", "http://example.com"}, error));
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
    EXPECT_TRUE(ParseGameOptions({"--analytics-host", "https://example.com/"}, error));
    EXPECT_TRUE(ParseGameOptions({"--services-host", "http://127.0.0.1:8765"}, error));
    EXPECT_FALSE(ParseGameOptions({"--services-host", "ftp://127.0.0.1"}, error));
}

// With statistics off the server must see no request at all, whatever its path, so the whole list
// is checked and not just the registrations.
TEST(InstallRegistration, NothingWithStatisticsOff) {
    LocalHttpServer server;
    HeadlessApp app;
    GameOptions options = OptionsFor(server);
    options.statistics = false;
    BuildGameScene(app.GetScene(), options);
    app.RunUntilReal([] { return false; }, 0.5);
    EXPECT_EQ(server.Received().size(), 0u);
}
