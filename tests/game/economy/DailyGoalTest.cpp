// The daily goal: its window, the count of new levels, the gap after a crown, crowns per pack and the third crown's coins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"
#include "game/economy/DailyGoal.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

namespace {

using P = PlayerPrefsUtils;

// Drives the daily goal through real level completions in a headless game scene, with the app's
// local time standing in for the player's clock. Pass stores a completion and then reports it to
// the goal, which moves its counters, its window start and the pack's crowns, all kept in the
// preferences. Tests read the public counters and the stored values side by side. After a Restart,
// Build has to run again before goal, progress or catalogue is used, because they point into the
// scene that was built last.
class Goal : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    void Build() {
        BuildGameScene(app.GetScene(), {});
        goal = DailyGoal::inst();
        progress = PlayerProgressManager::inst();
        catalogue = LevelSerialization::inst();
        ASSERT_NE(goal, nullptr);
    }
    // A first completion as level play reports it: completed, open levels refreshed, then counted.
    void Pass(const std::string& title) {
        LevelListItemInfo* level = catalogue->FindLevelListItemInfoByTitle(title);
        ASSERT_NE(level, nullptr) << title;
        ASSERT_TRUE(progress->SaveLevelCompleted(title)) << title << " was completed before";
        progress->RefreshAvailableLevels(level->pack);
        goal->PassLevel(*level);
    }
    void PassAll(const std::vector<std::string>& titles) {
        for (const auto& title : titles) Pass(title);
    }
    void SetRules(int levelsToPass, int gapBetween) {
        auto config = ServerConfig::inst()->Config();
        config.DailyGoal.LevelsToPass = levelsToPass;
        config.DailyGoal.GapBetween = gapBetween;
        ServerConfig::inst()->SetConfig(config);
    }
    // Writes the stored value directly, past the goal's own limits, so a test can also plant
    // counts such as 99 or -2.
    void Crowns(const std::string& packId, int crowns) { app.Prefs().SetInt(P::DGCrownsForPack.For(packId), crowns); }
    engine::DateTime Start() const { return P::GetDateTime(P::DGStart.key); }
    // The store keeps whole milliseconds; the frames move the clock by less.
    static bool SameMillisecond(engine::DateTime a, engine::DateTime b) {
        return std::abs(a.TotalSecondsSince(b)) < 0.001;
    }

    engine::testing::HeadlessApp app;
    DailyGoal* goal = nullptr;
    PlayerProgressManager* progress = nullptr;
    LevelSerialization* catalogue = nullptr;
};

// GapLevels is -1 outside a gap and becomes 0 with the crown. By default the gap is one level
// long, so the sixth level ends the goal without counting toward the next, and the seventh is the
// first of a new one.
TEST_F(Goal, FiveNewLevelsEarnOneCrownTheSixthIsTheGapTheSeventhStartsAgain) {
    EXPECT_EQ(goal->PassedLevels, 0);
    EXPECT_EQ(goal->GapLevels, -1);
    const int coins = progress->Coins();

    const engine::DateTime first = app.LocalTime();
    Pass("1-1");
    EXPECT_TRUE(SameMillisecond(Start(), first)) << "the first new level starts the window";
    EXPECT_EQ(goal->PassedLevels, 1);
    // Moves the clock so that a window restarted by a later level would no longer match the first
    // start.
    app.Advance(60);
    PassAll({"1-2", "1-3", "1-4"});
    EXPECT_EQ(goal->PassedLevels, 4);
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 0);

    Pass("1-5");
    EXPECT_EQ(goal->PassedLevels, 5);
    EXPECT_EQ(goal->GapLevels, 0);
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 1);
    EXPECT_EQ(progress->Coins(), coins) << "a first crown pays nothing";
    EXPECT_TRUE(SameMillisecond(Start(), first)) << "the window keeps its start through the goal";

    Pass("1-6");
    EXPECT_EQ(goal->PassedLevels, 0) << "the gap level ends the goal";
    EXPECT_EQ(goal->GapLevels, -1);
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 1);

    app.Advance(5);
    const engine::DateTime seventh = app.LocalTime();
    Pass("1-7");
    EXPECT_EQ(goal->PassedLevels, 1);
    EXPECT_EQ(goal->GapLevels, -1);
    EXPECT_TRUE(SameMillisecond(Start(), seventh)) << "a new goal, a new window";

    // What is stored is what the next start reads.
    EXPECT_EQ(app.Prefs().GetInt(P::DGPassedLevs.key), 1);
    EXPECT_EQ(app.Prefs().GetInt(P::DGGapLevs.key), -1);
    // The counters must come back from storage, since the goal object is created anew.
    app.Restart();
    Build();
    EXPECT_EQ(goal->PassedLevels, 1);
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 1);
}

