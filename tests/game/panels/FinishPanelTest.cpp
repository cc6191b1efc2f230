// FinishPanelTest: the finish sequence, the daily goal's progress and crown, the level reward chain and the ways on or back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/board/GameBoard.h"
#include "game/economy/DailyGoalPopup.h"
#include "game/economy/RewardsController.h"
#include "game/economy/RewardsPopup.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/StartLevelPopup.h"
#include "game/progress/PackInfo.h"
#include "tests/game/panels/PanelsTestScene.h"

namespace panelstest {
namespace {

using FinishPanelTest = PanelsTest;

// 1-2 has no reward in the default table, so no popup holds the sequence open and it can end by
// time alone.
TEST_F(FinishPanelTest, SequenceBringsItsPartsInTurnAndEndsWithoutARewardToGive) {
    Start("1-2");
    Solve();
    app.Frame();
    ASSERT_TRUE(finish->isActive());
    EXPECT_TRUE(view->FirstTimePassed);
    EXPECT_TRUE(Active(finish->blocker));
    EXPECT_TRUE(Active(finish->topLeafsContainer));
    EXPECT_TRUE(Active(finish->bottomLeafsContainer));
    EXPECT_FALSE(Active(finish->buttonsContainer)) << "the buttons wait for the shadows to start";
    EXPECT_FALSE(finish->SequenceDone());

    // The extra 0.05 carries the clock past the moment the texts are due, so the check does not
    // hang on rounding.
    app.Advance(FinishPanel::TextsDelay + 0.05);
    EXPECT_TRUE(Active(finish->buttonsContainer));
    EXPECT_TRUE(Active(finish->textContainer));
    EXPECT_EQ(finish->headerText->text, Localization::GetText("game_congratulations"));
    EXPECT_TRUE(Active(&finish->NextGameBtn->GetNode()));
    EXPECT_FALSE(Active(finish->goalContainer));

    // Only GoalDelay is added here: the 0.05 left over from the step before still puts the clock
    // past the goal's moment.
    app.Advance(FinishPanel::GoalDelay);
    ASSERT_TRUE(Active(finish->goalContainer));
    // One level of five is passed: four remain.
    EXPECT_EQ(finish->goalProgressText->text, Localization::GetText("game_dailyGoalProgress_4"));
    EXPECT_FALSE(finish->goalTimerText->text.empty());

    app.Advance(0.2);
    EXPECT_TRUE(finish->SequenceDone());
    EXPECT_FALSE(reward->IsOpen());
    EXPECT_FALSE(ViewManager::inst()->CurrentPopup) << "the panel is an overlay, never the current popup";

    // The next level's start closes the panel and every part of it.
    Start("1-3");
    EXPECT_FALSE(finish->isActive());
    EXPECT_FALSE(Active(finish->goalContainer));
}

// More than two seconds pass between the readings, so a text that changes once a second must
// differ wherever in a second the first one fell.
TEST_F(FinishPanelTest, GoalTimerRunsWhileThePanelIsUp) {
    Finish("1-2");
    const std::string first = finish->goalTimerText->text;
    app.Advance(2.1);
    EXPECT_NE(finish->goalTimerText->text, first) << "the remaining time counts down";
}

// With a goal of one level, a finish that counted would open the crown at once. Its absence shows
// that a level completed before does not count.
TEST_F(FinishPanelTest, AnAlreadyCompletedLevelShowsNoGoalAndNoCrown) {
    Configure([](auto& c) { c.DailyGoal.LevelsToPass = 1; });
    progress->SaveLevelCompleted("1-2");
    Finish("1-2");
    EXPECT_FALSE(view->FirstTimePassed);
    EXPECT_FALSE(Active(finish->goalContainer));
    EXPECT_FALSE(DailyGoalPopup::inst()->isActive());
    EXPECT_TRUE(finish->SequenceDone());
}

// The crown popup is a step of the sequence: SequenceDone stays false while it is up and turns
// true only after it is closed.
TEST_F(FinishPanelTest, TheFinishThatReachesTheGoalOpensTheCrownInsteadOfTheProgress) {
    Configure([](auto& c) { c.DailyGoal.LevelsToPass = 1; });
    Finish("1-2");
    EXPECT_FALSE(Active(finish->goalContainer));
    DailyGoalPopup* crown = DailyGoalPopup::inst();
    ASSERT_TRUE(crown->isActive());
    EXPECT_EQ(crown->LevelTitle, "1-2");
    EXPECT_FALSE(finish->SequenceDone());
    // The crown is left to finish its animation before Back, so the test closes a popup at rest.
    app.RunUntil([&] { return !crown->IsAnimating(); }, 5);
    crown->Back();
    Slide();
    EXPECT_TRUE(finish->SequenceDone());
}

// The level reward: coins win over energy, a reward is given once.
struct RewardCase {
    const char* name;
    const char* level;
    int coinsReward; // set in the configuration for the level; -1 keeps the default table
    // Read only when coinsReward is 0 or more; with -1 neither table is replaced and this value
    // has no effect.
    int energyReward;
    bool collectedBefore;
    // The expected change of each balance. Both at 0 means that the reward popup must not open at
    // all.
    int coinsGained;
    int energyGained;
};

class FinishRewardTest : public PanelsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(FinishRewardTest, GivesTheRewardOnceThenGoesOnToTheCrownCheck) {
    const RewardCase& c = GetParam();
    // Each table is replaced by a single entry for this level. BothGiveCoinsOnly sets 12 coins and
    // 4 energy on 1-3 and expects a gain of 12 and 0.
    if (c.coinsReward >= 0) {
        Configure([&](auto& config) {
            config.Common.LevelCoinsReward = {{c.level, c.coinsReward}};
            config.Common.LevelEnergyReward = {{c.level, c.energyReward}};
        });
    }
    // Marked before the level is played, so the finish finds the reward already taken, though 1-7
    // has 30 coins in the table.
    if (c.collectedBefore) progress->SetLevelRewardGot(c.level);
    const int coins = progress->Coins();
    const int energy = Energy();
    Finish(c.level);
    const bool shown = c.coinsGained > 0 || c.energyGained > 0;
    ASSERT_EQ(reward->IsOpen(), shown);
    // The balances are compared while the popup is still open: the prize is credited when it is
    // shown, not when it is closed.
    EXPECT_EQ(progress->Coins() - coins, c.coinsGained);
    EXPECT_EQ(Energy() - energy, c.energyGained);
    // Reads as "if shown, then marked as got"; for the cases without a popup the flag is not
    // examined.
    EXPECT_TRUE(progress->IsLevelRewardGot(c.level) || !shown);
    if (!shown) {
        EXPECT_TRUE(finish->SequenceDone());
        return;
    }
    EXPECT_EQ(Active(reward->coinsBlock), c.coinsGained > 0);
    EXPECT_EQ(Active(reward->energyBlock), c.energyGained > 0);
    // Over the finish panel's "Well done!" the popup's heading names the prize instead.
    EXPECT_NE(reward->headerText->text, finish->headerText->text);
    EXPECT_EQ(reward->headerText->text,
              Localization::GetText(c.coinsGained > 0 ? "common_levelReward_coins" : "common_levelReward_energy"));
    // The open popup holds the sequence, as the crown does; it ends only after the popup has slid
    // away.
    EXPECT_FALSE(finish->SequenceDone());
    app.Advance(1.5);
    EXPECT_FLOAT_EQ(reward->prizeCanvas->alpha, 1.0f) << "the prize fades in after the popup's arrival";

