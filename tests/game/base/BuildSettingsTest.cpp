// Build settings: the store variants, their settings resource, and the command line's developer switches.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/BuildTypeSettings.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

using engine::testing::HeadlessApp;

// Both variants are constructed directly instead of through Instance(), so the checks hold
// whichever store the program is compiled for.
TEST(BuildConfigurator, VariantsCarryTheirStoreValues) {
    HeadlessApp app;
    const GooglePlayConfig gp;
    const AppleStoreConfig ios;
    EXPECT_EQ(gp.CurrentBuildType, BuildConfigurator::BuildType::GooglePlay);
    EXPECT_EQ(ios.CurrentBuildType, BuildConfigurator::BuildType::AppleStore);
    EXPECT_EQ(gp.Common.PlatformId, "2");
    EXPECT_EQ(ios.Common.PlatformId, "1");
    EXPECT_EQ(gp.GetBundleId(), "com.brendale.tlr");
    // The base class has no bundle id of its own, so a plain BuildConfigurator answers with an
    // empty string rather than with one store's id.
    EXPECT_EQ(BuildConfigurator().GetBundleId(), "");
    EXPECT_FALSE(gp.Common.GoogleAnalyticsEnabled);
    EXPECT_TRUE(gp.Common.FBAnalyticsEnabled);
    EXPECT_TRUE(gp.Ads.AdsEnabled);
    EXPECT_EQ(gp.Hints.StartHints, 5);
    EXPECT_EQ(gp.StartValues.StartCoins, 20);
    EXPECT_EQ(gp.StartValues.StartEnergy, 7);
    EXPECT_EQ(gp.Common.RateUri, "market://details?id=com.brendale.tlr");
    EXPECT_TRUE(ios.Common.RateUri.starts_with("itms-apps:"));
    EXPECT_TRUE(gp.Common.RateWebUri.starts_with("https://"));
    EXPECT_TRUE(ios.Common.RateWebUri.starts_with("https://"));

    // The host is left open by [^/]+, while the path is pinned down to the version folder and the
    // store's own folder. regex_match has to cover the whole string, so a trailing query or an
    // extra path segment would fail as well.
    const std::regex configUrl("https?://[^/]+/services/projects/hex-tlr/data/v230/config/(gp|ios)/config\\.json");
    EXPECT_TRUE(std::regex_match(gp.Common.ServerConfigUrl, configUrl)) << gp.Common.ServerConfigUrl;
    EXPECT_TRUE(gp.Common.ServerConfigUrl.ends_with("/gp/config.json"));
    EXPECT_TRUE(ios.Common.ServerConfigUrl.ends_with("/ios/config.json"));
    EXPECT_TRUE(gp.Common.PrivacyPolicyUrl.ends_with("/privacy-policy"));
    EXPECT_TRUE(gp.Common.TermsOfUseUrl.ends_with("/terms-of-service"));
    // Only the shape is checked, exactly 48 lowercase hexadecimal digits, and that the two stores
    // differ. The keys can therefore change without an edit here, as long as they keep that form.
    const std::regex key("[0-9a-f]{48}");
    EXPECT_TRUE(std::regex_match(gp.Ads.AdNetworkKey, key));
    EXPECT_TRUE(std::regex_match(ios.Ads.AdNetworkKey, key));
    EXPECT_NE(gp.Ads.AdNetworkKey, ios.Ads.AdNetworkKey);
}

TEST(BuildConfigurator, InstanceIsBuiltOnceAndTheDesktopMayPickTheOtherStore) {
    HeadlessApp app;
    auto& settings = app.Add<BuildTypeSettings>("settings");
    // The override has to be in the scene before the first Instance() call, because that call
    // settles the store for good.
    settings.OverridePlatform = true;
    settings.BuildType = BuildConfigurator::BuildType::AppleStore;
    BuildConfigurator& first = BuildConfigurator::Instance();
    EXPECT_EQ(first.CurrentBuildType, BuildConfigurator::BuildType::AppleStore);
    // A later change of store is not picked up. The check compares addresses, so a rebuild that
    // happened to give equal values would still be noticed.
    settings.BuildType = BuildConfigurator::BuildType::GooglePlay;
    EXPECT_EQ(&BuildConfigurator::Instance(), &first) << "never rebuilt";
}

TEST(BuildConfigurator, ANewSceneBuildsItsOwn) {
    {
        // The block ends the first scene before the next one is built, so its overriding settings
        // are gone by then.
        HeadlessApp app;
        auto& settings = app.Add<BuildTypeSettings>("settings");
        settings.OverridePlatform = true;
        settings.BuildType = BuildConfigurator::BuildType::AppleStore;
        EXPECT_EQ(BuildConfigurator::Instance().CurrentBuildType, BuildConfigurator::BuildType::AppleStore);
    }
    // No settings component with an override is added here, so the store has to come from the
    // compile-time choice.
    HeadlessApp next;
#if defined(TILIORA_STORE_AppleStore)
    // The expected store follows the build's own define: AppleStore when it is set, GooglePlay in
    // every other build.
    const auto built = BuildConfigurator::BuildType::AppleStore;
#else
    const auto built = BuildConfigurator::BuildType::GooglePlay;
#endif
    EXPECT_EQ(BuildConfigurator::Instance().CurrentBuildType, built)
        << "nothing of the last scene's developer switches";
}

