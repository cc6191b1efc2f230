// The crown popup: the crowns shown at once, the flight and flash of the new one, the third crown's prize, input and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/SoundLink.h"
#include "game/economy/DailyGoal.h"
#include "game/economy/DailyGoalPopup.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameScene.h"
#include "game/views/ScreenLock.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace {

// Runs the crown popup inside a full game scene and samples it at chosen moments of its animation.
// A test calls Build, earns a crown through the real progress and goal objects, opens the popup,
// then advances the headless clock and looks at crowns, flashes, panels and the screen lock. The
// sampled times belong together: the crown is in flight by 0.45 seconds and has landed by 1.3, and
// a third crown's prize has replaced the pack panel by 2.95. Changing the animation's lengths
// means moving these samples as well.
class CrownPopup : public gametest::GameSceneTest {
protected:
    // The recording sound is lent before the scene is built, in the same order as for the second
    // app further down.
    void Build() {
        Borrow<ISoundLink>(sound);
        BuildScene();
        app.Advance(0.5); // the first view's brighten is over
        popup = DailyGoalPopup::inst();
        ASSERT_NE(popup, nullptr);
    }
    // The goal reached in pack1 with `before` crowns there already: the fifth level earns the next.
    void EarnCrown(int before) {
        // Stored before the levels are passed, so the fifth one adds to it: a stored 2 becomes 3,
        // which is the case that pays coins.
        app.Prefs().SetInt(PlayerPrefsUtils::DGCrownsForPack.For("pack1"), before);
        PackInfo* pack = LevelSerialization::inst()->FindPackById("pack1");
        for (int i = 0; i < 5; ++i) {
            PlayerProgressManager::inst()->SaveLevelCompleted(pack->levels[i].title);
            DailyGoal::inst()->PassLevel(pack->levels[i]);
        }
        ASSERT_EQ(DailyGoal::inst()->GetCrownsForPack("pack1"), before + 1);
    }
    void Open() {
        // The title must be set before ShowPopup, because the popup finds the pack, and so the
        // crowns to show, from it.
        popup->LevelTitle = "1-5";
        popup->ShowPopup([this] { ++closed; });
    }
    bool Shown(int j) const { return popup->crowns[j]->GetNode().ActiveInHierarchy(); }
    bool Flashing(int j) const { return popup->flashes[j]->GetNode().ActiveInHierarchy(); }
    bool Blocked() const { return ScreenLock::Instance()->blockerImage->ActiveInHierarchy(); }
    void Back() {
        engine::EventSystem::Get(app.GetScene()).BackPressed();
        app.Frame();
    }

    gametest::RecordingSound sound;
    DailyGoalPopup* popup = nullptr;
    int closed = 0;
};

TEST_F(CrownPopup, ASecondCrownShowsTheFirstAtOnceAndFliesInTheSecond) {
    Build();
    EarnCrown(1);
    // Read after the crown was earned, so the comparison at the end covers the popup alone.
    const int coins = PlayerProgressManager::inst()->Coins();
    Open();
    app.Frame();
    EXPECT_EQ(ViewManager::inst()->CurrentPopup, popup);
    EXPECT_EQ(popup->headerText->text, Localization::GetText("daily_header"))
        << "the finish panel under the popup already says \"Well done!\"";
    EXPECT_EQ(popup->messageText->text, Localization::GetText("daily_message"));
    EXPECT_EQ(popup->okText->text, Localization::GetText("util_ok"));
    // The prize text is filled in for a second crown too; what hides it is the prize panel's alpha
    // of 0.
    EXPECT_EQ(popup->coinsText->text, "30");
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    for (int j = 0; j < 3; ++j) EXPECT_FALSE(Flashing(j));
    EXPECT_FLOAT_EQ(popup->packCanvas->alpha, 1);
    EXPECT_FLOAT_EQ(popup->prizeCanvas->alpha, 0);
    // The flying crown's resting state: eight times its size and fully transparent. It shrinks
    // toward 1 on the way and must return to this state after landing.
    EXPECT_FLOAT_EQ(popup->animCrown->GetNode().Rect().scale.x, 8);
    EXPECT_FLOAT_EQ(popup->animCrown->color.a, 0);

    app.Advance(0.45); // appeared: the crown is on its way
    EXPECT_TRUE(popup->IsAnimating());
    EXPECT_TRUE(Blocked());
    app.Advance(0.35);
    // A reference, not a copy, so the checks after the landing read the crown's current values.
    const auto& flying = popup->animCrown->GetNode().Rect();
    EXPECT_LT(flying.scale.x, 8);
    EXPECT_GT(flying.scale.x, 1);
    EXPECT_FLOAT_EQ(popup->animCrown->color.a, 1) << "fully seen after a fifth of the flight";
    EXPECT_FALSE(Shown(1));

    app.Advance(0.5);
    // About 1.3 seconds after opening the flight is over, and the fixed crown takes the flying
    // one's place. Only the new crown flashes.
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Flashing(1));
    EXPECT_FALSE(Flashing(0));
    EXPECT_EQ(sound.Count(SoundType::Success), 1);
    EXPECT_FLOAT_EQ(flying.scale.x, 8) << "back at rest, ready for the next opening";
    EXPECT_FLOAT_EQ(flying.anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(flying.angle, 0);
    EXPECT_FLOAT_EQ(popup->animCrown->color.a, 0);
    EXPECT_FALSE(popup->IsAnimating());
    EXPECT_FALSE(Blocked());
    // Long enough to catch a wrong prize: for a third crown the pack panel is almost gone 1.1
    // seconds after this point.
    app.Advance(1.5);
    EXPECT_FLOAT_EQ(popup->packCanvas->alpha, 1) << "no prize for a second crown";
    EXPECT_FLOAT_EQ(popup->prizeCanvas->alpha, 0);
    EXPECT_EQ(PlayerProgressManager::inst()->Coins(), coins);
}

