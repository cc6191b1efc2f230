// The game's scene joins its parts: the start popup charges the energy account and starts level play, the calendar and sync are the real ones.
#include <gtest/gtest.h>

#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/economy/EnergyController.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/mainmenu/MainMenuLinks.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/StartLevelPopup.h"
#include "game/notifications/NotificationLinks.h"
#include "game/play/GameView.h"
#include "game/play/PlayLinks.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/LevelSerialization.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/sync/SyncController.h"
#include "tests/game/GameSceneFixture.h"

namespace {

class GameLinks : public gametest::GameSceneTest {
protected:
    GameLinks() {
        ConsentGiven();
        BuildScene();
        app.Frame(2);
    }
};

TEST_F(GameLinks, TheStartPopupChargesTheEnergyAccountAndStartsLevelPlay) {
    EnergyController& energy = *EnergyController::inst();
    // Read before the popup acts, so the test depends on the price of the level and not on the
    // starting balance.
    const int before = energy.EnergyCount();
    StartLevelPopup& popup = *StartLevelPopup::inst();
    popup.ShowPopup(Level("1-1"));
    app.Advance(0.5);
    popup.StartLevel();
    // Checked before time advances again: the charge is made within StartLevel itself, while the
    // level appears in the game view only after the wait below.
    EXPECT_EQ(energy.EnergyCount(), before - Level("1-1").ActualEnergy());
    app.Advance(1.5);
    GameView& view = *GameView::inst();
    ASSERT_NE(view.currentLevel, nullptr);
    EXPECT_EQ(view.currentLevel->title, "1-1");
}

TEST_F(GameLinks, ShortEnergyOpensTheRealShopFromTheLevel) {
    EnergyController::inst()->SetEnergyCount(0);
    StartLevelPopup& popup = *StartLevelPopup::inst();
    popup.ShowPopup(Level("1-1"));
    app.Advance(0.5);
    // With nothing in the account the popup is already in this mode once shown, and the same
    // StartLevel call then leads to the shop instead of to play.
    EXPECT_TRUE(popup.noEnergyMode);
    popup.StartLevel();
    app.Advance(0.6);
    EXPECT_TRUE(EnergyStorePopup::inst()->IsOpen());
    // Compares addresses: the shop must hold the very level record the popup was given, not an
    // equal copy.
    EXPECT_EQ(EnergyStorePopup::inst()->FromLevel, &Level("1-1"));
}

TEST_F(GameLinks, NoStandInIsLeftWhereTheRealPartIsInTheGame) {
    engine::Services& services = app.GetScene().Services();
    EXPECT_EQ(dynamic_cast<LevelStartStandIn*>(services.Find<ILevelStart>()), nullptr);
    EXPECT_EQ(dynamic_cast<MenuEnergyStandIn*>(services.Find<IMenuEnergy>()), nullptr);
    EXPECT_EQ(dynamic_cast<MenuSyncStandIn*>(services.Find<IMenuSync>()), nullptr);
    EXPECT_EQ(dynamic_cast<StartupRewardsStandIn*>(services.Find<IStartupRewards>()), nullptr);
    EXPECT_EQ(dynamic_cast<EnergyForNotificationsStandIn*>(services.Find<IEnergyForNotifications>()), nullptr);
    EXPECT_EQ(dynamic_cast<PlayAdsStandIn*>(services.Find<IPlayAds>()), nullptr);
    EXPECT_EQ(dynamic_cast<PlayDailyGoalStandIn*>(services.Find<IPlayDailyGoal>()), nullptr);
    EXPECT_EQ(dynamic_cast<PlaySyncStandIn*>(services.Find<IPlaySync>()), nullptr);
    EXPECT_EQ(dynamic_cast<PlayMenusStandIn*>(services.Find<IPlayMenus>()), nullptr);
    EXPECT_EQ(dynamic_cast<PlayTutorialsStandIn*>(services.Find<IPlayTutorials>()), nullptr);
}

} // namespace
