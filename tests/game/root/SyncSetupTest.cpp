// Sync set-up: the developer's --sync-login, and the game's scene with and without a login provider.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/sync/DeveloperSyncLogin.h"
#include "game/sync/SyncController.h"

namespace {

// The text is split at its first colon and both sides must be non-empty, so "42:to:ken" gives the
// id "42" and the token "to:ken". The option parser and DeveloperSyncLogin::Parse must agree on
// each text.
TEST(SyncSetup, TheDeveloperLoginIsAnIdAndATokenAndNeitherIsRepeatedInErrors) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"42:tok", true}, {"42:to:ken", true}, {"42", false}, {":tok", false}, {"42:", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto options = ParseGameOptions({"--sync-login", c.text}, error);
        EXPECT_EQ(options.has_value(), c.valid);
        EXPECT_EQ(DeveloperSyncLogin::Parse(c.text).has_value(), c.valid);
        if (!c.valid) {
            // Compared whole, not by fragment: the message is fixed, which leaves no room for the
            // rejected id or token to be echoed.
            EXPECT_EQ(error, "--sync-login is ID:TOKEN, both parts given");
        }
    }
    auto login = DeveloperSyncLogin::Parse("42:to:ken");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->GetUserId(), "42");
    EXPECT_EQ(login->GetAccessToken(), "to:ken");
    EXPECT_TRUE(login->IsInitialized());
    EXPECT_TRUE(login->IsLoggedInForSync());
}

// The scene is built once without and once with a login. Having one makes the settings row appear
// and gives the controller an active state manager, but sync itself stays disabled after the start
// in both cases.
TEST(SyncSetup, OnlyALoginProviderShowsTheSwitch) {
    for (const bool withLogin : {false, true}) {
        SCOPED_TRACE(withLogin);
        engine::testing::HeadlessApp app;
        GameOptions options;
        if (withLogin) options.syncLogin = "42:tok";
        // A returning player: no consent popup over the exchanges.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(app.GetScene(), options);
        app.Frame();
        SyncController* sync = SyncController::inst();
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(sync->IsSyncRowShown(), withLogin);
        EXPECT_EQ(sync->activeStateManager != nullptr, withLogin);
        EXPECT_FALSE(sync->IsSyncEnabled());
        // Just the beginning is compared, so parameters after syncid may change without breaking
        // this.
        EXPECT_TRUE(sync->RequestUrl("42").starts_with(
            "https://games.brendale.com/services/progress/reg_progress.php?app=230&syncid=42"));
    }
}

} // namespace