TEST(BuildConfigurator, BrokenSettingsResourceLeavesLinksEmptyWithAnError) {
    HeadlessApp app;
    engine::testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Build");
    // The JSON stops right after a colon, so the whole file fails to parse instead of merely
    // lacking a key. The unnamed stream is destroyed at the end of this statement, which closes
    // the file before the configuration reads it.
    std::ofstream(dir.Path() / "Build" / "settings.json") << "{ \"configHost\": ";
    engine::Resources::SetRoot(dir.Path());
    const GooglePlayConfig gp;
    // The configuration has read its values while being constructed, so the root can go back
    // before the checks. Left in place, it would send later tests to this folder.
    engine::Resources::SetRoot({});
    EXPECT_TRUE(gp.Common.ServerConfigUrl.empty());
    EXPECT_TRUE(gp.Ads.AdNetworkKey.empty());
    // The platform id does not depend on the resource, so it survives the failure while the links
    // and the key stay empty.
    EXPECT_EQ(gp.Common.PlatformId, "2");
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "Build settings unreadable"));
}

TEST(GameOptions, DeveloperSwitchesReachBuildTypeSettings) {
    std::string error;
    const auto options = ParseGameOptions(
        {"--levels-unlocked", "--test-buttons", "--levels-available", "4", "--no-statistics", "--store", "AppleStore"},
        error);
    // This has to be an ASSERT: the options are dereferenced below, which must not happen when
    // parsing failed.
    ASSERT_TRUE(options) << error;
    HeadlessApp app;
    BuildGameScene(app.GetScene(), *options);
    const BuildTypeSettings& settings = *BuildTypeSettings::inst();
    EXPECT_TRUE(settings.LevelsUnlocked);
    EXPECT_TRUE(settings.TestButtonEnabled);
    EXPECT_EQ(settings.LevelsAvailable, 4);
    EXPECT_FALSE(settings.StatisticsCollection);
    // No switch names this field. Giving --store sets it along with BuildType, since the chosen
    // store counts only while the override is on.
    EXPECT_TRUE(settings.OverridePlatform);
    EXPECT_EQ(settings.BuildType, BuildConfigurator::BuildType::AppleStore);
    // None of the switches above concerns this field, so it shows that a value not mentioned keeps
    // its default.
    EXPECT_EQ(settings.SyncDeltaHints, 2);
}

TEST(GameOptions, DrawingOptions) {
    std::string error;
    auto options =
        ParseGameOptions({"--gallery", "--screenshot", "out.png", "--size", "1536x2048", "--after", "2.5"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->gallery);
    EXPECT_EQ(options->screenshot, "out.png");
    EXPECT_EQ(options->width, 1536);
    EXPECT_EQ(options->height, 2048);
    EXPECT_DOUBLE_EQ(options->after, 2.5);

    // A capital X separates width and height just as well. The second result replaces the first
    // entirely, so the screenshot name is empty again and the delay is back at one second.
    options = ParseGameOptions({"--fullscreen", "--size", "540X960"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->fullscreen);
    EXPECT_EQ(options->width, 540);
    EXPECT_TRUE(options->screenshot.empty());
    EXPECT_DOUBLE_EQ(options->after, 1.0) << "a second of game time unless told otherwise";
}

TEST(GameOptions, BadCommandLinesAreRefusedWithAReason) {
    // Each case pairs a command line with a fragment of the expected message, so the rest of the
    // wording may change. The sizes fail in different ways: "1080" has no separator, "0x1920" has
    // a zero side, "1080x-5" a negative one, "99999x100" is too wide, and "1080x1920x3" has a part
    // too many.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--levels-available"}, "needs a value"},
        {{"--levels-available", "x"}, "whole number"},
        {{"--levels-available", "0"}, "at least 1"},
        {{"--store", "Steam"}, "GooglePlay or AppleStore"},
        {{"--bogus"}, "unknown option"},
        {{"--screenshot"}, "needs a value"},
        {{"--screenshot", ""}, "needs a file name"},
        {{"--screenshot", "a.png", "--size", "1080"}, "WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "0x1920"}, "WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "1080x-5"}, "WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "99999x100"}, "WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--size", "1080x1920x3"}, "WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--after", "-1"}, "seconds from 0 to 3600"},
        {{"--screenshot", "a.png", "--after", "nan"}, "seconds from 0 to 3600"},
        {{"--screenshot", "a.png", "--after", "2s"}, "seconds from 0 to 3600"},
        {{"--after", "2"}, "only goes with --screenshot"},
        {{"--level"}, "needs a value"},
        {{"--level", ""}, "level file name"},
        {{"--level", "dev_side3", "--gallery"}, "give one of them"},
    };
    for (const auto& [args, reason] : cases) {
        // A fresh string for each case, so a message left by the previous one cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(ParseGameOptions(args, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}