TEST_F(Goal, AGoalStartsOnlyInAPackWithEnoughNewLevelsLeft) {
    // 20 levels a pack; after the level just passed, `left` are still new. With 5 to pass,
    // 4 left are enough (this one and four more) and 3 are not.
    const struct {
        // Also the index of the level passed next. With 15 done, that one leaves 20 - 15 - 1 = 4
        // new levels, just enough; with 16 done it leaves 3.
        int completedBefore;
        bool starts;
    } cases[] = {{15, true}, {16, false}, {0, true}, {19, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completedBefore);
        // A new app for each case, so no goal or completion carries over from the case before.
        engine::testing::HeadlessApp run;
        BuildGameScene(run.GetScene(), {});
        PlayerProgressManager* store = PlayerProgressManager::inst();
        PackInfo* pack = LevelSerialization::inst()->FindPackById("pack2");
        for (int i = 0; i < c.completedBefore; ++i) store->SaveLevelCompleted(pack->levels[i].title);
        LevelListItemInfo& next = pack->levels[c.completedBefore];
        store->SaveLevelCompleted(next.title);
        // The completion is saved and the pack refreshed before the goal hears of the level, so
        // its count of what is left no longer includes this one.
        store->RefreshAvailableLevels(pack);
        DailyGoal::inst()->PassLevel(next);
        EXPECT_EQ(DailyGoal::inst()->PassedLevels, c.starts ? 1 : 0);
        // A level that starts no goal must not leave a window start behind either.
        EXPECT_EQ(P::HasDateTime(P::DGStart.key), c.starts);
    }
}

TEST_F(Goal, ARunningGoalGoesOnInAPackThatHasFewNewLevelsLeft) {
    PassAll({"1-1", "1-2"});
    PackInfo* pack2 = catalogue->FindPackById("pack2");
    // Saved without telling the goal, so these 18 use up the pack but do not count. "2-19" then
    // leaves a single new level and still raises the count from 2 to 3.
    for (int i = 0; i < 18; ++i) progress->SaveLevelCompleted(pack2->levels[i].title);
    Pass("2-19");
    EXPECT_EQ(goal->PassedLevels, 3) << "the threshold is asked only before a goal starts";
    // "2-20" is the fourth and "1-3" the fifth, so pack1 gets the crown although two of the five
    // came from pack2.
    PassAll({"2-20", "1-3"});
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 1) << "the crown goes to the pack of the level that reached the count";
    EXPECT_EQ(goal->GetCrownsForPack("pack2"), 0);
}

TEST_F(Goal, AWindowThatRunsOutStartsTheNextGoalWithTheNextLevel) {
    PassAll({"1-1", "1-2", "1-3"});
    EXPECT_EQ(goal->PassedLevels, 3);
    EXPECT_GT(goal->GetDailyGoalTime(), 86000);
    // One whole window later, so the time left turns negative, but nothing is reset until the next
    // level is passed.
    app.SetLocalTime(app.LocalTime().AddSeconds(86400));
    EXPECT_LT(goal->GetDailyGoalTime(), 0);
    const engine::DateTime now = app.LocalTime();
    Pass("1-4");
    EXPECT_EQ(goal->PassedLevels, 1) << "counted as the first of a new goal";
    EXPECT_TRUE(SameMillisecond(Start(), now));

    // Found at creation too: a start a day later ends the stored goal.
    PassAll({"1-5", "1-6"});
    app.Restart();
    // The clock is set before Build because the goal checks its window when it is created. The
    // window opened at `now`, so a day later about 86399 - 86400 = -1 seconds are left.
    app.SetLocalTime(now.AddSeconds(86400));
    Build();
    EXPECT_EQ(goal->PassedLevels, 0);
    EXPECT_EQ(goal->GapLevels, -1);
}

TEST_F(Goal, AClockSetBackKeepsTheWindowOpen) {
    PassAll({"1-1", "1-2"});
    // The time since the start becomes negative, about -259200 seconds, which adds to the time
    // left instead of ending the goal: 86399 + 259200 = 345599.
    app.SetLocalTime(app.LocalTime().AddSeconds(-3 * 86400));
    Pass("1-3");
    EXPECT_EQ(goal->PassedLevels, 3);
    EXPECT_GT(goal->GetDailyGoalTime(), 86399) << "more than a whole window left";
}

TEST_F(Goal, ALevelOfAThreeCrownPackEndsTheGoalAndNeverCounts) {
    Crowns("pack2", 3);
    PassAll({"1-1", "1-2"});
    // The two levels already counted for pack1 are lost: a level from a full pack resets the goal
    // rather than being passed over.
    Pass("2-1");
    EXPECT_EQ(goal->PassedLevels, 0);
    EXPECT_EQ(goal->GapLevels, -1);
    Pass("2-2");
    EXPECT_EQ(goal->PassedLevels, 0) << "no goal starts there";
    EXPECT_EQ(goal->GetCrownsForPack("pack2"), 3);
}