    Back(); // the back key closes it like OK
    Slide();
    EXPECT_FALSE(reward->isActive());
    EXPECT_TRUE(finish->SequenceDone());
    EXPECT_EQ(progress->Coins() - coins, c.coinsGained) << "nothing more on closing";
}

// The 30 coins of 1-7 and the 7 energy of 1-5 come from the default tables, so a change there must
// be repeated here. The case name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rewards, FinishRewardTest,
                         ::testing::Values(RewardCase{"Coins", "1-7", -1, 0, false, 30, 0},
                                           RewardCase{"Energy", "1-5", -1, 0, false, 0, 7},
                                           RewardCase{"BothGiveCoinsOnly", "1-3", 12, 4, false, 12, 0},
                                           RewardCase{"CollectedBefore", "1-7", -1, 0, true, 0, 0},
                                           RewardCase{"None", "1-2", -1, 0, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinishPanelTest, ReplayingALevelWhoseRewardWasTakenGivesNothing) {
    Finish("1-7");
    ASSERT_TRUE(reward->IsOpen());
    reward->Close();
    Slide();
    // Read after the first reward is paid and its popup closed, so that the comparison covers the
    // second finish alone.
    const int coins = progress->Coins();
    Finish("1-7");
    EXPECT_FALSE(reward->IsOpen());
    EXPECT_EQ(progress->Coins(), coins);
}

// The level is given 50 coins on purpose: without a reward to give, a closed reward popup would
// prove nothing. The calendar takes its place, so the coins are not paid and the reward is not
// marked as got.
TEST_F(FinishPanelTest, FirstCompletionOfTheCalendarLevelOpensTheCalendarNotItsReward) {
    Configure([](auto& c) { c.Common.LevelCoinsReward = {{FinishPanel::CalendarLevel, 50}}; });
    const int coins = progress->Coins();
    Finish(FinishPanel::CalendarLevel);
    EXPECT_FALSE(reward->IsOpen());
    EXPECT_TRUE(RewardsPopup::inst()->IsOpen());
    EXPECT_TRUE(RewardsController::inst()->IsActivated());
    EXPECT_EQ(progress->Coins(), coins);
    EXPECT_FALSE(progress->IsLevelRewardGot(FinishPanel::CalendarLevel));
    RewardsPopup::inst()->Back();
    Slide();
    EXPECT_TRUE(finish->SequenceDone());
}

TEST_F(FinishPanelTest, NextOpensTheNextLevelsStartPopupWithOneClick) {
    Finish("1-2");
    // The count so far is subtracted, so clicks from playing the level do not matter and the two
    // taps must add exactly one.
    const int clicks = sound.Count(SoundType::ButtonClick);
    Tap(finish->GetNode(), "NextGameBtn");
    Tap(finish->GetNode(), "NextGameBtn"); // a second press while the view switches does nothing
    // Covers the fade to the level menu and then the arrival of the start popup on top of it.
    app.Advance(FadeSeconds + 0.6);
    EXPECT_EQ(sound.Count(SoundType::ButtonClick) - clicks, 1);
    LevelsMenuView* levels = LevelsMenuView::inst();
    ASSERT_TRUE(levels->isActive());
    EXPECT_EQ(levels->currentPack, Level("1-2").pack);
    StartLevelPopup* start = StartLevelPopup::inst();
    ASSERT_TRUE(start->isActive());
    EXPECT_EQ(ViewManager::inst()->CurrentPopup, start);
}

// Both ways out run through the same checks. Each round finishes its own level, 1-2 and then 1-3,
// so the second round also completes a level for the first time.
TEST_F(FinishPanelTest, MenuAndBackLeadToTheLevelMenuAndMarkTheNewlyOpenedLevel) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "menu button");
        const std::string title = byBackKey ? "1-3" : "1-2";
        Finish(title);
        LevelsMenuView* levels = LevelsMenuView::inst();
        // Cleared so that a mark left by the round before cannot satisfy the check below.
        levels->LevelInfoAnimation = nullptr;
        if (byBackKey) {
            Back();
        } else {
            Tap(finish->GetNode(), "MenuBtn");
        }
        // Checked before the fade is advanced: the mark is already set when the menu comes into
        // view.
        EXPECT_EQ(levels->LevelInfoAnimation, catalogue->FindNextLevelTo(Level(title), false));
        app.Advance(FadeSeconds);
        EXPECT_TRUE(levels->isActive());
        EXPECT_EQ(levels->currentPack, Level(title).pack);
    }
}

