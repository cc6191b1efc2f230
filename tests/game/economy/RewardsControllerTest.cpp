// The reward calendar on a fake clock: due and missed days across month and year ends and a clock set back, switching on, the gifts and a double claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyController.h"
#include "game/economy/RewardsController.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using P = PlayerPrefsUtils;
using engine::DateTime;

// Turns the report calls into plain lines of text, so a test can compare which calls came, in what
// order and with what arguments, against one vector of strings.
struct RecordingReport : IEconomyReport {
    std::vector<std::string> lines;
    void RegisterPopupView(const std::string& popup) override { lines.push_back("popup " + popup); }
    void RegisterEnergyShopOpened(const std::string& level) override { lines.push_back("shop " + level); }
    void RegisterUnlimitedEnergyPurchased(int pack, const std::string& level) override {
        lines.push_back("unlimited " + std::to_string(pack) + " " + level);
    }
    void RegisterCoinsSpent(int coins, const std::string& item) override {
        lines.push_back("spent " + std::to_string(coins) + " " + item);
    }
    void RegisterDailyReward(int day) override { lines.push_back("reward " + std::to_string(day)); }
};

class Calendar : public gametest::GameSceneTest {
protected:
    // The report is lent before BuildScene(), so that it is in place when the scene's objects
    // start. The three pointers belong to the scene just built: after app.Restart() they must be
    // fetched again through this method before a test uses them.
    void Build() {
        Borrow<IEconomyReport>(report);
        BuildScene();
        rewards = RewardsController::inst();
        energy = EnergyController::inst();
        progress = PlayerProgressManager::inst();
        app.Frame(2);
    }
    // A calendar switched on long ago whose last gift was taken on `last`.
    void StoreLastGift(DateTime last, int rewardDay, bool withYear = true) {
        auto& store = app.Prefs();
        store.SetInt(P::ActivatedRewards.key, 1);
        store.SetInt(P::RewardStartDayKey.key, 1);
        store.SetInt(P::RewardStartMonthKey.key, 1);
        // A start date earlier than the dates the tests play on keeps the rule for the switch-on
        // day, when nothing is offered, out of the way.
        store.SetInt(P::RewardStartYearKey.key, 2020);
        store.SetInt(P::RewardSaveDayKey.key, last.Day());
        store.SetInt(P::RewardSaveMonthKey.key, last.Month());
        // Without the year the store looks like one that holds just day and month, and the
        // controller has to work the year out itself.
        if (withYear) store.SetInt(P::RewardSaveYearKey.key, last.Year());
        store.SetInt(P::RewardDayKey.key, rewardDay);
    }
    void StartOn(DateTime today) {
        // The clock is set before Build() because start-up already reads the date: a calendar
        // switched on during start-up stores that day as its start.
        app.SetLocalTime(today.AddHours(9));
        Build();
    }

    RecordingReport report;
    RewardsController* rewards = nullptr;
    EnergyController* energy = nullptr;
    PlayerProgressManager* progress = nullptr;
};

TEST_F(Calendar, DueAndMissedCountWholeDaysBetweenFullDates) {
    struct Case {
        DateTime last, today;
        bool due, missed;
    };
    // Due means at least one calendar day since the last gift, missed means at least two. 31 May
    // to 1 June is one day, so due and not missed, although the day number falls from 31 to 1. 10
    // May to 10 June has equal day numbers but is 31 days, so both hold.
    const Case cases[] = {
        {{2026, 5, 10}, {2026, 5, 10}, false, false},
        {{2026, 5, 10}, {2026, 5, 11}, true, false},
        {{2026, 5, 10}, {2026, 5, 12}, true, true},
        {{2026, 5, 31}, {2026, 6, 1}, true, false},
        {{2026, 5, 20}, {2026, 6, 1}, true, true},
        {{2026, 5, 31}, {2026, 6, 2}, true, true},
        {{2026, 5, 10}, {2026, 6, 10}, true, true},
        {{2026, 12, 31}, {2027, 1, 1}, true, false},
        {{2026, 12, 31}, {2027, 1, 2}, true, true},
        {{2028, 2, 28}, {2028, 2, 29}, true, false},
        {{2027, 2, 28}, {2027, 3, 1}, true, false},
        {{2026, 5, 10}, {2027, 5, 10}, true, true},   // a year later is not the same day
        {{2026, 5, 12}, {2026, 5, 10}, false, false}, // the clock set back
        {{2027, 1, 1}, {2026, 12, 31}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.ToString() + " -> " + c.today.ToString());
        app.Restart();
        // The store outlives Restart(), so it is emptied here to keep one row's dates out of the
        // next.
        app.Prefs().DeleteAll();
        StoreLastGift(c.last, 3);
        StartOn(c.today);
        EXPECT_EQ(rewards->ShowRewardsPanel(), c.due);
        // MissedDays works as a flag, not a count: the row that is 31 days apart still expects 1.
        EXPECT_EQ(rewards->MissedDays, c.missed ? 1 : 0);
    }
}

