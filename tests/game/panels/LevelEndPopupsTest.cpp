// LevelEndPopupsTest: the time-out popup's extra time for coins and its way out, and the pause panel's three ways out and the back key.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/economy/CoinBalance.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/StartLevelPopup.h"
#include "tests/game/panels/PanelsTestScene.h"

namespace panelstest {
namespace {

// Takes the real time-out popup and pause panel through taps and the back key, then checks coins,
// the level clock, the fail count and which view or popup is up. The time-out tests go through
// RunOut, which sets a short level time, starts the level and lets its clock reach zero; the pause
// tests start the level and open the panel with GamePause or Back. Slide has to run between an
// action and a check of the settled screen, because panels take time to come and go. Counts are
// compared with a value read beforehand, so that a test may run several plays.
class TimeOutTest : public PanelsTest {
protected:
    // A level of `seconds` that has run out, with the popup up.
    void RunOut(int seconds = 1) {
        // Configure starts from the configuration in force, so prices a test has set before RunOut
        // survive; only the table of level times is replaced.
        Configure([&](auto& c) { c.Common.LevelTime = {{"1-2", seconds}}; });
        // Afresh each time: a play left with time on its clock would be resumed.
        progress->RemoveUncompletedGame(Level("1-2").fileName, "1-2");
        Start("1-2");
        // The extra 0.2 s carries the clock past its end: the default of 1 s runs the scene for
        // 1.2 s after Start.
        app.Advance(seconds + 0.2);
        Slide();
        ASSERT_TRUE(timeOut->isActive());
        // An exact comparison holds because the countdown is set to zero when it runs out, not
        // left slightly below.
        ASSERT_EQ(view->gameCountdown, 0.0f);
    }
    int Continues() { return app.Prefs().GetInt(PlayerPrefsUtils::ContinueUseKey.For("1-2")); }
};

TEST_F(TimeOutTest, ShowsTheOfferFromTheConfiguration) {
    Configure([](auto& c) {
        c.Prices.ContinuePrice = 25;
        c.Common.ContinueTime = 45;
    });
    RunOut();
    const std::string seconds = "45" + Localization::GetText("util_TimeSeconds");
    EXPECT_EQ(timeOut->continuePrice, 25);
    EXPECT_EQ(timeOut->continueTime, seconds);
    EXPECT_EQ(timeOut->priceText->text, "25");
    EXPECT_EQ(timeOut->timeText->text, "+" + seconds);
    // Both checks are needed: the time must be in the message, and no placeholder may be left
    // beside it.
    EXPECT_NE(timeOut->messageText->text.find(seconds), std::string::npos);
    EXPECT_EQ(timeOut->messageText->text.find("{0}"), std::string::npos);
    EXPECT_EQ(timeOut->headerText->text, Localization::GetText("game_timeIsOut"));
    EXPECT_EQ(ViewManager::inst()->CurrentPopup, timeOut);
}

// Coins against the price: exactly enough buys, one short buys nothing and loses nothing.
struct BuyCase {
    const char* name;
    int coins;
    bool bought;
};

class TimeOutBuyTest : public TimeOutTest, public ::testing::WithParamInterface<BuyCase> {};

// Traced with the price of 20 and the 30 s of extra time: 20 coins leave 0 and 30 s on the clock,
// while 19 coins stay 19 with the clock still at zero.
TEST_P(TimeOutBuyTest, ContinueBuysTheTimeOnceWhenTheCoinsCoverIt) {
    const BuyCase& c = GetParam();
    progress->SetCoins(c.coins);
    RunOut();
    const int continues = Continues();
    EXPECT_EQ(timeOut->coinBalance->text->text, std::to_string(c.coins)) << "the offer shows what the player has";
    EXPECT_TRUE(timeOut->coinBalance->GetNode().ActiveInHierarchy());
    const int clicks = sound.Count(SoundType::ButtonClick);
    Tap(timeOut->GetNode(), "continueButton");
    // Only the case with 60 coins could pay twice, so it is the one that shows a double charge: 40
    // must remain, not 20.
    timeOut->Continue(); // a second press while it slides away
    EXPECT_EQ(timeOut->coinBalance->text->text, std::to_string(progress->Coins()));
    EXPECT_EQ(sound.Count(SoundType::ButtonClick) - clicks, 1);
    EXPECT_FALSE(ViewManager::inst()->CurrentPopup);
    EXPECT_EQ(progress->Coins(), c.bought ? c.coins - 20 : c.coins);
    EXPECT_EQ(view->gameCountdown, c.bought ? 30.0f : 0.0f);
    EXPECT_EQ(Continues() - continues, c.bought ? 1 : 0);
    EXPECT_TRUE(view->GameInProgress) << "the level is not given up";
    // Being short of coins closes the popup but counts no fail; only the close button and the back
    // key do that.
    EXPECT_EQ(progress->GetLevelFails("1-2"), 0);
    Slide();
    // Still at zero: level play offers the time again.
    EXPECT_EQ(timeOut->IsUp(), !c.bought);
    EXPECT_EQ(progress->Coins(), c.bought ? c.coins - 20 : c.coins) << "the price is taken once";
}

INSTANTIATE_TEST_SUITE_P(Coins, TimeOutBuyTest,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 20, true}, BuyCase{"OneShort", 19, false},
                                           BuyCase{"Plenty", 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeOutTest, CloseAndBackGiveTheLevelUp) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        const int fails = progress->GetLevelFails("1-2");
        RunOut();
        if (byBackKey) {
            Back();
        } else {
            Tap(timeOut->GetNode(), "backButton");
        }
        Slide();
        EXPECT_FALSE(timeOut->isActive());
        // A difference, since the second pass starts with the fail of the first.
        EXPECT_EQ(progress->GetLevelFails("1-2") - fails, 1);
        EXPECT_FALSE(view->GameInProgress);
        app.Advance(FadeSeconds);
        EXPECT_TRUE(LevelsMenuView::inst()->isActive());
        EXPECT_TRUE(StartLevelPopup::inst()->isActive()) << "the lost level's start popup waits in the menu";
        // The menu's popup is closed so that the second pass starts its level with nothing on top.
        StartLevelPopup::inst()->Back();
        Slide();
    }
}