// The press at 0.3 seconds is dropped, not kept for later: a whole fade afterwards the menu is
// still closed. By then the lock has ended, and the same key works.
TEST_F(FinishPanelTest, BackKeyWaitsForTheFirstSecond) {
    Start("1-2");
    Solve();
    app.Advance(0.3);
    LevelsMenuView* levels = LevelsMenuView::inst();
    Back();
    app.Advance(FadeSeconds);
    EXPECT_FALSE(levels->isActive()) << "the screen is locked while the shadows come up";
    EXPECT_TRUE(finish->isActive());
    Back();
    app.Advance(FadeSeconds);
    EXPECT_TRUE(levels->isActive());
}

TEST_F(FinishPanelTest, LastLevelOfTheLastPackHasNoNextButtonButStillLeadsBack) {
    // The level is taken from the catalogue rather than named, so the test holds when packs or
    // levels are added. The reference is kept because the menu's pack is compared by address at
    // the end.
    PackInfo& last = catalogue->Packs().back();
    ASSERT_FALSE(last.levels.empty());
    const std::string title = last.levels.back().title;
    Finish(title);
    // Whether this level has a reward depends on the table; if its popup is up it must go first,
    // or it would stand over the menu button.
    if (reward->IsOpen()) {
        reward->Back();
        Slide();
    }
    EXPECT_FALSE(finish->NextGameBtn->GetNode().ActiveSelf());
    Tap(finish->GetNode(), "MenuBtn");
    app.Advance(FadeSeconds);
    LevelsMenuView* levels = LevelsMenuView::inst();
    EXPECT_TRUE(levels->isActive());
    EXPECT_EQ(levels->currentPack, &last);
}

