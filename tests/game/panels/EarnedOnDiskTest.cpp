// What the player earns or spends is on disk when the frame it happens in ends: a finish, its reward, a hint; play at rest writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/PlayerPrefsUtils.h"
#include "tests/game/panels/PanelsTestScene.h"

namespace panelstest {
namespace {

using P = PlayerPrefsUtils;

class EarnedOnDisk : public PanelsTest {
protected:
    // Runs `work` inside the next frame, as a tap or the board's check would.
    void InOneFrame(std::function<void()> work) {
        engine::Application& loop = app.App();
        const int id = loop.AddSystem(engine::FramePhase::Input, [&work](float) {
            if (work) std::exchange(work, nullptr)();
        });
        app.Frame();
        loop.RemoveSystem(id);
    }
    // What the next start of the game would read: the file as it is now.
    engine::PreferenceStore Disk() { return engine::PreferenceStore(app.PrefsFile()); }
};

TEST_F(EarnedOnDisk, TheFinishingFrameLeavesTheCompletionItsRewardAndTheGoalOnDisk) {
    Start("1-7");
    const int coins = progress->Coins();
    InOneFrame([this] { Solve(); });
    ASSERT_TRUE(finish->isActive());
    EXPECT_FALSE(reward->IsOpen()) << "the popup still waits for the screen to unlock";

    engine::PreferenceStore disk = Disk();
    EXPECT_EQ(disk.GetInt(P::LevelCompletedKey.For("1-7")), 1);
    EXPECT_EQ(disk.GetInt(P::CoinsAvailableKey.key, -1), coins + 30) << "1-7's reward is 30 coins";
    EXPECT_EQ(disk.GetInt(P::LevelRewardGot.For("1-7")), 1);
    EXPECT_EQ(disk.GetInt(P::DGPassedLevs.key), 1);

    // The popup then shows the reward it was given and pays nothing more.
    app.Advance(FinishPanel::RewardsDelay + 0.1);
    ASSERT_TRUE(reward->IsOpen());
    EXPECT_EQ(progress->Coins(), coins + 30);
    EXPECT_EQ(Disk().GetInt(P::CoinsAvailableKey.key, -1), coins + 30);
}

TEST_F(EarnedOnDisk, AHintWritesItsCoinsItsCounterAndTheBoardOnceInItsFrame) {
    Start("1-7");
    const int coins = progress->Coins();
    const int writes = app.Prefs().Writes();
    InOneFrame([this] { view->HintTaken(false); });
    EXPECT_EQ(app.Prefs().Writes() - writes, 1);

    engine::PreferenceStore disk = Disk();
    EXPECT_EQ(disk.GetInt(P::CoinsAvailableKey.key, -1), coins - progress->ActualHintPrice());
    EXPECT_EQ(disk.GetInt(P::HintsUseKey.For("1-7")), 1);
    EXPECT_FALSE(disk.GetString(P::UncompletedLevelProgressKey.For("L7")).empty());
    EXPECT_TRUE(disk.HasKey(P::UncompletedLevelTimeKey.For("L7")));
    EXPECT_TRUE(disk.HasKey(P::UncompletedLevelFakeTimeKey.For("L7")));
}

// The clocks of a level run every frame; nothing of them is stored until the play
// is saved, so a level in play, its countdown running, writes nothing.
TEST_F(EarnedOnDisk, ATimedLevelCountingDownWritesNothing) {
    Configure([](auto& config) { config.Common.LevelTime = {{"2-3", 20}}; });
    Start("2-3");
    ASSERT_TRUE(view->IsTimed());
    app.Advance(0.5);
    const int writes = app.Prefs().Writes();
    const float countdown = view->gameCountdown;
    app.Advance(3);
    EXPECT_LT(view->gameCountdown, countdown) << "the clock ran";
    EXPECT_EQ(app.Prefs().Writes(), writes);
}

} // namespace
} // namespace panelstest