using PauseTest = PanelsTest;

TEST_F(PauseTest, BackKeyPausesAndClosesThePause) {
    Start("1-2");
    Back();
    EXPECT_TRUE(pause->IsOpen());
    EXPECT_TRUE(view->highlightPaused);
    EXPECT_FALSE(ViewManager::inst()->CurrentPopup) << "the pause is an overlay: the view keeps the back key";
    Slide();
    EXPECT_EQ(pause->headerText->text, Localization::GetText("game_pause"));
    Back();
    EXPECT_FALSE(pause->IsOpen());
    Slide();
    EXPECT_FALSE(pause->isActive());
    EXPECT_TRUE(view->isActive());
}

TEST_F(PauseTest, ContinueLiftsTheHintPauseAndCloses) {
    Start("1-2");
    view->GamePause(true);
    Slide();
    ASSERT_TRUE(view->highlightPaused);
    const int clicks = sound.Count(SoundType::ButtonClick);
    Tap(pause->GetNode(), "continueButton");
    EXPECT_EQ(sound.Count(SoundType::ButtonClick) - clicks, 1);
    EXPECT_FALSE(view->highlightPaused);
    EXPECT_FALSE(pause->IsOpen());
    Slide();
    EXPECT_FALSE(pause->isActive());
}

TEST_F(PauseTest, RestartStartsTheLevelAfreshOnceThePanelHasGone) {
    Start("1-2");
    // Stands for a move: the pause saves an untimed level only after the player has made one, and
    // the check of the save below depends on it.
    view->userMakedFirstTurn = true;
    view->GamePause(false);
    Slide();
    ASSERT_TRUE(progress->LoadUncompletedGame(Level("1-2").fileName).has_value()) << "the pause saved the play";
    const int serial = view->PlaySerial();
    Tap(pause->GetNode(), "restartButton");
    EXPECT_EQ(view->PlaySerial(), serial) << "not before the panel has left";
    Slide();
    // Exactly one more, so the restart began a single new play.
    EXPECT_EQ(view->PlaySerial(), serial + 1);
    EXPECT_FALSE(view->userMakedFirstTurn);
    EXPECT_FALSE(pause->isActive());
    EXPECT_FALSE(progress->LoadUncompletedGame(Level("1-2").fileName).has_value());
}

TEST_F(PauseTest, LevelListOpensThePackOfTheLevel) {
    Start("1-2");
    view->GamePause(false);
    Slide();
    Tap(pause->GetNode(), "levelsButton");
    // The second tap comes when the panel has already been told to leave, and the way to the level
    // list must still end in the same place.
    Tap(pause->GetNode(), "levelsButton");
    Slide();
    app.Advance(FadeSeconds);
    LevelsMenuView* levels = LevelsMenuView::inst();
    EXPECT_TRUE(levels->isActive());
    EXPECT_EQ(levels->currentPack, Level("1-2").pack);
    EXPECT_FALSE(pause->IsOpen());
}

} // namespace
} // namespace panelstest