// The goal's card under the heading never covers the board, on any shape: where the room
// is short (a tablet) the board steps back into the room left, and is itself again for
// the next level.
struct ShapeCase {
    const char* name;
    int width, height;
    // The canvas size in its own units, with the proportions of the screen: 1536 / 1080 and 2048 /
    // 1440 are both about 1.42.
    engine::Vec2 canvas;
};

// The screen must be chosen before the base fixture starts the app, so the shape goes in through
// the constructor. Screen is static because it runs before the object exists.
class FinishShapeTest : public PanelsTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    static engine::testing::HeadlessApp::Options Screen(const ShapeCase& c) {
        engine::testing::HeadlessApp::Options options;
        options.screenWidth = c.width;
        options.screenHeight = c.height;
        return options;
    }
    FinishShapeTest() : PanelsTest(Screen(GetParam()), GetParam().canvas) {}
    // The lowest and highest world y of a node's rectangle.
    static std::pair<float, float> SpanY(const engine::Node& node) {
        // Two opposite corners are enough for a node that is not rotated; min and max keep the
        // order right even if a scale flips it.
        const engine::Affine2 toWorld = node.LocalToWorld();
        const float a = toWorld.Apply(node.LocalMin()).y, b = toWorld.Apply(node.LocalMax()).y;
        return {std::min(a, b), std::max(a, b)};
    }
};

TEST_P(FinishShapeTest, TheGoalCardAndTheButtonsLeaveTheBoardClear) {
    Start("1-2");
    engine::Node& board = view->board->GetNode();
    // Copies taken before the finish, because the finish may move and shrink the board; the last
    // two checks compare against them.
    const engine::Vec2 position = board.Rect().anchoredPosition;
    const engine::Vec2 scale = board.Rect().scale;
    Solve();
    // Waits until the goal's card is due and 0.6 more, so that the rectangles are measured after
    // the parts have come in.
    app.Advance(FinishPanel::TextsDelay + FinishPanel::GoalDelay + 0.6);
    ASSERT_TRUE(Active(finish->goalContainer));
    const auto panel = SpanY(*view->frame.panel);
    // World y grows upwards: above means that the board's highest y does not pass the card's
    // lowest.
    EXPECT_LE(panel.second, SpanY(*finish->goalContainer).first) << "the card is above the board";
    EXPECT_GE(panel.first, SpanY(*finish->buttonsContainer).second) << "the buttons are below it";
    // One unit of overlap is allowed for the heading, unlike the card and the buttons.
    EXPECT_LE(panel.second, SpanY(*finish->textContainer).first + 1) << "and so is the heading";

    Start("1-3");
    EXPECT_EQ(board.Rect().anchoredPosition, position) << "the next level's board is where it was";
    EXPECT_EQ(board.Rect().scale, scale);
}

// A tablet's card is wide enough for what remains on one line: the table's line break
// becomes a space, and nothing between two Japanese characters, as Japanese is written.
class FinishTabletTest : public FinishShapeTest {};

// The cases depend on their order, since progress carries over from one to the next: of five
// levels, the first leaves 4, the second 3 and the third 2. Each needs a level not yet completed,
// or the count would stand still.
TEST_P(FinishTabletTest, TheGoalsProgressReadsOnOneLineAsEachLanguageWritesIt) {
    // Each case passes one new level more: one level fewer remains.
    const struct {
        const char* language;
        const char* level;
        const char* expected;
    } cases[] = {
        {"ja", "1-2", "あと4レベルクリアで王冠をゲット！"},
        {"en", "1-3", "Pass 3 more levels to earn a crown!"},
        {"ru", "1-4", "Пройдите ещё 2 уровня, чтобы получить корону!"},
    };
    for (const auto& c : cases) {
        // Loaded before the level starts, so the texts of this finish are built in the case's
        // language.
        Localization::inst()->LoadLanguage(c.language);
        Start(c.level);
        Solve();
        app.Advance(FinishPanel::TextsDelay + FinishPanel::GoalDelay + 0.1);
        ASSERT_TRUE(Active(finish->goalContainer)) << c.language;
        EXPECT_EQ(finish->goalProgressText->text, c.expected) << c.language;
    }
}

// A suite of its own, so the one-line check runs on the tablet alone; added to FinishShapeTest it
// would run on the phones too.
INSTANTIATE_TEST_SUITE_P(Tablet, FinishTabletTest, ::testing::Values(ShapeCase{"Tablet", 1536, 2048, {1080, 1440}}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Shapes, FinishShapeTest,
                         ::testing::Values(ShapeCase{"Phone", 1080, 1920, {1080, 1920}},
                                           ShapeCase{"TallPhone", 1080, 2400, {1080, 2400}},
                                           ShapeCase{"Tablet", 1536, 2048, {1080, 1440}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace panelstest
