// In the game's scene analytics reads the real progress store, not the stand-in over the preference keys.
#include <gtest/gtest.h>

#include "engine/testing/HeadlessApp.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/services/AnalyticsLinks.h"

namespace {

TEST(ProgressAnalyticsLinks, AnalyticsSeesTheProgressStoresIdAndCoins) {
    engine::testing::HeadlessApp app;
    BuildGameScene(app.GetScene(), GameOptions{});
    app.Frame();
    PlayerProgressManager& progress = *PlayerProgressManager::inst();
    progress.SetUserId("player-7");
    progress.SetCoins(progress.Coins() + 15);

    auto* link = app.GetScene().Services().Find<IProgressForAnalytics>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->UserId(), "player-7");
    EXPECT_EQ(link->Coins(), progress.Coins());
    EXPECT_EQ(link->DaysFromFirstLaunch(), 0);
}

} // namespace