TEST_F(Calendar, AStoreWithoutTheYearReadsTheMostRecentMatchingDateNotAfterToday) {
    struct Case {
        int month, day;
        DateTime today, expected;
    };
    // On 1 January 2027 a stored 31 December has to belong to 2026, as the one in 2027 is still
    // ahead. 29 February seen from March 2027 goes back to 2024, the nearest year that has it.
    // Month 13 and 0/0 fit no year and give the default DateTime.
    const Case cases[] = {
        {12, 31, {2027, 1, 1}, {2026, 12, 31}}, {1, 2, {2027, 1, 1}, {2026, 1, 2}},
        {5, 10, {2026, 5, 10}, {2026, 5, 10}},  {2, 29, {2027, 3, 1}, {2024, 2, 29}},
        {13, 1, {2027, 3, 1}, DateTime()},      {0, 0, {2027, 3, 1}, DateTime()},
    };
    for (const Case& c : cases) {
        // The year 0 passed here stands for a year that was not stored.
        EXPECT_EQ(RewardsController::StoredDate(0, c.month, c.day, c.today), c.expected)
            << c.month << "/" << c.day << " on " << c.today;
    }
    // Through the controller: the old keys alone, the day before today's 1 January.
    StoreLastGift({2026, 12, 31}, 2, false);
    StartOn({2027, 1, 1});
    // Read as 31 December 2026 the last gift is one day back, which makes today's due with nothing
    // missed.
    EXPECT_TRUE(rewards->ShowRewardsPanel());
    EXPECT_EQ(rewards->MissedDays, 0);
}

TEST_F(Calendar, TheFirstCompletionOfItsLevelSwitchesItOnAtOnceAndTheNextDayOffersDayOne) {
    StartOn({2026, 5, 10});
    EXPECT_FALSE(rewards->IsActivated());
    EXPECT_FALSE(rewards->ShowRewardsPanel());
    // The level just before the right one must not switch the calendar on.
    progress->SaveLevelCompleted("1-11");
    EXPECT_FALSE(rewards->IsActivated());
    progress->SaveLevelCompleted("1-12");
    EXPECT_TRUE(rewards->IsActivated());
    // A second completion switches nothing again.
    app.Prefs().SetInt(P::RewardDayKey.key, 3);
    // The 3 planted above is a marker: if completing the level again started the calendar anew,
    // the day would not stay at 3.
    progress->SaveLevelCompleted("1-12");
    EXPECT_EQ(rewards->RewardDay(), 3);
    // Takes the marker out again, since the next day's part expects to be offered day 1.
    app.Prefs().SetInt(P::RewardDayKey.key, 1);
    EXPECT_EQ(rewards->StartDate(), DateTime(2026, 5, 10));
    EXPECT_EQ(rewards->RewardDay(), 1);
    // The main menu does not offer it on the day it was switched on.
    EXPECT_FALSE(rewards->ShowRewardsPanel());

    // Quit before any panel showed: the next day's start finds it switched on.
    app.Restart();
    // 8:00 is 23 hours after the 9:00 of the first start, so this also shows that a new calendar
    // date is enough and a full 24 hours are not needed.
    app.SetLocalTime(DateTime(2026, 5, 11, 8, 0, 0));
    Build();
    EXPECT_TRUE(rewards->IsActivated());
    EXPECT_TRUE(rewards->ShowRewardsPanel());
    // No gift has been taken yet, and the day after the switch-on must not count as a missed one.
    EXPECT_EQ(rewards->MissedDays, 0);
    EXPECT_EQ(rewards->RewardDay(), 1);
}

TEST_F(Calendar, ACompletedLevelInTheStoreSwitchesItOnAtTheNextStart) {
    // Written straight into the store, so no completion is announced and start-up itself has to
    // notice the finished level.
    app.Prefs().SetInt(P::LevelCompletedKey.For("1-12"), 1);
    StartOn({2026, 5, 10});
    EXPECT_TRUE(rewards->IsActivated());
    EXPECT_EQ(app.Prefs().GetInt(P::RewardStartYearKey.key), 2026);
}