TEST_F(CrownPopup, TheThirdCrownShowsItsPrizeAndTheCoinsSurviveAQuitHalfWay) {
    Build();
    // Taken before the crown is earned, unlike in the test above, because here the payment itself
    // is checked.
    const int coins = PlayerProgressManager::inst()->Coins();
    EarnCrown(2);
    EXPECT_EQ(PlayerProgressManager::inst()->Coins(), coins + 30) << "paid with the crown, before any animation";
    Open();
    app.Advance(1.3); // landed
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(popup->IsAnimating()) << "the prize is still to come";
    EXPECT_TRUE(Blocked());
    // 2.4 seconds after opening the pack panel has nearly faded; 0.55 later the prize is fully
    // shown and the lock is released.
    app.Advance(0.6 + 0.5);
    EXPECT_LT(popup->packCanvas->alpha, 0.05f);
    app.Advance(0.55);
    EXPECT_FLOAT_EQ(popup->packCanvas->alpha, 0);
    EXPECT_FLOAT_EQ(popup->prizeCanvas->alpha, 1);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(PlayerProgressManager::inst()->Coins(), coins + 30) << "the prize is shown, not paid twice";

    // Once more, leaving the game while the crown flies.
    engine::testing::HeadlessApp again;
    again.GetScene().Services().SetBorrowed<ISoundLink>(sound);
    BuildGameScene(again.GetScene(), {});
    again.Advance(0.5);
    const int before = PlayerProgressManager::inst()->Coins();
    again.Prefs().SetInt(PlayerPrefsUtils::DGCrownsForPack.For("pack2"), 2);
    PackInfo* pack2 = LevelSerialization::inst()->FindPackById("pack2");
    for (int i = 0; i < 5; ++i) {
        PlayerProgressManager::inst()->SaveLevelCompleted(pack2->levels[i].title);
        DailyGoal::inst()->PassLevel(pack2->levels[i]);
    }
    DailyGoalPopup::inst()->LevelTitle = "2-5";
    DailyGoalPopup::inst()->ShowPopup({});
    // Between 0.45, when the crown is on its way, and 1.3, when it has landed, so the restart cuts
    // the flight short.
    again.Advance(0.7);
    again.Restart();
    BuildGameScene(again.GetScene(), {});
    again.Frame();
    // Read from a rebuilt scene, so the 30 coins must have been stored when the crown was earned;
    // nothing after the restart finishes the animation.
    EXPECT_EQ(PlayerProgressManager::inst()->Coins(), before + 30);
    EXPECT_EQ(DailyGoal::inst()->GetCrownsForPack("pack2"), 3);
}

TEST_F(CrownPopup, OkClosesOnceAfterTheCrownAndTheBackKeyWaitsForIt) {
    Build();
    EarnCrown(0);
    Open();
    app.Advance(0.6);
    ASSERT_TRUE(popup->IsAnimating());
    Back();
    EXPECT_EQ(ViewManager::inst()->CurrentPopup, popup) << "the back key waits for the crown";
    app.Advance(1.0);
    EXPECT_TRUE(Shown(0));
    // Clears the sounds of the opening and the landing, so the click is counted from here.
    sound.played.clear();

    engine::testing::PointerDriver pointer(app);
    pointer.Tap(popup->okText->GetNode());
    app.Frame();
    EXPECT_EQ(sound.Count(SoundType::ButtonClick), 1);
    EXPECT_EQ(ViewManager::inst()->CurrentPopup, nullptr);
    EXPECT_EQ(closed, 0) << "runs once the popup has left the screen";
    // A second close request while the popup is still leaving. The count of 1 below shows that the
    // callback does not run twice.
    popup->Back();
    app.Advance(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup->isActive());
}

TEST_F(CrownPopup, ClosedWhileItSlidesInItLeavesTheScreenFree) {
    Build();
    EarnCrown(0);
    Open();
    // Before the flight begins the back key does close the popup, unlike at 0.6 seconds in the
    // test above.
    app.Advance(0.2);
    Back();
    // Runs past the 1.3 seconds at which the crown would have landed, so an animation left
    // running, or a lock never released, would show up here.
    app.Advance(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup->IsAnimating());
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(popup->isActive());
}

TEST_F(CrownPopup, APopupForALevelOutsideTheCatalogueShowsABareFirstCrown) {
    Build();
    popup->LevelTitle = "99-1";
    // No crown was earned and no pack matches, so the popup falls back to showing the first crown
    // and logs a warning. It must still release the screen lock.
    popup->ShowPopup({});
    app.Advance(1.5);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Warning, "[DailyGoalPopup] No pack for level \"99-1\""));
}

} // namespace
