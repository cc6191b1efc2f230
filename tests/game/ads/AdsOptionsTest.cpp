// The ads options of the command line and the network each one puts into the game's scene.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/ads/AdsController.h"
#include "game/ads/HouseAdNetwork.h"
#include "game/ads/NoFillAdNetwork.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

// Checks the ads options from the command line through to the network object that the built scene
// holds. Parsing is tested alone first, with defaults, a full valid set and refused input. Then
// the scene is built with each network, and its ads controller must stay idle until the start-up
// chain has run.
TEST(AdsOptions, TheNetworkAndItsFillAreReadAndBadValuesRefused) {
    std::string error;
    auto options = ParseGameOptions({}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->ads, GameOptions::AdsNetwork::NoFill);
    EXPECT_TRUE(options->adsFill);

    options = ParseGameOptions({"--ads", "house", "--ads-fill", "no"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->ads, GameOptions::AdsNetwork::House);
    EXPECT_FALSE(options->adsFill);

    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--ads"}, "needs a value"},
        {{"--ads", "admob"}, "--ads is nofill or house"},
        {{"--ads", "house", "--ads-fill", "maybe"}, "--ads-fill is yes or no"},
        {{"--ads-fill", "no"}, "--ads-fill only goes with --ads house"},
    };
    for (const auto& [args, reason] : refused) {
        EXPECT_FALSE(ParseGameOptions(args, error)) << args.front();
        // Matches a fragment of the message, so the text around the reason may change without
        // breaking the test.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(AdsOptions, TheGameStartsTheChosenNetworkWhenTheStartUpChainEnds) {
    for (const bool house : {false, true}) {
        SCOPED_TRACE(house ? "--ads house" : "default");
        engine::testing::HeadlessApp app;
        // A returning player: the consent is behind them, so the chain runs straight through.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        GameOptions options;
        if (house) options.ads = GameOptions::AdsNetwork::House;
        BuildGameScene(app.GetScene(), options);
        IAdNetworkSdk* network = app.GetScene().Services().Find<IAdNetworkSdk>();
        // A cast of a null pointer gives null, so if no network were registered, one of these two
        // checks would fail in either round.
        EXPECT_EQ(dynamic_cast<HouseAdNetwork*>(network) != nullptr, house);
        EXPECT_EQ(dynamic_cast<NoFillAdNetwork*>(network) != nullptr, !house);
        ASSERT_NE(AdsController::inst(), nullptr);
        // Building the scene registers the network without starting it; the two frames below carry
        // the chain to its end.
        EXPECT_FALSE(AdsController::inst()->IsInitialized());
        app.Frame(2);
        EXPECT_TRUE(AdsController::inst()->IsInitialized()) << "started where the start-up chain ends";
    }
}