TEST_F(Calendar, EachDayGivesItsGiftAndDayFiveWrapsToDayOneWithUnlimitedEnergy) {
    struct Case {
        int day;
        int coins, energy;
        bool unlimited;
    };
    const Case cases[] = {
        {1, 10, 0, false}, {2, 0, 5, false}, {3, 20, 0, false}, {4, 30, 0, false}, {5, 0, 0, true},
    };
    // The rows form one run of five days: `last` moves on by a day per row, so each claim falls on
    // the day after the one before.
    DateTime last(2026, 5, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        app.Restart();
        StoreLastGift(last, c.day);
        StartOn(last.AddDays(1));
        ASSERT_TRUE(rewards->ShowRewardsPanel());
        // Coins and energy carry over between rows because the store is kept, so the gift is
        // measured as a difference from the amounts before the claim.
        const int coins = progress->Coins();
        const int units = energy->EnergyCount();
        // Drops what start-up reported, leaving the claim's own line for the comparison below.
        report.lines.clear();
        EXPECT_TRUE(rewards->GiveTodaysGift());
        EXPECT_EQ(progress->Coins() - coins, c.coins);
        if (!c.unlimited) {
            EXPECT_EQ(energy->EnergyCount() - units, c.energy);
        }
        EXPECT_EQ(energy->IsEnergyUnlimited(), c.unlimited);
        if (c.unlimited) {
            // 10800 seconds are three hours, the \"3h\" the popup shows as day five's prize.
            EXPECT_EQ(energy->UnlimitedEnergyTimer(), 10800);
        }
        // The day moves on with the claim: 4 % 5 + 1 = 5, and 5 % 5 + 1 = 1 wraps round.
        EXPECT_EQ(rewards->RewardDay(), c.day % 5 + 1);
        // The report counts days from 0, so claiming day 1 is reported as \"reward 0\".
        EXPECT_EQ(report.lines, std::vector<std::string>{"reward " + std::to_string(c.day - 1)});
        EXPECT_EQ(rewards->SaveDate(), last.AddDays(1));
        last = last.AddDays(1);
        if (c.unlimited) energy->DisableUnlimitedEnergy();
    }
}

TEST_F(Calendar, ASecondClaimTheSameDayGivesNothingAlsoAfterARestart) {
    StoreLastGift({2026, 5, 9}, 1);
    StartOn({2026, 5, 10});
    const int coins = progress->Coins();
    EXPECT_TRUE(rewards->GiveTodaysGift());
    // The first claim stored today as the save date, so the second finds nothing due and must
    // change neither the coins nor the day.
    EXPECT_FALSE(rewards->GiveTodaysGift());
    EXPECT_EQ(progress->Coins(), coins + 10);
    EXPECT_EQ(rewards->RewardDay(), 2);

    app.Restart();
    // Built without setting the clock: it is still the day of the claim, and the refusal now has
    // to come from the stored date.
    Build();
    EXPECT_FALSE(rewards->ShowRewardsPanel());
    EXPECT_FALSE(rewards->GiveTodaysGift());
    EXPECT_EQ(progress->Coins(), coins + 10);
}

TEST_F(Calendar, AMissedDayStartsOverAtDayOne) {
    StoreLastGift({2026, 5, 10}, 4);
    StartOn({2026, 5, 12});
    ASSERT_TRUE(rewards->ShowRewardsPanel());
    EXPECT_EQ(rewards->MissedDays, 1);
    // Starting over clears the miss and goes back to day 1 but does not use up today's claim, so
    // the gift below is day one's 10 coins, not day four's 30.
    rewards->ResetToFirstDay();
    EXPECT_EQ(rewards->MissedDays, 0);
    EXPECT_EQ(rewards->RewardDay(), 1);
    const int coins = progress->Coins();
    EXPECT_TRUE(rewards->GiveTodaysGift());
    EXPECT_EQ(progress->Coins(), coins + 10);
    EXPECT_EQ(rewards->RewardDay(), 2);
}

TEST_F(Calendar, AStoredDayOutsideOneToFiveIsBroughtBackToDayOne) {
    // 0 and 6 lie just outside the range, -3 and 1000 far from it.
    for (int stored : {0, -3, 6, 1000}) {
        app.Restart();
        StoreLastGift({2026, 5, 9}, stored);
        StartOn({2026, 5, 10});
        EXPECT_EQ(rewards->RewardDay(), 1) << stored;
        // The corrected day must also be written back to the store, not just returned by
        // RewardDay().
        EXPECT_EQ(app.Prefs().GetInt(P::RewardDayKey.key), 1) << stored;
    }
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Warning, "outside 1 to 5"));
}

} // namespace