TEST_F(Goal, TheThirdCrownPaysItsCoinsAtOnceAndCrownsStopAtThree) {
    Crowns("pack1", 2);
    const int coins = progress->Coins();
    PassAll({"1-1", "1-2", "1-3", "1-4", "1-5"});
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 3);
    EXPECT_EQ(progress->Coins(), coins + 30);
    EXPECT_FALSE(app.Prefs().HasUnsavedChanges()) << "written to storage with the crown";

    // Called directly, without a goal, to show that the limit of three and the single payment are
    // kept by this method itself.
    goal->IncreaseCrownsForPack("pack1");
    EXPECT_EQ(goal->GetCrownsForPack("pack1"), 3);
    EXPECT_EQ(progress->Coins(), coins + 30) << "no fourth crown, no second prize";
}

// With a gap of 0 the crown level resets the counters at once, so the count reads 1, 2, 0. With a
// gap of 2 the first gap level still raises PassedLevels, to 4, and the second ends the goal. That
// is why PassedLevels can go above LevelsToPass.
TEST_F(Goal, GapRulesFromTheConfiguration) {
    const struct {
        int gap;
        std::vector<int> passedAfterEach; // PassedLevels after each of seven levels
    } cases[] = {
        {0, {1, 2, 0, 1, 2, 0, 1}}, // ends at the crown level itself
        {2, {1, 2, 3, 4, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        engine::testing::HeadlessApp run;
        BuildGameScene(run.GetScene(), {});
        // A copy is changed and handed back whole, so the other settings keep their values. It is
        // in place before the first level is passed.
        auto config = ServerConfig::inst()->Config();
        config.DailyGoal.LevelsToPass = 3;
        config.DailyGoal.GapBetween = c.gap;
        ServerConfig::inst()->SetConfig(config);
        PackInfo* pack = LevelSerialization::inst()->FindPackById("pack3");
        for (int i = 0; i < 7; ++i) {
            PlayerProgressManager::inst()->SaveLevelCompleted(pack->levels[i].title);
            DailyGoal::inst()->PassLevel(pack->levels[i]);
            EXPECT_EQ(DailyGoal::inst()->PassedLevels, c.passedAfterEach[i]) << "level " << i + 1;
            // The third level of each goal earns the crown, whatever the gap leaves in the counters.
            const bool crownLevel = i == 2 || (c.gap == 0 && i == 5);
            // PassedLevels can't tell this when the gap is 0, because it is already back at 0 on
            // the crown level.
            EXPECT_EQ(DailyGoal::inst()->LastLevelEarnedCrown(), crownLevel) << "level " << i + 1;
        }
        // Seven levels with no gap hold two full goals, ending at levels 3 and 6. With a gap of 2
        // the second goal starts at level 6 and gets only as far as 2.
        EXPECT_EQ(DailyGoal::inst()->GetCrownsForPack("pack3"), c.gap == 0 ? 2 : 1);
    }
}

TEST_F(Goal, TimeLeftIsTheWindowLessTheTimeSinceItsStart) {
    // With no stored start the time left is hugely negative, so it reads as a window that ran out
    // long ago.
    EXPECT_LT(goal->GetDailyGoalTime(), -1'000'000'000) << "no goal was ever started";
    Pass("1-1");
    EXPECT_EQ(goal->GetDailyGoalTime(), 86399);
    // 86398.6 seconds have passed. The elapsed time is cut to 86398 before the subtraction, giving
    // 86399 - 86398 = 1; cutting the difference of 0.4 instead would give 0.
    app.SetLocalTime(app.LocalTime().AddMilliseconds(86'398'600));
    EXPECT_EQ(goal->GetDailyGoalTime(), 1) << "whole seconds, cut toward zero";
    app.SetLocalTime(app.LocalTime().AddSeconds(10));
    // 86408.6 seconds are cut to 86408, and 86399 - 86408 = -9.
    EXPECT_EQ(goal->GetDailyGoalTime(), -9);
    app.SetLocalTime(engine::DateTime::MaxValue());
    // The elapsed seconds stop at the largest 32-bit value, so the result is -2147397248, which
    // still fits an int.
    EXPECT_EQ(goal->GetDailyGoalTime(), 86399 - std::numeric_limits<std::int32_t>::max()) << "saturated, not wrapped";
}

TEST_F(Goal, DamagedStoredValuesAreBroughtBackIntoRange) {
    Pass("1-1");
    app.Prefs().SetInt(P::DGPassedLevs.key, -7);
    app.Prefs().SetInt(P::DGGapLevs.key, -40);
    Crowns("pack4", 99);
    // Reads the stored counters again, as if the game had just started with the damaged values.
    goal->SetInternalValues();
    EXPECT_EQ(goal->PassedLevels, 0);
    EXPECT_EQ(goal->GapLevels, -1);
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Warning, "[DailyGoal] Stored counters out of range"));
    // Crowns are limited on reading: 99 counts as 3 here, and the -2 below reads as 0 without
    // another SetInternalValues.
    EXPECT_EQ(goal->GetCrownsForPack("pack4"), 3);
    Crowns("pack5", -2);
    EXPECT_EQ(goal->GetCrownsForPack("pack5"), 0);
}

} // namespace
